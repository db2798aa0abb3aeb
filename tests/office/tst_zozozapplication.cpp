// lumo-test: netns
// lumo-test: timeout 420
// The office's main window over a real competition file in the working directory: the start face,
// the status text and the version check of an opened competition, the gates of the preparation
// and execution faces, the hubs and the real program's single-instance start.
#include "office/durchfuehrungfenster.h"
#include "office/optionenfenster.h"
#include "office/vorbereitungfenster.h"
#include "office/zozozapplication.h"
#include "office/zozoznetengine.h"
#include "office/zozozstartfenster.h"
#include "office_documents/zozozprintdialog.h"
#include "preparation/commissairassign.h"
#include "preparation/uciformulardialog.h"
#include "preparation/wettkampfedit.h"
#include "preparation/zozozcompare.h"
#include "preparation/zozozemail.h"
#include "preparation/zozozkampfrichteredit.h"
#include "preparation/zozozneu.h"
#include "preparation/zozozoptionen.h"
#include "preparation/zozozstarterlisteedit.h"
#include "preparation/zozozstartlisttree.h"
#include "preparation/zozozwettkampfedit.h"

#include "core/lumoclock.h"
#include "core/lumodb.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/zozozsettings.h"
#include "frame/basetext.h"
#include "frame/helpviewer.h"
#include "frame/reglementviewer.h"
#include "frame/tolkatitle.h"
#include "net/netpacket.h"

#include "heldfile.h"
#include "officefixture.h"
#include "officewindowfixture.h"
#include "rawsqlite.h"
#include "reglementfixture.h"
#include "sheetfixture.h"
#include "urlhandlerstub.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QtTest/QtTest>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

const QString dbFile = QStringLiteral("Tolka.ldb");

QString shotPath(const char* name)
{
    return QStringLiteral(LUMO_BUILD_DIR "/tests/office/%1.png").arg(QLatin1String(name));
}

// The window at the screen sizes of the venues, saved as name-WxH.
bool shootAtVenueSizes(QWidget* window, const QString& name)
{
    for (const QSize& size : { QSize(1280, 1024), QSize(1024, 768) }) {
        window->resize(size);
        const QString file = QStringLiteral("%1-%2x%3").arg(name).arg(size.width()).arg(size.height());
        if (!window->grab().save(shotPath(qPrintable(file))))
            return false;
    }
    return true;
}

// The boxes of these kinds shown since the last clear, as "kind: text".
QStringList boxes(const QStringList& kinds)
{
    QStringList out;
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    for (const LumoPrompt::Shown& s : shown)
        if (kinds.contains(s.kind))
            out << s.kind + QStringLiteral(": ") + s.text;
    return out;
}

QStringList buttonTexts(QWidget* w)
{
    QStringList out;
    const QList<QPushButton*> buttons = w->findChildren<QPushButton*>();
    for (QPushButton* b : buttons)
        out << b->text();
    return out;
}

using RawSqlite::companions;
using RawSqlite::fileBytes;

// Runs what the clock's advance queued: the timers due then fire.
void advanceClock(qint64 ms)
{
    LumoClock::instance().advance(ms);
    QCoreApplication::sendPostedEvents();
}

// The boxes of the export shown since the last clear.
QList<LumoPrompt::Shown> trainingsExportBoxes()
{
    QList<LumoPrompt::Shown> out;
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    for (const LumoPrompt::Shown& s : shown)
        if (s.title == QLatin1String("Trainingsexport"))
            out << s;
    return out;
}

} // namespace

class TestZozozApplication : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startFace();
    void statusAndVersionCheck_data();
    void statusAndVersionCheck();
    void soundFileUnchangedByStartAndQuit();
    void damagedFileAtStart_data();
    void damagedFileAtStart();
    void lockedFileAtStart_data();
    void lockedFileAtStart();
    void unusableFileAtStart_data();
    void unusableFileAtStart();
    void linkChainAtStart_data();
    void linkChainAtStart();
    void minimumSize_data();
    void minimumSize();
    void menuEntries();
    void trainingsExport();
    void aboutBox();
    void faceGates_data();
    void faceGates();
    void openFileMovedOnDisk();
    void mainMenuWhileDialogRuns();
    void hubsOpenTheirDialogs();
    void optionsShowEveryTab_data();
    void optionsShowEveryTab();
    void neuPreparesTheNextCompetition();
    void starterListFromThePreparationFace();
    void toolsEntries();
    void judgesFromBothFaces();
    void helpAnchors();
    void helpOpensTheDialogsSection_data();
    void helpOpensTheDialogsSection();
    void compareWithAnotherFile_data();
    void compareWithAnotherFile();
    void secondProgramStartHandsOver();

private:
    // A competition file in the working directory, or none when competition is -1: competition 0
    // none current, 1 current, 2 a current id that does not exist; starters 101 and 102 in the
    // start list unless startList is false; results 0 none, 1 Attest and Fehlt, 2 one scored.
    void makeFile(int competition, int dateOffset = 0, bool startList = true, int results = 0,
        const char* creationVersion = nullptr);
    ZozozApplication* makeApp();
    // The window's rule book becomes one dated 1 January of this year plus years.
    void useRuleBook(int years);
    QDate today() const { return LumoClock::instance().currentDateTime().date(); }

    ZozozApplication* app = nullptr;
};

void TestZozozApplication::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("LUMO_NETNS"))
        QSKIP("not inside a private network namespace: refusing to open the scoring network on real interfaces");
    QString error;
    QVERIFY2(OfficeWindowFixture::prepare(&error), qPrintable(error));
}

void TestZozozApplication::init()
{
    QFile::remove(dbFile);
    LumoPrompt::instance().clearShown();
}

void TestZozozApplication::cleanup()
{
    delete app;
    app = nullptr;
    // A folder in the file's place, left by a failed row, would fail every row after it.
    if (!QFile::remove(dbFile))
        QDir().rmdir(dbFile);
}

void TestZozozApplication::makeFile(
    int competition, int dateOffset, bool startList, int results, const char* creationVersion)
{
    OfficeFixture fx;
    QVERIFY2(fx.create(dbFile, 2, QStringLiteral("Landesmeisterschaft"), today().addDays(dateOffset)),
        qPrintable(fx.lastError));
    if (competition == 0)
        QVERIFY(setCurrentWettkampf(0));
    else if (competition == 2)
        QVERIFY(setCurrentWettkampf(fx.wettId + 41));
    const int a = fx.addStarter(101, QStringLiteral("Anna Alt"));
    const int b = fx.addStarter(102, QStringLiteral("Berta Bach"));
    QVERIFY(a > 0 && b > 0);
    if (!startList)
        fx.db.clearStartlist();
    const int states[2] = { results == 2 ? 4 : 5, 6 };
    for (int i = 0; i < (results ? 2 : 0); ++i) {
        Wertung_t w = Wertung_t();
        w.WbID = i == 0 ? a : b;
        w.WettID = fx.wettId;
        w.Startnummer = 101 + i;
        w.State = states[i];
        w.Gericht = 1;
        QVERIFY(fx.db.insertWertung(&w) > 0);
    }
    if (creationVersion)
        QVERIFY(setCreationVersion(QString::fromLatin1(creationVersion)));
}

ZozozApplication* TestZozozApplication::makeApp()
{
    app = new ZozozApplication;
    LumoPrompt::instance().clearShown();
    return app;
}

void TestZozozApplication::useRuleBook(int years)
{
    const QString rules = QStringLiteral("rules.ldb");
    QVERIFY(ReglementFixture::sample().version(QStringLiteral("01.01.%1").arg(today().year() + years)).write(rules));
    app->reglement()->close();
    QVERIFY(app->reglement()->open(rules, true));
}

