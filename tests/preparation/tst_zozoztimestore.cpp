// The day's timetable and its training blocks (under zones on both sides of UTC), and the
// training-times file compared byte for byte.
#include "core/lumohelpers.h"
#include "core/zozozsettings.h"
#include "officefixture.h"
#include "preparation/zozoztimestore.h"
#include "rawsqlite.h"
#include "timezonescope.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A running order as text, floors split by "|": "101:6" start 101 riding 6 minutes (at most three
// different riding times), "P103:20" a pause of 20 minutes before start 103 (the vorlage row).
// The sheet of start N is named by the names list in order of appearance, else "S<N>".
bool writePlan(OfficeFixture& f, const QString& dir, const QString& plan, const QStringList& names = {})
{
    // The day is set to begin at 09:00 here, so every expected time in the tests counts from
    // there: "101:6" rides from 09:00 to 09:06.
    if (!f.create(dir + "/office.db", 3))
        return false;
    setBeginTime(QTime(9, 0));
    QList<double> times;
    int pauseId[4] = { 0, 0, 0, 0 };
    int named = 0;
    // Only the hundreds of a number choose its floor. The bar is split away like a space and just
    // makes the plan easier to read.
    for (const QString& item : plan.split(QRegularExpression("[ |]+"), Qt::SkipEmptyParts)) {
        const bool pause = item.startsWith('P');
        const QStringList parts = item.mid(pause ? 1 : 0).split(':');
        const int number = parts.at(0).toInt();
        const double minutes = parts.at(1).toDouble();
        if (pause) {
            // The clamp keeps the index inside pauseId, whose slot 0 stays unused. Row ids count
            // up per floor from 50, so two pauses before 102 become rows 150 and 151 and don't
            // collide.
            const int area = qBound(1, number / 100, 3);
            const QString sql = QString("INSERT INTO vorlage VALUES (%1, -1, %2, %3);")
                                    .arg(area * 100 + 50 + pauseId[area]++)
                                    .arg(int(minutes))
                                    .arg(number);
            if (!RawSqlite::exec(f.db.fileName, sql.toUtf8().constData()))
                return false;
            continue;
        }
        // Equal texts parse to equal doubles, so exact comparison is enough to find a riding time
        // again.
        if (!times.contains(minutes))
            times.append(minutes);
        // The position in times picks the class that carries the riding time. In "101:6 P102:20
        // 102:5 103:5.1" the times 6, 5 and 5.1 get classes 5, 6 and 7. A fourth distinct time
        // would give 8, and the plan is refused.
        const int ak = 4 + int(times.indexOf(minutes)) + 1; // 5, 6, 7: riding times of their own
        if (ak > 7 || !setRidingTime(makeCombinedID(1, 2, ak), minutes))
            return false;
        // Only starts use up a name; pauses have already left the loop body. Once the list runs
        // out, start 104 is called "S104".
        const QString name = named < names.size() ? names.at(named++) : QString("S%1").arg(number);
        if (f.addStarter(number, name, 2, ak) <= 0)
            return false;
    }
    return true;
}

QString clock(const QDateTime& t)
{
    // Seconds appear only when they are not zero, so a ride of 6.1 minutes shows as 09:06:06 and
    // one of 6 minutes as 09:06.
    return t.time().toString(t.time().second() ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm"));
}

// Walks through the day by handing each block's end back as the point to search on from; the first
// call starts with a null time. The limit of 20 ends the loop, and fails the comparison, should
// the store keep returning the same block.
QString trainingBlocks(ZozozTimeStore& store)
{
    QStringList out;
    QDateTime from, to;
    while (out.size() < 20 && store.nextTrainingBlock(from, to)) {
        out << clock(from) + '-' + clock(to);
        from = to;
    }
    return out.join(' ');
}

// In Tokyo 09:00 is exactly 00:00 UTC, so on 1970-01-01 an earlier time such as 08:30 has a
// negative second count. New York covers the opposite sign of the offset.
const char* const zones[] = { "Europe/Berlin", "America/New_York", "Asia/Tokyo" };

} // namespace

