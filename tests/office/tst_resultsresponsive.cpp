// lumo-test: veth 3
// lumo-test: timeout 300
// The windows keep answering while another program holds the competition file and the floors'
// Chiefs send results: the execution face and the live results window open, one or two floors
// running, the file held by a reader, a writer or exclusively. What the file makes the GUI thread
// wait is measured by the statements themselves (see GuiStall), not by the scheduler's luck.
#include "office/durchfuehrungfenster.h"
#include "office/zozoznetengine.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "core/vararazavizidadb.h"
#include "net/tolkanetio.h"

#include "enginefixture.h"
#include "guistall.h"
#include "heldfile.h"
#include "netnsinterfaces.h"
#include "netpeerprocess.h"
#include "rawnetpeer.h"
#include "rawsqlite.h"
#include "scriptedchief.h"

#include <QApplication>
#include <QtTest/QtTest>
#include <memory>

class TestResultsResponsive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void windowsAnswerWhileResultsWait_data();
    void windowsAnswerWhileResultsWait();

private:
    // One second of the program clock, with the peers kept heard.
    void tick();

    QStringList hosts;
    EngineFixture f;
};

void TestResultsResponsive::initTestCase()
{
    hosts = NetnsInterfaces::hosts();
    if (hosts.size() < 3)
        QSKIP("not inside the three-host test namespaces: refusing to open the scoring network on real interfaces");
    LumoPrompt::instance().setTestMode(true);
}

void TestResultsResponsive::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.error));
}

void TestResultsResponsive::cleanup()
{
    f.tearDown();
}

void TestResultsResponsive::tick()
{
    f.engine->netIo()->ping();
    EngineFixture::spin(15);
    LumoClock::instance().advance(1000);
    EngineFixture::spin(60);
}

void TestResultsResponsive::windowsAnswerWhileResultsWait_data()
{
    QTest::addColumn<QByteArray>("hold");
    QTest::addColumn<int>("floors");
    const QByteArray reader("BEGIN; SELECT COUNT(*) FROM wertung;");
    const QByteArray writer("BEGIN IMMEDIATE; DELETE FROM wertung WHERE 0;");
    const QByteArray alone("BEGIN EXCLUSIVE;");
    QTest::newRow("reader, one floor") << reader << 1;
    QTest::newRow("reader, two floors") << reader << 2;
    QTest::newRow("writer, one floor") << writer << 1;
    QTest::newRow("writer, two floors") << writer << 2;
    QTest::newRow("exclusive, one floor") << alone << 1;
    QTest::newRow("exclusive, two floors") << alone << 2;
}

// Another program holds the file for 12 s of the program clock while the running floors' Chiefs
// send a result each: nothing that the office does meanwhile (the engine and its retries, the
// execution face and its services, the live results window) keeps the GUI thread in the database
// for more than 300 ms at a time; once the file is free, every result is stored.
void TestResultsResponsive::windowsAnswerWhileResultsWait()
{
    QFETCH(QByteArray, hold);
    QFETCH(int, floors);
    ZozozNetEngine* engine = f.engine;
    QWidget application;
    application.resize(1100, 800);
    auto* face = new DurchfuehrungFenster(&application, &f.fx->db, &f.reglement, engine);
    face->resize(1100, 800);
    application.show();
    face->show();
    face->Einlesen();

    NetPeerProcess chiefs[2];
    for (int i = 0; i < floors; ++i) {
        QVERIFY(chiefs[i].start(hosts.at(i + 1), QStringLiteral("--scripted-chief"), Chief, i + 1, 0,
            QStringLiteral("chief-%1").arg(i + 1)));
        QVERIFY(RawNetPeer::waitFor([&] { return engine->netIo()->hasApp(TolkaAddress(Chief, i + 1, 0)); }, 10000));
        // Lacking every sheet of its floor, it gets them in the handshake.
        chiefs[i].command("list");
    }
    const auto running = [&] { return engine->floorState(0) == 9 && (floors < 2 || engine->floorState(1) == 9); };
    for (int k = 0; k < 60 && !running(); ++k)
        tick();
    QVERIFY(running());
    QVERIFY(chiefs[0].waitLine("got 4/3 101", 5000));
    if (floors > 1)
        QVERIFY(chiefs[1].waitLine("got 4/3 205", 5000));
    EngineFixture::spin(300);

    const QString file = f.fx->db.fileName;
    HeldFile other(file, hold.constData());
    QVERIFY2(other.holds(), qPrintable(other.error));
    GuiStall stall(f.fx->db.handle);
    stall.start();
    chiefs[0].command("result 101 3 6");
    if (floors > 1)
        chiefs[1].command("result 205 3 6");
    // The Chiefs' resends, their giving up, the office's own tries, the box, the status line, the
    // face's services: twelve seconds of the program clock, each waited in real time.
    for (int k = 0; k < 12; ++k)
        tick();
    stall.stop();
    QVERIFY(other.release());

    QVERIFY(RawNetPeer::waitFor([&] { return engine->waitingResults() == 0; }, 5000));
    QCOMPARE(RawSqlite::value(file, "SELECT count(*) FROM wertung;"), QString::number(3 * floors));
    qInfo("longest stretch without the GUI timer %lld ms, of it in the database %lld ms", stall.longestGapMs(),
        stall.longestDatabaseStallMs());
    QVERIFY2(stall.longestDatabaseStallMs() <= 300,
        qPrintable(QString("the windows stood still %1 ms for the file").arg(stall.longestDatabaseStallMs())));
    delete face;
}

int main(int argc, char** argv)
{
    if (ScriptedChief::wanted(argc, argv))
        return ScriptedChief::run(argc, argv);
    QApplication app(argc, argv);
    TestResultsResponsive t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_resultsresponsive.moc"
