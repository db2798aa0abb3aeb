/*
 * Restores or copies an entry database into a private temporary folder, attaches it through the
 * Firebird client library and turns its rows into competition, club, athlete and starter records.
 * The constructor does the restoring and attaching; if that fails, dbHandle stays 0 and the Import
 * methods return false. Each import hands select a query and a row callback, ibExec prepares and
 * executes it, and the callback decodes the current row by column index. One descriptor and one
 * column buffer serve all queries, so callbacks must not start another query. Clubs have to be
 * imported before athletes, and athletes before starters.
 */
#include "dorabfbimport.h"

#include "core/lumohelpers.h"
#include "core/recordfield.h"
#include "importhelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <ibase.h>
#include <type_traits>

// The client library's calls get the class's own status and handle members, so the build must stop
// if these types ever differ from the library's.
static_assert(std::is_same<ISC_STATUS, intptr_t>::value, "status words");
static_assert(std::is_same<isc_db_handle, unsigned>::value, "handles");

namespace {

// Limits in milliseconds for starting and finishing gbak. They are shared by all importers in the
// process.
int restoreStartMs = 5000;
int restoreFinishMs = 10000;

// decodeSportler reads these columns by position, so their order is a contract: ISTSPORTLER is 0,
// GEBDAT 5, STAMM 15. New columns may only be appended.
const char* const PersonSql = "SELECT ISTSPORTLER, RUVO_ID, NAME, VORNAME, VOLLNAME, GEBDAT, SPLIZENZ, GESCHLECHT, "
                              "STRASSE, PLZ, ORT, TELEFON, EMAIL, NATION, GESCHLECHT, STAMM FROM RUVO_PERSON;";
// Used when the long query fails, for example on a table without STAMM. It ends at NATION, index
// 13; the decoder's reads of 14 and 15 then simply report no value.
const char* const PersonSqlShort = "SELECT ISTSPORTLER, RUVO_ID, NAME, VORNAME, VOLLNAME, GEBDAT, SPLIZENZ, "
                                   "GESCHLECHT, STRASSE, PLZ, ORT, TELEFON, EMAIL, NATION FROM RUVO_PERSON;";

XSQLDA* da(void* p)
{
    return static_cast<XSQLDA*>(p);
}

// Zeroed descriptor with room for the given number of columns, or null when memory runs out. It
// comes from calloc, so it must be released with free, not delete.
XSQLDA* allocSqlda(int columns)
{
    XSQLDA* d = static_cast<XSQLDA*>(calloc(1, XSQLDA_LENGTH(columns)));
    if (d) {
        d->version = SQLDA_VERSION1;
        d->sqln = ISC_SHORT(columns);
    }
    return d;
}

// Raw bytes into a fixed field: at most width-1 bytes, terminated.
template <size_t N> void copyBytes(char (&field)[N], const QByteArray& text)
{
    // A longer text is cut, so a field of 10 bytes keeps at most 9 of them and the terminator.
    qstrncpy(field, text.constData(), N);
}

// A name as the entry system stores it (UTF-8 or Latin-1) into a UTF-8 field, simplified.
template <size_t N> void copyName(char (&field)[N], const QByteArray& text)
{
    toUtf8Buffer(field, fromUtf8OrLatin1(text.constData(), text.size()).simplified(), int(N));
}

// Calendar fields at 12:00 as UTC seconds; -1 from timegm is stored as 0.
int noonOf(struct tm fields)
{
    fields.tm_hour = 12;
    const time_t t = timegm(&fields);
    return (t == time_t(-1) || t < INT_MIN || t > INT_MAX) ? 0 : int(t);
}

} // namespace

// Has to be called before an importer is constructed, because the constructor already runs the
// restore with these limits.
void DorabFbImport::setRestoreLimits(int startMs, int finishMs)
{
    restoreStartMs = startMs;
    restoreFinishMs = finishMs;
}

// Failure shows only in errorText and in the Import methods returning false; nothing is thrown
// here. Attaching is tried only once a private database file exists.
DorabFbImport::DorabFbImport(const QString& name)
    : MeldeImporter(name)
{
    const QSettings settings;
    user = settings.value(QLatin1String(UserKey), QStringLiteral("sysdba")).toString();
    password = settings.value(QLatin1String(PasswordKey), QStringLiteral("plumbados")).toString();
    if (restoreBackup())
        attachDatabase();
}

// Detaching comes first: the database file lives in workDir and must be closed before that folder
// is deleted.
DorabFbImport::~DorabFbImport()
{
    detach();
    free(sqlda);
    sqlda = nullptr;
    // Removes the restored file or the attached copy.
    workDir.reset();
}

