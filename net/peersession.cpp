#include "peersession.h"

namespace {
// Counters run on a circle of 65536: ahead is up to half of it forward, behind the other half.
const quint16 kHalf = 0x8000;

quint16 forward(quint16 from, quint16 to)
{
    return quint16(to - from);
}

// DATA numbers run on a circle of 1 .. 0x7FFFFFFE: how far b lies ahead of a, or -1 when behind.
qint64 sequenceAhead(quint32 a, quint32 b)
{
    const qint64 range = 0x7FFFFFFE;
    const qint64 d = ((qint64(b) - qint64(a)) % range + range) % range;
    return d < range / 2 ? d : -1;
}

quint64 mix(quint64 h, quint64 v)
{
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}
} // namespace

quint64 PeerSession::Packet::identity() const
{
    if (datagram != 0)
        return datagram;
    quint64 h = mix(0x51ED270B27D1F1A3ull, counter);
    h = mix(h, ping ? 1 : 2);
    h = mix(h, quint64(sentMs));
    h = mix(h, sequence);
    return mix(h, digest) | 1;
}

void PeerSession::Run::start(const Packet& p, qint64 nowMs)
{
    *this = Run();
    newest = p.counter;
    sureNewest = p.counter;
    newestMs = nowMs;
    firstMs = nowMs;
    take(p, nowMs, true);
}

bool PeerSession::Run::copyOf(const Packet& p, qint64 nowMs, qint64 withinMs) const
{
    const Heard& h = heard[size_t(p.counter % kHeard)];
    return h.id == p.identity() && h.counter == p.counter && nowMs - h.ms <= withinMs;
}

bool PeerSession::Run::proven(const Heard& h, qint64 nowMs) const
{
    // One taken in doubt is the run's once the time for late copies of the run before is over and
    // the run's proven counter has passed it: a late copy would have met the run's own by then.
    const quint16 d = forward(h.counter, sureNewest);
    return h.sure || (nowMs - h.ms > kCopiesWithinMs && d < kHalf);
}

bool PeerSession::Run::otherAt(quint16 counter, quint64 id, qint64 nowMs) const
{
    const Heard& h = heard[size_t(counter % kHeard)];
    return h.id != 0 && h.counter == counter && h.id != id && proven(h, nowMs);
}

bool PeerSession::Run::settledPast(quint16 counter, qint64 nowMs) const
{
    // The latest mark proven and heard long enough ago: the marks go ahead one after the other.
    const Mark* settled = nullptr;
    for (int k = 1; k <= markCount && !settled; ++k) {
        const Mark& m = marks[size_t((markNext - k + kMarks) % kMarks)];
        if (nowMs - m.ms > kCopiesWithinMs && proven(Heard { 0, m.ms, m.counter, m.sure, false, NoSendTime }, nowMs))
            settled = &m;
    }
    if (!settled && oldMarkSet && nowMs - oldMark.ms > kCopiesWithinMs
        && proven(Heard { 0, oldMark.ms, oldMark.counter, oldMark.sure, false, NoSendTime }, nowMs))
        settled = &oldMark;
    if (!settled)
        return false;
    const quint16 d = forward(counter, settled->counter);
    return d != 0 && d < kHalf;
}

bool PeerSession::Run::clockFits(qint64 sentMs, qint64 nowMs) const
{
    if (clockSentMs == NoSendTime || sentMs == NoSendTime)
        return false;
    return qAbs(sentMs - (clockSentMs + (nowMs - clockHeardMs))) <= kCopiesWithinMs;
}

bool PeerSession::Run::tookInData(const Packet& p, qint64 nowMs) const
{
    if (p.sequence == 0)
        return false;
    for (const Data& d : data)
        if (d.sequence == p.sequence && d.id == p.identity() && nowMs - d.ms <= kTwinSilentMs)
            return true;
    return false;
}

bool PeerSession::Run::tookInContent(const Packet& p) const
{
    for (const Data& d : data)
        if (d.sequence != 0 && d.sequence == p.sequence && d.digest == p.digest)
            return true;
    return false;
}

