// The record check of a stored result on a real office file: which sets are candidates, the
// questions and the one announcement, the values stored, the nation lists, the approval sheets
// opened only on request, and the check as the execution face runs it.
#include "entryfixtures.h"
#include "officefixture.h"
#include "rawsqlite.h"
#include "resultsfixture.h"
#include "urlhandlerstub.h"

#include "core/lumoclock.h"
#include "core/lumocommitgroup.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "web/recordcheck.h"
#include "web/zozozcustomerrecords.h"
#include "web/zozozrecordcheck.h"
#include "web/zozozrecordchecker.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <cstring>

namespace {

// One set as a test writes it.
struct RecordSetRow
{
    // Part of the settings keys: TEST with the suffix 171 is stored under RecordTEST_171.
    QString name;
    int type = 5;
    QString values; // "171=15000;172=0": stored hundredths per key suffix
    // Nation codes separated by semicolons. If a rider's nation is in neither list, a set of type
    // 1 asks about it and a set of type 2 passes the rider over.
    QString whitelist;
    QString blacklist;
    QString condition;
    QString approval;
    // Dates the updated stamp 15 days back, one day past the 14 for which a set still counts as
    // current.
    bool outdated = false;
};

} // namespace

// All cases share one office file and add riders, starters and results without removing them;
// init() clears just the record settings and the list of boxes. A case therefore has to work with
// the id its own entry() call returned and cannot assume an empty database.
class TestRecordChecker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void threshold_data();
    void threshold();
    void nations_data();
    void nations();
    void continentalAsksOnce();
    void confirmation_data();
    void confirmation();
    void throughOfficeSeam();
    void approvalSheets_data();
    void approvalSheets();

private:
    // A single rider of the given age and nation on the start list, with one panel's result.
    int entry(int sex, int ak, int age, const QString& nation, int result, bool withStartNr = true);
    // Stores one set and registers it, so the order of the calls is the order in Record_List.
    void writeSet(const RecordSetRow& recordSet);
    QString setting(const QString& key) const;
    // What the check asked and announced: "ask:<title>" / "inform:<title>" per box.
    static QStringList boxes();

    // Declared before m_office and so destroyed after it: the folder outlives the fixture whose
    // database file lies in it.
    QTemporaryDir m_dir;
    OfficeFixture m_office;
    ReglementDB m_reglement;
    QString m_path;
    // entry() uses up one number per call, so m_nextNr - 1 is the start number of the latest
    // entry, which the signal and the questions are compared with.
    int m_nextNr = 101;
};

void TestRecordChecker::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Has to be set before a check runs: the cases answer questions through pushAnswer() and read
    // the boxes back from shown().
    LumoPrompt::instance().setTestMode(true);
    QVERIFY(m_reglement.open(OfficeFixture::reglementPath(), true));
    m_path = m_dir.filePath(QStringLiteral("office.ldb"));
    QVERIFY2(m_office.create(m_path, 1), qPrintable(m_office.lastError));
}

void TestRecordChecker::init()
{
    // The pattern covers Record_List too, so a case starts with no registered set as well as
    // without old values, stamps or nation lists.
    QVERIFY(m_office.db.exec("DELETE FROM LumoProps WHERE key LIKE 'Record%';"));
    LumoPrompt::instance().clearShown();
}

void TestRecordChecker::cleanupTestCase()
{
    m_office.db.close();
}

