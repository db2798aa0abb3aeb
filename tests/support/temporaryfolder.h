#ifndef TEMPORARYFOLDER_H
#define TEMPORARYFOLDER_H

#include <QByteArray>
#include <QFile>
#include <QString>

// The folder for temporary files (TMPDIR) is the one given until this goes out of scope, then the
// earlier setting again. A test that needs that folder full or missing points it at a folder of its
// own instead of mounting over /tmp, which would hide whatever lies there: the test's own folder,
// and its build folder when the checkout lies under /tmp.
class TemporaryFolder
{
public:
    explicit TemporaryFolder(const QString& folder)
        : wasSet(qEnvironmentVariableIsSet("TMPDIR"))
        , saved(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TemporaryFolder()
    {
        if (wasSet)
            qputenv("TMPDIR", saved);
        else
            qunsetenv("TMPDIR");
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

private:
    const bool wasSet;
    const QByteArray saved;
};

#endif