void TestZozozApplication::startFace()
{
    makeApp();
    app->show();
    QCOMPARE(app->currentFace(), 0);
    auto* face = qobject_cast<ZozozStartFenster*>(app->centralWidget());
    QVERIFY(face);
    QCOMPARE(app->windowTitle(), QStringLiteral("TolkaVararazavizida - Qt"));
    QCOMPARE(face->faceButtons()->button(1)->text(), QStringLiteral("Vorbereitung"));
    QCOMPARE(face->faceButtons()->button(3)->text(), QStringLiteral("Durchführung"));
    QCOMPARE(face->faceButtons()->button(2)->text(), QStringLiteral("Optionen"));
    QStringList labels;
    for (QLabel* l : face->findChildren<QLabel*>())
        labels << l->text();
    QVERIFY2(labels.contains(QStringLiteral("Version: 4.3.4.2")), qPrintable(labels.join('|')));
    QVERIFY(app->fileMenuOfBase()->isEnabled());
    QCOMPARE(app->statusBar(), static_cast<QStatusBar*>(app->netEngine()));
    QCOMPARE(
        app->netEngine()->textLabel()->text(), QStringLiteral("  0   |   0   |   noch kein Wettkampf konfiguriert!"));

    // The picture is drawn: its centre is the green disc, its corner left clear.
    const QImage picture = ZozozStartFenster::picture().toImage();
    QCOMPARE(picture.size(), QSize(160, 160));
    QCOMPARE(qAlpha(picture.pixel(1, 1)), 0);
    const QColor edge = picture.pixelColor(80, 150);
    QVERIFY2(edge.green() > edge.red() && edge.green() > edge.blue(), qPrintable(edge.name()));

    QVERIFY(app->grab().save(shotPath("startface")));
    // In German throughout, at the screen sizes of the venues.
    QVERIFY(shootAtVenueSizes(app, QStringLiteral("startface")));
    // Quit closes every window.
    QPushButton* quit = nullptr;
    for (QPushButton* b : face->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Beenden"))
            quit = b;
    QVERIFY(quit);
    quit->click();
    QVERIFY(!app->isVisible());
}

void TestZozozApplication::statusAndVersionCheck_data()
{
    QTest::addColumn<int>("competition"); // -1: no file at all
    QTest::addColumn<QString>("stored"); // creation version stored beforehand, "-" none
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("warning"); // empty: none
    QTest::addColumn<QString>("after"); // creation version stored afterwards

    const QString none = QStringLiteral("noch kein Wettkampf konfiguriert!");
    const QString named = QStringLiteral("  2   |   2   |   Landesmeisterschaft am: %1 in Halle Veranstalter: RV Halle")
                              .arg(today().toString(QStringLiteral("dd.MM.yyyy")));
    const QString differs = QStringLiteral("Der Wettkampf wurde mit der Softwareversion <b>%1</b> erstellt.<br>Sie "
                                           "verwenden die Softwareversion <b>4.3.4.2</b>.");
    QTest::newRow("new empty file") << -1 << "-" << QStringLiteral("  0   |   0   |   ") + none << ""
                                    << "4.3.4.2";
    QTest::newRow("dangling competition id") << 2 << "4.3.4.2" << QStringLiteral("  2   |   2   |   ") + none << ""
                                             << "4.3.4.2";
    QTest::newRow("no stored version") << 1 << "-" << named << differs.arg("&lt;4.0.5") << "";
    QTest::newRow("older version") << 1 << "4.2.0" << named << differs.arg("4.2.0") << "4.2.0";
    QTest::newRow("version from the file is escaped") << 1 << "<i>x" << named << differs.arg("&lt;i&gt;x") << "<i>x";
    QTest::newRow("same version") << 1 << "4.3.4.2" << named << ""
                                  << "4.3.4.2";
}

void TestZozozApplication::statusAndVersionCheck()
{
    QFETCH(int, competition);
    QFETCH(QString, stored);
    QFETCH(QString, status);
    QFETCH(QString, warning);
    QFETCH(QString, after);
    if (competition >= 0)
        makeFile(competition, 0, true, 0, stored == "-" ? nullptr : qPrintable(stored));
    makeApp();
    QCOMPARE(app->netEngine()->textLabel()->text(), status);
    QCOMPARE(app->netEngine()->textLabel()->textFormat(), Qt::PlainText);

    // The check runs a second after the start, on the program's clock.
    QVERIFY(boxes({ "warn" }).isEmpty());
    LumoClock::instance().advance(ZozozApplication::VersionCheckDelayMs);
    QTest::qWait(50);
    QCOMPARE(RawSqlite::value(dbFile, "SELECT value FROM LumoProps WHERE key = 'ZozozCreationVersion'"),
        after.isEmpty() ? QString() : after);
    const QStringList warned = boxes({ "warn" });
    if (warning.isEmpty()) {
        QVERIFY2(warned.isEmpty(), qPrintable(warned.join('\n')));
    } else {
        QCOMPARE(warned.size(), 1);
        QVERIFY2(warned.at(0).contains(warning), qPrintable(warned.at(0)));
        QCOMPARE(LumoPrompt::instance().shown().last().title, app->windowTitle());
    }
}

void TestZozozApplication::soundFileUnchangedByStartAndQuit()
{
    // No creation version stored: the check's warning shows that it ran, and it writes nothing.
    makeFile(1);
    const QByteArray before = fileBytes(dbFile);
    makeApp();
    app->show();
    advanceClock(ZozozApplication::VersionCheckDelayMs);
    QCOMPARE(boxes({ "warn" }).size(), 1);
    // Quitting: the window and its database go.
    delete app;
    app = nullptr;
    QStringList settings;
    for (const QStringList& row : RawSqlite::rows(dbFile, "SELECT key, value FROM LumoProps;"))
        settings << row.join(QLatin1Char('='));
    QVERIFY2(fileBytes(dbFile) == before, qPrintable(settings.join(QLatin1Char(' '))));
}

void TestZozozApplication::damagedFileAtStart_data()
{
    QTest::addColumn<bool>("cut"); // the day's file cut to half, else one table's page zeroed
    QTest::addColumn<bool>("goOn");
    QTest::newRow("left alone") << false << false;
    QTest::newRow("user goes on") << false << true;
    // Nothing of it can be read: going on is not offered, and it is shown as no competition at all.
    QTest::newRow("cut to half") << true << false;
}

void TestZozozApplication::damagedFileAtStart()
{
    QFETCH(bool, cut);
    QFETCH(bool, goOn);
    makeFile(1);
    QString error;
    if (cut)
        QVERIFY2(RawSqlite::cutToHalf(dbFile, &error), qPrintable(error));
    else
        QVERIFY2(RawSqlite::zeroTablePage(dbFile, "starter", &error), qPrintable(error));
    const QByteArray before = fileBytes(dbFile);

    // The boxes of the start itself count here.
    app = new ZozozApplication;
    app->show();
    const QStringList opened = boxes({ "critical" });
    QCOMPARE(opened.size(), 1);
    QVERIFY2(opened.at(0).contains(QStringLiteral("Die Datenbank ist beschädigt")), qPrintable(opened.at(0)));
    if (!cut)
        LumoPrompt::instance().pushAnswer(goOn ? QMessageBox::Yes : QMessageBox::No);
    advanceClock(ZozozApplication::VersionCheckDelayMs);
    const QStringList asked = boxes({ "ask" });
    QCOMPARE(asked.size(), cut ? 0 : 1);
    if (!cut)
        QVERIFY2(
            asked.at(0).contains(QStringLiteral("'<b>Tolka.ldb</b>' ist <b>beschädigt</b>")), qPrintable(asked.at(0)));
    QVERIFY2(boxes({ "warn" }).isEmpty(), qPrintable(boxes({ "warn" }).join('\n')));
    // Taken for what it is, not for a file of another kind to be replaced by an empty one.
    QCOMPARE(QDir::current().entryList({ QStringLiteral("Tolka*") }, QDir::Files), QStringList({ dbFile }));
    const QStringList told = boxes({ "critical" });
    QCOMPARE(told.size(), cut ? 2 : 1);
    if (cut)
        QVERIFY2(told.last().contains(QStringLiteral("kann nicht weitergearbeitet werden")), qPrintable(told.last()));
    if (!goOn) {
        // Refused as a file held elsewhere is: the start face says why, and no face works on it.
        QCOMPARE(app->netEngine()->textLabel()->text(),
            QStringLiteral("  Die Datenbank 'Tolka.ldb' kann nicht verwendet werden."));
        auto* face = qobject_cast<ZozozStartFenster*>(app->centralWidget());
        QVERIFY(face && face->databaseNotice()->isVisible() && face->openAgainButton()->isVisible());
        QVERIFY2(
            face->databaseNotice()->text().contains(LumoDB::damagedText()), qPrintable(face->databaseNotice()->text()));
        QVERIFY(
            shootAtVenueSizes(app, cut ? QStringLiteral("damagedstart-cut") : QStringLiteral("damagedstart-declined")));
        LumoPrompt::instance().clearShown();
        for (int which : { 1, 2, 3 }) {
            face->faceButtons()->button(which)->click();
            QCOMPARE(app->currentFace(), 0);
        }
        const QStringList refused = boxes({ "critical", "ask", "warn" });
        QCOMPARE(refused.size(), 3);
        for (const QString& box : refused)
            QVERIFY2(box.contains(LumoDB::damagedText().toHtmlEscaped()), qPrintable(box));
        if (!cut) {
            QVERIFY(!app->db()->exec("DELETE FROM wertung;"));
            QCOMPARE(app->db()->lastError, LumoDB::damagedText());
        }
    }
    // Quitting: the window and its database go.
    delete app;
    app = nullptr;

    // A count that failed is no new competition: no creation version hides the warning later.
    QCOMPARE(RawSqlite::value(dbFile, "SELECT value FROM LumoProps WHERE key = 'ZozozCreationVersion'"), QString());
    if (!goOn || cut)
        QVERIFY(fileBytes(dbFile) == before);
}

void TestZozozApplication::lockedFileAtStart_data()
{
    QTest::addColumn<QByteArray>("hold");
    QTest::addColumn<bool>("readable"); // what the other program has committed can be read meanwhile
    QTest::newRow("in its commit") << QByteArray("BEGIN EXCLUSIVE;") << false;
    // It lets the office read, but no write of the office's would get through.
    QTest::newRow("in its write transaction") << QByteArray("BEGIN IMMEDIATE;") << true;
}

// Another program holds the file: the start waits for it once, says that it is locked once, and
// leaves it alone; the office shows no competition meanwhile, and opens the file again once it is
// free, without a restart.
void TestZozozApplication::lockedFileAtStart()
{
    QFETCH(QByteArray, hold);
    QFETCH(bool, readable);
    makeFile(1, 0, true, 0, "4.3.4.2");
    QVERIFY(RawSqlite::exec(dbFile, "DELETE FROM LumoProps WHERE key = 'LANGUAGE';"));
    const QByteArray before = fileBytes(dbFile);
    auto other = std::make_unique<HeldFile>(dbFile, hold.constData());
    QVERIFY2(other->holds(), qPrintable(other->error));
    {
        FastClock clock;
        app = new ZozozApplication;
        app->show();
        advanceClock(ZozozApplication::VersionCheckDelayMs);
    }
    const QStringList told = boxes({ "critical", "ask", "warn" });
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.at(0), QStringLiteral("critical: Tolka.ldb<br>") + LumoDB::lockedText());

    // Not an empty competition: the status line and the start face say what is the matter, and no
    // other face opens.
    QCOMPARE(app->netEngine()->textLabel()->text(),
        QStringLiteral("  Die Datenbank 'Tolka.ldb' kann nicht verwendet werden."));
    auto* face = qobject_cast<ZozozStartFenster*>(app->centralWidget());
    QVERIFY(face);
    QVERIFY(face->databaseNotice()->isVisible() && face->openAgainButton()->isVisible());
    QVERIFY2(face->databaseNotice()->text().contains(LumoDB::lockedText()), qPrintable(face->databaseNotice()->text()));
    QVERIFY(shootAtVenueSizes(
        app, QStringLiteral("lockedstart-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_')));
    LumoPrompt::instance().clearShown();
    for (int which : { 1, 2, 3 }) {
        face->faceButtons()->button(which)->click();
        QCOMPARE(app->currentFace(), 0);
    }
    const QStringList refused = boxes({ "critical" });
    QCOMPARE(refused.size(), 3);
    QVERIFY2(refused.at(0).contains(LumoDB::lockedText()), qPrintable(refused.at(0)));
    // Compared with another office's file, a file that cannot be read would seem empty; one that can
    // is compared as it stands.
    LumoPrompt::instance().clearShown();
    app->compare();
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);
    QCOMPARE(LumoPrompt::instance().shown().first().kind == QLatin1String("critical"), !readable);
    QVERIFY(fileBytes(dbFile) == before);

    // Freed: opened again from the start face, worked on as after a start.
    other.reset();
    LumoPrompt::instance().clearShown();
    face->openAgainButton()->click();
    QVERIFY2(
        boxes({ "critical", "ask", "warn" }).isEmpty(), qPrintable(boxes({ "critical", "ask", "warn" }).join('\n')));
    QVERIFY(!app->db()->locked && !app->db()->writeProtected);
    QVERIFY2(app->netEngine()->textLabel()->text().contains(QStringLiteral("Landesmeisterschaft")),
        qPrintable(app->netEngine()->textLabel()->text()));
    QVERIFY(!face->databaseNotice()->isVisible() && !face->openAgainButton()->isVisible());
    // The language of the run reaches the file.
    QCOMPARE(RawSqlite::value(dbFile, "SELECT value FROM LumoProps WHERE key = 'LANGUAGE'"), QStringLiteral("DE"));
    face->faceButtons()->button(2)->click();
    QCOMPARE(app->currentFace(), 2);
}

void TestZozozApplication::unusableFileAtStart_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("told"); // the boxes of the start, kind and text
    QTest::addColumn<bool>("setAside"); // kept as "Tolka.ldb.defekt", a new file in its place

    const QString unsupported = QStringLiteral("critical: Tolka.ldb<br>") + LumoDB::unsupportedText();
    QTest::newRow("newer schema format") << "schema format" << QStringList({ unsupported }) << false;
    QTest::newRow("newer read format") << "write format" << QStringList({ unsupported }) << false;
    // SQLite reads it and refuses every write: said once, and no write is tried.
    QTest::newRow("newer write version") << "write version"
                                         << QStringList({ QStringLiteral("critical: Tolka.ldb<br>")
                                                + LumoDB::newerWriteFormatText() })
                                         << false;
    QTest::newRow("not an SQLite file")
        << "text"
        << QStringList({ QStringLiteral("critical: Tolka.ldb<br>") + LumoDB::errorText(LumoDB::ErrWrongType),
               QStringLiteral("warn: Die Datei '<b>Tolka.ldb</b>' ist keine Datenbank dieses Programms oder "
                              "beschädigt.<br><br>Sie wurde in '<b>Tolka.ldb.defekt</b>' umbenannt, und unter dem "
                              "alten Namen wurde eine <b>neue, leere Datenbank</b> angelegt.") })
        << true;
    // SQLite's own words would be "unable to open database file" and "disk I/O error".
    QTest::newRow("a folder") << "folder"
                              << QStringList(
                                     { QStringLiteral("critical: Tolka.ldb<br>Dies ist ein Ordner, keine Datei.") })
                              << false;
    QTest::newRow("a pipe") << "pipe"
                            << QStringList({ QStringLiteral(
                                   "critical: Tolka.ldb<br>Dies ist keine Datei, sondern eine Pipe.") })
                            << false;
    // SQLite's words would be "unable to open database file", twice, then the box of a file that
    // cannot be made; and a link to nothing must not have the file made where it leads.
    QTest::newRow("a dangling link") << "dangling link"
                                     << QStringList({ QStringLiteral(
                                            "critical: Tolka.ldb<br>Die Verknüpfung führt zu keiner Datei.") })
                                     << false;
    QTest::newRow("a link loop") << "link loop"
                                 << QStringList(
                                        { QStringLiteral("critical: Tolka.ldb<br>Die Verknüpfung führt im Kreis.") })
                                 << false;
    // Made up by the kernel at every read: not renamed as a damaged database, nothing made in its place.
    const QStringList system({ QStringLiteral("critical: Tolka.ldb<br>Dies ist keine Datei, sondern eine "
                                              "Schnittstelle des Betriebssystems (wie in /proc oder /sys).") });
    QTest::newRow("a link to /proc/self/status") << "/proc/self/status" << system << false;
    QTest::newRow("a link to /proc/self/mem") << "/proc/self/mem" << system << false;
    QTest::newRow("a link to a file of /sys") << "/sys/devices/system/cpu/online" << system << false;
}

// A file the office cannot read is told once and kept; only a file that is no SQLite file at all
// makes room for a new competition, and is kept beside it.
void TestZozozApplication::unusableFileAtStart()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, told);
    QFETCH(bool, setAside);
    if (kind == QLatin1String("text")) {
        QFile text(dbFile);
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write("Meldungen, noch nicht eingetragen\n") > 0);
    } else if (kind == QLatin1String("write version")) {
        makeFile(1);
        QVERIFY(RawSqlite::markNewerWriteVersion(dbFile));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(dbFile));
    } else if (kind == QLatin1String("pipe")) {
        QVERIFY(::mkfifo(QFile::encodeName(dbFile).constData(), 0600) == 0);
    } else if (kind == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(QStringLiteral("Ziel.ldb"), dbFile));
    } else if (kind == QLatin1String("link loop")) {
        QVERIFY(QFile::link(QStringLiteral("Tolka-Kreis.ldb"), dbFile));
        QVERIFY(QFile::link(dbFile, QStringLiteral("Tolka-Kreis.ldb")));
    } else if (kind.startsWith(QLatin1Char('/'))) {
        if (!QFileInfo::exists(kind))
            QSKIP("no such file of the system here");
        QVERIFY(QFile::link(kind, dbFile));
    } else {
        makeFile(1);
        QVERIFY(RawSqlite::markNewerFormat(dbFile, kind == QLatin1String("schema format")));
    }
    // A pipe is never read: that would wait for a writer.
    const bool link = kind.endsWith(QLatin1String("link")) || kind.endsWith(QLatin1String("loop"));
    const bool system = kind.startsWith(QLatin1Char('/'));
    const bool noFile = kind == QLatin1String("folder") || kind == QLatin1String("pipe") || link || system;
    const QStringList entriesBefore
        = QDir::current().entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    const QByteArray before = noFile ? QByteArray() : fileBytes(dbFile);
    app = new ZozozApplication;
    app->show();
    advanceClock(ZozozApplication::VersionCheckDelayMs);
    const QStringList shown = boxes({ "critical", "ask", "warn", "inform" });
    QVERIFY2(shown == told, qPrintable(shown.join(QLatin1Char('\n'))));
    if (noFile) {
        const QFileInfo still(dbFile);
        QVERIFY(kind == QLatin1String("folder") ? still.isDir()
                : link                          ? still.isSymLink() && !still.exists()
                : system                        ? still.isSymLink() && still.symLinkTarget() == kind
                                                : still.exists() && !still.isFile());
        // Nothing made beside it, nor where a link leads.
        QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            entriesBefore);
        QCOMPARE(app->netEngine()->textLabel()->text(),
            QStringLiteral("  Die Datenbank 'Tolka.ldb' kann nicht verwendet werden."));
        auto* face = qobject_cast<ZozozStartFenster*>(app->centralWidget());
        QVERIFY(face);
        const QString reason = told.first().section(QStringLiteral("<br>"), 1);
        QVERIFY2(face->databaseNotice()->isVisible() && face->databaseNotice()->text().contains(reason.toHtmlEscaped()),
            qPrintable(face->databaseNotice()->text()));
        if (link || system)
            QVERIFY(shootAtVenueSizes(
                app, QStringLiteral("linkstart-") + kind.mid(system ? 1 : 0).replace(QRegularExpression("[ /]"), "_")));
        QVERIFY(QDir().rmdir(dbFile) || QFile::remove(dbFile));
        QFile::remove(QStringLiteral("Tolka-Kreis.ldb"));
    } else if (setAside) {
        QCOMPARE(fileBytes(dbFile + QStringLiteral(".defekt")), before);
        QCOMPARE(app->netEngine()->textLabel()->text(),
            QStringLiteral("  0   |   0   |   noch kein Wettkampf konfiguriert!"));
    } else {
        QCOMPARE(QDir::current().entryList({ QStringLiteral("Tolka*") }, QDir::Files), QStringList({ dbFile }));
        QCOMPARE(fileBytes(dbFile), before);
        QCOMPARE(app->netEngine()->textLabel()->text(),
            QStringLiteral("  Die Datenbank 'Tolka.ldb' kann nicht verwendet werden."));
        const QString reason = told.first().section(QStringLiteral("<br>"), 1);
        auto* face = qobject_cast<ZozozStartFenster*>(app->centralWidget());
        QVERIFY(face);
        QVERIFY2(face->databaseNotice()->text().contains(reason.toHtmlEscaped()),
            qPrintable(face->databaseNotice()->text()));
        if (app->db()->handle) {
            QVERIFY(shootAtVenueSizes(app, QStringLiteral("newerwritestart")));
            LumoPrompt::instance().clearShown();
            QVERIFY(!app->db()->exec("DELETE FROM wertung;"));
            QCOMPARE(app->db()->lastError, reason);
            face->faceButtons()->button(3)->click();
            QCOMPARE(app->currentFace(), 0);
            const QStringList refused = boxes({ "critical", "ask", "warn" });
            QCOMPARE(refused.size(), 1);
            QVERIFY2(refused.first().contains(reason.toHtmlEscaped()), qPrintable(refused.first()));
        }
    }
    delete app;
    app = nullptr;
    QFile::remove(dbFile + QStringLiteral(".defekt"));
}

