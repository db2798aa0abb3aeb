/*
 * Acts as a separate network host for the tests: run() gives the process its host name, builds the
 * Qt application and enters one of two event loops. runPeer() drives a TolkaNetIo, turning its
 * signals into output lines and input lines into calls. runSilent() uses a bare RawNetPeer that
 * announces itself and reports the data addressed to it. Both print "ready" once set up, which
 * NetPeerProcess::start() waits for. The exit code is 2 when the host name cannot be set and 3
 * when the silent peer gets no multicast socket.
 */
#include "netpeerprogram.h"

#include "rawnetpeer.h"

#include "net/tolkanetio.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QNetworkInterface>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <unistd.h>

static void say(const QString& line)
{
    const QByteArray b = line.toUtf8() + '\n';
    fwrite(b.constData(), 1, size_t(b.size()), stdout);
    // Stdout is block-buffered when it is a pipe, so without the flush a line could sit here while
    // the parent waits for it.
    fflush(stdout);
}

static QString appText(const AppLocation& a)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(a.address.kind)
        .arg(a.address.area)
        .arg(a.address.id)
        .arg(QString::fromUtf8(a.host));
}

bool NetPeerProgram::wanted(int argc, char** argv)
{
    // Six entries are needed because run() reads up to the host in argv[5] without a check of its
    // own.
    return argc > 5 && (strcmp(argv[1], "--net-peer") == 0 || strcmp(argv[1], "--net-silent") == 0);
}

static int runSilent(const TolkaAddress& self, const QString& host)
{
    QHostAddress ip;
    // There is no break, so the last IPv4 address found outside the loopback interface wins. With
    // none, ip stays null and the peer exits with 3.
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        if (!(i.flags() & QNetworkInterface::IsLoopBack))
            for (const QNetworkAddressEntry& e : i.addressEntries())
                if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                    ip = e.ip();
    RawNetPeer raw;
    if (ip.isNull() || !raw.openMulticast(ip))
        return 3;
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    quint16 counter = 1;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { raw.announce(self, host, counter++); });
    beat.start(1000);
    // The timer first fires after a second, so one announcement goes out at once.
    raw.announce(self, host, counter++);
    QTimer scan;
    QObject::connect(&scan, &QTimer::timeout, [&] {
        // Only data packets for this peer's address byte are reported. The clear() after the loop
        // drops the others and keeps a packet from being reported again 20 ms later.
        for (const RawNetPeer::Heard& h : qAsConst(raw.heard))
            if (h.packet.type == NET_DATA && h.packet.destination == self.addressByte())
                say(QStringLiteral("heard %1 %2 %3").arg(h.packet.sequence).arg(h.packet.counter).arg(h.atMs - start));
        raw.clear();
    });
    scan.start(20);
    say(QStringLiteral("ready"));
    return QCoreApplication::exec();
}

static int runPeer(const TolkaAddress& self)
{
    // Lives on this stack frame until the event loop returns, so the handlers below may hold it by
    // reference.
    TolkaNetIo io(self.kind, self.area, self.id);
    QObject::connect(&io, &TolkaNetIo::newApp, [](AppLocation a) { say(QStringLiteral("new ") + appText(a)); });
    QObject::connect(&io, &TolkaNetIo::appLost, [](AppLocation a) { say(QStringLiteral("lost ") + appText(a)); });
    QObject::connect(&io, &TolkaNetIo::dataReceived, [](const void* data, int size, TolkaAddress& from) {
        say(QStringLiteral("data %1 %2 %3 %4")
                .arg(from.kind)
                .arg(from.area)
                .arg(from.id)
                .arg(QString::fromUtf8(static_cast<const char*>(data), size)));
    });
    QObject::connect(&io, &TolkaNetIo::TxSuccess, [](int seq) { say(QStringLiteral("txok %1").arg(seq)); });
    QObject::connect(&io, &TolkaNetIo::TxFailure,
        [](int seq, QString reason) { say(QStringLiteral("txfail %1 %2").arg(seq).arg(reason)); });
    QObject::connect(&io, &TolkaNetIo::Warning, [](QString text) { say(QStringLiteral("warn ") + text.simplified()); });

    // A read brings at most 512 bytes and need not end at a newline; the unfinished rest waits
    // here for the next one.
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[512];
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        // End of input, which also comes when the parent is gone, or a read error ends the peer. A
        // closed pipe stays readable, so the notifier is switched off first or it would fire again
        // and again.
        if (n <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buf, int(n));
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(nl));
            pending.remove(0, nl + 1);
            const QStringList w = line.split(' ');
            // "send 1 2 3 hello world" gives six words: 1 to 3 form the address, and the words
            // from index 4 are joined again to "hello world". split() keeps empty parts, so double
            // blanks in the text survive.
            if (w.value(0) == QLatin1String("send") && w.size() >= 4) {
                const TolkaAddress to(w[1].toInt(), w[2].toInt(), w[3].toInt());
                const QByteArray text = w.mid(4).join(' ').toUtf8();
                say(QStringLiteral("queued %1").arg(io.sendUserData(text.constData(), text.size(), &to)));
            } else if (w.value(0) == QLatin1String("addr") && w.size() == 4) {
                say(io.setOwnAddress(w[1].toInt(), w[2].toInt(), w[3].toInt()) ? QStringLiteral("addr ok")
                                                                               : QStringLiteral("addr refused"));
            } else if (w.value(0) == QLatin1String("ping")) {
                io.ping();
            } else if (w.value(0) == QLatin1String("rescan")) {
                io.ifManager()->rescan();
                say(QStringLiteral("rescanned"));
            } else if (w.value(0) == QLatin1String("quit")) {
                QCoreApplication::quit();
            }
        }
    });
    say(QStringLiteral("ready"));
    return QCoreApplication::exec();
}

int NetPeerProgram::run(int argc, char** argv)
{
    const QString host = QString::fromUtf8(argv[5]);
    // A host name of its own, so that the transports tell this peer from the test process.
    if (unshare(CLONE_NEWUTS) != 0 || sethostname(argv[5], strlen(argv[5])) != 0) {
        // unshare() with CLONE_NEWUTS needs the CAP_SYS_ADMIN capability; without it the peer ends
        // here and never prints "ready".
        perror("host name");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const TolkaAddress self(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]));
    if (strcmp(argv[1], "--net-silent") == 0)
        return runSilent(self, host);
    return runPeer(self);
}
