#ifndef ENTRYFIXTURES_H
#define ENTRYFIXTURES_H

#include "core/meldelistedb.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Small builders for the address and entries tests.

// Database files in one temporary folder, each with a fresh name.
class DbFileDir
{
public:
    bool isValid() const { return dir.isValid(); }
    QString newPath() { return dir.filePath(QStringLiteral("db%1.ldb").arg(++count)); }

private:
    QTemporaryDir dir;
    int count = 0;
};

Sportler_t makeSportler(int verein, const char* vorname, const char* nachname, int m_w = 0);
Starter_t makeStarter(int verein, int diszi, int m_w, int ak, const char* name);

// The statements that make a file as an older version left it: the Descriptor with the given magic,
// and clubs and athletes without their Nation column.
QByteArray oldAddressFileSql(int magic);

#endif
