#ifndef PEERSESSION_H
#define PEERSESSION_H

#include <QtGlobal>

#include <array>

// Which run of one peer (address and host) a packet comes from. A peer that is killed and started
// again sends no SHUTDOWN: its new run counts its transmissions from 0 again and begins with a
// PING, which may be lost. Every packet comes in several copies (one per interface it was sent on,
// and loopback), out of order, and a copy may be read late, also after the run it belongs to has
// ended. The rule, in order:
//
// 1. A late copy of an ended run (Ended, nothing is taken from it): a copy of the last DATA taken
//    in of it; a packet that carries a send time from before this run's first PING (without one:
//    no later than the ended run's latest); or a packet with a counter the ended run may have used
//    (any up to kEndedAhead past its newest counter heard, every one once its counter went round)
//    that lies further than kCopySpread from this run's newest counter and carries nothing of this
//    run. Of this run are a send time and a DATA numbered further than kCopySpread from the ended
//    run's last DATA (each run numbers its DATA from the clock at its start).
// 2. A PING whose send time is later than every send time this run's packets carried, with a
//    counter among a run's first transmissions (below kFirstTransmissions): a new run's first PING
//    (Restarted), unless the run's own counter has just gone round to it (it lies at most
//    kFirstTransmissions ahead of the newest counter heard).
// 3. Ahead of the newest counter heard, or that very counter: this run (Same).
// 4. Behind it, the counter went back:
//    - a PING whose send time is no later than one this run's packets already carried was sent
//      before a packet already heard: a copy (Same), however late;
//    - a packet of a first-transmission counter more than kBehindNoCopy behind is a new run's
//      (Restarted): no copy comes so late;
//    - a first-transmission counter more than kCopySpread behind, or any counter behind once
//      kCopiesWithinMs have passed since the newest one was heard, is no copy, yet nothing shows
//      a new run (Unclear, said once per run; the run known goes on);
//    - else a copy read out of order (Same).
// A PING carries its send time; a PONG whose body names the peer's own host carries a time of the
// peer's clock no later than when it was sent (its heartbeat's, or its own PING's). The peer's
// clock may be set back: a new run's PING then tells nothing, and its next packets tell it by their
// counters.
class PeerSession
{
public:
    enum Verdict {
        Same, // a packet of the run known
        Ended, // a late copy of a run that has ended: take nothing from it
        Restarted, // the first packet heard of a new run
        Unclear, // the counter went back in a way that copies cannot explain, nor tell a new run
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
    // Judges a packet of this peer and takes its counter in. Unclear comes once per run.
    Verdict judge(const Packet& p, qint64 nowMs);
    // After Restarted by p: the new run, which still knows the runs before it, so that their late
    // copies are told as such; lastSequence and lastDigest: the last DATA taken in of the ended run
    // (0: none).
    PeerSession next(const Packet& p, qint64 nowMs, quint32 lastSequence, quint64 lastDigest) const;

private:
    struct EndedRun
    {
        quint16 newest = 0; // the counter furthest ahead heard of it
        bool wentRound = false; // its counter went round: it may have used every one
        qint64 latestSentMs = NoSendTime;
        quint32 sequence = 0; // its last DATA taken in
        quint64 digest = 0;
    };
    bool lateCopyOfEndedRun(const Packet& p) const;
    void takeSendTime(qint64 sentMs);

    quint16 m_newest = 0; // the counter furthest ahead heard of this run
    qint64 m_newestMs = 0; // when it was heard
    bool m_wentRound = false;
    qint64 m_startSentMs = NoSendTime; // the send time of this run's first PING, when it was heard
    qint64 m_latestSentMs = NoSendTime; // the latest send time this run's packets carried
    bool m_unclearTold = false;
    // The runs ended most recently, the latest first.
    std::array<EndedRun, 4> m_ended {};
    int m_endedCount = 0;
};

#endif // PEERSESSION_H
