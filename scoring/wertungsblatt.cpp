/*
 * Paints the printed score sheet of one start: a head with title, start number and event data, a
 * body, and a summary of the panels' results. paintPage moves the origin to the page corner,
 * divides the height and picks the body, a table of exercise rows or free blocks per jury. The
 * body and summary painters fetch the painter from pagePainter themselves, so they rely on the
 * origin and pen that paintPage has set. They find a jury's result by its panel number through
 * panelResult, so the order of the stored results doesn't matter and a panel without result leaves
 * its place blank.
 */
#include "wertungsblatt.h"

#include "sheetdrawing.h"
#include "startergebnislist.h"

#include "core/recordfield.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

using namespace SheetDrawing;

namespace {
// The sheet has room for three judging panels; further results in the list are not shown.
constexpr int kJuries = 3;
// The value width vw in paintFreeBody is likewise a sixth of the space beside the labels, so a
// change here needs that division changed too.
constexpr int kPerLine = 6;

// A 0 gives an empty string, which keeps the table's many unused cells blank; a negative number is
// still printed.
QString numberOrNothing(int value)
{
    return value != 0 ? QString::number(value) : QString();
}

// Blank for 0 like numberOrNothing, for the table's totals. The free body and the summary call
// pointsText directly and so do print a zero.
QString pointsOrNothing(int hundredths)
{
    return hundredths != 0 ? pointsText(hundredths) : QString();
}

// Works on its own copy of the caption and removes colons anywhere in it, so a jury number can
// follow: "Name:" becomes "Name", then "Name1".
QString withoutColon(QString caption)
{
    return caption.remove(QLatin1Char(':'));
}
} // namespace

Wertungsblatt::Wertungsblatt(AddressDB* db, Starter_t* starter, ReglementDB* reglement, Wettkampf_t* wettkampf)
    : Wertungsbogen(db, starter, reglement, wettkampf)
{ }

// Null entries are skipped, and of two results for the same panel the one nearer the front is
// taken. The pointer belongs to the list, so it holds just as long as the list keeps that entry.
const Wertung_t* Wertungsblatt::panelResult(int gericht) const
{
    for (const Wertung_t* w : wertungen)
        if (w && w->Gericht == gericht)
            return w;
    return nullptr;
}

void Wertungsblatt::print(QPainter* painter, int* page)
{
    // One page for all panels; the results stay for the next print.
    LumoPrint::print(painter, page);
}

void Wertungsblatt::paintPage(QRect rect)
{
    QPainter* p = pagePainter;
    if (!p || !p->isActive())
        return;
    const double pxX = pxPerMmX(p->device());
    const double pxY = pxPerMmY(p->device());
    const int W = rect.width();
    const int H = rect.height();

    // From here on coordinates count from the corner of the page rectangle; the restore at the end
    // takes the shift back.
    p->save();
    p->translate(rect.topLeft());
    p->setPen(thinPen(p));
    const int Hc = H - int(3.2 * pxX);
    const int hH = int(pxY * 8.3 * 1.1);

    const QString title = caption(2).toUpper();
    text(p, cell(0, 0, W / 2 - 1, hH - 1), kLeftTop, title, 18);
    text(p, cell(0, 0, W - 1, hH - 1), kRightTop, QString::number(getStartnummer()), 18);
    // The metrics come from the painter's current font, so this line depends on the font left set
    // by the two title texts above and has to stay behind them.
    const QFontMetrics big(p->font(), p->device());
    const int xT = int(1.1 * big.horizontalAdvance(title));
    const int avail = W - int(1.5 * big.horizontalAdvance(QStringLiteral("000"))) - xT;
    // The first of the three head columns gets a tenth more than a third, the other two share the
    // rest. With 900 pixels available: 330, then 285 and 285, so the columns start at xT, xT + 330
    // and xT + 615 and end at xT + 900.
    const int wa = int(1.1 * (avail / 3));
    const int wb = (avail - wa) / 2;
    const int columns[4] = { xT, xT + wa, xT + wa + wb, xT + wa + 2 * wb };

    WbInfo info;
    getInfo(info, nullptr);
    const QString lines[2][3] = {
        { info.kategorie, fieldValue(starter->WbName), info.verein },
        { info.wettbewerb, localeDate(info.datum) + QLatin1String(" / ") + info.ort, info.veranstalter },
    };
    const int bodyTop = int(1.2 * hH);
    for (int c = 0; c < 3; ++c) {
        text(p, cell(columns[c], 0, columns[c + 1] - 1, hH / 2), kLeft, lines[0][c], 10);
        // A long name or organiser wraps onto the blank strip above the body.
        const QRect second = cell(columns[c], hH / 2 + 1, columns[c + 1] - 1, 2 * (hH / 2) + 1);
        drawCellText(p, second, kLeft, lines[1][c], 10, false, false,
            cell(second.left(), second.top(), second.right(), bodyTop - 1));
    }

    // Above the foot strip, 3.5 rows of 4.15 mm stay free for the summary. It starts at the bottom
    // of this rectangle whichever body is painted, so neither body may draw below it.
    const QRect body = cell(0, bodyTop, W - 1, Hc - bodyTop - int(pxY * 4.15 * 3.5));
    // A start judged without an exercise list has neither codes nor a checksum.
    if (starter->u[0][0] == 0 && starter->Prufsumme == 0)
        paintFreeBody(body);
    else
        paintTableBody(body);
    paintSummary(cell(0, body.bottom(), W - 1, H - 1));

    // This line shares the height of the summary's last row. They stay apart because that row
    // begins three columns in from the left edge.
    text(p, cell(0, int(H - 1 - 3.2 * pxY), W - 1, H - 1), kLeftTop, QStringLiteral("VararazavIzida Wettkampfbüro"), 8);
    p->restore();
}

