/*
 * Reads and writes the competition options through the one LumoProps instance and keeps no values
 * of its own, so a getter asks the store at each call. Category options build their key from a
 * prefix and the parts of a combinedID; fractional values are multiplied by a scale and stored as
 * bare integers. A getter and its setter must therefore agree on key, sharing and scale, since
 * nothing in the store records them. Getters supply the default for a missing value, and some also
 * replace a number outside their range.
 */
#include "zozozsettings.h"
#include "lumohelpers.h"
#include "lumoprops.h"

#include <QByteArray>
#include <QDebug>
#include <climits>
#include <cmath>

namespace {

const char* const ridingTimeCommonKey = "ZozozRidingTime_COMMON";
const char* const portoKey = "ZozozStargeld_Porto";
const char* const beginTimeFormat = "HH:mm";

LumoProps* props()
{
    return LumoProps::instance();
}

// Shared keys use the male sex and let the age classes up to 4 read the key of class 5.
void shareKey(int* sex, int* ak)
{
    *sex = 1;
    if (*ak <= 4)
        *ak = 5;
}

// Key of one category cell: prefix, discipline, age class and sex characters. Empty for an invalid
// combinedID.
QByteArray categoryKey(const char* prefix, int combinedID, bool shared)
{
    int diszi = 0, sex = 0, ak = 0;
    if (!splitCombinedID(&diszi, &sex, &ak, combinedID))
        return QByteArray();
    // With sharing, ak 3 is written as ak 5 and ak 7 stays 7, both with sex 1 whatever the id
    // carried. Getter and setter must pass the same choice, or one would read a key the other
    // never writes.
    if (shared)
        shareKey(&sex, &ak);
    return QByteArray(prefix) + disziToChar(diszi) + akToChar(ak) + sexToChar(sex);
}

// The nearest stored integer: 0.29 points are 29 hundredths, not the 28 a cut would give.
int toStored(double value, int scale)
{
    // std::round takes halves away from zero: 8.25 minutes at scale 10 are 82.5 and are stored as
    // 83.
    const double v = std::round(value * scale);
    // Converting NaN to int is undefined, so it is caught here and stored as 0.
    if (std::isnan(v))
        return 0;
    // The bounds are applied while the value is still a double, because converting one beyond the
    // int range is undefined; 3e9 becomes INT_MAX.
    return int(qBound(double(INT_MIN), v, double(INT_MAX)));
}

// The default is in stored units, not in the returned ones: 60 at scale 10 reads as 6.0.
double readScaled(const char* key, int defaultValue, int scale)
{
    return props()->getInt(key, defaultValue) / double(scale);
}

bool writeScaled(const char* key, double value, int scale)
{
    return props()->setInt(key, toStored(value, scale));
}

// Per-category reader: the fallback for an invalid combinedID, else the stored value.
double readCategory(const char* prefix, int combinedID, bool shared, int defaultValue, int scale, double fallback)
{
    const QByteArray key = categoryKey(prefix, combinedID, shared);
    // The fallback is in returned units, unlike the default: getFactor passes 100 and 1.0 for the
    // same factor.
    return key.isEmpty() ? fallback : readScaled(key.constData(), defaultValue, scale);
}

// Per-category writer: nothing for an invalid combinedID.
bool writeCategory(const char* prefix, int combinedID, bool shared, double value, int scale)
{
    const QByteArray key = categoryKey(prefix, combinedID, shared);
    return !key.isEmpty() && writeScaled(key.constData(), value, scale);
}

bool flag(const char* key, bool defaultValue)
{
    return props()->getBool(key, defaultValue);
}

// Writes the integers 1 and 0; getRidingTimes relies on this when it compares the raw text of a
// flag with 1.
bool setFlag(const char* key, bool on)
{
    return props()->setInt(key, on ? 1 : 0);
}

} // namespace

QString getCreationVersion()
{
    return props()->getString("ZozozCreationVersion");
}

bool setCreationVersion(const QString& version)
{
    return props()->setString("ZozozCreationVersion", version);
}

int getCurrentWettkampf()
{
    return qMax(0, props()->getInt("ZozozCurrentWettkampf", 0));
}

bool setCurrentWettkampf(int id)
{
    // A negative id is refused before the store is touched, so the old one stays.
    return id >= 0 && props()->setInt("ZozozCurrentWettkampf", id);
}

int getUciRanking()
{
    const int ranking = props()->getInt("ZozozUciRanking", -1);
    // The range is applied on reading: a stored 7 comes back as -1, just like a missing value.
    return ranking >= -1 && ranking <= 6 ? ranking : -1;
}

bool setUciRanking(int ranking)
{
    return props()->setInt("ZozozUciRanking", ranking);
}

