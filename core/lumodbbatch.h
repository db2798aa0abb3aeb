#pragma once

#include <QPointer>

class LumoDB;

// Scope of one LumoDB batch: every write of the database object while it lives goes to the disk in
// one commit, at the end of the scope or at commit(). A null database makes an empty scope. Keep
// it short: no modal box while it lives.
class LumoDBBatch
{
public:
    explicit LumoDBBatch(LumoDB* db);
    ~LumoDBBatch();

    // Ends the batch now; false when it could not be begun or committed.
    bool commit();

private:
    LumoDBBatch(const LumoDBBatch&) = delete;
    LumoDBBatch& operator=(const LumoDBBatch&) = delete;

    QPointer<LumoDB> db;
    bool open = false;
};