class TestZozozTimeStore : public QObject
{
    Q_OBJECT

private slots:
    void timetable_data();
    void timetable();
    void exportFile();
    void exportCount_data();
    void exportCount();
    void exportFailures();
};

void TestZozozTimeStore::timetable_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("blocks");
    // Blocks end only where no floor is riding. In "partial overlap" floor 1 pauses 10:00-10:20
    // and floor 2 10:10-10:30, so the common gap is 10:10-10:20. In "own pause only" floor 2 rides
    // until 09:30, right through floor 1's pause from 09:06 to 09:26, and the day stays one block.
    // A floor that has finished counts as pausing.
    const struct
    {
        const char* name;
        const char* plan;
        const char* blocks;
    } cases[] = {
        { "no common pause: one block to the latest end", "101:6 102:6 | 201:5", "09:00-09:12" },
        { "common pause splits", "101:6 P102:20 102:6 | 201:6 P202:20 202:6", "09:00-09:06 09:26-09:32" },
        { "partial overlap", "101:60 P102:20 102:10 | 201:70 P202:20 202:10", "09:00-10:10 10:20-10:40" },
        { "finished floor pauses", "101:30 P102:20 102:10 | 201:20", "09:00-09:30 09:50-10:00" },
        { "own pause only is no common pause", "101:6 P102:20 102:6 | 201:6 202:6 203:6 204:6 205:6", "09:00-09:32" },
        { "6.0 min is 360 s", "101:6.0", "09:00-09:06" },
        { "6.1 min is 366 s", "101:6.1", "09:00-09:06:06" },
        { "floor 1 without starts", "201:6 P202:20 202:6 | 301:6 P302:20 302:6", "09:00-09:06 09:26-09:32" },
        { "floor digit above 3", "101:6 | 401:30", "09:00-09:06" },
        { "pause after a floor's last start left out", "101:6 102:6 P103:20 | 201:6 202:6", "09:00-09:12" },
        { "pauses before one start all go before it", "101:6 P102:10 P102:10 102:6 | 201:6 P202:20 202:6",
            "09:00-09:06 09:26-09:32" },
        { "pause at the day's begin", "P101:10 101:6 | P201:10 201:6", "09:10-09:16" },
        { "no starts", "", "" },
    };
    for (const auto& c : cases)
        QTest::newRow(c.name) << c.plan << c.blocks;
}

void TestZozozTimeStore::timetable()
{
    QFETCH(QString, plan);
    QFETCH(QString, blocks);
    QTemporaryDir dir;
    OfficeFixture f;
    QVERIFY2(writePlan(f, dir.path(), plan), qPrintable(f.lastError));
    // The same day east and west of UTC: times of day before 1970-01-01 00:00 UTC included.
    for (const char* zone : zones) {
        TimeZoneScope tz(zone);
        ZozozTimeStore store(&f.db);
        const QString got = trainingBlocks(store);
        QVERIFY2(got == blocks, qPrintable(QString("%1: %2").arg(zone, got)));
    }
}

