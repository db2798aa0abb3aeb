// Printing of the routine sheet: the judges' form of one start (portrait) and the training
// sheet with four panel blocks (landscape).
#include "wertungsbogen.h"

#include "sheetdrawing.h"

#include "core/decimalseparator.h"
#include "core/lumoclock.h"
#include "core/recordfield.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

using namespace SheetDrawing;

namespace {
// Used both for how many results print() consumes per landscape page and for how many panel blocks
// the table draws. The two uses must stay equal, or results would be dropped unshown or printed
// twice.
constexpr int kTrainingBlocks = 4;
// Ties three things together: the numbered rows of the table, the row limits in zeilenMarks and
// the layout of the marks array, where exercise row n sits at index n - 1. Rows 0 and 31 are the
// start and the end around them.
constexpr int kExerciseRows = 30;
const QColor kTimeRowGrey(208, 208, 208);

// Blocks draw relative to their own corner and leave pens and fonts as they found them.
template <class Paint> void inBlock(QPainter* p, int x, int y, Paint paint)
{
    // The save and restore pair also undoes the translation, so the offsets of successive blocks
    // do not add up. The callable runs before this function returns, which is why the callers'
    // lambdas can capture locals by reference.
    p->save();
    p->translate(x, y);
    paint();
    p->restore();
}

// The tactical points of a row: the first entry for it, if any.
const WertungTaktisch_t* tacticalOfRow(const Wertung_t* w, int row, bool needPoints)
{
    // With needPoints set, entries worth zero are passed over and a later entry for the same row
    // can still be found. Without it the first entry for the row wins, even at zero. The pointer
    // leads into the result's own list, so it is valid only as long as that list is unchanged.
    for (const WertungTaktisch_t& t : w->taktisch)
        if (t.LFD == row && (!needPoints || t.PKT != 0))
            return &t;
    return nullptr;
}

// Maps a column number to a mark: 0 X, 1 W, 2 S, 3 O. The heading symbols, the factor texts and
// the weights further down use the same order, so a change here has to be made there too. The
// column must lie in 0..3, as the index is not checked.
quint8 markValue(const WertungMarks_t& m, int column)
{
    const quint8 v[4] = { m.X, m.W, m.S, m.O };
    return v[column];
}
} // namespace

// The info block, the exercise table and the summary block each ask here for the layout, which
// keeps the three parts of a page in the same form.
bool Wertungsbogen::printsNewRules() const
{
    // Without a rule book the sheet takes the older form.
    return reglement && rules2008;
}

// The points are whole hundredths, so entries of 30 and 20 give 50, printed as half a point. An
// empty list gives 0.
int Wertungsbogen::taktischSumme(const Wertung_t* w)
{
    int sum = 0;
    for (const WertungTaktisch_t& t : w->taktisch)
        sum += t.PKT;
    return sum;
}

// Adds one column over the whole marks array, so the start and end groups count as well as the
// exercise rows. The summary block multiplies this total by the weight of the column.
int Wertungsbogen::markSumme(const Wertung_t* w, int column)
{
    int sum = 0;
    for (const WertungMarks_t& m : w->marks)
        sum += markValue(m, column);
    return sum;
}

// Exercise rows 1..30 map to indexes 0..29, so row 1 reads marks[0]. A row below 0 is treated like
// the start and one above 31 like the end, so no row number leads outside the array. The reference
// points into the result and must not outlive it.
const WertungMarks_t& Wertungsbogen::zeilenMarks(const Wertung_t* w, int row)
{
    if (row <= 0)
        return w->marks[Wertung_t::StartGroup];
    if (row > kExerciseRows)
        return w->marks[Wertung_t::EndGroup];
    return w->marks[row - 1];
}

// Works in hundredths: 650 submitted plus 30 tactical, less deductions of 120 and 45, gives 515,
// that is 5.15. There is no lower limit, so large deductions can make the result negative.
int Wertungsbogen::wertungErgebnis(const Wertung_t* w) const
{
    return int(starter->aufgestellt) + taktischSumme(w) - w->AbzugSchw - w->AbzugAusf;
}

void Wertungsbogen::print(QPainter* painter, int* page)
{
    int perPage = 1;
    // The cast gives null for a device that is not a printer, and a null painter is caught before
    // it. Both cases keep one result per page.
    QPrinter* devicePrinter = painter ? dynamic_cast<QPrinter*>(painter->device()) : nullptr;
    if (devicePrinter && devicePrinter->pageLayout().orientation() == QPageLayout::Landscape)
        perPage = kTrainingBlocks;
    if (painter && painter->isActive())
        painter->setRenderHints(
            QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform, true);

    // Every page shows the results still at the front of the list; printing consumes them.
    do {
        LumoPrint::print(painter, page);
        // In portrait only the front result goes, although the summary block also looks at the two
        // behind it. Those get their own pages next.
        for (int i = 0; i < perPage && !wertungen.isEmpty(); ++i)
            wertungen.remove(0);
        wertungen.first();
    } while (!wertungen.isEmpty());
}

