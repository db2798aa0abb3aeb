/*
 * Measures pop-ups as they stand on the screen and describes the first problem found. cut() looks
 * inside one pop-up and works in its coordinates. misplaced() and covers() compare geometry() with
 * screen rectangles, which fits only pop-ups that are top-level widgets. Nothing is moved, though
 * cut() runs pending events and a layout pass first.
 */
#include "notificationcheck.h"

#include "office/notification.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>

namespace NotificationCheck {

QString cut(Notification* n)
{
    // Resizes and layout requests may still be queued; measured before them, the labels would have
    // outdated sizes.
    QCoreApplication::processEvents();
    n->layout()->activate();
    for (QLabel* label : n->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        // The space the text takes when wrapped at the label's width, measured apart from the label.
        const QRect needed = label->fontMetrics().boundingRect(
            QRect(0, 0, label->width(), 1 << 20), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, label->text());
        // The 1 << 20 pixels of height put no limit on the text, so needed holds its full wrapped
        // height. A label of 200x30 whose text wraps to 190x45 is reported for its height; the
        // width is exceeded when a single word is too long to wrap.
        if (needed.width() > label->width() || needed.height() > label->height())
            return QStringLiteral("%1: needs %2x%3, has %4x%5")
                .arg(label->text().left(40))
                .arg(needed.width())
                .arg(needed.height())
                .arg(label->width())
                .arg(label->height());
        // A QScrollArea keeps its widget inside a viewport, so a scrolled label has the area as
        // its grandparent. The area then stands in for the label in the position check, as the
        // label may well be taller than the visible part.
        auto* scroll
            = qobject_cast<QScrollArea*>(label->parentWidget() ? label->parentWidget()->parentWidget() : nullptr);
        QWidget* shown = scroll ? static_cast<QWidget*>(scroll) : label;
        const QRect at(shown->mapTo(n, QPoint(0, 0)), shown->size());
        if (!n->rect().contains(at))
            return QStringLiteral("%1: at %2,%3 %4x%5 outside the pop-up's %6x%7")
                .arg(label->text().left(40))
                .arg(at.x())
                .arg(at.y())
                .arg(at.width())
                .arg(at.height())
                .arg(n->width())
                .arg(n->height());
        // The scroll bar's maximum is how far the content can move. A viewport of 100 with a
        // maximum of 60 reaches 160 pixels, so a label 180 high is reported.
        if (scroll && scroll->viewport()->height() + scroll->verticalScrollBar()->maximum() < label->height())
            return QStringLiteral("%1: scrolls only %2 of %3 pixels")
                .arg(label->text().left(40))
                .arg(scroll->viewport()->height() + scroll->verticalScrollBar()->maximum())
                .arg(label->height());
    }
    return QString();
}

QString misplaced(const QList<Notification*>& popups, const QRect& area)
{
    // Hidden pop-ups are dropped first, so the numbers in the messages count visible ones only,
    // whereas covers() numbers them by their place in popups.
    QList<Notification*> shown;
    for (Notification* n : popups)
        if (n->isVisible())
            shown << n;
    for (int i = 0; i < shown.size(); ++i) {
        const QRect a = shown.at(i)->geometry();
        if (!area.contains(a))
            return QStringLiteral("pop-up %1 at %2,%3 %4x%5 leaves the screen")
                .arg(i)
                .arg(a.x())
                .arg(a.y())
                .arg(a.width())
                .arg(a.height());
        // Starting at i + 1 checks each pair once. Pop-ups that merely touch, one over x 0 to 99
        // and the next from x 100, do not intersect.
        for (int j = i + 1; j < shown.size(); ++j)
            if (a.intersects(shown.at(j)->geometry()))
                return QStringLiteral("pop-ups %1 and %2 overlap").arg(i).arg(j);
    }
    return QString();
}

QString covers(const QList<Notification*>& popups, const QList<QWidget*>& windows)
{
    QList<QPair<QString, QRect>> clear;
    for (QWidget* w : windows) {
        if (!w->isVisible())
            continue;
        // A modal box must stay clear as a whole, frame included; of other windows only the
        // buttons and bars count, so a pop-up may lie over the rest.
        if (w->isModal())
            clear << qMakePair(QStringLiteral("the box"), w->frameGeometry());
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isVisible())
                clear << qMakePair(
                    QStringLiteral("the button '%1'").arg(b->text()), QRect(b->mapToGlobal(QPoint(0, 0)), b->size()));
        for (QWidget* bar : w->findChildren<QWidget*>())
            if ((qobject_cast<QMenuBar*>(bar) || qobject_cast<QStatusBar*>(bar)) && bar->isVisible())
                clear << qMakePair(QString::fromLatin1(bar->metaObject()->className()),
                    QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()));
    }
    for (int i = 0; i < popups.size(); ++i) {
        const QRect at = popups.at(i)->geometry();
        if (!popups.at(i)->isVisible())
            continue;
        for (const auto& c : qAsConst(clear))
            if (at.intersects(c.second))
                return QStringLiteral("pop-up %1 at %2,%3 %4x%5 covers %6 at %7,%8 %9x%10")
                    .arg(i)
                    .arg(at.x())
                    .arg(at.y())
                    .arg(at.width())
                    .arg(at.height())
                    .arg(c.first)
                    .arg(c.second.x())
                    .arg(c.second.y())
                    .arg(c.second.width())
                    .arg(c.second.height());
    }
    return QString();
}

} // namespace NotificationCheck
