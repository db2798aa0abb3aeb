/*
 * Runs a Chief as a process of its own that a test steers through text. Lines on standard input
 * become messages to the office, and what arrives from the network is printed on standard output
 * as lines such as "got", "sent" or "acked". Sheets received are remembered by start number and
 * supply the names and exercises of later results, scores and announcements. Everything runs in
 * one event loop, so commands and network signals take turns.
 */
#include "scriptedchief.h"

#include "core/addressdb.h"
#include "core/lumohelpers.h"
#include "net/netchiefrecords.h"
#include "net/tolkanetio.h"
#include "net/tolkaprotocol.h"
#include "scoring/startergebnislist.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QtEndian>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sched.h>
#include <unistd.h>

bool ScriptedChief::wanted(int argc, char** argv)
{
    // run() reads argv[5] without looking at argc, so it may be called only when this returned
    // true.
    return argc > 5 && strcmp(argv[1], "--scripted-chief") == 0;
}

int ScriptedChief::run(int argc, char** argv)
{
    // A host name of its own before the transport announces it: a name set later would leave the
    // peers a second, silent entry under the first one.
    if (unshare(CLONE_NEWUTS) != 0 || sethostname(argv[5], strlen(argv[5])) != 0) {
        // Setting the name needs the privilege to create a UTS namespace. The new namespace keeps
        // the name from changing for the rest of the machine.
        perror("scripted chief: host name");
        return 2;
    }
    QCoreApplication app(argc, argv);
    // Built after the application object, which the socket notifier needs for its events.
    ScriptedChief chief(atoi(argv[2]), atoi(argv[3]));
    return QCoreApplication::exec();
}

ScriptedChief::ScriptedChief(int kind, int floor)
    : m_io(new TolkaNetIo(kind, floor, 0))
    , m_proto(new TolkaProtocol(m_io))
{
    // From here on each signal is turned into one line. Addresses are printed as kind, area and
    // id.
    connect(m_io, &TolkaNetIo::newApp, this, [this](AppLocation a) {
        say(QStringLiteral("new %1 %2 %3").arg(a.address.kind).arg(a.address.area).arg(a.address.id));
    });
    connect(m_io, &TolkaNetIo::TxSuccess, this, [this](int seq) { say(QStringLiteral("acked %1").arg(seq)); });
    connect(
        m_io, &TolkaNetIo::TxFailure, this, [this](int seq, QString) { say(QStringLiteral("failed %1").arg(seq)); });
    connect(m_io, &TolkaNetIo::appLost, this, [this](AppLocation a) {
        say(QStringLiteral("lost %1 %2 %3").arg(a.address.kind).arg(a.address.area).arg(a.address.id));
    });
    connect(m_proto, &TolkaProtocol::RequestWettkampfReceived, this, [this](const TolkaAddress*) {
        // Printed before answering, so "got" precedes "sent" in the output.
        say(QStringLiteral("got 3/2"));
        answerWettkampf();
    });
    connect(m_proto, &TolkaProtocol::QualiListReceived, this, [this](QualiList& list, const TolkaAddress&) {
        say(QStringLiteral("got 3/4 %1").arg(list.size()));
        // Every threshold in the order received, as category:points.
        QStringList entries;
        // Two thresholds print as "quali 12:3000 13:2500".
        for (const NetQuali_t& q : list)
            entries << QStringLiteral("%1:%2").arg(q.combinedID).arg(q.punkte);
        say(QStringLiteral("quali ") + entries.join(QLatin1Char(' ')));
    });
    connect(m_proto, &TolkaProtocol::RequestErgebnisListReceived, this, [this](const TolkaAddress&) {
        say(QStringLiteral("got 3/3"));
        answerErgebnisList();
    });
    connect(m_proto, &TolkaProtocol::RequestWertungReceived, this, [this](short nr, const TolkaAddress&) {
        // Requests for number 0, or for one without a result so far, are only logged. Otherwise
        // the stored bytes go out unchanged, even if a newer sheet has come in since.
        say(QStringLiteral("got 3/1 %1").arg(nr));
        // Asked for one start number, a Chief sends its result of it again.
        if (nr > 0 && m_results.contains(nr))
            sendPayload(nr, m_results.value(nr));
    });
    connect(m_proto, &TolkaProtocol::WettkampfReceived, this,
        [this](const Wettkampf_t& wk, const TolkaAddress&) { say(QStringLiteral("got 4/1 ") + wk.Name); });
    connect(m_proto, &TolkaProtocol::ErgebnisListReceived, this, [this](StartErgebnisList& list, const TolkaAddress&) {
        say(QStringLiteral("got 2/5 %1").arg(list.count()));
        // Printed only after the command "timing on".
        if (m_timing)
            say(QStringLiteral("time 2/5 %1 %2").arg(list.count()).arg(monotonicNs()));
    });
    connect(
        m_proto, &TolkaProtocol::RequestedStarterReceived, this, [this](const NetStarterLong* s, const TolkaAddress&) {
            say(QStringLiteral("got 2/7 %1 %2").arg(s->starter.Startnummer).arg(QString::fromUtf8(s->Kategorie)));
        });
    connect(m_proto, &TolkaProtocol::FactorListReceived, this,
        [this](FactorList& list, const TolkaAddress&) { say(QStringLiteral("got 2/10 %1").arg(list.size())); });
    connect(m_proto, &TolkaProtocol::StarterReceived, this, [this](const NetStarter_t& sheet) { takeSheet(sheet); });

    // The award ceremony: the office's pause request at a Chief, the ceremony (category and limit as
    // the display reads the 16-bit fields, -1 every category) at a display.
    connect(m_proto, &TolkaProtocol::PauseReceived, this,
        [this](bool on, const TolkaAddress&) { say(QStringLiteral("got 2/8 %1").arg(on ? 1 : 0)); });
    connect(m_proto, &TolkaProtocol::SiegerehrungReceived, this, [this](int category, int limit) {
        // The cast restores the sign of a 16-bit field: 65535 prints as -1.
        say(QStringLiteral("got 2/12 %1 %2").arg(qint16(category)).arg(qint16(limit)));
    });

    m_stdin = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_stdin, &QSocketNotifier::activated, this, &ScriptedChief::readCommands);
    // Comes last, when the signals and standard input are connected, so a test can wait for this
    // line before it acts.
    say(QStringLiteral("ready"));
}

