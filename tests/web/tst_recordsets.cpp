// The record sets in the settings of a real office database: values and their scales, stamps,
// the list of sets, the fixed UCI set, the built-in national and continental sets, the grid, and
// what openDocument hands to the desktop.
#include "rawsqlite.h"
#include "recordsfixture.h"
#include "urlhandlerstub.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "web/zozozbuildincustomerrecords.h"
#include "web/zozozcustomerrecords.h"
#include "web/zozozucirecords.h"
#include "web/zozozwbrecords.h"
#include "web/zozozwjbrecords.h"

#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QtTest>

// The cases share one office file, and init() clears the record settings before each of them and
// before each data row. Most write through a set or LumoProps and then compare the stored text of
// the settings rows, so keys, scales and rounding are tested along with the values.
class TestRecordSets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void values_data();
    void values();
    void wjbLabelShowsStoredHundredths();
    void outdated_data();
    void outdated();
    void recordList_data();
    void recordList();
    void configurable_data();
    void configurable();
    void uciSet();
    void builtinSetsInstalled();
    void builtinSetsReinstalled();
    void gridCellsAndEditing();
    void openDocument_data();
    void openDocument();
    void pictures();

private:
    QString setting(const char* key) const;
    // Every settings row of the file, to show that a run changed nothing.
    QList<QStringList> allSettings() const;
    static QDoubleSpinBox* spinOf(ZozozRecordsBase& set, int discipline, int ageClass, int sex);
    static void setStampDaysAgo(ZozozRecordsBase& set, bool updated, int days);

    RecordsFixture m_fx;
    // Borrowed from m_fx and null until initTestCase() has opened the fixture.
    VararazavIzidaDB* m_db = nullptr;
    // A reference into m_fx, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    ReglementDB& m_reglement = m_fx.reglement;
    QString m_path;
};

void TestRecordSets::initTestCase()
{
    LumoPrompt::instance().setTestMode(true);
    QVERIFY2(m_fx.open(), qPrintable(m_fx.error));
    m_db = m_fx.db;
    m_path = m_fx.path;
}

void TestRecordSets::init()
{
    QVERIFY(m_fx.clearRecords());
    LumoPrompt::instance().clearShown();
}

QString TestRecordSets::setting(const char* key) const
{
    return m_fx.setting(QString::fromUtf8(key));
}

// Sorted by key, so two snapshots are equal when the rows are, whatever order the table returns
// them in. The pattern includes Record_List.
QList<QStringList> TestRecordSets::allSettings() const
{
    return RawSqlite::rows(m_path, "SELECT key, value FROM LumoProps WHERE key LIKE 'Record%' ORDER BY key");
}

// Finds a grid cell by the combinedID property on the spin box and returns null when the category
// has no cell, which several cases test for.
QDoubleSpinBox* TestRecordSets::spinOf(ZozozRecordsBase& set, int discipline, int ageClass, int sex)
{
    // makeCombinedID() takes the sex before the age class, the reverse of this function's own
    // parameters and of the digits in the settings keys.
    const int id = makeCombinedID(discipline, sex, ageClass);
    for (QDoubleSpinBox* spin : set.findChildren<QDoubleSpinBox*>()) {
        if (spin->property("combinedID").toInt() == id)
            return spin;
    }
    return nullptr;
}

// Counts back from the program clock's date, the same one isOutdated() goes by, so the distance in
// days is exact.
void TestRecordSets::setStampDaysAgo(ZozozRecordsBase& set, bool updated, int days)
{
    const QDate d = ZozozRecordsBase::today().addDays(-days);
    QVERIFY(set.setDateStamp(updated, &d));
}