void DorabFbImport::logStatus() const
{
    // fb_interpret advances the pointer it is given with each message, so it works on a local one
    // and the status vector itself stays readable from its start.
    const ISC_STATUS* vector = status;
    char line[512];
    while (fb_interpret(line, sizeof line, &vector))
        qDebug("%s", line);
}

// Fills databasePath with a file that may be attached, or returns false with errorText set. Blocks
// the caller while gbak runs, at most for the start and finish limits plus a second after a kill.
bool DorabFbImport::restoreBackup()
{
    workDir = std::make_unique<QTemporaryDir>();
    if (!workDir->isValid()) {
        errorText = tr("Konvertierung <b>'me5' -> 'mel'</b> ist fehlgeschlagen.") + QLatin1String("<br>");
        return false;
    }
    // Only .me5 backups need gbak; other files are taken as databases already and merely copied.
    if (!fileName.endsWith(QLatin1String(".me5"), Qt::CaseInsensitive))
        return copyForAttach();

    // Only the suffix changes; the file is made in the private folder, never beside the backup.
    const QString base = QFileInfo(fileName.left(fileName.size() - 4)).fileName();
    // "Club.ME5" loses its last four characters and becomes "Club.mel"; the suffix test above
    // guarantees that those four characters are there.
    databasePath = workDir->filePath(base + QLatin1String(".mel"));

    QString message;
    // A configured path wins; the search path is consulted only when the setting is empty.
    QString program = QSettings().value(QLatin1String(GbakKey)).toString();
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("gbak"));

    bool restored = false;
    QProcess gbak;
    const QString passwordFile = workDir->filePath(QStringLiteral("fetch"));
    {
        // The password goes through a file only this user can read, never the command line.
        QFile pw(passwordFile);
        if (!pw.open(QIODevice::WriteOnly) || !pw.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
            || pw.write(password.toUtf8()) < 0)
            qDebug("DorabFbImport: cannot write the password file");
    }
    // Merged channels put gbak's error messages into the same output that is later shown to the
    // user as the reason.
    if (!program.isEmpty()) {
        gbak.setProcessChannelMode(QProcess::MergedChannels);
        gbak.start(program,
            { QStringLiteral("-CREATE_DATABASE"), QStringLiteral("-USER"), user, QStringLiteral("-FETCH_PASSWORD"),
                passwordFile, QStringLiteral("-rep"), fileName, databasePath });
    }
    if (program.isEmpty() || !gbak.waitForStarted(restoreStartMs)) {
        qDebug("unable to start process");
        message = tr("Das erforderliche Programm 'gbak' wurde nicht gefunden!");
    } else {
        qDebug("process started");
        // gbak asks on standard input when the backup is damaged: let it read the end instead.
        gbak.closeWriteChannel();
        const bool finished = gbak.waitForFinished(restoreFinishMs);
        if (!finished) {
            gbak.kill();
            // After the kill, a short wait lets the process end before its password file and
            // partial database are removed.
            gbak.waitForFinished(1000);
        }
        const QString output = QString::fromLocal8Bit(gbak.readAll());
        // All four conditions are needed: the process ended in time, did not crash, reported
        // success, and the database file really exists.
        restored = finished && gbak.exitStatus() == QProcess::NormalExit && gbak.exitCode() == 0
            && QFileInfo(databasePath).isFile();
        QString reason = output;
        // After a timeout or crash gbak's own output may be empty, so QProcess's error text is put
        // in front of it.
        if (!finished || gbak.exitStatus() != QProcess::NormalExit)
            reason = gbak.errorString() + QLatin1Char(' ') + output;
        // Built on success too, but it reaches errorText only when the restore failed. The output
        // is escaped since the message is HTML.
        message = tr("Konvertierung <b>'me5' -> 'mel'</b> ist fehlgeschlagen.") + QLatin1String("<br><br>")
            + reason.simplified().toHtmlEscaped() + QLatin1String("<br> ")
            + tr("Eventuell enthält der <b>Dateiname Umlaute oder Sonderzeichen</b>, oder die ME5-Datei befindet "
                 "sich auf einem <b>Netzwerk- oder virtuellen Laufwerk</b>.");
    }
    // The password file goes as soon as gbak is done with it, on success and failure alike, rather
    // than staying until workDir is deleted.
    QFile::remove(passwordFile);

    if (restored) {
        qDebug("alles OK, starte converter");
        return true;
    }
    // A killed or failed restore may leave a partial database that would still attach.
    QFile::remove(databasePath);
    errorText = message + QLatin1String("<br>");
    qDebug("%s", qUtf8Printable(errorText));
    return false;
}

