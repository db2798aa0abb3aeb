#ifndef WITHOUTPROC_H
#define WITHOUTPROC_H

#include <QByteArray>
#include <QString>

// The process without /proc while this lives, as in a container or a chroot that has none: an
// empty file system mounted over it in the test's own mount namespace (root only), taken away
// again when this goes. Saves then pass through the folder for temporary files: given one, it is
// that folder meanwhile (TMPDIR), so the test sees what stays there.
class WithoutProc
{
public:
    explicit WithoutProc(const QString& temporaries = QString());
    ~WithoutProc();
    WithoutProc(const WithoutProc&) = delete;
    WithoutProc& operator=(const WithoutProc&) = delete;

    // False (see error) where /proc could not be hidden: the test skips then.
    bool hidden() const { return isHidden; }
    QString error;

private:
    bool isHidden = false;
    QByteArray savedTemporaries;
    bool temporariesChanged = false;
    bool temporariesWereSet = false;
};

#endif
