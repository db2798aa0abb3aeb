#include "zozoznetengine.h"

#include "notification.h"
#include "zozozresultfile.h"

#include "core/lumoallornothing.h"
#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/recordfield.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "net/statuslabel.h"
#include "net/tolkanetio.h"
#include "net/tolkaprotocol.h"
#include "scoring/startergebnislist.h"
#include "scoring/wertungsbogen.h"

#include <QMessageBox>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QThread>
#include <cstring>
#include <optional>

namespace {
const int tickMs = 1000;
const int replyTimeoutMs = 5000;
const int statusMs = 10000;
// What the status line keeps for its messages beside the waiting results, at least; a longer
// message, with the bar's margins around it.
const int newsRoom = 300;
const int newsMargins = 16;

// Lock bookkeeping of the sheet queue, for the log only: the modal boxes of the queue run nested
// event loops, and a lock taken again from inside one would show up here.
int queueLockCount = 0;
QThread* queueLockThread = nullptr;

TolkaAddress chiefOf(int floor)
{
    return TolkaAddress(Chief, floor, 0);
}

TolkaAddress anzeigeOf(int floor)
{
    return TolkaAddress(Anzeige, floor, 0);
}

// A peer's "not reachable" pop-up stays until read, or until the peer is heard again.
QString lostCause(const TolkaAddress& peer)
{
    return QStringLiteral("lost %1").arg(peer.statisticKey());
}

// A peer started again; superseded when it starts again once more.
QString restartCause(const TolkaAddress& peer)
{
    return QStringLiteral("restarted %1").arg(peer.statisticKey());
}

// Two programs answer with a peer's address and host; superseded when that is found once more.
QString doubledCause(const TolkaAddress& peer)
{
    return QStringLiteral("doubled %1").arg(peer.statisticKey());
}

// A terminal's text message, superseded by the same message of the same terminal.
QString saidCause(const TolkaAddress& peer, const NetTextMessage& msg)
{
    return QStringLiteral("said %1 %2 %3")
        .arg(QString::number(peer.statisticKey()), QString::number(msg.type), msg.text);
}

// Whether a box about the result of key was told within the span its Chief sends copies of it;
// remember: a box is told now, and the copies of that span show none.
bool toldLately(QHash<ResultKey, qint64>& toldUntil, const ResultKey& key, bool remember)
{
    const qint64 now = LumoClock::instance().nowMs();
    if (toldUntil.value(key, now) > now)
        return true;
    if (remember)
        toldUntil.insert(key, now + ZozozWaitingResults::giveUpMs());
    return false;
}

// "Der Starter 'NAME', Startnummer NR konnte nicht an den Chief gesendet werden." with the reason.
QString notSentText(const Starter_t& sheet, const QString& reason)
{
    return ZozozNetEngine::tr("Der Starter '<b>%1</b>', Startnummer <b>%2</b> konnte nicht an den Chief gesendet "
                              "werden.<br><br><b>%3</b><br><br>")
        .arg(fieldValue(sheet.WbName).toHtmlEscaped())
        .arg(sheet.Startnummer)
        .arg(reason);
}

// The Chief's competition is the office's: the Chief keeps the start of the name, and the date.
bool sameCompetition(const WettkampfEintrag_t& own, const QString& name, const QDate& date)
{
    return own.Name.startsWith(name) && own.Datum == date;
}

// A settings read just made met another program holding the file (it gave the default).
bool settingHeld(VararazavIzidaDB* db)
{
    return db && db->failedOnLock();
}
} // namespace

ZozozNetEngine::ZozozNetEngine(VararazavIzidaDB* database, ReglementDB* rules, QWidget* parent)
    : TolkaStatusBar(new TolkaNetIo(NetMon, 0, 0), parent)
    , db(database)
    , reglement(rules)
    , stateTimer(this)
    , replyTimer(this)
    , starter(Starter_t())
{
    netio = m_transport;
    memset(officials, 0, sizeof officials);
    sheet = new Wertungsbogen(db, &starter, reglement, nullptr);

    connect(netio, &TolkaNetIo::Warning, this, &ZozozNetEngine::displayWarning, Qt::QueuedConnection);
    setSizeGripEnabled(false);
    show();
    connect(netio, &TolkaNetIo::networkAlert, this, &TolkaStatusBar::showAlert, Qt::QueuedConnection);

    for (int i = 0; i < Floors; ++i) {
        FloorMirror& m = mirrors[i];
        memset(&m, 0, sizeof m);
        m.starter.starter.Startnummer = quint16(100 * (i + 1));
        toUtf8Buffer(m.starter.starter.WbName, tr("Fläche %1").arg(i + 1), sizeof m.starter.starter.WbName);
        toUtf8Buffer(m.starter.Kategorie, QStringLiteral("Kunstrad- / Einradsport"), sizeof m.starter.Kategorie);
        m.red = 1;
    }

    connect(netio, &TolkaNetIo::appLost, this, &ZozozNetEngine::appLost);
    connect(netio, &TolkaNetIo::sessionUnclear, this, &ZozozNetEngine::sessionUnclear);
    connect(netio, &TolkaNetIo::twoPrograms, this, &ZozozNetEngine::twoPrograms);
    connect(netio, &TolkaNetIo::newApp, this, &ZozozNetEngine::newApp);
    connect(netio, &TolkaNetIo::ownAddrChanged, this, &ZozozNetEngine::ownAddrChanged);

    connect(&stateTimer, &LumoTimer::timeout, this, &ZozozNetEngine::stateMachine);
    stateTimer.setInterval(tickMs);
    stateTimer.start();
    connect(&replyTimer, &LumoTimer::timeout, this, &ZozozNetEngine::wbTxError);
    replyTimer.setSingleShot(true);
    waiting = new ZozozWaitingResults(
        db, [this](const ReceivedResult& r, Copy copy, QString& reason) { return takeResult(r, copy, reason); },
        [this](const ResultKey& key) {
            if (!netio->hasApp(chiefOf(key.floor)))
                return false;
            requestWertungen(key.floor, key.startNr);
            return true;
        },
        [this](QHash<int, QString>& byStartNr) { return ZozozResultFile::held(db, byStartNr); }, this);
    connect(waiting, &ZozozWaitingResults::warning, this, &ZozozNetEngine::warningToShow);
    connect(waiting, &ZozozWaitingResults::stored, this,
        [](const QString& title, const QString& text) { Notification::information(title, text, -1); });
    // Beside whatever else the line tells, as long as any result waits: before the lamps, after
    // the one text label of the bar.
    waitingLine = new StatusText(this);
    waitingLine->setObjectName(QStringLiteral("waitingResults"));
    waitingLine->hide();
    insertPermanentWidget(1, waitingLine);
    connect(waiting, &ZozozWaitingResults::lineChanged, this, [this](const QString& text) {
        waitingLine->setText(text);
        fitWaitingLine();
    });
    connect(this, &QStatusBar::messageChanged, this, [this] { fitWaitingLine(); });

    proto = new TolkaProtocol(netio);
    connect(proto, &TolkaProtocol::AmpelReceived, this, qOverload<bool, const TolkaAddress&>(&ZozozNetEngine::Ampel));
    connect(proto, &TolkaProtocol::startClockReceived, this, &ZozozNetEngine::start);
    connect(proto, &TolkaProtocol::stopClockReceived, this, &ZozozNetEngine::stop);
    connect(
        proto, &TolkaProtocol::resetClockReceived, this, qOverload<const TolkaAddress&>(&ZozozNetEngine::resetClock));
    connect(proto, &TolkaProtocol::NextStarterReceived, this,
        qOverload<const NetStarterLong*, const TolkaAddress&>(&ZozozNetEngine::NextStarter));
    connect(proto, &TolkaProtocol::AnzeigeWertungReceived, this,
        qOverload<const NetStarter*, const TolkaAddress&>(&ZozozNetEngine::AnzeigeWertung));
    connect(proto, &TolkaProtocol::PlatzReceived, this, &ZozozNetEngine::PlatzReceived);
    connect(proto, &TolkaProtocol::PauseReceived, this, &ZozozNetEngine::PauseReceived);
    connect(proto, &TolkaProtocol::WholeWertungReceived, this, &ZozozNetEngine::wholeWertungReceived);
    connect(proto, &TolkaProtocol::KampfrichterReceived, this, &ZozozNetEngine::KampfrichterReceived);
    connect(proto, &TolkaProtocol::StarterResponseReceived, this, &ZozozNetEngine::wbResponseReceived);
    connect(proto, &TolkaProtocol::TextMessageReceived, this, &ZozozNetEngine::TextMessage);
    connect(proto, &TolkaProtocol::WettkampfReceived, this, &ZozozNetEngine::WettkampfReceived);
    connect(proto, &TolkaProtocol::ErgebnisListReceived, this, &ZozozNetEngine::ErgebnisListReceived);

    if (db)
        connect(db, &MeldeListeDB::signalStarterChanged, this, &ZozozNetEngine::sendStarter);
    connect(proto, &TolkaProtocol::StarterRequestReceived, this, &ZozozNetEngine::StarterRequest);
    connect(this, &ZozozNetEngine::warningToShow, this, &ZozozNetEngine::displayWarning, Qt::QueuedConnection);
}

