#include "lumodocprinter.h"

#include "core/lumoclock.h"
#include "scoring/lumoprint.h"

#include <QAbstractTextDocumentLayout>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <cmath>

namespace {

const qreal minimumMargin = 28.346456692913385; // 10 mm in points

QTextDocument* copyOf(const QTextDocument* source)
{
    QTextDocument* copy = source->clone();
    copy->setBaseUrl(source->baseUrl());
    return copy;
}

bool crossesPage(const QRectF& r, qreal pageHeight)
{
    return int(r.top() / pageHeight) != int(r.bottom() / pageHeight);
}

} // namespace

LumoDocPrinter::LumoDocPrinter() = default;

LumoDocPrinter::~LumoDocPrinter()
{
    releaseCopies();
}

void LumoDocPrinter::releaseCopies()
{
    tableEdges.clear();
    delete bodyCopy;
    delete headerCopy;
    delete footerCopy;
    bodyCopy = headerCopy = footerCopy = nullptr;
}

bool LumoDocPrinter::print(QPagedPaintDevice* device, QTextDocument* body, QTextDocument* header, QTextDocument* footer)
{
    releaseCopies();
    if (!body || !device)
        return false;

    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal screenDpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    const int d = device->logicalDpiX();
    scale = d / screenDpi;
    qDebug() << "scale:" << scale << "resolutions: " << d << screenDpi;

    const QPageLayout layout = device->pageLayout();
    const QRectF full = layout.fullRectPoints();
    const QRectF paintable = layout.paintRectPoints();
    const qreal ml = qMax(paintable.x(), minimumMargin);
    const qreal mt = qMax(paintable.y(), minimumMargin);
    const qreal mr = qMax(full.width() - paintable.x() - paintable.width(), minimumMargin);
    const qreal mb = qMax(full.height() - paintable.y() - paintable.height(), minimumMargin);
    left = int((ml - paintable.x()) / 72 * d);
    top = int((mt - paintable.y()) / 72 * d);
    right = left + int((full.width() - ml - mr) / 72 * d) - 1;
    bottom = top + int((full.height() - mt - mb) / 72 * d) - 1;

    layoutPass = true;
    bodyCopy = copyOf(body);
    walkCopy(bodyCopy);
    if (header && !header->isEmpty()) {
        headerCopy = copyOf(header);
        walkCopy(headerCopy);
    }
    if (!footer || footer->isEmpty()) {
        footerCopy = new QTextDocument;
        footerCopy->setHtml(QStringLiteral("<p align=center>%1</p>")
                                .arg(bodyCopy->metaInformation(QTextDocument::DocumentTitle).toHtmlEscaped()));
    } else {
        footerCopy = copyOf(footer);
    }
    walkCopy(footerCopy);
    const bool ok = paintPages(device);
    releaseCopies();
    return ok;
}

void LumoDocPrinter::walkCopy(QTextDocument* copy)
{
    imageChanges.clear();
    write(QStringLiteral("dummy"), copy);
    // Sizes found during the walk are put in afterwards, so the walk never sees its document change.
    QTextCursor cursor(copy);
    for (int i = imageChanges.size() - 1; i >= 0; --i) {
        const ImageChange& change = imageChanges.at(i);
        cursor.setPosition(change.position);
        cursor.setPosition(change.position + 1, QTextCursor::KeepAnchor);
        if (change.floatPosition == QTextFrameFormat::InFlow) {
            cursor.setCharFormat(change.format);
        } else {
            cursor.removeSelectedText();
            cursor.insertImage(change.format, QTextFrameFormat::Position(change.floatPosition));
        }
    }
    imageChanges.clear();
}