void TestRecordSets::values_data()
{
    QTest::addColumn<int>("discipline");
    QTest::addColumn<int>("ageClass");
    QTest::addColumn<int>("sex");
    QTest::addColumn<double>("points"); // below 0: nothing written
    QTest::addColumn<QString>("stored"); // null: no row
    QTest::addColumn<double>("read");
    QTest::addColumn<bool>("cell");

    // Without a row the category counts as 10.00, which is enough for a cell.
    QTest::newRow("default 10.00") << 1 << 7 << 1 << -1.0 << QString() << 10.001 << true;
    QTest::newRow("216.4") << 1 << 7 << 1 << 216.4 << "21640" << 216.401 << true;
    // The third decimal is cut and not rounded: 0.996 becomes 99, just under the 1.00 that a cell
    // needs.
    QTest::newRow("0.996 cut") << 2 << 6 << 2 << 0.996 << "99" << 0.991 << false;
    QTest::newRow("1.00 has a cell") << 4 << 5 << 1 << 1.0 << "100" << 1.001 << true;
    QTest::newRow("0 clears") << 1 << 5 << 2 << 0.0 << "0" << 0.001 << false;
    // The value is stored, but reading gives 0.0 and there is no cell, whatever the row holds.
    QTest::newRow("6er women never") << 6 << 7 << 2 << 150.0 << "15000" << 0.0 << false;
    QTest::newRow("6er Einrad women never") << 7 << 5 << 2 << -1.0 << QString() << 0.0 << false;
    // values() expects the setter to return true here as well, although no row is written.
    QTest::newRow("age class 4 ignored") << 1 << 4 << 1 << 5.0 << QString() << 0.0 << false;
}

void TestRecordSets::values()
{
    QFETCH(int, discipline);
    QFETCH(int, ageClass);
    QFETCH(int, sex);
    QFETCH(double, points);
    QFETCH(QString, stored);
    QFETCH(double, read);
    QFETCH(bool, cell);

    ZozozCustomerRecords set(QStringLiteral("TEST"), nullptr, m_db, &m_reglement);
    if (points >= 0)
        QVERIFY(set.setRecordValue(discipline, ageClass, sex, points));
    // Builds the suffix in the order discipline, age class, sex: 2, 6 and 2 give RecordTEST_262.
    const QByteArray key = "RecordTEST_" + QByteArray::number(discipline * 100 + ageClass * 10 + sex);
    QCOMPARE(setting(key.constData()), stored);
    // An absolute tolerance, because 0.0 is among the expected values and Qt's fuzzy comparison of
    // doubles does not work against zero.
    QVERIFY(qAbs(set.recordValue(discipline, ageClass, sex) - read) < 1e-9);

    QWidget* input = set.createInput(discipline, ageClass, sex);
    QCOMPARE(input != nullptr, cell);
    // A null input gives a null cast, so rows without a cell skip this block. The spin box starts
    // at 10.00: a stored 216.40 shows as it is, a stored 1.00 shows as 10.00.
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(input)) {
        QCOMPARE(spin->property("combinedID").toInt(), makeCombinedID(discipline, sex, ageClass));
        // Shown at the lower end of its range; the stored value stays until the cell is edited.
        QCOMPARE(spin->value(), qMax(10.0, qRound(read * 100) / 100.0));
        QCOMPARE(setting(key.constData()), stored);
    }
    // The input was created for this test alone and is freed here; deleting null in the rows
    // without a cell does nothing.
    delete input;
}

// This set shows its values in labels instead of spin boxes, so 1.00 appears as it is and is not
// lifted to 10.00. The limit for a cell is the same: 0.99 gets none.
void TestRecordSets::wjbLabelShowsStoredHundredths()
{
    ZozozWjbRecords wjb(nullptr, m_db, &m_reglement, "WJB");
    QVERIFY(wjb.setRecordValue(1, 7, 1, 1.0));
    QWidget* input = wjb.createInput(1, 7, 1);
    auto* label = qobject_cast<QLabel*>(input);
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("1,00"));
    delete input;
    QVERIFY(wjb.setRecordValue(1, 7, 1, 0.99));
    QVERIFY(!wjb.createInput(1, 7, 1));
}