// Inserts rider, starter, start-list row and result in this order, because the later rows need the
// ids of the earlier ones. Returns the starter's id, which checkRecord() takes, or -1 if the
// start-list row or the result cannot be inserted. QVERIFY would need a void function, so the
// callers test the id.
int TestRecordChecker::entry(int sex, int ak, int age, const QString& nation, int result, bool withStartNr)
{
    LumoCommitGroup batch(&m_office.db);
    Sportler_t rider = makeSportler(m_office.clubId, "Rita", "Rekord", sex);
    // Counts back from the program clock's date, so the age holds whatever that clock shows: in
    // 2024 an age of 17 gives 2007.
    rider.Jahrgang = ZozozRecordsBase::today().year() - age;
    toUtf8Buffer(rider.Nation, nation, sizeof rider.Nation);
    const int riderId = m_office.db.insertSportler(&rider);
    Starter_t s = makeStarter(m_office.clubId, 1, sex, ak, "Rita <Rekord>");
    // Ties the starter to the rider row, which is where the year of birth and the nation were set.
    s.s0 = riderId;
    s.aufgestellt = 30000;
    const int id = m_office.db.insertStarter(&s);
    // Without a start-list row the sheet has no start number; the result still carries one.
    const int nr = m_nextNr++;
    // The number is used up even when this row is left out, so m_nextNr - 1 still belongs to this
    // entry.
    if (withStartNr) {
        StartlistEntry_t e { id, nr };
        if (!m_office.db.insertStartlist(&e))
            return -1;
    }
    const int state = result == PUNKTE_ATTEST ? 5 : result == PUNKTE_FEHLT ? 6 : 4;
    Wertung_t w = ResultsFixture::wertung(id, m_office.wettId, 1, 1000, state);
    w.Startnummer = nr;
    // For a result of 15000 the deduction is 15005, and 30000 - 15005 + 5 is 15000 again. A sum
    // without the tactical point would give 14995 and miss a record value of 15000.
    if (state == 4) {
        // 300.00 submitted, less the difficulty deduction, plus a tactical point.
        w.AbzugSchw = 30000 - result + 5;
        w.taktisch[0].PKT = 5;
    }
    return m_office.db.insertWertung(&w) > 0 ? id : -1;
}

// Uses the setters of ZozozCustomerRecords, so keys and scales are the program's own and not a
// copy kept here. A failing QVERIFY leaves just this function: the case counts as failed, but the
// caller runs on.
void TestRecordChecker::writeSet(const RecordSetRow& recordSet)
{
    LumoCommitGroup batch(&m_office.db); // one commit for the dozen settings
    ZozozCustomerRecords set(recordSet.name, nullptr, &m_office.db, &m_reglement);
    QVERIFY(set.setTitle(recordSet.name + QStringLiteral(" <Rekord>")));
    QVERIFY(set.setRecordType(recordSet.type));
    QVERIFY(set.setWhitelist(recordSet.whitelist));
    QVERIFY(set.setBlacklist(recordSet.blacklist));
    QVERIFY(set.setCondition(recordSet.condition));
    QVERIFY(set.setApproval(recordSet.approval));
    for (const QString& pair : recordSet.values.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList kv = pair.split(QLatin1Char('='));
        // The suffix has one digit per part: 172 gives 1 for the discipline, 7 for the age class
        // and 2 for the sex.
        const int k = kv.at(0).toInt();
        // The setter takes points, the text holds hundredths: 14500 is passed as 145.0.
        QVERIFY(set.setRecordValue(k / 100, k / 10 % 10, k % 10, kv.at(1).toInt() / 100.0));
    }
    const QDate stamp = ZozozRecordsBase::today().addDays(recordSet.outdated ? -15 : 0);
    // No visited stamp is written and init() removed any old one, so the updated stamp alone
    // decides whether the set is outdated.
    QVERIFY(set.setDateStamp(true, &stamp));
    QVERIFY(ZozozRecordsBase::addToRecordList(recordSet.name));
}

// Reads the file with raw SQLite instead of LumoProps, so a match proves that the value reached
// the database. The key is spliced into the SQL and must not contain a single quote.
QString TestRecordChecker::setting(const QString& key) const
{
    const QByteArray sql = "SELECT value FROM LumoProps WHERE key = '" + key.toUtf8() + "'";
    return RawSqlite::value(m_path, sql.constData());
}

QStringList TestRecordChecker::boxes()
{
    QStringList out;
    for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown())
        out << s.kind + QLatin1Char(':') + s.title;
    return out;
}

