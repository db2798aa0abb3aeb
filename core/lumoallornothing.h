#pragma once

#include "lumoprompt.h"

#include <QPointer>

class LumoDB;

// Writes that stand or fall together: what the database object writes while the scope lives is
// kept only by commit(). A failed or refused statement, a refusal the caller reports with
// rollback(), or leaving the scope without commit() takes every one of them back. No box may appear
// meanwhile (a box runs the event loop and must never wait inside a transaction): one that does
// takes the writes back too. After a rollback or a box the writes still to come in the scope are
// refused until it ends, so that none of them reaches the file on its own (what the box's event
// loop writes meanwhile is not). Inside a commit group or another all-or-nothing write it is a
// savepoint of that transaction.
class LumoAllOrNothing
{
public:
    explicit LumoAllOrNothing(LumoDB* db);
    ~LumoAllOrNothing();

    // Keeps the writes, waiting a while for a reader of another connection (LumoDB::Wait::Commit);
    // false when anything of them failed or could not be kept: then nothing of them stays, and the
    // database's lastError tells the first cause.
    bool commit();
    // Takes the writes back (a refusal found on the way); writes still to come in the scope are
    // refused.
    void rollback();

private:
    LumoAllOrNothing(const LumoAllOrNothing&) = delete;
    LumoAllOrNothing& operator=(const LumoAllOrNothing&) = delete;

    void takeBack();
    // Refuses the writes of the database object until the scope ends.
    void hold();
    void boxAppears();

    QPointer<LumoDB> db;
    bool open = false;
    int heldLevel = -1;
    quint64 failuresBefore = 0;
    LumoPrompt::BeforeShow beforeBox;
};
