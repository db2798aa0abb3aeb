#include "lumosavefile.h"

#include <QDebug>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(strerror(code));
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
    QFileInfo info(target);
    // A link is followed, so that the file it names is the one replaced.
    if (info.isSymLink())
        info.setFile(info.symLinkTarget());
    targetName = info.absoluteFilePath();
    struct stat existing;
    const bool replaces = ::stat(QFile::encodeName(targetName).constData(), &existing) == 0;
    // Never replace a folder or a device by a rename.
    if (replaces && !S_ISREG(existing.st_mode))
        return fail(QStringLiteral("not a file"));

    const QString stem = info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1Char('.');
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        QString name = stem;
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        // 0666 as for any new file: the system takes the umask off.
        fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            tempName = name;
        else if (errno != EEXIST)
            return fail(systemError(errno));
    }
    if (fd < 0)
        return fail(QStringLiteral("no free temporary name"));
    struct stat created;
    if (::fstat(fd, &created) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(systemError(code));
    }
    mode = replaces ? existing.st_mode & 0777 : created.st_mode & 0777;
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
    if (std::rename(from.constData(), QFile::encodeName(targetName).constData()) != 0)
        return fail(systemError(errno));
    tempName.clear();
    file.reset();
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
