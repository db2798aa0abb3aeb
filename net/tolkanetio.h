#ifndef TOLKANETIO_H
#define TOLKANETIO_H

#include "applocation.h"
#include "ifmanager.h"
#include "netstatistic.h"
#include "queuepacket.h"
#include "tolkaaddress.h"

#include "core/lumotimer.h"
#include "core/qptrlist.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QThread;
class QUdpSocket;
class QWidget;
class TolkaNetStatistic;

// The one network endpoint of an application of the scoring network: a UDP socket on every usable
// interface (multicast outside, a broadcast on loopback for applications of the same machine),
// DATA with acknowledgement and resend to one application kind and floor, the heartbeat, and the
// list of peers heard.
class TolkaNetIo : public QObject
{
    Q_OBJECT

public:
    TolkaNetIo(int kind, int area, int id);
    ~TolkaNetIo() override;

    TolkaAddress getOwnAddress() const;
    void getOwnAddress(TolkaAddress* out) const;
    bool setOwnAddress(int kind, int area, int id);
    void setTrainingMode(bool on);
    bool trainingMode() const { return m_trainingMode; }
    bool hasApp(const TolkaAddress& address) const;
    // Queues one DATA packet (to null: the Chief of the own area); its sequence number, or -1.
    // TxFailure may arrive before this returns.
    int sendUserData(const void* data, int length, const TolkaAddress* to = nullptr);
    int lastDelay() const { return m_lastDelay; }
    // The sequence number of the last DATA queued (GUI thread).
    quint32 lastSequence() const { return m_dataSequence; }
    // The DATA of that number is still in the send queue: not yet acknowledged by all it goes to.
    bool inQueue(quint32 sequence);
    AppLocation* findApp(const AppLocation& location, bool insert);
    // Transmits a packet given in host order on every ready socket; true when one wrote it whole.
    bool sendPacket(NetPacket* packet);
    bool ping();

    // The peers heard and not yet lost, in order of first sighting (GUI thread).
    const QPtrList<AppLocation*>& appList() const { return m_apps; }
    IfManager* ifManager() { return &m_ifManager; }
    TolkaNetStatistic* statistic() { return m_statistic; }
    int heartbeatInterval() const;
    QString hostName() const;
    // The name this application announces; the machine's host name unless set here.
    void setHostName(const QString& name);
    bool rejoinEnabled() const { return m_rejoinEnabled; }
    // Datagrams dropped by the header checks (too short, bad size, checksum or version).
    int droppedDatagrams() const { return m_droppedDatagrams; }
    // Peers kept at most, and of one address on as many hosts: a venue has far fewer; a stream of
    // new names (a stranger's) is not taken in.
    static constexpr int kMaxPeers = 512;
    static constexpr int kMaxHostsPerAddress = 32;
    // Packets of new peers not taken in for want of room.
    int refusedPeers() const { return m_refusedPeers; }

    // The receive path for one datagram as it came off a socket; every field is checked against
    // len before it is read.
    void processDatagram(const char* datagram, qint64 len, const QHostAddress& sender);

    // The message layer names the payloads whose handling writes to the file. Such a DATA is
    // acknowledged only when its handler calls acknowledgeDelivery() after the commit, or when the
    // handling ends without a word; refuseDelivery() leaves it unacknowledged, so that its sender
    // resends it (delivered anew) or reports the failure. Both act on the innermost DATA being
    // delivered and must be called before the handler runs the event loop.
    void setAcknowledgeAfterHandling(std::function<bool(const void* data, int size)> stores);
    // How long a sender goes on with a DATA that is never acknowledged: its last transmission
    // follows the first this much later and is given up at once.
    static int resendSpanMs();
    void acknowledgeDelivery();
    void refuseDelivery();
    void newIface(const ExtendedNetworkInterface* iface);

signals:
    void dataReceived(const void* data, int size, TolkaAddress& from);
    void TxSuccess(int sequence);
    void TxFailure(int sequence, QString reason);
    void newApp(AppLocation app);
    void appLost(AppLocation app);
    // A peer's packets say neither that it runs on nor that it started again (killed and started
    // anew without its SHUTDOWN, its first PING lost): it may not have been greeted again.
    void sessionUnclear(AppLocation app);
    // Two programs answer with a peer's address and host (one started twice): their packets are
    // both taken as the peer's, and neither is greeted anew for the other's.
    void twoPrograms(AppLocation app);
    void Warning(QString msg);
    void networkAlert(bool alert, QString text);
    void ownAddrChanged(TolkaAddress& addr);
    void StatisticReceived(NetStatisticList liste, TolkaAddress& from);
    void sendTextMessage(QString text);

public slots:
    void slotReconnect(QWidget* parent);
    void slotReconnect();
    void enableRejoin(bool rejoin);
    void reconnect();
    void closeSocket(QUdpSocket* socket);
    void recvMoniPort();
    void sendPacketFromQueue(QueuePacket* newPacket);
    void sendPacketFromQueue();
    void ifUp(const ExtendedNetworkInterface* iface);
    void ifDown(const ExtendedNetworkInterface* ifDown);
    void sendPing();
    void sendPong();
    void sendStatistic(NetStatisticList list);
    void checkAlive();
    void sendShutdown();

private:
    struct SocketEntry
    {
        const ExtendedNetworkInterface* iface = nullptr;
        int fd = -1;
        bool loopback = false;
        bool ready = false; // bound and its interface usable; guarded by m_txLock
    };
    struct Pending
    {
        TolkaAddress address;
        char host[60];
    };
    struct Delivery
    {
        enum State { Pending, Acknowledged, Refused };
        quint32 sequence;
        quint8 source;
        quint8 sourceId;
        State state;
    };
    struct OwnState
    {
        quint8 addressByte;
        quint8 id;
        int interval;
        char host[60];
    };

