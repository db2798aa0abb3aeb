// Settings table: exact round trip of keys and values, typed readers, images, binding to the database.
#include "core/decimalseparator.h"
#include "core/lumocommitgroup.h"
#include "core/lumohelpers.h"
#include "core/lumoprops.h"
#include "lumotestdb.h"
#include "rawsql.h"

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <functional>
#include <sqlite3.h>

using Reader = std::function<QVariant()>;

// Checks the settings store from two sides: through LumoProps and the get/set functions built on
// it, and by raw queries on the database file, so that a value held only in memory does not pass
// for a stored one. init() gives each run a numbered file and binds it to the one LumoProps
// instance, which lives on between tests; cleanup() has to unbind it again. Some tests change that
// binding themselves, by unbinding, opening another file in the same object or deleting the
// database, and cleanup() copes with each of these states.
class TestLumoProps : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unboundReadsDefaultsAndRefusesWrites();
    void exactRoundTrip_data();
    void exactRoundTrip();
    void readersOfStoredText_data();
    void readersOfStoredText();
    void nullValueDeletes();
    void longTextCutAtCharacter();
    void headerLogos();
    void decimalSeparator();
    void secondFileGetsTable();
    void failedWritesKeepOldValue();
    void unchangedValueIsNotWritten();
    void batchOfSettings();
    void destroyedDatabaseIsDropped();
    void fileReadableBySqliteTool();

private:
    QString fileName() const;
    // Reads the file by name and not through props or db, so it shows what is committed. It keeps
    // to the numbered file even after a test has opened another one in db.
    QList<QStringList> rows(const char* sql) const { return rawRows(fileName(), sql); }

    int fileNumber = 0;
    // Owned by the test: made in init(), deleted in cleanup(), and set to null by a test that
    // deletes it earlier.
    LumoTestDB* db = nullptr;
    LumoProps* props = LumoProps::instance();
};

// The name stays the same until the next init(), so reopening the file within a test finds the
// same data. The path is relative to the working directory.
QString TestLumoProps::fileName() const
{
    return QStringLiteral("props_%1.ldb").arg(fileNumber);
}

// The binding makes the settings table: opening a file alone does not, as secondFileGetsTable()
// shows. The last check therefore covers setDatabase(), not open().
void TestLumoProps::init()
{
    // A fresh file for every test and data row.
    ++fileNumber;
    db = new LumoTestDB();
    QVERIFY(db->open(fileName()));
    props->setDatabase(db);
    QVERIFY(db->tableExists("LumoProps"));
}

// Unbinding comes before the delete, so that props never points at a dying database here. After
// destroyedDatabaseIsDropped() db is already null and the delete does nothing.
void TestLumoProps::cleanup()
{
    props->setDatabase(nullptr);
    delete db;
    db = nullptr;
}

void TestLumoProps::unboundReadsDefaultsAndRefusesWrites()
{
    props->setDatabase(nullptr);
    // Starts as true, so the false checked below must have been set by the reader.
    bool found = true;
    QCOMPARE(props->getInt("DEFAULT_CLUB", 12, &found), 12);
    QVERIFY(!found);
    QCOMPARE(props->getString("X", "Vorgabe ä"), QString("Vorgabe ä"));
    QVERIFY(props->getString("X").isNull());
    QVERIFY(!props->setInt("DEFAULT_CLUB", 3));
    // Unbound, even a delete is refused, while deleting an absent key in a bound database succeeds
    // (see nullValueDeletes()).
    QVERIFY(!props->setValue("X", nullptr));
    QCOMPARE(getDezimalSeparator(), ',');
    // The file is still there though props has let go of it: no refused write may have reached it.
    QCOMPARE(rows("SELECT COUNT(*) FROM LumoProps;"), QList<QStringList>({ { "0" } }));
}

void TestLumoProps::exactRoundTrip_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("quotes") << "it's \"key\""
                            << "O'Neil sagt \"ja\"";
    QTest::newRow("separators") << "a;b&c\\d"
                                << "1;2 & 3 \\ 4; DROP TABLE LumoProps; --";
    QTest::newRow("multi-byte") << "Größe_漢字"
                                << "Bühne → 舞台 🚲";
    QTest::newRow("empty value") << "EMPTY"
                                 << "";
}

