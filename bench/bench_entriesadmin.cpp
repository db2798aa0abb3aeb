// Opening the entries administration ("Meldungen") on a competition whose sheets have results:
// 500, 1,000 and 2,000 routine sheets, most scored by three panels, some absent, some out of
// competition, a few start communities. Measured: the dialog built with its three listings
// (sheets, athletes, clubs) filled, against the plain way: one SELECT per listed table straight
// through the SQLite C API into plain tree items with the same texts, sorted once. The last line
// holds the ratio at 2,000 sheets. The dialog sizes its columns to their contents, which the tree
// view measures over at most 1,000 rows (its header's default precision): past 1,000 sheets that
// part no longer grows.
#include "resultlistdocument.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "preparation/zozozdbadmin.h"
#include "preparation/zozozwblisting.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

namespace {

const int kClubs = 40;
const int kRuns = 7;

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

bool buildCompetition(VararazavIzidaDB& db, int sheets, int* competition)
{
    WettkampfEintrag_t wk;
    wk.Datum = QDate(2024, 5, 18);
    wk.Name = QStringLiteral("Meldungs-Pokal");
    *competition = db.insertWettkampf(&wk);
    if (*competition <= 0 || !setCurrentWettkampf(*competition) || !setAreaCount(2))
        return false;
    if (!db.exec("BEGIN TRANSACTION bench;"))
        return false;
    QVector<int> clubs;
    for (int c = 0; c < kClubs; ++c) {
        Verein_t club;
        memset(&club, 0, sizeof club);
        toUtf8Buffer(club.Name, QStringLiteral("RV Gölzau %1").arg(c), sizeof club.Name);
        toUtf8Buffer(club.Verband, c % 2 ? "Nord" : "Süd", sizeof club.Verband);
        toUtf8Buffer(club.Nation, "GER", sizeof club.Nation);
        club.ID = db.insertVerein(&club);
        if (club.ID <= 0)
            return false;
        clubs.append(club.ID);
    }
    static const char* const codes[] = { "1001a", "1002a", "1003b", "1004a", "1005c", "1006a", "1007a", "1008b" };
    for (int i = 0; i < sheets; ++i) {
        Sportler_t rider;
        memset(&rider, 0, sizeof rider);
        rider.Verein = clubs.at(i % kClubs);
        rider.Jahrgang = 1990 + i % 20;
        rider.m_w = 1 + i % 2;
        toUtf8Buffer(rider.Vorname, QStringLiteral("Jürgen%1").arg(i), sizeof rider.Vorname);
        toUtf8Buffer(rider.Nachname, QStringLiteral("Müller%1").arg(i), sizeof rider.Nachname);
        toUtf8Buffer(rider.Nation, "GER", sizeof rider.Nation);
        rider.ID = db.insertSportler(&rider);
        if (rider.ID <= 0)
            return false;

        Starter_t s = Starter_t();
        s.Verein = rider.Verein;
        s.s0 = rider.ID;
        s.Diszi = 1;
        s.m_w = rider.m_w;
        s.AK = 1 + i % 7;
        s.aufgestellt = 15000 + (i * 37) % 5000;
        for (int u = 0; u < 8; ++u)
            strncpy(s.u[u], codes[(i + u) % 8], sizeof s.u[u] - 1);
        // Every 50th sheet a start community: riders of two clubs.
        if (i % 50 == 7) {
            s.Verein = -1;
            s.Diszi = 2;
            s.s1 = i > 0 ? rider.ID - 1 : 0;
        }
        toUtf8Buffer(s.WbName, QStringLiteral("Jürgen%1 Müller%1").arg(i), sizeof s.WbName);
        s.ID = db.insertStarter(&s);
        if (s.ID <= 0)
            return false;
        StartlistEntry_t start { s.ID, 100 * (1 + i / 99) + 1 + i % 99 };
        if (!db.insertStartlist(&start))
            return false;
        // 85 % scored by three panels, 5 % absent, 10 % not yet ridden; 2 % out of competition.
        const int kind = i % 20;
        const int panels = kind < 17 ? 3 : kind == 17 ? 1 : 0;
        for (int p = 1; p <= panels; ++p) {
            Wertung_t w;
            memset(&w, 0, sizeof w);
            w.WbID = s.ID;
            w.WettID = *competition;
            w.Startnummer = start.StartNr;
            w.timeStamp = 1700000000 + i * 10 + p;
            w.State = kind == 17 ? 5 + i % 2 : 4;
            w.Gericht = p;
            w.AbzugAusf = (i * 17 + p * 11) % 900;
            if (db.insertWertung(&w) <= 0)
                return false;
        }
        if (i % 50 == 3)
            db.insertOOC(*competition, s.ID);
    }
    return db.exec("COMMIT TRANSACTION bench;");
}

QString columnText(sqlite3_stmt* st, int col)
{
    return QString::fromUtf8(
        reinterpret_cast<const char*>(sqlite3_column_text(st, col)), sqlite3_column_bytes(st, col));
}

// One plain SELECT, each row a tree item with the given columns' texts; sorted once.
bool plainListing(sqlite3* db, const char* sql, QTreeWidget& tree)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return false;
    QList<QTreeWidgetItem*> items;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto* item = new QTreeWidgetItem(1000);
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, Qt::UserRole, sqlite3_column_int(st, 0));
        for (int c = 1; c < columns; ++c)
            item->setText(c - 1, columnText(st, c));
        items.append(item);
    }
    sqlite3_finalize(st);
    tree.setColumnCount(columns - 1);
    tree.addTopLevelItems(items);
    tree.sortByColumn(0, Qt::AscendingOrder);
    tree.setSortingEnabled(true);
    return !items.isEmpty();
}

