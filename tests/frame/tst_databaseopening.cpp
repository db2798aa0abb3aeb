// Which database file the office opens, the check of the opened file and the dialog that switches to
// another file or copies one over the standard file, all on real files with scripted answers.
#include "frame/applicationwindow.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/vararazavizidadb.h"
#include "heldfile.h"
#include "lumotestdb.h"
#include "rawsqlite.h"
#include "smalldisk.h"

#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest/QtTest>

#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// The settings key that holds the path of the alternative database. The tests write, read and
// remove it directly, so it has to be spelled as the program spells it.
const char* const alternativeKey = "ALTERNATIVE_DB";

class Window : public ApplicationWindow
{
public:
    // The program name decides the standard file: under this one getFullDBName() gives Tolka.ldb,
    // under an unknown one dummy.ldb.
    Window()
        : ApplicationWindow(QStringLiteral("TolkaVararazavizida"), QStringLiteral("1.0"))
    { }
    // The language that ends up as LANGUAGE in a file copied over the standard one; the tests look
    // for the "GB" set in initTestCase().
    void setLang(const QString& code) { language = code; }
    // saveAs() works on openDb, while openDatabase() and checkDatabase() are given the database.
    // init() makes a new one for every test and cleanup() deletes it, so each test of saveAs() has
    // to call this first; the pointer from an earlier test is dead.
    void setDb(LumoDB* db) { openDb = db; }
};

// The marker keeps a missing file apart from an empty one. Two missing files compare equal, which
// saveAsRefusesTheOpenFile() uses for a WAL that does not exist.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opening for writing alone truncates, so the file holds exactly these bytes afterwards. An empty
// array works too and makes an empty file: 0 bytes written equal a size of 0.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Reads the settings anew at each call, so it sees what the window has just stored. An empty
// result means that no alternative is set and the standard file is in use.
QString alternative()
{
    return QSettings().value(QLatin1String(alternativeKey)).toString();
}

// An empty competition file with the settings table, made once: copies of it are cheap, setting one
// up costs a durable commit per table.
QString templateFile;

// A competition file with one start-list row that tells it apart.
bool makeCompetition(const QString& path, int wbId, const char* fbsLanguage = nullptr)
{
    // QFile::copy() does not overwrite, so a file of that name has to go first.
    QFile::remove(path);
    if (!QFile::copy(templateFile, path))
        return false;
    // One transaction round the inserts costs one durable commit instead of one for each. The WbId
    // is the file's mark: one made with 2 is recognised later by startListIds() giving "2".
    QByteArray sql = "BEGIN; INSERT INTO starterliste (WbId, StartNr) VALUES (" + QByteArray::number(wbId) + ", 101);";
    if (fbsLanguage)
        sql += QByteArray("INSERT INTO LumoProps (key, value) VALUES ('FBS_LANGUAGE', '") + fbsLanguage + "');";
    sql += "COMMIT;";
    return RawSqlite::exec(path, sql.constData());
}

// Tells which competition lies under a name and whether a later write reached it: the file made
// with 1 gives "1", and "1,5" after a row with WbId 5 was added. Sorting keeps the result
// independent of the order of the rows.
QString startListIds(const QString& path)
{
    QStringList ids;
    for (const QStringList& row : RawSqlite::rows(path, "SELECT WbId FROM starterliste ORDER BY WbId;"))
        ids << row.value(0);
    return ids.join(QLatin1Char(','));
}

// Reads the setting from the file itself and not through LumoProps, so it also works for files
// that db does not have open.
QString prop(const QString& path, const char* key)
{
    const QByteArray sql = QByteArray("SELECT value FROM LumoProps WHERE key = '") + key + "';";
    return RawSqlite::value(path, sql.constData());
}

// Reduces the recorded boxes to their kinds in the order shown, so one comparison covers which
// boxes came, in which order, and that no other did.
QStringList kinds(const QList<LumoPrompt::Shown>& shown)
{
    QStringList out;
    for (const LumoPrompt::Shown& s : shown)
        out << s.kind;
    return out;
}

} // namespace

// One Window serves all tests, while init() makes the files and the database object anew for every
// test function and data row. A test first queues its answers (pushFileName, pushAnswer,
// pushChoice), since the call under test asks for them while it runs. Then it calls
// openDatabase(), saveAs() or checkDatabase() and looks at three things: the boxes recorded, the
// file db has open, and what lies on the disk.
class TestDatabaseOpening : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fullNameFollowsTheAlternative();
    void newNameWithoutSuffixBecomesTheAlternative();
    void cancelOffersTheStandardFile_data();
    void cancelOffersTheStandardFile();
    void existingFileAsAlternativeOrCancelled_data();
    void existingFileAsAlternativeOrCancelled();
    void standardCopiesOverTheStandardFile();
    void unreadPreviousFileCarriesNothingOver();
    void unusableFileIsProbedBesideTheOpenOne_data();
    void unusableFileIsProbedBesideTheOpenOne();
    void failedOpenGoesBackToThePreviousFile();
    void failedCopyLeavesTheStandardFile();
    void checkProtectedDatabase_data();
    void checkProtectedDatabase();
    void checkSetsForeignFilesAside_data();
    void checkSetsForeignFilesAside();
    void checkNeverMovesALockedFile_data();
    void checkNeverMovesALockedFile();
    void checkNeverMovesAnSqliteFile_data();
    void checkNeverMovesAnSqliteFile();
    void checkCreatesAMissingFile();
    void saveAsWithoutDatabaseOrName();
    void saveAsRefusesTheOpenFile_data();
    void saveAsRefusesTheOpenFile();
    void saveAsCopiesToAnotherFile();
    void saveAsOntoADiskTooSmall();
    void openingTheStandardFileIsNoAlternative_data();
    void openingTheStandardFileIsNoAlternative();
    void saveAsWaitsForAnotherProgram_data();
    void saveAsWaitsForAnotherProgram();

private:
    // The program opens this file by its bare name, the tests reach it by its full path. It is
    // worked out at each call, so it follows when failedCopyLeavesTheStandardFile() changes the
    // current directory.
    QString standard() const { return QDir::current().absoluteFilePath(QStringLiteral("Tolka.ldb")); }
    QString path(const QString& name) const { return QDir::current().absoluteFilePath(name); }

    Window* window = nullptr;
    // Owned by the test object: made in init(), deleted in cleanup().
    VararazavIzidaDB* db = nullptr;
};

void TestDatabaseOpening::initTestCase()
{
    // Comes before the window, so that no folder it asks QStandardPaths for is one of the user's
    // own.
    QStandardPaths::setTestModeEnabled(true);
    LumoPrompt::instance().setTestMode(true);
    {
        // The ending .sqlite keeps the template out of the clean-up in init(), which removes
        // everything matching *.ldb*. The block closes the file before the first copy of it is
        // made.
        templateFile = QDir::current().absoluteFilePath(QStringLiteral("template.sqlite"));
        VararazavIzidaDB empty;
        QVERIFY(empty.open(templateFile));
        // Handing the file to LumoProps once gives it the settings table that makeCompetition()
        // inserts into. It is taken back at once, as "empty" is destroyed at the end of the block
        // and LumoProps would keep a dead pointer.
        LumoProps::instance()->setDatabase(&empty);
        LumoProps::instance()->setDatabase(nullptr);
    }
    window = new Window;
    window->setLang(QStringLiteral("GB"));
}

