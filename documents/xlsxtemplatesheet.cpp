/*
 * Reads a worksheet's XML into a map of rows and cells, lets single cells be written or restyled,
 * and puts the XML together again. Parsing keeps the source text and records offsets into it, so
 * whatever nobody changed can be copied back verbatim. Changes go through one helper that finds or
 * creates the cell and marks its row as touched; only touched rows are built anew from their tags
 * and cells. Parsing has to succeed before the other calls mean anything, as the output is cut out
 * of the source at the offsets it found.
 */
#include "xlsxtemplatesheet.h"

#include "excelwriter.h"
#include "spreadsheetml.h"
#include "xlsxtemplatexml.h"

#include <QDebug>
#include <cmath>

namespace {

// Accepts plain ASCII digits only, so signs, blanks and an empty text fail. The value is left
// alone on failure.
bool parseIndex(const QStringRef& text, int limit, int* value)
{
    // Ten digits cannot overflow the 64-bit sum, so comparing with the limit once after the loop
    // is enough.
    if (text.isEmpty() || text.size() > 10)
        return false;
    qint64 v = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    if (v > limit)
        return false;
    *value = int(v);
    return true;
}

// Sorts a cell by its type attribute and content. A text type without value or inline text counts
// as Empty; types other than text and number, such as b or e, give Other, as does a number that
// does not parse. 3 and 3.0 are both Integer, 2.5 is Real.
XlsxTemplateSheet::Kind kindOf(const QStringRef& type, bool hasValue, const QString& value, bool inlineText)
{
    if (type == QLatin1String("s") || type == QLatin1String("str") || type == QLatin1String("inlineStr"))
        return hasValue || inlineText ? XlsxTemplateSheet::Text : XlsxTemplateSheet::Empty;
    if (!type.isEmpty() && type != QLatin1String("n"))
        return XlsxTemplateSheet::Other;
    if (!hasValue)
        return XlsxTemplateSheet::Empty;
    bool ok = false;
    const double d = value.trimmed().toDouble(&ok);
    if (!ok)
        return XlsxTemplateSheet::Other;
    return std::floor(d) == d ? XlsxTemplateSheet::Integer : XlsxTemplateSheet::Real;
}

} // namespace

