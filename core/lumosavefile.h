#pragma once

#include <QFile>
#include <QString>

#include <memory>

// A document written beside its target and moved into place only when it is complete: a failed
// write leaves an earlier file as it was, and no temporary file behind. The target is the file
// the system would write through the name (links followed, also to a file not made yet). A new
// file gets the mode any new file of the user gets (0666 less the umask); a file it replaces
// keeps its mode and group, and is never readable by more than that file while being written.
// A file the user could not write in place (read-only, or another owner's) is not replaced.
class LumoSaveFile
{
public:
    LumoSaveFile() = default;
    // Discards the temporary file unless it was committed.
    ~LumoSaveFile();

    // Creates the temporary file beside target, open for writing through device(). False (see
    // errorString) when it cannot be made, or when target is a folder or another non-file, or a
    // file write-protected for the user.
    bool open(const QString& target);
    // The temporary file while open; null otherwise.
    QFile* device() const { return file.get(); }
    // For writers that open the file by name (a printer, a workbook library): they write it whole
    // over what is there. The device is closed then.
    QString temporaryName();
    // Syncs the temporary file to the disk, moves it over the target and syncs the folder. False
    // on any error of the writes or of the move: the target is then untouched and the temporary
    // file gone. False too when the folder could not be synced after the move: the target holds
    // the new content then, but might not after a power cut.
    bool commit();
    // commit() when the writer completed the file, else discard(); whether the file is in place.
    bool finish(bool complete);
    // Removes the temporary file; the target stays as it was.
    void discard();
    QString errorString() const { return error; }

private:
    LumoSaveFile(const LumoSaveFile&) = delete;
    LumoSaveFile& operator=(const LumoSaveFile&) = delete;
    bool fail(const QString& why);

    std::unique_ptr<QFile> file;
    QString targetName;
    QByteArray targetPath; // the file the system writes through the name given, as the system names it
    QString tempName;
    unsigned mode = 0;
    QString error;
};

// A PDF file written whole ends with its end-of-file marker: a printer reports success also for a
// file the system cut short (a size limit, a full disk).
bool pdfComplete(const QString& path);
