#ifndef PEERSESSION_H
#define PEERSESSION_H

#include <QtGlobal>

#include <array>

// Which run of one peer (address and host) a packet comes from. A peer that is killed and started
// again sends no SHUTDOWN: its new run counts its transmissions from 0 again, numbers its DATA
// from 1 again and begins with a PING, which may be lost. Every transmission comes in several
// copies (one per interface it was sent on), in any order, each within kCopiesWithinMs of being
// sent, also after the run it belongs to has ended. The peer's clock is set by hand and may jump
// either way, within a run or between two.
//
// What the rule stands on, each a fact of the protocol:
// - A copy is the same datagram (its identity: the hash of all its bytes). One run never sends two
//   datagrams with one counter: a datagram at a counter heard of a run, with other bytes, is not
//   that run's (the datagrams of the last kHeard counters of each run are kept).
// - A packet of a run that lies behind one heard of it at a moment H comes by H + kCopiesWithinMs
//   (where a run's counter stood is kept in steps of kMarkStretchMs); so does a DATA numbered
//   behind one taken in of it. Nor was a packet of a run sent after one of the run with a later
//   counter, or before the run's PING, by the run's clock while that clock fits it.
// - A run ended by a new run of the peer sent everything before the new run began, so nothing of
//   it comes later than kCopiesWithinMs after the new run's first packet heard; an ACK of a DATA
//   of ours first sent after that (notBeforeMs) is the new run's. A run ended is kept for
//   kTwinSilentMs, and what it sent last for kLastWordsMs: those datagrams played back are its.
//   A run that said it left (a SHUTDOWN is its last transmission) sends nothing ahead of it.
// - Every program of the host answers every PING of the host; one program answers a DATA of ours
//   we sent once, once; one program's heartbeats lie a heartbeat interval apart.
//
// In order:
// 1. The datagram of a DATA the run known took in, or a copy of one heard of it within
//    kCopiesWithinMs (or of the second program's): Same. The datagram of one an ended run sent
//    last, or a copy of one heard of an ended run: Ended.
// 2. Two programs, told at once: the run's PING answered at a counter the run may not have sent
//    or far ahead of its proven ones; a DATA of ours sent once acknowledged by two datagrams; two
//    heartbeats sent less than kBeatsApartMs apart, the run's clock fitting them.
// 3. A packet the run known may have sent (ahead of its newest counter, or behind it as a late
//    copy may come) is the run's. Where a run that ended within kCopiesWithinMs may have sent it
//    too, it is that run's late packet (Ended) only where it lies more than kFirstTransmissions
//    ahead of the known run's proven counters and within kEndedAhead of the ended one's; else
//    the known run's, taken in as a packet that proves nothing of it until the time for late
//    copies is over and its proven counter has passed it. A PING among the first transmissions
//    (below kFirstTransmissions) behind the run's counter is its own only where it is its first
//    PING not heard before, read within kCopiesWithinMs of the run's first packet, sent no later
//    than any packet taken for it (also in doubt) by its clock; ahead of its counter, a PING is
//    the run announcing itself anew, but a PING at 0 only where its counter went round to it.
//    After the run's SHUTDOWN, a packet ahead of its newest counter is a new run's (Restarted).
// 4. A packet of a run that ended within kCopiesWithinMs: Ended. One going on from a run that
//    ended within kTwinSilentMs (ahead of its newest by less than kFirstTransmissions, counter
//    kFirstTransmissions or further): two programs (Doubled, said once while two answer), unless
//    the run taken for new showed nothing of its own since its first packet (a stranger's): then
//    the ended run is the run known again.
// 5. A PING, or a counter among the first transmissions: the first packet heard of a new run
//    (Restarted). Else: the counter went back in a way that tells no new run (Unclear, said once a
//    run; the run known goes on); what goes on from that counter while the run known stays silent
//    is a new run (Restarted), while it is heard too, a second program.
// While two programs answer, a packet belongs to the one it may be of, the closer where both, and
// to the closer where neither (only a PING, or a first transmission, begins a run then). One
// silent for kTwinSilentMs has gone; the other goes on with what it sends next, and two programs
// again are told again; so are two after a new run began while two answered (a new pair).
//
// What no rule can tell, and what this one answers then:
// - The run's PING played back, however late, is taken for its copy; so is a new run's PING with
//   exactly its bytes (the peer's clock set back just so).
// - A datagram of a new run with exactly the bytes of one an ended run sent (a first DATA that
//   repeats the ended run's, at the same counter) is taken for the ended run's; the new run's next
//   transmission has a counter of its own. A DATA of a new run that repeats, by number and content,
//   one an ended run took in is acknowledged as the message the office has, never delivered again
//   (repeats).
// - A new run whose PING was lost and whose first packets are ahead of the ended run's newest
//   counter (the ended run was young), or behind it as late copies may come, is taken for the
//   ended run until a packet shows it (its counter behind one of the ended run heard longer ago,
//   or at one the ended run used for another datagram, or a DATA numbered behind the ended run's).
// - A new run's PING read within kCopiesWithinMs of the first packet of a run whose PING was not
//   heard, and not sent after any packet taken for that run by its clock, is taken for that run's
//   own.
// - A late packet of an ended run that was never heard before, read after the new run's first
//   packet at a counter the new run may have used, is taken for the new run's; the new run's own
//   packet of that counter may then be taken for a late copy of the ended run.
// - Two programs are told by the facts of 2, by a packet going on from the one taken for ended,
//   or, where their counters lie close together, not at all; until then the other was taken for a
//   restart, and a packet of either may be dropped as a late copy of the other.
// - A stranger that sends with the peer's address and host is taken for it: a PING of its own
//   costs a restart, its other packets may cost one where the run's own meet them.
class PeerSession
{
public:
    enum Verdict {
        Same, // a packet of the run known
        Ended, // a late copy of a run that has ended: take nothing from it
        Restarted, // the first packet heard of a new run
        Unclear, // the counter went back in a way that copies cannot explain, nor tell a new run
        Doubled, // two programs answer with the peer's address and host: both are the peer
    };
    // A packet that carries no send time of the peer's clock.
    static constexpr qint64 NoSendTime = -1;