void TestDatabaseOpening::init()
{
    QSettings().remove(QLatin1String(alternativeKey));
    // The second star also catches what lies beside a database: -journal and -wal files and the
    // .defekt copies. QDir::Files leaves out links that lead nowhere, so tests that make such
    // links remove them by name.
    for (const QString& f : QDir::current().entryList({ QStringLiteral("*.ldb*") }, QDir::Files))
        QFile::remove(f);
    QVERIFY(makeCompetition(standard(), 1, "gb"));
    db = new VararazavIzidaDB;
    // Opened by the bare name, because later checks expect db->fileName to be exactly "Tolka.ldb".
    QVERIFY(db->open(QStringLiteral("Tolka.ldb")));
    LumoProps::instance()->setDatabase(db);
    // Comes last, so that a box shown while setting up is not counted in the test.
    LumoPrompt::instance().clearShown();
}

// The hooks capture local variables of the test by reference, so they have to go before another
// test shows a box. LumoProps lets go of the database before it is deleted. QtTest calls this
// after a failed test as well.
void TestDatabaseOpening::cleanup()
{
    LumoPrompt::instance().setWhileOpen(nullptr);
    LumoPrompt::instance().setFileDialogHook(nullptr);
    LumoProps::instance()->setDatabase(nullptr);
    delete db;
    db = nullptr;
}

void TestDatabaseOpening::fullNameFollowsTheAlternative()
{
    LumoPrompt& prompt = LumoPrompt::instance();
    QCOMPARE(ApplicationWindow::getFullDBName(), QStringLiteral("Tolka.ldb"));
    QVERIFY(prompt.shown().isEmpty());

    // Nothing is created under this path: only the setting is read here, and the file need not
    // exist. The markup in the name shows that the path is returned as it is but escaped in the
    // box.
    QSettings().setValue(QLatin1String(alternativeKey), QStringLiteral("/daten/<b>x</b>.ldb"));
    QCOMPARE(ApplicationWindow::getFullDBName("Tolka.ldb"), QStringLiteral("/daten/<b>x</b>.ldb"));
    QCOMPARE(prompt.shown().size(), 1);
    QCOMPARE(prompt.shown().first().kind, QStringLiteral("inform"));
    QCOMPARE(prompt.shown().first().title, QStringLiteral("TolkaVararazavizida"));
    QCOMPARE(prompt.shown().first().text,
        QStringLiteral(
            "Hinweis:<p>Sie verwenden die <b>alternative Datenbank</b><br>'/daten/&lt;b&gt;x&lt;/b&gt;.ldb'"));

    // Another program of the family has no standard file here and no alternative either.
    QCoreApplication::setApplicationName(QStringLiteral("Fremd"));
    // The name is also part of where QSettings() looks, so the alternative stored above is not
    // found under it.
    QCOMPARE(ApplicationWindow::getFullDBName(), QStringLiteral("dummy.ldb"));
    // The name holds for the whole process; left as it was, the following tests would get other
    // settings and another standard file.
    QCoreApplication::setApplicationName(QStringLiteral("TolkaVararazavizida"));
}

void TestDatabaseOpening::newNameWithoutSuffixBecomesTheAlternative()
{
    LumoPrompt& prompt = LumoPrompt::instance();
    QFileDialog* seen = nullptr;
    QString title;
    QString filter;
    // This and the next variable start with values the dialog must not have, so a property that
    // was never read fails the checks below.
    QFileDialog::FileMode mode = QFileDialog::ExistingFiles;
    bool native = true;
    // Called while the dialog is up. Its properties are copied out here, because the dialog may be
    // gone when openDatabase() returns; after that "seen" is only tested for null.
    prompt.setFileDialogHook([&](QWidget* w) {
        seen = qobject_cast<QFileDialog*>(w);
        if (seen) {
            title = seen->windowTitle();
            filter = seen->nameFilters().join(QLatin1Char('|'));
            mode = seen->fileMode();
            native = !seen->testOption(QFileDialog::DontUseNativeDialog);
        }
    });
    // Typed without a suffix: the program makes it neu.ldb, finds no such file and asks. Yes
    // creates it, opens it and stores it as the alternative.
    prompt.pushFileName(path(QStringLiteral("neu")));
    prompt.pushAnswer(QMessageBox::Yes);
    QVERIFY(window->openDatabase(db));

    QVERIFY(seen);
    QCOMPARE(title, QStringLiteral("Datenbank öffnen"));
    QCOMPARE(filter, QStringLiteral("Datenbank (*.ldb)"));
    QCOMPARE(mode, QFileDialog::AnyFile);
    QVERIFY(!native);
    const QString created = path(QStringLiteral("neu.ldb"));
    QCOMPARE(db->fileName, created);
    QVERIFY(db->handle);
    QVERIFY(QFile::exists(created));
    QCOMPARE(alternative(), created);
    QCOMPARE(kinds(prompt.shown()), QStringList({ "fileDialog", "ask", "inform" }));
    QVERIFY(prompt.shown().at(1).text.startsWith(QStringLiteral("Die Datei '%1' existiert nicht.").arg(created)));

    // The next start names the alternative and says so.
    prompt.clearShown();
    QCOMPARE(ApplicationWindow::getFullDBName(), created);
    QVERIFY(prompt.shown().first().text.endsWith(QStringLiteral("'%1'").arg(created)));

    // No: nothing changes.
    prompt.clearShown();
    prompt.pushFileName(path(QStringLiteral("anders")));
    prompt.pushAnswer(QMessageBox::No);
    QVERIFY(!window->openDatabase(db));
    QCOMPARE(db->fileName, created);
    QCOMPARE(alternative(), created);
    QVERIFY(!QFile::exists(path(QStringLiteral("anders.ldb"))));
}

void TestDatabaseOpening::cancelOffersTheStandardFile_data()
{
    QTest::addColumn<bool>("withAlternative");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("result");
    QTest::newRow("alternative, yes") << true << int(QMessageBox::Yes) << true;
    QTest::newRow("alternative, no") << true << int(QMessageBox::No) << false;
    QTest::newRow("no alternative") << false << int(QMessageBox::Yes) << false;
}

