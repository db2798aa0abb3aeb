/*
 * Emits HTML tags as LumoDocWriter reports blocks, tables, cells and fragments through the
 * overridden hooks. begin picks the output and writes the page head, end closes what is still open
 * and tells whether the bytes arrived. In between, currentList (the list whose tag is open) and
 * lastFormat (the character format whose tags are open) decide which tags are due, so markup is
 * written as a difference to what came before. tableStart, cellEnd and end therefore call
 * closeBlock, which clears both, before they write their own tag.
 */
#include "lumohtmlwriter.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>
#include <cmath>

namespace {

// Value of an align attribute. Right is tested first, 0 (nothing set) counts as left, and whatever
// remains, justified text included, becomes center.
QString alignmentValue(int a)
{
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    if ((a & Qt::AlignLeft) || a == 0)
        return QStringLiteral("left");
    return QStringLiteral("center");
}

// Set and not exactly left: worth an align attribute.
bool notPlainLeft(int a)
{
    // The mask keeps the horizontal bits only, so AlignLeft | AlignVCenter (0x81) still counts as
    // plain left.
    return a != 0 && (a & 0xf) != Qt::AlignLeft;
}

bool numberedList(const QTextList* list)
{
    // Qt numbers list styles downwards: disc -1, circle -2, square -3, decimal -4, the other
    // counted styles below that. An undefined style is 0 and counts as bulleted.
    return list->format().style() < QTextListFormat::ListSquare;
}

QColor textColor(const QTextCharFormat& f)
{
    // A format without a foreground counts as black, the colour charFormatChange writes without a
    // font tag.
    return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor(Qt::black);
}

} // namespace

LumoHtmlWriter::LumoHtmlWriter() = default;

LumoHtmlWriter::~LumoHtmlWriter() = default;

QString LumoHtmlWriter::escaped(QString t)
{
    // The ampersand has to go first: after "<" had become "&lt;", replacing it would give
    // "&amp;lt;".
    t.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    t.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    t.replace(QLatin1Char('\''), QLatin1String("&#039;"));
    t.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return t;
}

// Runs the normal write with an empty file name; toDevice and device, set beforehand, make begin
// skip the file. A closed target is opened here, and one that cannot be written to is refused
// before anything is output.
bool LumoHtmlWriter::write(QIODevice* target, QTextDocument* doc)
{
    if (!target)
        return false;
    if (!target->isOpen())
        target->open(QIODevice::WriteOnly);
    if (!target->isWritable())
        return false;
    toDevice = true;
    device = target;
    const bool ok = LumoDocWriter::write(QString(), doc);
    toDevice = false;
    device = nullptr;
    return ok;
}

// Records a short write instead of returning it, so callers can emit tags without checking; end
// turns the flag into the result. Without a device the bytes are dropped and no failure is noted.
void LumoHtmlWriter::put(const QByteArray& bytes)
{
    if (device && device->write(bytes) != bytes.size())
        writeFailed = true;
}

bool LumoHtmlWriter::begin()
{
    currentList = nullptr;
    firstBlock = true;
    writeFailed = false;
    bool ok = true;
    if (!(toDevice && device)) {
        ok = file.open(fileName);
        device = file.device();
    }
    sizeLevel = 0;
    const qreal size = document->defaultFont().pointSizeF();
    // The fraction is cut off, so a default of 10.5 points gives a base of 10 for the style sheet
    // and for the steps in charFormatChange.
    baseFontSize = int(size);
    QString style;
    if (size > 5) {
        style = QStringLiteral("<style>\nbody { \n font-size: %1pt;\n font-family: Arial, sans-serif;\n}\n </style>\n")
                    .arg(baseFontSize);
    } else {
        // A font sized in pixels reports -1 points and ends up here; -1 switches off the big and
        // small tags.
        baseFontSize = -1;
    }
    if (ok && !bodyOnly) {
        put("<!DOCTYPE html>\n<html>\n<head>\n<title></title>\n<meta http-equiv=\"Content-Type\" "
            "content=\"text/html; charset=UTF-8\">\n");
        put(style);
        put("</head>\n<body>\n");
    }
    return ok;
}

