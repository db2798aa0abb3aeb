#include "lumowhereabouts.h"

#include <QFile>

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

LumoWhereabouts LumoWhereabouts::of(const LumoFileId& file)
{
    LumoWhereabouts found;
    if (!file.exists)
        return found;
    DIR* handles = ::opendir("/proc/self/fd");
    if (!handles)
        return found;
    while (const dirent* entry = ::readdir(handles)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end || fd < 0 || fd == ::dirfd(handles))
            continue;
        struct stat st;
        if (::fstat(int(fd), &st) != 0 || !S_ISREG(st.st_mode) || !sameFile(fileIdentity(st), file))
            continue;
        if (st.st_nlink == 0) {
            found.state = Gone;
            break;
        }
        // A handle opened through a name that has since been removed is named after it, with a mark
        // of its own: another handle of the file may still be named after a name that leads to it.
        char target[4096];
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(qlonglong(fd));
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        const QString path = n > 0 ? QFile::decodeName(QByteArray(target, int(n))) : QString();
        if (path.startsWith(QLatin1Char('/')) && sameFile(fileIdentity(path), file)) {
            found.state = Named;
            found.path = path;
            break;
        }
        found.state = Unnamed;
    }
    ::closedir(handles);
    return found;
}
