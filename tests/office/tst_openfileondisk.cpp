// lumo-test: netns
// The open competition file changed on disk by another program while the office holds it: copied
// over, renamed over, renamed away, deleted. The office keeps to the file its connection holds: a
// backup copies from that connection and never over the file itself, a waiting result is stored
// only into the file it came for, and a write that can no longer reach the file is told in German.
// Everything is read back with plain SQL.
#include "office/zozoznetengine.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "frame/applicationwindow.h"
#include "office/zozozwaitingresults.h"

#include "boxcheck.h"
#include "enginefixture.h"
#include "heldfile.h"
#include "rawnetpeer.h"
#include "rawsqlite.h"
#include "scriptedchief.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest/QtTest>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// The office's main window as far as its database menu goes.
class Office : public ApplicationWindow
{
public:
    explicit Office(LumoDB* db)
        : ApplicationWindow(QStringLiteral("TolkaVararazavizida"), QStringLiteral("1.0"))
    {
        openDb = db;
        dbFileName = db->fileName;
    }
};

// Which competition a file is: the open one, or the backup put in its place.
QString marker(const QString& path)
{
    return RawSqlite::value(path, "SELECT which FROM marker;");
}

// What the office's connection reads, and what a file holds, that tells one state from another.
const char* const contentSql = "SELECT 'marker', which FROM marker UNION ALL SELECT WbID || '/' || Gericht, "
                               "AbzugSchw || '/' || State FROM (SELECT * FROM wertung ORDER BY WbID, Gericht);";

// The last box of a kind the prompt service was asked to show.
LumoPrompt::Shown lastShown(const QString& kind)
{
    LumoPrompt::Shown last;
    for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown())
        if (s.kind == kind)
            last = s;
    return last;
}

// A warning box as the prompt service builds it on the venues' screens: where nothing of it lies
// off the screen; with LUMO_PICTURES set to a folder, saved there as name-WxH.png.
QString boxOnScreens(const QString& name, const LumoPrompt::Shown& shown)
{
    LumoPrompt& prompt = LumoPrompt::instance();
    const QString folder = qEnvironmentVariable("LUMO_PICTURES");
    QString wrong;
    for (const QRect& screen : { QRect(0, 0, 1280, 1024), QRect(0, 0, 1024, 768) }) {
        prompt.setScreenArea(screen);
        prompt.setBoxHook([&](QDialog* box) {
            const QString off = BoxCheck::offScreen(box, screen);
            if (!off.isEmpty())
                wrong = off;
            if (!folder.isEmpty()) {
                box->show();
                QApplication::processEvents();
                box->grab().save(
                    QStringLiteral("%1/%2-%3x%4.png").arg(folder, name).arg(screen.width()).arg(screen.height()));
                box->hide();
            }
        });
        prompt.warn(nullptr, shown.title, shown.text, shown.format);
    }
    prompt.setBoxHook({});
    prompt.setScreenArea(QRect());
    return wrong;
}

} // namespace

class TestOpenFileOnDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void changedWhileOpen_data();
    void changedWhileOpen();

private:
    void receive(const Starter_t& sheet, int seed);
    // The program clock moved on by ms in retries' steps, the event loop run after each.
    void advance(int ms);
    // The waiting results' part of the status line, whole.
    QString line() const;
    // What the office's connection reads, as contentSql gives it.
    QStringList connectionReads();
    // "Speichern unter" to path (agreeing to replace it): empty when it did what expected says,
    // "refused" as the open file itself or "copy", a copy of what the connection reads; else what
    // went wrong.
    QString saveAs(const QString& path, const QString& expected);
    // The rows of startNr's results in the file at path.
    int resultRows(const QString& path, int startNr);
    // Their states.
    QString states(const QString& path, int startNr);

    EngineFixture f;
    ZozozNetEngine* engine = nullptr;
    QString open;
    QString moved;
    QString backup;
};

void TestOpenFileOnDisk::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("LUMO_NETNS"))
        QSKIP("not inside a private network namespace: refusing to open the scoring network on real interfaces");
    QStandardPaths::setTestModeEnabled(true);
    LumoPrompt::instance().setTestMode(true);
}

