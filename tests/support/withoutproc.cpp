/*
 * Mounts a small tmpfs over /proc and points TMPDIR at a given folder; the destructor undoes both.
 * TMPDIR changes before the mount is tried and has flags of its own, so it is put back even when
 * /proc could not be hidden.
 */
#include "withoutproc.h"

#include "privatemounts.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>

WithoutProc::WithoutProc(const QString& temporaries)
{
    if (!temporaries.isEmpty()) {
        temporariesChanged = true;
        temporariesWereSet = qEnvironmentVariableIsSet("TMPDIR");
        savedTemporaries = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporaries));
    }
    if (!privateMounts(&error))
        return;
    isHidden = ::mount("none", "/proc", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=16k,mode=0555") == 0;
    if (!isHidden) {
        error = QStringLiteral("cannot hide /proc: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // A mount that reported success is still checked by its effect, and taken away at once if the
    // path can be reached.
    struct stat st;
    if (::stat("/proc/self/fd", &st) == 0) {
        error = QStringLiteral("/proc/self/fd still there");
        ::umount2("/proc", MNT_DETACH);
        isHidden = false;
    }
}

WithoutProc::~WithoutProc()
{
    if (isHidden)
        ::umount2("/proc", MNT_DETACH);
    if (temporariesChanged && temporariesWereSet)
        qputenv("TMPDIR", savedTemporaries);
    else if (temporariesChanged)
        qunsetenv("TMPDIR");
}