bool DorabFbImport::copyForAttach()
{
    // Attaching writes the database header: only a private copy is ever attached.
    databasePath = workDir->filePath(QFileInfo(fileName).fileName());
    if (QFile::copy(fileName, databasePath)) {
        // QFile::copy carries over the source's permissions, so a read-only original would give a
        // copy the attach cannot write to.
        QFile::setPermissions(databasePath, QFile::ReadOwner | QFile::WriteOwner);
        return true;
    }
    errorText = tr("<br>Datenbank '%1' kann nicht ge&ouml;ffnet werden.<br>Mögliche Ursachen: <ul><li>der "
                   "Dateiname enthältr Umlaute oder Sonderzeichen</li><li>unbekanntes Datenformat</li></ul>")
                    .arg(fileName.toHtmlEscaped());
    return false;
}

// Builds the parameter block, attaches databasePath and creates the first descriptor. A false
// result leaves dbHandle at 0, the state the Import methods test for.
bool DorabFbImport::attachDatabase()
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    auto add = [&dpb](char item, const QString& value) {
        // An entry is an item byte, a one-byte length and the value, so a value can have at most
        // 255 bytes. "abc" is stored as the item, 3, then the three letters.
        const QByteArray bytes = value.toUtf8().left(255);
        dpb.append(item);
        dpb.append(char(bytes.size()));
        dpb.append(bytes);
    };
    add(isc_dpb_user_name, user);
    add(isc_dpb_password, password);

    const QByteArray path = QFile::encodeName(databasePath);
    bool ok = isc_attach_database(status, 0, path.constData(), &dbHandle, ISC_SHORT(dpb.size()), dpb.constData()) == 0;
    if (!ok) {
        logStatus();
        // The second status word holds the main error code; it selects which of the two messages
        // the user gets.
        const ISC_STATUS code = status[1];
        qDebug("isc_attach_database FAILED, %ld", long(code));
        dbHandle = 0;
        if (code == 335544379 || code == 335544394 || code == 336920579)
            errorText = tr("Datenbank <b>Version 7</b> kann mit dieser Version von Ruvo nicht ge&ouml;ffnet "
                           "werden!<br><br>Verwenden sie die DorabClient-Version!");
        else
            errorText = tr("<br>Datenbank '%1' kann nicht ge&ouml;ffnet werden.<br>Mögliche Ursachen: <ul><li>der "
                           "Dateiname enthältr Umlaute oder Sonderzeichen</li><li>unbekanntes Datenformat</li></ul>")
                            .arg(fileName.toHtmlEscaped());
    }
    // One column is enough to begin with: ibExec replaces the descriptor as soon as a query
    // returns more.
    sqlda = allocSqlda(1);
    return ok;
}

// Rolls back what is still open, then closes the connection. Both handles end at 0, so a second
// call, such as the destructor's after a failure in select, does nothing.
void DorabFbImport::detach()
{
    if (transHandle)
        isc_rollback_transaction(status, &transHandle);
    transHandle = 0;
    if (dbHandle && isc_detach_database(status, &dbHandle))
        logStatus();
    dbHandle = 0;
}

// Points sqldata and sqlind of the described columns into columnBuffer. Has to run after each
// prepare or describe and before the first fetch, since the fetch writes through these pointers.
void DorabFbImport::layoutColumns()
{
    // Each value at a multiple of its alignment, its null indicator at the next even offset; the
    // buffer is sized to the layout.
    XSQLDA* d = da(sqlda);
    size_t offset = 0;
    std::vector<std::pair<size_t, size_t>> places;
    for (int i = 0; i < d->sqld; ++i) {
        const XSQLVAR& v = d->sqlvar[i];
        // The lowest bit of sqltype only says that the column may be null; the type itself is the
        // rest.
        const int type = v.sqltype & ~1;
        const size_t length = size_t(qMax<int>(v.sqllen, 0));
        size_t align = 8;
        size_t size = length;
        if (type == SQL_TEXT) {
            align = 1;
        } else if (type == SQL_VARYING) {
            align = 2;
            // A VARCHAR value starts with a two-byte length, hence the alignment of 2; the third
            // extra byte is spare room.
            size = length + 3;
        } else if (length < 8) {
            align = length >= 4 ? 4 : (length >= 2 ? 2 : 1);
        }
        // Rounds up to the alignment. A VARCHAR of 20 takes bytes 0 to 22 with its indicator at
        // 24; a following 4-byte integer moves from 26 to 28 and has its indicator at 32, so the
        // layout ends at 34.
        offset = (offset + align - 1) / align * align;
        const size_t value = offset;
        offset += size;
        offset = (offset + 1) / 2 * 2;
        places.emplace_back(value, offset);
        offset += sizeof(short);
    }
    // Counted in 8-byte words so that the buffer's start suits the strictest alignment; 34 bytes
    // need (34 + 7) / 8 = 5 words.
    const size_t words = (offset + sizeof(qint64) - 1) / sizeof(qint64);
    if (columnBuffer.size() < words)
        columnBuffer.resize(words);
    // Taken only after the resize, which may move the buffer.
    char* base = reinterpret_cast<char*>(columnBuffer.data());
    for (int i = 0; i < d->sqld; ++i) {
        d->sqlvar[i].sqldata = base + places[size_t(i)].first;
        d->sqlvar[i].sqlind = reinterpret_cast<short*>(base + places[size_t(i)].second);
    }
}

