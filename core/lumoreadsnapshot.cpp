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

bool LumoReadSnapshot::finish()
{
    if (!ended) {
        ended = true;
        whole = begun && (!own || (db && db->endRead()));
    }
    return whole;
}
