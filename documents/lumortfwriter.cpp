/*
 * Writes RTF while LumoDocWriter walks the document and calls the overridden hooks. begin puts out
 * the font and colour tables, the page geometry, the footer and the page header before the body,
 * and end closes the outermost group. Each fragment switches its character formatting on and off
 * again, so no format is carried from one to the next. cellPending links cellStart, blockStart and
 * blockEnd, letting a cell's first paragraph continue the one the cell began. Tables and rows open
 * a group in their start hook that the end hook closes, so these calls must stay paired.
 */
#include "lumortfwriter.h"

#include <QBuffer>
#include <QDate>
#include <QIODevice>
#include <QImage>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>

namespace {

// Paragraph alignment as a control word; the trailing space ends the word and does not show as
// text. Nothing set means left, and justified text comes out centred.
const char* alignment(int a)
{
    if (a & Qt::AlignRight)
        return "\\qr ";
    if (a != 0 && !(a & Qt::AlignLeft))
        return "\\qc ";
    return "\\ql ";
}

QByteArray num(qreal v)
{
    return QByteArray::number(v);
}

// Characters RTF reads as structure get a backslash; the rest stays as it is.
QString escapeStructure(QString t)
{
    // The backslash has to go first, or the ones added before braces would be doubled and the
    // braces would act as structure again.
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('{'), QLatin1String("\\{"));
    t.replace(QLatin1Char('}'), QLatin1String("\\}"));
    return t;
}

// ASCII copied, any other UTF-16 unit as a signed \uN? escape; stops at a NUL.
QByteArray toAsciiEscapes(const QString& t)
{
    QByteArray out;
    out.reserve(t.size());
    for (const QChar c : t) {
        const ushort u = c.unicode();
        if (u == 0)
            break;
        if (u < 128) {
            out += char(u);
        } else {
            out += "\\u";
            // RTF takes the number as signed 16 bits: U+F0B7 (61623) is written as -3913. The "?"
            // after it is what readers without Unicode support show. Characters beyond 16 bits
            // come out as two escapes, one per surrogate.
            out += QByteArray::number(qint16(u));
            out += '?';
        }
    }
    return out;
}

} // namespace

LumoRtfWriter::LumoRtfWriter() = default;

LumoRtfWriter::~LumoRtfWriter() = default;

QByteArray LumoRtfWriter::escaped(const QString& text)
{
    return toAsciiEscapes(escapeStructure(text));
}

// Keeps its own copy of the header, passed on as HTML, for begin to write. Without a header the
// copy is cleared, so a writer used again does not repeat the previous one.
bool LumoRtfWriter::write(const QString& name, QTextDocument* body, QTextDocument* header)
{
    if (header)
        headerDocument.setHtml(header->toHtml());
    else
        headerDocument.clear();
    return write(name, body);
}

// Remembers a failure for end instead of returning it; a missing output device counts as one.
void LumoRtfWriter::put(const QByteArray& bytes)
{
    QIODevice* out = file.device();
    if (!out || out->write(bytes) != bytes.size())
        writeFailed = true;
}

// A format without a size of its own takes the one of the document's default font.
qreal LumoRtfWriter::pointSize(const QTextCharFormat& format) const
{
    return format.font().resolve(document->defaultFont()).pointSizeF();
}