// Each key is written twice, so the second write must replace the row and not add one. For the
// empty value, found must still be true: that is what tells a stored empty text from an absent
// key.
void TestLumoProps::exactRoundTrip()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QByteArray k = key.toUtf8();
    QVERIFY(props->setString(k.constData(), "first"));
    QVERIFY(props->setString(k.constData(), value));
    bool found = false;
    QCOMPARE(props->getString(k.constData(), "x", &found), value);
    QVERIFY(found);
    // One row per key, stored as given.
    QCOMPARE(rows("SELECT key, value FROM LumoProps;"), QList<QStringList>({ { key, value } }));
}

void TestLumoProps::readersOfStoredText_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("stored"); // a null array: no row
    QTest::addColumn<int>("reader");
    QTest::addColumn<QVariant>("expected");

    // The values index the readers array in readersOfStoredText(), so both lists must keep the
    // same order. A new reader needs an entry at the same place in each.
    enum { Int, Bool, NameFormat, HeaderLayout, BannerLayout, Sg1, Sg2, HeaderContent, MaxHeight, Club, Separator };

    // An empty text counts as found but still gives the caller's default, here 5. Text without
    // digits is different: "abc" gives 0.
    QTest::newRow("int empty is default") << QByteArray("N") << QByteArray("") << int(Int) << QVariant(5);
    QTest::newRow("int absent is default") << QByteArray("N") << QByteArray() << int(Int) << QVariant(5);
    QTest::newRow("int no digits is 0") << QByteArray("N") << QByteArray("abc") << int(Int) << QVariant(0);
    QTest::newRow("int leading blanks") << QByteArray("N") << QByteArray("  42xyz") << int(Int) << QVariant(42);
    QTest::newRow("int negative") << QByteArray("N") << QByteArray("-7") << int(Int) << QVariant(-7);
    QTest::newRow("bool 1") << QByteArray("B") << QByteArray("1") << int(Bool) << QVariant(true);
    // The default passed is true, so false here comes from the stored "2" and not from a fallback.
    QTest::newRow("bool 2") << QByteArray("B") << QByteArray("2") << int(Bool) << QVariant(false);
    QTest::newRow("bool absent") << QByteArray("B") << QByteArray() << int(Bool) << QVariant(true);
    QTest::newRow("name format 2") << QByteArray("NAMEFORMAT") << QByteArray("2") << int(NameFormat) << QVariant(false);
    QTest::newRow("name format 1") << QByteArray("NAMEFORMAT") << QByteArray("1") << int(NameFormat) << QVariant(true);
    QTest::newRow("header layout 2") << QByteArray("HEADER_LAYOUT") << QByteArray("2") << int(HeaderLayout)
                                     << QVariant(false);
    // The same stored "2" means false for the header layout and true for the banner layout; the
    // two readers follow different rules.
    QTest::newRow("banner layout 2") << QByteArray("BANNER_LAYOUT") << QByteArray("2") << int(BannerLayout)
                                     << QVariant(true);
    QTest::newRow("banner layout 0") << QByteArray("BANNER_LAYOUT") << QByteArray("0") << int(BannerLayout)
                                     << QVariant(false);
    QTest::newRow("banner layout fresh") << QByteArray("BANNER_LAYOUT") << QByteArray() << int(BannerLayout)
                                         << QVariant(true);
    QTest::newRow("communities 1 fresh") << QByteArray("STARTGEMEINSCHAFT_1") << QByteArray() << int(Sg1)
                                         << QVariant(false);
    QTest::newRow("communities 2 fresh") << QByteArray("STARTGEMEINSCHAFT_2") << QByteArray() << int(Sg2)
                                         << QVariant(true);
    QTest::newRow("communities 1 stored 2")
        << QByteArray("STARTGEMEINSCHAFT_1") << QByteArray("2") << int(Sg1) << QVariant(true);
    QTest::newRow("communities 2 stored 0")
        << QByteArray("STARTGEMEINSCHAFT_2") << QByteArray("0") << int(Sg2) << QVariant(false);
    QTest::newRow("header content fresh")
        << QByteArray("HEADER_CONTENT") << QByteArray() << int(HeaderContent) << QVariant(7);
    QTest::newRow("max height fresh") << QByteArray("HEADER_MAX_HEIGHT") << QByteArray() << int(MaxHeight)
                                      << QVariant(64);
    QTest::newRow("default club") << QByteArray("DEFAULT_CLUB") << QByteArray("17") << int(Club) << QVariant(17);
    QTest::newRow("separator fresh") << QByteArray("DEZIMALSEPARATION") << QByteArray() << int(Separator)
                                     << QVariant(int(','));
    QTest::newRow("separator stored") << QByteArray("DEZIMALSEPARATION") << QByteArray(".") << int(Separator)
                                      << QVariant(int('.'));
    // The raw reader gives character code 0 for an emptied setting and not the comma it gives for
    // an absent one. decimalSeparator() checks the reader that does fall back.
    QTest::newRow("separator empty") << QByteArray("DEZIMALSEPARATION") << QByteArray("") << int(Separator)
                                     << QVariant(0);
}