bool LumoHtmlWriter::end()
{
    closeBlock();
    if (!bodyOnly)
        put("\n</body></html>");
    bool ok = !writeFailed;
    // Only the device branches close the target themselves, and they do so even if the caller had
    // opened it before write.
    if (!toDevice) {
        // Only a complete file replaces the one there.
        ok = file.finish(ok);
    } else if (QFileDevice* f = qobject_cast<QFileDevice*>(device)) {
        // A full disk shows only at flush or close; the caller must not open a truncated file.
        ok = f->flush() && ok;
        f->close();
        ok = ok && f->error() == QFileDevice::NoError;
    } else if (device) {
        device->close();
    }
    device = nullptr;
    return ok;
}

// Opens the paragraph and switches lists where needed. An invalid block belongs to no list, so
// passing one closes the open list; closeBlock relies on that.
void LumoHtmlWriter::openBlock(const QTextBlock& block)
{
    const QTextBlockFormat format = block.isValid() ? block.blockFormat() : QTextBlockFormat();
    const int policy = block.isValid() ? format.intProperty(QTextFormat::PageBreakPolicy) : 0;
    // currentList is still the previous block's list here. After a list no paragraph tag is
    // written at this point, because the list's closing tag below brings its own <p>.
    if (!firstBlock && !inTable() && !currentList) {
        QString p = QStringLiteral("<p");
        const int a = format.intProperty(QTextFormat::BlockAlignment);
        if (notPlainLeft(a))
            p += QStringLiteral(" align=\"%1\"").arg((a & Qt::AlignRight) ? "right" : "center");
        if (policy == QTextFormat::PageBreak_AlwaysBefore)
            p += QStringLiteral(" style='page-break-before:always'");
        else if (policy == QTextFormat::PageBreak_AlwaysAfter)
            p += QStringLiteral(" style='page-break-after:always'");
        put(p + QLatin1Char('>'));
    }
    QTextList* list = block.isValid() ? block.textList() : nullptr;
    // Compares list objects, not styles: two different lists in a row are closed and reopened, as
    // in "</ul><p><ol>", while items of one list share its tag.
    if (list != currentList) {
        if (currentList)
            put(numberedList(currentList) ? "</ol><p>" : "</ul><p>");
        currentList = list;
        if (currentList)
            put(numberedList(currentList) ? "<ol>" : "<ul>");
    }
    firstBlock = false;
}

void LumoHtmlWriter::closeBlock()
{
    openBlock(QTextBlock());
    if (!inTable())
        put("</p>\n");
    // Changing to an empty format closes the tags lastFormat still has open.
    charFormatChange(QTextCharFormat());
}

void LumoHtmlWriter::writeBlock(const QTextBlock& block)
{
    if (block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
        put("<hr>\n");
        // A rule without text is complete with its <hr>; returning here leaves currentList and
        // firstBlock untouched.
        if (block.begin().atEnd())
            return;
    }
    openBlock(block);
    if (currentList)
        put("<li>");
    // The iterator moves on before the fragment is written, so that atEnd tells whether this
    // fragment is the block's last.
    for (QTextBlock::iterator it = block.begin(); !it.atEnd();) {
        const QTextFragment current = it.fragment();
        ++it;
        if (current.isValid())
            fragment(current, it.atEnd());
    }
    if (currentList) {
        put("</li>\n");
        return;
    }
    // Inside a table the paragraph and format tags are left to cellEnd, which calls closeBlock.
    if (!inTable()) {
        charFormatChange(QTextCharFormat());
        put("</p>\n");
    }
}

