// The messages between the office, a floor's Chief and the judges: groups Obmann, Gericht and Zevid
// of the message layer.

#include "tolkaprotocol.h"
#include "wirebytes.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/recordfield.h"
#include "core/reglementdb.h"
#include "core/wertunglistedb.h"
#include "scoring/wertungsbogen.h"

#include <QtEndian>
#include <cstring>

namespace {

constexpr int Frame = TolkaProtocol::FrameSize;

// The frame, 4 bytes of date, three names of 32 bytes ending at 104, and two bytes at the end.
constexpr int WettkampfMsgSize = 106;
constexpr int KampfrichterMsgSize = 100;
constexpr int StarterMsgSize = Frame + int(sizeof(NetStarter_t));
constexpr int UebungsWertungMsgSize = Frame + int(sizeof(NetUebungsWertung_t));
constexpr int FullWertungMsgSize = Frame + int(sizeof(FullWertung));
// The 12 bytes in front of the text are the frame, a 32-bit checksum, the 16-bit start number and
// one byte each for Diszi and AK.
constexpr int StarterResponseMsgSize = 268;
constexpr int StarterResponseTextOffset = 12;
constexpr int StarterResponseTextSize = 256;
constexpr int WholeWertungHeadSize = Frame + int(sizeof(WholeWertungHead));
// With the exact size test in recvWholeWertung, the panel count need not be sent: it follows from
// the message length.
constexpr int MaxWholeWertungen = 3;
// 4 + 3 * 96: one block for each of three panels, each block holding three names of 32 bytes.
constexpr int AllKampfrichterMsgSize = 292;
constexpr int KampfrichterBlockSize = 96;
constexpr int NameSize = 32;
constexpr int TextMessageTextOffset = 8;
// Includes the terminating NUL, so 899 bytes remain for text. With the 8 bytes in front the
// longest message is 908 bytes, within the payload limit.
constexpr int TextMessageTextSize = 900;

// Built on first use and kept for the life of the program, so its address can be passed as a
// destination at any time.
const TolkaAddress& officeAddress()
{
    static const TolkaAddress office(Zevid, 0, 0);
    return office;
}

// A received text of at most fieldSize bytes, of which only available bytes arrived: up to its first
// NUL, never past the field or the datagram.
QString wireText(const uchar* p, int fieldSize, int available)
{
    // A negative amount counts as 0 and gives an empty text. A text message of 20 bytes has 12
    // bytes behind its head, so 12 of the 900 possible bytes are read.
    const int n = qBound(0, qMin(fieldSize, available), fieldSize);
    return recordText(reinterpret_cast<const char*>(p), n);
}

// Takes the array by reference so that its length is known; a pointer does not compile. A text
// that fills its whole field loses its last byte.
template <size_t N> void terminate(char (&field)[N])
{
    field[N - 1] = 0;
}

// Needs 32 writable bytes at p. An empty name writes nothing and relies on begin having cleared
// the field.
void writeName(uchar* p, const QString& name)
{
    if (!name.isEmpty())
        toUtf8Buffer(reinterpret_cast<char*>(p), name, NameSize);
}

// Mark group of an exercise index: the start marks for 0 or less, the end marks from 31 on.
int markGroup(int index)
{
    // Exercises count from 1 and mark rows from 0: index 1 gives row 0 and index 30 gives row 29.
    // Every index maps to a group, so the result can be used on marks without a further range
    // test.
    if (index <= 0)
        return Wertung_t::StartGroup;
    if (index > Wertung_t::ExerciseRows)
        return Wertung_t::EndGroup;
    return index - 1;
}

} // namespace

// For messages whose type says everything. Their receivers check no size, because dataReceived has
// already made sure of the frame.
void TolkaProtocol::sendFrameOnly(int group, int sub, const TolkaAddress* to)
{
    begin(group, sub, Frame);
    send(Frame, to);
}

// Group 3: requests and lists from the office to a Chief.

void TolkaProtocol::sendRequestWertung(short Startnummer, const TolkaAddress* to)
{
    // The number is read back as a signed short, the type it has here.
    uchar* b = begin(GroupObmann, SubRequestWertung, 6);
    put16(b + 4, Startnummer);
    send(6, to);
}

void TolkaProtocol::sendWettkampfRequest(const TolkaAddress* to)
{
    sendFrameOnly(GroupObmann, SubWettkampfRequest, to);
}

