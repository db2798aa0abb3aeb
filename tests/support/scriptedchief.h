#ifndef SCRIPTEDCHIEF_H
#define SCRIPTEDCHIEF_H

#include "core/wertunglistedb.h"
#include "net/tolkaaddress.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class TolkaNetIo;
class TolkaProtocol;
class QSocketNotifier;
struct Wettkampf_t;
struct NetStarter_t;
class StartErgebnisList;

// The Chief of one floor as a test peer, on the program's own transport and message layer. It
// plays the Chief's side of the office handshake: it answers a competition request (3/2) with its
// competition (4/1), takes the qualification list (3/4), answers a result-list request (3/3) with
// its result list (2/5), answers every routine sheet (4/3) with a StarterResponse (4/9), answers a
// request for one start number's result (3/1) by sending its last result of it again, and sends
// whole results, officials, texts and display traffic on command.
//
// Run as a child of a test binary (see NetPeerProcess):
//   <test> --scripted-chief 1 FLOOR 0 HOST
// The same program with kind 4 (Anzeige) is a display that reports what reaches it.
// Output lines: "ready", "new K A I", "lost K A I", "got 3/1 N", "got 3/2", "got 3/3", "got 3/4 N",
// "got 4/1 NAME", "got 4/3 NR STATUS NAME", "got 2/5 N", "got 2/7 NR CATEGORY", "got 2/10 N", "sent 4/1", "sent 2/5 N",
// "sent 4/9 NR", "sent 5/1 NR SEQ", "acked SEQ" and "failed SEQ" (the transport's verdict on a DATA it sent); after
// "timing on" also "time 5/1 NR NS" and "time 2/5 N NS" with the system's monotonic clock in nanoseconds. Commands (one
// per line on stdin):
//   wettkampf YYYY-MM-DD NAME...   the competition it answers 3/2 with; "wettkampf none": never answers
//   list NR:RESULT ...             its result list for 3/3 (results in hundredths, -100000 unscored);
//                                  "list none": never answers; "list" alone: an empty list
//   answer ok|silent|error TEXT    how it answers routine sheets
//   result NR PANELS SEED [name=X] [sex=N] [ak=N] [u0=CODE]
//                                  a whole result (5/1) for a sheet it received, one block per panel;
//                                  the marks follow from SEED; the options change the head
//   officials OBMANN A1 S1 A2 S2 A3 S3   all officials (5/2)
//   text TYPE TEXT...              a text message (5/3) to the office
//   request NR...                  a display's request for starters (2/6)
//   ampel 0|1, clock SEC, stopclock, resetclock, pause 0|1   display traffic to the office's floor
//   next NR                        announces the next starter (2/1) from the sheet it holds ("sent 2/1 NR")
//   score NR STATE COUNT POINTS [EARNED]   the running score (2/2); after "timing on" "time 2/2 NR NS"
//   platz N                        the place of the last final score (2/4)
//   timing on|off, ping, quit
// Award ceremony lines: "got 2/8 ON" (a pause request at a Chief), "got 2/12 CATEGORY LIMIT" (at a display).
class ScriptedChief : public QObject
{
    Q_OBJECT

public:
    static bool wanted(int argc, char** argv);
    static int run(int argc, char** argv);

    ScriptedChief(int kind, int floor);
    ~ScriptedChief() override;

    void command(const QString& line);

    // One panel's result made from seed, as the office must store it (marks, deductions, tactical
    // entries; state 4).
    static Wertung_t panelWertung(int seed, int panel);

private slots:
    void readCommands();

private:
    struct Sheet
    {
        int startnummer = 0;
        QByteArray name;
        int sex = 0;
        int ak = 0;
        QByteArray exercises; // 240 bytes
    };

    void say(const QString& line);
    void answerWettkampf();
    void answerErgebnisList();
    void takeSheet(const NetStarter_t& sheet);
    void sendResult(const QStringList& args);
    void sendPayload(int nr, const QByteArray& payload);
    void sendNextStarter(int nr);
    static qint64 monotonicNs();

    TolkaNetIo* m_io;
    TolkaProtocol* m_proto;
    QSocketNotifier* m_stdin = nullptr;
    QByteArray m_pending;
    bool m_answerWettkampf = true;
    QString m_name = QStringLiteral("Landesmeisterschaft");
    QDate m_date = QDate(2024, 5, 11);
    bool m_answerList = true;
    QList<QPair<int, int>> m_list;
    QString m_answerMode = QStringLiteral("ok");
    QString m_answerError;
    QMap<int, Sheet> m_sheets;
    QMap<int, QByteArray> m_received; // the sheets as received (NetStarter_t), for the announcements
    QMap<int, QByteArray> m_results; // the last whole result sent of each start number, as sent
    bool m_timing = false;
};

#endif
