#include "spreadsheetml.h"

#include <QXmlStreamReader>

namespace SpreadsheetMl {

bool isElement(const QXmlStreamReader& xml, const char* localName)
{
    if (xml.name() != QLatin1String(localName))
        return false;
    const QStringRef ns = xml.namespaceUri();
    return ns == QLatin1String("http://schemas.openxmlformats.org/spreadsheetml/2006/main")
        || ns == QLatin1String("http://purl.oclc.org/ooxml/spreadsheetml/main");
}

bool isCellData(const QXmlStreamReader& xml, int depth)
{
    return depth == 2 && isElement(xml, "sheetData");
}

bool isNestedCellData(const QXmlStreamReader& xml, int depth, bool inCellData)
{
    return inCellData && depth > 2 && isElement(xml, "sheetData");
}

} // namespace SpreadsheetMl
