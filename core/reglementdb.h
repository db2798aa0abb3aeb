#ifndef REGLEMENTDB_H
#define REGLEMENTDB_H

#include "lumodb.h"
#include "lumodbstring.h"
#include "qptrlist.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

// One exercise of the catalogue.
struct Uebung_t
{
    char Nr[8]; // four digits and one or two lower-case letters
    char Text[128];
    double Ziffer; // value in points
};
typedef QPtrList<Uebung_t*> UebungenList;

// Filter of ReglementDB::getUebungen. Zero the whole record and fill what is needed; a zero
// field is not used.
struct UebungFilter_t
{
    char Nr[8]; // number prefix; seven characters select the first six exactly
    int gruppe; // used when Nr is empty: the leading digit, 1..7
    char Text[132]; // part of the exercise text (at most 128 bytes are used)
    double minZiffer;
    double maxZiffer;
    double ziffer; // exact value; takes precedence over the bounds
};

// One age-class row. anzahl 0 is an ordinary class; a positive anzahl is the number of riders
// of one sheet that the row may admit.
struct Altersklasse_t
{
    int ak; // 1..7, 0 when the file holds no valid code
    int minAlter;
    int maxAlter;
    int anzahl;
    char nameM[32]; // name for male and mixed sheets
    char nameW[32]; // name for female sheets
};

struct Disziplin_t
{
    int art; // DISZIPLINART
    char name[64];
};

// An exercise that must be followed by one of up to six exercise groups (0: none).
struct Folgeuebung_t
{
    char Nr[8];
    qint16 folge[6];
};

struct Taktisch_t
{
    char Nr[8];
    int anzahl;
    int ziffer; // hundredths
};

// A standing-turn or single-exercise entry: an exercise number or its leading part, matched
// against the codes of a sheet as a prefix.
struct UebungsNr_t
{
    char Nr[8];
};

// The rule book: a read-only SQLite file with the exercise catalogue and the rules about
// routine sheets. It never writes the file; it reads, caches and answers. Queries of a file
// that is not a rule book fail, and the built-in fallbacks take over.
class ReglementDB : public LumoDB
{
public:
    ReglementDB();
    ~ReglementDB() override;

    bool setupDatabase() override;

    // The rules from 2008 on apply: the rule book is dated after 2007.
    bool isNewReglement();
    int getValidityYears();
    // The version text and the last day of validity: "<version> - 31.12.<year>".
    QString getVersionText();

    // Empties the list, makes it owning and fills it, ordered by number. Null filter: all.
    bool getUebungen(UebungenList& list, const UebungFilter_t* filter = nullptr);
    // Maximum number of exercises, with the built-in table where the rule book gives none;
    // -1 for a discipline without one. The one-wheel limits (0: none) go to the outputs given.
    int getMaxUebungen(int diszi, int ak, int* maxEinRad = nullptr, int* minEinRad = nullptr);
    // Fill the entries of the discipline; answer the allowed count, 0 when the rule book sets
    // none, -1 when the query failed.
    int getStanddrehungen(QPtrList<UebungsNr_t*>& list, int diszi);
    int getEinzeln(QPtrList<UebungsNr_t*>& list, int diszi);
    // diszi 0: one row of the age class from any discipline. Otherwise the rows of the
    // discipline and those valid in every discipline, in file order; ak 0: all classes.
    void getAltersklassen(QPtrList<Altersklasse_t*>& list, int diszi, int ak);
    // The disciplines ordered by art, owned by this object and valid until the next opening;
    // the six built-in ones when the file has none.
    QPtrList<Disziplin_t*>& getDisziplinen();
    // One entry per discipline, age class and sex (female first), keyed by combinedID.
    void getCombinedIDList(QPtrList<LumoDBString*>& list);
    QString getDisziAkText(int diszi, int sex, int ak);
    QString getCombinedIDText(int combinedID);
    bool getUebergaenge(QPtrList<Folgeuebung_t*>& list, int diszi);
    bool getTaktisch(QPtrList<Taktisch_t*>& list, const char* nr);

    // While on, each answer is kept by its query and values: an import checks thousands of sheets
    // against the same few rows, and every query of the file pays for its locks. Off (and every
    // opening) empties the cache.
    void setQueryCache(bool on);

private:
    bool cachedQuery(const char* sql, const QVariantList& values, LumoDBResult& result);

    int rulesYearOf();
    int readNrList(QPtrList<UebungsNr_t*>& list, int diszi, const char* table, const char* caller);

    QPtrList<Disziplin_t*> disziplinen;
    bool reloadDisziplinen;
    int rulesYear; // -1 not read yet, 0 no valid date
    bool cacheQueries = false;
    QHash<QByteArray, LumoDBResult> queryCache;
};

// Base points of a routine: 200 under the old rules, else (and without a rule book) 0.
int getGrundpunktzahl(ReglementDB* reglement);
// Riders of one sheet of the discipline; 0 for an unknown discipline.
int getSportlerAnzahl(int diszi);

#endif
