#ifndef PEERDAY_H
#define PEERDAY_H

#include <QString>
#include <QVector>
#include <QtGlobal>

#include <array>

// A day of the programs that answer as one Chief (one address, one host), as the office hears
// them, made from a seed: programs started, killed, stopped and started again, a second one beside
// the first, the host's clock set either way, a stranger sending in the Chief's name, and a
// network that copies every transmission per interface, loses in bursts and brings copies late.
// The programs do what the protocol says: a counter per transmission from 0 each run, DATA
// numbered from 1 each run, a PING first and answers to every PING heard, heartbeats, ACKs for the
// office's sheets, DATA resent every 200 ms until acknowledged (11 transmissions at most). The
// office's side is the transport's own per-peer rule (PeerSession and AppLocation), fed what
// arrives, in the order it arrives, and its acknowledgements go back over the same network.
// The day knows the truth of every datagram, and checks what the office made of it.
namespace PeerDay {

enum Property {
    // Every run started again after the one before had ended is greeted, once, at its first
    // packet heard (a restart, or a new peer after the office had lost it).
    RestartTold,
    // No greeting where no run began: a packet of a run already greeted.
    NoFalseRestart,
    // No packet of a run that goes on is taken for a late copy, unless it is the very datagram of
    // another run heard just before.
    NothingDropped,
    // "Two programs" only while two run.
    TwoOnlyWhenTwo,
    // Two programs that answer together for a while are told.
    TwoTold,
    // No DATA delivered twice.
    DataOnce,
    // Every DATA of a run that goes on, heard by the office, is delivered (or acknowledged as the
    // repeat of one delivered) before its program gives it up.
    DataDelivered,
    PropertyCount
};
const char* propertyName(Property p);

// One thing that happens in a day; times in ms of the office's clock.
struct Step
{
    enum Kind {
        Start, // a program of the Chief starts (run number: in the order of Start steps)
        Kill, // it is killed: no SHUTDOWN
        Quit, // it ends and says so
        Stop, // it is stopped for arg ms (SIGSTOP), then goes on
        Data, // it sends a DATA to the office, of content arg (the same content: the same message)
        Show, // it sends a DATA to the displays
        Sheets, // the office sends arg sheets: every program running ACKs each
        Ping, // another host's program starts: every program running answers its PING
        Clock, // the host's clock is set by arg ms
        Stranger, // arg packets in the Chief's name from elsewhere
        Lose, // the network path run (0 or 1) loses everything for arg ms
    };
    Kind kind = Start;
    qint64 at = 0;
    int run = 0;
    qint64 arg = 0;
};

struct Day
{
    quint64 seed = 1; // for what the network does with each copy
    int paths = 1; // interfaces of the Chief's host the office hears it on: copies per transmission
    int lossPerMille = 0; // copies lost besides the bursts
    int latePerMille = 0; // copies late by up to 3 s
    QVector<Step> steps; // in the order of their times

    static Day generate(quint64 seed);
    // The day as text, and back: "seed 17 paths 2 loss 10 late 20: start 0 at 120; data 0 at 400 arg 0; ..."
    QString text() const;
    static Day parse(const QString& text);
};

struct Result
{
    std::array<int, PropertyCount> broken {};
    QString first; // what broke first, in words, with the datagram it broke at
    int datagrams = 0; // arrivals the office judged
    bool ok() const
    {
        for (int b : broken)
            if (b)
                return false;
        return true;
    }
};

// trace: every arrival with its truth and what the office made of it, one line each.
Result run(const Day& day, QStringList* trace = nullptr);
// The day cut down to the fewest steps that still break property p.
Day cutDown(const Day& day, Property p);

} // namespace PeerDay

#endif // PEERDAY_H
