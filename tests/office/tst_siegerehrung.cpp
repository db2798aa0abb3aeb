// lumo-test: veth 4
// lumo-test: timeout 300
// The award ceremony between the office, the scripted Chiefs of floors 1 and 2 and a display of
// floor 1, each in a network namespace of its own: pause requests and result lists on opening,
// the Chiefs' pause checked 2 s later, every choice of category and limit sent to the displays,
// and the end of the ceremony when the dialog closes.
#include "office/durchfuehrungfenster.h"
#include "office/lumotextview.h"
#include "office/rangliste.h"
#include "office/resizelabel.h"
#include "office/zozoznetengine.h"
#include "office/zozozsiegerehrung.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "net/tolkanetio.h"

#include "enginefixture.h"
#include "netnsinterfaces.h"
#include "netpeerprocess.h"
#include "rawnetpeer.h"
#include "resultsfixture.h"
#include "scriptedchief.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest/QtTest>

class TestSiegerehrung : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void chiefNotInPauseIsNamed();
    void choicesGoToTheDisplays();
    void limitBeforeAnyCategory();
    void headingWhole_data();
    void headingWhole();

private:
    bool startPeer(NetPeerProcess& peer, int host, int kind, int floor);
    // Both Chiefs and the display; the Chiefs named report their pause, the dialog opens, its 2 s
    // pass, and the Chiefs' pause requests and the display's result lists have arrived.
    bool openWithPeers(bool chief1Paused, bool chief2Paused);
    bool score(int startNr, int abzug, int state = 4);
    // The display's next 2/12 line: "CATEGORY LIMIT".
    QString nextCeremony();
    bool closed();

    QStringList hosts;
    EngineFixture f;
    NetPeerProcess chief1, chief2, display;
    QPointer<ZozozSiegerehrung> dialog;
    int womenId = 0;
    int menId = 0;
};

void TestSiegerehrung::initTestCase()
{
    hosts = NetnsInterfaces::hosts();
    if (hosts.size() < 4)
        QSKIP("not inside the four-host test namespaces: refusing to open the scoring network on real interfaces");
    LumoPrompt::instance().setTestMode(true);
}

void TestSiegerehrung::init()
{
    QVERIFY2(f.setUp(2), qPrintable(f.error));
    // Two categories: women (101, 102, 103 Fehlt) and men (104).
    QVERIFY(f.fx->addStarter(104, QStringLiteral("Emil Ernst"), 1) > 0);
    womenId = makeCombinedID(1, 2, 7);
    menId = makeCombinedID(1, 1, 7);
    QVERIFY(score(101, 4000));
    QVERIFY(score(102, 2000));
    QVERIFY(score(103, 0, 6));
    QVERIFY(score(104, 3000));
}

void TestSiegerehrung::cleanup()
{
    delete dialog;
    for (NetPeerProcess* p : { &chief1, &chief2, &display })
        p->kill();
    f.tearDown();
}

bool TestSiegerehrung::startPeer(NetPeerProcess& peer, int host, int kind, int floor)
{
    if (!peer.start(hosts.at(host), QStringLiteral("--scripted-chief"), kind, floor, 0,
            QStringLiteral("peer-%1-%2").arg(kind).arg(floor)))
        return false;
    return RawNetPeer::waitFor([&] { return f.engine->netIo()->hasApp(TolkaAddress(kind, floor, 0)); }, 10000);
}

bool TestSiegerehrung::score(int startNr, int abzug, int state)
{
    Wertung_t w = ResultsFixture::wertung(f.fx->db.getWbIdByStartNr(startNr), f.fx->wettId, 1, 1000, state);
    w.Startnummer = startNr;
    w.AbzugSchw = abzug;
    return f.fx->db.insertWertung(&w) > 0;
}

QString TestSiegerehrung::nextCeremony()
{
    QString line;
    if (!display.waitLine(QStringLiteral("got 2/12 "), 5000, &line))
        return QStringLiteral("nothing");
    return line.mid(9);
}

bool TestSiegerehrung::openWithPeers(bool chief1Paused, bool chief2Paused)
{
    if (!startPeer(chief1, 1, Chief, 1) || !startPeer(chief2, 2, Chief, 2) || !startPeer(display, 3, Anzeige, 1))
        return false;
    // The Chiefs' answers are in the engine's mirrors before the check runs, whenever real time
    // lets its timer fire.
    const QList<QPair<NetPeerProcess*, bool>> answers { { &chief1, chief1Paused }, { &chief2, chief2Paused } };
    for (int i = 0; i < answers.size(); ++i) {
        if (!answers.at(i).second)
            continue;
        answers.at(i).first->command(QStringLiteral("pause 1"));
        if (!RawNetPeer::waitFor([&] { return f.engine->floorMirror(i)->pause == 1; }, 5000))
            return false;
    }
    dialog = new ZozozSiegerehrung(nullptr, &f.fx->db, &f.reglement, f.engine);
    dialog->show();
    // The category list waits for the check of the Chiefs.
    if (dialog->categoryWidget()->isEnabled() || !EngineFixture::shown("ask").isEmpty())
        return false;
    LumoClock::instance().advance(2000);
    return chief1.waitLine(QStringLiteral("got 2/8 1"), 5000) && chief2.waitLine(QStringLiteral("got 2/8 1"), 5000)
        && display.waitLine(QStringLiteral("got 2/5 "), 5000);
}

bool TestSiegerehrung::closed()
{
    return RawNetPeer::waitFor(
        [&] {
            // A dialog closed from the program deletes itself on the next turn of the event loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return dialog.isNull();
        },
        3000);
}

