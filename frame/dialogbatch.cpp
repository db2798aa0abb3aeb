#include "dialogbatch.h"

#include "core/lumodb.h"
#include "core/lumoprompt.h"

DialogBatch::DialogBatch(LumoDB* database)
    : db(database)
{
    open = db && db->beginBatch();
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
        committed = db->endBatch() && committed;
    }
    return committed;
}
