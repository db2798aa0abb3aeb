#pragma once

#include "lumoprompt.h"

#include <QPointer>

class LumoDB;

// Commit grouping, for durability only: every write of the database object while the group lives
// reaches the disk in one commit instead of one each (every commit waits for the disk). It
// promises nothing about failures: a failed write is undone alone and the others stay; writes
// that must stand or fall together belong in a LumoAllOrNothing. A box about to appear ends the
// group first, since a box runs the event loop; the writes after it commit one by one. Groups
// nest; the outermost one commits. A null database makes an empty group.
class LumoCommitGroup
{
public:
    explicit LumoCommitGroup(LumoDB* db);
    ~LumoCommitGroup();

    // Commits now, waiting a while for a reader of another connection with the group kept open
    // (LumoDB::Wait::Commit); false when the group, also one ended early, could not be committed: its
    // writes are then gone, and the caller tells the user and shows what the file holds.
    bool finish();

private:
    LumoCommitGroup(const LumoCommitGroup&) = delete;
    LumoCommitGroup& operator=(const LumoCommitGroup&) = delete;

    QPointer<LumoDB> db;
    bool open = false;
    bool committed = true;
    LumoPrompt::BeforeShow beforeBox;
};
