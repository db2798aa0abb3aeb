#include "lumoexcelwriter.h"

#include "excelwriter.h"

#include <QDebug>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>

namespace {

QString cellText(QString t)
{
    t.replace(LumoDocWriter::lineSeparator(), QLatin1String("\n"));
    t.replace(LumoDocWriter::noBreakSpace(), QLatin1String(" "));
    t.remove(LumoDocWriter::objectReplacement());
    return t;
}

} // namespace

LumoExcelWriter::LumoExcelWriter() = default;

LumoExcelWriter::~LumoExcelWriter()
{
    delete writer;
}

QVariant LumoExcelWriter::numberOf(const QString& text, bool wholeNumbersToo)
{
    // Only what plainly is a number: "Nan", "inf", "1e5", "0123" or 20 digits stay texts.
    static const QRegularExpression number(QStringLiteral("^[+-]?(0|[1-9][0-9]{0,14})(\\.([0-9]{1,15}))?$"));
    const QString n = text.simplified().replace(QLatin1Char(','), QLatin1Char('.'));
    const QRegularExpressionMatch m = number.match(n);
    if (!m.hasMatch())
        return QVariant();
    if (m.capturedLength(2) > 0)
        return n.toDouble();
    if (!wholeNumbersToo)
        return QVariant();
    return n.toLongLong();
}

bool LumoExcelWriter::begin()
{
    delete writer;
    writer = ExcelWriter::create(fileName);
    sheetCount = 0;
    newSheet = true;
    failed = false;
    return writer != nullptr;
}

bool LumoExcelWriter::end()
{
    if (!writer)
        return false;
    qDebug("writing EXCEL...");
    const bool ok = writer->save(writer->fileName) && !failed;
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
    newSheet = true;
}

void LumoExcelWriter::tableStart(QTextTable*)
{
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

void LumoExcelWriter::tableEnd()
{
    ++row;
}

void LumoExcelWriter::rowEnd(bool)
{
    ++row;
}

void LumoExcelWriter::cellStart(const QTextTableCell& cell, bool header)
{
    if (newSheet || failed)
        return;
    const QTextBlock block = cell.firstCursorPosition().block();
    const QString text = cellText(block.text());
    ExcelCellFormat fmt = writer->defaultFormat;
    bool changed = false;
    const QTextBlock::iterator first = block.begin();
    const QTextCharFormat charFormat = first.atEnd() ? cell.format() : first.fragment().charFormat();
    const QFont font = charFormat.font().resolve(document->defaultFont());
    const int column = cell.column();
    const QVariant number = header ? QVariant() : numberOf(text, column > 2);
    if (document->defaultFont().pointSizeF() != font.pointSizeF()) {
        fmt.font = font;
        changed = true;
    }
    if (header) {
        fmt.font.setWeight(QFont::Bold);
        fmt.border = 2;
        changed = true;
    }
    QVariant value = number;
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
        const int weight = cell.format().hasProperty(QTextFormat::FontWeight)
            ? cell.format().intProperty(QTextFormat::FontWeight)
            : 50;
        if (weight > 62) {
            fmt.font.setWeight(QFont::Bold);
            fmt.border = 2;
            changed = true;
        }
    }
    const QBrush background = cell.format().background();
    if (cell.format().hasProperty(QTextFormat::BackgroundBrush) && background.style() != Qt::NoBrush) {
        fmt.background = background;
        changed = true;
    }
    bool ok = true;
    if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
        ok = writer->merge(row, column, cell.rowSpan(), cell.columnSpan(), &fmt);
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
        const bool bold = f.fontWeight() >= 63;
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
        if (bold || font.pointSizeF() != document->defaultFont().pointSizeF())
            fmt.font = font;
    }
    if (!writer->setCell(row, 1, cellText(block.text()), &fmt))
        failed = true;
    ++row;
}
