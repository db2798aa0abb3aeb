// Importing a large exchange file: 2,000 routine sheets of 50 clubs (~2,700 athletes, valid
// exercises of the shipped rule book), written by the project's writer, read with XmlImport and
// stored by the silent import run into an empty office database. Baseline in the same run: the
// same file parsed into a QDomDocument and the same rows inserted through the plain SQLite C API
// (prepared, bound, one transaction). Three runs of each; the fastest counts.
#include "benchoffice.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "import/meldeimportengine.h"
#include "import/xmlexporter.h"
#include "import/xmlimport.h"
#include "scoring/wertungsbogen.h"

#include <QApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

namespace {

// The counts give 1300 + 700 = 2000 sheets and 1300 + 2 * 700 = 2700 athletes. Dealt out in turn,
// each club gets 26 singles and 14 pairs.
const int kClubs = 50;
const int kSingles = 1300;
const int kPairs = 700;

// Takes the array by reference so that N is the field's real size; a plain pointer would not
// compile here, where sizeof would have silently given the pointer's size.
template <size_t N> void put(char (&field)[N], const QString& text)
{
    toUtf8Buffer(field, text, int(N));
}

const QString reglementPath = QStringLiteral(LUMO_BUILD_DIR "/DE/Reglement.ldb");

// Fills a new database with clubs, athletes and starters inside one batch. An athlete is inserted
// before the starter that refers to it, since the starter stores the value insertSportler
// returned.
bool buildSource(VararazavIzidaDB& db, const QString& path)
{
    if (!db.open(path))
        return false;
    LumoProps::instance()->setDatabase(&db);
    db.beginBatch();
    QList<int> clubs;
    for (int c = 0; c < kClubs; ++c) {
        Verein_t v;
        memset(&v, 0, sizeof v);
        // The letter repeats after 26 clubs and the number of x's then grows, which keeps the
        // names distinct: club 0 is "RV Verein Ax", club 26 "RV Verein Axx".
        put(v.Name, QStringLiteral("RV Verein %1").arg(QChar('A' + c % 26)) + QString(c / 26 + 1, QLatin1Char('x')));
        put(v.Verband, QStringLiteral("BDR"));
        put(v.Nation, QStringLiteral("GER"));
        clubs << db.insertVerein(&v);
    }
    // Counts across all clubs, as the lambda captures it by reference; names and licence numbers
    // are therefore unique in the whole file. Athlete 12 gets the licence "10000000012".
    int athleteNo = 0;
    auto athlete = [&](int club) {
        Sportler_t s;
        memset(&s, 0, sizeof s);
        ++athleteNo;
        s.Verein = club;
        put(s.Vorname, QStringLiteral("Vorname%1").arg(athleteNo));
        put(s.Nachname, QStringLiteral("Nachname%1").arg(athleteNo));
        s.m_w = 2;
        // Years run from 1990 to 2004 and repeat every 15 athletes.
        s.Jahrgang = 1990 + athleteNo % 15;
        put(s.Lizenz, QStringLiteral("100%1").arg(athleteNo, 8, 10, QLatin1Char('0')));
        put(s.Nation, QStringLiteral("GER"));
        return db.insertSportler(&s);
    };
    const QStringList singleCodes { "1001a", "1002a", "1003a", "1004a", "1005a", "1006a", "1007a", "1008a" };
    // Two-wheel exercises first, then the eight one-wheel ones the rule book asks of pairs.
    const QStringList pairCodes { "2001a", "2002a", "2003a", "2004a", "2005a", "2006a", "2261a", "2263a", "2264a",
        "2265a", "2266a", "2267a", "2268a", "2269a" };
    for (int i = 0; i < kSingles + kPairs; ++i) {
        // Sheets 0 to 1299 are singles, 1300 to 1999 pairs. The kind decides the discipline,
        // whether a second athlete is created and which list of codes is used.
        const bool pair = i >= kSingles;
        const int club = clubs.at(i % kClubs);
        // Value-initialised, so the exercise slots after the last code, and s1 for singles, stay
        // zero.
        Starter_t s = Starter_t();
        s.Verein = club;
        s.Diszi = pair ? 2 : 1;
        s.m_w = 2;
        s.AK = 7;
        s.s0 = athlete(club);
        if (pair)
            s.s1 = athlete(club);
        const QStringList& codes = pair ? pairCodes : singleCodes;
        for (int k = 0; k < codes.size(); ++k)
            put(s.u[k], codes.at(k));
        // Runs from 2000 to 3999, distinct for each sheet and within 16 bits.
        s.aufgestellt = quint16(2000 + i);
        db.buildWbName(&s);
        if (db.insertStarter(&s) <= 0)
            return false;
    }
    return db.endBatch();
}

// Writes each starter of the source database as one sheet. The list owns the starters and deletes
// them on every way out; the exporter is told their number up front, and the file is complete only
// once finish() has succeeded.
bool exportAll(VararazavIzidaDB& db, ReglementDB& reglement, const QString& file)
{
    QPtrList<Starter_t*> sheets;
    sheets.setAutoDelete(true);
    db.getStarter(sheets, nullptr, 5);
    XmlExporter exporter(file, sheets.count(), 0, false);
    for (Starter_t* s : sheets) {
        Wertungsbogen wb(&db, s, &reglement, nullptr);
        if (!exporter.exportStarter(wb))
            return false;
    }
    return exporter.finish();
}

// Values are kept in the order SELECT * returns them, without column names. insertPlain relies on
// that order, so the target table must have the same columns in the same sequence.
struct Table
{
    QByteArray name;
    QList<QList<QVariant>> rows;
};

// The rows the run stored, to insert the same ones the plain way.
Table readTable(sqlite3* db, const char* name)
{
    // Integers become qint64 and NULL an invalid QVariant, the two cases insertPlain tells apart
    // when binding. Any other type is taken as its text bytes.
    Table t;
    t.name = name;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, QByteArray("SELECT * FROM ").append(name).constData(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QList<QVariant> row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_INTEGER)
                row << QVariant(qint64(sqlite3_column_int64(st, c)));
            else if (sqlite3_column_type(st, c) == SQLITE_NULL)
                row << QVariant();
            else
                row << QVariant(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
        }
        t.rows << row;
    }
    sqlite3_finalize(st);
    return t;
}

