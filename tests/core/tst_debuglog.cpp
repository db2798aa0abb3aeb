// The debug log takes over the whole process's messages, so it is exercised in a child run of
// this binary ("--log-child MODE") with its own TMPDIR; the parent reads what reached the file.
#include "core/debuglog.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// runChild sets this as the application name and logPath builds the file name from it, so parent
// and child agree on the file only while both use this constant.
const char* const appName = "lumologtest";
// Counted for each of the two writers, so a complete log of the "threads" mode holds 6000 lines.
const int threadLines = 3000;

// For the folder "/tmp/a" this gives "/tmp/a/lumologtest.log"; the kept log of the run before has
// the same name with ".1" appended.
QString logPath(const QString& dir)
{
    return dir + QLatin1Char('/') + QLatin1String(appName) + QStringLiteral(".log");
}

// A file that is missing or cannot be opened reads as empty. A check that some text is absent
// passes on it too, so such a check needs one beside it for text that must be there.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the child does, then it ends the process itself.
int runChild(const QString& mode, const QString& marker)
{
    // Set before initDebugLog, because the tests look for the log under this name.
    QCoreApplication::setApplicationName(QLatin1String(appName));
    initDebugLog();
    if (mode == QLatin1String("lines")) {
        // printf formatting turns "%%1 %%2" into a literal "%1 %2". The parent expects these
        // unchanged, which shows that logged text is not taken for placeholders.
        qDebug("%s debug %%1 %%2", qPrintable(marker));
        qInfo("%s info", qPrintable(marker));
        qWarning("%s warning", qPrintable(marker));
        // A warning is on disk as soon as the handler returns.
        const bool onDisk = readAll(logPath(QDir::tempPath())).contains(marker.toUtf8() + " warning");
        printf("WARNING ON DISK: %s\n", onDisk ? "yes" : "no");
        qCritical("%s critical", qPrintable(marker));
    } else if (mode == QLatin1String("crash")) {
        qWarning("%s before the crash", qPrintable(marker));
        // Killed: nothing of the program's own runs after it.
        ::kill(::getpid(), SIGKILL);
    } else if (mode == QLatin1String("threads")) {
        // The parent matches exactly 150 of these, so a line cut short or mixed with the other
        // thread's fails there.
        const QByteArray payload(150, 'x');
        auto writer = [&](char name) {
            for (int i = 0; i < threadLines; ++i)
                qDebug("thread %c line %d %s", name, i, payload.constData());
        };
        std::thread a(writer, 'A');
        std::thread b(writer, 'B');
        a.join();
        b.join();
    }
    fflush(stdout);
    return 0;
}

struct ChildResult
{
    // Stays -1 when the child did not finish in time or was killed, so comparing it with 0 fails
    // in both cases; crashed tells them apart.
    int exitCode = -1;
    bool crashed = false;
    QByteArray out;
};

// Runs this same executable as the child. TMPDIR is set in the child's environment only, and
// QDir::tempPath() there follows it. A child still running after 60 seconds is killed when the
// QProcess goes out of scope.
ChildResult startChild(const QString& tmpDir, const QString& mode, const QString& marker = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmpDir);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--log-child"), mode, marker });
    ChildResult r;
    if (!p.waitForFinished(60000))
        return r;
    // Qt reports an end by a signal, such as the SIGKILL of the "crash" mode, as something other
    // than a normal exit.
    if (p.exitStatus() != QProcess::NormalExit) {
        r.crashed = true;
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    if (r.exitCode != 0)
        qWarning("child stderr: %s", p.readAllStandardError().constData());
    return r;
}

// lstat looks at a symbolic link itself and not at its target. The mask drops the file type and
// keeps the permission bits; a file that is not there gives mode_t(-1), which no real mode equals.
mode_t fileMode(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

} // namespace

