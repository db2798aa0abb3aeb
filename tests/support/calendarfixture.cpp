/*
 * Points the calendar readers at one local test server through the settings under "Kalender", and
 * drives their requests by stepping the program clock. The constructor prepares prompts, caches
 * and web access; setUp() then starts the server and writes its address; the destructor removes
 * the engine and those settings. DeliverySink listens to a single reader and keeps what it emits.
 */
#include "calendarfixture.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "web/httpaustriareader.h"
#include "web/httpengine.h"
#include "web/httphongkongreader.h"
#include "web/httppankracreader.h"
#include "web/httpparvolindreader.h"
#include "web/httpswissreader.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSslConfiguration>
#include <QTest>
#include <QTextCodec>

CalendarFixture::CalendarFixture()
{
    LumoPrompt::instance().setTestMode(true);
    LumoPrompt::instance().clearShown();
    resetCaches();
    setAccess(true);
}

CalendarFixture::~CalendarFixture()
{
    // The engine goes first, so that any deleteLater() calls made while it is destroyed are also
    // carried out by the next line, before another fixture starts.
    delete HttpEngine::instance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QSettings().remove(QStringLiteral("Kalender"));
}

bool CalendarFixture::setUp(quint16 port, bool tls)
{
    if (!dir.isValid()) {
        error = QStringLiteral("no temporary folder");
        return false;
    }
    if (tls) {
        if (!server.enableTls(dir.path())) {
            error = server.error();
            return false;
        }
        // The server's certificate joins the default authorities, so connections using the default
        // configuration accept it. The change holds for the whole process.
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setCaCertificates(conf.caCertificates() << server.certificate());
        QSslConfiguration::setDefaultConfiguration(conf);
    }
    if (!server.start(port)) {
        error = server.error();
        return false;
    }
    // Written after start(), because the address and port are taken from the running server.
    QSettings settings;
    for (const char* key : { "Parvolind", "Swiss", "Austria", "Pankrac", "HongKong" })
        settings.setValue(QStringLiteral("Kalender/%1").arg(QLatin1String(key)), server.baseUrl());
    settings.setValue(QStringLiteral("Kalender/ProbeHost"), QStringLiteral("127.0.0.1"));
    settings.setValue(QStringLiteral("Kalender/ProbePort"), server.serverPort());
    return true;
}

bool CalendarFixture::pump(const std::function<bool()>& done, int steps)
{
    // done() is tested after each chance for events to run, so the clock stops moving once it
    // holds. The default 200 steps move the clock by up to 20 seconds in about one real second.
    for (int i = 0; i < steps; ++i) {
        QCoreApplication::processEvents();
        if (done())
            return true;
        QTest::qWait(5);
        if (done())
            return true;
        LumoClock::instance().advance(100);
    }
    return done();
}

void CalendarFixture::resetCaches()
{
    HttpParvolindReader::resetCache();
    HttpSwissReader::resetCache();
    HttpAustriaReader::resetCache();
    HttpPankracReader::resetCache();
    HttpHongKongReader::resetCache();
}

void CalendarFixture::setAccess(bool on)
{
    QSettings settings;
    settings.setValue(QStringLiteral("HTTP_enabled"), on);
    settings.sync();
}

QByteArray CalendarFixture::cp1250(const QString& text)
{
    return QTextCodec::codecForName("Windows-1250")->fromUnicode(text);
}

DeliverySink::DeliverySink(HttpCompetitionReader* reader)
{
    connect(reader, &HttpCompetitionReader::competitionsReceived, this,
        [this](QList<HttpCompetition>& list) { lists.append(list); });
}

QStringList DeliverySink::names(int list) const
{
    QStringList result;
    if (lists.isEmpty())
        return result;
    // A negative index means the last list; any other must be below the number of lists delivered.
    for (const HttpCompetition& c : lists.at(list < 0 ? lists.size() - 1 : list))
        result << c.name;
    return result;
}
