#ifndef LUMOPRIVATEFOLDER_H
#define LUMOPRIVATEFOLDER_H

#include <QByteArray>

struct stat;

// A folder of this user's own (mode 0700) for a file that a library opens by name, where the
// system gives open handles no names (no /proc: a container, a chroot). The name handed to the
// library runs through every folder on the way: where another user may rename one of them, or an
// entry in the last, that user can lead the name to a file of theirs, or lead what the library
// writes into a folder of theirs. So the folder is made only where no other user may rename
// anything on the way to it, checked from the root down: in the folder for temporary files, else
// in the fallback the caller names; else nowhere, and make() says why. Removed with whatever is in
// it when this goes.
class LumoPrivateFolder
{
public:
    LumoPrivateFolder() = default;
    ~LumoPrivateFolder();
    LumoPrivateFolder(const LumoPrivateFolder&) = delete;
    LumoPrivateFolder& operator=(const LumoPrivateFolder&) = delete;

    // Why make() failed.
    enum Failure {
        None,
        TemporariesUnusable, // the folder for temporary files cannot be found or opened (code)
        OthersMayRename, // there and in the fallback another user may rename something on the way
        NotMade, // the folder could not be made where it was to go (code; inTemporaries() tells where)
        Replaced, // made, but its name led elsewhere at once
    };

    // Makes the folder, named prefix and six random letters, in the folder for temporary files, or
    // in fallback: a folder held open (-1 for none) as openFolder() gave it, with its path and
    // whether others may rename on the way to it. The fallback's handle stays the caller's.
    bool make(const QByteArray& prefix, int fallback, const QByteArray& fallbackPath, bool fallbackShared);
    Failure failure() const { return failed; }
    // The system's error of a failure that has one.
    int code() const { return error; }

    bool isMade() const { return folder >= 0; }
    int handle() const { return folder; }
    // The folder by its name, through every folder on the way.
    QByteArray path() const { return folderPath; }
    // The folder it was made in; empty for the root.
    QByteArray basePath() const { return base; }
    bool inTemporaries() const { return temporariesChosen; }
    // Whether its name still leads to the folder made.
    bool stillHeld() const;
    // Removes the folder and whatever was left in it (a library's own files beside the one it was
    // named), only while its name leads to the folder made; the handle is closed either way.
    void remove();

    // The user's folder for temporary files, as every program takes it.
    static QByteArray temporaries();
    // The canonical folder path opened one name at a time from the root without following a link:
    // a name that has become a link since it was resolved is refused, not followed elsewhere.
    // shared, when given: whether another user may rename a folder on the way, or an entry of this
    // user's in the folder, and so lead a name through it elsewhere. -1 on failure, code holding
    // the system's error.
    static int openFolder(const QByteArray& path, int* code, bool* shared = nullptr);
    // The folder a name leads to, as openFolder() opens it; canonical: its path (empty for the
    // root).
    static int openNamed(const QByteArray& name, QByteArray* canonical, int* code, bool* shared);
    // A file is known by its device and inode: two file systems may give the same inode number
    // (every tmpfs root is inode 1).
    static bool sameFile(const struct stat& a, const struct stat& b);
    // Whether the name leads to the file open as fd.
    static bool leadsTo(const QByteArray& path, int fd);
    // The name the system gives the handle fd ("/proc/self/fd/N"), where it gives one that leads
    // there; empty elsewhere.
    static QByteArray nameOfHandle(int fd);
    // Six letters for a name no one can guess.
    static QByteArray randomLetters();

private:
    int folder = -1;
    int parent = -1; // the folder it was made in, held
    QByteArray name; // its name in parent
    QByteArray base;
    QByteArray folderPath;
    bool temporariesChosen = false;
    Failure failed = None;
    int error = 0;
};

#endif
