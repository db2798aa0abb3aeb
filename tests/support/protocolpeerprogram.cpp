/*
 * Runs a display as a separate process that reports network events to its parent as text lines on
 * standard output. A test binary asks wanted() first and hands over to run(), which takes its own
 * host name, stacks transport, message layer and store, and then stays in the event loop. Signals
 * from the transport and the message layer become output lines.
 */
#include "protocolpeerprogram.h"

#include "net/netstore.h"
#include "net/tolkanetio.h"
#include "net/tolkaprotocol.h"
#include "scoring/startergebnislist.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <unistd.h>

namespace {

void say(const QString& line)
{
    const QByteArray b = line.toUtf8() + '\n';
    fwrite(b.constData(), 1, size_t(b.size()), stdout);
    // Output to a pipe is buffered in blocks; without the flush the waiting parent would not see
    // the line in time.
    fflush(stdout);
}

QString addressText(const TolkaAddress& a)
{
    return QStringLiteral("%1 %2 %3").arg(a.kind).arg(a.area).arg(a.id);
}

} // namespace

bool ProtocolPeerProgram::wanted(int argc, char** argv)
{
    // More than five arguments guarantees that run() can read up to argv[5].
    return argc > 5 && strcmp(argv[1], "--protocol-peer") == 0;
}

int ProtocolPeerProgram::run(int argc, char** argv)
{
    // A host name of its own, so the transports tell this peer from the test process.
    if (unshare(CLONE_NEWUTS) != 0 || sethostname(argv[5], strlen(argv[5])) != 0) {
        perror("host name");
        return 2;
    }
    QCoreApplication app(argc, argv);
    TolkaNetIo io(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]));
    TolkaProtocol protocol(&io);
    NetStore store(&protocol);

    QObject::connect(&io, &TolkaNetIo::newApp, [](AppLocation a) { say("new " + addressText(a.address)); });
    QObject::connect(&protocol, &TolkaProtocol::startClockReceived, [&](int sec, const TolkaAddress& from) {
        say(QStringLiteral("start %1 ").arg(sec) + addressText(from));
        // Back to the sender, so the test sees the other direction too.
        protocol.sendStartClock(sec + 1, &from);
    });
    QObject::connect(
        &protocol, &TolkaProtocol::ErgebnisListReceived, [](StartErgebnisList& list, const TolkaAddress& from) {
            QString line = QStringLiteral("results %1 ").arg(list.size()) + addressText(from);
            for (const StartErgebnisList_t* e : qAsConst(list))
                line += QStringLiteral(" %1 %2 %3 %4").arg(e->Startnummer).arg(e->Platz).arg(e->Ergebnis).arg(e->OOC);
            say(line);
        });

    // Printed after the handlers are connected, so a parent that waits for this line loses no
    // report.
    say(QStringLiteral("ready"));
    return QCoreApplication::exec();
}
