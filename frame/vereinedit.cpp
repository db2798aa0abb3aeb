/*
 * Edits one club in verein, which both views work on, while saved holds the state to compare with
 * and return to. A save checks the input, stores the club, offers to pass a changed nation on to
 * its athletes and only then makes saved equal to verein. Signals about the same club replace the
 * shown data or ask what to do with it after a removal.
 */
#include "vereinedit.h"

#include "ansprechpartnerview.h"
#include "geticon.h"
#include "lumotoucharea.h"
#include "recordinput.h"
#include "vereinview.h"

#include "core/lumocommitgroup.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"

#include <QVBoxLayout>
#include <cstring>

VereinEdit* VereinEdit::open(QObject* database, void* extra, int id, bool copy)
{
    if (id != 0 && !copy) {
        if (LumoDialog* open = findOpenDialog("VereinEdit", id)) {
            raiseDialog(open);
            // The cast relies on the name searched for belonging to VereinEdit windows alone; the
            // constructor sets it as the object name.
            return static_cast<VereinEdit*>(open);
        }
    }
    auto* editor = new VereinEdit(database, extra, id, copy);
    raiseDialog(editor);
    return editor;
}

VereinEdit* VereinEdit::openImport(QObject* database, Verein_t* record)
{
    VereinEdit* editor = open(database, nullptr, 0, false);
    if (record) {
        // A later save writes through this pointer, so the record must outlive the editor.
        editor->source = record;
        // saved stays blank, so an imported club with any content counts as modified until it is
        // stored. The views were built on the blank record and need the update that follows.
        editor->verein = *record;
        editor->updateViews();
    }
    return editor;
}

VereinEdit::VereinEdit(QObject* database, void* extra, int id, bool copy)
    : LumoDialog(nullptr, database, extra, getIcon(75).pixmap(64, 64))
{
    setObjectName(QStringLiteral("VereinEdit"));
    setWindowTitle(QString::asprintf("%s Verein", "Ruvo2008-Qt"));
    // The touch area lays itself out on the dialog.
    auto* area = new LumoTouchArea(this);
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);

    verein = Verein_t();
    AddressDB* db = addressDB();
    if (id > 0 && (!db || !db->getVereinByID(&verein, id)))
        verein = Verein_t();
    saved = verein;
    // A copy is a change of its own: it starts modified.
    if (copy) {
        // With ID 0 save inserts a new club and leaves the original alone. Copying club 12 gives
        // verein.ID 0 while saved.ID stays 12.
        verein.ID = 0;
        storeInput(verein.Name, QStringLiteral("Kopie: ") + fromUtf8OrLatin1(verein.Name, int(sizeof(verein.Name))));
    }
    // The views receive the address of verein. Code that replaces the record therefore assigns
    // into this member and then calls updateViews.
    vereinView = new VereinView(form, database, &verein, false);
    ansprechpartnerView = new AnsprechpartnerView(form, &verein, false);
    layout->addWidget(vereinView);
    layout->addWidget(ansprechpartnerView);
    addButtons(layout, SaveButton | HelpButton);
    area->setWidget(form);
}

VereinEdit::~VereinEdit() = default;

AddressDB* VereinEdit::addressDB() const
{
    return qobject_cast<AddressDB*>(database);
}

void VereinEdit::updateViews()
{
    vereinView->updateAll();
    ansprechpartnerView->updateAll();
}

int VereinEdit::id()
{
    return verein.ID;
}

bool VereinEdit::isModified()
{
    // Raw bytes are compared, which works only while Verein_t holds plain numbers and arrays,
    // without pointers or strings that keep their text elsewhere.
    return std::memcmp(&verein, &saved, sizeof(Verein_t)) != 0;
}

void VereinEdit::undoAll()
{
    verein = saved;
    updateViews();
}

