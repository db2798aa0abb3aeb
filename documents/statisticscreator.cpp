/*
 * Paints the jury statistics straight onto a painter, three blocks to a page. paint takes the list
 * from the selector made by optionsWidget, so that must have been called first; it then walks
 * through the entries, placing category titles and starters, and hands each starter's rectangle to
 * paintStart. There countPanel condenses each panel's result into sums, barRect turns them into
 * bars on scales shared by the panels, and a Wertungsbogen supplies the correlations below the
 * chart. Read errors are collected over all blocks and shown once at the end.
 */
#include "statisticscreator.h"

#include "presentdisziselector.h"

#include "core/lumohelpers.h"
#include "core/recordfield.h"
#include "core/vararazavizidadb.h"
#include "scoring/lumoprint.h"
#include "scoring/startergebnislist.h"
#include "scoring/wertungsbogen.h"

#include <QDebug>
#include <QMessageBox>
#include <QPainter>
#include <algorithm>

namespace {

// Counts of one panel's result; all zero for a panel without one.
struct PanelCounts
{
    int marks[4] = { 0, 0, 0, 0 }; // X, W, S, O
    int counts[3] = { 0, 0, 0 }; // exercises at 10, 50 and 100 %
    // These sums stay whole numbers and become text through punkteToText only when they are drawn.
    int ausf = 0;
    int schw = 0;
    int takt = 0;
    // Tells a panel that gave nothing but zeros, whose zeros are written, from a panel without a
    // result.
    bool present = false;
};

// Null stands for a panel without a result and gives zeros with present unset.
PanelCounts countPanel(const Wertung_t* w)
{
    PanelCounts c;
    if (!w)
        return c;
    c.present = true;
    for (int row = 0; row < Wertung_t::MarkGroups; ++row) {
        const WertungMarks_t& m = w->marks[row];
        c.marks[0] += m.X;
        c.marks[1] += m.W;
        c.marks[2] += m.S;
        c.marks[3] += m.O;
        // The marks are summed over every group, but only the exercise rows have a percentage to
        // count.
        if (row >= Wertung_t::ExerciseRows)
            continue;
        // Any other percentage is counted in none of the three columns.
        if (m.P == 10)
            ++c.counts[0];
        else if (m.P == 50)
            ++c.counts[1];
        else if (m.P == 100)
            ++c.counts[2];
    }
    c.ausf = w->AbzugAusf;
    c.schw = w->AbzugSchw;
    for (const WertungTaktisch_t& t : w->taktisch)
        c.takt += t.PKT;
    return c;
}

// Writes text upwards, starting at offset in the system turned at the bar's right edge on the base line.
void drawUpwards(QPainter* painter, const QPoint& origin, const QList<QPair<QPoint, QString>>& texts)
{
    // After the turn x runs up the page and y runs to the right, so the point (30, -30) lies 30
    // units above the base line and 30 left of the bar's right edge. The painter's state is
    // restored for the drawing that follows.
    painter->save();
    painter->translate(origin);
    painter->rotate(-90);
    for (const auto& t : texts)
        painter->drawText(t.first, t.second);
    painter->restore();
}

} // namespace

StatisticsCreator::StatisticsCreator(VararazavIzidaDB* dbArg, ReglementDB* reglementArg, int wettkampfIdArg)
    : LumoDocCreator(dbArg, reglementArg, wettkampfIdArg)
{ }

StatisticsCreator::~StatisticsCreator() = default;

void StatisticsCreator::setWettkampf(int id)
{
    LumoDocCreator::setWettkampf(id);
    // paint takes the entries from the selector but the title and results by wettkampfId, so both
    // must change together.
    if (disziSelector)
        disziSelector->setWettkampf(id);
}

QString StatisticsCreator::title()
{
    return tr("Jury Statistik");
}

QWidget* StatisticsCreator::optionsWidget(QWidget* parent)
{
    // The pointer clears itself when the options' parent deletes the selector, and the next call
    // then builds a new one.
    if (!disziSelector) {
        disziSelector = new PresentDisziSelector(parent, db, reglement, wettkampfId, true);
        options = disziSelector.data();
    }
    return disziSelector;
}

int StatisticsCreator::supportedOutputs()
{
    return 7;
}

