#ifndef CERTIFICATEEXPORT_H
#define CERTIFICATEEXPORT_H

#include <QObject>

#include <functional>

class ReglementDB;
class StartErgebnisList;

// The certificate data files of a finished category, as the execution face sees them: one export
// object per category, made by the registered factory. Without a factory no files are written and
// automatic certificates cannot be switched on.
class CertificateExport
{
public:
    using Factory = std::function<CertificateExport*()>;

    virtual ~CertificateExport() = default;

    // Writes the files of the list, which is sorted by place; alleStarter: with the Attest and Fehlt
    // entries. Reports its outcome itself.
    virtual void exportProDisziplin(QObject* db, ReglementDB* reglement, StartErgebnisList& list, bool alleStarter) = 0;

    static Factory& factory()
    {
        static Factory f;
        return f;
    }
    // A new export object, or null when none is registered.
    static CertificateExport* create() { return factory() ? factory()() : nullptr; }
};

#endif