bool VereinEdit::save()
{
    LumoPrompt& prompt = LumoPrompt::instance();
    AddressDB* db = addressDB();
    if (!db)
        return false;
    QString text = QStringLiteral("<html>");
    bool failed = false;
    // Outer blanks go and inner runs shrink to one, so a name of blanks alone has length 0 and is
    // refused.
    const QString name = fromUtf8OrLatin1(verein.Name, int(sizeof(verein.Name))).simplified();
    if (name.length() < 2) {
        text += tr("Der Verein MUSS einen Namen haben!") + QStringLiteral("<br>");
        failed = true;
    }
    if (fromUtf8OrLatin1(verein.Nation, int(sizeof(verein.Nation))).simplified().length() < 2) {
        text += tr("Der Verein MUSS eine Nationalität  haben!") + QStringLiteral("<br>");
        failed = true;
    }
    QPtrList<Verein_t*> clubs;
    db->getVereine(clubs, nullptr, 0);
    for (const Verein_t* other : qAsConst(clubs)) {
        const QString otherName = fromUtf8OrLatin1(other->Name, int(sizeof(other->Name)));
        // The club's own stored record is no duplicate. Case is ignored: "SV Nord" clashes with a
        // stored "sv nord" under another ID.
        if (other->ID == verein.ID || otherName.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        text += tr("Verein '%1' existiert bereits!\n").arg(otherName.toHtmlEscaped());
        failed = true;
    }
    // The checks above collect their messages, so the user sees all problems in one prompt and
    // nothing has been stored yet.
    if (failed) {
        prompt.critical(this, windowTitle(), text);
        return false;
    }

    const bool stored = verein.ID != 0 ? db->updateVerein(&verein) : db->insertVerein(&verein) > 0;
    if (!stored) {
        prompt.critical(this, windowTitle(), db->lastError);
        return false;
    }
    // saved still holds the old record here, which is why it is replaced only further down. A club
    // new to the database has saved.ID 0 and brings no question.
    if (saved.ID != 0 && std::memcmp(verein.Nation, saved.Nation, sizeof(verein.Nation)) != 0) {
        const QMessageBox::StandardButton answer = prompt.ask(this, windowTitle(),
            tr("<html>Sie haben die Nationalität geändert.<br><br>Soll auch bei allen Sportlern dieses Vereins die "
               "Nationalität geändert werden?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Question, QString());
        if (answer == QMessageBox::Yes) {
            QString error;
            // Whatever comes back, save still returns true, because the club has been stored by
            // now.
            const int kept = handDownNation(db, &error);
            // The club itself is stored; only the athletes named here still carry the old nation.
            if (kept < 0) {
                prompt.warn(this, windowTitle(),
                    tr("Die Nationalität der Sportler dieses Vereins konnte nicht geändert werden:<br>%1")
                        .arg(error.toHtmlEscaped()));
            } else if (kept > 0) {
                prompt.warn(this, windowTitle(),
                    tr("Bei %n Sportler(n) dieses Vereins konnte die Nationalität nicht geändert werden:<br>%1",
                        nullptr, kept)
                        .arg(error.toHtmlEscaped()));
            }
        }
    }
    saved = verein;
    // An import hands the stored club back to its caller, including changes made in the editor.
    if (source)
        *source = verein;
    return true;
}

// Returns -1 when the athletes could not be read, 0 when all took the new nation, else how many
// kept the old one; error then holds the last failure.
int VereinEdit::handDownNation(AddressDB* db, QString* error)
{
    Sportler_t filter = Sportler_t();
    filter.Verein = verein.ID;
    QPtrList<Sportler_t*> athletes;
    if (!db->getSportler(athletes, &filter, 0)) {
        *error = db->lastError;
        return -1;
    }
    // Each athlete on its own (the count tells how many kept the old nation); one commit for all.
    LumoCommitGroup batch(db);
    int kept = 0;
    for (Sportler_t* athlete : qAsConst(athletes)) {
        // The length is that of the athlete's field, so the club's field must be at least as long.
        std::memcpy(athlete->Nation, verein.Nation, sizeof(athlete->Nation));
        // One failure does not stop the loop; the remaining athletes still get their turn.
        if (!db->updateSportler(athlete)) {
            ++kept;
            *error = db->lastError;
        }
    }
    if (!batch.finish()) {
        *error = db->lastError;
        // A failed commit counts for all: with 20 athletes and 3 failed updates the result is 20,
        // not 3.
        return athletes.count();
    }
    return kept;
}

void VereinEdit::slotVereinChanged(int ID)
{
    AddressDB* db = addressDB();
    if (ID == 0 || ID != verein.ID || !db)
        return;
    Verein_t stored;
    // A stored record equal to the shown one brings no message and no reload.
    if (!db->getVereinByID(&stored, ID) || std::memcmp(&stored, &verein, sizeof(Verein_t)) == 0)
        return;
    LumoPrompt::instance().warn(this, windowTitle(), tr("Vereinsdaten NEU aus der Datenbank übernommen !"));
    verein = stored;
    updateViews();
}

void VereinEdit::slotVereinRemoved(int ID)
{
    if (ID == 0 || ID != verein.ID)
        return;
    const QMessageBox::StandardButton answer = LumoPrompt::instance().ask(this, windowTitle(),
        tr("Der Datensatz wurde in der Datenbank gelöscht!<br>Was sollen mit den hier angezeigten/eingegebenen "
           "Werten passieren? "),
        QMessageBox::Discard | QMessageBox::Save, QMessageBox::Discard, QMessageBox::Warning, QString());
    if (answer == QMessageBox::Save) {
        // The old row is gone, so an update would find nothing; ID 0 makes save insert the values
        // as a new club.
        verein.ID = 0;
        save();
        return;
    }
    // Makes isModified false before the window closes, since the user has just chosen to discard
    // the values.
    saved = verein;
    close();
}
