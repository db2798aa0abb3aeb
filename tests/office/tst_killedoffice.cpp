// lumo-test: veth 2
// lumo-test: timeout 300
// The office dies while it stores a result (SIGKILL at the first sync of the store's commit, the
// moment a power cut or a killed program hurts most): every result its Chief saw acknowledged is in
// the file, and the one that was not stored is reported failed at the Chief, never acknowledged.
#include "office/zozoznetengine.h"

#include "core/lumoprompt.h"

#include "enginefixture.h"
#include "netnsinterfaces.h"
#include "netpeerprocess.h"
#include "rawnetpeer.h"
#include "rawsqlite.h"
#include "scriptedchief.h"

#include <QApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QtTest/QtTest>

#include <csignal>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// A VFS over the default one whose files kill the process at their first sync once armed.
bool armed = false;
sqlite3_vfs* realVfs = nullptr;
sqlite3_io_methods killingMethods;

struct KillingFile
{
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* f)
{
    return reinterpret_cast<KillingFile*>(f)->real;
}

int killingSync(sqlite3_file* f, int flags)
{
    if (armed)
        raise(SIGKILL);
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}

int killingOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* k = reinterpret_cast<KillingFile*>(f);
    k->real = reinterpret_cast<sqlite3_file*>(k + 1);
    k->base.pMethods = nullptr;
    const int rc = realVfs->xOpen(realVfs, name, k->real, flags, outFlags);
    if (rc != SQLITE_OK || !k->real->pMethods)
        return rc;
    // Every method but sync passes the real file on; the table is built once from the first file.
    static bool built = false;
    if (!built) {
        killingMethods.iVersion = 1;
        killingMethods.xClose = [](sqlite3_file* file) { return realOf(file)->pMethods->xClose(realOf(file)); };
        killingMethods.xRead = [](sqlite3_file* file, void* b, int n, sqlite3_int64 o) {
            return realOf(file)->pMethods->xRead(realOf(file), b, n, o);
        };
        killingMethods.xWrite = [](sqlite3_file* file, const void* b, int n, sqlite3_int64 o) {
            return realOf(file)->pMethods->xWrite(realOf(file), b, n, o);
        };
        killingMethods.xTruncate = [](sqlite3_file* file, sqlite3_int64 size) {
            return realOf(file)->pMethods->xTruncate(realOf(file), size);
        };
        killingMethods.xSync = killingSync;
        killingMethods.xFileSize = [](sqlite3_file* file, sqlite3_int64* size) {
            return realOf(file)->pMethods->xFileSize(realOf(file), size);
        };
        killingMethods.xLock = [](sqlite3_file* file, int l) { return realOf(file)->pMethods->xLock(realOf(file), l); };
        killingMethods.xUnlock
            = [](sqlite3_file* file, int l) { return realOf(file)->pMethods->xUnlock(realOf(file), l); };
        killingMethods.xCheckReservedLock = [](sqlite3_file* file, int* out) {
            return realOf(file)->pMethods->xCheckReservedLock(realOf(file), out);
        };
        killingMethods.xFileControl = [](sqlite3_file* file, int op, void* arg) {
            return realOf(file)->pMethods->xFileControl(realOf(file), op, arg);
        };
        killingMethods.xSectorSize
            = [](sqlite3_file* file) { return realOf(file)->pMethods->xSectorSize(realOf(file)); };
        killingMethods.xDeviceCharacteristics
            = [](sqlite3_file* file) { return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file)); };
        built = true;
    }
    k->base.pMethods = &killingMethods;
    return SQLITE_OK;
}

void installKillingVfs()
{
    static sqlite3_vfs vfs;
    realVfs = sqlite3_vfs_find(nullptr);
    vfs = *realVfs;
    vfs.iVersion = 1; // no shared memory: the office files use a rollback journal
    vfs.zName = "killing";
    vfs.szOsFile = int(sizeof(KillingFile)) + realVfs->szOsFile;
    vfs.xOpen = killingOpen;
    vfs.pAppData = nullptr;
    sqlite3_vfs_register(&vfs, 1);
}

