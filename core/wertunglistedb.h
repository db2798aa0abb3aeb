#ifndef WERTUNGLISTEDB_H
#define WERTUNGLISTEDB_H

#include "meldelistedb.h"
#include "qptrlist.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVector>

// Times row of one result: riding time in seconds and six values stored as they come.
struct Zeiten_t
{
    quint16 total;
    qint8 u1;
    qint8 u2;
    qint8 u3;
    qint8 u4;
    qint8 u5;
    qint8 u6;
};
static_assert(sizeof(Zeiten_t) == 8, "Zeiten_t layout");

// One group of five mark bytes: numbers of execution marks X, W, S, O (0.2, 0.5, 1.0, 2.0 points) and the
// difficulty deduction P in percent. Manual scoring keeps a 16-bit value in X (high) and W (low) instead.
struct WertungMarks_t
{
    quint8 X;
    quint8 W;
    quint8 S;
    quint8 O;
    quint8 P;
};
static_assert(sizeof(WertungMarks_t) == 5, "WertungMarks_t layout");

// A tactical entry: points in hundredths, the exercise row it belongs to, its count.
struct WertungTaktisch_t
{
    qint32 PKT;
    quint8 LFD;
    quint8 CNT;
};
static_assert(sizeof(WertungTaktisch_t) == 8, "WertungTaktisch_t layout");

// One judging panel's result for one routine sheet in one competition (table wertung).
struct Wertung_t
{
    enum { ExerciseRows = 30, StartGroup = 30, EndGroup = 31, MarkGroups = 32, TaktischCount = 9 };

    qint32 ID; // 0 or less: not stored yet
    qint32 WbID;
    qint32 WettID; // 0: outside any competition
    qint32 Startnummer;
    qint32 timeStamp; // seconds since 1970 UTC
    qint32 State; // 4 scored, 5 "Attest", 6 "Fehlt"
    qint32 Gericht; // panel 1..3
    char Ansager[32];
    char Schreiber[32];
    char Obmann[32];
    qint32 AbzugSchw;
    qint32 AbzugAusf;
    // Index 0..29: exercise rows 1..30; StartGroup: A_X..A_O; EndGroup: E_X..E_O (their P has no column).
    WertungMarks_t marks[MarkGroups];
    WertungTaktisch_t taktisch[TaktischCount];
    Zeiten_t zeiten; // filled by every read; lives in table zeiten
};
static_assert(sizeof(Wertung_t) == 372, "Wertung_t layout");

typedef QPtrList<Wertung_t*> WertungList;

// What the results of one routine sheet say about its start.
enum class SheetResult { NotScored, Scored, Attest, Fehlt };

// The one rule for which results of a sheet in one competition count and what they say; the result
// list, the sheet's verdict and the reads that drop duplicates all take it from here. Of each panel
// 1..3 the newest result with a state of 4 or more counts, of equal time stamps the one fed later
// (results are fed in the order of their row ids); the highest counted panel decides: 5 "Attest",
// 6 "Fehlt", any other state a score.
class PanelVerdict
{
public:
    // Feeds the next result; true when it now counts for its panel, in place of the one before.
    bool add(int gericht, int state, qint32 timeStamp);
    // Whether panel gericht (1..3) has a counted result, and that result's time stamp.
    bool counts(int gericht) const;
    qint32 timeStamp(int gericht) const;
    SheetResult result() const;
    // The panel that decides (the highest counted one), 0 without any; its result's time stamp.
    int deciding() const;
    qint32 decidingTimeStamp() const;

private:
    struct Panel
    {
        bool counted;
        int state;
        qint32 timeStamp;
    };

    Panel panels[3] = {};
};

// Of one stored result what a view of all sheets needs: whose it is, when, by which panel, and its state.
struct WertungHead
{
    qint32 ID;
    qint32 WbID;
    qint32 WettID;
    qint32 timeStamp;
    qint32 State;
    qint32 Gericht;
};

// Stored name of a team (table mannschaft): the athletes who ride together and the discipline.
struct Mannschaft_t
{
    qint32 s[6];
    qint32 Diszi;
    char Name[32];
};

class LumoLockWait;
class StartErgebnisList;

class WertungListeDB : public MeldeListeDB
{
    Q_OBJECT

public:
    enum { Magic = 640112 };

    WertungListeDB();