void TestZozozApplication::linkChainAtStart_data()
{
    QTest::addColumn<int>("links"); // from Tolka.ldb to the competition
    QTest::addColumn<QStringList>("told"); // the boxes of the start
    // The system follows 40 links in a name and refuses the 41st: the office opens what the system
    // opens, and refuses the rest before anything is opened, renamed or made.
    QTest::newRow("39 links") << 39 << QStringList();
    QTest::newRow("40 links") << 40 << QStringList();
    QTest::newRow("41 links") << 41
                              << QStringList({ QStringLiteral("critical: Tolka.ldb<br>Der Name führt über zu viele "
                                                              "Verknüpfungen oder über Verknüpfungen im Kreis.") });
}

void TestZozozApplication::linkChainAtStart()
{
    QFETCH(int, links);
    QFETCH(QStringList, told);
    // Left by a failed row.
    for (const QString& name : QDir::current().entryList({ QStringLiteral("Kette*") }, QDir::AllEntries | QDir::System))
        QFile::remove(name);
    makeFile(1, 0, true, 0, "4.3.4.2");
    const QString real = QStringLiteral("Kette.ldb");
    QVERIFY(QFile::rename(dbFile, real));
    QStringList chain { dbFile };
    for (int i = 1; i < links; ++i)
        chain << QStringLiteral("Kette%1").arg(i);
    chain << real;
    for (int i = 0; i < links; ++i)
        QVERIFY(QFile::link(chain.at(i + 1), chain.at(i)));
    const QByteArray before = fileBytes(real);
    const auto entries = [] {
        return QDir::current().entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList entriesBefore = entries();
    app = new ZozozApplication;
    app->show();
    advanceClock(ZozozApplication::VersionCheckDelayMs);
    const QStringList shown = boxes({ "critical", "ask", "warn", "inform" });
    QVERIFY2(shown == told, qPrintable(shown.join(QLatin1Char('\n'))));
    QCOMPARE(entries(), entriesBefore);
    if (told.isEmpty()) {
        // Worked on where the links lead.
        QVERIFY2(app->netEngine()->textLabel()->text().contains(QStringLiteral("Landesmeisterschaft")),
            qPrintable(app->netEngine()->textLabel()->text()));
        QVERIFY(app->db()->exec("INSERT INTO starterliste (WbId, StartNr) VALUES (?, ?);", { 9, 109 }));
        QCOMPARE(RawSqlite::value(real, "SELECT COUNT(*) FROM starterliste WHERE StartNr = 109;"), QStringLiteral("1"));
    } else {
        QCOMPARE(app->netEngine()->textLabel()->text(),
            QStringLiteral("  Die Datenbank 'Tolka.ldb' kann nicht verwendet werden."));
        QCOMPARE(fileBytes(real), before);
        QVERIFY(shootAtVenueSizes(app, QStringLiteral("linkstart-41_links")));
    }
    delete app;
    app = nullptr;
    for (const QString& name : chain)
        QVERIFY(QFile::remove(name));
}

void TestZozozApplication::minimumSize_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("minimum");
    QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << QSize(1024, 728);
    QTest::newRow("full HD") << QRect(0, 0, 1920, 1080) << QSize(1100, 800);
    QTest::newRow("exactly 1100x840") << QRect(0, 0, 1100, 840) << QSize(1100, 800);
}

