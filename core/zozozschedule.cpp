#include "zozozschedule.h"

#include "lumohelpers.h"
#include "zozozsettings.h"

namespace {

// Every key that is no category (club order, pauses) reads the same training time: one entry.
int trainingKey(int groupKey)
{
    int diszi = 0, sex = 0, ak = 0;
    return splitCombinedID(&diszi, &sex, &ak, groupKey) ? groupKey : 0;
}

} // namespace

QTime ZozozSchedule::begin()
{
    if (!beginRead) {
        beginTime = getBeginTime();
        beginRead = true;
    }
    return beginTime;
}

int ZozozSchedule::beginSeconds()
{
    return QTime(0, 0).secsTo(begin());
}

double ZozozSchedule::ridingMinutes(int groupKey)
{
    // All at once: a lookup reads the whole settings table, and a list has many categories.
    if (riding.isEmpty()) {
        riding = getRidingTimes();
        for (double& minutes : riding)
            minutes = bounded(minutes);
    }
    // Every other key (club order, pauses) reads the common time, as getRidingTime does.
    return riding.at(groupKey >= 0 && groupKey < riding.size() ? groupKey : 0);
}

double ZozozSchedule::trainingMinutes(int groupKey)
{
    const int key = trainingKey(groupKey);
    auto it = training.constFind(key);
    if (it == training.constEnd())
        it = training.insert(key, bounded(getTrainingTime(key)));
    return it.value();
}

int ZozozSchedule::pauseMinutes(int minutes)
{
    return qBound(0, minutes, int(MaxMinutes));
}

int ZozozSchedule::wholeMinutes(double minutes)
{
    return int(minutes + 0.9);
}

int ZozozSchedule::wholeSeconds(double minutes)
{
    return int(bounded(minutes) * 60 + 0.9);
}

double ZozozSchedule::bounded(double minutes)
{
    return qBound(0.0, minutes, double(MaxMinutes));
}
