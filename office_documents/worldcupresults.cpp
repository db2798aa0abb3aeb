#include "worldcupresults.h"

#include "core/addressdb.h"
#include "core/decimalseparator.h"
#include "core/lumohelpers.h"
#include "core/meldelistedb.h"
#include "core/recordsbyid.h"
#include "core/reglementdb.h"
#include "core/uciranking.h"
#include "core/zozozsettings.h"
#include "documents/excelreader.h"
#include "documents/lumodocwriter.h"
#include "scoring/startergebnislist.h"
#include "scoring/wertungsbogen.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QScopedPointer>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kNewBlock = QStringLiteral("new");

// Blocks owned until they are handed over.
struct Blocks : QList<CupBlock*>
{
    ~Blocks() { qDeleteAll(*this); }
};

// Columns of the exported table, counted from 0: A place, B names, C nation, D club, E points
// total, F to I rounds, J UCI total, K to N UCI rounds.
enum { ColPlace = 0, ColNames = 1, ColNation = 2, ColClub = 3, ColPoints = 4, ColUci = 9 };

// 999,99 points in hundredths.
const int kMaxRoundPoints = 99999;

QString cellText(const ExcelReader& reader, int row, int column)
{
    const QVariant v = reader.cell(row, column);
    return v.isValid() ? v.toString() : QString();
}

// A round's UCI points: a whole number of 0 to 9,999, as the tables hold; anything else (a
// number too large for an int, a negative one, a text) counts 0, so that no sum overflows.
int uciCell(const ExcelReader& reader, int row, int column)
{
    const QVariant v = reader.cell(row, column);
    const QString text = v.isValid() ? v.toString().trimmed() : QString();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double d = v.type() == QVariant::String ? text.toDouble(&ok) : v.toDouble(&ok);
    if (ok && std::isfinite(d) && d >= 0 && d <= 9999 && d == std::floor(d))
        return int(d);
    qDebug().noquote() << "readResults: UCI points" << text << "in" << reader.currentSheetName() << "row" << row
                       << "column" << column << "ignored";
    return 0;
}

// A round's result in hundredths into points: a number of at most 999,99 either way, as a
// result's points are, 0 and below included. False for an empty cell (no result in that round)
// and for anything else, which then counts as none, so that no total is made of it.
bool roundPoints(const ExcelReader& reader, int row, int column, const QString& text, int* points)
{
    if (text.isEmpty())
        return false;
    bool number = false;
    const double d = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&number);
    number = number && std::isfinite(d);
    const int value = number ? punkteFromQString(text) : 0;
    if (number && value >= -kMaxRoundPoints && value <= kMaxRoundPoints) {
        *points = value;
        return true;
    }
    qDebug().noquote() << "readResults: points" << text << "in" << reader.currentSheetName() << "row" << row << "column"
                       << column << "ignored";
    return false;
}

