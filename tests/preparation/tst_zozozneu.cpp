// The dialog "neuer Wettkampf" on a real competition file: what each choice deletes, what stays,
// refused deletions, and a file that is not open when the dialog is accepted.
#include "preparation/zozozneu.h"

#include "office/zozozapplication.h"

#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/zozozsettings.h"

#include "heldfile.h"
#include "officefixture.h"
#include "rawsqlite.h"
#include "testdatabase.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest/QtTest>

#include <sqlite3.h>

namespace {
// Drives the dialog ZozozNeu through its check boxes and buttons, then checks the competition file
// with plain SQL. init() builds a new file for each test row, with rows in every table listed
// here, and cleanup() empties the folder again. LumoPrompt records the boxes that come up, so a
// test reads them afterwards instead of answering them. counts() writes its entries in the order
// of this list, so the expected strings must follow it.
const char* const tables[] = { "wertung", "zeiten", "starter", "OOC", "sportler", "vereine", "starterliste", "vorlage",
    "Teams", "mannschaft", "wettkampf", "namen" };

QByteArray fileBytes(const QString& path)
{
    return TestDatabase<VararazavIzidaDB>::fileBytes(path);
}

void clickButton(ZozozNeu& dialog, QDialogButtonBox::StandardButton which)
{
    // Clicks the button directly; the dialog needs no event loop, and the tests read result()
    // right after.
    dialog.findChild<QDialogButtonBox*>()->button(which)->click();
}
} // namespace

class TestZozozNeu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void starterTicksStarterliste();
    void choices_data();
    void choices();
    void cancelChangesNothing();
    void refusedDeletionIsNamed();
    void stepFailingAtItsLastWrite_data();
    void stepFailingAtItsLastWrite();
    void lockedFileIsLeftAlone_data();
    void lockedFileIsLeftAlone();
    void foreignFileIsSetAside();

private:
    // A competition file with rows in every table; the version it was created with is "4.0.1".
    void makeFile();
    // Rows of each table of the list above, as "table=n".
    QStringList counts() const;
    // Reads the file by its path and not through fx->db, so it sees only what was committed.
    QString value(const char* sql) const { return RawSqlite::value(path, sql); }

    QTemporaryDir dir;
    QString path;
    // Created by makeFile() and deleted by cleanup(), which sets it back to null between tests.
    OfficeFixture* fx = nullptr;
};

void TestZozozNeu::initTestCase()
{
    LumoPrompt::instance().setTestMode(true);
    path = dir.filePath(QStringLiteral("Tolka.ldb"));
}

void TestZozozNeu::init()
{
    LumoPrompt::instance().clearShown();
    // makeFile() has to start from no file, not from the rows of an earlier test. That there is
    // usually nothing to remove is no error.
    QFile::remove(path);
    makeFile();
}

void TestZozozNeu::cleanup()
{
    // Goes before the files do: its database may still have Tolka.ldb open, and some platforms
    // refuse to remove an open file.
    delete fx;
    fx = nullptr;
    // Takes every file, also journals and a ".defekt" copy, because lockedFileIsLeftAlone()
    // expects Tolka.ldb to be alone in the folder.
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
        QFile::remove(dir.filePath(f));
}

void TestZozozNeu::makeFile()
{
    fx = new OfficeFixture;
    QVERIFY2(fx->create(path, 2), qPrintable(fx->lastError));
    const int first = fx->addStarter(101, QStringLiteral("Anna Alt"));
    // The first ID is written into the rows of wertung and OOC below, so a failed insert has to
    // stop here.
    QVERIFY(first > 0 && fx->addStarter(102, QStringLiteral("Berta Berg")) > 0);
    // An old version on purpose: choices() tells by it whether the dialog replaced the value or
    // left it.
    QVERIFY(setCreationVersion(QStringLiteral("4.0.1")));
    // The fixture supplies starter, sportler, vereine, starterliste and wettkampf; the other seven
    // tables get one row each here. In an empty table, a deletion that never ran would look like
    // one that worked.
    const QByteArray sql
        = QByteArray("INSERT INTO wertung (WbID, WettID, State) VALUES (")
              .append(QByteArray::number(first))
              .append(", 1, 4);"
                      "INSERT INTO zeiten (ID, total) VALUES (1, 30);"
                      "INSERT INTO OOC VALUES (1, ")
              .append(QByteArray::number(first))
              .append(");"
                      "INSERT INTO vorlage VALUES (1, 0, 37, 0);"
                      "INSERT INTO Teams (ID, s0, s1, s2, s3, s4, s5, Name) VALUES (1, 0, 0, 0, 0, 0, 0, "
                      "'Team Halle');"
                      "INSERT INTO mannschaft (s0, Name) VALUES (0, 'Mannschaft');"
                      "INSERT INTO namen (NAME) VALUES ('Kampfrichter');");
    QString error;
    QVERIFY2(RawSqlite::exec(path, sql.constData(), &error), qPrintable(error));
}