int getAreaCount()
{
    const int count = props()->getInt("ZozozAreaCount", 2);
    // A count out of range reads as the default, not as the nearest bound: 0 and 4 both give 2.
    return count >= 1 && count <= 3 ? count : 2;
}

bool setAreaCount(int count)
{
    return count >= 1 && count <= 3 && props()->setInt("ZozozAreaCount", count);
}

int getJuryCount()
{
    const int count = props()->getInt("ZozozJuryCount", 2);
    // Logged before the range check, so the log can show 5 while the caller gets 2.
    qDebug("getJuryCount = %d", count);
    return count >= 1 && count <= 3 ? count : 2;
}

bool setJuryCount(int count)
{
    return count >= 1 && count <= 3 && props()->setInt("ZozozJuryCount", count);
}

bool getIsHandwertung()
{
    return props()->getInt("ZozozIsHandwertung", 0) > 0;
}

bool setIsHandwertung(bool on)
{
    return setFlag("ZozozIsHandwertung", on);
}

double getRidingTime(int combinedID)
{
    const QByteArray key = categoryKey("ZozozRidingTime_", combinedID, true);
    // An id without a category takes the common time even when the switch is off. Both paths
    // default to 60 tenths, so a missing value is 6.0 minutes either way.
    if (key.isEmpty() || getRidingTimeUseCommon())
        return readScaled(ridingTimeCommonKey, 60, 10);
    return readScaled(key.constData(), 60, 10);
}

// Must agree with getRidingTime for each id. The first loop reads each shared key once, through
// the category that owns it, and the second copies that time to the categories sharing it.
QVector<double> getRidingTimes()
{
    // Read as getInt reads: a missing or empty value is the default.
    const QHash<QByteArray, QString> rows = props()->getPrefixed("ZozozRidingTime_");
    auto scaled = [&rows](const QByteArray& key) {
        const QString value = rows.value(key);
        return (value.isEmpty() ? 60 : qStringToInt(value)) / 10.0;
    };
    // Starting from the common time gives ids without a category their result, as both loops below
    // pass them over.
    QVector<double> times(RidingTimeIds, scaled(ridingTimeCommonKey));
    const QString useCommon = rows.value("ZozozRidingTime_USE_COMMON");
    if (!useCommon.isEmpty() && qStringToInt(useCommon) == 1)
        return times;
    // A key serves several categories: read by the one it names, then handed on to the others.
    QVector<int> owner(RidingTimeIds, 0);
    for (int id = 0; id < RidingTimeIds; ++id) {
        int diszi = 0, sex = 0, ak = 0;
        if (!splitCombinedID(&diszi, &sex, &ak, id))
            continue;
        shareKey(&sex, &ak);
        owner[id] = makeCombinedID(diszi, sex, ak);
        // Only a category that already has sex 1 and an ak of at least 5 is its own owner; the
        // others would build the same key again.
        if (owner[id] == id)
            times[id] = scaled(categoryKey("ZozozRidingTime_", id, true));
    }
    // A separate pass, so that it does not matter whether an owner's id is lower or higher than
    // those it serves. Owner 0 marks an id without a category.
    for (int id = 0; id < RidingTimeIds; ++id)
        if (owner[id] > 0)
            times[id] = times[owner[id]];
    return times;
}

bool setRidingTime(int combinedID, double minutes)
{
    const QByteArray key = categoryKey("ZozozRidingTime_", combinedID, true);
    // The write reaches all categories sharing the key. The common-time switch is left alone, so a
    // category's time stored while it is on shows only after it is turned off.
    return writeScaled(key.isEmpty() ? ridingTimeCommonKey : key.constData(), minutes, 10);
}

bool getRidingTimeUseCommon()
{
    return flag("ZozozRidingTime_USE_COMMON", false);
}

bool setRidingTimeUseCommon(bool on)
{
    return setFlag("ZozozRidingTime_USE_COMMON", on);
}

double getDoubleTime()
{
    return readScaled("ZozozDoubleTime", 200, 10);
}

bool setDoubleTime(double minutes)
{
    return writeScaled("ZozozDoubleTime", minutes, 10);
}

QTime getBeginTime()
{
    // Text that does not fit HH:mm gives an invalid QTime.
    return QTime::fromString(props()->getString("ZozozBeginTime", "09:00"), QLatin1String(beginTimeFormat));
}

bool setBeginTime(const QTime& time)
{
    // The format drops seconds: 09:15:40 is stored as 09:15.
    return time.isValid() && props()->setString("ZozozBeginTime", time.toString(QLatin1String(beginTimeFormat)));
}

