// Storing a competition's results as they arrive from the floors: 1,000 starters x 3 panels, one
// panel result at a time, through the office database and, for comparison, through the plain SQLite C
// API on a copy of the same file; then every sheet's results read back.
//
//   bench_results [OFFICE_FILE]    leaves the office file (starters with their results) at OFFICE_FILE
#include "core/lumoprompt.h"
#include "core/vararazavizidadb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

namespace {

const int starters = 1000;
const int panels = 3;
const int competition = 1;

Wertung_t panelResult(int wb, int startNr, int panel)
{
    Wertung_t w;
    memset(&w, 0, sizeof(w));
    w.WbID = wb;
    w.WettID = competition;
    w.Startnummer = startNr;
    w.timeStamp = 1700000000 + wb;
    w.State = 4;
    w.Gericht = panel;
    snprintf(w.Ansager, sizeof(w.Ansager), "Ansager %d", panel);
    snprintf(w.Schreiber, sizeof(w.Schreiber), "Schreiber %d", panel);
    snprintf(w.Obmann, sizeof(w.Obmann), "Obmann %d", panel);
    w.AbzugSchw = 150 + panel;
    w.AbzugAusf = 320 + wb % 50;
    for (int g = 0; g < 20; ++g) {
        w.marks[g].X = quint8((wb + g) % 3);
        w.marks[g].W = quint8(g % 2);
        w.marks[g].P = g % 5 == 0 ? 10 : 0;
    }
    w.marks[Wertung_t::StartGroup].X = 1;
    w.taktisch[0] = WertungTaktisch_t { 50, 3, 1 };
    return w;
}

// The plain C API way: one prepared insert, every value bound, one commit per result.
bool insertPlain(sqlite3* db, sqlite3_stmt* st, const Wertung_t& w)
{
    int i = 1;
    sqlite3_bind_null(st, i++);
    for (int v : { w.WbID, w.WettID, w.Startnummer, w.timeStamp, w.State, w.Gericht })
        sqlite3_bind_int(st, i++, v);
    for (const char* name : { w.Ansager, w.Schreiber, w.Obmann })
        sqlite3_bind_text(st, i++, name, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, i++, w.AbzugSchw);
    sqlite3_bind_int(st, i++, w.AbzugAusf);
    for (int g = 0; g < Wertung_t::ExerciseRows; ++g)
        for (int k = 0; k < 5; ++k)
            sqlite3_bind_int(st, i++, (&w.marks[g].X)[k]);
    for (int group : { int(Wertung_t::StartGroup), int(Wertung_t::EndGroup) })
        for (int k = 0; k < 4; ++k)
            sqlite3_bind_int(st, i++, (&w.marks[group].X)[k]);
    for (const WertungTaktisch_t& t : w.taktisch) {
        sqlite3_bind_int(st, i++, t.LFD);
        sqlite3_bind_int(st, i++, t.CNT);
        sqlite3_bind_int(st, i++, t.PKT);
    }
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
    if (!ok)
        fprintf(stderr, "plain insert failed: %s\n", sqlite3_errmsg(db));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    LumoPrompt::instance().setTestMode(true);
    // The per-read debug lines are not what is measured here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg)
            fprintf(stderr, "%s\n", qPrintable(text));
    });

    QTemporaryDir tmp;
    const QString officeFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.filePath("bench-office.ldb");
    const QString plainFile = tmp.filePath("bench-plain.ldb");
    QFile::remove(officeFile);

    VararazavIzidaDB db;
    if (!db.open(officeFile)) {
        fprintf(stderr, "cannot create %s: %s\n", qPrintable(officeFile), qPrintable(db.lastError));
        return 1;
    }
    WettkampfEintrag_t comp;
    comp.Name = QStringLiteral("Benchmark-Pokal");
    comp.Ort = QStringLiteral("Musterstadt");
    comp.Datum = QDate(2024, 5, 18);
    db.insertWettkampf(&comp);

    // The entries and their start list go in as one transaction: preparing them is not measured.
    QList<int> sheets;
    db.exec("BEGIN TRANSACTION bench_setup;");
    for (int i = 0; i < starters; ++i) {
        Starter_t s = Starter_t();
        s.Diszi = 1;
        s.m_w = 1 + i % 2;
        s.AK = 1 + i % 7;
        s.aufgestellt = quint16(8000 + i);
        snprintf(s.WbName, sizeof(s.WbName), "Starter %04d", i + 1);
        strcpy(s.u[0], "1001a");
        const int wb = db.insertStarter(&s);
        const StartlistEntry_t e { wb, VararazavIzidaDB::makeStartNr(1 + i / 99, 1 + i % 99) };
        if (wb <= 0 || !db.insertStartlist(&e)) {
            fprintf(stderr, "setup failed: %s\n", qPrintable(db.lastError));
            return 1;
        }
        sheets << wb;
    }
    db.exec("COMMIT TRANSACTION bench_setup;");
    if (!QFile::copy(officeFile, plainFile)) {
        fprintf(stderr, "cannot copy the office file\n");
        return 1;
    }

    sqlite3* plain = nullptr;
    if (sqlite3_open(plainFile.toUtf8().constData(), &plain) != SQLITE_OK) {
        fprintf(stderr, "cannot open the plain copy\n");
        return 1;
    }
    sqlite3_exec(plain, "PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    QByteArray insertSql = "INSERT OR REPLACE INTO wertung VALUES (?";
    for (int i = 1; i < 197; ++i)
        insertSql += ",?";
    insertSql += ");";
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(plain, insertSql.constData(), -1, &insert, nullptr);
    sqlite3_stmt* startNr = nullptr;
    sqlite3_prepare_v2(plain, "SELECT StartNr FROM starterliste WHERE WbId = ?;", -1, &startNr, nullptr);

    // Both ways take turns in blocks of starters, so that both see the same disk: the time of a commit
    // swings with whatever else the machine writes.
    const int block = 25;
    qint64 classInsertMs = 0;
    qint64 plainInsertMs = 0;
    QElapsedTimer timer;
    for (int first = 0; first < starters; first += block) {
        const int last = qMin(starters, first + block);
        timer.start();
        for (int i = first; i < last; ++i) {
            for (int p = 1; p <= panels; ++p) {
                Wertung_t w = panelResult(sheets.at(i), db.getStartNrByWbId(sheets.at(i)), p);
                if (db.insertWertung(&w) <= 0) {
                    fprintf(stderr, "insertWertung failed: %s\n", qPrintable(db.lastError));
                    return 1;
                }
            }
        }
        classInsertMs += timer.elapsed();

        timer.start();
        for (int i = first; i < last; ++i) {
            sqlite3_bind_int(startNr, 1, sheets.at(i));
            const int nr = sqlite3_step(startNr) == SQLITE_ROW ? sqlite3_column_int(startNr, 0) : 0;
            sqlite3_reset(startNr);
            for (int p = 1; p <= panels; ++p)
                if (!insertPlain(plain, insert, panelResult(sheets.at(i), nr, p)))
                    return 1;
        }
        plainInsertMs += timer.elapsed();
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(startNr);
    sqlite3_close(plain);

    timer.start();
    int read = 0;
    for (int wb : sheets) {
        Wertung_t filter;
        memset(&filter, 0, sizeof(filter));
        filter.WbID = wb;
        filter.WettID = competition;
        WertungList list;
        db.getWertung(list, &filter);
        read += list.count();
    }
    const qint64 classReadMs = timer.elapsed();
    if (read != starters * panels) {
        fprintf(stderr, "read back %d results instead of %d\n", read, starters * panels);
        return 1;
    }

    const double perClass = double(classInsertMs) * 1000.0 / (starters * panels);
    const double perPlain = double(plainInsertMs) * 1000.0 / (starters * panels);
    printf("results stored through the office database: %lld ms (%.0f us per panel result)\n",
        static_cast<long long>(classInsertMs), perClass);
    printf("results stored through the SQLite C API:    %lld ms (%.0f us per panel result)\n",
        static_cast<long long>(plainInsertMs), perPlain);
    printf("results read back per sheet (%d sheets):   %lld ms\n", starters, static_cast<long long>(classReadMs));
    if (argc > 1)
        printf("office file left at %s\n", qPrintable(officeFile));
    printf("ratio office/plain for storing: %.2f\n",
        plainInsertMs > 0 ? double(classInsertMs) / double(plainInsertMs) : 0.0);
    return 0;
}
