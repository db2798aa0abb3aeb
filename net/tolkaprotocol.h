#ifndef TOLKAPROTOCOL_H
#define TOLKAPROTOCOL_H

#include "displayrecords.h"
#include "netchiefrecords.h"
#include "tolkaaddress.h"

#include "core/addressdb.h"
#include "core/qptrlist.h"

#include <QObject>
#include <QString>
#include <ctime>

class StartErgebnisList;
struct StartErgebnisList_t;
struct Starter_t;
class TolkaNetIo;
struct Wertung_t;
typedef QPtrList<Wertung_t*> WertungList;
class Wertungsbogen;

// The message layer of the scoring network: every send operation writes one application message
// (group, sub-type, two reserved bytes, data) and hands it to the transport; every DATA payload
// the transport delivers becomes one typed signal. Pointers and references that a signal carries
// are valid only during the emission: receivers copy what they keep.
class TolkaProtocol : public QObject
{
    Q_OBJECT

public:
    enum Group { GroupClock = 1, GroupAnzeige = 2, GroupObmann = 3, GroupGericht = 4, GroupZevid = 5 };
    enum ClockSub { SubStartClock = 1, SubStopClock = 2, SubResetClock = 3, SubCountDown = 4 };
    enum AnzeigeSub {
        SubNextStarter = 1,
        SubAnzeigeWertung = 2,
        SubAmpel = 3,
        SubPlatz = 4,
        SubErgebnisList = 5,
        SubStarterRequest = 6,
        SubRequestedStarter = 7,
        SubPause = 8,
        SubTrainingsZeiten = 9,
        SubFactorList = 10,
        SubRecord = 11,
        SubSiegerehrung = 12
    };
    enum ObmannSub {
        SubRequestWertung = 1,
        SubWettkampfRequest = 2,
        SubErgebnisListRequest = 3,
        SubQualiList = 4,
        SubReady = 5
    };
    enum GerichtSub {
        SubWettkampf = 1,
        SubKampfrichter = 2,
        SubStarter = 3,
        SubCurrentUebung = 4,
        SubWbFreigeben = 5,
        SubWbAbschliessen = 6,
        SubUebungsWertung = 7,
        SubFullWertung = 8,
        SubStarterResponse = 9,
        SubStatusRequest = 10
    };
    enum ZevidSub { SubWholeWertung = 1, SubAllKampfrichter = 2, SubTextMessage = 3 };
    enum { MaxPayload = 1024, FrameSize = 4 };
    // Entries of a result list per packet: 4 + 127 * 8 = 1020 bytes.
    enum { ErgebnisEntriesPerPacket = 127, MaxTrainingsEntries = 15 };

    // The transport is not owned and must outlive the layer. Null gives a layer that sends nothing
    // (its payloads are only seen by an overriding transmit).
    explicit TolkaProtocol(TolkaNetIo* io);
    ~TolkaProtocol() override;

    // Seconds to add to a time taken when the sender queued the message: the packet's delay in
    // milliseconds, rounded.
    static int delaySeconds(int delayMs);

public slots:
    void sendStartClock(int sec, const TolkaAddress* to = nullptr);
    void sendStopClock(const TolkaAddress* to = nullptr);
    void sendResetClock(const TolkaAddress* to = nullptr);
    void sendCountDown(bool down, const TolkaAddress* to = nullptr);