QStringList matchWords(const QString& text)
{
    return cleanMatchText(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// What a standing row is matched by, made once per row: every starter of the category is compared
// with every row.
struct MatchKey
{
    explicit MatchKey(const CupRow& row)
        : club(cleanMatchText(row.club))
        , words(matchWords(row.names))
    { }

    QString club;
    QStringList words;
};

// Names and club of a starter: the riders' names join the same words in any order and case.
bool matches(const MatchKey& row, const QStringList& words, const QString& clubKey)
{
    if (row.club.compare(clubKey, Qt::CaseInsensitive) != 0)
        return false;
    if (words.isEmpty())
        return true;
    const QStringList& own = row.words;
    if (own.size() != words.size())
        return false;
    for (const QString& w : words)
        if (!own.contains(w, Qt::CaseInsensitive))
            return false;
    return true;
}

// The rounds added up wide, so that no values of a file or a database row can overflow the sum;
// kept within the int the standings carry.
int roundsTotal(const int (&values)[5])
{
    qint64 sum = 0;
    for (int i = 1; i <= 4; ++i)
        sum += values[i];
    return int(qBound<qint64>(std::numeric_limits<int>::min(), sum, std::numeric_limits<int>::max()));
}

// A row takes a place in the standings when it was ranked in a round. UCI points without a result
// beside them count too: a workbook written before a result below 0 was shown holds them so.
bool hasPlace(const CupRow& row)
{
    return row.ranked[0] || row.uciPoints[0] > 0;
}

void totalAndOrder(CupBlock& block)
{
    for (CupRow* row : qAsConst(block.rows)) {
        row->points[0] = roundsTotal(row->points);
        row->uciPoints[0] = roundsTotal(row->uciPoints);
        row->ranked[0] = std::any_of(row->ranked + 1, row->ranked + 5, [](bool r) { return r; });
    }
    // By UCI total, then the rows with a place before those without (a total below 0 is one), then
    // by points; on full equality the one met first, so the order is stable.
    std::stable_sort(block.rows.begin(), block.rows.end(), [](const CupRow* a, const CupRow* b) {
        if (a->uciPoints[0] != b->uciPoints[0])
            return a->uciPoints[0] > b->uciPoints[0];
        if (hasPlace(*a) != hasPlace(*b))
            return hasPlace(*a);
        return a->points[0] > b->points[0];
    });
}

// The sheets, clubs and riders of the starters merged. A long result list reads each table once
// instead of a few queries per starter; a short one asks the database for each.
class MergeReads
{
public:
    MergeReads(MeldeListeDB* database, int entries)
        : db(database)
        , whole(database && entries > kOneByOne)
        , ranking(getUciRanking())
    {
        if (!whole)
            return;
        QPtrList<Starter_t*> allSheets;
        QPtrList<Verein_t*> allClubs;
        QPtrList<Sportler_t*> allRiders;
        // A table that cannot be read would leave all its records unknown: no row would match and
        // every starter would become a new one. The first failure ends the reads, its error kept.
        failed = !db->getStarter(allSheets, nullptr, 0) || !db->getVereine(allClubs, nullptr, 0)
            || !db->getSportler(allRiders, nullptr, 0);
        if (failed) {
            qWarning("UciDocCreator::updateResults - the sheets, clubs or riders could not be read: %s",
                qUtf8Printable(db->lastError));
            return;
        }
        sheets = recordsById(allSheets);
        clubs = recordsById(allClubs);
        riders = recordsById(allRiders);
    }

    // False when a table could not be read: nothing may be merged then.
    bool ok() const { return !failed; }
    MeldeListeDB* database() const { return db; }
    // The UCI points of a place in the competition's category, read once for the merge.
    int uciPoints(int place) const { return uciPlatzPunkte(place, ranking); }

    bool sheet(Starter_t& out, int id)
    {
        if (!whole)
            return db && db->getStarterByID(out, id);
        return copyById(sheets, id, &out);
    }
    bool club(Verein_t* out, int id) { return whole ? copyById(clubs, id, out) : db->getVereinByID(out, id); }
    bool rider(Sportler_t* out, int id) { return whole ? copyById(riders, id, out) : db->getSportlerByID(out, id); }

private:
    // Up to this many entries the tables are not worth reading whole.
    static const int kOneByOne = 32;

    MeldeListeDB* db;
    const bool whole;
    bool failed = false;
    const int ranking;
    QHash<int, Starter_t> sheets;
    QHash<int, Verein_t> clubs;
    QHash<int, Sportler_t> riders;
};

// A starter's sheet whose club and riders come from the merge's reads.
class MergeSheet : public Wertungsbogen
{
public:
    MergeSheet(MergeReads& reads, Starter_t* sheet, ReglementDB* reglement)
        : Wertungsbogen(reads.database(), sheet, reglement)
        , reads(reads)
    { }

protected:
    bool readVerein(Verein_t* out, int id) override { return reads.club(out, id); }
    bool readSportler(Sportler_t* out, int id) override { return reads.rider(out, id); }

private:
    MergeReads& reads;
};

void mergeBlock(CupBlock& block, StartErgebnisList& results, int round, MergeReads& reads, ReglementDB* reglement);

} // namespace

QString cleanMatchText(const QString& text)
{
    // One pass over the text: every starter and row of a merge comes here.
    QString t;
    t.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('/') || c == QLatin1Char(',') || c == QLatin1Char('-'))
            t += QLatin1Char(' ');
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            t += c;
    }
    return t.simplified();
}

