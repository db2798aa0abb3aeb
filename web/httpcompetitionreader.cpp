/*
 * Common groundwork for calendar readers: requests pages, extracts tables, cell texts, dates and
 * links from their HTML, and emits the entries in range. requestYears and requestPage first fix
 * the range, then either deliver from the cache or hand HttpEngine the slot for the reply. A slot
 * such as HttpAustriaReader's parses the page with the helpers here, appends to its cache and
 * calls deliver. The range and m_incomplete are kept from request to delivery, and a new request
 * overwrites them.
 */
#include "httpcompetitionreader.h"

#include "httpengine.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"

#include <QDebug>
#include <QFile>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSettings>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

const QString HttpCompetitionReader::s_lineSeparator = QString::fromUtf8("\xe2\x80\xa8");

namespace {

// Descends through plain frames but stops at a table, so tables nested inside another table are
// not listed.
void collectTables(QTextFrame* frame, QList<QTextTable*>& tables)
{
    const QList<QTextFrame*> children = frame->childFrames();
    for (QTextFrame* child : children) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            tables.append(table);
        else
            collectTables(child, tables);
    }
}

} // namespace

HttpCompetitionReader::HttpCompetitionReader(QObject* parent)
    : QObject(parent)
{ }

// Both ends are inclusive, and an invalid bound leaves its side open.
bool HttpCompetitionReader::inRange(const HttpCompetition& entry) const
{
    return (!m_from.isValid() || entry.date >= m_from) && (!m_to.isValid() || entry.date <= m_to);
}

// Warns about missing data until the user ticks the box, then emits a filtered copy. The full list
// stays as it is, so it can serve other ranges, and the signal is sent even when nothing matches.
void HttpCompetitionReader::deliver(QList<HttpCompetition>& all)
{
    if (m_incomplete && !m_dontTellAgain) {
        const QString text
            = tr("Es konnten nicht alle Daten von <b>%1</b> gelesen werden.").arg(name().toHtmlEscaped());
        m_dontTellAgain = LumoPrompt::instance().informWithCheck(
            nullptr, QStringLiteral("CompetitionReader"), text, tr("nicht erneut informieren."), false);
    }
    QList<HttpCompetition> result;
    for (const HttpCompetition& entry : all) {
        if (inRange(entry))
            result.append(entry);
    }
    emit competitionsReceived(result);
}

// Fills a missing bound from the year of the other: with only 10 August 2023 as the end, the start
// becomes 1 January 2023. With neither, the current year is used. The start is settled first
// because the end may depend on it.
void HttpCompetitionReader::setYearBounds(const QDate& from, const QDate& to)
{
    m_from = from;
    m_to = to;
    if (!m_from.isValid())
        m_from = QDate(m_to.isValid() ? m_to.year() : LumoClock::instance().currentDateTime().date().year(), 1, 1);
    if (!m_to.isValid())
        m_to = QDate(m_from.year(), 12, 31);
}

// Asks for one page per year not yet loaded. For 2022 to 2024 with 2023 loaded, two requests go
// out and m_pending ends at 2.
void HttpCompetitionReader::requestYears(const QDate& from, const QDate& to, const QList<int>& loaded,
    QList<HttpCompetition>& cache, const std::function<QString(int)>& url, const char* slot)
{
    setYearBounds(from, to);
    m_pending = 0;
    m_incomplete = false;
    int asked = 0;
    for (int year = m_from.year(); year <= m_to.year(); ++year) {
        if (loaded.contains(year))
            continue;
        HttpEngine::instance()->getUrl(QUrl(url(year)), this, slot);
        ++m_pending;
        ++asked;
    }
    // With no request sent no reply will follow, so the cache is delivered here.
    if (asked == 0)
        deliver(cache);
}

// An empty cache counts as not loaded, so a page that yielded no entries is requested again next
// time.
void HttpCompetitionReader::requestPage(
    const QDate& from, const QDate& to, QList<HttpCompetition>& cache, const QString& url, const char* slot)
{
    setYearBounds(from, to);
    m_incomplete = false;
    if (!cache.isEmpty())
        deliver(cache);
    else
        HttpEngine::instance()->getUrl(QUrl(url), this, slot);
}

// A null reply counts as failed. Besides answering, this sets m_incomplete, which makes deliver
// warn; the next request clears it.
bool HttpCompetitionReader::failed(QNetworkReply* reply)
{
    if (reply && reply->error() == QNetworkReply::NoError)
        return false;
    m_incomplete = true;
    return true;
}

// The tables belong to doc, so the pointers are valid only while it lives.
QList<QTextTable*> HttpCompetitionReader::documentTables(QTextDocument* doc)
{
    QList<QTextTable*> tables;
    if (doc)
        collectTables(doc->rootFrame(), tables);
    return tables;
}

// Returns pairs of text and link target, the target being empty for plain text. A change of format
// within the cell starts a new fragment.
QList<HttpCompetitionReader::Fragment> HttpCompetitionReader::cellFragments(const QTextTableCell& cell)
{
    QList<Fragment> fragments;
    // A cell outside its table is invalid, and walking it would read past the table.
    if (!cell.isValid())
        return fragments;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (it.currentFrame())
            continue; // nested tables and frames are not this cell's own text
        const QTextBlock block = it.currentBlock();
        for (QTextBlock::iterator bit = block.begin(); !bit.atEnd(); ++bit) {
            const QTextFragment fragment = bit.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            fragments.append({ fragment.text(), format.isAnchor() ? format.anchorHref() : QString() });
        }
    }
    return fragments;
}