bool LumoRtfWriter::begin()
{
    writeFailed = false;
    cellPending = false;
    if (!file.open(fileName))
        return false;
    put("{\\rtf1\\ansi\\deff0 {\\fonttbl {\\f0 Arial;}}\n{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\n"
        "{\\info{\\author Tolka-Qt}}\n");
    const QSizeF paper = paperSize(document->pageSize(), QPageSize::Point);
    const QSizeF text = scaledPage(document->pageSize(), QPageSize::Point);
    const qreal mx = (paper.width() - text.width()) * 0.5;
    const qreal my = (paper.height() - text.height()) * 0.5;
    // The top margin is never larger than the side margins; what is taken from it goes to the
    // bottom, so the text height stays the same. With mx 40 and my 60, top is 40 and bottom 80,
    // together still 120.
    const qreal top = qMin(mx, my);
    const qreal bottom = my > mx ? 2 * my - mx : my;
    // RTF measures in twips, 20 to the point: 500 points give 10000. The footer's tab stops and
    // the column edges in rowStart are based on this width, so it must be set before either is
    // written.
    textWidth = int(text.width() * 20);
    textHeight = int(text.height() * 20);
    put("\\paperw" + num(paper.width() * 20) + "\\paperh" + num(paper.height() * 20) + "\\margl" + num(mx * 20)
        + "\\margr" + num(mx * 20) + "\\margt" + num(top * 20) + "\\margb" + num(bottom * 20)
        + "\\pgnstarts1\\pgndec\n");
    // The centre tab at half the text width and the right tab at its full width place the date
    // left, the credit in the middle and the page numbers right.
    put("{\\footer \\pard\\fs16\\line \\tqc\\tx" + QByteArray::number(textWidth / 2) + " \\tqr\\tx"
        + QByteArray::number(textWidth)
        + "\\chdate\\tab erstellt mit Tolka-Qt  \\tab \\chpgn  / {\\field {\\*\\fldinst NUMPAGES "
          "\\\\*MERGEFORMAT}}\\par }\n");
    if (!headerDocument.isEmpty()) {
        // The header's content runs through the same hooks as the body, inside the header group.
        put("{\\header ");
        writeFrame(headerDocument.rootFrame());
        put("\\pard\\par}\n");
    }
    // \fs counts half points, so 10.5 points become 21. Fragments of the default size write no
    // size and depend on this one.
    put("\\fs" + QByteArray::number(qRound(document->defaultFont().pointSizeF() * 2)) + " \n");
    return true;
}

bool LumoRtfWriter::end()
{
    // Closes the group begin opened with "{\rtf1".
    put("}");
    // Only a complete file replaces the one there.
    return file.finish(!writeFailed);
}

void LumoRtfWriter::tableStart(QTextTable*)
{
    put("\n{");
}

void LumoRtfWriter::tableEnd()
{
    put("}\n");
}

// Writes the row definition, which states the right edge of each cell as \cellx in twips from the
// left, then opens the group for the row's content.
void LumoRtfWriter::rowStart(QTextTable* table, int row)
{
    QByteArray t = "\n\\trowd\\trkeep\\trgaph50\\trautofit1\n";
    if (row < tableFormat.headerRowCount())
        t += "\\trhdr\\trkeepfollow";
    const QVector<QTextLength> widths = tableFormat.columnWidthConstraints();
    const int columns = table->columns();
    int percent = 0;
    int free = 0;
    for (int i = 0; i < columns; ++i) {
        if (i < widths.size() && widths.at(i).type() == QTextLength::PercentageLength)
            percent = int(percent + widths.at(i).rawValue());
        else
            ++free;
    }
    // Columns without a percentage share the remaining width equally. With textWidth 10000 and
    // columns of 20%, 30% and two free ones, d is 10000 * 50 / 100 / 2 = 2500 and the edges are
    // 2000, 5000, 7500 and 10000. Without constraints d is 0.
    const int d = (free == 0 || widths.isEmpty()) ? 0 : ((textWidth * (100 - percent)) / 100) / free;
    int x = 0;
    for (int i = 0; i < columns; ++i) {
        int widthValue = 0;
        if (i < widths.size() && widths.at(i).type() == QTextLength::PercentageLength) {
            const qreal p = widths.at(i).rawValue();
            x = int(x + textWidth * p / 100);
            // The preferred width counts in fiftieths of a percent: 20% is 1000.
            widthValue = int(50 * p);
        } else {
            x += d;
        }
        const QTextTableCell cell = table->cellAt(row, i);
        // x has already moved on, so a merged cell is written once, at its last column, with the
        // right edge of the whole span. Cells that began in an earlier row are skipped.
        if (cell.row() != row || cell.column() + cell.columnSpan() - 1 != i)
            continue;
        switch (cell.format().verticalAlignment()) {
        case QTextCharFormat::AlignTop:
            t += "\\clvertalt";
            break;
        case QTextCharFormat::AlignBottom:
            t += "\\clvertalb";
            break;
        case QTextCharFormat::AlignMiddle:
            t += "\\clvertalc";
            break;
        default:
            break;
        }
        if (i == columns - 1)
            t += "\\clftsWidth0\\cellx" + QByteArray::number(x) + "\n";
        else if (widthValue > 0)
            t += "\\clftsWidth2\\clwWidth" + QByteArray::number(widthValue) + "\\cellx" + QByteArray::number(x) + "\n";
        else
            t += "\\clftsWidth1\\cellx" + QByteArray::number(x) + "\n";
    }
    put(t + "{\n");
}