// Prepares one statement and reuses it for every row. It opens no transaction itself: the caller
// puts one around all the tables. An empty table counts as success, and the first row that fails
// ends the insert.
bool insertPlain(sqlite3* db, const Table& t)
{
    if (t.rows.isEmpty())
        return true;
    QByteArray sql = "INSERT INTO " + t.name + " VALUES (";
    // One placeholder per column, counted from the first row: three columns give "(?,?,?)".
    for (int c = 0; c < t.rows.first().size(); ++c)
        sql += c ? ",?" : "?";
    sql += ")";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return false;
    for (const QList<QVariant>& row : t.rows) {
        for (int c = 0; c < row.size(); ++c) {
            const QVariant& v = row.at(c);
            // SQLite numbers parameters from 1, hence c + 1. SQLITE_TRANSIENT makes it copy the
            // text at once, which is needed because the byte array is a temporary that is gone
            // before the step.
            if (!v.isValid())
                sqlite3_bind_null(st, c + 1);
            else if (v.type() == QVariant::LongLong)
                sqlite3_bind_int64(st, c + 1, v.toLongLong());
            else
                sqlite3_bind_text(st, c + 1, v.toByteArray().constData(), -1, SQLITE_TRANSIENT);
        }
        if (sqlite3_step(st) != SQLITE_DONE) {
            sqlite3_finalize(st);
            return false;
        }
        // A stepped statement must be reset before new values can be bound. The old bindings
        // survive the reset, but the next row overwrites every one of them.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    BenchOffice::offscreen();
    QApplication app(argc, argv);
    LumoPrompt::instance().setTestMode(true);
    QTemporaryDir dir;
    ReglementDB reglement;
    if (!reglement.open(reglementPath, true)) {
        fprintf(stderr, "no rule book at %s\n", qPrintable(reglementPath));
        return 1;
    }
    const QString file = dir.filePath(QStringLiteral("meldung.xml"));
    {
        // Lives only in this block, so the source database object is gone before the first timed
        // import.
        VararazavIzidaDB source;
        if (!buildSource(source, dir.filePath(QStringLiteral("source.ldb"))) || !exportAll(source, reglement, file)) {
            fprintf(stderr, "building the file failed: %s\n", qPrintable(source.lastError));
            return 1;
        }
    }
    printf("exchange file: %lld bytes\n", static_cast<long long>(QFileInfo(file).size()));

    // Both ways run a few times each on fresh files; the fastest run of each counts, since other
    // work on the machine only ever adds time. One parse first, untimed, so that neither way pays
    // for the first growth of the heap.
    {
        QFile warm(file);
        warm.open(QIODevice::ReadOnly);
        QDomDocument doc;
        doc.setContent(warm.readAll());
    }
    const int runs = 3;
    // -1 means no run yet, so the first result is taken as it is and later ones only if they are
    // smaller.
    qint64 projectMs = -1;
    qint64 plainMs = -1;
    QList<Table> tables;
    for (int run = 0; run < runs; ++run) {
        // The project's way.
        const QString target = dir.filePath(QStringLiteral("office%1.ldb").arg(run));
        // A new file for each run: the import always starts from an empty database, and the count
        // of starters afterwards is this run's alone.
        VararazavIzidaDB office;
        if (!office.open(target))
            return 1;
        // buildSource pointed the shared LumoProps at the source database, so it has to be set to
        // this run's office before the import.
        LumoProps::instance()->setDatabase(&office);
        QElapsedTimer timer;
        timer.start();
        bool ok = false;
        {
            XmlImport importer(file);
            MeldeImportEngine engine;
            ok = engine.importMeldung(&importer, &office, &reglement, false, false, true);
            if (!ok)
                fprintf(stderr, "import failed: %s\n", qPrintable(engine.errorText));
        }
        // Read after the block has closed, so destroying the importer and the engine is part of
        // the measured time.
        const qint64 ms = timer.elapsed();
        const int stored = office.countStarter();
        printf("XmlImport + import run: %lld ms, %d of %d sheets stored\n", static_cast<long long>(ms), stored,
            kSingles + kPairs);
        // An import that stored fewer sheets would have done less work than the baseline, so its
        // time must not count.
        if (!ok || stored != kSingles + kPairs)
            return 1;
        projectMs = projectMs < 0 ? ms : qMin(projectMs, ms);

        // Read back once, after the first import, and used for the plain inserts of all runs. This
        // happens between the two timed parts and costs neither of them anything.
        if (tables.isEmpty()) {
            sqlite3* read = nullptr;
            sqlite3_open_v2(target.toUtf8().constData(), &read, SQLITE_OPEN_READONLY, nullptr);
            tables = { readTable(read, "vereine"), readTable(read, "sportler"), readTable(read, "starter") };
            sqlite3_close(read);
        }

        // The plain way: the same file parsed, the same rows inserted into an empty office file.
        const QString plainPath = dir.filePath(QStringLiteral("plain%1.ldb").arg(run));
        {
            // Opened through the project's class only to create the tables, and closed again
            // before the plain connection opens the file.
            VararazavIzidaDB empty;
            empty.open(plainPath);
        }
        sqlite3* plain = nullptr;
        sqlite3_open_v2(plainPath.toUtf8().constData(), &plain, SQLITE_OPEN_READWRITE, nullptr);
        // Makes SQLite sync to disk at the commit, so the plain time includes that wait.
        sqlite3_exec(plain, "PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
        // Started after the file and its tables exist; what counts is reading, parsing, inserting
        // and committing.
        timer.restart();
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        QDomDocument doc;
        const bool parsed = doc.setContent(in.readAll());
        // One transaction for all three tables. Without it each insert would commit, and sync, on
        // its own.
        sqlite3_exec(plain, "BEGIN;", nullptr, nullptr, nullptr);
        bool inserted = true;
        // The call stands on the left of && so that the remaining tables are still inserted after
        // one has failed.
        for (const Table& t : tables)
            inserted = insertPlain(plain, t) && inserted;
        sqlite3_exec(plain, "COMMIT;", nullptr, nullptr, nullptr);
        const qint64 plainRun = timer.elapsed();
        sqlite3_close(plain);
        printf("QDomDocument + plain inserts (%d clubs, %d athletes, %d sheets): %lld ms%s\n",
            int(tables.at(0).rows.size()), int(tables.at(1).rows.size()), int(tables.at(2).rows.size()),
            static_cast<long long>(plainRun), parsed && inserted ? "" : " (FAILED)");
        if (!parsed || !inserted)
            return 1;
        plainMs = plainMs < 0 ? plainRun : qMin(plainMs, plainRun);
    }
    printf("fastest of %d: project %lld ms, plain %lld ms\n", runs, static_cast<long long>(projectMs),
        static_cast<long long>(plainMs));
    // A plain time rounded down to 0 ms is raised to 1 to avoid dividing by zero.
    printf("ratio project/plain: %.2f\n", double(projectMs) / double(qMax<qint64>(1, plainMs)));
    return 0;
}
