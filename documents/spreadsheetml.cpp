/*
 * Helps to read SpreadsheetML with QXmlStreamReader: it recognises elements by name and namespace,
 * tells a sheet's own cell data from a nested one, and finds a style list that occurs twice. Depth
 * counts the open elements, with the root at 1.
 */
#include "spreadsheetml.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace SpreadsheetMl {

// Compares the local name, so a prefix makes no difference, and accepts both the transitional and
// the strict namespace.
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

// The messages in repeatedStyleList follow this order, index by index.
const char* const styleLists[6] = { "numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs" };

// Returns a translated message for the first list met a second time, else an empty string. Empty
// is also the answer for another root element and for XML that breaks off, since a parse error
// ends the loop, so it does not mean well-formed.
QString repeatedStyleList(const QByteArray& styles)
{
    static const char* const twice[] = {
        QT_TRANSLATE_NOOP(
            "SpreadsheetMl", "Die Arbeitsmappe ist beschädigt: sie enthält die Liste der Zahlenformate zweimal."),
        QT_TRANSLATE_NOOP(
            "SpreadsheetMl", "Die Arbeitsmappe ist beschädigt: sie enthält die Liste der Schriftarten zweimal."),
        QT_TRANSLATE_NOOP(
            "SpreadsheetMl", "Die Arbeitsmappe ist beschädigt: sie enthält die Liste der Füllungen zweimal."),
        QT_TRANSLATE_NOOP(
            "SpreadsheetMl", "Die Arbeitsmappe ist beschädigt: sie enthält die Liste der Rahmen zweimal."),
        QT_TRANSLATE_NOOP(
            "SpreadsheetMl", "Die Arbeitsmappe ist beschädigt: sie enthält die Liste der Zellformatvorlagen zweimal."),
        QT_TRANSLATE_NOOP(
            "SpreadsheetMl", "Die Arbeitsmappe ist beschädigt: sie enthält die Liste der Zellformate zweimal."),
    };
    bool seen[6] = {};
    QXmlStreamReader xml(styles);
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement)
            --depth;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (++depth == 1 && !isElement(xml, "styleSheet"))
            return QString();
        // Only children of the root count: with fonts at depth 2, a font inside it is at 3 and is
        // passed over.
        if (depth != 2)
            continue;
        for (int i = 0; i < 6; ++i) {
            if (!isElement(xml, styleLists[i]))
                continue;
            if (seen[i])
                return QCoreApplication::translate("SpreadsheetMl", twice[i]);
            seen[i] = true;
        }
    }
    return QString();
}

} // namespace SpreadsheetMl