void TestLumoProps::readersOfStoredText()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, stored);
    QFETCH(int, reader);
    QFETCH(QVariant, expected);
    const Reader readers[] = {
        [&] { return QVariant(props->getInt(key.constData(), 5)); },
        [&] { return QVariant(props->getBool(key.constData(), true)); },
        [] { return QVariant(getNameFormat()); },
        [] { return QVariant(getHeaderLayout()); },
        [] { return QVariant(getBannerLayout()); },
        [] { return QVariant(getStartgemeinschaft(1)); },
        [] { return QVariant(getStartgemeinschaft(2)); },
        [] { return QVariant(getHeaderContent()); },
        [] { return QVariant(getHeaderMaxHeight()); },
        [] { return QVariant(getDefaultClub()); },
        [] { return QVariant(int(getDezimalSeparator())); },
    };
    // A null array means no row is written, while an empty one stores an empty text. Only isNull()
    // keeps the two apart; isEmpty() would merge them.
    if (!stored.isNull())
        QVERIFY(props->setValue(key.constData(), stored.constData()));
    QCOMPARE(readers[reader](), expected);

    // found reports whether the row exists, whatever its text: it is true for "" and "abc"
    // although neither holds a number.
    bool found = false;
    props->getInt(key.constData(), 0, &found);
    QCOMPARE(found, !stored.isNull());
}

// A null value removes the row, so the reader goes back to its own default of 7. Deleting what is
// not there counts as success; a null or empty key is refused.
void TestLumoProps::nullValueDeletes()
{
    QVERIFY(props->setValue("ABSENT", nullptr));
    QVERIFY(props->setInt("HEADER_CONTENT", 3));
    QCOMPARE(getHeaderContent(), 3);
    QVERIFY(props->setValue("HEADER_CONTENT", nullptr));
    QCOMPARE(getHeaderContent(), 7);
    QCOMPARE(rows("SELECT COUNT(*) FROM LumoProps;"), QList<QStringList>({ { "0" } }));
    QVERIFY(!props->setValue(nullptr, "1"));
    QVERIFY(!props->setValue("", "1"));
}

// Each of the 600 characters takes two bytes in UTF-8, 1200 in all. 511 whole ones are kept, 1022
// bytes, with no half character at the end.
void TestLumoProps::longTextCutAtCharacter()
{
    QVERIFY(props->setString("LONG", QString(600, QChar(0xfc))));
    const QString stored = rows("SELECT value FROM LumoProps;").value(0).value(0);
    QCOMPARE(stored, QString(511, QChar(0xfc)));
    QCOMPARE(props->getString("LONG"), stored);
}