// One stamp of at most 14 days is enough to keep a set current, whichever of the two it is; it is
// outdated when both are older or missing.
void TestRecordSets::outdated_data()
{
    QTest::addColumn<int>("visitedAgo"); // below 0: never stamped
    QTest::addColumn<int>("updatedAgo");
    QTest::addColumn<bool>("outdated");

    QTest::newRow("visited 14, updated 100") << 14 << 100 << false;
    QTest::newRow("updated 14, visited 100") << 100 << 14 << false;
    QTest::newRow("both 15") << 15 << 15 << true;
    QTest::newRow("both today") << 0 << 0 << false;
    QTest::newRow("never stamped") << -1 << -1 << true;
}

void TestRecordSets::outdated()
{
    QFETCH(int, visitedAgo);
    QFETCH(int, updatedAgo);
    QFETCH(bool, outdated);

    ZozozCustomerRecords set(QStringLiteral("TEST"), nullptr, m_db, &m_reglement);
    if (visitedAgo >= 0)
        setStampDaysAgo(set, false, visitedAgo);
    if (updatedAgo >= 0)
        setStampDaysAgo(set, true, updatedAgo);
    QCOMPARE(set.isOutdated(), outdated);
    // A missing stamp reads as 1 January 2000 and not as an invalid date, so a set that was never
    // stamped counts as long outdated.
    if (visitedAgo < 0)
        QCOMPARE(set.dateStamp(false), QDate(2000, 1, 1));

    // "Today" is the program clock's: a day later the 14 days are 15.
    if (!outdated && visitedAgo == 14) {
        // Reached in the first row only: the visited stamp goes from 14 to 15 days and the updated
        // one is older still. The clock is shared and not set back here, so other cases must take
        // their dates from today().
        LumoClock::instance().advance(24 * 3600 * 1000LL);
        QCOMPARE(set.isOutdated(), true);
    }
}

void TestRecordSets::recordList_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("list");

    // left(0) contributes nothing, so the name is 46 letters and a "y", 47 bytes, the longest that
    // is kept.
    const QString name47 = QString(46, QLatin1Char('x')) + QStringLiteral("ü").left(0) + QLatin1Char('y');
    // Only 47 characters long, like the name above, but the last one takes two bytes, so the limit
    // counts bytes and not characters.
    const QString name48 = QString(46, QLatin1Char('x')) + QStringLiteral("ü"); // 48 bytes of UTF-8
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("doubles and empty parts") << "UCI;;WB;UCI" << QStringList({ "UCI", "WB" });
    QTest::newRow("47 bytes kept") << "UCI;" + name47 << QStringList({ "UCI", name47 });
    QTest::newRow("48 bytes dropped") << name48 + ";WB" << QStringList({ "WB" });
}

void TestRecordSets::recordList()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, list);

    // The row with a null string writes nothing, so the list is read with no Record_List row at
    // all.
    if (!stored.isNull())
        QVERIFY(LumoProps::instance()->setString("Record_List", stored));
    QCOMPARE(ZozozRecordsBase::recordList(), list);

    QVERIFY(ZozozRecordsBase::addToRecordList(QStringLiteral("SUI")));
    QVERIFY(ZozozRecordsBase::addToRecordList(QStringLiteral("SUI")));
    // Adding a name writes the cleaned list back: "UCI;;WB;UCI" becomes "UCI;WB;SUI", and the
    // second call for SUI changes nothing.
    QCOMPARE(setting("Record_List"), (list + QStringList({ "SUI" })).join(';'));
    // Removes the first name, or SUI when the list began empty. SUI was added and one name
    // removed, so the size is back to what it was at the start.
    QVERIFY(ZozozRecordsBase::removeFromRecordList(list.value(0, QStringLiteral("SUI"))));
    QCOMPARE(ZozozRecordsBase::recordList().size(), list.isEmpty() ? 0 : list.size());

    // A name that cannot form keys neither registers nor writes.
    const QString tooLong = QString(48, QLatin1Char('z'));
    // At 48 bytes the name is one over the limit, so the list and both setters have to refuse it
    // by returning false.
    QVERIFY(!ZozozRecordsBase::addToRecordList(tooLong));
    ZozozCustomerRecords set(tooLong, nullptr, m_db, &m_reglement);
    QVERIFY(!set.setTitle(QStringLiteral("lang")));
    QVERIFY(!set.setRecordValue(1, 7, 1, 100.0));
    QCOMPARE(RawSqlite::value(m_path, "SELECT COUNT(*) FROM LumoProps WHERE key LIKE 'Recordzzz%'"), QString("0"));
}

