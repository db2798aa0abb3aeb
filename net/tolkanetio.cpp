/*
 * Carries messages between programs over UDP, by multicast on external interfaces and by broadcast
 * on loopback. Outgoing DATA waits in one queue, whose head is repeated until the expected peers
 * have acknowledged it or the attempts run out. Incoming datagrams are checked, assigned to a run
 * of their peer by PeerSession and handled by type; DATA is acknowledged and delivered by a
 * signal. The heartbeat runs in its own thread, so the own address, the send targets and the queue
 * have a lock each. A periodic check drops silent peers and watches the network path.
 */
#include "tolkanetio.h"

#include "tolkanetstatistic.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/recordfield.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHostInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QNetworkDatagram>
#include <QSet>
#include <QThread>
#include <QUdpSocket>
#include <QtEndian>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

// The lines of every packet on the normal path; off unless QT_LOGGING_RULES="tolka.traffic.debug=true",
// so that logging does not double the round trip of a packet.
Q_LOGGING_CATEGORY(lcTraffic, "tolka.traffic", QtWarningMsg)

static const char* const kGroup = "239.255.5.97";
// The loopback socket binds to this address and sends to it, so that every program of the machine
// listening on the port gets a copy.
static const char* const kLoopbackBroadcast = "127.255.255.255";
static const int kResendMs = 200;
static const int kAliveMs = 1000;
static const int kResends = 10; // so a packet goes out at most 11 times
// The longest heartbeat interval of the named kinds is 5000 + 8 * 500 + 15 * 100 = 10500 ms, so
// one lost heartbeat (a gap of 21 s) does not yet make a peer silent.
static const time_t kSilentSeconds = 25;
static const time_t kRejoinSeconds = 180;
// Rounds of checkAlive() in a row, about 20 s at kAliveMs, before a queue that is not empty is
// reported.
static const int kFullRounds = 20;

// Gives the same number as TolkaAddress::statisticKey(): address byte 0x21 with id 3 gives 33 *
// 256 + 3 = 8451.
static quint32 keyOf(quint8 addressByte, quint8 id)
{
    return quint32(addressByte) * 256u + id;
}

// The address byte alone fixes the interval, so it has to be computed again when the own address
// changes. Address byte 0x23 gives 5000 + 2 * 500 + 3 * 100 = 6300 ms.
static int heartbeatIntervalOf(quint8 addressByte)
{
    return 5000 + (addressByte >> 4) * 500 + (addressByte & 15) * 100;
}

// The host name of a header or body field, never read past its 60 bytes.
static QString hostText(const char* field)
{
    return recordText(field, 59);
}

// The time of the sender's clock a packet carries, as PeerSession judges it: a PING's send time,
// or the time in a PONG that answers a PING of the sender's own host (its heartbeat answers
// itself). Called once the body's exact size was checked.
static qint64 peerSendTime(const NetPacket& p)
{
    if (p.type != NET_PING && p.type != NET_PONG)
        return PeerSession::NoSendTime;
    NetPingBody body; // the start of a PONG's body too
    memcpy(&body, p.payload, sizeof body);
    // A PONG carries the body of the PING it answers. Where that body names another host, the time
    // in it was read from that host's clock and says nothing about the sender's.
    if (p.type == NET_PONG && strncmp(body.host, p.host, sizeof body.host - 1) != 0)
        return PeerSession::NoSendTime;
    // Widened to 64 bits before the multiplication, because today's seconds times 1000 do not fit
    // in 32 bits.
    return qint64(body.seconds) * 1000 + qint64(body.millis);
}

// A heartbeat: a PONG that answers a PING of the sender's own host with no sender address, so
// the time it carries is when it was sent. Called once the body's exact size was checked.
static bool isHeartbeat(const NetPacket& p)
{
    if (p.type != NET_PONG || peerSendTime(p) == PeerSession::NoSendTime)
        return false;
    NetPongBody body;
    memcpy(&body, p.payload, sizeof body);
    // sendPong() passes 0 here, while handlePing() passes the asker's IPv4 address where it has
    // one. That tells a heartbeat from an answer to a PING of the same host, whose time is when
    // the PING was sent, not the PONG.
    return body.ipv4 == 0;
}

TolkaNetIo::TolkaNetIo(int kind, int area, int id)
{
    // Qt can queue arguments of these types between threads, or find them by name, once they are
    // registered.
    qRegisterMetaType<TolkaAddress>("TolkaAddress");
    qRegisterMetaType<AppLocation>("AppLocation");
    qRegisterMetaType<NetStatisticList>("NetStatisticList");
    qRegisterMetaType<QUdpSocket*>("QUdpSocket*");

    // The lists own their entries, so a removed entry is gone. Code that still needs its data
    // copies it before the removal, as removeApp() and handleShutdown() do.
    m_queue.setAutoDelete(true);
    m_apps.setAutoDelete(true);
    // Two buffers, because sendPong() fills its one in the heartbeat thread while PING, PONG
    // answers and statistics are built in the other.
    m_packetBuffer.clear(NET_PING);
    m_heartbeatBuffer.clear(NET_PONG);

    // The Chief of the own area, with id 0 for any. setOwnAddress() keeps the area in step with
    // the own one.
    m_defaultDestination = TolkaAddress(Chief, area & 15, 0);
    // Not 0: a restarted sender must not repeat the numbers of its previous run (see processDatagram).
    m_dataSequence = sequenceStart(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    m_ownAddressByte = TolkaAddress(kind, area, id).addressByte();
    m_ownId = quint8(id);
    m_statistic = new TolkaNetStatistic;
    connect(m_statistic, SIGNAL(sendStatistic(NetStatisticList)), this, SLOT(sendStatistic(NetStatisticList)));

    m_queueTimer.setSingleShot(true);
    connect(&m_queueTimer, SIGNAL(timeout()), this, SLOT(sendPacketFromQueue()));
    connect(
        &m_ifManager, SIGNAL(ifUp(const ExtendedNetworkInterface*)), this, SLOT(ifUp(const ExtendedNetworkInterface*)));
    connect(&m_ifManager, SIGNAL(ifDown(const ExtendedNetworkInterface*)), this,
        SLOT(ifDown(const ExtendedNetworkInterface*)));

    // The heartbeat keeps its rhythm in a thread of its own while the GUI thread is busy.
    m_heartbeatInterval = heartbeatIntervalOf(m_ownAddressByte);
    m_heartbeatThread = new QThread(this);
    // On the program clock like every other interval of the transport, so that a test can let a
    // minute pass and still see every heartbeat of it.
    m_heartbeatTimer = new LumoTimer;
    m_heartbeatTimer->setInterval(m_heartbeatInterval);
    // The timer has no parent, as Qt does not move an object with a parent to another thread. It
    // is started through started(), since a timer has to be started in the thread it lives in.
    m_heartbeatTimer->moveToThread(m_heartbeatThread);
    // Direct, so that sendPong() runs in the heartbeat thread. An automatic connection would queue
    // it to the thread of this object, where it would wait for a busy GUI.
    connect(m_heartbeatTimer, SIGNAL(timeout()), this, SLOT(sendPong()), Qt::DirectConnection);
    connect(m_heartbeatThread, SIGNAL(started()), m_heartbeatTimer, SLOT(start()));
    // Qt still carries out deferred deletions of a thread after finished(), so the timer goes once
    // its event loop has ended.
    connect(m_heartbeatThread, SIGNAL(finished()), m_heartbeatTimer, SLOT(deleteLater()));
    connect(&m_aliveTimer, SIGNAL(timeout()), this, SLOT(checkAlive()));
    m_aliveTimer.start(kAliveMs);
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), SIGNAL(aboutToQuit()), this, SLOT(sendShutdown()));

    toUtf8Buffer(m_hostName, QHostInfo::localHostName(), sizeof m_hostName);
    // Up to here no heartbeat can run, so the members above are written without locks. From this
    // start on the heartbeat thread reads the own address, the interval and the host name, and
    // each change to them needs m_ownLock.
    m_heartbeatThread->start(QThread::InheritPriority);
    m_ifManager.rescan();
    // Comes after the host name is set and the interfaces are scanned, because the packet carries
    // the name and reaches only sockets that are ready.
    sendPing();
}

TolkaNetIo::~TolkaNetIo()
{
    // The SHUTDOWN needs the sockets still open. The heartbeat thread is then stopped and waited
    // for before the sockets and the statistic are deleted, since sendPong() uses both.
    sendShutdown();
    m_heartbeatThread->quit();
    m_heartbeatThread->wait();
    for (QUdpSocket* socket : m_sockets.keys()) {
        setSocketReady(socket, false);
        socket->close();
        delete socket;
    }
    m_sockets.clear();
    m_sendTargets.clear();
    delete m_statistic;
    m_statistic = nullptr;
}

