#ifndef ADDRESSDB_H
#define ADDRESSDB_H

#include "lumodb.h"
#include "qptrlist.h"

#include <QDate>
#include <QHash>
#include <QString>

struct Starter_t;

// A club. Field order is the in-memory layout other modules copy; it differs from the column order.
struct Verein_t
{
    int ID;
    char Name[32];
    char Verband[32];
    char Nation[4];
    char Nummer[16];
    char Fachwart[32];
    char PLZ[10];
    char Ort[32];
    char Str[32];
    char Tel[32];
    char Fax[32];
    char Email[64];
};

// An athlete. Jahrgang is a bare birth year within -2999..2999, else the birth date as time_t at 12:00 UTC.
struct Sportler_t
{
    int Verein;
    int ID;
    int Jahrgang;
    char Lizenz[12];
    char Vorname[32];
    char Nachname[32];
    int m_w;
    char PLZ[8];
    char Ort[32];
    char Str[32];
    char Tel[32];
    char Email[64];
    char Nation[4];

    int getJahrgang() const;
    // Points into a buffer that the next call overwrites.
    const char* getGeburtsdatumText(bool full) const;
    bool checkUCI(bool silent);
};

struct Namen_t
{
    int ID;
    char NAME[64];
};

// A competition as the office and the network exchange it.
struct Wettkampf_t
{
    QDate Datum;
    QString Ort;
    QString Veranstalter;
    QString Name;
};

// A stored competition: its row id with the competition's data.
struct WettkampfEintrag_t : public Wettkampf_t
{
    int ID = 0;
};

class AddressDB : public LumoDB
{
    Q_OBJECT

public:
    AddressDB();

    bool setupDatabase() override;
    virtual bool removeVerein(int id);
    virtual bool removeSportler(int id);
    virtual int joinSportler(int id1, int id2);
    virtual bool removeWettkampf(int id);
    virtual bool upgradeDatabase();

    bool getNamen(QPtrList<Namen_t*>& list);
    int insertName(Namen_t* name);
    bool updateName(Namen_t* name);
    bool removeName(int id);

    bool getVereine(QPtrList<Verein_t*>& list, const Verein_t* filter, int order);
    bool getVereinByID(Verein_t* club, int id);
    int insertVerein(Verein_t* club);
    bool updateVerein(Verein_t* club);
    bool deleteAllVereine();

    bool getSportler(QPtrList<Sportler_t*>& list, const Sportler_t* filter, int order);
    bool getSportlerByID(Sportler_t* athlete, int id);
    // The club of every athlete, by athlete ID, as the athletes' reads give both.
    bool getSportlerVereine(QHash<int, int>& clubs);
    // While on, athletes read by id are kept and given again without a query: for a stretch of
    // reads in which nothing writes athletes (the name and the checks of one imported sheet read
    // each of its riders three times). Switching off, and any athlete written or removed, forgets
    // them.
    void keepSportlerReads(bool on);
    int insertSportler(Sportler_t* athlete);
    bool updateSportler(Sportler_t* athlete);

    bool getWettkampf(QPtrList<WettkampfEintrag_t*>& list, const WettkampfEintrag_t* filter);
    bool getWettkampfByID(WettkampfEintrag_t* competition, int id);
    int insertWettkampf(WettkampfEintrag_t* competition);
    bool updateWettkampf(WettkampfEintrag_t* competition);

    // Rebuilds the sheet name of an entry from its athletes and clubs; reads only.
    void buildWbName(Starter_t* s);

    static QString labelText(int index);

    // Set by every joinSportler: true when both ids were given and the higher one was removed.
    bool joining = false;

signals:
    void signalNameChanged(int ID);
    void signalVereinChanged(int ID);
    void signalSportlerChanged(int ID);
    void signalNameRemoved(int ID);
    void signalVereinRemoved(int ID);
    void signalSportlerRemoved(int ID);
    void signalWettkampfChanged(int ID);
    void signalWettkampfRemoved(int ID);

protected:
    // Reads the one row of id through a list query into out; false unless exactly one row came.
    // Id 0 is refused with the index error.
    template <class R, class ListQuery> bool fetchByID(R* out, int id, ListQuery read)
    {
        if (id == 0) {
            lastError = errorText(ErrBadIndex);
            return false;
        }
        R filter = R();
        filter.ID = id;
        QPtrList<R*> list;
        if (!read(list, &filter) || list.count() != 1)
            return false;
        *out = *list.at(0);
        return true;
    }
    // Reads the one row of id through a fixed statement with one placeholder; false unless exactly
    // one row came. Id 0 is refused with the index error.
    bool readByID(const char* sql, int id, QStringList& row);
    // Refuses an id below 1 for an update, naming the operation in the error text.
    bool updateIndexValid(int id, const char* operation);
    // Runs a fixed statement whose one value is the row id; id 0 is refused.
    bool execForID(const char* sql, int id);

private:
    bool keepReads = false;
    QHash<int, Sportler_t> keptSportler;
};

#endif