void TolkaProtocol::sendErgebnisListRequest(const TolkaAddress* to)
{
    sendFrameOnly(GroupObmann, SubErgebnisListRequest, to);
}

void TolkaProtocol::sendQualiList(const QualiList& liste, const TolkaAddress* to)
{
    // At most 1020 / 4 = 255 entries; further ones are left out without a debug line, unlike in
    // sendFactorList.
    const int n = qMin(liste.count(), (MaxPayload - Frame) / 4);
    const int size = Frame + 4 * n;
    uchar* b = begin(GroupObmann, SubQualiList, size);
    for (int i = 0; i < n; ++i) {
        // Both values are cut to 16 bits and read back as signed, so negative points within that
        // range survive.
        put16(b + Frame + 4 * i, liste.at(i).combinedID);
        put16(b + Frame + 4 * i + 2, liste.at(i).punkte);
    }
    send(size, to);
}

void TolkaProtocol::sendReady(const TolkaAddress* to)
{
    sendFrameOnly(GroupObmann, SubReady, to);
}

// Handles what a Chief receives from the office. Types that consist only of a frame are passed on
// at once; the others are checked against their length or read entry by entry.
void TolkaProtocol::handleObmannMsg(const uchar* d, int size, const TolkaAddress& from)
{
    const int sub = d[1];
    switch (sub) {
    case SubRequestWertung:
        if (hasSize(GroupObmann, sub, size, 6))
            emit RequestWertungReceived(short(get16(d + 4)), from);
        break;
    case SubWettkampfRequest:
        // This signal passes a pointer to the sender's address, which is valid only while the
        // signal is being handled.
        emit RequestWettkampfReceived(&from);
        break;
    case SubErgebnisListRequest:
        emit RequestErgebnisListReceived(from);
        break;
    case SubQualiList: {
        qDebug("TolkaProtocol::handleObmannMsg TolkaQuali");
        QualiList liste;
        // Reads whole entries of 4 bytes and ignores a shorter rest. A message without entries
        // still emits an empty list.
        for (int off = Frame; off + 4 <= size; off += 4)
            liste.append(NetQuali_t { qint16(get16(d + off)), qint16(get16(d + off + 2)) });
        emit QualiListReceived(liste, from);
        break;
    }
    case SubReady:
        emit ReadyReceived(from);
        break;
    default:
        qDebug("TolkaProtocol::handleObmannMsg unknown sub=%d", sub);
        break;
    }
}

// Group 4: competition, officials, routine sheets and marks between the office, a Chief and its judges.

void TolkaProtocol::sendWettkampf(const Wettkampf_t& Wettkampf, const TolkaAddress* to)
{
    // The date takes one byte each for day and month and 16 bits for the year. An invalid date
    // gives zeros, from which the receiver builds an invalid date again. The texts sit at 8, 40
    // and 72, offsets that recvWettkampf repeats as plain numbers, so both must change together.
    uchar* b = begin(GroupGericht, SubWettkampf, WettkampfMsgSize);
    b[4] = uchar(Wettkampf.Datum.day());
    b[5] = uchar(Wettkampf.Datum.month());
    put16(b + 6, Wettkampf.Datum.year());
    toUtf8Buffer(reinterpret_cast<char*>(b + 8), Wettkampf.Ort, NameSize);
    toUtf8Buffer(reinterpret_cast<char*>(b + 40), Wettkampf.Veranstalter, NameSize);
    toUtf8Buffer(reinterpret_cast<char*>(b + 72), Wettkampf.Name, NameSize);
    b[104] = 1;
    send(WettkampfMsgSize, to);
}

// The names sit at 4, 36 and 68 in the order of the parameters. sendAllKampfrichter uses the same
// order within each of its blocks.
void TolkaProtocol::sendKampfrichter(
    const QString& Ansager, const QString& Schreiber, const QString& Obmann, const TolkaAddress* to)
{
    uchar* b = begin(GroupGericht, SubKampfrichter, KampfrichterMsgSize);
    writeName(b + 4, Ansager);
    writeName(b + 36, Schreiber);
    writeName(b + 68, Obmann);
    send(KampfrichterMsgSize, to);
}

