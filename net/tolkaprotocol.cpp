/*
 * Writes and reads the display and clock messages of the scoring network and sorts incoming
 * payloads by group. A send operation calls begin, which clears the shared m_buffer and writes the
 * frame, fills in its data and calls send, which passes the buffer through transmit to the
 * transport. In the other direction dataReceived picks a handler by the first byte, the handler
 * picks a message by the second byte, checks the length and emits a typed signal. As all messages
 * share one buffer, a message must be sent before the next begin, and send operations must not
 * overlap.
 */
#include "tolkaprotocol.h"
#include "wirebytes.h"

#include "tolkanetio.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/qptrlist.h"
#include "scoring/startergebnislist.h"
#include "scoring/wertungsbogen.h"

#include <QDebug>
#include <QtEndian>
#include <cstring>

namespace {

// The most numbers and factors that fit into one payload.
constexpr int MaxRequestNumbers = (TolkaProtocol::MaxPayload - TolkaProtocol::FrameSize) / 2;
// Four bytes per factor after the frame: 4 + 255 * 4 = 1024, which fills a payload exactly.
constexpr int MaxFactors = 255;

// How many entries of a list fit into one payload; the rest is cut, never written past the buffer.
int fitting(const char* operation, int n, int max)
{
    // A cut list is still sent, since its first entries are useful on their own; the cut shows
    // only in the debug output.
    if (n <= max)
        return n;
    qDebug("TolkaProtocol::%s: %d entries do not fit, sending the first %d", operation, n, max);
    return max;
}

// Both message sizes follow the record structs, so changing a field of either struct changes the
// wire format for sender and receiver alike.
constexpr int NetStarterMsgSize = TolkaProtocol::FrameSize + int(sizeof(NetStarter));
constexpr int NetStarterLongMsgSize = TolkaProtocol::FrameSize + int(sizeof(NetStarterLong));
// Up to this size a NextStarter comes from an older sender without Verband and nation.
constexpr int OlderNetStarterLongMaxSize = 171;
// 4 bytes of frame, 2 of start number and 62 for the name, whose field fills the rest of the
// message.
constexpr int RecordMsgSize = 68;
// The frame, four 32-bit times at 4, 8, 12 and 16, four bytes left at zero, and the floor at 24.
// With 15 entries a message takes 28 + 15 * 64 = 988 bytes; a sixteenth would pass the 1024 of the
// buffer.
constexpr int TrainingsHeadSize = 28;
// A 32-bit time followed by 60 bytes of name.
constexpr int TrainingsEntrySize = 64;

} // namespace

// Wires the layer to the transport: payloads come in through dataReceived, and the transport's
// reports go out through sendTextMessage. A null transport skips the wiring, and transmit and
// packetDelay then answer with their fallback values.
TolkaProtocol::TolkaProtocol(TolkaNetIo* io)
    : m_io(io)
{
    memset(m_buffer, 0, sizeof(m_buffer));
    if (m_io) {
        connect(m_io, &TolkaNetIo::dataReceived, this, &TolkaProtocol::dataReceived);
        // The transport gets a plain static function, so it can ask about a payload without
        // needing this object.
        m_io->setAcknowledgeAfterHandling(&TolkaProtocol::storedOnReceipt);
        // The transport's own reports leave as text messages to the office.
        connect(m_io, &TolkaNetIo::sendTextMessage, this, qOverload<const QString&>(&TolkaProtocol::sendTextMessage));
    }
    qDebug("sizeof(NetSprotler_t)=%ld sizeof(NetStarter_t)=%ld sizeof(FullWertung)=%ld sizeof(WholeWertung=%ld",
        long(sizeof(NetSprotler_t)), long(sizeof(NetStarter_t)), long(sizeof(FullWertung)), long(sizeof(WholeWertung)));
    qDebug("sizeof(TaktischWertung)=%ld", long(sizeof(TaktischWertung)));
}

