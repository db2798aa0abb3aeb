/*
 * Turns the table rows of one web page into calendar entries and passes on those within the
 * requested range. request gives requestPage the page address and the slot; the reply arrives in
 * dataFromHttp, which fills s_cache and ends in deliver. Once s_cache holds entries, later
 * requests are answered from it without loading, until resetCache empties it.
 */
#include "httpaustriareader.h"

#include "httpengine.h"

#include <QNetworkReply>
#include <QPainter>
#include <QTextDocument>
#include <QTextTable>

QList<HttpCompetition> HttpAustriaReader::s_cache;

HttpAustriaReader::HttpAustriaReader(QObject* parent)
    : HttpCompetitionReader(parent)
{
    // Red, white, red; 48 x 32
    QPixmap flag(48, 32);
    flag.fill(Qt::white);
    QPainter p(&flag);
    p.fillRect(0, 0, 48, 11, QColor(0xED, 0x29, 0x39));
    // Rows 21 to 31; with 0 to 10 red above, the ten rows between stay white.
    p.fillRect(0, 21, 48, 11, QColor(0xED, 0x29, 0x39));
    p.end();
    m_flag = flag;
}

QString HttpAustriaReader::baseAddress()
{
    return siteAddress("Austria", "https://www.radsportverband.at");
}

QString HttpAustriaReader::name()
{
    return QUrl(baseAddress()).host();
}

void HttpAustriaReader::resetCache()
{
    s_cache.clear();
}

void HttpAustriaReader::request(const QDate& from, const QDate& to)
{
    requestPage(from, to, s_cache, baseAddress() + QStringLiteral("/index.php/wettbewerbe"),
        SLOT(dataFromHttp(QNetworkReply*)));
}

void HttpAustriaReader::dataFromHttp(QNetworkReply* reply)
{
    const QByteArray data = failed(reply) ? localPage() : reply->readAll();
    QTextDocument doc;
    doc.setHtml(latin1Page(data));
    const QString base = baseAddress();
    const QList<QTextTable*> tables = documentTables(&doc);
    for (QTextTable* table : tables) {
        if (table->columns() < 4)
            continue; // columns 0 to 3 are read
        for (int r = 0; r < table->rows(); ++r) {
            // Year -1 admits only dates that carry their own year, so heading rows and a bare
            // "15.6." are skipped.
            const QDate date = cellDate(table->cellAt(r, 1), -1);
            if (!date.isValid())
                continue;
            HttpCompetition entry;
            entry.date = date;
            entry.name = joinCellText(cellFragments(table->cellAt(r, 0)));
            entry.place = joinCellText(cellFragments(table->cellAt(r, 2)));
            const QList<Fragment> links = cellFragments(table->cellAt(r, 3));
            for (const Fragment& f : links) {
                if (f.second.isEmpty())
                    continue;
                const QString link = absoluteLink(base, f.second, QString());
                const QString kind = f.first.toLower();
                // The link text picks the field: "Programm" matches "gramm", "Ausschreibung"
                // matches "schreibung". A later link of the same kind replaces the earlier one.
                if (kind.contains(QLatin1String("start")) || kind.contains(QLatin1String("gramm")))
                    entry.startListLink = link;
                else if (kind.contains(QLatin1String("schreibung")))
                    entry.announcementLink = link;
                else if (kind.contains(QLatin1String("ergebnis")))
                    entry.resultsLink = link;
            }
            // Cached whatever the requested range; deliver does the filtering.
            s_cache.append(entry);
        }
    }
    deliver(s_cache);
}
