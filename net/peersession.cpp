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
    for (int i = 0; i < m_endedCount; ++i) {
        const EndedRun& e = m_ended[size_t(i)];
        if (p.sequence != 0 && e.sequence != 0 && p.sequence == e.sequence && p.digest == e.digest)
            return true;
        if (apart(m_newest, p.counter) <= kCopySpread)
            continue; // this run's progress, or a copy of it
        const bool used = e.wentRound || int(p.counter) <= int(e.newest) + kEndedAhead;
        const bool sentByThisRun = p.sentMs != NoSendTime
            && (m_startSentMs != NoSendTime ? p.sentMs >= m_startSentMs : p.sentMs > e.latestSentMs);
        if (used && p.sequence == 0 && !sentByThisRun)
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
    s.takeSendTime(m_latestSentMs);
    // A new run whose first word repeats the ended run's last DATA said it anew: its copies are its own.
    if (p.sequence != 0 && p.sequence == lastSequence && p.digest == lastDigest)
        lastSequence = 0;
    s.m_ended[0] = EndedRun { m_newest, m_wentRound, m_latestSentMs, lastSequence, lastSequence ? lastDigest : 0 };
    s.m_endedCount = 1;
    for (int i = 0; i < m_endedCount && s.m_endedCount < int(s.m_ended.size()); ++i)
        s.m_ended[size_t(s.m_endedCount++)] = m_ended[size_t(i)];
    return s;
}
