#ifndef TOLKANETSTATISTIC_H
#define TOLKANETSTATISTIC_H

#include "netstatistic.h"

#include "core/lumotimer.h"

#include <QHash>
#include <QMutex>
#include <QObject>

// Traffic counters per peer. The transport reports every event here; every 60 s a snapshot of all
// rows goes out through sendStatistic and the rows start again at zero. The heartbeat thread counts
// its PONGs here too, so every access to the rows is serialised by the object's own lock.
class TolkaNetStatistic : public QObject
{
    Q_OBJECT

public:
    TolkaNetStatistic();
    ~TolkaNetStatistic() override;

    void countSent(quint32 key);
    void countResend(quint32 key);
    void countFailed(quint32 key);
    void countRoundTrip(quint32 key, quint32 ms);
    void countReceived(quint32 key, quint32 ms);
    void countRepeated(quint32 key);
    void countPong(quint32 key); // only for a row that exists already
    void countPongSent();
    void countHeartbeat(quint32 ms);

    NetStatisticList rows() const; // a copy of the current rows, for inspection

signals:
    void sendStatistic(NetStatisticList list);

public slots:
    void printStatistic(NetStatisticList list);
    void timeout();

private:
    NetStatistic& row(quint32 key); // lock held

    LumoTimer m_timer;
    QHash<int, NetStatistic> m_rows;
    mutable QMutex m_lock;
};

// Report texts of printStatistic; each lives in a static buffer that the next call overwrites.
const char* millisText(quint32 ms, quint32 limit);
const char* statisticRowName(quint32 key); // null: the row is not printed
const char* statisticSendText(const NetStatistic& s);
const char* statisticRoundTripText(const NetStatistic& s);
const char* statisticReceiveText(const NetStatistic& s);
const char* statisticDeliveryText(const NetStatistic& s);

#endif // TOLKANETSTATISTIC_H
