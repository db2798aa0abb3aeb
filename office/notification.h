#ifndef NOTIFICATION_H
#define NOTIFICATION_H

#include "core/lumotimer.h"

#include <QIcon>
#include <QWidget>

// A small frameless pop-up in the top right corner of the screen that never takes the focus.
// It fades into the background until the mouse is over it and deletes itself when it closes:
// after its timeout, or shortly after a click. Callers create it with new and forget it.
class Notification : public QWidget
{
    Q_OBJECT

public:
    // seconds: negative 30 s, positive that many seconds, 0 stays until clicked.
    Notification(const QIcon& icon, const QString& title, const QString& text, int seconds, bool critical);

    // A negative seconds value becomes 0 here: an error stays until the user has seen it.
    static Notification* critical(const QString& title, const QString& text, int seconds);
    static Notification* warning(const QString& title, const QString& text, int seconds);
    static Notification* information(const QString& title, const QString& text, int seconds);

    // The close timer, for tests.
    const LumoTimer& closeTimer() const { return timer; }

public slots:
    void finish();

protected:
    bool event(QEvent* e) override;

private:
    LumoTimer timer;
};

#endif