void TestRecordSets::configurable_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("configurable");
    for (int t = 0; t <= 7; ++t)
        QTest::newRow(qPrintable(QString::number(t))) << t << (t != 0 && t != 3 && t != 4);
}

void TestRecordSets::configurable()
{
    QFETCH(int, type);
    QFETCH(bool, configurable);
    ZozozCustomerRecords set(QStringLiteral("TEST"), nullptr, m_db, &m_reglement);
    // A set without a stored type reads as type 5, which is configurable.
    QCOMPARE(set.recordType(), 5);
    QVERIFY(set.isConfigurable());
    QVERIFY(set.setRecordType(type));
    QCOMPARE(set.isConfigurable(), configurable);
}

void TestRecordSets::uciSet()
{
    QMap<int, int> minima; // combinedID -> hundredths
    // The columns are age class, discipline, sex and hundredths, so the loop below reorders them
    // for makeCombinedID(). The fourth row is discipline 1, age class 6, sex 2 and belongs to
    // RecordUCI_162.
    const int table[10][4]
        = { { 7, 1, 1, 21640 }, { 7, 1, 2, 19771 }, { 6, 1, 1, 19200 }, { 6, 1, 2, 18977 }, { 7, 2, 1, 17350 },
              { 7, 2, 2, 16512 }, { 6, 2, 1, 15345 }, { 6, 2, 2, 13075 }, { 7, 4, 1, 24597 }, { 6, 4, 1, 20172 } };
    for (const auto& row : table)
        minima.insert(makeCombinedID(row[1], row[2], row[0]), row[3]);

    {
        // Building the set is enough to store its values and stamp and to register it. The block
        // ends its life before the settings are changed for the second construction.
        ZozozUciRecords uci(nullptr, m_db, &m_reglement);
        QCOMPARE(uci.title(), QStringLiteral("Weltrekord"));
        QCOMPARE(uci.recordType(), 0);
        QCOMPARE(uci.approval(), QStringLiteral("UCI/Form_World_Record.pdf"));
        QVERIFY(uci.condition().startsWith(QStringLiteral("Weltrekorde können nur erzielt werden:")));
    }
    for (int d : { 1, 2, 4, 5, 6, 7 }) {
        for (int a = 5; a <= 7; ++a) {
            for (int s = 1; s <= 2; ++s) {
                const QByteArray key = "RecordUCI_" + QByteArray::number(d * 100 + a * 10 + s);
                // Categories that the table leaves out must be stored as 0 and not left without a
                // row, because a missing row would read as 10.00.
                QCOMPARE(setting(key.constData()), QString::number(minima.value(makeCombinedID(d, s, a), 0)));
            }
        }
    }
    QCOMPARE(setting("RecordUCI_updated"), QStringLiteral("8729"));
    QCOMPARE(setting("Record_List"), QStringLiteral("UCI"));

    // A value above its minimum survives; a second construction changes nothing else.
    QVERIFY(LumoProps::instance()->setInt("RecordUCI_171", 22000));
    // Differs from the 8729 of the table, so a construction that stamps without need would show up
    // in the comparison of the settings.
    QVERIFY(LumoProps::instance()->setInt("RecordUCI_updated", 9000));
    const QList<QStringList> before = allSettings();
    {
        ZozozUciRecords again(nullptr, m_db, &m_reglement);
        QCOMPARE(spinOf(again, 1, 7, 1)->value(), 220.0);
        // Here the lower end of the spin box is the category's own minimum, not the 10.00 of the
        // other sets.
        QCOMPARE(spinOf(again, 1, 7, 1)->minimum(), 216.40);
        QVERIFY(!spinOf(again, 1, 5, 1));
    }
    QCOMPARE(allSettings(), before);

    // A value below its minimum is raised and the table's date stamped.
    QVERIFY(LumoProps::instance()->setInt("RecordUCI_462", 100));
    // Discipline 4, age class 6, sex 2 has no minimum in the table, so the 100 goes back to 0.
    // RecordUCI_461 below has one and is raised to it.
    ZozozUciRecords raised(nullptr, m_db, &m_reglement);
    QCOMPARE(setting("RecordUCI_462"), QStringLiteral("0"));
    QVERIFY(LumoProps::instance()->setInt("RecordUCI_461", 100));
    ZozozUciRecords raised2(nullptr, m_db, &m_reglement);
    QCOMPARE(setting("RecordUCI_461"), QStringLiteral("20172"));
    QCOMPARE(setting("RecordUCI_updated"), QStringLiteral("8729"));
}