void Wertungsblatt::paintTableBody(QRect body)
{
    QPainter* p = pagePainter;
    const double pxX = pxPerMmX(p->device());
    const QPen thin = thinPen(p);
    const QPen thick = thickPen(p);
    const int bx1 = body.left();
    const int bx2 = body.right();
    const int by1 = body.top();
    const int rh = body.height() / 34;
    // The head row takes what the integer division leaves over, so the 33 rows below it end
    // exactly at the body's end. A height of 1000 gives rows of 29 and a head of 43, as 43 + 33 *
    // 29 = 1000.
    const int hh = body.height() - 33 * rh;
    // Rows 1 to 30 carry a number and an exercise; rows 0 and 31 hold just marks, and row 32 holds
    // the totals.
    auto rowTop = [=](int row) { return by1 + hh + row * rh; };
    auto rowCell = [&](int row, int left, int right) { return cell(left, rowTop(row), right, rowTop(row + 1) - 1); };
    const int endRows = rowTop(32);
    const int endTotals = rowTop(33);

    p->save();
    p->setPen(thick);
    p->drawLine(bx1, by1, bx2, by1);
    const int xL = bx1 + int(5 * pxX);
    p->setPen(thin);
    p->drawLine(xL - 1, by1, xL - 1, endRows);
    // Row -1 stands for the line under the head and row 31 for the one above the totals; these two
    // are thick.
    for (int row = -1; row < 32; ++row) {
        p->setPen(row == -1 || row == 31 ? thick : thin);
        p->drawLine(bx1, rowTop(row + 1), bx2, rowTop(row + 1));
    }
    p->setPen(thin);
    text(p, cell(bx1, by1, xL - 2, by1 + hh - 1), kCentre, caption(17), 8);
    for (int row = 1; row <= 30; ++row)
        text(p, rowCell(row, bx1, xL - 2), kCentre, QString::number(row), 8);

    const int xN = xL + int(11 * pxX);
    const int xText = int(xN + 1.5 * pxX);
    const int xE = xText + int(85 * pxX);
    const int xV = xE + int(8 * pxX);
    text(p, cell(xL, by1, xN - 1, by1 + hh - 1), kCentre, caption(18), 8);
    text(p, cell(xN, by1, xE - 1, by1 + hh - 1), kCentre, caption(19), 8);
    text(p, cell(xE, by1, xV - 1, by1 + hh - 1), kCentre, caption(20), 8);
    p->drawLine(xN, by1, xN, endRows);
    p->drawLine(xE, by1, xE, endRows);
    p->setPen(thick);
    p->drawLine(xV, by1, xV, endTotals);
    p->setPen(thin);

    QPtrList<Uebung_t*> exercises;
    getUebungList(exercises);
    // Exercise row - 1 goes beside number row. A skipped slot still uses up its line, so the marks
    // drawn later by row number stay level with their exercise.
    for (int row = 1; row <= 30 && row <= exercises.size(); ++row) {
        const Uebung_t* u = exercises.at(row - 1);
        if (u->Nr[0] == 0)
            continue; // a slot left empty between declared exercises
        text(p, rowCell(row, xL, xN - 1), kCentre, fieldValue(u->Nr), 8);
        drawExerciseText(p, rowCell(row, xText, xE - 1), fieldValue(u->Text), 8);
        text(p, rowCell(row, xE, xV - 1), kCentre, decimalText(u->Ziffer, 1), 8);
    }

    // Six groups of three columns, one column per jury. Inside a group no line parts the columns,
    // so their texts keep a little space to either side.
    const char groups[] = "T%XWSK";
    // Whole pixels, so up to 17 may stay unused at the right edge. Jury numbers count from 1:
    // group 2, jury 3 is column 2 * 3 + 3 - 1 = 8, counted from 0.
    const int cw = (bx2 - xV) / 18;
    const int pad = int(0.3 * pxX);
    auto columnCell = [&](int row, int g, int j) {
        const int left = xV + (g * 3 + j - 1) * cw;
        return rowCell(row, left + pad, left + cw - 1 - pad);
    };
    // A points text is wider than one column: the totals of T and % take two lines, jury 2 below
    // juries 1 and 3, each reaching half a column into the neighbours on the other line.
    auto pointsTotalCell = [&](int g, int j) {
        // With cw = 20 and no padding, jury 1 covers 0 to 29 and jury 3 covers 30 to 59 on the
        // upper line, jury 2 covers 10 to 49 on the lower. Juries 1 and 3 therefore meet without
        // overlapping, and the outer edges stay inside the group.
        const int group = xV + g * 3 * cw;
        const int left = group + (j - 1) * cw - (j > 1 ? cw / 2 : 0);
        const int right = group + j * cw + (j < kJuries ? cw / 2 : 0) - 1;
        const int middle = rowTop(32) + rh / 2;
        return j == 2 ? cell(left + pad, middle, right - pad, endTotals - 1)
                      : cell(left + pad, rowTop(32), right - pad, middle - 1);
    };
    for (int g = 0; g < 6; ++g) {
        for (int j = 1; j <= kJuries; ++j) {
            const int left = xV + (g * 3 + j - 1) * cw;
            text(p, cell(left + pad, by1, left + cw - 1 - pad, by1 + hh - 1), kCentre,
                QString::asprintf("%c%d", groups[g], j), 8);
        }
        if (g < 5) {
            p->setPen(thick);
            p->drawLine(xV + (g + 1) * 3 * cw, by1, xV + (g + 1) * 3 * cw, endTotals);
            p->setPen(thin);
        }
    }
    for (int j = 1; j <= kJuries; ++j) {
        const Wertung_t* w = panelResult(j);
        if (!w)
            continue;
        for (int row = 0; row < 32; ++row) {
            int count = 0;
            // The count is found by LFD, not by place in the array. Should an LFD occur twice, the
            // later entry replaces the earlier one; they are not added.
            for (const WertungTaktisch_t& t : w->taktisch)
                if (t.LFD == row)
                    count = t.CNT;
            const WertungMarks_t& m = zeilenMarks(w, row);
            // The order has to follow the letters in groups: T the tactical count, % the mark P,
            // then X, W, S, and O under K.
            const int values[6] = { count, m.P, m.X, m.W, m.S, m.O };
            for (int g = 0; g < 6; ++g)
                text(p, columnCell(row, g, j), kCentre, numberOrNothing(values[g]), 8);
        }
        text(p, pointsTotalCell(0, j), kCentre, pointsOrNothing(taktischSumme(w)), 8);
        text(p, pointsTotalCell(1, j), kCentre, pointsOrNothing(w->AbzugSchw), 8);
        // Groups 2 to 5 become the mark indexes 0 to 3. These totals are plain counts and fit one
        // column, unlike the two points totals above.
        for (int g = 2; g < 6; ++g)
            text(p, columnCell(32, g, j), kCentre, numberOrNothing(markSumme(w, g - 2)), 8);
    }
    p->restore();
}

