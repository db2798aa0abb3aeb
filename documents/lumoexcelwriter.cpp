/*
 * Turns the walk's events into spreadsheet cells through an ExcelWriter that begin() creates and
 * end() saves and deletes. A page break only sets newSheet; nextSheet() adds the sheet once a
 * table or non-empty paragraph arrives, and restarts row at 0. Inside a table cellStart() writes
 * the cell's text and rowEnd() moves row on, while writeBlock() puts each paragraph outside tables
 * in a row of its own. A refused sheet, cell or merge sets failed, which makes end() return false.
 * Looks derived from formats are cached by format index for one write.
 */
#include "lumoexcelwriter.h"

#include "excelwriter.h"

#include <QDebug>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>
#include <algorithm>

namespace {

QString cellText(QString t)
{
    // Most cells hold none of these; leave their text as it is.
    const QChar lineSeparator = LumoDocWriter::lineSeparator().at(0);
    const QChar noBreakSpace = LumoDocWriter::noBreakSpace().at(0);
    const QChar objectReplacement = LumoDocWriter::objectReplacement().at(0);
    const bool plain = std::none_of(t.cbegin(), t.cend(),
        [&](QChar c) { return c == lineSeparator || c == noBreakSpace || c == objectReplacement; });
    if (plain)
        return t;
    t.replace(LumoDocWriter::lineSeparator(), QLatin1String("\n"));
    t.replace(LumoDocWriter::noBreakSpace(), QLatin1String(" "));
    t.remove(LumoDocWriter::objectReplacement());
    return t;
}

// ASCII digits only: QChar::isDigit() also accepts digits of other scripts, which the narrowing to
// char in numberOf() would garble.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

LumoExcelWriter::LumoExcelWriter() = default;

LumoExcelWriter::~LumoExcelWriter()
{
    delete writer;
}

// Scans a sign, whole digits and an optional fraction, and answers an invalid QVariant once the
// text departs from that. " -12,5 " loses its spaces, has 2 whole digits and 1 fraction digit and
// gives the double -12.5. "42" gives a 64-bit integer, but only with wholeNumbersToo.
QVariant LumoExcelWriter::numberOf(const QString& text, bool wholeNumbersToo)
{
    // Only what plainly is a number: "Nan", "inf", "1e5", "0123" or 20 digits stay texts.
    const QChar* begin = text.cbegin();
    const QChar* end = text.cend();
    while (begin != end && begin->isSpace())
        ++begin;
    while (end != begin && end[-1].isSpace())
        --end;
    const QChar* c = begin;
    if (c != end && (*c == QLatin1Char('+') || *c == QLatin1Char('-')))
        ++c;
    const QChar* digits = c;
    while (c != end && isDigit(*c))
        ++c;
    const int whole = int(c - digits);
    // A digit must come before any separator, so ".5" and a lone "-" stay texts. A leading zero
    // may only stand alone, as in "0.5". Fifteen digits cannot overflow toLongLong().
    if (whole == 0 || whole > 15 || (whole > 1 && *digits == QLatin1Char('0')))
        return QVariant();
    int fraction = 0;
    // Comma and point are both decimal separators: "1,234" becomes 1.234, and "1.234,5" stays a
    // text because something follows the fraction.
    if (c != end && (*c == QLatin1Char('.') || *c == QLatin1Char(','))) {
        const QChar* first = ++c;
        while (c != end && isDigit(*c))
            ++c;
        fraction = int(c - first);
        if (fraction == 0 || fraction > 15)
            return QVariant();
    }
    if (c != end)
        return QVariant();
    // Sign, at most 15 + 1 + 15 digits: all Latin-1, with "." as the separator.
    char number[34];
    int n = 0;
    for (const QChar* k = begin; k != end; ++k)
        number[n++] = *k == QLatin1Char(',') ? '.' : char(k->unicode());
    const QByteArray plain = QByteArray::fromRawData(number, n);
    if (fraction > 0)
        return plain.toDouble();
    if (!wholeNumbersToo)
        return QVariant();
    return plain.toLongLong();
}

bool LumoExcelWriter::begin()
{
    delete writer;
    writer = ExcelWriter::create(fileName);
    sheetCount = 0;
    newSheet = true;
    failed = false;
    saveError.clear();
    saveNotice.clear();
    // The caches are keyed by format indices, which mean something only within one document.
    cellLooks.clear();
    fontLooks.clear();
    return writer != nullptr;
}

bool LumoExcelWriter::end()
{
    if (!writer)
        return false;
    qDebug("writing EXCEL...");
    // save() stands first in the condition, so it runs even after a cell was refused; the result
    // is still false then.
    const bool ok = writer->save(writer->fileName) && !failed;
    saveError = writer->errorString();
    saveNotice = writer->notice();
    // The file is complete; the writer must not write it again when it goes.
    writer->fileName.clear();
    delete writer;
    writer = nullptr;
    return ok;
}

bool LumoExcelWriter::nextSheet()
{
    if (!newSheet)
        return true;
    const int i = sheetCount++;
    const QString name = i < sheetNames.size() ? sheetNames.at(i) : QStringLiteral("sheet %1").arg(i + 1);
    if (!writer->addSheet(name)) {
        // Cells without a sheet would be lost while the write reports success.
        failed = true;
        // newSheet stays true, which tells cellStart() that there is no sheet to write to.
        return false;
    }
    row = 0;
    const PageMargins none;
    writer->fitPage(document->pageSize(), &none);
    newSheet = false;
    return true;
}

void LumoExcelWriter::pageBreak()
{
    // Nothing is added yet, so several breaks in a row, or one at the very end, leave no empty
    // sheet.
    newSheet = true;
}

void LumoExcelWriter::tableStart(QTextTable* table)
{
    // A spanning cell shows first at its own row and column.
    columns.clear();
    // One entry per grid position. A cell of two rows by two columns at column 1 adds (p,1),
    // (p,2), (p,1), (p,2) for its first position p; the stable sort keeps that order, so the first
    // entry for p, the one columnOf() finds, has the leftmost column.
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.isValid())
                columns.append(qMakePair(cell.firstPosition(), c));
        }
    std::stable_sort(columns.begin(), columns.end(),
        [](const QPair<int, int>& a, const QPair<int, int>& b) { return a.first < b.first; });
    if (!nextSheet())
        return;
    const QVector<QTextLength> widths = tableFormat.columnWidthConstraints();
    int percent = 0;
    int others = 0;
    for (const QTextLength& w : widths) {
        if (w.type() == QTextLength::PercentageLength)
            percent = int(percent + w.rawValue());
        else
            ++others;
    }
    // The percentage left over is split evenly: one column at 50 percent and two others give a
    // share of 50 / 2 / 100 = 0.25. Fixed columns count among the others.
    const float share = others == 0 ? 0.0f : float(100 - percent) / others / 100;
    for (int j = 0; j < widths.size(); ++j) {
        const QTextLength& w = widths.at(j);
        if (w.type() == QTextLength::PercentageLength)
            writer->setColumnFraction(j, w.rawValue() / 100);
        else if (w.type() == QTextLength::FixedLength)
            writer->setColumnWidth(j, w.rawValue() / 96);
        else
            writer->setColumnFraction(j, share);
    }
}

