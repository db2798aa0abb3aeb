/*
 * Opens a batch and ends it once, at finish(), a box or destruction, whichever comes first.
 */
#include "lumocommitgroup.h"
#include "lumodb.h"

LumoCommitGroup::LumoCommitGroup(LumoDB* database)
    : db(database)
    , open(database && database->beginBatch())
    , beforeBox([this]() { finish(); })
{ }

LumoCommitGroup::~LumoCommitGroup()
{
    if (!finish())
        qWarning("commit group of %s could not be committed", db ? qPrintable(db->fileName) : "a closed database");
}

bool LumoCommitGroup::finish()
{
    if (open) {
        // Cleared first, so a repeated call cannot end an enclosing group's level.
        open = false;
        committed = db && db->endBatch() && committed;
    }
    return committed;
}
