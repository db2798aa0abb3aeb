/*
 * Prepares pages on whatever device a painter has and draws texts that shrink, wrap or are cut to
 * stay in their cells. print and startPage go through newPage, which takes the painter's own
 * QPrinter, treats another device as a screen, or sets up a printer through the dialog when the
 * painter has no device. printDevice instead paints one page with a painter of its own.
 * outerPainter is the painter the job was given, pagePainter the one for the current page, and
 * ownsPrinter tells finish whether painter and printer are its to end.
 */
#include "lumoprint.h"

#include "core/decimalseparator.h"

#include <QDebug>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>

namespace {
// 5 mm in points: no page content comes nearer to the paper edge than this.
constexpr double minMarginPoints = 14.173228346456693;

// One handler shared by all LumoPrint objects, built on first use. While it is empty,
// showPrintDialog falls back to QPrintDialog.
LumoPrint::PrintDialogHandler& dialogHandler()
{
    static LumoPrint::PrintDialogHandler handler;
    return handler;
}

bool showPrintDialog(QPrinter* printer)
{
    if (dialogHandler())
        return dialogHandler()(printer);
    QPrintDialog dialog(printer, nullptr);
    return dialog.exec() == QDialog::Accepted;
}

// Smooth lines and text, and the letters of names set one by one.
void setSheetHints(QPainter* painter)
{
    // A painter that has not begun has no state to set. For such a painter startOwnPrinter calls
    // this again after begin.
    if (!painter->isActive())
        return;
    painter->setRenderHints(
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform, true);
    painter->setFont(LumoPrint::plainGlyphs(painter->font()));
}

// A QPicture records commands for a later replay, so the pen functions leave widths alone there.
// An inactive painter has no engine and answers false.
bool paintsPicture(QPainter* painter)
{
    const QPaintEngine* engine = painter->paintEngine();
    return engine && engine->type() == QPaintEngine::Picture;
}

// A single line only needs the cell's width; a text of several lines must fit its height too, or
// its first and last lines are cut.
bool fitsCell(const QFont& font, QPaintDevice* device, const QRect& cell, int flags, const QString& text)
{
    const QRect need = QFontMetrics(font, device).boundingRect(cell, flags, text);
    return need.width() <= cell.width() && (!text.contains(QLatin1Char('\n')) || need.height() <= cell.height());
}

// The text broken into the lines of room's width, anywhere inside a word where it must, as many
// as room holds (at least one); the last one shown ends in "…" when text goes on.
QString brokenToFit(const QFont& font, QPaintDevice* device, const QRect& room, int flags, const QString& text)
{
    QString flat = text;
    // QTextLayout breaks at the line separator, not at a newline. Both are one character, so the
    // positions in starts hold for flat.
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flat, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<int> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        starts << line.textStart();
    }
    layout.endLayout();
    // The end of the text closes the list, so line i always runs from starts[i] to starts[i + 1].
    starts << flat.size();

    const QFontMetrics metrics(font, device);
    QString shown;
    // Drops lines until the height fits. With starts 0, 10, 20, 30, 38 and room for two lines,
    // counts 4 and 3 are too tall; count 2 shows characters 0 to 9 and then everything from 10 on,
    // elided to one line. Count 1 is kept even if it is too tall.
    for (int count = starts.size() - 1; count >= 1; --count) {
        QStringList lines;
        for (int i = 0; i < count - 1; ++i)
            lines << flat.mid(starts.at(i), starts.at(i + 1) - starts.at(i)).trimmed();
        const QString rest = flat.mid(starts.at(count - 1)).trimmed();
        lines << metrics.elidedText(rest, Qt::ElideRight, room.width());
        shown = lines.join(QLatin1Char('\n'));
        if (metrics.boundingRect(room, flags, shown).height() <= room.height())
            break;
    }
    return shown;
}