void Wertungsblatt::paintFreeBody(QRect body)
{
    if (!panelResult(1) && !panelResult(2) && !panelResult(3))
        return;
    QPainter* p = pagePainter;
    const double pxX = pxPerMmX(p->device());
    const int bx1 = body.left();
    const int by1 = body.top();
    const int by2 = body.bottom();
    const int rr = body.height() / 30;
    const int m = int(1.5 * pxX);
    const int third = body.width() / 3;
    // With a body 960 wide and m = 10, third is 320, bw 299, lw 37 and vw 34. The values start 47
    // right of the block's edge and six of them end at 251, inside the block.
    const int bw = third - 2 * m - 1;
    const int lw = (bw + 1) / 8;
    const int vw = ((bw + 1) - 2 * m - 2 * lw) / 6;

    // The group labels reach up to the values and share one size, as do a block's mark labels,
    // which leave room for the counts beside them.
    p->save();
    const QStringList percentLabels = { QStringLiteral("10% :"), QStringLiteral("50% :"), QStringLiteral("100% :") };
    const QString labels[4] = { tr("Xe"), tr("Wellen"), tr("Striche"), tr("Kreise") };
    p->setFont(sizedFont(p, 10));
    const int percentSize = fittedPointSize(p, QRect(0, 0, lw + m, rr), kLeft, percentLabels, 10);
    const QFontMetrics tenPoint(p->font(), p->device());
    for (int k = 0; k < kJuries; ++k) {
        const Wertung_t* w = panelResult(k + 1);
        if (!w)
            continue;
        // A block's place follows from its panel number, so a missing jury 2 leaves the middle
        // third blank instead of moving jury 3 up.
        const int left = bx1 + m + k * (third - 1);
        const int right = left + bw;
        const int values = left + lw + m;
        auto line = [&](int n, int l, int r) { return cell(l, by1 + n * rr, r, by1 + (n + 1) * rr - 1); };
        if (k > 0)
            p->drawLine(left - m, by1, left - m, by2);

        int n = 0;
        text(p, line(n, left, right), kCentre, tr("Jury %1").arg(w->Gericht), 10, true);
        n += 2;
        text(p, line(n, left, right), kLeft, caption(22) + QLatin1Char(':'), 10, true);
        // Values six to a line, from the line of their label on; answers the last line used.
        auto valueLines = [&](int first, const QList<int>& points) {
            int last = first;
            for (int i = 0; i < points.size(); ++i) {
                last = first + i / kPerLine;
                const int x = values + (i % kPerLine) * vw;
                // The leading blank keeps neighbouring values apart.
                text(p, line(last, x, x + vw - 1), kRight, QLatin1Char(' ') + pointsText(points.at(i)), 10);
            }
            return last;
        };
        static const int percents[3] = { 10, 50, 100 };
        for (int i = 0; i < 3; ++i) {
            const int pc = percents[i];
            n += 2;
            text(p, line(n, left, values - 1), kLeft, percentLabels.at(i), percentSize);
            // Hand-scored starts keep the deducted points as one 16-bit value in X and W.
            QList<int> points;
            // In these starts P tells which percentage a row belongs to, and rows with another P
            // are not listed. X = 1 and W = 44 give 256 + 44 = 300 hundredths.
            for (int row = 0; row < Wertung_t::ExerciseRows; ++row)
                if (w->marks[row].P == pc)
                    points.append((w->marks[row].X << 8) | w->marks[row].W);
            n = valueLines(n, points);
        }
        n += 2;
        text(p, line(n, left, right), kLeft, caption(38), 10, true);
        text(p, line(n, left, right), kRight, pointsText(w->AbzugSchw), 10, true);

        n += 2;
        text(p, line(n, left, right), kLeft, tr("Taktisch:"), 10, true);
        QList<int> tactical;
        for (const WertungTaktisch_t& t : w->taktisch)
            if (t.PKT != 0)
                tactical.append(t.PKT);
        // Without tactical points the sum stands beside its label. Otherwise the values begin one
        // line lower and the sum goes to the right edge of their last line.
        if (!tactical.isEmpty())
            n = valueLines(n + 1, tactical);
        text(p, line(n, left, right), kRight, pointsText(taktischSumme(w)), 10, true);

        n += 2;
        text(p, line(n, left, right), kLeft, caption(24) + QLatin1Char(':'), 10, true);
        const WertungMarks_t& a = w->marks[Wertung_t::StartGroup];
        static const char* const factors[4] = { "* 0,2 =", "* 0,5 =", "* 1,0 =", "* 2,0 =" };
        // Hundredths per mark, in the order of labels, factors and counts; the factor texts are
        // separate strings and must be changed along with these. Three marks at "* 0,5 =" give 3 *
        // 50 = 150 hundredths.
        static const int weights[4] = { 20, 50, 100, 200 };
        const int counts[4] = { a.X, a.W, a.S, a.O };
        int countWidth = 0;
        for (int c : counts)
            countWidth = qMax(countWidth, tenPoint.horizontalAdvance(QLatin1Char(' ') + QString::number(c)));
        // Bold text was drawn since the plain font was last set, so it is set again before the
        // label size is fitted. The labels get what the widest count leaves of two value widths.
        p->setFont(sizedFont(p, 10));
        const int markLabelSize
            = fittedPointSize(p, QRect(0, 0, 2 * vw - countWidth, rr), kLeft, QStringList(labels, labels + 4), 10);
        for (int i = 0; i < 4; ++i) {
            ++n;
            text(p, line(n, values, values + 2 * vw - 1), kLeft, labels[i], markLabelSize);
            text(p, line(n, values, values + 2 * vw - 1), kRight, QString::number(counts[i]), 10);
            text(p, line(n, values + 2 * vw, values + 4 * vw - 1), kCentre, QLatin1String(factors[i]), 10);
            text(p, line(n, values + 4 * vw, values + 6 * vw - 1), kRight, pointsText(counts[i] * weights[i]), 10);
        }
        n += 2;
        text(p, line(n, left, right), kLeft, caption(37), 10, true);
        text(p, line(n, left, right), kRight, pointsText(w->AbzugAusf), 10, true);
    }
    p->restore();
}

