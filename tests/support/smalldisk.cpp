#include "smalldisk.h"

#include "privatemounts.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

SmallDisk::SmallDisk(const QString& folder, int kilobytes)
    : point(QFile::encodeName(folder))
{
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot make ") + folder;
        return;
    }
    if (!privateMounts(&error))
        return;
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    isMounted = ::mount("tmpfs", point.constData(), "tmpfs", 0, options.constData()) == 0;
    if (!isMounted)
        error = QStringLiteral("cannot mount: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
}

SmallDisk::~SmallDisk()
{
    if (readOnlyView)
        ::umount2(point.constData(), MNT_DETACH);
    if (isMounted)
        ::umount2(point.constData(), MNT_DETACH);
}

bool SmallDisk::fill()
{
    const int fd = ::open((point + "/.ballast").constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Ever smaller pieces down to a single byte: the last page is full too.
    static const char zeros[64 * 1024] = {};
    for (size_t piece = sizeof zeros; piece > 0; piece /= 16) {
        while (::write(fd, zeros, piece) > 0) { }
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

bool SmallDisk::makeReadOnly()
{
    if (!isMounted)
        return false;
    if (::mount(nullptr, point.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0)
        return true;
    // A file open for writing keeps the disk from being remounted: the folder is seen through a
    // read-only view of itself, as the system shows a disk it made read-only after an error.
    if (errno != EBUSY || ::mount(point.constData(), point.constData(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    readOnlyView = true;
    return ::mount(nullptr, point.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}
