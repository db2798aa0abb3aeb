// lumo-test: veth 2
// lumo-test: timeout 300
// The open competition file changed on disk by another program while the office holds it: copied
// over, renamed over, renamed away, deleted, its disk full. The office keeps to the file its
// connection holds: a backup copies from that connection and never over the file itself, a waiting
// result is stored once, into the file it came for or into the copy the user goes on with, and a
// write that can no longer reach the file is told in German. A scripted Chief in the other network
// namespace sends the results; everything is read back with plain SQL.
#include "office/zozoznetengine.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "frame/applicationwindow.h"
#include "net/tolkanetio.h"
#include "office/zozozwaitingresults.h"

#include "boxcheck.h"
#include "enginefixture.h"
#include "heldfile.h"
#include "netnsinterfaces.h"
#include "netpeerprocess.h"
#include "rawnetpeer.h"
#include "rawsqlite.h"
#include "scriptedchief.h"
#include "smalldisk.h"
#include "statementhook.h"
#include "withoutproc.h"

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
    void keptResultsStoredOnce_data();
    void keptResultsStoredOnce();
    void movedWhileAResultIsWritten_data();
    void movedWhileAResultIsWritten();
    void anotherFileMovedMeanwhile();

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
    // What the stored results of startNr hold, panel by panel; empty for none.
    QString panels(const QString& path, int startNr);
    // What the results of the Chief with seed hold, as panels() reads them.
    static QString sentPanels(int seed);
    // "Datenbank öffnen" on path, as the alternative database.
    bool openThrough(const QString& path);
    // The Chief of floor 1 on the other host, holding the sheets of 101, 102 and 103.
    bool chiefWithSheets(NetPeerProcess& chief);
    // The Chief counts one of its copies of startNr's result as delivered, now or within waitMs.
    static bool delivered(NetPeerProcess& chief, int startNr, int waitMs = 5000);
    // The question at the end, answered No (the office stays open): its text, empty when none is asked.
    QString endQuestion();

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
    QTest::addColumn<QString>("waits"); // how the line tells the waiting result; empty: stored
    QTest::addColumn<QString>("copied"); // the same once the copies are made
    QTest::addColumn<QString>("box"); // what the box says of the file, besides the line's name
    QTest::addColumn<bool>("gone"); // the open file is gone: the box says so in its place
    QTest::addColumn<bool>("unnamed"); // the system gives open handles no names (no /proc)

    const QString gone = "<br><br>Der Chief hat keine Empfangsbestätigung erhalten. Was in der Datenbank stand, hält "
                         "das Programm noch: speichern Sie es auf der Startseite im Menü \"Datei\" mit "
                         "\"Speichern...\" unter einem neuen Namen, und öffnen Sie diese Kopie";
    QTest::newRow("nothing changed") << "none"
                                     << "refused"
                                     << "copy"
                                     << ""
                                     << ""
                                     << "" << false << false;
    QTest::newRow("copied over (same inode)") << "copied over"
                                              << "refused"
                                              << "copy"
                                              << ""
                                              << ""
                                              << "" << false << false;
    QTest::newRow("renamed over (new inode)")
        << "renamed over"
        << "copy"
        << "copy"
        << "wartet auf eine Kopie der ersetzten Datenbank Tolka.ldb (mit \"Speichern...\")"
        << "wartet auf die Datenbank moved.ldb (Kopie von Tolka.ldb) oder Tolka.ldb (die Kopie)"
        << "wurde außerhalb des Programms durch eine andere Datei ersetzt: sie selbst gibt es nicht mehr, und in ihr "
           "kann nichts mehr gespeichert werden."
            + gone
        << true << false;
    QTest::newRow("renamed away") << "renamed away"
                                  << "copy"
                                  << "refused"
                                  << "wartet auf die Datenbank moved.ldb (zuvor Tolka.ldb)"
                                  << "wartet auf die Datenbank moved.ldb (zuvor Tolka.ldb) oder Tolka.ldb (die Kopie)"
                                  << "wartet auf die Datenbank <b>moved.ldb (zuvor Tolka.ldb)</b>" << false << false;
    QTest::newRow("renamed away, another put in its place")
        << "renamed away and replaced"
        << "copy"
        << "refused"
        << "wartet auf die Datenbank moved.ldb (zuvor Tolka.ldb)"
        << "wartet auf die Datenbank moved.ldb (zuvor Tolka.ldb) oder Tolka.ldb (die Kopie)"
        << "wartet auf die Datenbank <b>moved.ldb (zuvor Tolka.ldb)</b>" << false << false;
    QTest::newRow("deleted") << "deleted"
                             << "copy"
                             << "copy"
                             << "wartet auf eine Kopie der gelöschten Datenbank Tolka.ldb (mit \"Speichern...\")"
                             << "wartet auf die Datenbank moved.ldb (Kopie von Tolka.ldb) oder Tolka.ldb (die Kopie)"
                             << "wurde außerhalb des Programms gelöscht: in ihr kann nichts mehr gespeichert werden."
            + gone << true << false;
    QTest::newRow("deleted, the handles unnamed")
        << "deleted"
        << "copy"
        << "copy"
        << "wartet auf die Datenbank Tolka.ldb (verschoben oder gelöscht)"
        << "wartet auf die Datenbank Tolka.ldb (verschoben oder gelöscht) oder moved.ldb (Kopie von Tolka.ldb) oder "
           "Tolka.ldb (die Kopie)"
        << "Ob die Datenbank <b>Tolka.ldb</b> nur verschoben oder gelöscht wurde, kann das Programm nicht "
           "feststellen. Die Wertung wartet auf sie, unter welchem Namen sie auch geöffnet wird, und auf jede Kopie, "
           "die "
           "auf der Startseite im Menü \"Datei\" mit \"Speichern...\" von ihr gemacht wird: das Programm speichert "
           "sie in der Datei, die davon zuerst geöffnet wird, und sagt es dann."
        << false << true;
}

