/*
 * Runs the office network engine on a fresh office file and plays the Chief's part by calling the
 * engine's slots. setUp() makes file, sheets and engine; driveFloor() then moves a floor on step
 * by step, checking the engine's own state after each, while tick() lets program time pass for
 * peers on the network. The prompt service and the notification windows are shared by the whole
 * process, so they are cleared between set-ups.
 */
#include "enginefixture.h"

#include "rawnetpeer.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "net/tolkanetio.h"
#include "net/tolkanetstatistic.h"
#include "office/notification.h"
#include "office/zozoznetengine.h"
#include "scoring/startergebnislist.h"

#include <QApplication>
#include <QLabel>
#include <cstring>

EngineFixture::EngineFixture() { }

EngineFixture::~EngineFixture()
{
    tearDown();
}

bool EngineFixture::setUp(int areaCount)
{
    // Clearing up first allows setUp() to be called again on the same fixture. The counter in the
    // file name gives each call a new file: office1.ldb, then office2.ldb.
    tearDown();
    fx = new OfficeFixture;
    if (!fx->create(dir.filePath(QStringLiteral("office%1.ldb").arg(++files)), areaCount)
        || fx->addStarter(101, QStringLiteral("Anna Alt")) <= 0
        || fx->addStarter(102, QStringLiteral("Berta Bach")) <= 0
        || fx->addStarter(103, QStringLiteral("Carla Cramer")) <= 0
        || fx->addStarter(205, QStringLiteral("Dora Dorn")) <= 0) {
        error = fx->lastError;
        return false;
    }
    // The rule book is opened once and kept across set-ups; tearDown() does not close it.
    if (!reglement.handle && !reglement.open(OfficeFixture::reglementPath(), true)) {
        error = reglement.lastError;
        return false;
    }
    engine = new ZozozNetEngine(&fx->db, &reglement, nullptr);
    if (!engine->isNetworkUsable() || !engine->isActive()) {
        error = QStringLiteral("the engine could not claim the office's address");
        return false;
    }
    // The statistic hands its rows on and clears them now and then: keep the counts across.
    flushed.clear();
    // With the engine as context object, the connection ends when the engine is deleted.
    QObject::connect(
        engine->netIo()->statistic(), &TolkaNetStatistic::sendStatistic, engine, [this](NetStatisticList rows) {
            for (const NetStatistic& r : rows)
                flushed[r.key] += r.sent + r.resent;
        });
    // Boxes from the start-up are dropped, so shown() reports only what came after setUp().
    LumoPrompt::instance().clearShown();
    return true;
}

int EngineFixture::sentTo(const TolkaAddress& to) const
{
    // Handed-on counts and current rows are added up: 5 flushed, plus a row with 2 sent and 1
    // resent, gives 8. Without an engine only the flushed part is left.
    int n = flushed.value(to.statisticKey());
    if (engine)
        for (const NetStatistic& r : engine->netIo()->statistic()->rows())
            if (r.key == to.statisticKey())
                n += r.sent + r.resent;
    return n;
}

QStringList EngineFixture::notificationTexts()
{
    QStringList out;
    for (Notification* n : notifications()) {
        QStringList texts;
        for (QLabel* l : n->findChildren<QLabel*>())
            texts << l->text();
        out << texts.join(QStringLiteral(" | "));
    }
    return out;
}

void EngineFixture::tearDown()
{
    // A hook set by a test may use the engine or the file, so it is taken out before they are
    // deleted.
    LumoPrompt::instance().setWhileOpen(nullptr);
    for (Notification* n : notifications())
        delete n;
    // The engine holds a pointer to the fixture's database and therefore has to go before fx.
    delete engine;
    engine = nullptr;
    delete fx;
    fx = nullptr;
}

QList<Notification*> EngineFixture::notifications()
{
    QList<Notification*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* n = qobject_cast<Notification*>(w))
            out.append(n);
    return out;
}