ScriptedChief::~ScriptedChief()
{
    // The protocol works on the transport and therefore goes first.
    delete m_proto;
    delete m_io;
}

void ScriptedChief::say(const QString& line)
{
    const QByteArray b = line.toUtf8() + '\n';
    fwrite(b.constData(), 1, size_t(b.size()), stdout);
    // Output into a pipe is buffered in blocks; without the flush a waiting test would not see the
    // line.
    fflush(stdout);
}

// Called when input is waiting, and reads once, so it does not block the event loop; input beyond
// 4096 bytes triggers the notifier again.
void ScriptedChief::readCommands()
{
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // End of input means that the other side closed the pipe; quitting then keeps the process from
    // outliving its test.
    if (n <= 0) {
        QCoreApplication::quit();
        return;
    }
    // A read may end in the middle of a line. After "pi" and then "ng\nqu", "ping" is run and "qu"
    // waits for the next read. Decoding whole lines also keeps a character of several bytes in one
    // piece.
    m_pending.append(buffer, int(n));
    int nl;
    while ((nl = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(nl)).trimmed();
        m_pending.remove(0, nl + 1);
        if (!line.isEmpty())
            command(line);
    }
}

// Expects a line that is not blank, as takeFirst() needs a word. Arguments are split at spaces,
// and value() yields an empty string for one that is left out, which toInt() reads as 0. Messages
// go to the fixed office address.
void ScriptedChief::command(const QString& line)
{
    QStringList args = line.split(' ', Qt::SkipEmptyParts);
    const QString cmd = args.takeFirst();
    const TolkaAddress office(Zevid, 0, 0);
    if (cmd == "quit") {
        QCoreApplication::quit();
    } else if (cmd == "timing") {
        m_timing = args.value(0) == "on";
    } else if (cmd == "ping") {
        m_io->ping();
    } else if (cmd == "wettkampf") {
        // "none" switches the answer off; otherwise an ISO date and the name follow, and the name
        // may have several words.
        m_answerWettkampf = args.value(0) != "none";
        if (m_answerWettkampf) {
            m_date = QDate::fromString(args.value(0), Qt::ISODate);
            m_name = args.mid(1).join(' ');
        }
    } else if (cmd == "list") {
        // "list 5:12000 7:9800" stores two pairs of start number and result. Words not of this
        // form are skipped, and "list" alone makes the answer an empty list. Each call replaces
        // the earlier pairs.
        m_answerList = args.value(0) != "none";
        m_list.clear();
        for (const QString& a : qAsConst(args)) {
            const QStringList parts = a.split(':');
            if (parts.size() == 2)
                m_list.append(qMakePair(parts[0].toInt(), parts[1].toInt()));
        }
    } else if (cmd == "answer") {
        // Used by takeSheet(): "silent" sends no response, "error" sends the rest of this line as
        // the error text, and any other word sends an empty one.
        m_answerMode = args.value(0);
        m_answerError = args.mid(1).join(' ');
    } else if (cmd == "result") {
        sendResult(args);
    } else if (cmd == "officials") {
        // Filled up to seven because operator[] below must not go past the end. Each name is a
        // single word here.
        while (args.size() < 7)
            args.append(QString());
        m_proto->sendAllKampfrichter(args[0], args[1], args[2], args[3], args[4], args[5], args[6]);
    } else if (cmd == "text") {
        NetTextMessage msg;
        msg.time = QTime::currentTime();
        msg.type = args.value(0).toInt();
        msg.text = args.mid(1).join(' ');
        m_proto->sendTextMessage(msg, office);
    } else if (cmd == "request") {
        StarterRequestList numbers;
        for (const QString& a : qAsConst(args))
            numbers.append(a.toInt());
        m_proto->sendStarterRequest(numbers, &office);
    } else if (cmd == "ampel") {
        m_proto->sendAmpel(args.value(0).toInt() != 0, &office);
    } else if (cmd == "clock") {
        m_proto->sendStartClock(args.value(0).toInt(), &office);
    } else if (cmd == "stopclock") {
        m_proto->sendStopClock(&office);
    } else if (cmd == "resetclock") {
        m_proto->sendResetClock(&office);
    } else if (cmd == "pause") {
        m_proto->sendPause(args.value(0).toInt() != 0, &office);
    } else if (cmd == "next") {
        sendNextStarter(args.value(0).toInt());
    } else if (cmd == "score") {
        NetStarter score;
        memset(&score, 0, sizeof score);
        score.Startnummer = quint16(args.value(0).toInt());
        score.State = quint8(args.value(1).toInt());
        score.UebungCount = quint8(args.value(2).toInt());
        score.Punkte = args.value(3).toInt();
        score.Erwirtschaftet = args.value(4).toInt();
        // The name comes from the sheet received under this number and stays empty when there was
        // none. At most 31 bytes of it are copied.
        const QByteArray name = m_sheets.value(score.Startnummer).name;
        memcpy(score.WbName, name.constData(), size_t(qMin(name.size(), 31)));
        // The time is taken before the send, so a measurement from it includes the sending.
        if (m_timing)
            say(QStringLiteral("time 2/2 %1 %2").arg(score.Startnummer).arg(monotonicNs()));
        m_proto->sendAnzeigeWertung(score, &office);
    } else if (cmd == "platz") {
        m_proto->sendPlatz(args.value(0).toInt(), &office);
    } else {
        say(QStringLiteral("unknown command ") + cmd);
    }
}