// A result of Chief 1 waits while another program holds the file, and the box says so; the file is
// changed on disk meanwhile. Where the office's connection still reaches the file by its name, the
// result is stored once, a write goes in, and "Speichern unter" refuses that name. Where it does
// not, the result waits, the line naming its file as it is now, one box says in German what
// happened and what to do, every write shows the refusal, and "Speichern unter" copies what the
// connection reads to any name but that of the open file. A file moved under a new name takes the
// result once opened by it, a copy under the old name takes nothing; of a file that is gone, the
// copy opened takes it.
void TestOpenFileOnDisk::changedWhileOpen()
{
    QFETCH(QString, change);
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    QFETCH(QString, waits);
    QFETCH(QString, copied);
    QFETCH(QString, box);
    QFETCH(bool, gone);
    QFETCH(bool, unnamed);
    VararazavIzidaDB& db = f.fx->db;
    LumoPrompt& prompt = LumoPrompt::instance();
    const bool stored = waits.isEmpty();
    std::unique_ptr<WithoutProc> hidden;
    if (unnamed) {
        QVERIFY(QDir().mkpath(f.dir.filePath("tmp")));
        hidden.reset(new WithoutProc(f.dir.filePath("tmp")));
        if (!hidden->hidden())
            QSKIP(qPrintable(hidden->error));
    }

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
        QCOMPARE(line(), "Wertungsbogen 101 vom Chief 1 " + waits);
        // Once, in German: what happened to which file, what to do, and what the result waits for.
        QCOMPARE(warnings.size(), 1);
        // A file moved is told by its new name; one the office cannot tell moved from gone, as either.
        const QString what = gone ? "Die Wertung für den Starter <b>101</b> vom Chief 1 konnte nicht gespeichert "
                                    "werden:<br>Die Datenbank '"
            : unnamed             ? told
                                  : QString("Die Datenbank '%1' hat außerhalb des Programms einen anderen Namen "
                                                        "bekommen: sie heißt jetzt '%2'. Unter dem alten Namen kann in ihr nichts mehr "
                                                        "gespeichert werden.")
                            .arg(open, moved)
                            .toHtmlEscaped();
        QVERIFY2(warnings.first().contains(what), qPrintable(warnings.first()));
        QVERIFY2(warnings.first().contains(box), qPrintable(warnings.first()));
        QVERIFY2(!warnings.first().contains("readonly"), qPrintable(warnings.first()));
        QCOMPARE(lastShown("warn").format, Qt::RichText);
        QCOMPARE(BoxCheck::onScreens(
                     "result-waits-" + QString(QTest::currentDataTag()).replace(' ', '-'), lastShown("warn")),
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
        QCOMPARE(BoxCheck::onScreens(
                     "write-refused-" + QString(QTest::currentDataTag()).replace(' ', '-'), lastShown("warn")),
            QString());
    }

    // "Speichern unter", to the name the file was opened by and to the name it may have now.
    QString wrong = saveAs(moved, newName);
    QVERIFY2(wrong.isEmpty(), qPrintable("moved.ldb: " + wrong));
    wrong = saveAs(open, oldName);
    QVERIFY2(wrong.isEmpty(), qPrintable("Tolka.ldb: " + wrong));
    if (stored)
        return;
    QCOMPARE(line(), "Wertungsbogen 101 vom Chief 1 " + copied);

    // The copy under the old name, opened through "Datenbank öffnen", takes the result: the user goes
    // on there.
    Office office(&db);
    prompt.pushFileName(open);
    prompt.pushChoice(0); // "alternativ"
    QVERIFY(office.openDatabase(&db));
    advance(1500);
    QCOMPARE(engine->waitingResults(), 0);
    QCOMPARE(resultRows(open, 101), 3);
    QCOMPARE(resultRows(moved, 101), 0);
    QCOMPARE(marker(open), QString("open"));
    QCOMPARE(line(), QString());
    // No Chief is there to be asked for it again: the note says so too.
    const QStringList notes = EngineFixture::notificationTexts();
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.first().startsWith(
                 "Wertungen gespeichert |  | Die wartende Wertung für den Starter 101 ist jetzt gespeichert."),
        qPrintable(notes.first()));
}

