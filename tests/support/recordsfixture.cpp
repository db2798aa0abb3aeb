/*
 * Sets up one temporary folder with a rule book and an office database, and binds the settings to
 * that database. open() must succeed before the other calls are of use.
 */
#include "recordsfixture.h"

#include "rawsqlite.h"
#include "reglementfixture.h"

#include "core/lumoprops.h"

RecordsFixture::~RecordsFixture()
{
    // Runs before the members are destroyed, so the database object is gone before dir removes its
    // folder.
    delete db;
}

bool RecordsFixture::open()
{
    const QString rb = dir.filePath(QStringLiteral("rb.ldb"));
    ReglementFixture sample = ReglementFixture::sample();
    if (!dir.isValid() || !sample.write(rb) || !reglement.open(rb, true)) {
        error = QStringLiteral("rule book: ") + sample.errorText();
        return false;
    }
    path = dir.filePath(QStringLiteral("office.ldb"));
    db = new VararazavIzidaDB;
    if (!db->open(path)) {
        error = db->lastError;
        return false;
    }
    LumoProps::instance()->setDatabase(db);
    return true;
}

bool RecordsFixture::clearRecords()
{
    // Without a database the result is false and nothing runs.
    return db && db->exec("DELETE FROM LumoProps WHERE key LIKE 'Record%'; DROP TRIGGER IF EXISTS fail;");
}

QString RecordsFixture::setting(const QString& key) const
{
    // Read from the file itself, past the settings object.
    const QByteArray sql = "SELECT value FROM LumoProps WHERE key = '" + key.toUtf8() + "'";
    return RawSqlite::value(path, sql.constData());
}