void LumoRtfWriter::rowEnd(QTextTable*, int)
{
    // \row ends the row and must follow the group that holds its cells.
    put("}\\row ");
}

void LumoRtfWriter::cellStart(const QTextTableCell& cell, bool)
{
    put(QByteArray("\\intbl")
        + alignment(cell.firstCursorPosition().blockFormat().intProperty(QTextFormat::BlockAlignment)));
    // Tells blockStart that the paragraph for the cell's first block is already set up.
    cellPending = true;
}

void LumoRtfWriter::cellEnd(bool)
{
    put("\\cell\n");
}

void LumoRtfWriter::blockStart(const QTextBlock& block)
{
    if (QTextList* list = block.textList()) {
        const QTextListFormat format = list->format();
        QString suffix = format.numberSuffix();
        // Counts from 0: the third item has n = 2 and becomes "c" or "3".
        int n = list->itemNumber(block);
        QString marker;
        switch (format.style()) {
        case QTextListFormat::ListDisc:
        case QTextListFormat::ListCircle:
        case QTextListFormat::ListSquare:
            break;
        case QTextListFormat::ListLowerAlpha:
        case QTextListFormat::ListUpperAlpha: {
            if (format.style() == QTextListFormat::ListLowerAlpha && suffix.isEmpty())
                suffix = QStringLiteral(")");
            const char first = format.style() == QTextListFormat::ListLowerAlpha ? 'a' : 'A';
            marker = QStringLiteral(" %1").arg(QChar(first + n % 26));
            while (n - 26 > 0) {
                n -= 26;
                marker.prepend(QStringLiteral(" %1").arg(QChar(first + n % 26)));
            }
            break;
        }
        // Roman styles are written with decimal numbers as well.
        case QTextListFormat::ListDecimal:
        case QTextListFormat::ListLowerRoman:
        case QTextListFormat::ListUpperRoman:
            marker = QStringLiteral(" %1").arg(n + 1);
            if (suffix.isEmpty())
                suffix = QStringLiteral(".");
            break;
        default:
            break;
        }
        // The negative first-line indent hangs the marker to the left of the text. At indent 1 the
        // text starts at 650 twips and the marker at 350.
        QByteArray t = "\\pard\\fi-300\\li" + QByteArray::number(format.indent() * 400 + 250);
        t += escaped(format.numberPrefix());
        const QTextListFormat::Style style = format.style();
        if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
            || style == QTextListFormat::ListSquare)
            t += "\\bullet";
        else
            t += escaped(marker);
        t += escaped(suffix) + "\\tab ";
        put(t);
        return;
    }
    // Another \pard here would discard the \intbl and alignment cellStart has just written.
    if (inTable() && cellPending)
        return;
    put(QByteArray(inTable() ? "\\n\\line\\pard " : "\\n\\pard ")
        + alignment(block.blockFormat().intProperty(QTextFormat::BlockAlignment)));
}

void LumoRtfWriter::blockEnd(const QTextBlock&)
{
    // The first block of a cell gets no \par, since \cell ends its paragraph; a \par would add an
    // empty line. Clearing the flag makes later blocks of the cell paragraphs of their own.
    if (inTable() && cellPending) {
        cellPending = false;
        return;
    }
    put("\\par\n");
    cellPending = false;
}

void LumoRtfWriter::pageBreak()
{
    put("\\n\\page\\n");
}

