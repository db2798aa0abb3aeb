/*
 * Keeps the values given at construction; exportStarter and finish just report success until a
 * subclass overrides them.
 */
#include "meldeexporter.h"

MeldeExporter::MeldeExporter(const QString& name, int n, int clubId)
    : fileName(name)
    , count(n)
    , contactClubId(clubId)
{ }

MeldeExporter::~MeldeExporter() = default;

bool MeldeExporter::exportStarter(Wertungsbogen&)
{
    return true;
}

bool MeldeExporter::finish()
{
    return true;
}