// Cancelling the file dialog has two meanings. With an alternative in use the window offers to go
// back to the standard file, and only Yes does so. Without one there is nothing to go back to: no
// question comes and everything stays.
void TestDatabaseOpening::cancelOffersTheStandardFile()
{
    QFETCH(bool, withAlternative);
    QFETCH(int, answer);
    QFETCH(bool, result);
    LumoPrompt& prompt = LumoPrompt::instance();
    const QString other = path(QStringLiteral("andere.ldb"));
    QVERIFY(makeCompetition(other, 2));
    if (withAlternative) {
        QSettings().setValue(QLatin1String(alternativeKey), other);
        QVERIFY(db->open(other));
    }
    const QString before = db->fileName;
    // An empty name stands for a cancelled dialog.
    prompt.pushFileName(QString());
    prompt.pushAnswer(QMessageBox::StandardButton(answer));
    QCOMPARE(window->openDatabase(db), result);
    if (result) {
        QCOMPARE(db->fileName, QStringLiteral("Tolka.ldb"));
        QCOMPARE(alternative(), QString());
        // Going back only opens the standard file. Had the alternative been copied over it, this
        // would give "2".
        QCOMPARE(startListIds(standard()), QStringLiteral("1"));
    } else {
        QCOMPARE(db->fileName, before);
        QCOMPARE(alternative(), withAlternative ? other : QString());
    }
    QCOMPARE(kinds(prompt.shown()).mid(0, 2),
        withAlternative ? QStringList({ "fileDialog", "ask" }) : QStringList({ "fileDialog" }));
}

void TestDatabaseOpening::existingFileAsAlternativeOrCancelled_data()
{
    // The number is the position of the button in alternativ, Standard, Cancel. Position 1
    // overwrites the standard file and has a test of its own, standardCopiesOverTheStandardFile().
    QTest::addColumn<int>("choice");
    QTest::newRow("alternativ") << 0;
    QTest::newRow("Cancel") << 2;
}

void TestDatabaseOpening::existingFileAsAlternativeOrCancelled()
{
    QFETCH(int, choice);
    LumoPrompt& prompt = LumoPrompt::instance();
    const QString other = path(QStringLiteral("andere.ldb"));
    QVERIFY(makeCompetition(other, 2));
    const QByteArray standardBytes = fileBytes(standard());
    prompt.pushFileName(other);
    prompt.pushChoice(choice);
    QCOMPARE(window->openDatabase(db), choice == 0);

    const LumoPrompt::Shown question = prompt.shown().at(1);
    QCOMPARE(question.kind, QStringLiteral("choose"));
    QCOMPARE(question.buttons, QStringList({ "alternativ", "Standard", "Cancel" }));
    QVERIFY(question.text.startsWith(QStringLiteral("Wie wollen Sie die Datenbank verwenden?")));
    QCOMPARE(db->fileName, choice == 0 ? other : QStringLiteral("Tolka.ldb"));
    QCOMPARE(alternative(), choice == 0 ? other : QString());
    // Neither choice may touch the standard file. This has to be compared before the insert below,
    // which changes that file in the Cancel row.
    QCOMPARE(fileBytes(standard()), standardBytes);
    // A write shows which file is really open, whatever fileName says: WbId 9 must turn up beside
    // the 2 of the other file or beside the 1 of the standard file.
    QVERIFY(db->exec("INSERT INTO starterliste (WbId, StartNr) VALUES (?, ?);", { 9, 109 }));
    QCOMPARE(startListIds(choice == 0 ? other : standard()), choice == 0 ? QStringLiteral("2,9") : "1,9");
}

// Three files with different marks show where each part of the result comes from. The rows are
// those of the chosen backup (2, not 1 or 3), FBS_LANGUAGE is carried over from the file in use
// before ("fr", not the backup's "de"), and LANGUAGE is that of the window.
void TestDatabaseOpening::standardCopiesOverTheStandardFile()
{
    LumoPrompt& prompt = LumoPrompt::instance();
    const QString backup = path(QStringLiteral("sicherung.ldb"));
    QVERIFY(makeCompetition(backup, 2, "de"));
    // Opened from an alternative: "Standard" also ends the alternative.
    const QString alt = path(QStringLiteral("alt.ldb"));
    QVERIFY(makeCompetition(alt, 3));
    QSettings().setValue(QLatin1String(alternativeKey), alt);
    QVERIFY(db->open(alt));
    // LumoProps works on db, which has alt.ldb open by now, so this is stored in the alternative
    // and not in the standard file.
    LumoProps::instance()->setValue("FBS_LANGUAGE", "fr");

    prompt.pushFileName(backup);
    prompt.pushChoice(1);
    QVERIFY(window->openDatabase(db));
    QCOMPARE(db->fileName, QStringLiteral("Tolka.ldb"));
    QCOMPARE(alternative(), QString());
    QCOMPARE(startListIds(standard()), QStringLiteral("2"));
    QCOMPARE(prop(standard(), "LANGUAGE"), QStringLiteral("GB"));
    QCOMPARE(prop(standard(), "FBS_LANGUAGE"), QStringLiteral("fr"));
    // The chosen file is a source only.
    QCOMPARE(startListIds(backup), QStringLiteral("2"));
    QCOMPARE(prop(backup, "FBS_LANGUAGE"), QStringLiteral("de"));
    QCOMPARE(startListIds(alt), QStringLiteral("3"));
}

// The file in use could not be read (another program held it at the start): what it did not tell
// is not written into the one opened in its place.
void TestDatabaseOpening::unreadPreviousFileCarriesNothingOver()
{
    LumoPrompt& prompt = LumoPrompt::instance();
    const QString backup = path(QStringLiteral("sicherung.ldb"));
    QVERIFY(makeCompetition(backup, 2, "de"));
    // With the database closed there is no FBS_LANGUAGE to carry over, so the backup keeps its own
    // "de". LANGUAGE comes from the window and is written all the same.
    db->close();

    prompt.pushFileName(backup);
    prompt.pushChoice(1);
    QVERIFY(window->openDatabase(db));
    QCOMPARE(startListIds(standard()), QStringLiteral("2"));
    QCOMPARE(prop(standard(), "LANGUAGE"), QStringLiteral("GB"));
    QCOMPARE(prop(standard(), "FBS_LANGUAGE"), QStringLiteral("de"));
}