    bool setupDatabase() override;
    bool removeWettkampf(int ID) override;
    bool upgradeDatabase() override;
    int updateStarter(Starter_t* s) override;
    int getStartNrByWbId(int WbID) override;
    // The start numbers getStartNrByWbId gives, of every sheet that has one (not 0), by sheet id:
    // the lists of a whole competition read them at once instead of sheet by sheet.
    QHash<int, int> getStartNumbers() override;
    // Filter: null all rows; ID != 0 that row; else WbID > 0 that sheet (and WettID >= 0 that
    // competition); else WettID >= 0 that competition; else all. Each record comes with its times row.
    virtual bool getWertung(WertungList& list, const Wertung_t* filter);
    // The results of sheet WbID in competition WettID (-1: in any competition).
    bool getSheetResults(WertungList& list, int WbID, int WettID = -1);
    // Every stored result of sheet WbID in any competition, in row order: also those a subclass's
    // read leaves out behind a newer one of their panel.
    bool getStoredResults(WertungList& list, int WbID);
    // The heads of every stored result, as getWertung without filter gives the results: what a view
    // of all sheets needs, read at once.
    virtual bool getWertungHeads(QVector<WertungHead>& heads);

    // A sheet's verdict from its results in their stored order: in each competition as the result
    // list decides it (PanelVerdict); a score in any competition makes the sheet scored, since it
    // was ridden; of absences in several competitions the newest decides, of the same second the
    // later row (the higher id).
    static SheetResult sheetResult(const WertungList& results);
    // sheetResult of every sheet the heads name, each over its heads in their order.
    static QHash<int, SheetResult> sheetResults(const QVector<WertungHead>& heads);
    // What one result says by its state alone.
    static SheetResult stateResult(int state);
    // The same for sheet WbID in competition WettID (-1: any), over every stored result of it.
    SheetResult sheetResult(int WbID, int WettID = -1);
    static bool isAbsent(SheetResult r) { return r == SheetResult::Attest || r == SheetResult::Fehlt; }
    // Whether a sheet of that verdict may be marked absent: a score is never overwritten by an absence.
    static bool mayMarkAbsent(SheetResult r) { return r != SheetResult::Scored; }
    // The results of sheet WbID in competition WettID (-1: in any) that the result list counts: of
    // each panel the one PanelVerdict chooses from every stored row, in panel order (by competition
    // first when several are read). What a judges' sheet prints, so that it never contradicts the list.
    bool getCountedResults(WertungList& list, int WbID, int WettID);

    enum class AbsenceMark { Marked, Scored, Failed };
    // Marks sheet WbID absent with state (5 Attest, 6 Fehlt), all or nothing, without touching a
    // score: a scored sheet (mayMarkAbsent) is refused with Scored and nothing written. Otherwise
    // every absence row of the sheet takes the state where it is, and when competition WettID holds
    // no counted result of the sheet, its first row (one without result) becomes, or a new row is
    // written as, the absence of panel 1 there. Failed: nothing written, lastError tells why. The
    // change signals follow the commit.
    AbsenceMark markAbsent(int WbID, int WettID, int state);
    // The absence marks of several sheets changed at once (the entries administration): each sheet
    // of mark is marked absent with state as markAbsent marks it, or, when scored, left as it is;
    // each sheet of start starts after all, as an update of its unchanged entry lets it (its hook
    // runs first and may refuse it; its absence rows go, a score stays). All of it is one write,
    // which waits once for another program holding the file: false when it failed, with nothing
    // written, every sheet of start in stays and lastError telling why. The change signals follow
    // the commit.
    struct AbsenceChange
    {
        QVector<int> mark; // sheet ids
        int state = 6;
        QVector<int> start; // sheet ids
        // Filled in: of mark those marked and those left unchanged since they are scored; of start
        // those that start now and those that stay as they were (refused).
        QVector<int> marked;
        QVector<int> scored;
        QVector<int> started;
        QVector<int> stays;
        // Why the first of stays was refused.
        QString staysBecause;
    };
    // wait: its tries for a held file (the windows go on meanwhile); none waits in this thread.
    bool changeAbsence(int WettID, AbsenceChange& change, LumoLockWait* wait = nullptr);
    // The reserved points of an absence (PUNKTE_ATTEST, PUNKTE_FEHLT), otherwise the given ones.
    static int absencePoints(SheetResult r, int otherwise);
    static int absencePoints(int state, int otherwise);
    // A start's result from the counted panels' results (each the submitted points less both
    // deductions plus the tactical points): of two or three their sum and one hundredth divided by
    // their number, truncated toward zero (-0,03 and -0,01 give -0,01); of one its result; 0 of none.
    // What the result list ranks by, and so what every document shows as the start's result.
    static int panelMean(qint64 sum, int panels);

