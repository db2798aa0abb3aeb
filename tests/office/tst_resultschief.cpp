// lumo-test: veth 3
// lumo-test: timeout 300
// Routine sheets out and results in between the office network engine and a scripted Chief in
// another network namespace, with a display in a third: one sheet on the way at a time, whole
// results with the officials' names stored once, and the result lists the displays get.
#include "office/notification.h"
#include "office/zozoznetengine.h"

#include "core/lumoclock.h"
#include "core/lumodb.h"
#include "core/lumoprompt.h"
#include "core/vararazavizidadb.h"
#include "frame/applicationwindow.h"
#include "net/tolkanetio.h"

#include "enginefixture.h"
#include "heldfile.h"
#include "netnsinterfaces.h"
#include "netpeerprocess.h"
#include "rawnetpeer.h"
#include "rawsqlite.h"
#include "scriptedchief.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QTimer>
#include <QtTest/QtTest>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {
// With LUMO_PICTURES set to a folder: the box of text as the user sees it, saved there as name.png.
void picture(const QString& name, QMessageBox::Icon icon, const QString& text)
{
    const QString folder = qEnvironmentVariable("LUMO_PICTURES");
    if (folder.isEmpty())
        return;
    QMessageBox box(icon, QStringLiteral("TolkaVararazavizida"), text,
        icon == QMessageBox::Question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    box.show();
    QApplication::processEvents();
    box.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The note once a waiting result of 101 is stored, as its labels read.
const char* const storedNote
    = "Wertungen gespeichert |  | Die wartende Wertung für den Starter 101 ist jetzt gespeichert.";

// The office's main window as far as its database dialog goes.
class Office : public ApplicationWindow
{
public:
    Office()
        : ApplicationWindow(QStringLiteral("TolkaVararazavizida"), QStringLiteral("1.0"))
    { }
};

// The stored results, panel by panel.
const char* const panelsSql = "SELECT group_concat(p, ' ') FROM (SELECT Gericht || ':' || AbzugSchw AS p FROM wertung "
                              "ORDER BY Gericht);";
} // namespace

class TestResultsChief : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sheetsWaitForTheChiefsAnswer();
    void resultWithOfficialsStoredOnce();
    void unstoredResultIsNotAcknowledged();
    void resultIsAcknowledgedWhileAQuestionIsOpen();
    void resultWhileAnotherProgramHolds_data();
    void resultWhileAnotherProgramHolds();
    void resultWhileTheFileCannotBeUsed_data();
    void resultWhileTheFileCannotBeUsed();
    void uncomparedChiefIsAskedFirst_data();
    void uncomparedChiefIsAskedFirst();
    void keptForItsOwnFileOnly();
    void keptForItsFileHoweverNamed_data();
    void keptForItsFileHoweverNamed();
    void keptForAFileReplacedMeanwhile();
    void openFileReplacedWhileAResultWaits();
    void keptResultRefusedByTheFile_data();
    void keptResultRefusedByTheFile();
    void chiefGoneWhileItsResultWaits();
    void displaysFollowTheRunningFloor();
    void chiefGoneWhileAsked();

private:
    bool startPeer(NetPeerProcess& peer, int host, int kind, int floor);
    // The Chief of floor 1 holding the sheet of 101, its answer to it acknowledged.
    bool chiefWithSheet101(NetPeerProcess& chief);
    // One second of the program clock, with the peers kept heard (see tst_enginechief).
    void tick(int n = 1);
    bool tickUntil(const std::function<bool()>& cond, int maxTicks);
    static QStringList lines(NetPeerProcess& peer, const QString& prefix);
    // What the status line shows, in order: its messages, and each text of its part about waiting
    // results, which stands beside them.
    void followStatusLine(QStringList& status);
    // The status line's part about waiting results; its whole text is its tooltip.
    QLabel* waitingLine() const { return engine->findChild<QLabel*>(QStringLiteral("waitingResults")); }
    // The Chief sends its result of sheet 101 with seed: its sequence number once it is acknowledged
    // or given up; empty when neither comes.
    static QString sendUntilSettled(NetPeerProcess& chief, int seed);
    // The office asks the Chief for the result of 101 again (3/1), and the copy it sends is
    // acknowledged: the Chief counts it as delivered.
    static bool askedAgainAndDelivered(NetPeerProcess& chief);
    // What a stored result of the Chief's with seed holds, panel by panel, as read back below.
    static QString storedPanels(int seed);
    // The office's file as Tolka.ldb in the working folder beside a copy of it, sicherung.ldb, opened
    // by that name while another program reads it (other): results wait.
    bool tolkaBesideItsBackup(std::unique_ptr<HeldFile>& other);

    QStringList hosts;
    QString workDir;
    EngineFixture f;
    ZozozNetEngine* engine = nullptr;
};

void TestResultsChief::initTestCase()
{
    hosts = NetnsInterfaces::hosts();
    if (hosts.size() < 3)
        QSKIP("not inside the three-host test namespaces: refusing to open the scoring network on real interfaces");
    LumoPrompt::instance().setTestMode(true);
    workDir = QDir::currentPath();
}

void TestResultsChief::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.error));
    engine = f.engine;
}

void TestResultsChief::cleanup()
{
    LumoPrompt::instance().setWhileOpen({});
    f.tearDown();
    QDir::setCurrent(workDir);
    QSettings().remove(QStringLiteral("ALTERNATIVE_DB"));
}

bool TestResultsChief::startPeer(NetPeerProcess& peer, int host, int kind, int floor)
{
    if (!peer.start(hosts.at(host), QStringLiteral("--scripted-chief"), kind, floor, 0,
            QStringLiteral("peer-%1-%2").arg(kind).arg(floor)))
        return false;
    return RawNetPeer::waitFor([&] { return engine->netIo()->hasApp(TolkaAddress(kind, floor, 0)); }, 10000);
}

bool TestResultsChief::chiefWithSheet101(NetPeerProcess& chief)
{
    if (!startPeer(chief, 1, Chief, 1))
        return false;
    engine->processSendQueue(f.fx->db.getWbIdByStartNr(101));
    const bool sent = chief.waitLine("sent 4/9 101", 5000);
    EngineFixture::spin(200);
    return sent;
}

void TestResultsChief::tick(int n)
{
    f.tick(n);
}

bool TestResultsChief::tickUntil(const std::function<bool()>& cond, int maxTicks)
{
    for (int k = 0; k < maxTicks && !cond(); ++k)
        tick();
    return cond();
}

QStringList TestResultsChief::lines(NetPeerProcess& peer, const QString& prefix)
{
    return peer.linesStartingWith(prefix);
}

void TestResultsChief::followStatusLine(QStringList& status)
{
    connect(engine, &QStatusBar::messageChanged, this, [&status](const QString& text) { status << text; });
    connect(engine->findChild<ZozozWaitingResults*>(), &ZozozWaitingResults::lineChanged, this,
        [&status](const QString& text) {
            if (!text.isEmpty())
                status << text;
        });
}

QString TestResultsChief::sendUntilSettled(NetPeerProcess& chief, int seed)
{
    chief.command(QString("result 101 3 %1").arg(seed));
    QString sent;
    if (!chief.waitLine("sent 5/1 101 ", 5000, &sent))
        return QString();
    const QString seq = sent.section(' ', 3);
    const bool settled = RawNetPeer::waitFor(
        [&] { return lines(chief, "acked " + seq).size() + lines(chief, "failed " + seq).size() > 0; }, 10000);
    return settled ? seq : QString();
}