bool getSortByClub()
{
    return flag("ZozozSortByClub", false);
}

bool setSortByClub(bool on)
{
    return setFlag("ZozozSortByClub", on);
}

bool getDisziIncluded(int combinedID)
{
    // Not shared: each sex and age class has its own switch, and an invalid id counts as not
    // included.
    const QByteArray key = categoryKey("ZozozDisziIncluded_", combinedID, false);
    return !key.isEmpty() && flag(key.constData(), false);
}

bool setDisziIncluded(int combinedID, bool included)
{
    const QByteArray key = categoryKey("ZozozDisziIncluded_", combinedID, false);
    return !key.isEmpty() && setFlag(key.constData(), included);
}

bool getAutoDisziAdapt()
{
    return flag("ZozozAutoDisziAdapt", true);
}

bool setAutoDisziAdapt(bool on)
{
    return setFlag("ZozozAutoDisziAdapt", on);
}

bool getForceDisziAdapt()
{
    return flag("ZozozForceDisziAdapt", true);
}

bool setForceDisziAdapt(bool on)
{
    return setFlag("ZozozForceDisziAdapt", on);
}

bool getForceStrictAk()
{
    return flag("ZozozForceStrictAk", false);
}

bool setForceStrictAk(bool on)
{
    return setFlag("ZozozForceStrictAk", on);
}

double getQualiPoints(int combinedID)
{
    // Outside a qualification the stored points are only hidden, not erased; they count again once
    // the switch is on.
    if (!getQualiWettkampf())
        return 0.0;
    return readCategory("ZozozQualiPoints_", combinedID, false, 3000, 100, 30.0);
}

bool setQualiPoints(int combinedID, double points)
{
    return writeCategory("ZozozQualiPoints_", combinedID, false, points, 100);
}

double getFactor(int combinedID)
{
    return readCategory("ZozozFactor_", combinedID, false, 100, 100, 1.0);
}

bool setFactor(int combinedID, double factor)
{
    return writeCategory("ZozozFactor_", combinedID, false, factor, 100);
}

bool getQualiWettkampf()
{
    return flag("ZozozQualiWettkampf", false);
}

bool setQualiWettkampf(bool on)
{
    return setFlag("ZozozQualiWettkampf", on);
}

double getStartgeld(int combinedID)
{
    // Postage has a key of its own and is handled before any category key is built. Its default is
    // 0.55, that of an entry fee 3.0.
    if (combinedID == -1)
        return readScaled(portoKey, 55, 100);
    return readCategory("ZozozStargeld_", combinedID, true, 300, 100, 3.0);
}

bool setStartgeld(int combinedID, double money)
{
    if (combinedID == -1)
        return writeScaled(portoKey, money, 100);
    return writeCategory("ZozozStargeld_", combinedID, true, money, 100);
}

QString getStartgeldValuta()
{
    return props()->getString("ZozozStargeld_Valuta", "EUR");
}

bool setStartgeldValuta(const QString& currency)
{
    // An empty currency is refused, so the stored one stays.
    return !currency.isEmpty() && props()->setString("ZozozStargeld_Valuta", currency);
}

bool getAutoPrint()
{
    return flag("ZozozAutoPrint", false);
}

bool setAutoPrint(bool on)
{
    return setFlag("ZozozAutoPrint", on);
}

bool getAutoUrkunden()
{
    return flag("ZozozAutoUrkunden", false);
}

bool setAutoUrkunden(bool on)
{
    return setFlag("ZozozAutoUrkunden", on);
}

bool getTrainingInBreaks()
{
    return flag("ZozozTrainingInBreaks", false);
}

bool setTrainingInBreaks(bool on)
{
    return setFlag("ZozozTrainingInBreaks", on);
}

double getTrainingTime(int combinedID)
{
    return readCategory("ZozozTrainingTime_", combinedID, true, 50, 10, 5.0);
}

// Unlike setRidingTime, an invalid id stores nothing here, as training has no common time to
// write.
bool setTrainingTime(int combinedID, double minutes)
{
    return writeCategory("ZozozTrainingTime_", combinedID, true, minutes, 10);
}

double getTrainingBeforeTime()
{
    // Stored in whole minutes without the tenths scale of the other times: 30 means 30 minutes,
    // despite the double returned.
    return props()->getInt("ZozozTrainingBeforeTime", 30);
}

bool setTrainingBeforeTime(int minutes)
{
    return props()->setInt("ZozozTrainingBeforeTime", minutes);
}

bool getHasTrainingArea()
{
    return flag("ZozozHasTrainingArea", false);
}

bool setHasTrainingArea(bool on)
{
    return setFlag("ZozozHasTrainingArea", on);
}