void ScriptedChief::answerWettkampf()
{
    // When switched off, the request has been logged but gets no answer.
    if (!m_answerWettkampf)
        return;
    Wettkampf_t wk;
    wk.Datum = m_date;
    wk.Ort = QStringLiteral("Halle");
    wk.Veranstalter = QStringLiteral("RV Halle");
    wk.Name = m_name;
    const TolkaAddress office(Zevid, 0, 0);
    m_proto->sendWettkampf(wk, &office);
    say(QStringLiteral("sent 4/1"));
}

void ScriptedChief::answerErgebnisList()
{
    if (!m_answerList)
        return;
    // Built anew for each request from the stored pairs, so the same list can be asked for
    // repeatedly.
    StartErgebnisList list;
    for (const auto& e : qAsConst(m_list)) {
        auto* entry = new StartErgebnisList_t();
        entry->Startnummer = e.first;
        entry->Ergebnis = e.second;
        list.append(entry);
    }
    const TolkaAddress office(Zevid, 0, 0);
    m_proto->sendErgebnisList(list, &office);
    say(QStringLiteral("sent 2/5 %1").arg(m_list.size()));
}

// Remembers a sheet in two forms: the decoded fields for results and scores, and the raw bytes for
// sendNextStarter(). A second sheet with the same number replaces the first.
void ScriptedChief::takeSheet(const NetStarter_t& received)
{
    Sheet s;
    s.startnummer = received.hostStartnummer();
    // The length is bounded by the field, in case the name fills it without a closing zero.
    s.name = QByteArray(received.WbName, int(qstrnlen(received.WbName, sizeof received.WbName)));
    s.sex = received.m_w;
    s.ak = received.AK;
    s.exercises = QByteArray(&received.u[0][0], int(sizeof received.u));
    m_sheets.insert(s.startnummer, s);
    m_received.insert(s.startnummer, QByteArray(reinterpret_cast<const char*>(&received), int(sizeof received)));
    say(QStringLiteral("got 4/3 %1 %2 %3").arg(s.startnummer).arg(received.status).arg(QString::fromUtf8(s.name)));
    // Checked after storing, so a result can be sent even for a sheet that was left unanswered.
    if (m_answerMode == "silent")
        return;
    Starter_t answer = Starter_t();
    answer.ID = s.startnummer;
    answer.Startnummer = s.startnummer;
    const TolkaAddress office(Zevid, 0, 0);
    m_proto->sendStarterResponse(answer, m_answerMode == "error" ? m_answerError : QString(), &office);
    say(QStringLiteral("sent 4/9 %1").arg(s.startnummer));
}

