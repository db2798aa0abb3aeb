// Live results during a competition of 1,000 routine sheets (297 in the start list, three floors):
// a floor's Chief sends a starter's whole result; measured from the Chief's send to (a) the
// engine's signal that the result is stored, the baseline, and (b) the floor's result list in the
// live results window set anew. Then final scores: from the Chief's send to the scoreboard's
// total shown. The execution face runs as in a competition, automatic printing off.
//   bench_liveresults [results, default 300] [final scores, default 60]
// Office, Chief and display are three processes in one private network namespace: run as root; the
// benchmark starts itself again under tests/netns-run.sh, so nothing leaves the machine.
#include "benchfloor.h"
#include "benchoffice.h"

#include "office/durchfuehrungfenster.h"
#include "office/resizelabel.h"
#include "office/wertungviewer.h"
#include "office/zozozergebnisseeinlesen.h"
#include "office/zozoznetengine.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "net/tolkanetio.h"
#include "net/tolkaprotocol.h"
#include "scoring/startergebnislist.h"
#include "scoring/wertungsbogen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace BenchFloor;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double percentile90(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() * 9 / 10];
}

// ---- the peers ----------------------------------------------------------------------------------

// "--peer KIND FLOOR NAME DATE": kind 1 plays the Chief of the floor (answers the handshake, keeps
// the sheets it gets; commands "result NR SEED", "next NR", "score NR POINTS" print "sent NS" right
// before sending), kind 4 a display that only listens.
int runPeer(int argc, char** argv)
{
    const QByteArray host = QByteArray("live-peer-").append(argv[2]);
    if (unshare(CLONE_NEWUTS) != 0 || sethostname(host.constData(), size_t(host.size())) != 0) {
        perror("bench peer: host name");
        return 2;
    }
    QCoreApplication app(argc, argv);
    quietDebug();
    TolkaNetIo io(atoi(argv[2]), atoi(argv[3]), 0);
    TolkaProtocol proto(&io);
    const TolkaAddress office(Zevid, 0, 0);
    QMap<int, Starter_t> sheets;
    answerHandshake(proto, sheets, QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));
    CommandReader input([&](const QList<QByteArray>& args) {
        Starter_t s = sheets.value(args.value(1).toInt());
        if (args.value(0) == "result") {
            WertungList list;
            list.setAutoDelete(true);
            for (int g = 1; g <= 3; ++g) {
                auto* w = new Wertung_t();
                memset(w, 0, sizeof *w);
                w->State = 4;
                w->Gericht = g;
                // Small deductions and tactical points after the seed: every result shows a new total.
                w->AbzugSchw = g;
                w->AbzugAusf = 2 * g;
                w->taktisch[0].PKT = 100 * args.value(2).toInt() + g;
                w->taktisch[0].LFD = 1;
                w->taktisch[0].CNT = 1;
                list.append(w);
            }
            Wertungsbogen wb(nullptr, &s);
            wb.setWertungen(list);
            say("sent " + QByteArray::number(monotonicNs()));
            proto.sendWholeWertung(wb);
        } else if (args.value(0) == "next") {
            // The announcement as its record travels: frame 2/1 and the record in network order.
            NetStarterLong rec;
            memset(&rec, 0, sizeof rec);
            rec.starter.Startnummer = quint16(s.Startnummer);
            rec.starter.UebungCount = 3;
            memcpy(rec.starter.WbName, s.WbName, 31);
            rec.combinedID = makeCombinedID(s.Diszi, s.m_w, s.AK);
            convertNetStarterLong(&rec);
            QByteArray payload(4 + int(sizeof rec), '\0');
            payload[0] = TolkaProtocol::GroupAnzeige;
            payload[1] = TolkaProtocol::SubNextStarter;
            memcpy(payload.data() + 4, &rec, sizeof rec);
            io.sendUserData(payload.constData(), payload.size(), &office);
        } else if (args.value(0) == "score") {
            NetStarter score;
            memset(&score, 0, sizeof score);
            score.Startnummer = quint16(s.Startnummer);
            score.State = 4;
            score.UebungCount = 3;
            score.Punkte = args.value(2).toInt();
            memcpy(score.WbName, s.WbName, 31);
            say("sent " + QByteArray::number(monotonicNs()));
            proto.sendAnzeigeWertung(score, &office);
        }
    });
    say("ready");
    return QCoreApplication::exec();
}

