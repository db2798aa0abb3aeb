#ifndef DIALOGBATCH_H
#define DIALOGBATCH_H

#include "core/lumodbbatch.h"

#include <functional>

class LumoDB;

// Groups the writes of one user action (a club's athletes, the checked rows of a listing) into one
// durable commit. A box about to appear meanwhile ends the batch first, since a box runs the event
// loop; the writes after it then commit one by one.
class DialogBatch
{
public:
    explicit DialogBatch(LumoDB* db);
    ~DialogBatch();
    DialogBatch(const DialogBatch&) = delete;
    DialogBatch& operator=(const DialogBatch&) = delete;

    // Commits now; false when the batch, also one ended early, could not be committed (its writes
    // are then gone).
    bool finish();

private:
    LumoDBBatch batch;
    bool open;
    bool committed = true;
    std::function<void()> previousHook;
};

#endif
