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

bool PeerSession::Run::heard(const Packet& p) const
{
    if (p.sentMs == NoSendTime)
        return false;
    for (const Stamp& s : stamps)
        if (s.sentMs == p.sentMs && s.counter == p.counter)
            return true;
    for (const Stamp& s : pings)
        if (s.sentMs == p.sentMs && s.counter == p.counter)
            return true;
    return false;
}

void PeerSession::Run::stamp(const Packet& p)
{
    if (p.sentMs == NoSendTime || heard(p))
        return;
    if (p.ping) {
        pings[size_t(pingNext)] = Stamp { p.counter, p.sentMs };
        pingNext = (pingNext + 1) % int(pings.size());
        return;
    }
    stamps[size_t(stampNext)] = Stamp { p.counter, p.sentMs };
    stampNext = (stampNext + 1) % kStamps;
}

bool PeerSession::Run::clockFits(qint64 sentMs, qint64 nowMs) const
{
    if (clockSentMs == NoSendTime || sentMs == NoSendTime)
        return false;
    return qAbs(sentMs - (clockSentMs + (nowMs - clockHeardMs))) <= kClockFitMs;
}

bool PeerSession::Run::sentBefore(qint64 sentMs, qint64 untilMs) const
{
    return clockSentMs != NoSendTime && sentMs <= clockSentMs + (untilMs - clockHeardMs) + kClockFitMs;
}

void PeerSession::begin(const Packet& p, qint64 nowMs)
{
    *this = PeerSession();
    m_run.newest = p.counter;
    m_run.newestMs = nowMs;
    m_run.firstMs = nowMs;
    if (p.sentMs != NoSendTime) {
        m_run.startSentMs = p.sentMs;
        m_run.clockSentMs = p.sentMs;
        m_run.clockHeardMs = nowMs;
    }
    m_run.stamp(p);
}

bool PeerSession::ownPingReadLate(const Packet& p) const
{
    const quint16 behind = quint16(-forward(m_run.newest, p.counter));
    if (!p.ping || p.counter >= kFirstTransmissions || behind == 0 || behind > kCopySpread
        || m_run.clockSentMs == NoSendTime)
        return false;
    return p.sentMs <= m_run.clockSentMs
        && p.sentMs >= m_run.clockSentMs - (m_run.clockHeardMs - m_run.firstMs) - kClockFitMs;
}

bool PeerSession::lateCopyOfEndedRun(const Packet& p, qint64 nowMs) const
{
    if (m_run.heard(p))
        return false;
    // This run's progress, or a copy of it.
    const bool ownProgress = apart(m_run.newest, p.counter) <= kCopySpread;
    const bool ownClock = m_run.clockFits(p.sentMs, nowMs);
    for (int i = 0; i < m_endedCount; ++i) {
        const Run& e = m_ended[size_t(i)];
        if (p.sequence != 0 && e.sequence != 0 && p.sequence == e.sequence && p.digest == e.digest)
            return true;
        if (p.sentMs != NoSendTime) {
            if (e.heard(p))
                return true;
            // Its clock may have carried the time before this run began, and it comes while copies
            // of what was sent then come. Where this run's clock fits it too, the peer's clock was
            // not set far between the runs, and this run's start tells; where it does not, only
            // this run's own counters keep it.
            if (nowMs - m_run.firstMs <= kCopiesWithinMs && e.sentBefore(p.sentMs, m_run.firstMs)
                && (ownClock ? p.sentMs < m_run.startSentMs && !ownPingReadLate(p) : !ownProgress))
                return true;
            continue;
        }
        if (ownProgress || !(e.wentRound || int(p.counter) <= int(e.newest) + kEndedAhead))
            continue;
        // Among the ended run's counters, what carries nothing of this run is the ended run's: a
        // DATA numbered as this run numbers its own (from the clock at its start) is this run's.
        if (p.sequence == 0 || (e.sequence != 0 && sequencesApart(p.sequence, e.sequence) <= kCopySpread))
            return true;
    }
    return false;
}

void PeerSession::takeIn(const Packet& p, quint16 ahead, qint64 nowMs)
{
    if (ahead != 0) {
        if (ahead > kCopySpread) {
            m_run.beforeJump = m_run.newest;
            m_run.jumpedPastEnded = false;
            for (int i = 0; i < m_endedCount; ++i) {
                const quint16 past = forward(m_ended[size_t(i)].newest, p.counter);
                m_run.jumpedPastEnded = m_run.jumpedPastEnded || (past != 0 && past <= kFirstTransmissions);
            }
        }
        m_run.wentRound = m_run.wentRound || p.counter < m_run.newest;
        m_run.newest = p.counter;
        m_run.newestMs = nowMs;
        if (p.sentMs != NoSendTime) {
            // The peer's clock was set while the run went on (or its start carried a time far off):
            // the run's start is where the clock it runs by now stood when the run was first heard.
            if (m_run.startSentMs == NoSendTime || !m_run.clockFits(p.sentMs, nowMs))
                m_run.startSentMs = p.sentMs - (nowMs - m_run.firstMs);
            m_run.clockSentMs = p.sentMs;
            m_run.clockHeardMs = nowMs;
        }
    }
    m_run.stamp(p);
}