int readResults(const QString& fileName, QList<CupBlock*>& blocks, ReglementDB* reglement, QString* failure)
{
    const auto failed = [&](const QString& why) {
        qWarning().noquote() << "readResults:" << fileName << why;
        if (failure)
            *failure = QCoreApplication::translate(
                "UciDocCreator", "Die bisherigen Ergebnisse in '%1' konnten nicht gelesen werden: %2")
                           .arg(fileName, why);
        return 0;
    };
    QString why;
    QScopedPointer<ExcelReader> reader(ExcelReader::create(fileName, &why));
    if (!reader)
        return failed(why);
    QPtrList<LumoDBString*> categories;
    if (reglement)
        reglement->getCombinedIDList(categories);
    categories.setAutoDelete(true);

    // Handed over only when every worksheet was read.
    Blocks read;
    int rounds = 0;
    for (int sheet = 0; sheet < reader->sheetCount(); ++sheet) {
        // A chart sheet holds no standings; a worksheet that cannot be read holds a round.
        if (!reader->isWorksheet(sheet))
            continue;
        if (!reader->selectSheet(sheet)) {
            const QString why = reader->errorString();
            return failed(why.isEmpty() ? ExcelReader::unreadableSheet(reader->sheetNames().value(sheet)) : why);
        }
        const QString sheetName = reader->currentSheetName();
        const int rowCount = reader->rowCount();
        int r = 0;
        while (r < rowCount) {
            QString t = cellText(*reader, r, ColPlace).simplified();
            if (t.isEmpty())
                t = cellText(*reader, r, ColNames).simplified();
            if (t.isEmpty()) {
                ++r;
                continue;
            }
            // A category heading; a text the rule book does not know keeps its rows under 0.
            auto* block = new CupBlock;
            block->name = sheetName;
            block->disziText = t;
            block->combinedID = 0;
            for (const LumoDBString* c : qAsConst(categories)) {
                if (c->text.simplified().compare(t, Qt::CaseInsensitive) == 0) {
                    block->combinedID = c->ID;
                    break;
                }
            }
            // A short text that is no place number is the column-head row.
            int row = r + 1;
            const QString head = cellText(*reader, row, ColPlace).trimmed();
            bool isNumber = false;
            head.toInt(&isNumber);
            if (!head.isEmpty() && head.length() < 8 && !isNumber)
                ++row;
            block->firstRow = row;
            for (; row < rowCount; ++row) {
                const QString place = cellText(*reader, row, ColPlace);
                const QString names = cellText(*reader, row, ColNames);
                if (place.simplified().isEmpty() && names.simplified().isEmpty())
                    break;
                auto* cup = new CupRow;
                cup->names = names.trimmed();
                cup->nation = cellText(*reader, row, ColNation).trimmed();
                cup->club = cellText(*reader, row, ColClub).trimmed();
                for (int i = 1; i <= 4; ++i) {
                    const QString points = cellText(*reader, row, ColPoints + i).trimmed();
                    if (!points.isEmpty())
                        rounds = qMax(rounds, i);
                    cup->ranked[i] = roundPoints(*reader, row, ColPoints + i, points, &cup->points[i]);
                    cup->uciPoints[i] = uciCell(*reader, row, ColUci + i);
                }
                block->rows.append(cup);
                qDebug().noquote() << "readResults" << sheetName << row << place << cup->names << cup->nation;
            }
            if (block->rows.isEmpty())
                delete block;
            else
                read.append(block);
            r = row + 1;
        }
    }
    reader->close();
    blocks += read;
    read.clear();
    return rounds + 1;
}

bool updateBlockResults(
    CupBlock& block, StartErgebnisList& results, int round, MeldeListeDB* db, ReglementDB* reglement)
{
    MergeReads reads(db, results.count());
    if (!reads.ok())
        return false;
    mergeBlock(block, results, round, reads, reglement);
    return true;
}