void TestZozozApplication::minimumSize()
{
    QFETCH(QRect, available);
    QFETCH(QSize, minimum);
    QCOMPARE(ZozozApplication::minimumSizeFor(available), minimum);
    if (QTest::currentDataTag() == QByteArray("1024x768")) {
        makeApp();
        QCOMPARE(app->minimumSize(),
            ZozozApplication::minimumSizeFor(QGuiApplication::primaryScreen()->availableGeometry()));
    }
}

void TestZozozApplication::menuEntries()
{
    makeApp();
    const QString later = QStringLiteral("Noch nicht verfügbar");
    struct
    {
        int id;
        const char* text;
        bool enabled;
    } const entries[] = {
        { 1, "Neu", true },
        { 13, "Speichern...", true },
        { 12, "Öffnen...", true },
        { 14, "Vergleichen...", true },
        { 16, "Export...", true },
        { 90, "Drucken...", true },
        { 181, "Netzwerkwarnungen", true },
        { 198, "Netzwerk Bugfix", true },
        { 197, "Internetzugriff", true },
        { 201, "Reglement", true },
        { 202, "Formulare", true },
        { 205, "Netzwerk rücksetzen", true },
    };
    for (const auto& e : entries) {
        QAction* a = app->menuEntry(e.id);
        QVERIFY2(a, qPrintable(QString::number(e.id)));
        QCOMPARE(a->text(), QString::fromUtf8(e.text));
        QCOMPARE(a->isEnabled(), e.enabled);
        if (!e.enabled)
            QCOMPARE(a->toolTip(), later);
    }
    QVERIFY(app->menuEntry(181)->isCheckable() && app->menuEntry(181)->isChecked());
    QVERIFY(app->menuEntry(198)->isCheckable() && !app->menuEntry(198)->isChecked());
    QCOMPARE(app->menuEntry(16)->shortcut(), QKeySequence(QKeySequence::SaveAs));
    // File entries by id, before the base's Quit.
    QList<int> fileIds;
    for (QAction* a : app->fileMenuOfBase()->actions())
        if (!a->isSeparator() && a->data().isValid())
            fileIds << a->data().toInt();
    QCOMPARE(fileIds, QList<int>({ 1, 12, 13, 14, 16, 90, 99 }));

    // "Drucken..." runs the office's print dialog modally, made once and kept.
    QList<QWidget*> printDialogs;
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            printDialogs << modal;
            closer.stop();
            qobject_cast<QDialog*>(modal)->reject();
        }
    });
    for (int i = 0; i < 2; ++i) {
        closer.start();
        app->menuEntry(90)->trigger();
    }
    QCOMPARE(printDialogs.size(), 2);
    QVERIFY(qobject_cast<ZozozPrintDialog*>(printDialogs.first()));
    QCOMPARE(printDialogs.first(), printDialogs.last());

    // Internet access asks through the prompt service.
    LumoPrompt::instance().pushAnswer(QMessageBox::No);
    app->menuEntry(197)->trigger();
    QCOMPARE(boxes({ "ask" }).size(), 1);
}

// "Export..." writes the training times and reports the count, or the failure.
void TestZozozApplication::trainingsExport()
{
    {
        OfficeFixture fx;
        QVERIFY2(
            fx.create(dbFile, 2, QStringLiteral("Landesmeisterschaft"), QDate(2024, 5, 11)), qPrintable(fx.lastError));
        QVERIFY(setBeginTime(QTime(9, 0)));
        QVERIFY(fx.addStarter(101, QStringLiteral("Anna Alt")) > 0);
        QVERIFY(fx.addStarter(102, QStringLiteral("Berta Bach")) > 0);
        QVERIFY(fx.addStarter(201, QStringLiteral("Carl Christ")) > 0);
    }
    makeApp();
    QAction* entry = app->menuEntry(16);
    QVERIFY(entry && entry->isEnabled());
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("training.csv"));

    LumoPrompt::instance().clearShown();
    LumoPrompt::instance().pushFileName(path);
    entry->trigger();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(),
        QByteArray("\n\nTRAINING;2024-05-11T08:30:00;2024-05-11T08:42:00;00:06:00;2;;\n"
                   "Anna Alt;Carl Christ;\n"
                   "Berta Bach;;\n"));
    QList<LumoPrompt::Shown> shown = trainingsExportBoxes();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).kind, QStringLiteral("inform"));
    QCOMPARE(shown.at(0).text, QStringLiteral("Es wurden <b>1 Trainingsblöcke exportiert</b>."));

    // A cancelled dialog exports nothing and says nothing.
    LumoPrompt::instance().clearShown();
    LumoPrompt::instance().pushFileName(QString());
    entry->trigger();
    QVERIFY(trainingsExportBoxes().isEmpty());

    // The current competition is gone: the warning, and no file.
    QVERIFY(setCurrentWettkampf(getCurrentWettkampf() + 41));
    const QString failed = QDir::current().absoluteFilePath(QStringLiteral("failed.csv"));
    LumoPrompt::instance().pushFileName(failed);
    entry->trigger();
    shown = trainingsExportBoxes();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).kind, QStringLiteral("warn"));
    QCOMPARE(shown.at(0).text,
        QStringLiteral("Es wurden <b>keine Trainingszeiten exportiert</b>, weil ein Fehler aufgetreten ist!"));
    QVERIFY(!QFile::exists(failed));
}

void TestZozozApplication::aboutBox()
{
    makeApp();
    app->about();
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).title, QStringLiteral("TolkaVararazavizida - Qt"));
    const QString text = shown.at(0).text;
    QVERIFY2(text.contains(QStringLiteral("TolkaVararazavizida - Qt")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("4.3.4.2")));
    QVERIFY(text.contains(app->reglement()->getVersionText()));
    QVERIFY(!app->reglement()->getVersionText().isEmpty());
    QVERIFY(text.contains(QStringLiteral("Netzwerkprotokoll: %1").arg(netProtocolVersion())));
    QVERIFY(!text.contains(QStringLiteral("http")) && !text.contains(QStringLiteral("mailto")));
}