// Prepares and executes one statement in the open transaction, starting one if needed. For a query
// the descriptor and buffer are ready for fetching on return. The statement handle stays with the
// caller, which must free it on failure as well.
bool DorabFbImport::ibExec(const char* sql, unsigned* statement)
{
    if (!dbHandle || !sqlda)
        return false;
    if (!transHandle && isc_start_transaction(status, &transHandle, 1, &dbHandle, 0, nullptr)) {
        qDebug("ibExec: start_transaction FAILED\n");
        transHandle = 0;
        return false;
    }
    // An unknown column already fails here. The rollback leaves no transaction behind, so select
    // can try its shorter query in a fresh one.
    if (isc_dsql_prepare(status, &transHandle, statement, 0, sql, 3, da(sqlda))) {
        qDebug("ibExec: dsql_prepare FAILED\n");
        logStatus();
        isc_rollback_transaction(status, &transHandle);
        transHandle = 0;
        return false;
    }
    const char item = isc_info_sql_stmt_type;
    char info[16] = {};
    int type = 0;
    // The answer is the item byte, a two-byte length and then the value, which is why the length
    // is read at offset 1 and the type at offset 3.
    if (!isc_dsql_sql_info(status, statement, 1, &item, sizeof info, info) && info[0] == item) {
        const short len = short(isc_vax_integer(info + 1, 2));
        if (len > 0 && len <= 4)
            type = int(isc_vax_integer(info + 3, len));
    }

    // A column count above 0 means the statement returns rows; statements without a result skip
    // the layout.
    if (da(sqlda)->sqld > 0) {
        // Prepare reports the true count even when the descriptor is too small. The first person
        // query has 16 columns against room for 1, so a descriptor for 16 is allocated and the
        // statement described again; later, smaller queries reuse it.
        if (da(sqlda)->sqln < da(sqlda)->sqld) {
            XSQLDA* grown = allocSqlda(da(sqlda)->sqld);
            if (!grown)
                return false;
            free(sqlda);
            sqlda = grown;
            if (isc_dsql_describe(status, statement, 1, grown)) {
                qDebug("ibExec: dsql_describe FAILED\n");
                return false;
            }
        }
        layoutColumns();
        if (isc_dsql_execute(status, &transHandle, statement, 1, nullptr)) {
            qDebug("ibExec: dsql_execute FAILED\n");
            logStatus();
            return false;
        }
        return true;
    }
    if (isc_dsql_execute(status, &transHandle, statement, 1, nullptr)) {
        qDebug("ibExec: dsql_execute (none SQL) AILED\n");
        return false;
    }
    // Only changes to the table structure are committed right here; for other statements the
    // transaction stays open for the caller.
    if (transHandle && type == isc_info_sql_stmt_ddl) {
        qDebug("\tCommitting...\n");
        if (isc_commit_transaction(status, &transHandle)) {
            qDebug("ibExec: commit_transaction (none SQL) FAILED\n");
            return false;
        }
        transHandle = 0;
    }
    return true;
}