QString TestOpenFileOnDisk::panels(const QString& path, int startNr)
{
    const QByteArray sql = "SELECT group_concat(p, ' ') FROM (SELECT Gericht || ':' || AbzugSchw AS p FROM wertung "
                           "WHERE WbID = "
        + QByteArray::number(f.fx->db.getWbIdByStartNr(startNr)) + " ORDER BY Gericht);";
    return RawSqlite::value(path, sql.constData());
}

QString TestOpenFileOnDisk::sentPanels(int seed)
{
    QStringList out;
    for (int p = 1; p <= 3; ++p)
        out << QString("%1:%2").arg(p).arg(ScriptedChief::panelWertung(seed, p).AbzugSchw);
    return out.join(' ');
}

bool TestOpenFileOnDisk::openThrough(const QString& path)
{
    Office office(&f.fx->db);
    LumoPrompt::instance().pushFileName(path);
    LumoPrompt::instance().pushChoice(0); // "alternativ"
    return office.openDatabase(&f.fx->db);
}

bool TestOpenFileOnDisk::chiefWithSheets(NetPeerProcess& chief)
{
    const QStringList hosts = NetnsInterfaces::hosts();
    if (hosts.size() < 2 || !chief.start(hosts.at(1), "--scripted-chief", Chief, 1, 0, "chief-1")
        || !RawNetPeer::waitFor([&] { return engine->netIo()->hasApp(f.chief1); }, 10000))
        return false;
    for (int nr : { 101, 102, 103 }) {
        engine->processSendQueue(f.fx->db.getWbIdByStartNr(nr));
        if (!chief.waitLine(QString("sent 4/9 %1").arg(nr), 5000))
            return false;
    }
    EngineFixture::spin(200);
    return true;
}

bool TestOpenFileOnDisk::delivered(NetPeerProcess& chief, int startNr, int waitMs)
{
    return RawNetPeer::waitFor(
        [&] {
            for (const QString& sent : chief.linesStartingWith(QString("sent 5/1 %1 ").arg(startNr)))
                if (!chief.linesStartingWith("acked " + sent.section(' ', 3, 3)).isEmpty())
                    return true;
            return false;
        },
        waitMs);
}

QString TestOpenFileOnDisk::endQuestion()
{
    const int before = EngineFixture::shown("ask").size();
    // Only what cannot be stored now is asked about.
    if (engine->waitingResults() > 0)
        LumoPrompt::instance().pushAnswer(QMessageBox::No);
    const bool ends = engine->mayEnd(nullptr);
    const QStringList asked = EngineFixture::shown("ask").mid(before);
    if (asked.isEmpty())
        return ends ? QString() : QString("not asked, yet not ended");
    return ends ? QString("ended although No was answered") : asked.last();
}

