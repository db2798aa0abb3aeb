// Database file base: opening and refusing files, protection, statements, transactions, crash safety.
#include "core/lumoallornothing.h"
#include "core/lumoclock.h"
#include "core/lumocommitgroup.h"
#include "core/lumodb.h"
#include "core/lumoprompt.h"
#include "heldfile.h"
#include "lumotestdb.h"
#include "rawsql.h"
#include "rawsqlite.h"
#include "smalldisk.h"
#include "withoutcapabilities.h"

#include <QFile>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <memory>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using RawSqlite::companions;
using RawSqlite::fileBytes;

// A test file whose table "things" fills several pages.
bool makeThings(const QString& name, int rows = 200)
{
    LumoTestDB db;
    if (!db.open(name))
        return false;
    // One commit: each waits for the disk.
    LumoCommitGroup group(&db);
    for (int i = 0; i < rows; ++i)
        if (!db.exec("INSERT INTO things (name, amount) VALUES (?, ?);", { QString(60, QLatin1Char('a' + i % 26)), i }))
            return false;
    return group.finish();
}

const char* const damagedText = "Die Datenbank ist beschädigt: ein Teil ihrer Daten kann nicht gelesen werden.";
const char* const lockedText = "Die Datenbank ist gesperrt: ein anderes Programm bearbeitet sie gerade, oder ein "
                               "Schreibvorgang in ihr wurde nicht abgeschlossen.";
const char* const wrongTypeText = "Dies ist keine Datenbank vom erforderlichen Typ!";
const char* const unsupportedText
    = "Die Datenbank ist in einem Format gespeichert, das dieses Programm nicht lesen kann.";

// A second connection in the middle of reading the table things: its shared lock keeps any
// commit of the file from finishing.
struct HeldReader
{
    explicit HeldReader(const char* path)
    {
        reading = sqlite3_open(path, &reader) == SQLITE_OK
            && sqlite3_prepare_v2(reader, "SELECT * FROM things;", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW;
    }
    ~HeldReader()
    {
        sqlite3_finalize(st);
        sqlite3_close(reader);
    }
    sqlite3* reader = nullptr;
    sqlite3_stmt* st = nullptr;
    bool reading = false;
};

} // namespace

class TestLumoDB : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LumoPrompt::instance().setTestMode(true); }
    void init() { LumoPrompt::instance().clearShown(); }
    void newFileGetsDescriptorAndTables();
    void refusesForeignFiles_data();
    void refusesForeignFiles();
    void absentFileReadOnly();
    void unwritableFileQueriesButRefusesWrites_data();
    void unwritableFileQueriesButRefusesWrites();
    void protectedFileRefusesDescriptorWrites();
    void damagedFileIsOnlyRead_data();
    void damagedFileIsOnlyRead();
    void unreadableFilesSayWhy_data();
    void unreadableFilesSayWhy();
    void openUnchangedLeavesNothingBeside_data();
    void openUnchangedLeavesNothingBeside();
    void openUnchangedRefusesAHugeFile();
    void waitsOnABusyFile_data();
    void waitsOnABusyFile();
    void lockedAtOpeningRefusesWrites();
    void fileChangedOnDisk_data();
    void fileChangedOnDisk();
    void folderOutOfReachForAMoment_data();
    void folderOutOfReachForAMoment();
    void anotherDiskOverTheFolder();
    void failuresAreToldInGerman_data();
    void failuresAreToldInGerman();
    void backupIsOneCommittedState();
    void commitWaitsForAReader_data();
    void commitWaitsForAReader();
    void passwords_data();
    void passwords();
    void boundValuesRoundTrip();
    void failedStatementsLeaveNoTransaction();
    void failedCommitRollsBack();
    void batchCommitsOnce();
    void allOrNothing_data();
    void allOrNothing();
    void boxEndsEveryOpenGroup();
    void queryErrorWhileSteppingFails();
    void smallOperations();
    void concurrentStatements();
    void killedWriterLeavesSoundFile();

private:
    // A folder of its own for each row of a test.
    QString freshFolder();
    int folders = 0;
};

QString TestLumoDB::freshFolder()
{
    const QString folder = QStringLiteral("folder%1").arg(++folders);
    return QDir().mkpath(folder) ? folder : QString();
}

namespace {

// Root passes by a folder's rights: without these, the test's thread meets them as every user does.
constexpr __u32 folderRights = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// Whether the name cannot be looked at now for want of rights: else the row cannot show anything.
bool refusedByRights(const QString& name)
{
    struct stat st;
    return ::stat(QFile::encodeName(name).constData(), &st) != 0 && errno == EACCES;
}

} // namespace

void TestLumoDB::newFileGetsDescriptorAndTables()
{
    LumoTestDB db;
    QVERIFY(!QFile::exists("new.ldb"));
    QVERIFY(db.open("new.ldb"));
    QVERIFY(db.handle);
    QCOMPARE(db.lastError, QString("Ok"));
    QVERIFY(db.tableExists("things"));
    QVERIFY(!db.tableExists("Things"));
    QVERIFY(!db.readProtected);
    QVERIFY(!db.writeProtected);
    QCOMPARE(db.getMagic(), 4711);
    QCOMPARE(db.getVersion(), QString());

    // Setters one after the other keep what the one before wrote.
    QVERIFY(db.setVersion("2024-1"));
    QCOMPARE(db.getMagic(), 4711);
    db.close();
    QVERIFY(!db.handle);
    QCOMPARE(db.fileName, QString("new.ldb"));

    const QList<QStringList> rows = rawRows("new.ldb", "SELECT magic, version, rdPasswd, wrPasswd FROM Descriptor;");
    QCOMPARE(rows, QList<QStringList>({ { "4711", "2024-1", "", "" } }));
}

void TestLumoDB::refusesForeignFiles_data()
{
    QTest::addColumn<QByteArray>("setup");
    QTest::addColumn<QString>("name");
    QTest::newRow("other magic") << QByteArray("CREATE TABLE Descriptor (magic INTEGER, version VARCHAR(128), "
                                               "rdPasswd VARCHAR(16), wrPasswd VARCHAR(16));"
                                               "INSERT INTO Descriptor VALUES (940829, '', '', '');")
                                 << "other.ldb";
    QTest::newRow("tables without descriptor") << QByteArray("CREATE TABLE namen (id INTEGER, name TEXT);"
                                                             "INSERT INTO namen VALUES (1, 'x');")
                                               << "plain.ldb";
    QTest::newRow("descriptor of three columns")
        << QByteArray("CREATE TABLE Descriptor (magic INTEGER, version TEXT, rdPasswd TEXT);"
                      "INSERT INTO Descriptor VALUES (4711, '', '');")
        << "three.ldb";
    QTest::newRow("name with markup") << QByteArray("CREATE TABLE x (a);") << "<i>a&b.ldb";
    QTest::newRow("not sqlite") << QByteArray() << "text.ldb";
}

void TestLumoDB::refusesForeignFiles()
{
    QFETCH(QByteArray, setup);
    QFETCH(QString, name);
    if (setup.isEmpty()) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("Dies ist eine Textdatei und keine Datenbank.\n").repeated(200));
    } else {
        QString error;
        QVERIFY2(rawExec(name, setup.constData(), &error), qPrintable(error));
    }
    const QByteArray before = fileBytes(name);

    LumoTestDB db;
    QVERIFY(!db.open(name));
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, QString("critical"));
    QCOMPARE(shown[0].text, name.toHtmlEscaped() + "<br>Dies ist keine Datenbank vom erforderlichen Typ!");
    QCOMPARE(db.lastError, QString("Dies ist keine Datenbank vom erforderlichen Typ!"));
    QVERIFY(!db.handle);
    QVERIFY(db.readProtected);
    QVERIFY(db.writeProtected);
    QCOMPARE(fileBytes(name), before);
    QVERIFY(!QFile::exists(name + "-journal"));
}

void TestLumoDB::absentFileReadOnly()
{
    LumoTestDB db;
    QVERIFY(!db.open("absent.ldb", true));
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);
    QCOMPARE(LumoPrompt::instance().shown()[0].text, "absent.ldb<br>" + db.lastError);
    QVERIFY(!db.handle);
    QVERIFY(!db.lastError.isEmpty());
    QVERIFY(db.lastError != "Ok");
    QVERIFY(!QFile::exists("absent.ldb"));
    LumoDBResult result;
    QVERIFY(!db.query("SELECT 1;", result));
    QCOMPARE(db.lastError, LumoDB::errorText(1));
    QCOMPARE(db.execInsert("INSERT INTO things (name) VALUES ('x');"), -1);
    QCOMPARE(db.lastError, QString("Keine Datenbank geöffnet."));
}

void TestLumoDB::unwritableFileQueriesButRefusesWrites_data()
{
    QTest::addColumn<bool>("readOnlyOpen");
    QTest::newRow("opened read-only") << true;
    QTest::newRow("no write permission") << false;
}

