#ifndef FAILINGTARGET_H
#define FAILINGTARGET_H

#include "filesizelimit.h"
#include "smalldisk.h"

#include <QString>
#include <QStringList>
#include <memory>

// A file an export cannot write, with an earlier file there: on a disk that is full, or under a
// file-size limit of 16 bytes from the first call of limit() (after the file dialog, whose folder
// is kept in the settings database) to unlimit(). reason is the text the failure box gives for it.
class FailingTarget
{
public:
    FailingTarget(const QString& folder, const QString& name, bool diskFull);
    // The rows of a test over both: a column "diskFull", true for the full disk.
    static void addRows();

    // False (see error) where there is no small disk to fill: the test skips then.
    bool ready() const { return isReady; }
    QString path() const { return target; }
    QString reason() const;
    void limit();
    void unlimit() { sizeLimit.reset(); }
    // The earlier file byte for byte, and nothing else in the folder.
    bool unchanged() const;
    QString error;

private:
    std::unique_ptr<SmallDisk> disk;
    std::unique_ptr<FileSizeLimit> sizeLimit;
    QString folder;
    QString target;
    QStringList files;
    bool diskFull;
    bool isReady = false;
};

#endif