bool TestResultsChief::askedAgainAndDelivered(NetPeerProcess& chief)
{
    QString resent;
    return chief.waitLine("got 3/1 101", 5000) && chief.waitLine("sent 5/1 101 ", 5000, &resent)
        && chief.waitLine("acked " + resent.section(' ', 3), 5000);
}

QString TestResultsChief::storedPanels(int seed)
{
    QStringList panels;
    for (int p = 1; p <= 3; ++p)
        panels << QString("%1:%2").arg(p).arg(ScriptedChief::panelWertung(seed, p).AbzugSchw);
    return panels.join(' ');
}

bool TestResultsChief::tolkaBesideItsBackup(std::unique_ptr<HeldFile>& other)
{
    VararazavIzidaDB& db = f.fx->db;
    if (!QDir::setCurrent(f.dir.path()))
        return false;
    for (const char* name : { "Tolka.ldb", "sicherung.ldb" }) {
        QFile::remove(name);
        if (!QFile::copy(db.fileName, name))
            return false;
    }
    db.close();
    if (!db.open("Tolka.ldb"))
        return false;
    other.reset(new HeldFile(f.dir.filePath("Tolka.ldb"), "BEGIN; SELECT COUNT(*) FROM wertung;"));
    return other->holds();
}

void TestResultsChief::sheetsWaitForTheChiefsAnswer()
{
    NetPeerProcess chief;
    QVERIFY(startPeer(chief, 1, Chief, 1));
    // The floor stays in its handshake, so nothing but the changed sheets goes to the Chief.
    chief.command("wettkampf none");
    chief.command("answer silent");
    EngineFixture::spin(100);
    for (int nr : { 101, 102, 103 }) {
        Starter_t s;
        QVERIFY(f.fx->db.getStarterByID(s, f.fx->db.getWbIdByStartNr(nr)));
        s.Bestleistung = quint16(nr);
        QVERIFY(f.fx->db.updateStarter(&s) > 0);
    }
    QVERIFY(chief.waitLine("got 4/3 101 ", 5000));
    // Unanswered, the next sheet waits: half a second of real time brings nothing.
    EngineFixture::spin(500);
    QCOMPARE(lines(chief, "got 4/3").size(), 1);

    tick(5);
    QVERIFY(chief.waitLine("got 4/3 102 ", 5000));
    QVERIFY(EngineFixture::shown("warn").join(' ').contains("Startnummer <b>101</b>"));
    QVERIFY(EngineFixture::shown("warn").join(' ').contains("Keine Antwort vom Chief"));
    chief.command("answer ok");
    EngineFixture::spin(100);
    tick(5);
    // 102 went unanswered as well; 103 is answered and nothing is left.
    QVERIFY(chief.waitLine("sent 4/9 103", 5000));
    QVERIFY(RawNetPeer::waitFor(
        [&] { return engine->currentMessage() == QString("Wertungsbogen 103 an den Chief gesendet"); }, 3000));
    QCOMPARE(EngineFixture::shown("warn").size(), 2);
    QStringList order;
    for (const QString& l : lines(chief, "got 4/3"))
        order << l.section(' ', 2, 2);
    QCOMPARE(order, QStringList({ "101", "102", "103" }));
}

void TestResultsChief::resultWithOfficialsStoredOnce()
{
    NetPeerProcess chief;
    QVERIFY(startPeer(chief, 1, Chief, 1));
    // The Chief knows the sheet of 101.
    engine->processSendQueue(f.fx->db.getWbIdByStartNr(101));
    QVERIFY(chief.waitLine("sent 4/9 101", 5000));

    QSignalSpy present(engine, SIGNAL(wertungPresent(int)));
    chief.command("officials Otto Anna1 Sven1 Anna2 Sven2 Anna3 Sven3");
    chief.command("result 101 3 6");
    QVERIFY(present.wait(5000));
    chief.command("result 101 3 6");
    QVERIFY(chief.waitLine("sent 5/1 101", 5000));
    QVERIFY(chief.waitLine("sent 5/1 101", 5000));
    QVERIFY(RawNetPeer::waitFor(
        [&] { return engine->currentMessage() == QString("Wertungsbogen 101 identisch zum Chief"); }, 5000));
    QCOMPARE(present.count(), 1);

    const QList<QStringList> rows = RawSqlite::rows(f.fx->db.fileName,
        "SELECT Gericht, Ansager, Schreiber, Obmann, AbzugSchw, Startnummer FROM wertung ORDER BY Gericht;");
    QCOMPARE(rows.size(), 3);
    for (int p = 1; p <= 3; ++p) {
        const Wertung_t w = ScriptedChief::panelWertung(6, p);
        QCOMPARE(rows.at(p - 1),
            QStringList({ QString::number(p), QString("Anna%1").arg(p), QString("Sven%1").arg(p), "Otto",
                QString::number(w.AbzugSchw), "101" }));
    }
}

void TestResultsChief::unstoredResultIsNotAcknowledged()
{
    NetPeerProcess chief;
    QVERIFY(chiefWithSheet101(chief));
    const QString file = f.fx->db.fileName;
    QVERIFY(RawSqlite::exec(
        file, "CREATE TRIGGER nostore BEFORE INSERT ON wertung BEGIN SELECT RAISE(ABORT, 'kein Platz'); END;"));

    // Every resend is handled anew and fails again: the Chief gives up and says so, and the office
    // keeps the result.
    const int acked = lines(chief, "acked").size();
    chief.command("result 101 3 6");
    QVERIFY(chief.waitLine("sent 5/1 101 ", 5000));
    QVERIFY(chief.waitLine("failed ", 10000));
    QCOMPARE(lines(chief, "acked").size(), acked);
    QCOMPARE(RawSqlite::value(file, "SELECT count(*) FROM wertung;"), QString("0"));
    QCOMPARE(engine->waitingResults(), 1);
    const QStringList told = EngineFixture::shown("warn");
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith("Die Wertung für den Starter <b>101</b> vom Chief 1 konnte nicht gespeichert "
                                     "werden:<br>kein Platz<br><br>Der Chief hat für sie keine Empfangsbestätigung "
                                     "erhalten. Sie geht nicht verloren"),
        qPrintable(told.first()));

    // Once the file takes it again, the office stores it and asks the Chief for it: that copy is
    // acknowledged.
    QVERIFY(RawSqlite::exec(file, "DROP TRIGGER nostore;"));
    tick();
    QVERIFY(RawNetPeer::waitFor([&] { return engine->waitingResults() == 0; }, 3000));
    QVERIFY(askedAgainAndDelivered(chief));
    QCOMPARE(RawSqlite::value(file, panelsSql), storedPanels(6));
    QCOMPARE(lines(chief, "failed").size(), 1);
}

