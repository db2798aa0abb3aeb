// A floor's Chief sends a starter's whole result of three panels; the office network engine checks
// and stores it and sends the category's new result list to the floor's display. Measured from the
// Chief's send to the display's receipt, over a competition of 1,000 routine sheets (297 of them in
// the start list, the most three floors hold), against the same three rows replaced with plain
// SQLite in the same run.
//   bench_engine [results, default 500]
// Office, Chief and display are three processes in one private network namespace: run as root; the
// benchmark starts itself again under tests/netns-run.sh, so nothing leaves the machine.
#include "benchfloor.h"
#include "benchoffice.h"

#include "office/zozoznetengine.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "net/netchiefrecords.h"
#include "net/tolkanetio.h"
#include "net/tolkaprotocol.h"
#include "scoring/startergebnislist.h"
#include "scoring/wertungsbogen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sched.h>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace BenchFloor;

// One panel's result, different for every seed.
Wertung_t panel(int seed, int gericht)
{
    Wertung_t w;
    memset(&w, 0, sizeof w);
    w.State = 4;
    w.Gericht = gericht;
    w.AbzugSchw = 10 * seed + gericht;
    w.AbzugAusf = 7 * seed + gericht;
    for (int g = 0; g < Wertung_t::MarkGroups; ++g)
        w.marks[g] = WertungMarks_t { quint8((seed + g) % 5), quint8(g % 3), quint8(gericht), 0, 0 };
    w.taktisch[0] = WertungTaktisch_t { seed % 100, 1, 1 };
    return w;
}

// ---- the peers ----------------------------------------------------------------------------------

// "--peer KIND FLOOR": kind 1 plays the Chief (answers the handshake, keeps the sheets it gets,
// sends "result NR SEED" from stdin), kind 4 the display (reports every result list).
int runPeer(int argc, char** argv)
{
    const int kind = atoi(argv[2]);
    const int floor = atoi(argv[3]);
    const QByteArray host = QByteArray("bench-peer-").append(argv[2]);
    if (unshare(CLONE_NEWUTS) != 0 || sethostname(host.constData(), size_t(host.size())) != 0) {
        perror("bench peer: host name");
        return 2;
    }
    QCoreApplication app(argc, argv);
    quietDebug();
    TolkaNetIo io(kind, floor, 0);
    TolkaProtocol proto(&io);
    QMap<int, Starter_t> sheets;
    answerHandshake(proto, sheets, QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));
    QObject::connect(&proto, &TolkaProtocol::RequestWertungReceived,
        [&](short, const TolkaAddress&) { say(QByteArray("running ") + QByteArray::number(sheets.size())); });
    QObject::connect(&proto, &TolkaProtocol::ErgebnisListReceived, [&](StartErgebnisList& list, const TolkaAddress&) {
        say("list " + QByteArray::number(list.count()) + ' ' + QByteArray::number(monotonicNs()));
    });

    CommandReader input([&](const QList<QByteArray>& args) {
        if (args.value(0) != "result")
            return;
        Starter_t s = sheets.value(args.value(1).toInt());
        WertungList list;
        list.setAutoDelete(true);
        for (int g = 1; g <= 3; ++g)
            list.append(new Wertung_t(panel(args.value(2).toInt(), g)));
        Wertungsbogen wb(nullptr, &s);
        wb.setWertungen(list);
        say("sent " + QByteArray::number(monotonicNs()));
        proto.sendWholeWertung(wb);
    });
    say("ready");
    return QCoreApplication::exec();
}

// ---- the office ----------------------------------------------------------------------------------