void TestOpenFileOnDisk::keptResultsStoredOnce_data()
{
    QTest::addColumn<QString>("change"); // of the file while 101 and 102 wait
    QTest::addColumn<QString>("then"); // what the user does
    QTest::addColumn<QString>("line"); // what the line says of 103, which came after the change
    QTest::addColumn<QString>("boxStart"); // the one box since the change; %1 the file's whole name
    QTest::addColumn<QString>("boxEnd");
    QTest::addColumn<QString>("why"); // what the end question says of them
    QTest::addColumn<QString>("goesOnIn"); // the file the user goes on with, where they are stored

    const QString moved = "Die Wertungen für die Starter <b>101</b> vom Chief 1, <b>102</b> vom Chief 1 konnten nicht "
                          "gespeichert werden:<br>Die Datenbank '%1' hat außerhalb des Programms einen anderen "
                          "Namen bekommen: sie heißt jetzt '";
    const QString movedWaits = "Die Wertungen warten auf die Datenbank <b>moved.ldb (zuvor Tolka.ldb)</b>, für die "
                               "sie bestimmt sind: das Programm speichert sie dort, sobald diese unter ihrem neuen "
                               "Namen geöffnet ist (Datenbank öffnen), und sagt es dann.";
    const QString gone = "Die Wertungen für die Starter <b>101</b> vom Chief 1, <b>102</b> vom Chief 1 konnten nicht "
                         "gespeichert werden:<br>Die Datenbank '%1' wurde außerhalb des Programms ";
    const QString copyWay = "<br><br>Die Chiefs haben keine Empfangsbestätigung erhalten. Was in der Datenbank stand, "
                            "hält das Programm noch: speichern Sie es auf der Startseite im Menü \"Datei\" mit "
                            "\"Speichern...\" unter einem neuen Namen, und öffnen Sie diese Kopie mit \"Öffnen...\" "
                            "(Datenbank öffnen). Das Programm speichert die Wertungen dann dort und sagt es. Wird "
                            "vorher eine andere Datenbank geöffnet, müssen die Wertungen vom Chief noch einmal "
                            "angefordert werden (<b>alle Wertungen</b>).";
    const QString deleted = gone + "gelöscht: in ihr kann nichts mehr gespeichert werden.";
    const QString replaced = gone
        + "durch eine andere Datei ersetzt: sie selbst gibt es nicht mehr, und in ihr kann nichts mehr gespeichert "
          "werden.";
    const QString full = "Die Wertung für den Starter <b>101</b> vom Chief 1 konnte nicht gespeichert werden:<br>";
    QTest::newRow("moved away, opened by its new name")
        << "moved away"
        << "opened by its new name"
        << "Wertungsbogen 103 vom Chief 1 wartet auf die Datenbank moved.ldb (zuvor Tolka.ldb)" << moved << movedWaits
        << "sie wartet auf die Datenbank moved.ldb (zuvor Tolka.ldb). Die Datenbank '"
        << "moved.ldb";
    QTest::newRow("moved away, a copy made and opened")
        << "moved away"
        << "copy opened"
        << "Wertungsbogen 103 vom Chief 1 wartet auf die Datenbank moved.ldb (zuvor Tolka.ldb)" << moved << movedWaits
        << "sie wartet auf die Datenbank moved.ldb (zuvor Tolka.ldb). Die Datenbank '"
        << "kopie.ldb";
    QTest::newRow("deleted, a copy made and opened")
        << "deleted"
        << "copy opened"
        << "Wertungsbogen 103 vom Chief 1 wartet auf eine Kopie der gelöschten Datenbank Tolka.ldb (mit "
           "\"Speichern...\")"
        << deleted << copyWay << "wurde außerhalb des Programms gelöscht"
        << "kopie.ldb";
    QTest::newRow("deleted, another file opened, the Chief sends again")
        << "deleted"
        << "the Chief sends again"
        << "Wertungsbogen 103 vom Chief 1 wartet auf eine Kopie der gelöschten Datenbank Tolka.ldb (mit "
           "\"Speichern...\")"
        << deleted << copyWay << "wurde außerhalb des Programms gelöscht"
        << "backup.ldb";
    QTest::newRow("replaced by rename, a copy made and opened")
        << "replaced by rename"
        << "copy opened"
        << "Wertungsbogen 103 vom Chief 1 wartet auf eine Kopie der ersetzten Datenbank Tolka.ldb (mit "
           "\"Speichern...\")"
        << replaced << copyWay << "durch eine andere Datei ersetzt"
        << "kopie.ldb";
    QTest::newRow("replaced by rename, the new file opened, the Chief sends again")
        << "replaced by rename"
        << "the Chief sends again"
        << "Wertungsbogen 103 vom Chief 1 wartet auf eine Kopie der ersetzten Datenbank Tolka.ldb (mit "
           "\"Speichern...\")"
        << replaced << copyWay << "durch eine andere Datei ersetzt"
        << "Tolka.ldb";
    QTest::newRow("disk full, space freed") << "disk full"
                                            << "space freed"
                                            << "Wertungsbogen 103 vom Chief 1 wartet: " << full << ""
                                            << ""
                                            << "disk/Tolka.ldb";
}