time_t TolkaNetIo::now() const
{
    return LumoClock::instance().currentTime();
}

TolkaAddress TolkaNetIo::getOwnAddress() const
{
    return TolkaAddress::fromWire(m_ownAddressByte, m_ownId);
}

void TolkaNetIo::getOwnAddress(TolkaAddress* out) const
{
    if (out)
        *out = getOwnAddress();
}

TolkaNetIo::OwnState TolkaNetIo::ownState() const
{
    // Address, interval and host are copied under one lock, so that a heartbeat does not go out
    // with half of a change that setOwnAddress() is just making.
    QMutexLocker lock(&m_ownLock);
    OwnState s;
    s.addressByte = m_ownAddressByte;
    s.id = m_ownId;
    s.interval = m_heartbeatInterval;
    memcpy(s.host, m_hostName, sizeof s.host);
    return s;
}

int TolkaNetIo::heartbeatInterval() const
{
    QMutexLocker lock(&m_ownLock);
    return m_heartbeatInterval;
}

QString TolkaNetIo::hostName() const
{
    QMutexLocker lock(&m_ownLock);
    return fromUtf8OrLatin1(m_hostName);
}

void TolkaNetIo::setHostName(const QString& name)
{
    QMutexLocker lock(&m_ownLock);
    toUtf8Buffer(m_hostName, name, sizeof m_hostName);
}

void TolkaNetIo::setTrainingMode(bool on)
{
    // Asked for with any kind but Jury, this leaves the mode off. While it is on, DATA for a Chief
    // is redirected to the Ausbilder, and DATA to the own address is accepted from an Ausbilder
    // alone.
    m_trainingMode = on && getOwnAddress().kind == Jury;
}

// An entry stays queued through all its resends, so true means that neither success nor failure
// has been decided for this number yet.
bool TolkaNetIo::inQueue(quint32 sequence)
{
    QMutexLocker lock(&m_lock);
    for (const QueuePacket* q : qAsConst(m_queue))
        if (q->packet.sequence == sequence)
            return true;
    return false;
}

bool TolkaNetIo::hasApp(const TolkaAddress& address) const
{
    for (AppLocation* app : m_apps)
        if (app->address == address)
            return true;
    return false;
}

AppLocation* TolkaNetIo::findApp(const AppLocation& location, bool insert)
{
    for (AppLocation* app : qAsConst(m_apps))
        if (app->sameApp(location)) {
            // The sequence is 0 for anything but a DATA, so a heartbeat or PING does not overwrite
            // what is remembered of the peer's last DATA.
            if (insert && location.sequence != 0)
                app->takeIn(location);
            return app;
        }
    if (!insert)
        return nullptr;
    AppLocation* app = new AppLocation(location);
    m_apps.append(app);
    emit newApp(location);
    return app;
}

void TolkaNetIo::removeApp(AppLocation* app, bool startedAgain)
{
    const int i = m_apps.indexOf(app);
    if (i < 0)
        return;
    // Copied because the removal deletes the entry. The signal comes after the removal, so a slot
    // that asks hasApp() gets the new state.
    AppLocation copy = *app;
    copy.startedAgain = startedAgain;
    m_apps.remove(i);
    emit appLost(copy);
}

AppLocation* TolkaNetIo::startedAgain(AppLocation* known, const AppLocation& location, const PeerSession::Packet& first)
{
    qDebug("TolkaNetIo::recvMsg: %s on %s started again (counter %u)", addressName(known->address), known->host,
        unsigned(first.counter));
    // As if the ended run had sent its SHUTDOWN and the new one its first packet: nothing of the
    // old run's numbering is taken for the new one's.
    AppLocation fresh = location;
    fresh.counter = 0;
    fresh.sequence = 0;
    fresh.digest = 0;
    // Taken while the old entry still exists, as removeApp() deletes it. The new session keeps the
    // ended runs in mind, which is what lets late copies of them be recognised and dropped.
    fresh.session = known->session.next(first, LumoClock::instance().nowMs());
    fresh.startedAgain = true;
    removeApp(known, true);
    AppLocation* app = findApp(fresh, true);
    // The flag was for the appLost and newApp signals of this restart. The entry that stays in the
    // list is an ordinary peer again.
    app->startedAgain = false;
    return app;
}

// ---- sockets --------------------------------------------------------------------------------

void TolkaNetIo::setSocketReady(QUdpSocket* socket, bool ready)
{
    // The heartbeat thread reads the targets under this lock. A socket is marked not ready before
    // it is closed, so that sendPacket() does not write to a descriptor that is closed or already
    // reused.
    QMutexLocker lock(&m_txLock);
    auto it = m_sendTargets.find(socket);
    if (it == m_sendTargets.end())
        return;
    // A request for ready is honoured for a bound socket alone; otherwise the descriptor is set to
    // -1 and sendPacket() passes the target over.
    it->ready = ready && socket->state() == QAbstractSocket::BoundState;
    it->fd = it->ready ? int(socket->socketDescriptor()) : -1;
}

void TolkaNetIo::newIface(const ExtendedNetworkInterface* iface)
{
    if (!isUsable(iface))
        return;
    const QHostAddress ip = ipv4Address(*iface);
    qDebug(" TolkaNetIo::newIface: %s %s", qPrintable(iface->humanReadableName()), qPrintable(ip.toString()));
    // Starts the liveness check afresh. With the loopback stamp at 0 neither test in checkAlive()
    // can hold; once a loopback heartbeat has set it, the external path is measured from this
    // moment.
    m_lastLoopback = 0;
    m_lastExternal = now();
    // Opens a window of 10 rounds of checkAlive() in which programs with another protocol version
    // are collected, to be reported together at its end.
    m_versionRounds = 10;

    const bool loopback = iface->linkKind() == LinkLoopback;
    // The interface is looked up by its pointer. One that comes back keeps its socket and its
    // target entry, so the signal is connected once and the socket is merely closed and bound
    // again.
    QUdpSocket* socket = m_sockets.key(iface, nullptr);
    if (socket) {
        qDebug("Interface come up again: %s", qPrintable(iface->humanReadableName()));
        setSocketReady(socket, false);
        socket->close();
    } else {
        socket = new QUdpSocket(this);
        connect(socket, SIGNAL(readyRead()), this, SLOT(recvMoniPort()));
        m_sockets.insert(socket, iface);
        SocketEntry entry;
        entry.iface = iface;
        entry.loopback = loopback;
        QMutexLocker lock(&m_txLock);
        m_sendTargets.insert(socket, entry);
    }

    const QHostAddress group(QString::fromLatin1(kGroup));
    const QHostAddress bindTo = loopback ? QHostAddress(QString::fromLatin1(kLoopbackBroadcast)) : group;
    // ShareAddress lets several programs of one machine bind the same port. When the bind fails,
    // the socket stays in m_sockets but is not made ready, and a later ifUp() or reconnect() tries
    // it again.
    if (!socket->bind(bindTo, NetPort, QUdpSocket::ShareAddress)) {
        qWarning("TolkaNetIo::newIface: bind to %s failed: %s", qPrintable(bindTo.toString()),
            qPrintable(socket->errorString()));
        return;
    }
    socket->setSocketOption(QAbstractSocket::MulticastTtlOption, 8);
    qDebug("socket descriptor %d  ifaceptr %p", int(socket->socketDescriptor()), static_cast<const void*>(iface));
    if (loopback) {
        const int on = 1;
        // Without SO_BROADCAST the system refuses to send to a broadcast address.
        setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    } else {
        qDebug("setting up for Multicast ...");
        // Our own multicast comes back through the interface: that is how the liveness check
        // sees the external network work. The copies of this machine's datagrams are then read
        // twice, once here and once from the loopback broadcast; processDatagram keeps only
        // what the check needs of the former.
        socket->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
        // A failed join is logged and the set-up goes on: sending to the group does not need
        // membership, receiving from it does.
        if (!socket->joinMulticastGroup(group, *iface))
            qWarning(
                "joinMulticastGroup on %s failed: %s", qPrintable(iface->name()), qPrintable(socket->errorString()));
        // Ties outgoing multicast to this interface. As each external socket does so, one
        // transmission leaves once through every external interface, and receivers may see several
        // copies of it.
        socket->setMulticastInterface(*iface);
    }
    setSocketReady(socket, true);
}

bool TolkaNetIo::otherExternalUsable(const ExtendedNetworkInterface* except) const
{
    for (ExtendedNetworkInterface* i : m_ifManager.interfaces())
        if (i != except && isUsable(i) && i->linkKind() != LinkLoopback)
            return true;
    return false;
}

