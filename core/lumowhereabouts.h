#ifndef LUMOWHEREABOUTS_H
#define LUMOWHEREABOUTS_H

#include "lumohelpers.h"

#include <QString>

// Where a file that this process holds open is now, as its own handle tells: the handle is found
// among the process's open ones by the file's device and inode, its link count says whether any
// name still leads to the file, its mount whether its disk is still mounted, and the system's name
// of the handle (/proc/self/fd) which name leads to it. A name can tell a file moved from one gone,
// which a look at the name it was opened by cannot.
struct LumoWhereabouts
{
    enum State {
        // No handle of the process holds it, or the system gives handles no names (no /proc).
        Unknown,
        // A name leads to it: path (the one it was opened by, the one it was moved to, or a hard link
        // left beside the name it had when that name was deleted).
        Named,
        // It is still on the disk, under a name the system does not tell and that is found neither
        // beside the name it was opened by nor beside the last name it had (a hard link elsewhere).
        Unnamed,
        // The disk it lies on is no longer mounted (unmounted under the program, a stick pulled
        // after it was unmounted): the file is whole on it, but no name of this system leads to it
        // until the disk is mounted again.
        Unmounted,
        // No name leads to it any more (deleted, or another file moved over its name), or only the
        // hidden name a network share gives a file deleted while it is open (".nfs…",
        // ".fuse_hidden…"): it goes with the last handle, and no file can ever be opened that is it.
        // path: the last name it had, or that hidden one.
        Gone
    };
    State state = Unknown;
    QString path;

    // openedAs: the name the file was opened by, beside which a hard link left to it is looked for.
    static LumoWhereabouts of(const LumoFileId& file, const QString& openedAs = QString());
    // A name beside name (in its folder) that leads to file, hidden ones last; empty for none. For a
    // file that is still on the disk: one that is gone may have left its inode number to another.
    static QString nameBeside(const LumoFileId& file, const QString& name);
};

#endif
