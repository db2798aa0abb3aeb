#ifndef WITHOUTCAPABILITIES_H
#define WITHOUTCAPABILITIES_H

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Root passes many of the system's checks; the test takes the rights it names (a mask of
// 1 << CAP_...) from its thread while this lives, so the system refuses as it does for every
// user. Without capabilities to take, nothing changes.
class WithoutCapabilities
{
public:
    explicit WithoutCapabilities(__u32 rights)
    {
        header.version = _LINUX_CAPABILITY_VERSION_3;
        active = syscall(SYS_capget, &header, saved) == 0;
        if (!active)
            return;
        __user_cap_data_struct reduced[2] = { saved[0], saved[1] };
        reduced[0].effective &= ~rights;
        active = syscall(SYS_capset, &header, reduced) == 0;
    }
    ~WithoutCapabilities()
    {
        if (active)
            syscall(SYS_capset, &header, saved);
    }
    WithoutCapabilities(const WithoutCapabilities&) = delete;
    WithoutCapabilities& operator=(const WithoutCapabilities&) = delete;

private:
    __user_cap_header_struct header {};
    __user_cap_data_struct saved[2] {};
    bool active = false;
};

#endif
