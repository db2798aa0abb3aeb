/*
 * Walks a rich-text document from its root frame and reports frames, tables, rows, cells, blocks,
 * images and text fragments to virtual hooks that do little or nothing by default. write() sets
 * the shared state (document, formats, tableFormat), calls begin(), walks, then calls end().
 * Frames, tables and cells call each other recursively, so nested content is reported within
 * whatever holds it. tableFormat also serves as the marker that inTable() reads. The static page
 * helpers need no walk: they match a size to a standard paper or convert its unit.
 */
#include "lumodocwriter.h"

#include <QDebug>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <cmath>

namespace {

// The unit a page size is given in, told from its shorter side; -1 when it cannot be told.
int pageUnit(const QSizeF& size)
{
    // The ranges of the three units do not overlap: A5 to B3 is about 5.8 to 13.9 inches, 148 to
    // 353 millimetres or 420 to 1001 points. A shorter side of 210 can therefore only be
    // millimetres, while 100 falls in a gap and gives -1.
    const qreal s = qMin(size.width(), size.height());
    for (QPageSize::Unit unit : { QPageSize::Point, QPageSize::Millimeter, QPageSize::Inch }) {
        const qreal low = QPageSize::size(QPageSize::A5, unit).width();
        const qreal high = QPageSize::size(QPageSize::B3, unit).width();
        if (s >= low && s <= high)
            return unit;
    }
    return -1;
}

QPageSize::PageSizeId paperSizeId(const QSizeF& size, int unitFound)
{
    // Stays in force when the unit is unknown (-1): the size is then taken as points and must
    // match almost exactly to pass the first search.
    qreal tolerance = 0.2;
    QPageSize::Unit unit = QPageSize::Point;
    switch (unitFound) {
    case QPageSize::Millimeter:
        tolerance = 10;
        unit = QPageSize::Millimeter;
        break;
    case QPageSize::Point:
        tolerance = 29;
        break;
    case QPageSize::Inch:
        tolerance = 0.39;
        unit = QPageSize::Inch;
        break;
    default:
        break;
    }
    const qreal shorter = qMin(size.width(), size.height());
    const qreal longer = qMax(size.width(), size.height());
    static const QPageSize::PageSizeId candidates[] = { QPageSize::A5, QPageSize::B5, QPageSize::A4, QPageSize::Letter,
        QPageSize::Legal, QPageSize::B4, QPageSize::A3, QPageSize::B3 };
    for (QPageSize::PageSizeId id : candidates) {
        const QSizeF c = QPageSize::size(id, unit);
        if (std::fabs(c.width() - shorter) < tolerance && std::fabs(c.height() - longer) < tolerance)
            return id;
    }
    // No paper is within the tolerance on both sides, so take the one that holds the page with the
    // least excess. The default page of 535 x 782 points lies 60 below A4 (595 x 842) each way,
    // and Letter (612 x 792) exceeds it by up to 77, so A4 wins. A page larger than B3 leaves
    // Custom.
    QPageSize::PageSizeId best = QPageSize::Custom;
    qreal bestDiff = QPageSize::size(QPageSize::B3, unit).height();
    for (QPageSize::PageSizeId id : candidates) {
        const QSizeF c = QPageSize::size(id, unit);
        const qreal dw = c.width() - shorter;
        const qreal dh = c.height() - longer;
        if (dw >= 0 && dh >= 0 && qMax(dw, dh) < bestDiff) {
            bestDiff = qMax(dw, dh);
            best = id;
        }
    }
    return best;
}

// Not comparable (NaN) counts as negative.
bool unusable(const QSizeF& size)
{
    return !(size.width() >= 0) || !(size.height() >= 0);
}

} // namespace

LumoDocWriter::LumoDocWriter()
{
    // A fresh QTextTableFormat already carries the table object type, so without this inTable()
    // would be true before the first table.
    tableFormat.setObjectType(0);
}

LumoDocWriter::~LumoDocWriter() = default;

const QString& LumoDocWriter::lineSeparator()
{
    static const QString s = QString::fromUtf8("\xE2\x80\xA8");
    return s;
}

