/*
 * Builds databases and their backups by running the command-line tools isql-fb and gbak in a
 * temporary folder. SQL text becomes a script file there, and both tools go through run(), which
 * turns a timeout, a bad exit or an error text in the output into false with a message. makeBackup
 * creates the database from scratch; execute connects to one that exists and commits further
 * statements. After execute the backup file is still the old one.
 */
#include "firebirdfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

FirebirdFixture::FirebirdFixture()
{
    // The folder has to exist before the variable names it, as the engine puts its lock files
    // there.
    QDir(dir.path()).mkpath(QStringLiteral("lock"));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(dir.filePath(QStringLiteral("lock"))));
}

bool FirebirdFixture::available(QString* why) const
{
    for (const char* tool : { "isql-fb", "gbak" }) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            *why = QStringLiteral("%1 is not installed (Debian package firebird3.0-utils)").arg(QLatin1String(tool));
            return false;
        }
    }
    if (!dir.isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    return true;
}

QString FirebirdFixture::schema(bool older)
{
    // %1 and %2 stand at the ends of two column lists. The older layout fills them with empty
    // strings, the newer with the extra columns, each starting with its own comma.
    QString sql = QStringLiteral(
        "CREATE TABLE ALLGEMEIN (WETTBEWERB VARCHAR(80), TAGORT VARCHAR(80), VERANSTALTER VARCHAR(80),"
        " VEREIN VARCHAR(60), VERBAND VARCHAR(40), SERNR VARCHAR(20), UEBUNGSVERSION VARCHAR(10));\n"
        "CREATE TABLE RUVO_PERSON (ISTSPORTLER SMALLINT, RUVO_ID VARCHAR(10), NAME VARCHAR(40),"
        " VORNAME VARCHAR(40), VOLLNAME VARCHAR(80), GEBDAT DATE, SPLIZENZ VARCHAR(20), GESCHLECHT CHAR(1),"
        " STRASSE VARCHAR(40), PLZ VARCHAR(10), ORT VARCHAR(40), TELEFON VARCHAR(30), EMAIL VARCHAR(60),"
        " NATION CHAR(3)%1);\n"
        "CREATE TABLE WERTUNGSBOGEN (RUVO_ID VARCHAR(10), RUVONAME VARCHAR(60), DISZI VARCHAR(40),"
        " BESTL VARCHAR(10), DATUM DATE, ORT VARCHAR(40), AUFGESTELLT VARCHAR(10)%2);\n"
        "CREATE TABLE RUVO_UEBUNG (RUVO_ID VARCHAR(10), REIHENFOLGE INTEGER, NR VARCHAR(12));\n");
    if (older)
        return sql.arg(QString(), QString());
    return sql.arg(
        QStringLiteral(", STAMM VARCHAR(5)"), QStringLiteral(", MELDENAME VARCHAR(60), SPORTGEMEINSCHAFT VARCHAR(60)"));
}

bool FirebirdFixture::run(const QString& program, const QStringList& args, QString* error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // With its input closed, a tool that asks for something reads end of file instead of waiting
    // for the full 60 seconds.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it
        // runs.
        p.waitForFinished();
        *error = program + QStringLiteral(" did not finish");
        return false;
    }
    const QString output = QString::fromLocal8Bit(p.readAll());
    // The merged output is searched too: a script with a failed statement counts as failed even if
    // the exit code is 0.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0
        || output.contains(QLatin1String("Statement failed")) || output.contains(QLatin1String("SQLSTATE"))) {
        *error = program + QStringLiteral(": ") + output;
        return false;
    }
    return true;
}

bool FirebirdFixture::runScript(const QString& name, const QString& text, QString* error)
{
    const QString script = path(name + QStringLiteral(".sql"));
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0) {
        *error = QStringLiteral("cannot write ") + script;
        return false;
    }
    // Flushes the text to disk before isql-fb opens the script. There, -b makes it stop at the
    // first error.
    f.close();
    return run(
        QStringLiteral("isql-fb"), { QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-i"), script }, error);
}

bool FirebirdFixture::makeBackup(const QString& name, const QString& sql, const QString& me5Path, QString* error)
{
    const QString db = databasePath(name);
    // CREATE DATABASE fails on an existing file, so one left by an earlier call with the same name
    // goes first.
    QFile::remove(db);
    // arg() works on the first literal alone, before sql is appended, so a % in the rows stays as
    // it is.
    const QString text
        = QStringLiteral("SET SQL DIALECT 3;\nCREATE DATABASE '%1' USER 'SYSDBA' PASSWORD 'fixture';\n").arg(db) + sql
        + QStringLiteral("\nCOMMIT;\n");
    if (!runScript(name, text, error))
        return false;
    QFile::remove(me5Path);
    return run(QStringLiteral("gbak"),
        { QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), db, me5Path }, error);
}

bool FirebirdFixture::execute(const QString& database, const QString& sql, QString* error)
{
    const QString text
        = QStringLiteral("CONNECT '%1' USER 'SYSDBA';\n").arg(database) + sql + QStringLiteral("\nCOMMIT;\n");
    // For "<name>.fdb" this gives the script name makeBackup used, and the earlier script is
    // overwritten.
    return runScript(QFileInfo(database).completeBaseName(), text, error);
}
