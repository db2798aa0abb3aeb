#include "debuglog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMutex>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Never destroyed: messages may still arrive while static objects are torn down at exit.
// The stdio stream is flushed by exit() itself.
struct DebugLog
{
    QBasicMutex mutex; // the GUI thread and the heartbeat thread both write
    FILE* file = nullptr;
    QElapsedTimer sinceFlush;
    // "hh:mm:ss:" of the second last written: a busy second converts and formats it once.
    time_t second = -1;
    char secondText[16] = {};
};

DebugLog& debugLog()
{
    static DebugLog* log = new DebugLog;
    return *log;
}

// The descriptor of the log file at path, or -1: the temp dir is shared with other users, so a
// planted symbolic link or somebody else's file is refused, the log is created for the owner only
// and a wider existing file is narrowed.
int openOwnFile(const QByteArray& path, struct stat& st)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        fprintf(stderr, "debug log %s refused: %s\n", path.constData(), strerror(errno));
        return -1;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        fprintf(stderr, "debug log %s refused: not a file of this user\n", path.constData());
        ::close(fd);
        return -1;
    }
    if ((st.st_mode & 077) != 0)
        fchmod(fd, st.st_mode & 0600);
    return fd;
}

// Opens the log truncated, after the previous run's log was moved to path + ".1": a run that
// crashed is read after the restart.
FILE* openLogFile(const QByteArray& path)
{
    struct stat st;
    int fd = openOwnFile(path, st);
    if (fd < 0)
        return nullptr;
    if (st.st_size > 0) {
        // Renaming replaces a planted link at the old name instead of following it; in the sticky
        // temp dir nobody else can swap our file between the check and the rename.
        const QByteArray previous = path + ".1";
        if (::rename(path.constData(), previous.constData()) == 0) {
            ::close(fd);
            fd = openOwnFile(path, st);
            if (fd < 0)
                return nullptr;
        } else {
            fprintf(stderr, "debug log %s not kept: %s\n", previous.constData(), strerror(errno));
        }
    }
    if (ftruncate(fd, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "w");
    if (!file)
        ::close(fd);
    return file;
}

const char* levelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "Debug";
    case QtWarningMsg:
        return "Warning";
    case QtCriticalMsg:
        return "Critical";
    case QtFatalMsg:
        return "Fatal";
    default:
        return "Assert";
    }
}

} // namespace

// Writes "hh:mm:ss:zzz " of now to out (13 bytes); called under the log's mutex. QTime::currentTime()
// calls tzset() on every call, which rereads the zone file per line and, racing with the heartbeat
// thread, can hand back an invalid time; localtime_r after one tzset() at start-up does neither.
static void putLocalTime(DebugLog& log, char* out)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != log.second) {
        struct tm parts;
        const time_t seconds = now.tv_sec;
        if (!localtime_r(&seconds, &parts))
            gmtime_r(&seconds, &parts);
        snprintf(log.secondText, sizeof log.secondText, "%02d:%02d:%02d:", parts.tm_hour % 100, parts.tm_min % 100,
            parts.tm_sec % 100);
        log.second = now.tv_sec;
    }
    const int ms = int(now.tv_nsec / 1000000) % 1000;
    memcpy(out, log.secondText, 9);
    out[9] = char('0' + ms / 100);
    out[10] = char('0' + ms / 10 % 10);
    out[11] = char('0' + ms % 10);
    out[12] = ' ';
}

void initDebugLog()
{
    tzset();
    const QString path
        = QDir::tempPath() + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral(".log");
    printf("open debugfile: %s\n", path.toLatin1().constData());
    fflush(stdout);
    FILE* file = openLogFile(QFile::encodeName(path));
    DebugLog& log = debugLog();
    {
        QMutexLocker lock(&log.mutex);
        if (log.file)
            fclose(log.file);
        log.file = file;
        log.sinceFlush.start();
    }
    qInstallMessageHandler(debugMessageHandler);
}

void debugMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Put together in one buffer, on the stack when it fits: a click can write a hundred lines, and
    // each should cost little.
    const QByteArray text = message.toLocal8Bit();
    const char* level = levelWord(type);
    const size_t levelSize = strlen(level);
    const size_t size = 13 + levelSize + 1 + size_t(text.size()) + 1;
    char small[256];
    QByteArray large;
    char* line = small;
    if (size > sizeof small) {
        large.resize(int(size));
        line = large.data();
    }
    DebugLog& log = debugLog();
    QMutexLocker lock(&log.mutex);
    if (!log.file)
        return;
    putLocalTime(log, line);
    char* at = line + 13;
    memcpy(at, level, levelSize);
    at += levelSize;
    *at++ = ' ';
    memcpy(at, text.constData(), size_t(text.size()));
    at += text.size();
    *at = '\n';
    fwrite(line, 1, size, log.file);
    if (type != QtDebugMsg || log.sinceFlush.elapsed() > 1000) {
        fflush(log.file);
        log.sinceFlush.restart();
    }
}

void flushDebugLog()
{
    DebugLog& log = debugLog();
    QMutexLocker lock(&log.mutex);
    if (!log.file)
        return;
    fflush(log.file);
    log.sinceFlush.restart();
}