// A text too wide for its cell: wrapped at the largest size at which its lines fit room, or, at
// the least size, broken to fit and cut. Answers the rectangle drawn.
QRect drawWrappedToFit(QPainter* painter, const QRect& room, int flags, const QString& text, int pointSize)
{
    QPaintDevice* device = painter->device();
    QFont font = painter->font();
    // A requested size already below the minimum is tried as it is, not enlarged.
    const int least = qMin(pointSize, LumoPrint::minimumTextSize);
    QRect used;
    for (int size = pointSize; size >= least; --size) {
        font.setPointSize(qMax(1, size));
        const QRect need = QFontMetrics(font, device).boundingRect(room, flags | Qt::TextWordWrap, text);
        // Word wrap breaks only between words, so one long word can still be wider than room;
        // hence the width is tested as well as the height.
        if (need.width() <= room.width() && need.height() <= room.height()) {
            painter->setFont(font);
            painter->drawText(room, flags | Qt::TextWordWrap, text, &used);
            return used;
        }
    }
    font.setPointSize(qMax(1, least));
    painter->setFont(font);
    // The lines are already broken, so they are drawn without the word wrap flag.
    painter->drawText(room, flags, brokenToFit(font, device, room, flags, text), &used);
    return used;
}
} // namespace

LumoPrint::LumoPrint()
    : QObject(nullptr)
{ }

LumoPrint::~LumoPrint()
{
    finish();
}

// Applies to every LumoPrint from now on; an empty handler brings QPrintDialog back.
void LumoPrint::setPrintDialogHandler(const PrintDialogHandler& handler)
{
    dialogHandler() = handler;
}

void LumoPrint::print(QPainter* painter, int* page)
{
    outerPainter = painter;
    if (painter)
        setSheetHints(painter);
    // An empty rectangle: newPage reads it as the wanted shape if it must create a printer, and
    // overwrites it with the page area on success.
    QRect rect(QPoint(0, 0), QPoint(-1, -1));
    if (newPage(page, &rect))
        paintPage(rect);
    finish();
}

// Paints one page and advances *page; if painting cannot begin, *page stays unchanged. pagePainter
// is exchanged for the local painter and put back at the end, because the local one dies with this
// call.
void LumoPrint::printDevice(QPaintDevice* device, int* page)
{
    QPainter painter;
    if (!device || !page || !painter.begin(device)) {
        qDebug() << "LumoPrint::printDevice: cannot paint on the device";
        return;
    }
    setSheetHints(&painter);
    QPainter* previous = pagePainter;
    pagePainter = &painter;

    QPagedPaintDevice* paged = dynamic_cast<QPagedPaintDevice*>(device);
    const int firstPage = printer ? printer->fromPage() : 0;
    if (paged && *page != 0 && *page >= firstPage)
        paged->newPage();
    // A device without pages is one sheet: paint on the whole of it.
    const QRect rect = paged ? pageRect(paged) : QRect(0, 0, device->width(), device->height());
    paintPage(rect);
    ++*page;
    painter.end();
    pagePainter = previous;
}

void LumoPrint::paintPage(QRect rect)
{
    // A stroked QRect reaches one pixel beyond right and bottom; keep the outline on the page.
    if (pagePainter && pagePainter->isActive())
        pagePainter->drawRect(rect.adjusted(0, 0, -1, -1));
}

// The first painter stays for the whole job; one passed in a later call is ignored.
bool LumoPrint::startPage(QPainter* painter, int* page, QRect* rect)
{
    if (!outerPainter)
        outerPainter = painter;
    return newPage(page, rect);
}

// Answers true with *rect set to the area to paint on. *page counts the pages begun and also
// advances when no page could be started, so a caller must go by the result and not by the number.
bool LumoPrint::newPage(int* page, QRect* rect)
{
    if (!page || !rect || !outerPainter) {
        qDebug() << "LumoPrint::newPage: no painter to print with";
        if (page)
            ++*page;
        return false;
    }
    QPaintDevice* device = outerPainter->device();
    const QPaintEngine* engine = outerPainter->paintEngine();
    qDebug().noquote() << QString::asprintf("LumoPrint::newPage( page=%d device=%p PaintEngine=%p type=%d)", *page,
        static_cast<void*>(device), static_cast<const void*>(engine), engine ? int(engine->type()) : -1);
    pagePainter = outerPainter;

    // An active painter has a device, and the cast tells a printer from anything else. Without a
    // device the painter has not begun, and a printer must be created for it.
    if (device) {
        QPrinter* devicePrinter = dynamic_cast<QPrinter*>(device);
        if (!devicePrinter) {
            screenPage(page, rect);
            return true;
        }
        printer = devicePrinter;
        ownsPrinter = false;
    } else if (!startOwnPrinter(page, *rect)) {
        return false;
    }

    // The first page is open as soon as painting begins, so a break is due only from the second
    // on. fromPage is 0 when no range was chosen.
    if (*page != 0 && *page >= printer->fromPage())
        printer->newPage();
    *rect = pageRect(printer);
    ++*page;
    return true;
}

