#ifndef LUMOEXCELWRITER_H
#define LUMOEXCELWRITER_H

#include "lumodocwriter.h"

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

private:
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
};

#endif
