// Office settings: each reader over a stored text, each writer's stored key and text, read back raw.
#include "core/lumohelpers.h"
#include "core/lumoprops.h"
#include "core/zozozsettings.h"
#include "lumotestdb.h"
#include "rawsql.h"

#include <QtTest>
#include <functional>

namespace {

using Reader = std::function<QVariant(int)>;
using Writer = std::function<bool(int, const QVariant&)>;

struct Accessor
{
    Reader read;
    Writer write;
};

QHash<QString, Accessor> accessors()
{
    auto flag = [](bool (*get)(), bool (*set)(bool)) {
        return Accessor { [get](int) { return QVariant(get()); },
            [set](int, const QVariant& v) { return set(v.toBool()); } };
    };
    auto integer = [](int (*get)(), bool (*set)(int)) {
        return Accessor { [get](int) { return QVariant(get()); },
            [set](int, const QVariant& v) { return set(v.toInt()); } };
    };
    auto category = [](double (*get)(int), bool (*set)(int, double)) {
        return Accessor { [get](int id) { return QVariant(get(id)); },
            [set](int id, const QVariant& v) { return set(id, v.toDouble()); } };
    };
    auto real = [](double (*get)(), bool (*set)(double)) {
        return Accessor { [get](int) { return QVariant(get()); },
            [set](int, const QVariant& v) { return set(v.toDouble()); } };
    };
    auto text = [](QString (*get)(), bool (*set)(const QString&)) {
        return Accessor { [get](int) { return QVariant(get()); },
            [set](int, const QVariant& v) { return set(v.toString()); } };
    };
    return {
        { "CreationVersion", text(getCreationVersion, setCreationVersion) },
        { "CurrentWettkampf", integer(getCurrentWettkampf, setCurrentWettkampf) },
        { "UciRanking", integer(getUciRanking, setUciRanking) },
        { "AreaCount", integer(getAreaCount, setAreaCount) },
        { "JuryCount", integer(getJuryCount, setJuryCount) },
        { "IsHandwertung", flag(getIsHandwertung, setIsHandwertung) },
        { "RidingTime", category(getRidingTime, setRidingTime) },
        { "RidingTimeUseCommon", flag(getRidingTimeUseCommon, setRidingTimeUseCommon) },
        { "DoubleTime", real(getDoubleTime, setDoubleTime) },
        { "BeginTime",
            Accessor { [](int) { return QVariant(getBeginTime()); },
                [](int, const QVariant& v) { return setBeginTime(v.toTime()); } } },
        { "SortByClub", flag(getSortByClub, setSortByClub) },
        { "DisziIncluded",
            Accessor { [](int id) { return QVariant(getDisziIncluded(id)); },
                [](int id, const QVariant& v) { return setDisziIncluded(id, v.toBool()); } } },
        { "AutoDisziAdapt", flag(getAutoDisziAdapt, setAutoDisziAdapt) },
        { "ForceDisziAdapt", flag(getForceDisziAdapt, setForceDisziAdapt) },
        { "ForceStrictAk", flag(getForceStrictAk, setForceStrictAk) },
        { "QualiPoints", category(getQualiPoints, setQualiPoints) },
        { "Factor", category(getFactor, setFactor) },
        { "QualiWettkampf", flag(getQualiWettkampf, setQualiWettkampf) },
        { "Startgeld", category(getStartgeld, setStartgeld) },
        { "StartgeldValuta", text(getStartgeldValuta, setStartgeldValuta) },
        { "AutoPrint", flag(getAutoPrint, setAutoPrint) },
        { "AutoUrkunden", flag(getAutoUrkunden, setAutoUrkunden) },
        { "TrainingInBreaks", flag(getTrainingInBreaks, setTrainingInBreaks) },
        { "TrainingTime", category(getTrainingTime, setTrainingTime) },
        { "TrainingBeforeTime",
            Accessor { [](int) { return QVariant(getTrainingBeforeTime()); },
                [](int, const QVariant& v) { return setTrainingBeforeTime(v.toInt()); } } },
        { "HasTrainingArea", flag(getHasTrainingArea, setHasTrainingArea) },
    };
}

// Discipline 1, female, age class 3; discipline 4, male, age class 6; discipline 2, female, age class 7.
const int d1w3 = 3 + 2 * 8 + 1 * 24;
const int d4m6 = 6 + 1 * 8 + 4 * 24;
const int d2w7 = 7 + 2 * 8 + 2 * 24;
const int invalid = 32;

} // namespace

class TestZozozSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storedTextAndValue_data();
    void storedTextAndValue();
    void writerRefusals_data();
    void writerRefusals();
    void ridingTimeCommon();
    void ridingTimesAtOnce_data();
    void ridingTimesAtOnce();
    void qualiPointsOnlyForQualification();