void TestRecordSets::builtinSetsInstalled()
{
    // Registered beforehand to show that the installer adds its sets behind the names already in
    // the list.
    QVERIFY(ZozozRecordsBase::addToRecordList(QStringLiteral("UCI")));
    ZozozBuildinCustomerRecords(m_db).installBuiltinSets();

    // The whole installed table, typed here from the federations' lists (hundredths; "-" unlisted).
    struct Row
    {
        int d, a;
        const char* values[6]; // SUI m, SUI w, AUT m, AUT w, ASIA m, ASIA w
    };
    const Row rows[] = {
        { 1, 7, { "19220", "18067", "15535", "18200", "17928", "11008" } },
        { 1, 6, { "15827", "17015", "15190", "18200", "14470", "11008" } },
        { 1, 5, { "8994", "12055", "8624", "12700", "9442", "9361" } },
        { 2, 7, { "15346", "12350", "14960", "12813", "13497", "8573" } },
        { 2, 6, { "7975", "11494", "11508", "12553", "-", "-" } },
        { 2, 5, { "2580", "5725", "0", "7300", "-", "-" } },
        { 4, 7, { "23678", "0", "0", "19350", "-", "0" } },
        { 4, 6, { "19972", "0", "0", "17325", "-", "0" } },
        { 4, 5, { "8991", "0", "0", "7145", "-", "0" } },
        { 6, 7, { "18253", "-", "0", "-", "0", "-" } },
        { 6, 6, { "12389", "-", "0", "-", "0", "-" } },
        { 6, 5, { "6762", "-", "0", "-", "0", "-" } },
        { 5, 7, { "0", "0", "0", "0", "0", "0" } },
        { 5, 6, { "0", "0", "0", "0", "0", "0" } },
        { 5, 5, { "0", "0", "0", "0", "0", "0" } },
        { 7, 7, { "0", "-", "0", "-", "0", "-" } },
        { 7, 6, { "0", "-", "0", "-", "0", "-" } },
        { 7, 5, { "0", "-", "0", "-", "0", "-" } },
    };
    const char* sets[3] = { "SUI", "AUT", "ASIA" };
    for (const Row& r : rows) {
        for (int i = 0; i < 6; ++i) {
            // i / 2 picks the set and i % 2 the sex: i = 3 is AUT and sex 2, so the first row
            // checks RecordAUT_172.
            const QByteArray key
                = QByteArray("Record") + sets[i / 2] + "_" + QByteArray::number(r.d * 100 + r.a * 10 + 1 + i % 2);
            // "-" expects no row and "0" a stored zero. The two behave differently later: a
            // missing row reads as 10.00 and gets a cell, a zero gets none.
            const QString expected = qstrcmp(r.values[i], "-") == 0 ? QString() : QString::fromLatin1(r.values[i]);
            // The key serves as the failure message, since a plain comparison in this loop would
            // not tell which of the 108 values is wrong.
            QVERIFY2(setting(key.constData()) == expected, key.constData());
        }
    }

    QCOMPARE(setting("RecordSUI_title"), QStringLiteral("Schweizerrekord"));
    QCOMPARE(setting("RecordAUT_title"), QStringLiteral("Österreichischer Rekord"));
    QCOMPARE(setting("RecordASIA_title"), QStringLiteral("Asian Record"));
    QCOMPARE(setting("RecordSUI_type"), QStringLiteral("2"));
    QCOMPARE(setting("RecordASIA_type"), QStringLiteral("1"));
    QCOMPARE(setting("RecordSUI_icon"), QStringLiteral("LOGOS/Nationen/SUI.png"));
    QCOMPARE(setting("RecordASIA_icon"), QString(""));
    QCOMPARE(setting("RecordSUI_updated"), QStringLiteral("8729"));
    QCOMPARE(setting("RecordAUT_updated"), QStringLiteral("8295"));
    QCOMPARE(setting("RecordASIA_updated"), QStringLiteral("7273"));
    QCOMPARE(setting("RecordSUI_whitelist"), QStringLiteral("SUI;"));
    QCOMPARE(setting("RecordASIA_whitelist"), QStringLiteral("MAC;JPN;HKG;"));
    QCOMPARE(setting("RecordASIA_blacklist"), QStringLiteral("GER;SUI;AUT;CZE;SVK;HUN;"));
    QVERIFY(!setting("RecordAUT_UpdateURL").isEmpty());
    QCOMPARE(setting("RecordSUI_UpdateURL"), QString(""));
    QVERIFY(setting("RecordSUI_condition").endsWith(QStringLiteral("(Elite)</li>\n </ul> ")));
    QCOMPARE(setting("Record_List"), QStringLiteral("UCI;SUI;AUT;ASIA"));

    // Unlisted ASIA categories read the default and get a cell.
    ZozozCustomerRecords asia(QStringLiteral("ASIA"), nullptr, m_db, &m_reglement);
    // The grid is built here and not by the constructor, so spinOf() finds cells only after this
    // call.
    asia.initUi();
    QVERIFY(spinOf(asia, 2, 6, 1));
    QCOMPARE(spinOf(asia, 2, 6, 1)->value(), 10.0);
    QVERIFY(!spinOf(asia, 4, 7, 2));
}