// The office side as a child process: the engine over the fixture file, steered line by line
// ("send NR": the sheet goes to the Chief; "arm": die at the next sync).
int runOffice(int argc, char** argv)
{
    installKillingVfs();
    QApplication app(argc, argv);
    LumoPrompt::instance().setTestMode(true);
    EngineFixture f;
    f.dir.setAutoRemove(false);
    if (!f.setUp()) {
        printf("error %s\n", qPrintable(f.error));
        return 2;
    }
    printf("file %s\nready\n", qPrintable(f.fx->db.fileName));
    fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[256];
        const ssize_t n = read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        line[n] = 0;
        for (const QString& cmd : QString::fromUtf8(line).split('\n', Qt::SkipEmptyParts)) {
            if (cmd.startsWith(QLatin1String("send ")))
                f.engine->processSendQueue(f.fx->db.getWbIdByStartNr(cmd.mid(5).toInt()));
            else if (cmd == QLatin1String("arm"))
                armed = true;
            printf("done %s\n", qPrintable(cmd));
            fflush(stdout);
        }
    });
    return QCoreApplication::exec();
}

} // namespace

class TestKilledOffice : public QObject
{
    Q_OBJECT

private slots:
    void acknowledgedResultsSurviveTheKill();
};

void TestKilledOffice::acknowledgedResultsSurviveTheKill()
{
    const QStringList hosts = NetnsInterfaces::hosts();
    if (hosts.size() < 2)
        QSKIP("not inside the two-host test namespaces: refusing to open the scoring network on real interfaces");

    NetPeerProcess office, chief;
    QVERIFY(office.start(QString(), QStringLiteral("--office-child"), 0, 0, 0, QStringLiteral("office")));
    QString fileLine;
    QVERIFY(office.waitLine("file ", 1000, &fileLine));
    const QString file = fileLine.mid(5);
    QVERIFY(chief.start(hosts.at(1), QStringLiteral("--scripted-chief"), 1, 1, 0, QStringLiteral("chief-1")));
    QVERIFY(chief.waitLine("got 3/2", 15000)); // the office has seen it

    // Both sheets reach the Chief; the first result is stored and acknowledged as usual.
    for (int nr : { 102, 101 }) {
        office.command(QStringLiteral("send %1").arg(nr));
        QVERIFY(chief.waitLine(QStringLiteral("sent 4/9 %1").arg(nr), 10000));
    }
    QString sent;
    chief.command("result 102 3 6");
    QVERIFY(chief.waitLine("sent 5/1 102 ", 5000, &sent));
    QVERIFY(chief.waitLine("acked " + sent.section(' ', 3), 10000));

    // The office dies at the first sync of storing the next result.
    office.command("arm");
    QVERIFY(office.waitLine("done arm", 5000));
    chief.command("result 101 3 7");
    QVERIFY(chief.waitLine("sent 5/1 101 ", 5000, &sent));
    QVERIFY(RawNetPeer::waitFor([&] { return !office.running(); }, 10000));

    // Nobody is left to take it in: the Chief gives up on it and says so; it was never acknowledged.
    const QString seq = sent.section(' ', 3);
    QVERIFY(chief.waitLine("failed " + seq, 30000));
    QVERIFY(!chief.linesStartingWith("acked").contains("acked " + seq));

    // The file (its hot journal rolled back on opening) holds exactly what was acknowledged.
    const QString count
        = "SELECT count(*) FROM wertung WHERE WbID = (SELECT WbId FROM starterliste WHERE StartNr = %1);";
    QCOMPARE(RawSqlite::value(file, qPrintable(QString(count).arg(102))), QString("3"));
    QCOMPARE(RawSqlite::value(file, qPrintable(QString(count).arg(101))), QString("0"));
    QDir(QFileInfo(file).absolutePath()).removeRecursively();
}

int main(int argc, char** argv)
{
    if (ScriptedChief::wanted(argc, argv))
        return ScriptedChief::run(argc, argv);
    if (argc > 1 && strcmp(argv[1], "--office-child") == 0)
        return runOffice(argc, argv);
    QApplication app(argc, argv);
    TestKilledOffice t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_killedoffice.moc"