void TestDatabaseOpening::unusableFileIsProbedBesideTheOpenOne_data()
{
    // Either the bytes of the file themselves or a word such as "damaged", "cut" or "loop" that
    // tells the test how to make it. A value starting with a slash is the system file a link shall
    // lead to.
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("error");
    const QString damaged
        = QStringLiteral("Die Datenbank ist beschädigt: ein Teil ihrer Daten kann nicht gelesen werden.");
    QTest::newRow("random bytes") << QByteArray(3000, '\x5a') << "Dies ist keine Datenbank vom erforderlichen Typ!";
    QTest::newRow("empty file") << QByteArray() << "Dies ist keine Datenbank vom erforderlichen Typ!";
    QTest::newRow("other kind") << QByteArray("lumotest") << "Dies ist keine Datenbank vom erforderlichen Typ!";
    QTest::newRow("damaged competition") << QByteArray("damaged") << damaged;
    QTest::newRow("competition cut to half") << QByteArray("cut") << damaged;
    QTest::newRow("newer schema format") << QByteArray(
        "schema format") << "Die Datenbank ist in einem Format gespeichert, das dieses Programm nicht lesen kann.";
    // Never offered as a new file: "Ja" would have the file made where the link leads, or fail.
    QTest::newRow("a dangling link") << QByteArray("dangling") << "Die Verknüpfung führt zu keiner Datei.";
    QTest::newRow("a link loop") << QByteArray("loop") << "Die Verknüpfung führt im Kreis.";
    // Made up by the kernel at every read: no database of another kind, nor one that cannot be read.
    const QString system = QStringLiteral(
        "Dies ist keine Datei, sondern eine Schnittstelle des Betriebssystems (wie in /proc oder /sys).");
    QTest::newRow("a link to /proc/self/status") << QByteArray("/proc/self/status") << system;
    QTest::newRow("a link to /proc/self/mem") << QByteArray("/proc/self/mem") << system;
    QTest::newRow("a link to a file of /sys") << QByteArray("/sys/devices/system/cpu/online") << system;
}

void TestDatabaseOpening::unusableFileIsProbedBesideTheOpenOne()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, error);
    LumoPrompt& prompt = LumoPrompt::instance();
    // The blank and the angle brackets go the whole way with the name, through the dialog's answer
    // and the probing of the file.
    const QString bad = path(QStringLiteral("kaputt <1>.ldb"));
    if (contents == "lumotest") {
        LumoTestDB other;
        QVERIFY(other.open(bad));
    } else if (contents == "damaged") {
        QVERIFY(makeCompetition(bad, 2));
        QVERIFY(RawSqlite::zeroTablePage(bad, "starterliste"));
    } else if (contents == "cut") {
        QVERIFY(makeCompetition(bad, 2));
        QVERIFY(RawSqlite::cutToHalf(bad));
    } else if (contents == "schema format") {
        QVERIFY(makeCompetition(bad, 2));
        QVERIFY(RawSqlite::markNewerFormat(bad, true));
    } else if (contents == "dangling") {
        // QFile::link() fails where the name is taken, and the clean-up in init() does not list a
        // link that leads nowhere, so one left from before is removed by name.
        QFile::remove(bad);
        QVERIFY(QFile::link(path(QStringLiteral("nirgends.ldb")), bad));
    } else if (contents == "loop") {
        QFile::remove(bad);
        // Two links that lead to each other, so following either of them never reaches a file.
        QVERIFY(QFile::link(path(QStringLiteral("kreis.ldb")), bad));
        QVERIFY(QFile::link(bad, path(QStringLiteral("kreis.ldb"))));
    } else if (contents.startsWith('/')) {
        if (!QFileInfo::exists(QString::fromLatin1(contents)))
            QSKIP("no such file of the system here");
        QFile::remove(bad);
        QVERIFY(QFile::link(QString::fromLatin1(contents), bad));
    } else {
        QVERIFY(writeBytes(bad, contents));
    }
    // A link stays where it leads; the bytes of a file of the kernel's change by themselves.
    const auto what = [&bad]() {
        const QFileInfo info(bad);
        return info.isSymLink() ? info.symLinkTarget().toUtf8() : fileBytes(bad);
    };
    // Taken before the dialog and compared afterwards: probing a file must not change a byte of
    // it, nor turn a link into something else.
    const QByteArray badBytes = what();
    // Whatever runs while the box is up finds the competition open and writable.
    bool openMeanwhile = false;
    // The insert runs while the error box is up. It can succeed only if the competition was left
    // open during the probe, and its WbId 5 is looked for in the standard file at the end. The
    // flag stays false as well if no such box ever comes.
    prompt.setWhileOpen([&](const LumoPrompt::Shown& s) {
        if (s.kind == QLatin1String("critical"))
            openMeanwhile = db->handle && db->fileName == QStringLiteral("Tolka.ldb")
                && db->exec("INSERT INTO starterliste (WbId, StartNr) VALUES (?, ?);", { 5, 105 });
    });
    prompt.pushFileName(bad);
    QVERIFY(!window->openDatabase(db));
    QVERIFY(openMeanwhile);
    QCOMPARE(kinds(prompt.shown()), QStringList({ "fileDialog", "critical" }));
    QCOMPARE(prompt.shown().last().text,
        QStringLiteral("Die angegebenen Datei kann nicht verwendet werden!<br><b>%1</b>").arg(error));
    QCOMPARE(what(), badBytes);
    // Opening through the dangling link would have created the file it names.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("nirgends.ldb"))));
    QCOMPARE(startListIds(standard()), QStringLiteral("1,5"));
}

void TestDatabaseOpening::failedOpenGoesBackToThePreviousFile()
{
    LumoPrompt& prompt = LumoPrompt::instance();
    const QString alt = path(QStringLiteral("alt.ldb"));
    QVERIFY(makeCompetition(alt, 3));
    QSettings().setValue(QLatin1String(alternativeKey), alt);
    QVERIFY(db->open(alt));
    // A new file in a folder that does not exist cannot be created.
    prompt.pushFileName(path(QStringLiteral("fehlt/neu.ldb")));
    prompt.pushAnswer(QMessageBox::Yes);
    QVERIFY(!window->openDatabase(db));
    // Going back takes more than keeping the setting: the database has to be open again on the
    // previous file, with the same name, and the insert below shows that it takes writes.
    QCOMPARE(db->fileName, alt);
    QVERIFY(db->handle);
    QCOMPARE(alternative(), alt);
    // The question is still the last box recorded, so this failure adds none through LumoPrompt.
    QCOMPARE(prompt.shown().last().kind, QStringLiteral("ask"));
    QVERIFY(db->exec("INSERT INTO starterliste (WbId, StartNr) VALUES (?, ?);", { 4, 104 }));
    QCOMPARE(startListIds(alt), QStringLiteral("3,4"));
}

