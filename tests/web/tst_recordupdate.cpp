// lumo-test: netns
// The update of record sets from a web server on 127.0.0.1 in the test's own network namespace:
// the category words, the value columns of WJB and WB, lines that are skipped, the count against
// the cells, and what a failed connection shows.
#include "httptestserver.h"
#include "rawsqlite.h"
#include "recordsfixture.h"

#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "web/zozozcustomerrecords.h"
#include "web/zozozwbrecords.h"
#include "web/zozozwjbrecords.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest/QtTest>

// Clicks Update on a record set, lets it fetch a page from a local server and compares the outcome
// with the database file, the recorded prompts and the server's request list. Control runs from
// init(), which starts a fresh server and points the service setting at it, through makeSet() and
// runUpdate() to the checks. The fixture's database and the prompt service are shared by all
// tests, so init() empties both before each data row. A set must be made after init() has run,
// because its address comes from the running server.
class TestRecordUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lines_data();
    void lines();
    void countAgainstCells_data();
    void countAgainstCells();
    void failures_data();
    void failures();

private:
    // A set of the kind ("user", "wjb", "wb") built as its tab builds it.
    ZozozRecordsBase* makeSet(const QString& kind);
    static QPushButton* updateButton(ZozozRecordsBase* set);
    // Clicks Update and waits until the reply has been taken.
    static void runUpdate(ZozozRecordsBase* set);

    // Must stay declared before m_reglement, which is a reference into it: members are built in
    // declaration order and destroyed in reverse.
    RecordsFixture m_fx;
    VararazavIzidaDB* m_db = nullptr;
    ReglementDB& m_reglement = m_fx.reglement;
    HttpTestServer* m_server = nullptr;
    QString m_path;
};

void TestRecordUpdate::initTestCase()
{
    // Skipping here, in initTestCase(), skips all test functions of the class, so no server is
    // started and no setting is changed outside a private namespace.
    if (qEnvironmentVariableIsEmpty("LUMO_NETNS"))
        QSKIP("needs a private network namespace");
    LumoPrompt::instance().setTestMode(true);
    QVERIFY2(m_fx.open(), qPrintable(m_fx.error));
    m_db = m_fx.db;
    m_path = m_fx.path;
}

void TestRecordUpdate::init()
{
    QVERIFY(m_fx.clearRecords());
    LumoPrompt::instance().clearShown();
    // init() runs before each data row, so the request counts in the tests start at zero.
    // cleanup() deletes the server itself rather than leaving it to the parent, which lives until
    // the end of the run.
    m_server = new HttpTestServer(this);
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    QSettings().setValue(QStringLiteral("Rekorde/Service"), m_server->baseUrl());
}

void TestRecordUpdate::cleanup()
{
    delete m_server;
    m_server = nullptr;
}

// The set has no parent, so the caller owns it and holds it in a QScopedPointer. A kind other than
// "wjb" or "wb" ends as the user set TEST, the one kind that gets its update address directly; the
// address is set before initUi() builds the widgets.
ZozozRecordsBase* TestRecordUpdate::makeSet(const QString& kind)
{
    if (kind == QLatin1String("wjb"))
        return new ZozozWjbRecords(nullptr, m_db, &m_reglement, "WJB");
    if (kind == QLatin1String("wb"))
        return new ZozozWBRecords(nullptr, m_db, &m_reglement);
    auto* set = new ZozozCustomerRecords(QStringLiteral("TEST"), nullptr, m_db, &m_reglement);
    set->setUpdateUrl(m_server->baseUrl() + QStringLiteral("/rekorde.txt"));
    set->initUi();
    return set;
}

QPushButton* TestRecordUpdate::updateButton(ZozozRecordsBase* set)
{
    for (QPushButton* b : set->findChildren<QPushButton*>()) {
        if (b->text() == QLatin1String("Update"))
            return b;
    }
    return nullptr;
}

