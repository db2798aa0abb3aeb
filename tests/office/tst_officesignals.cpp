// lumo-test: netns
// lumo-test: timeout 420
// One SIGTERM ends the office program whatever it waits for: the first start's language choice,
// the alternative-database hint before the main window shows, the version warning of the running
// office, a second copy's question, the start face. The box ends as cancelled, and the program
// ends with its database closed and its single-instance socket removed.
#include "languagefixture.h"
#include "officefixture.h"
#include "rawsqlite.h"

#include "core/lumoprops.h"
#include "core/zozozsettings.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <sqlite3.h>

namespace {

const QString program = QStringLiteral(LUMO_BUILD_DIR "/VararazavIzida");
const QString socketName = QStringLiteral(".VararazavIzidapipe");
// A sanitized build on a loaded machine starts slowly; ending is what must be quick.
const int startMs = 90000;
const int endMs = 15000;

// The office program run in a folder of its own: working directory, home and temp directory.
class OfficeRun
{
public:
    explicit OfficeRun(const QString& dir)
        : dir(dir)
    { }
    ~OfficeRun()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    void start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir);
        env.insert(QStringLiteral("TMPDIR"), dir);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        // Only the ending is under test here.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir);
        process.start(program, QStringList());
    }
    // What it has said: its standard error (before the debug log opens) and its debug log.
    QString said()
    {
        err += process.readAllStandardError();
        QString text = QString::fromLocal8Bit(err);
        QFile log(dir + QStringLiteral("/VararazavIzida.log"));
        if (log.open(QIODevice::ReadOnly))
            text += QString::fromLocal8Bit(log.readAll());
        return text;
    }

    QString dir;
    QProcess process;
    QByteArray err;
};

// The per-user settings the office reads at start, in the run's home.
void writeSettings(const QString& dir, const QMap<QString, QString>& values)
{
    QSettings settings(dir + QStringLiteral("/.config/Ruvo_Tolka/TolkaVararazavizida.conf"), QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
}

// The office's first check has run from its event loop (it stores the creation version of a new
// file): the main window is up. Read without taking a lock, so that the office making its file
// never finds it busy.
bool isUp(const QString& db)
{
    sqlite3* handle = nullptr;
    const QByteArray uri = QUrl::fromLocalFile(db).toEncoded() + "?immutable=1";
    bool up = false;
    if (QFileInfo::exists(db)
        && sqlite3_open_v2(uri.constData(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT value FROM LumoProps WHERE key='ZozozCreationVersion'", -1, &st, nullptr)
                == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            up = sqlite3_column_bytes(st, 0) > 0;
        sqlite3_finalize(st);
    }
    sqlite3_close(handle);
    return up;
}

} // namespace

class TestOfficeSignals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oneSignalEndsTheOffice_data();
    void oneSignalEndsTheOffice();
    void signalDuringSecondCopysQuestion();

private:
    // A folder like an installation (language folders DE and GB) for one run.
    bool prepare(QTemporaryDir& dir);
    // The run ended by itself, normally, with this code; its database file is closed and whole and
    // the single-instance socket is gone.
    void checkEnded(OfficeRun& run, int exitCode, const QString& dbFile);

    QString home;
};

void TestOfficeSignals::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("LUMO_NETNS"))
        QSKIP("not inside a private network namespace: refusing to open the scoring network on real interfaces");
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
    home = QDir::currentPath();
}

bool TestOfficeSignals::prepare(QTemporaryDir& dir)
{
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        return false;
    QString error;
    const bool ok = LanguageFixture::install(&error);
    QDir::setCurrent(home);
    if (!ok)
        qWarning("%s", qPrintable(error));
    return ok;
}

void TestOfficeSignals::checkEnded(OfficeRun& run, int exitCode, const QString& dbFile)
{
    QVERIFY2(run.process.waitForFinished(endMs), qPrintable(run.said().right(3000)));
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), exitCode);
    QVERIFY(!QFileInfo::exists(run.dir + QLatin1Char('/') + socketName));
    if (dbFile.isEmpty())
        return;
    const QString db = run.dir + QLatin1Char('/') + dbFile;
    QVERIFY(QFileInfo::exists(db));
    for (const char* companion : { "-journal", "-wal" })
        QVERIFY2(!QFileInfo::exists(db + QLatin1String(companion)), companion);
    QCOMPARE(RawSqlite::value(db, "PRAGMA integrity_check"), QStringLiteral("ok"));
}

void TestOfficeSignals::oneSignalEndsTheOffice_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("waitFor"); // in what it says, or "version stored" in its database
    QTest::addColumn<QString>("dbFile");
    QTest::addColumn<bool>("shown"); // the main window showed before the signal

    QTest::newRow("first start's language choice") << "fresh"
                                                   << "setLanguage: asking for the language"
                                                   << "Tolka.ldb" << false;
    QTest::newRow("alternative database hint before the main window") << "alternative"
                                                                      << "showing inform box"
                                                                      << "alt.ldb" << false;
    QTest::newRow("version warning of the running office") << "old file"
                                                           << "showing warn box"
                                                           << "Tolka.ldb" << true;
    QTest::newRow("start face") << "German"
                                << "version stored"
                                << "Tolka.ldb" << true;
    QTest::newRow("as early as the socket is there") << "German" << QString() << "Tolka.ldb" << false;
}

