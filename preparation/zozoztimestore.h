#ifndef ZOZOZTIMESTORE_H
#define ZOZOZTIMESTORE_H

#include "core/qptrlist.h"
#include "scoring/startergebnislist.h"

#include <QDateTime>
#include <QObject>

class QIODevice;
class VararazavIzidaDB;

// The timetable of a competition day: for each of the three floors the planned begin and end of
// every start and pause, from the stored running order and the riding times. On it lie the training
// blocks, the stretches between pauses that all floors share.
//
// A time block is a StartErgebnisList_t: Startnummer (-1 a pause), aufgestellt its begin and
// Bestleistung its end in seconds on the time base (toBase), WbName the text for the terminals.
class ZozozTimeStore : public QObject
{
    Q_OBJECT

public:
    enum { Areas = 3, MaxExportBlocks = 11 };

    explicit ZozozTimeStore(VararazavIzidaDB* db);
    ~ZozozTimeStore() override;

    // Rebuilds the three floors' blocks from the database.
    void build();
    // from: the end of the previous training block (invalid for the first); sets from and to to
    // the next block and answers whether there is one.
    bool nextTrainingBlock(QDateTime& from, QDateTime& to);
    // Writes the training-times file; the number of blocks written, or -1 (an earlier file stays).
    int exportTrainingsZeiten(const QString& fileName);

    // A time of day as seconds on the time base: the moment of that time on the day of Unix time 0
    // in local time. 64 bits: in zones east of UTC most of those moments lie before 1970.
    static qint64 toBase(const QTime& time);
    static QDateTime fromBase(qint64 seconds);

    const QPtrList<StartErgebnisList_t*>& blocks(int area) const { return areaBlocks[area - 1]; }

protected:
    VararazavIzidaDB* db;
    QPtrList<StartErgebnisList_t*> areaBlocks[Areas];

private:
    // One training block of the file; false when it has no lines (no blocks or a step under 30 s).
    bool writeTrainingBlock(QIODevice& file, const QDateTime& from, const QDateTime& to);
};

#endif
