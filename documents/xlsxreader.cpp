/*
 * Turns an xlsx package into sheet names and cell values that callers fetch by row and column.
 * open() follows the package's relationships to the workbook part, which lists the sheets and
 * leads to the shared strings and the styles; both tables have to be filled before a sheet is
 * parsed, because cells refer to them by index. selectSheet() then has loadSheet() parse one
 * worksheet into a hash, and cell(), rowCount() and columnCount() answer from that hash alone. A
 * new selection replaces the hash only after the whole cell area was read, so a failed one leaves
 * the earlier sheet in place.
 */
#include "xlsxreader.h"

#include "spreadsheetml.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <cmath>

namespace {

// The last cell these limits allow is XFD1048576. cellKey() leaves 16 bits for the column, so
// maxColumns must not grow beyond 65536.
const int maxRows = 1048576;
const int maxColumns = 16384;
const QLatin1String relationshipNs("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Packs a zero-based position into one hash key, the row above the lowest 16 bits. B12 is row 11,
// column 1 and gives 11 * 65536 + 1 = 720897. A column of 65536 or more would run into the row's
// bits, which is why cell() turns such columns away.
quint64 cellKey(int row, int column)
{
    return quint64(row) << 16 | quint64(column);
}

// The folder of a part, for resolving its relationship targets.
QString folderOf(const QString& part)
{
    // The slash stays on the folder, so a file name can be appended directly: "xl/workbook.xml"
    // gives "xl/", and a part at the top of the package gives an empty text.
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship target as a package part name; empty when it leaves the package.
QString resolveTarget(const QString& base, const QString& target)
{
    // A leading slash counts from the package root, anything else from the folder of the part that
    // owns the relationship. From "xl/workbook.xml", both "/xl/styles.xml" and "styles.xml" become
    // "xl/styles.xml".
    const QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1) : folderOf(base) + target;
    QStringList out;
    for (const QString& step : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("."))
            continue;
        if (step == QLatin1String("..")) {
            // A ".." with no folder left to drop would climb out of the package: "../../a.xml"
            // from "xl/workbook.xml" uses up "xl" with the first step and fails on the second.
            if (out.isEmpty())
                return QString();
            out.removeLast();
            continue;
        }
        out.append(step);
    }
    return out.join(QLatin1Char('/'));
}

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"
QString relationshipsOf(const QString& part)
{
    // An empty part stands for the package itself and gives "_rels/.rels", which is how open()
    // finds the workbook.
    const QString folder = folderOf(part);
    return folder + QLatin1String("_rels/") + part.mid(folder.size()) + QLatin1String(".rels");
}

// Steps to the next start element; false at the end or on an error (check hasError()).
bool nextElement(QXmlStreamReader& xml)
{
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return true;
    }
    return false;
}

// One link from a part to another. Callers compare just the end of the type, since strict and
// transitional packages begin it differently.
struct Relationship
{
    QString type;
    QString target;
};

// The relationships of a part by id; false when they are present but unreadable.
bool readRelationships(const XlsxPackage& package, const QString& part, QHash<QString, Relationship>* out)
{
    const QString name = relationshipsOf(part);
    // A part without relationships simply has no such entry, so its absence is a success with
    // nothing added to out.
    if (!package.contains(name))
        return true;
    QByteArray data;
    if (!package.read(name, &data))
        return false;
    QXmlStreamReader xml(data);
    while (nextElement(xml)) {
        if (xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // An external target is an address outside the package and must not be resolved as a part
        // name.
        if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
            continue;
        out->insert(a.value(QLatin1String("Id")).toString(),
            { a.value(QLatin1String("Type")).toString(),
                resolveTarget(part, a.value(QLatin1String("Target")).toString()) });
    }
    return !xml.hasError();
}

// The text of a string item (<si> or <is>): its <t>, or its rich runs' <t> joined, without
// phonetic hints. Leaves the reader on the item's end element.
bool readStringItem(QXmlStreamReader& xml, QString* text)
{
    text->clear();
    // Counts the elements open inside the item. The end tag that arrives at depth 0 is therefore
    // the item's own, whether that is an <si> or an <is>.
    int depth = 0;
    bool phonetic = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (xml.name() == QLatin1String("rPh")) {
                phonetic = true;
            } else if (xml.name() == QLatin1String("t") && !phonetic) {
                // readElementText() also consumes the end tag of the <t>, which the loop will then
                // not see, so the depth is taken back here. A child element inside the text raises
                // an error in the reader.
                text->append(xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement));
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 0)
                return !xml.hasError();
            if (xml.name() == QLatin1String("rPh"))
                phonetic = false;
            --depth;
        }
    }
    // The data ended or broke before the item's end tag.
    return false;
}

