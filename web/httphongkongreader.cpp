/*
 * Turns one HTML page into competition entries. A request hands the cache and the page's address
 * to the inherited requestPage and names dataFromHttp as the slot; that slot walks the tables,
 * appends an entry for each dated line and delivers the cache. The cache is static, so its entries
 * outlive the reader that loaded them, until resetCache empties it.
 */
#include "httphongkongreader.h"

#include "httpengine.h"

#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextTable>
#include <QtMath>

QList<HttpCompetition> HttpHongKongReader::s_cache;

namespace {
const char* const pagePath = "/eng/main.html";
}

HttpHongKongReader::HttpHongKongReader(QObject* parent)
    : HttpCompetitionReader(parent)
{
    // A white five-petalled flower on red; 46 x 32
    QPixmap flag(46, 32);
    flag.fill(QColor(0xDE, 0x29, 0x10));
    QPainter p(&flag);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int i = 0; i < 5; ++i) {
        // Starts at -90 degrees because y grows downwards: petal 0 is centred at (23, 10),
        // straight above the middle, and the others follow in steps of 72 degrees.
        const qreal a = qDegreesToRadians(-90.0 + 72.0 * i);
        p.drawEllipse(QPointF(23 + 6 * qCos(a), 16 + 6 * qSin(a)), 4.0, 4.0);
    }
    p.end();
    m_flag = flag;
}

QString HttpHongKongReader::baseAddress()
{
    return siteAddress("HongKong", "http://www.cyclingcahk.org");
}

QString HttpHongKongReader::name()
{
    return QUrl(baseAddress()).host();
}

void HttpHongKongReader::resetCache()
{
    s_cache.clear();
}

void HttpHongKongReader::request(const QDate& from, const QDate& to)
{
    requestPage(from, to, s_cache, baseAddress() + QLatin1String(pagePath), SLOT(dataFromHttp(QNetworkReply*)));
}

void HttpHongKongReader::dataFromHttp(QNetworkReply* reply)
{
    // A failed request falls back to localPage, so parsing and delivery run either way.
    const QByteArray data = failed(reply) ? localPage() : reply->readAll();
    QTextDocument doc;
    doc.setHtml(latin1Page(data));
    const QUrl page(baseAddress() + QLatin1String(pagePath));
    const QList<QTextTable*> tables = documentTables(&doc);
    for (QTextTable* table : tables) {
        // Row 1 is read below, so a table needs at least two rows.
        if (table->rows() <= 1)
            continue;
        QList<Fragment> fragments = cellFragments(table->cellAt(1, 0));
        QString text;
        for (const Fragment& f : fragments)
            text += f.first;
        const QStringList lines = text.split(s_lineSeparator);
        for (const QString& line : lines) {
            const QDate date = parseDate(line, -1);
            if (!date.isValid())
                continue;
            HttpCompetition entry;
            entry.date = date;
            int letter = 0;
            // Skips to the first ASCII letter, which drops a leading date: "12.3. Cup" becomes
            // "Cup". A line with no such letter is kept whole.
            while (letter < line.size()
                && !((line.at(letter) >= QLatin1Char('A') && line.at(letter) <= QLatin1Char('Z'))
                    || (line.at(letter) >= QLatin1Char('a') && line.at(letter) <= QLatin1Char('z'))))
                ++letter;
            entry.name = letter < line.size() ? line.mid(letter) : line;
            entry.place = entry.name;
            for (int i = 0; i < fragments.size(); ++i) {
                const Fragment& f = fragments.at(i);
                if (f.second.isEmpty() || !entry.name.contains(f.first))
                    continue;
                // Relative targets are relative to the page they stand on.
                entry.announcementLink = webLink(page.resolved(QUrl(f.second.trimmed())).toString());
                // The break has to follow at once, because the removal shifts the later indexes.
                fragments.removeAt(i); // serves no later line
                break;
            }
            s_cache.append(entry);
        }
    }
    deliver(s_cache);
}