int LumoExcelWriter::columnOf(const QTextTableCell& cell) const
{
    const int position = cell.firstPosition();
    const auto known = std::lower_bound(columns.cbegin(), columns.cend(), position,
        [](const QPair<int, int>& entry, int p) { return entry.first < p; });
    // A cell of a table nested in this one.
    if (known == columns.cend() || known->first != position)
        return cell.column();
    return known->second;
}

void LumoExcelWriter::tableEnd()
{
    // rowEnd() has already moved past the last row, so this leaves one empty row below the table.
    ++row;
}

void LumoExcelWriter::rowEnd(bool)
{
    ++row;
}

bool LumoExcelWriter::cellContentInCellStart() const
{
    return true;
}

const LumoExcelWriter::CellLook& LumoExcelWriter::cellLook(const QTextTableCell& cell)
{
    const int index = cell.tableCellFormatIndex();
    auto known = cellLooks.constFind(index);
    if (known == cellLooks.constEnd()) {
        const QTextCharFormat f = cell.format();
        const int weight = f.hasProperty(QTextFormat::FontWeight) ? f.intProperty(QTextFormat::FontWeight) : 50;
        const QBrush background = f.background();
        known = cellLooks.insert(index,
            { weight > 62, f.hasProperty(QTextFormat::BackgroundBrush) && background.style() != Qt::NoBrush, background,
                f.tableCellRowSpan(), f.tableCellColumnSpan() });
    }
    return *known;
}