// Builds the whole sheet in a local record and copies it into the buffer at the end. Riders come
// from getSportlerList, the club, association and entry names from getInfo, the classes and
// exercises from the entry, and the status from the results. Without an entry nothing is sent.
void TolkaProtocol::sendStarter(Wertungsbogen& Wb, const TolkaAddress* to, bool isOOC)
{
    const Starter_t* entry = Wb.starter;
    if (!entry) {
        qDebug("TolkaProtocol::sendStarter without a routine sheet");
        return;
    }
    NetStarter_t rec;
    // Unused rider slots and missing texts thus travel as zeros, and no leftover memory gets into
    // the message.
    memset(&rec, 0, sizeof rec);

    QPtrList<SportlerInfo*> riders;
    riders.setAutoDelete(true);
    Wb.getSportlerList(riders, false, false);
    for (const SportlerInfo* info : qAsConst(riders)) {
        // The slot is the index into the record's riders, so a rider beyond slot 5 is left out
        // rather than written past them. Riders keep their slot, and gaps between them stay zero.
        if (info->slot > 5)
            continue;
        NetSprotler_t& r = rec.sportler[info->slot];
        // Birth, start number and rule book year are the fields put into big-endian order here;
        // the receiver passes them on in that order.
        r.geburt = qToBigEndian(packSportlerBirth(info->jahrgang, info->geburtsdatum));
        r.m_w = quint8(info->m_w);
        if (!info->vorname.isEmpty())
            toUtf8Buffer(r.Vorname, info->vorname, int(sizeof r.Vorname));
        if (!info->nachname.isEmpty())
            toUtf8Buffer(r.Nachname, info->nachname, int(sizeof r.Nachname));
        // The first rider whose nation is not empty fills the field, and later riders leave it
        // alone.
        if (!rec.Nation[0])
            toUtf8Buffer(rec.Nation, info->nation, int(sizeof rec.Nation));
    }

    WbInfo info;
    // The result is kept because the texts in info are used only when getInfo succeeded; otherwise
    // the fields stay empty.
    const bool haveInfo = Wb.getInfo(info);
    if (haveInfo && !info.verein.isEmpty())
        toUtf8Buffer(rec.Verein, info.verein, int(sizeof rec.Verein));
    if (haveInfo && !info.wbName.isEmpty())
        toUtf8Buffer(rec.WbName, info.wbName, int(sizeof rec.WbName));

    // The year sent for a sheet without a rule book, or with one whose version date cannot be
    // read.
    int reglementJahr = 2006;
    if (Wb.reglement) {
        const QByteArray version = Wb.reglement->getVersion().toUtf8().left(63);
        const QDate date = dateFromText(version.constData());
        // An unreadable version date counts like a sheet without a rule book.
        if (date.isValid())
            reglementJahr = date.year();
    }
    rec.Startnummer = qToBigEndian(quint16(entry->Startnummer));
    rec.Reglement = qToBigEndian(quint16(reglementJahr));
    qDebug("Kopf: %d'%s' von '%s' Reglement =%d", entry->Startnummer, rec.WbName, rec.Verein, reglementJahr);

    rec.m_w = quint8(entry->m_w);
    rec.Diszi = quint8(entry->Diszi);
    rec.AK = quint8(entry->AK);
    if (haveInfo)
        toUtf8Buffer(rec.Verband, info.verband, int(sizeof rec.Verband));
    static_assert(sizeof rec.u == sizeof entry->u, "exercise fields travel byte for byte");
    // Copied as raw bytes without conversion, which is why the assertion above demands equal
    // sizes: a difference would shift or cut the exercises.
    memcpy(rec.u, entry->u, sizeof rec.u);

    rec.status = isOOC ? NetStarter_t::StatusOOC : NetStarter_t::StatusNone;
    // A single result in state 6 or 5 replaces the status set above, so a starter out of
    // competition who is absent travels as StatusFehlt and no longer as StatusOOC. With no result,
    // or with several, the OOC choice stands.
    if (Wb.wertungen.count() == 1) {
        const int state = Wb.wertungen.at(0)->State;
        if (state == 6)
            rec.status = NetStarter_t::StatusFehlt;
        else if (state == 5)
            rec.status = NetStarter_t::StatusAttest;
        qDebug("Attest/Fehlt = %d", int(rec.status));
    }

    uchar* b = begin(GroupGericht, SubStarter, StarterMsgSize);
    memcpy(b + Frame, &rec, sizeof rec);
    send(StarterMsgSize, to);
}