// Runs a query, or the shorter one if the first fails, and calls row for each fetched record until
// it returns false. Failed means neither query ran, NoStatement that the connection has been
// closed. The transaction is finished in every case, so each call starts with a new one.
DorabFbImport::Run DorabFbImport::select(const char* sql, const char* shorter, const std::function<bool()>& row)
{
    isc_stmt_handle statement = 0;
    if (isc_dsql_allocate_statement(status, &dbHandle, &statement)) {
        qDebug("isc_dsql_allocate_statement failed\n");
        detach();
        return Run::NoStatement;
    }
    bool ran = ibExec(sql, &statement);
    if (!ran && shorter)
        ran = ibExec(shorter, &statement);
    if (!ran) {
        isc_dsql_free_statement(status, &statement, DSQL_drop);
        if (transHandle)
            isc_rollback_transaction(status, &transHandle);
        transHandle = 0;
        return Run::Failed;
    }
    bool aborted = false;
    long fetch = 0;
    // Fetch returns 0 for a record and something else at the end of the rows, which ends the loop.
    while ((fetch = long(isc_dsql_fetch(status, &statement, 1, da(sqlda)))) == 0) {
        if (!row()) {
            aborted = true;
            break;
        }
    }
    qDebug("fetch_stat: %ld", fetch);
    isc_dsql_free_statement(status, &statement, DSQL_drop);
    if (isc_commit_transaction(status, &transHandle)) {
        qDebug("isc_commit_transaction failed\n");
        isc_rollback_transaction(status, &transHandle);
        transHandle = 0;
        // An abort by the callback takes precedence over the outcome of the commit, so the caller
        // learns that rows were left out.
        return aborted ? Run::Aborted : Run::NotCommitted;
    }
    transHandle = 0;
    return aborted ? Run::Aborted : Run::Committed;
}

int DorabFbImport::columnCount() const
{
    return sqlda ? da(sqlda)->sqld : 0;
}

// Reads a CHAR or VARCHAR column of the current row. Missing column, null, other type and empty
// text all give false with text empty, which lets one decoder serve both the long and the short
// query.
bool DorabFbImport::columnText(int i, QByteArray& text) const
{
    text.clear();
    if (i < 0 || i >= columnCount())
        return false;
    const XSQLVAR& v = da(sqlda)->sqlvar[i];
    // The indicator counts only for columns that may be null; a negative value there means null.
    if ((v.sqltype & 1) && *v.sqlind < 0)
        return false;
    const int type = v.sqltype & ~1;
    if (type == SQL_VARYING) {
        short length = 0;
        memcpy(&length, v.sqldata, sizeof length);
        // A length beyond the column cannot be a value of it.
        if (length < 0 || length > v.sqllen)
            return false;
        text = QByteArray(v.sqldata + 2, length);
    } else if (type == SQL_TEXT) {
        // CHAR values arrive padded with blanks to the column width, and that padding is kept.
        text = QByteArray(v.sqldata, v.sqllen);
    } else {
        return false;
    }
    const int nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    return !text.isEmpty();
}

// Integer columns only; text columns give false even if they contain digits. The value is copied
// out with memcpy into a variable of the column's own width and then widened.
bool DorabFbImport::columnInt(int i, qint64& value) const
{
    value = 0;
    if (i < 0 || i >= columnCount())
        return false;
    const XSQLVAR& v = da(sqlda)->sqlvar[i];
    if ((v.sqltype & 1) && *v.sqlind < 0)
        return false;
    switch (v.sqltype & ~1) {
    case SQL_SHORT: {
        ISC_SHORT s;
        memcpy(&s, v.sqldata, sizeof s);
        value = s;
        return true;
    }
    case SQL_LONG: {
        ISC_LONG l;
        memcpy(&l, v.sqldata, sizeof l);
        value = l;
        return true;
    }
    case SQL_INT64: {
        ISC_INT64 l;
        memcpy(&l, v.sqldata, sizeof l);
        value = l;
        return true;
    }
    default:
        return false;
    }
}

// Accepts date, timestamp and text columns and reduces them to noon of that day, dropping a time
// of day. True only says the column held something: a date outside the int range still yields 0.
bool DorabFbImport::columnDate(int i, int& time) const
{
    time = 0;
    if (i < 0 || i >= columnCount())
        return false;
    const XSQLVAR& v = da(sqlda)->sqlvar[i];
    if ((v.sqltype & 1) && *v.sqlind < 0)
        return false;
    struct tm fields;
    memset(&fields, 0, sizeof fields);
    switch (v.sqltype & ~1) {
    case SQL_TYPE_DATE: {
        ISC_DATE date;
        memcpy(&date, v.sqldata, sizeof date);
        isc_decode_sql_date(&date, &fields);
        break;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP stamp;
        memcpy(&stamp, v.sqldata, sizeof stamp);
        isc_decode_timestamp(&stamp, &fields);
        break;
    }
    case SQL_TEXT:
    case SQL_VARYING: {
        QByteArray text;
        if (!columnText(i, text))
            return false;
        qDebug("time is VARCHAR!");
        const time_t t = timeFromText(text.constData());
        gmtime_r(&t, &fields);
        qDebug("%04d-%02d-%02d", fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday);
        break;
    }
    default:
        return false;
    }
    time = noonOf(fields);
    return true;
}