void TestLumoDB::unwritableFileQueriesButRefusesWrites()
{
    QFETCH(bool, readOnlyOpen);
    const QString name = readOnlyOpen ? "ro.ldb" : "perm.ldb";
    {
        LumoTestDB db;
        QVERIFY(db.open(name));
        QVERIFY(db.exec("INSERT INTO things (name, amount) VALUES (?, ?);", { "Anna", 3 }));
    }
    if (!readOnlyOpen)
        QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = fileBytes(name);

    LumoTestDB db;
    QVERIFY(db.open(name, readOnlyOpen));
    QVERIFY(db.writeProtected);
    QVERIFY(!db.readProtected);
    LumoDBResult result;
    QVERIFY(db.query("SELECT name, amount FROM things;", result));
    QCOMPARE(result.rows, QList<QStringList>({ { "Anna", "3" } }));
    QCOMPARE(result.columns, QStringList({ "name", "amount" }));
    QCOMPARE(result.types, QStringList({ "VARCHAR(64)", "INTEGER" }));
    QVERIFY(!db.exec("DELETE FROM things;"));
    QCOMPARE(db.lastError, QString("Die Datenbank ist zugriffsgeschützt."));
    // The right (empty) write password does not make the disk writable.
    QVERIFY(!db.unlockWrite("geheim"));
    QVERIFY(db.writeProtected);
    QVERIFY(!db.vacuum());
    QCOMPARE(db.lastError, LumoDB::errorText(4));
    db.close();
    QCOMPARE(fileBytes(name), before);
}

void TestLumoDB::protectedFileRefusesDescriptorWrites()
{
    LumoTestDB db;
    QVERIFY(db.open("prot.ldb"));
    QVERIFY(db.setWritePassword("schutz"));
    db.close();
    const QByteArray before = fileBytes("prot.ldb");

    QVERIFY(db.open("prot.ldb"));
    QVERIFY(db.writeProtected);
    QVERIFY(!db.setMagic(1));
    QCOMPARE(db.lastError, QString("Die Datenbank ist schreibgeschützt."));
    QVERIFY(!db.setVersion("x"));
    QVERIFY(!db.setReadPassword("abc"));
    QCOMPARE(db.getMagic(), 4711);
    db.close();
    QCOMPARE(fileBytes("prot.ldb"), before);
}

void TestLumoDB::damagedFileIsOnlyRead_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("thingsRead"); // the damage leaves the table things readable
    QTest::addColumn<bool>("writable"); // SQLite still writes into the file once the user goes on

    // SQLite answers the reads of the table with an error.
    QTest::newRow("table page zeroed") << "page" << false << true;
    // The quick check answers with rows of findings, and every read still works.
    QTest::newRow("freelist count raised by 3") << "freelist" << true << false;
    QTest::newRow("NULL in a NOT NULL column") << "null" << true << true;
}

void TestLumoDB::damagedFileIsOnlyRead()
{
    QFETCH(QString, damage);
    QFETCH(bool, thingsRead);
    QFETCH(bool, writable);
    const QString name = QString("damaged_%1.ldb").arg(damage);
    QVERIFY(makeThings(name));
    QString error;
    if (damage == "page")
        QVERIFY2(RawSqlite::zeroTablePage(name, "things", &error), qPrintable(error));
    if (damage == "freelist") {
        // Pages of deleted rows go to the freelist, whose length the header keeps at offset 36.
        QVERIFY2(RawSqlite::exec(name, "DELETE FROM things WHERE amount >= 20;", &error), qPrintable(error));
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(36));
        const quint32 count = qFromBigEndian<quint32>(file.read(4).constData());
        QVERIFY(count > 0);
        uchar raised[4];
        qToBigEndian<quint32>(count + 3, raised);
        QVERIFY(file.seek(36) && file.write(reinterpret_cast<const char*>(raised), 4) == 4);
    }
    if (damage == "null") {
        QVERIFY2(RawSqlite::exec(name,
                     "UPDATE things SET name = NULL WHERE amount = 7; PRAGMA writable_schema=ON;"
                     "UPDATE sqlite_master SET sql = replace(sql, 'name VARCHAR(64)', 'name VARCHAR(64) NOT NULL') "
                     "WHERE name = 'things';",
                     &error),
            qPrintable(error));
    }
    const QByteArray before = fileBytes(name);

    LumoTestDB db;
    QVERIFY(!db.open(name));
    QCOMPARE(db.lastError, QString(damagedText));
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, QString("critical"));
    QCOMPARE(shown[0].text, name + "<br>" + damagedText);
    // Of the right type: kept open for reading, and written by nobody.
    QVERIFY(db.damaged);
    QVERIFY(db.handle);
    QVERIFY(db.writeProtected);
    QCOMPARE(db.getMagic(), 4711);
    QVERIFY(!db.exec("CREATE TABLE notes (a);"));
    QVERIFY(!db.setVersion("x"));
    QVERIFY(!db.unlockWrite("geheim"));
    bool counted = !thingsRead;
    QCOMPARE(db.countRows("things", &counted) > 0, thingsRead);
    QCOMPARE(counted, thingsRead);
    QCOMPARE(db.countRows("Descriptor", &counted), 1);
    QVERIFY(counted);
    db.close();
    QCOMPARE(fileBytes(name), before);

    // Going on with it is the user's choice; the file is then written like any other.
    LumoPrompt::instance().clearShown();
    QVERIFY(!db.open(name));
    QVERIFY(db.useDamaged());
    QVERIFY(!db.damaged);
    QVERIFY(!db.writeProtected);
    QCOMPARE(db.exec("CREATE TABLE notes (a);"), writable);
    if (writable)
        QVERIFY(fileBytes(name) != before);
}

void TestLumoDB::unreadableFilesSayWhy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("keptOpen"); // open for reading, damaged, and written by nobody

    QTest::newRow("empty file, read-only") << "empty" << true << wrongTypeText << false;
    QTest::newRow("text file, read-only") << "text" << true << wrongTypeText << false;
    // Cut short, not even the descriptor can be read: too little to call it a file of another kind.
    QTest::newRow("truncated, read-only") << "truncated" << true << damagedText << true;
    QTest::newRow("truncated") << "truncated" << false << damagedText << true;
    QTest::newRow("hot journal, read-only") << "hot journal" << true << lockedText << false;
    QTest::newRow("held by a writer, read-only") << "held" << true << lockedText << false;
    QTest::newRow("held by a writer") << "held" << false << lockedText << false;
    // Said in German, not in SQLite's English.
    QTest::newRow("newer schema format") << "schema format" << false << unsupportedText << false;
    QTest::newRow("newer schema format, read-only") << "schema format" << true << unsupportedText << false;
    QTest::newRow("newer write format") << "write format" << false << unsupportedText << false;
}

void TestLumoDB::unreadableFilesSayWhy()
{
    QFETCH(QString, kind);
    QFETCH(bool, readOnly);
    QFETCH(QString, text);
    QFETCH(bool, keptOpen);
    const QString name = QString("unreadable_%1.ldb").arg(QTest::currentDataTag()).replace(' ', '_').remove(',');
    QFile file(name);
    if (kind == "empty" || kind == "text") {
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == "text")
            file.write("keine Datenbank\n");
        file.close();
    } else {
        QVERIFY(makeThings(name));
    }
    QString error;
    if (kind == "truncated")
        QVERIFY2(RawSqlite::cutToHalf(name, &error), qPrintable(error));
    if (kind.endsWith("format"))
        QVERIFY2(RawSqlite::markNewerFormat(name, kind == "schema format", &error), qPrintable(error));
    if (kind == "hot journal")
        QVERIFY2(RawSqlite::leaveHotJournal(name, &error), qPrintable(error));
    // Another connection in the middle of its commit keeps everybody out; the wait for it ends by
    // the clock.
    sqlite3* writer = nullptr;
    std::unique_ptr<FastClock> clock;
    if (kind == "held") {
        QCOMPARE(sqlite3_open(name.toUtf8().constData(), &writer), SQLITE_OK);
        QCOMPARE(sqlite3_exec(writer, "BEGIN EXCLUSIVE; DELETE FROM things;", nullptr, nullptr, nullptr), SQLITE_OK);
        clock.reset(new FastClock);
    }
    const QByteArray before = fileBytes(name);
    const QStringList besideBefore = companions(name);

    LumoTestDB db;
    QVERIFY(!db.open(name, readOnly));
    QCOMPARE(db.lastError, text);
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, name + "<br>" + text);
    QCOMPARE(db.handle != nullptr, keptOpen);
    QVERIFY(db.writeProtected);
    if (keptOpen) {
        QVERIFY(db.damaged);
        QVERIFY(!db.exec("CREATE TABLE notes (a);"));
        // Going on is refused: nothing tells what the file is.
        QVERIFY(!db.useDamaged());
        QCOMPARE(db.lastError, QString(damagedText));
        QVERIFY(!db.exec("CREATE TABLE notes (a);"));
    }
    db.close();
    // Looked at while the writer still holds the file: its end changes both.
    QCOMPARE(fileBytes(name), before);
    QCOMPARE(companions(name), besideBefore);
    sqlite3_close(writer);
}