    int insertWertung(Wertung_t* w);
    bool updateWertung(Wertung_t* w);
    bool updateUebungsWertung(int ID, int row, quint8 X, quint8 W, quint8 S, quint8 O, quint8 P);
    bool removeWertung(int ID);
    // WbID > 0: the results of that sheet; otherwise all results. Their times rows go with them.
    bool deleteWertung(int WbID);
    bool getWertungByID(Wertung_t* out, int ID);
    // Replaces the stored results of sheet WbID in competition WettID by the given ones (their ID,
    // WbID and WettID are set, a time stamp of 0 becomes now) and, when sheet is given, writes the
    // sheet too: all in one transaction, so that a failed write leaves the old results and the old
    // sheet. Results of other competitions stay. The records read back as stored; every signal
    // follows a successful commit (the sheet's hook runs before the transaction).
    bool replaceWertungen(int WbID, int WettID, WertungList& wertungen, Starter_t* sheet = nullptr);
    bool getKampfrichterNamen(QStringList& names, int WettID);

    bool insertZeiten(int ID, const Zeiten_t* z);
    bool getZeiten(int ID, Zeiten_t* z);
    bool deleteZeiten(int ID);

    bool isOOC(int competition, int wb);
    void insertOOC(int competition, int wb);
    void removeOOC(int competition, int wb);
    void getOOC(int competition, QList<int>& wbs);

    void readMannschaften(QPtrList<Mannschaft_t*>& list, const Mannschaft_t* filter);
    bool collectMannschaften(QPtrList<Mannschaft_t*>& list, int Diszi);
    bool getMannschaften(QPtrList<Mannschaft_t*>& list, const Mannschaft_t* filter);
    bool getDisziMannschaften(QPtrList<Mannschaft_t*>& list, int Diszi);
    bool setMannschaftName(Mannschaft_t* m);

    bool deleteAllStarter();
    bool deleteAllSportler();

    // Start and result list of a competition: every sheet with a start number, its result over the
    // panels, category headers and places. combinedID 0 (or no valid key) lists all categories, an
    // empty verband all federations. These three live in the scoring library beside the list type.
    bool getErgebnisListe(StartErgebnisList& list, int competition, int combinedID, const QString& verband);
    bool getDisziErgebnisListe(
        StartErgebnisList& list, int competition, int Diszi, int AK, int m_w, const QString& verband);
    // Places within each category: ties share a place, out-of-competition starters come last.
    static void rankErgebnisListe(StartErgebnisList& list);

signals:
    void signalWertungChanged(int ID);
    void signalWertungRemoved(int ID);

protected:
    // Of the results of a read over several sheets or competitions, fed in row order, one of each
    // panel 1..3 within each sheet and competition: the one the result list counts (PanelVerdict).
    // With uncounted, a panel without such a result keeps its newest (of equal time stamps the first
    // read), and a group of one result keeps it whatever its panel. Groups keep the order in which
    // they were first met, a group's panels come in panel order.
    static QVector<Wertung_t*> perPanel(const QVector<Wertung_t*>& all, bool uncounted);
    static QVector<WertungHead*> perPanel(const QVector<WertungHead*>& all, bool uncounted);
    // The list reduced to perPanel of it; what goes is freed when the list owns it.
    static void keepPerPanel(WertungList& list, bool uncounted);
    // Refuses a sheet with results; takes its out-of-competition marks along.
    bool removeStarterRows(int ID) override;
    // Number of rows of table that match "where" (with its bound values), -1 when the query failed.
    int countWhere(const char* table, const char* where, const QVariantList& values);
    // True (refused) while a row matches or when that cannot be read; lastError is then refusal or
    // the query's error.
    bool refuseIfAny(const char* table, const char* where, const QVariantList& values, const QString& refusal);
    // First column of the first row of a query with one bound value; 0 without a row or on failure.
    int firstInt(const char* sql, const QVariant& value);

private:
    // The heads of the results the condition where (with its bound values; empty: all) selects, in
    // row order.
    bool readHeads(QVector<WertungHead>& heads, const char* where, const QVariantList& values);
    bool createTables();
    bool writeWertung(Wertung_t* w, qint64* newId);
    // Of sheet WbID's stored rows, those an update of its entry removes: its absence rows while the
    // sheet is absent (sheetResult), so that it starts after all; stays tells whether any row is
    // left then. False when the rows could not be read.
    bool absenceToRemove(int WbID, QVector<int>& remove, bool& stays);
    // Inside an open write: marks sheet WbID absent as markAbsent does, the ids of the rows written
    // added to written; a scored sheet is left as it is (scored). False when a read or write failed.
    bool markAbsentRows(int WbID, int WettID, int state, bool& scored, QVector<int>& written);
    // Inside an open write: writes the sheet and removes its absence rows while it is absent (read
    // again), or refuses (refused) when a score stays and the exercises changed. remove receives the
    // ids removed. False when a read or write failed.
    bool writeStarterDroppingAbsence(Starter_t* s, QVector<int>& remove, bool& refused);
    bool exercisesChanged(const Starter_t& s);
    // Deletes the result rows with these ids and their times rows.
    bool deleteRows(const QVector<int>& ids);
};

#endif