namespace {

void mergeBlock(CupBlock& block, StartErgebnisList& results, int round, MergeReads& reads, ReglementDB* reglement)
{
    const bool roundValid = round >= 1 && round <= 4;
    QVector<MatchKey> keys;
    keys.reserve(block.rows.size());
    for (const CupRow* row : qAsConst(block.rows))
        keys.append(MatchKey(*row));
    for (int i = 0; i < results.count();) {
        const StartErgebnisList_t* e = results.at(i);
        if (e->combinedID != block.combinedID) {
            ++i;
            continue;
        }
        if (e->Startnummer < 1) {
            results.remove(i);
            continue;
        }
        QString names;
        QString nation;
        QString club;
        Starter_t starter = Starter_t();
        if (reads.sheet(starter, e->WbID)) {
            MergeSheet sheet(reads, &starter, reglement);
            QString federation;
            sheet.getVerein(club, federation);
            QPtrList<SportlerInfo*> riders;
            sheet.getSportlerList(riders, false, true);
            QStringList parts;
            for (const SportlerInfo* rider : qAsConst(riders))
                parts << rider->name;
            names = parts.join(QStringLiteral(" / "));
            if (!riders.isEmpty())
                nation = riders.first()->nation;
        } else {
            // A sheet that went missing since the list was read: the list's own texts.
            qDebug() << "updateBlockResults: sheet not found" << e->WbID;
            names = fromUtf8OrLatin1(e->WbName, int(sizeof(e->WbName)));
            club = fromUtf8OrLatin1(e->Verein, int(sizeof(e->Verein)));
            nation = fromUtf8OrLatin1(e->Nation, int(sizeof(e->Nation)));
        }

        const QStringList words = matchWords(names);
        const QString clubKey = cleanMatchText(club);
        CupRow* row = nullptr;
        for (int k = 0; k < keys.size(); ++k) {
            if (matches(keys.at(k), words, clubKey)) {
                row = block.rows.at(k);
                break;
            }
        }
        if (!row) {
            row = new CupRow;
            row->names = names;
            row->nation = nation;
            row->club = club;
            row->isNew = block.name != kNewBlock;
            block.rows.append(row);
            keys.append(MatchKey(*row));
        }
        if (roundValid) {
            // Place, result and UCI points as the result list ranks the start: a result below 0
            // too; out of competition it is listed with the series, never given points or a place.
            const bool ranked = StartErgebnisList::isRanked(e);
            row->ranked[round] = ranked;
            row->points[round] = ranked ? e->Ergebnis : 0;
            row->uciPoints[round] = ranked ? reads.uciPoints(e->Platz) : 0;
        }
        results.remove(i);
    }
    totalAndOrder(block);
}

} // namespace

bool mergeResults(
    QList<CupBlock*>& blocks, StartErgebnisList& results, int round, MeldeListeDB* db, ReglementDB* reglement)
{
    MergeReads reads(db, results.count());
    if (!reads.ok())
        return false;
    qDebug("UciDocCreator::updateResults - try from EXcel");
    for (CupBlock* block : qAsConst(blocks))
        mergeBlock(*block, results, round, reads, reglement);
    qDebug("UciDocCreator::updateResults - update %d", int(blocks.count()));
    // Every category left begins with its header. A starter without one still gets a block of its
    // category, so that each pass takes at least that entry and the merge ends.
    while (!results.isEmpty()) {
        const StartErgebnisList_t* first = results.first();
        auto* block = new CupBlock;
        block->name = kNewBlock;
        block->firstRow = -1;
        block->combinedID = first->combinedID;
        if (first->Startnummer < 1) {
            block->disziText = StartErgebnisList::disziText(first);
        } else {
            qDebug("no diszi at start of curResults!");
            if (reglement)
                block->disziText = reglement->getCombinedIDText(first->combinedID);
        }
        mergeBlock(*block, results, round, reads, reglement);
        blocks.append(block);
    }
    return true;
}