// Texts in the package escape characters XML cannot hold as "_x000D_".
QString unescapeText(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // The pattern is seven characters long, from i to i + 6. In "_x005F_x000D_" the first
        // seven give "_", and reading goes on behind them with "x000D_", so the result is the
        // literal text "_x000D_" and is not decoded a second time.
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x')
            && text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = text.midRef(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out.append(QChar(code));
                i += 6;
                continue;
            }
        }
        out.append(text.at(i));
    }
    return out;
}

} // namespace

XlsxReader::~XlsxReader()
{
    close();
}

// Reads everything except the cells of the sheets that are not shown. Each failure after the
// package was opened goes through close(), which leaves error alone, so a reason set by
// selectSheet() is still there for the caller.
bool XlsxReader::open(const QString& fileName)
{
    close();
    error.clear();
    if (!package.open(fileName)) {
        error = package.errorString();
        return false;
    }
    QHash<QString, Relationship> rels;
    QString workbook;
    if (!readRelationships(package, QString(), &rels)) {
        close();
        return false;
    }
    for (const Relationship& r : qAsConst(rels))
        if (r.type.endsWith(QLatin1String("/officeDocument")))
            workbook = r.target;
    // Without a relationship naming the workbook, the customary place is tried.
    if (workbook.isEmpty())
        workbook = QStringLiteral("xl/workbook.xml");
    int active = 0;
    // The check for an empty list has to come before the loop below, which accesses
    // sheets.at(active). readWorkbook() has already brought active into the list's range.
    if (!readWorkbook(workbook, &active) || sheets.isEmpty()) {
        close();
        return false;
    }
    // A workbook showing a chart sheet opens on its first worksheet.
    for (int i = 0; !sheets.at(active).worksheet && i < sheets.size(); ++i)
        active = i;
    // If no sheet is a worksheet, the loop above ends on the last one, and selecting it fails.
    if (!selectSheet(active)) {
        close();
        return false;
    }
    opened = true;
    return true;
}

