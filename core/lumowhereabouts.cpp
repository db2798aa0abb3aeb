#include "lumowhereabouts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a network share or a user-space file system names a file deleted while a program still holds
// it open: the file goes once it is closed.
bool hiddenForDeletion(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return name.startsWith(QLatin1String(".nfs")) || name.startsWith(QLatin1String(".fuse_hidden"));
}

// The mount the handle fd lies on is no longer among the process's mounts: its disk was unmounted
// under it. False where the system does not tell a handle's mount.
bool unmounted(long fd)
{
    QFile info(QStringLiteral("/proc/self/fdinfo/%1").arg(fd));
    if (!info.open(QIODevice::ReadOnly))
        return false;
    QByteArray mount;
    for (const QByteArray& line : info.readAll().split('\n'))
        if (line.startsWith("mnt_id:"))
            mount = line.mid(7).trimmed();
    if (mount.isEmpty())
        return false;
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : mounts.readAll().split('\n'))
        if (line.startsWith(mount + ' '))
            return false;
    return true;
}

// A name in folder that leads to file, one that is not hidden first; empty for none.
QString nameIn(const QString& folder, const LumoFileId& file)
{
    DIR* entries = ::opendir(QFile::encodeName(folder).constData());
    if (!entries)
        return QString();
    QString found;
    while (const dirent* entry = ::readdir(entries)) {
        // A layered file system may give other inode numbers in a folder's entries than in stat.
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN)
            continue;
        const QString path = QDir(folder).filePath(QFile::decodeName(entry->d_name));
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)
            || !sameFile(fileIdentity(st), file))
            continue;
        found = path;
        if (!hiddenForDeletion(path))
            break;
    }
    ::closedir(entries);
    return found;
}

} // namespace

LumoWhereabouts LumoWhereabouts::of(const LumoFileId& file, const QString& openedAs)
{
    LumoWhereabouts found;
    if (!file.exists)
        return found;
    DIR* handles = ::opendir("/proc/self/fd");
    if (!handles)
        return found;
    QString lastName;
    while (const dirent* entry = ::readdir(handles)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end || fd < 0 || fd == ::dirfd(handles))
            continue;
        struct stat st;
        if (::fstat(int(fd), &st) != 0 || !S_ISREG(st.st_mode) || !sameFile(fileIdentity(st), file))
            continue;
        // A handle opened through a name that has since been removed is named after it, with a mark
        // of its own: another handle of the file may still be named after a name that leads to it.
        char target[4096];
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(qlonglong(fd));
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        const QString path = n > 0 ? QFile::decodeName(QByteArray(target, int(n))) : QString();
        const QLatin1String mark(" (deleted)");
        if (path.endsWith(mark))
            lastName = path.left(path.size() - mark.size());
        if (st.st_nlink == 0) {
            found.state = Gone;
            found.path = lastName;
            break;
        }
        if (unmounted(fd)) {
            found.state = Unmounted;
            break;
        }
        // A name in a folder that cannot be looked into now is the system's word alone.
        const LumoFileId named = fileIdentity(path);
        if (path.startsWith(QLatin1Char('/')) && !path.endsWith(mark) && (sameFile(named, file) || named.unreachable)) {
            found.state = hiddenForDeletion(path) ? Gone : Named;
            found.path = path;
            break;
        }
        found.state = Unnamed;
    }
    ::closedir(handles);
    if (found.state != Unnamed)
        return found;
    // Its name was removed while another name was left to it (a hard link): the other name is looked
    // for beside the names it had; a link elsewhere stays untold.
    QStringList folders;
    for (const QString& name : { openedAs, lastName })
        if (!name.isEmpty() && !folders.contains(QFileInfo(name).absolutePath()))
            folders << QFileInfo(name).absolutePath();
    for (const QString& folder : qAsConst(folders)) {
        const QString other = nameIn(folder, file);
        if (!other.isEmpty()) {
            // The name left is the one a network share gave it as it was deleted.
            found.state = hiddenForDeletion(other) ? Gone : Named;
            found.path = other;
            break;
        }
    }
    return found;
}

QString LumoWhereabouts::nameBeside(const LumoFileId& file, const QString& name)
{
    return file.exists && !name.isEmpty() ? nameIn(QFileInfo(name).absolutePath(), file) : QString();
}
