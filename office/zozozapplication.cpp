/*
 * Runs the main window of the competition office: it opens the competition file, fills the menus,
 * creates the network engine and swaps the central widget between the faces. setMainWindow() is
 * the gate for every change of face; it asks databaseRefusal() and the checks of the chosen face
 * before it replaces anything. Init() checks the file and its creation version, at the start by
 * timer and again after open() and openAgain(). displayWettkampf() then brings the status bar and
 * the start face's notice in line with the file. The database member is shared by the engine,
 * faces and dialogs, so it is opened before them and closed after them.
 */
#include "zozozapplication.h"

#include "frame/dateidialog.h"
#include "frame/wbedit.h"
#include "frame/wblisting.h"
#include "office_documents/zozozprintdialog.h"
#include "preparation/competitionsearch.h"
#include "preparation/uciformulardialog.h"
#include "preparation/zozozcompare.h"
#include "preparation/zozozneu.h"
#include "preparation/zozoztimestore.h"
#include "web/httpcompetitionsearch.h"
#include "web/zozozrecordcheck.h"

#include "durchfuehrungfenster.h"
#include "optionenfenster.h"
#include "vorbereitungfenster.h"
#include "zozozcertificateexport.h"
#include "zozozmainwindow.h"
#include "zozoznetengine.h"
#include "zozozstartfenster.h"

#include "core/addressdb.h"
#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/zozozsettings.h"
#include "frame/basetext.h"
#include "frame/geticon.h"
#include "frame/lumoaction.h"
#include "frame/reglementviewer.h"
#include "net/netpacket.h"
#include "scoring/wertungsbogen.h"
#include "web/httpengine.h"

#include <QAction>
#include <QCloseEvent>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>

namespace {
const char* const applicationName = "TolkaVararazavizida";
const char* const officeHelpFile = "VararazavIzidaHelp.html";
const char* const standardDatabase = "Tolka.ldb";
} // namespace

// The order matters: the database is opened before the engine and the start face receive it, and
// the engine exists before displayWettkampf() writes into its text label.
ZozozApplication::ZozozApplication()
    : ApplicationWindow(QString::fromLatin1(applicationName), programVersion(), officeHelpFile)
{
    setWindowIcon(getIcon(84));

    dbFileName = getFullDBName(standardDatabase);
    openDb = &database;
    // A file that does not open is reported and repaired by the check in Init().
    database.open(dbFileName);
    toldAtStart = toldAtOpening(&database);
    // Properties such as LANGUAGE are kept in this database, so it is attached before the language
    // is set up.
    LumoProps::instance()->setDatabase(&database);
    setLanguage(nullptr);

    // The last argument repeats the number given to menuText(), so an entry's id and its text
    // belong together. The slot names are matched at run time: renaming a slot without changing it
    // here still compiles, but the entry stops working.
    new LumoAction(getIcon(19), menuText(1), fileMenu, this, SLOT(neu()), QKeySequence(), 1);
    new LumoAction(getIcon(24), menuText(13), fileMenu, this, SLOT(saveAs()), QKeySequence(), 13);
    new LumoAction(getIcon(18), menuText(12), fileMenu, this, SLOT(open()), QKeySequence(), 12);
    new LumoAction(getIcon(29), menuText(14), fileMenu, this, SLOT(compare()), QKeySequence(), 14);
    new LumoAction(getIcon(23), menuText(16), fileMenu, this, SLOT(Export()), QKeySequence::SaveAs, 16);
    new LumoAction(getIcon(25), menuText(90), fileMenu, this, SLOT(Drucken()), QKeySequence(), 90);

    // The two checkable entries are connected further down, because the engine they switch does
    // not exist yet. Their id is set by hand as action data, where menuEntry() looks for it.
    auto* warningsAction = new QAction(menuText(181), settingsMenu);
    warningsAction->setData(181);
    warningsAction->setCheckable(true);
    warningsAction->setChecked(true);
    settingsMenu->addAction(warningsAction);
    auto* rejoinAction = new QAction(menuText(198), settingsMenu);
    rejoinAction->setData(198);
    rejoinAction->setCheckable(true);
    rejoinAction->setChecked(false);
    settingsMenu->addAction(rejoinAction);
    new LumoAction(menuText(197), settingsMenu, HttpEngine::instance(), SLOT(enableHttp()), QKeySequence(), 197);

    new LumoAction(getIcon(74), menuText(201), toolsMenu, this, SLOT(showReglement()), QKeySequence(), 201);
    new LumoAction(getIcon(80), menuText(202), toolsMenu, this, SLOT(showFormulars()), QKeySequence(), 202);
    for (QMenu* menu : { fileMenu, toolsMenu })
        menu->setToolTipsVisible(true);

    // The engine keeps working on this window's database and rule book, so the destructor has to
    // remove it before the file closes.
    engine = new ZozozNetEngine(&database, &reglementDB, this);
    // Every stored result is checked against the record sets.
    ZozozRecordCheck::registerFactory(&database, &reglementDB);
    // A finished category's certificate files are rewritten when "auto Urkunden" is on.
    ZozozCertificateExport::registerFactory();
    // The cast makes the lambda return a QWidget pointer; without it the return type would be
    // deduced from WbEdit::open().
    WbListing::setEditorOpener([](MeldeListeDB* db, ReglementDB* rules, int id, bool copy, bool handwertung) {
        return static_cast<QWidget*>(WbEdit::open(db, rules, id, copy, handwertung));
    });
    // The competition editor's globe button searches the web calendars.
    CompetitionSearch::setMaker([](QWidget* parent) { return new HttpCompetitionSearch(parent); });
    connect(warningsAction, &QAction::toggled, engine, &ZozozNetEngine::enableWarnings);
    connect(rejoinAction, &QAction::toggled, engine, &ZozozNetEngine::enableRejoin);
    // The box was checked before it was connected, and toggled reports changes only, so the
    // starting value has to be handed over here.
    engine->enableWarnings(warningsAction->isChecked());

    new LumoAction(menuText(205), toolsMenu, engine, SLOT(slotReconnect()), QKeySequence(), 205);
    setStatusBar(engine);
    // Competition names come from the file: never let them be read as rich text.
    engine->textLabel()->setTextFormat(Qt::PlainText);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        setMinimumSize(minimumSizeFor(screen->availableGeometry()));

    readSettings();
    openStartWindow();
    displayWettkampf();

    // Init() can open message boxes, so it is not called from the constructor but once from the
    // event loop, 1000 ms after the timer starts.
    initTimer.setSingleShot(true);
    connect(&initTimer, &LumoTimer::timeout, this, &ZozozApplication::Init);
    initTimer.start(VersionCheckDelayMs);
}