void TestOpenFileOnDisk::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.error));
    engine = f.engine;
    VararazavIzidaDB& db = f.fx->db;
    open = f.dir.filePath("Tolka.ldb");
    moved = f.dir.filePath("moved.ldb");
    backup = f.dir.filePath("backup.ldb");
    for (const QString& name : { open, moved, backup })
        QFile::remove(name);
    // The backup is the competition before anything was scored, and says so.
    const QString made = db.fileName;
    db.close();
    QVERIFY(QFile::copy(made, open));
    QVERIFY(QFile::copy(made, backup));
    QVERIFY(RawSqlite::exec(open, "CREATE TABLE marker (which TEXT); INSERT INTO marker VALUES ('new');"));
    QVERIFY(RawSqlite::exec(backup, "CREATE TABLE marker (which TEXT); INSERT INTO marker VALUES ('backup');"));
    // The open file went on after the backup was made, as in a competition: SQLite tells the backup's
    // pages from those it holds by the file's count of commits.
    QVERIFY(RawSqlite::exec(open, "UPDATE marker SET which = 'open';"));
    QVERIFY(db.open(open));
    LumoPrompt::instance().clearShown();
}

void TestOpenFileOnDisk::cleanup()
{
    f.tearDown();
    QSettings().remove(QStringLiteral("ALTERNATIVE_DB"));
}

void TestOpenFileOnDisk::receive(const Starter_t& sheet, int seed)
{
    WertungList list;
    list.setAutoDelete(true);
    for (int p = 1; p <= 3; ++p)
        list.append(new Wertung_t(ScriptedChief::panelWertung(seed, p)));
    engine->wholeWertungReceived(sheet, list, f.chief1);
}

void TestOpenFileOnDisk::advance(int ms)
{
    for (int done = 0; done < ms; done += 250) {
        LumoClock::instance().advance(250);
        EngineFixture::spin(20);
    }
}

QString TestOpenFileOnDisk::line() const
{
    const auto* label = engine->findChild<QLabel*>(QStringLiteral("waitingResults"));
    return label && label->isVisibleTo(engine) ? label->toolTip() : QString();
}

QStringList TestOpenFileOnDisk::connectionReads()
{
    LumoDBResult result;
    QStringList out;
    if (f.fx->db.query(contentSql, result))
        for (const QStringList& row : qAsConst(result.rows))
            out << row.join(QLatin1Char('='));
    return out;
}

QString TestOpenFileOnDisk::saveAs(const QString& path, const QString& expected)
{
    VararazavIzidaDB& db = f.fx->db;
    Office office(&db);
    LumoPrompt& prompt = LumoPrompt::instance();
    prompt.clearShown();
    const LumoFileId before = fileIdentity(path);
    prompt.pushFileName(path);
    if (before.exists && expected != "refused")
        prompt.pushAnswer(QMessageBox::Yes); // "... existiert bereits. Soll sie überschrieben werden?"
    const bool copied = office.saveAs();
    const QStringList critical = EngineFixture::shown("critical");
    if (expected == "refused") {
        // Told in the dialog before it asks anything; it stays open for another name, and is cancelled.
        const QStringList warned = EngineFixture::shown("warn");
        if (!critical.isEmpty() || !EngineFixture::shown("ask").isEmpty() || warned.isEmpty()
            || !warned.last().contains("ist die geöffnete Datenbank selbst"))
            return QString("not refused: %1").arg((critical + warned).join(" | "));
        // The open file keeps its name and what it holds.
        if (!sameFile(fileIdentity(path), db.fileId))
            return "the open file lost its name";
        return QString();
    }
    if (!copied || !critical.isEmpty())
        return QString("no copy: %1").arg(critical.join(" | "));
    if (sameFile(fileIdentity(path), db.fileId))
        return "the copy is the open file";
    // Read back by opening the copy: whole, and what the connection reads.
    if (RawSqlite::value(path, "PRAGMA integrity_check;") != "ok")
        return "the copy is damaged";
    QStringList copy;
    for (const QStringList& row : RawSqlite::rows(path, contentSql))
        copy << row.join(QLatin1Char('='));
    if (copy != connectionReads())
        return QString("the copy holds %1, the open database %2").arg(copy.join(", "), connectionReads().join(", "));
    return QString();
}

