/*
 * Finds and changes pieces of XML by their offsets in the text, with QXmlStreamReader used to tell
 * where elements lie and whether the document can be read. walk turns the reader's positions into
 * tokens; a caller cuts tags out of the same string, changes them with the attribute functions and
 * passes its changes to edited together, because the offsets hold for the unedited text alone.
 * Values are escaped on their way in, and cell references are converted between names like "A1"
 * and numbers from 0. No state is kept between calls.
 */
#include "xlsxtemplatexml.h"

#include <QDebug>
#include <algorithm>

namespace {

// XML 1.0 allows tab, line feed and carriage return below 0x20 and nothing else there. Surrogates
// are not covered here; text checks them in pairs.
bool invalidXmlChar(ushort u)
{
    return (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF;
}

bool isHex(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

// Exactly the four characters XML counts as white space; QChar::isSpace would also accept others,
// such as the no-break space.
bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Four digits hold any UTF-16 unit: 0x1 gives "_x0001_", 0xFFFF gives "_xFFFF_".
QString hexEscape(ushort u)
{
    return QLatin1String("_x") + QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0'))
        + QLatin1Char('_');
}

} // namespace

QString XlsxTemplateXml::text(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    const int n = value.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = value.at(i);
        const ushort u = c.unicode();
        if (u == '&')
            out += QLatin1String("&amp;");
        else if (u == '<')
            out += QLatin1String("&lt;");
        else if (u == '>')
            out += QLatin1String("&gt;");
        else if (u == '\r')
            out += QLatin1String("&#13;"); // a bare CR would be read back as a line feed
        else if (invalidXmlChar(u))
            out += hexEscape(u);
        else if (c.isHighSurrogate() && i + 1 < n && value.at(i + 1).isLowSurrogate()) {
            // A proper pair is copied whole and i moves past its second half. A surrogate on its
            // own has no UTF-8 form and is escaped below, 0xD83D as "_xD83D_".
            out += c;
            out += value.at(++i);
        } else if (c.isSurrogate())
            out += hexEscape(u);
        else if (u == '_' && i + 6 < n && value.at(i + 1) == QLatin1Char('x') && isHex(value.at(i + 2))
            && isHex(value.at(i + 3)) && isHex(value.at(i + 4)) && isHex(value.at(i + 5))
            && value.at(i + 6) == QLatin1Char('_'))
            // A literal "_x0041_" would be read as an escape: its underscore is escaped itself.
            out += QLatin1String("_x005F_");
        else
            out += c;
    }
    return out;
}

QString XlsxTemplateXml::attribute(const QString& value)
{
    // Has to come first: text escapes "&", and would spoil the entities put in below. Line feeds
    // and tabs need them because a reader turns the raw characters in an attribute into blanks.
    QString out = text(value);
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    out.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
    out.replace(QLatin1Char('\t'), QLatin1String("&#9;"));
    return out;
}

// start takes in the white space before the name, so the range can be cut out without leaving a
// gap. In "<c r="A1" s="3">" the attribute s gives start 9, end 15, valueStart 13 and valueEnd 14.
// When the result is false the four are not set.
bool XlsxTemplateXml::findAttribute(
    const QString& tag, const QString& name, int* start, int* end, int* valueStart, int* valueEnd)
{
    const int n = tag.size();
    if (n < 2 || tag.at(0) != QLatin1Char('<'))
        return false;
    int i = 1;
    while (i < n && !isSpace(tag.at(i)) && tag.at(i) != QLatin1Char('/') && tag.at(i) != QLatin1Char('>'))
        ++i;
    for (;;) {
        const int before = i;
        while (i < n && isSpace(tag.at(i)))
            ++i;
        if (i >= n || tag.at(i) == QLatin1Char('/') || tag.at(i) == QLatin1Char('>'))
            return false;
        const int nameStart = i;
        while (i < n && tag.at(i) != QLatin1Char('=') && !isSpace(tag.at(i)))
            ++i;
        const int nameEnd = i;
        while (i < n && isSpace(tag.at(i)))
            ++i;
        if (i >= n || tag.at(i) != QLatin1Char('='))
            return false;
        ++i;
        while (i < n && isSpace(tag.at(i)))
            ++i;
        if (i >= n || (tag.at(i) != QLatin1Char('"') && tag.at(i) != QLatin1Char('\'')))
            return false;
        const QChar quote = tag.at(i);
        const int vStart = i + 1;
        // Going straight to the matching quote keeps a ">", "/" or "=" inside a value from being
        // read as part of the tag.
        const int vEnd = tag.indexOf(quote, vStart);
        if (vEnd < 0)
            return false;
        i = vEnd + 1;
        // The whole name has to match, prefix included: looking for "s" finds neither "spans" nor
        // "x:s".
        if (QStringRef(&tag, nameStart, nameEnd - nameStart) == name) {
            *start = before;
            *end = i;
            *valueStart = vStart;
            *valueEnd = vEnd;
            return true;
        }
    }
}

// The value is returned as it stands in the tag, with its entities unresolved.
QString XlsxTemplateXml::attributeOf(const QString& tag, const QString& name)
{
    int s, e, vs, ve;
    if (!findAttribute(tag, name, &s, &e, &vs, &ve))
        return QString();
    return tag.mid(vs, ve - vs);
}

// Takes the plain value and escapes it here, so one that is already escaped would be escaped
// twice. An attribute that exists keeps its place in the tag.
void XlsxTemplateXml::setAttribute(QString& tag, const QString& name, const QString& value)
{
    int s, e, vs, ve;
    if (findAttribute(tag, name, &s, &e, &vs, &ve)) {
        tag.replace(s, e - s, QLatin1Char(' ') + name + QLatin1String("=\"") + attribute(value) + QLatin1Char('"'));
        return;
    }
    if (!tag.startsWith(QLatin1Char('<')) || !tag.endsWith(QLatin1Char('>')))
        return;
    // The new attribute goes before the closing ">" or "/>", so a self-closed tag stays
    // self-closed.
    int at = tag.size() - 1;
    if (tag.endsWith(QLatin1String("/>")))
        --at;
    tag.insert(at, QLatin1Char(' ') + name + QLatin1String("=\"") + attribute(value) + QLatin1Char('"'));
}

void XlsxTemplateXml::removeAttribute(QString& tag, const QString& name)
{
    int s, e, vs, ve;
    if (findAttribute(tag, name, &s, &e, &vs, &ve))
        tag.remove(s, e - s);
}

// The element is left open, so the caller has to write its end tag.
void XlsxTemplateXml::openTag(QString& tag)
{
    if (tag.endsWith(QLatin1String("/>"))) {
        tag.chop(2);
        while (!tag.isEmpty() && isSpace(tag.at(tag.size() - 1)))
            tag.chop(1);
        tag += QLatin1Char('>');
    }
}

int XlsxTemplateXml::tagStart(const QString& xml, qint64 offset)
{
    // Attribute values cannot hold a raw "<", so the last one before the offset opens the tag.
    if (offset <= 0 || offset > xml.size())
        return -1;
    // The offset is just past the tag's ">", where the search begins, going backwards. Offset 0
    // would give -1, which lastIndexOf takes for the last character; the check above rules that
    // out.
    return xml.lastIndexOf(QLatin1Char('<'), int(offset) - 1);
}

// row and column are written on success only.
bool XlsxTemplateXml::parseCellRef(const QStringRef& ref, int* row, int* column)
{
    const int n = ref.size();
    int i = 0;
    int c = 0;
    // Letters count from A = 1 in base 26: "XFD" is 24 * 676 + 6 * 26 + 4 = 16384, the last column
    // allowed. A fourth letter fails the digit test below.
    while (i < n && i < 3 && ref.at(i) >= QLatin1Char('A') && ref.at(i) <= QLatin1Char('Z'))
        c = c * 26 + (ref.at(i++).unicode() - 'A' + 1);
    // At most seven digits are let through, so the row number below cannot overflow an int.
    if (i == 0 || i >= n || ref.at(i) < QLatin1Char('1') || ref.at(i) > QLatin1Char('9') || n - i > 7)
        return false;
    int r = 0;
    for (; i < n; ++i) {
        if (ref.at(i) < QLatin1Char('0') || ref.at(i) > QLatin1Char('9'))
            return false;
        r = r * 10 + (ref.at(i).unicode() - '0');
    }
    if (c > maxColumns || r > maxRows)
        return false;
    *row = r - 1;
    *column = c - 1;
    return true;
}

QString XlsxTemplateXml::columnName(int column)
{
    QString name;
    // There is no letter for zero, hence the c - 1 in both places. Column 27 starts with c = 28:
    // 27 % 26 gives "B", then c = 1 gives "A", so the name is "AB". A negative column gives an
    // empty name.
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar('A' + (c - 1) % 26));
    return name;
}

