/*
 * Holds a read transaction for the scope's life, or joins an open one, and ends only its own.
 */
#include "lumoreadsnapshot.h"
#include "lumodb.h"

LumoReadSnapshot::LumoReadSnapshot(LumoDB* database)
    : db(database)
    , beforeBox([this]() { finish(); })
{
    if (!db)
        return;
    if (db->inTransaction()) {
        begun = true;
        return;
    }
    own = db->beginRead();
    begun = own;
}

LumoReadSnapshot::~LumoReadSnapshot()
{
    finish();
}

void LumoReadSnapshot::finish()
{
    if (ended)
        return;
    // Set first, so later calls return early.
    ended = true;
    if (own && db)
        db->endRead();
}
