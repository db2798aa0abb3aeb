/*
 * Notes in one pass where each style list lies in the source and how many records it holds, then
 * gives out indices for new records, which are kept as text beside the source. parse has to
 * succeed first, since a new index is the count read there plus the records added since. styleFor
 * makes the number format, font, fill and border before the cell format, because the xf names them
 * by number. toXml turns added records and dropped elements into edits of the source, so the rest
 * is written back as it was read.
 */
#include "xlsxtemplatestyles.h"

#include "spreadsheetml.h"
#include "xlsxtemplatexml.h"

#include <QDebug>
#include <QVector>
#include <algorithm>

namespace {

// Indexed by Part, like recordNames below, so both tables have to follow the order of the enum.
// recordNames ends with CellXfs; Later must not be looked up in it.
const char* const* const partNames = SpreadsheetMl::styleLists;
// The records of each list, which the indices count: any other element in a list counts for none.
const char* const recordNames[] = { "numFmt", "font", "fill", "border", "xf", "xf" };

// The alpha byte is fixed at FF, whatever the colour's own alpha is: red 255, green 128, blue 0
// gives "FFFF8000".
QString argb(const QColor& c)
{
    return QStringLiteral("FF%1").arg(c.rgb() & 0xffffff, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString XlsxTemplateStyles::element(const char* name) const
{
    return prefix + QLatin1String(name);
}

// Call it once per object: source and drops are cleared here, but counts, offsets and known
// formats of an earlier call are not.
bool XlsxTemplateStyles::parse(const QByteArray& xml)
{
    // The offsets noted below index this string in UTF-16 units, not the bytes of xml, so toXml
    // has to cut from source.
    source = QString::fromUtf8(xml);
    drops.clear();
    int current = -1;
    bool inFirstFont = false;
    int dropping = 0; // the depth of the element being dropped
    // An element of another namespace named like a list or a record: other readers count it by its
    // name, this program and the spreadsheet programs do not. The copy goes without it.
    const auto lookalike = [](const QXmlStreamReader& r, const char* name) {
        return r.name() == QLatin1String(name) && !SpreadsheetMl::isElement(r, name);
    };
    const bool read = XlsxTemplateXml::walk(source, [&](const QXmlStreamReader& r, const XlsxTemplateXml::Token& t) {
        // Nothing inside a dropped element is counted or taken for a list. Its end is known by the
        // depth, which an element nested in it cannot have.
        if (dropping > 0) {
            if (t.type == QXmlStreamReader::EndElement && t.depth == dropping) {
                drops.append({ t.start, t.end, QString() });
                dropping = 0;
            }
            return true;
        }
        if (t.type == QXmlStreamReader::EndElement) {
            if (t.depth == 1) {
                rootCloseStart = t.closeStart;
            } else if (t.depth == 2 && current >= 0) {
                Container& c = parts[current];
                c.selfClosing = t.selfClosing();
                c.closeStart = t.closeStart;
                current = -1;
            } else if (t.depth == 3) {
                inFirstFont = false;
            }
            return true;
        }
        if (t.type != QXmlStreamReader::StartElement)
            return true;
        const QStringRef name = r.name();
        if (t.depth == 1) {
            // With a root "x:styleSheet" this is "x:", and append and element put it before the
            // names they write.
            if (!r.prefix().isEmpty())
                prefix = r.prefix().toString() + QLatin1Char(':');
            return SpreadsheetMl::isElement(r, "styleSheet");
        }
        if (t.depth == 2) {
            current = -1;
            for (int p = NumFmts; p <= CellXfs; ++p) {
                if (lookalike(r, partNames[p])) {
                    dropping = t.depth;
                    return true;
                }
                // The first list of a name is the one used; the start test passes over a second
                // one, so its records do not shift the indices.
                if (SpreadsheetMl::isElement(r, partNames[p]) && parts[p].start < 0)
                    current = p;
            }
            if (current < 0 && parts[Later].start < 0 && parts[CellXfs].start >= 0)
                current = Later;
            if (current >= 0) {
                parts[current].start = t.start;
                parts[current].openEnd = t.openEnd;
            }
        } else if (t.depth == 3 && current >= 0 && current != Later) {
            if (lookalike(r, recordNames[current])) {
                dropping = t.depth;
                return true;
            }
            if (!SpreadsheetMl::isElement(r, recordNames[current]))
                return true;
            // The count before this record is its index. Index 0 marks the first font, whose name,
            // family and size the new fonts take over.
            const int index = parts[current].count++;
            const QXmlStreamAttributes a = r.attributes();
            if (current == NumFmts && name == QLatin1String("numFmt")) {
                bool ok = false;
                const int id = a.value(QLatin1String("numFmtId")).toInt(&ok);
                // Custom formats have small ids; a huge one must not push new ids past the range.
                if (ok && id >= 0 && id < 0x10000) {
                    // The reader has resolved the entities, so this key compares with the plain
                    // code given to numberFormatId. Of two records with the same code the later id
                    // is kept.
                    numberFormats.insert(a.value(QLatin1String("formatCode")).toString(), id);
                    // Starts at 163: a file whose highest id is 170 gets 171 for its next format,
                    // one without custom formats gets 164.
                    maxNumberFormat = qMax(maxNumberFormat, id);
                }
            }
            inFirstFont = current == Fonts && index == 0;
        } else if (t.depth == 4 && inFirstFont) {
            const QString v = r.attributes().value(QLatin1String("val")).toString();
            if (name == QLatin1String("name"))
                baseFontName = v;
            else if (name == QLatin1String("family"))
                baseFontFamily = v;
            else if (name == QLatin1String("sz"))
                baseFontSize = v;
        }
        return true;
    });
    if (!read || rootCloseStart < 0)
        return false;
    if (baseFontName.isEmpty())
        baseFontName = QStringLiteral("Calibri");
    if (baseFontSize.isEmpty())
        baseFontSize = QStringLiteral("11");
    // What a style sheet must hold for new indices to be right; made only when the part lacks it.
    if (parts[Fonts].start < 0)
        append(Fonts,
            QStringLiteral("<font><sz val=\"%1\"/><name val=\"%2\"/></font>")
                .arg(baseFontSize, XlsxTemplateXml::attribute(baseFontName)));
    // Spreadsheet programs reserve the first two fills for "none" and "gray125", so a new list
    // starts with both and the first colour becomes fill 2. styleFor uses fill 0 for cells without
    // a background.
    if (parts[Fills].start < 0) {
        append(Fills, QStringLiteral("<fill><patternFill patternType=\"none\"/></fill>"));
        append(Fills, QStringLiteral("<fill><patternFill patternType=\"gray125\"/></fill>"));
    }
    if (parts[Borders].start < 0)
        append(Borders, QStringLiteral("<border><left/><right/><top/><bottom/><diagonal/></border>"));
    if (parts[CellXfs].start < 0)
        append(CellXfs, QStringLiteral("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"));
    // append has set it for the lists made above. They alone do not count as a change, though
    // toXml writes them whenever it is called.
    changed = false;
    return true;
}

// The same text asked for twice in one list gives the same index, so cells with equal fonts share
// one record. Records that came with the file are not compared: an equal one there is not reused.
int XlsxTemplateStyles::append(Part part, const QString& plain)
{
    // Snippets are written without a prefix; a style sheet with a prefixed namespace gets it on
    // every element.
    QString xml = plain;
    if (!prefix.isEmpty()) {
        // End tags are set aside as \x01 so that the next replacement meets start tags only; with
        // "x:" the text "<b/></font>" becomes "<x:b/></x:font>". Values cannot interfere, as their
        // "<" and control characters are escaped before they get here.
        xml.replace(QLatin1String("</"), QLatin1String("\x01"));
        xml.replace(QLatin1Char('<'), QLatin1Char('<') + prefix);
        xml.replace(QLatin1String("\x01"), QLatin1String("</") + prefix);
    }
    // An index counts within one list, so the key begins with the list's number.
    const QString key = QString::number(part) + QLatin1Char('|') + xml;
    const auto known = appended.constFind(key);
    if (known != appended.cend())
        return known.value();
    Container& c = parts[part];
    // With 5 records in the file and 2 added before, the new one gets index 7.
    const int index = c.count + c.addedCount;
    c.added += xml;
    ++c.addedCount;
    appended.insert(key, index);
    changed = true;
    return index;
}

// Gives an id, not a place in the list: an xf refers to its number format by numFmtId, so the
// index from append is not used here.
int XlsxTemplateStyles::numberFormatId(const QString& code)
{
    if (code.isEmpty())
        return 0;
    const auto known = numberFormats.constFind(code);
    if (known != numberFormats.cend())
        return known.value();
    const int id = ++maxNumberFormat;
    numberFormats.insert(code, id);
    append(NumFmts,
        QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"%2\"/>").arg(id).arg(XlsxTemplateXml::attribute(code)));
    return id;
}

int XlsxTemplateStyles::styleFor(const ExcelCellFormat& f, const QString& numberFormat)
{
    // lastStyle is -1 until a style has been made; without that test a first call with a default
    // format would match the empty lastFormat and return -1.
    if (lastStyle >= 0 && numberFormat == lastNumberFormat && f == lastFormat)
        return lastStyle;
    // Set before the style is known, so each way out below has to set lastStyle as well.
    lastFormat = f;
    lastNumberFormat = numberFormat;
    const auto key = qMakePair(f, numberFormat);
    const auto known = styles.constFind(key);
    if (known != styles.cend())
        return lastStyle = known.value();

    const int numFmtId = numberFormatId(numberFormat);

    QString font = QStringLiteral("<font>");
    if (f.bold())
        font += QLatin1String("<b/>");
    // A font sized in pixels has a point size of -1 and falls back to the size of the workbook's
    // first font.
    const QString size = f.font.pointSizeF() > 0 ? QString::number(f.font.pointSizeF()) : baseFontSize;
    font += QStringLiteral("<sz val=\"%1\"/>").arg(size);
    if (f.textColor.isValid())
        font += QStringLiteral("<color rgb=\"%1\"/>").arg(argb(f.textColor));
    // The face comes from the workbook's first font; the family set in f.font is not written.
    font += QStringLiteral("<name val=\"%1\"/>").arg(XlsxTemplateXml::attribute(baseFontName));
    if (!baseFontFamily.isEmpty())
        font += QStringLiteral("<family val=\"%1\"/>").arg(XlsxTemplateXml::attribute(baseFontFamily));
    font += QLatin1String("</font>");
    const int fontId = append(Fonts, font);

    int fillId = 0;
    // Any brush style becomes a solid fill. In a solid pattern the foreground colour is the one
    // that shows.
    if (f.background.style() != Qt::NoBrush)
        fillId = append(Fills,
            QStringLiteral("<fill><patternFill patternType=\"solid\"><fgColor rgb=\"%1\"/><bgColor indexed=\"64\"/>"
                           "</patternFill></fill>")
                .arg(argb(f.background.color())));

    int borderId = 0;
    // 1 and 2 draw all four sides; any other value leaves the cell at border 0, the first of the
    // list.
    if (f.border == 1 || f.border == 2) {
        const QLatin1String style(f.border == 1 ? "thin" : "medium");
        QString border = QStringLiteral("<border>");
        for (const char* side : { "left", "right", "top", "bottom" })
            border += QStringLiteral("<%1 style=\"%2\"><color auto=\"1\"/></%1>").arg(QLatin1String(side), style);
        border += QLatin1String("<diagonal/></border>");
        borderId = append(Borders, border);
    }

    // The same alignment as a new workbook's cells get.
    QString alignment;
    if (!f.wrap)
        alignment += QLatin1String(" horizontal=\"general\"");
    else if (f.alignment & Qt::AlignHCenter)
        alignment += QLatin1String(" horizontal=\"center\"");
    else if (f.alignment & Qt::AlignRight)
        alignment += QLatin1String(" horizontal=\"right\"");
    if (f.alignment & Qt::AlignVCenter)
        alignment += QLatin1String(" vertical=\"center\"");
    else if (f.alignment & Qt::AlignTop)
        alignment += QLatin1String(" vertical=\"top\"");
    else if (f.alignment & Qt::AlignBottom)
        alignment += QLatin1String(" vertical=\"bottom\"");
    if (f.wrap)
        alignment += QLatin1String(" wrapText=\"1\"");

    // %5 and %6 follow the text before them without a gap, so the strings put there bring their
    // own leading blank. xfId is left out when the file has no cellStyleXfs record for it to point
    // to.
    const QString xf
        = QStringLiteral("<xf numFmtId=\"%1\" fontId=\"%2\" fillId=\"%3\" borderId=\"%4\"%5 "
                         "applyNumberFormat=\"1\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" "
                         "applyAlignment=\"1\"><alignment%6/></xf>")
              .arg(numFmtId)
              .arg(fontId)
              .arg(fillId)
              .arg(borderId)
              .arg(parts[CellStyleXfs].count > 0 ? QLatin1String(" xfId=\"0\"") : QLatin1String(""), alignment);
    // Two formats that come out as the same xf text get one index from append, though each has its
    // own entry in styles.
    const int index = append(CellXfs, xf);
    styles.insert(key, index);
    return lastStyle = index;
}

QByteArray XlsxTemplateStyles::toXml() const
{
    // Edits are made in the schema's order, so two at one offset stay in it.
    QVector<XlsxTemplateXml::Edit> edits;
    for (int p = NumFmts; p <= CellXfs; ++p) {
        const Container& c = parts[p];
        if (c.addedCount == 0)
            continue;
        const QString name = element(partNames[p]);
        // Counted from the records actually read, so a wrong count in the file is not carried on:
        // 5 read and 2 added gives 7.
        const QString count = QString::number(c.count + c.addedCount);
        if (c.start < 0) {
            // Before the next element the schema puts after it.
            int at = rootCloseStart;
            // When fonts and fills are both missing and borders is there, both go in at the start
            // of borders, fonts first.
            for (int q = p + 1; q < PartCount; ++q)
                if (parts[q].start >= 0) {
                    at = parts[q].start;
                    break;
                }
            edits.append({ at, at,
                QStringLiteral("<%1 count=\"%2\">").arg(name, count) + c.added + QLatin1String("</") + name
                    + QLatin1Char('>') });
            continue;
        }
        QString tag = source.mid(c.start, c.openEnd - c.start);
        // An open list without a count stays without one; an existing count has to follow the
        // added records.
        if (!XlsxTemplateXml::attributeOf(tag, QStringLiteral("count")).isNull() || c.selfClosing)
            XlsxTemplateXml::setAttribute(tag, QStringLiteral("count"), count);
        // A self-closed list has no end tag to insert before, so its whole tag is replaced by a
        // start tag, the records and an end tag.
        if (c.selfClosing) {
            XlsxTemplateXml::openTag(tag);
            edits.append({ c.start, c.openEnd, tag + c.added + QLatin1String("</") + name + QLatin1Char('>') });
        } else {
            // Two separate edits leave the records between them untouched, and the new ones land
            // after the last, where their indices say.
            edits.append({ c.start, c.openEnd, tag });
            edits.append({ c.closeStart, c.closeStart, c.added });
        }
    }
    // After the insertions: one at a dropped element's offset goes before it.
    edits += drops;
    // If an edit cannot be placed, edited returns a null string and the result here is an empty
    // array.
    return XlsxTemplateXml::edited(source, edits).toUtf8();
}
