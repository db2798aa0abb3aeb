#ifndef LUMODOCPRINTER_H
#define LUMODOCPRINTER_H

#include "lumodocwriter.h"

#include <QHash>
#include <QRectF>
#include <QTextFormat>
#include <QVector>

class QPagedPaintDevice;
class QPaintDevice;
class QTextDocument;
class QTextTable;

// Prints a body with an optional page header and footer page by page on a printer or into a
// PDF, with the date and "n / m" in the footer. Works on scaled copies; the given documents stay
// as they are.
class LumoDocPrinter : public LumoDocWriter
{
public:
    LumoDocPrinter();
    ~LumoDocPrinter() override;

    // False when nothing could be printed: no body or device, the device could not be opened for
    // painting (a PDF in a missing or read-only folder) or a new page failed.
    bool print(QPagedPaintDevice* device, QTextDocument* body, QTextDocument* header = nullptr,
        QTextDocument* footer = nullptr);

    // The factor of the last print: device resolution over the screen's logical resolution.
    double lastScale() const { return scale; }

protected:
    bool begin() override;
    void frameStart(QTextFrame* frame) override;
    void tableStart(QTextTable* table) override;
    void image(const QTextImageFormat& format) override;

private:
    struct ImageChange
    {
        int position;
        QTextImageFormat format;
        int floatPosition; // a QTextFrameFormat::Position; InFlow for an inline image
    };

    // Where a table's frame begins above its first line and ends below its last row's lines, in a
    // layout without pages; these gaps stay the same wherever the table lands.
    struct TableEdges
    {
        qreal above;
        qreal below;
    };

    bool paintPages(QPaintDevice* device);
    void measureTableEdges(qreal width);
    // The table's frame as the paginated layout places it, from the lines of its first and last
    // rows, so the layout after the table is not needed yet.
    QRectF tableRect(QTextTable* table) const;
    // The lines of the table's first cell's first block, and of the last blocks of its last row.
    QRectF firstCellLine(QTextTable* table) const;
    QRectF lastRowLines(QTextTable* table) const;
    void releaseCopies();
    void walkCopy(QTextDocument* copy);
    void scaleExplicitFontSizes();
    static void relayoutBelow(QTextDocument* doc, int position);
    static void breakBefore(QTextTable* table);
    // The area a row's contents take, with what the layout keeps free below them.
    QRectF rowContents(QTextTable* table, int row, qreal slack) const;
    // Sets the policy that moves each row (from row 1 on) on the last block of every cell of the
    // row above it, all in one edit (each edit lays the table out again); answers the policies
    // those blocks of the first column had.
    QVector<QTextFormat::PageBreakFlags> setRowBreaks(
        QTextTable* table, const QVector<int>& rows, const QVector<QTextFormat::PageBreakFlags>& policies);

    double scale = 1.0;
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    QTextDocument* bodyCopy = nullptr;
    QTextDocument* headerCopy = nullptr;
    QTextDocument* footerCopy = nullptr;
    bool layoutPass = false;
    QVector<ImageChange> imageChanges;
    QHash<const QTextTable*, TableEdges> tableEdges;
};

#endif
