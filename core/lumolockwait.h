#pragma once

#include "lumodb.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <functional>
#include <memory>

class LumoReadSnapshot;
class QWidget;

// Waiting for a file another program holds without the windows standing still. The operation runs
// as short tries, each waiting only LumoDB::Wait::Brief, and a timer of the program clock starts
// the next one while the event loop runs, until a try goes through, fails for another reason than
// the lock, or the budget is spent. While it waits, the widget whose data the wait is for is
// disabled and cannot be closed, the cursor is the wait cursor and a line over the widget says
// "warte auf die Datenbank …". A try must be whole: it leaves no transaction open, since the event
// loop runs after it (other writes go on meanwhile), and it reads afresh what it decides on.
class LumoLockWait
{
    Q_DECLARE_TR_FUNCTIONS(LumoLockWait)

public:
    // busy may be null: then only the cursor tells. Without a database a try runs once.
    LumoLockWait(LumoDB* db, QWidget* busy);
    ~LumoLockWait();
    LumoLockWait(const LumoLockWait&) = delete;
    LumoLockWait& operator=(const LumoLockWait&) = delete;

    // Tries attempt until it answers true, or answers false other than for a lock met now, or
    // LumoDB::waitMs(budget) of the program clock have passed since the first try met the lock.
    // False when no try went through: the database's lastError and failedOnLock() tell why.
    bool run(LumoDB::Wait budget, const std::function<bool()>& attempt);
    // A read snapshot begun by tries over opening's wait; not ok() when the file stayed held or
    // cannot be read (the database's lastError tells why). Never null.
    std::unique_ptr<LumoReadSnapshot> beginRead();
    // The widget or the database went away while the event loop ran: the caller returns at once.
    bool gone() const;

    // Between two tries.
    static constexpr int pauseMs = 50;
    static QString waitingText();

private:
    void showWaiting();
    void endWaiting();
    void pause(int ms);

    QPointer<LumoDB> db;
    QPointer<QWidget> busy;
    bool hadDb;
    bool hadBusy;
    bool waiting = false;
    bool disabledHere = false;
    QPointer<QLabel> line;
    std::unique_ptr<QObject> closeRefusal;
};