void TestLumoDB::openUnchangedLeavesNothingBeside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("linked"); // opened through a symbolic link to the file
    QTest::addColumn<bool>("opens");

    QTest::newRow("rollback journal") << "plain" << false << true;
    QTest::newRow("WAL mode") << "wal" << false << true;
    QTest::newRow("empty journal beside") << "empty journal" << false << true;
    QTest::newRow("WAL mode, in use") << "wal in use" << false << false;
    QTest::newRow("hot journal") << "hot journal" << false << false;
    // Another program's transaction, its journal beside the file: what is committed is read.
    QTest::newRow("writer's transaction open") << "writer" << false << true;
    QTest::newRow("linked") << "plain" << true << true;
    // The companion files lie beside the real file, not beside the link.
    QTest::newRow("linked, WAL mode, in use") << "wal in use" << true << false;
    QTest::newRow("linked, hot journal") << "hot journal" << true << false;
}

void TestLumoDB::openUnchangedLeavesNothingBeside()
{
    QFETCH(QString, kind);
    QFETCH(bool, linked);
    QFETCH(bool, opens);
    const QString real = QString("unchanged_%1.ldb").arg(QTest::currentDataTag()).replace(' ', '_').remove(',');
    const QString name = linked ? QString("link_") + real : real;
    QVERIFY(makeThings(real, 30));
    if (linked)
        QVERIFY(QFile::link(real, name));
    QString error;
    if (kind.startsWith("wal"))
        QVERIFY2(RawSqlite::exec(real, "PRAGMA journal_mode=WAL;", &error), qPrintable(error));
    if (kind == "empty journal")
        QVERIFY(QFile(real + "-journal").open(QIODevice::WriteOnly));
    if (kind == "hot journal")
        QVERIFY2(RawSqlite::leaveHotJournal(real, &error), qPrintable(error));
    sqlite3* user = nullptr;
    if (kind == "wal in use") {
        QCOMPARE(sqlite3_open(real.toUtf8().constData(), &user), SQLITE_OK);
        QCOMPARE(sqlite3_exec(user, "INSERT INTO things (name) VALUES ('neu');", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    std::unique_ptr<HeldFile> writer;
    if (kind == "writer") {
        writer.reset(new HeldFile(real, "BEGIN; INSERT INTO things (name) VALUES ('neu');"));
        QVERIFY2(writer->holds(), qPrintable(writer->error));
    }
    QCOMPARE(companions(real).isEmpty(), opens && kind != "empty journal" && kind != "writer");
    const QByteArray before = fileBytes(real);
    const QStringList besideBefore = companions(real);

    LumoTestDB db;
    QCOMPARE(db.openUnchanged(name), opens);
    QCOMPARE(db.fileName, name);
    if (opens) {
        QVERIFY(db.writeProtected);
        QCOMPARE(db.countRows("things"), 30);
        QVERIFY(!db.exec("DELETE FROM things;"));
        QVERIFY(LumoPrompt::instance().shown().isEmpty());
    } else {
        QCOMPARE(db.lastError, QString(lockedText));
        QVERIFY(!db.handle);
        QCOMPARE(LumoPrompt::instance().shown().size(), 1);
        QCOMPARE(LumoPrompt::instance().shown()[0].text, name + "<br>" + lockedText);
    }
    db.close();
    QCOMPARE(fileBytes(real), before);
    QCOMPARE(companions(real), besideBefore);
    sqlite3_close(user);
}

// A file far larger than any competition's is refused before anything of it is copied into memory.
void TestLumoDB::openUnchangedRefusesAHugeFile()
{
    const QString name = "huge.ldb";
    QVERIFY(makeThings(name, 30));
    // Beyond the bound by its size on disk (sparse), which SQLite takes as the database's size once
    // the size in its header is no longer valid ("valid for" differs from the change counter).
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(92));
    QCOMPARE(file.write("\xff\xff\xff\xff", 4), qint64(4));
    QVERIFY(file.resize(LumoDB::copyLimitBytes + (1 << 20)));
    file.close();

    LumoTestDB db;
    QVERIFY(!db.openUnchanged(name));
    const QString tooLarge
        = "Die Datenbank ist 257 MB groß, weit mehr als ein Wettkampf braucht: sie wird nicht gelesen.";
    QCOMPARE(db.lastError, tooLarge);
    QVERIFY(!db.handle);
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, name + "<br>" + tooLarge);
    QVERIFY(companions(name).isEmpty());
}

void TestLumoDB::waitsOnABusyFile_data()
{
    QTest::addColumn<QString>("how"); // open, read-only, unchanged; write: a statement on the open file
    QTest::addColumn<QString>("hold"); // the other connection: in its commit, reading, or writing
    QTest::addColumn<int>("releaseMs"); // real time until the other connection lets go; -1: never
    QTest::addColumn<bool>("succeeds");

    // Another program's commit takes milliseconds: opening waits for it.
    QTest::newRow("commit under way, open") << "open"
                                            << "commit" << 100 << true;
    QTest::newRow("commit under way, read-only") << "read-only"
                                                 << "commit" << 100 << true;
    QTest::newRow("commit under way, unchanged") << "unchanged"
                                                 << "commit" << 100 << true;
    QTest::newRow("stays locked, open") << "open"
                                        << "commit" << -1 << false;
    QTest::newRow("stays locked, read-only") << "read-only"
                                             << "commit" << -1 << false;
    QTest::newRow("stays locked, unchanged") << "unchanged"
                                             << "commit" << -1 << false;
    // The commit has written its journal beside the file.
    QTest::newRow("commit under way with its journal, unchanged") << "unchanged"
                                                                  << "commit, journal" << 100 << true;
    QTest::newRow("stays locked with its journal, unchanged") << "unchanged"
                                                              << "commit, journal" << -1 << false;
    // Once open, a commit waits briefly for a reader (another office comparing with the file).
    QTest::newRow("reader, write") << "write"
                                   << "reader" << 50 << true;
    QTest::newRow("reader stays, write") << "write"
                                         << "reader" << -1 << false;
    // Another program's write transaction lets readers in, but no writer: opening waits for its end,
    // and past the wait opens the file for reading only. A reader needs no wait.
    QTest::newRow("writer ends, open") << "open"
                                       << "writer" << 100 << true;
    QTest::newRow("writer stays, open") << "open"
                                        << "writer" << -1 << false;
    QTest::newRow("writer stays, read-only") << "read-only"
                                             << "writer" << -1 << true;
}

void TestLumoDB::waitsOnABusyFile()
{
    QFETCH(QString, how);
    QFETCH(QString, hold);
    QFETCH(int, releaseMs);
    QFETCH(bool, succeeds);
    const QString name = QString("busy_%1.ldb").arg(QTest::currentDataTag()).replace(' ', '_').remove(',');
    QVERIFY(makeThings(name, 30));
    LumoTestDB db;
    if (how == "write")
        QVERIFY(db.open(name));
    // A writer in its commit holds the file for itself; a reader keeps writers from committing; a
    // writer before its commit keeps other writers out.
    HeldFile other(name,
        hold == "commit"                ? "BEGIN EXCLUSIVE;"
            : hold == "commit, journal" ? "BEGIN EXCLUSIVE; INSERT INTO things (name) VALUES ('im Gange');"
            : hold == "reader"          ? "BEGIN; SELECT COUNT(*) FROM things;"
                                        : "BEGIN IMMEDIATE; DELETE FROM things WHERE amount < 5;");
    QVERIFY2(other.holds(), qPrintable(other.error));
    // (The writer's change so far is in its journal.)
    QCOMPARE(companions(name), hold == "writer" || hold.endsWith("journal") ? QStringList("-journal") : QStringList());
    const QByteArray before = fileBytes(name);
    // A hold that does not end is waited for by the clock, which then runs fast.
    std::unique_ptr<FastClock> clock;
    if (releaseMs < 0)
        clock.reset(new FastClock);
    else
        other.releaseAfter(releaseMs);
    const qint64 start = LumoClock::instance().nowMs();
    bool ok;
    if (how == "write")
        ok = db.exec("INSERT INTO things (name) VALUES ('neu');");
    else if (how.startsWith("unchanged"))
        ok = db.openUnchanged(name);
    else
        ok = db.open(name, how == "read-only");
    const qint64 waited = LumoClock::instance().nowMs() - start;
    clock.reset();
    QCOMPARE(ok, succeeds);
    const QString wait = QString("waited %1 ms by the clock").arg(waited);
    if (succeeds) {
        QVERIFY(LumoPrompt::instance().shown().isEmpty());
        QCOMPARE(db.countRows("things"), how == "write" ? 31 : 30);
    } else if (how == "write") {
        QVERIFY2(waited >= LumoDB::busyStatementMs && waited < LumoDB::busyTimeoutMs, qPrintable(wait));
        QCOMPARE(db.lastError, QString(lockedText));
        QVERIFY(db.failedOnLock());
    } else {
        // The whole wait, once, then the cause: neither damage nor write protection.
        QVERIFY2(waited >= LumoDB::busyTimeoutMs && waited < 2 * LumoDB::busyTimeoutMs, qPrintable(wait));
        QCOMPARE(db.lastError, QString(lockedText));
        const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, name + "<br>" + lockedText);
        QVERIFY(db.locked);
        QCOMPARE(db.handle != nullptr, hold == "writer");
        if (db.handle) {
            // What the other program has committed is read, and a write is refused as locked, both
            // without the wait of a statement.
            QVERIFY(db.writeProtected);
            FastClock again;
            const qint64 readAt = LumoClock::instance().nowMs();
            QCOMPARE(db.countRows("things"), 30);
            QVERIFY(!db.exec("INSERT INTO things (name) VALUES ('neu');"));
            QCOMPARE(db.lastError, QString(lockedText));
            const qint64 took = LumoClock::instance().nowMs() - readAt;
            QVERIFY2(took < LumoDB::busyStatementMs, qPrintable(QString("took %1 ms by the clock").arg(took)));
        }
        // Held when it was opened is held, open for reading or not: what cannot be read, and
        // every write, fail on the lock until the file is opened again.
        bool read = false;
        db.countRows("things", &read);
        QCOMPARE(read, db.handle != nullptr);
        if (!read) {
            QVERIFY(db.failedOnLock());
            QCOMPARE(db.lastError, QString(lockedText));
        }
        QVERIFY(!db.exec("INSERT INTO things (name) VALUES ('neu');"));
        QVERIFY(db.failedOnLock());
        QCOMPARE(db.lastError, QString(lockedText));
    }
    db.close();
    if (!succeeds)
        QCOMPARE(fileBytes(name), before);
}

