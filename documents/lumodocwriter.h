#ifndef LUMODOCWRITER_H
#define LUMODOCWRITER_H

#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QTextFormat>
#include <QTextTableCell>
#include <QVector>

class QTextBlock;
class QTextDocument;
class QTextFragment;
class QTextFrame;
class QTextTable;

// Base of every document writer: walks a rich-text document's frame tree and reports each
// structural event to one virtual operation, so a format only overrides what it needs.
// A writer is made for one output and used for one write.
class LumoDocWriter
{
public:
    LumoDocWriter();
    virtual ~LumoDocWriter();

    // Writes the whole document; false when the document is null or begin()/end() failed.
    bool write(const QString& fileName, QTextDocument* doc);
    // Why the file could not be written, where the writer knows (write-protected, disk full ...);
    // empty otherwise.
    virtual QString errorString() const;
    // What of the file replaced could not be kept (owner, group) though it was written; empty
    // otherwise.
    virtual QString notice() const;

    void writeFrame(QTextFrame* frame);
    void writeTable(QTextTable* table);
    // walk: the cell's blocks and frames are written too.
    void writeCell(const QTextTableCell& cell, bool header, bool walk = true);

    // The standard paper that fits a page size (given in points, millimetres or inches), in the
    // requested unit and turned like the page; invalid when no paper fits.
    static QSizeF paperSize(QSizeF size, QPageSize::Unit unit);
    // The same page size expressed in another unit.
    static QSizeF scaledPage(QSizeF size, QPageSize::Unit unit);
    // The link target of a fragment, reduced to "#anchor" where it points into the document itself.
    QString linkTarget(const QTextCharFormat& format) const;

    static const QString& lineSeparator();
    static const QString& objectReplacement();
    static const QString& noBreakSpace();
    static QSizeF a4PageSize();
    static const QString& pageBreakHtml();
    // A4 in points less 60 points each way: the page a document without page size gets.
    static QSizeF defaultPageSize();

protected:
    virtual void writeBlock(const QTextBlock& block);
    virtual bool begin();
    virtual bool end();
    virtual void tableStart(QTextTable* table);
    virtual void tableEnd();
    virtual void rowStart(QTextTable* table, int row);
    virtual void rowStart(bool header);
    virtual void rowEnd(QTextTable* table, int row);
    virtual void rowEnd(bool header);
    virtual void cellStart(const QTextTableCell& cell, bool header);
    virtual void cellEnd(bool header);
    virtual void frameStart(QTextFrame* frame);
    virtual void blockStart(const QTextBlock& block);
    virtual void blockEnd(const QTextBlock& block);
    virtual void pageBreak();
    virtual void image(const QTextImageFormat& format);
    virtual void fragment(const QTextFragment& fragment, bool last);

    // True for a writer that takes each cell's content in cellStart and skips the blocks of a
    // table: the cells of a table holding no frame are then not walked.
    virtual bool cellContentInCellStart() const;
    // True from a table's tableStart up to and including its tableEnd.
    bool inTable() const;
    // Document position of the fragment being reported by the base writeBlock (images included).
    int fragmentPosition() const { return currentFragmentPosition; }

    QString fileName;
    QVector<QTextFormat> formats;
    QTextTableFormat tableFormat;
    QTextDocument* document = nullptr;

private:
    int currentFragmentPosition = -1;
};

#endif