bool PeerSession::Run::dataPast(quint32 sequence, qint64 nowMs) const
{
    if (sequence == 0)
        return false;
    for (const Data& d : data)
        if (d.sequence != 0 && d.sure && nowMs - d.ms > kCopiesWithinMs && sequenceAhead(sequence, d.sequence) > 0)
            return true;
    return false;
}

PeerSession::Fit PeerSession::Run::fit(const Packet& p, qint64 nowMs, int aheadBound) const
{
    const quint64 id = p.identity();
    if (otherAt(p.counter, id, nowMs) || dataPast(p.sequence, nowMs))
        return {};
    // Sent before the run began, by its clock: a heartbeat's time is when it was sent; another
    // packet's may be a PING's it answers, sent up to kCopiesWithinMs before.
    // Only where its clock fits the packet: the clock was not set meanwhile.
    const bool onClock = p.sentMs != NoSendTime && clockFits(p.sentMs, nowMs);
    if (onClock && pingKnown && pingSentMs != NoSendTime && !p.ping
        && p.sentMs < pingSentMs - (p.beat ? 0 : kCopiesWithinMs))
        return {};
    const quint16 ahead = forward(newest, p.counter);
    const bool back = ahead >= kHalf || ahead == 0;
    const int distance = back ? int(quint16(-ahead)) : int(ahead);
    if (p.ping && p.counter < kFirstTransmissions) {
        // The run's own PING once more (its copy, however late): the same time at the same counter.
        if (pingKnown && p.sentMs == pingSentMs && p.counter == pingCounter)
            return { true, distance };
        if (!back) {
            // Ahead: a PING the run sends as it goes on (a program announces itself anew). At 0,
            // only where the counter went round to it: 0 is a new run's first transmission.
            if (p.counter == 0 && !(ahead <= kFirstTransmissions))
                return {};
        } else {
            // Its own first PING, read late: it came before every other packet of the run, so no
            // later than its copies come after the run's first packet heard, and it was sent
            // before every other (by the run's clock).
            if (pingKnown || nowMs - firstMs > kCopiesWithinMs
                || (earliestHeardSentMs != NoSendTime && p.sentMs != NoSendTime && p.sentMs > earliestHeardSentMs)
                || (clockSentMs != NoSendTime && p.sentMs != NoSendTime && !clockFits(p.sentMs, nowMs)))
                return {};
        }
        return { true, distance };
    }
    if (!back) {
        if (aheadBound > 0 && ahead > aheadBound)
            return {};
        return { true, distance };
    }
    if (settledPast(p.counter, nowMs) || (onClock && sentAfterLater(p)))
        return {};
    return { true, distance };
}

void PeerSession::Run::clockSet()
{
    pingSentMs = NoSendTime;
    earliestSentMs = NoSendTime;
    earliestHeardSentMs = NoSendTime;
    beatSentMs = NoSendTime;
    setSentMs = NoSendTime;
    for (Heard& h : heard)
        h.sentMs = NoSendTime;
}

bool PeerSession::Run::sentAfterLater(const Packet& p) const
{
    if (p.sentMs == NoSendTime)
        return false;
    // An answer carries the time of the PING it answers, which was sent up to kCopiesWithinMs
    // before; a PING or a heartbeat, when it was sent.
    for (const Heard& h : heard) {
        if (h.id == 0 || h.sentMs == NoSendTime || !h.sure)
            continue;
        const quint16 later = forward(p.counter, h.counter);
        if (later == 0 || later >= kHalf || forward(h.counter, newest) >= kHalf)
            continue;
        if (p.sentMs > h.sentMs + (h.exact ? 0 : kCopiesWithinMs))
            return true;
    }
    return false;
}