// Derives a panel's marks from seed and panel alone, so a test can work out the expected values.
// Seed 2 and panel 1 give AbzugSchw 201, AbzugAusf 143 and PKT 101, and in group 0 X 3, W 2, S 1,
// O 0 and P 10. W and O do not depend on the panel; P is 10 in every fourth group from 0 on.
Wertung_t ScriptedChief::panelWertung(int seed, int panel)
{
    Wertung_t w;
    memset(&w, 0, sizeof w);
    w.State = 4;
    w.Gericht = panel;
    w.AbzugSchw = 100 * seed + panel;
    w.AbzugAusf = 70 * seed + 3 * panel;
    for (int g = 0; g < Wertung_t::MarkGroups; ++g) {
        WertungMarks_t& m = w.marks[g];
        m.X = quint8((seed + panel + g) % 5);
        m.W = quint8((seed * 3 + g) % 4);
        m.S = quint8((panel * 7 + g) % 3);
        m.O = quint8((seed + g) % 2);
        m.P = quint8(g % 4 == 0 ? 10 : 0);
    }
    w.taktisch[0].PKT = 50 * seed + panel;
    w.taktisch[0].LFD = 1;
    w.taktisch[0].CNT = 1;
    return w;
}

// Takes start number, number of panels and seed, then optional words such as name=Anna or
// u0=1001a. These change only the local copy of the sheet, not the remembered one. Panels are
// limited to 0 to 3; with 0 the message is just frame and head.
void ScriptedChief::sendResult(const QStringList& args)
{
    const int nr = args.value(0).toInt();
    const int panels = qBound(0, args.value(1).toInt(), 3);
    const int seed = args.value(2).toInt();
    Sheet s = m_sheets.value(nr);
    s.startnummer = nr;
    // The code table must have its full 240 bytes, 30 codes of 8, because the copy into the head
    // takes a fixed size. A number without a sheet gets an empty table.
    if (s.exercises.size() != 240)
        s.exercises = QByteArray(240, '\0');
    for (const QString& a : args.mid(3)) {
        const int eq = a.indexOf('=');
        const QString key = a.left(eq), value = a.mid(eq + 1);
        if (key == "name")
            s.name = value.toUtf8();
        else if (key == "sex")
            s.sex = value.toInt();
        else if (key == "ak")
            s.ak = value.toInt();
        else if (key == "u0") {
            // Fills exactly one 8-byte field: "1001a" gets three zero bytes, and a longer code is
            // cut to seven characters so that a zero still ends it.
            QByteArray code = value.toLatin1().left(7);
            code.append(QByteArray(8 - code.size(), '\0'));
            s.exercises.replace(0, 8, code);
        }
    }

    // The message as a Chief sends it: frame, head, one block per panel.
    QByteArray payload(284 + 244 * panels, '\0');
    // The frame is four bytes, of which the last two stay zero. The head starts at 4 and the panel
    // blocks at 284 and 528, and at 772 for a third.
    payload[0] = 5;
    payload[1] = 1;
    WholeWertungHead head;
    memset(&head, 0, sizeof head);
    head.Startnummer = qToBigEndian(quint16(nr));
    head.m_w = qint8(s.sex);
    head.AK = qint8(s.ak);
    memcpy(head.WbName, s.name.constData(), size_t(qMin(s.name.size(), 31)));
    memcpy(head.u, s.exercises.constData(), sizeof head.u);
    memcpy(payload.data() + 4, &head, sizeof head);
    for (int p = 1; p <= panels; ++p) {
        Wertung_t w = panelWertung(seed, p);
        w.Startnummer = nr;
        FullWertung full;
        wertungToFull(w, full);
        // The offsets are plain numbers, so a block larger than 244 bytes would overwrite its
        // neighbour or run past the payload.
        memcpy(payload.data() + 284 + 244 * (p - 1), &full, sizeof full);
    }
    if (m_timing)
        say(QStringLiteral("time 5/1 %1 %2").arg(nr).arg(monotonicNs()));
    // Kept so that a later request for this number can be answered with the same bytes.
    m_results.insert(nr, payload);
    sendPayload(nr, payload);
}