void TestResultsChief::resultIsAcknowledgedWhileAQuestionIsOpen()
{
    NetPeerProcess chief;
    QVERIFY(chiefWithSheet101(chief));
    const QString file = f.fx->db.fileName;

    // The result comes in while the box waits for the user: stored and acknowledged meanwhile.
    bool acked = false;
    QString rows;
    const int before = lines(chief, "acked").size();
    LumoPrompt::instance().setWhileOpen([&](const LumoPrompt::Shown&) {
        chief.command("result 101 3 6");
        acked = RawNetPeer::waitFor([&] { return lines(chief, "acked").size() == before + 1; }, 5000);
        rows = RawSqlite::value(file, "SELECT count(*) FROM wertung;");
    });
    engine->displayWarning(QStringLiteral("Bitte bestätigen"));
    LumoPrompt::instance().setWhileOpen({});
    QVERIFY(acked);
    QCOMPARE(rows, QString("3"));
    QVERIFY(lines(chief, "failed").isEmpty());
}

void TestResultsChief::resultWhileAnotherProgramHolds_data()
{
    QTest::addColumn<QByteArray>("hold"); // what the other program runs and keeps open
    QTest::addColumn<int>("holdMs"); // by the program's clock until it lets go

    const QByteArray reader("BEGIN; SELECT COUNT(*) FROM wertung;"); // another office comparing, a backup
    const QByteArray writer("BEGIN IMMEDIATE; DELETE FROM wertung WHERE 0;"); // a writer before its commit
    const QByteArray alone("BEGIN EXCLUSIVE;"); // a writer in its commit, a vacuum: nothing is read meanwhile
    // Within the Chief's resends: a copy or the office's own try stores it, and it is acknowledged.
    QTest::newRow("read 0.3 s") << reader << 300;
    QTest::newRow("read 1 s") << reader << 1000;
    QTest::newRow("read 1.7 s") << reader << 1700;
    QTest::newRow("write 1 s") << writer << 1000;
    // As long as the Chief resends: its last copy, given up as it goes out, meets the hold's end.
    // Acknowledged and no box, or the box and stored afterwards.
    QTest::newRow("read 2 s") << reader << 2000;
    // Longer than the resends: the Chief gives up, one box says the office keeps the result, and
    // the office stores it once the file is free, without anybody asking the Chief again.
    QTest::newRow("read 3 s") << reader << 3000;
    QTest::newRow("read 10 s") << reader << 10000;
    QTest::newRow("write 3 s") << writer << 3000;
    QTest::newRow("write 10 s") << writer << 10000;
    QTest::newRow("alone 3 s") << alone << 3000;
}

// Another program holds the file while a Chief's result comes in: the result is not acknowledged
// until it is stored, the status line says it waits, it is stored exactly once however long the
// hold lasts, the windows never stand still for more than 100 ms, and a box comes only when the
// Chief's resends are over without it stored, a note when it is stored then. The Chief sending it
// again later stores nothing twice.
void TestResultsChief::resultWhileAnotherProgramHolds()
{
    QFETCH(QByteArray, hold);
    QFETCH(int, holdMs);
    NetPeerProcess chief;
    QVERIFY(chiefWithSheet101(chief));
    const QString file = f.fx->db.fileName;
    QSignalSpy present(engine, SIGNAL(wertungPresent(int)));
    QStringList status;
    followStatusLine(status);
    std::unique_ptr<HeldFile> other(new HeldFile(file, hold.constData()));
    QVERIFY2(other->holds(), qPrintable(other->error));
    // The longest time the event loop went without its timer while the file was held all along, in
    // real time (the seam cannot see a thread standing still). Once it is free, a store takes as
    // long as the disk does.
    qint64 stall = 0;
    bool heldAtTick = true;
    QElapsedTimer sinceTick;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] {
        const qint64 gap = sinceTick.restart();
        const bool held = other->holds();
        if (held && heldAtTick)
            stall = qMax(stall, gap);
        heldAtTick = held;
    });
    other->releaseAfterClock(holdMs);
    sinceTick.start();
    ticker.start(5);
    const QString seq = sendUntilSettled(chief, 6);
    QVERIFY(!seq.isEmpty());
    const bool acked = !lines(chief, "acked " + seq).isEmpty();
    // No box while the Chief still sends it again; the box follows its last resend, unless the
    // file was free by then.
    const QStringList early = EngineFixture::shown("warn");
    if (!acked)
        QVERIFY(
            RawNetPeer::waitFor([&] { return !EngineFixture::shown("warn").isEmpty() || present.count() > 0; }, 3000));
    // The rest of a long hold passes by a fast clock: nobody sends anything meanwhile.
    if (other->holds()) {
        FastClock fast;
        QVERIFY(RawNetPeer::waitFor([&] { return !other->holds(); }, 10000));
    }
    QVERIFY(RawNetPeer::waitFor([&] { return present.count() > 0; }, 3000));
    EngineFixture::spin(300);
    ticker.stop();
    other.reset();

    QVERIFY2(status.contains("Wertungsbogen 101 vom Chief 1 wartet: die Datenbank ist gerade gesperrt"),
        qPrintable(status.join(" | ")));
    QVERIFY2(stall < 100, qPrintable(QString("the event loop stood still for %1 ms").arg(stall)));
    QCOMPARE(present.count(), 1);
    QCOMPARE(RawSqlite::value(file, panelsSql), storedPanels(6));
    QVERIFY2(status.lastIndexOf("Wertungsbogen 101 vom Chief erhalten")
            > status.indexOf("Wertungsbogen 101 vom Chief 1 wartet: die Datenbank ist gerade gesperrt"),
        qPrintable(status.join(" | ")));
    const bool told = !EngineFixture::shown("warn").isEmpty();
    if (holdMs < 2000)
        QVERIFY(acked);
    if (holdMs > 2000)
        QVERIFY(!acked && told);
    if (acked)
        QCOMPARE(lines(chief, "acked " + seq).size(), 1);
    if (!told) {
        QCOMPARE(EngineFixture::notificationTexts(), QStringList());
    } else {
        QVERIFY(lines(chief, "acked " + seq).isEmpty());
        QCOMPARE(early, QStringList());
        QCOMPARE(EngineFixture::shown("warn"),
            QStringList(QString("Die Wertung für den Starter <b>101</b> vom Chief 1 konnte noch nicht gespeichert "
                                "werden:<br>%1<br><br>Der Chief hat keine Empfangsbestätigung erhalten. Die Wertung "
                                "geht nicht verloren: das Programm speichert sie selbst, sobald das andere Programm "
                                "die Datenbank freigibt, und sagt es dann.")
                            .arg(LumoDB::lockedText().toHtmlEscaped())));
        QCOMPARE(EngineFixture::notificationTexts(), QStringList(storedNote));
    }
    // Once stored, it is asked of the Chief again, whose copy is acknowledged: the Chief ends with
    // it delivered, also where it gave up the copy that was stored.
    QVERIFY(askedAgainAndDelivered(chief));
    QCOMPARE(present.count(), 1);
    // The Chief sends it again by hand: found stored, acknowledged, not stored a second time.
    LumoPrompt::instance().clearShown();
    QString again = sendUntilSettled(chief, 6);
    QVERIFY(!again.isEmpty() && !lines(chief, "acked " + again).isEmpty());
    QCOMPARE(present.count(), 1);
    QCOMPARE(status.last(), QString("Wertungsbogen 101 identisch zum Chief"));
    // A corrected result takes its place.
    again = sendUntilSettled(chief, 7);
    QVERIFY(!again.isEmpty() && !lines(chief, "acked " + again).isEmpty());
    QCOMPARE(RawSqlite::value(file, panelsSql), storedPanels(7));
    // Nothing is left to be told or stored later.
    LumoClock::instance().advance(5000);
    EngineFixture::spin(100);
    QCOMPARE(EngineFixture::shown("warn"), QStringList());
    QCOMPARE(present.count(), 2);
    QCOMPARE(engine->waitingResults(), 0);
    QVERIFY(waitingLine()->isHidden());
}

