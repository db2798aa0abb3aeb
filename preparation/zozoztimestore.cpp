/*
 * Builds a timetable per floor from the stored running order, finds the stretches between common
 * pauses and writes them as a training-times file. build lays starts and pauses end to end, so a
 * block begins where the one before it on its floor ended. nextTrainingBlock is called repeatedly
 * with the end of the last stretch, and writeTrainingBlock turns a stretch into lines on a common
 * time step. They share areaBlocks, which the export rebuilds first. Times are compared as seconds
 * on one base day; the competition date is added just for output.
 */
#include "zozoztimestore.h"

#include "core/addressdb.h"
#include "core/lumohelpers.h"
#include "core/recordfield.h"
#include "core/vararazavizidadb.h"
#include "core/zozozschedule.h"
#include "core/zozozsettings.h"

#include <QDebug>
#include <QSaveFile>

#include <cstring>
#include <numeric>

namespace {

bool isPause(const StartErgebnisList_t* block)
{
    return block->Startnummer == StartErgebnisList_t::Pause;
}

// Widens the 32-bit field, so that callers compute in 64 bits.
qint64 beginOf(const StartErgebnisList_t* block)
{
    return block->aufgestellt;
}
qint64 endOf(const StartErgebnisList_t* block)
{
    return block->Bestleistung;
}

// A field of the file: ";" and line breaks would shift the terminals' columns.
QByteArray exportField(const StartErgebnisList_t* block)
{
    QString text = fieldValue(block->WbName);
    for (QChar& c : text) {
        if (c == QLatin1Char(';') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return text.toUtf8();
}

} // namespace

ZozozTimeStore::ZozozTimeStore(VararazavIzidaDB* db)
    : db(db)
{
    // The lists own their blocks, so pointers obtained through blocks() must not be kept across a
    // build().
    for (auto& list : areaBlocks)
        list.setAutoDelete(true);
    build();
}

ZozozTimeStore::~ZozozTimeStore() = default;

qint64 ZozozTimeStore::toBase(const QTime& time)
{
    QDateTime d = QDateTime::fromSecsSinceEpoch(0);
    d.setTime(time);
    return d.toSecsSinceEpoch();
}

QDateTime ZozozTimeStore::fromBase(qint64 seconds)
{
    // Uses local time like toBase, so the time of day comes back out of the result; its date is
    // that of the base day.
    return QDateTime::fromSecsSinceEpoch(seconds);
}

void ZozozTimeStore::build()
{
    for (auto& list : areaBlocks)
        list.clear();
    ZozozSchedule schedule;
    const qint64 begin = toBase(schedule.begin());

    // A pause row belongs to its own floor (ID / 100); its count is the start it goes before.
    QPtrList<StartlistTemplate_t*> rows;
    rows.setAutoDelete(true);
    db->getStartlistTemplate(rows);
    QList<const StartlistTemplate_t*> pauses[Areas];
    for (const StartlistTemplate_t* row : qAsConst(rows)) {
        // Hundreds give the floor, here and in the start numbers: 203 lies on floor 2.
        const int area = row->ID / 100;
        if (row->WbId == -1 && area >= 1 && area <= Areas)
            pauses[area - 1].append(row);
    }

    StartErgebnisList list;
    db->getErgebnisListe(list, getCurrentWettkampf(), 0, QString());
    // The clock of each floor simply runs on from entry to entry, so the entries must come in
    // running order.
    list.sortByStartnummer();

    qint64 t[Areas] = { begin, begin, begin };
    const QString pauseText = tr("Pause");
    for (const StartErgebnisList_t* entry : qAsConst(list)) {
        const int area = entry->Startnummer / 100;
        if (entry->Startnummer < 1 || area < 1 || area > Areas)
            continue;
        QPtrList<StartErgebnisList_t*>& blocks = areaBlocks[area - 1];
        qint64& now = t[area - 1];
        // Every pause due by this start goes before it; one after the floor's last start is never due.
        QList<const StartlistTemplate_t*>& due = pauses[area - 1];
        // Looks at the head of the list alone, so a floor's pauses must come by ascending count. A
        // pause with count 204 goes before start 204, or before 205 if there is no 204.
        while (!due.isEmpty() && due.first()->count <= entry->Startnummer) {
            auto* pause = new StartErgebnisList_t;
            memset(pause, 0, sizeof *pause);
            pause->Startnummer = StartErgebnisList_t::Pause;
            pause->aufgestellt = int32_t(now);
            now += ZozozSchedule::pauseMinutes(due.first()->value) * 60;
            pause->Bestleistung = int32_t(now);
            toUtf8Buffer(pause->WbName, pauseText, sizeof pause->WbName);
            blocks.append(pause);
            due.removeFirst();
        }
        // A copy, because the times are written into it and areaBlocks keeps it after the local
        // list is gone.
        auto* start = new StartErgebnisList_t(*entry);
        start->aufgestellt = int32_t(now);
        start->Ergebnis = 0;
        now += schedule.ridingSeconds(entry->combinedID);
        start->Bestleistung = int32_t(now);
        blocks.append(start);
    }
}

bool ZozozTimeStore::nextTrainingBlock(QDateTime& from, QDateTime& to)
{
    // Common pauses are seeded by the lowest floor that has a timetable: a day without starts on
    // floor 1 still has its training blocks.
    int seed = -1;
    for (int a = 0; a < Areas && seed < 0; ++a) {
        if (!areaBlocks[a].isEmpty())
            seed = a;
    }
    if (seed < 0)
        return false;
    const QPtrList<StartErgebnisList_t*>& seedBlocks = areaBlocks[seed];
    const qint64 first = beginOf(seedBlocks.at(0));

    // s is where the search starts and p where the next training block would begin. On the first
    // call p is the day's first begin; later it is unknown until the pause that ended the previous
    // block has been found again.
    qint64 s = first;
    qint64 p = first;
    bool haveP = true;
    // Just the time of day is compared, since the export has put the competition date into from.
    if (from.isValid() && toBase(from.time()) >= first) {
        s = toBase(from.time());
        haveP = false;
    }

    for (const StartErgebnisList_t* pause : seedBlocks) {
        if (!isPause(pause) || endOf(pause) < s)
            continue;
        // Narrowed floor by floor to the shared part: 10:00 to 10:20 on one floor and 10:05 to
        // 10:25 on another leave 10:05 to 10:20. Without an overlap lo reaches hi and the pause is
        // dropped.
        qint64 lo = beginOf(pause);
        qint64 hi = endOf(pause);
        bool common = true;
        for (int a = 0; a < Areas && common && lo < hi; ++a) {
            if (a == seed)
                continue;
            bool running = false;
            const StartErgebnisList_t* other = nullptr;
            for (const StartErgebnisList_t* block : areaBlocks[a]) {
                if (endOf(block) <= lo)
                    continue;
                running = true;
                if (isPause(block)) {
                    other = block;
                    break;
                }
            }
            // A floor that has finished counts as pausing.
            if (!running)
                continue;
            // The floor still has starts ahead but no further pause, so nothing can be shared with
            // it.
            if (!other) {
                common = false;
                break;
            }
            lo = qMax(lo, beginOf(other));
            hi = qMin(hi, endOf(other));
        }
        if (!common || lo >= hi)
            continue;
        // The pause the previous block ended at, or pauses back to back: the block begins after it.
        if (!haveP || lo <= p) {
            p = hi;
            haveP = true;
            continue;
        }
        from = fromBase(p);
        to = fromBase(lo);
        return true;
    }
    // No common pause at or after the previous end means that the last block has already been
    // given out.
    if (!haveP)
        return false;
    // What remains after the last common pause runs to the latest end on any floor.
    qint64 z = p;
    for (const auto& blocks : areaBlocks) {
        if (!blocks.isEmpty())
            z = qMax(z, endOf(blocks.last()));
    }
    if (p >= z)
        return false;
    from = fromBase(p);
    to = fromBase(z);
    return true;
}

int ZozozTimeStore::exportTrainingsZeiten(const QString& fileName)
{
    // Written aside and put in place only when complete: a failure keeps an earlier file.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << "error opening datafile";
        return -1;
    }
    WettkampfEintrag_t competition;
    if (!db->getWettkampfByID(&competition, getCurrentWettkampf())) {
        qDebug() << "Wettkampf not found";
        file.cancelWriting();
        return -1;
    }
    // Start from fresh data, as the running order may have changed since the last build.
    build();
    QDateTime from, to;
    int written = 0;
    // The limit counts the blocks looked at, including those that give no lines. from moves on in
    // either case, otherwise the same block would be found again.
    for (int looked = 0; looked < MaxExportBlocks && nextTrainingBlock(from, to); ++looked) {
        from.setDate(competition.Datum);
        to.setDate(competition.Datum);
        if (writeTrainingBlock(file, from, to))
            ++written;
        from = to;
    }
    return file.commit() ? written : -1;
}

bool ZozozTimeStore::writeTrainingBlock(QIODevice& file, const QDateTime& from, const QDateTime& to)
{
    const qint64 a = toBase(from.time());
    const qint64 b = toBase(to.time());

    int cursor[Areas] = { -1, -1, -1 };
    QList<qint64> durations;
    int n = 0;
    for (int i = 0; i < Areas; ++i) {
        const QPtrList<StartErgebnisList_t*>& blocks = areaBlocks[i];
        for (int k = 0; k < blocks.size(); ++k) {
            // A block belongs to the stretch in which it ends: one ending exactly at a is over,
            // one ending exactly at b still counts.
            if (endOf(blocks.at(k)) > a && endOf(blocks.at(k)) <= b) {
                cursor[i] = k;
                break;
            }
        }
        if (cursor[i] < 0)
            continue;
        for (int k = cursor[i]; k < blocks.size() && endOf(blocks.at(k)) <= b; ++k) {
            const qint64 d = endOf(blocks.at(k)) - beginOf(blocks.at(k));
            if (!durations.contains(d))
                durations.append(d);
        }
        // The highest floor with blocks sets the number of columns. With floors 1 and 3 in use it
        // is 3, and floor 2 keeps an empty column so that the others do not shift.
        n = i + 1;
    }
    // Starting from 0 works because gcd(0, d) is d. Lengths of 300 and 240 seconds give a step of
    // 60, so the longer start fills five lines and the shorter four.
    qint64 step = 0;
    for (qint64 d : qAsConst(durations))
        step = std::gcd(step, d);
    // Also catches a step of 0 when no durations were found, with which the line loop below would
    // never advance.
    if (step <= 29)
        return false;

    const int before = ZozozSchedule::wholeSeconds(getTrainingBeforeTime());
    const QString format = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
    QByteArray out = "\n\nTRAINING;";
    out += from.addSecs(-before).toString(format).toLatin1() + ';';
    out += to.addSecs(-before).toString(format).toLatin1() + ';';
    out += QTime(0, 0).addSecs(int(step)).toString(QStringLiteral("hh:mm:ss")).toLatin1() + ';';
    out += QByteArray::number(n) + ";;\n";
    for (qint64 v = a; v < b; v += step) {
        for (int i = 0; i < n; ++i) {
            const QPtrList<StartErgebnisList_t*>& blocks = areaBlocks[i];
            int& k = cursor[i];
            if (k >= 0) {
                // A block ending exactly at v is over, and its successor fills this line. k refers
                // to the floor's cursor, which moves forward from line to line and never back.
                while (k < blocks.size() && endOf(blocks.at(k)) <= v)
                    ++k;
                // Pauses, and floors with nothing left in this stretch, leave the field empty; the
                // separator is still written.
                if (k < blocks.size() && endOf(blocks.at(k)) <= b && !isPause(blocks.at(k)))
                    out += exportField(blocks.at(k));
            }
            out += ';';
        }
        out += '\n';
    }
    file.write(out);
    return true;
}
