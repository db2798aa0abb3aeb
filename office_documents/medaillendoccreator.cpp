/*
 * Paints a medal overview of one competition: first a grid of starter counts by discipline, sex
 * and age class with totals and the athletes who start more than once, then a page with the medals
 * needed per category. paint() does this in one pass over the page, moving a row rectangle R
 * downwards that its helper lambdas read by reference. The result lists read for the grid are
 * gathered in one list, headers included, and that list in its reading order drives both the
 * totals and the medal table.
 */
#include "medaillendoccreator.h"

#include "core/lumohelpers.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "scoring/lumoprint.h"
#include "scoring/startergebnislist.h"

#include <QHash>
#include <QMessageBox>
#include <QPainter>
#include <QSet>

namespace {

// Sets the row order of the grid and, through the gathered list, the order of the medal table. The
// vertical rules in paint() are sized for these six disciplines with two sexes each.
const int disziplinArten[] = { 1, 2, 4, 5, 6, 7 };

// The first word of a rule-book name: up to the first comma or blank.
QString firstWord(const char* name, int size)
{
    const QString text = fromUtf8OrLatin1(name, size);
    // Starts at the full length, so a name with neither separator is returned whole. Otherwise the
    // earlier one wins: "Elite, offen" gives "Elite".
    int end = text.size();
    for (QChar c : { QLatin1Char(' '), QLatin1Char(',') }) {
        const int at = text.indexOf(c);
        if (at >= 0)
            end = qMin(end, at);
    }
    return text.left(end);
}

// The male name of age class ak in a rule-book list; null when the list does not hold the class.
QString akName(const QPtrList<Altersklasse_t*>& list, int ak)
{
    for (const Altersklasse_t* a : list) {
        if (a && a->ak == ak)
            return firstWord(a->nameM, int(sizeof(a->nameM)));
    }
    return QString();
}

} // namespace

MedaillenDocCreator::MedaillenDocCreator(VararazavIzidaDB* dbArg, ReglementDB* reglementArg, int wettkampfIdArg)
    : LumoDocCreator(dbArg, reglementArg, wettkampfIdArg)
{ }

QString MedaillenDocCreator::title()
{
    return tr("Medaillenübersicht");
}

int MedaillenDocCreator::supportedOutputs()
{
    return OutputPrint | OutputPreview | OutputPdf;
}

QString MedaillenDocCreator::akLabel(int ak)
{
    // Classes 1 to 4 need no rule book: class 1 gives U9, class 4 gives U15.
    if (ak <= 4)
        return QStringLiteral("U%1").arg(2 * ak + 7);
    // Stays null until a class is found, which is what both the second lookup and the fallback
    // test. Without a rule book, class 7 is labelled with its number.
    QString label;
    if (reglement) {
        QPtrList<Altersklasse_t*> classes;
        reglement->getAltersklassen(classes, 4, 0);
        label = akName(classes, ak);
        // The 4er list need not hold every class; the column still belongs to its own class.
        if (label.isNull()) {
            reglement->getAltersklassen(classes, 0, ak);
            label = akName(classes, ak);
        }
    }
    return label.isNull() ? tr("AK %1").arg(ak) : label;
}