bool LumoDocPrinter::begin()
{
    if (!layoutPass)
        return true;
    QFont font = LumoPrint::plainGlyphs(document->defaultFont());
    font.setPointSizeF(font.pointSizeF() * scale);
    document->setDefaultFont(font);
    document->setIndentWidth(document->indentWidth() * scale);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    QTextBlockFormat noMargin;
    noMargin.setBottomMargin(0);
    cursor.mergeBlockFormat(noMargin);
    // Text given a whole font of its own keeps that font's strategy over the default's.
    QTextCharFormat plain;
    plain.setFontStyleStrategy(font.styleStrategy());
    cursor.mergeCharFormat(plain);
    cursor.endEditBlock();
    scaleExplicitFontSizes();
    return true;
}

// Point sizes set on the text itself are scaled like the default font, or they would print at a
// fraction of their size.
void LumoDocPrinter::scaleExplicitFontSizes()
{
    struct Run
    {
        int position;
        int length;
        qreal size;
    };
    QVector<Run> runs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat format = f.charFormat();
            if (format.hasProperty(QTextFormat::FontPointSize))
                runs.append({ f.position(), f.length(), format.fontPointSize() * scale });
        }
    }
    if (runs.isEmpty())
        return;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (const Run& run : runs) {
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        QTextCharFormat size;
        size.setFontPointSize(run.size);
        cursor.mergeCharFormat(size);
    }
    cursor.endEditBlock();
}

void LumoDocPrinter::frameStart(QTextFrame* frame)
{
    if (!layoutPass)
        return;
    QTextFrameFormat f = frame->frameFormat();
    if (f.width().type() == QTextLength::FixedLength)
        f.setWidth(QTextLength(QTextLength::FixedLength, f.width().rawValue() * scale));
    if (f.height().type() == QTextLength::FixedLength)
        f.setHeight(QTextLength(QTextLength::FixedLength, f.height().rawValue() * scale));
    f.setBorder(f.border() * scale);
    f.setLeftMargin(f.leftMargin() * scale);
    f.setRightMargin(f.rightMargin() * scale);
    f.setTopMargin(f.topMargin() * scale);
    f.setBottomMargin(f.bottomMargin() * scale);
    f.setPadding(f.padding() * scale);
    frame->setFrameFormat(f);
}

// While the layout runs lazily, Qt lays the text below a change out again only by moving the lines
// it had, and that leaves blocks after tables at other places than a fresh layout gives them; the
// text below a break is laid out afresh instead, as far down as the pass has looked.
void LumoDocPrinter::relayoutBelow(QTextDocument* doc, int position)
{
    doc->markContentsDirty(position, doc->characterCount() - position);
}

void LumoDocPrinter::breakBefore(QTextTable* table)
{
    QTextTableFormat f = table->format();
    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    table->setFormat(f);
    relayoutBelow(table->document(), qMax(0, table->firstPosition() - 1));
}

