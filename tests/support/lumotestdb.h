#pragma once

#include "core/lumodb.h"

// A database class of its own magic with one table "things", set up like every class of the chain.
class LumoTestDB : public LumoDB
{
public:
    explicit LumoTestDB(int ownMagic = 4711);
    bool setupDatabase() override;
};