void TestZozozApplication::faceGates_data()
{
    QTest::addColumn<int>("face");
    QTest::addColumn<int>("competition"); // as makeFile
    QTest::addColumn<int>("dateOffset"); // days from today
    QTest::addColumn<bool>("startList");
    QTest::addColumn<int>("results"); // as makeFile
    QTest::addColumn<bool>("engineActive");
    QTest::addColumn<int>("ruleBookYears"); // rule book's year after the competition's
    QTest::addColumn<int>("answer"); // to the question, NoButton when none is expected
    QTest::addColumn<int>("expectedFace");
    QTest::addColumn<QString>("kind"); // the box shown, empty for none
    QTest::addColumn<QStringList>("texts");

    const int none = QMessageBox::NoButton, yes = QMessageBox::Yes, no = QMessageBox::No;
    const QStringList nothing;
    const QString pastText = QStringLiteral("<b>das Wettkampfdatum in der Vergangenheit</b> liegt.");
    const QString later = QStringLiteral("Der Wettkampf soll <b>erst in 1 Tagen</b> stattfinden.<br><br>");
    const QString rules = QStringLiteral("Zum Wettkampfdatum ist das <b>Reglement noch nicht gültig</b>!<br><br>");
    const QString still = QStringLiteral("Wollen Sie den Wettkampf trotzdem durchführen?");

    QTest::newRow("prepare, no results") << 1 << 1 << 0 << true << 0 << false << 0 << none << 1 << "" << nothing;
    QTest::newRow("prepare, Attest and Fehlt only")
        << 1 << 1 << 0 << true << 1 << false << 0 << none << 1 << "" << nothing;
    QTest::newRow("prepare, one scored") << 1 << 1 << 0 << true << 2 << false << 0 << none << 0 << "critical"
                                         << QStringList({ "bereits <b>einige Starter gewertet</b> wurden!" });
    QTest::newRow("prepare after execution began")
        << 1 << 1 << 0 << true << 0 << true << 0 << none << 0 << "critical"
        << QStringList({ "Sie haben mit der <b>Durchführung des Wettkampfes</b> begonnen!" });
    QTest::newRow("prepare without competition")
        << 1 << 0 << 0 << true << 0 << false << 0 << none << 1 << "" << nothing;
    QTest::newRow("options, scored") << 2 << 1 << 0 << true << 2 << true << 0 << none << 2 << "" << nothing;

    QTest::newRow("execute without competition") << 3 << 0 << 0 << true << 0 << false << 0 << none << 0 << "critical"
                                                 << QStringList({ "<b>noch keine Wettkampfdaten eingegeben</b>" });
    QTest::newRow("execute, competition id dangles")
        << 3 << 2 << 0 << true << 0 << false << 0 << none << 0 << "critical"
        << QStringList({ "<b>noch keine Wettkampfdaten eingegeben</b>" });
    QTest::newRow("execute without start list") << 3 << 1 << 0 << false << 0 << false << 0 << none << 0 << "critical"
                                                << QStringList({ "<b> noch keine Starterliste erstellt</b>" });
    QTest::newRow("execute today") << 3 << 1 << 0 << true << 0 << false << 0 << none << 3 << "" << nothing;
    QTest::newRow("yesterday, no results")
        << 3 << 1 << -1 << true << 0 << false << 0 << none << 0 << "critical" << QStringList({ pastText });
    QTest::newRow("yesterday, Attest stored") << 3 << 1 << -1 << true << 1 << false << 0 << none << 3 << "" << nothing;
    QTest::newRow("3 days ago, scored") << 3 << 1 << -3 << true << 2 << false << 0 << none << 3 << "" << nothing;
    QTest::newRow("4 days ago, scored") << 3 << 1 << -4 << true << 2 << false << 0 << none << 0 << "critical"
                                        << QStringList({ pastText });
    QTest::newRow("tomorrow, yes") << 3 << 1 << 1 << true << 0 << false << 0 << yes << 3 << "ask"
                                   << QStringList({ later + still });
    QTest::newRow("tomorrow, no") << 3 << 1 << 1 << true << 0 << false << 0 << no << 0 << "ask"
                                  << QStringList({ later + still });
    QTest::newRow("rule book of a later year, no")
        << 3 << 1 << 0 << true << 0 << false << 1 << no << 0 << "ask" << QStringList({ rules + still });
    QTest::newRow("tomorrow and later rule book")
        << 3 << 1 << 1 << true << 0 << false << 1 << yes << 3 << "ask" << QStringList({ later + rules + still });
    QTest::newRow("again after execution began") << 3 << 1 << 0 << true << 0 << true << 0 << none << 3 << "" << nothing;
}

void TestZozozApplication::faceGates()
{
    QFETCH(int, face);
    QFETCH(int, competition);
    QFETCH(int, dateOffset);
    QFETCH(bool, startList);
    QFETCH(int, results);
    QFETCH(bool, engineActive);
    QFETCH(int, ruleBookYears);
    QFETCH(int, answer);
    QFETCH(int, expectedFace);
    QFETCH(QString, kind);
    QFETCH(QStringList, texts);

    makeFile(competition, dateOffset, startList, results, "4.3.4.2");
    makeApp();
    useRuleBook(today().addDays(dateOffset).year() + ruleBookYears - today().year());
    if (engineActive) {
        QVERIFY(app->netEngine()->isNetworkUsable());
        QVERIFY(app->netEngine()->isActive());
    }
    LumoPrompt::instance().clearShown();
    if (answer != QMessageBox::NoButton)
        LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));

    app->setMainWindow(face);

    QCOMPARE(app->currentFace(), expectedFace);
    const char* classes[] = { "ZozozStartFenster", "VorbereitungFenster", "OptionenFenster", "DurchfuehrungFenster" };
    QCOMPARE(app->centralWidget()->metaObject()->className(), classes[expectedFace]);
    QCOMPARE(app->fileMenuOfBase()->isEnabled(), expectedFace == 0);
    const QStringList shown = boxes({ "critical", "ask" });
    if (kind.isEmpty()) {
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    } else {
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.at(0).startsWith(kind + ": "), qPrintable(shown.at(0)));
        for (const QString& t : qAsConst(texts))
            QVERIFY2(shown.at(0).contains(t), qPrintable(shown.at(0)));
        QCOMPARE(LumoPrompt::instance().shown().last().title, app->windowTitle());
    }
    // Execution claims the office's address; a refused entry leaves the engine as it was.
    QCOMPARE(app->netEngine()->isActive(), engineActive || expectedFace == 3);
    app->reglement()->close();
}

// The open file renamed in a file manager while the office runs: a face that works on the file is
// refused with the German text of what happened and what to do, the start page shows it, without
// offering to take the name again, and "Speichern unter" copies what the office holds under the
// old name, never over the file itself under its new one.
void TestZozozApplication::openFileMovedOnDisk()
{
    makeFile(1);
    makeApp();
    app->show();
    advanceClock(ZozozApplication::VersionCheckDelayMs);
    LumoPrompt::instance().clearShown();
    QCOMPARE(::rename("Tolka.ldb", "verschoben.ldb"), 0);
    const QString told = "Die Datenbank 'Tolka.ldb' wurde außerhalb des Programms verschoben, gelöscht oder durch eine "
                         "andere Datei ersetzt. In ihr kann nichts mehr gespeichert werden.";

    app->setMainWindow(1);
    QCOMPARE(app->currentFace(), 0);
    const QStringList shown = boxes({ "critical", "ask", "warn" });
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(
                 "critical: Mit der Datenbank '<b>Tolka.ldb</b>' kann nicht gearbeitet werden:<br>" + told),
        qPrintable(shown.first()));
    QVERIFY2(!shown.first().contains("Erneut öffnen"), qPrintable(shown.first()));
    app->setMainWindow(0);
    auto* face = qobject_cast<ZozozStartFenster*>(app->centralWidget());
    QVERIFY(face);
    QVERIFY2(face->databaseNotice()->isVisibleTo(face) && face->databaseNotice()->text().contains(told)
            && !face->databaseNotice()->text().contains("Erneut öffnen"),
        qPrintable(face->databaseNotice()->text()));
    QCoreApplication::processEvents();
    QVERIFY(shootAtVenueSizes(app, QStringLiteral("movedstart")));

    LumoPrompt& prompt = LumoPrompt::instance();
    prompt.clearShown();
    prompt.pushFileName(QDir::current().absoluteFilePath("verschoben.ldb"));
    QVERIFY(app->saveAs());
    QCOMPARE(boxes({ "critical", "ask" }), QStringList());
    QVERIFY(boxes({ "warn" }).last().contains("ist die geöffnete Datenbank selbst"));
    prompt.clearShown();
    prompt.pushFileName(QDir::current().absoluteFilePath(dbFile));
    QVERIFY(app->saveAs());
    QCOMPARE(boxes({ "critical" }), QStringList());
    QCOMPARE(RawSqlite::rows(dbFile, "SELECT * FROM starterliste ORDER BY rowid;"),
        RawSqlite::rows("verschoben.ldb", "SELECT * FROM starterliste ORDER BY rowid;"));
    QCOMPARE(RawSqlite::value(dbFile, "SELECT count(*) FROM starterliste;"), QString("2"));
    QFile::remove("verschoben.ldb");
}

void TestZozozApplication::mainMenuWhileDialogRuns()
{
    makeFile(1);
    makeApp();
    // The version check of the opened file warns a second after the start; on a busy machine that
    // second would end inside the dialog's loop below. It runs here, before the test acts.
    advanceClock(ZozozApplication::VersionCheckDelayMs);
    QCOMPARE(boxes({ "warn" }).size(), 1);
    LumoPrompt::instance().clearShown();
    app->show();
    app->setMainWindow(1);
    auto* hub = qobject_cast<VorbereitungFenster*>(app->centralWidget());
    QVERIFY(hub);
    QVERIFY(!app->fileMenuOfBase()->isEnabled());
    QSignalSpy updates(hub, &ZozozMainWindow::updateWettkampf);

    auto* dialog = new QDialog;
    QPointer<QDialog> guard(dialog);
    bool columnDisabled = false;
    QTimer::singleShot(0, [&] {
        columnDisabled = !hub->buttonColumn()->isEnabled();
        hub->mainMenuButton()->click();
        dialog->reject();
    });
    QCOMPARE(hub->showDialog(dialog), int(QDialog::Rejected));
    QVERIFY(columnDisabled);
    QVERIFY(hub->buttonColumn()->isEnabled());
    QCOMPARE(updates.count(), 1);
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).kind, QStringLiteral("inform"));
    QCOMPARE(shown.at(0).title, QStringLiteral("Vararazavizida"));
    QVERIFY(shown.at(0).text.startsWith(QStringLiteral("Die aktuelle Aktion kann nicht unterbrochen werden!")));
    QCOMPARE(app->centralWidget(), static_cast<QWidget*>(hub));
    // Closed on close, its sub-window goes with it.
    QTRY_VERIFY(!guard);
    QTRY_VERIFY(hub->mdiArea()->subWindowList().isEmpty());

    // Without a dialog the main menu leads back to the start face, where File is offered again.
    QPointer<QWidget> oldHub(hub);
    hub->mainMenuButton()->click();
    QCOMPARE(app->currentFace(), 0);
    QVERIFY(app->fileMenuOfBase()->isEnabled());
    QTRY_VERIFY(!oldHub);
}