// Results 101 and 102 of a Chief wait while another program holds the file (or are refused by a
// full disk), the file is changed on disk, and 103 comes after. Until the user acts, nothing is
// stored or acknowledged, the one box since the change says what happened to which file and a way
// that works, the line names the file as it is now, and the end question lists all three. Then
// the user goes on with a file: the file moved, opened by its new name; a copy made with
// "Speichern unter" and opened; another file opened and the Chief asked for the results again
// (told that this is the way left); space freed. Each result is stored there once and its Chief
// counts it as delivered; the line, the boxes and the end question list exactly what is not
// stored, and the note names what was.
void TestOpenFileOnDisk::keptResultsStoredOnce()
{
    QFETCH(QString, change);
    QFETCH(QString, then);
    QFETCH(QString, line);
    QFETCH(QString, boxStart);
    QFETCH(QString, boxEnd);
    QFETCH(QString, why);
    QFETCH(QString, goesOnIn);
    VararazavIzidaDB& db = f.fx->db;
    LumoPrompt& prompt = LumoPrompt::instance();
    const QString tag = QString(QTest::currentDataTag()).replace(QRegularExpression("[ ,]+"), "-");
    const QString kopie = f.dir.filePath("kopie.ldb");
    QFile::remove(kopie);

    // A small disk of its own for the file, to be filled.
    std::unique_ptr<SmallDisk> disk;
    QString file = open;
    if (change == "disk full") {
        disk.reset(new SmallDisk(f.dir.filePath("disk"), 2048));
        if (!disk->mounted())
            QSKIP(qPrintable(disk->error));
        file = f.dir.filePath("disk/Tolka.ldb");
        db.close();
        QVERIFY(QFile::copy(open, file));
        QVERIFY(db.open(file));
    }
    NetPeerProcess chief;
    QVERIFY(chiefWithSheets(chief));
    const auto sendBoth = [&] {
        chief.command("result 101 3 6");
        chief.command("result 102 3 7");
        return chief.waitLine("sent 5/1 101 ", 5000) && chief.waitLine("sent 5/1 102 ", 5000)
            && RawNetPeer::waitFor([&] { return engine->waitingResults() == 2; }, 5000);
    };
    const auto gaveUp = [&](int nr) {
        return RawNetPeer::waitFor(
            [&] {
                const QStringList sent = chief.linesStartingWith(QString("sent 5/1 %1 ").arg(nr));
                return !sent.isEmpty()
                    && !chief.linesStartingWith("failed " + sent.last().section(' ', 3, 3)).isEmpty();
            },
            10000);
    };

    // 101 and 102 are kept, told once their resends are over.
    std::unique_ptr<HeldFile> other;
    if (disk) {
        QVERIFY(disk->fill());
    } else {
        other.reset(new HeldFile(open, "BEGIN EXCLUSIVE;"));
        QVERIFY2(other->holds(), qPrintable(other->error));
    }
    prompt.clearShown();
    QVERIFY(sendBoth());
    QVERIFY(gaveUp(101) && gaveUp(102));
    f.tick(3);
    QCOMPARE(EngineFixture::shown("warn").size(), 1);
    const QString before = EngineFixture::shown("warn").first();
    if (disk) {
        QVERIFY2(before.startsWith(boxStart), qPrintable(before));
        QVERIFY2(before.contains("Sie geht nicht verloren: das Programm behält sie und versucht es wieder, bis die "
                                 "Datenbank sie annimmt (etwa wenn auf dem Datenträger wieder Platz ist), und sagt "
                                 "es dann."),
            qPrintable(before));
        QVERIFY2(!before.contains("ausdrucken") && !before.contains("nicht in der Ergebnisliste"), qPrintable(before));
        QCOMPARE(BoxCheck::onScreens("disk-full", lastShown("warn")), QString());
    } else {
        // Told as the first one's resends are over; what comes later, by the line.
        QVERIFY2(before.startsWith("Die Wertung für den Starter <b>101</b> vom Chief 1 konnte noch nicht gespeichert "
                                   "werden:")
                || before.startsWith("Die Wertungen für die Starter <b>101</b> vom Chief 1, <b>102</b> vom Chief 1 "
                                     "konnten noch nicht gespeichert werden:"),
            qPrintable(before));
    }
    prompt.clearShown();

    if (change == "moved away")
        QCOMPARE(::rename(QFile::encodeName(open).constData(), QFile::encodeName(moved).constData()), 0);
    else if (change == "deleted")
        QCOMPARE(::unlink(QFile::encodeName(open).constData()), 0);
    else if (change == "replaced by rename")
        QCOMPARE(::rename(QFile::encodeName(backup).constData(), QFile::encodeName(open).constData()), 0);
    other.reset();
    f.tick(2);
    chief.command("result 103 3 8");
    QVERIFY(gaveUp(103));
    f.tick(3);

    // Nothing stored, nothing acknowledged.
    QCOMPARE(engine->waitingResults(), 3);
    for (const QString& path : { file, moved, backup })
        if (QFileInfo::exists(path))
            QCOMPARE(RawSqlite::value(path, "SELECT count(*) FROM wertung;"), QString("0"));
    for (int nr : { 101, 102, 103 })
        QVERIFY(!delivered(chief, nr, 0));
    QVERIFY2(this->line().startsWith(line), qPrintable(this->line()));
    const QStringList told = EngineFixture::shown("warn");
    if (disk) {
        // The cause was told: the others are told by the line.
        QCOMPARE(told, QStringList());
    } else {
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().startsWith(boxStart.arg(open)), qPrintable(told.first()));
        QVERIFY2(told.first().endsWith(boxEnd), qPrintable(told.first()));
        QCOMPARE(BoxCheck::onScreens("kept-" + tag, lastShown("warn")), QString());
    }
    QString asked = endQuestion();
    QVERIFY2(asked.startsWith("Die Wertungen für die Starter <b>101</b> vom Chief 1, <b>102</b> vom Chief 1, "
                              "<b>103</b> vom Chief 1 sind noch nicht gespeichert:<br>"),
        qPrintable(asked));
    QVERIFY2(asked.contains(why), qPrintable(asked));
    QCOMPARE(BoxCheck::onScreens("end-" + tag, lastShown("ask")), QString());
    prompt.clearShown();

    const QString target = goesOnIn == "disk/Tolka.ldb" ? file : f.dir.filePath(goesOnIn);
    if (then == "opened by its new name") {
        QVERIFY(openThrough(moved));
    } else if (then == "copy opened") {
        const QString wrong = saveAs(kopie, "copy");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY(openThrough(kopie));
    } else if (then == "the Chief sends again") {
        QVERIFY(openThrough(target));
        f.tick(2);
        // The way that was left: one box, that names what cannot be stored any more and what to do.
        const QStringList lost = EngineFixture::shown("warn");
        QCOMPARE(lost.size(), 1);
        QCOMPARE(lost.first(),
            QString("Die Wertungen für die Starter <b>101</b> vom Chief 1, <b>102</b> vom Chief 1, <b>103</b> vom "
                    "Chief 1 können nicht mehr gespeichert werden: die Datenbank <b>Tolka.ldb</b>, für die sie "
                    "bestimmt waren, gibt es nicht mehr, und von ihr wurde keine Kopie gemacht.<br><br>Die Chiefs "
                    "haben keine Empfangsbestätigung erhalten. Fordern Sie die Wertungen vom Chief noch einmal an "
                    "(<b>alle Wertungen</b>): sie werden dann wie jede Wertung in der geöffneten Datenbank <b>%1</b> "
                    "gespeichert.")
                .arg(goesOnIn));
        QCOMPARE(BoxCheck::onScreens("lost-" + tag, lastShown("warn")), QString());
        QCOMPARE(this->line(),
            QString("Wertungsbogen 103 vom Chief 1 ist nicht gespeichert: die Datenbank Tolka.ldb gibt es nicht mehr, "
                    "der Chief muss die Wertung noch einmal senden"));
        prompt.clearShown();
        // 101 comes again and is stored: the others are still listed, 101 nowhere.
        engine->requestWertungen(1, 101);
        QVERIFY(chief.waitLine("got 3/1 101", 5000));
        QVERIFY(RawNetPeer::waitFor([&] { return engine->waitingResults() == 2; }, 5000));
        QCOMPARE(panels(target, 101), sentPanels(6));
        asked = endQuestion();
        QVERIFY2(asked.startsWith("Die Wertungen für die Starter <b>102</b> vom Chief 1, <b>103</b> vom Chief 1 sind "
                                  "noch nicht gespeichert:<br>"),
            qPrintable(asked));
        QVERIFY2(
            this->line().startsWith("Wertungsbogen 103 vom Chief 1 ist nicht gespeichert"), qPrintable(this->line()));
        engine->requestWertungen(1, 102);
        engine->requestWertungen(1, 103);
    } else if (then == "space freed") {
        QVERIFY(QFile::remove(f.dir.filePath("disk/.ballast")));
    }
    f.tick(3);

    // Stored once where the user goes on, delivered, and listed nowhere.
    QVERIFY(RawNetPeer::waitFor([&] { return engine->waitingResults() == 0; }, 5000));
    QCOMPARE(QFileInfo(db.fileName).fileName(), QFileInfo(target).fileName());
    for (int nr : { 101, 102, 103 }) {
        QCOMPARE(panels(target, nr), sentPanels(nr - 95));
        QVERIFY2(delivered(chief, nr), qPrintable(QString::number(nr)));
        for (const QString& path : { open, moved, backup, kopie })
            if (!sameFile(path, target) && QFileInfo::exists(path))
                QCOMPARE(resultRows(path, nr), 0);
    }
    f.tick(2);
    QCOMPARE(this->line(), QString());
    QCOMPARE(endQuestion(), QString());
    QCOMPARE(EngineFixture::shown("warn"), QStringList());
    // Told as promised: each result once, in a note.
    QStringList numbers;
    for (const QString& note : EngineFixture::notificationTexts())
        for (const QString& nr : note.section(" | ", -1).split(QRegularExpression("[^0-9]+"), Qt::SkipEmptyParts))
            numbers << nr;
    numbers.sort();
    QCOMPARE(numbers, QStringList({ "101", "102", "103" }));
}