QString XlsxTemplateXml::cellRef(int row, int column)
{
    return columnName(column) + QString::number(row + 1);
}

QString XlsxTemplateXml::edited(const QString& text, QVector<Edit> edits)
{
    // Stable, because order counts at one offset: an insertion at 40 followed by a replacement of
    // 40 to 50 can be placed, the other way round the insertion would start before 50 and be
    // refused.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.start < b.start; });
    int last = 0;
    for (const Edit& e : edits) {
        // All edits are checked before any text is built. One may start exactly where the last
        // ended.
        if (e.start < last || e.end < e.start || e.end > text.size()) {
            qWarning() << "xlsx template: edit" << e.start << e.end << "cannot be placed";
            return QString();
        }
        last = e.end;
    }
    QString out;
    out.reserve(text.size() + 1024);
    int at = 0;
    for (const Edit& e : edits) {
        out += QStringRef(&text, at, e.start - at);
        out += e.text;
        at = e.end;
    }
    out += QStringRef(&text, at, text.size() - at);
    return out;
}

bool XlsxTemplateXml::wellFormed(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    bool root = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType type = reader.readNext();
        if (type == QXmlStreamReader::DTD)
            return false;
        root = root || type == QXmlStreamReader::StartElement;
    }
    // The loop also ends at an error, so reaching this point does not yet mean that the XML was
    // read to its end.
    return root && !reader.hasError();
}

