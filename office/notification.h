#ifndef NOTIFICATION_H
#define NOTIFICATION_H

#include "core/lumotimer.h"

#include <QIcon>
#include <QRect>
#include <QWidget>

class QLabel;

// A small frameless pop-up at the right edge of the screen that never takes the focus. It is as
// large as its text needs (within the screen); open pop-ups stand one below the other, the oldest
// at the top right, a full column continuing to its left, and one with no room left waits until
// another closes. They leave every open modal box clear, and the buttons, menu bar and status bar
// of every window, and move when those do. It fades into the background until the mouse is over it
// and deletes itself when it closes: after its timeout, shortly after a click, when its cause is
// gone or a newer one of its cause takes its place, and a critical one a little after it was read
// (the mouse was over it and left). Callers create it with new and forget it.
class Notification : public QWidget
{
    Q_OBJECT

public:
    // seconds: negative 30 s, positive that many seconds, 0 stays until clicked. The time runs from
    // when the pop-up appears.
    Notification(const QIcon& icon, const QString& title, const QString& text, int seconds, bool critical);
    ~Notification() override;

    // A negative seconds value becomes 0 here: an error stays until the user has seen it.
    static Notification* critical(const QString& title, const QString& text, int seconds);
    static Notification* warning(const QString& title, const QString& text, int seconds);
    static Notification* information(const QString& title, const QString& text, int seconds);

    // What the pop-up tells of, as a state that can end (a peer lost): a newer pop-up of the same
    // cause takes the place of this one, and causeGone closes it, read or not.
    void setCause(const QString& cause);
    QString cause() const { return m_cause; }
    static void causeGone(const QString& cause);
    // The open pop-up of the cause, or null.
    static Notification* openOf(const QString& cause);
    // The text it shows, as it was given.
    QString text() const { return m_text; }
    // The same word said once more: its time runs anew.
    void prolong();

    // The close timer, for tests.
    const LumoTimer& closeTimer() const { return timer; }
    // Places every open pop-up anew, in the order they were made: around what they must leave clear.
    static void placeAll();

public slots:
    void finish();

protected:
    bool event(QEvent* e) override;

private:
    void fitToText(QLabel* titleLabel, QLabel* textLabel);
    void appear();
    static void closeCause(const QString& cause, const Notification* except);
    // The screen's available area, as the prompt service fits its boxes (a test sets it there).
    static QRect screenArea();

    LumoTimer timer;
    int timeoutMs = 0;
    bool appeared = false;
    const bool m_critical;
    bool m_read = false;
    bool m_clicked = false;
    QString m_cause;
    const QString m_text;
};

#endif
