/*
 * Reads competitions from a calendar that is queried by year. The request gives requestYears the
 * loaded years, the cache and a function that builds the address; kalendarFromHttp takes the year
 * from the answered address, filters the table rows and appends the matches. Both lists are
 * static, so a year taken in by one reader is known to the next, and they have to be cleared
 * together.
 */
#include "httpswissreader.h"

#include "httpengine.h"

#include "core/lumohelpers.h"

#include <QNetworkReply>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextTable>
#include <QUrlQuery>

QList<HttpCompetition> HttpSwissReader::s_cache;
QList<int> HttpSwissReader::s_loadedYears;

HttpSwissReader::HttpSwissReader(QObject* parent)
    : HttpCompetitionReader(parent)
{
    // White cross on red, 32 x 32
    QPixmap flag(32, 32);
    // A new pixmap has undefined content, so the fill has to come before the cross is painted.
    flag.fill(QColor(0xDA, 0x29, 0x1C));
    QPainter p(&flag);
    p.fillRect(13, 6, 6, 20, Qt::white);
    p.fillRect(6, 13, 20, 6, Qt::white);
    p.end();
    m_flag = flag;
}

QString HttpSwissReader::baseAddress()
{
    return siteAddress("Swiss", "https://www.swiss-cycling.ch");
}

QString HttpSwissReader::name()
{
    return QStringLiteral("Swiss Cycling");
}

void HttpSwissReader::resetCache()
{
    s_cache.clear();
    s_loadedYears.clear();
}

void HttpSwissReader::request(const QDate& from, const QDate& to)
{
    requestYears(
        from, to, s_loadedYears, s_cache,
        [](int year) {
            // The year goes into both ends of the range, from 1 January to 31 December.
            // kalendarFromHttp relies on the "from" parameter to recognise the year.
            return QStringLiteral("%1/?section=Calendar&term=&catid=&from=01.01.%2&till=31.12.%2&search=Suchen")
                .arg(baseAddress(), QString::number(year));
        },
        SLOT(kalendarFromHttp(QNetworkReply*)));
}

void HttpSwissReader::kalendarFromHttp(QNetworkReply* reply)
{
    if (!failed(reply)) {
        // The year from the query's "from" value: host and port may hold a year-like number.
        static const QRegularExpression yearPattern(QStringLiteral("20[0-9]{2}"));
        const QRegularExpressionMatch m
            = yearPattern.match(QUrlQuery(reply->request().url()).queryItemValue(QStringLiteral("from")));
        const int year = m.hasMatch() ? qStringToInt(m.captured()) : 0;
        // Skips a year already taken in, since its rows would otherwise be appended a second time.
        if (year > 0 && !s_loadedYears.contains(year)) {
            s_loadedYears.append(year);
            QTextDocument doc;
            doc.setHtml(latin1Page(reply->readAll()));
            const QString base = baseAddress();
            const QList<QTextTable*> tables = documentTables(&doc);
            for (QTextTable* table : tables) {
                // Cells 0 to 2 are read below: date, kind with name, and place.
                if (table->columns() <= 2)
                    continue;
                for (int r = 0; r < table->rows(); ++r) {
                    const QList<Fragment> kindCell = cellFragments(table->cellAt(r, 1));
                    const QString text = joinCellText(kindCell);
                    const int bar = text.lastIndexOf(QLatin1Char('|'));
                    const int kr = text.indexOf(QLatin1String("KR"), 0, Qt::CaseInsensitive);
                    // The kind stands before the last bar and the name after it. "KR|Cup" has the
                    // bar at 2 and KR at 0, so the name is "Cup"; "Cup|KR" is skipped because KR
                    // follows the bar.
                    if (bar < 0 || kr < 0 || kr > bar)
                        continue;
                    const QDate date = cellDate(table->cellAt(r, 0), -1);
                    if (!date.isValid())
                        continue;
                    HttpCompetition entry;
                    entry.date = date;
                    entry.name = text.mid(bar + 1);
                    entry.place = joinCellText(cellFragments(table->cellAt(r, 2)));
                    // The first linked fragment of the cell serves as announcement, start list and
                    // results alike; without one all three links stay empty.
                    for (const Fragment& f : kindCell) {
                        if (f.second.isEmpty())
                            continue;
                        const QString link = absoluteLink(base, f.second, QString());
                        entry.announcementLink = link;
                        entry.startListLink = link;
                        entry.resultsLink = link;
                        break;
                    }
                    s_cache.append(entry);
                }
            }
        }
    }
    // Failed answers count as well, so the cache is delivered once the last one is in, with
    // whatever was loaded.
    if (--m_pending <= 0)
        deliver(s_cache);
}