void TestRecordChecker::threshold_data()
{
    QTest::addColumn<int>("sex");
    QTest::addColumn<int>("ak");
    QTest::addColumn<int>("age");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("values");
    QTest::addColumn<bool>("outdated");
    QTest::addColumn<QString>("recordKey"); // the key that takes the result; empty: no record
    QTest::addColumn<QString>("log");

    // The stored value is 15000 before and after, so in this row the signal and the notice alone
    // tell a record from none.
    QTest::newRow("equal is a record") << 1 << 7 << 25 << 15000 << "171=15000" << false << "171"
                                       << "";
    QTest::newRow("0.01 below is none") << 1 << 7 << 25 << 14999 << "171=15000" << false << ""
                                        << "";
    // Zero means that the category keeps no record; even 150.00 does not set a first one.
    QTest::newRow("no value") << 1 << 7 << 25 << 15000 << "171=0" << false << ""
                              << "";
    // The result goes into 171, the value it was measured against, and 172 stays 0.
    QTest::newRow("women against the men's value") << 2 << 7 << 25 << 15000 << "171=14000;172=0" << false << "171"
                                                   << "";
    QTest::newRow("women's own value") << 2 << 7 << 25 << 14500 << "171=14000;172=14500" << false << "172"
                                       << "";
    // 14000 beats the 13000 of key 171 but not the 14500 of key 172. A women's value above zero
    // rules out the fallback to the men's.
    QTest::newRow("women's own value beats") << 2 << 7 << 25 << 14000 << "171=13000;172=14500" << false << ""
                                             << "";
    QTest::newRow("age class 3 as 5") << 1 << 3 << 11 << 5000 << "151=4000" << false << "151"
                                      << "";
    // At 17 the starter is measured as age class 6: 15000 beats the 14000 of key 161, while the
    // 20000 of key 171 would have refused it. The next row has the same values at age 25 and stays
    // with 171.
    QTest::newRow("7 of junior age as 6") << 1 << 7 << 17 << 15000 << "161=14000;171=20000" << false << "161"
                                          << "ZozozRecordChecker: AK changed 7 --> 6";
    QTest::newRow("7 of elite age stays") << 1 << 7 << 25 << 15000 << "161=14000;171=20000" << false << ""
                                          << "";
    QTest::newRow("outdated skipped") << 1 << 7 << 25 << 15000 << "171=14000" << true << ""
                                      << "";
    // threshold() replaces %1 with the starter id, which is known only after the entry has been
    // inserted.
    QTest::newRow("attest") << 1 << 7 << 25 << PUNKTE_ATTEST << "171=1000" << false << ""
                            << "ZozozRecordChecker::checkRecord WB: %1 has Attest/Fehlt";
}

void TestRecordChecker::threshold()
{
    QFETCH(int, sex);
    QFETCH(int, ak);
    QFETCH(int, age);
    QFETCH(int, result);
    QFETCH(QString, values);
    QFETCH(bool, outdated);
    QFETCH(QString, recordKey);
    QFETCH(QString, log);

    RecordSetRow recordSet;
    recordSet.name = QStringLiteral("TEST");
    recordSet.values = values;
    recordSet.outdated = outdated;
    writeSet(recordSet);
    const int wb = entry(sex, ak, age, QStringLiteral("GER"), result);
    QVERIFY(wb > 0);
    // Has to be registered before the check runs. Qt Test fails the case if the message does not
    // come, so the log line is part of what is tested.
    if (!log.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(log.arg(wb)));

    ZozozRecordChecker checker(&m_office.db, &m_reglement);
    QSignalSpy spy(&checker, &ZozozRecordChecker::recordAchieved);
    checker.checkRecord(wb);

    QCOMPARE(spy.size(), recordKey.isEmpty() ? 0 : 1);
    QCOMPARE(boxes(), recordKey.isEmpty() ? QStringList() : QStringList({ "inform:Rekorde" }));
    // Reads back all keys of the row, so a result written to the wrong category shows up as well
    // as a missing one.
    for (const QString& pair : values.split(QLatin1Char(';'))) {
        const QString k = pair.section(QLatin1Char('='), 0, 0);
        const QString expected = k == recordKey ? QString::number(result) : pair.section(QLatin1Char('='), 1);
        QCOMPARE(setting(QStringLiteral("RecordTEST_") + k), expected);
    }
    if (!recordKey.isEmpty()) {
        QCOMPARE(spy.at(0).at(0).toInt(), m_nextNr - 1);
        // The signal carries the plain title, while the notice below must have the same title
        // escaped for HTML.
        QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("TEST <Rekord>"));
        const QString notice = LumoPrompt::instance().shown().at(0).text;
        QVERIFY2(notice.contains(QStringLiteral("Rita &lt;Rekord&gt;<br><br>%1<br><br></b>TEST &lt;Rekord&gt;")
                                     .arg(QString::asprintf("%5.2lf", result / 100.0))),
            qPrintable(notice));
    }
}

