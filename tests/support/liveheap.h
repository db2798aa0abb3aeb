#ifndef LIVEHEAP_H
#define LIVEHEAP_H

#include <QtGlobal>

// The bytes the process holds allocated on its heap now: what it keeps, not what the allocator
// has taken from the system.
#if defined(__SANITIZE_ADDRESS__)
#include <cstddef>
// Part of the address sanitizer's runtime interface.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
inline qint64 liveHeapBytes()
{
    return qint64(__sanitizer_get_current_allocated_bytes());
}
#else
#include <malloc.h>
inline qint64 liveHeapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}
#endif

#endif
