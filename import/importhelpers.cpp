#include "importhelpers.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"

#include <QDateTime>
#include <QXmlInputSource>
#include <climits>

int dorabReglementJahr(int version)
{
    if (version < 8)
        return 2006;
    if (version > 16)
        return 2022;
    static const int years[] = { 2008, 2011, 2012, 2012, 2014, 2016, 2017, 2020, 2021 };
    return years[version - 8];
}

int punkte16(const QByteArray& text)
{
    const int punkte = punkteFromText(text.constData());
    return (punkte < 0 || punkte > 0xFFFF) ? -1 : punkte;
}

int dayAtNoon(const QDate& date)
{
    if (!date.isValid())
        return 0;
    const qint64 t = QDateTime(date, QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    return (t < INT_MIN || t > INT_MAX) ? 0 : int(t);
}

namespace {

const QDate kEarliestBirth(1902, 1, 1);

} // namespace

bool plausibleBirthDate(const QDate& date)
{
    return plausibleBirthDate(date, LumoClock::instance().currentDateTime().date());
}

bool plausibleBirthYear(int year)
{
    return plausibleBirthYear(year, LumoClock::instance().currentDateTime().date());
}

bool plausibleBirthDate(const QDate& date, const QDate& today)
{
    return date.isValid() && date >= kEarliestBirth && date <= today;
}

bool plausibleBirthYear(int year, const QDate& today)
{
    return year >= kEarliestBirth.year() && year <= today.year();
}

QString decodeXmlDocument(const QByteArray& data)
{
    // The DOM parser's own input source decodes it: what the depth check reads is exactly what
    // the parser gets, in whatever encoding the document names.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QXmlInputSource source;
    source.setData(data);
    return source.data();
    QT_WARNING_POP
}

bool xmlDepthAcceptable(const QString& text, QString* message, int* line, int* column, int* elements)
{
    // The text is cut into comments, CDATA sections, processing instructions, the document type
    // and tags by the rules of XML, as the DOM parser cuts it, and every other "<" is looked at:
    // up to the first error the parser stops at, the count is never below its depth, and past it
    // the parser builds nothing.
    const int n = text.size();
    const QChar* s = text.constData();
    auto refuse = [&](int offset, const QString& why) {
        *message = why;
        const QStringRef before = text.leftRef(offset);
        *line = before.count(QLatin1Char('\n')) + 1;
        *column = offset - (before.lastIndexOf(QLatin1Char('\n')) + 1) + 1;
        return false;
    };
    // Past the first terminator from 'from' on; the end of the text when there is none.
    auto past = [&](int from, QLatin1String terminator) {
        const int found = text.indexOf(terminator, from);
        return found < 0 ? n : found + terminator.size();
    };
    // The first ">" or 'other' from 'from' on that is outside quoted values; the end of the text
    // when there is none.
    auto unquoted = [&](int from, ushort other) {
        ushort quote = 0;
        for (int k = from; k < n; ++k) {
            const ushort u = s[k].unicode();
            if (quote) {
                if (u == quote)
                    quote = 0;
            } else if (u == '"' || u == '\'') {
                quote = u;
            } else if (u == '>' || u == other) {
                return k;
            }
        }
        return n;
    };
    int depth = 0;
    int starts = 0;
    int at = 0;
    while ((at = text.indexOf(QLatin1Char('<'), at)) >= 0 && at + 1 < n) {
        const int next = at + 1;
        const ushort c = s[next].unicode();
        if (c == '?') {
            at = past(next, QLatin1String("?>"));
        } else if (c == '!') {
            if (text.midRef(next, 3) == QLatin1String("!--")) {
                at = past(next + 3, QLatin1String("-->"));
            } else if (text.midRef(next, 8) == QLatin1String("![CDATA[")) {
                at = past(next + 8, QLatin1String("]]>"));
            } else if (text.midRef(next, 8) == QLatin1String("!DOCTYPE")) {
                // Entities declared there would expand into elements that the text does not show.
                const int k = unquoted(next + 8, '[');
                if (k < n && s[k] == QLatin1Char('['))
                    return refuse(at, QStringLiteral("document type with declarations of its own"));
                at = k;
            } else {
                at = next;
            }
        } else if (c == '/') {
            if (depth > 0)
                --depth;
            at = next;
        } else {
            ++starts;
            if (++depth > kMaxXmlDepth)
                return refuse(at, QStringLiteral("elements nested more than %1 levels deep").arg(kMaxXmlDepth));
            // The tag ends at the first ">" outside its quoted values; "/>" closes the element.
            const int k = unquoted(next, '<');
            if (k < n && s[k] == QLatin1Char('>') && s[k - 1] == QLatin1Char('/'))
                --depth;
            at = k;
        }
    }
    if (elements)
        *elements = starts;
    return true;
}
