/*
 * Turns a competition's entries into entry-fee receipts per club, painted on pages or listed in an
 * HTML table. updateVereinList derives the clubs from the entries and fills the selector's list;
 * buildQuittungen makes one receipt for each club in that list. Both paint and buildUebersicht
 * rebuild the receipts first, so they show the entries as stored at that moment. Without a
 * selector there are no receipts, only the heading.
 */
#include "startgeldcreator.h"

#include "core/lumohelpers.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "frame/lumodbselector.h"
#include "scoring/lumoprint.h"
#include "scoring/startergebnislist.h"
#include "scoring/wertungsbogen.h"

#include <QFont>
#include <QPainter>
#include <QSet>
#include <QVector>

namespace {

// Every entry with a start number, by start number, a header before each run of one category.
void readEntries(VararazavIzidaDB* db, int wettkampfId, StartErgebnisList& list)
{
    list.clear();
    list.setAutoDelete(true);
    // Without a database the list stays empty, which the callers treat as a competition without
    // entries.
    if (db)
        db->getErgebnisListe(list, wettkampfId, -1, QString());
    list.sortByStartnummer();
}

QFont sized(const QFont& base, int pointSize)
{
    QFont f(base);
    f.setPointSize(pointSize);
    return f;
}

} // namespace

StartgeldCreator::StartgeldCreator(VararazavIzidaDB* db, ReglementDB* reglement, int wettkampfId)
    : LumoDocCreator(db, reglement, wettkampfId)
{
    receipts.setAutoDelete(true);
    // The office's current competition, whatever the dialog was made with.
    setWettkampf(getCurrentWettkampf());
    QFont bodyFont;
    bodyFont.setPointSize(12);
    body.setDefaultFont(bodyFont);
    QFont headerFont;
    headerFont.setPointSize(14);
    header.setDefaultFont(headerFont);
}

StartgeldCreator::~StartgeldCreator()
{
    // A selector that outlives the creator must not refill from the entries deleted here.
    if (vereinSelector)
        vereinSelector->setList(nullptr);
}

void StartgeldCreator::setWettkampf(int id)
{
    // The base class goes first because updateVereinList reads the entries of wettkampfId.
    LumoDocCreator::setWettkampf(id);
    updateVereinList();
}

QString StartgeldCreator::title()
{
    return tr("Nenngeldquittungen");
}

QWidget* StartgeldCreator::optionsWidget(QWidget* parent)
{
    // One selector serves all calls, and a later parent is ignored. The QPointer turns null when
    // the widget is destroyed, so the next call then makes and fills a new one.
    if (vereinSelector)
        return vereinSelector;
    vereinSelector = new LumoDBSelector(parent, 0, -1);
    options = vereinSelector.data();
    vereinSelector->setList(&vereinEntries);
    vereinEntries.setAutoDelete(true);
    updateVereinList();
    return vereinSelector;
}

int StartgeldCreator::supportedOutputs()
{
    return OutputPrint | OutputPreview | OutputPdf;
}

void StartgeldCreator::updateVereinList()
{
    // This also ends the call that setWettkampf makes during construction, when no selector exists
    // yet.
    if (!vereinSelector)
        return;
    vereinEntries.clear();
    vereinEntries.setAutoDelete(true);
    vereinEntries.append(new LumoDBString(tr("alle Vereine"), AlleVereine));
    vereinEntries.append(new LumoDBString(tr("Übersicht"), Uebersicht));
    StartErgebnisList list;
    readEntries(db, wettkampfId, list);
    // Clubs are told apart by their exact text, letter case included, and appear in the order of
    // their lowest start number.
    QSet<QString> seen;
    for (const StartErgebnisList_t* e : qAsConst(list)) {
        // Header entries have start number 0 and carry no club.
        if (!e || e->Startnummer <= 0)
            continue;
        const QString club = list.clubText(e);
        if (seen.contains(club))
            continue;
        seen.insert(club);
        vereinEntries.append(new LumoDBString(club, 0));
    }
    vereinSelector->refresh();
}

QString StartgeldCreator::moneyText(double amount, const QString& currency)
{
    // The width of five pads short amounts on the left: 7.5 becomes " 7.50 " before the currency.
    return QString::asprintf("%5.2f ", amount) + currency;
}

