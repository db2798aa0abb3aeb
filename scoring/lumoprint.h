#ifndef LUMOPRINT_H
#define LUMOPRINT_H

#include <QFont>
#include <QObject>
#include <QPen>
#include <QRect>
#include <QStringList>
#include <functional>

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;
class QPrinter;

// Base of the printable sheets: turns the request for the next page into a page rectangle in
// device pixels with fixed minimum margins, issues the page break from the second page on, and
// asks for a printer of its own when the painter it is handed paints on nothing yet.
// It has no meta-object of its own; the sheets that derive from it declare theirs.
class LumoPrint : public QObject
{
public:
    // Answers the print dialog for the printer that newPage created: true when accepted. The
    // default shows the platform's dialog; tests install one that never blocks.
    typedef std::function<bool(QPrinter*)> PrintDialogHandler;

    LumoPrint();
    ~LumoPrint() override;

    // One page: newPage, then paintPage with the rectangle it gave, then finish.
    virtual void print(QPainter* painter, int* page);
    // One page on a paged device of the caller's, with a painter of its own.
    virtual void printDevice(QPaintDevice* device, int* page);
    // The base only draws the outline of rect.
    virtual void paintPage(QRect rect);

    // For painters of their own pages: keeps the first painter handed in, then newPage.
    bool startPage(QPainter* painter, int* page, QRect* rect);
    bool newPage(int* page, QRect* rect);
    // Page rectangle of a printer-like device, keeping at least 5 mm from every paper edge.
    static QRect pageRect(QPagedPaintDevice* device);
    void finish();

    static void setPrintDialogHandler(const PrintDialogHandler& handler);

    // Pixels per millimetre of a device (0 without a device).
    static double pxPerMmX(const QPaintDevice* device);
    static double pxPerMmY(const QPaintDevice* device);
    // The sheets' pens: a copy of pen 0.2 mm wide (at least one pixel), and twice that, solid.
    // A picture records the pen unchanged.
    static QPen thinPen(QPainter* painter);
    static QPen thickPen(QPainter* painter);
    // Inside a sheet's blocks: the current pen at twice its width.
    static QPen widerPen(QPainter* painter);
    // The font with one glyph per letter, no ligatures: a PDF reader finds and copies "Hoffmann"
    // as typed only when "ff" is not set as one glyph.
    static QFont plainGlyphs(QFont font);
    // The painter's font with another point size and weight.
    static QFont sizedFont(QPainter* painter, int pointSize, bool bold = false);
    // A number with a fixed count of decimals and the program's decimal separator.
    static QString decimalText(double value, int decimals);
    // Draws text in the painter's font at the given size into cell, or up to three points smaller
    // when it does not fit. A text too wide even then is wrapped at word boundaries inside room
    // (the cell when room is empty), at the largest size down to minimumTextSize at which its
    // lines fit there; failing that, at that size broken anywhere and cut with "…" after the last
    // line that fits. Answers the height of the lines drawn; the painter's font is left as it was.
    static int drawFittedText(QPainter* painter, const QRect& cell, int flags, const QString& text, int pointSize,
        const QRect& room = QRect());
    // Below this a printed text is no longer read at arm's length.
    static constexpr int minimumTextSize = 6;
    // The size drawFittedText tries on the cell: the first from pointSize down at which every line
    // fits the cell's width and a text of several lines its height, else three points smaller.
    static int fittedPointSize(QPainter* painter, const QRect& cell, int flags, const QString& text, int pointSize);
    // One size for texts that belong together: the smallest of their fitted sizes.
    static int fittedPointSize(
        QPainter* painter, const QRect& cell, int flags, const QStringList& texts, int pointSize);
    // Draws text from the top of area, wrapped to its width (at word boundaries, a word wider than
    // the area anywhere) and aligned horizontally as alignment says; answers the height of the
    // lines. Headings made of a competition's names can be far wider than a page.
    static int drawWrappedText(QPainter* painter, const QRect& area, Qt::Alignment alignment, const QString& text);
    // An exercise text, left-aligned and vertically centred: up to three points smaller when it
    // does not fit, never below 7 points (a smaller one cannot be read on the floor), and cut at
    // the cell's right edge when even then too wide, so no glyph lies under the next column.
    static void drawExerciseText(QPainter* painter, const QRect& cell, const QString& text, int pointSize);
    static constexpr int minimumExerciseTextSize = 7;
    // A rectangle from inclusive edges, the way the sheets measure their cells.
    static QRect cell(int left, int top, int right, int bottom)
    {
        return QRect(QPoint(left, top), QPoint(right, bottom));
    }
    // Sets the sized font on the painter (it stays set) and draws the text fitted to the cell, wrapped
    // inside room when it does not fit (see drawFittedText).
    static void drawCellText(QPainter* painter, const QRect& cell, int flags, const QString& text, int pointSize,
        bool bold = false, bool underline = false, const QRect& room = QRect());

protected:
    QPainter* pagePainter = nullptr; // draws the current page, not owned
    bool ownsPrinter = false; // printer was created here and is deleted at the end of the run
    QPainter* outerPainter = nullptr; // the painter the caller handed in, not owned
    QPrinter* printer = nullptr; // printer of the current run, or null

private:
    bool startOwnPrinter(int* page, const QRect& rect);
    void screenPage(int* page, QRect* rect);
};

#endif // LUMOPRINT_H
