#ifndef MELDELISTEDB_H
#define MELDELISTEDB_H

#include "addressdb.h"

#include <QHash>

#include <cstdint>

struct Team_t;

// One entry with its routine sheet. A plain record, copied and compared byte for byte: always
// start from a zero-filled one (Starter_t s = Starter_t();).
struct Starter_t
{
    int32_t ID;
    // Negative: a start community represented by the club -Verein.
    int32_t Verein;
    char WbName[64];
    int32_t s0, s1, s2, s3, s4, s5;
    uint32_t Prufsumme;
    int32_t PbDatum;
    char PbOrt[32];
    int32_t m_w;
    int32_t Diszi;
    int32_t AK;
    uint16_t Bestleistung;
    uint16_t aufgestellt;
    char u[30][8];
    // One bit per routine-sheet check that failed / that ran; never stored.
    uint32_t errorFlags;
    uint32_t checkFlags;
    // Filled on every read; never stored.
    int32_t Startnummer;
    int32_t teamID;

    // Athlete id of slot i (0..5); 0 outside.
    int slot(int i) const;
    void setSlot(int i, int id);
    void fromTeam(const Team_t& team);
};

// A team of a team discipline; its best values are shared by the entries that belong to it.
struct Team_t
{
    int32_t ID;
    int32_t s0, s1, s2, s3, s4, s5;
    int32_t Diszi;
    char Name[32];
    char UCIName[4];
    int32_t BestDatum;
    char BestOrt[32];
    uint16_t Best;
    int32_t m_w;
    int32_t ak;
    int32_t r1, r2;

    int slot(int i) const;
    void setSlot(int i, int id);
    void fromStarter(const Starter_t& starter);
};

class MeldeListeDB : public AddressDB
{
    Q_OBJECT

public:
    MeldeListeDB();

    bool setupDatabase() override;
    bool removeVerein(int ID) override;
    bool removeSportler(int ID) override;
    int joinSportler(int a, int b) override;
    bool upgradeDatabase() override;
    // 1 written, 0 failed or refused.
    virtual int updateStarter(Starter_t* starter);
    // Deletes the sheet with everything the classes of the chain keep for it, in one transaction:
    // false and nothing deleted when any part fails or is refused; the removal is signalled after
    // the commit.
    bool removeStarter(int ID);
    virtual int getStartNrByWbId(int ID);
    // The start numbers getStartNrByWbId gives, of every sheet that has one (not 0), by sheet id:
    // long lists read them at once instead of sheet by sheet. Entries alone number nothing.
    virtual QHash<int, int> getStartNumbers();
    // Set while the network engine stores a sheet a Chief sent with its results: that routine was
    // ridden as sent, so receivers of starterHook let it pass and never ask in the result path.
    bool engineWrite = false;

    // Order: 0 none, 1 Diszi, 2 AK, 3 aufgestellt, 4 Bestleistung, 5 ID.
    bool getStarter(QPtrList<Starter_t*>& list, const Starter_t* filter, int order);
    bool getStarterByID(Starter_t& out, int id);
    bool getStarterByCombinedID(QPtrList<Starter_t*>& list, int combinedID, int order);
    bool getStarterByTeam(QPtrList<Starter_t*>& list, int teamID, int order);
    // ok (when given) tells a failed count from no entries.
    int countStarter(bool* ok = nullptr);
    int insertStarter(Starter_t* starter);
    bool setWbName(int ID, const QString& name);

    // True when at least one team was read.
    bool getTeams(QPtrList<Team_t*>& list, const Team_t* filter);
    bool getTeamsByDiszi(QPtrList<Team_t*>& list, int Diszi);
    bool getTeamByID(Team_t& out, int id);
    int insertTeam(Team_t* team);
    bool updateTeam(Team_t* team);
    bool removeTeam(int ID);

signals:
    // Emitted before an entry is written; a receiver may change the entry or clear ok to refuse it.
    void starterHook(Starter_t& starter, bool& ok);
    void signalStarterChanged(int ID);
    void signalStarterRemoved(int ID);
    void signalTeamChanged(int ID);
    void signalTeamRemoved(int ID);

protected:
    // The steps of updateStarter, for writers that put the sheet into a transaction of their own:
    // the hook (which may change or refuse the sheet; never run it inside a transaction, a receiver
    // may ask the user), the write, and the change signals (only after the commit).
    bool acceptStarter(Starter_t* starter);
    // stored, when given, receives the row as a read of it gives it back (without the team's values).
    bool writeStarter(Starter_t* starter, bool insert, QStringList* stored = nullptr);
    void announceStarter(const Starter_t& starter);
    // The deletes of removeStarter, run inside its transaction; each class of the chain adds the
    // rows it keeps for the sheet. False (lastError set) refuses the removal.
    virtual bool removeStarterRows(int ID);

private:
    auto readStarter()
    {
        return [this](QPtrList<Starter_t*>& l, const Starter_t* f) { return getStarter(l, f, 0); };
    }
    auto readTeams()
    {
        return [this](QPtrList<Team_t*>& l, const Team_t* f) { return getTeams(l, f); };
    }
    bool writeTeam(Team_t* team, bool insert);
    // Whether any entry or any team holds the athlete; false with lastError set when the check failed.
    bool athleteUsed(const char* table, int ID, bool& used);
};

#endif