private:
    QString fileName() const { return QStringLiteral("office_%1.ldb").arg(fileNumber); }
    QList<QStringList> table() const { return rawRows(fileName(), "SELECT key, value FROM LumoProps ORDER BY key;"); }

    int fileNumber = 0;
    LumoTestDB* db = nullptr;
};

void TestZozozSettings::init()
{
    ++fileNumber;
    db = new LumoTestDB();
    QVERIFY(db->open(fileName()));
    LumoProps::instance()->setDatabase(db);
}

void TestZozozSettings::cleanup()
{
    LumoProps::instance()->setDatabase(nullptr);
    delete db;
    db = nullptr;
}

// One row per case. "both": the writer of value stores exactly key = stored, and reading that stored
// text gives value. "read": only the reader over the stored text (a null stored text: no row).
void TestZozozSettings::storedTextAndValue_data()
{
    QTest::addColumn<QString>("accessor");
    QTest::addColumn<int>("combinedID");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("both");

    auto row = [](const char* tag, const char* accessor, int id, const char* key, const char* stored,
                   const QVariant& value, bool both) {
        QTest::newRow(tag) << QString(accessor) << id << QByteArray(key) << QByteArray(stored) << value << both;
    };
    row("creation version", "CreationVersion", 0, "ZozozCreationVersion", "2.4 \"beta\"", QString("2.4 \"beta\""),
        true);
    row("creation version fresh", "CreationVersion", 0, "ZozozCreationVersion", nullptr, QString(), false);
    row("current competition", "CurrentWettkampf", 0, "ZozozCurrentWettkampf", "12", 12, true);
    row("current competition negative", "CurrentWettkampf", 0, "ZozozCurrentWettkampf", "-3", 0, false);
    row("uci ranking fresh", "UciRanking", 0, "ZozozUciRanking", nullptr, -1, false);
    row("uci ranking 6", "UciRanking", 0, "ZozozUciRanking", "6", 6, true);
    row("uci ranking -1", "UciRanking", 0, "ZozozUciRanking", "-1", -1, true);
    row("uci ranking 7", "UciRanking", 0, "ZozozUciRanking", "7", -1, false);
    row("areas", "AreaCount", 0, "ZozozAreaCount", "3", 3, true);
    row("areas fresh", "AreaCount", 0, "ZozozAreaCount", nullptr, 2, false);
    row("areas 0", "AreaCount", 0, "ZozozAreaCount", "0", 2, false);
    row("areas 4", "AreaCount", 0, "ZozozAreaCount", "4", 2, false);
    row("juries", "JuryCount", 0, "ZozozJuryCount", "1", 1, true);
    row("juries 9", "JuryCount", 0, "ZozozJuryCount", "9", 2, false);
    row("manual scoring", "IsHandwertung", 0, "ZozozIsHandwertung", "1", true, true);
    row("manual scoring 2", "IsHandwertung", 0, "ZozozIsHandwertung", "2", true, false);
    row("manual scoring off", "IsHandwertung", 0, "ZozozIsHandwertung", "0", false, true);
    row("riding time shares class 5 male", "RidingTime", d1w3, "ZozozRidingTime_15m", "75", 7.5, true);
    row("riding time tenths", "RidingTime", d4m6, "ZozozRidingTime_46m", "63", 6.3, true);
    row("riding time fresh", "RidingTime", d4m6, "ZozozRidingTime_46m", nullptr, 6.0, false);
    row("riding time common", "RidingTime", invalid, "ZozozRidingTime_COMMON", "55", 5.5, true);
    row("use common", "RidingTimeUseCommon", 0, "ZozozRidingTime_USE_COMMON", "1", true, true);
    row("double time", "DoubleTime", 0, "ZozozDoubleTime", "155", 15.5, true);
    row("double time fresh", "DoubleTime", 0, "ZozozDoubleTime", nullptr, 20.0, false);
    row("begin time", "BeginTime", 0, "ZozozBeginTime", "08:05", QTime(8, 5), true);
    row("begin time fresh", "BeginTime", 0, "ZozozBeginTime", nullptr, QTime(9, 0), false);
    row("begin time unreadable", "BeginTime", 0, "ZozozBeginTime", "8 Uhr", QTime(), false);
    row("sort by club", "SortByClub", 0, "ZozozSortByClub", "1", true, true);
    row("category offered", "DisziIncluded", d1w3, "ZozozDisziIncluded_13w", "1", true, true);
    row("category offered 2", "DisziIncluded", d1w3, "ZozozDisziIncluded_13w", "2", false, false);
    row("category not offered", "DisziIncluded", d2w7, "ZozozDisziIncluded_27w", "0", false, true);
    row("auto adapt fresh", "AutoDisziAdapt", 0, "ZozozAutoDisziAdapt", nullptr, true, false);
    row("auto adapt off", "AutoDisziAdapt", 0, "ZozozAutoDisziAdapt", "0", false, true);
    row("force adapt fresh", "ForceDisziAdapt", 0, "ZozozForceDisziAdapt", nullptr, true, false);
    row("force adapt off", "ForceDisziAdapt", 0, "ZozozForceDisziAdapt", "0", false, true);
    row("strict age class", "ForceStrictAk", 0, "ZozozForceStrictAk", "1", true, true);
    row("factor", "Factor", d1w3, "ZozozFactor_13w", "115", 1.15, true);
    row("factor nearest", "Factor", d4m6, "ZozozFactor_46m", "29", 0.29, true);
    row("factor fresh", "Factor", d2w7, "ZozozFactor_27w", nullptr, 1.0, false);
    row("factor invalid", "Factor", invalid, "ZozozFactor_COMMON", nullptr, 1.0, false);
    row("qualification", "QualiWettkampf", 0, "ZozozQualiWettkampf", "1", true, true);
    row("entry fee shares class 5 male", "Startgeld", d1w3, "ZozozStargeld_15m", "435", 4.35, true);
    row("entry fee class 7", "Startgeld", d2w7, "ZozozStargeld_27m", "1250", 12.5, true);
    row("entry fee fresh", "Startgeld", d2w7, "ZozozStargeld_27m", nullptr, 3.0, false);
    row("postage", "Startgeld", -1, "ZozozStargeld_Porto", "29", 0.29, true);
    row("postage fresh", "Startgeld", -1, "ZozozStargeld_Porto", nullptr, 0.55, false);
    row("entry fee invalid", "Startgeld", 0, "ZozozStargeld_Porto", nullptr, 3.0, false);
    row("currency", "StartgeldValuta", 0, "ZozozStargeld_Valuta", "CHF", QString("CHF"), true);
    row("currency fresh", "StartgeldValuta", 0, "ZozozStargeld_Valuta", nullptr, QString("EUR"), false);
    row("auto print", "AutoPrint", 0, "ZozozAutoPrint", "1", true, true);
    row("auto print 2", "AutoPrint", 0, "ZozozAutoPrint", "2", false, false);
    row("auto certificates", "AutoUrkunden", 0, "ZozozAutoUrkunden", "1", true, true);
    row("training in breaks", "TrainingInBreaks", 0, "ZozozTrainingInBreaks", "1", true, true);
    row("training time", "TrainingTime", d4m6, "ZozozTrainingTime_46m", "45", 4.5, true);
    row("training time shared", "TrainingTime", d1w3, "ZozozTrainingTime_15m", "70", 7.0, true);
    row("training time fresh", "TrainingTime", d1w3, "ZozozTrainingTime_15m", nullptr, 5.0, false);
    row("training time invalid", "TrainingTime", invalid, "ZozozTrainingTime_", "90", 5.0, false);
    row("training before", "TrainingBeforeTime", 0, "ZozozTrainingBeforeTime", "45", 45.0, true);
    row("training before fresh", "TrainingBeforeTime", 0, "ZozozTrainingBeforeTime", nullptr, 30.0, false);
    row("training area", "HasTrainingArea", 0, "ZozozHasTrainingArea", "1", true, true);
}

