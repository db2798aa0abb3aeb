/*
 * Builds an HTML table of state championship results and offers the options widget that selects
 * it. createDocument() calls the base version first and then createLvResults(), which asks for the
 * association and walks 36 combinations of age class, discipline and sex. getBdrErgebnisListe()
 * supplies the starters of one combination already in order, so places come from simply counting
 * through them, and the starter's sheet supplies club, category and riders. The finished table
 * goes to body, after which a message may name absent starters who could have qualified.
 */
#include "bdrdoccreator.h"

#include "rankbyfactor.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/recordfield.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "scoring/startergebnislist.h"
#include "scoring/wertungsbogen.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QRadioButton>
#include <algorithm>

namespace {

// The three marks share the int with real results, so they have to be caught before punkteToText()
// formats the value as points. A start that was not scored gives an empty cell, not a zero.
QString ausgefahrenText(int ergebnis)
{
    switch (ergebnis) {
    case PUNKTE_FEHLT:
        return QStringLiteral("Fehlt");
    case PUNKTE_ATTEST:
        return QStringLiteral("Attest");
    case PUNKTE_NICHT_GEWERTET:
        return QString();
    default:
        return QString::fromLatin1(punkteToText(ergebnis));
    }
}

QString jaNein(bool ja)
{
    return ja ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

// The threshold in hundredths; the 0.03 keeps a stored 16.06 at 1606 where the double gives 1605.99...
int qualiHundredths(int combinedId)
{
    return int(getQualiPoints(combinedId) * 100 + 0.03);
}

} // namespace

BdrDocCreator::BdrDocCreator(VararazavIzidaDB* dbArg, ReglementDB* reglementArg, int wettkampfIdArg)
    : LumoDocCreator(dbArg, reglementArg, wettkampfIdArg)
{ }

BdrDocCreator::~BdrDocCreator() = default;

QString BdrDocCreator::title()
{
    return tr("BDR Dokumente");
}

QWidget* BdrDocCreator::optionsWidget(QWidget* parent)
{
    // Built once and handed out again on later calls, so the user's choice survives; the parent of
    // a later call is then ignored.
    if (options)
        return options;
    auto* box = new QGroupBox(parent);
    options = box;
    box->setContentsMargins(10, 0, 20, 0);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(5, 0, 5, 0);
    optionGroup = new QButtonGroup(box);
    optionGroup->setExclusive(true);
    // Created without a parent: adding it to the layout installed on the box makes the box its
    // owner. The button group does not own its buttons.
    auto* lvResults = new QRadioButton(tr("Ergebnisse LV-Meisterschaft"));
    lvResults->setChecked(true);
    optionGroup->addButton(lvResults, OptLvResults);
    layout->addWidget(lvResults);
    layout->addStretch(10);
    return box;
}

int BdrDocCreator::supportedOutputs()
{
    return OutputExcel;
}

QString BdrDocCreator::documentName()
{
    // Without an options widget there is no group to ask, and the general name is used.
    if (optionGroup && optionGroup->checkedId() == OptLvResults)
        return tr("Ergebnisse LV-Meisterschaft");
    return QStringLiteral("BDR");
}

void BdrDocCreator::createDocument()
{
    LumoDocCreator::createDocument();
    sheetNames.clear();
    orientation = QPageLayout::Landscape;
    // A missing group counts as the default choice, so the document can be created without the
    // options widget ever having been shown.
    if (!optionGroup || optionGroup->checkedId() == OptLvResults)
        createLvResults();
}

QStringList BdrDocCreator::landesverbaende()
{
    // The order matters: index 0 is preselected in the dialog of createLvResults(). The text is
    // split at commas, so no name may contain one.
    return QStringLiteral("Baden,Bayern,Berlin,Brandenburg,Bremen,Hamburg,Hessen,Mecklenburg-Vorpommern,"
                          "Niedersachsen,Nordrhein-Westfalen,Rheinland-Pfalz,Saarland,Sachsen,Sachsen-Anhalt,"
                          "Schleswig-Holstein,Thüringen,Württemberg")
        .split(QLatin1Char(','));
}

bool BdrDocCreator::getBdrErgebnisListe(
    WertungListeDB* db, StartErgebnisList& out, int wettkampfId, int diszi, int ak, int mw)
{
    // From here on the caller's list owns its entries and deletes them. This also holds on the
    // early returns, so a caller can clear a partly filled list after a failure.
    out.clear();
    out.setAutoDelete(true);
    if (!db)
        return false;
    // Both sexes: two calls to this same method, the first filling out directly, the second a
    // local list that is then emptied into out. takeFirst() moves the entries, so the local list
    // has nothing left to delete. Each sex keeps its own ranking; the two are not sorted together.
    if (mw == 0) {
        if (!getBdrErgebnisListe(db, out, wettkampfId, diszi, ak, 1))
            return false;
        StartErgebnisList female;
        const bool ok = getBdrErgebnisListe(db, female, wettkampfId, diszi, ak, 2);
        while (!female.isEmpty())
            out.append(female.takeFirst());
        return ok;
    }

    // Age class 5 is ranked together with the four younger ones.
    const QList<int> classes = ak == 5 ? QList<int> { 5, 4, 3, 2, 1 } : QList<int> { ak };
    QList<StartErgebnisList_t*> starters;
    bool ok = true;
    for (int k : classes) {
        StartErgebnisList part;
        // The read stands before "&& ok" so that it still runs after an earlier class has failed.
        // The result is then false, but out holds whatever could be read.
        ok = db->getDisziErgebnisListe(part, wettkampfId, diszi, k, mw, QString()) && ok;
        while (!part.isEmpty()) {
            StartErgebnisList_t* e = part.takeFirst();
            // Entries without a start number of at least 1 are not starters. They have left part
            // and reach no other list, so they are deleted here.
            if (e && e->Startnummer >= 1)
                starters.append(e);
            else
                delete e;
        }
    }
    // Stable: equal results keep their order, and the three unscored marks sort as their values.
    // Out-of-competition starters follow the others, as in the result list.
    sortDescending(starters, &StartErgebnisList_t::Ergebnis);
    // Has to follow the sort and keeps the order inside both groups: 1800 (out of competition),
    // 1700, 1600 becomes 1700, 1600, 1800. Sorting afterwards would mix the groups again.
    std::stable_partition(starters.begin(), starters.end(), [](const StartErgebnisList_t* e) { return !e->OOC; });
    for (StartErgebnisList_t* e : qAsConst(starters))
        out.append(e);
    return ok;
}

void BdrDocCreator::createLvResults()
{
    WettkampfEintrag_t wettkampf;
    if (!db || !db->getWettkampfByID(&wettkampf, wettkampfId)) {
        body.setHtml(tr("<H1>Es ist noch kein Wettkampf definiert.</H1>"));
        return;
    }
    // Without the mark the table is still made, but the columns for qualification points and
    // qualified stay empty for the user to fill in.
    const bool quali = getQualiWettkampf();
    LumoPrompt& prompt = LumoPrompt::instance();
    if (!quali)
        prompt.inform(nullptr, title(),
            tr("Der Wettkampf ist nicht als <b>Qualifikation</b> gekennzeichnet!<p>Bitte füllen Sie die "
               "Spalten<br><b>'Qualifikationspunkte'</b> und <b>'IstQualifiziert'</b> aus!!<br><br>Alternativ "
               "können Sie die Wettkampf noch als <b>Qualifikation</b> kennzeichnen und die "
               "<b>Qualifikationspunkte unter Optionen</b> eintragen."));
    // Cancelled: the first association, as the dialog preselects it.
    const QString lv = prompt.askItem(nullptr, tr("LV Auswahl"),
        tr("<html>Bitte wählen Sie <b>Ihren Landesverband</b> aus"), landesverbaende(), 0, false, nullptr);

    orientation = QPageLayout::Landscape;
    QString html = QStringLiteral("<html><table width=\"100%\">\n<thead><tr>");
    for (const char* head : { "Hauptversion", "Nebenversion", "Wettbewerbsname", "Wettbewerbsdatum", "Platzierung",
             "Startername", "Vereinsname", "LV", "Disziplin", "Ausgefahren", "Qualifikationspunkte", "IstQualifiziert",
             "IstLVMeister", "IstSportgemeinschaft", "Name", "Vorname", "Geburtsjahr", "UCI-Id", "AusgefahreneBezirk" })
        html += QStringLiteral("<th>") + QLatin1String(head) + QStringLiteral("</th>\n");
    html += QStringLiteral("</tr></thead>\n");

    // Names come from entries and imports: markup in them stays text.
    const QString wettbewerb = wettkampf.Name.toHtmlEscaped();
    const QString datum = wettkampf.Datum.toString(QStringLiteral("dd.MM.yyyy"));
    const QString lvCell = lv.toHtmlEscaped();
    QStringList atRisk;
    // Classes 1 to 4 are missing on purpose: the list for class 5 already contains them, and
    // naming them here would write those starters twice.
    for (int ak : { 5, 6, 7 }) {
        for (int diszi : { 1, 2, 4, 5, 6, 7 }) {
            for (int mw : { 1, 2 }) {
                const int combinedId = makeCombinedID(diszi, mw, ak);
                int q = qualiHundredths(combinedId);
                // When the class 5 category is not included, the threshold of class 4 stands in:
                // discipline 1, sex 2, class 5 then uses the value of discipline 1, sex 2, class
                // 4.
                if (ak == 5 && !getDisziIncluded(combinedId))
                    q = qualiHundredths(makeCombinedID(diszi, mw, 4));
                const QString qText = quali ? QString::fromLatin1(punkteToText(q)) : QString();

                StartErgebnisList list;
                // A failed read may leave some entries behind. They are dropped, since places
                // counted from an incomplete list would be wrong; the category is then absent from
                // the table.
                if (!getBdrErgebnisListe(db, list, wettkampfId, diszi, ak, mw))
                    list.clear();
                // Counts places within one combination. It advances before the sheet is read, so a
                // starter whose sheet cannot be found leaves a gap instead of moving the others
                // up. Equal results take consecutive places in list order.
                int p = 0;
                for (const StartErgebnisList_t* e : qAsConst(list)) {
                    // Out of competition: listed as the result list shows it, without a place.
                    const QString place = e->OOC ? QStringLiteral("AK") : QString::number(++p);
                    // Value-initialised because the name is taken from it below even when the
                    // sheet was not found.
                    Starter_t starter = Starter_t();
                    const bool found = db->getStarterByID(starter, e->WbID);
                    const QString wbName = fieldValue(starter.WbName);
                    // Compares the submitted points with the threshold: with q at 1606, an absent
                    // starter who submitted 1800 is noted, one with 1500 is not. A threshold of 0
                    // or 1 never triggers this. It stands before the check of found, so a starter
                    // without a readable sheet is still noted, under the name from the result
                    // entry.
                    if ((e->Ergebnis == PUNKTE_FEHLT || e->Ergebnis == PUNKTE_ATTEST) && q > 1 && q < e->aufgestellt)
                        atRisk << (found ? wbName : fromUtf8OrLatin1(e->WbName, int(sizeof(e->WbName))));
                    if (!found)
                        continue;
                    Wertungsbogen wb(db, &starter, reglement);
                    WbInfo info;
                    wb.getInfo(info);
                    QPtrList<SportlerInfo*> riders;
                    riders.setAutoDelete(true);
                    wb.getSportlerList(riders, false, false);

                    // A champion needs a result: where nobody scored, nobody is.
                    const QStringList entryCells { wettbewerb, datum, place, wbName.toHtmlEscaped(),
                        info.verein.toHtmlEscaped(), lvCell, info.kategorie.toHtmlEscaped(),
                        ausgefahrenText(e->Ergebnis), qText,
                        quali ? jaNein(StartErgebnisList::qualifies(e, q)) : QString(),
                        jaNein(p == 1 && StartErgebnisList::isRanked(e)), jaNein(starter.Verein <= 0) };
                    // The entry's cells repeat for every rider of a team. A row must match the 19
                    // headings: 2 fixed cells, 12 from the entry, 4 from the rider and the empty
                    // last one. An entry without riders writes no row.
                    for (const SportlerInfo* r : qAsConst(riders)) {
                        html += QStringLiteral("\n<tr> <td>1</td><td>1</td>\n");
                        // These cells were escaped where needed when the list was formed; escaping
                        // them again would show the entities as text. The rider's cells below are
                        // still raw.
                        for (const QString& cell : entryCells)
                            html += QStringLiteral("<td>%1</td>\n").arg(cell);
                        for (const QString& cell : { r->nachname, r->vorname, r->geburtsdatum, r->lizenz })
                            html += QStringLiteral("<td>%1</td>\n").arg(cell.toHtmlEscaped());
                        html += QStringLiteral("<td></td>\n</tr>\n");
                    }
                }
            }
        }
    }
    html += QStringLiteral("</table>");
    // The document is complete before the message below appears, which changes nothing in it.
    body.setHtml(html);

    if (atRisk.isEmpty())
        return;
    QString text = tr("Folgende Starter sind mit <b>Attest/Fehlt</b> gemeldet, könnten aber zur "
                      "<b>Bezirksmeisterschaft die Quali zur DM</b> geschafft haben:<ul>");
    // The names were collected unescaped and go into rich text here.
    for (const QString& name : qAsConst(atRisk))
        text += QStringLiteral("<li>") + name.toHtmlEscaped() + QStringLiteral("</li>");
    text += tr("</ul><br><b>Bitte prüfen Sie dies und ergänzen ggf. das Ergebnis!</b>");
    prompt.inform(nullptr, title(), text);
}