    // Counters below this are a run's first transmissions: only they can show that a run is new.
    static constexpr quint16 kFirstTransmissions = 64;
    // How far past its newest counter heard an ended run may have sent before it ended.
    static constexpr quint16 kEndedAhead = 16;
    // Where a run's counter stood is remembered in steps of this long (enough of them to reach
    // back further than copies come).
    static constexpr qint64 kMarkStretchMs = 100;
    // One program's heartbeats lie a heartbeat interval apart (5000 ms at least) by their send
    // times: two closer than this come from two programs.
    static constexpr qint64 kBeatsApartMs = 1000;
    // What a run that ended sent last is known as its own when it is played back within this long.
    static constexpr qint64 kLastWordsMs = 600000;
    // Every copy of a transmission comes within this long after it was sent.
    static constexpr qint64 kCopiesWithinMs = 3000;
    // One of two programs with the peer's address is gone when it was not heard this long (as long
    // as the transport waits for a silent peer); an ended run is remembered as long, as the one
    // that may go on.
    static constexpr qint64 kTwinSilentMs = 25000;

    // What of a packet tells its run.
    struct Packet
    {
        quint16 counter = 0;
        bool ping = false;
        qint64 sentMs = NoSendTime; // the send time of the peer's clock it carries
        bool beat = false; // a heartbeat: the time it carries is when it was sent
        quint32 sequence = 0; // a DATA's number, 0 for any other packet
        quint64 digest = 0; // and its content (dataDigest)
        quint64 datagram = 0; // the hash of the whole datagram (0: made from the fields above)
        // An ACK: the number of the DATA of ours it acknowledges, and whether we had sent that DATA
        // once only (then each program of the peer acknowledges it once). It was sent no earlier
        // than notBeforeMs of the program clock (when we first sent that DATA), or NoSendTime.
        quint32 acknowledges = 0;
        bool sentOnce = false;
        qint64 notBeforeMs = NoSendTime;
        // What tells this datagram from any other: its copies share it.
        quint64 identity() const;
    };