// Opened for reading only while another program wrote to it: a write is refused as locked even
// after the other program has let go, until the file is opened again.
void TestLumoDB::fileChangedOnDisk_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("walMode"); // the file is in WAL mode, where SQLite itself writes on
    QTest::addColumn<bool>("inBatch"); // a batch was begun before the change
    QTest::addColumn<bool>("written"); // the write still goes into the file the connection holds

    QTest::newRow("nothing changed") << "none" << false << false << true;
    QTest::newRow("copied over (same inode)") << "copied over" << false << false << true;
    QTest::newRow("its link led elsewhere") << "link" << false << false << true;
    QTest::newRow("renamed over (new inode)") << "renamed over" << false << false << false;
    QTest::newRow("renamed over inside a batch") << "renamed over" << false << true << false;
    QTest::newRow("renamed away") << "renamed away" << false << false << false;
    QTest::newRow("renamed away, in WAL mode") << "renamed away" << true << false << false;
    QTest::newRow("deleted") << "deleted" << false << false << false;
}

// The file the connection holds changed on disk. Where its name still leads to it, writes go on;
// where not, every write is refused with one German text that names the file, and so until the
// file is opened again, also once it is back under its name; reading goes on. Opened again by its
// new name, it takes writes.
void TestLumoDB::fileChangedOnDisk()
{
    QFETCH(QString, change);
    QFETCH(bool, walMode);
    QFETCH(bool, inBatch);
    QFETCH(bool, written);
    const QString name = "ondisk.ldb";
    for (const char* old : { "ondisk.ldb", "moved.ldb", "other.ldb", "link.ldb", "ondisk.ldb-wal", "ondisk.ldb-shm" })
        QFile::remove(old);
    QVERIFY(makeThings(name, 20));
    QVERIFY(makeThings("other.ldb", 5));
    if (walMode)
        QVERIFY(RawSqlite::exec(name, "PRAGMA journal_mode=WAL;"));
    QVERIFY(QFile::link(name, "link.ldb"));
    LumoTestDB db;
    QVERIFY(db.open(change == "link" ? "link.ldb" : name));
    if (inBatch)
        QVERIFY(db.beginBatch());
    const auto path = [](const QString& n) { return QFile::encodeName(n); };
    if (change == "copied over") {
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray bytes = fileBytes(name);
        QVERIFY(file.resize(0));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    } else if (change == "link") {
        QVERIFY(QFile::remove("link.ldb"));
        QVERIFY(QFile::link("other.ldb", "link.ldb"));
    } else if (change == "renamed over") {
        QCOMPARE(::rename(path("other.ldb").constData(), path(name).constData()), 0);
    } else if (change == "renamed away") {
        QCOMPARE(::rename(path(name).constData(), path("moved.ldb").constData()), 0);
    } else if (change == "deleted") {
        QCOMPARE(::unlink(path(name).constData()), 0);
    }

    const bool ok = db.exec("INSERT INTO things (name, amount) VALUES (?, ?);", { "neu", 99 });
    const QString error = db.lastError;
    const bool onLock = db.failedOnLock();
    // Inside the batch SQLite refuses the write; the batch ends without it.
    if (inBatch)
        db.endBatch();
    QCOMPARE(db.countRows("things"), written ? 21 : 20);
    const QString held = change == "renamed away" ? "moved.ldb" : name;
    if (written) {
        QVERIFY2(ok, qPrintable(error));
        QVERIFY(!db.movedOnDisk());
        QCOMPARE(db.unusableReason(), QString());
        if (change != "link")
            QCOMPARE(rawRows(held, "SELECT count(*) FROM things;"), QList<QStringList>({ { "21" } }));
        return;
    }
    const QString told = QString("Die Datenbank '%1' wurde außerhalb des Programms verschoben, gelöscht oder durch "
                                 "eine andere Datei ersetzt. In ihr kann nichts mehr gespeichert werden. Öffnen Sie "
                                 "die Datei, mit der weitergearbeitet werden soll, erneut: auf der Startseite im Menü "
                                 "\"Datei\" mit \"Öffnen...\" (Datenbank öffnen).")
                             .arg(name);
    QVERIFY(!ok);
    QCOMPARE(error, told);
    QVERIFY(!onLock);
    QVERIFY(db.movedOnDisk());
    QCOMPARE(db.unusableReason(), told);
    QCOMPARE(db.writeRefusal(), told);
    QVERIFY(!db.inTransaction());
    // Nothing went into the file that has the name now.
    if (change == "renamed over")
        QCOMPARE(rawRows(name, "SELECT count(*) FROM things;"), QList<QStringList>({ { "5" } }));
    if (change != "renamed away")
        return;
    QCOMPARE(rawRows(held, "SELECT count(*) FROM things;"), QList<QStringList>({ { "20" } }));
    // Back under its name, it stays refused until it is opened again.
    QCOMPARE(::rename(path("moved.ldb").constData(), path(name).constData()), 0);
    QVERIFY(!db.exec("INSERT INTO things (name, amount) VALUES (?, ?);", { "neu", 98 }));
    QCOMPARE(db.lastError, told);
    QCOMPARE(::rename(path(name).constData(), path("moved.ldb").constData()), 0);
    QVERIFY(db.open("moved.ldb"));
    QVERIFY2(db.exec("INSERT INTO things (name, amount) VALUES (?, ?);", { "neu", 97 }), qPrintable(db.lastError));
    QCOMPARE(db.unusableReason(), QString());
    db.close();
    QCOMPARE(rawRows("moved.ldb", "SELECT count(*) FROM things;"), QList<QStringList>({ { "21" } }));
}

void TestLumoDB::folderOutOfReachForAMoment_data()
{
    QTest::addColumn<bool>("walMode");
    QTest::addColumn<bool>("above"); // the rights of the folder above the file's are taken, not of its own
    QTest::addColumn<bool>("inBatch"); // taken once a batch has begun, before its first write
    QTest::addColumn<bool>("written"); // the write goes on into the open file

    QTest::newRow("its folder") << false << false << false << false;
    QTest::newRow("its folder, in WAL mode") << true << false << false << false;
    QTest::newRow("a folder above") << false << true << false << false;
    QTest::newRow("inside a batch") << false << false << true << false;
    // SQLite writes on through the files it holds open, the WAL and its index: into the open file.
    QTest::newRow("inside a batch, in WAL mode") << true << false << true << true;
}

