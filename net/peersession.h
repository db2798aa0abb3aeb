#ifndef PEERSESSION_H
#define PEERSESSION_H

#include <QtGlobal>

// What the transmission counters of one peer's packets (address and host) tell of its runs. A peer
// that is killed and started again sends no SHUTDOWN: its new run counts its transmissions from 0
// again and begins with a PING, which may be lost. Copies of the ended run's last datagrams may
// still arrive after that; they belong to no run any more.
class PeerSession
{
public:
    enum Verdict {
        Same, // a packet of the run known
        Ended, // a late copy of a run that has ended: take nothing from it
        Restarted, // the first packet heard of a new run
        Unclear, // the counter went back in a way that copies cannot explain, nor tell a new run
    };

    // The run whose packet with that counter was heard first, at the program clock's nowMs.
    void begin(quint16 counter, qint64 nowMs);
    // Judges a packet of this peer (ping: a PING) and takes its counter in. Unclear comes once per run.
    Verdict judge(quint16 counter, bool ping, qint64 nowMs);
    // After Restarted: the new run, which still knows the counters of the runs before it, so that
    // their late copies are told as such.
    PeerSession next(quint16 counter, qint64 nowMs) const;

private:
    quint16 m_last = 0; // the counter furthest ahead heard of this run
    qint64 m_lastMs = 0; // when it was heard
    // The ended runs' last counters lie ahead of this run's, up to m_endedBound.
    bool m_ended = false;
    quint16 m_endedBound = 0;
    bool m_unclearTold = false;
};

#endif // PEERSESSION_H
