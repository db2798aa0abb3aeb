/*
 * Keeps one row of packet counts and times per peer key, and once a minute emits all rows through
 * sendStatistic and zeroes them. The count methods, rows() and timeout() share m_rows under
 * m_lock. Row 0 holds the application's own heartbeat and the pongs it sent. The free functions
 * turn a row into report text with HTML marks; each returns a static buffer that its next call
 * overwrites, so a caller must copy a text it wants to keep.
 */
#include "tolkanetstatistic.h"

#include "tolkaaddress.h"

#include <QDebug>
#include <QMutexLocker>
#include <cstdio>
#include <cstring>

static const int kPeriodMs = 60000;

static quint16 max16(quint16 current, quint32 ms)
{
    // The 16-bit maxima saturate; the 32-bit sums take the time whole.
    const quint32 v = qMin<quint32>(ms, 0xFFFFu);
    return v > current ? quint16(v) : current;
}

TolkaNetStatistic::TolkaNetStatistic()
{
    m_timer.setSingleShot(false);
    connect(&m_timer, SIGNAL(timeout()), this, SLOT(timeout()));
    m_timer.start(kPeriodMs);
}

TolkaNetStatistic::~TolkaNetStatistic() = default;

// Creates the row on first use. The caller must hold m_lock for as long as it uses the reference,
// since nothing is locked here.
NetStatistic& TolkaNetStatistic::row(quint32 key)
{
    NetStatistic& s = m_rows[int(key)];
    s.key = key;
    return s;
}

void TolkaNetStatistic::countSent(quint32 key)
{
    QMutexLocker lock(&m_lock);
    ++row(key).sent;
}

void TolkaNetStatistic::countResend(quint32 key)
{
    QMutexLocker lock(&m_lock);
    ++row(key).resent;
}

void TolkaNetStatistic::countFailed(quint32 key)
{
    QMutexLocker lock(&m_lock);
    ++row(key).failed;
}

// Raises no counter: the average is later taken over sent, which countSent() raises.
void TolkaNetStatistic::countRoundTrip(quint32 key, quint32 ms)
{
    QMutexLocker lock(&m_lock);
    NetStatistic& s = row(key);
    s.roundTripSum += ms;
    s.roundTripMax = max16(s.roundTripMax, ms);
}

void TolkaNetStatistic::countReceived(quint32 key, quint32 ms)
{
    QMutexLocker lock(&m_lock);
    NetStatistic& s = row(key);
    ++s.received;
    s.deliverySum += ms;
    s.deliveryMax = max16(s.deliveryMax, ms);
}

void TolkaNetStatistic::countRepeated(quint32 key)
{
    QMutexLocker lock(&m_lock);
    ++row(key).repeated;
}

void TolkaNetStatistic::countPong(quint32 key)
{
    QMutexLocker lock(&m_lock);
    // Looks the key up instead of calling row(), so a pong alone never creates a row.
    auto it = m_rows.find(int(key));
    if (it != m_rows.end())
        ++it->pongs;
}

void TolkaNetStatistic::countPongSent()
{
    QMutexLocker lock(&m_lock);
    ++row(0).sent;
}

// In row 0 pongs counts heartbeats, and the round trip fields hold the times passed in here.
void TolkaNetStatistic::countHeartbeat(quint32 ms)
{
    QMutexLocker lock(&m_lock);
    NetStatistic& s = row(0);
    s.roundTripSum += ms;
    s.roundTripMax = max16(s.roundTripMax, ms);
    ++s.pongs;
}

NetStatisticList TolkaNetStatistic::rows() const
{
    QMutexLocker lock(&m_lock);
    return m_rows.values();
}

void TolkaNetStatistic::timeout()
{
    NetStatisticList list;
    {
        QMutexLocker lock(&m_lock);
        for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
            NetStatistic entry = it.value();
            entry.key = quint32(it.key());
            list.append(entry);
            // The row is zeroed but kept, so a peer that falls silent still appears in the next
            // report and countPong() still finds it.
            it.value() = NetStatistic();
            it.value().key = quint32(it.key());
        }
    }
    // Emitted after the lock is released: a directly connected slot may call rows() or a count
    // method, which would otherwise block on m_lock.
    emit sendStatistic(list);
}

void TolkaNetStatistic::printStatistic(NetStatisticList list)
{
    for (const NetStatistic& s : list) {
        const char* name = statisticRowName(s.key);
        if (!name)
            continue;
        // Each text helper owns one buffer, so the five texts can be used together.
        qDebug("%s:\t %s   %s \t%s %s", name, statisticSendText(s), statisticRoundTripText(s), statisticReceiveText(s),
            statisticDeliveryText(s));
    }
}

