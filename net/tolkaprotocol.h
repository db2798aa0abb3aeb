#ifndef TOLKAPROTOCOL_H
#define TOLKAPROTOCOL_H

#include "displayrecords.h"
#include "tolkaaddress.h"

#include <QObject>
#include <QString>
#include <ctime>

class StartErgebnisList;
struct StartErgebnisList_t;
class TolkaNetIo;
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

    // One DATA payload from the transport.
    void dataReceived(const void* data, int size, TolkaAddress& from);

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

    // Clears the first size bytes of the send buffer and writes the frame.
    uchar* begin(int group, int sub, int size);
    void send(int size, const TolkaAddress* to);
    void sendFlag(int sub, bool on, const TolkaAddress* to);
    // Converts the record to network order and sends it as the message sub.
    void sendNetStarterLong(int sub, NetStarterLong& rec, const TolkaAddress* to);
    // False (with a debug line) when a message is shorter than the bytes it must carry.
    static bool hasSize(int group, int sub, int size, int needed);

    TolkaNetIo* m_io;
    // One buffer for every message; the transport copies a payload before sendUserData returns.
    uchar m_buffer[MaxPayload];
};

#endif
