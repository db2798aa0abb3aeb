#ifndef MELDEEXPORTER_H
#define MELDEEXPORTER_H

#include <QObject>
#include <QString>

class Wertungsbogen;

// Base of the entry exporters: one object writes one file, one routine sheet per exportStarter()
// call, and completes it in finish() (the destructor finishes a file the caller did not).
class MeldeExporter : public QObject
{
public:
    // count: the number of sheets the caller is going to write; contactClubId: the club whose
    // contact person goes into the file, 0 for none.
    MeldeExporter(const QString& fileName, int count, int contactClubId);
    ~MeldeExporter() override;

    // Writes one sheet; false with errorText when it could not be written.
    virtual bool exportStarter(Wertungsbogen& sheet);
    // Completes the file; false with errorText when it is not complete (the target then stays as it
    // was). The caller tells the user "Der Export ist fehlgeschlagen!".
    virtual bool finish();

    QString errorText;
    QString fileName;
    int count;
    int contactClubId;
};

#endif