void LumoDocPrinter::tableStart(QTextTable* table)
{
    if (layoutPass) {
        QTextTableFormat f = table->format();
        f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        f.setBorderBrush(QBrush(Qt::black));
        f.setCellPadding(f.cellPadding() * scale);
        table->setFormat(f);
        frameStart(table);
        return;
    }

    // Page-break pass: keep tables off the bottom of a page and their first rows together.
    const qreal h = document->pageSize().height();
    if (h <= 0)
        return;
    const QRectF rect = tableRect(table);
    if (!crossesPage(rect, h))
        return;
    if ((int(rect.top() / h) + 1) * h - rect.top() < 0.1 * h) {
        breakBefore(table);
        return;
    }
    // A row crosses a page boundary when its cells' contents do; Qt's layout would split it line by
    // line. A break on one cell's block only does not move a table row in Qt's layout; a break
    // before the table, or one after every cell of the row above, does. A break before every cell
    // of the row would move it too, but below a heading Qt repeats on the new page it breaks once
    // more and leaves a page with the heading alone.
    const QTextTableFormat format = table->format();
    const qreal slack = document->rootFrame()->frameFormat().bottomMargin() + format.border() + format.cellPadding()
        + format.cellSpacing();
    // Every edit lays the whole table out again. So the breaks are decided from one layout: a moved
    // row lands at the same place below each page's top, and the rows after it move by as much.
    // Where that guess turns out wrong, the rest is decided again from the new layout.
    QVector<int> broken; // rows given a break here, in order
    QVector<QTextFormat::PageBreakFlags> before; // their first cells' policies before that
    qreal landing = -1; // where a moved row's contents start below the page's top
    int pagesOn = 1; // how many pages on from its own page the row lands
    int from = 0;
    for (;;) {
        QVector<QRectF> found(table->rows());
        for (int row = from; row < table->rows(); ++row)
            found[row] = rowContents(table, row, slack);
        QVector<qreal> expected(table->rows(), -1);
        QVector<int> added;
        qreal shift = 0;
        for (int row = from; row < table->rows(); ++row) {
            // A row whose cells all start above it has no contents of its own.
            const QRectF r = found.at(row).width() > 0 ? found.at(row).translated(0, shift) : found.at(row);
            const bool firstRows = row <= qMax(2, format.headerRowCount());
            // Qt moves a row whose first line does not fit to the next page whole; among the first rows
            // that leaves the rows above it alone at the page foot just as a split row would.
            const bool movedOn = firstRows && found.at(row).width() > 0 && int(r.top() / h) > int(rect.top() / h);
            if (!movedOn && (r.isNull() || !crossesPage(r, h))) {
                expected[row] = r.top();
                continue;
            }
            qDebug() << "break inside: " << r.top() << r.bottom() << "page" << int(r.top() / h) << "row" << row;
            if (firstRows) {
                qDebug() << "insert pagebreak before table";
                breakBefore(table);
                return;
            }
            if (landing < 0)
                break; // learnt from the first break alone below
            const qreal top = (int(r.top() / h) + pagesOn) * h + landing;
            shift += top - r.top();
            expected[row] = top;
            added.append(row);
        }
        if (added.isEmpty()) {
            // The first row to move: break it alone and see where Qt puts it.
            int first = from;
            while (first < table->rows() && expected.at(first) >= 0)
                ++first;
            if (first == table->rows())
                return;
            qDebug() << "add pagebreak to block";
            before += setRowBreaks(table, { first }, { QTextFormat::PageBreak_AlwaysAfter });
            broken.append(first);
            const qreal top = rowContents(table, first, slack).top();
            landing = top - int(top / h) * h;
            pagesOn = int(top / h) - int(found.at(first).top() / h);
            from = first + 1;
            continue;
        }
        before += setRowBreaks(
            table, added, QVector<QTextFormat::PageBreakFlags>(added.size(), QTextFormat::PageBreak_AlwaysAfter));
        broken += added;
        int wrong = from;
        qreal actual = 0;
        for (; wrong < table->rows(); ++wrong) {
            if (found.at(wrong).width() <= 0)
                continue;
            actual = rowContents(table, wrong, slack).top();
            if (qAbs(actual - expected.at(wrong)) >= 0.5)
                break;
        }
        if (wrong == table->rows())
            return;
        // Take back the breaks below the first row that is not where it was expected.
        qDebug() << "row" << wrong << "not where expected, deciding again";
        int keep = broken.size();
        while (keep > 0 && broken.at(keep - 1) > wrong)
            --keep;
        const bool wrongWasBroken = keep > 0 && broken.at(keep - 1) == wrong;
        if (wrongWasBroken) {
            landing = actual - int(actual / h) * h;
            pagesOn += int(actual / h) - int(expected.at(wrong) / h);
        }
        setRowBreaks(table, broken.mid(keep), before.mid(keep));
        broken.resize(keep);
        before.resize(keep);
        from = wrongWasBroken ? wrong + 1 : wrong;
    }
}

