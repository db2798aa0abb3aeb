#ifndef CUPBLOCK_H
#define CUPBLOCK_H

#include "cuprow.h"

#include "core/qptrlist.h"

#include <QString>

// The World Cup standings of one category, read from the earlier rounds' workbook or formed from
// the current competition's results. Lives while one document is built.
class CupBlock
{
public:
    CupBlock() { rows.setAutoDelete(true); }

    // The workbook sheet the block was read from, or "new".
    QString name;
    // Discipline and age class.
    QString disziText;
    // The first data row in the sheet; -1 for a new block.
    int firstRow = -1;
    // 0 when the workbook's category text names no category of the rule book.
    int combinedID = 0;
    // Owned; in standing order once updated.
    QPtrList<CupRow*> rows;
};

#endif