// Runs the installer again and again over changed settings. What it does to a lowered value
// depends on the set's updated stamp compared with that of the built-in data, and on whether the
// set is still registered.
void TestRecordSets::builtinSetsReinstalled()
{
    ZozozBuildinCustomerRecords(m_db).installBuiltinSets();
    const QList<QStringList> first = allSettings();
    QVERIFY(!first.isEmpty());
    ZozozBuildinCustomerRecords(m_db).installBuiltinSets();
    QCOMPARE(allSettings(), first);

    // The user lowers a SUI cell (stamped today), renames SUI, deletes AUT after lowering a value.
    {
        ZozozCustomerRecords sui(QStringLiteral("SUI"), nullptr, m_db, &m_reglement);
        sui.initUi();
        QDoubleSpinBox* cell = spinOf(sui, 1, 7, 1);
        QVERIFY(cell);
        // Editing the cell stores the value and stamps the set with today's date, which is later
        // than the built-in data. That is why 15000 survives although the table has 19220.
        cell->setValue(150.0);
        QCOMPARE(setting("RecordSUI_171"), QStringLiteral("15000"));
        QVERIFY(sui.setTitle(QStringLiteral("Rekorde der Schweiz")));
    }
    // ASIA stamped a day before its data: a lowered value is raised, the stamp put back.
    QVERIFY(LumoProps::instance()->setInt("RecordASIA_171", 10000));
    // 7272 is one below the stamp of the built-in data, the smallest difference that lets the
    // installer raise the 10000 to 17928.
    QVERIFY(LumoProps::instance()->setInt("RecordASIA_updated", 7272));
    ZozozBuildinCustomerRecords(m_db).installBuiltinSets();
    QCOMPARE(setting("RecordSUI_171"), QStringLiteral("15000"));
    QCOMPARE(setting("RecordSUI_title"), QStringLiteral("Rekorde der Schweiz"));
    QCOMPARE(setting("RecordASIA_171"), QStringLiteral("17928"));
    QCOMPARE(setting("RecordASIA_updated"), QStringLiteral("7273"));

    // AUT stamped a day early is raised again; once deleted it stays deleted.
    QVERIFY(LumoProps::instance()->setInt("RecordAUT_172", 100));
    QVERIFY(LumoProps::instance()->setInt("RecordAUT_updated", 8294));
    ZozozBuildinCustomerRecords(m_db).installBuiltinSets();
    QCOMPARE(setting("RecordAUT_172"), QStringLiteral("18200"));
    QCOMPARE(setting("RecordAUT_updated"), QStringLiteral("8295"));

    // Unlike the run before, the same early stamp now leads to nothing: the 100 stays, and AUT
    // does not return to the list.
    QVERIFY(ZozozRecordsBase::removeFromRecordList(QStringLiteral("AUT")));
    QVERIFY(LumoProps::instance()->setInt("RecordAUT_172", 100));
    QVERIFY(LumoProps::instance()->setInt("RecordAUT_updated", 8294));
    ZozozBuildinCustomerRecords(m_db).installBuiltinSets();
    QCOMPARE(setting("RecordAUT_172"), QStringLiteral("100"));
    QCOMPARE(setting("Record_List"), QStringLiteral("SUI;ASIA"));
}