QRect StatisticsCreator::barRect(int left, int width, int value, int scale, int baseLine, int top)
{
    if (value < 0)
        return QRect();
    // The product of value and span is formed in 64 bits, so large values do not overflow; a scale
    // below 1 counts as 1 and cannot divide by zero.
    const qint64 span = qMax(0, baseLine - top);
    const qint64 height = qint64(qMin(value, qMax(1, scale))) * span / qMax(1, scale);
    return QRect(QPoint(left, int(baseLine - 1 - height)), QPoint(left + width - 1, baseLine - 2));
}

bool StatisticsCreator::paint(QPainter* painter)
{
    if (!painter || !painter->device())
        return false;
    // Device units per millimetre.
    const double mmX = painter->device()->logicalDpiX() / 25.4;
    // Device units of line height per point of font size, a little more than the point itself: at
    // 254 dpi a 12 point line takes int(12 * 4.15) = 49 units.
    const double ptScale = painter->device()->logicalDpiY() / 25.4 * 0.415;
    if (!disziSelector) {
        showMessage(tr("Creator nicht instanziiert!"), QMessageBox::Critical);
        return false;
    }
    setPagePen(painter);

    StartErgebnisList list;
    list.setAutoDelete(true);
    disziSelector->getErgebnisListe(list, QString());
    // With currentID -1 the entries stay in the order the selector delivered them.
    if (disziSelector->currentID() != -1)
        list.sortByStartnummer();
    if (list.isEmpty()) {
        showMessage(tr("Die Ergebnisliste ist noch leer!"), QMessageBox::Critical);
        return false;
    }
    WettkampfEintrag_t wettkampf;
    if (!db || !db->getWettkampfByID(&wettkampf, wettkampfId)) {
        showMessage(tr("Wettkampfdaten nicht gefunden!"), QMessageBox::Critical);
        return false;
    }
    const QString titleLine = competitionLine(wettkampf);
    qDebug().noquote() << titleLine << list.count() << "Wertungen";

    LumoPrint page;
    int pageNo = 0;
    QRect p;
    if (!page.startPage(painter, &pageNo, &p))
        return false;
    const int gap = int(10 * mmX);
    // A block is a third of the page less a gap of 10 mm: a page 3000 units high with a gap of 100
    // gives n = 900 and blocks at 0, 1000 and 2000.
    const int n = int((p.bottom() - p.top() + 1) / 3 - 10 * mmX);
    QRect r(QPoint(p.left(), p.top()), QPoint(p.right(), p.top() + n - 1));
    const QFont font = painter->font();
    QStringList unread;

    for (const StartErgebnisList_t* e : qAsConst(list)) {
        if (e->Startnummer < 0)
            continue;
        if (e->Startnummer == 0) {
            // A title needs a fresh page unless the current one is still unused; the rectangle
            // starts without height and gets one line below.
            if (r.top() > n) {
                page.newPage(&pageNo, &p);
                r = QRect(QPoint(p.left(), p.top()), QPoint(p.right(), p.top() - 1));
            }
            QFont f(font);
            f.setPointSize(14);
            painter->setFont(f);
            const int h14 = int(14 * ptScale);
            r.setBottom(r.top() + h14 - 1);
            // A long name and place wrap within the page instead of running off both of its edges.
            r.translate(0, qMax(h14, LumoPrint::drawWrappedText(painter, r, Qt::AlignHCenter, titleLine)));
            LumoPrint::drawWrappedText(painter, r, Qt::AlignHCenter, StartErgebnisList::disziText(e));
            // Putting the rectangle at the foot of the page leaves no room for a block, so the
            // next starter opens a new page and the title stands alone on its own.
            r.moveTop(p.bottom());
            continue;
        }
        // Less than a block's height is left, so this starter begins the next page.
        if (p.bottom() - r.top() < n) {
            page.newPage(&pageNo, &p);
            r = QRect(QPoint(p.left(), p.top()), QPoint(p.right(), p.top() + n - 1));
        } else if (r.top() > p.top()) {
            r.setLeft(p.left());
            r.setRight(p.right());
            // The integer division finds how many blocks are done, whatever the name line added.
            // With n = 900, gap 100 and h12 = 50 the first block leaves the top at 0 + 100 + 900 =
            // 1000; 1000 / 900 = 1, and the second block starts at 1 * 1000.
            r.setTop(int(p.top() + ((r.top() - p.top()) / n) * (n + gap)));
            r.setBottom(r.top() + n - 1);
        }
        QFont f(font);
        f.setPointSize(12);
        painter->setFont(f);
        const int h12 = int(12 * ptScale);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignTop,
            QString::number(e->Startnummer) + QStringLiteral("   ") + fieldValue(e->WbName));
        // Only the top moves, so the name's two lines are taken from the block's height and its
        // bottom stays where it was.
        r.setTop(r.top() + 2 * h12);
        paintStart(painter, r, e, ptScale, unread);
        r.translate(0, n);
    }
    painter->setFont(font);
    // A start whose results could not be read is no start without results.
    if (!unread.isEmpty())
        showMessage(unread.join(QString()), QMessageBox::Critical);
    return true;
}