// Called with a painter that has not begun. Only success leaves a printer behind; cancelling the
// dialog or a failing begin deletes it and advances *page.
bool LumoPrint::startOwnPrinter(int* page, const QRect& rect)
{
    printer = nullptr;
    ownsPrinter = true;
    qDebug() << "creating PDF- device";
    printer = new QPrinter(QPrinter::HighResolution);
    if (!showPrintDialog(printer)) {
        qDebug() << "unable to setup the printer";
        delete printer;
        printer = nullptr;
        ++*page;
        return false;
    }
    // Must come before begin, since the orientation of the first page is fixed then. Only a shape
    // taller than wide gives portrait; the empty rectangle from print compares -1 with -1 and
    // gives landscape.
    printer->setPageOrientation(
        rect.right() - rect.left() < rect.bottom() - rect.top() ? QPageLayout::Portrait : QPageLayout::Landscape);
    if (!outerPainter->begin(printer)) {
        // Nothing to paint on: a page reported as ready would be lost silently.
        qDebug() << "unable to start printing on the printer";
        delete printer;
        printer = nullptr;
        ++*page;
        return false;
    }
    // begin resets the painter's state, so hints and font are set only now.
    setSheetHints(outerPainter);
    *page = 0;
    return true;
}

void LumoPrint::screenPage(int* page, QRect* rect)
{
    QPainter* p = outerPainter;
    QPaintDevice* device = p->device();
    const double pxX = pxPerMmX(device);
    const double pxY = pxPerMmY(device);
    const int W = device->width();
    const int H = device->height();
    int left, top, right, bottom;
    // Portrait leaves 9 mm left, top and right and 14 mm at the bottom. At 10 pixels per mm, a
    // device of 2100 x 2970 gives left 90, right 90 + 2100 - 180 - 1 = 2009 and bottom 90 + 2970 -
    // 230 - 1 = 2829. The - 1 is there because QRect includes its right and bottom pixels.
    if (H > W) {
        left = int(9 * pxX);
        top = int(9 * pxY);
        right = left + W - int(18 * pxX) - 1;
        bottom = top + H - int(23 * pxY) - 1;
    } else {
        // The portrait margins turned by a quarter.
        left = int(14 * pxY);
        top = int(9 * pxX);
        right = left + W - int(23 * pxX) - 1;
        bottom = top + H - int(18 * pxY) - 1;
    }

    // Marks where the paper would end, so that the screen shows the page edges.
    QPen pen = p->pen();
    const int markWidth = qMax(3, pen.width() * 3);
    pen.setWidth(markWidth);
    pen.setStyle(Qt::DashDotLine);
    p->setPen(pen);
    p->drawLine(0, top - int(9 * pxX), 1, top - int(9 * pxX));
    p->drawLine(0, bottom + int(14 * pxY), right + int(9 * pxX), bottom + int(14 * pxY));
    // Undoes the factor of three: width 2 went to 6 and comes back as 2, while width 0 went to 3
    // and comes back as 1.
    pen.setWidth(markWidth / 3);
    pen.setStyle(Qt::SolidLine);
    p->setPen(pen);

    *rect = QRect(QPoint(left, top), QPoint(right, bottom));
    qDebug().noquote() << QString::asprintf(
        "VIEWPORT: margin= %d / %d   size=%d / %d dpmi: %f / %f", left, top, rect->width(), rect->height(), pxX, pxY);
    printer = nullptr;
    ownsPrinter = false;
    ++*page;
}

