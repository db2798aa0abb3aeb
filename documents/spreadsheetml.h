#ifndef SPREADSHEETML_H
#define SPREADSHEETML_H

class QByteArray;
class QString;
class QXmlStreamReader;

// Which elements of a workbook's XML parts are the spreadsheet format's own, by the rule of XML
// namespaces: the local name in the format's main namespace (transitional or strict). An element of
// another namespace (an extension's) is none of them, whatever its name or prefix. The xlsx reader
// and the template writer find cell formats and cells by these rules alone, so that a workbook the
// program writes reads back as it was meant.
namespace SpreadsheetMl {

// The element the reader stands on is the format's element of that local name.
bool isElement(const QXmlStreamReader& xml, const char* localName);

// A worksheet's cells are in the sheetData that is its root's child; depth counts the root as 1.
bool isCellData(const QXmlStreamReader& xml, int depth);

// A sheetData inside the cell data, outside any cell (inCellData): readers disagree where the
// cells end and a spreadsheet program calls the sheet damaged, so the sheet counts as damaged.
bool isNestedCellData(const QXmlStreamReader& xml, int depth, bool inCellData);

// The style sheet's lists a cell's format is counted in, in the schema's order.
extern const char* const styleLists[6];

// Why a style sheet is damaged, in German: it holds one of the lists a cell's format is counted in
// (number formats, fonts, fills, borders, cell style formats, cell formats) twice. A writer that
// appends to the first list and spreadsheet programs, which take the last, would give the cells
// other formats, or none. Empty when each list is there at most once, or the part is no style
// sheet.
QString repeatedStyleList(const QByteArray& styles);

} // namespace SpreadsheetMl

#endif