// Gives one entry per table. Joined with blanks, an untouched file starts with "wertung=1 zeiten=1
// starter=2 OOC=1 sportler=2".
QStringList TestZozozNeu::counts() const
{
    QStringList out;
    for (const char* table : tables)
        out << QStringLiteral("%1=%2").arg(QLatin1String(table),
            RawSqlite::value(path, QByteArray("SELECT COUNT(*) FROM ").append(table).constData()));
    return out;
}

// While Starter is ticked, Starterliste is ticked and locked, so start numbers cannot be kept
// without their starters. Only unticking Starter makes it a choice of its own.
void TestZozozNeu::starterTicksStarterliste()
{
    ZozozNeu dialog(nullptr, &fx->db);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("neuer Wettkampf"));
    QCheckBox* starter = dialog.choice(ZozozNeu::Starter);
    QCheckBox* liste = dialog.choice(ZozozNeu::Starterliste);
    QCheckBox* order = dialog.choice(ZozozNeu::Startreihenfolge);
    QVERIFY(starter->isChecked() && liste->isChecked() && order->isChecked());
    QVERIFY(!liste->isEnabled());
    starter->click();
    QVERIFY(liste->isEnabled() && liste->isChecked());
    liste->click();
    QVERIFY(!liste->isChecked());
    // Starterliste was unticked by hand just before, so ticking Starter has to tick it again and
    // not merely disable it.
    starter->click();
    QVERIFY(liste->isChecked() && !liste->isEnabled());
    QVERIFY(dialog.grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/preparation/zozozneu.png")));
}

// There is no row with starter true and starterliste false, since the dialog does not allow that
// pair. The tables starter, OOC, sportler and vereine go together or stay together.
void TestZozozNeu::choices_data()
{
    QTest::addColumn<bool>("starter");
    QTest::addColumn<bool>("starterliste");
    QTest::addColumn<bool>("order");
    QTest::addColumn<QString>("left");

    // Teams, competitions and names always stay; scores always go.
    const QString kept = QStringLiteral("Teams=1 mannschaft=1 wettkampf=1 namen=1");
    QTest::newRow("everything") << true << true << true
                                << "wertung=0 zeiten=0 starter=0 OOC=0 sportler=0 vereine=0 starterliste=0 vorlage=0 "
            + kept;
    QTest::newRow("running order kept")
        << true << true << false
        << "wertung=0 zeiten=0 starter=0 OOC=0 sportler=0 vereine=0 starterliste=0 vorlage=1 " + kept;
    QTest::newRow("starters kept") << false << true << true
                                   << "wertung=0 zeiten=0 starter=2 OOC=1 sportler=2 vereine=1 starterliste=0 "
                                      "vorlage=0 "
            + kept;
    QTest::newRow("starters and start numbers kept")
        << false << false << true
        << "wertung=0 zeiten=0 starter=2 OOC=1 sportler=2 vereine=1 starterliste=2 vorlage=0 " + kept;
    QTest::newRow("only the scores") << false << false << false
                                     << "wertung=0 zeiten=0 starter=2 OOC=1 sportler=2 vereine=1 starterliste=2 "
                                        "vorlage=1 "
            + kept;
}

void TestZozozNeu::choices()
{
    QFETCH(bool, starter);
    QFETCH(bool, starterliste);
    QFETCH(bool, order);
    QFETCH(QString, left);

    ZozozNeu dialog(nullptr, &fx->db);
    // All boxes start ticked, so a click means "keep". Starter has to come first: Starterliste is
    // disabled until then, and a click on a disabled box does nothing.
    if (!starter) {
        dialog.choice(ZozozNeu::Starter)->click();
        if (!starterliste)
            dialog.choice(ZozozNeu::Starterliste)->click();
    }
    if (!order)
        dialog.choice(ZozozNeu::Startreihenfolge)->click();
    clickButton(dialog, QDialogButtonBox::Ok);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(counts().join(' '), left);
    QCOMPARE(value("SELECT value FROM LumoProps WHERE key = 'ZozozCurrentWettkampf';"), QStringLiteral("0"));
    // The next starters are created by this program.
    QCOMPARE(value("SELECT value FROM LumoProps WHERE key = 'ZozozCreationVersion';"),
        starter ? ZozozApplication::programVersion() : QStringLiteral("4.0.1"));
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
}