TolkaProtocol::~TolkaProtocol() = default;

// Recognises the two result messages, 5/1 and 4/8, by their frame alone. The length test comes
// first because the type bytes are read from the raw payload. A new message that must be stored
// before it is acknowledged has to be added here.
bool TolkaProtocol::storedOnReceipt(const void* data, int size)
{
    if (!data || size < FrameSize)
        return false;
    const uchar* d = static_cast<const uchar*>(data);
    return (d[0] == GroupZevid && d[1] == SubWholeWertung) || (d[0] == GroupGericht && d[1] == SubFullWertung);
}

// Rounds half up: 499 ms gives 0, 500 ms gives 1 and 1600 ms gives 2. Expects a delay that is not
// negative; the sum is formed unsigned, so adding 500 cannot overflow a signed int.
int TolkaProtocol::delaySeconds(int delayMs)
{
    return int((unsigned(delayMs) + 500u) / 1000u);
}

// Without a transport the answer is -1, which send ignores.
int TolkaProtocol::transmit(const void* data, int size, const TolkaAddress* to)
{
    return m_io ? m_io->sendUserData(data, size, to) : -1;
}

// Refers to the packet being handled, so it is meaningful only while dataReceived is running.
// Without a transport the delay counts as 0.
int TolkaProtocol::packetDelay() const
{
    return m_io ? m_io->lastDelay() : 0;
}

// Returns the start of the buffer, so callers' offsets count from the group byte and data starts
// at 4. Only the first size bytes are cleared: a message must not be sent longer than the size
// given here, or bytes of an earlier message would go with it.
uchar* TolkaProtocol::begin(int group, int sub, int size)
{
    // Reserved bytes go out as zeros rather than leftovers of an earlier message.
    memset(m_buffer, 0, size_t(qBound(0, size, int(MaxPayload))));
    m_buffer[0] = uchar(group);
    m_buffer[1] = uchar(sub);
    return m_buffer;
}

// Sends the first size bytes of m_buffer and leaves them unchanged, so the same message can be
// sent again to another destination.
void TolkaProtocol::send(int size, const TolkaAddress* to)
{
    // The sequence number or failure goes nowhere: delivery is reported by the transport's signals.
    transmit(m_buffer, size, to);
}

// A lower limit only: a longer message passes and its extra bytes are ignored. Handlers that need
// an exact length compare the size themselves.
bool TolkaProtocol::hasSize(int group, int sub, int size, int needed)
{
    if (size >= needed)
        return true;
    qDebug("TolkaProtocol: message %d/%d of %d bytes is shorter than %d, dropped", group, sub, size, needed);
    return false;
}

// The seconds travel as 16 bits, and the receiver adds the packet's delay to them. The length of 6
// is part of the format, because the receiver ignores a clock start of any other size.
void TolkaProtocol::sendStartClock(int sec, const TolkaAddress* to)
{
    uchar* b = begin(GroupClock, SubStartClock, 6);
    put16(b + 4, sec);
    send(6, to);
}

void TolkaProtocol::sendStopClock(const TolkaAddress* to)
{
    begin(GroupClock, SubStopClock, FrameSize);
    send(FrameSize, to);
}

void TolkaProtocol::sendResetClock(const TolkaAddress* to)
{
    begin(GroupClock, SubResetClock, FrameSize);
    send(FrameSize, to);
}

// The receiver accepts exactly 5 bytes here, so this message cannot be extended without changing
// handleClockMsg too.
void TolkaProtocol::sendCountDown(bool down, const TolkaAddress* to)
{
    uchar* b = begin(GroupClock, SubCountDown, 5);
    b[4] = down ? 1 : 0;
    send(5, to);
}