ZozozApplication::~ZozozApplication()
{
    // The factories are reached through static functions and outlast this window. The record check
    // was registered with pointers to this database and rule book, so it must not be created from
    // here on.
    RecordCheck::factory() = nullptr;
    CertificateExport::factory() = nullptr;
    // A check still pending from the start must not run while the window is being taken apart.
    initTimer.stop();
    // The face and the engine work on the database: they go before it closes.
    delete takeCentralWidget();
    // QMainWindow only schedules its former status bar for later deletion. The engine needs the
    // open database, so it is deleted at once below, and Qt drops the scheduled deletion along
    // with the object.
    setStatusBar(nullptr);
    delete engine;
    engine = nullptr;
    // The print dialog's creators read the database.
    delete printDialog;
    // The viewer is a window of its own, without parent, over this window's rule book: it goes first.
    delete reglementViewer;
    database.close();
}

// A refusal by mayEnd() ignores the event, which keeps the window open, and returns before the
// base class handler, so the base class does not begin its closing work.
void ZozozApplication::closeEvent(QCloseEvent* event)
{
    if (engine && !engine->mayEnd(this)) {
        event->ignore();
        // The program goes on, as when an edited dialog keeps it open.
        LumoPrompt::instance().setEnding(false);
        return;
    }
    ApplicationWindow::closeEvent(event);
}

void ZozozApplication::startTranslations()
{
    ApplicationWindow::startTranslations(QString::fromLatin1(applicationName));
}

// Caps the minimum at 1100 by 800 and leaves 40 pixels of the available height free. An area of
// 1920 by 1040 gives 1100 by 800, one of 1024 by 728 gives 1024 by 688.
QSize ZozozApplication::minimumSizeFor(const QRect& available)
{
    return QSize(qMin(available.width(), 1100), qMin(available.height() - 40, 800));
}