void TestZozozNeu::cancelChangesNothing()
{
    // Comparing the raw bytes also finds a write that leaves the row counts alone, such as a
    // changed setting.
    const QByteArray before = fileBytes(path);
    ZozozNeu dialog(nullptr, &fx->db);
    clickButton(dialog, QDialogButtonBox::Cancel);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(fileBytes(path), before);
}

void TestZozozNeu::refusedDeletionIsNamed()
{
    // ABORT undoes the DELETE and passes its text to the caller; that text has to turn up in the
    // box below.
    QVERIFY(RawSqlite::exec(path,
        "CREATE TRIGGER keep_starters BEFORE DELETE ON starter BEGIN SELECT RAISE(ABORT, 'Starter gesperrt'); END;"));
    ZozozNeu dialog(nullptr, &fx->db);
    clickButton(dialog, QDialogButtonBox::Ok);

    // The scores and start numbers go; starters stay, and with them their athletes and clubs.
    QCOMPARE(counts().join(' '),
        QStringLiteral("wertung=0 zeiten=0 starter=2 OOC=1 sportler=2 vereine=1 starterliste=0 vorlage=0 Teams=1 "
                       "mannschaft=1 wettkampf=1 namen=1"));
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    // One box collects all three refusals. The trigger keeps the starters, the starters keep their
    // athletes, and the athletes keep their club.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).kind, QStringLiteral("warn"));
    const QString text = shown.at(0).text;
    QVERIFY2(text.contains(QStringLiteral("<b>Starter</b>: Starter gesperrt")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("<b>Sportler</b>: Der Sportler ist noch in Wertungsbögen enthalten!")),
        qPrintable(text));
    QVERIFY2(
        text.contains(QStringLiteral("<b>Vereine</b>: Dem Verein sind noch Sportler zugeordnet!")), qPrintable(text));
    // Only refused steps are named, and the scores were deleted.
    QVERIFY(!text.contains(QStringLiteral("Wertungen")));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(value("SELECT value FROM LumoProps WHERE key = 'ZozozCurrentWettkampf';"), QStringLiteral("0"));
    // The starters of the old version are still there.
    QCOMPARE(value("SELECT value FROM LumoProps WHERE key = 'ZozozCreationVersion';"), QStringLiteral("4.0.1"));
}

void TestZozozNeu::stepFailingAtItsLastWrite_data()
{
    QTest::addColumn<QByteArray>("table"); // whose delete the file refuses
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("left");
    // Starts with a blank because it is appended to "vereine=1". Start numbers and running order
    // are deleted although another step fails.
    const QString kept = QStringLiteral(" starterliste=0 vorlage=0 Teams=1 mannschaft=1 wettkampf=1 namen=1");
    // With the scores kept, every deletion after them is refused as well.
    QTest::newRow("times of the scores") << QByteArray("zeiten") << "Wertungen"
                                         << "wertung=1 zeiten=1 starter=2 OOC=1 sportler=2 vereine=1" + kept;
    // The scores are a step of their own and stay deleted. Within the step of the starters, the
    // refused delete on OOC must also leave the starter rows in place, so starter is 2 and not 0.
    QTest::newRow("out-of-competition marks of the starters")
        << QByteArray("OOC") << "Starter"
        << "wertung=0 zeiten=0 starter=2 OOC=1 sportler=2 vereine=1" + kept;
}

// A deletion step whose last write fails leaves all of its tables as they were.
void TestZozozNeu::stepFailingAtItsLastWrite()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, step);
    QFETCH(QString, left);
    // The trigger fires per deleted row, so it needs the row that makeFile() puts into zeiten and
    // OOC. On an empty table the delete would succeed.
    const QByteArray trigger
        = "CREATE TRIGGER broken BEFORE DELETE ON " + table + " BEGIN SELECT RAISE(ABORT, 'Platte voll'); END;";
    QVERIFY(RawSqlite::exec(path, trigger.constData()));
    ZozozNeu dialog(nullptr, &fx->db);
    clickButton(dialog, QDialogButtonBox::Ok);

    QCOMPARE(counts().join(' '), left);
    // A failed step has to end its transaction, or later writes on this connection would join it
    // and be lost without a commit.
    QVERIFY(!fx->db.inTransaction());
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(
        shown.at(0).text.contains(QStringLiteral("<b>%1</b>: Platte voll").arg(step)), qPrintable(shown.at(0).text));
}

