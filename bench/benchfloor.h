#ifndef BENCHFLOOR_H
#define BENCHFLOOR_H

// What the benchmarks of a running floor share: the competition of 1,000 routine sheets, the peer
// processes (a floor's Chief, a display) with their line protocol on stdin and stdout, and the
// start inside a private network namespace.

#include "core/addressdb.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "net/netchiefrecords.h"
#include "net/tolkaprotocol.h"
#include "scoring/startergebnislist.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QSocketNotifier>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <unistd.h>
#include <vector>

namespace BenchFloor {

const int sheetCount = 1000;
const int perFloor = 99;
const int floors = 3;

inline qint64 monotonicNs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

inline void say(const QByteArray& line)
{
    fwrite(line.constData(), 1, size_t(line.size()), stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

inline void quietDebug()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            fprintf(stderr, "%s\n", qPrintable(text));
    });
}

inline void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

// A peer process started from this benchmark's own binary.
class Peer
{
public:
    bool start(const QStringList& args)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), args);
        return process.waitForStarted(5000) && !waitLine("ready", 10000).isEmpty();
    }
    // The next line that starts with prefix (earlier lines are dropped); empty after the time.
    QByteArray waitLine(const QByteArray& prefix, int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            int nl;
            while ((nl = buffer.indexOf('\n')) >= 0) {
                const QByteArray line = buffer.left(nl);
                buffer.remove(0, nl + 1);
                if (line.startsWith(prefix))
                    return line;
            }
            if (t.elapsed() > timeoutMs)
                return QByteArray();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            buffer += process.readAllStandardOutput();
        }
    }
    void command(const QByteArray& line)
    {
        process.write(line + '\n');
        process.waitForBytesWritten(1000);
    }
    ~Peer()
    {
        process.kill();
        process.waitForFinished(3000);
    }

    QProcess process;
    QByteArray buffer;
};

// The Chief's side of the office handshake: it answers with competition name and date (ISO),
// has no results yet, and keeps and acknowledges every routine sheet it gets.
inline void answerHandshake(
    TolkaProtocol& proto, QMap<int, Starter_t>& sheets, const QString& name, const QString& date)
{
    static const TolkaAddress office(Zevid, 0, 0);
    QObject::connect(&proto, &TolkaProtocol::RequestWettkampfReceived, [&proto, name, date](const TolkaAddress*) {
        Wettkampf_t wk;
        wk.Name = name;
        wk.Datum = QDate::fromString(date, Qt::ISODate);
        proto.sendWettkampf(wk, &office);
    });
    QObject::connect(&proto, &TolkaProtocol::RequestErgebnisListReceived, [&proto](const TolkaAddress&) {
        StartErgebnisList none; // the Chief has nothing yet: every sheet of the floor comes
        proto.sendErgebnisList(none, &office);
    });
    QObject::connect(&proto, &TolkaProtocol::StarterReceived, [&proto, &sheets](const NetStarter_t& rec) {
        Starter_t s = Starter_t();
        s.Startnummer = rec.hostStartnummer();
        s.ID = s.Startnummer;
        s.m_w = rec.m_w;
        s.AK = rec.AK;
        s.Diszi = rec.Diszi;
        memcpy(s.WbName, rec.WbName, 31);
        memcpy(s.u, rec.u, sizeof s.u);
        sheets.insert(s.Startnummer, s);
        proto.sendStarterResponse(s, QString(), &office);
    });
}

// Hands every line read from stdin, split at blanks, to handle; ends the program at the end of input.
class CommandReader
{
public:
    explicit CommandReader(const std::function<void(const QList<QByteArray>&)>& handle)
        : notifier(STDIN_FILENO, QSocketNotifier::Read)
    {
        QObject::connect(&notifier, &QSocketNotifier::activated, [this, handle] {
            char buffer[1024];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                QCoreApplication::quit();
                return;
            }
            pending.append(buffer, int(n));
            int nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                const QList<QByteArray> args = pending.left(nl).split(' ');
                pending.remove(0, nl + 1);
                handle(args);
            }
        });
    }

private:
    QSocketNotifier notifier;
    QByteArray pending;
};

// 1,000 single riders in fourteen categories, the first 99 of each floor in the start list; the
// start numbers of floor 1 go to floorOne.
inline bool makeCompetition(VararazavIzidaDB& db, const QString& name, QList<int>& floorOne)
{
    WettkampfEintrag_t wk;
    wk.Name = name;
    wk.Ort = QStringLiteral("Musterstadt");
    wk.Datum = QDate(2024, 5, 18);
    Verein_t club;
    memset(&club, 0, sizeof club);
    strcpy(club.Name, "RV Musterstadt");
    const int wett = db.insertWettkampf(&wk);
    const int clubId = db.insertVerein(&club);
    if (wett <= 0 || clubId <= 0 || !setCurrentWettkampf(wett) || !setAreaCount(floors))
        return false;
    db.exec("BEGIN TRANSACTION bench_setup;");
    for (int i = 0; i < sheetCount; ++i) {
        Sportler_t rider;
        memset(&rider, 0, sizeof rider);
        rider.Verein = clubId;
        rider.Jahrgang = 1990 + i % 30;
        rider.m_w = 1 + i % 2;
        snprintf(rider.Vorname, sizeof rider.Vorname, "Vorname%d", i);
        snprintf(rider.Nachname, sizeof rider.Nachname, "Nachname%d", i);
        Starter_t s = Starter_t();
        s.Verein = clubId;
        s.s0 = db.insertSportler(&rider);
        s.Diszi = 1;
        s.m_w = rider.m_w;
        s.AK = 1 + (i / 2) % 7; // fourteen categories
        snprintf(s.WbName, sizeof s.WbName, "Starter %04d", i + 1);
        strcpy(s.u[0], "1011a");
        strcpy(s.u[1], "1012a");
        strcpy(s.u[2], "1021a");
        s.Prufsumme = 0x1000u + uint(i);
        const int wb = db.insertStarter(&s);
        if (s.s0 <= 0 || wb <= 0)
            return false;
        if (i < floors * perFloor) {
            const StartlistEntry_t e { wb, VararazavIzidaDB::makeStartNr(1 + i / perFloor, 1 + i % perFloor) };
            if (!db.insertStartlist(&e))
                return false;
            if (e.StartNr < 200)
                floorOne << e.StartNr;
        }
    }
    return db.exec("COMMIT TRANSACTION bench_setup;");
}

// Outside a private network namespace: starts the benchmark again inside one (never returns
// then) or, when that already failed, says so; returns the exit code. Inside: returns -1.
inline int runInNamespace(int argc, char** argv, const char* name)
{
    if (!qEnvironmentVariableIsEmpty("LUMO_NETNS"))
        return -1;
    if (qEnvironmentVariableIsSet("LUMO_BENCH_INNER")) {
        fprintf(stderr, "%s needs a private network namespace: run it as root\n", name);
        return 2;
    }
    qputenv("LUMO_BENCH_INNER", "1");
    std::vector<char*> args { const_cast<char*>(LUMO_SOURCE_DIR "/tests/netns-run.sh"), const_cast<char*>("netns") };
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(args[0], args.data());
    perror(name);
    return 2;
}

} // namespace BenchFloor

#endif