void TestRecordChecker::nations_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("whitelist");
    QTest::addColumn<QString>("blacklist");
    QTest::addColumn<QString>("nation");
    QTest::addColumn<int>("answer"); // to the nation question, if it comes
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("record");
    QTest::addColumn<QString>("whiteAfter");
    QTest::addColumn<QString>("blackAfter");

    // The column holds int, so the buttons are converted here and back in nations(). Rows that
    // expect no question never use their answer.
    const int yes = QMessageBox::Yes, no = QMessageBox::No;
    // GER is in neither list, so the question comes. Yes appends it to the whitelist and lets the
    // result count in the same check.
    QTest::newRow("continental yes") << 1 << "MAC;JPN;HKG;"
                                     << "SUI;"
                                     << "GER" << yes << true << true << "MAC;JPN;HKG;GER;"
                                     << "SUI;";
    // No appends GER to the blacklist and drops the set for this result, so the value stays at
    // 10000.
    QTest::newRow("continental no") << 1 << "MAC;JPN;HKG;"
                                    << "SUI;"
                                    << "GER" << no << true << false << "MAC;JPN;HKG;"
                                    << "SUI;GER;";
    QTest::newRow("continental black listed") << 1 << "MAC;"
                                              << "GER;"
                                              << "GER" << yes << false << false << "MAC;"
                                              << "GER;";
    // Lower case and the missing last semicolon do not prevent the match, and the list is left as
    // it was typed.
    QTest::newRow("continental white, any case") << 1 << "mac;ger"
                                                 << ""
                                                 << "GER" << no << false << true << "mac;ger"
                                                 << "";
    QTest::newRow("national never asks") << 2 << "SUI;"
                                         << ""
                                         << "GER" << yes << false << false << "SUI;"
                                         << "";
    QTest::newRow("national, code in any case") << 2 << "SUI;"
                                                << ""
                                                << "sui" << yes << false << true << "SUI;"
                                                << "";
    QTest::newRow("no nation, national") << 2 << "SUI;"
                                         << ""
                                         << "" << yes << false << false << "SUI;"
                                         << "";
    QTest::newRow("no nation, continental") << 1 << "MAC;JPN;HKG;"
                                            << ""
                                            << "" << yes << false << false << "MAC;JPN;HKG;"
                                            << "";
}