// Collects the next starter from three sources: number, score and entry name from the entry, the
// club, category and association texts from getInfo, and the nation from the riders.
// sendNetStarterLong then converts and sends the record.
void TolkaProtocol::sendNextStarter(Wertungsbogen& Wb, const TolkaAddress* to)
{
    const Starter_t* st = Wb.starter;
    if (!st) {
        qDebug("TolkaProtocol::sendNextStarter: sheet without entry, nothing sent");
        return;
    }
    WbInfo info;
    Wb.getInfo(info);

    NetStarterLong rec;
    // Texts that are not filled in below, such as the nation of riders without one, stay empty
    // strings.
    memset(&rec, 0, sizeof(rec));
    rec.starter.Startnummer = uint16_t(st->Startnummer);
    rec.starter.Punkte = st->aufgestellt;
    copyTextField(rec.starter.WbName, sizeof(rec.starter.WbName), st->WbName, sizeof(st->WbName));
    toUtf8Buffer(rec.Verein, info.verein, sizeof(rec.Verein));
    toUtf8Buffer(rec.Kategorie, info.kategorie, sizeof(rec.Kategorie));
    toUtf8Buffer(rec.Verband, info.verband, sizeof(rec.Verband));

    QPtrList<SportlerInfo*> riders;
    // The list deletes the rider records when it goes out of scope, so no pointer to them may be
    // kept.
    riders.setAutoDelete(true);
    Wb.getSportlerList(riders);
    for (const SportlerInfo* rider : qAsConst(riders)) {
        // The first rider with a real nation decides; an empty text and the placeholder "___" both
        // count as none.
        if (rider && !rider->nation.isEmpty() && rider->nation != QLatin1String("___")) {
            toUtf8Buffer(rec.Nation, rider->nation, sizeof(rec.Nation));
            break;
        }
    }
    rec.combinedID = makeCombinedID(st->Diszi, st->m_w, st->AK);

    // The last exercise field that is set; the first field counts without being looked at.
    int count = 1;
    // Searching from the end makes gaps count. With fields 0, 1 and 5 set, the loop stops at i = 5
    // and the count is 6. With no field set from 1 on, the count stays 1.
    for (int i = 29; i >= 1; --i) {
        if (st->u[i][0] != 0) {
            count = i + 1;
            break;
        }
    }
    rec.starter.UebungCount = uint8_t(count);
    sendNetStarterLong(SubNextStarter, rec, to);
}

// Converts the caller's record in place, so its numbers are in network order afterwards and it
// must not be read or sent again. Both callers pass a local record that they then drop.
void TolkaProtocol::sendNetStarterLong(int sub, NetStarterLong& rec, const TolkaAddress* to)
{
    convertNetStarterLong(&rec);
    uchar* b = begin(GroupAnzeige, sub, NetStarterLongMsgSize);
    memcpy(b + FrameSize, &rec, sizeof(rec));
    send(NetStarterLongMsgSize, to);
}

// The conversion works in place, so it is done on a copy and the caller's record keeps its host
// order.
void TolkaProtocol::sendAnzeigeWertung(const NetStarter& starter, const TolkaAddress* to)
{
    NetStarter copy = starter;
    convertNetStarter(&copy);
    uchar* b = begin(GroupAnzeige, SubAnzeigeWertung, NetStarterMsgSize);
    memcpy(b + FrameSize, &copy, sizeof(copy));
    send(NetStarterMsgSize, to);
}

// Traffic light and pause share this layout: one byte after the frame, 1 for on and 0 for off.
void TolkaProtocol::sendFlag(int sub, bool on, const TolkaAddress* to)
{
    uchar* b = begin(GroupAnzeige, sub, 5);
    b[4] = on ? 1 : 0;
    send(5, to);
}

void TolkaProtocol::sendAmpel(bool rot, const TolkaAddress* to)
{
    sendFlag(SubAmpel, rot, to);
}

void TolkaProtocol::sendPause(bool on, const TolkaAddress* to)
{
    sendFlag(SubPause, on, to);
}

