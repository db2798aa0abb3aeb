#ifndef ZOZOZCERTIFICATEEXPORT_H
#define ZOZOZCERTIFICATEEXPORT_H

#include "certificateexport.h"

// The execution face's certificate files through the certificate data export.
class ZozozCertificateExport : public CertificateExport
{
public:
    void exportProDisziplin(QObject* db, ReglementDB* reglement, StartErgebnisList& list, bool alleStarter) override;

    // Makes every CertificateExport::create a ZozozCertificateExport.
    static void registerFactory();
};

#endif