void TestResultsChief::resultWhileTheFileCannotBeUsed_data()
{
    QTest::addColumn<QString>("state"); // of the file when the office opened it
    QTest::addColumn<QString>("reason"); // why nothing can be stored, as the user is told; empty: free
    QTest::newRow("held exclusively") << "exclusive" << LumoDB::lockedText();
    QTest::newRow("held for writing") << "writing" << LumoDB::lockedText();
    QTest::newRow("damaged and declined") << "damaged" << LumoDB::damagedText();
    QTest::newRow("newer write version") << "newer" << LumoDB::newerWriteFormatText();
    QTest::newRow("free") << "free" << QString();
}

// The file could not be used when the office opened it, and the floors go on scoring: a result is
// not acknowledged, waits, and is told once with the true reason; nothing is written into the file
// until it is opened again ("Erneut öffnen"), and then the result is stored once by the office
// itself. The Chief sending it again later stores nothing twice.
void TestResultsChief::resultWhileTheFileCannotBeUsed()
{
    QFETCH(QString, state);
    QFETCH(QString, reason);
    NetPeerProcess chief;
    QVERIFY(chiefWithSheet101(chief));
    VararazavIzidaDB& db = f.fx->db;
    const QString file = db.fileName;
    const QByteArray sound = RawSqlite::fileBytes(file);
    db.close();
    std::unique_ptr<HeldFile> other;
    QString error;
    if (state == "exclusive" || state == "writing")
        other.reset(new HeldFile(file, state == "exclusive" ? "BEGIN EXCLUSIVE;" : "BEGIN IMMEDIATE;"));
    else if (state == "damaged")
        QVERIFY2(RawSqlite::zeroTablePage(file, "starter", &error), qPrintable(error));
    else if (state == "newer")
        QVERIFY2(RawSqlite::markNewerWriteVersion(file, &error), qPrintable(error));
    QVERIFY(!other || other->holds());
    {
        // Opening waits for a held file by the clock.
        FastClock clock;
        QCOMPARE(db.open(file), reason.isEmpty());
    }
    const QByteArray opened = RawSqlite::fileBytes(file);
    LumoPrompt::instance().clearShown();
    QSignalSpy present(engine, SIGNAL(wertungPresent(int)));
    QStringList status;
    followStatusLine(status);

    const QString seq = sendUntilSettled(chief, 6);
    QVERIFY(!seq.isEmpty());
    if (!reason.isEmpty()) {
        QVERIFY(lines(chief, "acked " + seq).isEmpty());
        // Once the Chief's resends are over, one box with the true reason.
        QVERIFY(RawNetPeer::waitFor([] { return !EngineFixture::shown("warn").isEmpty(); }, 3000));
        EngineFixture::spin(600);
        QCOMPARE(EngineFixture::shown("warn"),
            QStringList(QString("Die Wertung für den Starter <b>101</b> vom Chief 1 konnte noch nicht gespeichert "
                                "werden:<br>%1<br><br>Der Chief hat keine Empfangsbestätigung erhalten. Die Wertung "
                                "geht nicht verloren: das Programm speichert sie selbst, sobald die Datenbank auf "
                                "der Startseite mit <b>Erneut öffnen</b> wieder geöffnet ist, und sagt es dann.")
                            .arg(reason.toHtmlEscaped())));
        const QString waits = QString("Wertungsbogen 101 vom Chief 1 wartet: %1")
                                  .arg(reason == LumoDB::lockedText() ? "die Datenbank ist gerade gesperrt" : reason);
        QVERIFY2(status.contains(waits), qPrintable(status.join(" | ")));
        QVERIFY(waitingLine()->isVisible());
        QCOMPARE(waitingLine()->toolTip(), waits);
        QCOMPARE(present.count(), 0);

        // The floor corrects the result meanwhile: the newer one takes the place of the one kept.
        const QString corrected = sendUntilSettled(chief, 7);
        QVERIFY(!corrected.isEmpty() && lines(chief, "acked " + corrected).isEmpty());
        QCOMPARE(engine->waitingResults(), 1);

        // The other program lets go, the file is mended: still nothing is written into it until it
        // is opened again.
        other.reset();
        QCOMPARE(RawSqlite::fileBytes(file), opened);
        if (state == "damaged" || state == "newer") {
            QFile mended(file);
            QVERIFY(mended.open(QIODevice::WriteOnly) && mended.write(sound) == sound.size());
        }
        const QByteArray freed = RawSqlite::fileBytes(file);
        LumoClock::instance().advance(2000);
        EngineFixture::spin(300);
        QCOMPARE(RawSqlite::fileBytes(file), freed);
        QCOMPARE(present.count(), 0);
        QCOMPARE(engine->waitingResults(), 1);
        // Nothing was asked meanwhile: a competition the file cannot tell is not compared.
        QVERIFY2(EngineFixture::shown("ask").isEmpty(), qPrintable(EngineFixture::shown("ask").join('\n')));
        // Ending now would lose it: asked first, and "Nein" keeps the office going with it.
        LumoPrompt::instance().pushAnswer(QMessageBox::No);
        QVERIFY(!engine->mayEnd(nullptr));
        const QStringList asked = EngineFixture::shown("ask");
        QVERIFY2(asked.size() == 1, qPrintable(asked.join("\n")));
        picture(QStringLiteral("waiting-%1").arg(state), QMessageBox::Warning, EngineFixture::shown("warn").value(0));
        picture(QStringLiteral("ending-%1").arg(state), QMessageBox::Question, asked.first());
        QVERIFY2(asked.first().contains("<b>101</b> vom Chief 1") && asked.first().contains(reason.toHtmlEscaped()),
            qPrintable(asked.first()));
        QCOMPARE(engine->waitingResults(), 1);

        // Opened again as the start face's button does.
        db.close();
        QVERIFY(ApplicationWindow::reopenDatabase(&db, nullptr, QStringLiteral("Test")));
        QVERIFY(RawNetPeer::waitFor([&] { return present.count() > 0; }, 3000));
        QCOMPARE(EngineFixture::notificationTexts(), QStringList(storedNote));
        // The Chief, asked for it, sends it again: that copy is acknowledged.
        QVERIFY(askedAgainAndDelivered(chief));
    } else {
        QCOMPARE(lines(chief, "acked " + seq).size(), 1);
    }
    const int latest = reason.isEmpty() ? 6 : 7;
    QCOMPARE(present.count(), 1);
    QCOMPARE(RawSqlite::value(file, panelsSql), storedPanels(latest));
    for (const QString& box : EngineFixture::shown("warn")) {
        QVERIFY2(!box.contains("unbekannten Starter") && !box.contains(LumoDB::errorText(LumoDB::ErrProtected))
                && !box.contains("berücksichtigt"),
            qPrintable(box));
    }
    QCOMPARE(EngineFixture::shown("warn").size(), reason.isEmpty() ? 0 : 1);

    // The Chief sends it again: found stored and acknowledged, not stored twice.
    LumoPrompt::instance().clearShown();
    const QString again = sendUntilSettled(chief, latest);
    QVERIFY(!again.isEmpty() && !lines(chief, "acked " + again).isEmpty());
    QCOMPARE(present.count(), 1);
    QCOMPARE(status.last(), QString("Wertungsbogen 101 identisch zum Chief"));
    LumoClock::instance().advance(5000);
    EngineFixture::spin(100);
    QCOMPARE(EngineFixture::shown("warn"), QStringList());
    QCOMPARE(engine->waitingResults(), 0);
    QVERIFY(waitingLine()->isHidden());
}

