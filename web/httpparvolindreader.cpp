/*
 * Asks a calendar service for one day at a time and merges the answered lines into a shared cache.
 * The request sends a query for each day of the range not loaded yet and counts it in m_pending;
 * dataFromHttp reads the day back from the query, adds its lines and delivers the cache when the
 * last answer is in. The static day list and cache belong together and are cleared together.
 */
#include "httpparvolindreader.h"

#include "httpengine.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"

#include <QNetworkReply>
#include <QUrl>
#include <QUrlQuery>

QList<HttpCompetition> HttpParvolindReader::s_cache;
QList<QDate> HttpParvolindReader::s_loadedDays;

HttpParvolindReader::HttpParvolindReader(QObject* parent)
    : HttpCompetitionReader(parent)
{
    m_flag = QPixmap(QStringLiteral("DE/flag.png"));
}

QString HttpParvolindReader::baseAddress()
{
    return siteAddress("Parvolind", "https://www.parvolind.de") + QLatin1Char('/');
}

QString HttpParvolindReader::name()
{
    return QUrl(baseAddress()).host();
}

void HttpParvolindReader::resetCache()
{
    s_cache.clear();
    s_loadedDays.clear();
}

void HttpParvolindReader::request(const QDate& from, const QDate& to)
{
    m_from = from;
    m_to = to;
    // Missing ends are filled in: with neither date given the range runs from yesterday to
    // tomorrow, and with only the end given it starts two days before it.
    if (!m_from.isValid())
        m_from = m_to.isValid() ? m_to.addDays(-2) : LumoClock::instance().currentDateTime().date().addDays(-1);
    if (!m_to.isValid())
        m_to = m_from.addDays(2);
    m_pending = 0;
    m_incomplete = false;

    int asked = 0;
    for (QDate day = m_from; day <= m_to; day = day.addDays(1)) {
        if (s_loadedDays.contains(day))
            continue;
        HttpEngine::instance()->getUrl(
            QUrl(QStringLiteral("%1%2%3").arg(
                baseAddress(), QStringLiteral("tk/query.php?d="), day.toString(QStringLiteral("yyyy-MM-dd")))),
            this, SLOT(dataFromHttp(QNetworkReply*)));
        ++m_pending;
        ++asked;
    }
    // With nothing to ask, no answer will arrive to trigger the delivery, so it happens here. This
    // also covers a range whose start lies after its end.
    if (asked == 0)
        deliver(s_cache);
}

void HttpParvolindReader::dataFromHttp(QNetworkReply* reply)
{
    // The day from the query itself: the host or port of the address may hold digits too.
    const QDate day = parseDate(QUrlQuery(reply->request().url()).queryItemValue(QStringLiteral("d")), -1);
    if (!failed(reply) && day.isValid()) {
        // Listed before the lines are read, so a day without competitions also counts as loaded. A
        // failed day stays off the list and is asked for again by the next request that covers it.
        s_loadedDays.append(day);
        const QString base = baseAddress();
        while (!reply->atEnd()) {
            QByteArray bytes = reply->readLine();
            const int nul = bytes.indexOf('\0');
            if (nul >= 0)
                bytes.truncate(nul);
            while (bytes.endsWith('\n') || bytes.endsWith('\r'))
                bytes.chop(1);
            const QString line = QString::fromUtf8(bytes);
            // An empty line ends the answer; whatever follows it is not read.
            if (line.isEmpty())
                break;
            const QStringList fields = line.simplified().split(QLatin1Char('|'));
            if (fields.size() < 3)
                continue; // no name and place: no entry
            HttpCompetition entry;
            entry.date = day;
            entry.name = fields.at(1);
            entry.place = fields.at(2);
            QString* links[3] = { &entry.announcementLink, &entry.startListLink, &entry.resultsLink };
            for (int i = 0; i < 3; ++i) {
                bool ok = false;
                // value() yields an empty string past the end, so a line may stop after the place.
                // Numbers "12|0|7" give an announcement with ID 12, no start list and results with
                // ID 7.
                const qlonglong number = fields.value(3 + i).trimmed().toLongLong(&ok);
                if (ok && number != 0)
                    *links[i] = base + QStringLiteral("tk/download.php?ID=") + QString::number(number);
            }
            bool merged = false;
            for (HttpCompetition& cached : s_cache) {
                // Same day and a similar name mean the same competition: the first such entry
                // keeps its name, place and links, and just its empty links are filled.
                if (cached.date == entry.date && fuzzyMatch(cached.name, entry.name, 3, Qt::CaseInsensitive, 90.0)) {
                    if (cached.announcementLink.isEmpty())
                        cached.announcementLink = entry.announcementLink;
                    if (cached.startListLink.isEmpty())
                        cached.startListLink = entry.startListLink;
                    if (cached.resultsLink.isEmpty())
                        cached.resultsLink = entry.resultsLink;
                    merged = true;
                    break;
                }
            }
            if (!merged)
                s_cache.append(entry);
        }
    }
    if (--m_pending <= 0)
        deliver(s_cache);
}