void TestRecordSets::gridCellsAndEditing()
{
    ZozozCustomerRecords set(QStringLiteral("TEST"), nullptr, m_db, &m_reglement);
    // A stored 0 removes the cell of this one category, while the others have no row and get a
    // cell through the default.
    QVERIFY(set.setRecordValue(2, 6, 1, 0));
    set.initUi();

    // Every category of age classes 5 to 7 that the rule book offers, but the cleared one and the
    // women of disciplines 6 and 7.
    QSet<int> expected;
    QPtrList<Altersklasse_t*> classes;
    for (int d : { 1, 2, 4, 5, 6, 7 }) {
        // The list owns what getAltersklassen() puts into it, so clear() also frees the classes of
        // the previous discipline.
        classes.setAutoDelete(true);
        classes.clear();
        m_reglement.getAltersklassen(classes, d, 0);
        QSet<int> offered;
        for (int i = 0; i < classes.size(); ++i)
            offered.insert(classes.at(i)->ak);
        for (int a = 5; a <= 7; ++a) {
            for (int s = 1; s <= 2; ++s) {
                // A discipline for which the rule book lists no age classes is not restricted, so
                // all three get their cells.
                const bool allowed = offered.isEmpty() ? true : offered.contains(a);
                if (allowed && !(s == 2 && d >= 6) && !(d == 2 && a == 6 && s == 1))
                    expected.insert(makeCombinedID(d, s, a));
            }
        }
    }
    QSet<int> cells;
    for (QDoubleSpinBox* spin : set.findChildren<QDoubleSpinBox*>())
        cells.insert(spin->property("combinedID").toInt());
    QCOMPARE(cells, expected);
    QCOMPARE(setting("RecordTEST_171"), QString()); // building stores nothing

    // Moves the program clock away from the real date, so the stamp compared below can match only
    // if it was taken from the program clock.
    LumoClock::instance().advance(3 * 24 * 3600 * 1000LL);
    QDoubleSpinBox* cell = spinOf(set, 1, 7, 2);
    QVERIFY(cell);
    cell->setValue(123.45);
    QCOMPARE(setting("RecordTEST_172"), QStringLiteral("12345"));
    QCOMPARE(set.dateStamp(true), ZozozRecordsBase::today());
    // An edit sets the updated stamp and leaves the visited one alone.
    QCOMPARE(setting("RecordTEST_visited"), QString());

    // No update address: no Update button; the homepage button is there.
    QStringList buttons;
    for (QPushButton* b : set.findChildren<QPushButton*>())
        buttons << b->text();
    // Compares the whole list, so an Update button would fail the test as surely as a missing
    // Homepage button.
    QCOMPARE(buttons, QStringList({ "Homepage" }));
}