// Collects the sheets in workbook order and, after the last of them, loads the strings and styles.
// Sheet numbers used elsewhere are positions in this list, so chart sheets are kept in it too.
bool XlsxReader::readWorkbook(const QString& part, int* active)
{
    QByteArray data;
    QHash<QString, Relationship> rels;
    if (!package.read(part, &data) || !readRelationships(package, part, &rels))
        return false;
    QVector<QString> ids;
    QXmlStreamReader xml(data);
    while (nextElement(xml)) {
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("workbookPr")) {
            const QStringRef v = a.value(QLatin1String("date1904"));
            // Decides which epoch numberValue() counts from; it has to be known before any cells
            // are loaded.
            date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("workbookView") && a.hasAttribute(QLatin1String("activeTab"))) {
            bool ok = false;
            *active = a.value(QLatin1String("activeTab")).toInt(&ok);
            if (!ok)
                return false;
        } else if (xml.name() == QLatin1String("sheet")) {
            Sheet sheet;
            sheet.name = a.value(QLatin1String("name")).toString();
            QString id = a.value(relationshipNs, QLatin1String("id")).toString();
            // Strict packages name the relationship namespace otherwise.
            for (int i = 0; id.isEmpty() && i < a.size(); ++i)
                if (a.at(i).name() == QLatin1String("id") && !a.at(i).namespaceUri().isEmpty())
                    id = a.at(i).value().toString();
            // An unknown id gives an empty Relationship: the part stays empty, the sheet still
            // counts as a worksheet, and loadSheet() will fail on it.
            const Relationship r = rels.value(id);
            if (r.type.endsWith(QLatin1String("/worksheet")))
                sheet.part = r.target;
            // A sheet whose relationship is missing or unknown is taken for a damaged worksheet:
            // passed over, it would leave its cells out unnoticed.
            sheet.worksheet = !r.type.endsWith(QLatin1String("/chartsheet"))
                && !r.type.endsWith(QLatin1String("/dialogsheet")) && !r.type.endsWith(QLatin1String("Macrosheet"));
            sheets.append(sheet);
        }
    }
    if (xml.hasError())
        return false;
    // A view naming a sheet the workbook lacks shows the first one.
    if (*active < 0 || *active >= sheets.size())
        *active = 0;
    // The hash has no fixed order, which does no harm here: strings and styles do not depend on
    // each other, and no cell has been read yet.
    for (const Relationship& r : qAsConst(rels)) {
        if (r.type.endsWith(QLatin1String("/sharedStrings")) && !readSharedStrings(r.target))
            return false;
        if (r.type.endsWith(QLatin1String("/styles")) && !readStyles(r.target))
            return false;
    }
    return true;
}

bool XlsxReader::readSharedStrings(const QString& part)
{
    QByteArray data;
    if (!package.read(part, &data))
        return false;
    QXmlStreamReader xml(data);
    QString text;
    while (nextElement(xml)) {
        if (xml.name() != QLatin1String("si"))
            continue;
        if (!readStringItem(xml, &text))
            return false;
        // Every <si> adds one entry, an empty one as well, because cells name their text by its
        // position in this list.
        strings.append(unescapeText(text));
    }
    return !xml.hasError();
}

// Fills dateStyles with one flag per <xf> of cellXfs, in file order, since a cell's "s" attribute
// is an index into that list. A custom format 164 with the code "dd.mm.yyyy" makes every <xf> with
// numFmtId 164 a date style.
bool XlsxReader::readStyles(const QString& part)
{
    QByteArray data;
    if (!package.read(part, &data))
        return false;
    // Filled from numFmts and looked up while cellXfs is read. This relies on numFmts coming
    // first, as the schema orders them.
    QHash<int, bool> customDates;
    QXmlStreamReader xml(data);
    // The lists are the style sheet's children (the first of each counts), their records the
    // lists' own children, as the template writer counts them.
    enum List { None, NumFmts, CellXfs };
    List list = None;
    bool seen[3] = {};
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // The depth falls to 1 when a child of the root closes, which ends the current list. The
        // decrement happens for end elements only, as the second half of the condition is skipped
        // for other tokens.
        if (token == QXmlStreamReader::EndElement && --depth == 1)
            list = None;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (++depth == 2) {
            list = None;
            if (SpreadsheetMl::isElement(xml, "numFmts"))
                list = NumFmts;
            else if (SpreadsheetMl::isElement(xml, "cellXfs"))
                list = CellXfs;
            // A repeated list is skipped as a whole; its records would shift the indices that
            // cells use. The slot of None is set to false again each time, so it blocks nothing.
            if (seen[list])
                list = None;
            seen[list] = list != None;
            continue;
        }
        // Records sit at depth 3. Deeper elements, such as the alignment inside an <xf>, must not
        // be counted as records.
        if (depth != 3)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (list == NumFmts && SpreadsheetMl::isElement(xml, "numFmt")) {
            bool ok = false;
            const int id = a.value(QLatin1String("numFmtId")).toInt(&ok);
            if (!ok)
                return false;
            customDates.insert(id, isDateFormat(a.value(QLatin1String("formatCode")).toString()));
        } else if (list == CellXfs && SpreadsheetMl::isElement(xml, "xf")) {
            bool ok = true;
            // A missing numFmtId means format 0, which is no date; one that is present but no
            // number fails the whole style sheet.
            const int id
                = a.hasAttribute(QLatin1String("numFmtId")) ? a.value(QLatin1String("numFmtId")).toInt(&ok) : 0;
            if (!ok)
                return false;
            // The built-in date and time formats; the rest depend on the format's code.
            const bool builtIn = (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
            dateStyles.append(builtIn || customDates.value(id, false));
        }
    }
    return !xml.hasError();
}

