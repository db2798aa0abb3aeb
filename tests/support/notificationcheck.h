#ifndef NOTIFICATIONCHECK_H
#define NOTIFICATIONCHECK_H

#include <QList>
#include <QRect>
#include <QString>

class Notification;

// What a user would miss of the notification pop-ups on the screen.
namespace NotificationCheck {
// Empty when every text of the pop-up shows whole: each label as large as its wrapped text and
// inside the pop-up, a scrolling text reachable to its end. Otherwise what is cut.
QString cut(Notification* n);
// Empty when the shown pop-ups lie within area and none covers another. Otherwise which do.
QString misplaced(const QList<Notification*>& popups, const QRect& area);
}

#endif
