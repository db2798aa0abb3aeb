/*
 * Compares the sheets an import has just stored with those that were there before it, and moves
 * contents from new rows to old ones. noteStored has to run before the import, because its
 * snapshot of sheets and IDs is what later tells an imported row from an older one. After the
 * import, reconcile or takeOverLateChange reads each new row by its ID, asks the caller's hook
 * where one is needed and writes the contents under the old ID before the new row is removed.
 */
#include "meldeabgleich.h"

#include <QDebug>
#include <cstring>

MeldeAbgleich::MeldeAbgleich(MeldeListeDB* database)
    : db(database)
{
    stored.setAutoDelete(true);
}

// The age class is not compared, so a sheet that differs only in it still matches; replaceOld then
// keeps the stored class. A discipline below 1 matches nothing.
bool MeldeAbgleich::sameEntry(const Starter_t& old, const Starter_t& fresh)
{
    if (old.m_w != fresh.m_w || old.Diszi != fresh.Diszi)
        return false;
    switch (fresh.Diszi) {
    case 1:
        return old.s0 == fresh.s0;
    case 2:
        return (old.s0 == fresh.s0 && old.s1 == fresh.s1) || (old.s0 == fresh.s1 && old.s1 == fresh.s0);
    default:
        return fresh.Diszi >= 3 && old.Verein == fresh.Verein
            && qstrncmp(old.WbName, fresh.WbName, sizeof old.WbName) == 0;
    }
}

bool MeldeAbgleich::lateChangeMatches(const Starter_t& old, const Starter_t& fresh)
{
    if (old.m_w != fresh.m_w || old.Diszi != fresh.Diszi || old.AK != fresh.AK)
        return false;
    switch (fresh.Diszi) {
    case 1:
        return old.s0 == fresh.s0;
    case 2:
        return old.s0 == fresh.s0 && old.s1 == fresh.s1;
    default:
        return fresh.Diszi >= 3 && old.Verein == fresh.Verein;
    }
}

bool MeldeAbgleich::noteStored()
{
    storedIds.clear();
    // After a false answer storedIds is empty and isImported would take any positive ID for an
    // imported one, so the caller must not go on to compare.
    if (!db || !db->getStarter(stored, nullptr, 0))
        return false;
    for (const Starter_t* s : qAsConst(stored))
        storedIds.insert(s->ID);
    return true;
}

void MeldeAbgleich::tellRefused(Failure failure, const Starter_t& sheet)
{
    if (refused)
        refused(failure, sheet, db->lastError);
    else
        qWarning("MeldeAbgleich: sheet %d: %s", sheet.ID, qUtf8Printable(db->lastError));
}

QList<int> MeldeAbgleich::reconcile(const QList<int>& ids)
{
    QList<int> left;
    for (int id : ids) {
        Starter_t fresh = Starter_t();
        if (!isImported(id) || !db->getStarterByID(fresh, id))
            continue;
        const int replaced = replaceOld(fresh);
        left << (replaced > 0 ? replaced : id);
    }
    return left;
}

int MeldeAbgleich::replaceOld(const Starter_t& fresh)
{
    for (Starter_t* old : stored) {
        if (!old || !sameEntry(*old, fresh) || !acceptReplacement || !acceptReplacement(*old, fresh))
            continue;
        Starter_t replacement = fresh;
        replacement.ID = old->ID;
        replacement.AK = old->AK;
        // The imported sheet goes only once the stored one holds its contents: a refused write keeps both.
        if (db->updateStarter(&replacement) != 1) {
            tellRefused(NotReplaced, fresh);
            return 0;
        }
        *old = replacement;
        // The stored row already has the new contents here, so a failed removal is only reported
        // and the stored ID is still answered.
        if (!db->removeStarter(fresh.ID))
            tellRefused(NotRemoved, fresh);
        return old->ID;
    }
    return 0;
}

bool MeldeAbgleich::takeOverLateChange(Starter_t& selected, const QList<int>& ids)
{
    bool takenOver = false;
    for (int u : ids) {
        if (u == selected.ID || !isImported(u))
            continue;
        Starter_t fresh = Starter_t();
        if (db->getStarterByID(fresh, u) && lateChangeMatches(selected, fresh)) {
            // From 5000 to 5200 is a raise and needs the hook's yes; from 5000 to 4800, or from 0
            // to 5200, needs none. Without a hook a raise is declined.
            const bool raised = selected.aufgestellt != 0 && selected.aufgestellt < fresh.aufgestellt;
            if (!raised || (acceptRaisedPoints && acceptRaisedPoints(selected, fresh))) {
                Starter_t replacement = fresh;
                replacement.ID = selected.ID;
                // A refused write (results stored, the hook's No) is no take-over.
                if (db->updateStarter(&replacement) == 1) {
                    // Later IDs of the list are compared with the contents just taken over.
                    selected = replacement;
                    takenOver = true;
                } else {
                    tellRefused(NotChanged, selected);
                }
            }
        }
        // The import never leaves a new sheet behind.
        if (!db->removeStarter(u))
            qWarning("importLastChange: imported sheet %d stays: %s", u, qUtf8Printable(db->lastError));
    }
    return takenOver;
}
