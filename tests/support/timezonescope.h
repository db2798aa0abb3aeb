#ifndef TIMEZONESCOPE_H
#define TIMEZONESCOPE_H

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// Runs the rest of a scope under another time zone.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const char* zone)
        : saved(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope()
    {
        qputenv("TZ", saved);
        tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    QByteArray saved;
};

#endif