// The place travels as one byte that the receiver reads as signed, so values from -128 to 127
// arrive unchanged.
void TolkaProtocol::sendPlatz(int platz, const TolkaAddress* to)
{
    uchar* b = begin(GroupAnzeige, SubPlatz, 5);
    b[4] = uchar(platz & 0xFF);
    send(5, to);
}

// Fills packets of up to 127 entries with 8 bytes each: number, place, an unused byte, result. The
// receiver emits one signal per packet, and nothing in a packet tells whether more follow.
void TolkaProtocol::sendErgebnisList(const StartErgebnisList& list, const TolkaAddress* to)
{
    uchar* b = begin(GroupAnzeige, SubErgebnisList, MaxPayload);
    int n = 0;
    for (const StartErgebnisList_t* e : list) {
        if (!e || e->Startnummer <= 0)
            continue;
        // A full packet leaves only when another entry needs room, so 127 entries make one packet
        // and 128 make two, the second with a single entry.
        if (n >= ErgebnisEntriesPerPacket) {
            send(FrameSize + 8 * n, to);
            b = begin(GroupAnzeige, SubErgebnisList, MaxPayload);
            n = 0;
        }
        uchar* p = b + FrameSize + 8 * n;
        put16(p, e->Startnummer);
        // 255 is the mark for an entry out of competition, whose place is not sent;
        // recvErgebnisList tests for it before it reads the byte as a place.
        p[2] = e->OOC ? 255 : uchar(e->Platz & 0xFF);
        put32(p + 4, e->Ergebnis);
        qDebug("ErgSend: %d %d %d", e->Startnummer, int(p[2]), e->Ergebnis);
        ++n;
    }
    // Also an empty list goes out, so the display learns that there is nothing.
    send(FrameSize + 8 * n, to);
}

void TolkaProtocol::sendStarterRequest(const StarterRequestList& request, const TolkaAddress* to)
{
    const int n = fitting("sendStarterRequest", request.size(), MaxRequestNumbers);
    const int size = FrameSize + 2 * n;
    uchar* b = begin(GroupAnzeige, SubStarterRequest, size);
    for (int i = 0; i < n; ++i)
        put16(b + FrameSize + 2 * i, request.at(i));
    send(size, to);
}

// Like sendNextStarter, but everything comes from the result list entry, including its ready
// combinedID. The exercise count is not set and goes out as 0.
void TolkaProtocol::sendRequestedStarter(const StartErgebnisList_t* entry, const char* Diszi, const TolkaAddress* to)
{
    if (!entry)
        return;
    NetStarterLong rec;
    memset(&rec, 0, sizeof(rec));
    rec.starter.Startnummer = uint16_t(entry->Startnummer);
    rec.starter.Punkte = entry->aufgestellt;
    copyTextField(rec.starter.WbName, sizeof(rec.starter.WbName), entry->WbName, sizeof(entry->WbName));
    copyTextField(rec.Verein, sizeof(rec.Verein), entry->Verein, sizeof(entry->Verein));
    copyTextField(rec.Verband, sizeof(rec.Verband), entry->Verband, sizeof(entry->Verband));
    if (Diszi)
        copyTextField(rec.Kategorie, sizeof(rec.Kategorie), Diszi, int(strlen(Diszi)));
    copyTextField(rec.Nation, sizeof(rec.Nation), entry->Nation, sizeof(entry->Nation));
    rec.combinedID = entry->combinedID;
    sendNetStarterLong(SubRequestedStarter, rec, to);
}