// A folder on the way to the open file may not be searched for a while (its rights taken away, as
// a network share that does not answer): no move. Every write meanwhile is refused with one German
// text that says the file cannot be reached now, reading goes on, and once the rights are back the
// writes go into the file again, without opening it anew.
void TestLumoDB::folderOutOfReachForAMoment()
{
    QFETCH(bool, walMode);
    QFETCH(bool, above);
    QFETCH(bool, inBatch);
    QFETCH(bool, written);
    const QString top = freshFolder();
    QVERIFY(QDir().mkpath(top + "/in"));
    const QString name = top + "/in/ondisk.ldb";
    const QByteArray taken = QFile::encodeName(above ? top : top + "/in");
    QVERIFY(makeThings(name, 20));
    if (walMode)
        QVERIFY(RawSqlite::exec(name, "PRAGMA journal_mode=WAL;"));
    const QString told = QString("Die Datenbank '%1' ist gerade nicht erreichbar. Der Ordner, in dem sie liegt, oder "
                                 "ein Ordner darüber darf gerade nicht geöffnet werden: es fehlen die Rechte dazu. "
                                 "Bis sie wieder erreichbar ist, kann nichts in ihr gespeichert werden.")
                             .arg(name);
    const auto insert = [](LumoDB& db, int amount) {
        return db.exec("INSERT INTO things (name, amount) VALUES (?, ?);", { "neu", amount });
    };
    {
        const WithoutCapabilities asEveryUser(folderRights);
        LumoTestDB db;
        QVERIFY(db.open(name));
        QVERIFY(insert(db, 1));
        if (inBatch)
            QVERIFY(db.beginBatch());
        QCOMPARE(::chmod(taken.constData(), 0), 0);
        if (!refusedByRights(name)) {
            ::chmod(taken.constData(), 0755);
            QSKIP("the folder's rights do not hold for this test here");
        }
        const bool ok = insert(db, 2);
        const QString error = db.lastError;
        if (inBatch)
            db.endBatch();
        QCOMPARE(ok, written);
        QCOMPARE(error, written ? QString("Ok") : told);
        QVERIFY(!db.failedOnLock());
        QVERIFY(!db.movedOnDisk());
        QVERIFY(db.outOfReach());
        QCOMPARE(db.unusableReason(), QString());
        QCOMPARE(db.writeRefusal(), told);
        QVERIFY(!db.inTransaction());
        QCOMPARE(db.countRows("things"), written ? 22 : 21);
        // Each write meanwhile, not only the first.
        QVERIFY(!insert(db, 3));
        QCOMPARE(db.lastError, told);

        QCOMPARE(::chmod(taken.constData(), 0755), 0);
        QVERIFY2(insert(db, 4), qPrintable(db.lastError));
        QVERIFY(!db.movedOnDisk());
        QVERIFY(!db.outOfReach());
        QCOMPARE(db.writeRefusal(), QString());
    }
    QCOMPARE(companions(name), QStringList());
    QCOMPARE(rawRows(name, "SELECT group_concat(amount) FROM things WHERE name = 'neu';"),
        QList<QStringList>({ { written ? "1,2,4" : "1,4" } }));
    QCOMPARE(rawRows(name, "PRAGMA integrity_check;"), QList<QStringList>({ { "ok" } }));
}

// Another disk mounted over the folder, with a file of the same name and the same inode number as
// the open one (each new small disk numbers its files alike): another file, so the open one is
// taken as moved, and nothing goes into the other disk's file or beside it.
void TestLumoDB::anotherDiskOverTheFolder()
{
    const QString folder = freshFolder();
    const QString name = folder + "/ondisk.ldb";
    SmallDisk first(folder, 1024);
    if (!first.mounted())
        QSKIP(qPrintable(first.error));
    QVERIFY(makeThings(name, 20));
    LumoTestDB db;
    QVERIFY(db.open(name));
    SmallDisk second(folder, 1024);
    QVERIFY2(second.mounted(), qPrintable(second.error));
    QVERIFY(makeThings(name, 5));
    const LumoFileId now = fileIdentity(name);
    QCOMPARE(now.inode, db.fileId.inode);
    QVERIFY(now.device != db.fileId.device);

    QVERIFY(!db.exec("INSERT INTO things (name, amount) VALUES (?, ?);", { "neu", 1 }));
    QCOMPARE(db.lastError, db.movedText());
    QVERIFY(db.movedOnDisk());
    QCOMPARE(rawRows(name, "SELECT count(*) FROM things;"), QList<QStringList>({ { "5" } }));
    QCOMPARE(companions(name), QStringList());
}

void TestLumoDB::failuresAreToldInGerman_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("inGroup"); // the write is one of a commit group's
    QTest::addColumn<QString>("told"); // <folder>: the file's folder, as the system names it

    const QString full = "Auf dem Datenträger ist kein Platz mehr frei.";
    QTest::newRow("full disk") << "full" << false << full;
    // SQLite gives the group's transaction up with the failed write.
    QTest::newRow("full disk, in a commit group")
        << "full" << true << "Die Änderungen wurden nicht gespeichert. " + full;
    QTest::newRow("folder made read-only")
        << "read-only" << false
        << "Im Ordner '<folder>' der Datenbank kann das Programm die Datei nicht anlegen, die es zum Speichern "
           "braucht: Sie haben keine Berechtigung, hier zu schreiben.";
    // SQLite tries the file beside the database once more for reading, and keeps that error: the
    // disk tells.
    QTest::newRow("disk mounted read-only")
        << "read-only disk" << false
        << "Im Ordner '<folder>' der Datenbank kann das Programm die Datei nicht anlegen, die es zum Speichern "
           "braucht: Der Datenträger ist schreibgeschützt.";
    QTest::newRow("a new file in a folder that may not be written")
        << "new" << false << "<name><br>Die Datei kann nicht geöffnet oder angelegt werden.";
}

