/*
 * Shows the competition's sheets, riders and clubs in three tabs and runs the office's actions on
 * them: opening and creating, marking absence and out of competition, import and export. Open, new
 * and delete act on the current tab; the other actions take their sheet IDs from the sheets'
 * listing. Execution mode replaces deletion, bulk import and confirmation mails by absence marks
 * and the late change of one sheet. The database arrives as a QObject and is cast where a method
 * needs it. Sheets about to be stored pass through starterHook(), which can adapt, admit or refuse
 * their category.
 */
#include "zozozdbadmin.h"

#include "zozozadaptdiszi.h"
#include "zozozwblisting.h"

#include "core/lumohelpers.h"
#include "core/lumolockwait.h"
#include "core/lumoprompt.h"
#include "core/lumoreadsnapshot.h"
#include "core/recordfield.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "documents/lumodesktop.h"
#include "frame/applicationwindow.h"
#include "frame/basetext.h"
#include "frame/dateidialog.h"
#include "frame/geticon.h"
#include "frame/sportleredit.h"
#include "frame/sportlerlisting.h"
#include "frame/vereinedit.h"
#include "frame/vereinlisting.h"
#include "frame/vereinselector.h"
#include "frame/wbedit.h"
#include "import/meldeabgleich.h"
#include "import/meldeimportdialog.h"
#include "import/xmlexporter.h"
#include "scoring/wertungsbogen.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// An icon number below 0 gives a button with text only. The button is returned so that the caller
// can add a tooltip and connect it.
QPushButton* addButton(QHBoxLayout* row, QWidget* parent, const QString& text, int icon, const char* name)
{
    auto* button = icon >= 0 ? new QPushButton(getIcon(icon), text, parent) : new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // The style's minimum button width gives way before the row leaves a small screen: a button
    // may narrow down to its text and icon.
    const int content
        = button->fontMetrics().horizontalAdvance(text) + (icon >= 0 ? button->iconSize().width() + 4 : 0);
    // A text of 60 pixels with a 16 pixel icon gives 60 + 16 + 4 + 10 = 90. A size hint of 80
    // stays 80, while a hint of 120 lets the button shrink to 90.
    button->setMinimumWidth(qMin(button->sizeHint().width(), content + 10));
    row->addWidget(button);
    return button;
}

} // namespace

