#include "notificationcheck.h"

#include "office/notification.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace NotificationCheck {

QString cut(Notification* n)
{
    QCoreApplication::processEvents();
    n->layout()->activate();
    for (QLabel* label : n->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        // The space the text takes when wrapped at the label's width, measured apart from the label.
        const QRect needed = label->fontMetrics().boundingRect(
            QRect(0, 0, label->width(), 1 << 20), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, label->text());
        if (needed.width() > label->width() || needed.height() > label->height())
            return QStringLiteral("%1: needs %2x%3, has %4x%5")
                .arg(label->text().left(40))
                .arg(needed.width())
                .arg(needed.height())
                .arg(label->width())
                .arg(label->height());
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
        for (int j = i + 1; j < shown.size(); ++j)
            if (a.intersects(shown.at(j)->geometry()))
                return QStringLiteral("pop-ups %1 and %2 overlap").arg(i).arg(j);
    }
    return QString();
}

} // namespace NotificationCheck