bool MedaillenDocCreator::paint(QPainter* painter)
{
    if (!painter || !painter->device())
        return false;
    WettkampfEintrag_t wettkampf;
    if (!db || !db->getWettkampfByID(&wettkampf, wettkampfId)) {
        showMessage(tr("Wettkampfdaten nicht gefunden!"), QMessageBox::Critical);
        return false;
    }

    const QPaintDevice* device = painter->device();
    const double mmY = device->logicalDpiY() / 25.4;
    const auto lineHeight = [mmY](int points) { return int(points * mmY * 0.415); };
    const int h10 = lineHeight(10);
    const int h14 = lineHeight(14);
    const int N = int(h10 * 1.5);

    // Every way out from here on has to restore the painter, as the failed page start below does.
    painter->save();
    setPagePen(painter);

    LumoPrint page;
    int pageNo = 0;
    QRect P;
    if (!page.startPage(painter, &pageNo, &P)) {
        painter->restore();
        return false;
    }
    const auto setFont
        = [painter](int points, bool bold) { painter->setFont(LumoPrint::sizedFont(painter, points, bold)); };
    QRect R = LumoPrint::cell(P.left(), P.top(), P.right(), P.top() + h14 - 1);
    // startPage() updates P, and R moves to the new top while keeping its height and horizontal
    // position. If no page can be started, R stays where it is and painting goes on there.
    const auto pageBreak = [&]() {
        if (page.startPage(painter, &pageNo, &P))
            R.moveTop(P.top());
    };
    // Reads R at the time of the call, so the same call gives a cell in the current row after each
    // translate().
    const auto box = [&R](int left, int width) { return LumoPrint::cell(left, R.top(), left + width - 1, R.bottom()); };
    // Without a rule book a start counts as one athlete.
    const auto athletesPerStart = [this](int diszi) { return reglement ? getSportlerAnzahl(diszi) : 1; };

    // First page: the starters of every category.
    setFont(14, false);
    // A name wider than the page goes on in further lines, and what follows moves down.
    const int headingHeight = LumoPrint::drawFittedText(painter, R, Qt::AlignHCenter | Qt::AlignTop,
        competitionText(wettkampf, tr("Übersicht") + QStringLiteral("  %1")), 14,
        LumoPrint::cell(R.left(), R.top(), R.right(), P.bottom()));
    R.translate(0, qMax(h14, headingHeight));
    painter->drawText(R, Qt::AlignHCenter | Qt::AlignTop, competitionText(wettkampf, QStringLiteral("%3   %2")));
    R.translate(0, 3 * h14);
    setFont(10, true);
    painter->drawText(R, Qt::AlignLeft | Qt::AlignTop, tr("Starter pro Disziplin:"));
    R.translate(0, 2 * h10);

    const int W = P.width();
    const int M = W / 5;
    const int Q = (W - M) / 8;
    // Column 0 holds the sex, 1 to 7 the age classes; each begins on the last pixel of the one before.
    const auto columnLeft = [&P, M, Q](int column) { return P.left() + M + column * (Q - 1); };
    for (int ak = 1; ak <= 7; ++ak) {
        const int left = columnLeft(ak);
        painter->drawText(box(left, Q), Qt::AlignHCenter | Qt::AlignTop, akLabel(ak));
        // Drawn in advance down through the twelve rows still to come. R has the height of a 14
        // point line here, so 13 heights reach just past the last row; more rows would need longer
        // rules.
        painter->drawLine(left, R.top(), left, R.bottom() + 13 * R.height());
    }
    setFont(10, false);
    R.translate(0, N);

    StartErgebnisList collected;
    collected.setAutoDelete(true);
    int categories = 0;
    int starters = 0;
    QPtrList<Disziplin_t*> noDisziplinen;
    const QPtrList<Disziplin_t*>& disziplinen = reglement ? reglement->getDisziplinen() : noDisziplinen;
    for (int diszi : disziplinArten) {
        painter->drawLine(P.left(), R.top(), P.right(), R.top());
        for (const Disziplin_t* d : disziplinen) {
            if (d && d->art == diszi) {
                painter->drawText(box(P.left(), M), Qt::AlignRight | Qt::AlignVCenter,
                    fromUtf8OrLatin1(d->name, int(sizeof(d->name))));
                break;
            }
        }
        for (int sex = 1; sex <= 2; ++sex) {
            painter->drawText(box(columnLeft(0), Q), Qt::AlignCenter, QString(QLatin1Char(sexToChar(sex))));
            for (int ak = 1; ak <= 7; ++ak) {
                StartErgebnisList list;
                list.setAutoDelete(true);
                // A category that cannot be read or has no entries leaves its cell blank and does
                // not count as a category.
                if (!db->getDisziErgebnisListe(list, wettkampfId, diszi, ak, sex, QString()) || list.isEmpty())
                    continue;
                // The list also carries entries that are not starters, such as the headers used on
                // the second page; a positive start number tells them apart.
                int count = 0;
                for (const StartErgebnisList_t* e : qAsConst(list))
                    count += e && e->Startnummer > 0 ? 1 : 0;
                // The entries now belong to collected. Automatic deletion is switched off before
                // clearing, otherwise list would delete the entries that collected still points
                // to.
                collected.append(list);
                list.setAutoDelete(false);
                list.clear();
                painter->drawText(box(columnLeft(ak), Q), Qt::AlignCenter, QString::number(count));
                starters += count;
                ++categories;
            }
            R.translate(0, N);
        }
    }
    collected.setDisziTexts(reglement);

    // Totals: an athlete counts once, each further start of theirs once more as a double start.
    QSet<int> athletes;
    // Holds one item per further start, so an athlete with three starts is in athletes once and in
    // here twice.
    QList<int> repeated;
    for (const StartErgebnisList_t* e : qAsConst(collected)) {
        if (!e || e->Startnummer <= 0)
            continue;
        Starter_t sheet = Starter_t();
        // A starter without a readable sheet has already been counted among the starters but adds
        // no athletes.
        if (!db->getStarterByID(sheet, e->WbID))
            continue;
        // A sheet has up to six rider slots; an id of 0 or below is an empty one.
        for (int i = 0; i < 6; ++i) {
            const int id = sheet.slot(i);
            if (id <= 0)
                continue;
            if (athletes.contains(id))
                repeated.append(id);
            else
                athletes.insert(id);
        }
    }
    R.translate(0, 2 * N);
    setFont(10, true);
    painter->drawText(box(P.left(), M), Qt::AlignLeft | Qt::AlignTop, tr("totale Summen:"));
    setFont(10, false);
    R.translate(0, N);
    const QList<QPair<QString, int>> totals { { tr("Disziplinen:"), categories }, { tr("Starter:"), starters },
        { tr("Sportler:"), athletes.size() }, { tr("Doppelstarter:"), repeated.size() } };
    // The row for the first total was already reached above, so the step down is left out once.
    for (int i = 0; i < totals.size(); ++i) {
        if (i > 0)
            R.translate(0, N);
        painter->drawText(box(P.left(), M), Qt::AlignRight | Qt::AlignVCenter, totals.at(i).first);
        painter->drawText(
            box(P.left() + Q, M), Qt::AlignRight | Qt::AlignVCenter, QString::number(totals.at(i).second));
    }

    if (!repeated.isEmpty()) {
        R.translate(0, 2 * N);
        R.setLeft(P.left());
        setFont(10, true);
        painter->drawText(R, Qt::AlignLeft | Qt::AlignVCenter, tr("Doppelstarter:"));
        setFont(10, false);
        const int V = W / 20;
        const int nameWidth = (W - V) / 3;
        // Counts the repeats, not the starts: three starts give 2 and print as "(2)", while two
        // starts give 1 and print no number.
        QHash<int, int> starts;
        for (int id : qAsConst(repeated))
            ++starts[id];
        QSet<int> done;
        int written = 0;
        int left = P.left() + V;
        // Walks the list and not the hash, whose order is arbitrary, so names appear in the order
        // in which the repeats were found. done keeps each name to one appearance.
        for (int id : qAsConst(repeated)) {
            if (done.contains(id))
                continue;
            done.insert(id);
            Sportler_t athlete;
            if (!db->getSportlerByID(&athlete, id))
                continue;
            QString name = fromUtf8OrLatin1(athlete.Vorname, int(sizeof(athlete.Vorname))) + QLatin1Char(' ')
                + fromUtf8OrLatin1(athlete.Nachname, int(sizeof(athlete.Nachname)));
            if (starts.value(id) > 1)
                name += QString::asprintf(" (%d)", starts.value(id));
            // Three names to a row. written counts printed names, so an athlete who was skipped
            // leaves no hole in the row.
            if (written % 3 == 0) {
                left = P.left() + V;
                R.translate(0, N);
                if (R.bottom() >= P.bottom())
                    pageBreak();
            }
            painter->drawText(box(left, nameWidth), Qt::AlignLeft | Qt::AlignVCenter, name);
            left += nameWidth;
            ++written;
        }
    }

    // Second page: the medals and further awards every category needs.
    pageBreak();
    // Measured again because the page start may have changed P. A width of 1000 gives 400 for the
    // category name and 100 for each of the six value columns.
    const int pageWidth = P.width();
    const int F = pageWidth * 40 / 100;
    const int S = (pageWidth - F) / 6;
    // Formed anew, since R still has the height of a 14 point line and the rows here are 10 point.
    R = LumoPrint::cell(P.left(), P.top(), P.right(), P.top() + h10 - 1);
    setFont(10, true);
    painter->drawText(R, Qt::AlignLeft | Qt::AlignTop, tr("Medaillen und Sportler pro Disziplin:"));
    R.translate(0, N);
    const QStringList headings { tr("Starter"), tr("Sportler"), tr("Gold"), tr("Silber"), tr("Bronze"), tr("weitere") };
    for (int i = 0; i < headings.size(); ++i)
        painter->drawText(box(P.left() + F + i * S, S), Qt::AlignHCenter | Qt::AlignTop, headings.at(i));
    setFont(10, false);

    int gold = 0, silver = 0, bronze = 0, further = 0;
    const auto value = [&](int column, int v) {
        painter->drawText(box(P.left() + F + column * S, S), Qt::AlignCenter, QString::number(v));
    };
    // The medals follow from the number of starters alone: places and results play no part.
    const auto writeValues = [&](int k, int X) {
        // k is the number of starters, X the athletes per start. Five starters in pairs give 5,
        // 10, 2, 2, 2 and 4: ten athletes less six medals. With two starters the bronze and
        // further cells stay blank. The sums grow along with the cells.
        value(0, k);
        value(1, X * k);
        value(2, X);
        gold += X;
        if (k >= 2) {
            value(3, X);
            silver += X;
        }
        if (k >= 3) {
            value(4, X);
            bronze += X;
        }
        if (k >= 4) {
            value(5, X * k - 3 * X);
            further += X * k - 3 * X;
        }
    };
    // Starters of the category being read, and the athletes per start of its discipline. Both
    // describe the category whose name stands in the current row.
    int k = 0;
    int X = 1;
    int lastDiszi = 0;
    for (const StartErgebnisList_t* e : qAsConst(collected)) {
        if (!e)
            continue;
        if (e->Startnummer == StartErgebnisList_t::Header) {
            // A header ends the category before it. Its values must be written first, while R is
            // still on its row and X still belongs to its discipline.
            if (k > 0)
                writeValues(k, X);
            int diszi = 0, sex = 0, ak = 0;
            splitCombinedID(e->combinedID, &diszi, &sex, &ak);
            // A new discipline gets an extra blank row. The gathered list is ordered by
            // discipline, so this happens once for each.
            if (diszi != lastDiszi) {
                R.translate(0, N);
                X = athletesPerStart(diszi);
                lastDiszi = diszi;
            }
            R.translate(0, N);
            // Checked before the name is painted, so a category's name and its values, which
            // follow later, stay on the same page.
            if (R.bottom() >= P.bottom())
                pageBreak();
            painter->drawText(box(P.left(), F), Qt::AlignLeft | Qt::AlignVCenter, StartErgebnisList::disziText(e));
            k = 0;
        } else if (e->Startnummer > 0) {
            ++k;
        }
    }
    // No header follows the last category, so its values are written here. A category without
    // starters keeps its name and shows no values.
    if (k > 0)
        writeValues(k, X);

    R.translate(0, 2 * N);
    if (R.bottom() >= P.bottom())
        pageBreak();
    setFont(10, true);
    painter->drawText(box(P.left(), F), Qt::AlignCenter, tr("SUMME:"));
    // The first sum equals the athletes column added up, as every start contributes X to exactly
    // one of the four others. It counts a double starter at each start, unlike the athlete total
    // on the first page. The starters column gets no sum, hence the offset of 1 below.
    const int sums[] = { gold + silver + bronze + further, gold, silver, bronze, further };
    for (int i = 0; i < 5; ++i)
        value(i + 1, sums[i]);
    painter->restore();
    return true;
}