void TestZozozApplication::hubsOpenTheirDialogs()
{
    // Without a current competition the preparation opens the competition dialog by itself.
    makeFile(0);
    makeApp();
    app->show();
    app->setMainWindow(1);
    auto* prep = qobject_cast<VorbereitungFenster*>(app->centralWidget());
    QVERIFY(prep);
    QSignalSpy prepUpdates(prep, &ZozozMainWindow::updateWettkampf);
    QVERIFY(!prep->emailButton()->isEnabled());
    // The competition dialog cannot be cancelled yet: a stored competition is chosen and taken.
    bool cancelLocked = false;
    QTimer chooser;
    connect(&chooser, &QTimer::timeout, [&] {
        auto* dialog = prep->mdiArea()->findChild<ZozozWettkampfEdit*>();
        if (!dialog || !dialog->isVisible())
            return;
        chooser.stop();
        cancelLocked = !dialog->cancelButton()->isEnabled();
        for (const QSize size : { QSize(1280, 1024), QSize(1024, 768) }) {
            app->resize(size);
            QApplication::processEvents();
            app->grab().save(
                shotPath(qPrintable(QStringLiteral("wettkampf_%1x%2").arg(size.width()).arg(size.height()))));
        }
        dialog->editor()->selectWettkampf(1);
        dialog->okButton()->click();
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
    chooser.start(10);
    LumoClock::instance().advance(VorbereitungFenster::CompetitionDialogDelayMs);
    QTRY_COMPARE(prepUpdates.count(), 1);
    QVERIFY(cancelLocked);
    QCOMPARE(getCurrentWettkampf(), 1);
    QStringList texts = buttonTexts(prep->buttonColumn());
    QCOMPARE(texts,
        QStringList({ "Wettkampf eintragen", "Optionen", "Meldungen", "Starterliste erstellen",
            "Kampfrichter einteilen", "email versenden", "Rekorde" }));
    // Every preparation dialog is there.
    for (QPushButton* b : prep->buttonColumn()->findChildren<QPushButton*>())
        if (b != prep->emailButton())
            QVERIFY2(b->isEnabled(), qPrintable(b->text()));
    // Mails go out only once there is a result list.
    QVERIFY(!prep->emailButton()->isEnabled());
    QVERIFY(prep->emailButton()->toolTip().isEmpty());
    QVERIFY(prep->printButton()->isEnabled());
    QVERIFY(prep->grab().save(shotPath("preparationface")));

    // With one, it does not; the options hub opens its dialog after 100 ms.
    app->setMainWindow(0);
    QVERIFY(setCurrentWettkampf(1));
    app->setMainWindow(1);
    prep = qobject_cast<VorbereitungFenster*>(app->centralWidget());
    QVERIFY(prep);
    QSignalSpy quiet(prep, &ZozozMainWindow::updateWettkampf);
    LumoClock::instance().advance(500);
    QTest::qWait(20);
    QCOMPARE(quiet.count(), 0);
    QVERIFY(prep->hasResultList());
    QVERIFY(prep->emailButton()->isEnabled());
    // Its dialog runs in the face's document area until closed.
    bool mailDialog = false;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = prep->mdiArea()->findChild<ZozozEmail*>();
        if (!dialog || !dialog->isVisible())
            return;
        closer.stop();
        mailDialog = true;
        app->grab().save(shotPath("preparation_email"));
        dialog->close();
    });
    closer.start(10);
    prep->emailButton()->click();
    QVERIFY(mailDialog);

    app->setMainWindow(2);
    auto* options = qobject_cast<OptionenFenster*>(app->centralWidget());
    QVERIFY(options);
    QSignalSpy optionUpdates(options, &ZozozMainWindow::updateWettkampf);
    // The options dialog opens by itself; it is looked at and closed.
    QStringList optionTabs;
    QTimer optionsCloser;
    connect(&optionsCloser, &QTimer::timeout, [&] {
        auto* dialog = options->findChild<ZozozOptionen*>();
        if (!dialog || !dialog->isVisible())
            return;
        optionsCloser.stop();
        for (int i = 0; i < dialog->tabWidget()->count(); ++i)
            optionTabs << dialog->tabWidget()->tabText(i);
        options->grab().save(shotPath("optionsdialog"));
        dialog->close();
    });
    optionsCloser.start(10);
    LumoClock::instance().advance(OptionenFenster::OptionsDialogDelayMs);
    QTRY_COMPARE(optionUpdates.count(), 1);
    QCOMPARE(optionTabs.first(), QStringLiteral("Allgemein"));
    QCOMPARE(optionTabs.last(), baseText(13));
    QCOMPARE(buttonTexts(options->buttonColumn()), QStringList({ "Optionen", "Rekorde" }));
    QVERIFY(options->grab().save(shotPath("optionsface")));
}

void TestZozozApplication::optionsShowEveryTab_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("quali"); // a qualification competition has one tab more
    QTest::newRow("1280x1024") << QSize(1280, 1024) << false;
    QTest::newRow("1024x768") << QSize(1024, 768) << false;
    QTest::newRow("1024x768, qualification") << QSize(1024, 768) << true;
}

// Every tab of the options is reached without scroll arrows, and the logo buttons of the last
// one show their whole hint.
void TestZozozApplication::optionsShowEveryTab()
{
    QFETCH(QSize, screen);
    QFETCH(bool, quali);
    makeFile(1);
    makeApp();
    QVERIFY(setQualiWettkampf(quali));
    app->resize(screen);
    app->show();
    app->setMainWindow(2);
    auto* options = qobject_cast<OptionenFenster*>(app->centralWidget());
    QVERIFY(options);
    QStringList cut;
    QStringList hints;
    bool seen = false;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = options->findChild<ZozozOptionen*>();
        if (!dialog || !dialog->isVisible())
            return;
        closer.stop();
        seen = true;
        QTabBar* bar = dialog->tabWidget()->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (!bar->rect().contains(bar->tabRect(i)))
                cut << bar->tabText(i);
        const QRect work = options->mdiArea()->viewport()->rect();
        if (!work.contains(dialog->parentWidget()->geometry()))
            cut << QStringLiteral("the dialog");
        dialog->tabWidget()->setCurrentIndex(bar->count() - 1);
        QApplication::processEvents();
        for (QPushButton* button : dialog->tabWidget()->currentWidget()->findChildren<QPushButton*>()) {
            if (!button->text().startsWith(QLatin1String("LOGO")))
                continue;
            QStyleOptionButton option;
            option.initFrom(button);
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
            for (const QString& line : button->text().split(QLatin1Char('\n')))
                if (QFontMetrics(button->font()).horizontalAdvance(line) + 2 * margin > button->width())
                    cut << line;
            hints << button->text();
        }
        app->grab().save(shotPath(qPrintable(
            QStringLiteral("options_print_%1x%2_%3").arg(screen.width()).arg(screen.height()).arg(bar->count()))));
        dialog->close();
    });
    closer.start(10);
    LumoClock::instance().advance(OptionenFenster::OptionsDialogDelayMs);
    QTRY_VERIFY(seen);
    QCOMPARE(cut, QStringList());
    QCOMPARE(hints.size(), 3);
}