// A disk that fills up during the copy: the standard file stays as it was and open.
void TestDatabaseOpening::failedCopyLeavesTheStandardFile()
{
    const QString home = QDir::currentPath();
    const QString tiny = path(QStringLiteral("tiny"));
    QVERIFY(QDir().mkpath(tiny));
    // unshare() gives the process mounts of its own, and MS_PRIVATE keeps what is mounted here
    // from spreading to the rest of the system. The 1 MB tmpfs is thus seen by this process alone.
    // All three calls need privileges; where they are missing, the test is skipped.
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || mount("tmpfs", QFile::encodeName(tiny).constData(), "tmpfs", 0, "size=1m") != 0)
        QSKIP("no mount namespace for a small file system here");
    // From here on standard() and the bare name Tolka.ldb mean a file on the small disk, so it is
    // made and opened there anew; init() had opened the one in "home".
    QVERIFY(QDir::setCurrent(tiny));
    QVERIFY(makeCompetition(standard(), 1));
    QVERIFY(db->open(QStringLiteral("Tolka.ldb")));
    const QByteArray before = fileBytes(standard());
    // A backup larger than the room left.
    const QString big = home + QStringLiteral("/gross.ldb");
    QVERIFY(makeCompetition(big, 2));
    // A blob of 2,000,000 bytes cannot fit on a disk of 1,048,576, so the copy is bound to run out
    // of room on the way.
    QVERIFY(RawSqlite::exec(big, "CREATE TABLE ballast (b BLOB); INSERT INTO ballast VALUES (zeroblob(2000000));"));

    LumoPrompt& prompt = LumoPrompt::instance();
    prompt.pushFileName(big);
    prompt.pushChoice(1);
    bool openMeanwhile = false;
    prompt.setWhileOpen([&](const LumoPrompt::Shown& s) {
        if (s.kind == QLatin1String("critical"))
            openMeanwhile = db->handle && db->fileName == QStringLiteral("Tolka.ldb");
    });
    // Everything is collected first and checked after the tidying up. A failing QVERIFY returns at
    // once and would leave the following tests in the small disk's folder, with the disk still
    // mounted.
    const bool result = window->openDatabase(db);
    const QByteArray after = fileBytes(standard());
    const QStringList left = QDir::current().entryList(QDir::Files);
    // Comes after the bytes were read, as it changes the file on purpose: it shows that the open
    // database still takes writes.
    const bool writes = db->exec("INSERT INTO starterliste (WbId, StartNr) VALUES (?, ?);", { 7, 107 });
    const QString ids = startListIds(standard());
    // The order counts: an open file or a current directory on the small disk would keep it busy,
    // and umount() would fail.
    db->close();
    QDir::setCurrent(home);
    umount(QFile::encodeName(tiny).constData());

    QVERIFY(!result);
    QVERIFY(openMeanwhile);
    QCOMPARE(prompt.shown().last().kind, QStringLiteral("critical"));
    QVERIFY2(prompt.shown().last().text.contains(QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.")),
        qPrintable(prompt.shown().last().text));
    QVERIFY(after == before);
    // A half-written copy under another name would appear here.
    QCOMPARE(left, QStringList({ "Tolka.ldb" }));
    QVERIFY(writes);
    QCOMPARE(ids, QStringLiteral("1,7"));
}

void TestDatabaseOpening::checkProtectedDatabase_data()
{
    QTest::addColumn<bool>("password");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("password") << true << false;
    QTest::newRow("read-only file") << false << false;
    // Going on with a damaged file lifts no other protection.
    QTest::newRow("password, damaged") << true << true;
    QTest::newRow("read-only file, damaged") << false << true;
}

void TestDatabaseOpening::checkProtectedDatabase()
{
    QFETCH(bool, password);
    QFETCH(bool, damaged);
    LumoPrompt& prompt = LumoPrompt::instance();
    // The same file without protection passes and shows no box, so the boxes below come from what
    // is changed next.
    QVERIFY(window->checkDatabase(db));
    QVERIFY(prompt.shown().isEmpty());

    if (password)
        QVERIFY(db->setWritePassword("geheim"));
    else
        QVERIFY(QFile::setPermissions(standard(), QFile::ReadOwner | QFile::ReadGroup));
    if (damaged) {
        // The page can be overwritten only in a closed and writable file, so a read-only one is
        // made writable, damaged and then protected again.
        db->close();
        QFile::setPermissions(standard(), QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(RawSqlite::zeroTablePage(standard(), "starterliste"));
        if (!password)
            QVERIFY(QFile::setPermissions(standard(), QFile::ReadOwner | QFile::ReadGroup));
        // open() reports failure for the damaged file and sets db->damaged. The Yes queued below
        // answers the question whether to go on with it.
        QVERIFY(!db->open(QStringLiteral("Tolka.ldb")));
        QVERIFY(db->damaged);
        prompt.pushAnswer(QMessageBox::Yes);
    } else {
        QVERIFY(db->open(QStringLiteral("Tolka.ldb")));
    }
    // The stored form of the password, kept to check that the message does not show it.
    const QString hash = db->wrPasswd;
    QVERIFY(!window->checkDatabase(db));
    // Told at opening, then asked whether to go on with it.
    QCOMPARE(prompt.shown().size(), damaged ? 3 : 1);
    QCOMPARE(prompt.shown().first().kind, damaged ? QStringLiteral("critical") : QStringLiteral("warn"));
    const LumoPrompt::Shown box = prompt.shown().last();
    QCOMPARE(box.kind, QStringLiteral("warn"));
    QCOMPARE(box.title, window->windowTitle());
    if (password) {
        QVERIFY(box.text.contains(QStringLiteral("<b>Passwort geschützt und kann nicht bearbeitet werden!</b>")));
        QVERIFY(!hash.isEmpty());
        QVERIFY(!box.text.contains(hash));
    } else {
        QVERIFY(box.text.contains(QStringLiteral("<b>schreibgeschützt")));
        QVERIFY(box.text.contains(QStringLiteral("'<b>Tolka.ldb</b>'")));
        QFile::setPermissions(standard(), QFile::ReadOwner | QFile::WriteOwner);
    }
}

void TestDatabaseOpening::checkSetsForeignFilesAside_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("random bytes") << QByteArray("\x01\x02garbage\xff", 11).repeated(400);
    QTest::newRow("a few bytes") << QByteArray("xy");
    QTest::newRow("other kind") << QByteArray("lumotest");
}

void TestDatabaseOpening::checkSetsForeignFilesAside()
{
    QFETCH(QByteArray, contents);
    LumoPrompt& prompt = LumoPrompt::instance();
    // Another file is about to be put under this name. An open database would go on using the
    // removed one, which on Unix lives on until it is closed.
    db->close();
    QVERIFY(QFile::remove(standard()));
    if (contents == "lumotest") {
        // Local to this block, so the file is closed before its bytes are read and the check
        // renames it.
        LumoTestDB other;
        QVERIFY(other.open(standard()));
        QVERIFY(other.exec("INSERT INTO things (name) VALUES ('x');"));
    } else {
        QVERIFY(writeBytes(standard(), contents));
    }
    // A name taken already: the next free one is used.
    QVERIFY(writeBytes(standard() + QStringLiteral(".defekt"), "older"));
    const QByteArray old = fileBytes(standard());
    prompt.clearShown();

    // True although the file was unusable: it is renamed with its bytes unchanged, and a new
    // competition takes over its name. That the new one starts empty shows below, where the
    // inserted 8 is its only row.
    QVERIFY(window->checkDatabase(db));
    QVERIFY(db->handle);
    QCOMPARE(db->fileName, QStringLiteral("Tolka.ldb"));
    QVERIFY(db->exec("INSERT INTO starterliste (WbId, StartNr) VALUES (?, ?);", { 8, 108 }));
    QCOMPARE(startListIds(standard()), QStringLiteral("8"));
    const QString aside = standard() + QStringLiteral(".defekt2");
    QCOMPARE(fileBytes(aside), old);
    QCOMPARE(fileBytes(standard() + QStringLiteral(".defekt")), QByteArray("older"));
    QCOMPARE(prompt.shown().size(), 1);
    QCOMPARE(prompt.shown().first().kind, QStringLiteral("warn"));
    QVERIFY(prompt.shown().first().text.contains(QStringLiteral("'<b>Tolka.ldb</b>'")));
    QVERIFY(prompt.shown().first().text.contains(QStringLiteral("'<b>Tolka.ldb.defekt2</b>'")));
}

