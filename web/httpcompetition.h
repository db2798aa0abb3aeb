#ifndef HTTPCOMPETITION_H
#define HTTPCOMPETITION_H

#include <QDate>
#include <QMetaType>
#include <QString>

// One entry of a web competition calendar.
struct HttpCompetition
{
    QDate date;
    QString name;
    QString info; // not filled by any reader
    QString place;
    QString announcementLink;
    QString startListLink;
    QString resultsLink;
};

Q_DECLARE_METATYPE(HttpCompetition)

#endif