void TestOfficeSignals::oneSignalEndsTheOffice()
{
    QFETCH(QString, setup);
    QFETCH(QString, waitFor);
    QFETCH(QString, dbFile);
    QFETCH(bool, shown);
    QTemporaryDir dir(home + QStringLiteral("/run-XXXXXX"));
    QVERIFY(prepare(dir));
    if (setup == QLatin1String("alternative")) {
        writeSettings(dir.path(),
            { { QStringLiteral("LANGUAGE"), QStringLiteral("DE") },
                { QStringLiteral("ALTERNATIVE_DB"), dir.filePath(QStringLiteral("alt.ldb")) } });
    } else if (setup == QLatin1String("German")) {
        writeSettings(dir.path(), { { QStringLiteral("LANGUAGE"), QStringLiteral("DE") } });
    } else if (setup == QLatin1String("old file")) {
        // A competition made by another version: the running office warns 1 s after its start.
        OfficeFixture fx;
        QVERIFY2(fx.create(dir.filePath(QStringLiteral("Tolka.ldb")), 1), qPrintable(fx.lastError));
        QVERIFY(fx.addStarter(101, QStringLiteral("Anna Alt")) > 0);
        QVERIFY(setCreationVersion(QStringLiteral("4.0.9")));
        QVERIFY(LumoProps::instance()->setString("LANGUAGE", QStringLiteral("DE")));
        LumoProps::instance()->setDatabase(nullptr);
    }

    OfficeRun run(dir.path());
    run.start();
    QVERIFY(run.process.waitForStarted(startMs));
    const QString db = dir.filePath(dbFile);
    if (waitFor.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir.filePath(socketName)), startMs);
    } else if (waitFor == QLatin1String("version stored")) {
        QTRY_VERIFY2_WITH_TIMEOUT(isUp(db), qPrintable(run.said().right(3000)), startMs);
    } else {
        QTRY_VERIFY2_WITH_TIMEOUT(run.said().contains(waitFor), qPrintable(run.said().right(3000)), startMs);
    }
    QCOMPARE(run.process.state(), QProcess::Running);
    run.process.terminate();
    checkEnded(run, 0, dbFile);
    const QString said = run.said();
    QVERIFY2(said.contains(QStringLiteral("Unix signal received")), qPrintable(said.right(3000)));
    // Whatever showed after the signal: no further box waited for an answer.
    const int signalAt = said.indexOf(QStringLiteral("Unix signal received"));
    QVERIFY2(!said.mid(signalAt).contains(QStringLiteral("showing ")), qPrintable(said.mid(signalAt)));
    if (!shown && !waitFor.isEmpty())
        QVERIFY2(said.contains(QStringLiteral("ended by a signal during the start-up")), qPrintable(said.right(3000)));
}

void TestOfficeSignals::signalDuringSecondCopysQuestion()
{
    QTemporaryDir dir(home + QStringLiteral("/run-XXXXXX"));
    QVERIFY(prepare(dir));
    writeSettings(dir.path(), { { QStringLiteral("LANGUAGE"), QStringLiteral("DE") } });
    const QString db = dir.filePath(QStringLiteral("Tolka.ldb"));
    OfficeRun first(dir.path());
    first.start();
    QTRY_VERIFY2_WITH_TIMEOUT(isUp(db), qPrintable(first.said().right(3000)), startMs);

    // Started without arguments beside a running copy, the second asks whether it may run.
    OfficeRun second(dir.path());
    second.start();
    QTRY_VERIFY2_WITH_TIMEOUT(second.said().contains(QStringLiteral("showing ask box \"Programmstart\"")),
        qPrintable(second.said().right(3000)), startMs);
    // Asked in the user's language, though before the main window loads it.
    QVERIFY2(second.said().contains(QStringLiteral("showing ask box \"Programmstart\" [&Ja|&Nein]")),
        qPrintable(second.said().right(3000)));
    second.process.terminate();
    QVERIFY2(second.process.waitForFinished(endMs), qPrintable(second.said()));
    // Cancelled: the question's No, so it ends as a copy that may not run.
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), 1);

    // The first copy goes on, its socket in place, and ends on its own signal.
    QCOMPARE(first.process.state(), QProcess::Running);
    QVERIFY(QFileInfo::exists(dir.filePath(socketName)));
    first.process.terminate();
    checkEnded(first, 0, QStringLiteral("Tolka.ldb"));
}

QTEST_MAIN(TestOfficeSignals)
#include "tst_officesignals.moc"
