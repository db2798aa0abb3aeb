#ifndef SMALLDISK_H
#define SMALLDISK_H

#include <QByteArray>
#include <QString>

// A file system of its own, a few hundred kilobytes of memory mounted over a folder, for the
// failures of a real disk: filled to the last byte the next write in it fails with "no space",
// made read-only every write is refused. Mounted in a mount namespace of the test's own (root
// only), so nothing outside the test sees it; unmounted when this goes.
class SmallDisk
{
public:
    explicit SmallDisk(const QString& folder, int kilobytes = 512);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // False (see error) where no file system could be mounted here: the test skips then.
    bool mounted() const { return isMounted; }
    // Takes all the room left with a hidden file of its own (".ballast").
    bool fill();
    // Every write is refused from now on, also into files open for writing already.
    bool makeReadOnly();
    QString error;

private:
    QByteArray point;
    bool isMounted = false;
    bool readOnlyView = false;
};

#endif
