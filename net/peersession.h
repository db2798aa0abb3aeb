#ifndef PEERSESSION_H
#define PEERSESSION_H

#include <QtGlobal>

#include <array>

// Which run of one peer (address and host) a packet comes from. A peer that is killed and started
// again sends no SHUTDOWN: its new run counts its transmissions from 0 again and begins with a
// PING, which may be lost. Every packet comes in several copies (one per interface it was sent on,
// and loopback), out of order, and a copy may be read late, also after the run it belongs to has
// ended. The peer's clock is set by hand and may jump either way, within a run or between two: a
// copy is known by what it is, the same datagram (the same counter and the same send time as one
// heard), never by a send time earlier than another. Where a send time must tell two runs apart,
// it is compared with where each run's clock stood when the packet was heard, and only where both
// clocks fit it, with the order of their times. The rule, in order:
//
// 1. A late copy of an ended run (Ended, nothing is taken from it): a copy of the last DATA taken
//    in of it, or of a packet heard of it; within kCopiesWithinMs of this run's first packet, a
//    send time its clock may have carried before this run began that this run's clock does not fit
//    (or fits, but lies before this run's start), unless its counter is this run's own progress; or
//    a packet that carries no send time with a counter the ended run may have used (any up to
//    kEndedAhead past its newest counter heard, every one once its counter went round) that lies
//    further than kCopySpread from this run's newest counter and carries nothing of this run. A DATA numbered further
//    than kCopySpread from the ended run's last DATA is this run's (each run numbers its DATA from the clock at its
//    start).
// 2. A copy of a packet heard of this run: Same.
// 3. A PING not heard before with a counter among a run's first transmissions (below
//    kFirstTransmissions): a new run's first PING (Restarted), unless the run's own counter has
//    just gone round to it (it lies at most kFirstTransmissions ahead of the newest counter heard),
//    or it is this young run's own PING read behind its next packets (at most kCopySpread behind,
//    sent no later than the newest of them and not before the run was first heard).
// 4. Ahead of the newest counter heard, or that very counter: this run (Same).
// 5. Behind it, the counter went back:
//    - a packet of a first-transmission counter more than kBehindNoCopy behind is a new run's
//      (Restarted): no copy comes so late; unless two programs answer with the address and host
//      (Doubled, said once; then Same): this run began as a new run, its counter then jumped to
//      just past the ended run's, and this packet goes on where it stood before that jump;
//    - a first-transmission counter more than kCopySpread behind, or any counter behind once
//      kCopiesWithinMs have passed since the newest one was heard, is no copy, yet nothing shows
//      a new run (Unclear, said once per run; the run known goes on);
//    - else a copy read out of order (Same).
// While two programs answer, each packet belongs to the one whose counter it continues, and both
// are the peer (Same); a PING as in 3 is still a new run. One that is silent for kTwinSilentMs has
// gone. A PING carries its send time; a PONG whose body names the peer's own host carries a time of
// the peer's clock (its heartbeat's, or its own PING's).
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

    // How far out of order the copies of one run's transmissions come.
    static constexpr quint16 kCopySpread = 16;
    // Counters below this are a run's first transmissions: only they can show that a run is new.
    static constexpr quint16 kFirstTransmissions = 64;
    // A first-transmission counter further behind than this is no copy: counting began again.
    static constexpr quint16 kBehindNoCopy = 32;
    // How far past its newest counter heard an ended run may have sent before it ended.
    static constexpr quint16 kEndedAhead = 16;
    // Copies come within this long after the newer packets of their run.
    static constexpr qint64 kCopiesWithinMs = 3000;
    // How far a packet's send time lies at most from where its run's clock stood when it was
    // heard: its way through the network, and a copy read late.
    static constexpr qint64 kClockFitMs = 3000;
    // One of two programs with the peer's address is gone when its counter stood still this long
    // (as long as the transport waits for a silent peer).
    static constexpr qint64 kTwinSilentMs = 25000;
    // How many packets that carried a send time are remembered of each run, to know their copies.
    static constexpr int kStamps = 16;

    // What of a packet tells its run.
    struct Packet
    {
        quint16 counter = 0;
        bool ping = false;
        qint64 sentMs = NoSendTime; // the send time of the peer's clock it carries
        quint32 sequence = 0; // a DATA's number, 0 for any other packet
        quint64 digest = 0; // and its content (dataDigest)
    };

    // The run whose packet p was heard first, at the program clock's nowMs.
    void begin(const Packet& p, qint64 nowMs);
    // Judges a packet of this peer and takes its counter in. Unclear comes once per run, Doubled
    // once while two programs answer.
    Verdict judge(const Packet& p, qint64 nowMs);
    // After Restarted by p: the new run, which still knows the runs before it, so that their late
    // copies are told as such; lastSequence and lastDigest: the last DATA taken in of the ended run
    // (0: none).
    PeerSession next(const Packet& p, qint64 nowMs, quint32 lastSequence, quint64 lastDigest) const;

private:
    struct Stamp
    {
        quint16 counter = 0;
        qint64 sentMs = NoSendTime;
    };
    struct Run
    {
        quint16 newest = 0; // the counter furthest ahead heard of it
        qint64 newestMs = 0; // when it was heard (program clock)
        bool wentRound = false; // its counter went round: it may have used every one
        qint64 firstMs = 0; // when it was first heard
        // Where the clock it runs by stood when it was first heard: its first packet's send time,
        // taken anew from a later one when the peer's clock was set meanwhile.
        qint64 startSentMs = NoSendTime;
        // Where its clock stood: the send time its newest packet carried, and when that was heard.
        qint64 clockSentMs = NoSendTime;
        qint64 clockHeardMs = 0;
        // Where its counter stood before it last went more than kCopySpread ahead at once, and
        // whether that jump went to just past an ended run's counter.
        quint16 beforeJump = 0;
        bool jumpedPastEnded = false;
        quint32 sequence = 0; // of an ended run: its last DATA taken in
        quint64 digest = 0;
        // The latest packets heard of it that carried a send time; its PINGs apart, as they are
        // few and their copies may come after many heartbeats.
        std::array<Stamp, kStamps> stamps {};
        int stampNext = 0;
        std::array<Stamp, 4> pings {};
        int pingNext = 0;

        bool heard(const Packet& p) const;
        void stamp(const Packet& p);
        // The send time fits where its clock stood at nowMs.
        bool clockFits(qint64 sentMs, qint64 nowMs) const;
        // Its clock may have carried the send time before a run heard first at untilMs began.
        bool sentBefore(qint64 sentMs, qint64 untilMs) const;
    };
    bool lateCopyOfEndedRun(const Packet& p, qint64 nowMs) const;
    bool ownPingReadLate(const Packet& p) const;
    void takeIn(const Packet& p, quint16 ahead, qint64 nowMs);
    Verdict twoPrograms(const Packet& p, qint64 nowMs);

    Run m_run;
    bool m_unclearTold = false;
    // The runs ended most recently, the latest first.
    std::array<Run, 4> m_ended {};
    int m_endedCount = 0;
    // The second program while two answer: its newest counter and when it was heard.
    bool m_twin = false;
    quint16 m_twinNewest = 0;
    qint64 m_twinNewestMs = 0;
    // When a second program was last heard (0: never): it is said again only after it had gone.
    qint64 m_twinHeardMs = 0;
};

#endif // PEERSESSION_H
