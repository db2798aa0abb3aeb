#include "peersession.h"

namespace {
// Counters run on a circle of 65536: ahead is up to half of it forward, behind the other half.
const quint16 kHalf = 0x8000;

quint16 forward(quint16 from, quint16 to)
{
    return quint16(to - from);
}

// How far apart two counters lie on the circle, either way.
quint16 apart(quint16 a, quint16 b)
{
    const quint16 d = forward(a, b);
    return d < kHalf ? d : quint16(-d);
}
// How far apart two DATA numbers lie on their circle of 1 .. 0x7FFFFFFE, either way.
quint32 sequencesApart(quint32 a, quint32 b)
{
    const quint32 range = 0x7FFFFFFEu;
    const quint32 d = a > b ? a - b : b - a;
    return d > range / 2 ? range - d : d;
}
} // namespace

void PeerSession::begin(const Packet& p, qint64 nowMs)
{
    *this = PeerSession();
    m_newest = p.counter;
    m_newestMs = nowMs;
    if (p.ping)
        m_startSentMs = p.sentMs;
    takeSendTime(p.sentMs);
}

void PeerSession::takeSendTime(qint64 sentMs)
{
    if (sentMs != NoSendTime && sentMs > m_latestSentMs)
        m_latestSentMs = sentMs;
}

bool PeerSession::lateCopyOfEndedRun(const Packet& p) const
{
    // This run's progress, or a copy of it.
    const bool ownProgress = apart(m_newest, p.counter) <= kCopySpread;
    for (int i = 0; i < m_endedCount; ++i) {
        const EndedRun& e = m_ended[size_t(i)];
        if (p.sequence != 0 && e.sequence != 0 && p.sequence == e.sequence && p.digest == e.digest)
            return true;
        // Sent before this run began, as the peer's clock tells.
        if (p.sentMs != NoSendTime
            && (m_startSentMs != NoSendTime ? p.sentMs < m_startSentMs : p.sentMs <= e.latestSentMs))
            return true;
        if (ownProgress || !(e.wentRound || int(p.counter) <= int(e.newest) + kEndedAhead))
            continue;
        // Among the ended run's counters, what carries nothing of this run is the ended run's: a
        // DATA numbered as this run numbers its own (from the clock at its start) and a send time
        // are this run's.
        if (p.sequence != 0 ? e.sequence != 0 && sequencesApart(p.sequence, e.sequence) <= kCopySpread
                            : p.sentMs == NoSendTime)
            return true;
    }
    return false;
}

PeerSession::Verdict PeerSession::judge(const Packet& p, qint64 nowMs)
{
    if (lateCopyOfEndedRun(p))
        return Ended;
    const quint16 ahead = forward(m_newest, p.counter);
    const bool first = p.counter < kFirstTransmissions;
    const bool copiedPing
        = p.ping && p.sentMs != NoSendTime && m_latestSentMs != NoSendTime && p.sentMs <= m_latestSentMs;
    // A run reaches a first-transmission counter again only right after its counter went round.
    if (p.ping && !copiedPing && first && (ahead == 0 || ahead > kFirstTransmissions))
        return Restarted;
    if (ahead < kHalf) {
        if (ahead != 0) {
            m_wentRound = m_wentRound || p.counter < m_newest;
            m_newest = p.counter;
            m_newestMs = nowMs;
        }
        takeSendTime(p.sentMs);
        return Same;
    }
    if (copiedPing)
        return Same;
    const quint16 behind = quint16(-ahead);
    if (first && behind > kBehindNoCopy)
        return Restarted;
    if ((first && behind > kCopySpread) || nowMs - m_newestMs > kCopiesWithinMs) {
        if (m_unclearTold)
            return Same;
        m_unclearTold = true;
        return Unclear;
    }
    takeSendTime(p.sentMs);
    return Same;
}

PeerSession PeerSession::next(const Packet& p, qint64 nowMs, quint32 lastSequence, quint64 lastDigest) const
{
    PeerSession s;
    s.begin(p, nowMs);
    // A new run whose first word repeats the ended run's last DATA said it anew: its copies are its own.
    if (p.sequence != 0 && p.sequence == lastSequence && p.digest == lastDigest)
        lastSequence = 0;
    s.m_ended[0] = EndedRun { m_newest, m_wentRound, m_latestSentMs, lastSequence, lastSequence ? lastDigest : 0 };
    s.m_endedCount = 1;
    for (int i = 0; i < m_endedCount && s.m_endedCount < int(s.m_ended.size()); ++i)
        s.m_ended[size_t(s.m_endedCount++)] = m_ended[size_t(i)];
    return s;
}