// The same rows the three listings show, the sheets with their start number, category, points and
// checksum as stored.
bool plainAdmin(const QString& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return false;
    QTreeWidget sheets, athletes, clubs;
    const bool ok = plainListing(db,
                        "SELECT starter.ID, WbName, StartNr, Diszi || m_w || AK, aufgestellt, Prufsumme FROM starter "
                        "LEFT JOIN starterliste ON starterliste.WbId = starter.ID;",
                        sheets)
        && plainListing(db,
            "SELECT sportler.ID, Lizense, Vorname || ' ' || Nachname, Jahrgang, vereine.Name, sportler.Nation "
            "FROM sportler LEFT JOIN vereine ON vereine.ID = sportler.Verein;",
            athletes)
        && plainListing(db, "SELECT ID, Name, Nation, Verband FROM vereine;", clubs);
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    prepareBenchmarkRun();
    QApplication app(argc, argv);
    quietBenchmarkRun();
    LumoPrompt::instance().setTestMode(true);
    QTemporaryDir dir;
    ReglementDB reglement;
    if (!reglement.open(QStringLiteral(LUMO_BUILD_DIR "/DE/Reglement.ldb"), true)) {
        std::fprintf(stderr, "cannot open the rule book: %s\n", qPrintable(reglement.lastError));
        return 1;
    }
    double ratio = 0;
    for (int sheets : { 500, 1000, 2000 }) {
        VararazavIzidaDB db;
        const QString file = dir.filePath(QStringLiteral("admin%1.ldb").arg(sheets));
        int competition = 0;
        if (!db.open(file)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
            return 1;
        }
        LumoProps::instance()->setDatabase(&db);
        if (!buildCompetition(db, sheets, &competition)) {
            std::fprintf(stderr, "building the competition failed: %s\n", qPrintable(db.lastError));
            return 1;
        }
        // Both ways in turns, each time the median of its runs: a load that the shared machine puts
        // on a stretch of runs weighs on both alike.
        QVector<double> oursRuns;
        QVector<double> plainRuns;
        int rows = 0;
        for (int run = 0; run < kRuns; ++run) {
            double ms = 0;
            if (!timed(
                    1,
                    [&] {
                        ZozozDBAdmin admin(nullptr, &db, &reglement, false);
                        rows = admin.sheetListing()->treeWidget()->topLevelItemCount();
                        return rows == sheets;
                    },
                    &ms)) {
                std::fprintf(stderr, "a run failed at %d sheets (%d rows listed)\n", sheets, rows);
                return 1;
            }
            oursRuns.append(ms);
            if (!timed(
                    1, [&] { return plainAdmin(file); }, &ms)) {
                std::fprintf(stderr, "the plain way failed at %d sheets\n", sheets);
                return 1;
            }
            plainRuns.append(ms);
        }
        const double ours = median(oursRuns);
        const double plain = median(plainRuns);
        ratio = ours / plain;
        std::printf("%5d sheets: entries administration %8.1f ms, plain SELECTs into tree items %6.1f ms, "
                    "ratio %.2f\n",
            sheets, ours, plain, ratio);
        LumoProps::instance()->setDatabase(nullptr);
    }
    std::printf("ratio at 2000 sheets (entries administration / plain): %.2f\n", ratio);
    return 0;
}
