#ifndef NETIMPORT_H
#define NETIMPORT_H

#include "meldeimporter.h"

struct NetStarter_t;

// The routine sheet received in a starter message, read as an entry: one club, its riders, one
// sheet and, for a sheet marked "Fehlt" or "Attest", one judges' result. It reads the record as
// received (big-endian) and never changes it, so handing it the same record again is harmless.
// The record is not owned and must stay valid while the importer is used.
class NetImport : public MeldeImporter
{
public:
    explicit NetImport(const NetStarter_t* starter = nullptr);

    void setStarter(const NetStarter_t* starter);

    int getReglementVersion() override;
    bool ImportWertungen(QPtrList<Wertung_t*>& wertungen) override;
    bool ImportVereine(QPtrList<Verein_t*>& vereine) override;
    int getStartNummer() override;
    bool ImportSportler(QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine) override;
    bool ImportStarter(
        QPtrList<Starter_t*>& starter, QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine) override;

    bool isOutOfCompetition() const;

    // The year two-digit birth years are placed by; 0 (the default) takes the clock's year.
    void setCurrentYear(int year);

private:
    const NetStarter_t* m_starter = nullptr;
    int m_currentYear = 0;
};

#endif