void TestResultsChief::uncomparedChiefIsAskedFirst_data()
{
    QTest::addColumn<bool>("whileHeld"); // the result comes while the file is held (kept), or after
    QTest::addColumn<int>("answer"); // to "Die Wettkampfdaten sind unterschiedlich!"
    QTest::addColumn<int>("openMs"); // by the program's clock while the user reads the question
    QTest::newRow("kept, answered Yes") << true << int(QMessageBox::Yes) << 0;
    QTest::newRow("kept, answered No") << true << int(QMessageBox::No) << 0;
    QTest::newRow("arriving, answered Yes") << false << int(QMessageBox::Yes) << 0;
    QTest::newRow("arriving, answered No") << false << int(QMessageBox::No) << 0;
    // Longer than the Chief's resends and the box about a result it gave up.
    QTest::newRow("arriving, read 3 s, answered Yes") << false << int(QMessageBox::Yes) << 3000;
    QTest::newRow("arriving, read 3 s, answered No") << false << int(QMessageBox::No) << 3000;
}

// A Chief of "Kreispokal" connects to the office of "Landesmeisterschaft" while another program
// holds the file: its competition cannot be compared then, and nothing is asked. Before its first
// result is stored, kept or arriving, the question of the connection is asked, with its
// consequences: Yes stores it, No sets the floor aside and stores nothing. From the question on,
// one box at most: none about the file, which nothing holds then, and one for the refusal that
// says what the Chief shows.
void TestResultsChief::uncomparedChiefIsAskedFirst()
{
    QFETCH(bool, whileHeld);
    QFETCH(int, answer);
    QFETCH(int, openMs);
    NetPeerProcess chief;
    QVERIFY(chiefWithSheet101(chief));
    chief.command("wettkampf 2024-05-11 Kreispokal");
    const QString file = f.fx->db.fileName;
    HeldFile other(file, "BEGIN EXCLUSIVE;");
    QVERIFY2(other.holds(), qPrintable(other.error));
    // The handshake goes as far as it can without the file, and waits there: no question, no
    // thresholds made up, the floor not set aside.
    QVERIFY(tickUntil([&] { return engine->floorState(0) == 4; }, 20));
    QVERIFY(chief.waitLine("sent 4/1", 3000));
    tick(5);
    QCOMPARE(engine->floorState(0), 4);
    QVERIFY(lines(chief, "got 3/4").isEmpty());
    QCOMPARE(EngineFixture::shown("ask"), QStringList());

    QSignalSpy present(engine, SIGNAL(wertungPresent(int)));
    if (whileHeld) {
        const QString seq = sendUntilSettled(chief, 6);
        QVERIFY(!seq.isEmpty() && lines(chief, "acked " + seq).isEmpty());
        QCOMPARE(engine->waitingResults(), 1);
    }
    int warnedBefore = -1;
    LumoPrompt::instance().setWhileOpen([&](const LumoPrompt::Shown& box) {
        if (box.kind != "ask" || !box.text.contains("Wettkampfdaten") || warnedBefore >= 0)
            return;
        warnedBefore = EngineFixture::shown("warn").size();
        if (openMs == 0)
            return;
        // The user reads: the Chief's copies come meanwhile until it gives the result up.
        if (!whileHeld)
            chief.waitLine("failed ", 5000);
        for (int ms = 0; ms < openMs; ms += 500) {
            LumoClock::instance().advance(500);
            EngineFixture::spin(20);
        }
        EngineFixture::spin(200);
    });
    LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));
    QVERIFY(other.release());
    if (!whileHeld) {
        // Free again, the floor goes on where it waited.
        QVERIFY(tickUntil([&] { return !lines(chief, "got 3/4").isEmpty(); }, 5));
        chief.command("result 101 3 6");
        QVERIFY(chief.waitLine("sent 5/1 101 ", 5000));
    } else {
        tick();
    }
    const auto competitionAsked = [] {
        QStringList asked;
        for (const QString& text : EngineFixture::shown("ask"))
            if (text.contains("Wettkampfdaten"))
                asked << text;
        return asked;
    };
    QVERIFY(RawNetPeer::waitFor([&] { return !competitionAsked().isEmpty(); }, 5000));
    const QStringList asked = competitionAsked();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().contains("Die Wettkampfdaten sind unterschiedlich!")
            && asked.first().contains("<b>Chief 1:</b><br>Kreispokal am 11.05.2024")
            && asked.first().contains("Landesmeisterschaft am 11.05.2024"),
        qPrintable(asked.first()));
    // The Chief gave its copies up while the question was open, or before it came.
    const bool gaveUp = whileHeld || openMs > 0;
    // Whether any copy of the Chief's result was acknowledged.
    const auto resultAcked = [&] {
        for (const QString& sent : lines(chief, "sent 5/1 101 "))
            if (lines(chief, "acked ").contains("acked " + sent.section(' ', 3, 3)))
                return true;
        return false;
    };
    if (answer == QMessageBox::Yes) {
        QVERIFY(RawNetPeer::waitFor([&] { return present.count() > 0; }, 5000));
        QCOMPARE(RawSqlite::value(file, panelsSql), storedPanels(6));
        // The Chief, asked for it, ends with it delivered.
        if (gaveUp)
            QVERIFY(askedAgainAndDelivered(chief));
        else
            QVERIFY(RawNetPeer::waitFor(resultAcked, 5000));
        QVERIFY(tickUntil([&] { return engine->floorState(0) == 9; }, 20));
    } else {
        QVERIFY(RawNetPeer::waitFor([&] { return engine->waitingResults() == 0; }, 5000));
        // A Chief still sending it has its next copy refused, and acknowledged.
        if (!gaveUp)
            QVERIFY(RawNetPeer::waitFor(resultAcked, 5000));
        EngineFixture::spin(300);
        QCOMPARE(engine->floorState(0), int(ZozozNetEngine::StateUnusable));
        QCOMPARE(RawSqlite::value(file, "SELECT count(*) FROM wertung;"), QString("0"));
        QCOMPARE(present.count(), 0);
    }
    tick(3);
    QVERIFY(warnedBefore >= 0);
    const QStringList told = EngineFixture::shown("warn").mid(warnedBefore);
    for (const QString& box : told)
        QVERIFY2(!box.contains("sobald das andere Programm die Datenbank freigibt"), qPrintable(box));
    if (answer == QMessageBox::Yes) {
        QCOMPARE(told, QStringList());
    } else {
        // One box for the refusal, in the Chief's true state: never acknowledged, or acknowledged;
        // a Chief set aside is not asked to send it again.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().startsWith("Wertung von unbrauchbarem <b>Chief 1</b> für Starter <b>101</b> empfangen!")
                && told.first().contains("Sie müssen diese Wertung vom Chief ausdrucken!")
                && !told.first().contains("noch einmal gesendet"),
            qPrintable(told.first()));
        QCOMPARE(told.first().contains("Der Chief hat für die Wertung keine Empfangsbestätigung erhalten: die Wertung "
                                       "für den Starter 101 vom Chief 1 ist nicht gespeichert."),
            gaveUp);
        QCOMPARE(resultAcked(), !gaveUp);
    }
    QCOMPARE(competitionAsked().size(), 1);
}