bool XlsxTemplateXml::declaresDocumentType(const QByteArray& xml)
{
    // A document type comes before the root element: the prolog is all that is read.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return true;
        case QXmlStreamReader::StartElement:
            return false;
        default:
            break;
        }
    }
    // Reached when the XML ends or breaks off before a root element, with no document type seen
    // until then.
    return false;
}

bool XlsxTemplateXml::walk(const QString& xml, const std::function<bool(const QXmlStreamReader&, const Token&)>& visit)
{
    QXmlStreamReader reader(xml);
    QVector<QPair<int, int>> open; // start and start tag end of the elements around
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType type = reader.readNext();
        // The reader was given the string and not bytes, so its character offset can serve as an
        // index into xml.
        const int offset = int(reader.characterOffset());
        // Text keeps -1 in the three tag offsets and a start element in closeStart, so selfClosing
        // has a meaning for end elements only.
        Token t { type, open.size(), -1, -1, -1, offset };
        if (type == QXmlStreamReader::StartElement) {
            t.start = tagStart(xml, offset);
            t.openEnd = offset;
            open.append(qMakePair(t.start, offset));
            t.depth = open.size();
        } else if (type == QXmlStreamReader::EndElement) {
            if (open.isEmpty())
                break;
            t.start = open.last().first;
            t.openEnd = open.last().second;
            // For a self-closed element the reader reports the end without moving on, so the
            // offset is still the one after the start tag.
            t.closeStart = offset == t.openEnd ? offset : tagStart(xml, offset);
            // Done after t has taken its depth, so an end tag reports the same depth as its start
            // tag.
            open.removeLast();
        } else if (type == QXmlStreamReader::DTD) {
            // The parts of a package carry no document type; entities declared in one would expand
            // into elements whose offsets are those of the reference, and copying by offsets breaks.
            qWarning() << "xlsx template: part declares a document type, refused";
            return false;
        } else if (type != QXmlStreamReader::Characters) {
            // Comments, processing instructions and the like are not shown to visit; they stay in
            // the text, as copying goes by offsets.
            continue;
        }
        if (!visit(reader, t))
            return false;
    }
    // An error shows up after visit has seen everything before it, so what visit has gathered
    // counts only when walk returns true.
    if (reader.hasError()) {
        qWarning() << "xlsx template: part not readable:" << reader.errorString() << "line" << reader.lineNumber();
        return false;
    }
    return true;
}