void TolkaNetIo::ifUp(const ExtendedNetworkInterface* iface)
{
    // The all-clear is given for the first external interface alone. The interface itself is left
    // out of the search because it may already be in the manager's list.
    if (isUsable(iface) && iface->linkKind() != LinkLoopback && !otherExternalUsable(iface))
        emit networkAlert(false, tr("Netzwerkverbindung verfügbar"));
    newIface(iface);
}

void TolkaNetIo::ifDown(const ExtendedNetworkInterface* iface)
{
    QUdpSocket* socket = m_sockets.key(iface, nullptr);
    if (socket) {
        qDebug("TolkaNetIo::ifDown went down: %s", qPrintable(iface->humanReadableName()));
        closeSocket(socket);
    }
    if (!otherExternalUsable(iface)) {
        // With this stamp at 0 the external test in checkAlive() is off, so the cut reported here
        // is not reported a second time as a silent network.
        m_lastExternal = 0;
        qWarning("no more external interfaces!");
        emit networkAlert(true, tr("Wahrscheinlich ist die Netzwerkverbindung unterbrochen"));
    }
}

// The socket stays in m_sockets, which is how newIface() finds it again when the interface
// returns.
void TolkaNetIo::closeSocket(QUdpSocket* socket)
{
    if (!socket)
        return;
    qDebug("TolkaNetIo::closeSocket %s", qPrintable(socket->localAddress().toString()));
    setSocketReady(socket, false);
    socket->close();
}

// ---- transmission ---------------------------------------------------------------------------

bool TolkaNetIo::sendPacket(NetPacket* packet)
{
    // Held from the numbering to the last write, so that packets of the two threads leave in the
    // order of their counters. PeerSession at the receivers relies on that order to tell a run
    // from its successor.
    QMutexLocker lock(&m_txLock);
    {
        // Locks nest in the order m_lock, m_txLock, m_ownLock: sendPacketFromQueue() comes here
        // with m_lock held. Taking them in another order can deadlock with the other thread.
        QMutexLocker own(&m_ownLock);
        memcpy(packet->host, m_hostName, sizeof packet->host);
    }
    packet->host[59] = 0;
    if (packet->size > NetMaxPayload)
        packet->size = NetMaxPayload;
    // One number for each transmission, not for each interface: the copies of one transmission
    // share it, while a resend of the same DATA gets a new one. It wraps from 65535 to 0.
    packet->counter = quint16(m_txCounter++);
    const int length = NetHeaderSize + packet->size;
    packet->convertHeader();
    // Comes after the conversion, since the receiver checks the bytes as they travel, before it
    // converts them back.
    packet->setChecksum();

    sockaddr_in group = {};
    group.sin_family = AF_INET;
    group.sin_port = htons(NetPort);
    sockaddr_in loopback = group;
    inet_pton(AF_INET, kGroup, &group.sin_addr);
    inet_pton(AF_INET, kLoopbackBroadcast, &loopback.sin_addr);

    bool written = false;
    for (auto it = m_sendTargets.cbegin(); it != m_sendTargets.cend(); ++it) {
        if (!it->ready || it->fd < 0)
            continue;
        const sockaddr_in* to = it->loopback ? &loopback : &group;
        const ssize_t n
            = ::sendto(it->fd, packet, size_t(length), 0, reinterpret_cast<const sockaddr*>(to), sizeof *to);
        if (n == length) {
            written = true;
            continue;
        }
        qWarning(
            "sendPacket failed: %s %s size=%d", strerror(errno), it->loopback ? kLoopbackBroadcast : kGroup, length);
        // Queued for two reasons: m_txLock is held here and reconnect() takes it again through
        // setSocketReady(), and the caller may be the heartbeat thread, while the sockets belong
        // to the thread of this object.
        QMetaObject::invokeMethod(&m_ifManager, "rescan", Qt::QueuedConnection);
        // Failures add up over packets and interfaces, and a success in between does not clear
        // them. From 0, eleven failures raise the count to 11, and the twelfth sets it back and
        // asks for a reconnect.
        if (m_writeFailures > 10) {
            m_writeFailures = 0;
            QMetaObject::invokeMethod(this, "reconnect", Qt::QueuedConnection);
        } else {
            ++m_writeFailures;
        }
    }
    // Converted back to host order, because a queued packet is sent again from this same memory
    // and handleAck() compares its sequence.
    packet->convertHeader();
    return written;
}

void TolkaNetIo::sendHeaderOnly(int type, quint32 sequence, quint8 destination, quint8 destinationId)
{
    NetPacket p;
    p.clear(type);
    p.sequence = sequence;
    {
        QMutexLocker lock(&m_ownLock);
        p.source = m_ownAddressByte;
        p.sourceId = m_ownId;
    }
    p.destination = destination;
    p.destinationId = destinationId;
    sendPacket(&p);
}

int TolkaNetIo::sendUserData(const void* data, int length, const TolkaAddress* to)
{
    if (getOwnAddress().kind == NetMon) {
        qDebug("=============== user data via MoniPort suppressed ===================");
        return -1;
    }
    const TolkaAddress dest = to ? *to : m_defaultDestination;
    // Kind and area must each fit the nibble they travel in. A message longer than one packet is
    // refused, as there is no splitting into parts. The caller gets -1.
    if (!data || length < 0 || length > NetMaxPayload || dest.kind < 0 || dest.kind > 15 || dest.area > 15) {
        qDebug("%d bytes - unable to send!", length);
        errno = EINVAL;
        return -1;
    }
    quint8 destination = dest.addressByte();
    quint8 destinationId = dest.id;
    // Rewrites the destination: training sends what is meant for any Chief to the Ausbilder of
    // area 0, and DATA for a Zevid goes to area 0 with id 0, whatever area and id the caller gave.
    if (m_trainingMode && dest.kind == Chief) {
        destination = TolkaAddress(Ausbilder, 0, 0).addressByte();
        destinationId = 0;
    } else if (dest.kind == Zevid) {
        destination = TolkaAddress(Zevid, 0, 0).addressByte();
        destinationId = 0;
    }

    QueuePacket* q = new QueuePacket;
    q->queuedMs = LumoClock::instance().nowMs();
    q->packet.clear(NET_DATA);
    // Drawn once for each message and kept through its resends, which is how a receiver recognises
    // a repetition and how the caller matches TxSuccess or TxFailure to the message.
    m_dataSequence = nextSequence(m_dataSequence);
    q->packet.sequence = m_dataSequence;
    q->packet.size = quint16(length);
    q->packet.source = m_ownAddressByte;
    q->packet.sourceId = m_ownId;
    q->packet.destination = destination;
    q->packet.destinationId = destinationId;
    if (length)
        memcpy(q->packet.payload, data, size_t(length));
    // Read before the call. The packet may fail inside it, which deletes q, and a TxFailure slot
    // that sends again moves m_dataSequence on. The caller may thus see TxFailure for this number
    // before it has the number.
    const int sequence = int(m_dataSequence);
    sendPacketFromQueue(q);
    return sequence;
}

// Lists the peers whose ACK is awaited, as known at the first transmission; a peer that appears
// later is not waited for. Id 0 stands for every id of the kind and area: with Jury 1 and 2 known
// on floor 3, a DATA to 0x23 with id 0 needs two ACKs.
void TolkaNetIo::rebuildPending(const NetPacket& p)
{
    const TolkaAddress dest = TolkaAddress::fromWire(p.destination, p.destinationId);
    m_pending.clear();
    for (AppLocation* app : qAsConst(m_apps)) {
        const TolkaAddress& a = app->address;
        const bool addressed = a.kind == dest.kind && a.area == dest.area && (dest.id == 0 || a.id == dest.id);
        // An InfoTerm takes in DATA for an Anzeige of any area, as processDatagram() decides, and
        // acknowledges it, so it is awaited too.
        const bool infoTerm = dest.kind == Anzeige && a.kind == InfoTerm;
        if (addressed || infoTerm) {
            Pending pending;
            pending.address = a;
            memcpy(pending.host, app->host, sizeof pending.host);
            m_pending.append(pending);
        }
    }
}

void TolkaNetIo::sendPacketFromQueue()
{
    sendPacketFromQueue(nullptr);
}