// A result kept for one file waits for that file alone: another file opened meanwhile gets what
// the Chief sends it then, drops nothing kept for the first and is never tried with it; the first,
// opened again, gets its result, and the note names only what went into it.
void TestResultsChief::keptForItsOwnFileOnly()
{
    NetPeerProcess chief;
    QVERIFY(chiefWithSheet101(chief));
    VararazavIzidaDB& db = f.fx->db;
    const QString first = db.fileName;
    const QString second = f.dir.filePath("kopie.ldb");
    QVERIFY(QFile::copy(first, second));
    std::unique_ptr<HeldFile> other(new HeldFile(first, "BEGIN EXCLUSIVE;"));
    QVERIFY2(other->holds(), qPrintable(other->error));
    const QString seq = sendUntilSettled(chief, 6);
    QVERIFY(!seq.isEmpty() && lines(chief, "acked " + seq).isEmpty());
    QCOMPARE(engine->waitingResults(), 1);

    // The copy is opened, and the Chief sends a corrected result: it goes into the copy.
    db.close();
    QVERIFY(db.open(second));
    const QString corrected = sendUntilSettled(chief, 7);
    QVERIFY(!corrected.isEmpty() && !lines(chief, "acked " + corrected).isEmpty());
    QCOMPARE(RawSqlite::value(second, panelsSql), storedPanels(7));
    QCOMPARE(engine->waitingResults(), 1);
    QCOMPARE(waitingLine()->toolTip(),
        QString("Wertungsbogen 101 vom Chief 1 wartet auf die Datenbank %1").arg(QFileInfo(first).fileName()));
    QCOMPARE(EngineFixture::notificationTexts(), QStringList());

    // The first file is free again: still nothing of it goes into the copy.
    other.reset();
    const QByteArray copy = RawSqlite::fileBytes(second);
    LumoClock::instance().advance(3000);
    EngineFixture::spin(300);
    QCOMPARE(RawSqlite::fileBytes(second), copy);
    QCOMPARE(RawSqlite::value(first, "SELECT count(*) FROM wertung;"), QString("0"));
    QCOMPARE(engine->waitingResults(), 1);
    QCOMPARE(EngineFixture::notificationTexts(), QStringList());

    // Opened again, the first file gets what waited for it; asked, the Chief sends its latest.
    db.close();
    QVERIFY(db.open(first));
    QVERIFY(RawNetPeer::waitFor([&] { return engine->waitingResults() == 0; }, 3000));
    QCOMPARE(EngineFixture::notificationTexts(), QStringList(storedNote));
    QVERIFY(askedAgainAndDelivered(chief));
    QCOMPARE(RawSqlite::value(first, panelsSql), storedPanels(7));
    QCOMPARE(RawSqlite::fileBytes(second), copy);
    QVERIFY(waitingLine()->isHidden());
}

void TestResultsChief::keptForItsFileHoweverNamed_data()
{
    QTest::addColumn<QString>("keptAs"); // how the office named the file when the result was kept
    QTest::addColumn<QString>("openedAs"); // how the dialog names it when it is opened again
    QTest::newRow("relative, then its absolute path") << "relative"
                                                      << "absolute";
    QTest::newRow("with ./, then its absolute path") << "dot"
                                                     << "absolute";
    QTest::newRow("through a link, then its absolute path") << "link"
                                                            << "absolute";
    QTest::newRow("its absolute path, then a link") << "absolute"
                                                    << "link";
}

// The office opened its file by one name, a result of it waits while another program reads it,
// a copy is opened, and the file again through "Datenbank öffnen" by another name: it is the same
// file, and once the other program lets go the result is stored there; nothing is left waiting,
// and ending asks nothing.
void TestResultsChief::keptForItsFileHoweverNamed()
{
    QFETCH(QString, keptAs);
    QFETCH(QString, openedAs);
    NetPeerProcess chief;
    QVERIFY(chiefWithSheet101(chief));
    VararazavIzidaDB& db = f.fx->db;
    const QString file = db.fileName;
    const QString copy = f.dir.filePath("andere.ldb");
    QFile::remove(copy);
    QVERIFY(QFile::copy(file, copy));
    QVERIFY(QDir::setCurrent(f.dir.path()));
    QFile::remove("link.ldb");
    QVERIFY(QFile::link(QFileInfo(file).fileName(), "link.ldb"));
    const auto named = [&](const QString& how) {
        if (how == "relative")
            return QFileInfo(file).fileName();
        if (how == "dot")
            return "./" + QFileInfo(file).fileName();
        if (how == "link")
            return keptAs == how ? QString("link.ldb") : f.dir.filePath("link.ldb");
        return file;
    };
    db.close();
    QVERIFY(db.open(named(keptAs)));

    std::unique_ptr<HeldFile> other(new HeldFile(file, "BEGIN; SELECT COUNT(*) FROM wertung;"));
    QVERIFY2(other->holds(), qPrintable(other->error));
    const QString seq = sendUntilSettled(chief, 6);
    QVERIFY(!seq.isEmpty() && lines(chief, "acked " + seq).isEmpty());
    QCOMPARE(engine->waitingResults(), 1);

    Office office;
    LumoPrompt& prompt = LumoPrompt::instance();
    prompt.pushFileName(copy);
    prompt.pushChoice(0); // "alternativ"
    QVERIFY(office.openDatabase(&db));
    QCOMPARE(db.fileName, copy);
    // The line follows at the next try, with the name the file was opened by.
    const QString waitsForIt
        = QString("Wertungsbogen 101 vom Chief 1 wartet auf die Datenbank %1").arg(QFileInfo(named(keptAs)).fileName());
    QVERIFY2(RawNetPeer::waitFor([&] { return waitingLine()->toolTip() == waitsForIt; }, 3000),
        qPrintable(waitingLine()->toolTip()));
    prompt.pushFileName(named(openedAs));
    prompt.pushChoice(0);
    {
        FastClock clock;
        QVERIFY(office.openDatabase(&db));
    }
    QCOMPARE(db.fileName, named(openedAs));
    const QString waits("Wertungsbogen 101 vom Chief 1 wartet: die Datenbank ist gerade gesperrt");
    QVERIFY2(RawNetPeer::waitFor([&] { return waitingLine()->toolTip() == waits; }, 3000),
        qPrintable(waitingLine()->toolTip()));

    other.reset();
    tick();
    QVERIFY(RawNetPeer::waitFor([&] { return engine->waitingResults() == 0; }, 3000));
    QCOMPARE(RawSqlite::value(file, panelsSql), storedPanels(6));
    QVERIFY(askedAgainAndDelivered(chief));
    QVERIFY(waitingLine()->isHidden());
    prompt.clearShown();
    QVERIFY(engine->mayEnd(nullptr));
    QCOMPARE(EngineFixture::shown("ask"), QStringList());
}