void TestZozozApplication::neuPreparesTheNextCompetition()
{
    makeFile(1, 0, true, 2, "4.3.4.2");
    makeApp();
    app->show();
    QObject* parent = nullptr;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ZozozNeu*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        parent = dialog->parent();
        modal = dialog->isModal();
        dialog->grab().save(shotPath("neuerwettkampf"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    app->menuEntry(1)->trigger();
    QCOMPARE(parent, static_cast<QObject*>(app));
    QVERIFY(modal);
    QCOMPARE(RawSqlite::value(dbFile, "SELECT COUNT(*) FROM wertung;"), QStringLiteral("0"));
    QCOMPARE(RawSqlite::value(dbFile, "SELECT COUNT(*) FROM starter;"), QStringLiteral("0"));
    QCOMPARE(
        app->netEngine()->textLabel()->text(), QStringLiteral("  0   |   0   |   noch kein Wettkampf konfiguriert!"));
}

// The starter list opens from the preparation face of a two-floor file without a start list,
// "verteilen" fills both floors, and once saved the execution face lets the competition begin.
void TestZozozApplication::starterListFromThePreparationFace()
{
    makeFile(1, 0, false);
    makeApp();
    app->resize(1024, 768);
    app->show();
    Starter_t men = SheetFixture::starter(1, 7, 1);
    QVERIFY(app->db()->insertStarter(&men) > 0);
    QVERIFY(setDisziIncluded(makeCombinedID(1, 2, 7), true) && setDisziIncluded(makeCombinedID(1, 1, 7), true));
    app->setMainWindow(1);
    auto* prep = qobject_cast<VorbereitungFenster*>(app->centralWidget());
    QVERIFY(prep);
    QPushButton* open = nullptr;
    for (QPushButton* b : prep->buttonColumn()->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Starterliste erstellen"))
            open = b;
    QVERIFY(open && open->isEnabled() && open->toolTip().isEmpty());

    QStringList floors;
    bool saved = false;
    QTimer::singleShot(0, [&] {
        auto* editor = prep->mdiArea()->findChild<ZozozStarterlisteEdit*>();
        if (!editor)
            return;
        for (QPushButton* b : editor->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("verteilen"))
                b->click();
        for (int area = 1; area <= 2; ++area)
            floors << editor->tree(area)->topLevelItem(0)->text(0) + " " + editor->endLabel(area)->text();
        prep->grab().save(shotPath("starterlisteedit"));
        saved = editor->save();
        editor->close();
    });
    open->click();
    QCOMPARE(floors, QStringList({ "09:00 Ende: <b>09:12</b>", "09:00 Ende: <b>09:06</b>" }));
    QVERIFY(saved);
    QCOMPARE(app->db()->countStartlist(), 3);

    LumoPrompt::instance().clearShown();
    prep->mainMenuButton()->click();
    app->setMainWindow(3);
    QCOMPARE(app->currentFace(), 3);
    QVERIFY(boxes({ "critical" }).isEmpty());
    // The certificate export is registered: "Urkunden" and "auto Urkunden" are usable.
    auto* execution = qobject_cast<DurchfuehrungFenster*>(app->centralWidget());
    QVERIFY(execution && execution->autoUrkundenBox()->isEnabled());
    QStringList certificates;
    for (QPushButton* b : execution->buttonColumn()->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Urkunden") && b->isEnabled() && b->toolTip().isEmpty())
            certificates << b->text();
    QCOMPARE(certificates, QStringList({ "Urkunden" }));
}

void TestZozozApplication::toolsEntries()
{
    makeFile(1);
    makeApp();
    app->show();

    // The rule book: one viewer, without parent, brought back by the second use.
    app->menuEntry(201)->trigger();
    QPointer<ReglementViewer> viewer = app->ruleBookViewer();
    QVERIFY(viewer && viewer->isVisible());
    QVERIFY(!viewer->parent());
    QCOMPARE(viewer->font(), app->font());
    for (const QSize size : { QSize(1280, 1024), QSize(1024, 768) }) {
        viewer->resize(size);
        QVERIFY(viewer->grab().save(
            shotPath(qPrintable(QStringLiteral("reglement_%1x%2").arg(size.width()).arg(size.height())))));
    }
    viewer->showMinimized();
    app->menuEntry(201)->trigger();
    QCOMPARE(app->ruleBookViewer(), viewer.data());
    QVERIFY(viewer->isVisible() && !viewer->isMinimized());
    QCOMPARE(QApplication::topLevelWidgets().count(viewer.data()), 1);

    // The forms: modal over the main window; the workbook goes to the desktop, the federations'
    // PDFs are not installed.
    QVERIFY(QDir().mkpath(QStringLiteral("UCI")));
    QFile book(QStringLiteral("UCI/UCI_Event_Results_BLANKO.xlsx"));
    QVERIFY(book.open(QIODevice::WriteOnly) && book.write("xlsx") == 4);
    book.close();
    UrlHandlerStub desktop({ "file" });
    QPointer<UciFormularDialog> forms;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        forms = qobject_cast<UciFormularDialog*>(QApplication::activeModalWidget());
        if (!forms)
            return;
        modal = forms->isModal() && forms->parent() == app;
        forms->grab().save(shotPath("formulare"));
        for (QPushButton* b : forms->findChildren<QPushButton*>())
            b->click();
        forms->close();
    });
    app->menuEntry(202)->trigger();
    QVERIFY(modal);
    QCOMPARE(desktop.opened, QList<QUrl>({ QUrl::fromLocalFile(QFileInfo(book).absoluteFilePath()) }));
    QCOMPARE(boxes({ "inform" }).size(), 3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(forms.isNull());
}

void TestZozozApplication::judgesFromBothFaces()
{
    makeFile(1);
    makeApp();
    useRuleBook(0);
    app->show();
    QVERIFY(setAreaCount(3) && setJuryCount(3));
    for (int face : { 1, 3 })
        for (const QSize size : { QSize(1280, 1024), QSize(1024, 768) }) {
            app->resize(size);
            app->setMainWindow(face);
            auto* hub = qobject_cast<ZozozMainWindow*>(app->centralWidget());
            QVERIFY(hub && app->currentFace() == face);
            QPushButton* button = nullptr;
            for (QPushButton* b : hub->buttonColumn()->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Kampfrichter einteilen"))
                    button = b;
            QVERIFY(button && button->isEnabled());
            bool seen = false;
            int fields = 0;
            QRect placed;
            QTimer closer;
            connect(&closer, &QTimer::timeout, [&] {
                auto* dialog = hub->mdiArea()->findChild<ZozozKampfrichterEdit*>();
                if (!dialog || !dialog->isVisible())
                    return;
                closer.stop();
                seen = true;
                fields = dialog->assign(3) ? dialog->assign(3)->findChildren<QLineEdit*>().size() : 0;
                placed = dialog->parentWidget()->geometry();
                app->grab().save(shotPath(qPrintable(
                    QStringLiteral("kampfrichter_%1_%2x%3").arg(face).arg(size.width()).arg(size.height()))));
                dialog->close();
            });
            closer.start(10);
            button->click();
            QVERIFY(seen);
            QCOMPARE(fields, 7);
            // Wider than the work space, it scrolls inside: its left edge, the list, stays in view.
            QVERIFY2(QRect(QPoint(), hub->mdiArea()->viewport()->size()).contains(placed),
                qPrintable(QStringLiteral("%1,%2 %3x%4")
                               .arg(placed.x())
                               .arg(placed.y())
                               .arg(placed.width())
                               .arg(placed.height())));
            QVERIFY(hub->buttonColumn()->isEnabled());
            app->setMainWindow(0);
        }
    app->reglement()->close();
}

void TestZozozApplication::helpAnchors()
{
    makeFile(1);
    makeApp();
    useRuleBook(0);
    app->show();
    for (int face : { 1, 2, 3 }) {
        app->setMainWindow(face);
        auto* hub = qobject_cast<ZozozMainWindow*>(app->centralWidget());
        QVERIFY(hub);
        hub->help();
        HelpViewer* viewer = HelpViewer::instance();
        QVERIFY(viewer && viewer->isVisible());
        QTextBrowser* browser = viewer->textBrowser();
        // The hub's section heading is in view.
        const QString heading = hub->banner()->text().remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        // The heading, not its line in the contents above it.
        QTextBlock block;
        for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next())
            if (b.text() == heading)
                block = b;
        QVERIFY2(block.isValid(), qPrintable(heading));
        const QRectF r = browser->document()->documentLayout()->blockBoundingRect(block);
        const int top = browser->verticalScrollBar()->value();
        // Scrolled to the anchor, give or take the rounding of its fractional position.
        QVERIFY2(r.top() >= top - 1 && r.top() < top + browser->viewport()->height(),
            qPrintable(QStringLiteral("%1 at %2, view from %3").arg(heading).arg(r.top()).arg(top)));
        app->setMainWindow(0);
    }
}

// Both copies are real programs started with the sanitizers, which a loaded machine makes slow:
// every wait is on the event itself (the process, the socket file, the log's growth), and the
// bounds only keep a broken run from hanging.
void TestZozozApplication::helpOpensTheDialogsSection_data()
{
    QTest::addColumn<int>("face");
    QTest::newRow("preparation") << 1;
    QTest::newRow("options") << 2;
    QTest::newRow("execution") << 3;
}

// Help over every dialog a hub's buttons open goes to that dialog's section, "<Face>_<Dialog>",
// in the page and in the table of anchors both pages are checked against.
void TestZozozApplication::helpOpensTheDialogsSection()
{
    QFETCH(int, face);
    QFile table(QStringLiteral(LUMO_SOURCE_DIR "/resources/help/anchors.txt"));
    QVERIFY(table.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList listed = QString::fromUtf8(table.readAll()).split(QLatin1Char('\n'));
    makeFile(1);
    makeApp();
    useRuleBook(0);
    app->show();
    app->setMainWindow(face);
    auto* hub = qobject_cast<ZozozMainWindow*>(app->centralWidget());
    QVERIFY(hub && app->currentFace() == face);
    QStringList opened;
    QStringList missing;
    // Help while the dialog runs; the page is set back to its top first.
    auto helpOver = [&](QMdiSubWindow* sub) {
        const QString anchor = QString::fromLatin1(hub->metaObject()->className()) + QLatin1Char('_')
            + QString::fromLatin1(sub->widget()->metaObject()->className());
        opened << anchor;
        hub->mdiArea()->setActiveSubWindow(sub);
        if (HelpViewer* viewer = HelpViewer::instance())
            viewer->textBrowser()->verticalScrollBar()->setValue(0);
        hub->help();
        QTextBrowser* browser = HelpViewer::instance()->textBrowser();
        if (browser->verticalScrollBar()->value() == 0 || !listed.contains(anchor))
            missing << anchor;
    };
    // Opens a dialog, asks for help over it and closes it again.
    auto open = [&](const std::function<void()>& trigger) {
        const QList<QMdiSubWindow*> before = hub->mdiArea()->subWindowList();
        QTimer closer;
        auto closeNew = [&] {
            for (QMdiSubWindow* sub : hub->mdiArea()->subWindowList())
                if (!before.contains(sub) && sub->widget() && sub->widget()->isVisible()) {
                    closer.stop();
                    helpOver(sub);
                    sub->widget()->close();
                    return;
                }
        };
        connect(&closer, &QTimer::timeout, closeNew);
        closer.start(10);
        trigger();
        // A window beside the work (results, training) is open when the click returns.
        if (closer.isActive())
            closeNew();
        if (HelpViewer* viewer = HelpViewer::instance())
            viewer->hide();
        return !closer.isActive();
    };
    // The options hub opens its dialog by itself first.
    if (face == 2)
        QVERIFY(open([&] {
            LumoClock::instance().advance(OptionenFenster::OptionsDialogDelayMs);
            QTRY_VERIFY(!opened.isEmpty());
        }));
    for (QPushButton* button : hub->buttonColumn()->findChildren<QPushButton*>())
        if (button->isEnabled())
            QVERIFY2(open([button] { button->click(); }), qPrintable(button->text()));
    QVERIFY(!opened.isEmpty());
    QCOMPARE(missing, QStringList());
    app->setMainWindow(0);
    app->reglement()->close();
}

void TestZozozApplication::secondProgramStartHandsOver()
{
    const int safetyMs = 120000;
    const QString exe = QStringLiteral(LUMO_BUILD_DIR "/VararazavIzida");
    QVERIFY2(QFileInfo(exe).isExecutable(), qPrintable(exe));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), QDir::currentPath());
    // A copy that ends by a signal is no leak to report.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::ForwardedChannels);

    // Waits until done() holds, woken by the file system's notices of the working directory and
    // of the log; false when the first copy ended or the safety bound passed first.
    const QString log = QDir::current().filePath(QStringLiteral("VararazavIzida.log"));
    auto waitOnFiles = [&](const std::function<bool()>& done) {
        QFileSystemWatcher watcher({ QDir::currentPath() });
        QEventLoop loop;
        auto check = [&] {
            if (QFileInfo::exists(log) && !watcher.files().contains(log))
                watcher.addPath(log);
            if (done())
                loop.quit();
        };
        connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, check);
        connect(&watcher, &QFileSystemWatcher::fileChanged, &loop, check);
        connect(&first, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop, &QEventLoop::quit);
        QTimer::singleShot(safetyMs, &loop, &QEventLoop::quit);
        check();
        if (!done() && first.state() != QProcess::NotRunning)
            loop.exec();
        return done();
    };

    first.start(exe, QStringList());
    QVERIFY(first.waitForStarted(safetyMs));
    QVERIFY(waitOnFiles([] { return QFileInfo::exists(QStringLiteral(".VararazavIzidapipe")); }));
    QVERIFY(waitOnFiles([&] { return QFileInfo::exists(log); }));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(exe, { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a") });
    QVERIFY(second.waitForFinished(safetyMs));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    auto logText = [&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // The first copy reads the request once its event loop runs, and logs the list.
    QVERIFY2(waitOnFiles([&] { return logText().contains(QStringLiteral("(\"a\", \"b\")")); }), qPrintable(logText()));
    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    QVERIFY(first.waitForFinished(safetyMs));
}

// "Vergleichen..." opens the other file read-only: a file that is no office database gets the
// critical box, an office file the comparison; neither file changes.
void TestZozozApplication::compareWithAnotherFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal"); // in the critical box; empty: compared

    QTest::newRow("current version") << "current" << QString();
    // The set-up of a writable opening would add the missing table.
    QTest::newRow("older version") << "older" << QString();
    // A reader of a WAL file makes its companion files unless told the file is not in use.
    QTest::newRow("WAL mode") << "wal" << QString();
    QTest::newRow("text file") << "text"
                               << "Dies ist keine Datenbank vom erforderlichen Typ!";
    QTest::newRow("empty file") << "empty"
                                << "Dies ist keine Datenbank vom erforderlichen Typ!";
    QTest::newRow("truncated") << "truncated"
                               << "Die Datenbank ist beschädigt";
    QTest::newRow("hot journal") << "hot journal"
                                 << "Die Datenbank ist gesperrt";
    QTest::newRow("far too many clubs")
        << "clubs" << QStringLiteral("enthält <b>mehr als %1 Vereine</b>").arg(ZozozCompare::maxClubs);
    // Told as at the start, not in SQLite's words ("unsupported file format", a type refusal).
    QTest::newRow("newer schema format") << "schema format" << LumoDB::unsupportedText();
    QTest::newRow("newer read version") << "read version" << LumoDB::unsupportedText();
    // SQLite's words would be "unable to open database file" and "disk I/O error".
    QTest::newRow("a folder") << "folder" << QStringLiteral("Dies ist ein Ordner, keine Datei.");
    QTest::newRow("a pipe") << "pipe" << QStringLiteral("Dies ist keine Datei, sondern eine Pipe.");
    QTest::newRow("a dangling link") << "dangling link" << QStringLiteral("Die Verknüpfung führt zu keiner Datei.");
    QTest::newRow("a link loop") << "link loop" << QStringLiteral("Die Verknüpfung führt im Kreis.");
    QTest::newRow("a link to /proc/self/status")
        << "proc" << QStringLiteral("Dies ist keine Datei, sondern eine Schnittstelle des Betriebssystems");
}

void TestZozozApplication::compareWithAnotherFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    makeFile(1);
    const QString otherFile = QStringLiteral("other.ldb");
    for (const QString& suffix : companions(otherFile))
        QFile::remove(otherFile + suffix);
    QFile::remove(otherFile);
    // A pipe is never read: that would wait for a writer.
    const bool link = kind == QLatin1String("dangling link") || kind == QLatin1String("link loop");
    const bool noFile
        = kind == QLatin1String("folder") || kind == QLatin1String("pipe") || kind == QLatin1String("proc") || link;
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(otherFile));
    } else if (kind == QLatin1String("pipe")) {
        QVERIFY(::mkfifo(QFile::encodeName(otherFile).constData(), 0600) == 0);
    } else if (kind == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(QStringLiteral("other-target.ldb"), otherFile));
    } else if (kind == QLatin1String("link loop")) {
        QVERIFY(QFile::link(otherFile, otherFile));
    } else if (kind == QLatin1String("proc")) {
        QVERIFY(QFile::link(QStringLiteral("/proc/self/status"), otherFile));
    } else if (kind == QLatin1String("text") || kind == QLatin1String("empty")) {
        QFile text(otherFile);
        QVERIFY(text.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("text"))
            text.write("keine Datenbank\n");
    } else {
        OfficeFixture other;
        QVERIFY(other.create(otherFile, 1, QStringLiteral("Bezirksmeisterschaft")));
        for (int i = 0; i < 30; ++i)
            QVERIFY2(
                other.addStarter(101 + i, QStringLiteral("Clara Clemens%1").arg(i)) > 0, qPrintable(other.lastError));
        other.db.close();
        QString error;
        if (kind == QLatin1String("older"))
            QVERIFY2(RawSqlite::exec(otherFile, "DROP TABLE OOC;", &error), qPrintable(error));
        if (kind == QLatin1String("wal"))
            QVERIFY2(RawSqlite::exec(otherFile, "PRAGMA journal_mode=WAL;", &error), qPrintable(error));
        if (kind == QLatin1String("truncated")) {
            QFile f(otherFile);
            QVERIFY(f.resize(f.size() / 2));
        }
        if (kind == QLatin1String("hot journal"))
            QVERIFY2(RawSqlite::leaveHotJournal(otherFile, &error), qPrintable(error));
        if (kind == QLatin1String("schema format") || kind == QLatin1String("read version"))
            QVERIFY(RawSqlite::markNewerFormat(otherFile, kind == QLatin1String("schema format")));
        if (kind == QLatin1String("clubs")) {
            const QByteArray sql = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i <= "
                + QByteArray::number(ZozozCompare::maxClubs) + ") INSERT INTO vereine (Name) SELECT 'V' || i FROM n;";
            QVERIFY2(RawSqlite::exec(otherFile, sql.constData(), &error), qPrintable(error));
        }
    }
    // Read before the program sees the file; plain reads of a WAL file would leave files beside it.
    const QByteArray otherBytes = noFile ? QByteArray() : fileBytes(otherFile);
    const QStringList besideBefore = companions(otherFile);
    makeApp();
    app->show();

    QString report;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ZozozCompare*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        report = dialog->reportView()->toPlainText();
        title = dialog->windowTitle();
        dialog->resize(800, 600);
        dialog->grab().save(shotPath("compare"));
        dialog->reject();
    });
    LumoPrompt::instance().pushFileName(QFileInfo(otherFile).absoluteFilePath());
    app->menuEntry(14)->trigger();
    // The file is chosen for the comparison, not imported.
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    const auto dialogs = std::count_if(shown.cbegin(), shown.cend(), [](const LumoPrompt::Shown& s) {
        return s.kind == QLatin1String("fileDialog")
            && s.title == QStringLiteral("Datenbank zum Vergleich der Mannschaften öffnen");
    });
    // A link that leads to no file is told by the file dialog, which stays open for another name.
    QCOMPARE(int(dialogs), link ? 2 : 1);
    const QStringList critical = boxes({ "critical" });
    if (link) {
        QVERIFY(report.isEmpty());
        QCOMPARE(boxes({ "critical", "warn", "inform", "ask" }), QStringList({ QStringLiteral("warn: ") + refusal }));
    } else if (refusal.isEmpty()) {
        QVERIFY2(critical.isEmpty(), qPrintable(critical.join('\n')));
        QVERIFY2(report.contains(QStringLiteral("1 Vereine ohne Mannschaften")), qPrintable(report));
        QCOMPARE(title, QStringLiteral("Datenbanken vergleichen"));
    } else {
        QVERIFY(report.isEmpty());
        QVERIFY2(!critical.filter(refusal).isEmpty(), qPrintable(critical.join('\n')));
        if (kind != QLatin1String("clubs"))
            QVERIFY(!critical.filter(QStringLiteral("Die zu vergleichende Datenbank konnte nicht geöffnet werden"))
                         .isEmpty());
        QVERIFY2(critical.filter(QStringLiteral("schreibgeschützt")).isEmpty(), qPrintable(critical.join('\n')));
    }
    // Nothing in or beside the other file changed, nothing made where a link leads.
    if (noFile) {
        QCOMPARE(companions(otherFile), besideBefore);
        QVERIFY(!QFileInfo::exists(QStringLiteral("other-target.ldb")));
        QVERIFY(QDir().rmdir(otherFile) || QFile::remove(otherFile));
        return;
    }
    QVERIFY(fileBytes(otherFile) == otherBytes);
    QCOMPARE(companions(otherFile), besideBefore);
    for (const QString& suffix : companions(otherFile))
        QFile::remove(otherFile + suffix);
    QFile::remove(otherFile);
}

QTEST_MAIN(TestZozozApplication)
#include "tst_zozozapplication.moc"