// Scans for the first date letter that is not literal text. "dd.mm.yyyy" is a date at its first
// character and "[h]:mm" at its "m", while "[Red]0.00" and "0 \"Tage\"" are not, because brackets
// and quotes are passed over.
bool XlsxReader::isDateFormat(const QString& code)
{
    bool quoted = false;
    bool bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (bracket) {
            bracket = c != QLatin1Char(']');
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            bracket = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i; // the next character is shown as it is
        } else {
            const QChar l = c.toLower();
            if (l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y'))
                return true;
        }
    }
    return false;
}

// Reads the letters as a number in base 26 with A as 1, then the digits. "XFD" gives (24 * 26 + 6)
// * 26 + 4 = 16384, exactly maxColumns. The outputs are written only on success, and lower-case
// letters are not accepted.
bool XlsxReader::parseReference(const QStringRef& reference, int* row, int* column)
{
    const int n = reference.size();
    int i = 0;
    int c = 0;
    // At most three letters are taken. A fourth is then met by the digit loop, which rejects it.
    while (i < n && i < 3 && reference.at(i) >= QLatin1Char('A') && reference.at(i) <= QLatin1Char('Z')) {
        c = c * 26 + (reference.at(i).unicode() - 'A' + 1);
        ++i;
    }
    // Rejects a reference without letters, a column past XFD, missing digits, and a row with a
    // leading zero such as "A0" or "A01".
    if (i == 0 || c > maxColumns || i == n || reference.at(i) == QLatin1Char('0'))
        return false;
    int r = 0;
    // Seven digits are enough for 1048576 and keep r far from overflowing an int.
    for (int digits = 0; i < n; ++i, ++digits) {
        const ushort d = reference.at(i).unicode();
        if (d < '0' || d > '9' || digits >= 7)
            return false;
        r = r * 10 + (d - '0');
    }
    if (r < 1 || r > maxRows)
        return false;
    *row = r - 1;
    *column = c - 1;
    return true;
}

