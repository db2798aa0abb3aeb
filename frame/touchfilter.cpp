/*
 * Turns touch events into scrolling, font zoom or a click for one touch area. A sequence starts at
 * TouchBegin with cleared state, its updates move the scroll bars or scale the font, and its end
 * either sends a click or does nothing, depending on whether the fingers moved. The state is
 * cleared again at the end or on cancel.
 */
#include "touchfilter.h"

#include "lumotoucharea.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTouchEvent>
#include <QtMath>

TouchFilter::TouchFilter(LumoTouchArea* area)
    : QObject(area)
    , area(area)
{ }

void TouchFilter::reset()
{
    pressOnSlider = false;
    scale = 1.0;
    dragged = false;
}

bool TouchFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    // Events are handled only while the area or a child has the focus, or the mouse is over the
    // area or its viewport.
    if (!area->hasFocus() && !area->underMouse() && !area->isAncestorOf(QApplication::focusWidget())
        && !area->viewport()->underMouse())
        return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        pressPos = me->pos();
        // While this is set, TouchUpdate does no scrolling and passes the event on, so a slider
        // inside the area can be moved.
        pressOnSlider = qobject_cast<QAbstractSlider*>(area->viewport()->childAt(me->pos())) != nullptr;
        break;
    }
    case QEvent::TouchBegin:
        reset();
        startFontSize = area->font().pointSize();
        // Qt sends the updates and the end of a touch only when its begin was accepted.
        event->accept();
        return true;
    case QEvent::TouchUpdate: {
        if (pressOnSlider)
            break;
        auto* te = static_cast<QTouchEvent*>(event);
        const QList<QTouchEvent::TouchPoint> points = te->touchPoints();
        if (points.size() == 1) {
            const QPointF delta = points.first().pos() - points.first().lastPos();
            if (!delta.isNull())
                dragged = true;
            // The contents follow the finger; setValue clamps to the bar's range.
            QScrollBar* h = area->horizontalScrollBar();
            QScrollBar* v = area->verticalScrollBar();
            h->setValue(h->value() - qRound(delta.x()));
            // A finger moving 12 pixels up gives a delta of -12, so a bar at 100 goes to 112.
            v->setValue(v->value() - qRound(delta.y()));
        } else if (points.size() == 2) {
            dragged = true;
            const QLineF now(points.at(0).pos(), points.at(1).pos());
            const QLineF before(points.at(0).lastPos(), points.at(1).lastPos());
            // Two points on one spot have no distance to divide by; the scale then stays as it
            // was.
            if (before.length() > 0)
                scale *= now.length() / before.length();
            // The size is always taken from the font at the start, so rounding does not add up.
            // From 10 points, fingers going from 100 to 120 to 150 pixels apart give scales 1.2
            // and 1.5, thus 12 and 15 points. With an application font of 9 points the limit is
            // 18.
            int size = qRound(startFontSize * scale);
            const int limit = QApplication::font().pointSize() * 2;
            if (size > limit)
                size = limit;
            QFont f = area->font();
            // A font set in pixels reports a point size of -1; the result then stays below 2 and
            // the pinch changes nothing.
            if (size >= 2 && size != f.pointSize()) {
                f.setPointSize(size);
                area->setFont(f);
                area->fitToScreen();
            }
        }
        event->accept();
        return true;
    }
    case QEvent::TouchEnd: {
        auto* te = static_cast<QTouchEvent*>(event);
        if (!dragged && te->touchPoints().size() == 1)
            tap(te->touchPoints().first().pos());
        // Only after the tap check, since this clears dragged.
        reset();
        event->accept();
        return true;
    }
    case QEvent::TouchCancel:
        reset();
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TouchFilter::tap(const QPointF& viewportPos)
{
    // The touch was taken for scrolling: a touch that did not move is a click on what lies under it.
    QWidget* target = area->viewport()->childAt(viewportPos.toPoint());
    if (!target)
        return;
    // Mouse events carry positions relative to their receiver, so the viewport position is
    // converted to the child's own coordinates.
    const QPointF local = target->mapFrom(area->viewport(), viewportPos.toPoint());
    const QPointF global = target->mapToGlobal(local.toPoint());
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}