// Walks the XML once and fills the rows. False means the sheet cannot be edited: the root is no
// worksheet, there is no sheetData, or its rows and cells are numbered in a way that is out of
// range, repeated or contradictory.
bool XlsxTemplateSheet::parse(const QByteArray& xml)
{
    source = QString::fromUtf8(xml);
    rows.clear();
    changed = false;
    nestedData = false;
    // -1 stands for not seen yet; the checks during and after the walk rely on it.
    dimStart = dimEnd = dataOpenStart = dataOpenEnd = dataCloseStart = -1;
    dataSelfClosing = false;

    Row* row = nullptr;
    int rowNumber = -1;
    Cell cell;
    int cellColumn = -1, lastColumn = -1;
    bool inTail = false, inValue = false, hasValue = false, inlineText = false;
    QString value;
    QString cellType;
    // The depths used below: 1 is the worksheet, 2 the dimension and sheetData, 3 a row, 4 a cell
    // or what follows the cells, 5 the children of a cell.
    const bool read = XlsxTemplateXml::walk(source, [&](const QXmlStreamReader& r, const XlsxTemplateXml::Token& t) {
        const bool inData = dataOpenEnd >= 0 && dataCloseStart < 0;
        if (t.type == QXmlStreamReader::Characters) {
            // The reader may deliver a value in several pieces, so they are joined.
            if (inValue)
                value += r.text();
            return true;
        }
        const QStringRef name = r.name();
        if (t.type == QXmlStreamReader::EndElement) {
            // Handled at the end tag because only there both ends of the element are known.
            if (t.depth == 2 && name == QLatin1String("dimension") && dimEnd < 0) {
                dimStart = t.start;
                dimEnd = t.end;
            } else if (t.depth == 2 && inData) {
                dataSelfClosing = t.selfClosing();
                dataCloseStart = t.closeStart;
            } else if (t.depth == 3 && row) {
                row->end = t.end;
                row = nullptr;
            } else if (t.depth == 4 && inTail) {
                row->tail += source.midRef(t.start, t.end - t.start);
                inTail = false;
            } else if (t.depth == 4 && row) {
                if (!t.selfClosing())
                    cell.inner = source.mid(t.openEnd, t.closeStart - t.openEnd);
                // The kind can be told only now, once the children of the cell have been seen.
                cell.kind = kindOf(QStringRef(&cellType), hasValue, value, inlineText);
                row->cells.insert(cellColumn, cell);
            } else if (t.depth == 5) {
                inValue = false;
            }
            return true;
        }
        if (t.depth == 1)
            return name == QLatin1String("worksheet");
        // Inside a cell anything goes: it is kept as the file has it.
        if (SpreadsheetMl::isNestedCellData(r, t.depth, inData && !(t.depth > 4 && row && !inTail))) {
            nestedData = true;
            return false;
        }
        // Only the first sheetData sets the offsets and the prefix. The prefix is kept with its
        // colon, so that it can be put before any element name, and stays empty without a
        // namespace prefix.
        if (SpreadsheetMl::isCellData(r, t.depth) && dataOpenEnd < 0) {
            dataOpenStart = t.start;
            dataOpenEnd = t.openEnd;
            if (!r.prefix().isEmpty())
                prefix = r.prefix().toString() + QLatin1Char(':');
        } else if (t.depth == 3 && inData) {
            if (name != QLatin1String("row"))
                return false;
            QString tag = source.mid(t.start, t.openEnd - t.start);
            const QStringRef number = r.attributes().value(QLatin1String("r"));
            if (number.isEmpty()) {
                // Rows may leave their number out; it is written in so that rows can be added.
                ++rowNumber;
                XlsxTemplateXml::setAttribute(tag, QStringLiteral("r"), QString::number(rowNumber + 1));
            } else {
                int n = 0;
                // The file counts rows from 1, the map from 0: r="5" is stored under 4, and a
                // following row without a number gets 5 and the attribute r="6".
                if (!parseIndex(number, XlsxTemplateXml::maxRows, &n) || n < 1)
                    return false;
                rowNumber = n - 1;
            }
            // A second row of the same number would overwrite the first one. The range is tested
            // here too because a number counted up has not been through parseIndex.
            if (rows.contains(rowNumber) || rowNumber >= XlsxTemplateXml::maxRows)
                return false;
            row = &rows[rowNumber];
            row->start = t.start;
            row->tag = tag;
            lastColumn = -1;
        } else if (t.depth == 4 && row && !inTail && name == QLatin1String("c")) {
            cell = Cell();
            cell.tag = source.mid(t.start, t.openEnd - t.start);
            const QXmlStreamAttributes attributes = r.attributes();
            const QStringRef ref = attributes.value(QLatin1String("r"));
            int cellRow = rowNumber;
            if (ref.isEmpty()) {
                // A cell without a reference follows the one before it: after B comes C, and the
                // first in a row is A, since lastColumn starts at -1 for each row.
                cellColumn = lastColumn + 1;
                if (cellColumn >= XlsxTemplateXml::maxColumns)
                    return false;
                XlsxTemplateXml::setAttribute(
                    cell.tag, QStringLiteral("r"), XlsxTemplateXml::cellRef(rowNumber, cellColumn));
            } else if (!XlsxTemplateXml::parseCellRef(ref, &cellRow, &cellColumn)) {
                return false;
            }
            // A reference must name the row it stands in, and a column may occur once per row.
            if (cellRow != rowNumber || row->cells.contains(cellColumn))
                return false;
            lastColumn = cellColumn;
            const QStringRef style = attributes.value(QLatin1String("s"));
            if (!style.isEmpty() && !parseIndex(style, 0x7fffffff, &cell.style))
                return false;
            // Copied, because the type is needed at the cell's end tag, when the reader has moved
            // on from these attributes.
            cellType = attributes.value(QLatin1String("t")).toString();
            hasValue = inlineText = false;
            value.clear();
        } else if (t.depth == 4 && row) {
            inTail = true; // anything after the cells (extensions) stays with its row
        } else if (t.depth == 5 && row && !inTail) {
            if (name == QLatin1String("v")) {
                inValue = hasValue = true;
            } else if (name == QLatin1String("is")) {
                inlineText = true;
            } else if (name == QLatin1String("f")) {
                // The first cell of a shared or array formula carries it for its whole range.
                const QStringRef ref = r.attributes().value(QLatin1String("ref"));
                // A ref of just the cell itself covers no others, so that cell may still be
                // overwritten. In B2, ref="B2:B9" sets the flag and ref="B2" does not.
                if (!ref.isEmpty() && ref != XlsxTemplateXml::cellRef(rowNumber, cellColumn))
                    cell.rangeMaster = true;
            }
        }
        return true;
    });
    if (!read || dataOpenEnd < 0 || dataCloseStart < 0)
        return false;
    // Only a dimension before the rows is rewritten.
    if (dimEnd < 0 || dimEnd > dataOpenStart)
        dimStart = dimEnd = -1;
    return true;
}

