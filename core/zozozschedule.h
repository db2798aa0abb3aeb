#pragma once

#include <QHash>
#include <QTime>
#include <QVector>

// The planned times of a running order: one place for the rules by which the starter-list editor's
// trees, its double-start check, the training timetable and the printed start lists count minutes.
// Riding and training times come from the settings, bounded to a day (a negative one counts 0), and
// each is read once for the life of the object: make one for a pass over a list, not for longer, so
// that changed options show at the next pass.
class ZozozSchedule
{
public:
    enum { MaxMinutes = 24 * 60 };

    // The common begin of every floor (ZozozBeginTime).
    QTime begin();
    int beginSeconds(); // after midnight

    // Minutes per starter as the options give them (tenths of a minute).
    double ridingMinutes(int groupKey);
    double trainingMinutes(int groupKey);

    // Minutes of `starters` starters, unrounded: what the distribution compares.
    double duration(int groupKey, int starters) { return ridingMinutes(groupKey) * starters; }
    // A block in the editor's trees and on the printed start list: its minutes rounded up once.
    int blockMinutes(int groupKey, int starters) { return wholeMinutes(duration(groupKey, starters)); }
    // One start in the double-start check: each starter rounds up on his own.
    int starterMinutes(int groupKey) { return wholeMinutes(ridingMinutes(groupKey)); }
    // A start and a training slot in the training timetable: whole seconds.
    int ridingSeconds(int groupKey) { return wholeSeconds(ridingMinutes(groupKey)); }
    int trainingSeconds(int groupKey) { return wholeSeconds(trainingMinutes(groupKey)); }

    // A pause's minutes as stored, bounded to a day.
    static int pauseMinutes(int minutes);
    // Times are kept in tenths of a minute: every started minute counts whole (8.1 minutes are 9).
    static int wholeMinutes(double minutes);
    // Minutes, bounded to a day, as whole seconds, a started second counting (6.1 minutes are 366).
    static int wholeSeconds(double minutes);

private:
    static double bounded(double minutes);

    QTime beginTime;
    bool beginRead = false;
    QVector<double> riding; // by combinedID, read on first use
    QHash<int, double> training;
};
