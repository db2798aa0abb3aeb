#ifndef TESTDATABASE_H
#define TESTDATABASE_H

#include "rawsqlite.h"

#include <QFile>
#include <QTemporaryDir>

// A database object of class DB on a new file of its own in a temporary folder; each open() makes a
// fresh, numbered file so that the cases of one test never see each other's rows.
template <class DB> class TestDatabase
{
public:
    ~TestDatabase() { close(); }

    bool open(const QString& stem)
    {
        close();
        path = dir.filePath(QStringLiteral("%1%2.ldb").arg(stem).arg(++files));
        db = new DB;
        return db->open(path);
    }

    void close()
    {
        delete db;
        db = nullptr;
    }

    // Rows of a table as the file holds them.
    int count(const char* table) const
    {
        return RawSqlite::value(path, QByteArray("SELECT COUNT(*) FROM ").append(table).constData()).toInt();
    }

    QString filePath(const QString& name) const { return dir.filePath(name); }

    // A file's bytes, to show that an operation left it untouched.
    static QByteArray fileBytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    DB* db = nullptr;
    QString path;

private:
    QTemporaryDir dir;
    int files = 0;
};

#endif