int TestOpenFileOnDisk::resultRows(const QString& path, int startNr)
{
    const QByteArray sql
        = "SELECT count(*) FROM wertung WHERE WbID = " + QByteArray::number(f.fx->db.getWbIdByStartNr(startNr)) + ";";
    return RawSqlite::value(path, sql.constData()).toInt();
}

QString TestOpenFileOnDisk::states(const QString& path, int startNr)
{
    const QByteArray sql = "SELECT group_concat(State) FROM wertung WHERE WbID = "
        + QByteArray::number(f.fx->db.getWbIdByStartNr(startNr)) + ";";
    return RawSqlite::value(path, sql.constData());
}

void TestOpenFileOnDisk::changedWhileOpen_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("oldName"); // "Speichern unter" Tolka.ldb: "refused" or "copy"
    QTest::addColumn<QString>("newName"); // "Speichern unter" moved.ldb
    QTest::addColumn<QString>("waitsFor"); // how the line names the result's file; empty: stored
    QTest::addColumn<bool>("reachable"); // the open file can be opened again as moved.ldb

    QTest::newRow("nothing changed") << "none"
                                     << "refused"
                                     << "copy"
                                     << "" << false;
    QTest::newRow("copied over (same inode)") << "copied over"
                                              << "refused"
                                              << "copy"
                                              << "" << false;
    QTest::newRow("renamed over (new inode)") << "renamed over"
                                              << "copy"
                                              << "copy"
                                              << "Tolka.ldb (vor dem Ersetzen)" << false;
    QTest::newRow("renamed away") << "renamed away"
                                  << "copy"
                                  << "refused"
                                  << "Tolka.ldb (verschoben oder gelöscht)" << true;
    QTest::newRow("renamed away, another put in its place") << "renamed away and replaced"
                                                            << "copy"
                                                            << "refused"
                                                            << "Tolka.ldb (vor dem Ersetzen)" << true;
    QTest::newRow("deleted") << "deleted"
                             << "copy"
                             << "copy"
                             << "Tolka.ldb (verschoben oder gelöscht)" << false;
}