// The listings are built first, because the selector, the hand-scoring box and the database
// signals below are all connected to them. Options that exist in one mode only are left out of the
// other, so the slots test for a missing box.
ZozozDBAdmin::ZozozDBAdmin(QWidget* parent, QObject* db, ReglementDB* rules, bool executionMode)
    : QDialog(parent)
    , database(db)
    , reglement(rules)
    , execution(executionMode)
    , closeFailedTimer(this)
{
    // Null when the database is of another kind. The listings then get no database and the signal
    // connections below are skipped.
    auto* office = qobject_cast<VararazavIzidaDB*>(db);
    auto* layout = new QVBoxLayout(this);

    tabWidget = new QTabWidget(this);
    // Wide listings may scroll sideways: the dialog fits the document area of a 1024 pixel screen.
    tabWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    wbListing = new ZozozWbListing(tabWidget, office, reglement, execution, false);
    tabWidget->addTab(wbListing, getIcon(77), wbListing->title());
    sportlerListing = new SportlerListing(tabWidget, office);
    tabWidget->addTab(sportlerListing, getIcon(76), sportlerListing->title());
    vereinListing = new VereinListing(tabWidget, office);
    tabWidget->addTab(vereinListing, getIcon(75), vereinListing->title());
    {
        // Sheets are named after their riders as a rule: those names are measured once for both tabs.
        const LumoDBListing::SharedMeasures measures({ wbListing, sportlerListing, vereinListing });
        // Filling has to stay inside this block, since the shared measures end with it.
        wbListing->fill();
        sportlerListing->fill();
        vereinListing->fill();
    }
    layout->addWidget(tabWidget);
    if (office) {
        connect(office, &WertungListeDB::signalWertungChanged, wbListing, &ZozozWbListing::updateWertung);
        connect(office, &WertungListeDB::signalWertungRemoved, wbListing, &ZozozWbListing::updateWertung);
        // The hook answers through its reference arguments. That needs a direct call, so the
        // database and this dialog have to live in the same thread.
        connect(office, &MeldeListeDB::starterHook, this, &ZozozDBAdmin::starterHook);
    }

    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    row->addWidget(new QLabel(Wertungsbogen::caption(11), this));
    vereinSelector = new VereinSelector(this, db);
    row->addWidget(vereinSelector);
    // The chosen club narrows the sheets and the riders; the clubs' own tab keeps showing its full
    // list.
    connect(vereinSelector, &VereinSelector::vereinSelected, wbListing, &WbListing::setSingleVerein);
    connect(vereinSelector, &VereinSelector::vereinSelected, sportlerListing, &SportlerListing::setSingleVerein);
    row->addStretch(10);
    auto* boxes = new QVBoxLayout;
    row->addLayout(boxes);
    handBox = new QCheckBox(tr("Handwertung"), this);
    handBox->setTristate(false);
    handBox->setToolTip(tr("ermöglicht Wertungsbögen nur mit aufgestellten Punkten zu erstellen."));
    // Connected before the stored setting is applied, so that a box starting ticked tells the
    // listing. One starting unticked emits nothing.
    connect(handBox, &QCheckBox::toggled, wbListing, &WbListing::setHandwertung);
    handBox->setChecked(getIsHandwertung());
    boxes->addWidget(handBox);
    if (!execution) {
        // Made only outside execution mode; sendConfirmation() takes a missing box as "send
        // nothing".
        emailBox = new QCheckBox(tr("Email senden"), this);
        emailBox->setChecked(true);
        emailBox->setToolTip(tr("Email für eingelesene Meldung senden."));
        boxes->addWidget(emailBox);
    }
    row->addStretch(10);
    row->addWidget(new QLabel(Wertungsbogen::caption(16), this));
    startNumber = new QLineEdit(this);
    // Three characters are enough for a start number, which is the floor times 100 plus the
    // position on it.
    startNumber->setMaxLength(3);
    startNumber->setMaximumWidth(startNumber->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    row->addWidget(startNumber);
    connect(startNumber, &QLineEdit::returnPressed, this, &ZozozDBAdmin::openWbByNr);

    layout->addWidget(new QLabel(QStringLiteral("<html><hr></html>"), this));

    auto* buttons = new QHBoxLayout;
    // Eight buttons in execution mode: with the usual gaps the row is wider than the document area
    // of a 1024 pixel screen.
    const int gap = execution ? 0 : 10;
    if (execution) {
        layout->setContentsMargins(4, 4, 4, 4);
        buttons->setSpacing(2);
    }
    layout->addLayout(buttons);
    connect(
        addButton(buttons, this, baseText(11), 18, "edit"), &QPushButton::clicked, this, &ZozozDBAdmin::openSelected);
    connect(addButton(buttons, this, ApplicationWindow::menuText(1), 19, "new"), &QPushButton::clicked, this,
        &ZozozDBAdmin::openNew);
    if (!execution)
        connect(addButton(buttons, this, baseText(3), 5, "delete"), &QPushButton::clicked, this,
            &ZozozDBAdmin::delSelected);
    buttons->addStretch(10);
    buttons->addSpacing(gap);
    QPushButton* oocButton = addButton(buttons, this, tr("außer Konkurrenz"), -1, "ooc");
    oocButton->setToolTip(tr("ermöglicht ausgewählte Starter als 'außer Konkurrenz' zu markieren"));
    connect(oocButton, &QPushButton::clicked, this, &ZozozDBAdmin::ooc);
    if (execution) {
        setWindowTitle(tr("letzte Änderungen"));
        // The box stays and drives the listing; sheets opened by number are never hand-scored.
        handBox = nullptr;
        QPushButton* b = addButton(buttons, this, tr("Attest"), 63, "attest");
        b->setToolTip(tr("ermöglicht ausgewählte Starter als 'fehlt mit Attest' zu markieren"));
        connect(b, &QPushButton::clicked, this, &ZozozDBAdmin::attest);
        b = addButton(buttons, this, tr("Fehlt"), 65, "fehlt");
        b->setToolTip(tr("ermöglicht ausgewählte Starter als 'Fehlt' zu markieren"));
        // The empty overload has to be named: clicked carries a checked flag, which the bool
        // overload would take for its attest argument.
        connect(b, &QPushButton::clicked, this, qOverload<>(&ZozozDBAdmin::attestFehlt));
        b = addButton(buttons, this, ApplicationWindow::menuText(10), 22, "importLastChange");
        b->setToolTip(tr("ermöglicht einen ausgewählten Wertungsbogen durch einen Import zu ändern"));
        connect(b, &QPushButton::clicked, this, &ZozozDBAdmin::importLastChange);
    } else {
        setWindowTitle(tr("Starter bearbeiten"));
        QPushButton* importButton = addButton(buttons, this, ApplicationWindow::menuText(10), 22, "import");
        importButton->setToolTip(tr("ermöglicht den Import"));
        connect(importButton, &QPushButton::clicked, this, &ZozozDBAdmin::import);
    }
    QPushButton* exportButton = addButton(buttons, this, ApplicationWindow::menuText(16), 21, "export");
    exportButton->setToolTip(tr("ermöglicht den Export"));
    connect(exportButton, &QPushButton::clicked, this, &ZozozDBAdmin::exportWB);
    buttons->addSpacing(gap);
    buttons->addStretch(10);
    connect(addButton(buttons, this, baseText(2), 20, "close"), &QPushButton::clicked, this, &QWidget::close);

    // Started by closeEvent() when an editor keeps the dialog open; one refused attempt to close
    // gives one message.
    closeFailedTimer.setSingleShot(true);
    connect(&closeFailedTimer, &LumoTimer::timeout, this, &ZozozDBAdmin::tellCloseFailed);
}

ZozozDBAdmin::~ZozozDBAdmin()
{
    // importDialog() creates it without a parent, so no other object deletes it.
    delete importer;
}

// Null when the database is not an office database; the slots test this before they do anything.
VararazavIzidaDB* ZozozDBAdmin::officeDB() const
{
    return qobject_cast<VararazavIzidaDB*>(database);
}

// Absence marks, out of competition, late change and export take their IDs from wbListing. On
// another tab the user would be looking at riders or clubs while the action hit sheets, so those
// slots ask here first.
bool ZozozDBAdmin::sheetsTabCurrent() const
{
    return tabWidget->currentWidget() == wbListing;
}

// The text is shown as rich text, so callers escape stored names and database errors before they
// pass them in.
void ZozozDBAdmin::info(const QString& text)
{
    LumoPrompt::instance().inform(this, programTitle(), text);
}

// ---- start numbers -------------------------------------------------------------------------------

void ZozozDBAdmin::openWbByNr()
{
    VararazavIzidaDB* db = officeDB();
    if (!db)
        return;
    bool number = false;
    int n = startNumber->text().toInt(&number, 10);
    // Text that is no number counts as 0. If no sheet is found under it, the range check below
    // refuses it.
    if (!number)
        n = 0;
    int w = db->getWbIdByStartNr(n);
    qDebug("openWbByNr StartNr=%d WbId=%d", n, w);
    // Only a number that no sheet has needs checking. With three areas it may run from 101 to 300
    // plus MaxPerFloor, but 200 and 300 are refused by the remainder test.
    if (w == 0) {
        // A floor's positions are 1..99: x00 is no start number.
        if (n < 100 || n > getAreaCount() * 100 + VararazavIzidaDB::MaxPerFloor || n % 100 == 0) {
            info(tr("<b>%1</b> ist keine gültige Startnummer!").arg(n));
            return;
        }
        if (!execution) {
            info(tr("Startnummer <b>%1</b> existiert <b>nicht</b>!").arg(n));
            return;
        }
        // A late entry: a blank sheet under that number, filled in the editor.
        Starter_t blank = Starter_t();
        // Sex and age class stay 0, which is what lets starterHook() pass the sheet without asking
        // for a category.
        blank.Diszi = 1;
        const QString failed
            = tr("Der Starter <b>%1</b> konnte nicht angelegt werden!").arg(n) + QStringLiteral("<br><br><b>");
        w = db->insertStarter(&blank);
        if (w <= 0) {
            info(failed + db->lastError.toHtmlEscaped());
            return;
        }
        // The sheet and its start number are stored in two steps, since the entry needs the ID
        // that insertStarter() has just given out.
        StartlistEntry_t entry { w, n };
        if (!db->insertStartlist(&entry)) {
            // A sheet without its number would be an entry nobody asked for.
            const QString error = db->lastError;
            // The error text was copied first, because this call goes to the same database object
            // and may replace lastError.
            db->removeStarter(w);
            info(failed + error.toHtmlEscaped());
            return;
        }
    }
    if (WbEdit* editor = WbEdit::open(db, reglement, w, false, handBox ? handBox->isChecked() : false))
        editor->show();
}

void ZozozDBAdmin::openSelected()
{
    // A typed start number wins over the selected row. The field is emptied afterwards, so that
    // the next click opens the row again.
    if (!startNumber->text().isEmpty()) {
        openWbByNr();
        startNumber->clear();
        return;
    }
    if (auto* listing = qobject_cast<LumoDBListing*>(tabWidget->currentWidget()))
        listing->openSelected(false);
}

void ZozozDBAdmin::openNew()
{
    // During the competition a new sheet has to have a start number, so the sheets tab asks for
    // one here. The riders' and clubs' tabs create their records as usual.
    if (execution && sheetsTabCurrent()) {
        bool ok = false;
        const int n = LumoPrompt::instance().askInt(this, Wertungsbogen::caption(16),
            tr("Während der Durchführung kann ein neuer Starter<br>nur über die <b>Startnummer</b> angelegt "
               "werden!<br><br>Bitte geben Sie die Startnummer ein:"),
            startNumber->text().toInt(), 100, 400, 1, &ok);
        if (!ok)
            return;
        // openWbByNr() reads the field, so the answer has to go there first. Its own check still
        // applies: 100 is accepted by the question but refused there if no sheet has it. A number
        // already in use opens the existing sheet.
        startNumber->setText(QString::number(n));
        openWbByNr();
        return;
    }
    if (auto* listing = qobject_cast<LumoDBListing*>(tabWidget->currentWidget()))
        listing->neu();
}

void ZozozDBAdmin::delSelected()
{
    if (auto* listing = qobject_cast<LumoDBListing*>(tabWidget->currentWidget()))
        listing->delSelected();
}

// ---- absence and out of competition --------------------------------------------------------------

void ZozozDBAdmin::attest()
{
    attestFehlt(true);
}

void ZozozDBAdmin::attestFehlt()
{
    attestFehlt(false);
}

// Without a database or a chosen sheet only the listing is reset. The result of changeAbsence()
// decides about the ticks: true means dealt with, even if single sheets stayed as they were.
void ZozozDBAdmin::attestFehlt(bool attest)
{
    if (!sheetsTabCurrent()) {
        info(tr("Es kann nur <b>Startern</b> ein Attest/Fehlt zugewiesen werden!"));
        return;
    }
    VararazavIzidaDB* db = officeDB();
    QList<int> ids;
    wbListing->getSelectedIDs(ids, false);
    // Cancelled or not stored: the ticks stay, so that nothing looks done.
    if (db && !ids.isEmpty() && !changeAbsence(db, ids, attest))
        return;
    qDebug("resetAll");
    wbListing->resetAll();
}

// Works in three stages: read all chosen sheets in one snapshot, ask the user, write everything in
// one call. The snapshot ends before the first question, so the file is not held while a box is
// open. What changed in between is reported by the write itself, in change.scored and
// change.stays.
bool ZozozDBAdmin::changeAbsence(VararazavIzidaDB* db, const QList<int>& ids, bool attest)
{
    const QString w = attest ? tr("MIT") : tr("OHNE");
    QString first
        = tr("Sollen folgende Starter wirklich als fehlend <b>%1 Attest</b> gekennzeichnet werden? <br><br><b>").arg(w);
    QString second;
    QString scored;
    QHash<int, QString> lines; // by sheet id
    WertungListeDB::AbsenceChange change;
    // One state holds for the whole change: 5 with a certificate, 6 without. Sheets marked again
    // therefore take over the kind chosen now.
    change.state = attest ? 5 : 6;
    QVector<int> marked;
    // A file another program holds is waited for with the dialog taking no clicks, while the
    // windows go on.
    LumoLockWait wait(db, this);
    int wettId = 0;
    {
        // One state of the file for every chosen sheet, waited for once.
        std::unique_ptr<LumoReadSnapshot> reads = wait.beginRead();
        // Windows go on working during the wait. When gone() answers true, the method leaves
        // without using a member or widget again, and attestFehlt() does the same on false.
        if (wait.gone())
            return false;
        if (!reads->ok()) {
            const QString error = db->lastError;
            // The snapshot is given up before the message box opens, so the file is not held until
            // the user has read it. The error text is copied before that.
            reads.reset();
            notStored(error);
            return false;
        }
        wettId = getCurrentWettkampf();
        for (int id : ids) {
            Starter_t s = Starter_t();
            // A sheet deleted meanwhile, or one without a start number, cannot be marked and is
            // left out of all lists.
            if (!db->getStarterByID(s, id) || s.Startnummer == 0)
                continue;
            const QString line
                = QString::asprintf("<br>%d &nbsp;&nbsp;", s.Startnummer) + fieldValue(s.WbName).toHtmlEscaped();
            lines.insert(id, line);
            // The rule the engine's mark and the database's correction ask too, so what is offered can be done.
            const SheetResult result = db->sheetResult(id);
            // Each sheet lands in exactly one group: scored ones are only reported, those already
            // absent get the second question, and the rest belong to the first one.
            if (!WertungListeDB::mayMarkAbsent(result)) {
                scored += line; // a score is never overwritten
            } else if (WertungListeDB::isAbsent(result)) {
                marked << id;
                second += line;
            } else {
                change.mark << id;
                first += line;
            }
        }
    }
    // Told first, so that the questions' lists are not missing sheets without a word.
    if (!scored.isEmpty())
        info(scoredText(scored));
    // Anything but Yes drops only the new marks; the question about sheets already marked still
    // follows.
    if (!change.mark.isEmpty()
        && LumoPrompt::instance().ask(this, windowTitle(), first, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
               QMessageBox::Question, QString())
            != QMessageBox::Yes)
        change.mark.clear();
    if (!marked.isEmpty()) {
        const QString v = w + QLatin1Char(' ') + tr("Attest");
        const QString text = tr("Die folgenden Starter sind <b>bereits als Attest/Fehlt gekennzeichnet</b>.<br><br> "
                                "Sollen sie erneut als <b>%1</b> gekennzeichnet werden, oder <b>starten sie</b> "
                                "nun doch? <br><br><b>")
                                 .arg(v)
            + second;
        // Both answers change stored marks: only a click on one of them does, and nothing is
        // written for the other sheets either when the box is cancelled or closed.
        switch (LumoPrompt::instance().choose(this, windowTitle(), text, { v, tr("Starten"), baseText(4) }, 2, 2)) {
        // These sheets join the ones confirmed above, so one write covers both. If the first
        // question was refused, they are the only ones in it.
        case 0:
            change.mark << marked;
            break;
        // The mark is to be removed, so that the starter counts as present again.
        case 1:
            change.start = marked;
            break;
        default:
            return false;
        }
    }
    // Nothing is left to write, for example after No to the first question. This counts as
    // finished, so attestFehlt() resets the listing.
    if (change.mark.isEmpty() && change.start.isEmpty())
        return true;

    const bool stored = db->changeAbsence(wettId, change, &wait);
    if (wait.gone())
        return false;
    // The removal's signal names no sheet: the rows are renewed here, or they stay struck through.
    for (int id : qAsConst(change.start))
        wbListing->updateItem(id);
    if (!stored) {
        notStored(db->lastError);
        return false;
    }
    // Runs over the sheets the database reports as marked, not over those asked for, so no absence
    // is announced that was not stored.
    for (int id : qAsConst(change.marked))
        emit absenceStored(id);
    // Scored meanwhile (a floor's result) or refused by the hook: one box for what stayed as it was.
    QStringList told;
    QString meanwhile;
    // Uses the lines gathered during the first reading, so this message needs no further access to
    // the file.
    for (int id : qAsConst(change.scored))
        meanwhile += lines.value(id);
    if (!meanwhile.isEmpty())
        told << scoredText(meanwhile);
    QStringList stays;
    for (int id : qAsConst(change.stays))
        stays << QString::number(db->getStartNrByWbId(id));
    if (!stays.isEmpty()) {
        QString text = tr("Die Kennzeichnung Attest/Fehlt konnte <b>nicht entfernt</b> werden für die "
                          "Starter:<br><br><b>%1</b>")
                           .arg(stays.join(QStringLiteral(", ")));
        if (!change.staysBecause.isEmpty())
            text += QStringLiteral("<br><br>") + change.staysBecause.toHtmlEscaped();
        told << text;
    }
    // A mark that could not be removed is worth a warning, since the starter still counts as
    // absent. Sheets scored meanwhile alone give a plain notice. Both share one box.
    if (!stays.isEmpty())
        LumoPrompt::instance().warn(this, windowTitle(), told.join(QStringLiteral("<br><br>")));
    else if (!told.isEmpty())
        info(told.join(QStringLiteral("<br><br>")));
    return true;
}

// Used twice: before the questions for sheets that already have a score, and after the write for
// those scored in between. The lines are HTML with the names already escaped.
QString ZozozDBAdmin::scoredText(const QString& lines)
{
    return tr("Die folgenden Starter wurden <b>bereits gewertet</b> und bleiben unverändert:<br><b>%1</b><br><br>"
              "<b>Attest/Fehlt ist nicht mehr möglich!</b>")
        .arg(lines);
}

// Serves a failed read as well as a failed write. In both cases the whole selection is unchanged,
// which is what the text promises.
void ZozozDBAdmin::notStored(const QString& reason)
{
    LumoPrompt::instance().warn(this, windowTitle(),
        tr("Attest/Fehlt wurde <b>nicht gespeichert</b>, kein Starter wurde geändert:<br><br>%1")
            .arg(reason.toHtmlEscaped()));
}

// No does not mean "leave as it is": it removes the mark from all chosen sheets. Any answer other
// than Yes or No changes nothing and returns before the reset, so the ticks stay.
void ZozozDBAdmin::ooc()
{
    if (!sheetsTabCurrent()) {
        info(tr("Es kann nur <b>Startern</b> ein außer Konkurrenz zugewiesen werden!"));
        return;
    }
    auto* db = qobject_cast<WertungListeDB*>(database);
    QList<int> ids;
    wbListing->getSelectedIDs(ids, false);
    if (db && !ids.isEmpty()) {
        const QMessageBox::StandardButton answer = LumoPrompt::instance().ask(this, windowTitle(),
            tr("Wollen Sie die %1 Starter als <b>außer Konkurrenz</b> kennzeichen?<p>Hinweis:<br>Mit <b>'nein'</b> "
               "wird außer Konkurrenz <b>entfernt</b>.")
                .arg(ids.size()),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Question,
            QString());
        const int competition = getCurrentWettkampf();
        if (answer == QMessageBox::Yes) {
            for (int id : qAsConst(ids))
                db->insertOOC(competition, id);
        } else if (answer == QMessageBox::No) {
            for (int id : qAsConst(ids))
                db->removeOOC(competition, id);
        } else {
            return;
        }
    }
    wbListing->resetAll();
}

// ---- a late change by import ---------------------------------------------------------------------

void ZozozDBAdmin::importLastChange()
{
    VararazavIzidaDB* db = officeDB();
    if (!db)
        return;
    if (!sheetsTabCurrent()) {
        info(tr("Es können nur <b>Starter</b> per Import geändert werden!"));
        return;
    }
    QList<int> ids;
    wbListing->getSelectedIDs(ids, false);
    if (ids.size() != 1) {
        info(tr("Es kann nur <b>genau ein Starter</b> durch einen Import geändert werden!"));
        return;
    }
    // The sheet as it was before the import, kept so that takeOverLateChange() can compare the
    // imported sheets with it.
    Starter_t old = Starter_t();
    if (!db->getStarterByID(old, ids.first())) {
        info(tr("Der Starter konnte nicht gefunden werden!"));
        return;
    }
    if (LumoPrompt::instance().ask(this, windowTitle(),
            tr("Soll der Starter: <br><b>%1  %2</b><br><br>wirklich geändert werden?")
                .arg(old.Startnummer)
                .arg(fieldValue(old.WbName).toHtmlEscaped()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Question, QString())
        != QMessageBox::Yes)
        return;
    const int o = old.ID;
    // The club filter is lifted for the import, or sheets of other clubs would be missing from the
    // listing afterwards. It is set again at the end, whether or not the import succeeded.
    const int club = vereinSelector->currentVerein() ? vereinSelector->currentVerein()->ID : 0;
    if (club)
        wbListing->setSingleVerein(0);

    MeldeAbgleich abgleich(db);
    askThrough(abgleich);
    // Has to run before the import, because it records which sheets were there already.
    abgleich.noteStored();
    // A dialog of its own for this one run; from the kept import dialog it takes over only the
    // editors setting, if that dialog exists.
    MeldeImportDialog run(false);
    if (importer)
        run.editors = importer->editors;
    // Clubs changed by the import could make the selector announce a choice and bring the filter
    // back too early. The former blocking state is restored, not simply switched off.
    const bool blocked = vereinSelector->blockSignals(true);
    const bool imported = run.import(db, reglement, false, false, true);
    vereinSelector->blockSignals(blocked);

    if (imported) {
        QList<int> after;
        wbListing->getSelectedIDs(after, false);
        if (!abgleich.takeOverLateChange(old, after))
            LumoPrompt::instance().inform(this, QStringLiteral("Tolka-Qt"),
                tr("Es konnte kein passender bzw. geänderter Wertungsbogen gefunden werden."));
        // The editor opens on the sheet chosen at the start, also when no fitting change was
        // found, so the user can check or correct it by hand.
        if (WbEdit* editor = WbEdit::open(db, reglement, o, false, false))
            editor->show();
    }
    if (club)
        wbListing->setSingleVerein(club);
}

// ---- import --------------------------------------------------------------------------------------

MeldeImportDialog* ZozozDBAdmin::importDialog()
{
    // Made at the first use and kept for later imports; sendConfirmation() also reads the contact
    // address of the last import from it.
    if (!importer) {
        importer = new MeldeImportDialog(true);
        importer->askContactChange = true;
        // The import opens its record editors where this dialog is.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            // The nearest enclosing sub-window decides, hence the break.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                importer->mdiArea = sub->mdiArea();
                break;
            }
        }
    }
    return importer;
}