QStringList EngineFixture::shown(const QString& kind)
{
    QCoreApplication::processEvents();
    QStringList out;
    for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown())
        if (s.kind == kind)
            out << s.text;
    return out;
}

void EngineFixture::tick(int n)
{
    for (int k = 0; k < n; ++k) {
        engine->netIo()->ping();
        // The first wait lets answers to the ping arrive before the clock jumps a second; the
        // second lets whatever that jump set off run. Each tick takes about 55 real milliseconds.
        spin(15);
        LumoClock::instance().advance(1000);
        spin(40);
    }
}

void EngineFixture::spin(int ms)
{
    // The condition never holds, so waitFor() uses up the full time while events run.
    RawNetPeer::waitFor([] { return false; }, ms);
}

Starter_t EngineFixture::sentSheet(int startNr)
{
    // Only the fields set below come from the stored sheet; the others, such as the ID, stay as
    // initialised.
    Starter_t stored = Starter_t();
    fx->db.getStarterByID(stored, fx->db.getWbIdByStartNr(startNr));
    Starter_t s = Starter_t();
    s.Startnummer = startNr;
    s.m_w = stored.m_w;
    s.AK = stored.AK;
    memcpy(s.WbName, stored.WbName, 31);
    memcpy(s.u, stored.u, sizeof s.u);
    return s;
}

void EngineFixture::visit(int times)
{
    // A tick serves floor index tick mod 3: three ticks visit every floor once.
    for (int k = 0; k < 3 * times; ++k)
        engine->stateMachine();
}

StartErgebnisList* EngineFixture::chiefList(const QList<QPair<int, int>>& entries)
{
    auto* list = new StartErgebnisList;
    // The list owns its entries, and the caller owns the list: driveFloor() holds it in a
    // QScopedPointer.
    list->setAutoDelete(true);
    for (const auto& e : entries) {
        auto* entry = new StartErgebnisList_t();
        entry->Startnummer = e.first;
        entry->Ergebnis = e.second;
        list->append(entry);
    }
    return list;
}

AppLocation EngineFixture::chiefAt(int floor)
{
    AppLocation chief;
    chief.address = TolkaAddress(Chief, floor, 0);
    qsnprintf(chief.host, sizeof chief.host, "chief-%d", floor);
    return chief;
}

bool EngineFixture::driveFloor1(int target)
{
    return driveFloor(1, target, { { 101, 1000 }, { 102, 1100 }, { 103, 1200 } });
}

// The floor passes through 1, 2, 4, 6, 8 and 9. Each check returns when the target is reached or
// the engine is in another state than expected. For target 4, newApp() gives 1, visits give 2 and
// the competition gives 4, so the result is true; a floor stuck at 2 gives false.
bool EngineFixture::driveFloor(int floor, int target, const QList<QPair<int, int>>& entries)
{
    // Floors count from 1, the engine's states from 0.
    const int i = floor - 1;
    const AppLocation chief = chiefAt(floor);
    engine->newApp(chief);
    if (engine->floorState(i) != 1 || target == 1)
        return engine->floorState(i) == target;
    visit(3);
    if (engine->floorState(i) != 2 || target == 2)
        return engine->floorState(i) == target;
    // The Chief answers with the office's own stored competition, so both sides name the same one.
    WettkampfEintrag_t own;
    if (!fx->db.getWettkampfByID(&own, fx->wettId))
        return false;
    engine->WettkampfReceived(own, chief.address);
    if (engine->floorState(i) != 4 || target == 4)
        return engine->floorState(i) == target;
    visit(4);
    if (engine->floorState(i) != 6 || target == 6)
        return engine->floorState(i) == target;
    QScopedPointer<StartErgebnisList> list(chiefList(entries));
    engine->ErgebnisListReceived(*list, chief.address);
    if (engine->floorState(i) != 8 || target == 8)
        return engine->floorState(i) == target;
    visit();
    return engine->floorState(i) == 9;
}