// The index travels as 16 bits although sendUebungsWertung sends its index as a single byte.
void TolkaProtocol::sendCurrentUebung(int index, const TolkaAddress* to)
{
    uchar* b = begin(GroupGericht, SubCurrentUebung, 6);
    put16(b + 4, index);
    send(6, to);
}

void TolkaProtocol::sendWbFreigeben(const TolkaAddress* to)
{
    sendFrameOnly(GroupGericht, SubWbFreigeben, to);
}

void TolkaProtocol::sendWbAbschliessen(const TolkaAddress* to)
{
    sendFrameOnly(GroupGericht, SubWbAbschliessen, to);
}

void TolkaProtocol::sendStatusRequest(const TolkaAddress* to)
{
    sendFrameOnly(GroupGericht, SubStatusRequest, to);
}

// Sends the marks of one exercise together with the deductions of the whole result, so the Chief
// can update both from one message. The index selects the mark group through markGroup and also
// travels itself, as the receiver needs it to place the marks.
void TolkaProtocol::sendUebungsWertung(const Wertung_t& wertung, int index)
{
    NetUebungsWertung_t rec;
    memset(&rec, 0, sizeof rec);
    rec.AbzugSchw = qToBigEndian<qint32>(wertung.AbzugSchw);
    rec.AbzugAusf = qToBigEndian<qint32>(wertung.AbzugAusf);
    rec.Startnummer = qToBigEndian<quint16>(quint16(wertung.Startnummer));
    rec.index = quint8(index);
    rec.State = quint8(wertung.State);
    // For index 0 these are the start marks, for index 1 the marks of row 0. The number of bytes
    // copied is that of the record's field, so a mark group in Wertung_t must be at least as
    // large.
    memcpy(rec.marks, &wertung.marks[markGroup(index)], sizeof rec.marks);
    for (const WertungTaktisch_t& t : wertung.taktisch) {
        // The first tactical entry with this number is taken. If there is none, PKT and CNT stay
        // 0, which the receiver cannot tell from an entry with zero values.
        if (int(t.LFD) == index) {
            rec.PKT = qToBigEndian<qint32>(t.PKT);
            rec.CNT = t.CNT;
            break;
        }
    }
    uchar* b = begin(GroupGericht, SubUebungsWertung, UebungsWertungMsgSize);
    memcpy(b + Frame, &rec, sizeof rec);
    // Always to the transport's default destination, the Chief of the own floor.
    send(UebungsWertungMsgSize, nullptr);
}

// wertungToFull prepares the record for the wire and fullToWertung reads it on the other side, so
// a change to one needs the other. storedOnReceipt names this message as one to be acknowledged
// after handling.
void TolkaProtocol::sendFullWertung(const Wertung_t& wertung, const TolkaAddress* to)
{
    FullWertung full;
    wertungToFull(wertung, full);
    uchar* b = begin(GroupGericht, SubFullWertung, FullWertungMsgSize);
    memcpy(b + Frame, &full, sizeof full);
    send(FullWertungMsgSize, to);
}

// The length is the same with and without an error: an empty error leaves the text field at zeros,
// which the receiver reads as an empty string.
void TolkaProtocol::sendStarterResponse(const Starter_t& starter, const QString& error, const TolkaAddress* to)
{
    uchar* b = begin(GroupGericht, SubStarterResponse, StarterResponseMsgSize);
    put32(b + 4, starter.Prufsumme);
    // The office matches the answer to the sheet it sent by start number.
    put16(b + 8, starter.Startnummer);
    // These two bytes travel with the answer, but handleGerichtMsg does not pass them on.
    b[10] = uchar(starter.Diszi);
    b[11] = uchar(starter.AK);
    if (!error.isEmpty())
        toUtf8Buffer(reinterpret_cast<char*>(b + StarterResponseTextOffset), error, StarterResponseTextSize);
    send(StarterResponseMsgSize, to);
}