// Searches the three menus in the order file, settings, tools and returns the first match, so an
// id should be used once only. Submenus are not entered. The isValid() test matters for id 0,
// because an entry without data also converts to 0.
QAction* ZozozApplication::menuEntry(int id) const
{
    for (QMenu* menu : { fileMenu, settingsMenu, toolsMenu }) {
        const QList<QAction*> actions = menu->actions();
        for (QAction* a : actions)
            if (!a->isSeparator() && a->data().isValid() && a->data().toInt() == id)
                return a;
    }
    return nullptr;
}

void ZozozApplication::languageChanged()
{
    ApplicationWindow::languageChanged();
}

void ZozozApplication::about()
{
    // The text is markup, so the names are escaped. The arg() call with several values replaces
    // them in one pass, so a percent sign and digit inside a value is not taken for another
    // placeholder.
    const QString text = tr("<b>%1</b><br><br>Version: %2<br>Reglement: %3<br>Netzwerkprotokoll: %4")
                             .arg(objectName().toHtmlEscaped(), programVersion(),
                                 reglementDB.getVersionText().toHtmlEscaped(), QString::number(netProtocolVersion()));
    LumoPrompt::instance().inform(this, objectName(), text);
}

void ZozozApplication::openStartWindow()
{
    setMainWindow(0);
}

// The date comes from LumoClock, so the date check in executionAllowed() follows the program's
// clock rather than asking the system itself.
QDate ZozozApplication::today() const
{
    return LumoClock::instance().currentDateTime().date();
}

// An empty return means preparation may be entered. A running execution is reported before stored
// results, as its remedy is a restart and not the deletion of scores.
QString ZozozApplication::preparationRefusal()
{
    WertungList results;
    database.getWertung(results, nullptr);
    if (engine->isActive()) {
        return tr("Sie haben mit der <b>Durchführung des Wettkampfes</b> begonnen!<br>Änderungen sind jetzt nur noch "
                  "über das Menü <b>'letzte Änderungen'</b> möglich!<br><br>Sollten Sie versehentlich 'Durchführung' "
                  "betätigt haben, beenden Sie das Ruvevevivuded und starten es neu.");
    }
    for (const Wertung_t* w : qAsConst(results)) {
        // One scored sheet is enough to refuse; results in other states do not block preparation.
        if (WertungListeDB::stateResult(w->State) == SheetResult::Scored) {
            return tr("Der Wettkampf kann nicht weiter vorbereitet werden, da bereits <b>einige Starter gewertet</b> "
                      "wurden!<br><br>Änderungen sind jetzt nur noch über das Menü <b>'letzte Änderungen'</b> "
                      "möglich!<br><br>Sollten Sie zum Test des Systems eine Testwertung durchgeführt haben, können "
                      "Sie die Wertungen über das Menü 'Datei' - Neu' löschen.");
        }
    }
    return QString();
}

