#ifndef FIREBIRDFIXTURE_H
#define FIREBIRDFIXTURE_H

#include <QString>
#include <QTemporaryDir>

// Firebird backups made at test time: an SQL script run by isql-fb into a database, which gbak
// backs up. Embedded engine, no server; the lock files live in the fixture's own folder.
class FirebirdFixture
{
public:
    // Sets FIREBIRD_LOCK: construct before the first Firebird call of the test.
    FirebirdFixture();

    // False, with the reason, when isql-fb or gbak is not installed.
    bool available(QString* why) const;
    QString path(const QString& name) const { return dir.filePath(name); }

    // The four tables of an entry file, as the entry system makes them; the older layout lacks
    // STAMM and the sheet's entry and community names.
    static QString schema(bool older = false);

    // Runs schema and rows into a new database "<name>.fdb" and backs it up into me5Path.
    bool makeBackup(const QString& name, const QString& sql, const QString& me5Path, QString* error);
    // Runs statements on an existing database.
    bool execute(const QString& database, const QString& sql, QString* error);
    // The database file of a backup made by makeBackup.
    QString databasePath(const QString& name) const { return path(name + QStringLiteral(".fdb")); }

private:
    bool run(const QString& program, const QStringList& args, QString* error);
    bool runScript(const QString& name, const QString& text, QString* error);

    QTemporaryDir dir;
};

#endif
