/*
 * Routes events of the scroll area and of its viewport through zoomAndGestures first and leaves to
 * QScrollArea what that does not consume. Zooming changes the area's font, which contents without
 * a font of their own inherit, and then calls fitToScreen, because the new font changes the size
 * hints. setWidget ends in the same fitting, so contents should be complete when they are handed
 * over.
 */
#include "lumotoucharea.h"

#include "applicationwindow.h"
#include "touchfilter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTapAndHoldGesture>
#include <QVBoxLayout>
#include <QWheelEvent>

LumoTouchArea::LumoTouchArea(QWidget* parent)
    : QScrollArea(parent)
{
    // The area fills its parent through a layout made here, so the parent must not already have
    // one.
    if (parent) {
        auto* layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(this);
    }
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_TouchPadAcceptSingleTouchEvents);
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);
    touchFilter = new TouchFilter(this);
    viewport()->installEventFilter(touchFilter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWidgetResizable(true);
}

LumoTouchArea::~LumoTouchArea()
{
    // The viewport outlives this part of the object while it is taken down.
    viewport()->removeEventFilter(touchFilter);
}

void LumoTouchArea::setWidget(QWidget* contents)
{
    if (contents) {
        contents->show();
        QScrollArea::setWidget(contents);
    }
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    viewport()->setAttribute(Qt::WA_TouchPadAcceptSingleTouchEvents);
    // Gestures are grabbed on the viewport because touches on the contents area arrive there;
    // viewportEvent then receives them.
    for (Qt::GestureType g : { Qt::PanGesture, Qt::PinchGesture, Qt::SwipeGesture, Qt::TapAndHoldGesture })
        viewport()->grabGesture(g, Qt::ReceivePartialGestures);
    fitToScreen();
}

QSize LumoTouchArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    // The extra 30 pixels each way leave room around the contents, so that they fit without scroll
    // bars.
    return widget()->sizeHint() + QSize(30, 30);
}

void LumoTouchArea::fitToScreen()
{
    updateGeometry();
    adjustSize();
    if (QWidget* parent = parentWidget()) {
        QSize size = sizeHint();
        // Contents of 1900 x 1200 give a hint of 1930 x 1230; on a screen with 1920 x 1040
        // available the parent becomes 1920 x 1040 and the rest is scrolled.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            size = size.boundedTo(screen->availableGeometry().size());
        parent->resize(size);
    }
}

bool LumoTouchArea::event(QEvent* e)
{
    return zoomAndGestures(e) || QScrollArea::event(e);
}

bool LumoTouchArea::viewportEvent(QEvent* e)
{
    return zoomAndGestures(e) || QScrollArea::viewportEvent(e);
}

void LumoTouchArea::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    if (((key == Qt::Key_Up || key == Qt::Key_Down) && !verticalScrollBar()->isVisible())
        || ((key == Qt::Key_Left || key == Qt::Key_Right) && !horizontalScrollBar()->isVisible())) {
        // Nothing to scroll that way: the dialog moves between its fields.
        e->ignore();
        return;
    }
    QScrollArea::keyPressEvent(e);
}

bool LumoTouchArea::zoomAndGestures(QEvent* e)
{
    if (e->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(e);
        if (!(wheel->modifiers() & Qt::ControlModifier))
            return false;
        // A usual wheel notch reports 120, so 240 gives two points more and -120 one point less.
        const int steps = wheel->angleDelta().y() / 120;
        QFont f = font();
        int size = f.pointSize() + steps;
        // The ceiling is twice the application font: with 9 points there, 17 plus 2 steps stops at
        // 18. A size of 0 or less is not applied.
        const int limit = QApplication::font().pointSize() * 2;
        if (size > limit)
            size = limit;
        if (size != f.pointSize() && size > 0) {
            f.setPointSize(size);
            setFont(f);
            fitToScreen();
        }
        // Consumed even if the size stayed the same, or Ctrl and the wheel would start scrolling
        // at the limit.
        e->accept();
        return true;
    }
    if (e->type() == QEvent::Gesture) {
        auto* ge = static_cast<QGestureEvent*>(e);
        ge->accept();
        if (QGesture* g = ge->gesture(Qt::TapAndHoldGesture))
            tapAndHold(g);
        return true;
    }
    return false;
}

void LumoTouchArea::tapAndHold(QGesture* gesture)
{
    // A gesture reports several states while the finger is down; acting on the finished one alone
    // gives one menu per press.
    if (gesture->state() != Qt::GestureFinished)
        return;
    const QPoint global = static_cast<QTapAndHoldGesture*>(gesture)->position().toPoint();
    const QPoint pos = mapFromGlobal(global);
    QWidget* child = childAt(pos);
    if (child && ApplicationWindow::useTouch()) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, pos, global);
        QApplication::sendEvent(child, &menu);
    }
}