    void sendNextStarter(Wertungsbogen& Wb, const TolkaAddress* to);
    void sendAnzeigeWertung(const NetStarter& starter, const TolkaAddress* to);
    void sendAmpel(bool rot, const TolkaAddress* to);
    void sendPlatz(int platz, const TolkaAddress* to);
    void sendPause(bool on, const TolkaAddress* to);
    // As many packets as the list needs; header and pause entries are not sent.
    void sendErgebnisList(const StartErgebnisList& list, const TolkaAddress* to);
    // The caller keeps the list at 510 numbers or fewer.
    void sendStarterRequest(const StarterRequestList& request, const TolkaAddress* to);
    // A null entry sends nothing; a null Diszi sends an empty category text.
    void sendRequestedStarter(const StartErgebnisList_t* entry, const char* Diszi, const TolkaAddress* to);
    // The first 15 entries; a null destination reaches every training-times station.
    void sendTrainingsZeiten(int flaeche, const TrainingsData& data, const TolkaAddress* to = nullptr);
    // The caller keeps the list at 255 entries or fewer.
    void sendFactorList(const FactorList& liste, const TolkaAddress* to = nullptr);
    // To the displays of the floor the start number belongs to.
    void sendRecord(int StartNr, const QString& name);
    // To the displays of floors 1, 2 and 3.
    void sendSiegerehrung(int combinedDiszi, int limit);

    // Requests and lists for a floor's Chief.
    void sendRequestWertung(short Startnummer, const TolkaAddress* to);
    void sendWettkampfRequest(const TolkaAddress* to);
    void sendErgebnisListRequest(const TolkaAddress* to);
    // The caller keeps the list at 255 entries or fewer.
    void sendQualiList(const QualiList& liste, const TolkaAddress* to);
    void sendReady(const TolkaAddress* to);

    void sendWettkampf(const Wettkampf_t& Wettkampf, const TolkaAddress* to = nullptr);
    void sendKampfrichter(
        const QString& Ansager, const QString& Schreiber, const QString& Obmann, const TolkaAddress* to = nullptr);
    // The routine sheet with its riders; a single Attest or Fehlt result travels as its status.
    void sendStarter(Wertungsbogen& Wb, const TolkaAddress* to, bool isOOC = false);
    void sendCurrentUebung(int index, const TolkaAddress* to = nullptr);
    void sendWbFreigeben(const TolkaAddress* to);
    void sendWbAbschliessen(const TolkaAddress* to);
    void sendStatusRequest(const TolkaAddress* to);
    // Always to the transport's default destination, the Chief of the own floor.
    void sendUebungsWertung(const Wertung_t& wertung, int index);
    void sendFullWertung(const Wertung_t& wertung, const TolkaAddress* to = nullptr);
    // The Chief's answer to a received sheet, which the office finds by its start number.
    void sendStarterResponse(const Starter_t& starter, const QString& error, const TolkaAddress* to = nullptr);

    // To the office: a starter's complete result (its first three panels) and the officials.
    void sendWholeWertung(Wertungsbogen& Wb);
    void sendAllKampfrichter(const QString& Obmann, const QString& Ansager1, const QString& Schreiber1,
        const QString& Ansager2, const QString& Schreiber2, const QString& Ansager3, const QString& Schreiber3);
    // At most 899 bytes of text; an invalid time is sent as the current time.
    void sendTextMessage(const NetTextMessage& message, const TolkaAddress& to);
    // A warning to the office, stamped now: the transport's own reports take this way.
    void sendTextMessage(const QString& text);

    // One DATA payload from the transport.
    void dataReceived(const void* data, int size, TolkaAddress& from);

public:
    // The messages a receiver writes to its file: acknowledged once stored (results).
    static bool storedOnReceipt(const void* data, int size);

signals:
    void startClockReceived(int sec, const TolkaAddress& from);
    void stopClockReceived(const TolkaAddress& from);
    void resetClockReceived(const TolkaAddress& from);
    void countDownReceived(bool down, const TolkaAddress& from);
    void NextStarterReceived(const NetStarterLong* starter, const TolkaAddress& from);
    void RequestedStarterReceived(const NetStarterLong* starter, const TolkaAddress& from);
    void AnzeigeWertungReceived(const NetStarter* starter, const TolkaAddress& from);
    void AmpelReceived(bool rot, const TolkaAddress& from);
    void PlatzReceived(int platz, const TolkaAddress& from);
    void PauseReceived(bool on, const TolkaAddress& from);
    void ErgebnisListReceived(StartErgebnisList& list, const TolkaAddress& from);
    void StarterRequestReceived(StarterRequestList& request, const TolkaAddress& from);
    void TrainingsZeitenReceived(
        time_t timestamp, int flaeche, const TrainingsData& training, const TolkaAddress& from);
    void FactorListReceived(FactorList& list, const TolkaAddress& from);
    void RecordReceived(int StartNr, const QString& name);
    void SiegerehrungReceived(int combinedDiszi, int limit);