void PeerSession::Run::take(const Packet& p, qint64 nowMs, bool sure)
{
    // Of each counter the datagram heard last; one proven the run's stays against others.
    Heard& h = heard[size_t(p.counter % kHeard)];
    if (h.id != p.identity() || h.counter != p.counter) {
        if (!(h.sure && h.counter == p.counter) || sure)
            h = Heard { p.identity(), nowMs, p.counter, sure, p.ping || p.beat, p.sentMs };
    }
    newestMs = nowMs;
    lastCounter = p.counter;
    if (p.sentMs != NoSendTime && (earliestHeardSentMs == NoSendTime || p.sentMs < earliestHeardSentMs))
        earliestHeardSentMs = p.sentMs;
    const quint16 ahead = forward(newest, p.counter);
    if ((ahead != 0 && ahead < kHalf) || markCount == 0)
        newest = p.counter;
    // One mark for each stretch of kMarkStretchMs at most, so that the ring reaches back further
    // than copies come however fast the run sends: within a stretch the latest counter, with when
    // it was heard.
    Mark& last = marks[size_t((markNext + kMarks - 1) % kMarks)];
    if (markCount > 0 && ahead != 0 && ahead < kHalf && nowMs - last.startMs < kMarkStretchMs) {
        // A counter proven stays against one taken in doubt.
        if (sure || !last.sure) {
            last.counter = p.counter;
            last.ms = nowMs;
            last.sure = sure;
        }
    } else if ((ahead != 0 && ahead < kHalf) || markCount == 0) {
        if (markCount == kMarks) {
            oldMark = marks[size_t(markNext)];
            oldMarkSet = true;
        } else {
            ++markCount;
        }
        marks[size_t(markNext)] = Mark { p.counter, nowMs, sure, nowMs };
        markNext = (markNext + 1) % kMarks;
    }
    if (!sure)
        return;
    ++sureCount;
    if (p.ping && p.counter < kFirstTransmissions)
        pingKnown = true;
    if (p.ping && p.counter < kFirstTransmissions) {
        pingSentMs = p.sentMs;
        pingCounter = p.counter;
    }
    if (p.beat) {
        beatSentMs = p.sentMs;
        beatCounter = p.counter;
    }
    if (p.sentMs != NoSendTime) {
        if (earliestSentMs == NoSendTime || p.sentMs < earliestSentMs)
            earliestSentMs = p.sentMs;
        const bool later = clockSentMs == NoSendTime || forward(sureNewest, p.counter) < kHalf;
        if (later) {
            clockSentMs = p.sentMs;
            clockHeardMs = nowMs;
        }
    }
    const quint16 sureAhead = forward(sureNewest, p.counter);
    if ((sureAhead != 0 && sureAhead < kHalf) || sureCount == 1)
        sureNewest = p.counter;
}

void PeerSession::begin(const Packet& p, qint64 nowMs)
{
    *this = PeerSession();
    m_run.start(p, nowMs);
}

void PeerSession::expire(qint64 nowMs)
{
    int kept = 0;
    for (int i = 0; i < m_endedCount; ++i)
        if (nowMs - m_ended[size_t(i)].endedMs <= kTwinSilentMs)
            m_ended[size_t(kept++)] = m_ended[size_t(i)];
    m_endedCount = kept;
    if (!m_twin)
        return;
    // One of the two has gone: the other is the peer's run. What was taken in while both answered
    // may have been either's: the run goes on from what it sends next.
    if (nowMs - m_twinRun.newestMs > kTwinSilentMs || nowMs - m_run.newestMs > kTwinSilentMs) {
        const Run& goesOn = nowMs - m_twinRun.newestMs > kTwinSilentMs ? m_run : m_twinRun;
        Run fresh;
        fresh.newest = goesOn.lastCounter;
        fresh.sureNewest = goesOn.lastCounter;
        fresh.newestMs = goesOn.newestMs;
        fresh.firstMs = goesOn.firstMs;
        fresh.pingKnown = true; // its PING lies behind
        fresh.markCount = 1;
        fresh.markNext = 1;
        fresh.marks[0] = Mark { goesOn.lastCounter, goesOn.newestMs, true, goesOn.newestMs };
        m_run = fresh;
        m_twin = false;
        // Two that answer again are told again.
        m_twinToldMs = 0;
    }
}

PeerSession::Verdict PeerSession::secondProgram(const Packet& p, qint64 nowMs)
{
    const int which = qMin(m_endedCount, kEnded - 1);
    m_endedCount = which + 1;
    m_ended[size_t(which)].start(p, nowMs);
    return twoProgramsFrom(which, p, nowMs, true);
}

