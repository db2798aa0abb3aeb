// Result list of a competition with 1,000 starters x 3 panels in 20 categories: the result-list
// query with ranking, against one plain SQL query over the same file that returns the same
// averages without ranking. Usage: bench_resultlist [file]; with a file the competition stays
// there and the ranked list is written as HTML beside it (<file>.html).

#include "benchcompetition.h"

#include "core/debuglog.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "scoring/startergebnislist.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QVector>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

namespace {

using namespace BenchCompetition;

const int kRuns = 15;

// The same averages in one statement, read the plain way.
qint64 plainQuery(sqlite3* db, int* rowsOut)
{
    static const char sql[]
        = "SELECT starter.ID, COUNT(wertung.ID), "
          "(SUM(starter.aufgestellt - wertung.AbzugSchw - wertung.AbzugAusf + ifnull(wertung.T1_PKT, 0) + "
          "ifnull(wertung.T2_PKT, 0) + ifnull(wertung.T3_PKT, 0) + ifnull(wertung.T4_PKT, 0) + ifnull(wertung.T5_PKT, "
          "0) + "
          "ifnull(wertung.T6_PKT, 0) + ifnull(wertung.T7_PKT, 0) + ifnull(wertung.T8_PKT, 0) + ifnull(wertung.T9_PKT, "
          "0)) "
          "+ (COUNT(wertung.ID) > 1)) / COUNT(wertung.ID), SUM(wertung.AbzugAusf) / COUNT(wertung.ID) "
          "FROM starter JOIN wertung ON wertung.WbID = starter.ID AND wertung.WettID = ? AND wertung.state >= 4 "
          "GROUP BY starter.ID ORDER BY starter.ID;";
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* st = nullptr;
    int rows = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return -1;
    {
        sqlite3_bind_int(st, 1, kCompetition);
        qint64 check = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            check += sqlite3_column_int(st, 0) + sqlite3_column_int(st, 2) + sqlite3_column_int(st, 3);
            ++rows;
        }
        if (check == 42)
            fputs("", stderr);
    }
    sqlite3_finalize(st);
    *rowsOut = rows;
    return timer.nsecsElapsed();
}

qint64 median(QVector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Boxes are answered at once: a benchmark runs unattended.
    LumoPrompt::instance().setTestMode(true);
    QTemporaryDir tmp;
    // The debug log is part of the project's way; it goes to a scratch folder.
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    initDebugLog();

    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.filePath("bench_resultlist.vvi");
    QFile::remove(path);
    VararazavIzidaDB db;
    if (!db.open(path, false) || !buildCompetition(db)) {
        fprintf(stderr, "building the competition failed: %s\n", qPrintable(db.lastError));
        return 1;
    }

    sqlite3* plainDb = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &plainDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        fprintf(stderr, "plain open failed\n");
        return 1;
    }
    QVector<qint64> project, plain;
    int entries = 0, plainRows = 0;
    StartErgebnisList list;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!db.getErgebnisListe(list, kCompetition, 0, QString())) {
            fprintf(stderr, "result list failed: %s\n", qPrintable(db.lastError));
            return 1;
        }
        project.append(timer.nsecsElapsed());
        entries = list.count();
        const qint64 t = plainQuery(plainDb, &plainRows);
        if (t < 0) {
            fprintf(stderr, "plain query failed\n");
            return 1;
        }
        plain.append(t);
    }

    sqlite3_close(plainDb);

    if (argc > 1) {
        // category texts from the shipped rule book, when the build made one
        const QString rulebook = QStringLiteral(LUMO_BUILD_DIR "/DE/Reglement.ldb");
        ReglementDB reglement;
        if (QFile::exists(rulebook) && reglement.open(rulebook, true))
            list.setDisziTexts(&reglement);
        QString html;
        StartErgebnisList::toHtml(html, list, 0, nullptr, 0x2 | 0x4, 0, 0, nullptr, nullptr);
        QFile out(path + ".html");
        if (!out.open(QIODevice::WriteOnly) || out.write(html.toUtf8()) < 0)
            fprintf(stderr, "could not write %s\n", qPrintable(out.fileName()));
    }

    const double p = median(project) / 1e6;
    const double b = median(plain) / 1e6;
    printf("starters %d, panels %d, list entries %d, plain rows %d\n", kStarters, kPanels, entries, plainRows);
    printf("result list (query + ranking): %.2f ms (median of %d)\n", p, kRuns);
    printf("plain SQL averages:            %.2f ms (median of %d)\n", b, kRuns);
    printf("ratio %.2f\n", b > 0 ? p / b : 0.0);
    return 0;
}