void TestOpenFileOnDisk::movedWhileAResultIsWritten_data()
{
    QTest::addColumn<QString>("change");
    // The statement it is changed at, and which of them: at the start of the write SQLite finds the
    // file moved as it opens its journal; with its journal open, the write goes on into the file.
    QTest::addColumn<QByteArray>("statement");
    QTest::addColumn<int>("occurrence");
    const QByteArray start = "DELETE FROM zeiten WHERE ID IN";
    const QByteArray panel = "INSERT OR REPLACE INTO wertung";
    QTest::newRow("renamed at the start of the write") << "renamed" << start << 1;
    QTest::newRow("deleted at the start of the write") << "deleted" << start << 1;
    QTest::newRow("renamed while it is written") << "renamed" << panel << 2;
    QTest::newRow("deleted while it is written") << "deleted" << panel << 2;
}

// The file is renamed or deleted as the office writes a Chief's result into it: the write is
// refused, or goes into a file that is not where it was, or is gone. The result is kept and not
// acknowledged; the file under its new name, or the copy of a file that is gone, gets it once.
void TestOpenFileOnDisk::movedWhileAResultIsWritten()
{
    QFETCH(QString, change);
    QFETCH(QByteArray, statement);
    QFETCH(int, occurrence);
    VararazavIzidaDB& db = f.fx->db;
    NetPeerProcess chief;
    QVERIFY(chiefWithSheets(chief));
    const QString kopie = f.dir.filePath("kopie.ldb");
    QFile::remove(kopie);
    {
        StatementHook hook(
            open, statement.constData(),
            [&] {
                if (change == "renamed")
                    QCOMPARE(::rename(QFile::encodeName(open).constData(), QFile::encodeName(moved).constData()), 0);
                else
                    QCOMPARE(::unlink(QFile::encodeName(open).constData()), 0);
            },
            occurrence);
        // The hook reaches connections opened from now on.
        db.close();
        QVERIFY(db.open(open));
        chief.command("result 101 3 6");
        QString sent;
        QVERIFY(chief.waitLine("sent 5/1 101 ", 5000, &sent));
        QVERIFY(chief.waitLine("failed " + sent.section(' ', 3, 3), 10000));
        QVERIFY(hook.ran());
    }
    f.tick(3);
    QCOMPARE(engine->waitingResults(), 1);
    QVERIFY(!delivered(chief, 101, 0));
    if (change == "renamed") {
        QCOMPARE(line(), QString("Wertungsbogen 101 vom Chief 1 wartet auf die Datenbank moved.ldb (zuvor Tolka.ldb)"));
        QVERIFY(openThrough(moved));
    } else {
        QCOMPARE(line(),
            QString("Wertungsbogen 101 vom Chief 1 wartet auf eine Kopie der gelöschten Datenbank Tolka.ldb (mit "
                    "\"Speichern...\")"));
        const QString wrong = saveAs(kopie, "copy");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY(openThrough(kopie));
    }
    const QString target = change == "renamed" ? moved : kopie;
    f.tick(2);
    QVERIFY(RawNetPeer::waitFor([&] { return engine->waitingResults() == 0; }, 5000));
    QCOMPARE(resultRows(target, 101), 3);
    QCOMPARE(panels(target, 101), sentPanels(6));
    QVERIFY(delivered(chief, 101));
    QCOMPARE(line(), QString());
}