// What SQLite tells in English ("database or disk is full", "attempt to write a readonly database",
// "unable to open database file", "????" of a commit group) reaches the user as what happened, in
// German; the file keeps what it held.
void TestLumoDB::failuresAreToldInGerman()
{
    QFETCH(QString, cause);
    QFETCH(bool, inGroup);
    QFETCH(QString, told);
    const QString folder = freshFolder();
    const QString name = folder + (cause == "new" ? "/new.ldb" : "/things.ldb");
    std::unique_ptr<SmallDisk> disk;
    if (cause == "full" || cause == "read-only disk") {
        disk.reset(new SmallDisk(folder, 256));
        if (!disk->mounted())
            QSKIP(qPrintable(disk->error));
    }
    if (cause != "new")
        QVERIFY(makeThings(name, 20));
    told.replace("<folder>", QDir::current().absoluteFilePath(folder)).replace("<name>", name);
    const WithoutCapabilities asEveryUser(folderRights);
    LumoTestDB db;
    if (cause == "new") {
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        QVERIFY(!db.open(name));
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        QCOMPARE(LumoPrompt::instance().shown().size(), 1);
        QCOMPARE(LumoPrompt::instance().shown().first().text, told);
        QVERIFY(!QFile::exists(name));
        return;
    }
    QVERIFY(db.open(name));
    if (cause == "full")
        QVERIFY(disk->fill());
    else if (cause == "read-only disk")
        QVERIFY(disk->makeReadOnly());
    else
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    bool ok;
    QString error;
    {
        LumoCommitGroup group(inGroup ? &db : nullptr);
        ok = db.exec("INSERT INTO things (name, amount) VALUES (randomblob(100000), ?);", { 1 });
        error = db.lastError;
        if (inGroup) {
            QVERIFY(!group.finish());
            error = db.lastError;
        }
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    QVERIFY(!ok);
    QCOMPARE(error, told);
    QVERIFY(!db.movedOnDisk());
    QCOMPARE(db.countRows("things"), 20);
    db.close();
    QCOMPARE(rawRows(name, "SELECT count(*) FROM things;"), QList<QStringList>({ { "20" } }));
}

// The backup is one committed state of what the connection reads, also while another connection
// writes, and goes into place whole, with nothing beside it; a file held by another program past the
// wait is a lock, and the target stays as it was. Never over the open file itself.
void TestLumoDB::backupIsOneCommittedState()
{
    for (const char* old : { "source.ldb", "copy.ldb" })
        QFile::remove(old);
    QVERIFY(makeThings("source.ldb", 50));
    LumoTestDB db;
    QVERIFY(db.open("source.ldb"));
    {
        // Another office in the middle of its commit: its rows are not yet in the file.
        HeldFile other("source.ldb", "BEGIN IMMEDIATE; INSERT INTO things (name, amount) VALUES ('halb', 1);");
        QVERIFY2(other.holds(), qPrintable(other.error));
        QVERIFY2(db.backup("copy.ldb"), qPrintable(db.lastError));
    }
    QCOMPARE(rawRows("copy.ldb", "PRAGMA integrity_check;"), QList<QStringList>({ { "ok" } }));
    QCOMPARE(rawRows("copy.ldb", "SELECT count(*), sum(amount) FROM things;"),
        rawRows("source.ldb", "SELECT count(*), sum(amount) FROM things;"));
    QCOMPARE(rawRows("copy.ldb", "SELECT count(*) FROM things WHERE name = 'halb';"), QList<QStringList>({ { "0" } }));
    QCOMPARE(companions("copy.ldb"), QStringList());

    const QByteArray before = fileBytes("copy.ldb");
    {
        HeldFile other("source.ldb", "BEGIN EXCLUSIVE;");
        QVERIFY2(other.holds(), qPrintable(other.error));
        const LumoDB::BriefWaits brief(&db);
        QVERIFY(!db.backup("copy.ldb"));
    }
    QVERIFY(db.failedOnLock());
    QCOMPARE(db.lastError, QString(lockedText));
    QCOMPARE(fileBytes("copy.ldb"), before);
    QCOMPARE(QDir().entryList({ "*.ldb*" }, QDir::Files | QDir::Hidden).filter("copy"), QStringList({ "copy.ldb" }));

    QVERIFY(!db.backup("./source.ldb"));
    QCOMPARE(db.lastError, QString("'./source.ldb' ist die geöffnete Datenbank selbst."));
    QVERIFY(db.exec("INSERT INTO things (name, amount) VALUES (?, ?);", { "danach", 2 }));
    QCOMPARE(rawRows("source.ldb", "SELECT count(*) FROM things;"), QList<QStringList>({ { "51" } }));
}

void TestLumoDB::lockedAtOpeningRefusesWrites()
{
    const QString name = QStringLiteral("locked_at_opening.ldb");
    QVERIFY(makeThings(name, 30));
    HeldFile other(name, "BEGIN IMMEDIATE; DELETE FROM things WHERE amount < 5;");
    QVERIFY2(other.holds(), qPrintable(other.error));
    LumoTestDB db;
    {
        FastClock clock;
        QVERIFY(!db.open(name));
    }
    QVERIFY(db.locked && db.handle);
    QVERIFY(other.release());
    QVERIFY(!db.exec("INSERT INTO things (name) VALUES ('neu');"));
    QCOMPARE(db.lastError, QString(lockedText));
    QVERIFY(db.failedOnLock());
    QCOMPARE(db.countRows("things"), 30);
    QVERIFY(db.open(name));
    QVERIFY(db.exec("INSERT INTO things (name) VALUES ('neu');"));
    QCOMPARE(db.countRows("things"), 31);
}

void TestLumoDB::commitWaitsForAReader_data()
{
    QTest::addColumn<QString>("how"); // group, all or nothing, transaction; "brief": inside BriefWaits
    // How long the commit waits until the reader lets go, by the clock; -1: not while it is waited for.
    QTest::addColumn<int>("releaseMs");
    QTest::addColumn<int>("limit"); // the wait of a commit that fails; 0: it succeeds

    // Another office's comparison reads longer than a statement waits: the commit keeps its
    // transaction and waits on.
    QTest::newRow("group, reader lets go") << "group" << 1000 << 0;
    QTest::newRow("all or nothing, reader lets go") << "all or nothing" << 1000 << 0;
    QTest::newRow("group, reader stays") << "group" << -1 << LumoDB::busyCommitMs;
    QTest::newRow("all or nothing, reader stays") << "all or nothing" << -1 << LumoDB::busyCommitMs;
    QTest::newRow("transaction, reader stays") << "transaction" << -1 << LumoDB::busyCommitMs;
    // A result whose Chief sends it again waits only a moment, also for a reader about to let go.
    QTest::newRow("brief group, reader lets go later") << "brief group" << 300 << LumoDB::busyBriefMs;
    QTest::newRow("brief transaction, reader stays") << "brief transaction" << -1 << LumoDB::busyBriefMs;
}

void TestLumoDB::commitWaitsForAReader()
{
    QFETCH(QString, how);
    QFETCH(int, releaseMs);
    QFETCH(int, limit);
    const QString name = QString("commit_%1.ldb").arg(QTest::currentDataTag()).replace(' ', '_').remove(',');
    QVERIFY(makeThings(name, 30));
    LumoTestDB db;
    QVERIFY(db.open(name));
    HeldFile reader(name, "BEGIN; SELECT COUNT(*) FROM things;");
    QVERIFY2(reader.holds(), qPrintable(reader.error));
    const QByteArray before = fileBytes(name);
    // The long waits are waited for by the clock, which then runs fast; the brief one in real time.
    std::unique_ptr<FastClock> clock;
    if (limit == 0 || limit >= LumoDB::busyStatementMs)
        clock.reset(new FastClock);
    if (releaseMs >= 0)
        reader.releaseAfterCommitWaits(releaseMs);
    std::unique_ptr<LumoDB::BriefWaits> brief;
    if (how.startsWith("brief"))
        brief.reset(new LumoDB::BriefWaits(&db));

    const char* const two = "INSERT INTO things (name) VALUES ('neu1'); INSERT INTO things (name) VALUES ('neu2');";
    const qint64 start = LumoClock::instance().nowMs();
    bool ok;
    if (how.endsWith("group")) {
        LumoCommitGroup group(&db);
        QVERIFY(db.exec("INSERT INTO things (name) VALUES ('neu1');"));
        QVERIFY(db.exec("INSERT INTO things (name) VALUES ('neu2');"));
        ok = group.finish();
    } else if (how == "all or nothing") {
        LumoAllOrNothing group(&db);
        QVERIFY(db.exec(two));
        ok = group.commit();
    } else {
        ok = db.execTransaction("two", two, QVariantList(), false);
    }
    const qint64 waited = LumoClock::instance().nowMs() - start;
    clock.reset();
    brief.reset();
    const QString wait = QString("waited %1 ms by the clock").arg(waited);

    QCOMPARE(ok, limit == 0);
    // Never a transaction left open: the next statement commits on its own.
    QVERIFY(!db.inTransaction());
    if (ok) {
        QCOMPARE(rawRows(name, "SELECT COUNT(*) FROM things WHERE name LIKE 'neu%';"), QList<QStringList>({ { "2" } }));
        return;
    }
    QVERIFY2(waited >= limit, qPrintable(wait));
    // Not the next longer wait: the statement's for a brief write, the opening's for a commit.
    QVERIFY2(
        waited < (limit < LumoDB::busyStatementMs ? LumoDB::busyStatementMs : LumoDB::busyTimeoutMs), qPrintable(wait));
    QCOMPARE(db.lastError, QString(lockedText));
    QVERIFY(db.failedOnLock());
    QCOMPARE(fileBytes(name), before);
    if (releaseMs < 0)
        QVERIFY(reader.release());
    QVERIFY(db.exec("INSERT INTO things (name) VALUES ('later');"));
    QVERIFY(!db.failedOnLock());
}

void TestLumoDB::passwords_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("wrong");
    QTest::addColumn<bool>("hashable");
    QTest::newRow("plain") << QByteArray("geheim") << QByteArray("Geheim") << true;
    QTest::newRow("same salt") << QByteArray("abcdef") << QByteArray("abcdeg") << true;
    QTest::newRow("umlaut") << QByteArray("Kuerbisü") << QByteArray("Kuerbisu") << true;
    QTest::newRow("one character") << QByteArray("a") << QByteArray("b") << true;
    QTest::newRow("one character vs doubled") << QByteArray("x") << QByteArray("xy") << true;
    // Salts outside ./0-9A-Za-z have no DES hash: never stored, and never a match for each other.
    QTest::newRow("exclamation mark") << QByteArray("!abc") << QByteArray("!xyz") << false;
    QTest::newRow("umlaut in salt") << QByteArray("Kürbis") << QByteArray("Körbis") << false;
    QTest::newRow("leading blank") << QByteArray(" abc") << QByteArray(" xyz") << false;
    QTest::newRow("one odd character") << QByteArray("!") << QByteArray("?") << false;
}

void TestLumoDB::passwords()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, wrong);
    QFETCH(bool, hashable);
    const QString name = QStringLiteral("pw_%1.ldb").arg(QTest::currentDataTag()).replace(' ', '_');

    LumoTestDB db;
    QVERIFY(db.open(name));
    QCOMPARE(db.setReadPassword(password.constData()), hashable);
    QCOMPARE(db.setWritePassword(password.constData()), hashable);
    db.close();
    QVERIFY(db.open(name));
    QCOMPARE(db.readProtected, hashable);
    QCOMPARE(db.writeProtected, hashable);
    if (hashable) {
        const QList<QStringList> rows = rawRows(name, "SELECT rdPasswd, wrPasswd FROM Descriptor;");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][0].size(), 13);
        QCOMPARE(rows[0][0], rows[0][1]);
        // Protected: the Descriptor is still readable, queries and statements are refused.
        QCOMPARE(db.getMagic(), 4711);
        LumoDBResult result;
        QVERIFY(!db.query("SELECT * FROM things;", result));
        QCOMPARE(db.lastError, LumoDB::errorText(3));
        QVERIFY(!db.exec("DELETE FROM things;"));
        QCOMPARE(db.lastError, LumoDB::errorText(2));
    } else {
        QCOMPARE(rawRows(name, "SELECT rdPasswd, wrPasswd FROM Descriptor;"), QList<QStringList>({ { "", "" } }));
    }

    QVERIFY(!db.unlockRead(wrong.constData()));
    QVERIFY(db.readProtected);
    QVERIFY(!db.unlockWrite(wrong.constData()));
    QVERIFY(db.writeProtected);
    QCOMPARE(db.unlockRead(password.constData()), hashable);
    QCOMPARE(db.readProtected, !hashable);
    QCOMPARE(db.unlockWrite(password.constData()), hashable);
    QCOMPARE(db.writeProtected, !hashable);
    if (hashable) {
        QVERIFY(db.exec("INSERT INTO things (name) VALUES ('ok');"));
        // Removing the passwords leaves an open file on the next start.
        QVERIFY(db.setReadPassword(nullptr));
        QVERIFY(db.setWritePassword(nullptr));
        db.close();
        QVERIFY(db.open(name));
        QVERIFY(!db.readProtected && !db.writeProtected);
    }
    QVERIFY(!db.unlockRead(nullptr));
    QVERIFY(db.readProtected);
}