// The wait relies on the button being disabled while a request runs: QTRY_VERIFY turns the event
// loop until it is enabled again or the timeout ends. A failed check in here returns from this
// helper only, so the calling test goes on to its own checks.
void TestRecordUpdate::runUpdate(ZozozRecordsBase* set)
{
    QPushButton* button = updateButton(set);
    QVERIFY(button);
    button->click();
    QTRY_VERIFY(button->isEnabled());
}

void TestRecordUpdate::lines_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored"); // null: untouched

    // The key is discipline * 100 + age class * 10 + sex, so 171 is the cell (1, 7, 1). Values are
    // stored in hundredths: 216,40 becomes 21640.
    QTest::newRow("Männer Elite") << "user" << QByteArray("1er Männer Elite|216,40\n") << "171"
                                  << "21640";
    QTest::newRow("point as separator") << "user" << QByteArray("1er Männer Elite|216.40\n") << "171"
                                        << "21640";
    QTest::newRow("Juniorinnen") << "user" << QByteArray("2er Juniorinnen|153,45\n") << "262"
                                 << "15345";
    QTest::newRow("Einradsport is not einrad") << "user" << QByteArray("4er Einradsport Frauen|100,00\n") << "472"
                                               << "10000";
    QTest::newRow("einrad U19") << "user" << QByteArray("4er einrad U19|100,00\n") << "561"
                                << "10000";
    QTest::newRow("Schüler first") << "user" << QByteArray("Schülerinnen 1er|50,00\n") << "152" << QString();
    QTest::newRow("CRLF") << "user" << QByteArray("\r\n1er Männer Elite|216,40\r\n") << "171"
                          << "21640";
    QTest::newRow("zero clears") << "user" << QByteArray("1er Männer Elite|0,00\n") << "171"
                                 << "0";
    QTest::newRow("empty value kept") << "user" << QByteArray("1er Männer Elite|\n") << "171" << QString();
    QTest::newRow("text value kept") << "user" << QByteArray("1er Männer Elite|abc\n") << "171" << QString();
    QTest::newRow("1000 kept") << "user" << QByteArray("1er Männer Elite|1000,00\n") << "171" << QString();
    // The explicit length carries the bytes behind the NUL into the array, which would otherwise
    // end there. The escape has three octal digits, the most C++ takes, so the 2 of "2er" stays a
    // character of its own.
    QTest::newRow("after NUL ignored") << "user" << QByteArray("1er Männer Elite|216,40\n\0002er Junioren|1,00\n", 45)
                                       << "261" << QString();
    // This row and the next send the same line and differ only in the column that is read: 221,05
    // gives 22105 for WJB, 230,10 gives 23010 for WB.
    QTest::newRow("WJB third column") << "wjb" << QByteArray("1er Männer Elite|230,10|221,05\n") << "171"
                                      << "22105";
    QTest::newRow("WB second column") << "wb" << QByteArray("1er Männer Elite|230,10|221,05\n") << "171"
                                      << "23010";
    QTest::newRow("WJB needs three") << "wjb" << QByteArray("1er Männer Elite|230,10\n") << "171" << QString();
    QTest::newRow("WB needs three") << "wb" << QByteArray("1er Männer Elite|230,10\n") << "171" << QString();
}

void TestRecordUpdate::lines()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, body);
    QFETCH(QString, key);
    QFETCH(QString, stored);

    // WJB and WB read the same page, so both kinds share one path; the user set asks for the path
    // makeSet() gave it.
    m_server->setPage(kind == QLatin1String("user") ? "/rekorde.txt" : "/WJB_Tolka.php", body);
    QScopedPointer<ZozozRecordsBase> set(makeSet(kind));
    runUpdate(set.data());
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(m_server->requests().at(0).method, QByteArray("GET"));
    const QByteArray sql
        = "SELECT value FROM LumoProps WHERE key = 'Record" + set->name.toUtf8() + "_" + key.toUtf8() + "'";
    QCOMPARE(RawSqlite::value(m_path, sql.constData()), stored);
}