// Writes milliseconds as seconds with three decimals, red only above the limit: 1234 with limit
// 250 gives a red 1.234, while exactly 250 stays plain.
const char* millisText(quint32 ms, quint32 limit)
{
    static char buffer[256];
    const bool high = ms > limit;
    snprintf(buffer, sizeof buffer, "%s%u.%03u%s", high ? "<font color=\"red\"><b>" : "", ms / 1000, ms % 1000,
        high ? "</b></font>" : "");
    return buffer;
}

const char* statisticRowName(quint32 key)
{
    static char buffer[32];
    if (key == 0)
        return "Alive";
    // The key packs kind * 4096 + area * 256 + id: 4660 gives kind 1, area 2 and id 52. This needs
    // area below 16 and id below 256.
    const TolkaAddress a(int(key / 4096), int((key / 256) % 16), int(key % 256));
    // Null tells printStatistic() to leave this row out.
    if (a.kind == Jury && a.id == 0)
        return nullptr;
    if (a.kind == Chief)
        snprintf(buffer, sizeof buffer, "%s_%d", addressName(a), int(a.area));
    else
        snprintf(buffer, sizeof buffer, "%s", addressName(a));
    return buffer;
}

// A counter as its report text, or the given text when it is 0.
static void countText(char* out, size_t n, quint16 count, const char* format, const char* none)
{
    if (count)
        snprintf(out, n, format, int(count));
    else
        snprintf(out, n, "%s", none);
}

static const char* const kRedCount = "<font color=\"red\"><b>%d</b></font>";

// Joins sent, resent and failed: 5, 0 and 2 give "5/-/" followed by a red 2.
const char* statisticSendText(const NetStatistic& s)
{
    static char buffer[256];
    char sent[16], resent[32], failed[64];
    countText(sent, sizeof sent, s.sent, "%d/", "-/");
    countText(resent, sizeof resent, s.resent, "<b>%d</b>/", "-/");
    countText(failed, sizeof failed, s.failed, kRedCount, "-");
    snprintf(buffer, sizeof buffer, "%s%s%s", sent, resent, failed);
    return buffer;
}

static const char* twoMillis(char* buffer, size_t n, quint32 a, quint32 limitA, quint32 b, quint32 limitB)
{
    char first[96];
    // Both times come from the one buffer of millisText(), so the first is copied out before the
    // second call overwrites it.
    snprintf(first, sizeof first, "%s", millisText(a, limitA));
    snprintf(buffer, n, "%s/%s", first, millisText(b, limitB));
    return buffer;
}

const char* statisticRoundTripText(const NetStatistic& s)
{
    static char buffer[256];
    if (s.key == 0) {
        // No heartbeat in the period reads as DEAD; returning here also keeps the division below
        // from dividing by zero.
        if (s.pongs == 0)
            return strcpy(buffer, "<font color=\"red\"><b>DEAD</b></font>");
        return twoMillis(buffer, sizeof buffer, s.roundTripSum / s.pongs, 100, s.roundTripMax, 100);
    }
    if (s.sent == 0)
        return strcpy(buffer, "");
    // The sum is spread over all packets sent, also those without a measured round trip: 300 ms
    // over 4 sent shows 0.075.
    return twoMillis(buffer, sizeof buffer, s.roundTripSum / s.sent, 250, s.roundTripMax, 500);
}

const char* statisticReceiveText(const NetStatistic& s)
{
    static char buffer[256];
    char received[16], repeated[64], pongs[64];
    countText(received, sizeof received, s.received, "%d/", "-/");
    countText(repeated, sizeof repeated, s.repeated, kRedCount, "-");
    // Unlike the other two counts, a zero is the alarming value here and is shown in red.
    countText(pongs, sizeof pongs, s.pongs, "%d", "<font color=\"red\"><b>0</b></font>");
    snprintf(buffer, sizeof buffer, "%s%s&nbsp;&nbsp;%s", received, repeated, pongs);
    return buffer;
}

const char* statisticDeliveryText(const NetStatistic& s)
{
    static char buffer[256];
    if (s.received == 0)
        return strcpy(buffer, "");
    // The average and the maximum have their own limits: 700 ms over 4 received is 175, above 150
    // and so red, while a maximum of 240 stays plain.
    return twoMillis(buffer, sizeof buffer, s.deliverySum / s.received, 150, s.deliveryMax, 250);
}
