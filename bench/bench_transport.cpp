// Acknowledged DATA through the transport between two hosts, against a plain UDP echo between the
// same two hosts in the same run. Run as root: it makes two network namespaces joined by a veth
// pair (unique names, removed at exit), so nothing is sent on this machine's real interfaces.
//   bench_transport [seconds per throughput run, default 3]
#include "core/lumoprompt.h"
#include "net/tolkanetio.h"

#include "core/debuglog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSocketNotifier>
#include <QThread>
#include <QUdpSocket>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <unistd.h>
#include <vector>

static const quint16 kEchoPort = 20600;
static const int kPacketBytes = 1000;
static const int kRoundTrips = 400;

static QString s_nsA, s_nsB;

static int run(const QString& program, const QStringList& args)
{
    return QProcess::execute(program, args);
}

static void removeNamespaces()
{
    if (!s_nsA.isEmpty())
        run("ip", { "netns", "del", s_nsA });
    if (!s_nsB.isEmpty())
        run("ip", { "netns", "del", s_nsB });
    s_nsA.clear();
    s_nsB.clear();
}

static void onSignal(int)
{
    removeNamespaces();
    _exit(130);
}

static bool waitUntil(const std::function<bool()>& cond, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

static double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ---- host B: the plain echo and a Chief that acknowledges -----------------------------------

static int echoPeer()
{
    unshare(CLONE_NEWUTS);
    sethostname("bench-peer", 10);
    QCoreApplication::setApplicationName(QStringLiteral("bench_transport_peer")); // a log file of its own
    initDebugLog();
    TolkaNetIo chief(Chief, 1, 0);
    QUdpSocket echo;
    if (!echo.bind(QHostAddress::AnyIPv4, kEchoPort))
        return 2;
    QObject::connect(&echo, &QUdpSocket::readyRead, [&] {
        char buf[2048];
        QHostAddress from;
        quint16 port = 0;
        while (echo.hasPendingDatagrams()) {
            const qint64 n = echo.readDatagram(buf, sizeof buf, &from, &port);
            if (n >= 0)
                echo.writeDatagram(buf, n, from, port);
        }
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char c;
        if (read(STDIN_FILENO, &c, 1) <= 0)
            QCoreApplication::quit();
    });
    printf("ready\n");
    fflush(stdout);
    return QCoreApplication::exec();
}

// ---- host A: the measurements ---------------------------------------------------------------

static int measure(const QHostAddress& peer, int seconds)
{
    initDebugLog();
    const QByteArray payload(kPacketBytes, 'p');

    // Plain echo, driven by the event loop like the transport.
    QUdpSocket plain;
    plain.bind(QHostAddress(QHostAddress::AnyIPv4), 0);
    int echoes = 0;
    QObject::connect(&plain, &QUdpSocket::readyRead, [&] {
        while (plain.hasPendingDatagrams()) {
            plain.receiveDatagram();
            ++echoes;
        }
    });

    // The transport: the office sending to the Chief of floor 1.
    TolkaNetIo office(Zevid, 0, 0);
    const TolkaAddress chief(Chief, 1, 0);
    if (!waitUntil([&] { return office.hasApp(chief); }, 10000)) {
        fprintf(stderr, "the Chief was not heard\n");
        return 4;
    }
    int done = 0, failed = 0;
    QObject::connect(&office, &TolkaNetIo::TxSuccess, [&](int) { ++done; });
    QObject::connect(&office, &TolkaNetIo::TxFailure, [&](int, QString) { ++failed; });

    // Round trips, the two ways taking turns, so that both see the same load of the machine.
    std::vector<double> plainRtt, ioRtt;
    QElapsedTimer clock;
    for (int i = 0; i < kRoundTrips + 20; ++i) {
        const int echoesBefore = echoes;
        clock.start();
        plain.writeDatagram(payload, peer, kEchoPort);
        if (!waitUntil([&] { return echoes > echoesBefore; }, 2000)) {
            fprintf(stderr, "plain echo lost\n");
            return 3;
        }
        const double plainMs = clock.nsecsElapsed() / 1e6;
        const int doneBefore = done;
        clock.start();
        office.sendUserData(payload.constData(), payload.size(), &chief);
        if (!waitUntil([&] { return done > doneBefore || failed; }, 5000) || failed) {
            fprintf(stderr, "transport round trip failed\n");
            return 5;
        }
        if (i >= 20) { // warm-up rounds are not counted
            plainRtt.push_back(plainMs);
            ioRtt.push_back(clock.nsecsElapsed() / 1e6);
        }
    }

    // Throughput of the plain echo, one datagram at a time.
    int plainCount = 0;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        const int before = echoes;
        plain.writeDatagram(payload, peer, kEchoPort);
        if (!waitUntil([&] { return echoes > before; }, 2000))
            break;
        ++plainCount;
    }
    const double plainRate = plainCount * 1000.0 / clock.elapsed();

    // Throughput: keep a few packets queued, so that the next one is ready when the ACK comes.
    const int start = done;
    int queued = 0;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        while (queued - (done - start) < 4) {
            office.sendUserData(payload.constData(), payload.size(), &chief);
            ++queued;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double ioRate = (done - start) * 1000.0 / clock.elapsed();
    waitUntil([&] { return done - start + failed >= queued; }, 5000);

    const double plainMs = median(plainRtt), ioMs = median(ioRtt);
    printf("plain UDP echo:     round trip %.3f ms (median of %d), %.0f packets of %d bytes/s\n", plainMs,
        int(plainRtt.size()), plainRate, kPacketBytes);
    printf(
        "TolkaNetIo DATA:    round trip %.3f ms (median of %d), %.0f acknowledged packets of %d bytes/s, %d given up\n",
        ioMs, int(ioRtt.size()), ioRate, kPacketBytes, failed);
    printf("throughput ratio transport/plain: %.2f\n", plainRate > 0 ? ioRate / plainRate : 0.0);
    printf("round trip ratio transport/plain: %.2f (goal: at most 2)\n", plainMs > 0 ? ioMs / plainMs : 0.0);
    fflush(stdout);
    return 0;
}

// ---- the run: two namespaces, the peer in B, the measurements in A --------------------------

static bool ipOk(const QStringList& args)
{
    return run("ip", args) == 0;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Boxes are answered at once: a benchmark runs unattended.
    LumoPrompt::instance().setTestMode(true);
    const QStringList args = app.arguments();
    if (args.value(1) == "--echo-peer")
        return echoPeer();
    if (args.value(1) == "--measure")
        return measure(QHostAddress(args.value(2)), args.value(3).toInt());

    const int seconds = qMax(1, args.value(1, "3").toInt());
    const QString id = QString::number(getpid());
    s_nsA = "lumobench" + id + "a";
    s_nsB = "lumobench" + id + "b";
    signal(SIGINT, onSignal);
    signal(SIGTERM, onSignal);
    const QString va = "lbva" + id, vb = "lbvb" + id;
    const bool made = ipOk({ "netns", "add", s_nsA }) && ipOk({ "netns", "add", s_nsB })
        && ipOk({ "link", "add", va, "type", "veth", "peer", "name", vb })
        && ipOk({ "link", "set", va, "netns", s_nsA }) && ipOk({ "link", "set", vb, "netns", s_nsB });
    if (!made) {
        fprintf(stderr, "cannot make the network namespaces (run as root)\n");
        removeNamespaces();
        return 1;
    }
    const QStringList ns = { s_nsA, s_nsB };
    const QStringList dev = { va, vb };
    for (int i = 0; i < 2; ++i) {
        const QString addr = QStringLiteral("10.214.0.%1/24").arg(i + 1);
        ipOk({ "-n", ns[i], "link", "set", "lo", "up" });
        ipOk({ "-n", ns[i], "link", "set", dev[i], "name", "eth0" });
        ipOk({ "-n", ns[i], "addr", "add", addr, "dev", "eth0" });
        ipOk({ "-n", ns[i], "link", "set", "eth0", "multicast", "on", "up" });
        ipOk({ "-n", ns[i], "route", "add", "224.0.0.0/4", "dev", "eth0" });
    }

    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start("ip", { "netns", "exec", s_nsB, app.applicationFilePath(), "--echo-peer" });
    int rc = 1;
    if (peer.waitForStarted(5000) && peer.waitForReadyRead(10000)) {
        QThread::msleep(300); // let the veth pair come up fully
        QProcess measurer;
        measurer.setProcessChannelMode(QProcess::ForwardedChannels);
        measurer.start("ip",
            { "netns", "exec", s_nsA, app.applicationFilePath(), "--measure", "10.214.0.2", QString::number(seconds) });
        measurer.waitForFinished(-1);
        rc = measurer.exitCode();
    } else {
        fprintf(stderr, "the peer did not start\n");
    }
    peer.closeWriteChannel();
    if (!peer.waitForFinished(5000))
        peer.kill();
    peer.waitForFinished(2000);
    removeNamespaces();
    return rc;
}
