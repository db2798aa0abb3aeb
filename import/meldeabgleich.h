#ifndef MELDEABGLEICH_H
#define MELDEABGLEICH_H

#include "core/meldelistedb.h"
#include "core/qptrlist.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

// What an import brought against the sheets stored before it: an imported sheet may be a change
// of a stored entry rather than a new one. Before the competition a stored entry takes over the
// contents of an imported sheet that changes it, when the caller agrees, and the imported sheet
// goes (reconcile). During the competition only the selected sheet may take over an imported one,
// and every imported sheet goes again (takeOverLateChange). The questions are the caller's: it
// answers them through the hooks. Only sheets added after noteStored are ever compared, replaced
// or removed.
class MeldeAbgleich
{
public:
    enum Failure {
        NotReplaced, // the stored sheet could not take over the imported one; both stay
        NotRemoved, // the imported sheet stays beside the stored one that took it over
        NotChanged // the selected sheet could not take over a late change
    };

    explicit MeldeAbgleich(MeldeListeDB* db);

    // Whether an imported sheet is a change of a stored one: the same rider, the same two riders
    // in either order, or for the team disciplines the same club and sheet name.
    static bool sameEntry(const Starter_t& stored, const Starter_t& imported);
    // Whether an imported sheet is the late change of the selected one: also the same age class,
    // and a pair's riders in the same order (the order is what the judges see); a team by its club.
    static bool lateChangeMatches(const Starter_t& selected, const Starter_t& imported);

    // Reads the sheets stored now, before the import runs.
    bool noteStored();

    // For every imported sheet of ids, in that order: the first stored sheet of the same entry whose
    // replacement is accepted takes over its contents, keeping its own ID and age class, and the
    // imported sheet is removed. Answers the IDs the import leaves, in the same order: the stored
    // sheet's where one took over, else the imported sheet's.
    QList<int> reconcile(const QList<int>& ids);

    // Every imported sheet of ids that is a late change of selected may change it (raised points
    // only when accepted), keeping selected's ID; every imported sheet is removed again. selected
    // then holds what was stored; answers whether a change was taken over.
    bool takeOverLateChange(Starter_t& selected, const QList<int>& ids);

    // Asked for a stored sheet of the same entry: may it take over the imported one?
    std::function<bool(const Starter_t& stored, const Starter_t& imported)> acceptReplacement;
    // Asked when a late change raises the declared points of a sheet that had some.
    std::function<bool(const Starter_t& selected, const Starter_t& imported)> acceptRaisedPoints;
    // Told when the database refused a write; sheet is the one the failure is about.
    std::function<void(Failure failure, const Starter_t& sheet, const QString& error)> refused;

private:
    // The stored sheet that took over imported, or 0 when it stays as it is.
    int replaceOld(const Starter_t& imported);
    bool isImported(int id) const { return id > 0 && !storedIds.contains(id); }
    void tellRefused(Failure failure, const Starter_t& sheet);

    MeldeListeDB* db; // not owned
    QPtrList<Starter_t*> stored;
    QSet<int> storedIds;
};

#endif