PeerSession::Verdict PeerSession::twoProgramsFrom(int ended, const Packet& p, qint64 nowMs, bool answered)
{
    // What went on from a counter gone back while the run known stayed silent: a run started
    // again, whose first transmissions were not heard.
    if (m_ended[size_t(ended)].unclear && m_run.newestMs < m_ended[size_t(ended)].firstMs)
        return Restarted;
    // The run taken for new has shown nothing of its own since its first packet: it was no run
    // (a stranger's packet, say), and the one it seemed to end goes on.
    if (!answered && m_run.sureCount <= 1) {
        Run gone = m_run;
        gone.endedMs = nowMs;
        m_run = m_ended[size_t(ended)];
        m_run.endedMs = 0;
        m_ended[size_t(ended)] = gone;
        m_run.take(p, nowMs, true);
        return Same;
    }
    m_twinRun = m_ended[size_t(ended)];
    for (int i = ended; i + 1 < m_endedCount; ++i)
        m_ended[size_t(i)] = m_ended[size_t(i + 1)];
    --m_endedCount;
    m_twinRun.take(p, nowMs, true);
    m_twin = true;
    const bool tell = m_twinToldMs == 0 || nowMs - m_twinToldMs > kTwinSilentMs;
    m_twinToldMs = nowMs;
    return tell ? Doubled : Same;
}

