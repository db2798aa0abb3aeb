// The scroll area of the dialogs: fits its dialog, zooms with Ctrl and the wheel up to twice the
// application font, lets arrow keys through when there is nothing to scroll, and follows a finger.
#include "frame/lumotoucharea.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/QtTest>

namespace {

// Remembers the keys that reached it.
class KeyDialog : public QDialog
{
public:
    // In order of arrival, so a test can check the sequence as well as the set.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        keys << e->key();
        // Passing the key on keeps QDialog's own handling, such as Escape; recording must not
        // change the behaviour.
        QDialog::keyPressEvent(e);
    }
};

// The widget has no parent; setWidget of the scroll area takes ownership. The number of rows
// decides whether there is anything to scroll.
QWidget* contents(int rows)
{
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    for (int i = 0; i < rows; ++i)
        layout->addWidget(new QLabel(QStringLiteral("Zeile %1 mit etwas Text").arg(i)));
    return w;
}

void ctrlWheel(LumoTouchArea* area, int notches)
{
    const QPointF pos(10, 10);
    // Qt reports 120 units for one notch of a usual wheel, so -3 notches become a single event
    // with -360. The event goes to the viewport, where a real wheel event would arrive.
    QWheelEvent e(pos, area->viewport()->mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
        Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &e);
}

} // namespace

class TestLumoTouchArea : public QObject
{
    Q_OBJECT

private slots:
    void fitsItsDialog();
    void ctrlWheelZooms();
    void arrowKeysReachTheDialog();
    void fingerScrolls();
};

void TestLumoTouchArea::fitsItsDialog()
{
    QDialog dialog;
    auto* area = new LumoTouchArea(&dialog);
    // The test gives the dialog no layout: the area must have created one and put itself into it.
    QCOMPARE(dialog.layout()->indexOf(area), 0);
    QVERIFY(area->widgetResizable());
    QCOMPARE(area->frameShape(), QFrame::NoFrame);
    QWidget* w = contents(3);
    area->setWidget(w);
    // The hint is that of the contents plus 30 pixels each way: contents of 200 x 60 would give
    // 230 x 90.
    QCOMPARE(area->sizeHint(), w->sizeHint() + QSize(30, 30));
    // The dialog has not been shown yet, so setWidget itself must have resized it.
    QCOMPARE(dialog.size(), area->sizeHint());
    QVERIFY(area->viewport()->testAttribute(Qt::WA_AcceptTouchEvents));

    // Never larger than the screen.
    QDialog big;
    auto* bigArea = new LumoTouchArea(&big);
    bigArea->setWidget(contents(200));
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    QVERIFY(big.height() <= screen.height());
    QVERIFY(big.width() <= screen.width());
}

void TestLumoTouchArea::ctrlWheelZooms()
{
    QFont appFont = QApplication::font();
    // Fixes the upper limit of the zoom at 2 x 9 = 18 points, whatever font the system uses.
    appFont.setPointSize(9);
    QApplication::setFont(appFont);
    QDialog dialog;
    auto* area = new LumoTouchArea(&dialog);
    QFont f = area->font();
    // Starts at 10 and not at the application's 9 points, which shows that zooming goes on from
    // the area's own font.
    f.setPointSize(10);
    area->setFont(f);
    area->setWidget(contents(3));

    ctrlWheel(area, 1);
    QCOMPARE(area->font().pointSize(), 11);
    // Twelve more notches from 11 would reach 23 points; the limit holds the font at 18.
    for (int i = 0; i < 12; ++i)
        ctrlWheel(area, 1);
    QCOMPARE(area->font().pointSize(), 18);
    // One event with three notches takes off three points, 18 - 3 = 15. Notches beyond the limit
    // were not stored up, or the font would still be larger.
    ctrlWheel(area, -3);
    QCOMPARE(area->font().pointSize(), 15);
    // The dialog follows the larger text.
    QCOMPARE(dialog.size(), area->sizeHint().boundedTo(QGuiApplication::primaryScreen()->availableGeometry().size()));

    // Without Ctrl the wheel scrolls and the font stays.
    QWheelEvent plain(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &plain);
    QCOMPARE(area->font().pointSize(), 15);
}

void TestLumoTouchArea::arrowKeysReachTheDialog()
{
    KeyDialog dialog;
    auto* area = new LumoTouchArea(&dialog);
    area->setWidget(contents(2));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The precondition for the keys below: without a visible bar the area has no use for them and
    // they go up to the dialog.
    QVERIFY(!area->verticalScrollBar()->isVisible());
    QTest::keyClick(area, Qt::Key_Down);
    QTest::keyClick(area, Qt::Key_Right);
    // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
    QCOMPARE(dialog.keys, (QList<int> { Qt::Key_Down, Qt::Key_Right }));

    // With a bar to scroll the area keeps Down for itself.
    KeyDialog tall;
    auto* tallArea = new LumoTouchArea(&tall);
    tallArea->setWidget(contents(100));
    // Must follow setWidget, which sizes the dialog to its contents. At 200 pixels high, 100 rows
    // leave plenty to scroll.
    tall.resize(300, 200);
    tall.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tall));
    QVERIFY(tallArea->verticalScrollBar()->isVisible());
    QTest::keyClick(tallArea, Qt::Key_Down);
    QVERIFY(tall.keys.isEmpty());
    // Only the direction is checked, since the size of one step depends on font and style.
    QVERIFY(tallArea->verticalScrollBar()->value() > 0);
}

void TestLumoTouchArea::fingerScrolls()
{
    QTouchDevice* screen = QTest::createTouchDevice(QTouchDevice::TouchScreen);
    QDialog dialog;
    auto* area = new LumoTouchArea(&dialog);
    area->setWidget(contents(100));
    dialog.resize(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    area->setFocus();
    QScrollBar* bar = area->verticalScrollBar();
    QCOMPARE(bar->value(), 0);

    // The finger moves up by 80 pixels: the contents follow it.
    QWidget* viewport = area->viewport();
    // Each temporary sequence sends its event when it is destroyed at the end of the statement, so
    // press, moves and release arrive one by one. The points are relative to the viewport.
    QTest::touchEvent(viewport, screen).press(0, QPoint(100, 150), viewport);
    QTest::touchEvent(viewport, screen).move(0, QPoint(100, 110), viewport);
    QTest::touchEvent(viewport, screen).move(0, QPoint(100, 70), viewport);
    QTest::touchEvent(viewport, screen).release(0, QPoint(100, 70), viewport);
    // The finger went from 150 by way of 110 to 70: 40 + 40 = 80, one bar unit for each pixel.
    QCOMPARE(bar->value(), 80);

    // Down again past the top: clamped to the range.
    QTest::touchEvent(viewport, screen).press(0, QPoint(100, 20), viewport);
    // 170 pixels down from a value of 80 would give -90; the bar stops at 0.
    QTest::touchEvent(viewport, screen).move(0, QPoint(100, 190), viewport);
    QTest::touchEvent(viewport, screen).release(0, QPoint(100, 190), viewport);
    QCOMPARE(bar->value(), 0);
}

QTEST_MAIN(TestLumoTouchArea)
#include "tst_lumotoucharea.moc"