// The id is expected as text; 0 counts as no id, so null and empty columns give false. Negative
// ids pass, which the contact person's -1 relies on.
bool DorabFbImport::columnId(int i, int& id) const
{
    QByteArray text;
    id = columnText(i, text) ? int(qStringToInt(QString::fromLatin1(text))) : 0;
    return id != 0;
}

bool DorabFbImport::decode_wettbewerb(Wettkampf_t& wettkampf)
{
    qDebug("DorabFbImport::decode_wettbewerb");
    QByteArray text;
    if (!columnText(0, text))
        return false;
    qDebug("%s", text.constData());
    wettkampf.Name = QString::fromUtf8(text);
    if (!columnText(1, text))
        return false;
    qDebug("%s", text.constData());
    wettkampf.Datum = dateFromText(text.constData());
    // The column holds day and place together. In "12.03.2022 Moers" the first blank is at 10, so
    // the place starts at 11; a text without a blank is taken as the place entirely.
    const int blank = text.indexOf(' ');
    wettkampf.Ort = QString::fromUtf8(blank >= 0 ? text.mid(blank + 1) : text);
    if (!columnText(2, text))
        return false;
    qDebug("%s", text.constData());
    wettkampf.Veranstalter = QString::fromUtf8(text);
    return true;
}

// Only the name is required. The other columns leave their field as it was when empty, so the
// caller has to pass a zeroed record.
bool DorabFbImport::decodeVerein(Verein_t& verein)
{
    QByteArray text;
    if (!columnText(0, text))
        return false;
    copyBytes(verein.Name, text);
    if (columnText(1, text))
        copyBytes(verein.Verband, text);
    if (columnText(2, text))
        copyBytes(verein.Nummer, text);
    if (columnText(3, text)) {
        qDebug("Uebungsversion=%s", text.constData());
        // This is where the rules year is taken from the database, so getReglementVersion reflects
        // it only after ImportVereine.
        rulesYear = dorabReglementJahr(qStringToInt(QString::fromLatin1(text)));
    }
    return true;
}

// Decodes a person row for three different callers; false means skip the row. Id, both name
// columns and birth date must be present. The ID it fills is the RUVO_ID, not an athlete's id in
// the import lists.
bool DorabFbImport::decodeSportler(Sportler_t& sportler, bool* onSheet)
{
    memset(&sportler, 0, sizeof sportler);
    if (onSheet)
        *onSheet = true;
    qint64 istSportler = 0;
    // Only an explicit 0 excludes the person; null or a column of another type lets the row
    // through.
    if (columnInt(0, istSportler) && istSportler == 0)
        return false;
    int id = 0;
    if (!columnId(1, id))
        return false;
    sportler.ID = id;
    QByteArray text;
    if (!columnText(2, text))
        return false;
    copyName(sportler.Nachname, text);
    if (!columnText(3, text))
        return false;
    copyName(sportler.Vorname, text);
    // A CHAR column of blanks passes the checks above but is empty once simplified; the full name
    // is then split instead.
    if (!sportler.Vorname[0] || !sportler.Nachname[0]) {
        if (!columnText(4, text))
            return false;
        splitName(sportler, fromUtf8OrLatin1(text.constData(), text.size()));
    }
    // Despite its name, Jahrgang receives the whole birth date as seconds, not a year.
    if (!columnDate(5, sportler.Jahrgang))
        return false;
    if (columnText(6, text)) {
        QString lizenz = fromUtf8OrLatin1(text.constData(), text.size()).simplified();
        lizenz.remove(QLatin1Char(' '));
        toUtf8Buffer(sportler.Lizenz, lizenz, int(sizeof sportler.Lizenz));
        qDebug("%s %s Liz='%s'", sportler.Vorname, sportler.Nachname, sportler.Lizenz);
    }
    if (columnText(8, text))
        copyBytes(sportler.Str, text);
    if (columnText(9, text))
        copyBytes(sportler.PLZ, text);
    if (columnText(10, text))
        copyBytes(sportler.Ort, text);
    if (columnText(11, text))
        copyBytes(sportler.Tel, text);
    if (columnText(12, text))
        copyBytes(sportler.Email, text);
    if (columnText(13, text))
        copyBytes(sportler.Nation, text);
    if (columnText(14, text))
        sportler.m_w = sexFromChar(text.at(0));
    // Only "nein" in whatever case takes the person off the sheet. An empty column, or the short
    // query without it, leaves the preset true.
    if (columnText(15, text) && onSheet)
        *onSheet = QString::fromLatin1(text).compare(QLatin1String("nein"), Qt::CaseInsensitive) != 0;
    for (int i = 16; i < columnCount(); ++i) {
        columnText(i, text);
        qDebug("decodeSportler: index=%d text=%s", i, text.constData());
    }
    return true;
}