// A result of Chief 1 waits while another program holds the file, and the box says so; the file is
// changed on disk meanwhile. Where the office's connection still reaches the file by its name, the
// result is stored once, a write goes in, and "Speichern unter" refuses that name. Where it does
// not, the result waits for its own file, named so in the line, one box says in German what
// happened and what to do, every write shows that box, and "Speichern unter" copies what the
// connection reads to any name but that of the open file. Opened again through "Datenbank öffnen",
// another file under the old name takes nothing; the open file under its new name takes the result.
void TestOpenFileOnDisk::changedWhileOpen()
{
    QFETCH(QString, change);
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    QFETCH(QString, waitsFor);
    QFETCH(bool, reachable);
    VararazavIzidaDB& db = f.fx->db;
    LumoPrompt& prompt = LumoPrompt::instance();
    const bool stored = waitsFor.isEmpty();

    const Starter_t sheet = f.sentSheet(101);
    std::unique_ptr<HeldFile> other(new HeldFile(open, "BEGIN EXCLUSIVE;"));
    QVERIFY2(other->holds(), qPrintable(other->error));
    receive(sheet, 2);
    QCOMPARE(engine->waitingResults(), 1);
    // The Chief's resends are over: the box about the other program.
    advance(int(ZozozWaitingResults::giveUpMs()) + 500);
    QCOMPARE(EngineFixture::shown("warn").size(), 1);
    prompt.clearShown();

    const LumoFileId held = fileIdentity(open);
    if (change == "copied over") {
        QFile file(open);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(0));
        QCOMPARE(file.write(RawSqlite::fileBytes(backup)), QFileInfo(backup).size());
        file.close();
        QVERIFY(sameFile(fileIdentity(open), held));
    } else if (change == "renamed over") {
        QCOMPARE(::rename(QFile::encodeName(backup).constData(), QFile::encodeName(open).constData()), 0);
    } else if (change == "renamed away") {
        QCOMPARE(::rename(QFile::encodeName(open).constData(), QFile::encodeName(moved).constData()), 0);
    } else if (change == "renamed away and replaced") {
        QCOMPARE(::rename(QFile::encodeName(open).constData(), QFile::encodeName(moved).constData()), 0);
        QCOMPARE(::rename(QFile::encodeName(backup).constData(), QFile::encodeName(open).constData()), 0);
    } else if (change == "deleted") {
        QCOMPARE(::unlink(QFile::encodeName(open).constData()), 0);
    }
    QVERIFY(other->release());
    other.reset();
    // Several rounds of retries.
    advance(3000);

    const QString told = db.movedText().toHtmlEscaped();
    QStringList warnings = EngineFixture::shown("warn");
    if (stored) {
        QCOMPARE(engine->waitingResults(), 0);
        QCOMPARE(resultRows(open, 101), 3);
        QCOMPARE(warnings, QStringList());
        QCOMPARE(line(), QString());
    } else {
        QCOMPARE(engine->waitingResults(), 1);
        QCOMPARE(line(), QString("Wertungsbogen 101 vom Chief 1 wartet auf die Datenbank %1").arg(waitsFor));
        // Once, in German: what happened to which file, what to do, and what the result waits for.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(told), qPrintable(warnings.first()));
        QVERIFY2(warnings.first().contains(QString("wartet auf die Datenbank <b>%1</b>").arg(waitsFor.toHtmlEscaped())),
            qPrintable(warnings.first()));
        QVERIFY2(!warnings.first().contains("readonly"), qPrintable(warnings.first()));
        QCOMPARE(lastShown("warn").format, Qt::RichText);
        QCOMPARE(boxOnScreens("result-waits-" + QString(QTest::currentDataTag()).replace(' ', '-'), lastShown("warn")),
            QString());
        for (const QString& path : { open, moved })
            QCOMPARE(resultRows(path, 101), 0);
    }

    // A plain write of the office: an absence from a Chief.
    prompt.clearShown();
    engine->Attest(102, true);
    warnings = EngineFixture::shown("warn");
    if (stored) {
        // Stored, and then sent to the floor, which has no Chief here.
        QCOMPARE(states(open, 102), QString("5"));
        for (const QString& w : qAsConst(warnings))
            QVERIFY2(w.contains("Startnummer <b>102</b> konnte nicht an den Chief gesendet werden."), qPrintable(w));
    } else {
        QCOMPARE(warnings, QStringList({ told }));
        for (const QString& path : { open, moved })
            QCOMPARE(resultRows(path, 102), 0);
        // Its quotes are rich text's entities: shown as quotes, not as typed.
        QCOMPARE(lastShown("warn").format, Qt::RichText);
        QCOMPARE(boxOnScreens("write-refused-" + QString(QTest::currentDataTag()).replace(' ', '-'), lastShown("warn")),
            QString());
    }

    // "Speichern unter", to the name the file was opened by and to the name it may have now.
    QString wrong = saveAs(moved, newName);
    QVERIFY2(wrong.isEmpty(), qPrintable("moved.ldb: " + wrong));
    wrong = saveAs(open, oldName);
    QVERIFY2(wrong.isEmpty(), qPrintable("Tolka.ldb: " + wrong));
    if (stored)
        return;

    // Another file under the old name, opened through "Datenbank öffnen": nothing of the open
    // file's goes there.
    Office office(&db);
    prompt.pushFileName(open);
    prompt.pushChoice(0); // "alternativ"
    QVERIFY(office.openDatabase(&db));
    advance(1500);
    QCOMPARE(engine->waitingResults(), 1);
    QCOMPARE(resultRows(open, 101), 0);
    QCOMPARE(line(), QString("Wertungsbogen 101 vom Chief 1 wartet auf die Datenbank Tolka.ldb (vor dem Ersetzen)"));
    if (!reachable)
        return;
    // The file itself under its new name: the result goes there, once.
    prompt.pushFileName(moved);
    prompt.pushChoice(0);
    QVERIFY(office.openDatabase(&db));
    advance(1500);
    QCOMPARE(engine->waitingResults(), 0);
    QCOMPARE(resultRows(moved, 101), 3);
    QCOMPARE(marker(moved), QString("open"));
}

QTEST_MAIN(TestOpenFileOnDisk)
#include "tst_openfileondisk.moc"