void LumoDocPrinter::measureTableEdges(qreal width)
{
    tableEdges.clear();
    // Only tables in the body's own flow: a nested table moves with its cell, and a table of a set
    // height is not as high as its rows.
    QVector<QTextTable*> tables;
    const QList<QTextFrame*> frames = bodyCopy->rootFrame()->childFrames();
    for (QTextFrame* frame : frames) {
        QTextTable* table = qobject_cast<QTextTable*>(frame);
        if (table && table->format().height().type() == QTextLength::VariableLength)
            tables.append(table);
    }
    if (tables.isEmpty())
        return;
    bodyCopy->setPageSize(QSizeF(width, -1));
    QAbstractTextDocumentLayout* layout = bodyCopy->documentLayout();
    for (QTextTable* table : qAsConst(tables)) {
        const QRectF frame = layout->frameBoundingRect(table);
        tableEdges.insert(
            table, { firstCellLine(table).top() - frame.top(), frame.bottom() - lastRowLines(table).bottom() });
    }
}

QRectF LumoDocPrinter::firstCellLine(QTextTable* table) const
{
    QTextDocument* doc = table->document();
    return doc->documentLayout()->blockBoundingRect(doc->findBlock(table->cellAt(0, 0).firstPosition()));
}

QRectF LumoDocPrinter::lastRowLines(QTextTable* table) const
{
    QTextDocument* doc = table->document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    const int row = table->rows() - 1;
    QRectF r;
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        if (cell.isValid() && cell.column() == column)
            r |= layout->blockBoundingRect(doc->findBlock(cell.lastPosition()));
    }
    return r;
}

QRectF LumoDocPrinter::tableRect(QTextTable* table) const
{
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    const auto edges = tableEdges.constFind(table);
    // The frame's own rectangle needs the whole document laid out.
    if (edges == tableEdges.constEnd())
        return layout->frameBoundingRect(table);
    const QRectF first = firstCellLine(table);
    const QRectF last = lastRowLines(table);
    const qreal top = first.top() - edges->above;
    return QRectF(first.left(), top, first.width(), last.bottom() + edges->below - top);
}

QRectF LumoDocPrinter::rowContents(QTextTable* table, int row, qreal slack) const
{
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    QRectF r;
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        if (cell.row() != row || cell.column() != column)
            continue;
        for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame())
                r |= layout->frameBoundingRect(child);
            else
                r |= layout->blockBoundingRect(it.currentBlock());
        }
    }
    // Qt keeps the page's bottom margin and the cell's border and padding free below a line.
    r.setBottom(r.bottom() + slack);
    return r;
}

QVector<QTextFormat::PageBreakFlags> LumoDocPrinter::setRowBreaks(
    QTextTable* table, const QVector<int>& rows, const QVector<QTextFormat::PageBreakFlags>& policies)
{
    QVector<QTextFormat::PageBreakFlags> previous;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (int i = 0; i < rows.size(); ++i) {
        // The break goes on the last block of every cell of the row above (rows from 1 on).
        const int above = rows.at(i) - 1;
        previous.append(document->findBlock(table->cellAt(above, 0).lastPosition()).blockFormat().pageBreakPolicy());
        QTextBlockFormat b;
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(above, column);
            if (cell.row() + cell.rowSpan() - 1 == above && cell.column() == column) {
                cursor.setPosition(cell.lastPosition());
                // A break the document asks for itself stays beside the one set here.
                QTextFormat::PageBreakFlags policy = policies.at(i);
                if (policy & QTextFormat::PageBreak_AlwaysAfter)
                    policy |= cursor.blockFormat().pageBreakPolicy();
                b.setPageBreakPolicy(policy);
                cursor.mergeBlockFormat(b);
            }
        }
    }
    cursor.endEditBlock();
    if (!rows.isEmpty())
        relayoutBelow(document, table->cellAt(rows.first() - 1, 0).firstPosition());
    return previous;
}