// The same replacement as plain SQLite statements: delete the sheet's rows, write three, commit.
double plainMedianMs(const QString& file, const QList<int>& wbs, int results)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        return -1;
    QByteArray sql = "INSERT INTO wertung VALUES (NULL";
    for (int i = 1; i < 197; ++i)
        sql += ",?";
    sql += ");";
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM wertung WHERE WbID = ?;", -1, &remove, nullptr);
    std::vector<double> times;
    for (int k = 0; k < results; ++k) {
        const int wb = wbs.at(k % wbs.size());
        const qint64 t0 = monotonicNs();
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_bind_int(remove, 1, wb);
        sqlite3_step(remove);
        sqlite3_reset(remove);
        for (int g = 1; g <= 3; ++g) {
            const Wertung_t w = panel(k + 1, g);
            std::vector<qint64> v = { wb, 1, 100 + k, qint64(time(nullptr)), w.State, w.Gericht };
            int i = 1;
            for (qint64 x : v)
                sqlite3_bind_int64(insert, i++, x);
            for (const char* name : { "", "", "" })
                sqlite3_bind_text(insert, i++, name, -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, i++, w.AbzugSchw);
            sqlite3_bind_int(insert, i++, w.AbzugAusf);
            for (int m = 0; m < 30; ++m)
                for (int b = 0; b < 5; ++b)
                    sqlite3_bind_int(insert, i++, (&w.marks[m].X)[b]);
            for (int m : { int(Wertung_t::StartGroup), int(Wertung_t::EndGroup) })
                for (int b = 0; b < 4; ++b)
                    sqlite3_bind_int(insert, i++, (&w.marks[m].X)[b]);
            for (const WertungTaktisch_t& t : w.taktisch) {
                sqlite3_bind_int(insert, i++, t.LFD);
                sqlite3_bind_int(insert, i++, t.CNT);
                sqlite3_bind_int(insert, i++, t.PKT);
            }
            if (sqlite3_step(insert) != SQLITE_DONE)
                fprintf(stderr, "plain insert failed: %s\n", sqlite3_errmsg(db));
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        times.push_back((monotonicNs() - t0) / 1e6);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(remove);
    sqlite3_close(db);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int runOffice(int results)
{
    quietDebug();
    LumoPrompt::instance().setTestMode(true);
    QTemporaryDir tmp;
    const QString file = tmp.filePath("bench-engine.ldb");
    VararazavIzidaDB db;
    ReglementDB reglement;
    if (!db.open(file) || !reglement.open(QStringLiteral(LUMO_BUILD_DIR "/DE/Reglement.ldb"), true)) {
        fprintf(stderr, "cannot open the files: %s %s\n", qPrintable(db.lastError), qPrintable(reglement.lastError));
        return 1;
    }
    LumoProps::instance()->setDatabase(&db);
    QList<int> floorOne;
    QElapsedTimer setup;
    setup.start();
    if (!makeCompetition(db, QStringLiteral("Benchmark-Pokal"), floorOne)) {
        fprintf(stderr, "setting up the competition failed: %s\n", qPrintable(db.lastError));
        return 1;
    }
    printf("competition of %d sheets, %d in the start list, made in %lld ms\n", sheetCount, floors * perFloor,
        setup.elapsed());

    ZozozNetEngine engine(&db, &reglement, nullptr);
    if (!engine.isNetworkUsable()) {
        fprintf(stderr, "the office's address is taken\n");
        return 1;
    }
    Peer chief, display;
    if (!chief.start({ "--peer", "1", "1", "Benchmark-Pokal", "2024-05-18" })
        || !display.start({ "--peer", "4", "1", "-", "-" })) {
        fprintf(stderr, "the peers did not start\n");
        return 1;
    }
    // The floor's handshake, with the program clock running ahead: the Chief gets the floor's 99
    // sheets one after the other, then the office asks for its results and the floor runs.
    QElapsedTimer handshake;
    handshake.start();
    for (int k = 0; k < 400 && engine.floorState(0) != 9; ++k) {
        engine.netIo()->ping();
        spin(5);
        LumoClock::instance().advance(1000);
        spin(30);
    }
    if (engine.floorState(0) != 9 || chief.waitLine("running", 5000).isEmpty()) {
        fprintf(stderr, "floor 1 did not reach the running state (state %d)\n", engine.floorState(0));
        return 1;
    }
    printf("floor 1 running after %lld ms\n", handshake.elapsed());
    display.buffer.clear();
    display.process.readAllStandardOutput();

    std::vector<double> times;
    int stored = 0;
    QObject::connect(&engine, &ZozozNetEngine::wertungPresent, [&](int) { ++stored; });
    for (int k = 0; k < results; ++k) {
        const int nr = floorOne.at(k % floorOne.size());
        chief.command("result " + QByteArray::number(nr) + ' ' + QByteArray::number(k + 1));
        const QByteArray sent = chief.waitLine("sent ", 5000);
        const QByteArray got = display.waitLine("list ", 5000);
        if (sent.isEmpty() || got.isEmpty()) {
            fprintf(stderr, "result %d of start number %d got lost\n", k + 1, nr);
            return 1;
        }
        times.push_back((got.split(' ').value(2).toLongLong() - sent.mid(5).toLongLong()) / 1e6);
        if (k % 20 == 0) // the Chief stays heard while the clock stands
            engine.netIo()->ping();
    }
    if (stored != results) {
        fprintf(stderr, "%d of %d results stored\n", stored, results);
        return 1;
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    printf("engine: %d whole results of 3 panels stored and relayed: median %.2f ms, 90%% %.2f ms, max %.2f ms\n",
        results, median, times[times.size() * 9 / 10], times.back());

    QList<int> wbs;
    for (int nr : qAsConst(floorOne))
        wbs << db.getWbIdByStartNr(nr);
    db.close();
    const QString copy = tmp.filePath("bench-plain.ldb");
    QFile::copy(file, copy);
    const double plain = plainMedianMs(copy, wbs, results);
    printf("plain SQLite: the same three rows replaced per result: median %.3f ms\n", plain);
    printf("goal (median under 20 ms): %s\n", median < 20.0 ? "met" : "NOT met");
    printf("ratio engine/plain: %.1f\n", plain > 0 ? median / plain : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 5 && strcmp(argv[1], "--peer") == 0)
        return runPeer(argc, argv);

    const int outside = runInNamespace(argc, argv, "bench_engine");
    if (outside >= 0)
        return outside;
    BenchOffice::offscreen();
    QApplication app(argc, argv);
    const int results = argc > 1 ? qMax(1, atoi(argv[1])) : 500;
    return runOffice(results);
}