void StartgeldCreator::buildQuittungen()
{
    // The list owns its receipts, so pointers taken from quittungen() earlier do not survive this
    // call.
    receipts.clear();
    StartErgebnisList list;
    readEntries(db, wettkampfId, list);
    list.setDisziTexts(reglement);
    // Each entry's club once, not once per receipt.
    QVector<QString> clubs;
    // Runs parallel to list, index for index; entries without a positive start number get an empty
    // text to keep the positions aligned.
    clubs.reserve(list.size());
    for (const StartErgebnisList_t* e : qAsConst(list))
        clubs.append(e && e->Startnummer > 0 ? list.clubText(e) : QString());

    // The entries belong to the selector: a creator whose dialog has gone makes no receipts.
    if (vereinSelector) {
        // Id 0 marks a club; the two fixed entries at the head have negative ids and get no
        // receipt.
        for (const LumoDBString* entry : qAsConst(vereinEntries)) {
            if (!entry || entry->ID != 0)
                continue;
            auto* q = new StartgeldQuittung(*entry);
            int count = 0;
            const StartErgebnisList_t* last = nullptr;
            // Writes the line of the run that has just ended, and nothing if the club has no entry
            // in it.
            const auto addLine = [&]() {
                if (count > 0 && last)
                    q->lines << QString::asprintf("%dx ", count) + StartErgebnisList::disziText(last);
            };
            for (int i = 0; i < list.size(); ++i) {
                const StartErgebnisList_t* e = list.at(i);
                if (!e)
                    continue;
                // A header closes the run before it and opens the next. With header A, two entries
                // of the club, header B and one more entry, the lines are "2x A" and "1x B". A
                // category that returns in a later run gets a line of its own.
                if (e->Startnummer == 0) {
                    addLine();
                    count = 0;
                    last = e;
                } else if (e->Startnummer > 0 && clubs.at(i) == q->club) {
                    q->sum += getStartgeld(e->combinedID);
                    ++count;
                }
            }
            // No header follows the last run, so its line is written here.
            addLine();
            receipts.append(q);
        }
    }

    WettkampfEintrag_t wettkampf;
    QString heading;
    if (db && db->getWettkampfByID(&wettkampf, wettkampfId))
        heading = competitionLine(wettkampf);
    else
        heading = tr("Wettkampfdaten nicht gefunden!") + QStringLiteral("  ID=%1").arg(wettkampfId);
    // Escaped because the heading is plain text; paint reads it back with toPlainText, where the
    // escapes no longer show.
    header.setHtml(QStringLiteral("<p align=\"center\">") + heading.toHtmlEscaped() + QStringLiteral("<br></p>"));
}

void StartgeldCreator::createDocument()
{
    if (vereinSelector && vereinSelector->currentID() == Uebersicht)
        buildUebersicht();
    else
        body.clear(); // an empty body: printing paints the receipts
}

void StartgeldCreator::buildUebersicht()
{
    // Must come before the loop over receipts, which otherwise would show the previous state or
    // nothing.
    buildQuittungen();
    const QString valuta = getStartgeldValuta();
    QString html = QStringLiteral("<table width=\"100%\" cellpadding=\"7\">\n<thead><tr>\n<th>")
        + Wertungsbogen::caption(11) + QStringLiteral("</th>  <th align=\"right\">") + tr("Nenngeld")
        + QStringLiteral("</th>  \n<th align=\"right\">") + tr("gezahlt") + QStringLiteral("</th> \n</tr></thead>\n");
    double total = 0.0;
    for (const StartgeldQuittung* q : qAsConst(receipts)) {
        // Club texts come from the entries: "Rad<Kraft" is text, not a tag.
        html += QStringLiteral("<tr><td>") + q->club.toHtmlEscaped() + QStringLiteral("</td><td align=\"right\">")
            + moneyText(q->sum, valuta).toHtmlEscaped()
            + QStringLiteral("</td><td align=\"right\">&nbsp;_______&nbsp;</td></tr>\n");
        total += q->sum;
    }
    html += QStringLiteral("<tr><td align=\"right\"><b>") + tr("Gesamt:")
        + QStringLiteral("</b></td><td  align=\"right\"><b><u>") + moneyText(total, valuta).toHtmlEscaped()
        + QStringLiteral("</u></b></td><td>&nbsp;</td></tr>\n</table>");
    body.setHtml(html);
}