void LumoHtmlWriter::tableStart(QTextTable*)
{
    // The open list and format tags must be closed before the table tag, or they would enclose the
    // table.
    closeBlock();
    const QTextLength width = tableFormat.width();
    if (width.type() == QTextLength::FixedLength)
        put(QStringLiteral("<table width=\"%1\">\n").arg(width.rawValue()));
    else if (width.type() == QTextLength::PercentageLength)
        put(QStringLiteral("<table width=\"%1%\">\n").arg(width.rawValue()));
    else
        put("<table>\n");
}

void LumoHtmlWriter::tableEnd()
{
    put("</table>\n");
}

void LumoHtmlWriter::rowStart(bool header)
{
    put(header ? "\t<thead><tr>\n" : "\t<tr>\n");
}

void LumoHtmlWriter::rowEnd(bool header)
{
    put(header ? "\t</tr></thead>\n" : "\t</tr>\n");
}

void LumoHtmlWriter::cellStart(const QTextTableCell& cell, bool header)
{
    QString t;
    if (header) {
        t = QStringLiteral("\t\t<th");
        // Column widths are written on header cells only. The list may be shorter than the table
        // has columns, hence the size check, and fractions are cut: 33.3 becomes 33%.
        const QVector<QTextLength> widths = tableFormat.columnWidthConstraints();
        if (cell.column() < widths.size() && widths.at(cell.column()).type() == QTextLength::PercentageLength)
            t += QStringLiteral(" width=\"%1%\" ").arg(int(widths.at(cell.column()).rawValue()));
    } else {
        t = QStringLiteral("\t\t<td");
    }
    // The alignment of the cell's first paragraph stands for the whole cell.
    const int a = cell.firstCursorPosition().blockFormat().intProperty(QTextFormat::BlockAlignment);
    // Header cells state even a left alignment, since browsers centre <th> by default.
    if (header || notPlainLeft(a))
        t += QStringLiteral(" align=\"%1\"").arg(alignmentValue(a));
    if (cell.columnSpan() > 1)
        t += QStringLiteral(" colspan=\"%1\"").arg(cell.columnSpan());
    if (cell.rowSpan() > 1)
        t += QStringLiteral(" rowspan=\"%1\"").arg(cell.rowSpan());
    put(t + QLatin1String(">\n"));
}

void LumoHtmlWriter::cellEnd(bool header)
{
    closeBlock();
    put(header ? "\t\t</th>\n" : "\t\t</td>\n");
}

QString LumoHtmlWriter::imageTag(const QTextCharFormat& f) const
{
    const QTextImageFormat image = f.toImageFormat();
    QString tag = QStringLiteral("<img src=\"%1\" ").arg(escaped(image.name()));
    if (writeImageSize && image.width() != 0 && image.height() != 0)
        tag += QStringLiteral("width=\"%1\" height=\"%2\" ").arg(image.width()).arg(image.height());
    // An image that floats has a frame object behind its format; it supplies the border and the
    // side. Without such an object the tag stays an inline image.
    if (QTextObject* object = document->objectForFormat(f)) {
        const QTextFormat objectFormat = object->format();
        if (objectFormat.isFrameFormat()) {
            const QTextFrameFormat frame = objectFormat.toFrameFormat();
            tag += QStringLiteral("border=\"%1\" ").arg(frame.border());
            if (frame.position() == QTextFrameFormat::FloatLeft)
                tag += QStringLiteral("align=\"left\" hspace=\"10\" vspace=\"10\" ");
            else if (frame.position() == QTextFrameFormat::FloatRight)
                tag += QStringLiteral("align=\"right\" hspace=\"10\" vspace=\"10\" ");
        }
    }
    return tag + QLatin1Char('>');
}