void TestRecordChecker::nations()
{
    QFETCH(int, type);
    QFETCH(QString, whitelist);
    QFETCH(QString, blacklist);
    QFETCH(QString, nation);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, record);
    QFETCH(QString, whiteAfter);
    QFETCH(QString, blackAfter);

    RecordSetRow recordSet;
    recordSet.name = QStringLiteral("NAT");
    recordSet.type = type;
    recordSet.values = QStringLiteral("171=10000");
    recordSet.whitelist = whitelist;
    recordSet.blacklist = blacklist;
    writeSet(recordSet);
    // 12000 against a stored 10000 meets the threshold in every row, so the nation rules alone
    // decide.
    const int wb = entry(1, 7, 25, nation, 12000);
    if (asked)
        LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));

    ZozozRecordChecker checker(&m_office.db, &m_reglement);
    QSignalSpy spy(&checker, &ZozozRecordChecker::recordAchieved);
    checker.checkRecord(wb);

    QStringList expected;
    if (asked)
        expected << "ask:Rekorde";
    if (record)
        expected << "inform:Rekorde";
    QCOMPARE(boxes(), expected);
    if (asked) {
        const QString q = LumoPrompt::instance().shown().at(0).text;
        QVERIFY2(q.contains(QStringLiteral("<b>%1 Rita &lt;Rekord&gt;</b>").arg(m_nextNr - 1)), qPrintable(q));
        // GER is fixed because both asking rows use it; a row that asks about another nation needs
        // this line changed.
        QVERIFY(q.contains(QStringLiteral("Nationalität <b>GER</b>")));
        QVERIFY(q.contains(QStringLiteral("<b>NAT &lt;Rekord&gt;</b>")));
    }
    QCOMPARE(spy.size(), record ? 1 : 0);
    QCOMPARE(setting("RecordNAT_171"), record ? QStringLiteral("12000") : QStringLiteral("10000"));
    QCOMPARE(setting("RecordNAT_whitelist"), whiteAfter);
    QCOMPARE(setting("RecordNAT_blacklist"), blackAfter);
}

// Two checks share one queued answer, so the second has to decide from the list which the first
// one stored.
void TestRecordChecker::continentalAsksOnce()
{
    RecordSetRow recordSet;
    recordSet.name = QStringLiteral("ASIA");
    recordSet.type = 1;
    recordSet.values = QStringLiteral("171=10000");
    writeSet(recordSet);
    ZozozRecordChecker checker(&m_office.db, &m_reglement);
    LumoPrompt::instance().pushAnswer(QMessageBox::No);
    checker.checkRecord(entry(1, 7, 25, QStringLiteral("GER"), 12000));
    checker.checkRecord(entry(1, 7, 25, QStringLiteral("GER"), 13000));
    QCOMPARE(boxes(), QStringList({ "ask:Rekorde" }));
    QCOMPARE(setting("RecordASIA_blacklist"), QStringLiteral("GER;"));

    // An answered Yes is remembered as well.
    LumoPrompt::instance().clearShown();
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    checker.checkRecord(entry(1, 7, 25, QStringLiteral("JPN"), 12000));
    checker.checkRecord(entry(1, 7, 25, QStringLiteral("JPN"), 13000));
    // 12000 replaces 10000 and 13000 then replaces 12000, so one remembered Yes leads to two
    // notices.
    QCOMPARE(boxes(), QStringList({ "ask:Rekorde", "inform:Rekorde", "inform:Rekorde" }));
    QCOMPARE(setting("RecordASIA_whitelist"), QStringLiteral("JPN;"));
    QCOMPARE(setting("RecordASIA_171"), QStringLiteral("13000"));
}