// False when the sheet has no such cell; style and kind are then left as they were.
bool XlsxTemplateSheet::cellAt(int row, int column, int* style, Kind* kind) const
{
    const auto r = rows.constFind(row);
    if (r == rows.cend())
        return false;
    const auto c = r->cells.constFind(column);
    if (c == r->cells.cend())
        return false;
    *style = c->style;
    *kind = c->kind;
    return true;
}

QString XlsxTemplateSheet::element(const char* name) const
{
    return prefix + QLatin1String(name);
}

// The one way to a cell that is to be changed. It creates row and cell when missing and marks both
// row and sheet as changed, so callers must finish every check that can fail before calling it.
XlsxTemplateSheet::Cell* XlsxTemplateSheet::cellFor(int row, int column)
{
    auto r = rows.find(row);
    if (r == rows.end()) {
        r = rows.insert(row, Row());
        r->tag = QLatin1Char('<') + element("row") + QLatin1String(" r=\"") + QString::number(row + 1)
            + QLatin1String("\">");
    }
    if (!r->touched) {
        r->touched = true;
        // The span is only a hint for readers; it would be wrong once cells are added.
        XlsxTemplateXml::removeAttribute(r->tag, QStringLiteral("spans"));
        // appendRow always writes an end tag for a touched row, so a self-closing start tag has to
        // be opened first.
        XlsxTemplateXml::openTag(r->tag);
    }
    changed = true;
    return &r->cells[column];
}

