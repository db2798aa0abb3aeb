/*
 * Tries once to detach the process's mounts from the system and repeats that first answer, with
 * its reason, on later calls.
 */
#include "privatemounts.h"

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

bool privateMounts(QString* error)
{
    // -1 means not tried yet, 0 failed, 1 done.
    static int result = -1;
    static QString why;
    if (result < 0) {
        // A new namespace alone is not enough: mounts under a shared root would still propagate
        // outside until the whole tree is private.
        result = ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!result)
            why = QStringLiteral("no mount namespace here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!result)
        *error = why;
    return result == 1;
}