// A "c" gives the set a condition text, and that is what leads to a confirmation question. The
// boxes column lists the kinds in the order shown.
void TestRecordChecker::confirmation_data()
{
    QTest::addColumn<QString>("sets"); // name:type:condition, in list order ("-" no condition)
    QTest::addColumn<QString>("answers"); // Y / N per question in order
    QTest::addColumn<bool>("startNr");
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<QString>("announced"); // the set whose title comes with the signal
    QTest::addColumn<QString>("stored"); // the sets that took the result

    QTest::newRow("empty Record_List") << ""
                                       << "" << true << ""
                                       << ""
                                       << "";
    QTest::newRow("two of a type in list order, one announcement") << "A:5:-,B:5:-"
                                                                   << "" << true << "inform"
                                                                   << "A"
                                                                   << "A,B";
    // A is first in Record_List, but W has the lower type and is handled and announced first.
    QTest::newRow("type order before list order") << "A:5:-,W:0:-"
                                                  << "" << true << "inform"
                                                  << "W"
                                                  << "W,A";
    // The declined A stores nothing and does not use up the announcement, so B is asked and
    // announced.
    QTest::newRow("first declined, next announced") << "A:2:c,B:5:c"
                                                    << "N,Y" << true << "ask,ask,inform"
                                                    << "B"
                                                    << "B";
    // W is confirmed and announced. N then takes the result without its condition being asked, and
    // O is asked, declined and keeps its 10000.
    QTest::newRow("after the first, types 1-4 unasked, 5 asked") << "W:0:c,N:3:c,O:5:c"
                                                                 << "Y,N" << true << "ask,inform,ask"
                                                                 << "W"
                                                                 << "W,N";
    QTest::newRow("type 9 never confirmed") << "X:9:-"
                                            << "" << true << ""
                                            << ""
                                            << "";
    QTest::newRow("no start number") << "A:5:c"
                                     << "Y" << false << "ask,inform"
                                     << "A"
                                     << "A";
}

void TestRecordChecker::confirmation()
{
    QFETCH(QString, sets);
    QFETCH(QString, answers);
    QFETCH(bool, startNr);
    QFETCH(QString, boxes);
    QFETCH(QString, announced);
    QFETCH(QString, stored);

    QStringList names;
    for (const QString& s : sets.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList f = s.split(QLatin1Char(':'));
        RecordSetRow recordSet;
        recordSet.name = f.at(0);
        recordSet.type = f.at(1).toInt();
        recordSet.values = QStringLiteral("171=10000");
        recordSet.condition = f.at(2) == QLatin1String("-") ? QString() : QStringLiteral("<ul><li>Bedingung</li></ul>");
        // Matches the nation of every entry here, so no nation question comes up and the set of
        // type 2 stays a candidate.
        recordSet.whitelist = QStringLiteral("GER;");
        writeSet(recordSet);
        names << recordSet.name;
    }
    for (const QString& a : answers.split(QLatin1Char(','), Qt::SkipEmptyParts))
        LumoPrompt::instance().pushAnswer(a == QLatin1String("Y") ? QMessageBox::Yes : QMessageBox::No);
    const int wb = entry(1, 7, 25, QStringLiteral("GER"), 12000, startNr);
    if (names.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, "no possible new record found ...");

    ZozozRecordChecker checker(&m_office.db, &m_reglement);
    QSignalSpy spy(&checker, &ZozozRecordChecker::recordAchieved);
    checker.checkRecord(wb);

    // The fetched column named boxes hides the method of that name in this function, so the kinds
    // are collected here.
    QStringList kinds;
    for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown())
        kinds << s.kind;
    QCOMPARE(kinds.join(QLatin1Char(',')), boxes);
    QCOMPARE(spy.size(), announced.isEmpty() ? 0 : 1);
    if (!announced.isEmpty()) {
        QCOMPARE(spy.at(0).at(1).toString(), announced + QStringLiteral(" <Rekord>"));
        // Without a start-list row the signal carries 0, although the stored result has a start
        // number.
        QCOMPARE(spy.at(0).at(0).toInt(), startNr ? m_nextNr - 1 : 0);
    }
    const QStringList took = stored.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& n : names)
        QCOMPARE(setting(QStringLiteral("Record%1_171").arg(n)), QString(took.contains(n) ? "12000" : "10000"));
    if (!startNr) {
        const QString q = LumoPrompt::instance().shown().at(0).text;
        QVERIFY2(q.startsWith(QStringLiteral("Der Starter <b> Rita &lt;Rekord&gt;</b>")), qPrintable(q));
        QVERIFY(q.endsWith(QStringLiteral("<ul><li>Bedingung</li></ul>")));
    }
}