// Handles the messages of competition, sheets and marks, for the office's side as well as the
// Chief's and the judges'. Fixed records are checked for their full length before they are copied;
// longer messages are accepted and their rest is ignored.
void TolkaProtocol::handleGerichtMsg(const uchar* d, int size, const TolkaAddress& from)
{
    const int sub = d[1];
    switch (sub) {
    case SubWettkampf:
        recvWettkampf(d, size, from);
        break;
    case SubKampfrichter: {
        if (!hasSize(GroupGericht, sub, size, KampfrichterMsgSize))
            break;
        const QString ansager = wireText(d + 4, NameSize, NameSize);
        const QString schreiber = wireText(d + 36, NameSize, NameSize);
        const QString obmann = wireText(d + 68, NameSize, NameSize);
        qDebug("Kampfrichter: %s, %s, %s", qUtf8Printable(ansager), qUtf8Printable(schreiber), qUtf8Printable(obmann));
        emit KampfrichterReceived(ansager, schreiber, obmann, from);
        break;
    }
    case SubStarter:
        recvStarter(d, size);
        break;
    case SubCurrentUebung:
        if (hasSize(GroupGericht, sub, size, 6))
            emit CurrentUebungReceived(int(get16(d + 4)), from);
        break;
    case SubWbFreigeben:
        emit WbFreigebenReceived();
        break;
    case SubWbAbschliessen:
        emit WbAbschliessenReceived();
        break;
    case SubUebungsWertung: {
        if (!hasSize(GroupGericht, sub, size, UebungsWertungMsgSize))
            break;
        NetUebungsWertung_t rec;
        // Copied out of the payload because the record is converted in place and the payload is
        // const.
        memcpy(&rec, d + Frame, sizeof rec);
        // Four fields are put into host order; the marks and the single-byte fields need no
        // conversion. Receivers thus get this record ready to use, unlike the one from
        // recvStarter.
        rec.AbzugSchw = qFromBigEndian(rec.AbzugSchw);
        rec.AbzugAusf = qFromBigEndian(rec.AbzugAusf);
        rec.PKT = qFromBigEndian(rec.PKT);
        rec.Startnummer = qFromBigEndian(rec.Startnummer);
        emit UebungsWertungReceived(rec, from);
        break;
    }
    case SubFullWertung: {
        if (!hasSize(GroupGericht, sub, size, FullWertungMsgSize))
            break;
        FullWertung full;
        memcpy(&full, d + Frame, sizeof full);
        Wertung_t wertung;
        fullToWertung(full, wertung);
        emit FullWertungReceived(wertung, from);
        break;
    }
    case SubStarterResponse: {
        if (!hasSize(GroupGericht, sub, size, StarterResponseTextOffset))
            break;
        // The text is handed on as a C string, so it is copied and terminated here.
        const int available = qMin(size - StarterResponseTextOffset, StarterResponseTextSize - 1);
        const char* text = reinterpret_cast<const char*>(d + StarterResponseTextOffset);
        // Takes the text up to its first NUL, at most 255 bytes; the byte array adds the
        // terminator. A message of exactly 12 bytes gives an empty error. The array must live
        // until the emission below has returned, as the signal carries a pointer into it.
        const QByteArray error(text, int(qstrnlen(text, uint(available))));
        // The start number comes first in the signal, although the checksum comes first on the
        // wire.
        emit StarterResponseReceived(int(get16(d + 8)), int(get32(d + 4)), error.constData(), from);
        break;
    }
    case SubStatusRequest:
        emit StatusRequestReceived(from);
        break;
    default:
        qDebug("TolkaProtocol::handleGerichtMsg unknown sub=%d", sub);
        break;
    }
}

// Fills the member rather than a local object, so the last competition stays stored after the
// signal. The signal refers to this member, and the next such message overwrites it. Fields not
// set here keep their values.
void TolkaProtocol::recvWettkampf(const uchar* d, int size, const TolkaAddress& from)
{
    // Byte 104 carries nothing the receiver reads.
    if (!hasSize(GroupGericht, SubWettkampf, size, 104))
        return;
    // Numbers that form no calendar date give an invalid date, and the message is still reported.
    m_wettkampf.Datum = QDate(get16(d + 6), d[5], d[4]);
    m_wettkampf.Ort = wireText(d + 8, NameSize, NameSize);
    m_wettkampf.Veranstalter = wireText(d + 40, NameSize, NameSize);
    m_wettkampf.Name = wireText(d + 72, NameSize, NameSize);
    emit WettkampfReceived(m_wettkampf, from);
}