// Another file takes the name of the one a result waits for (a backup copied over it as the
// standard file): that is not the result's file, nothing of it goes there, and the line and the
// question at the end say which file it waits for.
void TestResultsChief::keptForAFileReplacedMeanwhile()
{
    NetPeerProcess chief;
    QVERIFY(chiefWithSheet101(chief));
    VararazavIzidaDB& db = f.fx->db;
    std::unique_ptr<HeldFile> other;
    QVERIFY(tolkaBesideItsBackup(other));
    const QString seq = sendUntilSettled(chief, 6);
    QVERIFY(!seq.isEmpty() && lines(chief, "acked " + seq).isEmpty());

    Office office;
    LumoPrompt::instance().pushFileName(f.dir.filePath("sicherung.ldb"));
    LumoPrompt::instance().pushChoice(1); // "Standard"
    QVERIFY(office.openDatabase(&db));
    QCOMPARE(db.fileName, QString("Tolka.ldb"));
    other.reset();
    tick(2);
    QCOMPARE(engine->waitingResults(), 1);
    QCOMPARE(RawSqlite::value(f.dir.filePath("Tolka.ldb"), "SELECT count(*) FROM wertung;"), QString("0"));
    QCOMPARE(waitingLine()->toolTip(),
        QString("Wertungsbogen 101 vom Chief 1 wartet auf die Datenbank Tolka.ldb (vor dem Ersetzen)"));
    LumoPrompt::instance().clearShown();
    LumoPrompt::instance().pushAnswer(QMessageBox::No);
    QVERIFY(!engine->mayEnd(nullptr));
    const QStringList asked = EngineFixture::shown("ask");
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().contains("sie gehört zur Datenbank Tolka.ldb (vor dem Ersetzen), die nicht geöffnet ist"),
        qPrintable(asked.first()));
}

// A result waits while another program reads the file, and a backup is renamed over the open file
// meanwhile (a new file under its name): the file the office holds is gone and can take nothing any
// more. The Chief's copies are not acknowledged, nothing of the result goes into the backup; one box
// says in German what happened and how to keep the result (a copy made with "Speichern unter"), the
// line says that it waits for that copy, and the question at the end why it is not stored.
void TestResultsChief::openFileReplacedWhileAResultWaits()
{
    NetPeerProcess chief;
    QVERIFY(chiefWithSheet101(chief));
    std::unique_ptr<HeldFile> other;
    QVERIFY(tolkaBesideItsBackup(other));
    LumoPrompt::instance().clearShown();
    chief.command("result 101 3 6");
    QString sent;
    QVERIFY(chief.waitLine("sent 5/1 101 ", 5000, &sent));
    const QString seq = sent.section(' ', 3);
    // While the Chief sends it again.
    QCOMPARE(::rename("sicherung.ldb", "Tolka.ldb"), 0);
    QVERIFY(RawNetPeer::waitFor([&] { return !lines(chief, "failed " + seq).isEmpty(); }, 10000));
    QCOMPARE(lines(chief, "acked " + seq), QStringList());
    other.reset();
    tick(3);

    QCOMPARE(engine->waitingResults(), 1);
    QCOMPARE(RawSqlite::value("Tolka.ldb", "SELECT count(*) FROM wertung;"), QString("0"));
    QCOMPARE(lines(chief, "acked " + seq), QStringList());
    QCOMPARE(waitingLine()->toolTip(),
        QString("Wertungsbogen 101 vom Chief 1 wartet auf eine Kopie der ersetzten Datenbank Tolka.ldb (mit "
                "\"Speichern...\")"));
    const QStringList told = EngineFixture::shown("warn");
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains("Die Datenbank 'Tolka.ldb' wurde außerhalb des Programms durch eine andere Datei "
                                   "ersetzt: sie selbst gibt es nicht mehr, und in ihr kann nichts mehr gespeichert "
                                   "werden."),
        qPrintable(told.first()));
    QVERIFY2(told.first().contains("mit \"Speichern...\" unter einem neuen Namen"), qPrintable(told.first()));
    QVERIFY2(!told.first().contains("readonly"), qPrintable(told.first()));
    picture("open-file-replaced", QMessageBox::Warning, told.first());

    LumoPrompt::instance().clearShown();
    LumoPrompt::instance().pushAnswer(QMessageBox::No);
    QVERIFY(!engine->mayEnd(nullptr));
    const QStringList asked = EngineFixture::shown("ask");
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().contains("in ihr kann nichts mehr gespeichert werden."), qPrintable(asked.first()));
    picture("open-file-replaced-end", QMessageBox::Question, asked.first());
}

void TestResultsChief::keptResultRefusedByTheFile_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("the file refuses the write") << "write";
    QTest::newRow("the sheet is gone") << "sheet";
}

// A kept result that the file refuses for another cause than a lock, once it is free: a write
// refused (a full disk, a sheet that can no longer take it) keeps it waiting, told once with the
// cause, and stored when the cause is gone; a sheet gone makes it one that can never be stored,
// and the box says that it is not stored and must be sent again from the Chief.
void TestResultsChief::keptResultRefusedByTheFile()
{
    QFETCH(QString, cause);
    NetPeerProcess chief;
    QVERIFY(chiefWithSheet101(chief));
    const QString file = f.fx->db.fileName;
    if (cause == "write")
        QVERIFY(RawSqlite::exec(
            file, "CREATE TRIGGER nostore BEFORE INSERT ON wertung BEGIN SELECT RAISE(ABORT, 'kein Platz'); END;"));
    else
        QVERIFY(RawSqlite::exec(file, "DELETE FROM starterliste WHERE StartNr = 101;"));
    std::unique_ptr<HeldFile> other(new HeldFile(file, "BEGIN EXCLUSIVE;"));
    QVERIFY2(other->holds(), qPrintable(other->error));
    const QString seq = sendUntilSettled(chief, 6);
    QVERIFY(!seq.isEmpty() && lines(chief, "acked " + seq).isEmpty());
    QVERIFY(RawNetPeer::waitFor([] { return !EngineFixture::shown("warn").isEmpty(); }, 3000));
    LumoPrompt::instance().clearShown();

    other.reset();
    tick(3);
    const QStringList told = EngineFixture::shown("warn");
    QCOMPARE(told.size(), 1);
    if (cause == "write") {
        QCOMPARE(told.first(),
            QString("Die wartende Wertung für den Starter <b>101</b> vom Chief 1 konnte nicht gespeichert werden:<br>"
                    "kein Platz<br><br>Der Chief hat für sie keine Empfangsbestätigung erhalten. Sie wartet weiter: "
                    "das Programm versucht es wieder, bis die Datenbank sie annimmt (etwa wenn auf dem Datenträger "
                    "wieder Platz ist), und sagt es dann."));
        QCOMPARE(engine->waitingResults(), 1);
        QCOMPARE(waitingLine()->toolTip(), QString("Wertungsbogen 101 vom Chief 1 wartet: kein Platz"));
        // Told once for its cause, and stored as soon as the cause is gone.
        tick(3);
        QCOMPARE(EngineFixture::shown("warn").size(), 1);
        QVERIFY(RawSqlite::exec(file, "DROP TRIGGER nostore;"));
        tick();
        QVERIFY(RawNetPeer::waitFor([&] { return engine->waitingResults() == 0; }, 3000));
        QCOMPARE(RawSqlite::value(file, panelsSql), storedPanels(6));
        QCOMPARE(EngineFixture::notificationTexts(), QStringList(storedNote));
    } else {
        QVERIFY2(told.first().startsWith("Wertung für unbekannten Starter <b>101</b> empfangen!")
                && told.first().contains("Der Chief hat für die Wertung keine Empfangsbestätigung erhalten: die "
                                         "Wertung für den Starter 101 vom Chief 1 ist nicht gespeichert und muss vom "
                                         "Chief noch einmal gesendet werden."),
            qPrintable(told.first()));
        QCOMPARE(engine->waitingResults(), 0);
        QCOMPARE(RawSqlite::value(file, "SELECT count(*) FROM wertung;"), QString("0"));
        QCOMPARE(EngineFixture::notificationTexts(), QStringList());
    }
    QVERIFY(waitingLine()->isHidden());
}

