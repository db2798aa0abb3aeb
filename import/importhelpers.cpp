#include "importhelpers.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"

#include <QDateTime>
#include <QXmlStreamReader>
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
    return date.isValid() && date >= kEarliestBirth && date <= LumoClock::instance().currentDateTime().date();
}

bool plausibleBirthYear(int year)
{
    return year >= kEarliestBirth.year() && year <= LumoClock::instance().currentDateTime().date().year();
}

bool xmlDepthAcceptable(const QByteArray& data, QString* message, int* line, int* column)
{
    QXmlStreamReader reader(data);
    // Prefixes are names as any other to the DOM parser, which reads without namespaces.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxXmlDepth) {
            *message = QStringLiteral("elements nested more than %1 levels deep").arg(kMaxXmlDepth);
            *line = int(reader.lineNumber());
            *column = int(reader.columnNumber());
            return false;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return true;
}