// A result waits for Tolka.ldb, which another program holds; the user opens backup.ldb, which is
// then renamed, and a result comes for it. The box about the move is about backup.ldb's result
// alone and names that file as it is now; the line and the end question name each result's own file.
void TestOpenFileOnDisk::anotherFileMovedMeanwhile()
{
    const Starter_t first = f.sentSheet(101);
    const Starter_t second = f.sentSheet(102);
    HeldFile other(open, "BEGIN EXCLUSIVE;");
    QVERIFY2(other.holds(), qPrintable(other.error));
    receive(first, 2);
    advance(int(ZozozWaitingResults::giveUpMs()) + 500);
    QCOMPARE(EngineFixture::shown("warn").size(), 1);
    LumoPrompt::instance().clearShown();

    QVERIFY(openThrough(backup));
    QCOMPARE(::rename(QFile::encodeName(backup).constData(), QFile::encodeName(moved).constData()), 0);
    receive(second, 3);
    advance(int(ZozozWaitingResults::giveUpMs()) + 500);
    QCOMPARE(engine->waitingResults(), 2);
    const QStringList told = EngineFixture::shown("warn");
    QCOMPARE(told.size(), 1);
    QVERIFY2(
        told.first().startsWith("Die Wertung für den Starter <b>102</b> vom Chief 1 konnte nicht gespeichert "
                                "werden:<br>Die Datenbank '"
            + backup + "' hat außerhalb des Programms einen anderen Namen bekommen: sie heißt jetzt '" + moved + "'."),
        qPrintable(told.first()));
    QVERIFY2(told.first().endsWith("Die Wertung wartet auf die Datenbank <b>moved.ldb (zuvor backup.ldb)</b>, für die "
                                   "sie bestimmt ist: das Programm speichert sie dort, sobald diese unter ihrem neuen "
                                   "Namen geöffnet ist (Datenbank öffnen), und sagt es dann."),
        qPrintable(told.first()));
    QCOMPARE(line(), QString("Wertungsbogen 102 vom Chief 1 wartet auf die Datenbank moved.ldb (zuvor backup.ldb)"));
    const QString asked = endQuestion();
    // Each with its own reason.
    QVERIFY2(asked.startsWith("Die Wertungen für die Starter <b>101</b> vom Chief 1, <b>102</b> vom Chief 1 sind noch "
                              "nicht gespeichert:<br><b>101</b> vom Chief 1: sie gehört zur Datenbank Tolka.ldb, die "
                              "nicht geöffnet ist<br><b>102</b> vom Chief 1: sie wartet auf die Datenbank moved.ldb "
                              "(zuvor backup.ldb). Die Datenbank '"
                 + backup + "' hat außerhalb des Programms einen anderen Namen bekommen"),
        qPrintable(asked));
}

int main(int argc, char** argv)
{
    if (ScriptedChief::wanted(argc, argv))
        return ScriptedChief::run(argc, argv);
    QApplication app(argc, argv);
    TestOpenFileOnDisk t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_openfileondisk.moc"