// Takes no sender address, so the signal does not tell where the sheet came from. Only the size is
// tested; the values in the record are passed on as they arrived.
void TolkaProtocol::recvStarter(const uchar* d, int size)
{
    if (!hasSize(GroupGericht, SubStarter, size, StarterMsgSize))
        return;
    // A copy: aligned for its 16-bit fields, and every text terminated within its field, so a
    // receiver can read the record as C strings. The 16-bit fields stay big-endian as received.
    NetStarter_t rec;
    memcpy(&rec, d + Frame, sizeof rec);
    terminate(rec.Verein);
    terminate(rec.WbName);
    for (NetSprotler_t& r : rec.sportler) {
        terminate(r.Vorname);
        terminate(r.Nachname);
    }
    terminate(rec.Verband);
    terminate(rec.Nation);
    for (char(&u)[8] : rec.u)
        terminate(u);
    emit StarterReceived(rec);
}

// Group 5: what the Chiefs send to the office.

void TolkaProtocol::sendWholeWertung(Wertungsbogen& Wb)
{
    // Sends one head followed by up to three results, one per panel in list order. The order
    // matters: recvWholeWertung numbers the panels by position. A starter without results is sent
    // as the head alone, which the receiver accepts.
    const Starter_t* entry = Wb.starter;
    if (!entry) {
        qDebug("TolkaProtocol::sendWholeWertung without a routine sheet");
        return;
    }
    WholeWertungHead head;
    memset(&head, 0, sizeof head);
    head.Startnummer = qToBigEndian(quint16(entry->Startnummer));
    head.m_w = qint8(entry->m_w);
    head.AK = qint8(entry->AK);
    // Decodes the stored name, whether UTF-8 or Latin-1, and writes it as UTF-8, so the office
    // receives one encoding.
    toUtf8Buffer(head.WbName, fromUtf8OrLatin1(entry->WbName, int(sizeof entry->WbName)), int(sizeof head.WbName));
    memcpy(head.u, entry->u, sizeof head.u);
    qDebug("sendWholeWertung (%d)", Wb.wertungen.count());

    const int n = qMin(Wb.wertungen.count(), MaxWholeWertungen);
    const int size = WholeWertungHeadSize + n * int(sizeof(FullWertung));
    uchar* b = begin(GroupZevid, SubWholeWertung, size);
    memcpy(b + Frame, &head, sizeof head);
    for (int i = 0; i < n; ++i) {
        // Each result is converted in a record of its own and then copied, because its place in
        // the byte buffer need not be aligned for the struct.
        FullWertung full;
        wertungToFull(*Wb.wertungen.at(i), full);
        memcpy(b + WholeWertungHeadSize + i * int(sizeof full), &full, sizeof full);
    }
    send(size, &officeAddress());
}

void TolkaProtocol::sendAllKampfrichter(const QString& Obmann, const QString& Ansager1, const QString& Schreiber1,
    const QString& Ansager2, const QString& Schreiber2, const QString& Ansager3, const QString& Schreiber3)
{
    // The blocks start at 4, 100 and 196, and the last ends at 292. The Obmann is repeated in each
    // of them, so the receiver can report each panel without looking at another block.
    uchar* b = begin(GroupZevid, SubAllKampfrichter, AllKampfrichterMsgSize);
    const QString* names[3][2] = { { &Ansager1, &Schreiber1 }, { &Ansager2, &Schreiber2 }, { &Ansager3, &Schreiber3 } };
    for (int k = 0; k < 3; ++k) {
        uchar* block = b + 4 + k * KampfrichterBlockSize;
        writeName(block, *names[k][0]);
        writeName(block + NameSize, *names[k][1]);
        writeName(block + 2 * NameSize, Obmann);
    }
    send(AllKampfrichterMsgSize, &officeAddress());
}

// Clears room for the longest text but sends just the part in use. A text of 5 bytes makes a
// message of 8 + 5 + 1 = 14 bytes, including its NUL.
void TolkaProtocol::sendTextMessage(const NetTextMessage& message, const TolkaAddress& to)
{
    const QTime time = message.time.isValid() ? message.time : LumoClock::instance().currentDateTime().time();
    uchar* b = begin(GroupZevid, SubTextMessage, TextMessageTextOffset + TextMessageTextSize);
    b[4] = uchar(time.hour());
    b[5] = uchar(time.minute());
    b[6] = uchar(time.second());
    b[7] = uchar(message.type);
    char* text = reinterpret_cast<char*>(b + TextMessageTextOffset);
    // Must end the text with a NUL within the field, because strlen below determines the message
    // length from it.
    toUtf8Buffer(text, message.text, TextMessageTextSize);
    send(TextMessageTextOffset + int(strlen(text)) + 1, &to);
}