// Appends a new packet, if there is one, and sends the head of the queue. The timer and
// handleAck() come here without a packet. The loop repeats when the head fails at once, so that
// the next one gets its turn.
void TolkaNetIo::sendPacketFromQueue(QueuePacket* newPacket)
{
    for (;;) {
        int failedSequence = 0;
        QString reason;
        {
            QMutexLocker lock(&m_lock);
            if (newPacket)
                m_queue.append(newPacket);
            newPacket = nullptr;
            // A running timer means that the head still waits for its ACKs. Everything else stays
            // behind it, so one DATA is under way at a time and the order of the messages is kept.
            if (m_queueTimer.isActive())
                return;
            if (m_queue.isEmpty()) {
                m_current = nullptr;
                return;
            }
            QueuePacket* q = m_queue.at(0);
            NetPacket& p = q->packet;
            const quint32 key = keyOf(p.destination, p.destinationId);
            // The head is still m_current when the timer ran out with ACKs missing, which makes
            // this a resend. Success and failure both reset m_current, so the next head counts as
            // new.
            if (q == m_current) {
                qDebug("resending Packet %u", p.sequence);
                m_statistic->countResend(key);
            } else {
                qCDebug(lcTraffic, "sending packet %u from queue", p.sequence);
                m_current = q;
                m_transmissionsLeft = kResends;
                // Built at the first transmission and not again at a resend, so that peers which
                // have already acknowledged are not awaited a second time.
                rebuildPending(p);
                m_statistic->countSent(key);
            }
            // Milliseconds since queuing, cut to 16 bits. It includes the time spent behind
            // earlier packets and grows by about kResendMs with each resend.
            p.delay = quint16(LumoClock::instance().nowMs() - q->queuedMs);
            noteSent(p.sequence);
            sendPacket(&p);
            // Traced from 10: the first transmission leaves 9, the tenth leaves 0, and the
            // eleventh finds 0 and gives up as soon as it is sent, without another wait.
            if (m_transmissionsLeft-- <= 0) {
                qDebug("too many resends, packet dropped");
                m_statistic->countFailed(key);
                reason = QStringLiteral("too many resends");
            } else if (m_pending.isEmpty()) {
                // With no matching peer known the packet still goes out this one time, then fails
                // without resends.
                const TolkaAddress dest = TolkaAddress::fromWire(p.destination, p.destinationId);
                reason = QString::asprintf("no such app: %d fl: %d sub:%d ", dest.kind, dest.area, dest.id);
            }
            if (reason.isEmpty()) {
                m_queueTimer.start(kResendMs);
                return;
            }
            // Taken from the packet before remove() deletes it, for the signal below.
            failedSequence = int(p.sequence);
            m_current = nullptr;
            m_pending.clear();
            m_queue.remove(0);
        }
        // Emitted after m_lock is released, because a slot may call sendUserData() or inQueue(),
        // which take that lock.
        emit TxFailure(failedSequence, reason);
    }
}

void TolkaNetIo::noteSent(quint32 sequence)
{
    // Under m_lock, with the send queue.
    const qint64 nowMs = LumoClock::instance().nowMs();
    // The entries form a ring: a resend counts up in its place, and a new number overwrites the
    // oldest one. An ACK of a number no longer held simply gives PeerSession no evidence.
    for (SentData& d : m_sentData)
        if (d.sequence == sequence) {
            ++d.transmissions;
            return;
        }
    m_sentData[size_t(m_sentDataNext)] = SentData { sequence, nowMs, 1 };
    m_sentDataNext = (m_sentDataNext + 1) % int(m_sentData.size());
}

void TolkaNetIo::ackEvidence(const NetPacket& p, PeerSession::Packet* heard)
{
    // An ACK of a DATA of ours was sent after we first sent it; while we sent it once only, each
    // program of the peer acknowledges it once.
    if (p.type != NET_ACK || p.destination != m_ownAddressByte || p.destinationId != m_ownId)
        return;
    QMutexLocker lock(&m_lock);
    for (const SentData& d : m_sentData)
        if (d.sequence == p.sequence && d.transmissions > 0) {
            heard->acknowledges = p.sequence;
            // Once the DATA has been resent, one program may rightly send several ACKs, so two of
            // them no longer point to two programs.
            heard->sentOnce = d.transmissions == 1;
            heard->notBeforeMs = d.firstMs;
            return;
        }
}

void TolkaNetIo::handleAck(const NetPacket& p)
{
    // ACKs for other programs arrive here as well, since everything is sent to the whole group.
    if (p.destination != m_ownAddressByte || p.destinationId != m_ownId)
        return;
    int done = -1;
    {
        QMutexLocker lock(&m_lock);
        // An ACK that comes after its packet was completed or given up finds another head or none,
        // and is ignored.
        if (!m_current || m_current->packet.sequence != p.sequence)
            return;
        const TolkaAddress from = TolkaAddress::fromWire(p.source, p.sourceId);
        // Matched on host too, so that a peer's repeated ACK cannot stand in for another host's.
        for (int i = 0; i < m_pending.size(); ++i)
            if (m_pending.at(i).address == from && strncmp(m_pending.at(i).host, p.host, 60) == 0) {
                m_pending.removeAt(i);
                break;
            }
        qCDebug(lcTraffic, "got Ack for packet #%u %x/%d => ACK=%d", p.sequence, p.source, p.sourceId,
            int(m_pending.size()));
        if (!m_pending.isEmpty())
            return;
        const NetPacket& sent = m_current->packet;
        // Counted from queuing, so waiting behind other packets and resends are part of the round
        // trip.
        m_statistic->countRoundTrip(keyOf(sent.destination, sent.destinationId),
            quint32(qMax<qint64>(0, LumoClock::instance().nowMs() - m_current->queuedMs)));
        // sent refers into m_current, so the number has to be read before the removal deletes the
        // packet.
        done = int(sent.sequence);
        m_queue.remove(m_queue.indexOf(m_current));
        m_current = nullptr;
        // Left running, the timer would make sendPacketFromQueue() below return at once, and the
        // next packet would wait for it to run out.
        m_queueTimer.stop();
    }
    // Like TxFailure, emitted without m_lock, so that a slot may queue the next message.
    emit TxSuccess(done);
    sendPacketFromQueue(nullptr);
}

// ---- receiving ------------------------------------------------------------------------------

void TolkaNetIo::recvMoniPort()
{
    // The read that checkAlive() forced has now begun, so its next round may judge the receive
    // queue again.
    m_forcedReadQueued = false;
    int total = 0;
    QSet<QUdpSocket*> readFrom;
    for (bool any = true; any;) {
        any = false;
        // A pass reads one datagram per socket, so that no interface starves the others.
        const QList<QUdpSocket*> sockets = m_sockets.keys();
        for (QUdpSocket* socket : sockets) {
            // The list of sockets is a copy, and the slots called from recvMsg() may close sockets
            // in the meantime, so each one is looked at again before it is read.
            if (!m_sockets.contains(socket) || socket->state() != QAbstractSocket::BoundState
                || !socket->hasPendingDatagrams())
                continue;
            recvMsg(socket);
            readFrom.insert(socket);
            any = true;
            ++total;
        }
    }
    // A socket announces a datagram only once until it is read from. When an earlier pass already
    // took the datagram this signal was about, read once more, or the socket would never announce
    // the next one.
    QUdpSocket* announcing = qobject_cast<QUdpSocket*>(sender());
    if (announcing && !readFrom.contains(announcing) && m_sockets.contains(announcing)
        && announcing->state() == QAbstractSocket::BoundState)
        recvMsg(announcing);
    if (total == 0)
        qCDebug(lcTraffic, "recvMoniPort: called without messages!");
    else if (total > m_sockets.size())
        qCDebug(lcTraffic, "recvMoniPort: called with %d messages!", total);
}

qint64 TolkaNetIo::readPacket(QUdpSocket* socket, char* buffer, QHostAddress* sender)
{
    return socket->readDatagram(buffer, NetMaxDatagram, sender);
}

void TolkaNetIo::recvMsg(QUdpSocket* socket)
{
    char buffer[NetMaxDatagram];
    QHostAddress sender;
    const qint64 len = readPacket(socket, buffer, &sender);
    if (len < 0)
        return;
    processDatagram(buffer, len, sender);
}

void TolkaNetIo::noteVersionConflict(const char* datagram)
{
    // Fields are read at fixed byte offsets, because a datagram of another version is not
    // converted into a NetPacket. PONGs are enough, since each program sends them as heartbeats.
    if (m_versionRounds <= 0 || quint8(datagram[15]) != NET_PONG)
        return;
    const quint8 version = quint8(datagram[10]);
    const TolkaAddress source = TolkaAddress::fromWire(quint8(datagram[11]), quint8(datagram[12]));
    const QString line = QString::asprintf("FL=%d %s (%s)  <b>%s</b> Version<br>", int(source.area),
        addressName(source), qPrintable(hostText(datagram + 16).toHtmlEscaped()),
        version < netProtocolVersion() ? "&auml;ltere" : "neuere");
    // Heartbeats repeat, so a line already noted is not added again. The host name is escaped
    // because the text is shown as HTML.
    if (!m_versionText.contains(line))
        m_versionText += line;
}

