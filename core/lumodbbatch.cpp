/*
 * Ties beginBatch() and endBatch() to a scope.
 */
#include "lumodbbatch.h"
#include "lumodb.h"

LumoDBBatch::LumoDBBatch(LumoDB* database)
    : db(database)
{
    open = db && db->beginBatch();
}

LumoDBBatch::~LumoDBBatch()
{
    if (open && !commit())
        qWarning("batch of %s could not be committed", db ? qPrintable(db->fileName) : "a closed database");
}

bool LumoDBBatch::commit()
{
    if (!open)
        return false;
    // Cleared before the attempt, so the destructor never repeats a failed commit.
    open = false;
    return db && db->endBatch();
}