    OwnState ownState() const;
    void recvMsg(QUdpSocket* socket);
    qint64 readPacket(QUdpSocket* socket, char* buffer, QHostAddress* sender);
    void handleAck(const NetPacket& p);
    void handlePing(const NetPacket& p, const QHostAddress& sender);
    void handlePong(const NetPacket& p, const QHostAddress& sender);
    bool isOwnAddress(const QHostAddress& sender) const;
    void handleLoopedCopy(const NetPacket& p);
    void noteExternalPong(const NetPacket& p, const NetPongBody& body);
    void handleShutdown(const AppLocation& location);
    void handleStatistic(const NetPacket& p);
    void noteVersionConflict(const char* datagram);
    void answerPing(NetPacket* buffer, const NetPingBody& body, quint32 ipv4, const OwnState& own);
    void fillPingBody(NetPingBody* body, const OwnState& own) const;
    void sendHeaderOnly(int type, quint32 sequence, quint8 destination, quint8 destinationId);
    // A peer that sent its SHUTDOWN, for the time its copies come; of it, where location is one.
    struct Departed
    {
        AppLocation location;
        qint64 leftMs;
    };
    static constexpr int kDepartedKept = 16;
    int departedIndex(const AppLocation& location, qint64 nowMs);
    bool roomFor(const AppLocation& location) const;
    // A DATA of ours goes out once more; what an ACK of it tells of the peer's programs.
    void noteSent(quint32 sequence);
    void ackEvidence(const NetPacket& p, PeerSession::Packet* heard);
    void rebuildPending(const NetPacket& p);
    Delivery* deliveryOf(const NetPacket& p);
    void setSocketReady(QUdpSocket* socket, bool ready);
    bool otherExternalUsable(const ExtendedNetworkInterface* except) const;
    void rejoin();
    // startedAgain: the peer's run ends as a new run of it began (said in the lost copy).
    void removeApp(AppLocation* app, bool startedAgain = false);
    // The peer known started again: its ended run is lost and the new one is new; the new entry.
    AppLocation* startedAgain(AppLocation* known, const AppLocation& location, const PeerSession::Packet& first);
    time_t now() const;

    TolkaAddress m_defaultDestination;
    quint8 m_ownAddressByte = 0;
    quint8 m_ownId = 0;
    quint32 m_dataSequence = 0;
    QueuePacket* m_current = nullptr;
    NetPacket m_packetBuffer; // PING, PONG and STATISTIC of the GUI thread
    NetPacket m_heartbeatBuffer; // the heartbeat's own
    QMap<QUdpSocket*, const ExtendedNetworkInterface*> m_sockets;
    QMap<QUdpSocket*, SocketEntry> m_sendTargets; // guarded by m_txLock
    QPtrList<QueuePacket*> m_queue;
    LumoTimer m_queueTimer;
    int m_transmissionsLeft = 0;
    QPtrList<AppLocation*> m_apps;
    IfManager m_ifManager;
    LumoTimer* m_heartbeatTimer = nullptr; // lives in the heartbeat thread, follows the program clock
    int m_heartbeatInterval = 5000; // guarded by m_ownLock
    QThread* m_heartbeatThread = nullptr;
    LumoTimer m_aliveTimer;
    time_t m_lastExternal = 0;
    time_t m_lastLoopback = 0;
    char m_hostName[60] = {}; // guarded by m_ownLock
    QList<Pending> m_pending;
    // Our latest DATA: when each first went out, and how often (guarded by m_lock).
    struct SentData
    {
        quint32 sequence = 0;
        qint64 firstMs = 0;
        int transmissions = 0;
    };
    std::array<SentData, 64> m_sentData {};
    int m_sentDataNext = 0;
    std::function<bool(const void*, int)> m_storingPayload;
    QList<Delivery> m_deliveries; // DATA being handled now, innermost last (GUI thread)
    bool m_trainingMode = false;
    bool m_rejoinEnabled = false;
    int m_versionRounds = 0;
    QString m_versionText;
    quint32 m_txCounter = 0; // guarded by m_txLock
    int m_lastDelay = 0;
    TolkaNetStatistic* m_statistic = nullptr;
    QElapsedTimer m_deliveryWatch;
    QMutex m_lock; // send queue, current packet, pending acknowledgements
    QMutex m_txLock; // one transmission at a time; the send targets, counter and failures
    mutable QMutex m_ownLock; // own address, host name and heartbeat interval

    int m_writeFailures = 0; // guarded by m_txLock
    bool m_receiving = false;
    int m_droppedDatagrams = 0;
    int m_refusedPeers = 0;
    QList<Departed> m_departed; // GUI thread
    qint64 m_lastBeatMs = -1; // program clock of the last heartbeat; heartbeat thread only
    time_t m_lastRejoin = 0;
    bool m_rejoinedOnce = false;
    int m_fullReceiveRounds = 0;
    bool m_forcedReadQueued = false; // the receive check asked for a read that has not run yet
    int m_fullSendRounds = 0;
};

#endif // TOLKANETIO_H