void TestDatabaseOpening::checkNeverMovesALockedFile_data()
{
    QTest::addColumn<QByteArray>("hold");
    QTest::addColumn<bool>("readable"); // opened for reading meanwhile
    // In SQLite's rollback journal mode an exclusive transaction keeps readers out as well, while
    // an immediate one bars only other writers. Hence the file can be opened for reading in the
    // second row but not in the first.
    QTest::newRow("in its commit") << QByteArray("BEGIN EXCLUSIVE;") << false;
    QTest::newRow("in its write transaction") << QByteArray("BEGIN IMMEDIATE;") << true;
}

void TestDatabaseOpening::checkNeverMovesALockedFile()
{
    QFETCH(QByteArray, hold);
    QFETCH(bool, readable);
    db->close();
    const QByteArray before = fileBytes(standard());
    LumoPrompt& prompt = LumoPrompt::instance();
    prompt.clearShown();
    {
        // Keeps its transaction until the end of the block, so all checks inside it run against a
        // locked file.
        HeldFile other(standard(), hold.constData());
        QVERIFY2(other.holds(), qPrintable(other.error));
        {
            // The wait for the file ends by the clock.
            FastClock clock;
            QVERIFY(!window->checkDatabase(db));
        }
        // False from the check does not mean closed: where reading is possible the database stays
        // open, its one row can be counted, and only writes are refused.
        QCOMPARE(db->handle != nullptr, readable);
        QVERIFY(db->locked);
        // Told that it is locked, not that the file, its name or the folder is at fault.
        QCOMPARE(kinds(prompt.shown()), QStringList({ "critical" }));
        QCOMPARE(prompt.shown().last().text, QStringLiteral("Tolka.ldb<br>") + LumoDB::lockedText());
        if (readable)
            QCOMPARE(db->countRows("starterliste"), 1);
        QVERIFY(!db->exec("INSERT INTO starterliste (WbId, StartNr) VALUES (?, ?);", { 9, 109 }));
    }
    // The pattern would also match Tolka.ldb.defekt and a journal, so this shows that nothing was
    // renamed or left beside the file.
    QCOMPARE(QDir::current().entryList({ QStringLiteral("Tolka*") }, QDir::Files), QStringList({ "Tolka.ldb" }));
    QCOMPARE(fileBytes(standard()), before);
    QCOMPARE(startListIds(standard()), QStringLiteral("1"));

    // Released: the next check opens it for work.
    QVERIFY(window->checkDatabase(db));
    QVERIFY(!db->locked);
    QVERIFY(db->exec("INSERT INTO starterliste (WbId, StartNr) VALUES (?, ?);", { 9, 109 }));
    QCOMPARE(startListIds(standard()), QStringLiteral("1,9"));
    // Still the one box from the locked check; the successful check adds none.
    QCOMPARE(prompt.shown().size(), 1);
}

// A file with SQLite's header that SQLite cannot use as it is may well hold the competition: it
// keeps its name and its bytes, and the user is told why, once, in German.
void TestDatabaseOpening::checkNeverMovesAnSqliteFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("told"); // the boxes: kind and the start of the text
    // Taken from LumoDB, so a change of its wording needs no change here; only the sentence about
    // the unreadable description is spelled out.
    const QString damaged = LumoDB::damagedText();
    const QString unsupported = LumoDB::unsupportedText();
    // Not even its descriptor can be read: going on, which could not be done, is not offered.
    QTest::newRow("cut to half") << "cut"
                                 << QStringList({ "critical: Tolka.ldb<br>" + damaged,
                                        "critical: Die Datenbank '<b>Tolka.ldb</b>' ist <b>beschädigt</b>: ihre "
                                        "Beschreibung kann nicht gelesen werden, mit ihr kann nicht weitergearbeitet "
                                        "werden." });
    QTest::newRow("newer schema format") << "schema format" << QStringList({ "critical: Tolka.ldb<br>" + unsupported });
    QTest::newRow("newer write format") << "write format" << QStringList({ "critical: Tolka.ldb<br>" + unsupported });
}

void TestDatabaseOpening::checkNeverMovesAnSqliteFile()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, told);
    db->close();
    if (kind.startsWith(QLatin1String("cut")))
        QVERIFY(RawSqlite::cutToHalf(standard()));
    else
        QVERIFY(RawSqlite::markNewerFormat(standard(), kind == QLatin1String("schema format")));
    const QByteArray before = fileBytes(standard());
    LumoPrompt& prompt = LumoPrompt::instance();
    prompt.clearShown();

    QVERIFY(!window->checkDatabase(db));
    QStringList shown;
    for (const LumoPrompt::Shown& s : prompt.shown())
        shown << s.kind + QStringLiteral(": ") + s.text;
    // Has to hold before the loop, which takes its index from "told" and uses it on "shown".
    QCOMPARE(shown.size(), told.size());
    for (int i = 0; i < told.size(); ++i)
        QVERIFY2(shown.at(i).startsWith(told.at(i)), qPrintable(shown.at(i)));
    QCOMPARE(QDir::current().entryList({ QStringLiteral("Tolka*") }, QDir::Files), QStringList({ "Tolka.ldb" }));
    QCOMPARE(fileBytes(standard()), before);
    QVERIFY(!db->exec("INSERT INTO starterliste (WbId, StartNr) VALUES (?, ?);", { 9, 109 }));
    db->close();
    // Compared a second time after the refused insert and after closing, because closing a
    // database is one more moment at which SQLite may write to the file.
    QCOMPARE(fileBytes(standard()), before);
}

// A missing file is made without a word, unlike a foreign one, which is set aside with a warning.
// The table starterliste shows that the result is a competition and not just an empty file.
void TestDatabaseOpening::checkCreatesAMissingFile()
{
    db->close();
    QVERIFY(QFile::remove(standard()));
    db->fileName = QStringLiteral("Tolka.ldb");
    QVERIFY(window->checkDatabase(db));
    QVERIFY(QFile::exists(standard()));
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
    QCOMPARE(RawSqlite::tables(standard()).contains(QStringLiteral("starterliste")), true);
}

void TestDatabaseOpening::saveAsWithoutDatabaseOrName()
{
    LumoPrompt& prompt = LumoPrompt::instance();
    window->setDb(nullptr);
    QVERIFY(!window->saveAs());
    QVERIFY(prompt.shown().isEmpty());

    window->setDb(db);
    prompt.pushFileName(QString());
    // False stands for no database or a failed copy. A cancelled dialog is neither, so the result
    // is true although nothing was saved.
    QVERIFY(window->saveAs());
    QCOMPARE(kinds(prompt.shown()), QStringList({ "fileDialog" }));
    QCOMPARE(prompt.shown().first().title, QStringLiteral("Ruvo2008-Qt Export Dialog"));
}