void TolkaProtocol::sendTrainingsZeiten(int flaeche, const TrainingsData& data, const TolkaAddress* to)
{
    const int n = qMin(data.entries.size(), int(MaxTrainingsEntries));
    const int size = TrainingsHeadSize + TrainingsEntrySize * n;
    uchar* b = begin(GroupAnzeige, SubTrainingsZeiten, size);
    put32(b + 4, data.start);
    put32(b + 8, data.end);
    put32(b + 12, data.third);
    // The sender's own time, which recvTrainingsZeiten moves on by the packet's delay to estimate
    // the sender's present time.
    put32(b + 16, LumoClock::instance().currentTime());
    put32(b + 24, flaeche);
    for (int i = 0; i < n; ++i) {
        const TrainingsDataEntry& e = data.entries.at(i);
        uchar* p = b + TrainingsHeadSize + TrainingsEntrySize * i;
        put32(p, e.time);
        copyTextField(reinterpret_cast<char*>(p + 4), 60, e.name, sizeof(e.name));
    }
    // Built on the stack in every case, which is enough because send has finished with the address
    // before it returns.
    const TolkaAddress stations(TrainingsZeiten, 0, 0);
    send(size, to ? to : &stations);
}

// Each factor takes 4 bytes, the combinedID and the factor in thousandths: 1.25 travels as 1250,
// and the receiver divides by 1000.
void TolkaProtocol::sendFactorList(const FactorList& liste, const TolkaAddress* to)
{
    const int n = fitting("sendFactorList", liste.size(), MaxFactors);
    const int size = FrameSize + 4 * n;
    uchar* b = begin(GroupAnzeige, SubFactorList, size);
    for (int i = 0; i < n; ++i) {
        uchar* p = b + FrameSize + 4 * i;
        put16(p, liste.at(i).combinedID);
        // The nearest thousandth: 2.01 is 2009.999... in binary and must not become 2009.
        put16(p + 2, qRound(liste.at(i).factor * 1000.0));
    }
    send(size, to);
}

// Start number 215 goes to the displays of floor 215 / 100 = 2. The length is fixed at 68 bytes,
// and recvRecord drops any other.
void TolkaProtocol::sendRecord(int StartNr, const QString& name)
{
    uchar* b = begin(GroupAnzeige, SubRecord, RecordMsgSize);
    put16(b + 4, StartNr);
    toUtf8Buffer(reinterpret_cast<char*>(b + 6), name, RecordMsgSize - 6);
    // Start numbers carry their floor in the hundreds.
    const TolkaAddress displays(Anzeige, StartNr / 100, 0);
    send(RecordMsgSize, &displays);
}

void TolkaProtocol::sendSiegerehrung(int combinedDiszi, int limit)
{
    uchar* b = begin(GroupAnzeige, SubSiegerehrung, 8);
    put16(b + 4, combinedDiszi);
    put16(b + 6, limit);
    // The message is written once and sent three times, as send does not change the buffer.
    for (int floor = 1; floor <= 3; ++floor) {
        const TolkaAddress displays(Anzeige, floor, 0);
        send(8, &displays);
    }
}

// The entry for received payloads. The length test here guarantees the four frame bytes, so the
// handlers may read the sub-type unchecked; anything behind the frame they must check themselves.
// An unknown group is logged and dropped.
void TolkaProtocol::dataReceived(const void* data, int size, TolkaAddress& from)
{
    if (!data || size < FrameSize) {
        qDebug("TolkaProtocol: msg to short (%d < %ld)", size, long(MaxPayload));
        return;
    }
    const uchar* d = static_cast<const uchar*>(data);
    qDebug("TolkaProtocol::dataReceived type: %d/%d", int(d[0]), int(d[1]));
    switch (d[0]) {
    case GroupClock:
        handleClockMsg(d, size, from);
        break;
    case GroupAnzeige:
        handleAnzeigeMsg(d, size, from);
        break;
    case GroupObmann:
        handleObmannMsg(d, size, from);
        break;
    case GroupGericht:
        handleGerichtMsg(d, size, from);
        break;
    case GroupZevid:
        handleZozozMsg(d, size, from);
        break;
    default:
        qDebug("unknown message ID=%d", int(d[0]));
        break;
    }
}

