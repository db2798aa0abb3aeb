#ifndef ASUSER_H
#define ASUSER_H

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

// The test's thread acts as another user while this lives: effective user and group and the
// supplementary groups are that user's, so the system grants and refuses as it does for them.
// Needs root; the real and saved ids stay root's, so the thread is root again afterwards. The
// system's calls are made directly: the C library would change every thread of the process.
class AsUser
{
public:
    AsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups = {})
    {
        if (::geteuid() != 0)
            return;
        savedGroups.resize(size_t(::getgroups(0, nullptr)));
        ::getgroups(int(savedGroups.size()), savedGroups.data());
        savedGid = ::getegid();
        active = syscall(SYS_setgroups, groups.size(), groups.data()) == 0
            && syscall(SYS_setresgid, gid_t(-1), gid, gid_t(-1)) == 0
            && syscall(SYS_setresuid, uid_t(-1), uid, uid_t(-1)) == 0;
    }
    ~AsUser()
    {
        if (savedGroups.empty() && savedGid == gid_t(-1))
            return;
        syscall(SYS_setresuid, uid_t(-1), uid_t(0), uid_t(-1));
        syscall(SYS_setresgid, gid_t(-1), savedGid, gid_t(-1));
        syscall(SYS_setgroups, savedGroups.size(), savedGroups.data());
    }
    AsUser(const AsUser&) = delete;
    AsUser& operator=(const AsUser&) = delete;

    // False when the test does not run as root or the ids could not be taken.
    bool active = false;

private:
    std::vector<gid_t> savedGroups;
    gid_t savedGid = gid_t(-1);
};

#endif
