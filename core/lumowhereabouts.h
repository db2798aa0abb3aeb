#ifndef LUMOWHEREABOUTS_H
#define LUMOWHEREABOUTS_H

#include "lumohelpers.h"

#include <QString>

// Where a file that this process holds open is now, as its own handle tells: the handle is found
// among the process's open ones by the file's device and inode, its link count says whether any
// name still leads to the file, and the system's name of the handle (/proc/self/fd) which one.
// A name can tell a file moved from one gone, which a look at the name it was opened by cannot.
struct LumoWhereabouts
{
    enum State {
        // No handle of the process holds it, or the system gives handles no names (no /proc).
        Unknown,
        // A name leads to it: path (the one it was opened by, or the one it was moved to).
        Named,
        // It is still on the disk, under a name the system does not tell (a hard link that is left).
        Unnamed,
        // No name leads to it any more (deleted, or another file moved over its name): it goes
        // with the last handle, and no file can ever be opened that is it.
        Gone
    };
    State state = Unknown;
    QString path;

    static LumoWhereabouts of(const LumoFileId& file);
};

#endif
