#ifndef LUMOEXCELWRITER_H
#define LUMOEXCELWRITER_H

#include "lumodocwriter.h"

#include <QBrush>
#include <QFont>
#include <QHash>
#include <QPair>
#include <QStringList>
#include <QVariant>
#include <QVector>

class ExcelWriter;

// Writes a document's tables and paragraphs as worksheet cells; every page break starts a new
// sheet, so one table per floor gives one sheet per floor.
class LumoExcelWriter : public LumoDocWriter
{
public:
    LumoExcelWriter();
    ~LumoExcelWriter() override;

    // Names of the sheets in their order; further sheets are named "sheet n".
    QStringList sheetNames;

    QString errorString() const override { return saveError; }
    QString notice() const override { return saveNotice; }

    // A cell text as a number where it plainly is one: sign, up to 15 digits without a leading
    // zero, one decimal separator ("," or "."). Invalid otherwise.
    static QVariant numberOf(const QString& text, bool wholeNumbersToo);

protected:
    void writeBlock(const QTextBlock& block) override;
    bool begin() override;
    bool end() override;
    void tableStart(QTextTable* table) override;
    void tableEnd() override;
    void rowEnd(bool header) override;
    void cellStart(const QTextTableCell& cell, bool header) override;
    void pageBreak() override;
    bool cellContentInCellStart() const override;

private:
    QString saveError;
    QString saveNotice;
    // What cellStart takes from the formats, worked out once per format of the document.
    struct CellLook
    {
        bool bold;
        bool background;
        QBrush brush;
        int rowSpan;
        int columnSpan;
    };
    struct FontLook
    {
        QFont font; // resolved against the document's default font
        bool ownSize; // a point size other than the default font's
    };
    const CellLook& cellLook(const QTextTableCell& cell);
    // The font of a cell's text (block): its first fragment's, or the cell's own when it has none.
    const FontLook& fontLook(const QTextTableCell& cell, const QTextBlock& block);

    bool nextSheet();
    // A cell's column: asking the cell itself searches the whole table each time.
    int columnOf(const QTextTableCell& cell) const;

    ExcelWriter* writer = nullptr;
    int sheetCount = 0;
    int row = 0;
    bool newSheet = true;
    bool failed = false;
    // First position and column of each cell of the table being written, by position.
    QVector<QPair<int, int>> columns;
    QHash<int, CellLook> cellLooks;
    QHash<int, FontLook> fontLooks;
};

#endif
