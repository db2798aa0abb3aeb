/*
 * Makes a private folder where no other user can lead its path elsewhere, and takes it away again.
 * make() picks the place through openNamed() and openFolder(), which walk a path from the root and
 * judge the folders passed, then creates a randomly named folder and checks that its path leads to
 * it. From then on the held handles of the folder and its parent carry the work, and names are
 * compared with them. remove() undoes whatever stage make() reached, so a failed make(), a
 * repeated one and the destructor share it.
 */
#include "lumoprivatefolder.h"

#include "lumohelpers.h"

#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether anyone but this user and root may rename or replace an entry of entryOwner in the
// folder: its owner, whoever may write to it unless it is sticky, and in a sticky folder the
// entry's owner.
bool othersMayRename(const struct stat& folder, uid_t entryOwner)
{
    const uid_t me = ::geteuid();
    const auto trusted = [me](uid_t user) { return user == me || user == 0; };
    // The owner can change the mode at will, so a foreign owner counts even when the mode bits
    // give nobody else a write right.
    if (!trusted(folder.st_uid))
        return true;
    if (!(folder.st_mode & (S_IWGRP | S_IWOTH)))
        return false;
    // In a folder of root's with mode 1777, an entry of this user's gives false, since the sticky
    // bit leaves renaming to the owners of the entry and the folder; mode 0777 without the bit
    // gives true.
    return !(folder.st_mode & S_ISVTX) || !trusted(entryOwner);
}

} // namespace

LumoPrivateFolder::~LumoPrivateFolder()
{
    remove();
}

bool LumoPrivateFolder::make(
    const QByteArray& prefix, int fallback, const QByteArray& fallbackPath, bool fallbackShared)
{
    remove();
    failed = None;
    error = 0;
    base.clear();
    temporariesChosen = false;
    // The code arrives as an argument, so errno is read before remove() makes system calls that
    // may change it.
    const auto fail = [this](Failure why, int code) {
        failed = why;
        error = code;
        remove();
        return false;
    };
    QByteArray path;
    int code = 0;
    bool shared = true;
    parent = openNamed(temporaries(), &path, &code, &shared);
    if (parent < 0)
        return fail(TemporariesUnusable, code);
    temporariesChosen = !shared;
    if (shared) {
        ::close(parent);
        // Reset at once, or the remove() inside fail would close the same number a second time.
        parent = -1;
        if (fallback < 0 || fallbackShared)
            return fail(OthersMayRename, 0);
        parent = ::fcntl(fallback, F_DUPFD_CLOEXEC, 0);
        if (parent < 0)
            return fail(NotMade, errno);
        path = fallbackPath;
    }
    base = path;
    // Only this user (and root) may change the folder's entries.
    for (int attempt = 0; name.isEmpty() && attempt < 100; ++attempt) {
        const QByteArray candidate = prefix + randomLetters();
        if (::mkdirat(parent, candidate.constData(), 0700) == 0)
            name = candidate;
        else if (errno != EEXIST)
            return fail(NotMade, errno);
    }
    if (name.isEmpty())
        return fail(NotMade, EEXIST);
    folder = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // The umask may have taken rights off, never added: 0700 whatever it is.
    if (folder < 0 || ::fchmod(folder, 0700) != 0)
        return fail(NotMade, errno);
    folderPath = base + '/' + name;
    // The steps above went through handles, but a library will follow folderPath from the root, so
    // both must meet in the same folder.
    if (!stillHeld())
        return fail(Replaced, 0);
    return true;
}

bool LumoPrivateFolder::stillHeld() const
{
    return folder >= 0 && leadsTo(folderPath, folder);
}

void LumoPrivateFolder::remove()
{
    if (folder >= 0) {
        // closedir() closes the descriptor it was given, while folder is still needed below, so
        // the listing gets one of its own.
        const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr) {
            while (const dirent* entry = ::readdir(entries)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    ::unlinkat(folder, entry->d_name, 0);
            }
            ::closedir(entries);
        } else if (listed >= 0) {
            ::close(listed);
        }
        struct stat there;
        struct stat held;
        if (::fstatat(parent, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(folder, &held) == 0
            && sameFile(there, held))
            ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
        ::close(folder);
    } else if (!name.isEmpty()) {
        // Made, but not opened.
        ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
    }
    if (parent >= 0)
        ::close(parent);
    folder = parent = -1;
    name.clear();
    folderPath.clear();
}

QByteArray LumoPrivateFolder::temporaries()
{
    const QByteArray named = qgetenv("TMPDIR");
    return named.isEmpty() ? QByteArray("/tmp") : named;
}

int LumoPrivateFolder::openFolder(const QByteArray& path, int* code, bool* shared)
{
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat held
    {
    };
    bool others = fd < 0 || ::fstat(fd, &held) != 0;
    const QList<QByteArray> names = path.split('/');
    for (const QByteArray& part : names) {
        if (fd < 0 || part.isEmpty())
            continue;
        const int next = ::openat(fd, part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        *code = errno;
        ::close(fd);
        fd = next;
        struct stat st;
        // held is the folder just passed and st the entry opened in it: the step asks whether
        // others could rename st's name inside held. Once others is true it stays so, and a failed
        // step makes it true.
        if (fd >= 0 && !others && ::fstat(fd, &st) == 0) {
            others = othersMayRename(held, st.st_uid);
            held = st;
        } else {
            others = true;
        }
    }
    // The last folder has no further entry to judge, so one owned by this user stands in for the
    // entry to be made there.
    if (shared)
        *shared = others || othersMayRename(held, ::geteuid());
    if (fd < 0)
        return -1;
    // Readable, so that the folder can be synced and listed; a folder the user may only write
    // into is still written into, and its sync fails then.
    const int readable = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0)
        return fd;
    ::close(fd);
    return readable;
}

int LumoPrivateFolder::openNamed(const QByteArray& name, QByteArray* canonical, int* code, bool* shared)
{
    char* real = ::realpath(name.constData(), nullptr);
    if (!real) {
        *code = errno;
        *shared = true;
        return -1;
    }
    *canonical = real;
    ::free(real);
    // The root becomes empty so that base + '/' + name gives /name and not //name.
    if (*canonical == "/")
        canonical->clear();
    return openFolder(*canonical, code, shared);
}

bool LumoPrivateFolder::sameFile(const struct stat& a, const struct stat& b)
{
    return ::sameFile(fileIdentity(a), fileIdentity(b));
}

bool LumoPrivateFolder::leadsTo(const QByteArray& path, int fd)
{
    // stat() follows links, which the names in /proc/self/fd need: they are links to the open
    // file.
    struct stat named;
    struct stat held;
    return ::stat(path.constData(), &named) == 0 && ::fstat(fd, &held) == 0 && sameFile(named, held);
}

QByteArray LumoPrivateFolder::nameOfHandle(int fd)
{
    const QByteArray handle = "/proc/self/fd/" + QByteArray::number(fd);
    return leadsTo(handle, fd) ? handle : QByteArray();
}

QByteArray LumoPrivateFolder::randomLetters()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray chosen;
    for (int i = 0; i < 6; ++i)
        chosen += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return chosen;
}