// The Chief goes while its result waits: the status line says that it waits beside the news of
// the Chief gone; once stored, the note says so and that the Chief, which could not be asked for
// it again, may still show it as not delivered.
void TestResultsChief::chiefGoneWhileItsResultWaits()
{
    NetPeerProcess chief;
    QVERIFY(chiefWithSheet101(chief));
    const QString file = f.fx->db.fileName;
    std::unique_ptr<HeldFile> other(new HeldFile(file, "BEGIN EXCLUSIVE;"));
    QVERIFY2(other->holds(), qPrintable(other->error));
    const QString seq = sendUntilSettled(chief, 6);
    QVERIFY(!seq.isEmpty() && lines(chief, "acked " + seq).isEmpty());
    const QString waits("Wertungsbogen 101 vom Chief 1 wartet: die Datenbank ist gerade gesperrt");
    QCOMPARE(waitingLine()->toolTip(), waits);

    chief.command("quit");
    QVERIFY(RawNetPeer::waitFor([&] { return !engine->netIo()->hasApp(f.chief1); }, 5000));
    QCOMPARE(engine->currentMessage(), QString("Chief 1 DISconnected."));
    QVERIFY(waitingLine()->isVisible());
    QCOMPARE(waitingLine()->toolTip(), waits);

    other.reset();
    tick();
    QVERIFY(RawNetPeer::waitFor([&] { return engine->waitingResults() == 0; }, 3000));
    QCOMPARE(RawSqlite::value(file, panelsSql), storedPanels(6));
    QVERIFY2(EngineFixture::notificationTexts().contains(QString(
                 "Wertungen gespeichert |  | Die wartende Wertung für den Starter 101 ist jetzt gespeichert. Der "
                 "Chief 1 ist nicht verbunden und zeigt die Wertung für den Starter 101 vielleicht noch als nicht "
                 "übertragen.")),
        qPrintable(EngineFixture::notificationTexts().join('\n')));
    QVERIFY(waitingLine()->isHidden());
}

void TestResultsChief::displaysFollowTheRunningFloor()
{
    NetPeerProcess chief, display;
    QVERIFY(startPeer(chief, 1, Chief, 1));
    chief.command("list 101:1000 102:1100 103:1200");
    for (int nr : { 101, 102, 103 })
        engine->processSendQueue(f.fx->db.getWbIdByStartNr(nr));
    QVERIFY(chief.waitLine("sent 4/9 103", 5000));
    // A display is greeted with the competition, the factors and the result lists.
    QVERIFY(startPeer(display, 2, Anzeige, 1));
    QVERIFY(display.waitLine("got 4/1 Landesmeisterschaft", 5000));
    QVERIFY(display.waitLine("got 2/10 98", 5000));
    QVERIFY(display.waitLine("got 2/5 4", 5000));

    // While the floor is still settling a result is stored but no list goes out.
    QVERIFY(tickUntil([&] { return engine->floorState(0) == 5; }, 30));
    QSignalSpy present(engine, SIGNAL(wertungPresent(int)));
    chief.command("result 101 2 1");
    QVERIFY(present.wait(5000));
    EngineFixture::spin(300);
    QCOMPARE(lines(display, "got 2/5").size(), 1);

    // Running: each result is followed by the new list of its category.
    QVERIFY(tickUntil([&] { return engine->floorState(0) == 9; }, 40));
    chief.command("result 102 2 2");
    QVERIFY(present.wait(5000));
    QVERIFY(display.waitLine("got 2/5 ", 5000));
    chief.command("result 103 3 3");
    QVERIFY(present.wait(5000));
    QVERIFY(display.waitLine("got 2/5 ", 5000));
    QCOMPARE(present.count(), 3);
    QCOMPARE(lines(display, "got 2/5").size(), 3);

    // A display asks for starters: the one that exists, then the whole list.
    display.command("request 101 999");
    QVERIFY(display.waitLine("got 2/7 101 ", 5000));
    QVERIFY(display.waitLine("got 2/5 4", 5000));
    QCOMPARE(lines(display, "got 2/7").size(), 1);

    // A hand-scored result goes to its floor's display the same way; factors go to every display.
    engine->sendHandwertung(f.fx->db.getWbIdByStartNr(103));
    QVERIFY(display.waitLine("got 2/7 103 ", 5000));
    QVERIFY(display.waitLine("got 2/5 4", 5000));
    engine->sendFactors();
    QVERIFY(display.waitLine("got 2/10 98", 5000));
}

void TestResultsChief::chiefGoneWhileAsked()
{
    // The office restarted with every start of floor 1 scored; its Chief comes with an empty list,
    // so each sheet is asked about before it goes. The Chief ends while the first question is open.
    for (int nr : { 101, 102, 103 }) {
        Wertung_t w;
        memset(&w, 0, sizeof w);
        w.WbID = f.fx->db.getWbIdByStartNr(nr);
        w.WettID = f.fx->wettId;
        w.State = 4;
        w.Gericht = 1;
        QVERIFY(f.fx->db.insertWertung(&w) > 0);
    }
    NetPeerProcess chief;
    QVERIFY(startPeer(chief, 1, Chief, 1));
    chief.command("list");
    bool gone = false;
    int sentBefore = -1;
    LumoPrompt::instance().setWhileOpen([&](const LumoPrompt::Shown& box) {
        if (box.kind != "ask" || sentBefore >= 0)
            return;
        chief.command("quit");
        gone = RawNetPeer::waitFor([&] { return !engine->netIo()->hasApp(f.chief1); }, 5000)
            && engine->floorState(0) == 0;
        sentBefore = f.sentTo(f.chief1);
    });
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    QVERIFY(tickUntil([&] { return sentBefore >= 0; }, 40));
    LumoPrompt::instance().setWhileOpen({});
    QVERIFY(gone);
    QVERIFY(chief.linesStartingWith("got 4/3").isEmpty());

    // Answered after it had gone: nothing more goes out to it, and no box per sheet says so.
    tick(20);
    QCOMPARE(f.sentTo(f.chief1), sentBefore);
    QCOMPARE(EngineFixture::shown("ask").size(), 1);
    QStringList failures;
    for (const QString& t : EngineFixture::shown("warn"))
        if (t.contains("konnte nicht an den Chief gesendet werden"))
            failures << t;
    QCOMPARE(failures, QStringList());
    const QStringList notes = EngineFixture::notificationTexts();
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.first().contains("101, 102, 103"), qPrintable(notes.first()));
}

int main(int argc, char** argv)
{
    if (ScriptedChief::wanted(argc, argv))
        return ScriptedChief::run(argc, argv);
    QApplication app(argc, argv);
    TestResultsChief t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_resultschief.moc"
