#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <sys/types.h>

class LumoPrivateFolder;
class QIODevice;

// A document written beside its target and moved into place only when it is complete: a failed
// write leaves an earlier file as it was, and no temporary file behind. The target is the file
// the system would write through the name (links followed, also to a file not made yet). Its
// folder is opened once and everything after is done in that folder, whatever happens to the
// names meanwhile; a folder that is no longer the one the name leads to is not written into.
// A new file gets the mode any new file of the user gets (0666 less the umask); a file it
// replaces keeps its mode, and its owner and group where the system lets them be kept, and is
// never readable by more than that file while being written. A file the user may not write is
// not replaced.
class LumoSaveFile
{
public:
    LumoSaveFile();
    // Discards the temporary file unless it was committed.
    ~LumoSaveFile();

    // How the content comes: through device(), or from a writer that opens the file itself by
    // the name it is handed (a printer, a workbook library). Such a writer always writes
    // something: an empty file from it is never moved into place.
    enum Writer { ThroughDevice, ByName };
    // Creates the temporary file beside target, open for writing through device(), or named by
    // temporaryName() for a writer by name. False (see errorString) when it cannot be made, or
    // when target is a folder or another non-file, or a file the user may not write.
    bool open(const QString& target, Writer writer = ThroughDevice);
    // The temporary file while open through the device; null otherwise. Its writes go out at the
    // latest in commit().
    QIODevice* device() const;
    // For a writer by name, from a successful open() until the end of the save: the name to
    // write the whole file under, over what is there. It leads into the folder opened through
    // the folder's handle; where the system gives handles no names, into a folder of this
    // save's own (mode 0700), from which commit() copies the file made there for the writer. That
    // folder is made in the folder for temporary files where no other user may rename anything on
    // the way to it, else in the chosen folder where no other user may; else open() refuses. Never
    // a name that could lead elsewhere meanwhile. The writer writes into the file that bears the
    // name: a file put in its place there (by the writer or another program) is refused as
    // replaced. Empty for a file written through the device.
    QString temporaryName() const { return writerName; }
    // Syncs the temporary file to the disk, moves it over the target and syncs the folder. False
    // on any error of the writes or of the move: the target is then untouched and the temporary
    // file gone. False too when the folder could not be synced after the move: the target holds
    // the new content then, but might not after a power cut.
    bool commit();
    // commit() when the writer completed the file, else discard(); whether the file is in place.
    // A writer that did not complete its file gets the system's reason where there is one.
    bool finish(bool complete);
    // Removes the temporary file; the target stays as it was.
    void discard();
    // Why the save failed, in German; empty when the reason is not known.
    QString errorString() const { return error; }
    // After a commit: what of the replaced file could not be kept (owner, group), for the user
    // beside the save; empty when everything was kept.
    QString notice() const { return lost; }

    // The user's text for a system error code of a save: one German text per code.
    static QString reason(int code);
    // The file a save through target lands in, as the system finds it (links followed one by one,
    // also one to a file not made yet): its canonical folder and its name. Empty when the name leads
    // nowhere a file could be made.
    static QString writtenAt(const QString& target);
    // Where the link at path leads, a relative target taken from the folder that holds the link;
    // empty when it cannot be read, code then holding the system's error.
    static QByteArray linkTarget(const QByteArray& path, int* code);

private:
    LumoSaveFile(const LumoSaveFile&) = delete;
    LumoSaveFile& operator=(const LumoSaveFile&) = delete;
    class Device;
    // The moments between the steps of a save at which its test changes the file system.
    enum class Step { Resolved, FolderOpened, Created, Synced, Renamed };
    friend class TestLumoSaveFile;
    static std::function<void(Step)> stepHook;
    static void reached(Step step);

    bool fail(const QString& why);
    // The owner and group of the replaced file for the open file fd where the system allows;
    // false when the handle's state cannot be read.
    bool keepOwner(int fd);
    // Whether the chosen name still leads to the folder opened and the same name in it.
    bool stillChosen() const;
    // Why a by-name writer could not complete the file: the system's error for writing more.
    int probe() const;
    void closeFolder();
    // The name for a writer by name: through the folder's handle, else in a private folder.
    bool nameForWriter();
    bool makePrivateFolder();
    // The writer's file from the private folder into the temporary file, through both handles.
    bool copyFromPrivateFolder();
    // The private folder with whatever the writer left in it.
    void removePrivateFolder();

    std::unique_ptr<Device> file;
    int folder = -1; // the resolved folder, opened once
    QByteArray folderPath; // the resolved folder as the system names it; empty for the root
    QByteArray name; // the target's name in folder
    QByteArray tempName; // the temporary file's name in folder; empty when there is none
    QString requested; // the name as given, resolved again before the move
    QString targetName;
    QString writerName; // the name handed to a writer by name
    bool byName = false;
    bool folderShared = true; // another user may rename a folder on the way to folder, or in it
    // Where a writer by name writes when handles have no names, and the file made there for it,
    // held from then on.
    std::unique_ptr<LumoPrivateFolder> privateFolder;
    int writerFile = -1;
    bool replaces = false;
    uid_t owner = 0;
    gid_t group = 0;
    bool ownerKept = true;
    bool groupKept = true;
    dev_t createdDevice = 0;
    ino_t createdInode = 0;
    unsigned mode = 0;
    QString error;
    QString lost;
};

// A PDF file written whole ends with its end-of-file marker: a printer reports success also for a
// file the system cut short (a size limit, a full disk).
bool pdfComplete(const QString& path);
