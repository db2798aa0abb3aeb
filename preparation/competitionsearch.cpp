/*
 * Holds one maker function for the whole program, in a function-local static that exists from its
 * first use, so registering does not depend on initialisation order.
 */
#include "competitionsearch.h"

namespace {
CompetitionSearch::Maker& maker()
{
    static CompetitionSearch::Maker m;
    return m;
}
} // namespace

void CompetitionSearch::setMaker(const Maker& m)
{
    maker() = m;
}

bool CompetitionSearch::available()
{
    return bool(maker());
}

CompetitionSearch* CompetitionSearch::create(QWidget* parent)
{
    return maker() ? maker()(parent) : nullptr;
}

CompetitionSearch::CompetitionSearch(QObject* parent)
    : QObject(parent)
{ }