bool StartgeldCreator::paint(QPainter* painter)
{
    if (!painter || !painter->device())
        return false;
    const QString valuta = getStartgeldValuta();
    buildQuittungen();

    LumoPrint page;
    int pageNo = 0;
    QRect p;
    if (!page.startPage(painter, &pageNo, &p))
        return true;

    const double mmX = LumoPrint::pxPerMmX(painter->device());
    const double mmY = LumoPrint::pxPerMmY(painter->device());
    // Pixel height of a text line of the given point size, and in a() the step to the next text,
    // half a line more. At 10 pixels per mm, h(12) is 49 and a(12) is 73.
    const auto h = [mmY](int points) { return int(points * mmY * 0.415); };
    const auto a = [&h](int points) { return int(h(points) * 1.5); };
    const int margin = qMax(int(10 * mmX), p.top());
    // What remains of half the page after the margin. For a page from 0 to 2969 at 10 pixels per
    // mm the margin is 100 and half is 1385, which puts the cut line below at 1485, the middle,
    // and the second receipt's top at 1585.
    const int half = (p.bottom() + 1 - p.top()) / 2 - margin;

    const int selected = vereinSelector ? vereinSelector->currentID() : int(AlleVereine);
    const QString selectedClub = vereinSelector ? vereinSelector->currentText() : QString();
    const QString heading = header.toPlainText().trimmed();
    const QFont font = painter->font();
    const QPen pen = painter->pen();
    painter->setPen(LumoPrint::thinPen(painter));

    // R: the text rectangle, inclusive edges; its top is where the next text goes.
    QRect r(QPoint(p.left(), p.top()), QPoint(p.right(), p.top() - 1));
    for (const StartgeldQuittung* q : qAsConst(receipts)) {
        // Clubs are matched by the selector's text, since they all share id 0.
        if (selected != AlleVereine && q->club != selectedClub)
            continue;
        // Placement. Each receipt spans the page's width again: the previous one ended in its
        // amount block.
        if (r.top() > int(half * 1.8)) {
            if (!page.startPage(painter, &pageNo, &p))
                break;
            r = QRect(QPoint(p.left(), p.top()), QPoint(p.right(), p.top() - 1));
        } else if (r.top() > p.top()) {
            // Continuing those numbers: the first receipt's amount block ends with r.top() at
            // 1250, below the limit of 2493, so the next one goes under the cut line. That one
            // ends at 2834, which starts a new page.
            const int cut = p.top() + margin + half;
            painter->drawLine(p.left(), cut, p.right(), cut);
            r = QRect(QPoint(p.left(), cut + margin), QPoint(p.right(), cut + margin - 1));
        }

        painter->setFont(sized(font, 14));
        r.setBottom(r.top() + h(14) - 1);
        painter->drawText(r, Qt::AlignHCenter | Qt::AlignTop, tr("Nenngeldquittung"));
        r.translate(0, a(14));
        // Long names and places, and the clubs of a start community, wrap within the page; what
        // follows moves down by the lines they take beyond the first.
        const int headingLines = LumoPrint::drawWrappedText(painter, r, Qt::AlignHCenter, heading);
        // Although its name suggests a count, headingLines is a height in pixels, hence the
        // comparison with h(14).
        r.translate(0, 2 * a(14) + qMax(0, headingLines - h(14)));

        painter->setFont(sized(font, 20));
        r.setBottom(r.top() + h(20) - 1);
        r.setLeft(int(25 * mmX));
        const int clubLines = LumoPrint::drawWrappedText(painter, r, Qt::AlignLeft, q->club);
        r.translate(0, a(20) + qMax(0, clubLines - h(20)));

        painter->setFont(sized(font, 10));
        r.setBottom(r.top() + h(10) - 1);
        r.setRight(int(p.right() - 70 * mmX));
        for (const QString& line : q->lines) {
            painter->drawText(r, Qt::AlignLeft | Qt::AlignTop, line);
            r.translate(0, h(10));
        }

        // The amount block: above the middle in the upper half, else at the foot of the page.
        QFont amount = sized(font, 12);
        painter->setFont(amount);
        // Decided by where the category lines ended. If a receipt in the upper half has so many
        // that they pass half, its amount goes to the foot of the page and the next receipt starts
        // a new page.
        const int anchor = r.top() < half ? p.top() + half : p.bottom();
        const int boxRight = int(p.right() - 10 * mmX);
        const int boxTop = int(anchor - 50 * mmX);
        r = QRect(QPoint(int(boxRight - 50 * mmX), boxTop), QPoint(boxRight, boxTop + h(12) - 1));
        painter->drawText(r, Qt::AlignRight | Qt::AlignTop, moneyText(q->sum, valuta));
        r.translate(0, a(12));
        // Postage is printed as 0.00, so the total below repeats the fee sum.
        painter->drawText(
            r, Qt::AlignRight | Qt::AlignTop, tr("+ Porto") + QString::asprintf("         %5.2f ", 0.0) + valuta);
        r.translate(0, a(12));
        painter->drawLine(r.left(), r.top(), r.right(), r.top());
        // On Qt 5's weight scale 75 is bold and 50, set again below, is normal.
        amount.setWeight(75);
        amount.setUnderline(true);
        painter->setFont(amount);
        painter->drawText(r, Qt::AlignRight | Qt::AlignBottom, moneyText(q->sum, valuta));
        // Leaves room for the signature above the line drawn next.
        r.translate(0, 3 * a(12));
        amount.setWeight(50);
        amount.setUnderline(false);
        amount.setPointSize(8);
        painter->setFont(amount);
        painter->drawLine(r.left(), r.top(), r.right(), r.top());
        painter->drawText(r, Qt::AlignHCenter | Qt::AlignVCenter, tr("Unterschrift Empfänger"));
    }
    // The caller's font and pen come back here, also when a page could not be started inside the
    // loop.
    painter->setFont(font);
    painter->setPen(pen);
    return true;
}
