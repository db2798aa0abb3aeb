#include "peerday.h"

#include "net/applocation.h"
#include "net/peersession.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <deque>
#include <vector>

namespace PeerDay {

namespace {

quint64 splitmix(quint64 x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

quint64 hashOf(quint64 a, quint64 b = 0, quint64 c = 0, quint64 d = 0)
{
    return splitmix(splitmix(splitmix(splitmix(a) ^ b) ^ c) ^ d);
}

// A small generator of the day's shape.
class Dice
{
public:
    explicit Dice(quint64 seed)
        : state(splitmix(seed))
    { }
    quint64 next()
    {
        state = splitmix(state);
        return state;
    }
    // 0 .. n-1
    qint64 below(qint64 n) { return n <= 0 ? 0 : qint64(next() % quint64(n)); }
    qint64 between(qint64 lo, qint64 hi) { return lo + below(hi - lo + 1); }
    bool chance(int perMille) { return below(1000) < perMille; }

private:
    quint64 state;
};

const char* const kindNames[]
    = { "start", "kill", "quit", "stop", "data", "show", "sheets", "ping", "clock", "stranger", "lose" };

// The heartbeat of a Chief of floor 1, the resend time, and how often a DATA goes out at most.
const qint64 kHeartbeatMs = 5600;
const qint64 kResendMs = 200;
const int kTransmissions = 11;
const qint64 kSilentMs = 25000;

enum Type { Ping, Pong, Ack, DataPacket, Shutdown };

struct Datagram
{
    int run = -1; // -1: a stranger
    quint32 tx = 0; // the run's transmission number
    Type type = Pong;
    PeerSession::Packet packet;
    bool forOffice = false;
    qint64 sentAt = 0;
    quint32 ackOf = 0; // an ACK's office sheet
};

struct Out
{
    quint32 sequence = 0;
    quint64 content = 0;
    bool forOffice = true;
    int transmissions = 0;
    qint64 queuedAt = 0;
};

struct Program
{
    bool started = false;
    bool alive = false;
    qint64 startAt = 0;
    qint64 endAt = -1; // killed or quit
    qint64 stoppedUntil = 0;
    quint32 counter = 0;
    quint32 sequence = 0;
    quint64 heartbeatToken = 0;
    quint64 resendToken = 0;
    std::deque<Out> queue; // the first is in flight
    qint64 pingSentMs = 0;
    // What the office did with its DATA: delivered (by sequence), acknowledged as a repeat.
    QHash<quint32, int> delivered;
    QHash<quint32, bool> repeated;
    QHash<quint32, qint64> heardMs; // when a transmission of it first reached the office
    // Its DATA that ended while it ran: acknowledged or given up.
    std::vector<std::pair<quint32, qint64>> finished;
    int judgedThisEpoch = 0;
    int greetedEpoch = -1;
    std::vector<std::pair<qint64, qint64>> stops; // stopped from, until
    qint64 greetedAt = 0;
};

// What the office took in of the run it follows since it greeted it, by the truth of each packet:
// which program sent it.
struct Track
{
    struct At
    {
        quint64 id = 0;
        qint64 ms = 0;
        int run = -1;
        bool proven = false;
    };
    QHash<quint16, At> heardAt;
    QHash<quint32, At> dataAt;
    qint64 greetedAt = 0;
    qint64 firstHeardMs = 0;
    quint64 pingId = 0; // the first PING heard of it (its copies show nothing)
    qint64 earliestSentMs = PeerSession::NoSendTime;
    quint16 newest = 0;
    quint16 provenNewest = 0;
    bool anyProven = false;
};

enum EventKind {
    EStep,
    EHeartbeat,
    EResend,
    EAnswer, // a = the PING's time, b = 1: the PING came from this host (its time is carried)
    EAckSheet, // a = the office's sheet
    EOfficeAck, // a = sequence acknowledged by the office
    EDisplayAck, // a = sequence, b = token
    EArrival, // a = datagram index
    ETick,
    EStranger, // a = packets left
};

struct Event
{
    qint64 at = 0;
    quint64 order = 0;
    EventKind kind = EStep;
    int run = 0;
    qint64 a = 0;
    qint64 b = 0;
    bool operator>(const Event& o) const { return at != o.at ? at > o.at : order > o.order; }
};

class Simulation
{
public:
    Simulation(const Day& d, QStringList* log)
        : day(d)
        , trace(log)
    { }
    Result go();

private:
    void push(qint64 at, EventKind kind, int run = 0, qint64 a = 0, qint64 b = 0)
    {
        Event e;
        e.at = at;
        e.order = order++;
        e.kind = kind;
        e.run = run;
        e.a = a;
        e.b = b;
        events.push_back(e);
        std::push_heap(events.begin(), events.end(), std::greater<Event>());
    }
    qint64 peerClock() const { return now + hostOffset; }
    bool running(int r) const { return r >= 0 && r < int(programs.size()) && programs[size_t(r)].alive; }
    void step(const Step& s);
    void transmit(int r, Type type, qint64 sentMs, quint32 sequence, quint64 content, bool forOffice, qint64 delay,
        quint32 ackOf);
    void sendNext(int r);
    void heardPing(int from, qint64 pingMs);
    void arrive(const Datagram& d);
    void greet();
    void officeLoses();
    void broke(Property p, const Datagram* d, const QString& why);
    // A stranger's packets, and what follows them for a while; two programs at once, until a while
    // after one of them ended: only the two-programs properties count there.
    bool excused() const { return now <= strangerUntil || twins() || strangerAt() || strayMet(); }
    // The office heard a stranger's packet at the counter of the packet judged now: the two meet.
    bool strangerAt() const { return judging && strangerCounters.contains(judging->packet.counter); }
    bool strayMet() const
    {
        if (!judging)
            return false;
        const auto it = strays.constFind(judging->packet.counter);
        return (it != strays.constEnd() && now - *it <= 60000)
            || (judging->packet.ping && now - lastStrayMs <= PeerSession::kCopiesWithinMs);
    }
    bool twins() const;
    int runsAlive(qint64 within) const;
    // The run began after every other one had ended.
    bool alone(const Program& prog) const;
    // A packet of a new run that tells it from the one before, as heard: its PING; a counter among
    // the first transmissions that the one before used for another datagram, or that lies behind
    // one of the one before heard longer ago than copies come; a DATA numbered behind one of the
    // one before taken in longer ago.
    bool shows(const Datagram& d) const;

    const Day& day;
    QStringList* trace;
    std::vector<Event> events;
    quint64 order = 0;
    qint64 now = 0;
    bool beat = false; // the transmission now is a heartbeat
    qint64 hostOffset = 0;
    std::vector<Program> programs;
    std::vector<Datagram> datagrams;
    Result result;

    // The office: the peer known, what it followed, what it heard.
    bool known = false;
    AppLocation location; // after the peer left: what it was, for its late copies
    qint64 leftMs = -1000000;
    qint64 lastHeardMs = 0;
    int epoch = 0;
    int followed = -1; // the run last greeted
    quint32 sheet = 7000;
    QHash<quint32, qint64> sheetSentAt; // the office's sheets, when first sent
    QHash<quint64, QVector<QPair<int, qint64>>> heardIds; // datagram identity: each run, when first heard
    Track track;
    qint64 strangerUntil = -1;
    QHash<quint16, qint64> strangerCounters;
    QHash<quint16, qint64> strays;
    qint64 lastStrayMs = -1000000;
    const Datagram* judging = nullptr;
    quint64 strangerCounter = 0;
    QVector<qint64> doubledAt;
    bool strangerFollowed = false; // the office took a stranger's packet for the run it follows
};

bool Simulation::twins() const
{
    for (size_t a = 0; a < programs.size(); ++a)
        for (size_t b = a + 1; b < programs.size(); ++b) {
            const Program& x = programs[a];
            const Program& y = programs[b];
            if (!x.started || !y.started)
                continue;
            const qint64 from = qMax(x.startAt, y.startAt);
            const qint64 until = qMin(x.alive ? now : x.endAt, y.alive ? now : y.endAt);
            if (until >= from && now >= from && now <= until + PeerSession::kTwinSilentMs)
                return true;
        }
    return false;
}

bool Simulation::alone(const Program& prog) const
{
    for (const Program& other : programs)
        if (&other != &prog && other.started && (other.alive || other.endAt > prog.startAt))
            return false;
    return true;
}

bool Simulation::shows(const Datagram& d) const
{
    const PeerSession::Packet& p = d.packet;
    const Program& mine = programs[size_t(d.run)];
    // Only what runs that had ended before this one began sent tells it apart.
    const auto before = [this, &mine](const Track::At& at) {
        return at.run >= 0 && at.run != int(&mine - programs.data()) && !programs[size_t(at.run)].alive
            && programs[size_t(at.run)].endAt <= mine.startAt;
    };
    // The very bytes of a datagram another run sent show nothing: they are taken for that one's.
    for (const auto& h : heardIds.value(p.identity()))
        if (h.first != d.run && now - h.second <= PeerSession::kLastWordsMs)
            return false;
    // A PING is the run followed's own, read late, as far as anything tells: within the time copies
    // come after its first packet heard, its own PING not heard, none of its packets sent earlier.
    if (p.ping)
        return (track.pingId != 0 && track.pingId != p.identity())
            || now - track.firstHeardMs > PeerSession::kCopiesWithinMs
            || (track.earliestSentMs != PeerSession::NoSendTime && p.sentMs > track.earliestSentMs);
    if (p.sequence != 0)
        for (auto it = track.dataAt.constBegin(); it != track.dataAt.constEnd(); ++it)
            if (before(*it) && it->proven && it.key() > p.sequence && now - it->ms > PeerSession::kCopiesWithinMs)
                return true;
    if (p.counter >= PeerSession::kFirstTransmissions)
        return false;
    // What was taken in while late copies of the run before could still come tells only once the
    // run followed is heard past it beyond doubt (a send time of its own, an ACK of a sheet sent
    // to it, or heard after that time).
    const auto counts = [this](const Track::At& at, quint16 counter) {
        return at.proven || (track.anyProven && quint16(track.provenNewest - counter) < 0x8000);
    };
    // The office remembers the datagrams of the last 64 counters of a run.
    const auto same = track.heardAt.constFind(p.counter);
    if (same != track.heardAt.constEnd() && before(*same) && same->id != p.identity()
        && quint16(track.newest - p.counter) < 64 && counts(*same, p.counter))
        return true;
    for (auto it = track.heardAt.constBegin(); it != track.heardAt.constEnd(); ++it) {
        if (!before(*it) || !counts(*it, it.key()))
            continue;
        const quint16 ahead = quint16(it.key() - p.counter);
        // (the office remembers where a counter stood in steps of kMarkStretchMs)
        if (ahead != 0 && ahead < 0x8000 && now - it->ms > PeerSession::kCopiesWithinMs + PeerSession::kMarkStretchMs)
            return true;
    }
    return false;
}

int Simulation::runsAlive(qint64 within) const
{
    int n = 0;
    for (const Program& p : programs)
        if (p.started && (p.alive || (p.endAt >= 0 && now - p.endAt <= within)))
            ++n;
    return n;
}

void Simulation::broke(Property p, const Datagram* d, const QString& why)
{
    if (p != TwoOnlyWhenTwo && p != TwoTold && excused())
        return;
    if (p == TwoOnlyWhenTwo && now <= strangerUntil)
        return;
    // A stranger's packet may cost the run a greeting or a box a while later, where the run's own
    // counter meets what the stranger's said; what follows must be told all the same.
    if (p != RestartTold && now <= strangerUntil - 5000 + PeerSession::kTwinSilentMs)
        return;
    // One the office took for the run it follows may cost that run a greeting or a box for as
    // long as the office follows it: the stranger's counter stays the run's newest until the
    // run's own pass it.
    if ((p == NoFalseRestart || p == TwoOnlyWhenTwo) && strangerFollowed)
        return;
    if (result.first.isEmpty()) {
        QString at = QStringLiteral("at %1 ms").arg(now);
        if (d)
            at += QStringLiteral(", run %1 counter %2 type %3%4")
                      .arg(d->run)
                      .arg(d->packet.counter)
                      .arg(int(d->type))
                      .arg(d->packet.sequence ? QStringLiteral(" data %1").arg(d->packet.sequence) : QString());
        result.first = QStringLiteral("%1: %2 (%3)").arg(QLatin1String(propertyName(p)), why, at);
    }
    ++result.broken[size_t(p)];
    if (trace)
        trace->append(QStringLiteral("    <<< %1: %2").arg(QLatin1String(propertyName(p)), why));
}

void Simulation::transmit(
    int r, Type type, qint64 sentMs, quint32 sequence, quint64 content, bool forOffice, qint64 delay, quint32 ackOf)
{
    Program& prog = programs[size_t(r)];
    Datagram d;
    d.run = r;
    d.tx = prog.counter++;
    d.type = type;
    d.forOffice = forOffice;
    d.sentAt = now;
    d.ackOf = ackOf;
    PeerSession::Packet& p = d.packet;
    p.counter = quint16(d.tx);
    p.ping = type == Ping;
    p.sentMs = sentMs;
    p.beat = beat;
    if (type == DataPacket) {
        p.sequence = sequence;
        p.digest = hashOf(content, forOffice ? 1 : 2) | 1;
    }
    if (type == Ack) {
        // The office sends each sheet once here: each program acknowledges it once.
        p.acknowledges = ackOf;
        p.sentOnce = true;
        p.notBeforeMs = sheetSentAt.value(ackOf, PeerSession::NoSendTime);
    }
    p.datagram = hashOf(hashOf(quint64(type), p.counter, quint64(sentMs), sequence),
                     hashOf(content, quint64(delay), ackOf, forOffice ? 1 : 2))
        | 1;
    const int index = int(datagrams.size());
    datagrams.push_back(d);
    for (int path = 0; path < day.paths; ++path) {
        bool lost = hashOf(day.seed, quint64(r) * 131 + quint64(path), d.tx, 1) % 1000 < quint64(day.lossPerMille);
        for (const Step& s : day.steps)
            if (s.kind == Step::Lose && s.run == path && now >= s.at && now < s.at + s.arg)
                lost = true;
        if (lost)
            continue;
        // Most copies come within a few ms; a late one mostly within 200 ms, now and then up to 3 s.
        const quint64 h = hashOf(day.seed, quint64(r) * 131 + quint64(path), d.tx, 2);
        qint64 delay = qint64(h % 3);
        if ((h >> 20) % 1000 < quint64(day.latePerMille))
            delay = (h >> 48) % 10 == 0 ? 5 + qint64((h >> 32) % 2996) : 5 + qint64((h >> 32) % 196);
        push(now + delay, EArrival, r, index);
    }
}

void Simulation::sendNext(int r)
{
    Program& prog = programs[size_t(r)];
    if (prog.queue.empty())
        return;
    Out& out = prog.queue.front();
    ++out.transmissions;
    transmit(r, DataPacket, PeerSession::NoSendTime, out.sequence, out.content, out.forOffice, now - out.queuedAt, 0);
    if (out.transmissions >= kTransmissions) {
        // The last transmission is given up at once.
        prog.finished.push_back({ out.sequence, now });
        prog.queue.pop_front();
        sendNext(r);
        return;
    }
    prog.resendToken = order;
    push(now + kResendMs, EResend, r, 0, qint64(prog.resendToken));
    if (!out.forOffice && hashOf(day.seed, quint64(r), out.sequence, quint64(out.transmissions)) % 10 != 0)
        push(now + 2, EDisplayAck, r, out.sequence, qint64(prog.resendToken));
}

void Simulation::heardPing(int from, qint64 pingMs)
{
    // Every program of the host hears the PING on each of its sockets (loopback and each interface)
    // and answers each copy; the answer carries the PING's body, here the host's own time.
    for (int r = 0; r < int(programs.size()); ++r) {
        if (!running(r))
            continue;
        for (int copy = 0; copy <= day.paths; ++copy)
            push(now + 1 + copy, EAnswer, r, pingMs, 1);
    }
    Q_UNUSED(from);
}

void Simulation::step(const Step& s)
{
    switch (s.kind) {
    case Step::Start: {
        Program& prog = programs[size_t(s.run)];
        if (prog.started)
            return;
        prog.started = true;
        prog.alive = true;
        prog.startAt = now;
        prog.pingSentMs = peerClock();
        transmit(s.run, Ping, prog.pingSentMs, 0, 0, false, 0, 0);
        heardPing(s.run, prog.pingSentMs);
        prog.heartbeatToken = order;
        push(now + kHeartbeatMs, EHeartbeat, s.run, 0, qint64(prog.heartbeatToken));
        break;
    }
    case Step::Kill:
    case Step::Quit:
        if (!running(s.run))
            return;
        if (s.kind == Step::Quit)
            transmit(s.run, Shutdown, PeerSession::NoSendTime, 0, 0, false, 0, 0);
        programs[size_t(s.run)].alive = false;
        programs[size_t(s.run)].endAt = now;
        break;
    case Step::Stop:
        if (running(s.run)) {
            Program& prog = programs[size_t(s.run)];
            prog.stoppedUntil = qMax(prog.stoppedUntil, now + s.arg);
            prog.stops.push_back({ now, prog.stoppedUntil });
        }
        break;
    case Step::Data:
    case Step::Show: {
        if (!running(s.run))
            return;
        Program& prog = programs[size_t(s.run)];
        Out out;
        out.sequence = ++prog.sequence;
        out.content = quint64(s.arg) * 2 + (s.kind == Step::Data ? 0 : 1);
        out.forOffice = s.kind == Step::Data;
        out.queuedAt = now;
        prog.queue.push_back(out);
        if (prog.queue.size() == 1)
            sendNext(s.run);
        break;
    }
    case Step::Sheets:
        for (int i = 0; i < s.arg; ++i) {
            ++sheet;
            sheetSentAt.insert(sheet, now + 2 * i);
            for (int r = 0; r < int(programs.size()); ++r)
                if (running(r))
                    push(now + 2 * i + 1, EAckSheet, r, sheet);
        }
        break;
    case Step::Ping:
        // Another host's PING: its body carries that host's time, not this one's.
        for (int r = 0; r < int(programs.size()); ++r)
            if (running(r))
                for (int copy = 0; copy < day.paths; ++copy)
                    push(now + 1 + copy, EAnswer, r, now + 1, 0);
        break;
    case Step::Clock:
        hostOffset += s.arg;
        break;
    case Step::Stranger:
        push(now, EStranger, 0, s.arg);
        break;
    case Step::Lose:
        break;
    }
}

void Simulation::officeLoses()
{
    known = false;
    ++epoch;
    followed = -1;
    for (Program& p : programs)
        p.judgedThisEpoch = 0;
}

void Simulation::greet()
{
    // The competition and the floor's sheets: every program running ACKs each.
    const int n = 3 + int(hashOf(day.seed, quint64(now), 3) % 28);
    for (int i = 0; i < n; ++i) {
        ++sheet;
        sheetSentAt.insert(sheet, now + 2 * i + 1);
        for (int r = 0; r < int(programs.size()); ++r)
            if (running(r))
                push(now + 2 * i + 2, EAckSheet, r, sheet);
    }
}

void Simulation::arrive(const Datagram& d)
{
    const PeerSession::Packet& p = d.packet;
    ++result.datagrams;
    judging = &d;
    Program* prog = d.run >= 0 ? &programs[size_t(d.run)] : nullptr;
    if (prog && d.type == DataPacket && d.forOffice && !prog->heardMs.contains(p.sequence))
        prog->heardMs.insert(p.sequence, now);
    if (prog)
        ++prog->judgedThisEpoch;
    // A stray: the first copy heard of a transmission of a run that has ended, after a later run
    // was heard. Taken for the later run's where that one may have sent it, it meets the later
    // run's own packet of that counter; its time, the later run's.
    if (prog && !prog->alive && !heardIds.contains(p.identity()))
        for (const Program& later : programs)
            if (&later != prog && later.startAt >= prog->endAt && later.judgedThisEpoch > 0) {
                strays.insert(p.counter, now);
                lastStrayMs = now;
                break;
            }
    // Another run's very datagram heard within the time copies come: no rule tells them apart.
    // A copy of one heard before this run was greeted was taken for the run before, and so is
    // this copy.
    QVector<QPair<int, qint64>>& heardAs = heardIds[p.identity()];
    bool sameAsOther = false;
    bool mine = false;
    for (const auto& h : qAsConst(heardAs)) {
        sameAsOther = sameAsOther || (h.first != d.run && now - h.second <= PeerSession::kLastWordsMs);
        mine = mine || h.first == d.run;
    }
    if (prog && mine && prog->greetedEpoch == epoch && prog->greetedAt > 0) {
        for (const auto& h : qAsConst(heardAs))
            if (h.first == d.run && h.second < prog->greetedAt)
                sameAsOther = true;
    }
    if (!mine)
        heardAs.append(qMakePair(d.run, now));

    bool greeted = false;
    PeerSession::Verdict verdict = PeerSession::Same;
    if (trace) {
        static const char* const types[] = { "ping", "pong", "ack", "data", "shutdown" };
        trace->append(QStringLiteral("%1 ms: run %2 tx %3 %4 counter %5%6%7%8 sent %9 ms ago")
                          .arg(now)
                          .arg(d.run)
                          .arg(d.tx)
                          .arg(QLatin1String(types[d.type]))
                          .arg(p.counter)
                          .arg(p.sentMs != PeerSession::NoSendTime ? QStringLiteral(" time %1").arg(p.sentMs % 1000000)
                                                                   : QString())
                          .arg(p.sequence ? QStringLiteral(" seq %1").arg(p.sequence) : QString())
                          .arg(sameAsOther ? QStringLiteral(" (the very datagram of another run)") : QString())
                          .arg(now - d.sentAt));
    }
    const auto said = [this](const QString& what) {
        if (trace)
            trace->last() += QStringLiteral(" -> ") + what;
    };
    if (!known && now - leftMs <= PeerSession::kCopiesWithinMs) {
        // What comes of a run that said it left is a late copy, unless a new run begins.
        const PeerSession::Verdict v = location.session.judgeAfterLeaving(p, now);
        said(QString(QLatin1Char("serud"[v])) + QStringLiteral(" after it left"));
        if (v != PeerSession::Restarted)
            return;
        known = true;
        PeerSession session = location.session.next(p, now);
        location = AppLocation();
        location.session = session;
        greeted = true;
        greet();
    } else if (!known) {
        known = true;
        location = AppLocation();
        location.session.begin(p, now);
        greeted = true;
        said(QStringLiteral("new peer"));
        greet();
    } else {
        verdict = location.session.judge(p, now);
        said(QString(QLatin1Char("serud"[verdict])));
        if (verdict == PeerSession::Ended) {
            // Only a run that has ended, or the very datagram of another run.
            const bool ended = prog && !prog->alive && followed != d.run;
            if (prog && !ended && !sameAsOther)
                broke(NothingDropped, &d, QStringLiteral("a packet of a run that goes on dropped"));
            return;
        }
        if (verdict == PeerSession::Restarted) {
            AppLocation fresh;
            fresh.session = location.session.next(p, now);
            location = fresh;
            greeted = true;
            greet();
        }
        if (verdict == PeerSession::Doubled) {
            doubledAt.append(now);
            if (runsAlive(PeerSession::kTwinSilentMs) < 2)
                broke(TwoOnlyWhenTwo, &d, QStringLiteral("two programs told where one runs"));
        }
    }
    lastHeardMs = now;
    if (greeted) {
        // What the office knows of the run it follows begins here.
        track = Track();
        track.greetedAt = now;
    }
    if (prog) {
        if (greeted) {
            if (prog->greetedEpoch == epoch)
                broke(NoFalseRestart, &d, QStringLiteral("a run greeted again"));
            prog->greetedEpoch = epoch;
            prog->greetedAt = now;
            followed = d.run;
        } else if (prog->greetedEpoch != epoch && followed >= 0 && followed != d.run && alone(*prog) && shows(d)) {
            broke(RestartTold, &d,
                QStringLiteral("a run started again not greeted at the packet that shows it (the one before: run %1)")
                    .arg(followed));
        }
    } else if (d.run < 0 && greeted) {
        followed = -2;
    }
    if (greeted)
        strangerFollowed = false;
    strangerFollowed = strangerFollowed || d.run < 0;
    // What the office took in of the run it follows, as far as it tells one run from another.
    {
        if (track.heardAt.isEmpty())
            track.firstHeardMs = now;
        if (track.pingId == 0 && d.type == Ping)
            track.pingId = p.identity();
        if (p.sentMs != PeerSession::NoSendTime
            && (track.earliestSentMs == PeerSession::NoSendTime || p.sentMs < track.earliestSentMs))
            track.earliestSentMs = p.sentMs;
        if (track.heardAt.isEmpty() || (quint16(p.counter - track.newest) < 0x8000))
            track.newest = p.counter;
        const bool proven = now - track.greetedAt > PeerSession::kCopiesWithinMs
            || (p.sentMs != PeerSession::NoSendTime && !p.ping)
            || (p.notBeforeMs != PeerSession::NoSendTime && p.notBeforeMs >= track.greetedAt);
        if (!track.heardAt.contains(p.counter))
            track.heardAt.insert(p.counter, Track::At { p.identity(), now, d.run, proven });
        if (proven) {
            if (!track.anyProven || quint16(p.counter - track.provenNewest) < 0x8000)
                track.provenNewest = p.counter;
            track.anyProven = true;
        }
        if (d.type == DataPacket && !track.dataAt.contains(p.sequence))
            track.dataAt.insert(p.sequence, Track::At { p.identity(), now, d.run, proven });
    }

    if (d.type == Shutdown) {
        said(QStringLiteral("lost"));
        officeLoses();
        leftMs = now;
        return;
    }
    if (d.type != DataPacket)
        return;
    if (location.staleData(p)) {
        said(QStringLiteral("stale"));
        return;
    }
    if (!d.forOffice) {
        location.takeData(p.counter, p.sequence, p.digest);
        location.session.tookIn(p, now);
        return;
    }
    bool ack = false;
    if (location.repeatsData(p)) {
        said(QStringLiteral("repeat"));
        ack = true;
        if (prog)
            prog->repeated.insert(p.sequence, true);
    } else {
        switch (location.dataTake(p.counter, p.sequence, p.digest)) {
        case AppLocation::DataTake::SameTransmission:
            break;
        case AppLocation::DataTake::Resent:
            // The office holds a DATA of this number and content: this one is acknowledged as its
            // repeat (a run taken for the one before, whose first message said the same).
            ack = true;
            if (prog)
                prog->repeated.insert(p.sequence, true);
            break;
        case AppLocation::DataTake::New:
            said(QStringLiteral("delivered"));
            ack = true;
            location.takeData(p.counter, p.sequence, p.digest);
            location.session.tookIn(p, now);
            if (prog) {
                const int times = ++prog->delivered[p.sequence];
                if (times > 1)
                    broke(DataOnce, &d, QStringLiteral("a DATA delivered again"));
            }
            break;
        }
    }
    if (ack) {
        const quint64 h = hashOf(day.seed, p.sequence, quint64(now), 4);
        if (h % 1000 >= quint64(day.lossPerMille))
            push(now + 1 + qint64(h % 2), EOfficeAck, 0, p.sequence);
    }
}

Result Simulation::go()
{
    hostOffset = 1700000000000ll + qint64(hashOf(day.seed, 9) % 86400000ull);
    int runs = 0;
    for (const Step& s : day.steps)
        runs = qMax(runs, s.run + 1);
    programs.resize(size_t(runs));
    qint64 end = 0;
    for (int i = 0; i < day.steps.size(); ++i) {
        push(day.steps.at(i).at, EStep, 0, i);
        end = qMax(
            end, day.steps.at(i).at + qMax<qint64>(0, day.steps.at(i).kind == Step::Stop ? day.steps.at(i).arg : 0));
    }
    end += 30000;
    push(1000, ETick);
    while (!events.empty()) {
        std::pop_heap(events.begin(), events.end(), std::greater<Event>());
        const Event e = events.back();
        events.pop_back();
        if (e.at > end)
            break;
        now = e.at;
        // A stopped program does nothing until it goes on; what came for it waits.
        if (e.kind != EStep && e.kind != EArrival && e.kind != ETick && e.kind != EStranger && e.kind != EOfficeAck
            && running(e.run) && programs[size_t(e.run)].stoppedUntil > now) {
            Event later = e;
            later.at = programs[size_t(e.run)].stoppedUntil;
            later.order = order++;
            events.push_back(later);
            std::push_heap(events.begin(), events.end(), std::greater<Event>());
            continue;
        }
        switch (e.kind) {
        case EStep:
            // A stopped program sends and queues nothing until it goes on (a kill still ends it).
            if (day.steps.at(int(e.a)).kind != Step::Kill && day.steps.at(int(e.a)).kind != Step::Stop
                && running(day.steps.at(int(e.a)).run)
                && programs[size_t(day.steps.at(int(e.a)).run)].stoppedUntil > now
                && day.steps.at(int(e.a)).kind != Step::Clock && day.steps.at(int(e.a)).kind != Step::Lose
                && day.steps.at(int(e.a)).kind != Step::Sheets && day.steps.at(int(e.a)).kind != Step::Ping
                && day.steps.at(int(e.a)).kind != Step::Stranger) {
                push(programs[size_t(day.steps.at(int(e.a)).run)].stoppedUntil, EStep, 0, e.a);
                break;
            }
            if (trace)
                trace->append(QStringLiteral("%1 ms: %2")
                                  .arg(now)
                                  .arg(Day { day.seed, day.paths, 0, 0, { day.steps.at(int(e.a)) } }.text().section(
                                      QLatin1Char(':'), 1)));
            step(day.steps.at(int(e.a)));
            break;
        case EHeartbeat: {
            if (!running(e.run) || quint64(e.b) != programs[size_t(e.run)].heartbeatToken)
                break;
            beat = true;
            transmit(e.run, Pong, peerClock(), 0, 0, false, 0, 0);
            beat = false;
            Program& prog = programs[size_t(e.run)];
            prog.heartbeatToken = order;
            push(now + kHeartbeatMs, EHeartbeat, e.run, 0, qint64(prog.heartbeatToken));
            break;
        }
        case EResend:
            if (running(e.run) && quint64(e.b) == programs[size_t(e.run)].resendToken)
                sendNext(e.run);
            break;
        case EAnswer:
            // The answer repeats the PING's body: this host's time, or the other host's.
            if (running(e.run))
                transmit(e.run, Pong, e.b ? e.a : PeerSession::NoSendTime, 0, 0, false, 0, e.b ? 0 : quint32(e.a));
            break;
        case EAckSheet:
            if (running(e.run))
                transmit(e.run, Ack, PeerSession::NoSendTime, 0, 0, false, 0, quint32(e.a));
            break;
        case EOfficeAck:
            // The ACK goes to the address: every program of it takes it for its DATA of that number.
            for (int r = 0; r < int(programs.size()); ++r) {
                Program& prog = programs[size_t(r)];
                if (!running(r) || prog.queue.empty() || !prog.queue.front().forOffice
                    || prog.queue.front().sequence != quint32(e.a))
                    continue;
                if (prog.stoppedUntil > now) {
                    push(prog.stoppedUntil, EOfficeAck, 0, e.a);
                    continue;
                }
                prog.finished.push_back({ prog.queue.front().sequence, now });
                prog.queue.pop_front();
                prog.resendToken = 0;
                sendNext(r);
            }
            break;
        case EDisplayAck: {
            Program& prog = programs[size_t(e.run)];
            if (running(e.run) && quint64(e.b) == prog.resendToken && !prog.queue.empty()
                && prog.queue.front().sequence == quint32(e.a)) {
                prog.queue.pop_front();
                prog.resendToken = 0;
                sendNext(e.run);
            }
            break;
        }
        case EArrival:
            arrive(datagrams[size_t(e.a)]);
            break;
        case ETick:
            if (known && now - lastHeardMs > kSilentMs) {
                if (trace)
                    trace->append(QStringLiteral("%1 ms: the office loses the peer").arg(now));
                officeLoses();
            }
            push(now + 1000, ETick);
            break;
        case EStranger: {
            // Packets in the Chief's name from another program: counters and times of its own.
            Datagram d;
            const quint64 h = hashOf(day.seed, ++strangerCounter, 5);
            d.type = h % 3 == 0 ? Ping : h % 3 == 1 ? Pong : Ack;
            d.packet.counter = (h >> 8) % 2 ? quint16((h >> 16) % 64) : quint16(h >> 16);
            d.packet.ping = d.type == Ping;
            d.packet.sentMs
                = d.type == Ack ? PeerSession::NoSendTime : peerClock() + qint64((h >> 40) % 7200000) - 3600000;
            d.packet.datagram = hashOf(h, 6) | 1;
            strangerUntil = now + 5000;
            strangerCounters.insert(d.packet.counter, now);
            arrive(d);
            if (e.a > 1)
                push(now + 1 + qint64(h % 300), EStranger, 0, e.a - 1);
            break;
        }
        }
    }
    // Where the same two programs ran at once for a while, no other starting or ending meanwhile,
    // that is told (or had been, just before).
    {
        std::vector<std::pair<qint64, int>> changes;
        // A stopped program answers nothing.
        for (const Program& prog : programs)
            if (prog.started) {
                const qint64 end = prog.endAt < 0 ? now : prog.endAt;
                changes.push_back({ prog.startAt, 1 });
                changes.push_back({ end, -1 });
                for (const auto& stop : prog.stops)
                    if (stop.first < end) {
                        changes.push_back({ stop.first, -1 });
                        changes.push_back({ qMin(stop.second, end), 1 });
                    }
            }
        std::sort(changes.begin(), changes.end());
        // Two programs are told once while two answer: from when two or more began to answer,
        // with no break longer than the office waits for a silent one.
        int alive = 0;
        qint64 twoSince = -1;
        qint64 twoUntil = -1;
        for (size_t i = 0; i + 1 < changes.size(); ++i) {
            alive += changes[i].second;
            const qint64 from = changes[i].first;
            const qint64 until = changes[i + 1].first;
            if (alive >= 2) {
                if (twoSince < 0 || from - twoUntil > PeerSession::kTwinSilentMs)
                    twoSince = from;
                twoUntil = until;
            }
            if (alive != 2 || until - from < 30000)
                continue;
            bool told = false;
            for (qint64 t : qAsConst(doubledAt))
                told = told || (t >= twoSince && t <= until + 5000);
            if (!told && !(strangerUntil >= from && strangerUntil - 5000 <= until)) {
                now = until;
                broke(TwoTold, nullptr,
                    QStringLiteral("two programs from %1 ms to %2 ms, not told").arg(from).arg(until));
            }
        }
    }
    // Every DATA heard of a run that went on is delivered, or acknowledged as a repeat.
    for (int r = 0; r < int(programs.size()); ++r) {
        const Program& prog = programs[size_t(r)];
        for (const auto& f : prog.finished) {
            // Heard before its program was done with it (a copy of its last transmission that
            // comes after the program gave it up is a stale one).
            if (!prog.heardMs.contains(f.first) || prog.heardMs.value(f.first) > f.second
                || prog.delivered.contains(f.first) || prog.repeated.contains(f.first))
                continue;
            now = f.second;
            broke(
                DataDelivered, nullptr, QStringLiteral("DATA %1 of run %2 heard, never delivered").arg(f.first).arg(r));
        }
    }
    return result;
}

} // namespace

const char* propertyName(Property p)
{
    switch (p) {
    case RestartTold:
        return "restart told at its first packet";
    case NoFalseRestart:
        return "no false restart";
    case NothingDropped:
        return "nothing of a live run dropped";
    case TwoOnlyWhenTwo:
        return "two programs only when two run";
    case TwoTold:
        return "two programs told";
    case DataOnce:
        return "no DATA delivered twice";
    case DataDelivered:
        return "every DATA delivered";
    case PropertyCount:
        break;
    }
    return "?";
}

Day Day::generate(quint64 seed)
{
    Dice dice(seed);
    Day day;
    day.seed = seed;
    day.paths = dice.chance(500) ? 2 : 1;
    day.lossPerMille = dice.chance(300) ? 0 : int(dice.between(1, 60));
    day.latePerMille = dice.chance(300) ? 0 : int(dice.between(1, 50));
    QVector<Step>& steps = day.steps;
    const auto add = [&steps](Step::Kind kind, qint64 at, int run = 0, qint64 arg = 0) {
        Step s;
        s.kind = kind;
        s.at = at;
        s.run = run;
        s.arg = arg;
        steps.append(s);
    };
    // Runs one after the other; now and then a second program beside one.
    qint64 t = dice.between(0, 2000);
    int runs = 0;
    const int planned = dice.chance(200) ? int(dice.between(8, 30)) : int(dice.between(1, 5));
    const bool storm = planned > 5;
    const qint64 horizon = storm ? 120000 : 240000;
    QVector<QPair<qint64, qint64>> lives;
    while (runs < planned && t < horizon) {
        const int r = runs++;
        add(Step::Start, t, r);
        const qint64 life = storm || dice.chance(250) ? dice.between(50, 3000) : dice.between(3000, 120000);
        const qint64 end = t + life;
        lives.append(qMakePair(t, end));
        // Its first message, the same each run; and more.
        if (dice.chance(500))
            add(Step::Data, t + dice.between(0, 600), r, 0);
        const int messages = int(dice.below(life / 8000 + 2));
        for (int m = 0; m < messages; ++m)
            add(dice.chance(700) ? Step::Data : Step::Show, t + dice.below(life), r, dice.between(1, 1000000));
        if (dice.chance(100))
            add(Step::Stop, t + dice.below(life), r, dice.between(500, 40000));
        if (dice.chance(80)) {
            // A second program of the Chief beside this one: started with it, or later.
            const int twin = runs++;
            const qint64 at = dice.chance(500) ? t + dice.between(0, 50) : t + dice.between(500, life);
            add(Step::Start, at, twin);
            const qint64 twinEnd = at + dice.between(1000, 120000);
            if (dice.chance(700))
                add(dice.chance(800) ? Step::Kill : Step::Quit, twinEnd, twin);
            if (dice.chance(500))
                add(Step::Data, at + dice.between(0, 600), twin, 0);
            lives.append(qMakePair(at, twinEnd));
            if (dice.chance(300))
                add(Step::Data, at + dice.between(0, 10000), twin, dice.between(1, 1000000));
        }
        if (r + 1 < planned || dice.chance(500))
            add(dice.chance(900) ? Step::Kill : Step::Quit, end, r);
        // Started again after a while, at once, or much later.
        t = end
            + (storm                   ? dice.between(50, 1500)
                    : dice.chance(500) ? dice.between(50, 3000)
                                       : dice.between(3000, 40000));
    }
    const qint64 last = t;
    // The host's clock set now and then, within and between runs.
    const int clocks = dice.chance(400) ? int(dice.between(1, 3)) : 0;
    for (int i = 0; i < clocks; ++i) {
        static const qint64 sizes[] = { 500, 1500, 2900, 60000, 3600000, 86400000 };
        const qint64 size = sizes[dice.below(6)] + dice.below(400);
        add(Step::Clock, dice.below(last + 1), 0, dice.chance(500) ? size : -size);
    }
    // The office's sheets, other programs starting elsewhere, bursts of loss, a stranger.
    const int sheets = int(dice.below(4));
    for (int i = 0; i < sheets; ++i)
        add(Step::Sheets, dice.below(last + 1), 0, dice.between(1, 60));
    const int pings = dice.chance(100) ? int(dice.between(20, 200)) : int(dice.below(4));
    for (int i = 0; i < pings; ++i)
        add(Step::Ping, dice.below(last + 1));
    const int bursts = int(dice.below(4));
    for (int i = 0; i < bursts; ++i)
        add(Step::Lose, dice.below(last + 1), int(dice.below(day.paths)), dice.between(100, 12000));
    if (dice.chance(50))
        add(Step::Stranger, dice.below(last + 1), 0, dice.between(1, 6));
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
    return day;
}

QString Day::text() const
{
    QStringList parts;
    for (const Step& s : steps) {
        QString p = QStringLiteral("%1 %2 at %3").arg(QLatin1String(kindNames[s.kind])).arg(s.run).arg(s.at);
        if (s.arg != 0)
            p += QStringLiteral(" arg %1").arg(s.arg);
        parts << p;
    }
    return QStringLiteral("seed %1 paths %2 loss %3 late %4: %5")
        .arg(seed)
        .arg(paths)
        .arg(lossPerMille)
        .arg(latePerMille)
        .arg(parts.join(QStringLiteral("; ")));
}

Day Day::parse(const QString& text)
{
    Day day;
    const int colon = text.indexOf(QLatin1Char(':'));
    const QStringList head = text.left(colon).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i + 1 < head.size(); i += 2) {
        if (head.at(i) == QLatin1String("seed"))
            day.seed = head.at(i + 1).toULongLong();
        else if (head.at(i) == QLatin1String("paths"))
            day.paths = head.at(i + 1).toInt();
        else if (head.at(i) == QLatin1String("loss"))
            day.lossPerMille = head.at(i + 1).toInt();
        else if (head.at(i) == QLatin1String("late"))
            day.latePerMille = head.at(i + 1).toInt();
    }
    for (const QString& part : text.mid(colon + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList w = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.size() < 4)
            continue;
        Step s;
        for (int k = 0; k < int(sizeof kindNames / sizeof kindNames[0]); ++k)
            if (w.at(0) == QLatin1String(kindNames[k]))
                s.kind = Step::Kind(k);
        s.run = w.at(1).toInt();
        s.at = w.at(3).toLongLong();
        if (w.size() >= 6)
            s.arg = w.at(5).toLongLong();
        day.steps.append(s);
    }
    return day;
}

Result run(const Day& day, QStringList* trace)
{
    return Simulation(day, trace).go();
}

Day cutDown(const Day& day, Property p)
{
    Day best = day;
    // The network's own losses and late copies first, then each step.
    for (int* rate : { &best.lossPerMille, &best.latePerMille }) {
        const int was = *rate;
        *rate = 0;
        if (run(best).broken[size_t(p)] == 0)
            *rate = was;
    }
    bool shorter = true;
    while (shorter) {
        shorter = false;
        for (int i = best.steps.size() - 1; i >= 0; --i) {
            Day fewer = best;
            fewer.steps.remove(i);
            // A run's start holds the numbers of those after it.
            if (best.steps.at(i).kind == Step::Start)
                continue;
            if (run(fewer).broken[size_t(p)] > 0) {
                best = fewer;
                shorter = true;
            }
        }
    }
    return best;
}

} // namespace PeerDay