// ---- the office ----------------------------------------------------------------------------------

bool spinUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

int runOffice(int results, int finals)
{
    quietDebug();
    LumoPrompt::instance().setTestMode(true);
    QTemporaryDir tmp;
    VararazavIzidaDB db;
    ReglementDB reglement;
    if (!db.open(tmp.filePath("bench-live.ldb"))
        || !reglement.open(QStringLiteral(LUMO_BUILD_DIR "/DE/Reglement.ldb"), true)) {
        fprintf(stderr, "cannot open the files: %s %s\n", qPrintable(db.lastError), qPrintable(reglement.lastError));
        return 1;
    }
    LumoProps::instance()->setDatabase(&db);
    QList<int> floorOne;
    if (!makeCompetition(db, QStringLiteral("Live-Pokal"), floorOne) || !setAutoPrint(false)) {
        fprintf(stderr, "setting up the competition failed: %s\n", qPrintable(db.lastError));
        return 1;
    }

    ZozozNetEngine engine(&db, &reglement, nullptr);
    if (!engine.isNetworkUsable()) {
        fprintf(stderr, "the office's address is taken\n");
        return 1;
    }
    QWidget application;
    auto* face = new DurchfuehrungFenster(&application, &db, &reglement, &engine);
    application.resize(1400, 900);
    face->resize(1400, 900);
    application.show();

    // (a): the engine has stored the result; connected before the live window, so it runs first.
    qint64 storedAt = 0;
    QObject::connect(&engine, &ZozozNetEngine::wertungPresent, [&](int) { storedAt = monotonicNs(); });
    for (QPushButton* b : face->buttonColumn()->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Ergebnisse"))
            b->click();
    auto* live = qobject_cast<ZozozErgebnisseEinlesen*>(face->mdiArea()->subWindowList().value(0)->widget());
    if (!live || !live->resultView(2)) {
        fprintf(stderr, "the live results window did not open on three floors\n");
        return 1;
    }
    face->mdiArea()->subWindowList().first()->resize(1200, 850);
    // (b): the floor's list set anew after the result was stored.
    qint64 listAt = 0;
    QObject::connect(live->resultView(0), &QTextEdit::textChanged, [&] {
        if (storedAt && !listAt)
            listAt = monotonicNs();
    });
    // (c): the scoreboard has handled the final score; connected after the window, so it runs after.
    qint64 shownAt = 0;
    QObject::connect(&engine, qOverload<const NetStarter*, int>(&ZozozNetEngine::AnzeigeWertung),
        [&](const NetStarter*, int) { shownAt = monotonicNs(); });

    Peer chief, display;
    if (!chief.start({ "--peer", "1", "1", "Live-Pokal", "2024-05-18" })
        || !display.start({ "--peer", "4", "1", "-", "-" })) {
        fprintf(stderr, "the peers did not start\n");
        return 1;
    }
    QElapsedTimer handshake;
    handshake.start();
    for (int k = 0; k < 400 && engine.floorState(0) != ZozozNetEngine::StateRunning; ++k) {
        engine.netIo()->ping();
        spin(5);
        LumoClock::instance().advance(1000);
        spin(30);
    }
    if (engine.floorState(0) != ZozozNetEngine::StateRunning) {
        fprintf(stderr, "floor 1 did not reach the running state (state %d)\n", engine.floorState(0));
        return 1;
    }
    printf("competition of %d sheets, %d in the start list, live window on %d floors; floor 1 running after %lld ms\n",
        sheetCount, floors * perFloor, floors, handshake.elapsed());

    std::vector<double> stored, listed;
    for (int k = 0; k < results; ++k) {
        const int nr = floorOne.at(k % floorOne.size());
        storedAt = listAt = 0;
        chief.command("result " + QByteArray::number(nr) + ' ' + QByteArray::number(k + 1));
        const QByteArray sent = chief.waitLine("sent ", 5000);
        if (sent.isEmpty() || !spinUntil([&] { return listAt != 0; }, 5000)) {
            fprintf(stderr, "result %d of start number %d did not reach the list\n", k + 1, nr);
            return 1;
        }
        // The list shows the stored result (checked outside the measured time).
        StartErgebnisList list;
        db.getErgebnisListe(list, getCurrentWettkampf(), -1, QString());
        QString expected;
        for (const StartErgebnisList_t* e : list)
            if (e->Startnummer == nr)
                expected = StartErgebnisList::pointsText(StartErgebnisList::ModeProgress, e);
        if (expected.isEmpty() || !live->resultView(0)->toPlainText().contains(expected)) {
            fprintf(stderr, "the list does not show %s for start number %d\n", qPrintable(expected), nr);
            return 1;
        }
        const qint64 t0 = sent.mid(5).toLongLong();
        stored.push_back((storedAt - t0) / 1e6);
        listed.push_back((listAt - t0) / 1e6);
        if (k % 20 == 0)
            engine.netIo()->ping();
    }

    std::vector<double> shown;
    WertungViewer* board = live->scoreboard(0);
    for (int k = 0; k < finals; ++k) {
        const int nr = floorOne.at(k % floorOne.size());
        // A final score holds the scoreboard for a while: let the program clock pass it.
        engine.netIo()->ping();
        spin(5);
        LumoClock::instance().advance(16000);
        spin(5);
        chief.command("next " + QByteArray::number(nr));
        if (!spinUntil([&] { return board->number()->text() == QString::number(nr); }, 5000)) {
            fprintf(stderr, "start number %d was not announced\n", nr);
            return 1;
        }
        const int points = 4000 + k;
        shownAt = 0;
        chief.command("score " + QByteArray::number(nr) + ' ' + QByteArray::number(points));
        const QByteArray sent = chief.waitLine("sent ", 5000);
        const QString expected = QString::fromLatin1(punkteToText(points));
        if (sent.isEmpty() || !spinUntil([&] { return shownAt != 0; }, 5000) || board->total()->text() != expected) {
            fprintf(stderr, "the final score of %d was not shown (%s)\n", nr, qPrintable(board->total()->text()));
            return 1;
        }
        shown.push_back((shownAt - sent.mid(5).toLongLong()) / 1e6);
    }

    const double a = median(stored), b = median(listed), c = median(shown);
    printf("(a) result stored: median %.2f ms, 90%% %.2f ms over %d results\n", a, percentile90(stored), results);
    printf("(b) floor's list set: median %.2f ms, 90%% %.2f ms\n", b, percentile90(listed));
    printf("final score shown on the scoreboard: median %.2f ms, 90%% %.2f ms over %d scores\n", c, percentile90(shown),
        finals);
    printf("goal (list median under 50 ms, ratio under 2): %s\n", b < 50.0 && a > 0 && b / a < 2.0 ? "met" : "NOT met");
    delete face;
    printf("ratio list/stored (b)/(a): %.2f\n", a > 0 ? b / a : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 5 && strcmp(argv[1], "--peer") == 0)
        return runPeer(argc, argv);

    const int outside = runInNamespace(argc, argv, "bench_liveresults");
    if (outside >= 0)
        return outside;
    BenchOffice::offscreen();
    QApplication app(argc, argv);
    const int results = argc > 1 ? qMax(1, atoi(argv[1])) : 300;
    const int finals = argc > 2 ? qMax(1, atoi(argv[2])) : 60;
    return runOffice(results, finals);
}
