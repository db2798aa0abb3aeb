#pragma once

#include <QString>
#include <QTime>
#include <QVector>

// The office's competition options in the settings table (keys "Zozoz..."). Per-category settings
// take a combinedID; riding time, entry fee and training time share one key for the male sex and
// for age classes up to 5. Scaled values are stored as the nearest integer: times in tenths of a
// minute, points, factors and money in hundredths. Writers answer whether they stored anything.

QString getCreationVersion();
bool setCreationVersion(const QString& version);
int getCurrentWettkampf();
bool setCurrentWettkampf(int id);
int getUciRanking();
bool setUciRanking(int ranking);
int getAreaCount();
bool setAreaCount(int count);
int getJuryCount();
bool setJuryCount(int count);
bool getIsHandwertung();
bool setIsHandwertung(bool on);

double getRidingTime(int combinedID);
// getRidingTime of every combinedID from 0 to RidingTimeIds - 1 (the index), from one read of the
// table; where no category has the id, the common time.
enum { RidingTimeIds = 8 * 24 };
QVector<double> getRidingTimes();
// An invalid combinedID writes the common riding time.
bool setRidingTime(int combinedID, double minutes);
bool getRidingTimeUseCommon();
bool setRidingTimeUseCommon(bool on);
double getDoubleTime();
bool setDoubleTime(double minutes);
QTime getBeginTime();
bool setBeginTime(const QTime& time);
bool getSortByClub();
bool setSortByClub(bool on);

bool getDisziIncluded(int combinedID);
bool setDisziIncluded(int combinedID, bool included);
bool getAutoDisziAdapt();
bool setAutoDisziAdapt(bool on);
bool getForceDisziAdapt();
bool setForceDisziAdapt(bool on);
bool getForceStrictAk();
bool setForceStrictAk(bool on);

// 0 while the competition is no qualification.
double getQualiPoints(int combinedID);
bool setQualiPoints(int combinedID, double points);
double getFactor(int combinedID);
bool setFactor(int combinedID, double factor);
bool getQualiWettkampf();
bool setQualiWettkampf(bool on);

// combinedID -1 is the postage of an entry-fee bill.
double getStartgeld(int combinedID);
bool setStartgeld(int combinedID, double money);
QString getStartgeldValuta();
bool setStartgeldValuta(const QString& currency);

bool getAutoPrint();
bool setAutoPrint(bool on);
bool getAutoUrkunden();
bool setAutoUrkunden(bool on);

bool getTrainingInBreaks();
bool setTrainingInBreaks(bool on);
double getTrainingTime(int combinedID);
bool setTrainingTime(int combinedID, double minutes);
double getTrainingBeforeTime();
bool setTrainingBeforeTime(int minutes);
bool getHasTrainingArea();
bool setHasTrainingArea(bool on);