PeerSession::Verdict PeerSession::judge(const Packet& p, qint64 nowMs)
{
    expire(nowMs);
    if (m_run.copyOf(p, nowMs) || (m_twin && m_twinRun.copyOf(p, nowMs)))
        return Same;
    // The very datagram of a DATA the run took in, however late (the transport acknowledges it
    // again, never delivers it again).
    if (m_run.tookInData(p, nowMs))
        return Same;
    // What an ended run said last, played back however late: nothing of this run.
    for (const Word& w : m_lastWords)
        if (w.id == p.identity() && w.id != 0 && nowMs - w.ms <= kLastWordsMs)
            return Ended;
    // The very datagram of a run that ended (or of a DATA it took in): its copy, or it played
    // back; never the new run's progress (its next transmission has a counter of its own).
    for (int i = 0; i < m_endedCount; ++i)
        if (!m_ended[size_t(i)].unclear
            && (m_ended[size_t(i)].copyOf(p, nowMs, kTwinSilentMs) || m_ended[size_t(i)].tookInData(p, nowMs)))
            return Ended;

    const Fit own = m_run.fit(p, nowMs, 0);
    // The known run's PING answered by another program of the host, at a counter of its own (one
    // the run may not have sent, or far ahead of its proven ones): two programs run.
    const quint16 answerAhead = forward(m_run.sureNewest, p.counter);
    // (At one of its PING's first answers and not the run's: that PING was a new run's, taken for
    // the run's own read late, and this is the new run answering it.)
    if (!m_twin && m_run.pingKnown && !p.ping && p.sentMs != NoSendTime && p.sentMs == m_run.pingSentMs
        && ((!own.may && forward(m_run.pingCounter, p.counter) > kEndedAhead)
            || (answerAhead < kHalf && answerAhead > kFirstTransmissions))) {
        int which = -1;
        for (int i = 0; i < m_endedCount && which < 0; ++i)
            if (m_ended[size_t(i)].fit(p, nowMs, kFirstTransmissions).may)
                which = i;
        // One not heard before: a run of its own from this packet.
        return which < 0 ? secondProgram(p, nowMs) : twoProgramsFrom(which, p, nowMs, true);
    }
    // A send time its clock does not fit proves nothing of the run: a stranger's, or the peer's
    // clock was set, which the next one tells (it fits the time this one gave).
    const bool offOld = p.sentMs != NoSendTime && m_run.clockSentMs != NoSendTime && !m_run.clockFits(p.sentMs, nowMs);
    const bool fitsSet = m_run.setSentMs != NoSendTime
        && qAbs(p.sentMs - (m_run.setSentMs + (nowMs - m_run.setHeardMs))) <= kCopiesWithinMs;
    const bool offClock = offOld && !fitsSet;
    if (offClock) {
        m_run.setSentMs = p.sentMs;
        m_run.setHeardMs = nowMs;
    } else if (offOld) {
        // The peer's clock was set: what the run's packets said by the clock before says nothing
        // by the one now.
        m_run.clockSet();
    }
    // A DATA of ours sent once, acknowledged by two datagrams: two programs.
    if (p.acknowledges != 0 && p.sentOnce) {
        bool other = false;
        for (const Acked& a : m_acked)
            other = other || (a.acknowledges == p.acknowledges && a.id != p.identity());
        if (!other) {
            m_acked[size_t(m_ackedNext)] = Acked { p.acknowledges, p.identity() };
            m_ackedNext = (m_ackedNext + 1) % int(m_acked.size());
        } else if (!m_twin) {
            return secondProgram(p, nowMs);
        }
    }
    // Two heartbeats sent closer together than one program sends them.
    if (!m_twin && own.may && !offClock && p.beat && m_run.beatSentMs != NoSendTime && p.counter != m_run.beatCounter
        && qAbs(p.sentMs - m_run.beatSentMs) < kBeatsApartMs)
        return secondProgram(p, nowMs);
    if (m_twin) {
        m_twinToldMs = nowMs;
        const Fit other = m_twinRun.fit(p, nowMs, 0);
        if (other.may && (!own.may || other.distance < own.distance)) {
            m_twinRun.take(p, nowMs, !own.may);
            return Same;
        }
        if (own.may) {
            m_run.take(p, nowMs, !other.may);
            return Same;
        }
        // Two programs whose counters lie close together are not told apart by them: only a new
        // PING, or a first transmission neither may have sent, begins a run.
        if (!(p.ping || p.counter < kFirstTransmissions)) {
            Run& closer = m_twinRun.distanceTo(p.counter) < m_run.distanceTo(p.counter) ? m_twinRun : m_run;
            closer.take(p, nowMs, false);
            return Same;
        }
    }
    // The closest run that ended and may have sent it: within the time its copies come, a late
    // packet of it; after that, the run going on (it had not ended: two programs, or the run taken
    // for new was none). A send time at or after the known run's PING, where the known run's clock
    // fits it, was sent after the known run began: no late packet of a run that ended.
    const bool sentSince = (p.sentMs != NoSendTime && m_run.earliestSentMs != NoSendTime
                               && p.sentMs >= m_run.earliestSentMs && m_run.clockFits(p.sentMs, nowMs))
        || (p.notBeforeMs != NoSendTime && p.notBeforeMs >= m_run.firstMs);
    Fit other;
    int which = -1;
    for (int i = 0; i < m_endedCount; ++i) {
        const Run& e = m_ended[size_t(i)];
        const bool late = nowMs - e.endedMs <= kCopiesWithinMs;
        if (late && sentSince)
            continue;
        // Going on, a run sends what lies ahead of it.
        Fit f = e.fit(p, nowMs, late ? kEndedAhead : kFirstTransmissions);
        const quint16 ahead = forward(e.newest, p.counter);
        if (!late && (ahead == 0 || ahead >= kHalf))
            f = Fit();
        // A run whose late copies may come before one that may be going on; the closer of each.
        const bool lateBefore = which >= 0 && nowMs - m_ended[size_t(which)].endedMs <= kCopiesWithinMs;
        if (f.may && (!other.may || (late && !lateBefore) || (late == lateBefore && f.distance < other.distance))) {
            other = f;
            which = i;
        }
    }
    if (other.may) {
        Run& e = m_ended[size_t(which)];
        // Where the known run may have sent it too, it is the known run's, unless it lies far ahead
        // of every counter of it proven and right at the other's.
        const quint16 sureAhead = forward(m_run.sureNewest, p.counter);
        const bool jump = sureAhead < kHalf && sureAhead > kFirstTransmissions;
        const bool late = nowMs - e.endedMs <= kCopiesWithinMs;
        if (own.may && !(other.distance <= kEndedAhead && jump)) {
            // Beyond doubt the known run's only where no late copy of the other may come.
            m_run.take(p, nowMs, !late && !offClock);
            if (late)
                e.take(p, nowMs, false);
            return Same;
        }
        if (late)
            return Ended;
        if (p.counter >= kFirstTransmissions)
            return twoProgramsFrom(which, p, nowMs, false);
    } else if (own.may) {
        m_run.take(p, nowMs, !offClock);
        return Same;
    }
    if (p.ping || p.counter < kFirstTransmissions)
        return Restarted;
    // Another counter than the run's, which tells no new run: what goes on from it is a second
    // program.
    if (m_endedCount < kEnded) {
        Run& maybe = m_ended[size_t(m_endedCount++)];
        maybe.start(p, nowMs);
        maybe.endedMs = nowMs - kCopiesWithinMs - 1;
        maybe.unclear = true;
    }
    if (m_unclearTold)
        return Same;
    m_unclearTold = true;
    return Unclear;
}