// Connected only while import() runs, so the list names the clubs that this import touched;
// checkVereinEmail() works through it.
void ZozozDBAdmin::vereinImported(int ID)
{
    changedVereine.append(ID);
}

// The order carries the result: lift the club filter, reset the listing, note the stored sheets,
// import, ask for missing club addresses, and only then compare the new sheets and confirm them.
// The comparison needs both the noted state and the listing as the import left it.
void ZozozDBAdmin::import()
{
    VararazavIzidaDB* db = officeDB();
    if (!db)
        return;
    const int club = vereinSelector->currentVerein() ? vereinSelector->currentVerein()->ID : 0;
    if (club)
        wbListing->setSingleVerein(0);
    // Ticks the user set earlier must not count as imported sheets later on.
    wbListing->resetAll();
    QList<int> ids;
    wbListing->getSelectedIDs(ids, false);
    // After the reset a selection can still consist of the current row. Its ID is remembered so
    // that it can be taken out of the imported ones; -1 stands for none.
    const int current = ids.isEmpty() ? -1 : ids.first();

    MeldeAbgleich abgleich(db);
    askThrough(abgleich);
    abgleich.noteStored();

    MeldeImportDialog* run = importDialog();
    changedVereine.clear();
    auto follow = connect(db, &AddressDB::signalVereinChanged, this, &ZozozDBAdmin::vereinImported);
    const bool blocked = vereinSelector->blockSignals(true);
    run->import(db, reglement, false, false, false);
    // Cut before checkVereinEmail() opens club editors: an address stored there would otherwise
    // append to changedVereine while that method loops over it.
    disconnect(follow);
    checkVereinEmail();
    vereinSelector->blockSignals(blocked);

    // Only the sheets the import added: a sheet that was there before (the current row among them)
    // is never compared with itself, replaced, deleted or confirmed.
    wbListing->getSelectedIDs(ids, true);
    ids.removeAll(current);
    // The confirmation covers what the comparison answers, not all sheets that were read in.
    const QList<int> confirmed = abgleich.reconcile(ids);
    QStringList idTexts;
    for (int id : qAsConst(confirmed))
        idTexts << QString::number(id);
    qDebug("sendEmail... %s", qPrintable(idTexts.join(QLatin1Char(' '))));
    sendConfirmation(confirmed);
    if (club)
        wbListing->setSingleVerein(club);
}