const QString& LumoDocWriter::objectReplacement()
{
    static const QString s = QString::fromUtf8("\xEF\xBF\xBC");
    return s;
}

const QString& LumoDocWriter::noBreakSpace()
{
    static const QString s = QString::fromUtf8("\xC2\xA0");
    return s;
}

QSizeF LumoDocWriter::a4PageSize()
{
    return QPageSize::size(QPageSize::A4, QPageSize::Point);
}

const QString& LumoDocWriter::pageBreakHtml()
{
    static const QString s = QStringLiteral("\n<p style='page-break-before:always'>\n");
    return s;
}

QSizeF LumoDocWriter::defaultPageSize()
{
    return a4PageSize() - QSizeF(60, 60);
}

QString LumoDocWriter::errorString() const
{
    return QString();
}

QString LumoDocWriter::notice() const
{
    return QString();
}

bool LumoDocWriter::write(const QString& name, QTextDocument* doc)
{
    if (!doc)
        return false;
    qDebug() << "document size:" << doc->pageSize();
    document = doc;
    formats = doc->allFormats();
    tableFormat.setObjectType(0);
    fileName = name;
    // end() runs only after a successful begin(); a begin() that returns false gets no later call
    // in which to release what it opened.
    if (begin()) {
        writeFrame(doc->rootFrame());
        if (end()) {
            document = nullptr;
            return true;
        }
    }
    qWarning("creting the document failed");
    document = nullptr;
    return false;
}

void LumoDocWriter::writeFrame(QTextFrame* frame)
{
    if (QTextTable* table = qobject_cast<QTextTable*>(frame)) {
        writeTable(table);
        return;
    }
    frameStart(frame);
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            writeFrame(child);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        // Page breaks are reported for blocks directly in a frame; writeCell() passes a cell's own
        // blocks on without looking at the policy.
        const int policy = block.blockFormat().intProperty(QTextFormat::PageBreakPolicy);
        if (policy == QTextFormat::PageBreak_AlwaysBefore)
            pageBreak();
        writeBlock(block);
        if (policy == QTextFormat::PageBreak_AlwaysAfter)
            pageBreak();
    }
}

void LumoDocWriter::writeTable(QTextTable* table)
{
    // Must be set before tableStart(), whose overrides may already use inTable() and the table's
    // format.
    tableFormat = table->format();
    tableStart(table);
    const int rows = table->rows();
    const int columns = table->columns();
    // Walking a cell looks its end up in the whole table.
    const bool walk = !cellContentInCellStart() || !table->childFrames().isEmpty();
    for (int i = 0; i < rows; ++i) {
        const bool header = i < tableFormat.headerRowCount();
        rowStart(table, i);
        for (int j = 0; j < columns; ++j) {
            // A cell spanning rows 0 to 1 and columns 0 to 1 comes back four times: (0,1) and
            // (1,1) equal their left neighbour and (1,0) the one above, so only (0,0) writes it.
            const QTextTableCell cell = table->cellAt(i, j);
            // A spanning cell is written once, at its top left; its neighbours tell that far faster
            // than the cell finds its own row and column.
            if ((j == 0 || table->cellAt(i, j - 1) != cell) && (i == 0 || table->cellAt(i - 1, j) != cell))
                writeCell(cell, header, walk);
        }
        rowEnd(table, i);
    }
    tableEnd();
    tableFormat.setObjectType(0);
}

void LumoDocWriter::writeCell(const QTextTableCell& cell, bool header, bool walk)
{
    if (!cell.isValid())
        return;
    cellStart(cell, header);
    if (walk) {
        for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame())
                writeFrame(child);
            else
                writeBlock(it.currentBlock());
        }
    }
    cellEnd(header);
}