// Web addresses and existing PDF files open. Existing files of other kinds and the smb address are
// refused with one message, and missing files with another.
void TestRecordSets::openDocument_data()
{
    QTest::addColumn<QString>("target"); // "@" stands for the test folder
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("message");

    const QString notFound = QStringLiteral("kann nicht gefunden werden");
    const QString noProgram = QStringLiteral("kein geeignetes Programm");
    QTest::newRow("http") << "http://127.0.0.1/rekorde.html" << true << QString();
    QTest::newRow("https") << "https://records.example/liste" << true << QString();
    QTest::newRow("existing pdf") << "@/antrag.pdf" << true << QString();
    QTest::newRow("pdf as file url") << "file://@/antrag.pdf" << true << QString();
    QTest::newRow("desktop file") << "@/antrag.desktop" << false << noProgram;
    QTest::newRow("shell script") << "@/antrag.sh" << false << noProgram;
    QTest::newRow("smb") << "smb://server/share/antrag.pdf" << false << noProgram;
    QTest::newRow("missing file") << "@/fehlt.pdf" << false << notFound;
    QTest::newRow("missing relative") << "UCI/Form_World_Record.pdf" << false << notFound;
}

void TestRecordSets::openDocument()
{
    QFETCH(QString, target);
    QFETCH(bool, opened);
    QFETCH(QString, message);

    const QString folder = m_fx.dir.filePath(QStringLiteral("docs"));
    QDir().mkpath(folder);
    auto write = [&](const char* file, const QByteArray& bytes) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("antrag.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n");
    write("antrag.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true\nName=Antrag\n");
    write("antrag.sh", "#!/bin/sh\ntouch /tmp/should-not-run\n");
    target.replace(QLatin1Char('@'), folder);

    QWidget parent;
    parent.setWindowTitle(QStringLiteral("Rekorde <SUI>"));
    // AssumeLocalFile turns the relative UCI path into a file address; without it the text could
    // be taken for a web host.
    const QUrl url = QUrl::fromUserInput(target, QString(), QUrl::AssumeLocalFile);
    // Has to exist before openDocument() runs, so that addresses are recorded here and no program
    // is started.
    UrlHandlerStub catcher;
    QCOMPARE(ZozozRecordsBase::openDocument(&parent, url), opened);

    QCOMPARE(catcher.opened.size(), opened ? 1 : 0);
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    // Exactly one thing happens per call: either an address is handed over or a single box
    // explains why not.
    QCOMPARE(shown.size(), opened ? 0 : 1);
    if (!opened) {
        QCOMPARE(shown.at(0).title, parent.windowTitle());
        QVERIFY2(shown.at(0).text.contains(message), qPrintable(shown.at(0).text));
    } else if (url.isLocalFile()) {
        QCOMPARE(catcher.opened.at(0).toLocalFile(), QFileInfo(folder + "/antrag.pdf").absoluteFilePath());
    }
}

void TestRecordSets::pictures()
{
    // Saving a picture does not create folders, so the target folder has to exist first.
    QDir().mkpath(QStringLiteral(LUMO_BUILD_DIR "/screenshots"));
    ZozozUciRecords uci(nullptr, m_db, &m_reglement);
    ZozozWBRecords wb(nullptr, m_db, &m_reglement);
    ZozozWjbRecords wjb(nullptr, m_db, &m_reglement, "WJB");
    // Has to run before the SUI set below is built, because init() removed the rows from which
    // that set takes its title and values.
    ZozozBuildinCustomerRecords(m_db).installBuiltinSets();
    ZozozCustomerRecords sui(QStringLiteral("SUI"), nullptr, m_db, &m_reglement);
    sui.initUi();
    const QList<QPair<ZozozRecordsBase*, const char*>> sets
        = { { &uci, "uci" }, { &wb, "wb" }, { &wjb, "wjb" }, { &sui, "sui" } };
    for (const auto& s : sets) {
        // Takes at least 900 by 600 and more where the layout asks for it, so no grid is cut off
        // in the picture.
        s.first->resize(s.first->sizeHint().expandedTo(QSize(900, 600)));
        QVERIFY(s.first->grab().save(QStringLiteral(LUMO_BUILD_DIR "/screenshots/records_%1.png").arg(s.second)));
    }
    // WJB and WB have the update button and no visited line.
    QVERIFY(wjb.findChildren<QPushButton*>().size() == 2);
}

QTEST_MAIN(TestRecordSets)
#include "tst_recordsets.moc"