// Asks whether an imported sheet replaces the stored one and lists the differences: points with
// old and new value, age class, exercises. Yes is the default answer here, unlike in
// raisedPointsAccepted().
bool ZozozDBAdmin::replacementAccepted(const Starter_t& stored, const Starter_t& fresh)
{
    QString text = tr("Die Meldung scheint eine Änderung für den Starter <b>%1<b> zu enthalten.<br><br>Mit "
                      "geänderten <ul>")
                       .arg(fieldValue(fresh.WbName).toHtmlEscaped());
    if (stored.aufgestellt != fresh.aufgestellt) {
        text += tr("<li>Punkten alt: <b>%1</b> neu: <b>").arg(QString::fromLatin1(punkteToText(stored.aufgestellt)))
            + QString::fromLatin1(punkteToText(fresh.aufgestellt));
        if (fresh.aufgestellt > stored.aufgestellt)
            text += QStringLiteral("<br><br>") + tr("Achtung: Die Punkte wurden erhöht!");
        text += QStringLiteral("</b></li>");
    }
    if (stored.AK != fresh.AK)
        text += QStringLiteral("<li>") + tr("Altersklasse") + QStringLiteral("</li>");
    text += QStringLiteral("<li>");
    // Equal checksums mean that the exercises may well be the same, so the line about them is only
    // given as a possibility.
    if (stored.Prufsumme == fresh.Prufsumme)
        text += QStringLiteral("<b>") + tr("evtl.") + QStringLiteral("</b> ");
    text += tr("Übungen / Reihenfolge") + QStringLiteral(" </li></ul>") + QStringLiteral("<br><br>")
        + tr("Wollen Sie den alten Bogen <b>ersetzen?</b>");
    return LumoPrompt::instance().ask(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
               QMessageBox::Question, QString())
        == QMessageBox::Yes;
}