// Draws from top to bottom: the bars, their labels under the base line yb, then up to three
// correlation tables. Widths are counted in units u of a 48th of the block, text heights in g.
void StatisticsCreator::paintStart(
    QPainter* painter, const QRect& rect, const StartErgebnisList_t* entry, double ptScale, QStringList& unread)
{
    const int wbId = entry->WbID;
    QFont f(painter->font());
    f.setPointSize(10);
    painter->setFont(f);
    const int x1 = rect.left();
    const int y1 = rect.top();
    const int w = rect.width();
    const int u = w / 48;
    const int g = int(10 * ptScale);
    // Leaves four text lines and six units below the base line; the tables need four lines and
    // five units of it.
    const int yb = y1 + rect.height() - 6 * u - 4 * g;

    // The panels the result list counts, as the judges' sheet prints them; an absent start was not
    // judged and shows none, as it has no judges' sheet.
    WertungList results;
    if (!db->getCountedResults(results, wbId, wettkampfId)) {
        unread << tr("Die Wertungen von Starter '%1' konnten nicht gelesen werden: %2<br>")
                      .arg(QString::number(entry->Startnummer), db->lastError.toHtmlEscaped());
        // Cleared so that neither the bars nor the pairs further down use results of a failed
        // read.
        results.clear();
    } else if (WertungListeDB::isAbsent(WertungListeDB::sheetResult(results))) {
        results.clear();
    }
    // A panel's number is its place, so panel 3 stays the third bar even if panel 2 is missing.
    // Numbers outside 1 to 3 have no place and get no bars.
    PanelCounts panels[3];
    for (const Wertung_t* w : qAsConst(results))
        if (w->Gericht >= 1 && w->Gericht <= 3)
            panels[w->Gericht - 1] = countPanel(w);

    // Marks, percentage counts and deductions each have a scale of their own, shared by all panels
    // so that their bars can be compared. Starting at 1 keeps a chart of zeros from having scale
    // 0.
    int mD = 1, mP = 1, mA = 1;
    for (const PanelCounts& c : panels) {
        for (int m : c.marks)
            mD = qMax(mD, m);
        for (int k : c.counts)
            mP = qMax(mP, k);
        if (!c.present)
            continue;
        // The tactical sums share the deductions' scale, so their bars stay inside the chart.
        mA = qMax(mA, qMax(c.ausf, qMax(c.schw, c.takt)));
    }

    static const char* const labels[] = { "X", "W", "|", "O", "10%", "50%", "100%", "Ausf", "Schw", "Takt" };
    // Left edges in units u. Each group has three bars of one unit, so the last one ends at 44 + 3
    // = 47 of 48.
    static const int lefts[] = { 2, 6, 10, 14, 21, 25, 29, 36, 40, 44 };
    for (int group = 0; group < 10; ++group) {
        const int left = x1 + lefts[group] * u;
        const int labelX = group < 4 ? left + u : group < 7 ? left + u - u / 2 : left + u / 2;
        painter->drawText(QPoint(labelX, yb - 1 + g), QString::fromLatin1(labels[group]));
        // The deductions and tactical points get only their labels here; their bars follow panel
        // by panel below.
        if (group >= 7)
            continue;
        for (int i = 0; i < 3; ++i) {
            const int value = group < 4 ? panels[i].marks[group] : panels[i].counts[group - 4];
            const QRect bar = barRect(left + i * u, u, value, group < 4 ? mD : mP, yb, y1);
            painter->drawRect(bar);
            if (panels[i].present)
                drawUpwards(painter, QPoint(bar.left() + u, yb - 1), { { QPoint(30, -30), QString::number(value) } });
        }
    }
    for (int i = 0; i < 3; ++i) {
        const int ausfLeft = x1 + 36 * u + i * u;
        // A panel without a result gets a stroke on the base line in place of each of its three
        // bars.
        if (!panels[i].present) {
            for (int group = 0; group < 3; ++group) {
                const int left = ausfLeft + 4 * group * u;
                painter->drawLine(left, yb - 1, left + u - 1, yb - 1);
            }
            continue;
        }
        const PanelCounts& c = panels[i];
        painter->drawRect(barRect(ausfLeft, u, c.ausf, mA, yb, y1));
        painter->drawRect(barRect(ausfLeft + 4 * u, u, c.schw, mA, yb, y1));
        const QRect takt = barRect(ausfLeft + 8 * u, u, c.takt, mA, yb, y1);
        // A negative tactical sum has no bar, and its number is left out below as well.
        if (!takt.isNull())
            painter->drawRect(takt);
        // All three texts share one turned system; steps of 4 * u in y move to the next group, as
        // the bars do.
        QList<QPair<QPoint, QString>> texts { { QPoint(30, -30), QString::fromLatin1(punkteToText(c.ausf)) },
            { QPoint(30, 4 * u - 30), QString::fromLatin1(punkteToText(c.schw)) } };
        if (c.takt >= 0)
            texts.append({ QPoint(30, 8 * u - 30), QString::fromLatin1(punkteToText(c.takt)) });
        drawUpwards(painter, QPoint(ausfLeft + u, yb - 1), texts);
    }

    Starter_t starter = Starter_t();
    db->getStarterByID(starter, wbId);
    Wertungsbogen sheet(db, &starter, nullptr, nullptr);
    sheet.setWertungen(results);
    QList<Korrelation_t> records;
    sheet.getKorrelation(records);
    // The records come pair by pair in the order of the list, which holds the panels by number.
    QVector<QPair<int, int>> pairs;
    // Panels 1, 2 and 3 give 1 - 2, 1 - 3 and 2 - 3; panels 1 and 3 alone give just 1 - 3.
    for (int i = 0; i < results.count(); ++i)
        for (int j = i + 1; j < results.count(); ++j)
            pairs.append({ results.at(i)->Gericht, results.at(j)->Gericht });
    const auto pairText = [&pairs](int k) {
        const QPair<int, int> pair = pairs.value(k);
        return QStringLiteral("%1 - %2:").arg(pair.first).arg(pair.second);
    };
    // A single pair leaves room for a second table with the remainder to 1: a correlation of 0.8
    // is shown beside 0.2.
    if (records.size() == 1) {
        const Korrelation_t& k = records.first();
        records.append(Korrelation_t { 1 - k.X, 1 - k.W, 1 - k.S, 1 - k.O, 1 - k.P });
    }
    const int columnWidth = w / 3 - 1;
    // The length of a full bar: it begins four units into the column and ends one unit before the
    // next.
    const int length = columnWidth + 1 - 5 * u;
    static const char* const rowLabels[] = { "X", "W", "|", "O", "%" };
    for (int k = 0; k < qMin(3, records.size()); ++k) {
        const int left = x1 + k * columnWidth;
        // Two panels: their pair, then its complement.
        const bool complement = k == 1 && pairs.size() == 1;
        const QString heading = (complement ? QStringLiteral("FEHL-Korrelation ") : QStringLiteral("Korrelation "))
            + pairText(complement ? 0 : k);
        painter->drawText(QPoint(left + 2 * u, yb - 1 + 3 * g), heading);
        const Korrelation_t& rec = records.at(k);
        const double values[] = { rec.X, rec.W, rec.S, rec.O, rec.P };
        for (int row = 0; row < 5; ++row) {
            const int top = yb - 1 + 4 * g + row * u;
            const int bottom = top + u - 1;
            painter->drawText(QPoint(left + 3 * u, bottom - 30), QString::fromLatin1(rowLabels[row]));
            const QRect bar(left + 4 * u, top, int(length * values[row]), u);
            painter->drawRect(bar);
            const QString text = QString::asprintf("%3.1f%%", 100 * values[row]);
            // A short bar has its figure to the right of it; from 75 % on there may be no room
            // left there, so the figure goes inside.
            if (values[row] < 0.75)
                painter->drawText(QPoint(bar.right() + 30, bottom - 30), text);
            else
                painter->drawText(bar, Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }
    painter->setFont(f);
}