// Fills one sheet's head; false drops the sheet. Id, RUVONAME, discipline and AUFGESTELLT are
// required, while a missing best score, date or place is accepted.
bool DorabFbImport::decodeWertungsbogen(Starter_t& starter)
{
    int id = 0;
    if (!columnId(0, id))
        return false;
    starter.ID = id;
    QByteArray text;
    if (!columnText(1, text))
        return false;
    copyBytes(starter.WbName, text);
    if (!columnText(2, text))
        return false;
    decodeDisziplin(starter, text.constData());
    if (columnText(3, text)) {
        const int punkte = punkte16(text);
        // Must be tested before the cast: -1 would turn into 65535 as a uint16_t.
        if (punkte < 0)
            return false;
        starter.Bestleistung = uint16_t(punkte);
    }
    int datum = 0;
    if (columnDate(4, datum))
        starter.PbDatum = datum;
    if (columnText(5, text))
        copyBytes(starter.PbOrt, text);
    if (!columnText(6, text))
        return false;
    const int punkte = punkte16(text);
    if (punkte < 0)
        return false;
    starter.aufgestellt = uint16_t(punkte);
    // The later column wins if filled: MELDENAME replaces RUVONAME, and SPORTGEMEINSCHAFT replaces
    // both. The short query has neither column, so RUVONAME stays.
    if (columnText(7, text))
        copyBytes(starter.WbName, text);
    if (columnText(8, text))
        copyBytes(starter.WbName, text);
    return true;
}

bool DorabFbImport::decodeUebung(Starter_t& starter)
{
    int id = 0;
    if (!columnId(0, id))
        return false;
    starter.ID = id;
    qint64 position = 0;
    // Positions count from 1 and the array from 0: 1 goes to u[0], 30 to u[29]. The check keeps
    // the write below inside those 30 entries.
    if (!columnInt(1, position) || position < 1 || position > 30)
        return false;
    QByteArray text;
    if (!columnText(2, text))
        return false;
    copyBytes(starter.u[position - 1], text);
    return true;
}

bool DorabFbImport::ImportWettbewerb(Wettkampf_t& wettkampf)
{
    if (!dbHandle) {
        qDebug("database not connected");
        return false;
    }
    const Run run = select("SELECT WETTBEWERB, TAGORT, VERANSTALTER  FROM ALLGEMEIN;", nullptr, [&] {
        decode_wettbewerb(wettkampf);
        return true;
    });
    // True says that the query ran and was committed, not that the fields were filled.
    return run == Run::Committed;
}

int DorabFbImport::getReglementVersion()
{
    return rulesYear;
}

// Builds the one club from two queries: its own data from ALLGEMEIN, then the contact person from
// the person table. Success of either query is enough for a true result.
bool DorabFbImport::ImportVereine(QPtrList<Verein_t*>& vereine)
{
    if (!dbHandle) {
        qDebug("database not connected\n");
        return false;
    }
    Verein_t verein;
    memset(&verein, 0, sizeof verein);
    bool decoded = false;
    Run run = select("SELECT VEREIN, VERBAND, SERNR ,UEBUNGSVERSION FROM ALLGEMEIN;", nullptr, [&] {
        decoded = decodeVerein(verein);
        return true;
    });
    bool result = run == Run::Committed;

    run = select(PersonSql, PersonSqlShort, [&] {
        Sportler_t person;
        // The contact person is the row with RUVO_ID -1; other rows are passed over.
        if (!decodeSportler(person, nullptr) || person.ID != -1)
            return true;
        qDebug("Fachwart: %s %s ", person.Vorname, person.Nachname);
        toUtf8Buffer(verein.Fachwart, fieldValue(person.Vorname) + QLatin1Char(' ') + fieldValue(person.Nachname),
            int(sizeof verein.Fachwart));
        memcpy(verein.PLZ, person.PLZ, sizeof person.PLZ);
        memcpy(verein.Ort, person.Ort, sizeof verein.Ort);
        memcpy(verein.Str, person.Str, sizeof verein.Str);
        memcpy(verein.Tel, person.Tel, sizeof verein.Tel);
        memcpy(verein.Email, person.Email, sizeof verein.Email);
        memcpy(verein.Nation, person.Nation, sizeof verein.Nation);
        contactEmail = fieldValue(verein.Email).trimmed();
        return true;
    });
    if (run == Run::Committed)
        result = true;
    // Neither person query fits the table, and the club is not added. The message depends on the
    // year found by the first query: 2016 gets it, 2017 does not.
    if (run == Run::Failed) {
        if (rulesYear < 2017)
            errorText
                = tr("Dorab Meldungen aus dem Jahr <b>%1</b> können nicht mehr importiert werden!").arg(rulesYear);
        return result;
    }
    if (decoded && !addVerein(vereine, verein))
        return false;
    return result;
}