// Raising the points is forbidden at many championships, so No is the default and the box is
// marked as critical: pressing Return leaves the sheet as it is.
bool ZozozDBAdmin::raisedPointsAccepted(const Starter_t& selected, const Starter_t& fresh)
{
    // One text at a time: the conversion may hand out the same buffer.
    const QString was = QString::fromLatin1(punkteToText(selected.aufgestellt));
    const QString now = QString::fromLatin1(punkteToText(fresh.aufgestellt));
    return LumoPrompt::instance().ask(this, windowTitle(),
               tr("Die aufgestellten Punkte wurden von <b>%1</b> auf <b>%2 erhöht!</b><br><br>Für "
                  "<b>Welt- und Europameisterschaften</b> ist dies nicht zulässig!<br>In einigen "
                  "Ländern (z.B. Deutschland) ist dies lt. <b>nationaler Regelungen</b> für "
                  "Meisterschaften ebenfalls nicht zulässig!<br><br>Wollen Sie den Wertungsbogen "
                  "ändern?<br>")
                   .arg(was, now),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Critical, QString())
        == QMessageBox::Yes;
}

// Gives the comparison its questions and messages, so that it needs no dialog of its own. The
// functions keep a pointer to this dialog, so the MeldeAbgleich must not outlive it; both callers
// hold it as a local variable.
void ZozozDBAdmin::askThrough(MeldeAbgleich& abgleich)
{
    abgleich.acceptReplacement
        = [this](const Starter_t& stored, const Starter_t& fresh) { return replacementAccepted(stored, fresh); };
    abgleich.acceptRaisedPoints
        = [this](const Starter_t& selected, const Starter_t& fresh) { return raisedPointsAccepted(selected, fresh); };
    abgleich.refused = [this](MeldeAbgleich::Failure failure, const Starter_t& sheet, const QString& error) {
        const QString name = fieldValue(sheet.WbName).toHtmlEscaped();
        QString text;
        // There is no default branch: a new Failure value would show the bare error text until it
        // gets a case here.
        switch (failure) {
        case MeldeAbgleich::NotReplaced:
            text = tr("Der Wertungsbogen <b>%1</b> konnte nicht ersetzt werden:").arg(name);
            break;
        case MeldeAbgleich::NotRemoved:
            text = tr("Der Wertungsbogen <b>%1</b> konnte nicht gelöscht werden:").arg(name);
            break;
        case MeldeAbgleich::NotChanged:
            text = tr("Der Wertungsbogen <b>%1</b> konnte nicht geändert werden:").arg(name);
            break;
        }
        LumoPrompt::instance().warn(this, windowTitle(), text + QStringLiteral("<br><br>") + error.toHtmlEscaped());
    };
}