// Escapes the text first and inserts markup afterwards, so the tags added here are not escaped
// themselves. The format tags go out through charFormatChange before the text does.
void LumoHtmlWriter::fragment(const QTextFragment& fragment, bool last)
{
    const QTextCharFormat f = fragment.charFormat();
    QString t = escaped(fragment.text());
    if (last && t.endsWith(lineSeparator()))
        t.chop(1);
    t.replace(lineSeparator(), QLatin1String("<br>\n"));
    if (plainSpaces) {
        t.replace(noBreakSpace(), QLatin1String(" "));
        // Runs before image tags and links are inserted, so only spaces of the text itself are
        // collapsed.
        static const QRegularExpression blanks(QStringLiteral(" {2,}"));
        t.replace(blanks, QStringLiteral(" "));
    } else {
        t.replace(noBreakSpace(), QLatin1String("&nbsp;"));
    }
    if (t.contains(objectReplacement())) {
        if (f.isImageFormat() && !noImages)
            t.replace(objectReplacement(), imageTag(f));
        else
            t.remove(objectReplacement());
    }
    const QString h = linkTarget(f);
    QString open;
    // A link writes no format tags: those the previous fragment opened stay open around it, and
    // lastFormat goes on describing them.
    if (!h.isEmpty()) {
        t = QStringLiteral("<a href=\"%1\">").arg(escaped(h)) + t + QLatin1String("</a>");
    } else {
        charFormatChange(f);
    }
    const QStringList anchors = f.anchorNames();
    for (const QString& name : anchors)
        open += QStringLiteral("<a name=\"%1\"></a>").arg(escaped(name));
    put(open + t);
}

// Writes the tags that lead from lastFormat to f, each property compared by itself. An unchanged
// format gives no output.
void LumoHtmlWriter::charFormatChange(const QTextCharFormat& f)
{
    QString t;
    if (f.fontUnderline() != lastFormat.fontUnderline())
        t += f.fontUnderline() ? QLatin1String("<u>") : QLatin1String("</u>");
    if (f.fontStrikeOut() != lastFormat.fontStrikeOut())
        t += f.fontStrikeOut() ? QLatin1String("<s>") : QLatin1String("</s>");
    if (f.fontItalic() != lastFormat.fontItalic())
        t += f.fontItalic() ? QLatin1String("<i>") : QLatin1String("</i>");
    // An unset weight reads as 0 and so counts as not bold.
    const bool bold = f.intProperty(QTextFormat::FontWeight) > 62;
    if (bold != (lastFormat.intProperty(QTextFormat::FontWeight) > 62))
        t += bold ? QLatin1String("<b>") : QLatin1String("</b>");
    const QColor color = textColor(f);
    const QColor lastColor = textColor(lastFormat);
    // Black has no tag, so red to blue writes "</font>" and a new font tag, while red to black
    // writes only "</font>".
    if (color != lastColor) {
        if (lastColor.isValid() && lastColor != Qt::black)
            t += QLatin1String("</font>");
        if (color != Qt::black)
            t += QStringLiteral("<font color=\"%1\" >").arg(color.name());
    }
    if (baseFontSize != -1) {
        // Fragments without a size of their own have the document's.
        const QFont defaultFont = document ? document->defaultFont() : QFont();
        const qreal size = f.font().resolve(defaultFont).pointSizeF();
        const qreal lastSize = lastFormat.font().resolve(defaultFont).pointSizeF();
        if (size != lastSize) {
            // sizeLevel holds the open size tags, negative for small and positive for big. They
            // are closed down to 0 before the new level is opened.
            for (; sizeLevel < 0; ++sizeLevel)
                t += QLatin1String("</small>");
            for (; sizeLevel > 0; --sizeLevel)
                t += QLatin1String("</big>");
            // One tag per two full points of difference: with a base of 10, 14 points give two
            // <big>, 7 points one <small> and 11 points none.
            sizeLevel = int(std::trunc((size - baseFontSize) / 2));
            for (int i = 0; i < sizeLevel; ++i)
                t += QLatin1String("<big>");
            for (int i = 0; i > sizeLevel; --i)
                t += QLatin1String("<small>");
        }
    }
    lastFormat = f;
    if (!t.isEmpty())
        put(t);
}