const LumoExcelWriter::FontLook& LumoExcelWriter::fontLook(const QTextTableCell& cell, const QTextBlock& block)
{
    // Cell and character formats share one list of the document: one index for either.
    const QTextBlock::iterator first = block.begin();
    // The first fragment decides the font for the whole cell; an empty cell falls back to its cell
    // format.
    const bool own = !first.atEnd();
    const int index = own ? first.fragment().charFormatIndex() : cell.tableCellFormatIndex();
    auto known = fontLooks.constFind(index);
    if (known == fontLooks.constEnd()) {
        const QTextCharFormat f = own ? first.fragment().charFormat() : cell.format();
        const QFont font = f.font().resolve(document->defaultFont());
        known = fontLooks.insert(index, { font, document->defaultFont().pointSizeF() != font.pointSizeF() });
    }
    return *known;
}

void LumoExcelWriter::cellStart(const QTextTableCell& cell, bool header)
{
    if (newSheet || failed)
        return;
    // A document has few formats: what a cell takes from its formats is looked up once per format.
    const CellLook& look = cellLook(cell);
    const QTextBlock block = document->findBlock(cell.firstPosition());
    const QString text = cellText(block.text());
    ExcelCellFormat fmt = writer->defaultFormat;
    bool changed = false;
    const FontLook& font = fontLook(cell, block);
    const int column = columnOf(cell);
    // "42" stays a text in columns 0 to 2 and becomes a number from column 3 on, while "4,2" is a
    // number in any column that is not in a header row.
    const QVariant number = header ? QVariant() : numberOf(text, column > 2);
    // Only a differing size brings in the cell's font; another family at the default size keeps
    // the writer's font.
    if (font.ownSize) {
        fmt.font = font.font;
        changed = true;
    }
    if (header) {
        fmt.font.setWeight(QFont::Bold);
        fmt.border = 2;
        changed = true;
    }
    QVariant value = number;
    // Alignment and the format's boldness are carried over for texts only. Header cells pass here
    // too, as their number is left invalid.
    if (!number.isValid()) {
        value = text;
        const int a = block.blockFormat().intProperty(QTextFormat::BlockAlignment);
        if (a & Qt::AlignHCenter) {
            fmt.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
            changed = true;
        } else if (a & Qt::AlignRight) {
            fmt.alignment = Qt::AlignRight | Qt::AlignVCenter;
            changed = true;
        }
        if (look.bold) {
            fmt.font.setWeight(QFont::Bold);
            fmt.border = 2;
            changed = true;
        }
    }
    if (look.background) {
        fmt.background = look.brush;
        changed = true;
    }
    bool ok = true;
    if (look.rowSpan > 1 || look.columnSpan > 1)
        ok = writer->merge(row, column, look.rowSpan, look.columnSpan, &fmt);
    // setCell() stands left of && so that the value is written even when the merge failed; ok then
    // still reports the failure.
    ok = (changed ? writer->setCell(row, column, value, &fmt) : writer->setCell(row, column, value)) && ok;
    if (!ok)
        failed = true;
}

void LumoExcelWriter::writeBlock(const QTextBlock& block)
{
    if (inTable() || block.text().isEmpty())
        return;
    if (!nextSheet())
        return;
    ExcelCellFormat fmt = writer->defaultFormat;
    fmt.border = 0;
    fmt.wrap = false;
    const QTextBlock::iterator first = block.begin();
    if (!first.atEnd()) {
        const QTextCharFormat f = first.fragment().charFormat();
        QFont font = f.font().resolve(document->defaultFont());
        // Weights from 63 up become Bold and lower ones Normal; the font is used only when bold or
        // of another size than the default.
        const bool bold = f.fontWeight() >= 63;
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
        if (bold || font.pointSizeF() != document->defaultFont().pointSizeF())
            fmt.font = font;
    }
    if (!writer->setCell(row, 1, cellText(block.text()), &fmt))
        failed = true;
    ++row;
}