PeerSession::Verdict PeerSession::judgeAfterLeaving(const Packet& p, qint64 nowMs)
{
    const quint16 ahead = forward(m_run.newest, p.counter);
    if (!m_twin && ahead != 0 && ahead < kHalf && !m_run.copyOf(p, nowMs))
        return Restarted;
    return judge(p, nowMs);
}

int PeerSession::Run::distanceTo(quint16 counter) const
{
    const quint16 ahead = forward(newest, counter);
    return ahead < kHalf ? int(ahead) : int(quint16(-ahead));
}

PeerSession PeerSession::next(const Packet& p, qint64 nowMs) const
{
    PeerSession s;
    s.begin(p, nowMs);
    std::array<Run, kEnded + 2> ended;
    int count = 0;
    ended[size_t(count)] = m_run;
    ended[size_t(count++)].endedMs = nowMs;
    if (m_twin) {
        ended[size_t(count)] = m_twinRun;
        ended[size_t(count++)].endedMs = nowMs;
    }
    for (int i = 0; i < m_endedCount; ++i)
        ended[size_t(count++)] = m_ended[size_t(i)];
    s.m_endedCount = qMin(count, kEnded);
    for (int i = 0; i < s.m_endedCount; ++i)
        s.m_ended[size_t(i)] = ended[size_t(i)];
    // Two programs once told stay told while the two answer; a new run is a new pair.
    s.m_twinToldMs = m_twin ? 0 : m_twinToldMs;
    // The ended run's last words (its datagrams of its last kHeard counters, and its DATA).
    s.m_lastWords = m_lastWords;
    s.m_lastWordNext = m_lastWordNext;
    const auto keep = [&s, nowMs](quint64 id) {
        if (id == 0)
            return;
        for (const Word& w : s.m_lastWords)
            if (w.id == id)
                return;
        s.m_lastWords[size_t(s.m_lastWordNext)] = Word { id, nowMs };
        s.m_lastWordNext = (s.m_lastWordNext + 1) % int(s.m_lastWords.size());
    };
    for (const Heard& h : m_run.heard)
        if (h.id != p.identity())
            keep(h.id);
    for (const Data& d : m_run.data)
        keep(d.id);
    s.m_acked = m_acked;
    s.m_ackedNext = m_ackedNext;
    return s;
}

void PeerSession::tookIn(const Packet& p, qint64 nowMs)
{
    if (p.sequence == 0)
        return;
    Run& run = m_twin && !m_run.copyOf(p, nowMs) && m_twinRun.copyOf(p, nowMs) ? m_twinRun : m_run;
    for (const Data& d : run.data)
        if (d.sequence == p.sequence && d.id == p.identity())
            return;
    // Its number bounds what may still come of the run only where it was the run's beyond doubt.
    const Heard& h = run.heard[size_t(p.counter % kHeard)];
    const bool sure = h.counter == p.counter && h.id == p.identity() && h.sure;
    run.data[size_t(run.dataNext)] = Data { p.sequence, p.digest, nowMs, sure, p.identity() };
    run.dataNext = (run.dataNext + 1) % kData;
}

bool PeerSession::lastDataSure() const
{
    const Data& last = m_run.data[size_t((m_run.dataNext + kData - 1) % kData)];
    return last.sequence != 0 && last.sure;
}

bool PeerSession::repeats(const Packet& p) const
{
    if (p.sequence == 0)
        return false;
    if (m_run.tookInContent(p))
        return true;
    for (int i = 0; i < m_endedCount; ++i)
        if (!m_ended[size_t(i)].unclear && m_ended[size_t(i)].tookInContent(p))
            return true;
    return false;
}
