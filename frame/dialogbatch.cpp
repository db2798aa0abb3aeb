/*
 * The batch is committed once, by finish(), the hook before a box or the destructor, whichever
 * comes first; later calls only repeat the outcome.
 */
#include "dialogbatch.h"

#include "core/lumodb.h"
#include "core/lumoprompt.h"

DialogBatch::DialogBatch(LumoDB* db)
    : batch(db)
    , open(db && db->inBatch())
{
    previousHook = LumoPrompt::instance().setBeforeShow([this]() { finish(); });
}

DialogBatch::~DialogBatch()
{
    finish();
    LumoPrompt::instance().setBeforeShow(previousHook);
}

bool DialogBatch::finish()
{
    if (open) {
        open = false;
        committed = batch.commit() && committed;
    }
    return committed;
}