// Turns a number into a time, a date or a date with time when its style shows dates, otherwise
// returns it unchanged. With the 1900 epoch 45000 becomes 15 March 2023, 45000.75 the same day at
// 18:00, and 0.5 the time 12:00.
QVariant XlsxReader::numberValue(double value, int style) const
{
    // Style 0 is accepted even in a workbook without any cell formats, so the index can lie past
    // the list here.
    if (style >= dateStyles.size() || !dateStyles.at(style))
        return value;
    // Days since the epoch, the 1900 system counting its non-existent 29 February 1900;
    // outside the days a spreadsheet shows the number stays a number.
    if (value < 0 || value >= 2958466)
        return value;
    // Rounding to whole milliseconds comes before the split into day and time, so a fraction just
    // short of midnight carries over into the next day instead of leaving a time of 24 hours.
    qint64 ms = qRound64(value * 86400000.0);
    qint64 day = ms / 86400000;
    ms %= 86400000;
    if (value < 1)
        return QTime::fromMSecsSinceStartOfDay(int(ms));
    // In the 1900 system day 59 is 28 February and day 61 is 1 March 1900. The base moves back by
    // one day from 60 on, because the serial numbers count a 29 February that the calendar lacks.
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(day);
    else
        date = day < 60 ? QDate(1899, 12, 31).addDays(day) : QDate(1899, 12, 30).addDays(day);
    if (ms == 0)
        return date;
    // A wall-clock time as stored, kept apart from the local zone and its summer time.
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

// Parses one worksheet into local variables and hands them over at the very end. Any return before
// that leaves the current sheet, its cells and its size as they were.
bool XlsxReader::loadSheet(int index)
{
    const QString part = sheets.at(index).part;
    QByteArray data;
    if (part.isEmpty() || !package.read(part, &data))
        return false;
    QHash<quint64, QVariant> found;
    int lastRow = -1;
    int lastColumn = -1;
    int row = -1;
    int column = -1;
    QXmlStreamReader xml(data);
    bool inData = false;
    int depth = 0; // the root's is 1
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // The root is at depth 1 and the cell area at 2, so this is the end of the cell area.
            // What follows it in the part is not parsed.
            if (inData && depth == 2)
                break;
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (!inData) {
            inData = SpreadsheetMl::isCellData(xml, depth);
            continue;
        }
        // The cells' own content is read below, each cell to its end.
        if (SpreadsheetMl::isNestedCellData(xml, depth, true))
            return false;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("row")) {
            // Rows and cells may leave out their numbers and then follow the previous one.
            if (a.hasAttribute(QLatin1String("r"))) {
                bool ok = false;
                const int r = a.value(QLatin1String("r")).toInt(&ok);
                if (!ok || r < 1 || r > maxRows)
                    return false;
                row = r - 1;
            } else if (++row >= maxRows) {
                return false;
            }
            // The next cell without a reference then lands in the first column.
            column = -1;
            continue;
        }
        if (xml.name() != QLatin1String("c") || row < 0)
            continue;
        int r = row;
        if (a.hasAttribute(QLatin1String("r"))) {
            // column takes the referenced position directly, so a cell without a reference after
            // C5 becomes D5. A reference naming another row than the one it stands in is refused.
            if (!parseReference(a.value(QLatin1String("r")), &r, &column) || r != row)
                return false;
        } else if (++column >= maxColumns) {
            return false;
        }
        int style = 0;
        if (a.hasAttribute(QLatin1String("s"))) {
            bool ok = false;
            style = a.value(QLatin1String("s")).toInt(&ok);
            // Style 0 is the default and valid even without a style list; a higher one must exist
            // in it.
            if (!ok || style < 0 || (style > 0 && style >= dateStyles.size()))
                return false;
        }
        const QStringRef type = a.value(QLatin1String("t"));
        QString raw;
        bool hasValue = false;
        bool inlineText = false;
        // The cell's children, each read to its end: its cached value, an inline string, a
        // formula (skipped); the first end element is then the cell's own.
        for (;;) {
            const QXmlStreamReader::TokenType t = xml.readNext();
            // Covers data that ends inside a cell as well as an error raised while the previous
            // child's text was read.
            if (xml.hasError() || xml.atEnd())
                return false;
            if (t == QXmlStreamReader::EndElement)
                break;
            if (t != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("v")) {
                raw = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                hasValue = true;
            } else if (xml.name() == QLatin1String("is")) {
                if (!readStringItem(xml, &raw))
                    return false;
                hasValue = inlineText = true;
            } else {
                xml.skipCurrentElement();
            }
        }
        --depth; // the cell's end was read
        QVariant value;
        // A formula never calculated and a styled blank hold no value: an empty text.
        if (!hasValue || raw.isEmpty()) {
            // The text is empty but not null, and the cell is still stored: it counts towards the
            // sheet's size, whereas cell() gives an invalid QVariant for a position that is not
            // stored.
            value = QString(QLatin1String(""));
        } else if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = raw.toInt(&ok);
            if (!ok || i < 0 || i >= strings.size())
                return false;
            value = strings.at(i);
        } else if (type == QLatin1String("inlineStr") || inlineText || type == QLatin1String("str")
            || type == QLatin1String("e")) {
            value = unescapeText(raw);
        } else if (type == QLatin1String("b")) {
            if (raw != QLatin1String("0") && raw != QLatin1String("1"))
                return false;
            value = raw == QLatin1String("1");
        } else if (type == QLatin1String("d")) {
            // The date and time are taken as they are written and relabelled UTC, as numberValue()
            // does, so no zone conversion moves them.
            const QDateTime dt = QDateTime::fromString(raw, Qt::ISODateWithMs);
            if (!dt.isValid())
                return false;
            value = raw.contains(QLatin1Char('T')) ? QVariant(QDateTime(dt.date(), dt.time(), Qt::UTC))
                                                   : QVariant(dt.date());
        } else if (type.isEmpty() || type == QLatin1String("n")) {
            bool ok = false;
            const double d = raw.toDouble(&ok);
            if (!ok || !std::isfinite(d))
                return false;
            value = numberValue(d, style);
        } else {
            return false;
        }
        // A position that occurs twice keeps the later value.
        found.insert(cellKey(r, column), value);
        lastRow = qMax(lastRow, r);
        lastColumn = qMax(lastColumn, column);
    }
    if (xml.hasError())
        return false;
    // Nothing can fail from here on. A sheet without cells ends with lastRow and lastColumn at -1
    // and so with a size of 0 by 0.
    current = index;
    cells.swap(found);
    rows = lastRow + 1;
    columns = lastColumn + 1;
    return true;
}

