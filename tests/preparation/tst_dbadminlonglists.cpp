// "letzte Änderungen" with 60 starters ticked: each Attest/Fehlt question and the box naming the
// scored ones, as the entries administration builds them, fits the screen with its buttons.
#include "preparation/zozozdbadmin.h"
#include "preparation/zozozwblisting.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/reglementdb.h"
#include "core/zozozsettings.h"

#include "boxcheck.h"
#include "officefixture.h"
#include "rawsqlite.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

// Sends one set of entries through the administration's attest() for three states of their
// results, on two screen sizes. The office file and its starters are made once and shared by all
// data rows, so each row first rebuilds the results table and only then creates the
// administration. The box opens inside attest(), so a hook measures it while it is up, and the
// findings are checked after the call returns. The prompt is a single global object, which is why
// its hook and screen area are reset after each row.
class TestDBAdminLongLists : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Declared after dir and therefore destroyed before it, so the fixture is gone when the
    // directory with its file is removed.
    OfficeFixture fx;
    ReglementDB reglement;
    static const int starters = 60;

private slots:
    void initTestCase();
    void cleanup();
    void questionsFitTheScreen_data();
    void questionsFitTheScreen();
};

void TestDBAdminLongLists::initTestCase()
{
    LumoPrompt::instance().setTestMode(true);
    QVERIFY2(fx.create(dir.filePath(QStringLiteral("office.ldb")), 1), qPrintable(fx.lastError));
    for (int i = 0; i < starters; ++i)
        QVERIFY(fx.addStarter(101 + i, QStringLiteral("Clara Clemens-Oberndorfer %1").arg(i)) > 0);
    QVERIFY(reglement.open(OfficeFixture::reglementPath(), true));
    setAutoDisziAdapt(false);
    setDisziIncluded(makeCombinedID(1, 2, 7), true);
}

void TestDBAdminLongLists::cleanup()
{
    // Done here and not at the end of the test, because a failed QVERIFY or QCOMPARE returns early
    // and would leave a hook that refers to dead locals.
    LumoPrompt::instance().setBoxHook({});
    LumoPrompt::instance().setScreenArea(QRect());
}

void TestDBAdminLongLists::questionsFitTheScreen_data()
{
    QTest::addColumn<int>("state"); // of every sheet's one result; 0: none
    QTest::addColumn<QString>("kind"); // of the box that lists them
    QTest::addColumn<QSize>("screen");
    for (const QSize& screen : { QSize(1024, 768), QSize(1280, 1024) }) {
        const int w = screen.width();
        const int h = screen.height();
        QTest::addRow("Sollen folgende Starter wirklich ..., %dx%d", w, h) << 0 << "ask" << screen;
        QTest::addRow("bereits als Attest/Fehlt gekennzeichnet, %dx%d", w, h) << 6 << "choose" << screen;
        QTest::addRow("bereits gewertet, %dx%d", w, h) << 4 << "inform" << screen;
    }
}

void TestDBAdminLongLists::questionsFitTheScreen()
{
    QFETCH(int, state);
    QFETCH(QString, kind);
    QFETCH(QSize, screen);
    QString error;
    // Results of the previous data row are still in the shared file. Without this the rows with
    // state 0 would not be free of results.
    QVERIFY2(RawSqlite::exec(fx.db.fileName, "DELETE FROM wertung;", &error), qPrintable(error));
    if (state != 0) {
        // The SELECT yields one result per starter, so all 60 ticked sheets have the same state
        // and end up in the same box.
        const QByteArray sql = "INSERT INTO wertung (WbID, WettID, State, Gericht) SELECT ID, "
            + QByteArray::number(fx.wettId) + ", " + QByteArray::number(state) + ", 1 FROM starter;";
        QVERIFY2(RawSqlite::exec(fx.db.fileName, sql.constData(), &error), qPrintable(error));
    }
    // The listing is read right after construction, so the results have to be in the file by now.
    ZozozDBAdmin admin(nullptr, &fx.db, &reglement, true);
    int ticked = 0;
    for (QTreeWidgetItemIterator it(admin.sheetListing()->treeWidget()); *it; ++it) {
        // Items without a positive number in this role are passed over and not counted. The
        // comparison with 60 below keeps the test from passing on a short list.
        if ((*it)->data(0, Qt::UserRole).toInt() > 0) {
            (*it)->setCheckState(0, Qt::Checked);
            ++ticked;
        }
    }
    QCOMPARE(ticked, starters);

    const QRect area(QPoint(0, 0), screen);
    LumoPrompt& prompt = LumoPrompt::instance();
    prompt.setScreenArea(area);
    prompt.clearShown();
    QStringList wrong;
    prompt.setBoxHook([&](QDialog* box) {
        // Problems are collected in a list because a QVERIFY in here would leave just the lambda
        // and not the test.
        const QString off = BoxCheck::offScreen(box, area);
        if (!off.isEmpty())
            wrong << off;
        // The last starter is there, by scrolling down.
        auto* scroll = box->findChild<QScrollArea*>();
        auto* label = scroll ? qobject_cast<QLabel*>(scroll->widget()) : nullptr;
        // A maximum of 0 would mean that the whole list fits without scrolling, which counts as
        // wrong too. The name looked for ends in 59, as numbering starts at 0.
        if (!label || scroll->verticalScrollBar()->maximum() <= 0
            || !label->text().contains(QStringLiteral("Clemens-Oberndorfer %1").arg(starters - 1)))
            wrong << QStringLiteral("the list does not scroll to its last starter");
    });
    // Answered so that nothing is written.
    if (kind == QLatin1String("ask"))
        prompt.pushAnswer(QMessageBox::No);
    if (kind == QLatin1String("choose"))
        prompt.pushChoice(LumoPrompt::Closed);
    admin.attest();
    const QList<LumoPrompt::Shown> shown = prompt.shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, kind);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestDBAdminLongLists)
#include "tst_dbadminlonglists.moc"