void TestDatabaseOpening::saveAsRefusesTheOpenFile_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("walMode"); // the open file writes a WAL beside it
    QTest::addColumn<QString>("told");
    const QString itself = QStringLiteral("ist die geöffnete Datenbank selbst");
    const QString companion = QStringLiteral("ist eine Hilfsdatei der geöffneten Datenbank");
    QTest::newRow("bare name") << "Tolka.ldb" << false << itself;
    QTest::newRow("full path without suffix") << "<dir>/Tolka" << false << itself;
    QTest::newRow("with ./") << "./Tolka.ldb" << false << itself;
    QTest::newRow("through ..") << "sub/../Tolka.ldb" << false << itself;
    QTest::newRow("symbolic link") << "link.ldb" << false << itself;
    QTest::newRow("hard link") << "hard.ldb" << false << itself;
    // The dialog adds ".ldb": only a link reaches the names SQLite keeps beside the file.
    QTest::newRow("its journal, through a link") << "<dir>/journal.ldb" << false << companion;
    // A hard link needs a file that exists, and the WAL exists only in WAL mode, so this is the
    // one row that turns it on. A symbolic link may lead to a name not yet there, as the one to
    // the journal does.
    QTest::newRow("its WAL, as a hard link") << "wal.ldb" << true << companion;
}

// However the open file or one of its companions is named, "Speichern unter" never replaces it: it
// is refused before the dialog asks whether to replace it, the dialog stays open for another name,
// and what is written afterwards stays in the open file.
void TestDatabaseOpening::saveAsRefusesTheOpenFile()
{
    QFETCH(QString, typed);
    QFETCH(bool, walMode);
    QFETCH(QString, told);
    LumoPrompt& prompt = LumoPrompt::instance();
    window->setDb(db);
    if (walMode)
        QVERIFY(db->exec("PRAGMA journal_mode=WAL; INSERT INTO starterliste (WbId, StartNr) VALUES (5, 105);"));
    QVERIFY(QDir().mkpath(QStringLiteral("sub")));
    for (const char* made : { "link.ldb", "journal.ldb" })
        QFile::remove(QString::fromLatin1(made));
    QVERIFY(QFile::link(QStringLiteral("Tolka.ldb"), QStringLiteral("link.ldb")));
    // The system call, because QFile::link() makes symbolic links only. A hard link has no target
    // to follow: it can be recognised only by the identity of the file.
    QCOMPARE(::link("Tolka.ldb", "hard.ldb"), 0);
    QVERIFY(QFile::link(QStringLiteral("Tolka.ldb-journal"), QStringLiteral("journal.ldb")));
    if (walMode)
        QCOMPARE(::link("Tolka.ldb-wal", "wal.ldb"), 0);
    // Outside WAL mode both readings give the marker for a missing file, so the comparison below
    // also shows that none was created.
    const QByteArray wal = fileBytes(standard() + QStringLiteral("-wal"));
    // Bytes alone would not show that the file was replaced by a copy of itself; its identity
    // would differ then.
    const LumoFileId open = fileIdentity(standard());
    // The folder is known only at run time, hence the placeholder in the data rows.
    prompt.pushFileName(typed.replace(QStringLiteral("<dir>"), QDir::currentPath()));
    // Nothing else is chosen then: the dialog is cancelled, and nothing is copied.
    QVERIFY(window->saveAs());
    QCOMPARE(kinds(prompt.shown()), QStringList({ "fileDialog", "warn", "fileDialog" }));
    QVERIFY2(prompt.shown().at(1).text.contains(told), qPrintable(prompt.shown().at(1).text));
    QVERIFY(prompt.shown().at(1).text.endsWith(QStringLiteral("Wählen Sie bitte einen anderen Namen.")));
    QVERIFY(sameFile(fileIdentity(standard()), open));
    // Writing through journal.ldb would have created this file.
    QVERIFY(!QFile::exists(standard() + QStringLiteral("-journal")));
    QCOMPARE(fileBytes(standard() + QStringLiteral("-wal")), wal);
    // Had the file been replaced under the open database, this row would go into the old one and
    // be missing when the file is read by its name.
    QVERIFY(db->exec("INSERT INTO starterliste (WbId, StartNr) VALUES (?, ?);", { 6, 106 }));
    QCOMPARE(startListIds(standard()), walMode ? QStringLiteral("1,5,6") : QStringLiteral("1,6"));
    // The link to the journal leads nowhere, so the clean-up in init() would pass it over;
    // hard.ldb and wal.ldb are ordinary files to it.
    for (const char* made : { "link.ldb", "journal.ldb" })
        QFile::remove(QString::fromLatin1(made));
    QDir().rmdir(QStringLiteral("sub"));
}

// The copy is the database as the office's connection reads it, read back by opening it.
void TestDatabaseOpening::saveAsCopiesToAnotherFile()
{
    LumoPrompt& prompt = LumoPrompt::instance();
    window->setDb(db);
    const QString target = path(QStringLiteral("sicherung.ldb"));
    // Compares each table of the open file row by row, sorted by rowid so that the order cannot
    // differ by chance. The loop knows only the tables of the standard file; a table that only the
    // copy has is found by comparing the two lists at the end.
    const auto sameContent = [&] {
        for (const QString& table : RawSqlite::tables(standard())) {
            const QByteArray sql = "SELECT * FROM \"" + table.toUtf8() + "\" ORDER BY rowid;";
            if (RawSqlite::rows(target, sql.constData()) != RawSqlite::rows(standard(), sql.constData()))
                return false;
        }
        return RawSqlite::tables(target) == RawSqlite::tables(standard())
            && RawSqlite::value(target, "PRAGMA integrity_check;") == QStringLiteral("ok");
    };
    prompt.pushFileName(path(QStringLiteral("sicherung")));
    // The target does not exist yet, so no question comes and no answer is queued.
    QVERIFY(window->saveAs());
    QVERIFY(sameContent());
    QCOMPARE(startListIds(target), QStringLiteral("1"));

    // An existing backup is replaced once the user agrees.
    QVERIFY(db->exec("INSERT INTO starterliste (WbId, StartNr) VALUES (?, ?);", { 2, 102 }));
    prompt.clearShown();
    prompt.pushFileName(target);
    prompt.pushAnswer(QMessageBox::Yes);
    QVERIFY(window->saveAs());
    QCOMPARE(kinds(prompt.shown()), QStringList({ "fileDialog", "ask" }));
    QVERIFY(sameContent());
    QCOMPARE(startListIds(target), QStringLiteral("1,2"));
    // The copy must be a file of its own: later writes to the open database may not reach the
    // backup.
    QVERIFY(!sameFile(fileIdentity(target), db->fileId));
    QCOMPARE(RawSqlite::companions(target), QStringList());
}