void TestRecordUpdate::countAgainstCells_data()
{
    QTest::addColumn<int>("missing");
    QTest::addColumn<bool>("warned");
    QTest::newRow("one line short") << 1 << true;
    QTest::newRow("as many lines as cells") << 0 << false;
}

void TestRecordUpdate::countAgainstCells()
{
    QFETCH(int, missing);
    QFETCH(bool, warned);

    QScopedPointer<ZozozRecordsBase> set(makeSet(QStringLiteral("user")));
    // The expected number of lines is taken from the cells on the tab, so the test holds when
    // disciplines or age classes are added.
    const int cells = set->findChildren<QDoubleSpinBox*>().size();
    QVERIFY(cells > 10);
    QByteArray body;
    // Only two different cells are named, yet each line counts. With 40 cells and one missing, 39
    // such lines and the Nachwuchs line make 40 lines in all, and the warning still comes, because
    // the line without a known category is not counted.
    for (int i = 0; i < cells - missing; ++i)
        body += i % 2 ? "1er Männer Elite|150,00\n" : "2er Junioren|120,00\n"; // doubles count twice
    body += "Nachwuchs|10,00\n";
    m_server->setPage("/rekorde.txt", body);
    // An old stamp is put in first, so that today's date below can only come from the update.
    QVERIFY(LumoProps::instance()->setInt("RecordTEST_updated", 100));
    runUpdate(set.data());

    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(shown.at(0).title, QStringLiteral("Update"));
        QVERIFY(shown.at(0).text.contains(QStringLiteral("unvollständig")));
    }
    // Every value taken stamps the set today, complete or not.
    QCOMPARE(set->dateStamp(true), ZozozRecordsBase::today());
    QCOMPARE(set->findChildren<QDoubleSpinBox*>().size(), cells);
}

void TestRecordUpdate::failures_data()
{
    QTest::addColumn<QString>("address"); // "@" the server
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("message");

    // Nothing listens on port 1 of the private namespace, so the connection is refused at once.
    QTest::newRow("server unreachable") << "http://127.0.0.1:1/rekorde.txt" << 0 << "Connection refused";
    QTest::newRow("not found") << "@/fehlt.txt" << 1 << "Not Found";
    QTest::newRow("file address") << "file:///etc/passwd" << 0 << "keine http- oder https-Adresse";
}

void TestRecordUpdate::failures()
{
    QFETCH(QString, address);
    QFETCH(int, requests);
    QFETCH(QString, message);

    QScopedPointer<ZozozRecordsBase> set(new ZozozCustomerRecords(QStringLiteral("TEST"), nullptr, m_db, &m_reglement));
    // Only an address with "@" changes here; the file address stays as it is and must be turned
    // down before any request leaves.
    set->setUpdateUrl(address.replace(QLatin1Char('@'), m_server->baseUrl()));
    set->initUi();
    QVERIFY(set->setRecordValue(1, 7, 1, 180.0));
    runUpdate(set.data());
    // The box is awaited separately, since it may appear after the button is enabled again.
    QTRY_COMPARE(LumoPrompt::instance().shown().size(), 1);
    const LumoPrompt::Shown box = LumoPrompt::instance().shown().at(0);
    QCOMPARE(box.kind, QStringLiteral("critical"));
    QVERIFY2(box.text.startsWith(QStringLiteral("Es ist ein <b>Verbindungsfehler zum update server</b> aufgetreten:")),
        qPrintable(box.text));
    QVERIFY2(box.text.contains(message), qPrintable(box.text));
    QCOMPARE(m_server->requests().size(), requests);
    QVERIFY(updateButton(set.data())->isEnabled());
    // The value reads back 0.001 above the 180.0 that was set. QCOMPARE on doubles allows a far
    // smaller difference, so the exact sum has to be given.
    QCOMPARE(set->recordValue(1, 7, 1), 180.001);
}

// Creates the QApplication that the widgets need and runs the private slots in the order they are
// declared.
QTEST_MAIN(TestRecordUpdate)
#include "tst_recordupdate.moc"
