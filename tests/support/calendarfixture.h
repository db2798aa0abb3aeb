#ifndef CALENDARFIXTURE_H
#define CALENDARFIXTURE_H

#include "httptestserver.h"

#include "web/httpcompetition.h"

#include <QList>
#include <QTemporaryDir>
#include <functional>

class HttpCompetitionReader;

// The five calendar sites served by one loopback web server: each reader's base address points
// at it, caches are empty, internet access is on, and the prompt service answers.
class CalendarFixture
{
public:
    CalendarFixture();
    ~CalendarFixture();

    // False (with the reason in error) when the server does not start.
    bool setUp(quint16 port = 0, bool tls = false);

    // Runs the event loop and moves the program clock on in steps of 100 ms (the engine's pause
    // between requests) until done() holds; false when it never did.
    static bool pump(const std::function<bool()>& done, int steps = 200);
    static void resetCaches();
    static void setAccess(bool on);
    // Windows-1250 bytes of a text.
    static QByteArray cp1250(const QString& text);

    HttpTestServer server;
    QTemporaryDir dir;
    QString error;
};

// Collects every list a reader delivers.
class DeliverySink : public QObject
{
    Q_OBJECT

public:
    explicit DeliverySink(HttpCompetitionReader* reader);
    QList<QList<HttpCompetition>> lists;
    QStringList names(int list = -1) const; // of the last list by default
};

#endif
