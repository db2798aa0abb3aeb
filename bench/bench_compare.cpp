// What comparing two office files costs at the bounds the comparison accepts: both files with as
// many clubs as allowed, all of them paired, with team entries in every club and start communities
// enough to fill the report up to its last row; against the plain reading of the same clubs and
// team entries with the SQLite C API. Meanwhile the other office stores a result every 100 ms into
// its file: how long its longest store waits beside the comparison, and alone for as long. Then the
// refusal of a file of a million clubs, against a plain count of them. Prints the times and the
// ratios; the last line holds the comparison's, with the other office's longest store.
#include "benchoffice.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "preparation/zozozcompare.h"
#include "tests/support/storingoffice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>

#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {

const int rounds = 3;

void run(sqlite3* db, const QByteArray& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("%s: %s", sql.constData(), message);
}

// An office file with clubs "Verein 1".."Verein n", entries per club in the team disciplines and
// start communities of discipline 4.
void makeFile(const QString& path, int clubs, int entriesPerClub, int communities)
{
    {
        VararazavIzidaDB db;
        if (!db.open(path))
            qFatal("cannot create %s", qPrintable(path));
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    const QByteArray n = QByteArray::number(clubs);
    run(db,
        "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n
            + ") INSERT INTO vereine (Name) SELECT 'Verein ' || i FROM n;"
              "WITH RECURSIVE t(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM t WHERE i < "
            + QByteArray::number(entriesPerClub)
            + ") INSERT INTO starter (Verein, WbName, Diszi, AK, m_w) SELECT vereine.ID, 'Team ' || t.i, "
              "CAST(4 + t.i % 4 AS TEXT), '7', 'w' FROM vereine, t;"
              "WITH RECURSIVE t(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM t WHERE i < "
            + QByteArray::number(communities)
            + ") INSERT INTO starter (Verein, WbName, Diszi, AK, m_w) SELECT -1, 'SG ' || i, '4', '7', 'w' FROM t;"
              "COMMIT;");
    sqlite3_close(db);
}

// The plain side: every club and every team entry of both files, read as texts.
int plainRead(const QStringList& files)
{
    int values = 0;
    for (const QString& file : files) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(("file:" + file + "?immutable=1").toUtf8().constData(), &db,
            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        for (const char* sql : { "SELECT * FROM vereine;",
                 "SELECT * FROM starter LEFT JOIN Teams ON starter.teamID = Teams.ID WHERE starter.Diszi IN "
                 "('4', '5', '6', '7');" }) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    values += sqlite3_column_text(st, i) ? 1 : 0;
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
    }
    return values;
}

template <typename Work> double timed(Work work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    BenchOffice::offscreen();
    QApplication app(argc, argv);
    LumoPrompt::instance().setTestMode(true);
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary directory");
    const QString ownFile = dir.filePath("own.ldb");
    const QString otherFile = dir.filePath("other.ldb");
    const QString hugeFile = dir.filePath("huge.ldb");
    // Two entries per club leave the entries far below their bound; the communities fill the report.
    const int clubs = ZozozCompare::maxClubs;
    const int communities = 50;
    makeFile(ownFile, clubs, 2, communities);
    makeFile(otherFile, clubs, 2, communities);
    makeFile(hugeFile, 1000000, 0, 0);

    ReglementDB reglement;
    VararazavIzidaDB own;
    if (!reglement.open(QStringLiteral(LUMO_BUILD_DIR "/DE/Reglement.ldb"), true) || !own.open(ownFile))
        qFatal("cannot open the own file or the rule book");
    LumoProps::instance()->setDatabase(&own);

    double compare = 1e300, baseline = 1e300, refuse = 1e300, count = 1e300;
    double longestBeside = 0, longestAlone = 0;
    int rows = 0, stores = 0, failedStores = 0;
    // The other office's stores while it runs; the longest of them in ms.
    const auto storing = [&](const std::function<void()>& meanwhile) {
        // Its stores do not wait for the disk: what they wait for is the file.
        StoringOffice office(otherFile, 100, false);
        if (!office.running())
            qFatal("the other office cannot open its file: %s", qPrintable(office.error));
        meanwhile();
        office.stop();
        stores += office.stored;
        failedStores += office.failed;
        if (office.failed)
            fprintf(stderr, "a store of the other office failed: %s\n", qPrintable(office.error));
        return office.longestNs / 1e6;
    };
    for (int round = 0; round < rounds; ++round) {
        baseline = qMin(baseline, timed([&] {
            if (plainRead({ ownFile, otherFile }) == 0)
                qFatal("nothing read");
        }));
        double took = 0;
        longestBeside = qMax(longestBeside, storing([&] {
            took = timed([&] {
                VararazavIzidaDB other;
                if (!other.openUnchanged(otherFile))
                    qFatal("cannot open the other file");
                ZozozCompare comparison(nullptr, &own, &other, &reglement);
                rows = comparison.reportView()->document()->blockCount();
            });
        }));
        compare = qMin(compare, took);
        longestAlone = qMax(longestAlone, storing([&] { QThread::msleep(ulong(took)); }));
        count = qMin(count, timed([&] {
            sqlite3* db = nullptr;
            sqlite3_open_v2(hugeFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
            run(db, "SELECT COUNT(*) FROM vereine;");
            sqlite3_close(db);
        }));
        refuse = qMin(refuse, timed([&] {
            VararazavIzidaDB huge;
            if (!huge.openUnchanged(hugeFile) || ZozozCompare::sizeRefusal(&huge, QStringLiteral("huge")).isEmpty())
                qFatal("the file of a million clubs was not refused");
        }));
    }
    printf(
        "refusing a file of 1000000 clubs: %.1f ms, plain count %.1f ms, ratio %.2f\n", refuse, count, refuse / count);
    printf("%d paired clubs, %d start communities, report of %d blocks (at most %d rows)\n", clubs, communities, rows,
        ZozozCompare::maxRows);
    printf("the other office stored %d results, %d failed; its longest store took %.1f ms beside the comparison, "
           "%.1f ms alone\n",
        stores, failedStores, longestBeside, longestAlone);
    printf("total: comparison %.1f ms, plain read %.1f ms, ratio %.2f; the other office's longest store %.1f ms\n",
        compare, baseline, compare / baseline, longestBeside);
    return 0;
}