// Goes from hard refusals (no competition, no start list, date past) to doubts the user may
// overrule, and touches the engine last. A refused or declined start therefore leaves the engine's
// setting as it was.
bool ZozozApplication::executionAllowed()
{
    auto refuse = [this](const QString& text) {
        LumoPrompt::instance().critical(this, windowTitle(), text);
        return false;
    };
    WettkampfEintrag_t competition;
    const int id = getCurrentWettkampf();
    // The id is tested first, so the database is not asked for a competition when none is chosen.
    if (id <= 0 || !database.getWettkampfByID(&competition, id)) {
        return refuse(tr("Sie können den Wettkampf noch nicht durchführen, weil Sie <b>noch keine Wettkampfdaten "
                         "eingegeben</b> haben!"));
    }
    if (database.countStartlist() <= 0) {
        return refuse(tr("Sie können den Wettkampf noch nicht durchführen, weil Sie <b> noch keine Starterliste "
                         "erstellt</b> haben."));
    }
    WertungList results;
    database.getWertung(results, nullptr);
    // With results stored the competition may be finished over a few days after its date.
    const int allowedPast = results.isEmpty() ? 0 : 3;
    const QDate date = competition.Datum;
    // Counted from the competition to today: positive means past, negative means still to come.
    // With results stored, a competition 3 days ago passes and one 4 days ago is refused; without
    // results, yesterday is already refused. An invalid date counts as 0 here and is caught by its
    // own test below.
    const qint64 daysPast = date.isValid() ? date.daysTo(today()) : 0;
    if (!date.isValid() || daysPast > allowedPast) {
        return refuse(tr("Sie können den Wettkampf nicht durchführen, weil <b>das Wettkampfdatum in der "
                         "Vergangenheit</b> liegt."));
    }

    QString question;
    // A competition in five days gives daysPast -5, and the sign is turned for the text.
    if (daysPast < 0)
        question += tr("Der Wettkampf soll <b>erst in %1 Tagen</b> stattfinden.<br><br>").arg(-daysPast);
    char buf[64];
    toUtf8Buffer(buf, reglementDB.getVersion(), sizeof buf);
    // Only the years are compared, so rules dated later in the competition's own year raise no
    // question.
    if (dateFromText(buf).year() > date.year())
        question += tr("Zum Wettkampfdatum ist das <b>Reglement noch nicht gültig</b>!<br><br>");
    // Both doubts are collected in one box. Any answer but Yes stops here, and No is the default
    // button.
    if (!question.isEmpty()) {
        question += tr("Wollen Sie den Wettkampf trotzdem durchführen?");
        if (LumoPrompt::instance().ask(
                this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            return false;
    }

    engine->setMaxKampfrichter(getAreaCount());
    // The engine reports a refused address in the status bar.
    return engine->isNetworkUsable();
}

// With forWork set, any reason that makes the file unusable counts. Without it, only a missing
// handle or damage the user has not accepted does: an open, undamaged file that is write-protected
// can still be printed, though no working face may be entered. File name and reason are escaped
// because the message is markup.
QString ZozozApplication::databaseRefusal(bool forWork) const
{
    // What can be read of a file held elsewhere, damaged or of a newer format may still be printed.
    const bool unreadable = !database.handle || (database.damaged && !database.mayUseDamaged());
    const QString reason = forWork || unreadable ? database.unusableReason() : QString();
    if (reason.isEmpty())
        return QString();
    // "Erneut öffnen" takes the file by its name, which no longer leads to the file moved or replaced
    // on disk: its reason says what to do.
    if (database.movedOnDisk())
        return tr("Mit der Datenbank '<b>%1</b>' kann nicht gearbeitet werden:<br>%2")
            .arg(dbFileName.toHtmlEscaped(), reason.toHtmlEscaped());
    return tr("Mit der Datenbank '<b>%1</b>' kann nicht gearbeitet werden:<br>%2<br><br>Sobald das behoben ist, "
              "öffnen Sie sie auf der Startseite mit <b>Erneut öffnen</b>.")
        .arg(dbFileName.toHtmlEscaped(), reason.toHtmlEscaped());
}

bool ZozozApplication::databaseUsable(bool forWork)
{
    const QString refusal = databaseRefusal(forWork);
    if (!refusal.isEmpty())
        LumoPrompt::instance().critical(this, windowTitle(), refusal);
    return refusal.isEmpty();
}

// Every check runs before the central widget is replaced, so a refusal or an unknown number leaves
// the present face and its number as they are.
void ZozozApplication::setMainWindow(int which)
{
    // Without its file every face but the start face would show an empty competition.
    if (which >= 1 && which <= 3 && !databaseUsable(true))
        return;
    QWidget* next = nullptr;
    switch (which) {
    case 0: {
        auto* start = new ZozozStartFenster(this);
        connect(start, &ZozozStartFenster::openAgain, this, &ZozozApplication::openAgain);
        // The notice uses the stricter work test, so the start face also reports a file that could
        // still be printed but not worked on.
        start->setDatabaseNotice(databaseRefusal());
        next = start;
        break;
    }
    case 1: {
        const QString refusal = preparationRefusal();
        if (!refusal.isEmpty()) {
            LumoPrompt::instance().critical(this, windowTitle(), refusal);
            return;
        }
        next = new VorbereitungFenster(this, &database, &reglementDB);
        break;
    }
    case 2:
        next = new OptionenFenster(this, &database, &reglementDB);
        break;
    case 3:
        if (!executionAllowed())
            return;
        next = new DurchfuehrungFenster(this, &database, &reglementDB, engine);
        break;
    default:
        return;
    }
    next->setFocus(Qt::OtherFocusReason);
    // The window takes ownership of the new face and deletes the old one later, from the event
    // loop, so a slot of the old face that led here can still return.
    setCentralWidget(next);
    face = which;
    // The file commands can replace or clear the database, so they are offered on the start face
    // only.
    fileMenu->setEnabled(which == 0);
    // A face of another type gives null and is skipped. The connection ends with its face, so
    // repeated switching does not add up calls.
    if (auto* hub = qobject_cast<ZozozMainWindow*>(next))
        connect(hub, &ZozozMainWindow::updateWettkampf, this, &ZozozApplication::displayWettkampf);
}

// Init() runs even if no file was opened, so the status bar and the notice always match the
// database as it now stands. The return value only reports the opening.
bool ZozozApplication::open()
{
    const bool opened = openDatabase(&database);
    Init();
    return opened;
}

void ZozozApplication::openAgain()
{
    // Closing first drops the old handle, and clearing toldAtStart makes Init() go straight to the
    // full check.
    database.close();
    toldAtStart = false;
    Init();
    // A language chosen while the file could not be written reaches it now.
    if (database.handle && !database.readProtected && !database.writeProtected
        && LumoProps::instance()->getString("LANGUAGE") != currentLanguage())
        LumoProps::instance()->setString("LANGUAGE", currentLanguage());
}

void ZozozApplication::Init()
{
    const bool told = toldAtStart;
    // Cleared before the check, so the start's report can suppress only one run.
    toldAtStart = false;
    // If the start has already reported the file and toldAtOpening() still holds, checkDatabase()
    // is skipped and the file counts as unusable. If the cause has gone, or nothing was reported,
    // the check runs in full.
    const bool usable = !(told && toldAtOpening(&database)) && checkDatabase(&database);
    // The check may have opened the file again, or found it of no use: the window says which.
    displayWettkampf();
    if (!usable)
        return;
    const QString version = programVersion();
    QString created;
    bool counted = false;
    const int starters = database.countStarter(&counted);
    if (!counted) {
        // No answer is no empty competition: stamping it as new would hide the version warning for good.
        qWarning("Init: the entries cannot be counted: %s", qUtf8Printable(database.lastError));
        return;
    }
    if (starters == 0) {
        // Without entries the file takes this program's version as its creation version, so an
        // empty competition does not cause the warning below.
        setCreationVersion(version);
        created = version;
    } else {
        created = getCreationVersion();
        // The versions are compared as text, so any difference warns, whether the file is older or
        // newer.
        if (created != version) {
            // A file without a stored version is shown as older than 4.0.5; the less-than sign is
            // written as an entity because the message is markup.
            LumoPrompt::instance().warn(this, windowTitle(),
                tr("Der Wettkampf wurde mit der Softwareversion <b>%1</b> erstellt.<br>Sie verwenden die "
                   "Softwareversion <b>%2</b>.<br><br>Durch die Verwendung unterschiedlicher Versionen kann es zu "
                   "Problemen bei der Wettkampfdurchführung kommen.")
                    .arg(created.isEmpty() ? QStringLiteral("&lt;4.0.5") : created.toHtmlEscaped(), version));
        }
    }
    qDebug("Version: %s  created with: %s  Wettkampf: %d", qUtf8Printable(version), qUtf8Printable(created),
        getCurrentWettkampf());
}

void ZozozApplication::displayWettkampf()
{
    const QString refusal = databaseRefusal();
    // Only the start face has a notice; with another face, or none, the cast gives null.
    if (auto* start = qobject_cast<ZozozStartFenster*>(centralWidget()))
        start->setDatabaseNotice(refusal);
    // A file that cannot be read is no empty competition.
    if (!refusal.isEmpty()) {
        engine->textLabel()->setText(
            QStringLiteral("  ") + tr("Die Datenbank '%1' kann nicht verwendet werden.").arg(dbFileName));
        // Clears the default competition, so score sheets do not go on using the one shown before.
        Wertungsbogen::setDefaultWettkampf(nullptr);
        return;
    }
    // The line starts with two counts: 12 entries and 30 on the start list give 12 and 30 between
    // the bars, before the competition's name, date, place and organiser.
    QString text = QStringLiteral("  %1   |   %2   |   ").arg(database.countStarter()).arg(database.countStartlist());
    WettkampfEintrag_t competition;
    const int id = getCurrentWettkampf();
    if (id > 0 && database.getWettkampfByID(&competition, id)) {
        text += competition.Name + QLatin1Char(' ') + Wertungsbogen::caption(8) + QLatin1Char(' ')
            + competition.Datum.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + Wertungsbogen::caption(9)
            + QLatin1Char(' ') + competition.Ort + QLatin1Char(' ') + Wertungsbogen::caption(14) + QLatin1Char(' ')
            + competition.Veranstalter;
        Wertungsbogen::setDefaultWettkampf(&competition);
    } else {
        text += tr("noch kein Wettkampf konfiguriert!");
        Wertungsbogen::setDefaultWettkampf(nullptr);
    }
    engine->textLabel()->setText(text);
}

void ZozozApplication::neu()
{
    ZozozNeu dialog(this, &database);
    dialog.exec();
    // Refreshed whatever the dialog returned, as its result is not looked at.
    displayWettkampf();
}

void ZozozApplication::showReglement()
{
    // The QPointer turns null by itself if the viewer is deleted, and a new one is then made here.
    if (!reglementViewer)
        reglementViewer = new ReglementViewer(nullptr, &reglementDB);
    // Set at each call, so a viewer kept from earlier takes over the window's present font.
    reglementViewer->setFont(font());
    // show() alone would leave a minimised window minimised.
    if (reglementViewer->isMinimized())
        reglementViewer->showNormal();
    reglementViewer->show();
    reglementViewer->raise();
}

void ZozozApplication::showFormulars()
{
    // The dialog deletes itself when closed.
    (new UciFormularDialog(this))->exec();
}

void ZozozApplication::Drucken()
{
    if (!databaseUsable(false))
        return;
    // Made once and kept: its creators keep their options between uses.
    if (!printDialog)
        printDialog = new ZozozPrintDialog(this, &database, &reglementDB, 0);
    // The dialog outlives a single use while the current competition may change, so the id is
    // handed over each time.
    printDialog->setWettkampf(getCurrentWettkampf());
    printDialog->exec();
}

void ZozozApplication::compare()
{
    // An own file that cannot be read would make the other one's every entry a difference.
    if (!databaseUsable(false))
        return;
    // Nothing is imported: the file is only read for the comparison.
    const QString fileName = DateiDialog::askFile(
        this, true, "Tolka-Qt Datenbank", 10, tr("Datenbank zum Vergleich der Mannschaften öffnen"));
    // A null name means that no file was chosen, which is no error and needs no message.
    if (fileName.isNull())
        return;
    // The other office's file is only read: the comparison changes nothing in it or beside it.
    VararazavIzidaDB other;
    if (!other.openUnchanged(fileName)) {
        LumoPrompt::instance().critical(this, windowTitle(),
            tr("Die zu vergleichende Datenbank konnte nicht geöffnet werden!<br><br>Bitte Stellen Sie sicher, das es "
               "sich um ein <b>Ruvevevivuded Datenbank</b> handelt!")
                + QStringLiteral("<br><br>") + other.lastError.toHtmlEscaped());
        return;
    }
    // Asked before the dialog is built, so a file refused for its size is never compared.
    const QString refusal = ZozozCompare::sizeRefusal(&other, QFileInfo(fileName).fileName());
    if (!refusal.isEmpty()) {
        LumoPrompt::instance().critical(this, windowTitle(), refusal);
        return;
    }
    {
        // The inner block destroys the comparison, which works on both databases, before the other
        // one is closed.
        ZozozCompare comparison(this, &database, &other, &reglementDB);
        comparison.exec();
    }
    other.close();
}

// Exports the training times of the competition day.
void ZozozApplication::Export()
{
    if (!databaseUsable(false))
        return;
    ZozozTimeStore store(&database);
    const QString fileName = DateiDialog::askFile(this, false, "TrainingsZeiten (CSV)", 8);
    if (fileName.isEmpty())
        return;
    // A negative count reports an error and 0 an export without any block; both warn, and only a
    // positive count is shown as a success.
    const int n = store.exportTrainingsZeiten(fileName);
    const QString title = QStringLiteral("Trainingsexport");
    if (n < 0)
        LumoPrompt::instance().warn(
            this, title, tr("Es wurden <b>keine Trainingszeiten exportiert</b>, weil ein Fehler aufgetreten ist!"));
    else if (n == 0)
        LumoPrompt::instance().warn(this, title, tr("Es wurden <b>%1 Trainingsblöcke exportiert</b>.").arg(n));
    else
        LumoPrompt::instance().inform(this, title, tr("Es wurden <b>%1 Trainingsblöcke exportiert</b>.").arg(n));
}