// Replaces the content of a cell, including a formula. An existing cell keeps its own style and
// newStyle serves only for a new one. Every refusal comes before the first change, so a false
// leaves the sheet as it was.
bool XlsxTemplateSheet::write(int row, int column, const QVariant& value, int newStyle)
{
    if (row < 0 || row >= XlsxTemplateXml::maxRows || column < 0 || column >= XlsxTemplateXml::maxColumns)
        return false;
    const ExcelWriter::ValueType type = ExcelWriter::valueType(value);
    const bool text = type == ExcelWriter::TextValue;
    const bool clear = !value.isValid() || (text && value.toString().isEmpty());
    double number = 0;
    // dateSerial supplies the number for date values; everything else is converted here, and
    // infinity or NaN is refused because a cell cannot hold them as a number.
    if (!text && !clear && !ExcelWriter::dateSerial(value, &number)) {
        number = value.toDouble();
        if (!std::isfinite(number))
            return false;
    }
    int style = newStyle;
    const Cell* old = nullptr;
    const auto r = rows.constFind(row);
    if (r != rows.cend()) {
        const auto c = r->cells.constFind(column);
        if (c != r->cells.cend()) {
            old = &c.value();
            style = old->style;
        }
    }
    const bool exists = old != nullptr;
    // The other cells of the range depend on the formula stored here, so overwriting it would
    // break them.
    if (exists && old->rangeMaster) {
        qWarning() << "xlsx template: cell" << XlsxTemplateXml::cellRef(row, column) << "starts a formula range";
        return false;
    }
    // Nothing to clear: returning early avoids creating an empty cell and marking the sheet as
    // changed.
    if (clear && !exists)
        return true;

    Cell* c = cellFor(row, column);
    // An empty tag tells appendCell to build the cell from its fields. From here on inner holds
    // plain text, not the XML taken from the file, and old attributes such as the type are gone.
    c->tag.clear();
    c->style = style;
    c->rangeMaster = false;
    // A cleared cell stays in the row with its style, so its formatting survives.
    if (clear) {
        c->inner.clear();
        c->kind = Empty;
    } else if (text) {
        c->inner = value.toString();
        c->kind = Text;
    } else {
        c->inner.clear();
        c->number = number;
        c->kind = type == ExcelWriter::BooleanValue ? Boolean : std::floor(number) == number ? Integer : Real;
    }
    return true;
}

// Changes only the style; value and formula stay. A missing cell is created, so that an empty one
// can carry a format.
bool XlsxTemplateSheet::restyle(int row, int column, int style)
{
    if (row < 0 || row >= XlsxTemplateXml::maxRows || column < 0 || column >= XlsxTemplateXml::maxColumns || style < 0)
        return false;
    Cell* c = cellFor(row, column);
    // A cell from the file is written from its tag, where the style field is ignored, so the
    // attribute must be set there. The field is updated as well for cellAt and a later write.
    if (!c->tag.isEmpty())
        XlsxTemplateXml::setAttribute(c->tag, QStringLiteral("s"), QString::number(style));
    c->style = style;
    return true;
}

// The smallest range around all cells, empty ones included: B2 and D5 give B2:D5, B2 alone gives
// B2, and a sheet without cells gives A1. Rows come in ascending order, so the first with cells is
// the top and the last the bottom.
QString XlsxTemplateSheet::dimension() const
{
    int top = -1, bottom = -1, left = -1, right = -1;
    for (auto r = rows.cbegin(); r != rows.cend(); ++r) {
        if (r->cells.isEmpty())
            continue;
        if (top < 0)
            top = r.key();
        bottom = r.key();
        const int first = r->cells.firstKey();
        const int last = r->cells.lastKey();
        left = left < 0 ? first : qMin(left, first);
        right = qMax(right, last);
    }
    if (top < 0)
        return QStringLiteral("A1");
    const QString from = XlsxTemplateXml::cellRef(top, left);
    const QString to = XlsxTemplateXml::cellRef(bottom, right);
    return from == to ? from : from + QLatin1Char(':') + to;
}

