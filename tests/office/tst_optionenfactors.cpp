// lumo-test: veth 2
// lumo-test: timeout 120
// The options dialog opened from the faces, with the office engine active and a scripted display
// in a second namespace: a changed factor goes to the displays once, when its page is left, and
// only from the execution face.
#include "office/durchfuehrungfenster.h"
#include "office/vorbereitungfenster.h"
#include "office/zozoznetengine.h"
#include "preparation/zozozoptionen.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/zozozsettings.h"
#include "net/tolkanetio.h"

#include "enginefixture.h"
#include "netnsinterfaces.h"
#include "netpeerprocess.h"
#include "rawnetpeer.h"
#include "scriptedchief.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QtTest>

class TestOptionenFactors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void factorsReachTheDisplay_data();
    void factorsReachTheDisplay();

private:
    QStringList hosts;
    EngineFixture f;
};

void TestOptionenFactors::initTestCase()
{
    hosts = NetnsInterfaces::hosts();
    // The scripted display needs a second host, hosts.at(1), so fewer than two hosts means there
    // is nowhere to put it. Skipping here in initTestCase skips every test of the class.
    if (hosts.size() < 2)
        QSKIP("not inside the test namespaces: refusing to open the scoring network on real interfaces");
    LumoPrompt::instance().setTestMode(true);
}

void TestOptionenFactors::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.error));
}

void TestOptionenFactors::cleanup()
{
    f.tearDown();
}

void TestOptionenFactors::factorsReachTheDisplay_data()
{
    QTest::addColumn<bool>("execution");
    QTest::newRow("execution face") << true;
    QTest::newRow("preparation face") << false;
}

void TestOptionenFactors::factorsReachTheDisplay()
{
    QFETCH(bool, execution);
    NetPeerProcess display;
    QVERIFY(display.start(hosts.at(1), QStringLiteral("--scripted-chief"), Anzeige, 1, 0, QStringLiteral("display")));
    QVERIFY(RawNetPeer::waitFor([&] { return f.engine->netIo()->hasApp(TolkaAddress(Anzeige, 1, 0)); }, 10000));
    QVERIFY(display.waitLine("got 2/10 98", 5000)); // the greeting
    EngineFixture::spin(300);
    // The baseline is taken after a further 300 ms, so that factor lines still arriving from the
    // greeting count here and not as the dialog's announcement.
    const int greeted = display.linesStartingWith("got 2/10").size();

    const int cell = makeCombinedID(1, 1, 7);
    QVERIFY(setDisziIncluded(cell, true));
    QWidget application;
    // The two faces are different classes, so one branch is cast to the common base to give the
    // conditional expression a type. Only the execution face is handed the engine.
    ZozozMainWindow* face = execution
        ? static_cast<ZozozMainWindow*>(new DurchfuehrungFenster(&application, &f.fx->db, &f.reglement, f.engine))
        : new VorbereitungFenster(&application, &f.fx->db, &f.reglement);
    application.show();
    face->show();
    QPushButton* button = nullptr;
    for (QPushButton* b : face->buttonColumn()->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Optionen"))
            button = b;
    QVERIFY(button && button->isEnabled());

    bool changed = false;
    QTimer driver;
    // The click below is followed directly by the check of changed, so the dialog has to be
    // operated while click() is still running. This timer does that: it polls every 10 ms until
    // the dialog is visible.
    connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = face->findChild<ZozozOptionen*>();
        if (!dialog || !dialog->isVisible())
            return;
        driver.stop();
        QTabWidget* tabs = dialog->tabWidget();
        // The factors are on the last page but one: with five tabs, count() - 2 gives index 3.
        const int factors = tabs->count() - 2;
        tabs->setCurrentIndex(factors);
        // The page has to be current before this search, because isVisible() is false for boxes on
        // a hidden page.
        for (QDoubleSpinBox* box : tabs->widget(factors)->findChildren<QDoubleSpinBox*>())
            if (box->property("combinedID").toInt() == cell && box->isVisible()) {
                box->setValue(box->value() + 0.5);
                changed = true;
            }
        tabs->setCurrentIndex(0); // leaving the page announces the change
        tabs->setCurrentIndex(factors); // unchanged: nothing more
        tabs->setCurrentIndex(1);
        dialog->close();
    });
    driver.start(10);
    button->click();
    QVERIFY(changed);

    if (execution)
        QVERIFY(RawNetPeer::waitFor([&] { return display.linesStartingWith("got 2/10").size() > greeted; }, 5000));
    // Half a second more gives a wrong second message, or any message in the preparation case,
    // time to arrive. With one greeting line the exact count is then 2 for execution and 1 for
    // preparation.
    EngineFixture::spin(500);
    QCOMPARE(display.linesStartingWith("got 2/10").size(), greeted + (execution ? 1 : 0));
    delete face;
}

int main(int argc, char** argv)
{
    // This comes before QApplication and the tests: a process started in the scripted role runs
    // only that role and returns its exit code.
    if (ScriptedChief::wanted(argc, argv))
        return ScriptedChief::run(argc, argv);
    QApplication app(argc, argv);
    TestOptionenFactors t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_optionenfactors.moc"
