#ifndef NOTIFICATIONCHECK_H
#define NOTIFICATIONCHECK_H

#include <QList>
#include <QRect>
#include <QString>

class Notification;
class QWidget;

// What a user would miss of the notification pop-ups on the screen.
namespace NotificationCheck {
// Empty when every text of the pop-up shows whole: each label as large as its wrapped text and
// inside the pop-up, a scrolling text reachable to its end. Otherwise what is cut.
QString cut(Notification* n);
// Empty when the shown pop-ups lie within area and none covers another. Otherwise which do.
QString misplaced(const QList<Notification*>& popups, const QRect& area);
// Empty when no shown pop-up covers a shown modal box of the windows, or a shown button, menu bar or
// status bar of one. Otherwise what it covers.
QString covers(const QList<Notification*>& popups, const QList<QWidget*>& windows);
}

#endif