ZozozNetEngine::~ZozozNetEngine()
{
    stateTimer.stop();
    replyTimer.stop();
    delete sheet;
    delete proto;
    proto = nullptr;
    delete netio;
    netio = nullptr;
}

void ZozozNetEngine::fitWaitingLine()
{
    // What the lamps leave, less the room of the message beside it (at least a third of the bar);
    // cut short beyond, the whole text on hovering. The competition's text gives way first.
    if (!waitingLine)
        return;
    int lamps = 0;
    for (const StatusLabel* l : findChildren<StatusLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (l->isVisible())
            lamps += l->width() + style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    const int news = qMax(newsRoom, fontMetrics().horizontalAdvance(currentMessage()) + newsMargins);
    const int room = qMax(width() / 3, width() - lamps - news);
    waitingLine->setFixedWidth(qMin(waitingLine->sizeHint().width(), room));
    waitingLine->setVisible(!waitingLine->text().isEmpty());
}

void ZozozNetEngine::resizeEvent(QResizeEvent* event)
{
    TolkaStatusBar::resizeEvent(event);
    fitWaitingLine();
}

StatusLabel* ZozozNetEngine::lamp(int floor) const
{
    return judgeLamp(floor);
}

int ZozozNetEngine::areaIndexOf(const TolkaAddress& from)
{
    return from.area >= 1 && from.area <= Floors ? from.area - 1 : -1;
}

int ZozozNetEngine::floorsInUse()
{
    const LumoDB::BriefWaits brief(db);
    const int floors = getAreaCount();
    return settingHeld(db) ? int(Floors) : floors;
}

int ZozozNetEngine::floorState(int area) const
{
    return area >= 0 && area < Floors ? state[area] : 0;
}

int ZozozNetEngine::floorCounter(int area) const
{
    return area >= 0 && area < Floors ? counter[area] : 0;
}

const FloorMirror* ZozozNetEngine::floorMirror(int area) const
{
    return area >= 0 && area < Floors ? &mirrors[area] : nullptr;
}

void ZozozNetEngine::nextState(int area)
{
    if (area < 0 || area >= Floors)
        return;
    state[area] += 1;
    counter[area] = 0;
}

void ZozozNetEngine::languageChanged() { }

bool ZozozNetEngine::isNetworkUsable()
{
    netio->ping();
    const bool usable = netio->setOwnAddress(Zevid, 0, 0);
    if (!usable)
        showMessage(tr("Network connection unusable!"));
    return usable;
}

void ZozozNetEngine::enableWarnings(bool enable)
{
    warnings = enable;
}

void ZozozNetEngine::enableRejoin(bool rejoin)
{
    netio->enableRejoin(rejoin);
}

void ZozozNetEngine::slotReconnect()
{
    netio->slotReconnect(nullptr);
}

void ZozozNetEngine::displayWarning(const QString& text)
{
    // Every warning is rich text with outside text escaped, also one without a tag (a file's
    // refusal alone).
    LumoPrompt::instance().warn(this, QString(), text, Qt::RichText);
}

// ---- peers --------------------------------------------------------------------------------------

void ZozozNetEngine::ownAddrChanged()
{
    qDebug("ZozozNetEngine::ownAddrChanged");
    TolkaAddress own;
    netio->getOwnAddress(&own);
    if (!active) {
        active = own.kind == Zevid;
        // Peers heard while the office was only listening are greeted now, in the order heard.
        QList<AppLocation> known;
        for (const AppLocation* app : netio->appList())
            known.append(*app);
        for (const AppLocation& app : qAsConst(known))
            newApp(app);
    }
    active = own.kind == Zevid;
}

void ZozozNetEngine::newApp(const AppLocation& addr)
{
    Notification::causeGone(lostCause(addr.address));
    emit newAppPresent(addr);
    if (!active)
        return;
    const int n = addr.address.area;
    switch (addr.address.kind) {
    case Chief:
        showMessage(
            addr.startedAgain ? tr("Chief %1 wurde neu gestartet.").arg(n) : tr("Chief %1 connected.").arg(n), 5000);
        if (n >= 1 && n <= Floors) {
            counter[n - 1] = 0;
            ++floorEpoch[n - 1];
            foreignStarters[n - 1].clear();
            if (StatusLabel* l = lamp(n))
                l->startBlink();
            if (n <= floorsInUse())
                state[n - 1] = 1;
        }
        break;
    case Anzeige:
    case InfoTerm: {
        // A display started again while its greeting still waits in the send queue gets that one:
        // each packet goes to the displays of its address heard when it is sent. A stream of
        // restarts costs one greeting at a time.
        const quint32 key = addr.address.statisticKey();
        if (greetings.contains(key) && netio->inQueue(greetings.value(key)))
            break;
        const quint32 before = netio->lastSequence();
        qDebug("Infoterm connected, sending Wettkampf ...");
        WettkampfEintrag_t wk;
        bool read;
        {
            const LumoDB::BriefWaits brief(db);
            read = db && db->getWettkampfByID(&wk, getCurrentWettkampf());
        }
        if (read)
            proto->sendWettkampf(wk, &addr.address);
        qDebug("sending factors to Infoterm/Anzeige ...");
        sendFactorList(&addr.address);
        sendAllErgebnisLists(&addr);
        if (netio->lastSequence() != before)
            greetings.insert(key, nextSequence(before));
        break;
    }
    default:
        break;
    }
}

void ZozozNetEngine::appLost(const AppLocation& addr)
{
    const int n = addr.address.area;
    QList<int> held;
    bool wasOnTheWay = false;
    if (addr.address.kind == Chief) {
        // A Chief started again is greeted at once, and that says so.
        if (!addr.startedAgain)
            showMessage(tr("Chief %1 DISconnected.").arg(n), statusMs);
        if (n >= 1 && n <= Floors) {
            state[n - 1] = 0;
            ++floorEpoch[n - 1];
            foreignStarters[n - 1].clear();
            mirrors[n - 1].starter.starter.Startnummer = 0;
            wasOnTheWay = replyTimer.isActive();
            held = holdBackSheets(n - 1);
            wasOnTheWay = wasOnTheWay && !replyTimer.isActive();
        }
    }
    if (addr.address.kind != NetMon) {
        NetTextMessage msg;
        msg.time = LumoClock::instance().currentDateTime().time();
        msg.type = addr.startedAgain ? 1 : 3;
        msg.text = addr.startedAgain ? tr("Das Programm wurde neu gestartet, ohne sich abzumelden, und wird neu "
                                          "angemeldet.")
                                     : tr("Das Programm ist nicht mehr erreichbar (oder wurde beendet)");
        // One word for all the floor's sheets, instead of one failure box per sheet.
        if (!held.isEmpty()) {
            QStringList numbers;
            for (int nr : qAsConst(held))
                numbers << QString::number(nr);
            msg.text += QStringLiteral("\n\n")
                + tr("Die Wertungsbögen %1 werden gesendet, sobald der Chief wieder verbunden ist, soweit er sie "
                     "dann noch nicht hat.")
                      .arg(numbers.join(QStringLiteral(", ")));
        }
        // A loss is told until the peer is greeted again; a restart until it is read.
        tell(msg, addr.address, addr.startedAgain ? restartCause(addr.address) : lostCause(addr.address));
    }
    // The sheet on the way was the lost Chief's: the other floors' sheets go on, after the
    // transport's presence check that reported the loss (a question about a sheet runs the event
    // loop, and no presence would be checked until somebody answers it).
    if (wasOnTheWay)
        goOnWithTheQueue();
}

void ZozozNetEngine::sessionUnclear(const AppLocation& addr)
{
    const int n = addr.address.area;
    if (!active || addr.address.kind != Chief || n < 1 || n > Floors)
        return;
    showMessage(tr("Chief %1 vielleicht neu gestartet?").arg(n), statusMs);
    NetTextMessage msg;
    msg.time = LumoClock::instance().currentDateTime().time();
    msg.type = 3;
    msg.text = tr("Der Chief der Fläche %1 wurde vielleicht neu gestartet, ohne sich abzumelden. Das Büro kann das "
                  "nicht sicher erkennen und hat ihn deshalb nicht neu angemeldet.\n\nBekommt die Fläche %1 keine "
                  "Wertungsbögen mehr und kommen von ihr keine Wertungen, beenden Sie den Chief der Fläche %1 und "
                  "starten Sie ihn neu.")
                   .arg(n);
    // Gone once the Chief is greeted again or lost.
    tell(msg, addr.address, lostCause(addr.address), true);
}

void ZozozNetEngine::twoPrograms(const AppLocation& addr)
{
    if (!active || addr.address.kind == NetMon)
        return;
    const int n = addr.address.area;
    const QString host = fromUtf8OrLatin1(addr.host, int(sizeof addr.host));
    NetTextMessage msg;
    msg.time = LumoClock::instance().currentDateTime().time();
    msg.type = 3;
    if (addr.address.kind == Chief) {
        showMessage(tr("Zwei Programme melden sich als Chief %1!").arg(n), statusMs);
        msg.text = tr("Auf dem Rechner '%1' melden sich zwei Programme als Chief der Fläche %2. Das Büro kann sie "
                      "nicht auseinanderhalten und nimmt beide als diesen Chief.\n\nBeenden Sie eines der beiden "
                      "Programme.")
                       .arg(host)
                       .arg(n);
    } else {
        msg.text = tr("Auf dem Rechner '%1' melden sich zwei Programme als %2 der Fläche %3. Das Büro kann sie nicht "
                      "auseinanderhalten.\n\nBeenden Sie eines der beiden Programme.")
                       .arg(host, QString::fromLatin1(addressName(addr.address)))
                       .arg(n);
    }
    // The second program's start was taken for a restart: it was none.
    Notification::causeGone(restartCause(addr.address));
    // The office's own finding: told also with the terminals' warnings off.
    tell(msg, addr.address, doubledCause(addr.address), true);
}

QList<int> ZozozNetEngine::holdBackSheets(int area)
{
    QList<int> numbers;
    const auto hold = [&](int startNr) {
        if (!numbers.contains(startNr))
            numbers.append(startNr);
    };
    const int floor = area + 1;
    if (replyTimer.isActive() && sheetDestination.kind == Chief && sheetDestination.area == floor) {
        // No answer can come any more; waiting for the timer would only end in a failure box.
        replyTimer.stop();
        hold(starter.Startnummer);
    } else if (busy && starter.ID > 0 && starter.Startnummer / 100 == floor) {
        // Being asked about: the answer finds the floor changed and leaves the sheet here.
        hold(starter.Startnummer);
    }
    lockQueue(__LINE__);
    for (int k = 0; k < sendQueue.size();) {
        const int id = sendQueue.at(k);
        Starter_t queued;
        if (db && db->getStarterByID(queued, id) && queued.Startnummer / 100 == floor) {
            sendQueue.removeAt(k);
            hold(queued.Startnummer);
        } else {
            ++k;
        }
    }
    unlockQueue(__LINE__);
    return numbers;
}

// ---- the floor state machine --------------------------------------------------------------------

void ZozozNetEngine::stateMachine()
{
    const int i = tick % Floors;
    const TolkaAddress chief = chiefOf(i + 1);
    StatusLabel* l = lamp(i + 1);
    switch (state[i]) {
    case 0:
        if (l) {
            l->setRed();
            l->stopBlink();
        }
        break;
    case 1:
    case 5:
        if (counter[i]++ >= 2)
            nextState(i);
        break;
    case 2:
        proto->sendWettkampfRequest(&chief);
        counter[i] += 1;
        if (counter[i] % 3 == 0)
            sendWettkampf(i);
        if (counter[i] > 10)
            state[i] = StateUnusable;
        if (l)
            l->startBlink();
        break;
    case 4:
        // The thresholds are the file's: while it cannot be read, the floor waits for it.
        if (sendQualiList(chief))
            nextState(i);
        break;
    case 6:
        showMessage(tr("requesting results from Chief %1 ...").arg(i + 1), statusMs);
        proto->sendErgebnisListRequest(&chief);
        counter[i] += 1;
        if (counter[i] > 10)
            state[i] = StateUnusable;
        break;
    case 8:
        if (counter[i]-- <= 0) {
            requestWertungen(i + 1, 0);
            state[i] = StateRunning;
        }
        break;
    case StateRunning:
        if (l)
            l->stopBlink();
        break;
    case StateUnusable:
        if (l) {
            l->setRed();
            l->startBlink();
        }
        break;
    default: // 3 and 7 wait inside a question; anything above 10 does nothing
        break;
    }
    ++tick;
    // Not from inside the visit: a question about the sheet runs the event loop, and the visits
    // of every floor would stand still until somebody answers it.
    if (queueHeld) {
        queueHeld = false;
        goOnWithTheQueue();
    }
}

void ZozozNetEngine::goOnWithTheQueue()
{
    QMetaObject::invokeMethod(
        this, [this] { processSendQueue(-1); }, Qt::QueuedConnection);
}

// ---- competition and qualification thresholds ----------------------------------------------------

void ZozozNetEngine::sendWettkampf(int area)
{
    if (area < 0 || area >= Floors || !db)
        return;
    WettkampfEintrag_t wk;
    {
        const LumoDB::BriefWaits brief(db);
        if (!db->getWettkampfByID(&wk, getCurrentWettkampf()))
            return;
    }
    showMessage(tr("sende Wettkampf to Chief %1 ...").arg(area + 1), statusMs);
    const TolkaAddress to = chiefOf(area + 1);
    proto->sendWettkampf(wk, &to);
}

bool ZozozNetEngine::sendQualiList(const TolkaAddress& to)
{
    QualiList list;
    {
        // Many reads: the first that meets another program holding the file ends them.
        const LumoDB::BriefWaits brief(db);
        for (int diszi = 1; diszi <= 7; ++diszi)
            for (int ak = 1; ak <= 7; ++ak)
                for (int sex = 1; sex <= 2; ++sex) {
                    NetQuali_t q;
                    q.combinedID = qint16(makeCombinedID(diszi, sex, ak));
                    q.punkte = qint16(int(getQualiPoints(q.combinedID)) * 100);
                    if (settingHeld(db))
                        return false;
                    list.append(q);
                }
    }
    showMessage(tr("sende Qualipunkte an Chief %1 ...").arg(to.area), statusMs);
    proto->sendQualiList(list, &to);
    return true;
}

void ZozozNetEngine::WettkampfReceived(const Wettkampf_t& received, const TolkaAddress& from)
{
    const int n = from.area;
    // Only a floor's Chief speaks for a floor.
    if (from.kind != Chief || n < 1 || n > Floors || n > floorsInUse()) {
        qDebug("WettkampfReceived: ignored from %s on floor %d", addressName(from), n);
        return;
    }
    const int i = n - 1;
    const int previous = state[i];
    state[i] = 3;
    if (StatusLabel* l = lamp(n)) {
        l->startBlink();
        l->setGreen();
    }

    // The received record belongs to the message layer: keep what the question shows. Compared
    // afresh: an earlier competition of the Chief not compared yet counts no more.
    uncompared[i] = Uncompared();
    uncompared[i].name = received.Name;
    uncompared[i].date = received.Datum;
    const Verdict verdict = judgeCompetition(i, Moment::Handshake);
    if (verdict == Verdict::Stale || state[i] != 3) {
        qDebug("WettkampfReceived: floor %d changed while asking; answer dropped", n);
        return;
    }
    if (verdict == Verdict::SetAside)
        return;
    // Not compared while the file cannot be read: the handshake goes on, and the comparison is made
    // before the first result of the floor is stored.
    if (previous == 2 || previous == StateUnusable) {
        state[i] = 3;
        nextState(i);
    } else {
        state[i] = previous;
        showMessage(tr("Got out-of-band Wettkampf from Chief %1 ...").arg(n), statusMs);
    }
}

ZozozNetEngine::Verdict ZozozNetEngine::judgeCompetition(int i, Moment moment)
{
    Uncompared& u = uncompared[i];
    if (u.asking)
        return Verdict::Asking;
    WettkampfEintrag_t own;
    bool haveOwn;
    bool notRead;
    {
        const LumoDB::BriefWaits brief(db);
        haveOwn = db && db->getWettkampfByID(&own, getCurrentWettkampf());
        notRead = ZozozResultFile::unread(db, haveOwn);
    }
    if (notRead) {
        // A file that cannot be read now knows no competition to compare with: asking would set
        // the floor aside on nothing.
        qDebug("the competition of Chief %d not compared yet: the file cannot be read", i + 1);
        u.pending = true;
        return Verdict::FileUnread;
    }
    if (haveOwn && sameCompetition(own, u.name, u.date)) {
        u.pending = false;
        return Verdict::Same;
    }
    if (moment == Moment::Reception) {
        // The question runs the event loop: not from inside a delivery or a store.
        QMetaObject::invokeMethod(
            this, [this, i] { compareLate(i); }, Qt::QueuedConnection);
        return Verdict::Asking;
    }
    const QString name = u.name;
    const QDate date = u.date;
    const quint32 epoch = floorEpoch[i];
    u.asking = true;
    const QMessageBox::StandardButton answer = LumoPrompt::instance().ask(this, windowTitle(),
        tr("<b>Die Wettkampfdaten sind unterschiedlich!</b><br><br><b>Chief %1:</b><br>%2 am "
           "%3<br><br><b>Ruvevevivuded:</b><br>%4 am %5<br><br><br><br>Handelt es sich um den gleichen "
           "Wettkampf?")
            .arg(i + 1)
            .arg(name.toHtmlEscaped(), date.toString(QStringLiteral("dd.MM.yyyy")),
                haveOwn ? own.Name.toHtmlEscaped() : QString(),
                haveOwn ? own.Datum.toString(QStringLiteral("dd.MM.yyyy")) : QString()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Compared afresh meanwhile (a competition of the Chief came again), or the Chief lost or
    // connected anew: its next competition counts.
    const bool ours = u.asking && u.name == name && u.date == date;
    if (ours)
        u.asking = false;
    if (!ours || floorChanged(i, epoch) || (moment == Moment::Late && !u.pending))
        return Verdict::Stale;
    u.pending = false;
    if (answer != QMessageBox::Yes) {
        // A Chief of another competition is not used, and its results are refused.
        state[i] = StateUnusable;
        return Verdict::SetAside;
    }
    return Verdict::Same;
}

void ZozozNetEngine::compareLate(int i)
{
    if (!uncompared[i].pending)
        return;
    // Held again, being asked already, or changed meanwhile: the next try of the results asks.
    const Verdict verdict = judgeCompetition(i, Moment::Late);
    if (verdict == Verdict::Same || verdict == Verdict::SetAside)
        waiting->retry();
}

// ---- result-list comparison ----------------------------------------------------------------------

void ZozozNetEngine::ErgebnisListReceived(StartErgebnisList& list, const TolkaAddress& from)
{
    const int n = from.area;
    qDebug("ErgebnisListReceived FL=%d", n);
    if (from.kind != Chief || n < 1 || n > Floors || n > floorsInUse())
        return;
    const int i = n - 1;
    if (state[i] != 6) {
        showMessage(tr("Ignoring out-of-band Ergebnislist from Chief %1 ...").arg(n), statusMs);
        return;
    }
    StartErgebnisList office;
    {
        const LumoDB::BriefWaits brief(db);
        const int wettId = getCurrentWettkampf();
        const bool read = !settingHeld(db) && db && db->getErgebnisListe(office, wettId, -1, QString());
        // Nothing to compare with while the file cannot be read: asked again at the next visit,
        // the Chief's answer not counted against it.
        if (ZozozResultFile::unread(db, read)) {
            qDebug("ErgebnisListReceived: the list of Chief %d not compared: the file cannot be read", n);
            counter[i] = 0;
            return;
        }
    }
    state[i] = 7;
    const quint32 epoch = floorEpoch[i];

    // The received list is freed when this slot returns to the message layer, and the question
    // below runs a nested event loop: work on a copy of what matters.
    struct Received
    {
        int startnummer;
        int result;
    };
    QList<Received> chief;
    for (int k = 0; k < list.count(); ++k) {
        const StartErgebnisList_t* e = list.at(k);
        if (e)
            chief.append({ e->Startnummer, e->Ergebnis });
    }

    QString message;
    QList<int> otherFloors;
    for (const Received& r : qAsConst(chief))
        if (r.startnummer / 100 != n) {
            if (otherFloors.isEmpty())
                message = tr("Der Chief <b>Fläche %1</b> hat falsche Starter:<br><b>").arg(n);
            otherFloors.append(r.startnummer);
            message += QString::asprintf("%d ", r.startnummer);
        }

    office.sortByStartnummer();
    QList<int> officeNumbers;
    for (int k = 0; k < office.count(); ++k)
        if (const StartErgebnisList_t* e = office.at(k))
            officeNumbers.append(e->Startnummer);

    bool extra = false;
    for (const Received& r : qAsConst(chief))
        if (!officeNumbers.contains(r.startnummer)) {
            if (!extra) {
                if (!message.isEmpty())
                    message += QStringLiteral("<br><br></b>");
                message += tr("Der Chief <b>Fläche %1</b> hat mehr Starter als das Ruvevevivuded:<br><b>").arg(n);
            }
            extra = true;
            message += QString::asprintf("%d ", r.startnummer);
        }

    if (!message.isEmpty()) {
        message += QStringLiteral("<br><br></b>");
        message += tr("Es scheint es wurde kein neuer Wettkampf begonnen.<br>Wollen Sie den Chief trotzdem verwenden?");
        const QMessageBox::StandardButton answer = LumoPrompt::instance().ask(
            this, windowTitle(), message, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (floorChanged(i, epoch) || state[i] != 7) {
            qDebug("ErgebnisListReceived: floor %d changed while asking; answer dropped", n);
            return;
        }
        if (answer != QMessageBox::Yes) {
            state[i] = StateUnusable;
            return;
        }
    }
    // The user chose to use this Chief with the starters it has: their results are taken from it.
    foreignStarters[i] = otherFloors;

    // Sheets the Chief lacks or has not scored go to it again.
    QList<int> missing;
    for (int k = 0; k < office.count(); ++k) {
        const StartErgebnisList_t* e = office.at(k);
        if (!e || e->Startnummer <= 0 || e->Startnummer / 100 != n)
            continue;
        bool scored = false;
        for (const Received& r : qAsConst(chief))
            if (r.startnummer == e->Startnummer) {
                scored = r.result != PUNKTE_NICHT_GEWERTET;
                break;
            }
        if (!scored)
            missing.append(e->WbID);
    }
    // Sheets held back for the floor (its Chief lost or never there, or waiting for the file before
    // this list came) go to it as the list lacks them, like any other: those stand among the missing.
    queueSheets(missing);
    // A re-sent sheet may ask the user (hand-scored, already scored); a Chief lost meanwhile must
    // not see its floor go on to running.
    if (floorChanged(i, epoch) || state[i] != 7) {
        qDebug("ErgebnisListReceived: floor %d changed while sheets were re-sent", n);
        return;
    }

    if (extra) {
        LumoPrompt::instance().warn(this, windowTitle(),
            tr("Der Chief hat mehr Starter als das Ruvevevivuded. Die zusätzlichen Starter können nicht "
               "automatisch verarbeitet werden! <br><br><b>Sie müssen die Ergebnisse der zusätzlichen Starter beim "
               "Chief ausdrucken!"));
        if (floorChanged(i, epoch) || state[i] != 7)
            return;
    }
    state[i] = 8;
    counter[i] = missing.size() / 3;
}

// ---- the Chiefs' display traffic -----------------------------------------------------------------

void ZozozNetEngine::Ampel(bool rot, const TolkaAddress& from)
{
    const int i = areaIndexOf(from);
    if (i < 0)
        return;
    mirrors[i].red = rot ? 1 : 0;
    emit Ampel(rot, i);
}

void ZozozNetEngine::start(int sec, const TolkaAddress& from)
{
    const int i = areaIndexOf(from);
    if (i < 0)
        return;
    mirrors[i].clock = qint64(LumoClock::instance().currentTime()) - sec;
    mirrors[i].running = 1;
    emit startClock(sec, i);
}

void ZozozNetEngine::stop(const TolkaAddress& from)
{
    const int i = areaIndexOf(from);
    if (i < 0)
        return;
    if (mirrors[i].running)
        mirrors[i].clock = qint64(LumoClock::instance().currentTime()) - mirrors[i].clock;
    mirrors[i].running = 0;
    emit stopClock(i);
}

void ZozozNetEngine::resetClock(const TolkaAddress& from)
{
    const int i = areaIndexOf(from);
    if (i < 0)
        return;
    mirrors[i].clock = 0;
    mirrors[i].running = 0;
    emit resetClock(i);
}

void ZozozNetEngine::NextStarter(const NetStarterLong* received, const TolkaAddress& from)
{
    const int i = areaIndexOf(from);
    if (i < 0 || !received)
        return;
    mirrors[i].starter = *received;
    // Whatever the sender put there, the mirror's texts end inside their fields.
    terminateTexts(&mirrors[i].starter);
    emit NextStarter(received, i);
}

void ZozozNetEngine::AnzeigeWertung(const NetStarter* received, const TolkaAddress& from)
{
    const int i = areaIndexOf(from);
    if (i < 0 || !received)
        return;
    NetStarterStruct& m = mirrors[i].starter.starter;
    if (received->Startnummer != m.Startnummer) {
        m.Startnummer = received->Startnummer;
        copyTextField(m.WbName, sizeof m.WbName, received->WbName, sizeof received->WbName);
    }
    m.Punkte = received->Punkte;
    m.State = received->State;
    emit AnzeigeWertung(received, i);
}

void ZozozNetEngine::PlatzReceived(int platz, const TolkaAddress& from)
{
    const int i = areaIndexOf(from);
    if (i < 0)
        return;
    emit Platz(platz, i);
}

void ZozozNetEngine::PauseReceived(bool on, const TolkaAddress& from)
{
    const int i = areaIndexOf(from);
    if (i < 0)
        return;
    emit Pause(on, i);
    mirrors[i].pause = on ? 1 : 0;
    const int count = qMin(getAreaCount(), int(Floors));
    for (int k = 0; k < count; ++k)
        if (!mirrors[k].pause) {
            emit PauseOnAll(false);
            return;
        }
    emit PauseOnAll(true);
}

void ZozozNetEngine::replayAreaStates()
{
    const qint64 now = qint64(LumoClock::instance().currentTime());
    for (int i = 0; i < Floors; ++i) {
        FloorMirror& m = mirrors[i];
        emit Ampel(m.red != 0, i);
        emit NextStarter(&m.starter, i);
        qint64 t = m.running ? now - m.clock : m.clock;
        // A clock that ran for more than five minutes was not stopped by its Chief: show it stopped.
        if (t > 300) {
            m.running = 0;
            t = 301;
        }
        if (m.clock != 0)
            emit startClock(int(t), i);
        if (!m.running) {
            emit stopClock(i);
            emit Ampel(m.red != 0, i);
            if (m.clock == 0)
                emit resetClock(i);
        }
        emit Pause(m.pause != 0, i);
    }
}

// ---- text messages -------------------------------------------------------------------------------

void ZozozNetEngine::TextMessage(const NetTextMessage& msg, const TolkaAddress& from)
{
    // A terminal that says the same again: the newer pop-up takes the place of the older one.
    if (Notification* n = notify(msg, from))
        n->setCause(saidCause(from, msg));
}

Notification* ZozozNetEngine::tell(
    const NetTextMessage& msg, const TolkaAddress& from, const QString& cause, bool always)
{
    if (!warnings && !always)
        return nullptr;
    if (Notification* open = Notification::openOf(cause); open && open->text() == msg.text) {
        open->prolong();
        return open;
    }
    Notification* n = notify(msg, from, always);
    if (n)
        n->setCause(cause);
    return n;
}

Notification* ZozozNetEngine::notify(const NetTextMessage& msg, const TolkaAddress& from, bool always)
{
    if (!warnings && !always)
        return nullptr;
    QString title = msg.time.toString(QStringLiteral("HH:mm:ss  ")) + QString::fromLatin1(addressName(from));
    if (from.area != 0)
        title += QStringLiteral("  ") + tr("Fläche") + QString::number(from.area);
    // The pop-up shows title and text as plain text.
    switch (msg.type) {
    case 2:
        return Notification::warning(title, msg.text, -1);
    case 3:
        return Notification::critical(title, msg.text, -1);
    default:
        return Notification::information(title, msg.text, -1);
    }
}

// ---- sends for the displays and requests to the Chiefs -------------------------------------------

void ZozozNetEngine::requestWertungen(int fl, int startnummer)
{
    qDebug("requestWertungen fl=%d StartNr=%d", fl, startnummer);
    const TolkaAddress to = chiefOf(fl);
    proto->sendRequestWertung(short(startnummer), &to);
}

void ZozozNetEngine::requestWertungen(int fl)
{
    requestWertungen(fl, 0);
}

void ZozozNetEngine::sendErgebnisList(StartErgebnisList& list, const TolkaAddress* to)
{
    if (!proto)
        return;
    if (to) {
        proto->sendErgebnisList(list, to);
        return;
    }
    const int count = getAreaCount();
    for (int fl = 1; fl <= count; ++fl) {
        const TolkaAddress display = anzeigeOf(fl);
        proto->sendErgebnisList(list, &display);
    }
}

void ZozozNetEngine::sendAllErgebnisLists(const AppLocation* to)
{
    sendDisziErgebnisList(-1, to ? &to->address : nullptr);
}

void ZozozNetEngine::sendDisziErgebnisList(int combinedID, const TolkaAddress* to)
{
    if (!db)
        return;
    StartErgebnisList list;
    {
        // A list that could not be read is not sent as an empty one.
        const LumoDB::BriefWaits brief(db);
        const int wettId = getCurrentWettkampf();
        if (settingHeld(db) || !db->getErgebnisListe(list, wettId, combinedID, QString()))
            return;
    }
    list.sortByStartnummer();
    sendErgebnisList(list, to);
}

void ZozozNetEngine::sendFactorList(const TolkaAddress* to)
{
    if (!to) {
        // Every display, whatever the number of floors in use.
        for (int fl = 1; fl <= Floors; ++fl) {
            const TolkaAddress display = anzeigeOf(fl);
            sendFactorList(&display);
        }
        return;
    }
    FactorList list;
    {
        // No list of made-up factors while another program holds the file: the displays get the
        // next one.
        const LumoDB::BriefWaits brief(db);
        for (int diszi = 1; diszi <= 7; ++diszi)
            for (int ak = 1; ak <= 7; ++ak)
                for (int sex = 1; sex <= 2; ++sex) {
                    factors f;
                    f.combinedID = makeCombinedID(diszi, sex, ak);
                    f.factor = getFactor(f.combinedID);
                    if (settingHeld(db))
                        return;
                    list.append(f);
                }
    }
    proto->sendFactorList(list, to);
}

// ---- the routine-sheet queue ---------------------------------------------------------------------

void ZozozNetEngine::lockQueue(int line)
{
    QThread* self = QThread::currentThread();
    if (queueLockCount > 0)
        qDebug("!!!!  %s %d LOCK_MUTEX: thread %p %s lock  !!!!!!", __FILE__, line, static_cast<void*>(queueLockThread),
            queueLockThread == self ? "RECURSIVE" : "");
    if (queueLockThread != self) {
        qDebug("%s %d LOCK_MUTEX: new thread is: %p", __FILE__, line, static_cast<void*>(self));
        if (queueLockCount > 0)
            qDebug("%s %d LOCK_MUTEX: thread %p maybe blocked", __FILE__, line, static_cast<void*>(self));
    }
    queueMutex.lock();
    ++queueLockCount;
    queueLockThread = self;
}

void ZozozNetEngine::unlockQueue(int line)
{
    if (queueLockCount < 1) {
        qDebug("%s %d: !!!!FATAL   UNLOCK_MUTEX: try to unlock a none locked mutex  FATAL!!!!!", __FILE__, line);
        return;
    }
    --queueLockCount;
    queueMutex.unlock();
}

void ZozozNetEngine::sendStarter(int ID)
{
    if (active && ID > 0)
        processSendQueue(ID);
}

void ZozozNetEngine::queueSheets(const QList<int>& ids)
{
    if (!active)
        return;
    lockQueue(__LINE__);
    for (int id : ids)
        if (id > 0)
            sendQueue.append(id);
    unlockQueue(__LINE__);
    processSendQueue(-1);
}

void ZozozNetEngine::processSendQueue(int WbID)
{
    // A loop instead of recursion: every sheet that is skipped goes on with the next one.
    for (;;) {
        lockQueue(__LINE__);
        if (WbID > 0)
            sendQueue.append(WbID);
        WbID = -1;
        if (sendQueue.isEmpty() || replyTimer.isActive() || busy) {
            unlockQueue(__LINE__);
            return;
        }
        const int id = sendQueue.takeFirst();
        busy = true;
        unlockQueue(__LINE__);

        WertungList results;
        QString reason;
        SheetCheck check = checkSheet(id, results, reason, false);
        bool ooc = false;
        if (check == SendSheet) {
            const LumoDB::BriefWaits brief(db);
            const int wettId = getCurrentWettkampf();
            ooc = !settingHeld(db) && db->isOOC(wettId, id);
            if (settingHeld(db))
                check = HeldSheet;
        }
        if (check == HeldSheet) {
            // First again once the file can be read: the queue goes on at the next tick.
            qDebug("processSendQueue: sheet %d waits for the file", id);
            lockQueue(__LINE__);
            sendQueue.prepend(id);
            for (int queued : qAsConst(sendQueue))
                waitedForFile.insert(queued);
            unlockQueue(__LINE__);
            queueHeld = true;
            busy = false;
            return;
        }
        if (check != SendSheet) {
            busy = false;
            if (check == NoChief)
                tellAbsentChief(starter.Startnummer / 100 - 1);
            if (check == SkipSheet || check == NoChief)
                continue;
            starterNotSent(reason);
            return;
        }

        const int f = starter.Startnummer / 100;
        sheetDestination = chiefOf(f);
        replyTimer.start(replyTimeoutMs);
        sheet->setWertungen(results);
        proto->sendStarter(*sheet, &sheetDestination, ooc);
        WertungList none;
        sheet->setWertungen(none);
        busy = false;
        return;
    }
}

ZozozNetEngine::SheetCheck ZozozNetEngine::checkSheet(int id, WertungList& results, QString& reason, bool asked)
{
    results.clear();
    // Another program holding the file keeps the sheet in the queue, not the windows standing
    // still; the question below waits as any other.
    std::optional<LumoDB::BriefWaits> brief;
    brief.emplace(db);
    if (!db || !db->getStarterByID(starter, id)) {
        const bool held = db && db->failedOnLock();
        starter = Starter_t();
        if (held)
            return HeldSheet;
        reason = tr("Wertungsbogen nicht gefunden!");
        return RefuseSheet;
    }
    const int startNr = starter.Startnummer;
    const int f = startNr / 100;
    if (startNr == 0)
        return SkipSheet;
    // Its floor's handshake has yet to compare the Chief's list, which says what the Chief lacks:
    // the sheet that waited through a hold goes by it, not beside it.
    if (waitedForFile.remove(id) && f >= 1 && f <= Floors && state[f - 1] >= 1 && state[f - 1] < 8)
        return SkipSheet;
    if (starter.u[0][0] == 0 && starter.Prufsumme == 0) {
        brief.reset();
        if (f >= 1 && f <= Floors && state[f - 1] != 0)
            LumoPrompt::instance().inform(this, windowTitle(),
                tr("Der Starter <b>%1, %2</b> steht nur als <b>Handwertung</b> zur Verfügung. Der Wertungsbogen "
                   "kann deshalb nicht an den Chief gesendet werden!<br><br>Geben Sie den Bogen entweder "
                   "vollständig ein, oder stellen Sie dem Chief einen Ausdruck zur Verfügung!")
                    .arg(startNr)
                    .arg(fieldValue(starter.WbName).toHtmlEscaped()));
        return SkipSheet;
    }
    const int floors = getAreaCount();
    if (settingHeld(db))
        return HeldSheet;
    if (f < 1 || f > Floors || f > floors) {
        reason = tr("Starter nicht in Starterliste!");
        return RefuseSheet;
    }
    if (state[f - 1] == StateUnusable) {
        reason = tr("Der Chief kann nicht verwendet werden!");
        return RefuseSheet;
    }
    // Nobody could answer it: it waits for the floor's Chief instead of for a reply.
    if (state[f - 1] == 0)
        return NoChief;
    if (mirrors[f - 1].starter.starter.Startnummer == startNr) {
        reason = tr("Der Starter wurde bereits aufgerufen!");
        return RefuseSheet;
    }

    if (!ZozozResultFile::readResults(db, id, results) && db->failedOnLock())
        return HeldSheet;
    if (WertungListeDB::sheetResult(results) != SheetResult::Scored)
        return SendSheet;
    if (asked) {
        // The user chose to send it anyway: the sheet goes out without its results; the database
        // keeps them.
        results.clear();
        return SendSheet;
    }
    brief.reset();
    const quint32 epoch = floorEpoch[f - 1];
    const QMessageBox::StandardButton answer = LumoPrompt::instance().ask(this, windowTitle(),
        tr("Der Starter <b>%1</b> wurde bereits gewertet!<br><br>Wollen Sie den Wertungsbogen trotzdem "
           "senden?")
            .arg(startNr),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (floorChanged(f - 1, epoch)) {
        // The floor's Chief was lost or connected anew meanwhile: nothing goes to it now. Its next
        // result-list comparison sends the sheet if the Chief lacks it.
        qDebug("checkSheet: floor %d changed while asking about %d; sheet held back", f, startNr);
        return SkipSheet;
    }
    if (answer != QMessageBox::Yes)
        return SkipSheet;
    // The question ran the event loop: the Chief may have corrected the sheet, called the starter up
    // or become unusable meanwhile. Read it again and check once more before it leaves.
    return checkSheet(id, results, reason, true);
}

void ZozozNetEngine::starterNotSent(const QString& reason)
{
    emit warningToShow(notSentText(starter, reason));
    processSendQueue(-1);
}

void ZozozNetEngine::tellAbsentChief(int area)
{
    // One box for the floor, not one per sheet every time a reply would have timed out.
    if (absentChiefTold[area] == floorEpoch[area] + 1)
        return;
    absentChiefTold[area] = floorEpoch[area] + 1;
    emit warningToShow(notSentText(starter, tr("Mit der Fläche %1 ist kein Chief verbunden.").arg(area + 1))
        + tr("Er und die weiteren Wertungsbögen der Fläche %1 werden gesendet, sobald ihr Chief verbunden ist, "
             "soweit er sie dann noch nicht hat.")
              .arg(area + 1));
}

void ZozozNetEngine::wbResponseReceived(int startnummer, int prufsumme, const char* error, const TolkaAddress& from)
{
    Q_UNUSED(prufsumme);
    // Only the Chief the sheet went to may release the queue.
    if (!replyTimer.isActive() || startnummer != starter.Startnummer || from.kind != sheetDestination.kind
        || from.area != sheetDestination.area) {
        qDebug("wbResponseReceived for StartNR=%d", startnummer);
        return;
    }
    replyTimer.stop();
    const QString text = error ? QString::fromUtf8(error) : QString();
    if (!text.isEmpty()) {
        starterNotSent(text.toHtmlEscaped());
        return;
    }
    showMessage(tr("Wertungsbogen %1 an den Chief gesendet").arg(startnummer), statusMs);
    processSendQueue(-1);
}

void ZozozNetEngine::wbTxError()
{
    starterNotSent(tr("Keine Antwort vom Chief"));
}

// ---- received results ----------------------------------------------------------------------------

void ZozozNetEngine::wholeWertungReceived(const Starter_t& received, WertungList& wertungen, const TolkaAddress& from)
{
    const int startNr = received.Startnummer;
    qDebug("wholeWertungReceived Starter=%d  Anzahl=%d", startNr, wertungen.count());
    if (wertungen.isEmpty())
        return;

    // Only the Chief of a floor speaks for it.
    if (from.kind != Chief) {
        qDebug("wholeWertungReceived: refused from %s (not a Chief) for start number %d", addressName(from), startNr);
        return;
    }

    ReceivedResult result;
    result.starter = received;
    for (int k = 0; k < wertungen.count(); ++k)
        result.panels.append(*wertungen.at(k));
    result.from = from;
    result.arrivedAt = qint32(LumoClock::instance().currentTime());
    // The officials of the floor the start number belongs to, by panel.
    const int fl = startNr / 100;
    if (fl >= 1 && fl <= Floors)
        memcpy(result.officials, officials[fl - 1], sizeof result.officials);
    else
        memset(result.officials, 0, sizeof result.officials);

    QString reason;
    const Taken outcome = takeResult(result, Copy::Delivered, reason);
    waiting->delivered(result, outcome, reason);
}

ZozozNetEngine::Taken ZozozNetEngine::takeResult(const ReceivedResult& result, Copy copy, QString& reason)
{
    const int n = result.from.area;
    const int startNr = result.starter.Startnummer;
    const bool delivered = copy == Copy::Delivered;
    // Only the Chief of a floor in use speaks for that floor, only for its own starters, and only into
    // a competition it was compared with.
    const auto judge = [&](int floors, ZozozResultFile::Taken& taken) {
        if (n < 1 || n > Floors || n > floors || state[n - 1] == StateUnusable) {
            qDebug("wholeWertungReceived: refused from Chief %d for start number %d", n, startNr);
            taken.outcome = Taken::Rejected;
            taken.reason
                = tr("Wertung von unbrauchbarem <b>Chief %1</b> für Starter <b>%2</b> empfangen!").arg(n).arg(startNr)
                + ZozozResultFile::refusedSuffix(result, copy, true);
            return false;
        }
        if (uncompared[n - 1].pending) {
            switch (judgeCompetition(n - 1, Moment::Reception)) {
            case Verdict::FileUnread:
                taken.outcome = Taken::WaitsForFile;
                taken.reason = db->lastError;
                return false;
            case Verdict::Asking:
                taken.outcome = Taken::WaitsForAnswer;
                taken.reason = tr("die Wettkampfdaten des Chiefs sind noch nicht verglichen");
                return false;
            case Verdict::Same:
            case Verdict::SetAside: // never from here: nothing is asked
            case Verdict::Stale:
                break;
            }
        }
        if (startNr / 100 != n && !foreignStarters[n - 1].contains(startNr)) {
            qDebug("wholeWertungReceived: Chief %d sent start number %d of another floor", n, startNr);
            taken.outcome = Taken::Rejected;
            taken.reason = tr("Wertung vom <b>Chief %1</b> für Starter <b>%2</b> einer anderen Fläche empfangen!")
                               .arg(n)
                               .arg(startNr)
                + ZozozResultFile::refusedSuffix(result, copy);
            return false;
        }
        return true;
    };
    // Writing the sheet would queue it for the Chief, which already has it.
    const auto sheetWrite = [this](bool before) {
        if (before)
            disconnect(db, &MeldeListeDB::signalStarterChanged, this, &ZozozNetEngine::sendStarter);
        else
            connect(db, &MeldeListeDB::signalStarterChanged, this, &ZozozNetEngine::sendStarter);
    };
    const ZozozResultFile::Taken taken = ZozozResultFile::take(db, reglement, result, copy, judge, sheetWrite);
    if (taken.tried)
        waiting->tried();
    switch (taken.outcome) {
    case Taken::WaitsForFile:
    case Taken::WaitsForAnswer:
    case Taken::NotWritten:
        // Unacknowledged, the result comes again from its Chief, and is kept until it is stored.
        qDebug("wholeWertungReceived: %d from Chief %d waits: %s", startNr, n, qUtf8Printable(taken.reason));
        reason = taken.reason;
        if (delivered)
            netio->refuseDelivery();
        return taken.outcome;
    case Taken::Rejected:
        return reject(result, copy, taken.reason);
    case Taken::Same:
        showMessage(tr("Wertungsbogen %1 identisch zum Chief").arg(startNr), statusMs);
        return Taken::Same;
    case Taken::Stored:
        break;
    }
    // The Chief counts an acknowledged result as delivered: only what is committed is acknowledged,
    // and that before anything asks the user.
    if (delivered)
        netio->acknowledgeDelivery();
    rejectionToldUntil.remove(result.key());
    showMessage(tr("Wertungsbogen %1 vom Chief erhalten").arg(startNr), statusMs);
    if (state[n - 1] == StateRunning)
        sendDisziErgebnisList(makeCombinedID(taken.sheet.Diszi, taken.sheet.m_w, taken.sheet.AK), nullptr);
    emit wertungPresent(taken.WbID);
    return Taken::Stored;
}

ZozozNetEngine::Taken ZozozNetEngine::reject(const ReceivedResult& result, Copy copy, const QString& text)
{
    // A kept copy refused while its Chief still sends it: the Chief's next copy meets the same
    // refusal and is acknowledged, which the box told already.
    if (!toldLately(rejectionToldUntil, result.key(), copy == Copy::KeptWhileResent))
        emit warningToShow(text);
    return Taken::Rejected;
}

void ZozozNetEngine::KampfrichterReceived(
    const QString& Ansager, const QString& Schreiber, const QString& Obmann, const TolkaAddress& from)
{
    if (from.kind != Chief || from.area < 1 || from.area > 3 || from.id < 1 || from.id > 3) {
        qDebug("KampfrichterReceived: ignored from %d.%d.%d", from.kind, from.area, from.id);
        return;
    }
    char(&names)[3][32] = officials[from.area - 1][from.id - 1];
    toUtf8Buffer(names[0], Ansager, sizeof names[0]);
    toUtf8Buffer(names[1], Schreiber, sizeof names[1]);
    toUtf8Buffer(names[2], Obmann, sizeof names[2]);
}

void ZozozNetEngine::Attest(int StartNumber, bool attest)
{
    const int WbID = db ? db->getWbIdByStartNr(StartNumber) : 0;
    if (WbID <= 0)
        return;
    // The entries administration's offer asks the same rule: a score is never overwritten.
    switch (db->markAbsent(WbID, getCurrentWettkampf(), attest ? 5 : 6)) {
    case WertungListeDB::AbsenceMark::Scored:
        LumoPrompt::instance().inform(this, windowTitle(),
            tr("Der Starter <b>%1</b> wurde bereits gewertet!<br><br><b>Attest/Fehlt ist nicht mehr möglich!</b>")
                .arg(StartNumber));
        return;
    case WertungListeDB::AbsenceMark::Failed:
        emit warningToShow(db->lastError.toHtmlEscaped());
        return;
    case WertungListeDB::AbsenceMark::Marked:
        break;
    }
    absenceStored(WbID);
}

void ZozozNetEngine::absenceStored(int WbID)
{
    emit wertungPresent(WbID);
    sendStarter(WbID);
}

void ZozozNetEngine::StarterRequest(StarterRequestList& requested, const TolkaAddress& from)
{
    if (!db)
        return;
    StartErgebnisList list;
    {
        // The display asks again; the windows do not stand still for another program.
        const LumoDB::BriefWaits brief(db);
        const int wettId = getCurrentWettkampf();
        if (settingHeld(db) || !db->getErgebnisListe(list, wettId, -1, QString()))
            return;
    }
    const QList<int> wanted = requested; // the request belongs to the message layer
    Starter_t probe = Starter_t();
    Wertungsbogen model(db, &probe, reglement, nullptr);
    int headerCategory = 0;
    QByteArray categoryText;
    for (int k = 0; k < list.count(); ++k) {
        StartErgebnisList_t* e = list.at(k);
        if (!e)
            continue;
        if (e->Startnummer < 1) {
            int diszi = 0, sex = 0, ak = 0;
            splitCombinedID(e->combinedID, &diszi, &sex, &ak);
            probe.Diszi = diszi;
            probe.m_w = sex;
            probe.AK = ak;
            WbInfo info;
            model.getInfo(info);
            headerCategory = e->combinedID;
            char text[64];
            categoryText = QByteArray(toUtf8Buffer(text, info.kategorie, sizeof text));
        }
        qDebug("StarterRequest DB-entry: %d %s %d", e->Startnummer, categoryText.constData(), e->combinedID);
        if (e->Startnummer >= 1 && wanted.contains(e->Startnummer)) {
            qDebug("StarterRequest: send data for %d", e->Startnummer);
            const bool withText = headerCategory == e->combinedID && !categoryText.isEmpty();
            proto->sendRequestedStarter(e, withText ? categoryText.constData() : nullptr, &from);
        }
    }
    sendErgebnisList(list, &from);
}

void ZozozNetEngine::sendHandwertung(int WbID)
{
    if (!db || !proto)
        return;
    Starter_t s = Starter_t();
    if (!db->getStarterByID(s, WbID))
        return;
    Wertungsbogen model(db, &s, reglement, nullptr);
    WbInfo info;
    model.getInfo(info);
    char category[64];
    toUtf8Buffer(category, info.kategorie, sizeof category);
    const int combinedID = makeCombinedID(s.Diszi, s.m_w, s.AK);
    const int floor = s.Startnummer / 100;
    const TolkaAddress to = anzeigeOf(floor);
    StartErgebnisList list;
    db->getErgebnisListe(list, getCurrentWettkampf(), combinedID, QString());
    for (int k = 0; k < list.count(); ++k) {
        StartErgebnisList_t* e = list.at(k);
        if (e && e->Startnummer == s.Startnummer) {
            qDebug("sendHandwertung (%d) to %d Ausgef.= %s", s.Startnummer, floor, punkteToText(e->Ergebnis));
            proto->sendRequestedStarter(e, category, &to);
            break;
        }
    }
    sendErgebnisList(list, &to);
}

void ZozozNetEngine::requestPause(int fl)
{
    const TolkaAddress to = chiefOf(fl);
    proto->sendPause(true, &to);
}

void ZozozNetEngine::sendFactors()
{
    sendFactorList(nullptr);
}

void ZozozNetEngine::sendRecord(int StartNr, const QString& name)
{
    proto->sendRecord(StartNr, name);
}

void ZozozNetEngine::sendSiegerehrung(int combinedDiszi, int limit)
{
    if (proto)
        proto->sendSiegerehrung(combinedDiszi, limit);
}

void ZozozNetEngine::sendTrainingsZeiten(int flaeche, const TrainingsData& data, const TolkaAddress* to)
{
    proto->sendTrainingsZeiten(flaeche, data, to);
}