    // The run whose packet p was heard first, at the program clock's nowMs.
    void begin(const Packet& p, qint64 nowMs);
    // Judges a packet of this peer and takes it in. Unclear comes once per run, Doubled once
    // while two programs answer.
    Verdict judge(const Packet& p, qint64 nowMs);
    // Judges a packet of this peer after it said it left (SHUTDOWN, its last transmission): one
    // ahead of the run's newest counter is a new run's.
    Verdict judgeAfterLeaving(const Packet& p, qint64 nowMs);
    // After Restarted by p: the new run, which still knows the runs before it, so that their late
    // copies are told as such.
    PeerSession next(const Packet& p, qint64 nowMs) const;
    // A DATA of the run known was taken in (delivered, or heard for another application).
    void tookIn(const Packet& p, qint64 nowMs);
    // The run known took in a DATA of this number and content (one of its latest): another
    // transmission of it, acknowledged again, never delivered again.
    bool tookInBefore(const Packet& p) const { return m_run.tookInContent(p); }
    // The last DATA the run known took in was its own beyond doubt: one numbered up to 9 behind
    // it is stale. (One taken in doubt may be a late one of the run before, or the other
    // program's, whose number says nothing of this run's.)
    bool lastDataSure() const;
    // A DATA that repeats, by number and content, one the run known took in (another transmission
    // of it), or one a run that ended took in while it is remembered (kTwinSilentMs): the late copy
    // of one the office has, or a new run's first message that says the same. Acknowledged, never
    // delivered again.
    bool repeats(const Packet& p) const;

private:
    static constexpr int kHeard = 64;
    static constexpr int kMarks = 32;
    static constexpr int kData = 4;
    static constexpr int kEnded = 4;

    struct Heard
    {
        quint64 id = 0;
        qint64 ms = 0; // when it was first heard
        quint16 counter = 0;
        bool sure = false; // it was the run's beyond doubt: its counter is the run's
        bool exact = false; // sentMs is when it was sent (a PING or a heartbeat)
        qint64 sentMs = NoSendTime; // the send time it carried
    };
    struct Mark
    {
        quint16 counter = 0;
        qint64 ms = 0; // when that counter was heard
        bool sure = false;
        qint64 startMs = 0; // when the mark's stretch began
    };
    struct Data
    {
        quint32 sequence = 0;
        quint64 digest = 0;
        qint64 ms = 0; // when it was first taken in
        bool sure = false; // taken in as the run's beyond doubt
        quint64 id = 0; // the datagram it came in
    };
    // What fit() found: whether the run may have sent the packet, and how far it lies from the
    // run's newest counter.
    struct Fit
    {
        bool may = false;
        int distance = 0;
    };
    struct Run
    {
        quint16 newest = 0; // the counter furthest ahead heard of it
        qint64 newestMs = 0; // when anything of it was last heard
        quint16 lastCounter = 0; // and that packet's counter
        qint64 firstMs = 0; // when it was first heard
        qint64 endedMs = 0; // of an ended run: when the run after it was first heard
        bool unclear = false; // begun by a packet that told no new run, beside the run known
        // The datagram heard of it at each counter, by the counter's place in kHeard.
        std::array<Heard, kHeard> heard {};
        // Where its counter stood, surely, and when: each time it went ahead. The latest mark
        // older than kCopiesWithinMs bounds what may still come of it.
        std::array<Mark, kMarks> marks {};
        int markNext = 0;
        int markCount = 0;
        Mark oldMark {}; // the last one that left the ring
        bool oldMarkSet = false;
        quint16 sureNewest = 0;
        int sureCount = 0; // packets taken in as its beyond doubt
        // Its first PING, when heard; the send time of its newest packet that carried one.
        bool pingKnown = false;
        qint64 pingSentMs = NoSendTime;
        quint16 pingCounter = 0;
        qint64 clockSentMs = NoSendTime;
        qint64 clockHeardMs = 0;
        qint64 earliestSentMs = NoSendTime; // the earliest send time of it heard
        qint64 earliestHeardSentMs = NoSendTime; // and of what it took in doubt too
        // Its latest heartbeat: when it was sent, and its counter.
        qint64 beatSentMs = NoSendTime;
        quint16 beatCounter = 0;
        // A send time its clock did not fit, and when: the clock set, if the next one fits it.
        qint64 setSentMs = NoSendTime;
        qint64 setHeardMs = 0;
        // Its latest DATA taken in.
        std::array<Data, kData> data {};
        int dataNext = 0;