void ZozozDBAdmin::checkVereinEmail()
{
    auto* db = qobject_cast<AddressDB*>(database);
    if (!db)
        return;
    for (int id : qAsConst(changedVereine)) {
        Verein_t verein;
        memset(&verein, 0, sizeof verein);
        if (!db->getVereinByID(&verein, id) || qstrnlen(verein.Email, sizeof verein.Email) > 5)
            continue;
        if (LumoPrompt::instance().ask(this, windowTitle(),
                tr("Der meldende Verein <b>%1</b> hat <b>keine email Adresse</b> hinterlegt.<br><br>Haben Sie die "
                   "Meldung per email erhalten und wollen die <b>Adresse</b> (für den späteren Versand der "
                   "Starter- und Ergebnisliste) <b>jetzt eintragen?</b>")
                    .arg(fieldValue(verein.Name).toHtmlEscaped()),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Question, QString())
            != QMessageBox::Yes)
            continue;
        // Held in a QPointer, as is the sub-window below, because either may be deleted while
        // exec() runs; the pointer then turns null instead of dangling.
        QPointer<VereinEdit> editor = VereinEdit::open(database, nullptr, id, false);
        if (!editor)
            continue;
        QMdiArea* area = importDialog()->mdiArea;
        QPointer<QMdiSubWindow> sub = area ? area->addSubWindow(editor) : nullptr;
        if (sub)
            sub->show();
        editor->exec();
        // If the frame is still there after the editing, it is taken out of the area and deleted,
        // or an empty window would remain.
        if (sub) {
            area->removeSubWindow(sub);
            delete sub;
        }
    }
}