QString worldCupHtml(const QList<CupBlock*>& blocks, bool formulas, QStringList& sheetNames)
{
    sheetNames.clear();
    const QString place = QCoreApplication::translate("UciDocCreator", "Platz");
    const QString total = QCoreApplication::translate("UciDocCreator", "total");
    const QString results = QCoreApplication::translate("StartErgebnisList", "Ergebnisse");
    const QString points = QCoreApplication::translate("StartErgebnisList", "Punkte");
    const QString club = Wertungsbogen::caption(11).remove(QLatin1Char(':'));
    // One separator for the whole document: the setting is read once.
    const char separator = lumoDecimalSeparator();

    QString html;
    bool highlightNew = false;
    int b = 0;
    const CupBlock* previous = nullptr;
    for (const CupBlock* block : blocks) {
        if (!previous || block->name != previous->name) {
            if (previous)
                html += LumoDocWriter::pageBreakHtml();
            else
                highlightNew = block->name == kNewBlock;
            sheetNames << block->name;
            b = 0;
        }
        previous = block;

        html += QStringLiteral("<table border=\"1\" width=\"100%\" cellpadding=\"4\"><thead><tr>\n");
        // Yellow: a category new to the series, below standings read from the workbook.
        if (!highlightNew && block->name == kNewBlock)
            html += QStringLiteral("<th valign=\"middle\" colspan=\"4\" bgcolor=\"#eaf61d\">%1</th> ")
                        .arg(block->disziText.toHtmlEscaped());
        else
            html
                += QStringLiteral("<th valign=\"middle\" colspan=\"4\">%1</th> ").arg(block->disziText.toHtmlEscaped());
        const QString span = QStringLiteral("<th valign=\"middle\" align=\"center\" colspan=\"%1\">%2</th>\n");
        html += span.arg(QString::number(5), results);
        html += span.arg(QString::number(5), points);
        html += QStringLiteral("</tr>\n<tr>");

        // The narrow heads stay whole words.
        html += QStringLiteral("<th valign=\"middle\" width=\"4%\" style=\"white-space:nowrap\">%1</th> ").arg(place);
        html += QStringLiteral("<th valign=\"middle\" width=\"24%\">%1</th>\n").arg(AddressDB::labelText(16));
        html += QStringLiteral("<th valign=\"middle\" width=\"5%\" style=\"white-space:nowrap\">%1</th>\n")
                    .arg(AddressDB::labelText(17));
        html += QStringLiteral("<th valign=\"middle\" >%1</th>\n").arg(club);
        const QString roundHead = QStringLiteral("<th valign=\"middle\" align=\"center\" width=\"5%\">%1</th>\n");
        html += QStringLiteral("<th valign=\"middle\" align=\"center\" width=\"6%\">%1</th>\n").arg(total);
        for (int i = 1; i <= 4; ++i)
            html += roundHead.arg(i);
        html += roundHead.arg(total);
        for (int i = 1; i <= 4; ++i)
            html += QStringLiteral("<th valign=\"middle\" align=\"center\" width=\"3%\">%1</th>\n").arg(i);
        html += QStringLiteral("</tr></thead>\n");

        const QString bold = QStringLiteral("<td align=\"right\"><b>%1</b></td>");
        const QString small = QStringLiteral("<td align=\"right\"><small>%1</small></td>");
        int f = b + 2;
        int k = 0;
        for (const CupRow* row : qAsConst(block->rows)) {
            ++k;
            // The row the spreadsheet export puts this one in (counted from 1).
            f = b + 2 + k;
            html += QStringLiteral("<tr>\n<td align=\"center\">");
            if (hasPlace(*row))
                html += QStringLiteral("<b>%1</b>").arg(k);
            html += QStringLiteral("</td>\n");
            html += row->isNew ? QStringLiteral("<td bgcolor=\"#eaf61d\">") : QStringLiteral("<td>");
            if (row->names.contains(QLatin1Char('/')))
                html += QStringLiteral("<small>") + row->names.toHtmlEscaped() + QStringLiteral("</small>");
            else
                html += row->names.toHtmlEscaped();
            html += QStringLiteral("</td>\n<td align=\"center\">") + row->nation.toHtmlEscaped()
                + QStringLiteral("</td>\n<td>") + row->club.toHtmlEscaped() + QStringLiteral("</td>\n");

            // A result is shown where the round has one, also 0 or below; an empty cell is none.
            const auto result = [&](int i) {
                return row->ranked[i] ? QString::fromLatin1(punkteToText(row->points[i], separator)) : QString();
            };
            if (formulas)
                html += bold.arg(QString::asprintf("=SUM(%c%d:%c%d)", 'F', f, 'I', f));
            else
                html += bold.arg(result(0));
            for (int i = 1; i <= 4; ++i)
                html += small.arg(result(i));
            if (formulas)
                html += bold.arg(QString::asprintf("=SUM(%c%d:%c%d)", 'K', f, 'N', f));
            else
                html += bold.arg(row->uciPoints[0] > 0 ? QString::number(row->uciPoints[0]) : QString());
            for (int i = 1; i <= 4; ++i)
                html += small.arg(row->uciPoints[i] > 0 ? QString::number(row->uciPoints[i]) : QString());
            html += QStringLiteral("</tr>\n");
        }
        html += QStringLiteral("</table><br><br>");
        b = f + 2;
    }
    return html;
}