bool DorabFbImport::ImportSportler(QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine)
{
    if (!dbHandle) {
        qDebug("database not connected\n");
        return false;
    }
    // A person row names no club, so the athletes can be assigned only if there is exactly one.
    if (vereine.count() != 1) {
        errorText = QStringLiteral("no/more then 1 Verein(e)");
        return false;
    }
    const int vereinId = vereine.first()->ID;
    const Run run = select(PersonSql, PersonSqlShort, [&] {
        Sportler_t person;
        if (!decodeSportler(person, nullptr) || person.ID == -1)
            return true;
        person.Verein = vereinId;
        // The RUVO_ID ties a person to a sheet and is no athlete id, so it is cleared before the
        // athlete is added. ImportStarter reads it again to connect the two.
        person.ID = 0;
        addSportler(sportler, person);
        return true;
    });
    return run == Run::Committed && !sportler.isEmpty();
}

// Puts starters together in three passes: sheet heads, persons, exercises. Each pass makes a
// partial record with the club and the sheet's RUVO_ID and hands it to mergeStarter, so the heads
// must come first to decide which sheets count.
bool DorabFbImport::ImportStarter(
    QPtrList<Starter_t*>& starter, QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine)
{
    if (!dbHandle) {
        qDebug("database not connected\n");
        return false;
    }
    if (sportler.isEmpty()) {
        errorText = QStringLiteral("no Sportler");
        return false;
    }
    if (vereine.isEmpty()) {
        errorText = tr("kein Verein gefunden");
        return false;
    }
    const int vereinId = vereine.first()->ID;
    // Zeroed apart from the club, so a pass carries only the fields it has decoded itself.
    auto partial = [vereinId]() {
        Starter_t s;
        memset(&s, 0, sizeof s);
        s.Verein = vereinId;
        return s;
    };
    // Persons and exercises go only to sheets the first pass took: a skipped sheet must not come
    // back as a nameless one.
    QList<int> sheets;

    const Run sheetRun
        = select("SELECT RUVO_ID, RUVONAME, DISZI, BESTL, DATUM, ORT, AUFGESTELLT, MELDENAME, SPORTGEMEINSCHAFT FROM "
                 "WERTUNGSBOGEN;",
            "SELECT RUVO_ID, RUVONAME, DISZI, BESTL, DATUM, ORT, AUFGESTELLT FROM WERTUNGSBOGEN;", [&] {
                Starter_t s = partial();
                if (decodeWertungsbogen(s)) {
                    mergeStarter(starter, s, &errorText);
                    sheets.append(s.ID);
                }
                return true;
            });
    // Without a statement select has already closed the connection, so further passes are
    // pointless.
    if (sheetRun == Run::NoStatement)
        return false;

    bool failed = false;
    const Run personRun = select(PersonSql, PersonSqlShort, [&] {
        Sportler_t person;
        bool onSheet = true;
        if (!decodeSportler(person, &onSheet) || !onSheet || person.ID == -1 || !sheets.contains(person.ID))
            return true;
        Starter_t s = partial();
        s.ID = person.ID;
        person.Verein = vereinId;
        // The person is decoded and given the club just as in ImportSportler, so that it can be
        // found again in that list.
        const int id = findSportler(sportler, person);
        if (id == 0) {
            errorText = QStringLiteral("invalid Sporter reference");
            // The flag is needed besides the callback's false: an aborted pass alone would not
            // stop the import below.
            failed = true;
            return false;
        }
        s.s0 = id;
        mergeStarter(starter, s, &errorText);
        return true;
    });
    if (failed || personRun == Run::NoStatement)
        return false;

    const Run uebungRun = select("SELECT RUVO_ID, REIHENFOLGE, NR FROM RUVO_UEBUNG ORDER BY RUVO_ID;", nullptr, [&] {
        Starter_t s = partial();
        if (decodeUebung(s) && sheets.contains(s.ID))
            mergeStarter(starter, s, &errorText);
        return true;
    });
    // One committed pass is enough for success, so a database without readable exercises still
    // delivers its sheets and athletes.
    if (uebungRun == Run::Committed)
        return true;
    if (personRun == Run::Committed)
        return true;
    return sheetRun == Run::Committed;
}
