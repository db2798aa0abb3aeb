#ifndef ZOZOZRESULTFILE_H
#define ZOZOZRESULTFILE_H

#include "office/zozozwaitingresults.h"

#include <QHash>
#include <QString>
#include <functional>

class ReglementDB;
class VararazavIzidaDB;

// The open file's part of taking a Chief's result, as the office network engine takes every one it
// is delivered or keeps: whether the file can be written now, what it holds of the start number (its
// sheet, and whether it holds the result as it came), and the write, with the Chief's corrected
// exercises. Which Chief may send for which starter is the engine's to judge, between the file's
// reads of the floors in use and of the start number's sheet.
class ZozozResultFile
{
public:
    using Outcome = ZozozWaitingResults::Outcome;
    using Copy = ZozozWaitingResults::Copy;

    struct Taken
    {
        Outcome outcome = Outcome::Rejected;
        // Why it waits or was not written; for Rejected, the box that says why.
        QString reason;
        // A store was tried on a file that could be written (the waiting results' next round waits
        // for its time).
        bool tried = false;
        // Stored or the same: the sheet as the file holds it now.
        int WbID = 0;
        Starter_t sheet = Starter_t();
    };
    // The engine's judgement of the Chief for the floors the file has in use: true goes on, false
    // ends there with what taken was given (a refusal's box, a wait and its reason).
    using Judge = std::function<bool(int floors, Taken& taken)>;
    // Runs before (true) and after (false) the write of a sheet whose exercises the Chief corrected.
    using SheetWrite = std::function<void(bool before)>;

    // Takes the result into db's open file: db may be null (nothing is open). copy: which copy the
    // refusal's box is about.
    static Taken take(VararazavIzidaDB* db, ReglementDB* reglement, const ReceivedResult& result, Copy copy,
        const Judge& judge, const SheetWrite& sheetWrite = {});
    // What a refused result's box adds: it stays out of the result list. A kept one whose Chief has
    // given it up was never acknowledged: its Chief shows it as not delivered, and is to send it
    // again once it can be taken, which a Chief set aside never is.
    static QString refusedSuffix(const ReceivedResult& result, Copy copy, bool setAside = false);
    // The stored results of a sheet in any competition; false when they cannot be read.
    static bool readResults(VararazavIzidaDB* db, int WbID, WertungList& list);
    // What the open file holds of the Chiefs' results in the competition: for each start number, a
    // text of its panels' results that tells one result from another (not who announced or wrote it,
    // nor when). False when it cannot be read now.
    static bool held(VararazavIzidaDB* db, QHash<int, QString>& byStartNr);
    // A read or write that failed because another program holds the file, because the file cannot be
    // used until it is opened again (moved or replaced on disk, say), or because it cannot be reached
    // for now: nothing is known of what the file holds, and nothing was written.
    static bool unread(VararazavIzidaDB* db, bool ok);
};

#endif