void Wertungsbogen::paintPage(QRect rect)
{
    QPainter* p = pagePainter;
    // Must come before the scale is read, because that needs the painter's device.
    if (!p || !p->isActive())
        return;
    const double pxX = pxPerMmX(p->device());
    const double pxY = pxPerMmY(p->device());
    const int W = rect.width();
    const int H = rect.height();
    // The footer strip is 3.2 mm high. Everything above it has the height Hc, which the blocks
    // below divide among themselves.
    const int Fh = int(3.2 * pxX);
    const int Hc = H - Fh;
    const QPen thin = thinPen(p);
    const QPen thick = thickPen(p);

    p->save();
    p->translate(rect.topLeft());
    // The shape of the rectangle picks the form here, while print() takes its count per page from
    // the printer's orientation, so the two have to agree. A square page takes the training form.
    if (W - 1 < H - 1) {
        p->setPen(thick);
        p->drawRect(QRect(0, 0, W - 1, Hc - 1));

        const int T = int(8 * pxY);
        text(p, cell(0, 0, W / 2 - 1, T - 1), kRight, caption(0).toUpper() + QLatin1String("  "), 18);
        text(p, cell(W / 2, 0, W / 2 + W / 2 - 1, T - 1), kLeft, QLatin1String("   ") + caption(3), 10);

        // The portrait form is stacked in fixed millimetres: heading to 8, rider and info blocks
        // to 51.5, then 179 for the exercise table. The summary block gets whatever is left above
        // the footer, so a shorter page squeezes that block alone.
        const int R = int(51.5 * pxY);
        p->drawLine(0, T, W, T);
        p->drawLine(W / 2, T, W / 2, R);
        p->drawLine(0, R, W, R);

        p->setPen(thin);
        inBlock(p, 0, T, [&] { paintSportlerBlock(p, W / 2, R - T); });
        inBlock(p, W / 2, T, [&] { paintInfoBlock(p, W / 2, R - T); });
        const int Tb = int(179 * pxY);
        inBlock(p, 0, R, [&] { paintUebungTable(p, W, Tb, 0); });
        inBlock(p, 0, R + Tb, [&] { paintSummaryBlock(p, W, Hc - Tb - R); });
    } else {
        p->setPen(thin);
        p->setFont(sizedFont(p, 18));
        const int Hh = int(1.5 * QFontMetrics(p->font(), p->device()).lineSpacing());
        text(p, cell(0, 0, W / 2 - 1, Hh - 1), kLeft, caption(1).toUpper(), 18);

        WbInfo info;
        getInfo(info, nullptr);
        const QRect right = cell(W / 2, 0, 2 * (W / 2) - 1, Hh - 1);
        text(p, right, kLeft, fieldValue(starter->WbName), 10);
        text(p, right, kRight, info.aufgestellt, 10);
        // Passing the remaining height as the reference width as well keeps the narrow columns in
        // proportion to the row height. The page width is larger than that, and this is how the
        // table recognises the training form.
        inBlock(p, 0, Hh, [&] { paintUebungTable(p, Hc - Hh, Hc - Hh, W); });
    }

    const QRect footer = cell(0, Hc, W - 1, Hc + Fh - 1);
    const QString version = reglement ? reglement->getVersion() : QStringLiteral("KEIN Reglement !!!");
    text(p, footer, kLeftTop, version, 8);
    text(p, footer, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Ruvo2008 V4.4.5"), 8);
    text(p, footer, kRightTop, LumoClock::instance().currentDateTime().toString(QStringLiteral("dd.MM.yyyy")), 8);
    p->restore();
}

void Wertungsbogen::paintSportlerBlock(QPainter* p, int w, int h)
{
    const double pxY = pxPerMmY(p->device());
    // One heading and six rider rows share the height. The heading takes the rounding rest: at a
    // height of 100 the rows are 14 high and the heading 16, so the last row ends exactly at the
    // block's edge.
    const int r = h / 7;
    const int head = h - 6 * r;
    const int c1 = w * 29 / 100;
    const int c3 = w * 18 / 100;
    // The middle column is what the two outer ones leave, which absorbs the rounding of the
    // percentages.
    const int c2 = w - c1 - c3;

    text(p, cell(0, 0, c1 - 1, head - 1), kCentre, caption(4), 8);
    text(p, cell(c1, 0, c1 + c2 - 1, head - 1), kCentre, caption(5), 8);
    text(p, cell(c1 + c2, 0, w - 1, head - 1), kCentre, AddressDB::labelText(15), 8);

    // A rider that cannot be read shortens the list; the rows stay for the judges' hands.
    QPtrList<SportlerInfo*> riders;
    getSportlerList(riders, false, false);
    // The block has room for six riders; further entries in the list are not drawn.
    for (int i = 0; i < riders.size() && i < 6; ++i) {
        const SportlerInfo* s = riders.at(i);
        const int top = head + i * r;
        text(p, cell(0, top, c1 - 1, top + r - 1), kCentre, s->lizenz, 10);
        text(p, QRect(c1 + int(1.5 * pxY), top, c2, r), kLeft, s->name, 10);
        text(p, cell(c1 + c2, top, w - 1, top + r - 1), kCentre, s->geburtsdatum, 10);
    }
    for (int i = 0; i < 6; ++i)
        p->drawLine(0, head + i * r, w, head + i * r);
    p->drawLine(c1, 0, c1, h);
    p->drawLine(c1 + c2, 0, c1 + c2, h);
}

void Wertungsbogen::paintInfoBlock(QPainter* p, int w, int h)
{
    const double pxY = pxPerMmY(p->device());
    const int r = h / 7;
    const int e = h % 7;
    const int c1 = w * 19 / 100;
    const int c2 = w * 18 / 100;
    const int c3 = w * 13 / 100;
    const int c4 = w / 4;
    const int x4 = c1 + c2 + c3 + c4;
    const int indent = int(1.5 * pxY);
    // Rows count from 1, and the first takes the rest of the division by seven. At a height of 100
    // each row is 14 high, row 1 spans 0 to 16, row 2 ends at 30 and row 7 at 100.
    auto rowTop = [r, e](int row) { return row == 1 ? 0 : r + e + (row - 2) * r; };
    auto rowBottom = [r, e](int row) { return r + e + (row - 1) * r; };

    WbInfo info;
    getInfo(info, wertungen.value(0, nullptr));
    const bool nr = printsNewRules();
    const int labels[7] = { 15, 6, 10, 11, 12, 13, 14 };

    for (int row = 1; row <= 7; ++row) {
        // Turns a row into the kind of content it holds. Under the new rules rows 1..7 hold kinds
        // 0..6, so the category comes first. In the older form rows 1..6 hold kinds 1..6 and row 7
        // wraps round to 0, which puts the category last.
        const int kind = (nr ? row - 1 : row) % 7;
        const int top = rowTop(row);
        const int bottom = rowBottom(row) - 1;
        text(p, cell(0, top, c1 - 1, bottom), kRight, caption(labels[kind]), 8);
        // The first three rows stop at x4, because the start number box occupies the right quarter
        // beside them.
        const QRect value = cell(c1 + indent, top, (row <= 3 ? x4 : w) - 1, bottom);
        switch (kind) {
        case 0:
            text(p, value, kLeft, starter->AK == 0 ? QString() : info.kategorie, 8);
            break;
        case 1:
            text(p, cell(c1, top, c1 + c2 - 1, bottom), kCentre, info.bestPunkte, 10);
            text(
                p, cell(c1 + c2, top, c1 + c2 + c3 - 1, bottom), kRight, caption(7) + QLatin1Char(' ') + caption(8), 8);
            text(p, cell(c1 + c2 + c3 + indent, top, x4 - 1, bottom), kLeft, info.bestDatum, 10);
            break;
        case 2:
            text(p, value, kLeft, info.verband, 10);
            break;
        case 3:
            text(p, value, kLeft, info.verein, 10);
            break;
        case 4:
            text(p, value, kLeft, info.wettbewerb, 10);
            break;
        case 5:
            // Without this test a sheet with neither date nor place would show a lone slash.
            if (info.datum.isValid() || !info.ort.isEmpty())
                text(p, value, kLeft, localeDate(info.datum) + QLatin1String(" / ") + info.ort, 10);
            break;
        default:
            text(p, value, kLeft, info.veranstalter, 10);
            break;
        }
    }
    // The lines under rows 1 and 2 stop at the start number box so as not to cut through it. The
    // line under row 3 runs the full width and meets the bottom of the box.
    for (int row = 1; row <= 6; ++row)
        p->drawLine(0, rowBottom(row), row <= 2 ? x4 : w, rowBottom(row));

    text(p, cell(x4, 0, w - 1, r - 1), kCentre, caption(16), 8);
    const int boxBottom = rowBottom(3);
    // A start number of 0 means none is assigned, and the box stays empty.
    if (getStartnummer() != 0)
        text(p, cell(x4, 0, w - 1, boxBottom - 1), kCentre, QString::number(getStartnummer()), 18);
    p->setPen(widerPen(p));
    p->drawLine(x4, 0, x4, boxBottom);
    p->drawLine(x4, boxBottom, w, boxBottom);
}

// Draws both forms of the table. It works out the geometry first, then shades rows, then writes
// the heading, the body and, for training, the totals. Results come from the front of the list:
// one block in portrait, up to four for training. The current pen serves as the thin pen and is
// put back after each use of the thick one.
void Wertungsbogen::paintUebungTable(QPainter* p, int a, int b, int Wt)
{
    const double pxY = pxPerMmY(p->device());
    const bool training = Wt > a;
    const bool nr = printsNewRules();
    const QPen pen = p->pen();
    const QPen thick = widerPen(p);

    // Columns measured on the reference width; the training sheet widens the text column.
    const int cL = a / 25;
    const int cN = a * 7 / 100;
    const int cT = a * 57 / 100;
    const int cP = a / 20;
    // The mark area takes what the other columns leave, so the portrait columns fill the width
    // exactly. With a reference width of 1000, cL is 40, cN 70, cT 570 and cP 50, which leaves 130
    // for E and 220 for a whole panel block.
    const int E = a - 2 * cL - cN - cT - 3 * cP;
    const int xT = cL + cN;
    const int bw = cL + cP + E;
    const int blocks = training ? kTrainingBlocks : 1;
    const int tableW = training ? Wt : a;
    // The older form has no tactical column and gives its width to the text. For training the text
    // column also takes the extra page width less three more panel blocks: reference 1000 and page
    // 1500 give 570 + 500 - 660 = 410, and the fourth block then ends at 1500.
    const int textW = (nr ? cT : cT + cP) + (training ? Wt - a - 3 * bw : 0);
    const int xTac = xT + textW; // tactical column (new rules), else the value column
    const int xVal = nr ? xTac + cP : xTac;
    const int F = xVal + cP;
    const int sub = E / 4;

    // Counts the rows sharing the height: 32 body rows and a heading under the new rules, 28 and a
    // heading in the older form, plus four rows of totals for training.
    const int D = (nr ? 33 : 29) + (training ? 4 : 0);
    const int rh = b / D;
    // The heading row absorbs the rounding rest. For a height of 1000 and 33 rows, rh is 30 and
    // the heading 40, and 40 + 32 * 30 gives 1000 again. This keeps the end of the body equal to
    // Bb in both forms.
    const int hH = b - D * rh + rh;
    const int Bb = training ? b - 4 * rh : b;
    const int bodyRows = nr ? 32 : 28;
    const int firstRow = nr ? 0 : 1;
    const int bodySize = training ? 9 : 10;

    QPtrList<Uebung_t*> exercises;
    getUebungList(exercises);
    WbInfo sheetInfo;
    getInfo(sheetInfo, nullptr);

    const Wertung_t* results[kTrainingBlocks] = {};
    QString dateText[kTrainingBlocks];
    QString competitionText[kTrainingBlocks];
    for (int k = 0; k < blocks; ++k) {
        // A position past the end of the list gives null, so the filled entries come first. The
        // body loop relies on this when it stops at the first null.
        results[k] = wertungen.value(k, nullptr);
        if (!training || !results[k])
            continue;
        WbInfo info;
        getInfo(info, results[k]);
        // For a training session the name would say little, so the date of the result's time stamp
        // stands in its place and the venue goes where a competition shows its date.
        if (info.wettbewerb.startsWith(QLatin1String("Training"))) {
            competitionText[k]
                = QDateTime::fromSecsSinceEpoch(results[k]->timeStamp).toString(QStringLiteral("yyyy-MM-dd"));
            dateText[k] = info.ort;
        } else {
            competitionText[k] = info.wettbewerb;
            dateText[k] = info.datum.toString(QStringLiteral("dd/MM/yy"));
        }
        // The rows the riding times name are shaded before anything is written on them.
        const Zeiten_t& z = results[k]->zeiten;
        // Without a total riding time nothing is shaded, even if rows are named.
        if (z.total == 0)
            continue;
        const qint8 marked[6] = { z.u1, z.u2, z.u3, z.u4, z.u5, z.u6 };
        for (qint8 m : marked) {
            // A zero ends the list of named rows, so entries after it are ignored. A number
            // outside the body is skipped without ending the list.
            if (m == 0)
                break;
            if (m < 1 || m > bodyRows)
                continue;
            // Starts one pixel below the row's top edge to leave the grid line free.
            p->fillRect(QRect(F + k * bw, hH + (m - 1) * rh + 1, bw, rh - 1), kTimeRowGrey);
        }
    }

    // Heading.
    text(p, cell(0, 0, cL - 1, hH - 1), kCentre, caption(17), 8);
    text(p, cell(cL, 0, xT - 1, hH - 1), kCentre, caption(18), 8);
    text(p, cell(xT, 0, xTac - 1, hH - 1), kCentre, caption(19), 8);
    if (!exercises.isEmpty())
        text(p, cell(xT, 0, xTac - 1, hH - 1), kRightTop, sheetInfo.pruefsumme + QLatin1String("  "), 8);
    p->drawLine(cL, 0, cL, Bb);
    p->drawLine(xT, 0, xT, Bb);
    p->drawLine(xTac, 0, xTac, Bb);
    int valueHeadSize = 8;
    if (nr) {
        // The two narrow headings shrink together so that they look alike, and as far as their
        // two lines need to stay inside the heading row.
        const QFontMetrics fm(sizedFont(p, 8), p->device());
        for (const QString& line : (caption(21) + QLatin1Char('\n') + caption(20)).split(QLatin1Char('\n')))
            if (fm.horizontalAdvance(line) > cP)
                valueHeadSize = 7;
        p->setFont(sizedFont(p, valueHeadSize));
        const QRect head = cell(xTac, 0, xVal - 1, hH - 1);
        valueHeadSize = qMin(fittedPointSize(p, head, kCentre, caption(21), valueHeadSize),
            fittedPointSize(p, head.translated(cP, 0), kCentre, caption(20), valueHeadSize));
        text(p, head, kCentre, caption(21), valueHeadSize);
        p->drawLine(xVal, 0, xVal, Bb);
    }
    text(p, cell(xVal, 0, F - 1, hH - 1), kCentre, caption(20), valueHeadSize);

    static const char* const markHeads[4] = { "X", "~", "|", "O" };
    for (int k = 0; k < blocks; ++k) {
        const int x0 = F + k * bw;
        const int xE = x0 + cL + cP;
        const Wertung_t* w = results[k];
        p->setPen(k == 0 ? pen : thick);
        p->drawLine(x0, 0, x0, Bb);
        p->setPen(pen);
        text(p, cell(x0, 0, xE - 1, hH / 2 - 1), kCentre, training && w ? dateText[k] : caption(22), 8);
        text(p, cell(x0, hH / 2, x0 + cL - 1, hH - 1), kCentre, QStringLiteral("%"), 8);
        text(p, cell(x0 + cL, hH / 2, xE - 1, hH - 1), kCentre, caption(7), 8);
        p->drawLine(x0 + cL, hH / 2, x0 + cL, Bb);
        p->drawLine(xE, 0, xE, Bb);
        // A panel block without a result gets one heading over the full height and no division
        // into the four marks, leaving the area open for handwriting.
        if (!w) {
            text(p, cell(xE, 0, x0 + bw - 1, hH - 1), kCentre, caption(23), 8);
            continue;
        }
        text(p, cell(xE, 0, x0 + bw - 1, hH / 2 - 1), kCentre, training ? competitionText[k] : caption(24), 8);
        for (int j = 0; j < 4; ++j) {
            text(
                p, cell(xE + j * sub, hH / 2, xE + (j + 1) * sub - 1, hH - 1), kCentre, QLatin1String(markHeads[j]), 8);
            if (j > 0)
                p->drawLine(xE + j * sub, hH / 2, xE + j * sub, Bb);
        }
    }
    p->setPen(thick);
    p->drawLine(0, hH, tableW, hH);
    p->setPen(pen);

    // Body.
    for (int i = 0; i < bodyRows; ++i) {
        // The new form starts at row 0, the start, and runs to row 31, the end. The older form
        // shows rows 1..28 and has no rows for start and end marks.
        const int row = firstRow + i;
        const int top = hH + i * rh;
        const int bottom = top + rh - 1;
        if (nr) {
            p->drawLine(0, top, tableW, top);
        } else {
            p->setPen(i == bodyRows - 1 ? thick : pen);
            p->drawLine(0, top + rh, tableW, top + rh);
            p->setPen(pen);
        }
        if (row >= 1 && row <= kExerciseRows)
            text(p, cell(0, top, cL - 1, bottom), kCentre, QString::asprintf(" %d ", row), bodySize, true);

        const Uebung_t* u = row >= 1 && row <= kExerciseRows ? exercises.value(row - 1, nullptr) : nullptr;
        // The start and end rows have no exercise but can carry marks, so they must not be skipped
        // like an empty exercise row.
        const bool always = row == 0 || row >= kExerciseRows;
        if (!always && !(u && u->Ziffer > 0))
            continue;
        if (u) {
            text(p, cell(cL, top, xT - 1, bottom), kCentre, fieldValue(u->Nr), bodySize);
            drawExerciseText(p, cell(xT + int(1.5 * pxY), top, xTac - 1, bottom), fieldValue(u->Text), bodySize);
            text(p, cell(xVal, top, F - 1, bottom), kCentre, decimalText(u->Ziffer, 1), bodySize);
        }
        for (int k = 0; k < blocks && results[k]; ++k) {
            const Wertung_t* w = results[k];
            const WertungMarks_t& m = zeilenMarks(w, row);
            const int x0 = F + k * bw;
            const int xE = x0 + cL + cP;
            // There is a single tactical column for the whole table, so it shows the points of the
            // first result, even with four panels on the sheet.
            if (nr && k == 0) {
                if (const WertungTaktisch_t* t = tacticalOfRow(w, row, true))
                    text(p, cell(xTac, top, xVal - 1, bottom), kCentre, pointsText(t->PKT), bodySize);
            }
            if (m.P != 0) {
                text(p, cell(x0, top, x0 + cL - 1, bottom), kCentre, QString::number(m.P), bodySize);
                // The percentage itself is also shown for start and end rows, but the deduction in
                // points needs an exercise to refer to.
                if (u) {
                    const WertungTaktisch_t* t = tacticalOfRow(w, row, false);
                    // Tactical points are hundredths, while the exercise value is in whole points,
                    // hence the division. A value of 5.6 with 30 tactical points gives a base of
                    // 5.9, and 50 percent of that is 2.95.
                    const double base = u->Ziffer + (t ? t->PKT / 100.0 : 0.0);
                    text(p, cell(x0 + cL, top, xE - 1, bottom), kCentre, decimalText(m.P * base / 100.0, 2), bodySize);
                }
            }
            for (int j = 0; j < 4; ++j) {
                const int v = markValue(m, j);
                if (v != 0)
                    text(p, cell(xE + j * sub, top, xE + (j + 1) * sub - 1, bottom), kCentre, QString::number(v),
                        bodySize);
            }
        }
    }
    if (nr) {
        p->setPen(thick);
        p->drawLine(0, hH + bodyRows * rh, tableW, hH + bodyRows * rh);
        p->setPen(pen);
    }
    if (!training)
        return;

    // The panels' totals under the body, one row each.
    auto rowRect
        = [&](int row, int left, int right) { return cell(left, Bb + row * rh, right, Bb + (row + 1) * rh - 1); };
    text(p, rowRect(1, xT, xTac - 1), kRight, caption(37), bodySize);
    text(p, rowRect(2, xT, xTac - 1), kRight, caption(38), bodySize);
    text(p, rowRect(3, xT, xTac - 1), kRight, caption(39), bodySize);
    for (int k = 0; k < blocks; ++k) {
        const Wertung_t* w = results[k];
        const int x0 = F + k * bw;
        const int xE = x0 + cL + cP;
        const int xEnd = x0 + bw - 1;
        // A panel without a result gets three lines to write on instead of figures.
        if (!w) {
            for (int row = 1; row <= 3; ++row) {
                const int y = Bb + (row + 1) * rh - 1;
                p->drawLine(xE, y, xEnd, y);
            }
            continue;
        }
        for (int j = 0; j < 4; ++j) {
            const int total = markSumme(w, j);
            if (total != 0)
                text(p, rowRect(0, xE + j * sub, xE + (j + 1) * sub - 1), kCentre, QString::number(total), bodySize);
        }
        text(p, rowRect(1, xE, xEnd), kRightTop, pointsText(w->AbzugAusf), bodySize);
        const int tactical = taktischSumme(w);
        if (tactical != 0)
            text(p, rowRect(2, xE, xEnd), kLeftTop, pointsText(tactical), bodySize);
        text(p, rowRect(2, xE, xEnd), kRightTop, pointsText(w->AbzugSchw), bodySize);
        text(p, rowRect(3, xE, xEnd), kRightTop, pointsText(wertungErgebnis(w)), bodySize);
        // The riding time shares its row with the result. Its area begins one mark column further
        // left, so that the two texts have more room.
        text(p, rowRect(3, xE - sub, xEnd), kLeftTop, QString::fromLatin1(secondsToText(w->zeiten.total)), bodySize);
    }
}

// Fills three columns of eight rows: officials, points and execution deductions. The front result
// supplies the figures; without one the captions and lines remain as an empty form. The two
// results behind it are read as further juries if they belong to the same sheet.
void Wertungsbogen::paintSummaryBlock(QPainter* p, int w, int h)
{
    const int r = h / 8;
    const int c1 = w * 34 / 100;
    const int c2 = w * 44 / 100;
    const int x2 = c1 + c2;
    const QPen pen = p->pen();
    const QPen thick = widerPen(p);
    const Wertung_t* first = wertungen.value(0, nullptr);
    auto row = [r](int i, int left, int right) { return cell(left, i * r, right, (i + 1) * r - 1); };

    p->drawLine(c1, 0, c1, h);
    p->drawLine(x2, 0, x2, h);

    // Officials.
    text(p, row(0, 0, c1 - 1), kCentre, caption(25), 8, false, true);
    p->setPen(thick);
    p->drawLine(0, 3 * r, c1, 3 * r);
    p->setPen(pen);
    const int signY = int(3 * r * 0.93);
    p->drawLine(int(0.05 * c1), signY, int(0.95 * c1), signY);
    text(p, cell(int(0.3 * c1), 3 * r, int(0.95 * c1) - 1, 4 * r - 1), kCentre, caption(26), 8, false, true);
    // The names are null without a result, and then just the lines for signing by hand are drawn.
    const char* const names[3]
        = { first ? first->Ansager : nullptr, first ? first->Schreiber : nullptr, first ? first->Obmann : nullptr };
    for (int i = 0; i < 3; ++i) {
        const QRect area = row(4 + i, 0, c1 - 1);
        text(p, area, Qt::AlignLeft | Qt::AlignBottom, QLatin1Char(' ') + caption(27 + i), 8);
        p->drawLine(int(0.3 * c1), (5 + i) * r, int(0.95 * c1), (5 + i) * r);
        if (names[i])
            text(p, cell(int(0.3 * c1), area.top(), c1 - 1, area.bottom()), Qt::AlignLeft | Qt::AlignBottom,
                recordText(names[i], 32), 8);
    }

    // Points.
    WbInfo info;
    getInfo(info, nullptr);
    const bool nr = printsNewRules();
    // The base score is in whole points, unlike the stored scores. It is therefore subtracted
    // after dividing by 100 below, and multiplied by 100 where it is printed as points itself.
    const int base = getGrundpunktzahl(reglement);
    auto label = [&](int i, const QString& t, bool bold) { text(p, row(i, c1, x2 - 1), kLeft, t, 8, bold); };
    auto value = [&](int i, const QString& t, int size, bool bold, bool top) {
        text(p, row(i, c1, x2 - 7), top ? kRightTop : kRight, t, size, bold);
    };
    label(0, QLatin1Char(' ') + caption(30), true);
    const int submitted = punkteFromQString(info.aufgestellt);
    // The submitted score includes the base score, which this row takes off: 1350 with a base of
    // 10 shows 3.50. A missing or zero score leaves the field empty.
    if (submitted > 0)
        value(0, decimalText(submitted / 100.0 - base, 2), 10, true, false);
    if (nr) {
        label(1, QLatin1Char(' ') + caption(31), false);
        if (first)
            value(1, pointsText(taktischSumme(first)), 10, false, false);
    } else {
        label(1, QLatin1Char(' ') + QCoreApplication::translate("Wertungsbogen", " + Grundpunktzahl:"), false);
        value(1, pointsText(base * 100), 10, false, false);
    }
    label(2, QLatin1Char(' ') + caption(32), true);
    // The older form prints the submitted score even on an empty sheet. Under the new rules the
    // figure includes the tactical points, so it needs a result.
    if (!nr)
        value(2, QString(info.aufgestellt).replace(QLatin1Char('.'), QLatin1Char(lumoDecimalSeparator())), 10, true,
            false);
    else if (first)
        value(2, pointsText(int(starter->aufgestellt) + taktischSumme(first)), 10, true, false);
    label(3, QLatin1String("  - ") + caption(40), false);
    label(4, QLatin1Char(' ') + caption(33), true);
    label(5, QLatin1Char(' ') + caption(34), false);
    label(6, QLatin1Char(' ') + caption(35), false);
    label(7, QLatin1Char(' ') + caption(36), true);
    // Counts the further juries without the first, while juriesSum starts with the first one's
    // result. The mean at the end therefore divides by juries + 1.
    int juries = 0;
    int juriesSum = 0;
    if (first) {
        value(3, pointsText(first->AbzugSchw + first->AbzugAusf), 10, false, true);
        value(4, pointsText(wertungErgebnis(first)), 10, true, true);
        juriesSum = wertungErgebnis(first);
        // Further juries count only as panels 2 and 3 of the same sheet in the same competition.
        for (int j = 2; j <= 3; ++j) {
            const Wertung_t* other = wertungen.value(j - 1, nullptr);
            // Panel 1 must lead the list, with panel 2 second and panel 3 third; one out of place
            // is left out. When print() moves on to the page of panel 2, that one leads, so the
            // page shows no further juries.
            if (first->Gericht != 1 || !other || other->Gericht != j || other->WbID != first->WbID
                || other->WettID != first->WettID)
                continue;
            ++juries;
            juriesSum += wertungErgebnis(other);
            // Panel 2 lands in row 5 and panel 3 in row 6, beside their captions; row 7 takes the
            // sum.
            value(3 + j, pointsText(wertungErgebnis(other)), 8, false, false);
        }
        if (juries > 0)
            value(7, pointsText(juriesSum), 8, false, false);
    }
    for (int i = 1; i < 8; ++i) {
        p->setPen(i == 3 || i == 5 ? thick : pen);
        p->drawLine(c1, i * r, x2, i * r);
    }
    p->setPen(pen);

    // Execution deductions.
    const int xr = int(0.92 * w);
    const int t = int((w - x2) / 3.0);
    const QRect countArea(x2 + int(0.2 * t), 0, int(0.8 * t) - int(0.2 * t), r);
    const int xm = w - int(0.8 * (w - xr));
    auto rightValue
        = [&](int i, const QString& v, bool bold, int size) { text(p, row(i, xr, w - 7), kRight, v, size, bold); };
    text(p, row(0, x2, w - 1), kLeft, QLatin1Char(' ') + caption(38), 8);
    if (first)
        rightValue(0, pointsText(first->AbzugSchw), false, 8);
    else {
        p->setPen(thick);
        p->drawLine(xr, r, w, r);
        p->setPen(pen);
    }
    static const char* const factors[4] = { "X x 0,2 =", "~ x 0,5 =", "| x 1,0 =", "O x 2,0 =" };
    // Hundredths of a point per mark, matching the factor texts above one for one: 0,2 is 20 and
    // 2,0 is 200. Three marks in the second column give 3 * 50 = 150, printed as 1.50.
    static const int weights[4] = { 20, 50, 100, 200 };
    for (int j = 0; j < 4; ++j) {
        const int i = j + 1;
        text(p, row(i, x2, w - 1), kCentre, QLatin1String(factors[j]), 8);
        const QRect count = countArea.translated(0, i * r);
        const QRect product = row(i, xm, w - 1);
        if (first) {
            const int total = markSumme(first, j);
            text(p, count, kCentre, QString::number(total), 8);
            text(p, product, kCentre, pointsText(total * weights[j]), 8);
        } else {
            p->drawLine(count.left(), (i + 1) * r, count.right(), (i + 1) * r);
            p->drawLine(product.left(), (i + 1) * r, product.right(), (i + 1) * r);
        }
    }
    text(p, row(5, x2, w - 1), kLeft, QLatin1Char(' ') + caption(37), 8);
    // Prints the deduction stored in the result; it is not added up from the four products above.
    if (first) {
        rightValue(5, pointsText(first->AbzugAusf), false, 8);
    } else {
        p->setPen(thick);
        p->drawLine(xr, 6 * r, w, 6 * r);
    }
    text(p, row(6, x2, w - 1), kLeft, QLatin1Char(' ') + caption(40), 8, true);
    const QString divide = QLatin1Char(' ') + caption(41);
    const QString unit = caption(42) + QLatin1Char(' ');
    text(p, row(7, x2, w - 1), kLeft, divide, 8, true);
    text(p, row(7, x2, w - 1), kRight, unit, 8, true);
    if (first) {
        rightValue(6, pointsText(first->AbzugAusf + first->AbzugSchw), true, 8);
        // The mean stands between its two captions, never over them.
        const QFontMetrics fm(p->font(), p->device());
        const QRect between = row(7, x2 + fm.horizontalAdvance(divide + QLatin1Char(' ')),
            w - 1 - fm.horizontalAdvance(QLatin1Char(' ') + unit));
        // A mean is shown only if at least one further jury was counted. With results of 1200,
        // 1230 and 1260 the sum is 3690 and the divisor 3.
        if (juries > 0)
            text(p, between, kCentre, pointsText(WertungListeDB::panelMean(juriesSum, juries + 1)), 10, true);
    }
    p->drawLine(x2, 7 * r, w, 7 * r);
}
