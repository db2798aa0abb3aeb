/*
 * Takes a receipt's club text from a selector entry or from stored bytes.
 */
#include "startgeldquittung.h"

#include "core/lumodbstring.h"
#include "core/lumohelpers.h"

StartgeldQuittung::StartgeldQuittung(const LumoDBString& entry)
    : club(entry.text)
{ }

StartgeldQuittung::StartgeldQuittung(const char* verein)
    : club(fromUtf8OrLatin1(verein, -1))
{ }