// Writes one mail for all confirmed sheets: first the text with a line per sheet, collecting the
// clubs on the way, then the recipients. Without the mail box ticked or without sheets nothing
// happens.
void ZozozDBAdmin::sendConfirmation(const QList<int>& ids)
{
    VararazavIzidaDB* db = officeDB();
    if (!db || !emailBox || !emailBox->isChecked() || ids.isEmpty())
        return;
    WettkampfEintrag_t competition;
    db->getWettkampfByID(&competition, getCurrentWettkampf());
    const QString subject = tr("Meldebestätigung") + QStringLiteral(" - ") + competition.Name;
    QString body = tr("Sehr geehrte Damen und Herren,\n\ndie folgenden Starter wurde in den Wettbewerb: %1 "
                      "importiert.\n\n")
                       .arg(competition.Name);
    QList<int> clubs;
    for (int id : ids) {
        Starter_t s = Starter_t();
        if (!db->getStarterByID(s, id))
            continue;
        Wertungsbogen sheet(db, &s, reglement, nullptr);
        WbInfo info;
        sheet.getInfo(info);
        body += info.wbName + QStringLiteral(" - ") + info.kategorie + QStringLiteral("  ") + Wertungsbogen::caption(43)
            + QLatin1Char(' ') + info.aufgestellt + QStringLiteral("  ") + Wertungsbogen::caption(45) + QLatin1Char(' ')
            + info.pruefsumme + QLatin1Char('\n');
        // A start community has no club number above 0, so the club of its first rider stands in.
        // If that rider is not found either, the sheet is listed but adds no recipient.
        int club = s.Verein;
        if (club < 1) {
            Sportler_t first;
            memset(&first, 0, sizeof first);
            club = db->getSportlerByID(&first, s.slot(0)) ? first.Verein : 0;
        }
        if (club > 0 && !clubs.contains(club))
            clubs << club;
    }
    body += QStringLiteral("\n\n") + tr("Mit sportlichen Grüßen\n%1").arg(competition.Veranstalter);
    // Stored texts carry "+" for "&".
    body.replace(QLatin1Char('+'), QStringLiteral("und"));

    // Only plain addresses, each checked alone: a stored address cannot add recipients or
    // attachments to the mail.
    QStringList recipients;
    // Answers how many usable addresses the field holds, counting those already in the list. A
    // club that shares its address with another one thus counts as reached and is not added by
    // name as well.
    auto addAddresses = [&recipients](const QString& field) {
        int added = 0;
        for (const QString& address : LumoDesktop::plainAddresses(field)) {
            if (address.toUtf8().size() <= 6)
                continue;
            ++added;
            if (!recipients.contains(address, Qt::CaseInsensitive))
                recipients << address;
        }
        return added;
    };
    // The file's own contact: a file with several clubs gives its contact to none of them.
    if (importer)
        addAddresses(importer->contactEmail);
    for (int club : qAsConst(clubs)) {
        Verein_t verein;
        memset(&verein, 0, sizeof verein);
        if (!db->getVereinByID(&verein, club))
            continue;
        // One usable address is enough; only a club without any goes on to be entered by its name.
        if (addAddresses(fieldValue(verein.Email)) > 0)
            continue;
        // Named, so that the mail program shows whom the confirmation does not reach yet.
        const QString name = LumoDesktop::recipientName(DateiDialog::checkFilename(fieldValue(verein.Name), false));
        qDebug("sendConfirmation: club %s has no usable address", qUtf8Printable(name));
        if (!name.isEmpty() && !recipients.contains(name))
            recipients << name;
    }
    // The list may hold plain names next to addresses, so the mode that accepts both is needed
    // here.
    LumoDesktop::mail(recipients, subject, body, QStringList(), LumoDesktop::AddressesAndNames);
}

// ---- export --------------------------------------------------------------------------------------

void ZozozDBAdmin::exportWB()
{
    VararazavIzidaDB* db = officeDB();
    if (!db)
        return;
    if (!sheetsTabCurrent()) {
        info(tr("Es können nur <b>Starter</b> exportiert werden!"));
        return;
    }
    QList<int> ids;
    wbListing->getSelectedIDs(ids, false);
    if (ids.isEmpty())
        return;
    const QString fileName = DateiDialog::askFile(this, false, "Lumo/Ruvo (XML)", 3);
    if (fileName.isEmpty())
        return;
    // The exporter replaces the target only by a complete file: after a failure the old one stays.
    XmlExporter exporter(fileName, ids.size(), 0, false);
    bool ok = true;
    for (int id : qAsConst(ids)) {
        Starter_t s = Starter_t();
        if (!db->getStarterByID(s, id))
            continue;
        // Declared before the sheet model, so the results are destroyed after the model that was
        // given them.
        WertungList results;
        results.setAutoDelete(true);
        db->getSheetResults(results, id, getCurrentWettkampf());
        Wertungsbogen sheet(db, &s, reglement, nullptr);
        sheet.setWertungen(results);
        // The first sheet that cannot be written ends the export, and finish() is then not called.
        // errorText holds the reason for the message below.
        if (!exporter.exportStarter(sheet)) {
            ok = false;
            break;
        }
    }
    if (ok)
        ok = exporter.finish();
    if (!ok)
        LumoPrompt::instance().ask(this, windowTitle(),
            tr("Der Export ist fehlgeschlagen!<br><br>") + exporter.errorText.toHtmlEscaped(), QMessageBox::Abort,
            QMessageBox::Abort, QMessageBox::Critical, QString());
}