void LumoRtfWriter::image(const QTextImageFormat& format)
{
    const QImage picture(format.name());
    // An image that cannot be loaded leaves its name and size as text in its place.
    if (picture.isNull()) {
        put(escaped(QStringLiteral("IMAGE %1 %2 %3").arg(format.name()).arg(format.width()).arg(format.height())));
        return;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The factor 20 * 72 / 100 turns 100 units into 1440 twips, one inch, so a width of 200
    // becomes 2880.
    QByteArray t = "{\\*\\shppict{\\pict\\picwgoal" + QByteArray::number(int(format.width() * 20 * 72 / 100))
        + "\\pichgoal" + QByteArray::number(int(format.height() * 20 * 72 / 100)) + "\\pngblip ";
    const QByteArray hex = png.toHex();
    t.reserve(t.size() + hex.size() + hex.size() / 128 + 8);
    // Breaks the hex data into lines of 128 digits; RTF readers ignore line breaks within it.
    for (int i = 0; i < hex.size(); i += 128) {
        t += '\n';
        t += hex.mid(i, 128);
    }
    put(t + "}}\n");
}

void LumoRtfWriter::fragment(const QTextFragment& fragment, bool last)
{
    const QTextCharFormat f = fragment.charFormat();
    const qreal size = pointSize(f);
    const qreal baseSize = document->defaultFont().pointSizeF();
    const bool bold = f.fontWeight() > 62;
    QByteArray open;
    if (f.fontUnderline())
        open += "\\ul ";
    if (f.fontStrikeOut())
        open += "\\strike ";
    if (f.fontItalic())
        open += "\\i ";
    if (bold)
        open += "\\b ";
    if (size != baseSize)
        open += "\\fs" + QByteArray::number(qRound(size * 2)) + ' ';

    // Structure is escaped before control words such as \line are inserted, so those keep their
    // single backslash. Conversion to ASCII follows when the text is written.
    QString t = escapeStructure(fragment.text());
    if (last && t.endsWith(lineSeparator()))
        t.chop(1);
    t.replace(lineSeparator(), QLatin1String("\\line "));
    t.replace(QLatin1Char('~'), QLatin1String("\\'98"));
    t.replace(noBreakSpace(), QLatin1String(" "));
    const QStringList anchors = f.anchorNames();
    for (const QString& name : anchors) {
        const QString mark = escapeStructure(name);
        // Start and end stand together, so the bookmark marks a position after the text and
        // encloses none of it.
        t += QStringLiteral("{\\*\\bkmkstart %1}{\\*\\bkmkend %1}").arg(mark);
    }
    QString h = linkTarget(f);
    if (!h.isEmpty()) {
        QByteArray field = "\n{\\field{\\*\\fldinst HYPERLINK ";
        // A link within the document names a bookmark: "#part2" drops the "#" and becomes the
        // argument of the field's \l switch. The switch's backslash is itself escaped in RTF.
        if (h.startsWith(QLatin1Char('#'))) {
            field += "\\\\l \"";
            h.remove(QLatin1Char('#'));
        } else {
            field += '"';
        }
        // A quote would end the field's argument; in a link it is %22 anyway.
        h.replace(QLatin1Char('"'), QLatin1String("%22"));
        put(open + field + escaped(h) + "\"}{\\fldrslt ");
        // The formatting already stands before the field and holds inside its groups, so it must
        // not be written again with the text.
        open.clear();
    }
    put(open + toAsciiEscapes(t));
    if (!h.isEmpty())
        put("}} ");
    // Takes back what open switched on, in reverse order, and returns to the default size, because
    // the next fragment writes only its own deviations.
    QByteArray close;
    if (size != baseSize)
        close += "\\fs" + QByteArray::number(qRound(baseSize * 2)) + ' ';
    if (bold)
        close += "\\b0 ";
    if (f.fontItalic())
        close += "\\i0 ";
    if (f.fontStrikeOut())
        close += "\\strike0 ";
    if (f.fontUnderline())
        close += "\\ul0 ";
    put(close);
}