void LumoDocPrinter::image(const QTextImageFormat& format)
{
    if (!layoutPass)
        return;
    QTextImageFormat f = format;
    QString name = f.name();
    const QUrl base = bodyCopy ? bodyCopy->baseUrl() : QUrl();
    if (base.isLocalFile() && QFileInfo(name).isRelative()) {
        // The base may name the document's file or its folder.
        const QFileInfo baseInfo(base.toLocalFile());
        const QString folder = baseInfo.isDir() ? baseInfo.canonicalFilePath() : baseInfo.absolutePath();
        name = folder + QLatin1Char('/') + name;
        f.setName(name);
    }
    qreal height = f.height();
    qreal width = f.width();
    if (height <= 0 || width <= 0) {
        const QImage picture(name);
        if (!picture.isNull()) {
            qreal factor = scale;
            if (height > 0)
                factor *= height / picture.height();
            else if (width > 0)
                factor *= width / picture.width();
            height = picture.height() * factor;
            width = picture.width() * factor;
            qDebug("height: %f / %d  width: %f / %d", height, picture.height(), width, picture.width());
        }
    } else {
        height *= scale;
        width *= scale;
    }
    const qreal contentHeight = bottom - top + 1;
    const qreal contentWidth = right - left + 1;
    if (height > contentHeight || width > contentWidth) {
        const qreal shrink = qMin(contentHeight / height, contentWidth / width);
        height *= shrink;
        width *= shrink;
    }
    f.setHeight(height);
    f.setWidth(width);
    int floatPosition = QTextFrameFormat::InFlow;
    if (QTextObject* object = document->objectForFormat(format)) {
        if (QTextFrame* frame = qobject_cast<QTextFrame*>(object))
            floatPosition = frame->frameFormat().position();
    }
    imageChanges.append({ fragmentPosition(), f, floatPosition });
}

bool LumoDocPrinter::paintPages(QPaintDevice* device)
{
    QPainter painter;
    if (!painter.begin(device)) {
        qWarning("LumoDocPrinter: the device cannot be painted on");
        return false;
    }
    const QSizeF page(right - left + 1, bottom - top + 1);
    qreal available = page.height();
    QRectF headerArea;
    if (headerCopy) {
        headerCopy->setPageSize(page);
        const QSizeF size = headerCopy->documentLayout()->documentSize();
        available -= size.height();
        headerArea = QRectF(0, 0, qRound(size.width()), qRound(size.height()));
    }
    const QString date
        = QLocale::system().toString(LumoClock::instance().currentDateTime().date(), QLocale::ShortFormat);
    QRectF footerArea;
    if (footerCopy) {
        footerCopy->setPageSize(QSizeF(page.width(), available));
        const QSizeF size = footerCopy->documentLayout()->documentSize();
        available -= size.height();
        footerArea = QRectF(0, 0, qRound(size.width()), qRound(size.height()));
    }
    measureTableEdges(page.width());
    // From here the layout runs lazily, only as far down as the break pass has looked; a break then
    // lays out the document again only from the break to there, not to its end.
    bodyCopy->setPageSize(QSizeF(page.width(), available));
    layoutPass = false;
    write(QStringLiteral("dummy"), bodyCopy);

    const QSizeF bodySize = bodyCopy->documentLayout()->documentSize();
    const QRectF bodyArea(0, 0, bodySize.width(), bodySize.height());
    const int pages = bodyCopy->pageCount();
    QRectF slice(0, 0, page.width(), available);
    int pageNumber = 1;
    bool ok = true;
    while (slice.intersects(bodyArea)) {
        painter.resetTransform();
        painter.translate(left, top);
        if (headerCopy) {
            headerCopy->drawContents(&painter, headerArea);
            painter.translate(0, headerArea.height());
        }
        if (footerCopy) {
            painter.translate(0, available);
            footerCopy->drawContents(&painter, footerArea);
            painter.drawText(footerArea, Qt::AlignRight, QStringLiteral("%1 / %2").arg(pageNumber).arg(pages));
            painter.drawText(footerArea, Qt::AlignLeft, date);
            painter.translate(0, -available);
        }
        painter.translate(0, -slice.top());
        bodyCopy->drawContents(&painter, slice);
        slice.translate(0, available);
        if (slice.intersects(bodyArea)) {
            if (!static_cast<QPagedPaintDevice*>(device)->newPage()) {
                ok = false;
                break;
            }
        }
        ++pageNumber;
    }
    if (!painter.end())
        ok = false;
    return ok;
}
