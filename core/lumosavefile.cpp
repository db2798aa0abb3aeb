#include "lumosavefile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(strerror(code));
}

QString notAFile()
{
    return QCoreApplication::translate("LumoSaveFile", "Das Ziel ist keine Datei.");
}

// The file a write through path lands in, as the system finds it: links followed one by one
// from the folder each lies in, also one to a file not made yet, then the folder made
// canonical. folder is empty for the root folder.
bool resolveTarget(QByteArray path, QByteArray* folder, QByteArray* name, QString* error)
{
    // The system's own limit of links in one path.
    for (int links = 0; links <= 40; ++links) {
        if (char* real = ::realpath(path.constData(), nullptr)) {
            const QByteArray whole(real);
            ::free(real);
            const int slash = whole.lastIndexOf('/');
            *folder = whole.left(slash);
            *name = whole.mid(slash + 1);
            return true;
        }
        if (errno != ENOENT) {
            *error = systemError(errno);
            return false;
        }
        const int slash = path.lastIndexOf('/');
        const QByteArray dir = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
        const QByteArray last = path.mid(slash + 1);
        struct stat st;
        if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
            char link[PATH_MAX];
            const ssize_t length = ::readlink(path.constData(), link, sizeof link);
            if (length <= 0 || size_t(length) >= sizeof link) {
                *error = systemError(length < 0 ? errno : ENAMETOOLONG);
                return false;
            }
            // A relative link is meant from the folder that holds it.
            path = link[0] == '/' ? QByteArray(link, int(length)) : dir + '/' + QByteArray(link, int(length));
            continue;
        }
        // Nothing there: the file is made in the folder the path names.
        if (last.isEmpty() || last == "." || last == "..") {
            *error = notAFile();
            return false;
        }
        char* real = ::realpath(dir.constData(), nullptr);
        if (!real) {
            *error = systemError(errno);
            return false;
        }
        *folder = real;
        ::free(real);
        if (*folder == "/")
            folder->clear();
        *name = last;
        return true;
    }
    *error = systemError(ELOOP);
    return false;
}

} // namespace

LumoSaveFile::~LumoSaveFile()
{
    discard();
}

bool LumoSaveFile::fail(const QString& why)
{
    error = why;
    qWarning("LumoSaveFile %s: %s", qUtf8Printable(targetName), qUtf8Printable(why));
    discard();
    return false;
}

bool LumoSaveFile::open(const QString& target)
{
    discard();
    error.clear();
    targetName = target;
    QByteArray folder;
    QByteArray name;
    if (!resolveTarget(QFile::encodeName(target), &folder, &name, &error))
        return fail(error);
    targetPath = folder + '/' + name;
    targetName = QFile::decodeName(targetPath);
    struct stat existing;
    const bool replaces = ::stat(targetPath.constData(), &existing) == 0;
    // Never replace a folder or a device by a rename.
    if (replaces && !S_ISREG(existing.st_mode))
        return fail(notAFile());
    // Writing in place would be refused for a file the user made read-only; and a rename would
    // make another owner's file the user's own.
    if (replaces && (existing.st_uid != ::geteuid() || !(existing.st_mode & S_IWUSR)))
        return fail(QCoreApplication::translate("LumoSaveFile", "Die Datei ist schreibgeschützt."));

    const QByteArray stem = folder + "/." + name + '.';
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const mode_t ownerOnly = S_IRUSR | S_IWUSR;
    // The new content is never open to more readers than the file it replaces: made with its mode
    // (the umask may take more off), the group's rights only once the group is that file's. A new
    // file gets 0666 less the umask, as any new file.
    const mode_t createMode = replaces ? ((existing.st_mode & 0777 & ~S_IRWXG) | ownerOnly) : 0666;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        QByteArray candidate = stem;
        for (int i = 0; i < 6; ++i)
            candidate += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd >= 0)
            tempName = QFile::decodeName(candidate);
        else if (errno != EEXIST)
            return fail(systemError(errno));
    }
    if (fd < 0)
        return fail(QStringLiteral("no free temporary name"));
    struct stat created;
    bool made = ::fstat(fd, &created) == 0;
    if (made && replaces) {
        mode = existing.st_mode & 0777;
        // Where the file's group cannot be kept, no group gets in that could not read it.
        if (created.st_gid != existing.st_gid && ::fchown(fd, uid_t(-1), existing.st_gid) != 0)
            mode &= ~S_IRWXG;
        // The group's rights once the group is the file's.
        made = !(mode & S_IRWXG) || ::fchmod(fd, (created.st_mode & 0777) | (mode & S_IRWXG)) == 0;
    } else {
        mode = created.st_mode & 0777;
    }
    if (!made) {
        const int code = errno;
        ::close(fd);
        return fail(systemError(code));
    }
    file.reset(new QFile);
    if (!file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file->errorString());
    }
    return true;
}

QString LumoSaveFile::temporaryName()
{
    if (file)
        file->close();
    return tempName;
}

bool LumoSaveFile::commit()
{
    if (tempName.isEmpty())
        return fail(error.isEmpty() ? QStringLiteral("not open") : error);
    if (file) {
        // A full disk shows only at flush or close.
        if (file->isOpen() && !file->flush())
            return fail(file->errorString());
        file->close();
        if (file->error() != QFileDevice::NoError)
            return fail(file->errorString());
    }
    // By name: a writer that opens the file itself may even have put a file of its own in this
    // one's place.
    const QByteArray from = QFile::encodeName(tempName);
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(systemError(errno));
    const bool synced = ::fsync(fd) == 0 && ::fchmod(fd, mode) == 0;
    const int code = errno;
    ::close(fd);
    if (!synced)
        return fail(systemError(code));
    if (std::rename(from.constData(), targetPath.constData()) != 0)
        return fail(systemError(errno));
    tempName.clear();
    file.reset();
    // The rename lasts through a power cut only once the folder is on the disk too. Failing that,
    // the file is in place but not for sure: no success is told.
    const int slash = targetPath.lastIndexOf('/');
    const int dir = ::open(slash > 0 ? targetPath.left(slash).constData() : "/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A file system without a sync of folders (EINVAL) has done all it can.
    const bool durable = dir >= 0 && (::fsync(dir) == 0 || errno == EINVAL);
    const int dirCode = errno;
    if (dir >= 0)
        ::close(dir);
    if (!durable)
        return fail(QCoreApplication::translate(
            "LumoSaveFile", "Die Datei wurde ersetzt, aber nicht sicher auf den Datenträger geschrieben: %1")
                        .arg(systemError(dirCode)));
    return true;
}

bool LumoSaveFile::finish(bool complete)
{
    if (complete)
        return commit();
    discard();
    return false;
}

void LumoSaveFile::discard()
{
    file.reset();
    if (!tempName.isEmpty()) {
        ::unlink(QFile::encodeName(tempName).constData());
        tempName.clear();
    }
}

bool pdfComplete(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16)
        return false;
    file.seek(file.size() - 16);
    return file.read(16).trimmed().endsWith("%%EOF");
}