void TestZozozSettings::storedTextAndValue()
{
    QFETCH(QString, accessor);
    QFETCH(int, combinedID);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, stored);
    QFETCH(QVariant, value);
    QFETCH(bool, both);
    const Accessor a = accessors().value(accessor);
    QVERIFY(a.read);

    if (both) {
        QVERIFY(a.write(combinedID, value));
        QCOMPARE(table(), QList<QStringList>({ { QString(key), QString(stored) } }));
        QVERIFY(LumoProps::instance()->setValue(key.constData(), nullptr));
    }
    if (!stored.isNull())
        QVERIFY(LumoProps::instance()->setValue(key.constData(), stored.constData()));
    QCOMPARE(a.read(combinedID), value);
}

void TestZozozSettings::writerRefusals_data()
{
    QTest::addColumn<QString>("accessor");
    QTest::addColumn<int>("combinedID");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("areas 5") << "AreaCount" << 0 << QVariant(5);
    QTest::newRow("areas 0") << "AreaCount" << 0 << QVariant(0);
    QTest::newRow("juries 4") << "JuryCount" << 0 << QVariant(4);
    QTest::newRow("competition -1") << "CurrentWettkampf" << 0 << QVariant(-1);
    QTest::newRow("invalid begin time") << "BeginTime" << 0 << QVariant(QTime());
    QTest::newRow("empty currency") << "StartgeldValuta" << 0 << QVariant(QString());
    QTest::newRow("factor invalid category") << "Factor" << invalid << QVariant(1.5);
    QTest::newRow("points invalid category") << "QualiPoints" << invalid << QVariant(12.0);
    QTest::newRow("fee invalid category") << "Startgeld" << 0 << QVariant(4.0);
    QTest::newRow("training invalid category") << "TrainingTime" << 200 << QVariant(4.0);
    QTest::newRow("offered invalid category") << "DisziIncluded" << 0 << QVariant(true);
}

