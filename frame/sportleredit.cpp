/*
 * Edits one athlete's record in a dialog and stores it in the address database. The member
 * sportler is the working copy, saved the state last loaded or stored, and source an optional
 * record of the caller that receives the result. Input travels from the widgets through the slots
 * into sportler; updateAll() goes the other way with signals blocked. save() first calls check(),
 * which leaves its findings in errorText and duplicateID, then merges with a duplicate if the user
 * agrees, and finally inserts or updates depending on the ID. Two further slots react when the
 * record is changed or removed in the database.
 */
#include "sportleredit.h"

#include "geticon.h"
#include "lumotoucharea.h"
#include "nationselector.h"
#include "optionaldateedit.h"
#include "recordinput.h"
#include "ucivalidator.h"
#include "vereinselector.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "scoring/wertungsbogen.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cstring>

namespace {

// Jahrgang holds either a plain year or a birth date in seconds since 1970, and only the size of
// the number tells them apart. As seconds, this range would cover just the 50 minutes before and
// after midnight UTC on 1 January 1970.
bool isBareYear(int jahrgang)
{
    return jahrgang >= -2999 && jahrgang <= 2999;
}

QLabel* rightLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// A stored athlete is edited in one dialog at a time: if one is already open for this ID, it is
// raised and the other arguments are ignored. New athletes and copies have no ID of their own yet,
// so each gets a new dialog. The cast relies on findOpenDialog() returning only dialogs of this
// class for that name.
SportlerEdit* SportlerEdit::open(QObject* database, void* extra, int id, bool copy, int club)
{
    if (id != 0 && !copy) {
        if (LumoDialog* open = findOpenDialog("SportlerEdit", id)) {
            raiseDialog(open);
            return static_cast<SportlerEdit*>(open);
        }
    }
    if (club <= 0)
        club = getDefaultClub();
    auto* editor = new SportlerEdit(database, extra, id, copy, club);
    raiseDialog(editor);
    return editor;
}

// The record must outlive the editor or its last save, because save() writes the result back
// through the pointer. When check() finds a problem, save() is called at once to report it or to
// offer the merge with a duplicate. A record without problems is not stored here; it waits in the
// open dialog for the user.
SportlerEdit* SportlerEdit::openImport(QObject* database, Sportler_t* record)
{
    SportlerEdit* editor = open(database, nullptr, 0, false, 0);
    if (record) {
        editor->setSource(record);
        if (!editor->check())
            editor->save();
    }
    return editor;
}

SportlerEdit::SportlerEdit(QObject* database, void* extra, int id, bool copy, int club)
    : LumoDialog(nullptr, database, extra, getIcon(78).pixmap(64, 64))
{
    setObjectName(QStringLiteral("SportlerEdit"));
    setWindowTitle(QString::asprintf("%s Sportler", "Ruvo2008-Qt"));
    sportler = Sportler_t();
    AddressDB* db = addressDB();
    // A failed read falls back to an empty record with ID 0, so a later save inserts a new athlete
    // instead of updating an unknown one.
    if (id > 0 && (!db || !db->getSportlerByID(&sportler, id)))
        sportler = Sportler_t();
    saved = sportler;
    // A copy or a new athlete of a default club is a change of its own: it starts modified.
    if (copy) {
        // With ID 0, save() inserts the copy and leaves the copied athlete as it is. The emptied
        // first name makes check() refuse the copy until a new one is entered.
        sportler.ID = 0;
        storeInput(sportler.Nachname, QStringLiteral("Kopie: ") + fromUtf8OrLatin1(sportler.Nachname));
        storeInput(sportler.Vorname, QString());
    }
    if (sportler.Verein == 0 && club != 0) {
        sportler.Verein = club;
        Verein_t verein;
        // The club's nation is only a default: one that came with the record is kept.
        if (!sportler.Nation[0] && db && db->getVereinByID(&verein, club))
            std::memcpy(sportler.Nation, verein.Nation, sizeof(sportler.Nation));
    }
    // The record has to be complete before this point, as buildForm() already hands its nation to
    // the selector, and updateAll() needs the finished widgets.
    buildForm();
    updateAll();
}

SportlerEdit::~SportlerEdit() = default;

// The date doubles as the mark for "no birth date": updateAll() shows it when none is stored, and
// slotGebDateInput() turns it back into 0.
QDate SportlerEdit::noDate()
{
    // Before it a birth date no longer fits the stored seconds; an athlete that old fails anyway.
    return QDate(1902, 1, 1);
}

// Gives null when there is no database object or when it is of another type, so callers have to
// check the result before using it.
AddressDB* SportlerEdit::addressDB() const
{
    return qobject_cast<AddressDB*>(database);
}

void SportlerEdit::buildForm()
{
    // The touch area lays itself out on the dialog.
    auto* area = new LumoTouchArea(this);
    auto* form = new QWidget;
    auto* formLayout = new QVBoxLayout(form);
    auto* grid = new QGridLayout;
    grid->setSpacing(5);
    formLayout->addLayout(grid);

    auto textField = [form](const char* name, int limit, Qt::InputMethodHints extraHints) {
        auto* edit = new QLineEdit(form);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(limit);
        edit->setInputMethodHints(Qt::ImhNoPredictiveText | extraHints);
        return edit;
    };

    vornameEdit = textField("vorname", 31, Qt::ImhNone);
    nachnameEdit = textField("nachname", 31, Qt::ImhNone);
    grid->addWidget(rightLabel(AddressDB::labelText(10), form), 0, 0);
    grid->addWidget(vornameEdit, 0, 1);
    grid->addWidget(rightLabel(AddressDB::labelText(9), form), 1, 0);
    grid->addWidget(nachnameEdit, 1, 1);
    auto* swapButton = new QPushButton(getIcon(79), QString(), form);
    swapButton->setObjectName(QStringLiteral("swap"));
    swapButton->setIconSize(QSize(100, 100).boundedTo(getIcon(79).actualSize(QSize(100, 100))));
    grid->addWidget(swapButton, 0, 2, 2, 1);
    connect(swapButton, &QPushButton::clicked, this, &SportlerEdit::swapNames);

    auto* birthRow = new QWidget(form);
    auto* birthLayout = new QHBoxLayout(birthRow);
    birthLayout->setContentsMargins(0, 0, 0, 0);
    // The upper limit keeps the birth date within a signed 32-bit count of seconds, which ends in
    // January 2038.
    gebDateEdit = new OptionalDateEdit(noDate(), QDate(2037, 12, 31), birthRow);
    gebDateEdit->setObjectName(QStringLiteral("geboren"));
    birthLayout->addWidget(gebDateEdit);
    geschlechtGroup = new QButtonGroup(this);
    // The button ids are the very values stored in m_w, so updateAll() can compare them directly.
    // Their captions are the label texts 12 and 13.
    for (int sex = 1; sex <= 2; ++sex) {
        auto* radio = new QRadioButton(AddressDB::labelText(11 + sex), birthRow);
        radio->setObjectName(sex == 1 ? QStringLiteral("m") : QStringLiteral("w"));
        geschlechtGroup->addButton(radio, sex);
        birthLayout->addWidget(radio);
    }
    birthLayout->addStretch(1);
    grid->addWidget(rightLabel(AddressDB::labelText(11), form), 2, 0);
    grid->addWidget(birthRow, 2, 1, 1, 2);

    vereinSelector = new VereinSelector(form, database);
    vereinSelector->setObjectName(QStringLiteral("verein"));
    grid->addWidget(rightLabel(Wertungsbogen::caption(11), form), 3, 0);
    grid->addWidget(vereinSelector, 3, 1, 1, 2);

    auto* nationRow = new QWidget(form);
    auto* nationLayout = new QHBoxLayout(nationRow);
    nationLayout->setContentsMargins(0, 0, 0, 0);
    nationSelector = new NationSelector(nationRow, sportler.Nation);
    nationSelector->setObjectName(QStringLiteral("nation"));
    lizenzEdit = textField("lizenz", 11, Qt::ImhPreferNumbers);
    lizenzEdit->setParent(nationRow);
    uciValidator = new UCIValidator(lizenzEdit);
    lizenzEdit->setValidator(uciValidator);
    nationLayout->addWidget(nationSelector);
    nationLayout->addWidget(lizenzEdit, 1);
    grid->addWidget(
        rightLabel(AddressDB::labelText(17) + QStringLiteral(" / ") + Wertungsbogen::caption(4), form), 4, 0);
    grid->addWidget(nationRow, 4, 1, 1, 2);

    strEdit = textField("str", 31, Qt::ImhNone);
    grid->addWidget(rightLabel(AddressDB::labelText(2), form), 5, 0);
    grid->addWidget(strEdit, 5, 1, 1, 2);

    // The postcode sits beside its label in a frame as wide as the first column needs.
    auto* plzFrame = new QFrame(form);
    const QFontMetrics metrics(font());
    // Label and input each get a fifth more than their text needs: a label 30 pixels wide and a
    // sample of 60 give 36 + 72 = 108.
    plzFrame->setFixedWidth(int(1.2 * metrics.horizontalAdvance(AddressDB::labelText(3)))
        + int(1.2 * metrics.horizontalAdvance(QStringLiteral("D-888888"))));
    auto* plzLayout = new QHBoxLayout(plzFrame);
    plzLayout->setContentsMargins(0, 0, 0, 0);
    plzEdit = textField("plz", 7, Qt::ImhNone);
    plzEdit->setParent(plzFrame);
    plzLayout->addWidget(new QLabel(AddressDB::labelText(3), plzFrame));
    plzLayout->addWidget(plzEdit, 1);
    grid->addWidget(plzFrame, 6, 0);
    auto* ortRow = new QWidget(form);
    auto* ortLayout = new QHBoxLayout(ortRow);
    ortLayout->setContentsMargins(0, 0, 0, 0);
    ortEdit = textField("ort", 31, Qt::ImhNone);
    ortEdit->setParent(ortRow);
    ortLayout->addWidget(new QLabel(AddressDB::labelText(4), ortRow));
    ortLayout->addWidget(ortEdit, 1);
    grid->addWidget(ortRow, 6, 1, 1, 2);

    telEdit = textField("tel", 31, Qt::ImhPreferNumbers);
    grid->addWidget(rightLabel(AddressDB::labelText(5), form), 7, 0);
    grid->addWidget(telEdit, 7, 1, 1, 2);
    emailEdit = textField("email", 63, Qt::ImhNone);
    grid->addWidget(rightLabel(AddressDB::labelText(7), form), 8, 0);
    grid->addWidget(emailEdit, 8, 1, 1, 2);

    // textChanged also fires when the program sets a text. swapNames() depends on that to get the
    // swapped names into the record, and it is the reason updateAll() has to block the signals.
    connect(vornameEdit, &QLineEdit::textChanged, this, &SportlerEdit::slotVornameInput);
    connect(nachnameEdit, &QLineEdit::textChanged, this, &SportlerEdit::slotNachnameInput);
    connect(strEdit, &QLineEdit::textChanged, this, &SportlerEdit::slotStrInput);
    connect(plzEdit, &QLineEdit::textChanged, this, &SportlerEdit::slotPLZInput);
    connect(ortEdit, &QLineEdit::textChanged, this, &SportlerEdit::slotOrtInput);
    connect(telEdit, &QLineEdit::textChanged, this, &SportlerEdit::slotTelInput);
    connect(emailEdit, &QLineEdit::textChanged, this, &SportlerEdit::slotEmailInput);
    connect(lizenzEdit, &QLineEdit::editingFinished, this, &SportlerEdit::slotLizenseInput);
    // The field refuses to finish an input that is not eleven digits: without this a shortened or
    // cleared licence would never reach the record, and saving would keep the old one.
    connect(lizenzEdit, &QLineEdit::textEdited, this, &SportlerEdit::slotLizenseInput);
    connect(nationSelector, &QComboBox::editTextChanged, this, &SportlerEdit::slotNationInput);
    connect(vereinSelector, &VereinSelector::vereinSelected, this, &SportlerEdit::slotVereinInput);
    connect(geschlechtGroup, &QButtonGroup::idClicked, this, &SportlerEdit::slotGeschlechtInput);
    connect(gebDateEdit, &QDateEdit::dateChanged, this, &SportlerEdit::slotGebDateInput);

    addButtons(formLayout, SaveButton | HelpButton);
    area->setWidget(form);
}

// The caller's record is copied for editing and its address kept for save(). Since saved is not
// touched, imported values that differ from it count as unsaved changes. Null keeps what is shown
// and only ends the writing back.
void SportlerEdit::setSource(Sportler_t* record)
{
    if (record) {
        sportler = *record;
        updateAll();
    }
    source = record;
}

void SportlerEdit::updateAll()
{
    // Showing is not editing: with the signals blocked nothing shown flows back into the record.
    const QSignalBlocker b1(vornameEdit), b2(nachnameEdit), b3(strEdit), b4(plzEdit), b5(ortEdit), b6(telEdit),
        b7(emailEdit), b8(lizenzEdit), b9(nationSelector), b10(gebDateEdit), b11(geschlechtGroup), b12(vereinSelector);
    // The size goes along with each field because a text that fills its array need not end in a
    // zero.
    vornameEdit->setText(fromUtf8OrLatin1(sportler.Vorname, int(sizeof(sportler.Vorname))));
    nachnameEdit->setText(fromUtf8OrLatin1(sportler.Nachname, int(sizeof(sportler.Nachname))));
    strEdit->setText(fromUtf8OrLatin1(sportler.Str, int(sizeof(sportler.Str))));
    plzEdit->setText(fromUtf8OrLatin1(sportler.PLZ, int(sizeof(sportler.PLZ))));
    ortEdit->setText(fromUtf8OrLatin1(sportler.Ort, int(sizeof(sportler.Ort))));
    telEdit->setText(fromUtf8OrLatin1(sportler.Tel, int(sizeof(sportler.Tel))));
    emailEdit->setText(fromUtf8OrLatin1(sportler.Email, int(sizeof(sportler.Email))));

    // The extra byte stays zero and so terminates a licence that fills its whole field; the nation
    // below is copied the same way.
    char lizenz[sizeof(sportler.Lizenz) + 1] = {};
    std::memcpy(lizenz, sportler.Lizenz, sizeof(sportler.Lizenz));
    // Here the record itself is changed: an athlete without a nation gets the one derived from the
    // licence. It has to happen before the nation is copied for display.
    if (!sportler.Nation[0]) {
        if (const char* prefix = getLizenzNation(lizenz))
            storeInput(sportler.Nation, QString::fromLatin1(prefix));
    }

    char nation[sizeof(sportler.Nation) + 1] = {};
    std::memcpy(nation, sportler.Nation, sizeof(sportler.Nation));
    qDebug("VEREIN: %d '%s'", sportler.Verein, nation);
    // A club the list lacks (none yet, or removed) shows as no club; the check then asks for one.
    if (vereinSelector->indexOfID(sportler.Verein) >= 0)
        vereinSelector->selectID(sportler.Verein);
    else
        vereinSelector->clearSelection();

    selectNation(nationSelector, nation);
    lizenzEdit->setText(QString::fromLatin1(lizenz));

    QDate birth;
    // Zero means no birth date. A plain 1985 becomes 1 January 1985, and 473428800 seconds, which
    // is noon UTC on that day, gives the same date.
    if (sportler.Jahrgang != 0) {
        birth = isBareYear(sportler.Jahrgang) ? QDate(sportler.Jahrgang, 1, 1)
                                              : QDateTime::fromSecsSinceEpoch(sportler.Jahrgang, Qt::UTC).date();
    }
    gebDateEdit->setDate(birth.isValid() && birth > noDate() ? birth : noDate());

    // An exclusive group does not let its checked button be unchecked. Lifting that for a moment
    // allows both buttons to be off when the record holds neither 1 nor 2.
    geschlechtGroup->setExclusive(false);
    for (QAbstractButton* button : geschlechtGroup->buttons())
        button->setChecked(geschlechtGroup->id(button) == sportler.m_w);
    geschlechtGroup->setExclusive(true);
}

int SportlerEdit::id()
{
    return sportler.ID;
}

// Compares every byte, including those behind the end of a text, so saved has to be set by copying
// the whole record.
bool SportlerEdit::isModified()
{
    return std::memcmp(&sportler, &saved, sizeof(Sportler_t)) != 0;
}

void SportlerEdit::addError(const QString& text)
{
    errorText += text + QStringLiteral("<br>");
}

// Collects all problems in errorText instead of stopping at the first, so the user sees them
// together. It judges the record and not the widgets. duplicateID stays -1 unless an existing
// athlete is found that can be merged.
bool SportlerEdit::check()
{
    errorText.clear();
    duplicateID = -1;
    AddressDB* db = addressDB();
    // The name slots already trim their input, but records from the database or an import come
    // here as they are. Without trimming, a name of two spaces would pass the length test.
    const QString vorname = fromUtf8OrLatin1(sportler.Vorname, int(sizeof(sportler.Vorname))).simplified();
    const QString nachname = fromUtf8OrLatin1(sportler.Nachname, int(sizeof(sportler.Nachname))).simplified();
    if (nachname.length() < 2 || vorname.length() < 2)
        addError(tr("Der Sportler MUSS einen Namen und Vornamen haben!"));
    Verein_t verein;
    if (sportler.Verein < 1 || !db || !db->getVereinByID(&verein, sportler.Verein))
        addError(tr("Der Sportler MUSS einem Verein zugeordnet sein!"));
    const int year = sportler.getJahrgang();
    const int thisYear = LumoClock::instance().currentDateTime().date().year();
    // Both bounds are exclusive: if the current year is 2024, the years 1920 to 2021 are accepted.
    if (!(1919 < year && year < thisYear - 2))
        addError(tr("Der Sportler hat keinen gültigen Jahrgang!"));
    if (sportler.m_w != 1 && sportler.m_w != 2)
        addError(tr("Der Sportler hat kein gültiges Geschlecht!"));
    // The nation needs exactly three characters and no space, so a short code padded with spaces
    // is refused too. The search for duplicates in the other branch only runs while no problem has
    // been found.
    if (strnlen(sportler.Nation, sizeof(sportler.Nation)) != 3 || std::memchr(sportler.Nation, ' ', 3)) {
        addError(tr("Der Sportler hat keine gültige Nation!"));
    } else if (errorText.isEmpty() && db) {
        Sportler_t filter = Sportler_t();
        filter.Verein = sportler.Verein;
        QPtrList<Sportler_t*> others;
        db->getSportler(others, &filter, 0);
        for (Sportler_t* other : qAsConst(others)) {
            // Skips the athlete's own stored record, which would otherwise count as its duplicate.
            // Comparing the club again keeps the result independent of how getSportler() applies
            // the filter.
            if (other->ID == sportler.ID || other->Verein != sportler.Verein)
                continue;
            const QString otherVorname = fromUtf8OrLatin1(other->Vorname, int(sizeof(other->Vorname)));
            const QString otherNachname = fromUtf8OrLatin1(other->Nachname, int(sizeof(other->Nachname)));
            if (otherVorname.compare(vorname, Qt::CaseInsensitive) != 0
                || otherNachname.compare(nachname, Qt::CaseInsensitive) != 0)
                continue;
            errorText += QStringLiteral("<br><b>") + tr("Der Sportler existiert bereits!") + QStringLiteral("</b>");
            // A merge is possible only for an athlete already stored or one that came through
            // setSource(). For a newly typed one duplicateID stays -1, and save() just reports the
            // duplicate. If several match, the last one is kept.
            if (sportler.ID != 0 || source)
                duplicateID = other->ID;
        }
    }
    if (!sportler.checkUCI(true))
        addError(tr("Der Sportler hat keine gültige UCI-ID!"));
    return errorText.isEmpty();
}

// Returns true only once the database has accepted the record. Every other way out leaves the
// dialog's record unsaved, either after a message or because the user declined the merge.
bool SportlerEdit::save()
{
    LumoPrompt& prompt = LumoPrompt::instance();
    AddressDB* db = addressDB();
    if (!db)
        return false;
    if (!check()) {
        // Without an athlete to merge with, the problems are final; otherwise they become part of
        // the question, with No as the default answer.
        if (duplicateID <= 0) {
            prompt.critical(this, windowTitle(), errorText);
            return false;
        }
        const QString question = errorText + QStringLiteral("<html><br><br> ")
            + tr("Sind die Sportler identisch und können zusammengeführt werden ?");
        if (prompt.ask(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                QMessageBox::Critical, QString())
            != QMessageBox::Yes)
            return false;
        merge();
        // merge() returns nothing; an ID of 0 in the record is its sign of failure.
        if (sportler.ID <= 0) {
            prompt.critical(this, windowTitle(), db->lastError);
            return false;
        }
    }
    // The ID decides between update and insert. The bool of the update is turned into 1 or 0, so
    // that one test for a positive result covers both.
    const int result = sportler.ID != 0 ? (db->updateSportler(&sportler) ? 1 : 0) : db->insertSportler(&sportler);
    if (result <= 0) {
        prompt.critical(this, windowTitle(), db->lastError);
        return false;
    }
    // From here on isModified() reports no change. The caller's record is written only after the
    // database succeeded, so a failed save leaves it as it was.
    saved = sportler;
    if (source)
        *source = sportler;
    return true;
}

// Joins this athlete with the duplicate found by check(). If this one was never stored, there is
// nothing to join in the database and the existing duplicate simply takes its place.
void SportlerEdit::merge()
{
    AddressDB* db = addressDB();
    // While the flag is set, slotSportlerRemoved() stays quiet. Otherwise the removal of one of
    // the two records could bring up the question about a deleted athlete in the middle of the
    // merge.
    merging = true;
    const int survivor = sportler.ID != 0 ? db->joinSportler(duplicateID, sportler.ID) : duplicateID;
    // The survivor as stored replaces what was typed here; a failed read leaves no ID to store.
    if (survivor <= 0 || !db->getSportlerByID(&sportler, survivor))
        sportler = Sportler_t();
    else
        sportler.ID = survivor;
    saved = sportler;
    updateAll();
    merging = false;
}

// Takes over the stored record when the athlete shown here was changed in the database, replacing
// input not yet saved. If the stored bytes equal the ones shown, as after a save from this dialog,
// nothing happens and no warning appears.
void SportlerEdit::slotSportlerChanged(int ID)
{
    AddressDB* db = addressDB();
    if (ID == 0 || ID != sportler.ID || !db)
        return;
    Sportler_t stored;
    if (!db->getSportlerByID(&stored, ID) || std::memcmp(&stored, &sportler, sizeof(Sportler_t)) == 0)
        return;
    LumoPrompt::instance().warn(this, windowTitle(), tr("Sportlerdaten NEU aus der Datenbank übernommen !"));
    sportler = stored;
    updateAll();
}

void SportlerEdit::slotSportlerRemoved(int ID)
{
    if (ID == 0 || ID != sportler.ID || merging)
        return;
    const QMessageBox::StandardButton answer = LumoPrompt::instance().ask(this, windowTitle(),
        tr("Der Datensatz wurde in der Datenbank gelöscht!<br>Was sollen mit den hier angezeigten/eingegebenen "
           "Werten passieren? "),
        QMessageBox::Discard | QMessageBox::Save, QMessageBox::Discard, QMessageBox::Warning, QString());
    if (answer == QMessageBox::Save) {
        // The old record is gone, so an update would have no target; ID 0 makes save() insert the
        // values as a new athlete.
        sportler.ID = 0;
        save();
        return;
    }
    // Makes the record count as unmodified, so the discarded values are no longer an unsaved
    // change when the dialog closes.
    saved = sportler;
    close();
}

void SportlerEdit::undoAll()
{
    sportler = saved;
    // Needed because the assignment alone would leave the discarded input visible in the widgets.
    updateAll();
}

// Stores the text without outer spaces and with inner runs reduced to one: "Anna   Maria " becomes
// "Anna Maria". The field keeps what was typed, so the cursor does not jump. The other text slots
// work alike.
void SportlerEdit::slotNachnameInput(QString input)
{
    storeInput(sportler.Nachname, input.simplified());
}

void SportlerEdit::slotVornameInput(QString input)
{
    storeInput(sportler.Vorname, input.simplified());
}

// Reads the field instead of taking a parameter, because it serves two signals of which only one
// carries the text.
void SportlerEdit::slotLizenseInput()
{
    storeInput(sportler.Lizenz, lizenzEdit->text());
    qDebug("SportlerEdit::storeLizense(%s)", lizenzEdit->text().toUtf8().constData());
}

void SportlerEdit::slotPLZInput(QString input)
{
    storeInput(sportler.PLZ, input.simplified());
}

void SportlerEdit::slotOrtInput(QString input)
{
    storeInput(sportler.Ort, input.simplified());
}

void SportlerEdit::slotStrInput(QString input)
{
    storeInput(sportler.Str, input.simplified());
}

void SportlerEdit::slotTelInput(QString input)
{
    storeInput(sportler.Tel, input.simplified());
}

void SportlerEdit::slotEmailInput(QString input)
{
    storeInput(sportler.Email, input.simplified());
}

// The club comes from the selector's current entry and not from the ID passed in; without an entry
// the athlete has no club.
void SportlerEdit::slotVereinInput(int ID)
{
    const Verein_t* verein = vereinSelector->currentVerein();
    sportler.Verein = verein ? verein->ID : 0;
    Q_UNUSED(ID)
    char clubNation[sizeof(Verein_t::Nation) + 1] = {};
    if (verein)
        std::memcpy(clubNation, verein->Nation, sizeof(verein->Nation));
    char nation[sizeof(sportler.Nation) + 1] = {};
    std::memcpy(nation, sportler.Nation, sizeof(sportler.Nation));
    qDebug("slotVereinInput: '%s'  --> '%s'", clubNation, nation);
    // Suggests the club's nation only while the athlete has none. The selector's text change then
    // carries it through slotNationInput() into the record.
    if (!sportler.Nation[0] && verein)
        selectNation(nationSelector, clubNation);
}

void SportlerEdit::slotGeschlechtInput(int m_w)
{
    sportler.m_w = m_w == 2 ? 2 : 1;
}

void SportlerEdit::slotGebDateInput(QDate Datum)
{
    if (!Datum.isValid() || Datum <= noDate()) {
        sportler.Jahrgang = 0;
        return;
    }
    // Noon keeps dates around 1970 distinct from the other meanings of the number: 1 January 1970
    // is stored as 43200, while midnight would give 0, which means no date. updateAll() reads the
    // value back in UTC as well, so the day does not shift with the local time zone.
    sportler.Jahrgang = int(QDateTime(Datum, QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
}

void SportlerEdit::slotNationInput(QString nation)
{
    storeInput(sportler.Nation, nation);
}

void SportlerEdit::swapNames()
{
    // The first name is kept aside because the next line overwrites its field. Each setText()
    // triggers the matching slot, so the record is swapped along with the display.
    const QString vorname = vornameEdit->text();
    vornameEdit->setText(nachnameEdit->text());
    nachnameEdit->setText(vorname);
}
