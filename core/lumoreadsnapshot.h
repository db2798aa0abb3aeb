#pragma once

#include "lumoprompt.h"

#include <QPointer>

class LumoDB;

// Several reads of one committed state of the file: a read transaction (LumoDB::beginRead) while the
// scope lives. Inside a transaction the connection has open already (a commit group of the caller),
// the reads see that transaction's state and nothing more is begun. Other connections' commits wait
// while it lives, so keep it short; a box about to appear ends it first, since a box runs the event
// loop. A null database makes a snapshot that is not ok().
class LumoReadSnapshot
{
public:
    explicit LumoReadSnapshot(LumoDB* db);
    ~LumoReadSnapshot();

    // False when the file could not be read now (another program holds it, it cannot be read): the
    // database's lastError tells why, and nothing read meanwhile may be trusted.
    bool ok() const { return begun; }
    // Ends the snapshot now.
    void finish();

private:
    LumoReadSnapshot(const LumoReadSnapshot&) = delete;
    LumoReadSnapshot& operator=(const LumoReadSnapshot&) = delete;

    QPointer<LumoDB> db;
    bool begun = false;
    bool own = false;
    bool ended = false;
    LumoPrompt::BeforeShow beforeBox;
};