class TestDebugLog : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN creates the application first, then this object, and only then runs the tests. A
    // child therefore leaves here, before QtTest reads the command line, where it would not know
    // "--log-child".
    TestDebugLog()
    {
        const QStringList args = QCoreApplication::arguments();
        const int i = args.indexOf(QStringLiteral("--log-child"));
        // Index 0 is the program's path and -1 means not found. A missing mode or marker reads as
        // an empty string.
        if (i > 0)
            ::exit(runChild(args.value(i + 1), args.value(i + 2)));
    }

private slots:
    void linesFormatAndTruncation();
    void fileIsOwnerOnly_data();
    void fileIsOwnerOnly();
    void crashedRunKeptOnce();
    void plantedSymlinkRefused_data();
    void plantedSymlinkRefused();
    void twoThreadsKeepLinesWhole();
};

void TestDebugLog::linesFormatAndTruncation()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    ChildResult first = startChild(tmp.path(), QStringLiteral("lines"), QStringLiteral("ERSTER"));
    QCOMPARE(first.exitCode, 0);
    ChildResult second = startChild(tmp.path(), QStringLiteral("lines"), QStringLiteral("ZWEITER"));
    QCOMPARE(second.exitCode, 0);
    QVERIFY(second.out.contains("open debugfile: " + QFile::encodeName(logPath(tmp.path())) + "\n"));
    QVERIFY(second.out.contains("WARNING ON DISK: yes"));

    const QByteArray log = readAll(logPath(tmp.path()));
    QVERIFY(!log.contains("ERSTER")); // each start truncates the previous run's log
    const QList<QByteArray> lines = log.split('\n');
    QCOMPARE(lines.size(), 5); // four lines, each ended by "\n"
    QVERIFY(lines.last().isEmpty());
    const QStringList expected { "Debug ZWEITER debug %1 %2", "Assert ZWEITER info", "Warning ZWEITER warning",
        "Critical ZWEITER critical" };
    // The group leaves out the time, which differs on each run: "12:34:56:789 Warning ZWEITER
    // warning" is compared as "Warning ZWEITER warning".
    const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d (.*)$"));
    for (int i = 0; i < expected.size(); ++i) {
        const QRegularExpressionMatch m = time.match(QString::fromLocal8Bit(lines.at(i)));
        QVERIFY2(m.hasMatch(), lines.at(i).constData());
        QCOMPARE(m.captured(1), expected.at(i));
    }
}

void TestDebugLog::fileIsOwnerOnly_data()
{
    QTest::addColumn<int>("existingMode"); // -1: no file yet
    QTest::newRow("new file") << -1;
    QTest::newRow("left readable by all") << 0666;
    QTest::newRow("already private") << 0600;
}

void TestDebugLog::fileIsOwnerOnly()
{
    QFETCH(int, existingMode);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString path = logPath(tmp.path());
    if (existingMode >= 0) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old run\n");
        f.close();
        // chmod is not narrowed by the umask as creating a file is, so the old log has exactly the
        // row's mode when the child starts.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(existingMode)), 0);
    }
    QCOMPARE(startChild(tmp.path(), QStringLiteral("lines"), QStringLiteral("M")).exitCode, 0);
    QCOMPARE(fileMode(path), mode_t(0600));
    QVERIFY(readAll(path).contains("M warning"));
    // The old run's log is kept, no more readable than the new one.
    QCOMPARE(fileMode(path + QStringLiteral(".1")), existingMode >= 0 ? mode_t(0600) : mode_t(-1));
}

