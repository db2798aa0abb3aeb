/*
 * Plays a second user who swaps files while a test runs as root. The constructor forks a child
 * that takes on that user's identity and waits on one pipe; swap() writes a byte there and reads
 * the count from the other, so each call is one full round of renaming. The destructor closes the
 * parent's pipe ends, which ends the child's read loop, and then reaps it.
 */
#include "otheruser.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

bool own(const QString& path, int owner, int mode)
{
    // The owner changes first, since chown may clear the set-user-ID and set-group-ID bits that
    // chmod then sets.
    const QByteArray local = QFile::encodeName(path);
    return ::chown(local.constData(), uid_t(owner), gid_t(owner)) == 0 && ::chmod(local.constData(), mode_t(mode)) == 0;
}

bool onlyRootAbove(const QString& path)
{
    // The walk starts at the resolved path itself and ends at "/". A folder with mode 1777 passes
    // because of its sticky bit, 0777 does not; a missing path resolves to an empty string and
    // fails at stat.
    for (QString at = QFileInfo(path).canonicalFilePath();; at = QFileInfo(at).path()) {
        struct stat st;
        if (::stat(QFile::encodeName(at).constData(), &st) != 0 || st.st_uid != 0
            || ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX)))
            return false;
        if (at == QLatin1String("/"))
            return true;
    }
}

OtherUser::OtherUser(uid_t user, const QString& watched, const QString& leadTo, const QString& fileInstead)
{
    // Converted before the fork so that the child gets plain pointers; its copies of these arrays
    // stay valid because run() never returns.
    const QByteArray folder = QFile::encodeName(watched);
    const QByteArray target = QFile::encodeName(leadTo);
    const QByteArray content = QFile::encodeName(fileInstead);
    if (::geteuid() != 0 || ::pipe2(ask, O_CLOEXEC) != 0 || ::pipe2(answer, O_CLOEXEC) != 0)
        return;
    pid = ::fork();
    if (pid == 0)
        run(user, folder.constData(), target.constData(), content.isEmpty() ? nullptr : content.constData());
    ::close(ask[0]);
    ::close(answer[1]);
}

OtherUser::~OtherUser()
{
    if (pid <= 0)
        return;
    ::close(ask[1]);
    ::close(answer[0]);
    // Waiting before ask[1] is closed would hang: the child would still sit in its read.
    int status = 0;
    ::waitpid(pid, &status, 0);
}

int OtherUser::swap()
{
    char c = 's';
    pollfd ready { answer[0], POLLIN, 0 };
    if (pid <= 0 || ::write(ask[1], &c, 1) != 1 || ::poll(&ready, 1, 10000) != 1 || ::read(answer[0], &c, 1) != 1)
        return -1;
    return c;
}

void OtherUser::run(uid_t user, const char* folder, const char* target, const char* content)
{
    ::close(ask[1]);
    ::close(answer[0]);
    // Groups go first, as the right to change them is lost with the user id.
    if (syscall(SYS_setgroups, 0, nullptr) != 0 || syscall(SYS_setresgid, user, user, user) != 0
        || syscall(SYS_setresuid, user, user, user) != 0)
        ::_exit(1);
    char c;
    while (::read(ask[0], &c, 1) == 1) {
        char names[16][256];
        int count = 0;
        const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        char entries[8192];
        for (long n; dir >= 0 && (n = syscall(SYS_getdents64, dir, entries, sizeof entries)) > 0;) {
            for (long at = 0; at < n;) {
                const char* name = entries + at + 19; // after inode, offset, length and type
                at += *reinterpret_cast<const unsigned short*>(entries + at + 16);
                // Skipping "aside-" keeps later rounds from moving what earlier ones put away.
                if (count < 16 && name[0] && std::strcmp(name, ".") && std::strcmp(name, "..")
                    && std::strncmp(name, "aside-", 6) && std::strlen(name) < 240)
                    std::strcpy(names[count++], name);
            }
        }
        char swapped = 0;
        for (int i = 0; i < count; ++i) {
            char aside[262];
            std::snprintf(aside, sizeof aside, "aside-%s", names[i]);
            struct stat st;
            // Not following links means a link placed in an earlier round counts as neither folder
            // nor file and stays.
            if (::fstatat(dir, names[i], &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISDIR(st.st_mode) && ::renameat(dir, names[i], dir, aside) == 0
                && ::symlinkat(target, dir, names[i]) == 0) {
                ++swapped;
            } else if (S_ISREG(st.st_mode) && content && ::renameat(dir, names[i], dir, aside) == 0) {
                const int from = ::open(content, O_RDONLY | O_CLOEXEC);
                const int to = ::openat(dir, names[i], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                char piece[4096];
                bool copied = from >= 0 && to >= 0;
                for (ssize_t got; copied && (got = ::read(from, piece, sizeof piece)) > 0;)
                    copied = ::write(to, piece, size_t(got)) == got;
                // Counts one only when both files opened and no write fell short.
                swapped += copied;
                if (from >= 0)
                    ::close(from);
                if (to >= 0)
                    ::close(to);
            }
        }
        if (dir >= 0)
            ::close(dir);
        if (::write(answer[1], &swapped, 1) != 1)
            break;
    }
    ::_exit(0);
}