// Writes a cell in one of two ways: with a tag, as it was read, its inner XML unescaped since it
// already is XML; without one, from style, kind and content.
void XlsxTemplateSheet::appendCell(QString& out, const QString& rowNumber, int column, const Cell& c) const
{
    if (!c.tag.isEmpty()) {
        out += c.tag;
        if (!c.tag.endsWith(QLatin1String("/>"))) {
            out += c.inner;
            out += QLatin1String("</");
            out += prefix;
            out += QLatin1String("c>");
        }
        return;
    }
    out += QLatin1Char('<');
    out += prefix;
    out += QLatin1String("c r=\"");
    out += XlsxTemplateXml::columnName(column);
    out += rowNumber;
    out += QLatin1Char('"');
    if (c.style >= 0) {
        out += QLatin1String(" s=\"");
        out += QString::number(c.style);
        out += QLatin1Char('"');
    }
    if (c.kind == Empty) {
        out += QLatin1String("/>");
        return;
    }
    if (c.kind == Text) {
        // The text is never empty here, as write turns an empty one into a cleared cell. XML
        // readers may drop blanks at either end unless xml:space asks to keep them.
        const bool keepSpace = c.inner.at(0).isSpace() || c.inner.at(c.inner.size() - 1).isSpace();
        // The text goes into the cell itself, so the workbook's shared strings need no new entry.
        out += QLatin1String(" t=\"inlineStr\"><");
        out += prefix;
        out += QLatin1String("is><");
        out += prefix;
        out += keepSpace ? QLatin1String("t xml:space=\"preserve\">") : QLatin1String("t>");
        out += XlsxTemplateXml::text(c.inner);
        out += QLatin1String("</");
        out += prefix;
        out += QLatin1String("t></");
        out += prefix;
        out += QLatin1String("is>");
    } else {
        out += c.kind == Boolean ? QLatin1String(" t=\"b\"><") : QLatin1String("><");
        out += prefix;
        out += QLatin1String("v>");
        // The shortest form that reads back as the same double, so 0.1 is written as 0.1 without
        // losing precision.
        out += QString::number(c.number, 'g', QLocale::FloatingPointShortest);
        out += QLatin1String("</");
        out += prefix;
        out += QLatin1String("v>");
    }
    out += QLatin1String("</");
    out += prefix;
    out += QLatin1String("c>");
}

void XlsxTemplateSheet::appendRow(QString& out, int number, const Row& row) const
{
    // Copied by its offsets, which keeps everything in the row exactly as the file had it.
    if (!row.touched && row.start >= 0) {
        out += QStringRef(&source, row.start, row.end - row.start);
        return;
    }
    out += row.tag;
    const QString rowNumber = QString::number(number + 1);
    for (auto c = row.cells.cbegin(); c != row.cells.cend(); ++c)
        appendCell(out, rowNumber, c.key(), c.value());
    // What followed the cells in the file has to follow them again, after any that were added.
    out += row.tail;
    out += QLatin1String("</");
    out += prefix;
    out += QLatin1String("row>");
}

// Joins the source up to the rows, the rows in ascending order, and the source after them. The
// sheet itself is not altered, so it can be called again after further writes.
QByteArray XlsxTemplateSheet::toXml() const
{
    QString out;
    out.reserve(source.size() + 256 * rows.size());
    // The position in the source up to which text has been written; it moves past the old
    // dimension once the new one is out.
    int at = 0;
    if (dimStart >= 0) {
        out += QStringRef(&source, 0, dimStart);
        QString tag = source.mid(dimStart, dimEnd - dimStart);
        XlsxTemplateXml::setAttribute(tag, QStringLiteral("ref"), dimension());
        out += tag;
        at = dimEnd;
    }
    // An empty sheetData may be a single self-closing tag. It is opened here and its end tag added
    // after the rows, as the source has none to copy.
    if (dataSelfClosing) {
        out += QStringRef(&source, at, dataOpenStart - at);
        QString tag = source.mid(dataOpenStart, dataOpenEnd - dataOpenStart);
        XlsxTemplateXml::openTag(tag);
        out += tag;
    } else {
        out += QStringRef(&source, at, dataOpenEnd - at);
    }
    for (auto r = rows.cbegin(); r != rows.cend(); ++r)
        appendRow(out, r.key(), r.value());
    if (dataSelfClosing) {
        out += QLatin1String("</") + element("sheetData") + QLatin1Char('>');
        out += QStringRef(&source, dataOpenEnd, source.size() - dataOpenEnd);
    } else {
        // Starts at the end tag of sheetData, so that tag comes from the source too.
        out += QStringRef(&source, dataCloseStart, source.size() - dataCloseStart);
    }
    return out.toUtf8();
}