void TestSiegerehrung::chiefNotInPauseIsNamed()
{
    LumoPrompt::instance().pushAnswer(QMessageBox::Abort);
    QVERIFY(openWithPeers(true, false));
    const QStringList asked = EngineFixture::shown("ask");
    QCOMPARE(asked.size(), 1);
    QVERIFY2(
        asked.first().contains("<b>Flächen 2</b> befinden sich <b>nicht in der Pause!</b>"), qPrintable(asked.first()));
    // Abort closes the dialog, which ends the ceremony on the displays.
    QVERIFY(closed());
    QCOMPARE(nextCeremony(), QString("0 0"));
}

void TestSiegerehrung::choicesGoToTheDisplays()
{
    QVERIFY(openWithPeers(true, true));
    QVERIFY(EngineFixture::shown("ask").isEmpty());
    QVERIFY(dialog->categoryWidget()->isEnabled());

    // The categories of the result list, each once.
    QButtonGroup* categories = dialog->categoryGroup();
    QCOMPARE(categories->buttons().size(), 2);
    QAbstractButton* women = categories->button(womenId);
    QVERIFY(women && categories->button(menId));

    dialog->resize(1000, 600);
    women->click();
    QCOMPARE(nextCeremony(), QString("%1 0").arg(womenId));
    QCOMPARE(dialog->rankingPage()->title()->text(), QString("<html>%1</html>").arg(women->text().toHtmlEscaped()));
    const QString page = dialog->rankingPage()->view()->toPlainText();
    QVERIFY2(page.contains("Anna Alt") && page.contains("Berta Bach"), qPrintable(page));
    QVERIFY2(page.indexOf("Berta Bach") < page.indexOf("Anna Alt"), qPrintable(page));
    // Fehlt is not honoured; the men are another category.
    QVERIFY2(!page.contains("Carla Cramer") && !page.contains("Emil Ernst"), qPrintable(page));

    // Up to a place: the box's 6, then 8.
    dialog->limitGroup()->button(2)->click();
    QCOMPARE(nextCeremony(), QString("%1 6").arg(womenId));
    QVERIFY(dialog->placeSpinBox()->isEnabled());
    dialog->placeSpinBox()->setValue(8);
    QCOMPARE(nextCeremony(), QString("%1 8").arg(womenId));
    dialog->limitGroup()->button(1)->click();
    QCOMPARE(nextCeremony(), QString("%1 3").arg(womenId));
    QVERIFY(!dialog->placeSpinBox()->isEnabled());

    // The page starts over at its end.
    dialog->rankingPage()->view()->verticalScrollBar()->setValue(1);
    emit dialog->rankingPage()->endPage();
    QCOMPARE(dialog->rankingPage()->view()->verticalScrollBar()->value(), 0);

    QCoreApplication::processEvents();
    QVERIFY(dialog->grab().save(LUMO_BUILD_DIR "/siegerehrung.png"));

    dialog->close();
    QVERIFY(closed());
    QCOMPARE(nextCeremony(), QString("0 0"));
}

void TestSiegerehrung::limitBeforeAnyCategory()
{
    QVERIFY(openWithPeers(true, true));
    dialog->limitGroup()->button(1)->click();
    // Every category, under the title "Diszi".
    QCOMPARE(nextCeremony(), QString("-1 3"));
    QCOMPARE(dialog->rankingPage()->title()->text(), QString("<html>Diszi</html>"));
    const QString page = dialog->rankingPage()->view()->toPlainText();
    QVERIFY2(page.contains("Anna Alt") && page.contains("Emil Ernst"), qPrintable(page));
}

void TestSiegerehrung::headingWhole_data()
{
    QTest::addColumn<QSize>("face"); // the execution face on a screen of that size
    QTest::newRow("1280x1024") << QSize(1280, 960);
    QTest::newRow("1024x768") << QSize(1024, 704);
}

void TestSiegerehrung::headingWhole()
{
    // Opened from the execution face as the user does, at the size it gets there.
    QFETCH(QSize, face);
    QWidget application;
    auto* execution = new DurchfuehrungFenster(&application, &f.fx->db, &f.reglement, nullptr);
    execution->resize(face);
    application.resize(face);
    application.show();
    QVERIFY(QTest::qWaitForWindowExposed(&application));
    bool looked = false;
    // A failed check returns from here; the dialog is closed all the same.
    const auto look = [&] {
        QAbstractButton* women = dialog->categoryGroup()->button(womenId);
        women->setChecked(true);
        dialog->selectDiszi(womenId);
        QCoreApplication::processEvents();
        QVERIFY(application.grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/office/siegerehrung-%1x%2.png")
                                            .arg(face.width())
                                            .arg(face.height())));
        ResizeLabel* title = dialog->rankingPage()->title();
        QCOMPARE(title->text(), QString("<html>%1</html>").arg(women->text().toHtmlEscaped()));
        // Its fitted font fits the height the label got, with whatever the label draws around it.
        const QSize needed = title->sizeHint();
        QVERIFY2(needed.height() <= title->height() && needed.width() <= title->width(),
            qPrintable(QString("heading needs %1x%2, has %3x%4")
                           .arg(needed.width())
                           .arg(needed.height())
                           .arg(title->width())
                           .arg(title->height())));
        looked = true;
    };
    QTimer::singleShot(0, this, [&] {
        QMdiSubWindow* sub = execution->mdiArea()->subWindowList().value(0);
        dialog = sub ? qobject_cast<ZozozSiegerehrung*>(sub->widget()) : nullptr;
        if (dialog) {
            look();
            dialog->close();
        }
    });
    execution->Siegerehrung();
    QVERIFY(looked);
}

int main(int argc, char** argv)
{
    if (ScriptedChief::wanted(argc, argv))
        return ScriptedChief::run(argc, argv);
    QApplication app(argc, argv);
    TestSiegerehrung t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_siegerehrung.moc"