void TolkaNetIo::processDatagram(const char* datagram, qint64 len, const QHostAddress& sender)
{
    switch (checkDatagram(datagram, len)) {
    case PacketValid:
        break;
    case PacketTooShort:
        qDebug("packet to short %ld", long(len));
        if (len > 0)
            errno = EINVAL;
        ++m_droppedDatagrams;
        return;
    case PacketBadSize:
        qDebug("size=%ld  packetsize=%d", long(len), int(qFromBigEndian<quint16>(datagram + 8)));
        ++m_droppedDatagrams;
        return;
    case PacketBadChecksum:
        qDebug("checksum differ %x / %x", packetChecksum(datagram), qFromBigEndian<quint32>(datagram));
        qDebug("size=%ld  packetsize=%d", long(len), int(qFromBigEndian<quint16>(datagram + 8)));
        ++m_droppedDatagrams;
        return;
    case PacketBadVersion:
        noteVersionConflict(datagram);
        ++m_droppedDatagrams;
        return;
    }

    NetPacket p;
    memcpy(&p, datagram, size_t(qMin<qint64>(len, NetMaxDatagram)));
    p.convertHeader();
    // Ends the host name within its field, so that the comparisons and log lines below cannot run
    // past it.
    p.host[59] = 0;
    const TolkaAddress from = TolkaAddress::fromWire(p.source, p.sourceId);
    // Name and address must both match. This comes before the peer bookkeeping, so that the copy
    // read from the external interface is not judged as a packet of a peer.
    if (!sender.isLoopback() && strncmp(p.host, ownState().host, sizeof p.host) == 0 && isOwnAddress(sender)) {
        handleLoopedCopy(p);
        return;
    }

    // The bodies that only the transport reads have one exact size; anything else is foreign.
    if ((p.type == NET_PING && p.size != NetPingBodySize) || (p.type == NET_PONG && p.size != NetPongBodySize)) {
        qDebug("TolkaNetIo::recvMsg: type=%d with a body of %d bytes dropped", int(p.type), int(p.size));
        ++m_droppedDatagrams;
        return;
    }
    // Sequence 0 stands for a packet that is no DATA in PeerSession::Packet, and the upper limit
    // keeps the number positive as an int, the form in which the send signals carry it.
    if (p.type == NET_DATA && (p.sequence == 0 || p.sequence > 0x7FFFFFFEu)) {
        qDebug("TolkaNetIo::recvMsg: DATA with sequence %u dropped", p.sequence);
        ++m_droppedDatagrams;
        return;
    }

    AppLocation location;
    location.address = from;
    memcpy(location.host, p.host, sizeof location.host);
    // checkAlive() drops a peer when both stamps are old, so 0 here does no harm while lastData is
    // fresh.
    location.lastPacket = 0;
    location.lastData = now();
    if (p.type == NET_DATA) {
        location.counter = p.counter;
        location.sequence = p.sequence;
        location.digest = dataDigest(p);
    }
    PeerSession::Packet heard;
    heard.counter = p.counter;
    heard.ping = p.type == NET_PING;
    heard.sentMs = peerSendTime(p);
    heard.sequence = location.sequence;
    heard.digest = location.digest;
    heard.beat = isHeartbeat(p);
    // Taken over the raw bytes, so the copies of one transmission that arrive through several
    // sockets share it, while a resend differs through its counter and delay.
    heard.datagram = datagramDigest(datagram, qMin<qint64>(len, NetMaxDatagram));
    ackEvidence(p, &heard);
    const qint64 nowMs = LumoClock::instance().nowMs();
    location.session.begin(heard, nowMs);

    const bool nested = m_receiving;
    if (nested || p.delay > 50)
        qDebug("TolkaNetIo::recvMsg %s (%d bytes) type=%d seq=%u %d.%d.%d -> %d.%d.%d  delay=%d [ms]  from=%s/%s  "
               "thread=%p",
            nested ? "TWICE" : "", int(p.size), int(p.type), p.sequence, from.kind, from.area, from.id,
            p.destination >> 4, p.destination & 15, p.destinationId, int(p.delay), p.host,
            qPrintable(sender.toString()), static_cast<void*>(QThread::currentThread()));
    // A slot called below may run an event loop, and a datagram read there enters this function
    // again. The struct puts the former value back on whichever return is taken.
    m_receiving = true;
    struct Restore
    {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore { m_receiving, nested };

    AppLocation* known = findApp(location, false);
    if (!known) {
        // A run that said it left: what comes of it for the time copies take is a late copy,
        // unless a new run of the peer begins.
        const int left = departedIndex(location, nowMs);
        if (left >= 0) {
            if (m_departed[left].location.session.judgeAfterLeaving(heard, nowMs) != PeerSession::Restarted) {
                qDebug("TolkaNetIo::recvMsg: type=%d counter=%u of %s on %s after its SHUTDOWN dropped", int(p.type),
                    unsigned(p.counter), addressName(from), p.host);
                return;
            }
            // The new run inherits the memory of the one that left, and has to do so before the
            // entry is removed. Later copies of the old run are then still recognised.
            location.session = m_departed.at(left).location.session.next(heard, nowMs);
            m_departed.removeAt(left);
        }
        // As many peers as a venue has, and no more: a stream of names is not kept.
        if (!roomFor(location)) {
            if (m_refusedPeers++ == 0)
                qWarning("TolkaNetIo::recvMsg: too many peers, %s on %s not taken in", addressName(from), p.host);
            return;
        }
    }
    // A peer started again without its SHUTDOWN is told by its packets: the ended run is lost as if
    // it had left, and the new one is a new peer. What only the ended run could have sent is dropped.
    if (known) {
        // judge() also records the packet, so it runs once for each datagram and ahead of the
        // handlers, which may remove the peer.
        const PeerSession::Verdict verdict = known->session.judge(heard, nowMs);
        switch (verdict) {
        case PeerSession::Same:
            break;
        case PeerSession::Ended:
            qDebug("TolkaNetIo::recvMsg: type=%d counter=%u of the ended run of %s on %s dropped", int(p.type),
                unsigned(p.counter), addressName(from), p.host);
            return;
        case PeerSession::Restarted:
            known = startedAgain(known, location, heard);
            break;
        case PeerSession::Unclear:
        case PeerSession::Doubled: {
            // Said of the peer as known; it goes on as it was.
            const AppLocation app = *known;
            const bool unclear = verdict == PeerSession::Unclear;
            qDebug("TolkaNetIo::recvMsg: %s on %s %s (counter %u)", addressName(from), p.host,
                unclear ? "may have started again" : "answers from two programs", unsigned(p.counter));
            if (unclear)
                emit sessionUnclear(app);
            else
                emit twoPrograms(app);
            // The slots may have removed the peer, so the old pointer is not used again.
            known = findApp(location, false);
            break;
        }
        }
    }
    // What was taken in of this peer before this packet; known itself may not outlive the handlers.
    const quint32 knownSequence = known ? known->sequence : 0;
    const quint64 knownDigest = known ? known->digest : 0;
    const quint32 knownCounter = known ? known->counter : 0;
    // Dropped without an ACK, unlike a repetition of a DATA already taken in, which is
    // acknowledged again further down.
    if (p.type == NET_DATA && known && known->staleData(heard)) {
        qDebug("got old packet %u - the last taken in was %u.", p.sequence, known->sequence);
        return;
    }

    bool deliver = false;
    bool deferAck = false;
    switch (p.type) {
    case NET_PING:
        handlePing(p, sender);
        break;
    case NET_PONG:
        handlePong(p, sender);
        break;
    case NET_ACK:
        handleAck(p);
        break;
    case NET_SHUTDOWN:
        // Returns instead of going on to the bookkeeping below, which would enter the peer again
        // that has just been removed.
        handleShutdown(location);
        return;
    case NET_STATISTIC:
        handleStatistic(p);
        return;
    case NET_DATA: {
        const TolkaAddress dest = TolkaAddress::fromWire(p.destination, p.destinationId);
        const int ownKind = m_ownAddressByte >> 4;
        // Id 0 addresses every id: a program with address byte 0x23 and id 2 takes DATA for ids 0
        // and 2. Messages of an Ausbilder are accepted in training mode and refused outside it,
        // those of other kinds the other way round. An InfoTerm also reads along what is sent to
        // an Anzeige.
        const bool forUs = (p.destination == m_ownAddressByte && (p.destinationId == 0 || p.destinationId == m_ownId)
                               && (from.kind == Ausbilder) == m_trainingMode)
            || (p.destination != m_ownAddressByte && ownKind == InfoTerm && dest.kind == Anzeige);
        if (!forUs) {
            // A peer numbers its DATA over all destinations, so those for others are recorded too,
            // or the later tests for old and repeated numbers would compare with an outdated one.
            // No ACK is sent.
            if (AppLocation* app = findApp(location, true))
                app->session.tookIn(heard, nowMs);
            return;
        }
        // Exactly once (AppLocation::dataTake): a DATA with the number and content of the last one
        // taken in of the peer is acknowledged again, never delivered again; so is one that
        // repeats a DATA taken in of a run of the peer that has just ended (PeerSession): its late
        // copy, or the new run's first message saying the same. Which run a DATA belongs to was
        // judged above: a late copy of an ended run never gets here, and the first DATA of a new
        // run meets a memory emptied for it. A DATA whose handler writes to the file
        // (setAcknowledgeAfterHandling) is acknowledged by its handler once stored; one it refuses
        // is forgotten again, so its resend is new.
        const bool repeat = known && known->repeatsData(heard);
        // SameTransmission is dropped in silence, Resent gets another ACK, New goes on to
        // delivery. A peer not known yet has nothing to compare with, so its DATA is New.
        const AppLocation::DataTake take
            = known ? known->dataTake(p.counter, p.sequence, location.digest) : AppLocation::DataTake::New;
        if (take == AppLocation::DataTake::SameTransmission)
            return; // the same transmission through another socket
        if (repeat || take == AppLocation::DataTake::Resent) {
            // A copy of a DATA still being handled is acknowledged when its handling stores it,
            // never before, and never handled twice.
            if (const Delivery* running = deliveryOf(p))
                if (running->state != Delivery::Acknowledged) {
                    if (!repeat)
                        findApp(location, true);
                    return;
                }
            qDebug("resended packet -> sending ACK (RTT: %d /%d)", int(p.delay), heartbeatInterval());
            // A repeat found by repeatsData() may carry a number of an ended run, so it does not
            // become the peer's last DATA; a plain resend is recorded.
            if (!repeat)
                findApp(location, true);
            // The earlier ACK may have been lost. Without this one the sender would go on
            // resending and finally report a failure for a message that was delivered.
            sendHeaderOnly(NET_ACK, p.sequence, p.source, p.sourceId);
            m_statistic->countRepeated(keyOf(p.source, p.sourceId));
            return;
        }
        qCDebug(lcTraffic, ">>>>>>>>>>>> data #%u received from %s <<<<<<<<<<<<<<<<", p.sequence, addressName(from));
        // Asked before anything is delivered. Where it says no, or no function is set, the ACK
        // leaves before the slots run, so that slow handling does not cause resends.
        deferAck = m_storingPayload && m_storingPayload(p.payload, int(p.size));
        if (!deferAck)
            sendHeaderOnly(NET_ACK, p.sequence, p.source, p.sourceId);
        deliver = true;
        break;
    }
    default:
        qDebug("TolkaNetIo::recvMsg: got INVALID/UNKNOWN message type=%d", int(p.type));
        break;
    }

    // Peer bookkeeping. known may be stale after the handlers above emitted signals; look again.
    if (p.type == NET_DATA) {
        // Recorded before the delivery, so that a resend read by an event loop inside a slot is
        // already recognised as a repetition.
        findApp(location, true);
    } else if (AppLocation* app = findApp(location, false)) {
        app->lastPacket = now();
    } else if (p.type != NET_ACK) {
        // An ACK from an unknown sender does not make it a peer; a PING or PONG does.
        findApp(location, true);
    }

    if (!deliver)
        return;
    QElapsedTimer watch;
    watch.start();
    m_lastDelay = p.delay;
    TolkaAddress source = from;
    // Deliveries can nest when a slot runs an event loop. The newest one stands last, and
    // acknowledgeDelivery() and refuseDelivery() act on that one.
    if (deferAck)
        m_deliveries.append(Delivery { p.sequence, p.source, p.sourceId, Delivery::Pending });
    emit dataReceived(p.payload, int(p.size), source);
    bool refused = false;
    if (deferAck) {
        // Nested deliveries have each taken their own entry off by now, so the last one belongs to
        // this call.
        const Delivery done = m_deliveries.takeLast();
        // A handler that gave no answer counts as having accepted the message, so the sender still
        // gets its ACK.
        if (done.state == Delivery::Pending)
            sendHeaderOnly(NET_ACK, p.sequence, p.source, p.sourceId);
        refused = done.state == Delivery::Refused;
    }
    if (AppLocation* app = findApp(location, false)) {
        // The session learns of the DATA once it is accepted. After a refusal the earlier values
        // return, but only if this DATA is still the peer's last one; a newer one taken in by a
        // nested call stays.
        if (!refused) {
            app->session.tookIn(heard, nowMs);
        } else if (app->sequence == p.sequence && app->digest == location.digest) {
            // Not taken in: its resend is a new DATA, handled again.
            app->sequence = knownSequence;
            app->digest = knownDigest;
            app->counter = knownCounter;
        }
    }
    const qint64 took = watch.elapsed();
    if (m_statistic)
        m_statistic->countReceived(keyOf(p.source, p.sourceId), quint32(took));
    if (took > 100)
        qDebug(">>>>>>>>>>> Processing for (%d bytes) type=%d seq=%u %d.%d.%d -> %d.%d.%d  delay=%d [ms]  took too "
               "long (%d [ms]) <<<<<<<<<<<<<<<< ",
            int(p.size), int(p.type), p.sequence, from.kind, from.area, from.id, p.destination >> 4, p.destination & 15,
            p.destinationId, int(p.delay), int(took));
}

// The function gets payload and size before dataReceived is emitted. True holds the ACK back until
// the handler answers through acknowledgeDelivery() or refuseDelivery(), or has returned.
void TolkaNetIo::setAcknowledgeAfterHandling(std::function<bool(const void*, int)> stores)
{
    m_storingPayload = std::move(stores);
}

int TolkaNetIo::resendSpanMs()
{
    // From the first to the last transmission of a packet: 10 * 200 = 2000 ms.
    return kResends * kResendMs;
}

TolkaNetIo::Delivery* TolkaNetIo::deliveryOf(const NetPacket& p)
{
    // The pointer leads into m_deliveries and is valid until that list changes.
    for (Delivery& d : m_deliveries)
        if (d.sequence == p.sequence && d.source == p.source && d.sourceId == p.sourceId)
            return &d;
    return nullptr;
}

// To be called from within a dataReceived slot, once the message is stored. A second call, or one
// after a refusal, does nothing, so a delivery gets one answer.
void TolkaNetIo::acknowledgeDelivery()
{
    if (m_deliveries.isEmpty() || m_deliveries.last().state != Delivery::Pending)
        return;
    Delivery& d = m_deliveries.last();
    d.state = Delivery::Acknowledged;
    sendHeaderOnly(NET_ACK, d.sequence, d.source, d.sourceId);
}

// No ACK is sent, so the sender repeats the DATA, and processDatagram() forgets this one so that
// the resend is handled as new.
void TolkaNetIo::refuseDelivery()
{
    if (!m_deliveries.isEmpty() && m_deliveries.last().state == Delivery::Pending)
        m_deliveries.last().state = Delivery::Refused;
}

// ---- heartbeat, PING and PONG ---------------------------------------------------------------

void TolkaNetIo::fillPingBody(NetPingBody* body, const OwnState& own) const
{
    // The program clock's time of day, as every "now" of the program.
    const qint64 ms = LumoClock::instance().currentDateTime().toMSecsSinceEpoch();
    // Split into two fields that peerSendTime() joins again: 1700000000250 ms travel as 1700000000
    // s and 250 ms.
    body->seconds = quint32(ms / 1000);
    body->millis = quint32(ms % 1000);
    memcpy(body->host, own.host, sizeof body->host);
}

// Serves answers and heartbeats alike. The body of the PING goes back unchanged, so the asker
// finds its own host name and send time in it. The caller supplies the buffer, as the two uses run
// in different threads.
void TolkaNetIo::answerPing(NetPacket* buffer, const NetPingBody& body, quint32 ipv4, const OwnState& own)
{
    buffer->clear(NET_PONG);
    buffer->size = NetPongBodySize;
    buffer->source = own.addressByte;
    buffer->sourceId = own.id;
    NetPongBody pong;
    pong.ping = body;
    pong.ipv4 = ipv4;
    memcpy(buffer->payload, &pong, sizeof pong);
    sendPacket(buffer);
    m_statistic->countPongSent();
}

bool TolkaNetIo::ping()
{
    sendPing();
    return true;
}

// Programs that hear it answer with a PONG at once, and processDatagram() enters them as peers
// from that, without waiting for their next heartbeat.
void TolkaNetIo::sendPing()
{
    const OwnState own = ownState();
    NetPingBody body;
    fillPingBody(&body, own);
    qDebug("PING: time: 0x%08lX %06ld", ulong(body.seconds), long(body.millis));
    m_packetBuffer.clear(NET_PING);
    m_packetBuffer.size = NetPingBodySize;
    m_packetBuffer.source = own.addressByte;
    m_packetBuffer.sourceId = own.id;
    memcpy(m_packetBuffer.payload, &body, sizeof body);
    sendPacket(&m_packetBuffer);
}

// Runs in the heartbeat thread, so it works on the copy from ownState() and on its own buffer. A
// negative m_lastBeatMs means no heartbeat yet. At an interval of 6300 ms a call less than 3150 ms
// after the last heartbeat is skipped.
void TolkaNetIo::sendPong()
{
    const OwnState own = ownState();
    const qint64 beatMs = LumoClock::instance().nowMs();
    // When the program clock jumps over several periods the timer fires once for each of them at
    // the same moment: one sign of life is enough, not a burst of them.
    if (m_lastBeatMs >= 0 && beatMs - m_lastBeatMs < own.interval / 2)
        return;
    if (m_lastBeatMs >= 0) {
        const qint64 elapsed = beatMs - m_lastBeatMs;
        if (qAbs(elapsed - m_heartbeatTimer->interval()) > 10)
            qDebug("TolkaNetIo::sendPong: timeout was %d instead of %d", int(elapsed), m_heartbeatTimer->interval());
    }
    m_lastBeatMs = beatMs;
    // setOwnAddress() merely stores the new interval. The timer is adjusted here, in the thread it
    // lives in, so a change takes effect with the next heartbeat.
    if (own.interval != m_heartbeatTimer->interval()) {
        qDebug("heartbeat interval changed: %d --> %d", m_heartbeatTimer->interval(), own.interval);
        m_heartbeatTimer->setInterval(own.interval);
    }
    NetPingBody body;
    fillPingBody(&body, own);
    answerPing(&m_heartbeatBuffer, body, 0, own);
}

void TolkaNetIo::handlePing(const NetPacket& p, const QHostAddress& sender)
{
    NetPingBody body;
    memcpy(&body, p.payload, sizeof body);
    bool isIPv4 = false;
    quint32 ipv4 = sender.toIPv4Address(&isIPv4);
    // Without an IPv4 address the field is 0, the same value a heartbeat carries.
    if (!isIPv4)
        ipv4 = 0;
    answerPing(&m_packetBuffer, body, ipv4, ownState());
}

void TolkaNetIo::handlePong(const NetPacket& p, const QHostAddress& sender)
{
    NetPongBody body;
    memcpy(&body, p.payload, sizeof body);
    body.ping.host[59] = 0;
    const OwnState own = ownState();
    const time_t t = now();
    const quint32 key = keyOf(p.source, p.sourceId);
    // The body names the host whose PING was answered. Another host's name means that packets from
    // outside arrive. The own name over loopback shows that the local path works; over another
    // address, that the external one does.
    if (strncmp(body.ping.host, own.host, sizeof own.host) != 0) {
        m_lastExternal = t;
        m_statistic->countPong(key);
    } else if (sender.isLoopback()) {
        m_lastLoopback = t;
    } else {
        noteExternalPong(p, body);
    }

    const int ownKind = own.addressByte >> 4;
    // The same address under another host name is a second program with this identity. NetMon and
    // InfoTerm are left out of the check.
    if (ownKind != NetMon && ownKind != InfoTerm && p.source == own.addressByte && p.sourceId == own.id
        && strncmp(p.host, own.host, sizeof own.host) != 0) {
        const QString other = hostText(p.host);
        qDebug("duplicated Application at host '%s'", qPrintable(other));
        emit Warning(tr("<b>duplicated Application</b><br><br>Das gleiche Programm läuft auch auf dem Rechner Namens "
                        "'<b>%1</b>'!")
                         .arg(other.toHtmlEscaped()));
    }
}

// A PONG of this machine that came back through an external interface: the network path works.
void TolkaNetIo::noteExternalPong(const NetPacket& p, const NetPongBody& body)
{
    m_lastExternal = now();
    m_statistic->countPong(keyOf(p.source, p.sourceId));
    if (body.ipv4 == 0) {
        const qint64 nowMs = LumoClock::instance().currentDateTime().toMSecsSinceEpoch();
        // Age of the own heartbeat in ms: sent at 100 s 900 ms and read at 102 s 100 ms gives 2 *
        // 1000 + 100 - 900 = 1200. If the clock was set back, the unsigned difference of seconds
        // becomes huge or the result negative, which the bounds below catch.
        const qint64 sentMs
            = qint64(quint32(nowMs / 1000) - body.ping.seconds) * 1000 + (nowMs % 1000) - qint64(body.ping.millis);
        m_statistic->countHeartbeat(quint32(qBound<qint64>(0, sentMs, 0xFFFFFFFFLL)));
    }
}

bool TolkaNetIo::isOwnAddress(const QHostAddress& sender) const
{
    for (const ExtendedNetworkInterface* iface : m_sockets)
        for (const QNetworkAddressEntry& entry : iface->addressEntries())
            if (entry.ip() == sender)
                return true;
    return false;
}

// A datagram of this machine (its host name, from one of its addresses), looped back by an external
// interface. The same datagram arrives through the loopback broadcast and is handled there, so that
// the applications of one machine hear each other once. Of this copy only the own heartbeat (or the
// answer to the own PING) counts, for the liveness check and the own statistic row.
void TolkaNetIo::handleLoopedCopy(const NetPacket& p)
{
    const OwnState own = ownState();
    // The body size is checked here because processDatagram() hands this copy over before its own
    // size check.
    if (p.type != NET_PONG || p.size != NetPongBodySize || p.source != own.addressByte || p.sourceId != own.id)
        return;
    NetPongBody body;
    memcpy(&body, p.payload, sizeof body);
    noteExternalPong(p, body);
}

void TolkaNetIo::handleShutdown(const AppLocation& location)
{
    qDebug("GOT SHUTDOWN!!!");
    if (AppLocation* app = findApp(location, false)) {
        const AppLocation copy = *app;
        // Its copies still come for a while.
        if (m_departed.size() >= kDepartedKept)
            m_departed.removeFirst();
        // The copy includes the session, by which processDatagram() tells late copies of the ended
        // run from the start of a new one for the next kCopiesWithinMs. Without it a late packet
        // would enter the peer again.
        m_departed.append(Departed { copy, LumoClock::instance().nowMs() });
        m_apps.remove(m_apps.indexOf(app));
        emit appLost(copy);
    }
}

int TolkaNetIo::departedIndex(const AppLocation& location, qint64 nowMs)
{
    // Walks from the newest entry back, so that removing an outdated one does not shift those
    // still to be visited, and the latest departure of a peer is found first.
    for (int i = m_departed.size() - 1; i >= 0; --i) {
        if (nowMs - m_departed.at(i).leftMs > PeerSession::kCopiesWithinMs) {
            m_departed.removeAt(i);
            continue;
        }
        if (m_departed.at(i).location.sameApp(location))
            return i;
    }
    return -1;
}

// Limits the list as a whole and the number of hosts that share one address, so that a single
// address cannot take up all the room.
bool TolkaNetIo::roomFor(const AppLocation& location) const
{
    if (m_apps.size() >= kMaxPeers)
        return false;
    int sameAddress = 0;
    for (const AppLocation* app : m_apps)
        sameAddress += app->address == location.address ? 1 : 0;
    return sameAddress < kMaxHostsPerAddress;
}

void TolkaNetIo::handleStatistic(const NetPacket& p)
{
    NetStatisticList list;
    // The division drops an incomplete entry at the end, so that no entry is read past the body.
    const int n = p.size / NetStatisticEntrySize;
    for (int i = 0; i < n; ++i)
        list.append(NetStatistic::fromWire(p.payload + i * NetStatisticEntrySize));
    TolkaAddress from = TolkaAddress::fromWire(p.source, p.sourceId);
    emit StatisticReceived(list, from);
}

void TolkaNetIo::sendShutdown()
{
    sendHeaderOnly(NET_SHUTDOWN, 0, 0, 0);
    qDebug("SHUZTDOWN send");
}

void TolkaNetIo::sendStatistic(NetStatisticList list)
{
    const OwnState own = ownState();
    // Entries beyond what one packet holds are left out; they are not sent in a second packet.
    const int n = qMin(list.size(), int(NetMaxStatisticEntries));
    m_packetBuffer.clear(NET_STATISTIC);
    m_packetBuffer.size = quint16(n * NetStatisticEntrySize);
    m_packetBuffer.source = own.addressByte;
    m_packetBuffer.sourceId = own.id;
    for (int i = 0; i < n; ++i)
        list.at(i).toWire(m_packetBuffer.payload + i * NetStatisticEntrySize);
    sendPacket(&m_packetBuffer);
}

// ---- own address, liveness and recovery -----------------------------------------------------

bool TolkaNetIo::setOwnAddress(int kind, int area, int id)
{
    if (kind < 0 || kind > 15 || area < 0 || area > 15 || id < 0 || id > 255)
        return false;
    const TolkaAddress wanted(kind, area, id);
    if (wanted != getOwnAddress()) {
        // Compares with the peers heard so far; a double that shows up later is reported by
        // handlePong(). On a conflict nothing has been changed yet and the old address stays.
        if (kind != NetMon)
            for (AppLocation* app : qAsConst(m_apps))
                if (app->address == wanted) {
                    emit Warning(tr("<b>duplicated Application</b><br><br>Das gleiche Programm läuft auch auf dem "
                                    "Rechner Namens '<b>%1</b>'!")
                                     .arg(fromUtf8OrLatin1(app->host, 60).toHtmlEscaped()));
                    return false;
                }
        // Has to go out before the address changes, because the packet carries the current one.
        // Peers then see the old address leave and, with the PING below, the new one arrive.
        sendShutdown();
        {
            QMutexLocker lock(&m_ownLock);
            m_ownAddressByte = wanted.addressByte();
            m_ownId = wanted.id;
            m_heartbeatInterval = heartbeatIntervalOf(m_ownAddressByte);
        }
        if (getOwnAddress().kind != Jury)
            m_trainingMode = false;
        sendPing();
    }
    // Done even when the address is the same as before, as is the signal below.
    m_defaultDestination.area = wanted.area;
    TolkaAddress own = getOwnAddress();
    emit ownAddrChanged(own);
    return true;
}

void TolkaNetIo::checkAlive()
{
    rejoin();

    const time_t t = now();
    // Collected first, because removeApp() changes the list being walked. It also looks each
    // pointer up again, so an entry that a slot has removed in the meantime is passed over.
    QList<AppLocation*> silent;
    for (AppLocation* app : qAsConst(m_apps))
        if (t - app->lastData > kSilentSeconds && t - app->lastPacket > kSilentSeconds)
            silent.append(app);
    for (AppLocation* app : qAsConst(silent))
        removeApp(app);

    const ExtendedNetworkInterface* external = nullptr;
    for (ExtendedNetworkInterface* i : m_ifManager.interfaces())
        if (isUsable(i) && i->linkKind() != LinkLoopback) {
            external = i;
            break;
        }
    if (external) {
        const time_t e = m_lastExternal;
        const time_t l = m_lastLoopback;
        // The first test finds the external path quiet while loopback works: stamps of 1000 and
        // 970 differ by 30, more than 25. A stamp of 0 switches its test off. The second finds
        // that even the own heartbeat no longer arrives over loopback.
        if ((e != 0 && l - e > kSilentSeconds) || (l != 0 && t - l > kSilentSeconds)) {
            // Cleared so that the warning does not come again in every round; the next PONGs set
            // the stamps anew.
            m_lastExternal = 0;
            m_lastLoopback = 0;
            emit Warning(
                tr("Keine Daten über das externe Netzwerk!<br> Entweder ist ein <b>FIREWALL AKTIV</b> oder die "
                   "<b>Netzwerkverbindung ist unterbrochen</b>! <br><br>Bitte deaktivieren sie den Firewall "
                   "bzw. prüfen das Netzwerk!<br><br>Die Netzwerkverbindung wird jetzt neu "
                   "initialisiert...<br><b>Sollte das Problem bestehen bleiben, starten Sie dieses Program "
                   "neu!</b>"));
            reconnect();
        }
    }

    // Counts down from the 10 set by newIface() and reports once, on reaching 0. An interface that
    // comes up in between starts the count again.
    if (m_versionRounds > 0 && --m_versionRounds == 0 && !m_versionText.isEmpty())
        emit Warning(tr("<b>Versions Konflikt!</b><br><br>Folgende Rechner verwenden eine andere, inkompatible "
                        "Softwareversion:<br><br>")
            + m_versionText);

    // A round that comes before the read forced by the one before could run (rounds in a burst, the
    // event loop not back between them) says nothing about a full receive queue.
    if (!m_forcedReadQueued) {
        // Datagrams still waiting here mean that readyRead() has not led to a read. One forced
        // recvMoniPort() empties every socket, so the search ends at the first one found.
        bool pendingSocket = false;
        for (auto it = m_sockets.cbegin(); it != m_sockets.cend(); ++it) {
            QUdpSocket* socket = it.key();
            if (socket->state() == QAbstractSocket::BoundState && socket->hasPendingDatagrams()) {
                qWarning("checkMoniSocket: %s %p  State=%d bytes pending: %d / %d, forceing readyRead()",
                    qPrintable(socket->localAddress().toString()), reinterpret_cast<void*>(socket->socketDescriptor()),
                    int(socket->state()), int(socket->hasPendingDatagrams()), int(socket->bytesAvailable()));
                QMetaObject::invokeMethod(this, "recvMoniPort", Qt::QueuedConnection);
                m_forcedReadQueued = true;
                pendingSocket = true;
                break;
            }
        }
        if (!pendingSocket) {
            m_fullReceiveRounds = 0;
        } else if (++m_fullReceiveRounds >= kFullRounds) {
            m_fullReceiveRounds = 0;
            emit sendTextMessage(
                tr("Es scheint Probleme mit dem Netzwerk zu geben.<br><b>Die Empfangsqueue ist permanent voll!</b>"));
        }
    }

    bool queued;
    {
        QMutexLocker lock(&m_lock);
        queued = !m_queue.isEmpty();
    }
    // Counts rounds in which anything is queued, not one packet that is stuck, so steady sending
    // can reach the limit as well.
    if (!queued) {
        m_fullSendRounds = 0;
    } else if (++m_fullSendRounds >= kFullRounds) {
        m_fullSendRounds = 0;
        emit sendTextMessage(
            tr("Es scheint Probleme mit dem Netzwerk zu geben.<br><b>Die Sendequeue ist permanent voll!</b>"));
    }
}

void TolkaNetIo::rejoin()
{
    const time_t t = now();
    if (!m_rejoinEnabled || t - m_lastRejoin < kRejoinSeconds)
        return;
    m_lastRejoin = t;
    qWarning("TolkaNetIo::rejoin()");
    const QHostAddress group(QString::fromLatin1(kGroup));
    for (auto it = m_sockets.cbegin(); it != m_sockets.cend(); ++it) {
        const ExtendedNetworkInterface* iface = it.value();
        QUdpSocket* socket = it.key();
        if (iface->linkKind() == LinkLoopback || socket->state() != QAbstractSocket::BoundState)
            continue;
        qDebug("%s rejoin Multicast ...", qPrintable(iface->name()));
        // Leaving and joining again makes the system announce the membership anew, which network
        // equipment that has forgotten it needs in order to forward the group.
        socket->leaveMulticastGroup(group, *iface);
        if (!socket->joinMulticastGroup(group, *iface))
            qWarning("%s rejoin failed. %d %s", qPrintable(socket->errorString()), int(socket->socketDescriptor()),
                qPrintable(iface->name()));
    }
}

void TolkaNetIo::reconnect()
{
    if (!m_rejoinEnabled)
        return;
    qWarning("TolkaNetIo::reconnect()");
    const QList<QUdpSocket*> sockets = m_sockets.keys();
    for (QUdpSocket* socket : sockets) {
        setSocketReady(socket, false);
        socket->close();
        // Finds the socket by its interface and binds that same object again, so the keys of
        // m_sockets do not change.
        newIface(m_sockets.value(socket));
    }
}

void TolkaNetIo::enableRejoin(bool rejoin)
{
    // One switch for the periodic rejoin() and for every call of reconnect().
    m_rejoinEnabled = rejoin;
    if (rejoin)
        LumoPrompt::instance().inform(nullptr, tr("Netzwerk Bugfix"),
            tr("Unter <b>Windows 10 und neuer</b> gibt es Probleme mit einigen <b>WLAN Karten</b>. Dabei kommt es nach "
               "ca. 4-5 Minuten zur Verbindungsunterbrechung.<p>Verwenden Sie diese Möglichkeit nur, wenn das genannte "
               "Problem auftritt. Es kommt sonst zu unnötiger Netzwerkbelastung!<p>Sollte nicht <b>innerhalb der "
               "nächsten Minute</b> die Verbindung wieder hergestellt sein, liegt wahrscheinlich ein anderes Problem "
               "vor."));
}

void TolkaNetIo::slotReconnect(QWidget* parent)
{
    if (LumoPrompt::instance().ask(parent, tr("Netzwerk rücksetzen"),
            tr("Wollen Sie die Netzwerkverbidung wirklich neu initialisieren?"), QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No)
        == QMessageBox::Yes)
        reconnect();
}

void TolkaNetIo::slotReconnect()
{
    slotReconnect(nullptr);
}