void TestZozozTimeStore::exportFile()
{
    QTemporaryDir dir;
    OfficeFixture f;
    // Floor 2 rides 09:00-09:06, 09:26-09:32 and 09:38-09:44, floor 1 only the first two. The
    // 6-minute pause before 203 is floor 2's own and therefore stays inside the second block.
    QVERIFY2(writePlan(f, dir.path(), "101:6 P102:20 102:6 | 201:6 P202:20 202:6 P203:6 203:6",
                 { "Anna", "Berta", "Carl Eins", "Dora", "Emil\nE" }),
        qPrintable(f.lastError));
    // The editors turn ";" into ","; an imported or older file may still hold one.
    QVERIFY(RawSqlite::exec(f.db.fileName, "UPDATE starter SET WbName = 'Berta; B' WHERE WbName = 'Berta';"));
    const QString path = dir.path() + "/training.csv";
    for (const char* zone : zones) {
        TimeZoneScope tz(zone);
        ZozozTimeStore store(&f.db);
        // The same path is written once per zone, so each export has to replace the earlier
        // content for the comparison below to hold.
        QCOMPARE(store.exportTrainingsZeiten(path), 2);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Training runs 30 minutes ahead of the competition: 09:26-09:44 becomes 08:56-09:14. Each
        // line after a header is one 6-minute step with a cell per floor, and ";;" is the step
        // where floor 2 pauses and floor 1 has finished. A semicolon or line break inside a name
        // becomes a space, which leaves two spaces in "Berta  B".
        QCOMPARE(file.readAll(),
            QByteArray("\n\n"
                       "TRAINING;2024-05-11T08:30:00;2024-05-11T08:36:00;00:06:00;2;;\n"
                       "Anna;Carl Eins;\n"
                       "\n\n"
                       "TRAINING;2024-05-11T08:56:00;2024-05-11T09:14:00;00:06:00;2;;\n"
                       "Berta  B;Dora;\n"
                       ";;\n"
                       ";Emil E;\n"));
    }
}

void TestZozozTimeStore::exportCount_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("headers");
    // Gives "101:6 P102:5 102:6" and so on up to 112. With a single floor each of the 11 pauses is
    // common, so the day has 12 blocks, one more than the export writes.
    QString twelve = "101:6";
    for (int i = 2; i <= 12; ++i)
        twelve += QString(" P1%1:5 1%1:6").arg(i, 2, 10, QLatin1Char('0'));
    QTest::newRow("more than 11 blocks") << twelve << 11 << 11;
    // The second block holds rides of 300 s and 306 s, whose largest common step is 6 s. Only the
    // first block, with its step of 360 s, is left.
    QTest::newRow("6 s step neither written nor counted") << "101:6 P102:20 102:5 103:5.1" << 1 << 1;
    QTest::newRow("floor 1 without starts") << "201:6 P202:20 202:6" << 2 << 2;
    // A day without starts is no failure: the result is 0 instead of -1, and the file is still
    // created, as the test opens it for reading.
    QTest::newRow("no starts") << "" << 0 << 0;
}

void TestZozozTimeStore::exportCount()
{
    QFETCH(QString, plan);
    QFETCH(int, count);
    QFETCH(int, headers);
    QTemporaryDir dir;
    OfficeFixture f;
    QVERIFY2(writePlan(f, dir.path(), plan), qPrintable(f.lastError));
    ZozozTimeStore store(&f.db);
    const QString path = dir.path() + "/training.csv";
    QCOMPARE(store.exportTrainingsZeiten(path), count);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count("TRAINING;"), headers);
}

void TestZozozTimeStore::exportFailures()
{
    QTemporaryDir dir;
    OfficeFixture f;
    QVERIFY2(writePlan(f, dir.path(), "101:6 102:6"), qPrintable(f.lastError));
    ZozozTimeStore store(&f.db);
    // An export to a directory that does not exist reports -1 and must not create that directory.
    QCOMPARE(store.exportTrainingsZeiten(dir.path() + "/missing/training.csv"), -1);
    QVERIFY(!QFile::exists(dir.path() + "/missing"));

    // Without the competition nothing is written, and an earlier file stays as it was.
    const QString path = dir.path() + "/training.csv";
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier export\n");
    earlier.close();
    // The store already exists when the current competition changes to an id that is not in the
    // database, so the export has to look the competition up when it runs.
    QVERIFY(setCurrentWettkampf(f.wettId + 100));
    QCOMPARE(store.exportTrainingsZeiten(path), -1);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier export\n"));
}

QTEST_MAIN(TestZozozTimeStore)
#include "tst_zozoztimestore.moc"