// ---- the starter hook ----------------------------------------------------------------------------

void ZozozDBAdmin::starterHook(Starter_t& starter, bool& ok)
{
    // A sheet without a category yet (a late entry's blank one) is filled in its editor later.
    if (starter.m_w == 0 && starter.AK == 0)
        return;
    // Leaving ok alone lets the store go on; only a refusal at the very end sets it to false. The
    // sheet model works on the caller's own record, so a category adapted through it is the one
    // that gets stored.
    auto* db = qobject_cast<AddressDB*>(database);
    Wertungsbogen sheet(db, &starter, reglement, nullptr);
    WbInfo info;
    auto* entries = qobject_cast<MeldeListeDB*>(database);
    if (entries && entries->engineWrite) {
        // A Chief's store of a ridden routine: no question may stand in the result path.
        if (!getDisziIncluded(makeCombinedID(starter.Diszi, starter.m_w, starter.AK))) {
            sheet.getInfo(info);
            qWarning("starterHook: sheet %d from the network stored outside the competition's categories (%s)",
                starter.ID, qUtf8Printable(info.kategorie));
            // The office learns of it by this signal instead of a box, and the sheet is stored
            // with the category it came with.
            emit engineSheetPassed(tr("Der Starter '<b>%1</b>' wurde vom Chief gespeichert, obwohl die Disziplin "
                                      "'<b>%2</b>' nicht im Wettkampf ist.")
                                       .arg(info.wbName.toHtmlEscaped(), info.kategorie.toHtmlEscaped()));
        }
        return;
    }
    if (getAutoDisziAdapt() && !getDisziIncluded(makeCombinedID(starter.Diszi, starter.m_w, starter.AK))) {
        sheet.getInfo(info);
        // Kept aside because the next getInfo() overwrites info, and the message names the old and
        // the new category.
        const QString before = info.kategorie;
        // Without a fitting category adaptSheet() restores sex and age class, so the question
        // below is about the category the sheet arrived with.
        if (ZozozAdaptDiszi::adaptSheet(sheet) == ZozozAdaptDiszi::Changed) {
            sheet.getInfo(info);
            LumoPrompt::instance().inform(this, Wertungsbogen::caption(15),
                tr("Für den Starter '<b>%1</b>' wurde die Disziplin angepaßt.<br><br>von <b>%2</b><br>auf <b>%3</b>.")
                    .arg(info.wbName.toHtmlEscaped(), before.toHtmlEscaped(), info.kategorie.toHtmlEscaped()));
        }
    }
    // Worked out anew, since the adaptation may just have changed sex or age class. After a
    // successful one the category belongs to the competition and the method ends here.
    const int category = makeCombinedID(starter.Diszi, starter.m_w, starter.AK);
    if (getDisziIncluded(category))
        return;
    sheet.getInfo(info);
    // Yes takes the category into the competition for good, so later sheets of the same category
    // pass without a question.
    if (LumoPrompt::instance().ask(this, windowTitle(),
            tr("Der Starter '<b>%1</b>' konnte keiner Disziplin des aktuellen Wettkampfes zugeordnet "
               "werden!<br><br>Wollen Sie die Disziplin '<b>%2</b>' in den Wettkampf <b>aufnehmen</b> und den "
               "Starter speichern?")
                .arg(info.wbName.toHtmlEscaped(), info.kategorie.toHtmlEscaped()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Question, QString())
        == QMessageBox::Yes)
        setDisziIncluded(category, true);
    else
        ok = false;
}

// ---- closing -------------------------------------------------------------------------------------

void ZozozDBAdmin::closeEvent(QCloseEvent* event)
{
    bool blocked = false;
    // Looks at all widgets of the program, so editors opened from elsewhere count as well. The
    // loop goes on after a blocking one: unmodified editors close even if the dialog itself then
    // stays.
    for (QWidget* w : QApplication::allWidgets()) {
        if (!qobject_cast<WbEdit*>(w) && !qobject_cast<VereinEdit*>(w) && !qobject_cast<SportlerEdit*>(w))
            continue;
        auto* editor = static_cast<LumoDialog*>(w);
        // A modified editor is not even asked to close, so its data stays on the screen. One that
        // refuses to close blocks the dialog too.
        if (editor->isModified() || !editor->close())
            blocked = true;
    }
    if (!blocked) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    // The message comes by timer, so that no box has to run inside the close event.
    closeFailedTimer.start(CloseFailedDelayMs);
}

// Fits the dialog's sub-window into the document area when it is shown; outside such an area
// nothing is changed.
void ZozozDBAdmin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area)
        return;
    const QSize room = area->viewport()->size();
    // Only a window too large in some direction is touched. In a room of 1000 x 600 a window of
    // 1200 x 500 becomes 1000 x 500, unless its minimum size is larger, which wins. Moving it to
    // the corner keeps its title bar in reach.
    if (sub->width() > room.width() || sub->height() > room.height()) {
        sub->resize(sub->size().boundedTo(room).expandedTo(sub->minimumSizeHint()));
        sub->move(0, 0);
    }
}

void ZozozDBAdmin::tellCloseFailed()
{
    LumoPrompt::instance().warn(
        this, programTitle(), tr("<b>Bitte schliessen Sie die Fenster</b> mit bearbeiteten Daten."));
}
