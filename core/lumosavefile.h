#pragma once

#include <QFile>
#include <QString>

#include <memory>

// A document written beside its target and moved into place only when it is complete: a failed
// write leaves an earlier file as it was, and no temporary file behind. A new file gets the mode
// any new file of the user gets (0666 less the umask); a file it replaces keeps its own mode.
class LumoSaveFile
{
public:
    LumoSaveFile() = default;
    // Discards the temporary file unless it was committed.
    ~LumoSaveFile();

    // Creates the temporary file beside target, open for writing through device(). False (see
    // errorString) when it cannot be made, or when target is a folder or another non-file.
    bool open(const QString& target);
    // The temporary file while open; null otherwise.
    QFile* device() const { return file.get(); }
    // For writers that open the file by name (a printer, a workbook library): they write it whole
    // over what is there. The device is closed then.
    QString temporaryName();
    // Syncs the temporary file to the disk and moves it over the target. False on any error of
    // the writes or of the move: the target is then untouched and the temporary file gone.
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
    QString tempName;
    unsigned mode = 0;
    QString error;
};

// A PDF file written whole ends with its end-of-file marker: a printer reports success also for a
// file the system cut short (a size limit, a full disk).
bool pdfComplete(const QString& path);