void TestZozozNeu::lockedFileIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("hold");
    QTest::addColumn<bool>("readable"); // opened for reading while the other program holds it
    // An exclusive lock shuts out readers too, so open() fails and leaves no handle.
    QTest::newRow("in its commit") << QByteArray("BEGIN EXCLUSIVE;") << false;
    // This lock only reserves writing. open() still fails but leaves a handle, so a handle alone
    // does not mean that the file can be prepared.
    QTest::newRow("in its write transaction") << QByteArray("BEGIN IMMEDIATE;") << true;
}

void TestZozozNeu::lockedFileIsLeftAlone()
{
    QFETCH(QByteArray, hold);
    QFETCH(bool, readable);
    // From here on the file is used by "other", which holds the lock, and by db, which the dialog
    // gets.
    fx->db.close();
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, hold.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    // The waits for the file end by the clock.
    std::unique_ptr<FastClock> clock(new FastClock);
    VararazavIzidaDB db;
    QVERIFY(!db.open(path));
    QCOMPARE(db.handle != nullptr, readable);
    LumoProps::instance()->setDatabase(&db);
    // Drops whatever db.open() reported, so the list read below holds only what the click on OK
    // caused.
    LumoPrompt::instance().clearShown();
    const QByteArray before = fileBytes(path);

    ZozozNeu dialog(nullptr, &db);
    clickButton(dialog, QDialogButtonBox::Ok);
    clock.reset();
    // The dialog is not accepted but remains usable; the second click below relies on that.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    // The database's own refusal to open says it is locked; nothing blames the file, its name or
    // the folder.
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last().kind, QStringLiteral("critical"));
    QCOMPARE(shown.last().text, path.toHtmlEscaped() + QStringLiteral("<br>") + LumoDB::lockedText());
    for (const LumoPrompt::Shown& box : shown)
        QVERIFY2(!box.text.contains(QStringLiteral("kann nicht angelegt werden")), qPrintable(box.text));
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QCOMPARE(fileBytes(path), before);
    // No ".defekt" copy may appear: unlike the noise in foreignFileIsSetAside(), a locked file
    // must not be moved away.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({ "Tolka.ldb" }));

    // Released, the file is opened again and prepared as asked.
    clickButton(dialog, QDialogButtonBox::Ok);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(db.handle);
    // The ticks were not touched, so the result is that of the row "everything" in choices_data().
    QCOMPARE(counts().join(' '),
        QStringLiteral("wertung=0 zeiten=0 starter=0 OOC=0 sportler=0 vereine=0 starterliste=0 vorlage=0 Teams=1 "
                       "mannschaft=1 wettkampf=1 namen=1"));
    // db is a local object, so LumoProps must not keep its address beyond this function.
    LumoProps::instance()->setDatabase(nullptr);
}

// For a file that is no database, the dialog keeps the content under the added ending ".defekt",
// creates a new competition file at the old path and names both paths in one warning.
void TestZozozNeu::foreignFileIsSetAside()
{
    fx->db.close();
    QVERIFY(QFile::remove(path));
    QByteArray noise;
    // Gives a fixed pattern of values from 0 to 250, starting with 13 and 151, so it cannot match
    // the header of an SQLite file. It must not be empty, as SQLite takes an empty file for a new
    // database.
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 7919 + 13) % 251);
    {
        // The block closes f, which writes out its buffer before db.open() reads the file.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(noise);
    }
    VararazavIzidaDB db;
    QVERIFY(!db.open(path));
    // By the handle alone this looks like the exclusively locked file, yet that one is left alone
    // and this one is set aside.
    QVERIFY(!db.handle);
    LumoProps::instance()->setDatabase(&db);
    LumoPrompt::instance().clearShown();

    ZozozNeu dialog(nullptr, &db);
    clickButton(dialog, QDialogButtonBox::Ok);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(fileBytes(path + QStringLiteral(".defekt")), noise);
    QVERIFY(db.handle);
    QVERIFY(RawSqlite::tables(path).contains(QStringLiteral("starterliste")));
    QCOMPARE(value("SELECT value FROM LumoProps WHERE key = 'ZozozCurrentWettkampf';"), QStringLiteral("0"));
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).kind, QStringLiteral("warn"));
    // The closing tag right after the path matters: without it, the longer ".defekt" path would
    // satisfy this check too.
    QVERIFY(shown.at(0).text.contains(QStringLiteral("'<b>%1</b>'").arg(path)));
    QVERIFY(shown.at(0).text.contains(QStringLiteral("'<b>%1.defekt</b>'").arg(path)));
    LumoProps::instance()->setDatabase(nullptr);
}

QTEST_MAIN(TestZozozNeu)
#include "tst_zozozneu.moc"