PeerSession::Verdict PeerSession::twoPrograms(const Packet& p, qint64 nowMs)
{
    const bool tell = m_twinHeardMs == 0 || nowMs - m_twinHeardMs > kTwinSilentMs;
    m_twin = true;
    m_twinNewest = p.counter;
    m_twinNewestMs = nowMs;
    m_twinHeardMs = nowMs;
    // The run whose counter this one's jumped past has not ended: it is the other program.
    int kept = 0;
    for (int i = 0; i < m_endedCount; ++i) {
        const quint16 past = forward(m_ended[size_t(i)].newest, m_run.newest);
        if (past == 0 || past > kFirstTransmissions)
            m_ended[size_t(kept++)] = m_ended[size_t(i)];
    }
    m_endedCount = kept;
    m_run.stamp(p);
    return tell ? Doubled : Same;
}

PeerSession::Verdict PeerSession::judge(const Packet& p, qint64 nowMs)
{
    if (m_twin) {
        // One of the two has gone: the other is the peer's run.
        if (nowMs - m_twinNewestMs > kTwinSilentMs) {
            m_twin = false;
        } else if (nowMs - m_run.newestMs > kTwinSilentMs) {
            m_run.newest = m_twinNewest;
            m_run.newestMs = m_twinNewestMs;
            m_run.jumpedPastEnded = false;
            m_twin = false;
        }
        if (!m_twin)
            m_twinHeardMs = 0;
        else
            m_twinHeardMs = nowMs;
    }
    if (lateCopyOfEndedRun(p, nowMs))
        return Ended;
    if (m_run.heard(p))
        return Same;
    const quint16 ahead = forward(m_run.newest, p.counter);
    const quint16 behind = quint16(-ahead);
    const bool first = p.counter < kFirstTransmissions;
    if (m_twin) {
        const quint16 twinAhead = forward(m_twinNewest, p.counter);
        if (twinAhead < kHalf && (ahead >= kHalf || twinAhead < ahead)) {
            if (twinAhead != 0) {
                m_twinNewest = p.counter;
                m_twinNewestMs = nowMs;
            }
            m_run.stamp(p);
            return Same;
        }
    }
    // A run reaches a first-transmission counter again only right after its counter went round.
    if (p.ping && first && (ahead == 0 || ahead > kFirstTransmissions) && !ownPingReadLate(p))
        return Restarted;
    if (ahead < kHalf) {
        takeIn(p, ahead, nowMs);
        return Same;
    }
    if (m_twin) {
        // Neither program's counter tells anything more.
        m_run.stamp(p);
        return Same;
    }
    if (first && behind > kBehindNoCopy) {
        const quint16 sinceJump = forward(m_run.beforeJump, p.counter);
        if (m_run.jumpedPastEnded && sinceJump != 0 && sinceJump <= kCopySpread)
            return twoPrograms(p, nowMs);
        return Restarted;
    }
    if ((first && behind > kCopySpread) || nowMs - m_run.newestMs > kCopiesWithinMs) {
        if (m_unclearTold)
            return Same;
        m_unclearTold = true;
        return Unclear;
    }
    m_run.stamp(p);
    return Same;
}

PeerSession PeerSession::next(const Packet& p, qint64 nowMs, quint32 lastSequence, quint64 lastDigest) const
{
    PeerSession s;
    s.begin(p, nowMs);
    // A new run whose first word repeats the ended run's last DATA said it anew: its copies are its own.
    if (p.sequence != 0 && p.sequence == lastSequence && p.digest == lastDigest)
        lastSequence = 0;
    std::array<Run, 6> ended;
    int count = 0;
    ended[size_t(count)] = m_run;
    ended[size_t(count)].sequence = lastSequence;
    ended[size_t(count++)].digest = lastSequence ? lastDigest : 0;
    // The second program, while two answered, is a run of its own from now on.
    if (m_twin) {
        Run twin;
        twin.newest = m_twinNewest;
        twin.newestMs = m_twinNewestMs;
        ended[size_t(count++)] = twin;
    }
    for (int i = 0; i < m_endedCount; ++i)
        ended[size_t(count++)] = m_ended[size_t(i)];
    s.m_endedCount = qMin(count, int(s.m_ended.size()));
    for (int i = 0; i < s.m_endedCount; ++i)
        s.m_ended[size_t(i)] = ended[size_t(i)];
    s.m_twinHeardMs = m_twinHeardMs;
    return s;
}
