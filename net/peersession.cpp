#include "peersession.h"

namespace {
// Counters run on a circle of 65536: ahead is up to half of it forward, behind the other half.
const quint16 kHalf = 0x8000;
// How far copies of one run come out of order (two interfaces, a slow link, a resend read late).
const quint16 kReorder = 16;
// Only a run's first transmissions can show that it is new.
const quint16 kYoung = 64;
// A counter this far behind the run's is no late copy of it.
const quint16 kRestartBehind = 32;
// How far beyond the last counter heard an ended run may have sent before it ended.
const quint16 kLateAhead = 16;
// Copies come within this much after the newer packets of their run: a counter behind the run's
// after this long is none, yet not far enough behind to show a new run.
const qint64 kReorderMs = 3000;

quint16 forward(quint16 from, quint16 to)
{
    return quint16(to - from);
}
} // namespace

void PeerSession::begin(quint16 counter, qint64 nowMs)
{
    *this = PeerSession();
    m_last = counter;
    m_lastMs = nowMs;
}

PeerSession::Verdict PeerSession::judge(quint16 counter, bool ping, qint64 nowMs)
{
    const quint16 ahead = forward(m_last, counter);
    if (m_ended) {
        const quint16 bound = forward(m_last, m_endedBound);
        if (bound <= kReorder || bound >= kHalf)
            m_ended = false; // this run's counters have reached the ended runs' ones
        else if (ahead > kReorder && ahead <= bound)
            return Ended;
    }
    if (ahead == 0)
        return Same; // the same transmission through another socket
    if (ahead < kHalf) {
        m_last = counter;
        m_lastMs = nowMs;
        return Same;
    }
    // A run's first PING, or a counter far behind: counting began again.
    if (counter < kYoung && (ping || forward(counter, m_last) > kRestartBehind))
        return Restarted;
    if (!m_unclearTold && nowMs - m_lastMs > kReorderMs) {
        m_unclearTold = true;
        return Unclear;
    }
    return Same;
}

PeerSession PeerSession::next(quint16 counter, qint64 nowMs) const
{
    PeerSession s;
    s.begin(counter, nowMs);
    // The furthest ahead of the new run's counter that any ended run may have reached.
    quint16 bound = quint16(m_last + kLateAhead);
    const auto reach = [counter](quint16 b) { return forward(counter, b); };
    if (m_ended && reach(m_endedBound) < kHalf && (reach(bound) >= kHalf || reach(m_endedBound) > reach(bound)))
        bound = m_endedBound;
    s.m_ended = reach(bound) > kReorder && reach(bound) < kHalf;
    s.m_endedBound = bound;
    return s;
}