void TestLumoDB::boundValuesRoundTrip()
{
    LumoTestDB db;
    QVERIFY(db.open("bind.ldb"));
    const QString tricky = QStringLiteral("O'Neil \"Kö\" ; & \\ DROP TABLE things; -- 漢字");
    qint64 rowId = 0;
    QVERIFY(db.exec("INSERT INTO things (name, amount) VALUES (?, ?);", { tricky, 7 }, &rowId));
    QCOMPARE(rowId, qint64(1));
    // Several statements take their values in order; NULL reads as an empty text.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO things (name, amount) VALUES (?, ?);\n"
                                   "INSERT INTO things (name, amount) VALUES (?, ?);"),
        { QByteArray("M\xfcller"), QVariant(), QString(), -12 }));
    QCOMPARE(db.execInsert("INSERT INTO things (name, amount) VALUES (?, ?);", { "x", 1 }), 4);

    LumoDBResult result;
    QVERIFY(db.query("SELECT name, amount FROM things WHERE id < ? ORDER BY id;", { 4 }, result));
    QCOMPARE(result.rows, QList<QStringList>({ { tricky, "7" }, { QStringLiteral("Müller"), "" }, { "", "-12" } }));
    QVERIFY(db.query("SELECT id FROM things WHERE name = ?;", { tricky }, result));
    QCOMPARE(result.rows, QList<QStringList>({ { "1" } }));
    QCOMPARE(db.countRows("things"), 4);

    // A placeholder without a value runs nothing.
    QVERIFY(!db.exec("INSERT INTO things (name, amount) VALUES (?, ?);", { "only one" }));
    QCOMPARE(db.countRows("things"), 4);
    // The values are counted over all statements: the second one finds none left.
    QVERIFY(!db.execTransaction(
        "two_inserts", "INSERT INTO things (name) VALUES (?); INSERT INTO things (name) VALUES (?);", { "only one" }));
    QCOMPARE(db.lastError, QStringLiteral("1 values for 2 placeholders"));
    QCOMPARE(db.countRows("things"), 4);
}

void TestLumoDB::failedStatementsLeaveNoTransaction()
{
    LumoTestDB db;
    QVERIFY(db.open("tx.ldb"));
    QVERIFY(db.exec("INSERT INTO things (name, amount) VALUES ('keep', 1);"));

    // A bulk delete whose second statement fails changes nothing.
    QVERIFY(!db.execTransaction("delete_things", "DELETE FROM things; DELETE FROM nothere;"));
    QVERIFY(db.lastError.contains("nothere"));
    QCOMPARE(db.countRows("things"), 1);
    QVERIFY(db.execTransaction("delete_things", "DELETE FROM things WHERE amount = ?;", { 1 }));
    QCOMPARE(db.countRows("things"), 0);

    // A plain text that opens a transaction and fails inside does not leave it open.
    QVERIFY(!db.exec("BEGIN; INSERT INTO things (name) VALUES ('a'); INSERT INTO nothere VALUES (1);"));
    QVERIFY(db.exec("BEGIN; COMMIT;"));
    // The text of the last failure stays after later successful statements.
    QVERIFY(db.lastError.contains("nothere"));
    QCOMPARE(db.countRows("things"), 0);
}

void TestLumoDB::failedCommitRollsBack()
{
    LumoTestDB db;
    QVERIFY(db.open("busy.ldb"));
    QVERIFY(db.exec("INSERT INTO things (name, amount) VALUES ('a', 1), ('b', 2);"));

    // A second connection in the middle of reading holds a shared lock: the commit cannot finish.
    auto* reader = new HeldReader("busy.ldb");
    QVERIFY(reader->reading);
    {
        // The commit's wait by the clock, quickly.
        FastClock clock;
        QVERIFY(!db.execTransaction("delete_things", "DELETE FROM things;"));
    }
    QVERIFY(!db.lastError.isEmpty());
    delete reader;

    // Rolled back, and no transaction left open: the next statement commits on its own.
    QCOMPARE(db.countRows("things"), 2);
    QVERIFY(db.exec("INSERT INTO things (name, amount) VALUES ('c', 3);"));
    QCOMPARE(rawRows("busy.ldb", "SELECT COUNT(*) FROM things;"), QList<QStringList>({ { "3" } }));
}

void TestLumoDB::batchCommitsOnce()
{
    LumoTestDB db;
    QVERIFY(db.open("batch.ldb"));
    QVERIFY(db.exec("INSERT INTO things (name, amount) VALUES ('before', 0);"));
    auto rows = [] { return rawRows("batch.ldb", "SELECT name FROM things ORDER BY id;"); };
    {
        LumoCommitGroup outer(&db);
        QVERIFY(db.execTransaction("first", "INSERT INTO things (name, amount) VALUES (?, 1);", { "one" }));
        {
            // A nested batch joins the outer one: its end commits nothing yet.
            LumoCommitGroup inner(&db);
            QVERIFY(db.exec("INSERT INTO things (name, amount) VALUES ('two', 2);"));
            QVERIFY(inner.finish());
        }
        // A named transaction that fails inside the batch undoes its own statements only.
        QVERIFY(!db.execTransaction(
            "second", "INSERT INTO things (name, amount) VALUES ('lost', 3); INSERT INTO nothere VALUES (1);"));
        QVERIFY(db.execTransaction("third", "UPDATE things SET amount = 9 WHERE name = 'before';"));
        // Another connection still sees the file as it was.
        QCOMPARE(rows(), QList<QStringList>({ { "before" } }));
        QVERIFY(outer.finish());
    }
    QCOMPARE(rows(), QList<QStringList>({ { "before" }, { "one" }, { "two" } }));
    QCOMPARE(rawRows("batch.ldb", "SELECT amount FROM things WHERE name = 'before';"), QList<QStringList>({ { "9" } }));

    // No batch inside a foreign transaction, whose commit is not the batch's to make.
    QVERIFY(db.exec("BEGIN;"));
    QVERIFY(!db.beginBatch());
    QVERIFY(db.exec("ROLLBACK;"));

    // A batch whose commit fails leaves nothing of it, and no transaction open.
    {
        HeldReader reader("batch.ldb");
        QVERIFY(reader.reading);
        LumoCommitGroup batch(&db);
        QVERIFY(db.execTransaction("blocked", "DELETE FROM things;"));
        QVERIFY(!batch.finish());
    }
    QCOMPARE(db.countRows("things"), 3);
    QVERIFY(db.execTransaction("after", "DELETE FROM things WHERE name = ?;", { "two" }));
    QCOMPARE(rows(), QList<QStringList>({ { "before" }, { "one" } }));
}

void TestLumoDB::allOrNothing_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("inCommitGroup");
    QTest::newRow("kept") << QString() << false;
    QTest::newRow("kept in a commit group") << QString() << true;
    QTest::newRow("failed statement") << "statement" << false;
    QTest::newRow("failed statement in a commit group") << "statement" << true;
    QTest::newRow("transaction lost") << "lost" << false;
    QTest::newRow("refused by the caller") << "refusal" << false;
    QTest::newRow("left without commit") << "scope" << false;
    QTest::newRow("box") << "box" << false;
    QTest::newRow("box in a commit group") << "box" << true;
}

// Writes that stand or fall together: all of them stay, or none, whatever makes them fail; the
// writes of an enclosing commit group are not touched.
void TestLumoDB::allOrNothing()
{
    QFETCH(QString, failure);
    QFETCH(bool, inCommitGroup);
    const QString path = QStringLiteral("all_%1.ldb").arg(QTest::currentDataTag()).replace(' ', '_');
    LumoTestDB db;
    QVERIFY(db.open(path));
    QVERIFY(db.exec("INSERT INTO things (name) VALUES ('before');"
                    "CREATE TRIGGER broken BEFORE INSERT ON things WHEN NEW.name = 'bad' "
                    "BEGIN SELECT RAISE(ABORT, 'kaputt'); END;"
                    "CREATE TRIGGER gone BEFORE INSERT ON things WHEN NEW.name = 'lost' "
                    "BEGIN SELECT RAISE(ROLLBACK, 'Platte voll'); END;"));
    bool openDuringBox = false;
    LumoPrompt::instance().setWhileOpen([&](const LumoPrompt::Shown&) { openDuringBox = db.inTransaction(); });
    auto insert = [&db](const char* name) { return db.exec("INSERT INTO things (name) VALUES (?);", { name }); };

    bool kept = false;
    {
        LumoCommitGroup group(inCommitGroup ? &db : nullptr);
        QVERIFY(insert("group"));
        {
            LumoAllOrNothing writes(&db);
            QVERIFY(insert("one"));
            QVERIFY(db.execTransaction("named", "INSERT INTO things (name) VALUES ('two');"));
            if (failure == "statement") {
                QVERIFY(!insert("bad"));
            } else if (failure == "lost") {
                QVERIFY(!insert("lost"));
            } else if (failure == "refusal") {
                writes.rollback();
            } else if (failure == "box") {
                LumoPrompt::instance().inform(nullptr, "Box", "mitten drin");
                QVERIFY(!openDuringBox);
            }
            // After a lost transaction or a box the rest is refused, never written one by one.
            QCOMPARE(insert("three"), failure != "lost" && failure != "box" && failure != "refusal");
            if (failure != "scope")
                kept = writes.commit();
        }
        QVERIFY(group.finish());
    }
    LumoPrompt::instance().setWhileOpen(nullptr);

    QCOMPARE(kept, failure.isEmpty());
    if (failure == "statement")
        QCOMPARE(db.lastError, QString("kaputt"));
    if (failure == "lost")
        QCOMPARE(db.lastError, QString("Platte voll"));
    QVERIFY(!db.inTransaction());
    QStringList expected { "before", "group" };
    if (failure.isEmpty())
        expected << "one"
                 << "two"
                 << "three";
    QStringList names;
    for (const QStringList& row : rawRows(path, "SELECT name FROM things ORDER BY id;"))
        names << row.value(0);
    QCOMPARE(names, expected);
    // Afterwards every write stands on its own again.
    QVERIFY(insert("later"));
    QCOMPARE(rawRows(path, "SELECT COUNT(*) FROM things WHERE name = 'later';"), QList<QStringList>({ { "1" } }));
}

