/*
 * Connects certificate export to the CertificateExport interface: the registered factory makes a
 * new exporter, which passes its arguments unchanged to ZozozUrkundenExport.
 */
#include "zozozcertificateexport.h"

#include "office_documents/zozozurkundenexport.h"

void ZozozCertificateExport::exportProDisziplin(
    QObject* db, ReglementDB* reglement, StartErgebnisList& list, bool alleStarter)
{
    ZozozUrkundenExport::exportProDisziplin(db, reglement, list, alleStarter);
}

void ZozozCertificateExport::registerFactory()
{
    CertificateExport::factory() = [] { return static_cast<CertificateExport*>(new ZozozCertificateExport); };
}
