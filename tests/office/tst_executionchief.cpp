// lumo-test: veth 2
// lumo-test: timeout 300
// The execution face end to end: a scripted Chief in the other network namespace announces a
// starter, sends the final score and the whole result; the live results window shows them on the
// floor's scoreboard and list, and the face runs its reaction to the stored result.
#include "office/durchfuehrungfenster.h"
#include "office/lumotextview.h"
#include "office/resizelabel.h"
#include "office/wertungviewer.h"
#include "office/zozozergebnisseeinlesen.h"
#include "office/zozoznetengine.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "net/tolkanetio.h"
#include "scoring/startergebnislist.h"
#include "web/recordcheck.h"

#include "enginefixture.h"
#include "netnsinterfaces.h"
#include "netpeerprocess.h"
#include "rawnetpeer.h"
#include "scriptedchief.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest/QtTest>

namespace {
struct CountingCheck : RecordCheck
{
    static QList<int>& checked()
    {
        static QList<int> ids;
        return ids;
    }
    // Runs inside every check: what the live window shows at that moment.
    static std::function<void()>& whileChecking()
    {
        static std::function<void()> hook;
        return hook;
    }
    using RecordCheck::RecordCheck;
    void checkRecord(int WbId) override
    {
        checked() << WbId;
        if (whileChecking())
            whileChecking()();
    }
};

bool isYellow(QWidget* w)
{
    const QColor yellow(QStringLiteral("yellow"));
    return (w->autoFillBackground() && w->palette().color(w->backgroundRole()) == yellow)
        || w->palette().color(w->foregroundRole()) == yellow;
}
} // namespace

class TestExecutionChief : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void finalScoreAndResultReachTheLiveWindow();

private:
    QStringList hosts;
    EngineFixture f;
};

void TestExecutionChief::initTestCase()
{
    hosts = NetnsInterfaces::hosts();
    if (hosts.size() < 2)
        QSKIP("not inside the two-host test namespaces: refusing to open the scoring network on real interfaces");
    LumoPrompt::instance().setTestMode(true);
}

void TestExecutionChief::finalScoreAndResultReachTheLiveWindow()
{
    QVERIFY2(f.setUp(), qPrintable(f.error));
    RecordCheck::factory() = [](QObject* parent) { return new CountingCheck(parent); };
    ZozozNetEngine* engine = f.engine;

    QWidget application;
    application.resize(1100, 800);
    auto* face = new DurchfuehrungFenster(&application, &f.fx->db, &f.reglement, engine);
    face->resize(1100, 800);
    application.show();
    face->show();
    QPushButton* results = nullptr;
    for (QPushButton* b : face->buttonColumn()->findChildren<QPushButton*>())
        if (b->text() == "Ergebnisse")
            results = b;
    QVERIFY(results);
    results->click();
    QCOMPARE(face->mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* sub = face->mdiArea()->subWindowList().first();
    sub->resize(880, 700);
    auto* live = qobject_cast<ZozozErgebnisseEinlesen*>(sub->widget());
    QVERIFY(live);
    // The window's font is fitted to its new width; then floor 2's list is marked.
    LumoClock::instance().advance(400);
    QCoreApplication::processEvents();
    live->resultView(1)->setPlainText("unverändert");

    NetPeerProcess chief;
    QVERIFY(chief.start(hosts.at(1), QStringLiteral("--scripted-chief"), Chief, 1, 0, QStringLiteral("chief-1")));
    QVERIFY(RawNetPeer::waitFor([&] { return engine->netIo()->hasApp(TolkaAddress(Chief, 1, 0)); }, 10000));
    engine->processSendQueue(f.fx->db.getWbIdByStartNr(101));
    QVERIFY(chief.waitLine("sent 4/9 101", 5000));

    // The floor's buttons ask its Chief.
    for (QPushButton* b : live->findChildren<QPushButton*>())
        if (b->text() == "alle Wertungen") {
            b->click();
            break;
        }
    QVERIFY(chief.waitLine("got 3/1 0", 5000));

    chief.command("next 101");
    WertungViewer* board = live->scoreboard(0);
    QVERIFY(RawNetPeer::waitFor([&] { return board->name()->text() == "Anna Alt"; }, 5000));
    QCOMPARE(board->number()->text(), QString("101"));
    chief.command("score 101 4 3 4058 3900");
    QVERIFY(RawNetPeer::waitFor([&] { return board->total()->text() == "40,58"; }, 5000));
    QVERIFY(isYellow(board));
    QVERIFY(!isYellow(live->scoreboard(1)));
    chief.command("platz 2");
    QVERIFY(RawNetPeer::waitFor([&] { return board->info()->toPlainText().contains("2. Platz"); }, 5000));

    // The face's reaction comes queued, after the live window has refreshed the floor's list.
    QString listWhileChecking;
    CountingCheck::whileChecking() = [&] { listWhileChecking = live->resultView(0)->toPlainText(); };
    QSignalSpy present(engine, SIGNAL(wertungPresent(int)));
    chief.command("result 101 3 6");
    QVERIFY(present.wait(5000));
    const int wb = f.fx->db.getWbIdByStartNr(101);
    // The list of the floor is refreshed at once, the face's reaction follows queued.
    StartErgebnisList list;
    f.fx->db.getErgebnisListe(list, f.fx->wettId, -1, QString());
    QString shown;
    for (const StartErgebnisList_t* e : list)
        if (e->Startnummer == 101)
            shown = StartErgebnisList::pointsText(StartErgebnisList::ModeProgress, e);
    QVERIFY(!shown.isEmpty() && shown != StartErgebnisList::pointsText(StartErgebnisList::ModeProgress, nullptr));
    const QString floor1 = live->resultView(0)->toPlainText();
    QVERIFY2(floor1.contains("Anna Alt") && floor1.contains(shown), qPrintable(floor1));
    QCOMPARE(live->resultView(1)->toPlainText(), QString("unverändert"));
    QTRY_COMPARE(CountingCheck::checked(), QList<int>({ wb }));
    QCOMPARE(listWhileChecking, floor1);

    QVERIFY(face->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/office/executionchief.png")));

    // "Ergebnisse" again: the same window, nothing new.
    results->click();
    QCOMPARE(face->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(face->mdiArea()->activeSubWindow(), sub);

    chief.command("quit");
    delete face;
    RecordCheck::factory() = nullptr;
    CountingCheck::whileChecking() = nullptr;
    f.tearDown();
}

int main(int argc, char** argv)
{
    if (ScriptedChief::wanted(argc, argv))
        return ScriptedChief::run(argc, argv);
    QApplication app(argc, argv);
    TestExecutionChief t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_executionchief.moc"