// A box shown while commit groups are open inside each other waits with no transaction open; what
// follows it commits on its own.
void TestLumoDB::boxEndsEveryOpenGroup()
{
    LumoTestDB db;
    QVERIFY(db.open("boxed.ldb"));
    bool openDuringBox = true;
    QList<QStringList> fileDuringBox;
    LumoPrompt::instance().setWhileOpen([&](const LumoPrompt::Shown&) {
        openDuringBox = db.inTransaction();
        fileDuringBox = rawRows("boxed.ldb", "SELECT name FROM things ORDER BY id;");
    });
    {
        LumoCommitGroup outer(&db);
        QVERIFY(db.exec("INSERT INTO things (name) VALUES ('outer');"));
        {
            LumoCommitGroup inner(&db);
            QVERIFY(db.exec("INSERT INTO things (name) VALUES ('inner');"));
            LumoPrompt::instance().warn(nullptr, "Box", "zwei Gruppen offen");
            QVERIFY(db.exec("INSERT INTO things (name) VALUES ('after');"));
            QVERIFY(!db.inTransaction());
        }
        QVERIFY(outer.finish());
    }
    LumoPrompt::instance().setWhileOpen(nullptr);
    QVERIFY(!openDuringBox);
    QCOMPARE(fileDuringBox, QList<QStringList>({ { "outer" }, { "inner" } }));
    QCOMPARE(rawRows("boxed.ldb", "SELECT name FROM things ORDER BY id;"),
        QList<QStringList>({ { "outer" }, { "inner" }, { "after" } }));
}

void TestLumoDB::queryErrorWhileSteppingFails()
{
    LumoTestDB db;
    QVERIFY(db.open("step.ldb"));
    QVERIFY(db.exec("INSERT INTO things (id, amount) VALUES (1, 5), (2, -7), (3, -9223372036854775808);"));
    LumoDBResult result;
    QVERIFY(!db.query("SELECT abs(amount) FROM things ORDER BY id;", result));
    QVERIFY2(db.lastError.contains("overflow"), qPrintable(db.lastError));
    QVERIFY(result.rows.isEmpty());
    // A failed compile leaves SQLite's text.
    QVERIFY(!db.query("SELECT nope FROM things;", result));
    QVERIFY(db.lastError.contains("nope"));
    QVERIFY(db.query("SELECT abs(amount) FROM things WHERE id < 3 ORDER BY id;", result));
    QCOMPARE(result.rows, QList<QStringList>({ { "5" }, { "7" } }));
}

void TestLumoDB::smallOperations()
{
    LumoTestDB db;
    QVERIFY(db.open("small.ldb"));
    QCOMPARE(db.countRows("missing"), 0);
    QCOMPARE(db.getTables(), QStringList({ "Descriptor", "things" }));
    LumoDBResult columns;
    QVERIFY(db.getColumns("things", columns));
    QCOMPARE(columns.columns, QStringList({ "id", "name", "amount" }));
    QVERIFY(columns.rows.isEmpty());
    // Columns added later show at once, also for a statement run before.
    QVERIFY(db.exec("ALTER TABLE things ADD COLUMN extra VARCHAR(8);"));
    QVERIFY(db.getColumns("things", columns));
    QCOMPARE(columns.columns, QStringList({ "id", "name", "amount", "extra" }));
    QVERIFY(!db.getColumns("things; DROP TABLE things", columns));
    QVERIFY(db.tableExists("things"));
    QVERIFY(db.vacuum());

    QCOMPARE(LumoDB::errorText(0), QString("Ok"));
    QCOMPARE(LumoDB::errorText(5), QString("Das Layout konnte nicht gelesen werden."));
    QCOMPARE(LumoDB::errorText(6),
        QString("Die Datenbank kann diesen Schritt jetzt nicht ausführen (ein Fehler des Programms)."));
    QCOMPARE(LumoDB::errorText(7), QString("Die Ergebnisse konnten nicht gelesen werden."));
    QCOMPARE(LumoDB::errorText(9), QString("Der angegebene Index ist ungültig (<=0)."));
    QCOMPARE(LumoDB::errorText(10), QString("????"));
    QCOMPARE(LumoDB::errorText(-1), QString("????"));
    QCOMPARE(LumoDB::sqliteVersion(), QString(sqlite3_libversion()));
}

void TestLumoDB::concurrentStatements()
{
    LumoTestDB db;
    QVERIFY(db.open("threads.ldb"));
    auto writer = [&db](int base) {
        for (int i = 0; i < 300; ++i) {
            db.exec("INSERT INTO things (name, amount) VALUES (?, ?);", { QString::number(base + i), base + i });
            LumoDBResult result;
            db.query("SELECT COUNT(*) FROM things WHERE amount >= ?;", { base }, result);
        }
    };
    QScopedPointer<QThread> a(QThread::create(writer, 0));
    QScopedPointer<QThread> b(QThread::create(writer, 1000));
    a->start();
    b->start();
    QVERIFY(a->wait(60000));
    QVERIFY(b->wait(60000));
    QCOMPARE(db.countRows("things"), 600);
}

void TestLumoDB::killedWriterLeavesSoundFile()
{
    const QString name = "crash.ldb";
    {
        LumoTestDB db;
        QVERIFY(db.open(name));
    }
    const int delaysMs[] = { 0, 2, 5, 11, 23 };
    for (int delay : delaysMs) {
        int ready[2];
        QCOMPARE(pipe(ready), 0);
        const pid_t pid = fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            ::close(ready[0]);
            LumoTestDB db;
            if (!db.open(name))
                _exit(2);
            // Each batch writes 40 rows of one number and drops an older batch, in one transaction.
            QByteArray statements;
            for (int i = 0; i < 40; ++i)
                statements += "INSERT INTO things (name, amount) VALUES (?, ?);\n";
            statements += "DELETE FROM things WHERE amount = ?;";
            const QString filler(300, QLatin1Char('x'));
            LumoDBResult last;
            if (!db.query("SELECT MAX(amount) FROM things;", last) || last.rows.isEmpty())
                _exit(5);
            const int first = last.rows[0][0].toInt() + 1;
            for (int batch = first; batch < first + 100000; ++batch) {
                QVariantList values;
                for (int i = 0; i < 40; ++i)
                    values << filler << batch;
                values << batch - 5;
                if (!db.execTransaction("bulk_write", statements.constData(), values, batch % 7 == 0))
                    _exit(3);
                if (batch == first + 2 && ::write(ready[1], "r", 1) != 1)
                    _exit(4);
            }
            _exit(0);
        }
        ::close(ready[1]);
        pollfd p { ready[0], POLLIN, 0 };
        QCOMPARE(poll(&p, 1, 20000), 1);
        char c = 0;
        QCOMPARE(::read(ready[0], &c, 1), ssize_t(1));
        ::close(ready[0]);
        usleep(useconds_t(delay) * 1000);
        QCOMPARE(kill(pid, SIGKILL), 0);
        int status = 0;
        QCOMPARE(waitpid(pid, &status, 0), pid);
        QVERIFY2(WIFSIGNALED(status), "the writer ended before it was killed");

        LumoTestDB db;
        QVERIFY(db.open(name));
        LumoDBResult result;
        QVERIFY(db.query("PRAGMA integrity_check;", result));
        QCOMPARE(result.rows, QList<QStringList>({ { "ok" } }));
        // Every batch is there whole or not at all.
        QVERIFY(db.query("SELECT amount FROM things GROUP BY amount HAVING COUNT(*) <> 40;", result));
        QCOMPARE(result.rows.size(), 0);
        QVERIFY(db.countRows("things") > 0);
        QCOMPARE(db.getMagic(), 4711);
    }
}

QTEST_MAIN(TestLumoDB)
#include "tst_lumodb.moc"
