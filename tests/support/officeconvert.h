#ifndef OFFICECONVERT_H
#define OFFICECONVERT_H

#include <QString>

// Converts a file with headless LibreOffice ("xlsx", "xls", ...) into outDir, using profileDir as
// its user profile so that runs at the same time do not share one. The path of the copy, empty
// when the conversion failed.
QString convertWithOffice(const QString& path, const QString& format, const QString& outDir, const QString& profileDir);

#endif