// The start time is corrected by the time the packet was under way: 30 s with a delay of 1600 ms
// is reported as 32 s.
void TolkaProtocol::handleClockMsg(const uchar* d, int size, const TolkaAddress& from)
{
    switch (d[1]) {
    case SubStartClock:
        // Only the exact size; anything else is not a clock start and is not worth a line.
        if (size == 6)
            emit startClockReceived(int(get16(d + 4)) + delaySeconds(packetDelay()), from);
        break;
    case SubStopClock:
        emit stopClockReceived(from);
        break;
    case SubResetClock:
        emit resetClockReceived(from);
        break;
    case SubCountDown:
        if (size == 5)
            emit countDownReceived(d[4] != 0, from);
        break;
    default:
        qDebug("TolkaProtocol::handleClockMsg unknown sub=%d", int(d[1]));
        break;
    }
}

void TolkaProtocol::handleAnzeigeMsg(const uchar* d, int size, const TolkaAddress& from)
{
    const int sub = d[1];
    switch (sub) {
    case SubNextStarter:
    case SubRequestedStarter:
        recvNetStarterLong(sub, d, size, from);
        break;
    case SubAnzeigeWertung: {
        if (!hasSize(GroupAnzeige, sub, size, NetStarterMsgSize))
            break;
        // A copy, because converting and terminating write into the record and the received
        // payload is const.
        NetStarter rec;
        memcpy(&rec, d + FrameSize, sizeof(rec));
        convertNetStarter(&rec);
        terminateTexts(&rec);
        emit AnzeigeWertungReceived(&rec, from);
        break;
    }
    case SubAmpel:
        if (hasSize(GroupAnzeige, sub, size, 5))
            emit AmpelReceived(d[4] != 0, from);
        break;
    case SubPlatz:
        if (hasSize(GroupAnzeige, sub, size, 5))
            emit PlatzReceived(int(qint8(d[4])), from);
        break;
    case SubPause:
        if (hasSize(GroupAnzeige, sub, size, 5))
            emit PauseReceived(d[4] != 0, from);
        break;
    case SubErgebnisList:
        recvErgebnisList(d, size, from);
        break;
    // The amount of numbers follows from the length. A single byte left at the end is ignored, and
    // a message without numbers still gives a signal with an empty list.
    case SubStarterRequest: {
        StarterRequestList request;
        for (int off = FrameSize; off + 2 <= size; off += 2) {
            const int nr = get16(d + off);
            qDebug("Requ: %d", nr);
            request.append(nr);
        }
        emit StarterRequestReceived(request, from);
        break;
    }
    case SubTrainingsZeiten:
        recvTrainingsZeiten(d, size, from);
        break;
    case SubFactorList: {
        FactorList list;
        // Whole factors only: a message of 10 bytes yields one factor, and its last 2 bytes are
        // ignored.
        for (int off = FrameSize; off + 4 <= size; off += 4)
            list.append(factors { int(get16(d + off)), get16(d + off + 2) / 1000.0 });
        emit FactorListReceived(list, from);
        break;
    }
    case SubRecord:
        recvRecord(d, size);
        break;
    case SubSiegerehrung:
        // A message of 6 or 7 bytes carries no limit and is reported with a limit of 0.
        if (hasSize(GroupAnzeige, sub, size, 6))
            emit SiegerehrungReceived(int(get16(d + 4)), size >= 8 ? int(get16(d + 6)) : 0);
        break;
    default:
        qDebug("TolkaProtocol::handleAnzeigeMsg unknown sub=%d", sub);
        break;
    }
}

