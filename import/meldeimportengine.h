#ifndef MELDEIMPORTENGINE_H
#define MELDEIMPORTENGINE_H

#include "core/addressdb.h"
#include "core/meldelistedb.h"
#include "core/qptrlist.h"

#include <QList>
#include <QObject>
#include <QString>

class MeldeImporter;
class ReglementDB;

// One import: asks an importer for clubs, athletes and routine sheets, finds what the database
// already holds, stores what is new, checks every sheet against the rule book and reports.
// Writes go in batches, one transaction each, since every commit waits for the disk: commit
// grouping for durability only, as with LumoCommitGroup (a refused row takes no other back). A
// batch is committed before anything runs the event loop (a box, an editor), because results
// arriving meanwhile are stored on the same connection. The import dialog derives from it and
// replaces the hooks by the editors.
class MeldeImportEngine : public QObject
{
    Q_OBJECT

public:
    MeldeImportEngine();
    ~MeldeImportEngine() override;

    // True when the run got through all sheets. keepNames keeps the sheet names the entry brings;
    // askStartNumber enters every sheet in the start list under the entry's or an asked number.
    bool importMeldung(MeldeImporter* importer, MeldeListeDB* db, ReglementDB* reglement, bool keepNames,
        bool askStartNumber, bool silent);

    // The stored sheets that look like the filter (club, sex, discipline, age class, points,
    // athletes, then the same name); all stored sheets without a filter.
    bool getStarter(MeldeListeDB* db, QPtrList<Starter_t*>& list, const Starter_t* filter, int order);
    // Whether a stored sheet is one getStarter would give for the imported one.
    static bool sameSheet(const Starter_t& stored, const Starter_t& imported);
    void setVereinNation();
    void updateSportlerUci(int id, const Sportler_t& imported, MeldeListeDB* db);
    void checkAnsprechpartner(int id, const Verein_t& imported, MeldeListeDB* db);
    // 1 nothing asked, 2 athletes only, 3 cancelled.
    int checkReglement(ReglementDB* reglement, int fileYear);

    QString errorText;
    // The contact address the last run's source names (MeldeImporter::contactEmail).
    QString contactEmail;
    bool silent = false;
    bool interactive = false;
    bool askContactChange = false;
    QPtrList<Verein_t*> clubs;
    QPtrList<Sportler_t*> athletes;
    QPtrList<Starter_t*> starters;
    QList<int> importedIds;

public slots:
    // The hooks. Afterwards the record's ID holds its database id, or 0 or less (club, athlete:
    // the run stops; sheet: not stored).
    virtual void editVerein(MeldeListeDB* db, Verein_t& verein);
    virtual void incompleteSportler(MeldeListeDB* db, Sportler_t& sportler);
    virtual void editSportler(MeldeListeDB* db, Sportler_t& sportler);
    virtual void rejectedStarter(MeldeListeDB* db, ReglementDB* reglement, Starter_t& starter);
    virtual void editStarter(MeldeListeDB* db, ReglementDB* reglement, Starter_t& starter);

protected:
    // Closes the open batch; called before every hook and, through the prompt service, before
    // every box.
    void commitBatch();

private:
    enum Kind { KindVerein, KindSportler, KindStarter, KindStartlist };
    struct Written
    {
        Kind kind;
        int id;
        bool inserted;
    };

    void openBatch();
    // After one write inside the run: true when the rows written so far are still there.
    bool afterWrite(bool ok, Kind kind, int id, bool inserted);
    void batchLost();
    void counted(const Written& w);
    QString storedText() const;
    void rulesYearBox(ReglementDB* reglement, int fileYear);

    MeldeListeDB* m_db = nullptr;
    bool m_batchOpen = false;
    bool m_lost = false;
    QList<Written> m_pending;
    int m_newClubs = 0;
    int m_newAthletes = 0;
    int m_newSheets = 0;
    QString m_report;
};

#endif