void TestLumoProps::headerLogos()
{
    // Clear, solid and half-transparent areas together make the comparisons below notice a lost
    // alpha channel.
    QImage picture(5, 3, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the picture before that
        // is stored.
        QPainter p(&picture);
        p.fillRect(0, 0, 2, 3, QColor(200, 10, 30));
        p.fillRect(3, 1, 2, 2, QColor(0, 120, 255, 128));
    }
    QVERIFY(setHeaderLogo(2, picture));
    const QByteArray text
        = rows("SELECT value FROM LumoProps WHERE key = 'HEADER_LOGO_2';").value(0).value(0).toLatin1();
    QVERIFY(QByteArray::fromBase64(text).startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(getHeaderLogo(2).convertToFormat(QImage::Format_ARGB32), picture);

    // Never stored: taken from the file once, then from the table only.
    QVERIFY(picture.save("logo_right.png"));
    // A loaded picture may come back in another pixel format, and QImage compares formats too,
    // hence the conversion. This first call also stores the picture, which is why the same call
    // works after the file is removed.
    QCOMPARE(getHeaderLogo(1).convertToFormat(QImage::Format_ARGB32), picture);
    QVERIFY(QFile::remove("logo_right.png"));
    QCOMPARE(getHeaderLogo(1).convertToFormat(QImage::Format_ARGB32), picture);
    // No file: an empty value is stored, and a later file is not looked at.
    QVERIFY(getHeaderLogo(0).isNull());
    QCOMPARE(rows("SELECT value FROM LumoProps WHERE key = 'HEADER_LOGO_0';"), QList<QStringList>({ { "" } }));
    QVERIFY(picture.save("logo_left.png"));
    QVERIFY(getHeaderLogo(0).isNull());
    // An index that has no logo gives a null picture.
    QVERIFY(getHeaderLogo(7).isNull());

    bool found = false;
    // A stored text that yields no picture gives a null image, yet found is true because the row
    // exists.
    QVERIFY(props->setValue("BROKEN", "bm90IGEgcGljdHVyZQ=="));
    QVERIFY(props->getImage("BROKEN", &found).isNull());
    QVERIFY(found);
}

void TestLumoProps::decimalSeparator()
{
    // Points are given in hundredths: 1234 becomes 12,34 and -5 becomes -0.05, with the leading
    // zero and the sign kept.
    QCOMPARE(QByteArray(punkteToText(1234)), QByteArray("12,34"));
    QVERIFY(setDezimalSeparator('.'));
    QCOMPARE(rows("SELECT value FROM LumoProps WHERE key = 'DEZIMALSEPARATION';"), QList<QStringList>({ { "." } }));
    QCOMPARE(QByteArray(punkteToText(-5)), QByteArray("-0.05"));
    // An emptied setting must not cut the point texts.
    QVERIFY(props->setValue("DEZIMALSEPARATION", ""));
    QCOMPARE(lumoDecimalSeparator(), ',');
    QCOMPARE(QByteArray(punkteToText(1234)), QByteArray("12,34"));
}

void TestLumoProps::secondFileGetsTable()
{
    QVERIFY(props->setInt("FIRST", 1));
    // The same object now holds another file and props is not bound anew. Reading finds no table
    // and gives the default; the first write creates the table.
    QVERIFY(db->open("second.ldb"));
    QVERIFY(!db->tableExists("LumoProps"));
    QCOMPARE(props->getInt("FIRST", -1), -1);
    QVERIFY(props->setInt("SECOND", 2));
    QCOMPARE(rawRows("second.ldb", "SELECT key, value FROM LumoProps;"), QList<QStringList>({ { "SECOND", "2" } }));
    QCOMPARE(rows("SELECT key, value FROM LumoProps;"), QList<QStringList>({ { "FIRST", "1" } }));
}

void TestLumoProps::failedWritesKeepOldValue()
{
    QVERIFY(props->setInt("VALUE", 1));

    // A reader in the middle of a query keeps the commit from finishing.
    sqlite3* reader = nullptr;
    QCOMPARE(sqlite3_open(fileName().toUtf8().constData(), &reader), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    QCOMPARE(sqlite3_prepare_v2(reader, "SELECT * FROM LumoProps;", -1, &st, nullptr), SQLITE_OK);
    // The step must return a row: the unfinished query holds SQLite's shared lock, and the row
    // written above is there to be read.
    QCOMPARE(sqlite3_step(st), SQLITE_ROW);
    QVERIFY(!props->setInt("VALUE", 2));
    // A key that is new must fail as cleanly as a changed one: the query below finds no row for
    // it.
    QVERIFY(!props->setInt("OTHER", 3));
    // The statement is finalized first, since sqlite3_close() refuses to close a connection with
    // one pending. Then the lock is gone and writing works again.
    sqlite3_finalize(st);
    sqlite3_close(reader);
    QCOMPARE(props->getInt("VALUE"), 1);
    QCOMPARE(rows("SELECT key, value FROM LumoProps;"), QList<QStringList>({ { "VALUE", "1" } }));
    QVERIFY(props->setInt("VALUE", 4));
    QCOMPARE(props->getInt("VALUE"), 4);

    // A write-protected file is read, never written.
    QVERIFY(db->setWritePassword("schutz"));
    // The protection shows after reopening the file. Reads still give 4, the last value written
    // before it.
    QVERIFY(db->open(fileName()));
    QVERIFY(db->writeProtected);
    QVERIFY(!props->setInt("VALUE", 5));
    QCOMPARE(props->getInt("VALUE"), 4);
}

void TestLumoProps::unchangedValueIsNotWritten()
{
    QImage logo(8, 4, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    QVERIFY(props->setInt("TOOLTIP", 1));
    QVERIFY(props->setString("STYLE", QStringLiteral("Fusion \u00fc")));
    QVERIFY(props->setImage("LOGO", logo));
    const auto bytes = [this] {
        QFile f(fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // SQLite raises a change counter in the file header with a writing commit, so even rewriting
    // equal values would change these bytes. Equal bytes mean that nothing was written, for
    // number, text and picture alike.
    const QByteArray before = bytes();
    QVERIFY(props->setInt("TOOLTIP", 1));
    QVERIFY(props->setString("STYLE", QStringLiteral("Fusion \u00fc")));
    QVERIFY(props->setImage("LOGO", logo));
    QVERIFY(bytes() == before);

    // A value that differs must still get through the comparison and reach the file.
    QVERIFY(props->setInt("TOOLTIP", 0));
    QCOMPARE(
        rows("SELECT key, value FROM LumoProps WHERE key = 'TOOLTIP';"), QList<QStringList>({ { "TOOLTIP", "0" } }));
}

void TestLumoProps::batchOfSettings()
{
    QVERIFY(props->setInt("KEEP", 1));
    QVERIFY(props->setInt("GONE", 2));
    {
        // The group is opened on the database props is bound to, so the writes below wait for its
        // finish().
        LumoCommitGroup batch(props->database());
        for (int i = 0; i < 100; ++i)
            QVERIFY(props->setInt(QByteArray("KEY_" + QByteArray::number(i)).constData(), i));
        QVERIFY(props->setInt("KEY_7", 77));
        QVERIFY(props->setValue("GONE", nullptr));
        // Readers of this program see the batch at once; the file has none of it before the commit.
        QCOMPARE(props->getInt("KEY_7"), 77);
        QCOMPARE(props->getInt("GONE", -1), -1);
        QCOMPARE(rows("SELECT key, value FROM LumoProps ORDER BY key;"),
            QList<QStringList>({ { "GONE", "2" }, { "KEEP", "1" } }));
        QVERIFY(batch.finish());
    }
    // 100 numbered keys and KEEP make 101 rows. GONE is deleted, and the second write of KEY_7
    // replaced its row, so the count of distinct keys is the same.
    QCOMPARE(rows("SELECT COUNT(*), COUNT(DISTINCT key) FROM LumoProps;"), QList<QStringList>({ { "101", "101" } }));
    QCOMPARE(rows("SELECT value FROM LumoProps WHERE key IN ('KEEP', 'KEY_7', 'KEY_99') ORDER BY key;"),
        QList<QStringList>({ { "1" }, { "77" }, { "99" } }));

    // Another file opened in the same object gets its table inside a batch too.
    QVERIFY(db->open("batch_second.ldb"));
    {
        // finish() is not called here: the end of the block commits the batch, and the row is in
        // the file afterwards.
        LumoCommitGroup batch(props->database());
        QVERIFY(props->setInt("SECOND", 2));
    }
    QCOMPARE(
        rawRows("batch_second.ldb", "SELECT key, value FROM LumoProps;"), QList<QStringList>({ { "SECOND", "2" } }));
}

void TestLumoProps::destroyedDatabaseIsDropped()
{
    QVERIFY(props->setInt("VALUE", 1));
    // Deleted while still bound: props has to notice by itself, then answer with defaults and
    // refuse writes as if never bound.
    delete db;
    db = nullptr;
    QCOMPARE(props->getInt("VALUE", 9), 9);
    QVERIFY(!props->setInt("VALUE", 2));
}

void TestLumoProps::fileReadableBySqliteTool()
{
    const QString tool = QStandardPaths::findExecutable("sqlite3");
    if (tool.isEmpty())
        QSKIP("the sqlite3 command is not installed");
    QVERIFY(setDefaultClub(3));
    QVERIFY(props->setString("Größe", "groß"));
    // Closed first, so that the other process reads a finished file that this one no longer holds
    // open.
    db->close();
    QProcess p;
    // The arguments go to the tool as a list without a shell, so the quotes and bars in the SQL
    // need no escaping.
    p.start(tool, { fileName(), "SELECT magic FROM Descriptor; SELECT key || '=' || value FROM LumoProps;" });
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QString("4711\nDEFAULT_CLUB=3\nGröße=groß\n"));
}

QTEST_MAIN(TestLumoProps)
#include "tst_lumoprops.moc"