void LumoDocWriter::writeBlock(const QTextBlock& block)
{
    QTextBlock::iterator it = block.begin();
    // A block without fragments, such as an empty paragraph, raises no event, not even
    // blockStart().
    if (it.atEnd())
        return;
    blockStart(block);
    while (!it.atEnd()) {
        // The fragment is taken before the iterator moves on, so that it.atEnd() below tells
        // whether it was the last one.
        const QTextFragment current = it.fragment();
        ++it;
        if (!current.isValid())
            continue;
        currentFragmentPosition = current.position();
        const QTextImageFormat format = current.charFormat().toImageFormat();
        if (format.type() == QTextFormat::CharFormat && format.objectType() == QTextFormat::ImageObject)
            image(format);
        else
            fragment(current, it.atEnd());
    }
    currentFragmentPosition = -1;
    blockEnd(block);
}

bool LumoDocWriter::begin()
{
    return true;
}

bool LumoDocWriter::end()
{
    return true;
}

void LumoDocWriter::tableStart(QTextTable*) { }

void LumoDocWriter::tableEnd() { }

// The walk calls this form, which passes on to the bool form; an override of this one silences
// rowStart(bool) unless it calls the base.
void LumoDocWriter::rowStart(QTextTable* table, int row)
{
    Q_UNUSED(table);
    rowStart(row < tableFormat.headerRowCount());
}

void LumoDocWriter::rowStart(bool) { }

void LumoDocWriter::rowEnd(QTextTable* table, int row)
{
    Q_UNUSED(table);
    rowEnd(row < tableFormat.headerRowCount());
}

void LumoDocWriter::rowEnd(bool) { }

void LumoDocWriter::cellStart(const QTextTableCell&, bool) { }

void LumoDocWriter::cellEnd(bool) { }

void LumoDocWriter::frameStart(QTextFrame*) { }

void LumoDocWriter::blockStart(const QTextBlock&) { }

void LumoDocWriter::blockEnd(const QTextBlock&) { }

void LumoDocWriter::pageBreak() { }

void LumoDocWriter::image(const QTextImageFormat&) { }

void LumoDocWriter::fragment(const QTextFragment&, bool) { }

bool LumoDocWriter::cellContentInCellStart() const
{
    return false;
}

bool LumoDocWriter::inTable() const
{
    return tableFormat.type() == QTextFormat::FrameFormat
        && tableFormat.intProperty(QTextFormat::ObjectType) == QTextFormat::TableObject;
}

QSizeF LumoDocWriter::paperSize(QSizeF size, QPageSize::Unit unit)
{
    qDebug() << "LumoDocWriter::paperSize" << size;
    if (unusable(size))
        size = defaultPageSize();
    // The input's unit is told from its size and may differ from the requested one: 782 x 535
    // points finds A4, in millimetres 210 x 297, which is then turned to 297 x 210.
    const QPageSize::PageSizeId id = paperSizeId(size, pageUnit(size));
    QSizeF paper = QPageSize::size(id, unit);
    if (size.width() > size.height())
        paper.transpose();
    return paper;
}

QSizeF LumoDocWriter::scaledPage(QSizeF size, QPageSize::Unit unit)
{
    if (unusable(size))
        size = defaultPageSize();
    const int from = pageUnit(size);
    QSizeF used = size;
    // A size of unknown unit is returned unconverted. Others go through inches: 595 points / 72 *
    // 25.4 is about 210 millimetres.
    if (from != -1 && from != unit) {
        const qreal toInch = from == QPageSize::Millimeter ? 1 / 25.4 : from == QPageSize::Point ? 1 / 72.0 : 1.0;
        const qreal fromInch = unit == QPageSize::Millimeter ? 25.4 : unit == QPageSize::Point ? 72.0 : 1.0;
        used = size * toInch * fromInch;
    }
    qDebug() << "LumoDocWriter::scaledPage" << size << used;
    return used;
}

QString LumoDocWriter::linkTarget(const QTextCharFormat& format) const
{
    QString target = format.anchorHref();
    if (target.isEmpty() || !document)
        return target;
    const QUrl base = document->baseUrl();
    if (base.isLocalFile()) {
        const QString path = base.toLocalFile();
        // With the base /a/b.html the target /a/b.html#x becomes #x; a link to the file without an
        // anchor is left whole.
        if (!path.isEmpty() && target.startsWith(path + QLatin1Char('#')))
            target.remove(path);
    }
    return target;
}