// Also the first step of open(), so no strings or styles of an earlier workbook can mix with the
// next one's indices. error is deliberately not cleared here.
void XlsxReader::close()
{
    package.close();
    opened = false;
    date1904 = false;
    sheets.clear();
    strings.clear();
    dateStyles.clear();
    current = -1;
    cells.clear();
    rows = 0;
    columns = 0;
}

// -1 means that no workbook is open.
int XlsxReader::sheetCount() const
{
    return opened ? sheets.size() : -1;
}

QStringList XlsxReader::sheetNames() const
{
    QStringList out;
    for (const Sheet& s : sheets)
        out.append(s.name);
    return out;
}

QString XlsxReader::currentSheetName() const
{
    return current >= 0 ? sheets.at(current).name : QString();
}

// Selecting the current sheet again costs nothing. If loading fails, the earlier selection stays
// valid, and error names the sheet if it is a worksheet.
bool XlsxReader::selectSheet(int index)
{
    if (index < 0 || index >= sheets.size())
        return false;
    // The selected sheet's cells are already read.
    if (index == current)
        return true;
    error.clear();
    if (loadSheet(index))
        return true;
    // A chart sheet has no cells to read; a worksheet that fails is damaged.
    if (sheets.at(index).worksheet)
        error = unreadableSheet(sheets.at(index).name);
    return false;
}

bool XlsxReader::isWorksheet(int index) const
{
    return opened && index >= 0 && index < sheets.size() && sheets.at(index).worksheet;
}

// Compares names exactly, including letter case; the first match counts.
bool XlsxReader::selectSheet(const QString& name)
{
    for (int i = 0; i < sheets.size(); ++i)
        if (sheets.at(i).name == name)
            return selectSheet(i);
    return false;
}

// -1 without a selected sheet, 0 for a sheet without cells. The count reaches to the last row that
// holds a stored cell.
int XlsxReader::rowCount() const
{
    return current >= 0 ? rows : -1;
}

int XlsxReader::columnCount() const
{
    return current >= 0 ? columns : -1;
}

// Zero-based. A position outside the sheet and one without a cell both give an invalid QVariant.
QVariant XlsxReader::cell(int row, int column) const
{
    if (current < 0 || row < 0 || column < 0 || column > 0xFFFF)
        return QVariant();
    return cells.value(cellKey(row, column));
}