    void WettkampfReceived(const Wettkampf_t& wettkampf, const TolkaAddress& from);
    // Also three times for the officials of all panels, the panel 1..3 in from.id.
    void KampfrichterReceived(
        const QString& Ansager, const QString& Schreiber, const QString& Obmann, const TolkaAddress& from);
    // The record as received, its 16-bit fields big-endian and every text terminated within its
    // field; read it as an entry with NetImport.
    void StarterReceived(const NetStarter_t& starter);
    void CurrentUebungReceived(int index, const TolkaAddress& from);
    void WbFreigebenReceived();
    void WbAbschliessenReceived();
    void UebungsWertungReceived(const NetUebungsWertung_t& wertung, const TolkaAddress& from);
    void FullWertungReceived(const Wertung_t& wertung, const TolkaAddress& from);
    // error points to a terminated copy that lives during the emission.
    void StarterResponseReceived(int startnummer, int prufsumme, const char* error, const TolkaAddress& from);
    void StatusRequestReceived(const TolkaAddress& from);
    // The panels come numbered 1..3 in Gericht; the list and its records live during the emission.
    void WholeWertungReceived(const Starter_t& starter, WertungList& wertungen, const TolkaAddress& from);
    void RequestWertungReceived(short Startnummer, const TolkaAddress& from);
    void RequestWettkampfReceived(const TolkaAddress* from);
    void RequestErgebnisListReceived(const TolkaAddress& from);
    void QualiListReceived(QualiList& liste, const TolkaAddress& from);
    void ReadyReceived(const TolkaAddress& from);
    void TextMessageReceived(const NetTextMessage& message, const TolkaAddress& from);

protected:
    // The way to the transport and the delay of the packet being handled. Tests override both to
    // capture payloads without sockets.
    virtual int transmit(const void* data, int size, const TolkaAddress* to);
    virtual int packetDelay() const;

private:
    void handleClockMsg(const uchar* data, int size, const TolkaAddress& from);
    void handleAnzeigeMsg(const uchar* data, int size, const TolkaAddress& from);
    void recvNetStarterLong(int sub, const uchar* data, int size, const TolkaAddress& from);
    void recvErgebnisList(const uchar* data, int size, const TolkaAddress& from);
    void recvTrainingsZeiten(const uchar* data, int size, const TolkaAddress& from);
    void recvRecord(const uchar* data, int size);
    void handleObmannMsg(const uchar* data, int size, const TolkaAddress& from);
    void handleGerichtMsg(const uchar* data, int size, const TolkaAddress& from);
    void handleZozozMsg(const uchar* data, int size, const TolkaAddress& from);
    void recvWettkampf(const uchar* data, int size, const TolkaAddress& from);
    void recvStarter(const uchar* data, int size);
    void recvWholeWertung(const uchar* data, int size, const TolkaAddress& from);
    // A message that is only its frame.
    void sendFrameOnly(int group, int sub, const TolkaAddress* to);

    // Clears the first size bytes of the send buffer and writes the frame.
    uchar* begin(int group, int sub, int size);
    void send(int size, const TolkaAddress* to);
    void sendFlag(int sub, bool on, const TolkaAddress* to);
    // Converts the record to network order and sends it as the message sub.
    void sendNetStarterLong(int sub, NetStarterLong& rec, const TolkaAddress* to);
    // False (with a debug line) when a message is shorter than the bytes it must carry.
    static bool hasSize(int group, int sub, int size, int needed);

    TolkaNetIo* m_io;
    // The competition of the last message 4/1, passed by WettkampfReceived.
    Wettkampf_t m_wettkampf;
    // One buffer for every message; the transport copies a payload before sendUserData returns.
    uchar m_buffer[MaxPayload];
};

#endif