// The area in device pixels, counted from the corner of the printable area and not of the paper. A
// null device gives an empty rectangle.
QRect LumoPrint::pageRect(QPagedPaintDevice* device)
{
    if (!device)
        return QRect();
    const double dpiX = device->logicalDpiX();
    const QPageLayout layout = device->pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QRectF paint = layout.paintRect(QPageLayout::Point);

    // The larger of the printer's margin and 5 mm wins on each side. With a printable area
    // starting at 10 points and 720 dpi, x is (14.17 - 10) * 10, cut to 41; with a printer margin
    // of 20 points it is 0.
    const double left = qMax(paint.x(), minMarginPoints);
    const double top = qMax(paint.y(), minMarginPoints);
    const double right = qMax(full.width() - (paint.x() + paint.width()), minMarginPoints);
    const double bottom = qMax(full.height() - (paint.y() + paint.height()), minMarginPoints);

    auto px = [dpiX](double points) { return int(points / 72.0 * dpiX); };
    const int x = px(left - paint.x());
    const int y = px(top - paint.y());
    const int w = px(full.width() - left - right);
    const int h = px(full.height() - top - bottom);
    return QRect(QPoint(x, y), QPoint(x + w - 1, y + h - 1));
}

// Does nothing for a printer or screen that came with the painter; ending those is left to the
// caller. The painter has to end before the printer it paints on is deleted.
void LumoPrint::finish()
{
    if (!ownsPrinter)
        return;
    if (outerPainter && outerPainter->isActive())
        outerPainter->end();
    delete printer;
    printer = nullptr;
}

// An inch is 25.4 mm, so 254 dpi gives 10 pixels per mm. A null device gives 0.
double LumoPrint::pxPerMmX(const QPaintDevice* device)
{
    return device ? device->logicalDpiX() / 25.4 : 0.0;
}

double LumoPrint::pxPerMmY(const QPaintDevice* device)
{
    return device ? device->logicalDpiY() / 25.4 : 0.0;
}

QPen LumoPrint::thinPen(QPainter* painter)
{
    QPen pen = painter->pen();
    if (paintsPicture(painter))
        return pen;
    // 0.2 mm, cut to whole pixels: 4 at 600 dpi. At 96 dpi the result would be 0, so 1 is the
    // least.
    pen.setWidth(qMax(1, int(0.2 * pxPerMmX(painter->device()))));
    return pen;
}

QPen LumoPrint::thickPen(QPainter* painter)
{
    QPen pen = thinPen(painter);
    if (paintsPicture(painter))
        return pen;
    pen.setWidth(pen.width() * 2);
    pen.setStyle(Qt::SolidLine);
    return pen;
}

// Doubles the painter's current width instead of starting from 0.2 mm; width 0 counts as 1 and
// becomes 2.
QPen LumoPrint::widerPen(QPainter* painter)
{
    QPen pen = painter->pen();
    if (!paintsPicture(painter))
        pen.setWidth(qMax(1, pen.width()) * 2);
    return pen;
}

