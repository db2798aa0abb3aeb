/*
 * Loads a calendar page for each year asked for and keeps the matching rows as competition
 * entries. The request passes the list of loaded years and the cache to requestYears, together
 * with a function that builds a year's address; each answer comes back to dataFromHttp, which
 * finds the year in that address again and reads the columns that belong to it. Cache and year
 * list are static and describe each other, so they have to be cleared together.
 */
#include "httppankracreader.h"

#include "httpengine.h"

#include "core/lumohelpers.h"

#include <QNetworkReply>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextDocument>
#include <QTextTable>

QList<HttpCompetition> HttpPankracReader::s_cache;
QList<int> HttpPankracReader::s_loadedYears;

namespace {

struct Columns
{
    int name;
    int place;
    int links;
};

// Cell indexes, counted from 0, for one year's page. Years other than 2019 and 2020 share the last
// layout, so a page with moved columns needs a case of its own.
Columns columnsOf(int year)
{
    if (year == 2019)
        return { 7, 4, 9 };
    if (year == 2020)
        return { 4, 6, 10 };
    return { 6, 4, 8 };
}

// Text under five characters is taken as a code and needs KR or SC. Longer text must hold one of
// the two word stems, so "KR" passes while "KR open" does not.
bool isArtisticCycling(const QString& kind)
{
    if (kind.size() < 5)
        return kind.contains(QLatin1String("KR"), Qt::CaseInsensitive)
            || kind.contains(QLatin1String("SC"), Qt::CaseInsensitive);
    return kind.contains(QLatin1String("kraso"), Qt::CaseInsensitive)
        || kind.contains(QLatin1String("cyklist"), Qt::CaseInsensitive);
}

} // namespace

HttpPankracReader::HttpPankracReader(QObject* parent)
    : HttpCompetitionReader(parent)
{
    m_flag = QPixmap(QStringLiteral("CZ/flag.png"));
}

QString HttpPankracReader::baseAddress()
{
    return siteAddress("Pankrac", "http://www.pankrac-prag.cz");
}

QString HttpPankracReader::name()
{
    return QStringLiteral("Pankrac Prag");
}

void HttpPankracReader::resetCache()
{
    s_cache.clear();
    s_loadedYears.clear();
}

void HttpPankracReader::request(const QDate& from, const QDate& to)
{
    requestYears(
        from, to, s_loadedYears, s_cache,
        [](int year) {
            // The page of 2020 ends in ".html", those of other years in ".htm"; the pattern in
            // dataFromHttp accepts both.
            return QStringLiteral("%1/kalendar_%2.%3")
                .arg(baseAddress(), QString::number(year),
                    year == 2020 ? QStringLiteral("html") : QStringLiteral("htm"));
        },
        SLOT(dataFromHttp(QNetworkReply*)));
}

void HttpPankracReader::dataFromHttp(QNetworkReply* reply)
{
    if (!failed(reply)) {
        // The year from the page's own file name: host and port may hold a year-like number.
        static const QRegularExpression yearPattern(QStringLiteral("kalendar_(20[0-9]{2})\\.html?$"));
        const QRegularExpressionMatch m = yearPattern.match(reply->request().url().path());
        const int year = m.hasMatch() ? qStringToInt(m.captured(1)) : 0;
        // A second answer for a year adds nothing, which keeps its rows from entering the cache
        // twice. A failed answer never gets here, so its year stays unlisted.
        if (year > 0 && !s_loadedYears.contains(year)) {
            s_loadedYears.append(year);
            QTextCodec* codec = QTextCodec::codecForName("Windows-1250");
            const QByteArray data = reply->readAll();
            QTextDocument doc;
            // codecForName gives null when Qt lacks the codec; Latin-1 then still keeps the ASCII
            // text readable.
            doc.setHtml(codec ? codec->toUnicode(data) : QString::fromLatin1(data));
            const Columns col = columnsOf(year);
            const int widest = qMax(qMax(col.name, col.place), col.links);
            const QString base = baseAddress();
            const QList<QTextTable*> tables = documentTables(&doc);
            for (QTextTable* table : tables) {
                // For 2019 the widest index is 9, so a table needs at least ten columns.
                if (table->columns() <= widest)
                    continue; // narrower than the columns read
                for (int r = 0; r < table->rows(); ++r) {
                    const QDate date = cellDate(table->cellAt(r, 0), year);
                    if (!date.isValid() || !isArtisticCycling(joinCellText(cellFragments(table->cellAt(r, 2)))))
                        continue;
                    HttpCompetition entry;
                    entry.date = date;
                    entry.name = joinCellText(cellFragments(table->cellAt(r, col.name)));
                    entry.place = joinCellText(cellFragments(table->cellAt(r, col.place)));
                    const QList<Fragment> links = cellFragments(table->cellAt(r, col.links));
                    for (const Fragment& f : links) {
                        const QString link = absoluteLink(base, f.second, QStringLiteral("/"));
                        const QString kind = f.first.toLower();
                        // The first matching test decides: a text with both "program" and "rozpis"
                        // sets the start list. Of several links of one kind the last one stays.
                        if (kind.contains(QString::fromUtf8("kolová")) || kind.contains(QLatin1String("program")))
                            entry.startListLink = link;
                        else if (kind.contains(QLatin1String("rozpis")))
                            entry.announcementLink = link;
                        else if (kind.contains(QString::fromUtf8("výsledky")))
                            entry.resultsLink = link;
                    }
                    s_cache.append(entry);
                }
            }
        }
    }
    // Counted down for failed answers too, otherwise one failure would hold back the delivery.
    if (--m_pending <= 0)
        deliver(s_cache);
}