void TestRecordChecker::throughOfficeSeam()
{
    RecordSetRow a;
    a.name = QStringLiteral("A");
    a.values = QStringLiteral("171=10000");
    writeSet(a);
    RecordSetRow b = a;
    b.name = QStringLiteral("B");
    writeSet(b);

    QVERIFY(!RecordCheck::create(nullptr) || RecordCheck::factory());
    // The factory receives pointers to this test's database and rule book, so both must outlive
    // the checks it creates.
    ZozozRecordCheck::registerFactory(&m_office.db, &m_reglement);
    QScopedPointer<RecordCheck> check(RecordCheck::create(nullptr));
    QVERIFY(check);
    QSignalSpy spy(check.data(), &RecordCheck::recordAchieved);
    const int wb = entry(1, 7, 25, QStringLiteral("GER"), 12000);
    check->checkRecord(wb);
    // 12000 beats both A and B, yet one check gives one signal, with the title of the first in the
    // list.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), m_nextNr - 1);
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("A <Rekord>"));
    // The same object checks again: 12500 beats the 12000 just stored, and the earlier
    // announcement does not suppress this one.
    check->checkRecord(entry(1, 7, 25, QStringLiteral("GER"), 12500));
    QCOMPARE(spy.size(), 2);
    // factory() returns a reference, so this assignment unregisters the factory and with it the
    // pointers to this test's members.
    RecordCheck::factory() = nullptr;
}

void TestRecordChecker::approvalSheets_data()
{
    QTest::addColumn<QString>("approval"); // "@" the test folder
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("opened");
    QTest::addColumn<QString>("lastBox");

    QTest::newRow("no: nothing opens") << "https://uci.example/form.pdf" << int(QMessageBox::No) << 0 << "ask";
    QTest::newRow("yes: the address opens") << "https://uci.example/form.pdf" << int(QMessageBox::Yes) << 1 << "ask";
    QTest::newRow("yes: desktop file refused") << "@/form.desktop" << int(QMessageBox::Yes) << 0 << "inform";
}

void TestRecordChecker::approvalSheets()
{
    QFETCH(QString, approval);
    QFETCH(int, answer);
    QFETCH(int, opened);
    QFETCH(QString, lastBox);

    // The file has to exist, so that its type and not its absence is the reason for the refusal.
    QFile desktop(m_dir.filePath(QStringLiteral("form.desktop")));
    QVERIFY(desktop.open(QIODevice::WriteOnly));
    desktop.write("[Desktop Entry]\nType=Application\nExec=/bin/true\n");
    desktop.close();
    RecordSetRow recordSet;
    recordSet.name = QStringLiteral("UCI");
    recordSet.type = 0;
    recordSet.values = QStringLiteral("171=10000");
    recordSet.approval = approval.replace(QLatin1Char('@'), m_dir.path());
    writeSet(recordSet);
    // A second set that takes the result but has no sheet: its value must be stored, and its name
    // must not appear in the approval question.
    RecordSetRow other = recordSet;
    other.name = QStringLiteral("WB");
    other.type = 3;
    other.approval.clear();
    writeSet(other);

    // Has to exist before the check, so that an opened address is recorded here instead of going
    // to the desktop.
    UrlHandlerStub catcher;
    // Neither set has a condition, so the one queued answer goes to the approval question.
    LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));
    ZozozRecordChecker checker(&m_office.db, &m_reglement);
    checker.checkRecord(entry(1, 7, 25, QStringLiteral("GER"), 12000));

    QCOMPARE(catcher.opened.size(), opened);
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.at(0).kind, QStringLiteral("inform")); // the notice comes first
    QCOMPARE(shown.at(1).kind, QStringLiteral("ask"));
    QVERIFY(shown.at(1).text.contains(QStringLiteral("<b>UCI &lt;Rekord&gt;</b>")));
    QVERIFY(!shown.at(1).text.contains(QStringLiteral("WB")));
    QCOMPARE(shown.last().kind, lastBox);
    QCOMPARE(setting("RecordWB_171"), QStringLiteral("12000"));
}

QTEST_MAIN(TestRecordChecker)
#include "tst_recordchecker.moc"