QFont LumoPrint::plainGlyphs(QFont font)
{
    // Latin text needs no shaping; without it no ligatures (and no kerning) are applied.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

// Family and style come from the painter, but the weight is set either way, so a bold painter font
// does not carry over. Qt rejects point sizes below 1.
QFont LumoPrint::sizedFont(QPainter* painter, int pointSize, bool bold)
{
    QFont font = painter->font();
    font.setPointSize(qMax(1, pointSize));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

QString LumoPrint::decimalText(double value, int decimals)
{
    // QString::number ignores the locale and writes a point, so the replacement finds it: 12.5
    // with two decimals is 12.50, or 12,50 where the separator is a comma.
    QString text = QString::number(value, 'f', decimals);
    text.replace(QLatin1Char('.'), QLatin1Char(lumoDecimalSeparator()));
    return text;
}

// Tries three sizes and answers the next smaller one untested: from 10 it tests 10, 9 and 8, then
// gives 7. The caller has to check whether that size fits.
int LumoPrint::fittedPointSize(QPainter* painter, const QRect& cell, int flags, const QString& text, int pointSize)
{
    QFont font = painter->font();
    int size = pointSize;
    for (; size > pointSize - 3; --size) {
        font.setPointSize(qMax(1, size));
        if (fitsCell(font, painter->device(), cell, flags, text))
            break;
    }
    return qMax(1, size);
}

// The smallest size any of the texts needs, so that they can share one; an empty list gives
// pointSize.
int LumoPrint::fittedPointSize(QPainter* painter, const QRect& cell, int flags, const QStringList& texts, int pointSize)
{
    int size = pointSize;
    for (const QString& text : texts)
        size = qMin(size, fittedPointSize(painter, cell, flags, text, pointSize));
    return size;
}

// Shrinks the text first and wraps it only if it still does not fit. Answers the height used, and
// leaves the painter's font as it was.
int LumoPrint::drawFittedText(
    QPainter* painter, const QRect& cell, int flags, const QString& text, int pointSize, const QRect& room)
{
    QFont font = painter->font();
    font.setPointSize(qMax(1, pointSize));
    painter->save();
    painter->setFont(font);
    const int size = fittedPointSize(painter, cell, flags, text, pointSize);
    if (size != font.pointSize()) {
        font.setPointSize(size);
        painter->setFont(font);
    }
    QRect used;
    if (fitsCell(font, painter->device(), cell, flags, text))
        painter->drawText(cell, flags, text, &used);
    else
        used = drawWrappedToFit(painter, room.isEmpty() ? cell : room, flags, text, pointSize);
    painter->restore();
    return used.height();
}

// Keeps only the horizontal part of alignment and always starts at the top. Answers the height
// rounded up, so a caller can place the next item below.
int LumoPrint::drawWrappedText(QPainter* painter, const QRect& area, Qt::Alignment alignment, const QString& text)
{
    QTextOption option((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Only the width binds: the lines take the height they need.
    const QRectF box(area.left(), area.top(), area.width(), 1e6);
    const QRectF used = painter->boundingRect(box, text, option);
    painter->drawText(box, text, option);
    return qCeil(used.height());
}

void LumoPrint::drawExerciseText(QPainter* painter, const QRect& cell, const QString& text, int pointSize)
{
    if (text.isEmpty())
        return;
    const int flags = Qt::AlignLeft | Qt::AlignVCenter;
    painter->save();
    QFont font = sizedFont(painter, pointSize);
    painter->setFont(font);
    // The fitted size may fall below the minimum for exercises; then the minimum is used and the
    // text is cut instead. A smaller requested size is kept.
    font.setPointSize(
        qMax(qMin(pointSize, minimumExerciseTextSize), fittedPointSize(painter, cell, flags, text, pointSize)));
    painter->setFont(font);
    // A clip hides the rest on paper, but a PDF keeps it as text under the next column: the text
    // is cut after the last character that fits whole.
    const QFontMetrics metrics(font, painter->device());
    QString shown = text;
    if (metrics.horizontalAdvance(shown) > cell.width()) {
        // Binary search in which the first low characters always fit. mid is rounded up so that
        // low advances: with low 4 and high 5 it is 5, while 4 would repeat forever.
        int low = 0;
        int high = text.size();
        while (low < high) {
            const int mid = (low + high + 1) / 2;
            if (metrics.horizontalAdvance(text.left(mid)) <= cell.width())
                low = mid;
            else
                high = mid - 1;
        }
        // A character outside the basic plane takes two units; a cut between them would leave half
        // of it, so the first goes too.
        if (low > 0 && text.at(low - 1).isHighSurrogate())
            --low;
        shown = text.left(low);
    }
    painter->setClipRect(cell, Qt::IntersectClip);
    painter->drawText(cell, flags, shown);
    painter->restore();
}

// The font stays set on the painter after the call, even for empty text; drawFittedText restores
// to this font, not to the one before.
void LumoPrint::drawCellText(QPainter* painter, const QRect& cell, int flags, const QString& text, int pointSize,
    bool bold, bool underline, const QRect& room)
{
    QFont font = sizedFont(painter, pointSize, bold);
    font.setUnderline(underline);
    painter->setFont(font);
    if (!text.isEmpty())
        drawFittedText(painter, cell, flags, text, pointSize, room);
}
