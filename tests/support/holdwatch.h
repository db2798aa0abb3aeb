#ifndef HOLDWATCH_H
#define HOLDWATCH_H

#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;
struct sqlite3;

// What the windows did while another program held a database file during an action of the office.
struct HoldWatch
{
    // The longest time the windows stood still because the office waited on its file: the time its
    // connection spent in statements between two ticks of a 5 ms timer of the event loop (see
    // GuiStall), from a tick that found the file held, so that a loaded machine's scheduler counts
    // for nothing.
    qint64 stall = 0;
    // The longest time, in real time, the event loop went without that timer, whatever it was made
    // of: for the log.
    qint64 gap = 0;
    // By the program's clock, from the start of the action to its end.
    qint64 waited = 0;
    // At a tick while the file was held, busy was disabled, the cursor was the wait cursor and the
    // line "warte auf die Datenbank …" stood visible over busy.
    bool toldWaiting = false;
    QString error;
};

// Runs action while another connection holds the file at path with statements (a HeldFile),
// letting go holdMs by the program's clock after the start; connection is the office's own on that
// file. The first realMs pass in real time, long enough for any wait that stands the windows still
// to show; the rest on a FastClock. It returns once the file is free.
HoldWatch whileHeld(const QString& path, sqlite3* connection, const QByteArray& statements, int holdMs,
    const std::function<void()>& action, QWidget* busy, int realMs = 600);

#endif
