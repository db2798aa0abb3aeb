/*
 * Hands the magic given at construction and a step that creates one table to runSetup().
 */
#include "lumotestdb.h"

LumoTestDB::LumoTestDB(int ownMagic)
{
    expectedMagic = ownMagic;
}

bool LumoTestDB::setupDatabase()
{
    return runSetup(
        expectedMagic, nullptr,
        [this] { return exec("CREATE TABLE things (id INTEGER PRIMARY KEY, name VARCHAR(64), amount INTEGER);"); },
        [] { return true; });
}