// A disk with less room than the copy needs: the earlier file there stays as it was, nothing is left
// beside it, and the box says why in German.
void TestDatabaseOpening::saveAsOntoADiskTooSmall()
{
    LumoPrompt& prompt = LumoPrompt::instance();
    window->setDb(db);
    const QString folder = path(QStringLiteral("klein"));
    SmallDisk disk(folder, 32);
    if (!disk.mounted())
        QSKIP(qPrintable(disk.error));
    const QString target = folder + QStringLiteral("/sicherung.ldb");
    QVERIFY(writeBytes(target, "alt"));
    // Checks the premise: only a competition larger than these 32 KB is certain not to fit.
    QVERIFY(QFileInfo(standard()).size() > 32 * 1024);
    prompt.pushFileName(target);
    prompt.pushAnswer(QMessageBox::Yes);
    QVERIFY(!window->saveAs());
    QCOMPARE(kinds(prompt.shown()), QStringList({ "fileDialog", "ask", "critical" }));
    QCOMPARE(prompt.shown().last().text,
        QStringLiteral(
            "Die Sicherung ist fehlgeschlagen!<br><br><b>Auf dem Datenträger ist kein Platz mehr frei.</b>"));
    QCOMPARE(fileBytes(target), QByteArray("alt"));
    // Hidden files are listed too, so the remains of a copy begun under a hidden name would be
    // found.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ "sicherung.ldb" }));
    // The open file takes writes as before.
    QVERIFY(db->exec("INSERT INTO starterliste (WbId, StartNr) VALUES (?, ?);", { 4, 104 }));
    QCOMPARE(startListIds(standard()), QStringLiteral("1,4"));
}

void TestDatabaseOpening::openingTheStandardFileIsNoAlternative_data()
{
    QTest::addColumn<QString>("from"); // the file open before
    QTest::addColumn<QString>("typed");
    QTest::newRow("the standard file open") << "Tolka.ldb"
                                            << "<dir>/Tolka.ldb";
    QTest::newRow("from an alternative, without suffix") << "andere.ldb"
                                                         << "<dir>/Tolka";
    QTest::newRow("through a link") << "andere.ldb"
                                    << "<dir>/standard.ldb";
}

// The standard file chosen in "Datenbank öffnen" is the standard file: nothing asks whether to use
// it as an alternative or to copy it over itself, no box calls it the alternative database, and it
// stays the one opened at the next start.
void TestDatabaseOpening::openingTheStandardFileIsNoAlternative()
{
    QFETCH(QString, from);
    QFETCH(QString, typed);
    LumoPrompt& prompt = LumoPrompt::instance();
    const QString other = path(QStringLiteral("andere.ldb"));
    QVERIFY(makeCompetition(other, 2));
    QFile::remove(path(QStringLiteral("standard.ldb")));
    QVERIFY(QFile::link(standard(), path(QStringLiteral("standard.ldb"))));
    // Sets up what switching to an alternative leaves behind: the key and the open file. The first
    // row stays with the standard file that init() opened.
    if (from != QLatin1String("Tolka.ldb")) {
        QSettings().setValue(QLatin1String(alternativeKey), other);
        QVERIFY(db->open(other));
    }
    prompt.pushFileName(typed.replace(QStringLiteral("<dir>"), QDir::currentPath()));
    QVERIFY(window->openDatabase(db));
    QCOMPARE(kinds(prompt.shown()), QStringList({ "fileDialog" }));
    // The bare name again, however the file was typed: by full path, without its suffix or through
    // a link.
    QCOMPARE(db->fileName, QStringLiteral("Tolka.ldb"));
    QCOMPARE(alternative(), QString());
    QCOMPARE(startListIds(standard()), QStringLiteral("1"));
    // The file open before is left as it was, so nothing was copied in either direction.
    QCOMPARE(startListIds(other), QStringLiteral("2"));
    prompt.clearShown();
    QCOMPARE(ApplicationWindow::getFullDBName(), QStringLiteral("Tolka.ldb"));
    QVERIFY(prompt.shown().isEmpty());
    // An alternative stored as the standard file itself is none either.
    QSettings().setValue(QLatin1String(alternativeKey), standard());
    QCOMPARE(ApplicationWindow::getFullDBName(), QStringLiteral("Tolka.ldb"));
    QVERIFY(prompt.shown().isEmpty());
    QFile::remove(path(QStringLiteral("standard.ldb")));
}

void TestDatabaseOpening::saveAsWaitsForAnotherProgram_data()
{
    QTest::addColumn<int>("heldMs"); // of the program clock; the wait is LumoDB::Wait::Opening
    QTest::addColumn<bool>("copied");
    QTest::newRow("let go within the wait") << 1000 << true;
    QTest::newRow("held past the wait") << 10000 << false;
}

// Another program holding the file is waited for, without the windows standing still: the copy is
// made once it lets go, or the box says the file is locked, and the target is left as it was.
void TestDatabaseOpening::saveAsWaitsForAnotherProgram()
{
    QFETCH(int, heldMs);
    QFETCH(bool, copied);
    LumoPrompt& prompt = LumoPrompt::instance();
    window->setDb(db);
    const QString target = path(QStringLiteral("sicherung.ldb"));
    QVERIFY(writeBytes(target, "alt"));
    // Committed before the other program takes the file, so the copy has to contain it: "1,3" and
    // not just "1".
    QVERIFY(db->exec("INSERT INTO starterliste (WbId, StartNr) VALUES (?, ?);", { 3, 103 }));
    // The release and the wait are both measured by the program clock, so this object has to live
    // until saveAs() has returned.
    FastClock clock;
    HeldFile other(standard(), "BEGIN EXCLUSIVE;");
    QVERIFY2(other.holds(), qPrintable(other.error));
    // Arranged beforehand, since saveAs() does not return until the file is free or the wait is
    // over.
    other.releaseAfterClock(heldMs);
    prompt.pushFileName(target);
    prompt.pushAnswer(QMessageBox::Yes);
    QCOMPARE(window->saveAs(), copied);
    if (copied) {
        QCOMPARE(kinds(prompt.shown()), QStringList({ "fileDialog", "ask" }));
        QCOMPARE(startListIds(target), QStringLiteral("1,3"));
    } else {
        // The question whether to replace the target comes before the wait, so Yes was already
        // given when the copy fails; the target must keep its "alt" all the same.
        QCOMPARE(kinds(prompt.shown()), QStringList({ "fileDialog", "ask", "critical" }));
        QCOMPARE(prompt.shown().last().text,
            QStringLiteral("Die Sicherung ist fehlgeschlagen!<br><br><b>") + LumoDB::lockedText().toHtmlEscaped()
                + QStringLiteral("</b>"));
        QCOMPARE(fileBytes(target), QByteArray("alt"));
    }
}

QTEST_MAIN(TestDatabaseOpening)
#include "tst_databaseopening.moc"