        void start(const Packet& p, qint64 nowMs);
        bool copyOf(const Packet& p, qint64 nowMs, qint64 withinMs = kCopiesWithinMs) const;
        // A datagram other than id was heard of it, beyond doubt, at this counter.
        bool otherAt(quint16 counter, quint64 id, qint64 nowMs) const;
        // What was heard of it is its own beyond doubt (by nowMs).
        bool proven(const Heard& h, qint64 nowMs) const;
        // A counter of it heard more than kCopiesWithinMs ago lies ahead of counter.
        bool settledPast(quint16 counter, qint64 nowMs) const;
        // The send time fits where its clock stood at nowMs (the time a copy takes at most).
        bool clockFits(qint64 sentMs, qint64 nowMs) const;
        // Its clock was set: the times heard of it before say nothing by the one now.
        void clockSet();
        // A packet of it with a later counter was sent before p: p is not its (by its clock).
        bool sentAfterLater(const Packet& p) const;
        // p is the datagram of a DATA of it taken in (within kTwinSilentMs); a DATA of its number
        // and content.
        bool tookInData(const Packet& p, qint64 nowMs) const;
        bool tookInContent(const Packet& p) const;
        // A DATA of it taken in more than kCopiesWithinMs ago is numbered after sequence.
        bool dataPast(quint32 sequence, qint64 nowMs) const;
        // aheadBound: how far ahead of its newest counter it may have gone unheard (0: any way).
        Fit fit(const Packet& p, qint64 nowMs, int aheadBound) const;
        void take(const Packet& p, qint64 nowMs, bool sure);
        int distanceTo(quint16 counter) const;
    };

    void expire(qint64 nowMs);
    // A program not heard before beside the run known, from p.
    Verdict secondProgram(const Packet& p, qint64 nowMs);
    // answered: p answers the known run's PING, which no stranger's packet does by chance.
    Verdict twoProgramsFrom(int ended, const Packet& p, qint64 nowMs, bool answered);

    Run m_run;
    bool m_unclearTold = false;
    // The runs ended most recently, the latest first.
    std::array<Run, kEnded> m_ended {};
    int m_endedCount = 0;
    // What the runs that ended said last, to know it played back however late.
    struct Word
    {
        quint64 id = 0;
        qint64 ms = 0;
    };
    std::array<Word, 128> m_lastWords {};
    int m_lastWordNext = 0;
    // The latest acknowledgements of DATA of ours sent once: one program acknowledges each once.
    struct Acked
    {
        quint32 acknowledges = 0;
        quint64 id = 0;
    };
    std::array<Acked, 8> m_acked {};
    int m_ackedNext = 0;
    // The second program while two answer.
    bool m_twin = false;
    Run m_twinRun;
    // When two programs were last told (0: never): told again only after one had gone.
    qint64 m_twinToldMs = 0;
};

#endif // PEERSESSION_H
