#ifndef WORLDCUPRESULTS_H
#define WORLDCUPRESULTS_H

#include "cupblock.h"

#include <QList>
#include <QString>
#include <QStringList>

class MeldeListeDB;
class ReglementDB;
class StartErgebnisList;

// The World Cup standings: the earlier rounds come back from the workbook that the document's
// spreadsheet export wrote after the previous round, the current competition is merged in as
// one round.

// The text athletes and clubs are matched by: "/", "," and "-" made blanks, digits dropped,
// white space simplified.
QString cleanMatchText(const QString& text);

// Appends the blocks of an earlier-rounds workbook (categories looked up in the rule book).
// Returns the highest round found plus 1, 1 when it holds no round. 0 when the file or one of its
// worksheets cannot be read: a round left out would be a wrong standing. Nothing is appended
// then, and failure (when given) names the file and what could not be read, for the user.
int readResults(const QString& fileName, QList<CupBlock*>& blocks, ReglementDB* reglement, QString* failure = nullptr);

// Merges the entries of the block's category from results as round 1 to 4 and removes them (the
// category's headers too) from the list; the rows are then totalled and ordered. Riders and club
// come from the routine sheets in db. False, block and list untouched, when the sheets, clubs or
// riders cannot be read (db's lastError tells why).
bool updateBlockResults(
    CupBlock& block, StartErgebnisList& results, int round, MeldeListeDB* db, ReglementDB* reglement);

// updateBlockResults for every block, then new blocks ("new") for the categories left in the
// list, which it empties. The header texts must be set (StartErgebnisList::setDisziTexts). False,
// blocks and list untouched, when the sheets, clubs or riders cannot be read.
bool mergeResults(
    QList<CupBlock*>& blocks, StartErgebnisList& results, int round, MeldeListeDB* db, ReglementDB* reglement);

// The standings as one table per block, a page break (a new sheet) wherever the sheet name
// changes; sheetNames gets one name per sheet. formulas: the totals as sum formulas of the
// spreadsheet export.
QString worldCupHtml(const QList<CupBlock*>& blocks, bool formulas, QStringList& sheetNames);

#endif