void TolkaProtocol::recvNetStarterLong(int sub, const uchar* d, int size, const TolkaAddress& from)
{
    if (!hasSize(GroupAnzeige, sub, size, NetStarterMsgSize))
        return;
    // A record of our own rather than the receive buffer: an older sender's shorter record is
    // completed with zeros, and the texts can be terminated without writing into the transport.
    NetStarterLong rec;
    memset(&rec, 0, sizeof(rec));
    // Copies no more than arrived and no more than the record holds, so a longer message is cut.
    // The minimum above ensures that the NetStarter part is complete.
    memcpy(&rec, d + FrameSize, size_t(qMin(size - int(FrameSize), int(sizeof(rec)))));
    if (size <= OlderNetStarterLongMaxSize) {
        qDebug("handle older NetStarterLong size: %d / %ld", size, long(sizeof(rec)));
        memset(rec.Verband, 0, sizeof(rec.Verband));
        memset(rec.Nation, 0, sizeof(rec.Nation));
    }
    convertNetStarterLong(&rec);
    terminateTexts(&rec);
    if (sub == SubNextStarter)
        emit NextStarterReceived(&rec, from);
    else
        emit RequestedStarterReceived(&rec, from);
}

// Mirrors sendErgebnisList for one packet. The list owns its entries and deletes them on return,
// so a receiver must copy what it wants to keep. A frame without entries gives an empty list.
void TolkaProtocol::recvErgebnisList(const uchar* d, int size, const TolkaAddress& from)
{
    StartErgebnisList list;
    list.setAutoDelete(true);
    for (int off = FrameSize; off + 8 <= size; off += 8) {
        auto* e = new StartErgebnisList_t;
        // Fields that the message does not carry, such as the names, are zero for the receiver.
        memset(e, 0, sizeof(*e));
        e->Startnummer = get16(d + off);
        const uchar place = d[off + 2];
        if (place == 255) {
            // Entries out of competition get place 100 together with the OOC flag, as their real
            // place was not sent.
            e->Platz = 100;
            e->OOC = 1;
        } else {
            e->Platz = qint8(place);
        }
        e->Ergebnis = qint32(get32(d + off + 4));
        list.append(e);
    }
    emit ErgebnisListReceived(list, from);
}

void TolkaProtocol::recvTrainingsZeiten(const uchar* d, int size, const TolkaAddress& from)
{
    if (!hasSize(GroupAnzeige, SubTrainingsZeiten, size, TrainingsHeadSize))
        return;
    TrainingsData training;
    training.start = time_t(get32(d + 4));
    training.end = time_t(get32(d + 8));
    training.third = time_t(get32(d + 12));
    const time_t stamp = time_t(get32(d + 16)) + delaySeconds(packetDelay());
    const int flaeche = qint32(get32(d + 24));
    // Whole entries only.
    const int n = size >= TrainingsHeadSize + TrainingsEntrySize
        ? (size - (TrainingsHeadSize + TrainingsEntrySize)) / TrainingsEntrySize + 1
        : 0;
    // A message of 200 bytes has (200 - 92) / 64 + 1 = 2 entries, and the remaining 44 bytes are
    // ignored. Below 92 bytes there is no whole entry, and the signal carries only the head's
    // times.
    for (int i = 0; i < n; ++i) {
        const uchar* p = d + TrainingsHeadSize + TrainingsEntrySize * i;
        TrainingsDataEntry e;
        memset(&e, 0, sizeof(e));
        e.time = time_t(get32(p));
        copyTextField(e.name, 60, reinterpret_cast<const char*>(p + 4), 60);
        training.entries.append(e);
    }
    emit TrainingsZeitenReceived(stamp, flaeche, training, from);
}

void TolkaProtocol::recvRecord(const uchar* d, int size)
{
    if (size != RecordMsgSize) {
        qDebug(">>>>>>>>> TolkaProtocol::recvRecord  INVALID size <<<<<<<<<<<<");
        return;
    }
    const int nr = get16(d + 4);
    const QString name = fromUtf8OrLatin1(reinterpret_cast<const char*>(d + 6), RecordMsgSize - 6);
    qDebug("TolkaProtocol::recvRecord %d %s", nr, qPrintable(name));
    emit RecordReceived(nr, name);
}