// A refused value leaves the stored one alone.
void TestZozozSettings::writerRefusals()
{
    QFETCH(QString, accessor);
    QFETCH(int, combinedID);
    QFETCH(QVariant, value);
    const Accessor a = accessors().value(accessor);
    QVERIFY(a.write);
    QVERIFY(LumoProps::instance()->setValue("ZozozAreaCount", "3"));
    QVERIFY(LumoProps::instance()->setValue("ZozozBeginTime", "10:00"));
    const QList<QStringList> before = table();
    const QVariant was = a.read(combinedID);
    QVERIFY(!a.write(combinedID, value));
    QCOMPARE(table(), before);
    QCOMPARE(a.read(combinedID), was);
}

void TestZozozSettings::ridingTimeCommon()
{
    QVERIFY(setRidingTime(d1w3, 7.5));
    QVERIFY(setRidingTime(invalid, 4.0));
    // A younger class and the other sex read the shared key.
    QCOMPARE(getRidingTime(makeCombinedID(1, 1, 5)), 7.5);
    QCOMPARE(getRidingTime(makeCombinedID(1, 2, 2)), 7.5);
    QVERIFY(setRidingTimeUseCommon(true));
    QCOMPARE(getRidingTime(d1w3), 4.0);
    QCOMPARE(getRidingTime(d4m6), 4.0);
    // The category key is still written while the common time is in use.
    QVERIFY(setRidingTime(d4m6, 8.0));
    QCOMPARE(rawRows(fileName(), "SELECT value FROM LumoProps WHERE key = 'ZozozRidingTime_46m';"),
        QList<QStringList>({ { "80" } }));
    QVERIFY(setRidingTimeUseCommon(false));
    QCOMPARE(getRidingTime(d4m6), 8.0);
}

// The riding times read all at once are those read one by one, whatever the table holds.
void TestZozozSettings::ridingTimesAtOnce_data()
{
    QTest::addColumn<QStringList>("rows"); // "key=value", stored as they are
    QTest::newRow("nothing stored") << QStringList();
    // 13w is no key of its own: that category reads 15m.
    QTest::newRow("per category and common") << QStringList { "ZozozRidingTime_15m=75", "ZozozRidingTime_46m=80",
        "ZozozRidingTime_13w=99", "ZozozRidingTime_COMMON=45" };
    QTest::newRow("common in use") << QStringList { "ZozozRidingTime_15m=75", "ZozozRidingTime_COMMON=45",
        "ZozozRidingTime_USE_COMMON=1" };
    QTest::newRow("use common only when exactly 1")
        << QStringList { "ZozozRidingTime_15m=75", "ZozozRidingTime_USE_COMMON=2" };
    QTest::newRow("empty, odd and negative texts") << QStringList { "ZozozRidingTime_15m=", "ZozozRidingTime_46m=12x",
        "ZozozRidingTime_27m=-50", "ZozozRidingTime_COMMON=abc" };
}

void TestZozozSettings::ridingTimesAtOnce()
{
    QFETCH(QStringList, rows);
    for (const QString& row : rows)
        QVERIFY(LumoProps::instance()->setValue(
            row.section('=', 0, 0).toLatin1().constData(), row.section('=', 1).toLatin1().constData()));
    const QVector<double> times = getRidingTimes();
    QCOMPARE(times.size(), int(RidingTimeIds));
    for (int id = 0; id < RidingTimeIds; ++id)
        QCOMPARE(times.at(id), getRidingTime(id));
}

void TestZozozSettings::qualiPointsOnlyForQualification()
{
    QVERIFY(setQualiPoints(d1w3, 0.29));
    QVERIFY(setQualiPoints(d2w7, 41.5));
    QCOMPARE(table(), QList<QStringList>({ { "ZozozQualiPoints_13w", "29" }, { "ZozozQualiPoints_27w", "4150" } }));
    QCOMPARE(getQualiPoints(d1w3), 0.0);
    QCOMPARE(getQualiPoints(invalid), 0.0);
    QVERIFY(setQualiWettkampf(true));
    QCOMPARE(getQualiPoints(d1w3), 0.29);
    QCOMPARE(getQualiPoints(d2w7), 41.5);
    QCOMPARE(getQualiPoints(d4m6), 30.0);
    QCOMPARE(getQualiPoints(invalid), 30.0);
}

QTEST_MAIN(TestZozozSettings)
#include "tst_zozozsettings.moc"
