#ifndef HOLDWATCH_H
#define HOLDWATCH_H

#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

// What the windows did while another program held a database file during an action of the office.
struct HoldWatch
{
    // The longest time, in real time, the event loop went without its 5 ms timer from a tick that
    // found the file held (until the next tick, or the end of the action): a thread standing still
    // shows only in real time.
    qint64 stall = 0;
    // By the program's clock, from the start of the action to its end.
    qint64 waited = 0;
    // At a tick while the file was held, busy was disabled, the cursor was the wait cursor and the
    // line "warte auf die Datenbank …" stood visible over busy.
    bool toldWaiting = false;
    QString error;
};

// Runs action while another connection holds the file at path with statements (a HeldFile),
// letting go holdMs by the program's clock after the start. The first realMs pass in real time,
// long enough for any wait that stands the windows still to show; the rest on a FastClock. It
// returns once the file is free.
HoldWatch whileHeld(const QString& path, const QByteArray& statements, int holdMs, const std::function<void()>& action,
    QWidget* busy, int realMs = 600);

#endif
