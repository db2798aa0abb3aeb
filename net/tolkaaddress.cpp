/*
 * Maps address kinds to names for display, with the id added for two kinds.
 */
#include "tolkaaddress.h"

#include <cstdio>

static const char* const kKindNames[]
    = { "NetMon", "Chief", "Jury", "Zevid", "Anzeige", "InfoTerm", "Ausbilder", "TrainingsZeiten", "Timekeeper" };

const char* appKindName(int kind)
{
    // The table order must follow AppKind. Kinds 9 to 15 fit a header nibble and give UNKNOWN.
    if (kind < 0 || kind > Timekeeper)
        return "UNKNOWN";
    return kKindNames[kind];
}

const char* addressName(const TolkaAddress& address)
{
    static char buffer[64];
    if (address.kind == Jury || address.kind == TrainingsZeiten) {
        snprintf(buffer, sizeof buffer, "%s_%d", appKindName(address.kind), int(address.id));
        return buffer;
    }
    return appKindName(address.kind);
}