// Three starts in one folder: after the second, the log holds ZWEITER and the kept one ERSTER;
// after the third, DRITTER and ZWEITER, and ERSTER is gone.
void TestDebugLog::crashedRunKeptOnce()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString path = logPath(tmp.path());
    const QString kept = path + QStringLiteral(".1");
    QVERIFY(startChild(tmp.path(), QStringLiteral("crash"), QStringLiteral("ERSTER")).crashed);

    // The restart finds the crashed run's log beside its own.
    QCOMPARE(startChild(tmp.path(), QStringLiteral("lines"), QStringLiteral("ZWEITER")).exitCode, 0);
    // The newline is part of the match: the whole line had reached the file before the kill.
    QVERIFY(readAll(kept).contains("Warning ERSTER before the crash\n"));
    QVERIFY(!readAll(kept).contains("ZWEITER"));
    QVERIFY(readAll(path).contains("ZWEITER warning"));
    QVERIFY(!readAll(path).contains("ERSTER"));

    // Only one run back is kept.
    QCOMPARE(startChild(tmp.path(), QStringLiteral("lines"), QStringLiteral("DRITTER")).exitCode, 0);
    QVERIFY(readAll(kept).contains("ZWEITER warning"));
    QVERIFY(!readAll(kept).contains("ERSTER"));
    QVERIFY(!readAll(path).contains("ZWEITER"));
    QVERIFY(!QFileInfo::exists(kept + QStringLiteral(".1")));
}

void TestDebugLog::plantedSymlinkRefused_data()
{
    QTest::addColumn<QString>("linkSuffix"); // appended to the log's name
    QTest::newRow("as the log") << QString();
    QTest::newRow("as the kept log") << QStringLiteral(".1");
}

void TestDebugLog::plantedSymlinkRefused()
{
    QFETCH(QString, linkSuffix);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString victim = tmp.filePath(QStringLiteral("victim"));
    QFile f(victim);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    const QString link = logPath(tmp.path()) + linkSuffix;
    QVERIFY(QFile::link(victim, link));
    // An earlier run has to leave a log, or the next start would have nothing to move to the kept
    // name where the link lies.
    if (!linkSuffix.isEmpty())
        QCOMPARE(startChild(tmp.path(), QStringLiteral("lines"), QStringLiteral("OLD")).exitCode, 0);

    // The link's target is left alone: the program runs on without a log, or the kept log takes
    // the link's place.
    QCOMPARE(startChild(tmp.path(), QStringLiteral("lines"), QStringLiteral("S")).exitCode, 0);
    // Comparing the whole content catches truncation as well as appended lines.
    QCOMPARE(readAll(victim), QByteArray("keep me"));
    if (linkSuffix.isEmpty()) {
        QVERIFY(QFileInfo(link).isSymLink());
    } else {
        QVERIFY(!QFileInfo(link).isSymLink());
        QVERIFY(readAll(link).contains("OLD warning"));
        QVERIFY(readAll(logPath(tmp.path())).contains("S warning"));
    }
}

void TestDebugLog::twoThreadsKeepLinesWhole()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QCOMPARE(startChild(tmp.path(), QStringLiteral("threads")).exitCode, 0);
    const QList<QByteArray> lines = readAll(logPath(tmp.path())).split('\n');
    // 6000 lines and the empty piece after the last newline make 6001, so a lost or a split line
    // shows here.
    QCOMPARE(lines.size(), 2 * threadLines + 1);
    const QRegularExpression re(
        QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d Debug thread ([AB]) line (\\d+) x{150}$"));
    // The next line number due from each thread. The threads may interleave freely, but each must
    // keep its own order: A0, B0, A1 passes, while A0, A2 fails because 1 was due.
    int next[2] = { 0, 0 };
    for (int i = 0; i < lines.size() - 1; ++i) {
        const QRegularExpressionMatch m = re.match(QString::fromLatin1(lines.at(i)));
        QVERIFY2(m.hasMatch(), lines.at(i).constData());
        const int t = m.captured(1) == QLatin1String("A") ? 0 : 1;
        QCOMPARE(m.captured(2).toInt(), next[t]);
        ++next[t];
    }
    // Both counters must reach the end, so neither thread's missing lines can be made up by the
    // other's.
    QCOMPARE(next[0], threadLines);
    QCOMPARE(next[1], threadLines);
}

QTEST_MAIN(TestDebugLog)
#include "tst_debuglog.moc"