void Wertungsblatt::paintSummary(QRect area)
{
    const Wertung_t* panels[kJuries] = { panelResult(1), panelResult(2), panelResult(3) };
    int juries = 0;
    int last = 0; // the highest panel printed
    for (int j = 1; j <= kJuries; ++j)
        if (panels[j - 1]) {
            ++juries;
            last = j;
        }
    if (juries == 0)
        return;
    QPainter* p = pagePainter;
    const double pxX = pxPerMmX(p->device());
    const int sx1 = area.left();
    const int sy1 = area.top();
    const int sy2 = area.bottom();
    const int m = int(1.5 * pxX);
    // The width is one column for the first caption, then for each of three panels a column of
    // names, one of labels and 0.4 of a column for values: 1 + 3 * 2.4 = 8.2. The four margins
    // stand on both sides of the two dividing lines.
    const int cw = int((area.width() - 4 * m) / 8.2);
    const int rs = area.height() / 6;
    auto rowCell = [&](int row, int left, int width) { return QRect(left, sy1 + row * rs, width, rs); };

    p->save();
    // The return above makes sure that a panel is found, so the dereference can't hit the end of
    // the array. This panel also supplies the Obmann for the whole sheet.
    const Wertung_t* first = *std::find_if(panels, panels + kJuries, [](const Wertung_t* w) { return w; });
    text(p, rowCell(0, sx1, cw), kLeft, caption(29), 8);
    text(p, rowCell(1, sx1, cw), kLeft, fieldValue(first->Obmann), 8);

    const QString labels[5]
        = { tr("+ takt. Punkte:"), tr("- Abz. Schwierigkeit:"), tr("- Abz. Ausführung:"), caption(40), caption(39) };
    const int vw = int(0.4 * cw) + 1;
    // An absent starter rode nothing: its panels' results and the final one name the absence, as
    // the result list does, instead of the submitted points.
    StartErgebnisList_t absence = StartErgebnisList_t();
    // The 0 passed in comes back when there is no absence, so a value other than 0 below means an
    // absence code. The entry is otherwise empty and exists because pointsText takes a list entry.
    absence.Ergebnis = WertungListeDB::absencePoints(WertungListeDB::sheetResult(wertungen), 0);
    const QString absenceText = absence.Ergebnis != 0 ? StartErgebnisList::pointsText(0, &absence) : QString();
    QString values[kJuries][5];
    qint64 total = 0;
    for (int i = 0; i < kJuries; ++i) {
        const Wertung_t* w = panels[i];
        if (!w)
            continue;
        const int tactical = taktischSumme(w);
        const int result = wertungErgebnis(w);
        // The fourth value is the net deduction: 500 for difficulty and 1200 for execution less
        // 300 tactical points give 1400 hundredths.
        const int v[5] = { tactical, w->AbzugSchw, w->AbzugAusf, w->AbzugSchw + w->AbzugAusf - tactical, result };
        for (int row = 0; row < 5; ++row)
            values[i][row] = pointsText(v[row]);
        // Just the result row is replaced; the panel's points and deductions are printed as
        // stored.
        if (!absenceText.isEmpty())
            values[i][4] = absenceText;
        // The sum is 64 bits wide and covers the panels present. Results of 6600 and 6700 from
        // panels 1 and 3 go to panelMean as 13300 with juries = 2, although last is 3, so a
        // missing panel doesn't count as 0.
        total += result;
    }
    // Labels and values keep one size each over all juries, the largest at which the widest
    // fits; a label keeps a little space before its value.
    const QRect labelCell = rowCell(0, sx1, cw + 1 - m / 2);
    p->setFont(sizedFont(p, 8));
    const int labelSize = fittedPointSize(p, labelCell, kRight, QStringList(labels, labels + 5), 8);
    QStringList allValues;
    for (int i = 0; i < kJuries; ++i)
        if (panels[i])
            allValues += QStringList(values[i], values[i] + 5);
    p->setFont(sizedFont(p, 10));
    const int valueSize = fittedPointSize(p, rowCell(0, sx1, vw), kRight, allValues, 10);

    // Each panel in the place of its number, those before it left empty where they gave nothing.
    int x = sx1 + cw - 1;
    // Runs to the highest panel present: with panels 1 and 3 the second place is passed over
    // empty, with panel 1 alone the loop ends after it.
    for (int i = 0; i < last; ++i) {
        const Wertung_t* w = panels[i];
        if (w) {
            const QString jury = QString::number(i + 1);
            text(p, rowCell(0, x, cw + 1), kLeft, withoutColon(caption(27)) + jury, 8);
            text(p, rowCell(1, x, cw + 1), kLeft, fieldValue(w->Ansager), 8);
            text(p, rowCell(3, x, cw + 1), kLeft, withoutColon(caption(28)) + jury, 8);
            text(p, rowCell(4, x, cw + 1), kLeft, fieldValue(w->Schreiber), 8);
        }
        x += cw + 1;
        if (w)
            for (int row = 0; row < 5; ++row)
                text(p, labelCell.translated(x - sx1, row * rs), kRight, labels[row], labelSize);
        x += cw + 1;
        if (w)
            for (int row = 0; row < 5; ++row)
                text(p, rowCell(row, x, vw), kRight, values[i][row], valueSize);
        x += vw + m;
        // The dividing line covers five rows, because the sixth holds the final result, whose
        // columns don't follow the panels.
        if (i < 2) {
            p->drawLine(x, sy1, x, sy1 + 5 * rs);
            x += m;
        }
    }

    // The final result by the result list's rule, so that the signed sheet shows what the list ranks.
    const QString bottom[5] = { caption(43), pointsText(starter->aufgestellt), QString(), caption(33),
        absenceText.isEmpty() ? pointsText(WertungListeDB::panelMean(total, juries)) : absenceText };
    // Each text ends a little before the next column, so that caption and value stay apart.
    for (int c = 0; c < 5; ++c)
        text(
            p, cell(sx1 + (3 + c) * cw, sy1 + 5 * rs, sx1 + (4 + c) * cw - 1 - m / 2, sy2), kLeft, bottom[c], 10, true);
    // Drops the fonts set for fitting, so paintPage draws its foot line with the painter as it was
    // before the summary.
    p->restore();
}