void TolkaProtocol::sendTextMessage(const QString& text)
{
    NetTextMessage message;
    message.time = LumoClock::instance().currentDateTime().time();
    message.type = 2;
    message.text = text;
    sendTextMessage(message, officeAddress());
}

// Handles what the Chiefs report to the office: complete results, the officials of all panels and
// text messages.
void TolkaProtocol::handleZozozMsg(const uchar* d, int size, const TolkaAddress& from)
{
    const int sub = d[1];
    switch (sub) {
    case SubWholeWertung:
        recvWholeWertung(d, size, from);
        break;
    case SubAllKampfrichter: {
        if (!hasSize(GroupZevid, sub, size, AllKampfrichterMsgSize))
            break;
        // One message gives three signals, one per panel, also for panels whose names are empty.
        for (int k = 1; k <= 3; ++k) {
            const uchar* block = d + 4 + (k - 1) * KampfrichterBlockSize;
            const QString ansager = wireText(block, NameSize, NameSize);
            const QString schreiber = wireText(block + NameSize, NameSize, NameSize);
            const QString obmann = wireText(block + 2 * NameSize, NameSize, NameSize);
            qDebug("Namen(%d.%d). %s, %s, %s", int(from.area), k, qUtf8Printable(ansager), qUtf8Printable(schreiber),
                qUtf8Printable(obmann));
            // The panel travels in the sender's id.
            const TolkaAddress panel(from.kind, from.area, k);
            emit KampfrichterReceived(ansager, schreiber, obmann, panel);
        }
        break;
    }
    case SubTextMessage: {
        // The head of 8 bytes is enough, and the text may be missing. Its length is limited by the
        // bytes that arrived, so a text without a NUL is read correctly too.
        if (!hasSize(GroupZevid, sub, size, TextMessageTextOffset))
            break;
        NetTextMessage message;
        // An hour, minute or second out of range gives an invalid time, which is passed on with
        // the message.
        message.time = QTime(d[4], d[5], d[6]);
        message.type = d[7];
        message.text = wireText(d + TextMessageTextOffset, TextMessageTextSize, size - TextMessageTextOffset);
        emit TextMessageReceived(message, from);
        break;
    }
    default:
        qDebug("TolkaProtocol::handleZozozMsg unknown sub=%d", sub);
        break;
    }
}

// Rebuilds the starter and its panel results from one message. Unlike most handlers it accepts no
// extra bytes: behind the head there must be a whole number of results, as their count comes from
// the length alone. A head without results is valid and gives an empty list.
void TolkaProtocol::recvWholeWertung(const uchar* d, int size, const TolkaAddress& from)
{
    const int fullSize = int(sizeof(FullWertung));
    if (size < WholeWertungHeadSize || (size - WholeWertungHeadSize) % fullSize != 0) {
        qDebug("recvWholeWertung: invalid size %d != %ld", size - WholeWertungHeadSize, long(fullSize));
        return;
    }
    const int n = (size - WholeWertungHeadSize) / fullSize;

    WholeWertungHead head;
    memcpy(&head, d + Frame, sizeof head);
    Starter_t starter;
    // Starter fields that the head does not carry reach the receiver as zeros, and the texts
    // copied below find their terminator already in place.
    memset(&starter, 0, sizeof starter);
    starter.Startnummer = qFromBigEndian(head.Startnummer);
    starter.m_w = head.m_w;
    starter.AK = head.AK;
    // Stops one byte before the end of the field, so a name without a NUL leaves its last byte
    // out.
    memcpy(starter.WbName, head.WbName, qstrnlen(head.WbName, sizeof head.WbName - 1));
    memcpy(starter.u, head.u, sizeof starter.u);
    for (char(&u)[8] : starter.u)
        terminate(u);

    WertungList wertungen;
    // The list owns the results and deletes them after the signal has returned, so a receiver that
    // wants to keep one must copy it.
    wertungen.setAutoDelete(true);
    for (int i = 0; i < n; ++i) {
        FullWertung full;
        memcpy(&full, d + WholeWertungHeadSize + i * fullSize, sizeof full);
        Wertung_t* w = new Wertung_t;
        fullToWertung(full, *w);
        // Set after the conversion, so the position in the message decides the panel number
        // whatever the conversion filled in.
        w->Gericht = i + 1;
        wertungen.append(w);
    }
    emit WholeWertungReceived(starter, wertungen, from);
}