void ScriptedChief::sendPayload(int nr, const QByteArray& payload)
{
    const TolkaAddress office(Zevid, 0, 0);
    const int seq = m_io->sendUserData(payload.constData(), payload.size(), &office);
    // Prints the start number and what the transport returned for this send; a repeat gets a line
    // of its own.
    say(QStringLiteral("sent 5/1 %1 %2").arg(nr).arg(seq));
}

void ScriptedChief::sendNextStarter(int nr)
{
    // The announcement as a Chief makes it from the sheet: frame 2/1, then the record in network order.
    NetStarter_t sheet;
    // A number without a received sheet leaves this record zero, and the announcement then carries
    // no name and a count of 0.
    memset(&sheet, 0, sizeof sheet);
    const QByteArray raw = m_received.value(nr);
    memcpy(&sheet, raw.constData(), size_t(qMin(raw.size(), int(sizeof sheet))));
    NetStarterLong rec;
    memset(&rec, 0, sizeof rec);
    rec.starter.Startnummer = quint16(nr);
    // Counts the codes that are not empty, wherever they stand in the table.
    for (const auto& code : sheet.u)
        rec.starter.UebungCount += code[0] ? 1 : 0;
    copyTextField(rec.starter.WbName, sizeof rec.starter.WbName, sheet.WbName, sizeof sheet.WbName);
    copyTextField(rec.Verein, sizeof rec.Verein, sheet.Verein, sizeof sheet.Verein);
    copyTextField(rec.Verband, sizeof rec.Verband, sheet.Verband, sizeof sheet.Verband);
    copyTextField(rec.Nation, sizeof rec.Nation, sheet.Nation, sizeof sheet.Nation);
    rec.combinedID = makeCombinedID(sheet.Diszi, sheet.m_w, sheet.AK);
    // Converts the whole record at once, so the fields must be filled in before it and not changed
    // after it.
    convertNetStarterLong(&rec);
    QByteArray payload(4 + int(sizeof rec), '\0');
    payload[0] = 2;
    payload[1] = 1;
    memcpy(payload.data() + 4, &rec, sizeof rec);
    const TolkaAddress office(Zevid, 0, 0);
    // Goes straight to the transport, past the protocol object, which is why the frame is written
    // by hand.
    m_io->sendUserData(payload.constData(), payload.size(), &office);
    say(QStringLiteral("sent 2/1 %1").arg(nr));
}

// Nanoseconds on a clock that does not jump when the time of day is set and that other processes
// on the machine share, so their readings can be compared. Only differences have a meaning.
qint64 ScriptedChief::monotonicNs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Widened before multiplying, so the product does not overflow where tv_sec has 32 bits.
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}
