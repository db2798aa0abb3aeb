// The office's waiting results over many generated days (tests/support/waitingday.h): each day a
// seed's steps of two Chiefs, the competition file changed on disk, copies made and other files
// opened, ZozozWaitingResults on the real database class over real files, a model beside it, and
// every property checked after every step. Prints, per property, how often it broke (0 each when
// the rule holds), with the first failing seeds cut down to their fewest steps, to be kept as rows of
// tst_waitingday.
//   bench_waitingday [days, default 100000] [processes, default one per core]
// Run as root, the days have a small disk of their own (a full disk) and act as a user without
// rights (a folder out of reach); each process works in a mount namespace of its own.
#include "tests/support/waitingday.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>

// The fixtures the days are made of, the same the tests use.
#include "tests/support/heldfile.cpp"
#include "tests/support/officefixture.cpp"
#include "tests/support/privatemounts.cpp"
#include "tests/support/smalldisk.cpp"
#include "tests/support/waitingday.cpp"

namespace {

const int shown = 3; // failing seeds cut down and shown, per process

// Runs the seeds from..to (inclusive) and prints what broke, one line each.
int runSeeds(quint32 from, quint32 to)
{
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::ExeOther);
    WaitingDay day(dir.filePath(QStringLiteral("days")));
    if (!day.ready()) {
        printf("error %s\n", qPrintable(day.error()));
        return 1;
    }
    QMap<QString, int> broken;
    QMap<QString, int> done;
    int told = 0;
    for (quint32 seed = from; seed <= to; ++seed) {
        const QStringList steps = day.generate(seed);
        const WaitingDay::Outcome outcome = day.run(steps);
        for (auto it = outcome.done.cbegin(); it != outcome.done.cend(); ++it)
            done[it.key()] += it.value();
        if (outcome.fine())
            continue;
        for (auto it = outcome.broken.cbegin(); it != outcome.broken.cend(); ++it)
            broken[it.key()] += 1;
        if (told++ < shown) {
            const QStringList fewest = day.shrink(steps, outcome.broken.firstKey());
            const WaitingDay::Outcome again = day.run(fewest);
            printf("seed %u: %s\n  steps \"%s\"\n", seed, qPrintable(again.said.value(0, outcome.said.value(0))),
                qPrintable(fewest.join(QStringLiteral("\", \""))));
        }
    }
    for (auto it = broken.cbegin(); it != broken.cend(); ++it)
        printf("broken %s %d\n", qPrintable(it.key()), it.value());
    for (auto it = done.cbegin(); it != done.cend(); ++it)
        printf("done %s %d\n", qPrintable(it.key()), it.value());
    printf("disk %d\n", day.diskFull() ? 1 : 0);
    fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--seeds"))
        return runSeeds(args.value(2).toUInt(), args.value(3).toUInt());

    const int days = args.size() > 1 ? qMax(1, args.value(1).toInt()) : 100000;
    const int processes = args.size() > 2 ? qMax(1, args.value(2).toInt()) : qMax(1, QThread::idealThreadCount());
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QProcess>> children;
    const int each = (days + processes - 1) / processes;
    for (int p = 0; p < processes && p * each < days; ++p) {
        auto child = std::make_unique<QProcess>();
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const int from = 1 + p * each;
        const int to = qMin(days, (p + 1) * each);
        child->start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--seeds"), QString::number(from), QString::number(to) });
        children.push_back(std::move(child));
    }
    QMap<QString, int> broken;
    QMap<QString, qint64> done;
    bool disk = true;
    QStringList failures;
    for (const std::unique_ptr<QProcess>& child : children) {
        child->waitForFinished(-1);
        for (const QString& line : QString::fromUtf8(child->readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QStringList w = line.split(QLatin1Char(' '));
            if (w.value(0) == QLatin1String("broken"))
                broken[w.value(1)] += w.value(2).toInt();
            else if (w.value(0) == QLatin1String("done"))
                done[w.value(1)] += w.value(2).toLongLong();
            else if (w.value(0) == QLatin1String("disk"))
                disk = disk && w.value(1) == QLatin1String("1");
            else if (!line.isEmpty())
                failures << line;
        }
        if (child->exitStatus() != QProcess::NormalExit || child->exitCode() != 0)
            failures << QStringLiteral("a process of the days failed (%1)").arg(child->exitCode());
    }
    for (const QString& f : qAsConst(failures))
        printf("%s\n", qPrintable(f));
    QStringList steps;
    for (auto it = done.cbegin(); it != done.cend(); ++it)
        steps << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    printf("steps taken: %s\n", qPrintable(steps.join(QStringLiteral(", "))));
    if (!disk)
        printf("no small disk (not root): the days left the full disk out\n");
    printf("%d days in %d processes, %.1f s\n", days, int(children.size()), clock.elapsed() / 1000.0);
    QStringList counts;
    for (const QString& property : WaitingDay::properties())
        counts << QStringLiteral("%1 %2").arg(property).arg(broken.value(property));
    printf("broken: %s\n", qPrintable(counts.join(QStringLiteral(", "))));
    return 0;
}