QString HttpCompetitionReader::joinCellText(const QList<Fragment>& fragments)
{
    QStringList texts;
    // Trimmed one by one, so "Wien " and "Graz" join with a single blank.
    for (const Fragment& f : fragments)
        texts.append(f.first.simplified());
    return texts.join(QLatin1Char(' '));
}

// The first text that parses wins; an invalid date means none did.
QDate HttpCompetitionReader::firstDate(const QStringList& texts, int year)
{
    for (const QString& text : texts) {
        qDebug() << "firstDate" << text;
        const QDate date = parseDate(text, year);
        if (date.isValid())
            return date;
    }
    return QDate();
}

QDate HttpCompetitionReader::cellDate(const QTextTableCell& cell, int year)
{
    QStringList texts;
    const QList<Fragment> fragments = cellFragments(cell);
    for (const Fragment& f : fragments)
        texts.append(f.first);
    return firstDate(texts, year);
}

// Tries patterns with a year first, then those without, which take the given year. Only the first
// word counts: "15.6.2024 - 16.6.2024" is read as 15 June 2024.
QDate HttpCompetitionReader::parseDate(const QString& input, int year)
{
    // "?" rather than "{,1}": PCRE2 reads the latter as literal text.
    static const QRegularExpression dayMonthYear(QStringLiteral("[0-3]?([0-9]\\.){1}[0-1]?([0-9]\\.){1}(20)?[0-9]{2}"));
    static const QRegularExpression yearMonthDay(QStringLiteral("(20)?[0-9]{2}-[0-1]?[0-9]{1}-[0-3]?[0-9]{1}"));
    static const QRegularExpression dayMonth(QStringLiteral("[0-3]?([0-9]\\.){1}[0-1]?([0-9]\\.){1}"));
    static const QRegularExpression monthDay(QStringLiteral("[0-1]?[0-9]{1}-[0-3]?[0-9]{1}"));

    QString text = input.simplified();
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        text.truncate(blank);

    QRegularExpressionMatch m = dayMonthYear.match(text);
    if (m.hasMatch()) {
        // Starts at the match but runs to the end of the word: "Sa,15.6.2024" loses its prefix,
        // while trailing text makes the conversion fail and the next pattern is tried.
        const QDate date = QDate::fromString(text.mid(m.capturedStart()), QStringLiteral("d.M.yyyy"));
        if (date.isValid())
            return date;
    }
    m = yearMonthDay.match(text);
    if (m.hasMatch()) {
        const QDate date = QDate::fromString(text.mid(m.capturedStart()), QStringLiteral("yyyy-M-d"));
        if (date.isValid())
            return date;
    }
    // A negative year means the caller accepts complete dates only.
    if (year < 0)
        return QDate();
    m = dayMonth.match(text);
    if (m.hasMatch()) {
        const QStringList parts = text.mid(m.capturedStart()).split(QLatin1Char('.'));
        if (parts.size() >= 2) {
            // "15.6." splits into "15", "6" and an empty part, giving 15 June of the given year.
            const QDate date(year, int(parts.at(1).toUInt()), int(parts.at(0).toUInt()));
            if (date.isValid())
                return date;
        }
    }
    m = monthDay.match(text);
    if (m.hasMatch()) {
        const QStringList parts = text.mid(m.capturedStart()).split(QLatin1Char('-'));
        // Here the month comes first: "6-15" is 15 June.
        if (parts.size() >= 2)
            return QDate(year, int(parts.at(0).toUInt()), int(parts.at(1).toUInt()));
    }
    return QDate();
}

// A value stored under "Kalender/" and the key takes precedence over the default address.
QString HttpCompetitionReader::siteAddress(const char* key, const char* defaultAddress)
{
    QString address
        = QSettings()
              .value(QStringLiteral("Kalender/%1").arg(QLatin1String(key)), QString::fromLatin1(defaultAddress))
              .toString()
              .trimmed();
    // Callers append paths that begin with a slash. Blanks were trimmed before, as one at the end
    // would hide the slash from this loop.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

// Returns the text unchanged if it is an http or https address with a host, otherwise an empty
// string; a mailto link is dropped this way.
QString HttpCompetitionReader::webLink(const QString& url)
{
    const QUrl u(url);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || u.host().isEmpty())
        return QString();
    return url;
}

QString HttpCompetitionReader::absoluteLink(const QString& base, const QString& target, const QString& separator)
{
    const QString t = target.trimmed();
    // Relative means without a scheme: base, separator "/" and "a.pdf" are joined, while a full
    // address ignores the base.
    if (QUrl(t).isRelative())
        return webLink(base + separator + t);
    return webLink(t);
}

// The path depends on the working directory. If the file can't be opened, the empty result parses
// to a document without tables.
QByteArray HttpCompetitionReader::localPage()
{
    QFile file(QStringLiteral("../http/Wettbewerbe.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Maps each byte to one character and stops before the first zero byte.
QString HttpCompetitionReader::latin1Page(const QByteArray& data)
{
    const int nul = data.indexOf('\0');
    return QString::fromLatin1(nul >= 0 ? data.left(nul) : data);
}
