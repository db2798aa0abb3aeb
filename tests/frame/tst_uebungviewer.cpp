// The exercise list: what it shows, what a press reports and what a move drags.
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "frame/uebungviewer.h"
#include "lumotestdb.h"

#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QtTest>

namespace {

// Records the drag instead of running it: a real drag waits for the mouse to be released.
class DragViewer : public UebungViewer
{
public:
    using UebungViewer::UebungViewer;

    // Each drag adds one entry here and one to actions, so equal positions belong to the same
    // drag.
    QStringList dragged;
    QList<Qt::DropAction> actions;
    // Takes every format a drag offers; a second format beside the text would show up as an extra
    // entry.
    QStringList formats;

protected:
    // Returns the requested action, as if the drop had been accepted. The drag is freed here
    // because it is never run, and with deleteLater() because the caller may still use the pointer
    // after this returns.
    Qt::DropAction execDrag(QDrag* drag, Qt::DropAction action) override
    {
        dragged << drag->mimeData()->text();
        actions << action;
        formats << drag->mimeData()->formats();
        drag->deleteLater();
        return action;
    }
};

// Appends a new exercise, zeroed apart from these three fields. Numbers and texts too long for
// their arrays are cut. The list must be set to delete its entries, or they leak.
void addUebung(UebungenList& list, const char* nr, const char* text, double ziffer)
{
    auto* u = new Uebung_t();
    qstrncpy(u->Nr, nr, sizeof(u->Nr));
    qstrncpy(u->Text, text, sizeof(u->Text));
    u->Ziffer = ziffer;
    list.append(u);
}

} // namespace

// Each test builds its own viewer and fills it with the same three exercises; only the directory
// and the settings database are shared.
class TestUebungViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheExercises();
    void pressReportsTheNumber_data();
    void pressReportsTheNumber();
    void moveDragsTheNumber_data();
    void moveDragsTheNumber();

private:
    void fill(UebungViewer& viewer);

    // Declared before the database, so it is destroyed after it and the file is closed before its
    // directory is removed.
    QTemporaryDir dir;
    LumoTestDB settings;
};

void TestUebungViewer::initTestCase()
{
    QVERIFY(settings.open(dir.filePath(QStringLiteral("settings.ldb"))));
    LumoProps::instance()->setDatabase(&settings);
    // A comma on purpose: showsTheExercises() can then prove that the points column does not
    // follow this setting.
    QVERIFY(setDezimalSeparator(','));
}

void TestUebungViewer::fill(UebungViewer& viewer)
{
    UebungenList list;
    // The list deletes its exercises when fill() returns. The viewer is used long after that, so
    // it must not hold on to the pointers.
    list.setAutoDelete(true);
    addUebung(list, "1011a", "Reitsitz", 5.5);
    addUebung(list, "1021b", "Damensitz vorwärts", 12.25);
    // The lowest number comes last, so the first row tells whether the viewer sorts: 1011a if not,
    // 1002a if it does.
    addUebung(list, "1002a", "Lenkerstand", 0.8);
    viewer.ListChanged(list);
    // A fixed size, large enough that the cells the tests aim at lie inside the viewport.
    viewer.resize(500, 300);
}

void TestUebungViewer::showsTheExercises()
{
    UebungViewer viewer(nullptr, false);
    fill(viewer);
    QCOMPARE(viewer.topLevelItemCount(), 3);
    QTreeWidgetItem* first = viewer.topLevelItem(0);
    QCOMPARE(first->text(0), QStringLiteral("1011a"));
    QCOMPARE(first->text(1), QStringLiteral("Reitsitz"));
    // A point, whatever the decimal separator setting says.
    QCOMPARE(first->text(2), QStringLiteral(" 5.50"));
    QCOMPARE(viewer.topLevelItem(1)->text(2), QStringLiteral("12.25"));
    QCOMPARE(viewer.topLevelItem(2)->text(0), QStringLiteral("1002a")); // list order without sorting

    QCOMPARE(viewer.headerItem()->text(0), QStringLiteral("ÜbungsNr."));
    QCOMPARE(viewer.headerItem()->text(1), QStringLiteral("Übungstext"));
    QCOMPARE(viewer.headerItem()->text(2), QStringLiteral("Punkte"));
    QVERIFY(!viewer.rootIsDecorated());
    QCOMPARE(viewer.editTriggers(), QAbstractItemView::NoEditTriggers);

    UebungViewer sorted(nullptr, true);
    fill(sorted);
    QCOMPARE(sorted.topLevelItem(0)->text(0), QStringLiteral("1002a"));
}

void TestUebungViewer::pressReportsTheNumber_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("number") << 0;
    QTest::newRow("text") << 1;
    QTest::newRow("value") << 2;
}

void TestUebungViewer::pressReportsTheNumber()
{
    QFETCH(int, column);
    UebungViewer viewer(nullptr, false);
    fill(viewer);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QSignalSpy spy(&viewer, &UebungViewer::uebungSelected);
    // Row 1 is the second exercise, 1021b, as this viewer does not sort. Whichever column is
    // pressed, the number is reported, not the text of the cell.
    const QRect cell = viewer.visualRect(viewer.model()->index(1, column));
    QVERIFY(cell.isValid());
    QTest::mousePress(viewer.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("1021b"));
}

void TestUebungViewer::moveDragsTheNumber_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("drags");
    QTest::newRow("left") << int(Qt::LeftButton) << true;
    QTest::newRow("right") << int(Qt::RightButton) << false;
    // Only the left button alone drags; a check for the left bit by itself would wrongly accept
    // this row.
    QTest::newRow("left and right") << int(Qt::LeftButton | Qt::RightButton) << false;
    QTest::newRow("none") << int(Qt::NoButton) << false;
}

void TestUebungViewer::moveDragsTheNumber()
{
    QFETCH(int, buttons);
    QFETCH(bool, drags);
    DragViewer viewer(nullptr, false);
    fill(viewer);
    // The drag takes the current exercise, so one is set without any press.
    viewer.setCurrentItem(viewer.topLevelItem(0));

    // No minimum distance: the first move drags.
    const QPoint at = viewer.visualRect(viewer.model()->index(0, 1)).center();
    // Built by hand because a move names no button of its own: the held buttons go into the second
    // button argument, which is what the rows vary.
    QMouseEvent move(QEvent::MouseMove, at, viewer.viewport()->mapToGlobal(at), Qt::NoButton, Qt::MouseButtons(buttons),
        Qt::NoModifier);
    QApplication::sendEvent(viewer.viewport(), &move);
    if (drags) {
        QCOMPARE(viewer.dragged, QStringList({ "1011a" }));
        QCOMPARE(viewer.actions, QList<Qt::DropAction>({ Qt::MoveAction }));
        QCOMPARE(viewer.formats, QStringList({ "text/plain" }));
    } else {
        QVERIFY(viewer.dragged.isEmpty());
    }

    // Without a current exercise nothing is dragged.
    viewer.dragged.clear();
    viewer.setCurrentItem(nullptr);
    QApplication::sendEvent(viewer.viewport(), &move);
    QVERIFY(viewer.dragged.isEmpty());
}

QTEST_MAIN(TestUebungViewer)
#include "tst_uebungviewer.moc"
