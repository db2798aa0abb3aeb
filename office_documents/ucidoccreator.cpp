/*
 * Produces special result documents, one kind per radio button. createDocument clears the previous
 * output, sets the paper orientation for the checked option and calls its builder. The UCI ranking
 * fills one workbook template again and again and saves a file per event; the ETC and factor
 * tables are HTML placed in body. Refusals and failures also go to body, so a builder can simply
 * return after one. Those two tables reuse fields of the list entries for weighted values, which
 * is why each builder reads its own list.
 */
#include "ucidoccreator.h"

#include "rankbyfactor.h"

#include "core/addressdb.h"
#include "core/recordfield.h"
#include "core/uciranking.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "documents/lumodesktop.h"
#include "documents/xlsxwriter.h"
#include "scoring/sheetdrawing.h"
#include "scoring/startergebnislist.h"
#include "scoring/wertungsbogen.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QPageLayout>
#include <QRadioButton>

namespace {

using SheetDrawing::pointsText;

// One UCI event: a discipline and sex (0 both) with the name of its workbook.
struct UciEvent
{
    int diszi;
    int sex;
    const char* name;
    // Goes into the workbook's first sheet; the name above becomes part of the file name.
    const char* competitorType;
};

const UciEvent kUciEvents[] = {
    { 1, 1, "Single_Men", "A" },
    { 1, 2, "Single_Women", "A" },
    { 2, 1, "Pair_Open", "T" },
    { 2, 2, "Pair_Women", "T" },
    { 4, 0, "Act-4_Open", "T" },
};

const char kUciTemplate[] = "UCI/UCI_Event_Results_BLANKO.xlsx";

// The columns of a results sheet row: A to M.
const int kUciColumns = 13;

void moveAll(StartErgebnisList& from, StartErgebnisList& to)
{
    // Each entry is taken out without being deleted, so it then belongs to the target and survives
    // the source list. The order is kept and the source ends up empty.
    while (!from.isEmpty())
        to.append(from.takeFirst());
}

// A factor or multiplier in hundredths as a plain number: 1.1, 0.85, 1.
QString factorText(int hundredths)
{
    return QString::number(hundredths / 100.0, 'g', 6);
}

QString refusal(const QString& text)
{
    // The text goes in as markup, so callers escape what comes from outside, such as a file name.
    return QStringLiteral("<H1>") + text + QStringLiteral("</H1>");
}

// Numbers and short heads stay on one line: a narrow column would split "394,45" in two.
QString headCell(const char* width, const QString& text)
{
    // The width is inserted without quotes; callers that want them pass them along, as in
    // "\"4%\"".
    return QStringLiteral("<th style=\"white-space:nowrap\" width=%1>%2</th>\n").arg(QLatin1String(width), text);
}

QString numberCell(const QString& text, const char* align = "right")
{
    // The text is not escaped, which lets the sum row of the ETC table pass bold markup.
    return QStringLiteral("<td align=\"%1\" style=\"white-space:nowrap\">%2</td> ").arg(QLatin1String(align), text);
}

// What the documents show of a start's routine sheet: its display texts and its riders' names.
struct SheetTexts
{
    WbInfo info;
    QStringList riders;
    QString firstNation; // empty without riders
};

// False when the sheet cannot be read; texts then stay empty.
bool readSheet(VararazavIzidaDB* db, ReglementDB* reglement, Wettkampf_t* wettkampf, int wbId, SheetTexts& texts)
{
    Starter_t sheet;
    // Returning before texts is touched keeps the fallback a caller has put there: the starter
    // name in the ETC table, the club in the factor table.
    if (!db->getStarterByID(sheet, wbId))
        return false;
    Wertungsbogen bogen(db, &sheet, reglement, wettkampf);
    bogen.getInfo(texts.info);
    QPtrList<SportlerInfo*> riders;
    bogen.getSportlerList(riders, false, false);
    // Names and nation are kept as strings of their own, since the sheet object ends with this
    // function.
    for (const SportlerInfo* rider : qAsConst(riders))
        texts.riders << rider->name;
    // No riders, or the first one missing from the file: no nation rather than a crash.
    if (!riders.isEmpty())
        texts.firstNation = riders.first()->nation;
    return true;
}

} // namespace

UciDocCreator::UciDocCreator(VararazavIzidaDB* db, ReglementDB* reglement, int wettkampfId)
    : LumoDocCreator(db, reglement, wettkampfId)
{
    // Fits the UCI ranking, the choice before options exist.
    orientation = QPageLayout::Landscape;
}

UciDocCreator::~UciDocCreator() = default;

QString UciDocCreator::title()
{
    return tr("Spezialitäten");
}

QWidget* UciDocCreator::optionsWidget(QWidget* parent)
{
    // The box is built once; later calls return it and ignore their parent.
    if (options)
        return options;
    auto* box = new QGroupBox(parent);
    box->setContentsMargins(10, 0, 20, 0);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(5, 0, 5, 0);
    grid->setColumnMinimumWidth(2, 50);
    group = new QButtonGroup(box);
    group->setExclusive(true);
    // The id given here is what checkedId() returns, on which supportedOutputs and createDocument
    // decide.
    auto addOption = [&](int id, const QString& text, int row, int column) {
        auto* radio = new QRadioButton(text, box);
        group->addButton(radio, id);
        grid->addWidget(radio, row, column);
        return radio;
    };
    // Checked from the start, so that the exclusive group has a valid id before the first click.
    addOption(OptionUci, tr("UCI ranking"), 0, 0)->setChecked(true);
    addOption(OptionEtc, tr("ETC Wertung"), 0, 1);
    addOption(OptionFactors, tr("Ergebnisse mit Faktoren"), 0, 3);
    // createFactorResults reads this box and the next one, for the nation after the club and for
    // two deduction columns.
    nation = new QCheckBox(AddressDB::labelText(17), box);
    grid->addWidget(nation, 0, 4);
    abzug = new QCheckBox(tr("Abzug"), box);
    grid->addWidget(abzug, 1, 4);
    // --- Option 4 "Ergebnisse World Cup" (id OptionWorldCup) takes row 1, columns 0 and 1. ---
    auto* worldCup = new QRadioButton(tr("Ergebnisse World Cup"), box);
    group->addButton(worldCup, OptionWorldCup);
    grid->addWidget(worldCup, 1, 0, 1, 2);
    // The outputs depend on the choice, so a click has to announce the change. buttonClicked is
    // overloaded in Qt 5, hence the explicit pick, and setChecked does not emit it.
    connect(group.data(), QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
        &UciDocCreator::supportedOutputChanged);
    options = box;
    return options;
}

int UciDocCreator::supportedOutputs()
{
    // The UCI ranking consists of workbooks; body then holds only messages about them, nothing
    // worth printing.
    if (group && group->checkedId() == OptionUci)
        return OutputExcel;
    return OutputPrint | OutputPreview | OutputPdf | OutputExcel | OutputOffice;
}

QString UciDocCreator::documentName()
{
    if (!group || !group->checkedButton())
        return QString();
    return group->checkedButton()->text();
}

void UciDocCreator::createDocument()
{
    // Before its options exist the creator makes the UCI ranking.
    const int checked = group ? group->checkedId() : int(OptionUci);
    qDebug("checkedId(): %d", checked);
    // Cleared before the choice is looked at, so that a refusal or an unknown id leaves nothing of
    // the previous document in these.
    sheetNames.clear();
    header.clear();
    body.clear();
    switch (checked) {
    case OptionUci:
        orientation = QPageLayout::Landscape;
        createUciRanking();
        break;
    case OptionEtc:
        orientation = QPageLayout::Portrait;
        createEtcRanking();
        break;
    case OptionFactors:
        orientation = QPageLayout::Landscape;
        createFactorResults();
        break;
    // --- case OptionWorldCup: the World Cup results, landscape. ---
    case OptionWorldCup:
        orientation = QPageLayout::Landscape;
        createWorldCup();
        break;
    default:
        break;
    }
}

bool UciDocCreator::currentWettkampf(WettkampfEintrag_t& wettkampf)
{
    // Asks for the office's current competition, not the one the creator was made with. A true
    // result also guarantees that db is set, on which the callers rely.
    if (db && db->getWettkampfByID(&wettkampf, getCurrentWettkampf()))
        return true;
    body.setHtml(refusal(tr("Es ist noch kein Wettkampf definiert.")));
    return false;
}

bool UciDocCreator::readErgebnisListe(WettkampfEintrag_t& wettkampf, StartErgebnisList& liste)
{
    if (!currentWettkampf(wettkampf))
        return false;
    // An empty result list is no failure here; the builders then show a table without starters or
    // only their heading.
    if (db->getErgebnisListe(liste, wettkampf.ID, 0, QString()))
        return true;
    body.setHtml(refusal(tr("Die Ergebnisliste konnte nicht gelesen werden.")));
    return false;
}

// Merges the lists of both age classes, and of both sexes for sex 0, into one ranking by result.
// Any part that cannot be read makes the whole call fail and leaves out as it was.
bool UciDocCreator::getUciErgebnisListe(
    VararazavIzidaDB* database, StartErgebnisList& out, int wettkampfId, int diszi, int sex)
{
    if (!database)
        return false;
    StartErgebnisList all;
    for (int s : { 1, 2 }) {
        if (sex != 0 && s != sex)
            continue;
        // The reading order settles ties, because the sort below is stable: with equal results sex
        // 1 stands before 2, and within a sex class 7 before 6.
        for (int ak : { 7, 6 }) {
            StartErgebnisList part;
            if (!database->getDisziErgebnisListe(part, wettkampfId, diszi, ak, s, QString()))
                return false;
            // Moved at once, since part ends with this pass of the loop.
            moveAll(part, all);
        }
    }
    // Has to run before removeOutOfCompetition, which dereferences each entry and relies on null
    // ones being gone.
    removeUnscored(all);
    removeOutOfCompetition(all);
    sortDescending(all, &StartErgebnisList_t::Ergebnis);
    // Touched only now, after all parts were read. From here on out owns the entries.
    out.clear();
    out.setAutoDelete(true);
    moveAll(all, out);
    return true;
}

void UciDocCreator::createUciRanking()
{
    WettkampfEintrag_t wettkampf;
    if (!currentWettkampf(wettkampf))
        return;
    const int category = getUciRanking();
    const quint16* punkte = uciRankingPunkte(category);
    if (category == -1 || !punkte) {
        body.setHtml(refusal(tr("Der Wettkampf ist nicht als UCI-Ranking definiert.")));
        return;
    }
    const QString templateName = QString::fromLatin1(kUciTemplate);
    XlsxWriter book(templateName, true);
    // Two sheets are needed: index 0 takes the event's data, index 1 the result rows. A negative
    // count means the template was not read at all.
    if (book.sheetCount() < 2) {
        // Why: what the template's reading tells (a missing, damaged or oversized file), else its
        // lack of sheets.
        const QString why = book.sheetCount() >= 0
            ? tr("Sie hat zu wenige Tabellenblätter: %1 statt zwei.").arg(book.sheetCount())
            : book.errorString();
        body.setHtml(refusal(tr("Die Vorlage '%1' konnte nicht gelesen werden.").arg(templateName.toHtmlEscaped()))
            + (why.isEmpty() ? QString() : QStringLiteral("<p>") + why.toHtmlEscaped() + QStringLiteral("</p>")));
        return;
    }

    // The event's name goes before the suffix of the file name only, never into a folder's name.
    const QFileInfo chosen(fileName);
    // Only the last suffix goes: "out.d/cup.v2.xlsx" gives the stem "cup.v2" and the base
    // "out.d/cup.v2", so the first file becomes "out.d/cup.v2_Single_Men.xlsx". A name without a
    // dot stays whole.
    const QString stem = chosen.fileName().contains(QLatin1Char('.')) ? chosen.completeBaseName() : chosen.fileName();
    const QString base = fileName.left(fileName.length() - chosen.fileName().length()) + stem;

    // The writer's own default format, black on white turned round for the header row.
    ExcelCellFormat headFormat;
    headFormat.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    headFormat.font.setPointSize(10);
    headFormat.border = 1;
    headFormat.background = QBrush(Qt::black, Qt::SolidPattern);
    headFormat.textColor = Qt::white;

    // Formatted once before the loop, as the same book serves all events.
    book.selectSheetAt(1);
    for (int c = 0; c < kUciColumns; ++c)
        book.formatCell(0, c, &headFormat);

    QStringList failures;
    QStringList kept; // by the user's choice, no failure
    const int events = int(sizeof(kUciEvents) / sizeof(kUciEvents[0]));
    int written = 0;
    int lastRow = 0; // the last data row of the results sheet so far
    for (int event = 0; event < events; ++event) {
        const UciEvent& e = kUciEvents[event];
        const QString eventName = QString::fromLatin1(e.name);
        const QString path = base + QLatin1Char('_') + eventName + QStringLiteral(".xlsx");
        StartErgebnisList candidates;
        // A failed event is noted and skipped; the others still get their workbooks.
        if (!getUciErgebnisListe(db, candidates, getCurrentWettkampf(), e.diszi, e.sex)) {
            // Another event's riders must not go into this event's workbook.
            failures << tr("Die Ergebnisse von '%1' konnten nicht gelesen werden, die Datei wurde nicht erstellt.")
                            .arg(eventName);
            notWritten(path);
            continue;
        }
        book.selectSheetAt(1);
        // The rows of the events before go, also when one of them was not saved.
        for (int row = lastRow; row >= 1; --row)
            for (int c = 0; c < kUciColumns; ++c)
                book.setCell(row, c, QVariant());
        int row = 1;
        // Counts the starts placed so far. It grows only when a start is written, so skipped
        // candidates leave no gap in the places.
        int k = 0;
        for (const StartErgebnisList_t* candidate : candidates) {
            // Ends after 32 places, or earlier at the first place for which the ranking table
            // gives no points.
            if (k >= 32 || punkte[k] == 0)
                break;
            Starter_t sheet;
            if (!db->getStarterByID(sheet, candidate->WbID))
                continue;
            // Candidates of class 6 are tried as class 7 too. testAk works on this same sheet, so
            // the start is dropped both when the test fails and when it leaves another class
            // behind.
            sheet.AK = 7;
            Wertungsbogen bogen(db, &sheet, reglement, &wettkampf);
            if (!bogen.testAk() || sheet.AK != 7)
                continue;
            const int place = k + 1;
            QPtrList<SportlerInfo*> riders;
            bogen.getSportlerList(riders, false, false);
            const int n = riders.count();
            // One row per rider; all riders of a start share its place and result.
            for (int i = 0; i < n; ++i) {
                const SportlerInfo* rider = riders.at(i);
                const int r = row + i;
                book.setCell(r, 0, place);
                book.setCell(r, 2, rider->lizenz);
                book.setCell(r, 3, rider->nachname);
                book.setCell(r, 4, rider->vorname);
                book.setCell(r, 5, rider->nation);
                book.setCell(r, 7, rider->m_w == 1 ? QStringLiteral("M") : QStringLiteral("W"));
                // From hundredths to points: 39445 is written as 394.45.
                book.setCell(r, 10, candidate->Ergebnis / 100.0);
                // A running number over the riders: in a pair event the second start has k = 1 and
                // n = 2, which gives 3 and 4.
                book.setCell(r, 12, k * n + i + 1);
            }
            row += n;
            ++k;
        }
        // row already points past the last written line, hence the minus one.
        lastRow = qMax(lastRow, row - 1);
        book.selectSheetAt(0);
        // Rows and columns count from 0, so these are the cells B7 and B8.
        book.setCell(6, 1, QString::fromLatin1(e.competitorType));
        book.setCell(7, 1, QStringLiteral("POINTS"));
        // Each existing workbook is asked for on its own: the answer for the chosen file was for that one.
        if (!mayReplace(path)) {
            // Not a failure, yet written stays behind events, which withholds the success text at
            // the end.
            kept << tr("Die vorhandene Datei '%1' wurde nicht ersetzt.").arg(path.toHtmlEscaped());
            keptByChoice(path);
            continue;
        }
        if (!book.save(path)) {
            failures << tr("Die Datei '%1' konnte nicht gespeichert werden!").arg(path.toHtmlEscaped());
            notWritten(path, book.errorString());
            continue;
        }
        writtenWithNotice(path, book.notice());
        ++written;
        LumoDesktop::openFile(path);
    }

    QString html = QStringLiteral("<p align=\"center\">&nbsp;<p>&nbsp;<p>");
    // The messages are inserted as they are, since the paths in them were escaped when they were
    // made.
    for (const QString& failure : qAsConst(failures))
        html += QStringLiteral("<font color=\"red\"><b>") + failure + QStringLiteral("</b></font><p>");
    for (const QString& file : qAsConst(kept))
        html += file + QStringLiteral("<p>");
    // The failure box names the workbooks that are missing; success only when none is.
    if (written == events)
        html += tr("Es wurde je eine Excel Datei pro Disziplin erzeugt und die Ergebnisse eingetragen<p>Bitte prüfen "
                   "Sie die Angaben!<p>&nbsp;<p>&nbsp;<p><p>Im Arbeitsblatt <b>'General'</b> müssen noch folgende "
                   "Werte eingetragen werden:<p>* Competition Code<p>* Event Code<p>* Competitor type<p>* Result type");
    html += QStringLiteral("</p>");
    body.setHtml(html);
}

void UciDocCreator::createEtcRanking()
{
    WettkampfEintrag_t wettkampf;
    StartErgebnisList liste;
    if (!readErgebnisListe(wettkampf, liste))
        return;
    // First of the two filters, because it also takes out null entries.
    removeUnscored(liste);
    // A start out of competition is no part of its club's team.
    removeOutOfCompetition(liste);

    QString html = QStringLiteral("<p align=\"center\">") + QStringLiteral("<H1>ETC Teamwertung</H1>")
        + competitionText(wettkampf,
            QStringLiteral("<H3>NOM DE L'EPREUVE (Event, Wettkampf):&nbsp;&nbsp;&nbsp;&nbsp;%1</H3>"
                           "<H3>Date  (Date,Datum):&nbsp;&nbsp;&nbsp;&nbsp;%2</H3>"
                           "<H3>Lieu (Venue, Ort):&nbsp;&nbsp;&nbsp;&nbsp;%3</H3>"),
            true)
        + QStringLiteral("</p><p align=\"right\">Multiplikatoren Stand: ") + QStringLiteral("1.1.2023")
        + QStringLiteral("</p><br>");

    // Teams in the order of their first start; the club text decides, letter case included.
    while (!liste.isEmpty()) {
        // The first entry always matches its own club, so each round takes at least one entry out
        // and the loop ends.
        const QString club = liste.clubText(liste.first());
        StartErgebnisList team;
        // The index moves on only when an entry stays: takeAt closes the gap, and the next entry
        // is then at the same index.
        for (int i = 0; i < liste.count();) {
            StartErgebnisList_t* e = liste.at(i);
            if (liste.clubText(e) != club) {
                ++i;
                continue;
            }
            const int multiplier = etcDefaultMultiplier(e->combinedID);
            // The unweighted result is saved before Ergebnis is overwritten; the table shows both.
            e->aufgestellt = e->Ergebnis;
            e->Bestleistung = multiplier;
            // Computed in 64 bits and cut to whole hundredths: 12345 with a multiplier of 110
            // gives 13579.
            e->Ergebnis = int(qint64(e->Ergebnis) * multiplier / 100);
            team.append(liste.takeAt(i));
        }
        // A club with fewer than three starts gets no table; its entries have already left the
        // list.
        if (team.count() < 3)
            continue;
        sortDescending(team, &StartErgebnisList_t::Ergebnis);

        html += QStringLiteral("<h2>") + club.toHtmlEscaped() + QStringLiteral("</h2>\n")
            + QStringLiteral("<table border=\"1\" cellpadding=\"7\"><thead><tr>\n") + headCell("30%", "Starter")
            + headCell("40%", "Disziplin") + headCell("10%", "ausgef.") + headCell("10%", "multi")
            + headCell("10%", "Ergebnis") + QStringLiteral("</tr></thead>\n");
        int sum = 0;
        // The three best weighted results count, and the check above guarantees that they exist.
        for (int i = 0; i < 3; ++i) {
            const StartErgebnisList_t* e = team.at(i);
            SheetTexts texts;
            // Shown if the routine sheet cannot be read.
            texts.info.wbName = fieldValue(e->WbName);
            readSheet(db, reglement, &wettkampf, e->WbID, texts);
            html += QStringLiteral("<tr>\n")
                + QStringLiteral("<td>%1</td>  <td>%2</td> ")
                      .arg(texts.info.wbName.toHtmlEscaped(), texts.info.kategorie.toHtmlEscaped())
                + numberCell(pointsText(e->aufgestellt)) + numberCell(factorText(e->Bestleistung), "center")
                + numberCell(pointsText(e->Ergebnis)) + QStringLiteral("\n</tr>\n");
            // Adds the cut values that the rows show, so the printed column and its sum agree.
            sum += e->Ergebnis;
        }
        html += QStringLiteral("<tr><td></td> <td></td> <td colspan=\"2\" align=\"center\"><b>Summe:</b></td>")
            + numberCell(QStringLiteral("<b>%1</b>").arg(pointsText(sum))) + QStringLiteral("</tr>\n")
            + QStringLiteral("</table>\n");
    }
    body.setHtml(html);
}

void UciDocCreator::createFactorResults()
{
    // Both switches count as off while the options box does not exist.
    const bool withNation = nation && nation->isChecked();
    const bool withAbzug = abzug && abzug->isChecked();
    WettkampfEintrag_t wettkampf;
    StartErgebnisList liste;
    if (!readErgebnisListe(wettkampf, liste))
        return;
    footer.setHtml(QStringLiteral("<p align=\"center\"><font size=\"-1\">erstellt mit Tolka-Qt</font></p>"));
    createHeader();

    // The captions end in a colon on the sheet, which a column head does not want.
    auto caption = [](int index) { return Wertungsbogen::caption(index).remove(QLatin1Char(':')); };
    // Looks the words up in the translation context of StartErgebnisList, so these heads use the
    // same translations as that class.
    auto listText = [](const char* text) { return QCoreApplication::translate("StartErgebnisList", text); };
    QString club = caption(11);
    if (withNation)
        club += QStringLiteral(" / ") + AddressDB::labelText(17);
    QString html = QStringLiteral("<table border=\"1\" cellpadding=\"7\"><thead><tr>\n")
        + headCell("\"4%\"", listText("Platz")) + QStringLiteral("<th>%1</th>\n").arg(AddressDB::labelText(16))
        + QStringLiteral("<th>%1</th>\n").arg(caption(15)) + QStringLiteral("<th>%1</th>\n").arg(club)
        + headCell("\"6%\"", listText("Aufg."));
    // These two heads need the two cells that the same condition adds to each row below, or the
    // columns shift.
    if (withAbzug)
        html += headCell("\"5%\"", tr("Ausf.")) + headCell("\"5%\"", tr("Schw."));
    html += headCell("\"6%\"", listText("Ausgef.")) + headCell("\"5%\"", tr("multi"))
        + headCell("\"7%\"", tr("Ergebnis")) + QStringLiteral("</tr></thead>\n");

    // Overwrites Platz and Bestleistung and reorders the list, so places and rows are taken from
    // it only afterwards.
    rankByFactor(liste);
    // The places the certificate files give: "AK" out of competition, as in the result list.
    const QVector<int> places = factorPlaces(liste);
    for (int i = 0; i < liste.count(); ++i) {
        const StartErgebnisList_t* e = liste.at(i);
        SheetTexts texts;
        // Stands in when the routine sheet cannot be read.
        texts.info.verein = liste.clubText(e);
        readSheet(db, reglement, &wettkampf, e->WbID, texts);
        const QString place = places.at(i) > 0 ? QString::number(places.at(i)) : QStringLiteral("AK");
        // Riders' names, category and club are stored text and therefore escaped before they enter
        // the markup.
        html += QStringLiteral("<tr>\n") + QStringLiteral("<td align=\"center\">%1</td>").arg(place)
            + QStringLiteral("<td>\n") + texts.riders.join(QStringLiteral(" / ")).toHtmlEscaped()
            + QStringLiteral("</td>\n")
            + QStringLiteral("<td>%1</td>  <td>%2")
                  .arg(texts.info.kategorie.toHtmlEscaped(), texts.info.verein.toHtmlEscaped());
        if (withNation)
            html += QStringLiteral(" (") + texts.firstNation.toHtmlEscaped() + QStringLiteral(")");
        html += QStringLiteral("</td>") + numberCell(pointsText(e->aufgestellt));
        // The second deduction is what remains: with 10000 submitted, 1200 off for execution and a
        // result of 8500 it is 300. The row thus adds up, also where the ranking raised a negative
        // result to 0.
        if (withAbzug)
            html += numberCell(pointsText(e->AbzugAusf))
                + numberCell(pointsText(e->aufgestellt - e->AbzugAusf - e->Ergebnis));
        // After rankByFactor, Platz holds the factor in hundredths and not a place, which comes
        // from places instead.
        html += numberCell(pointsText(e->Ergebnis)) + numberCell(factorText(e->Platz), "center")
            + numberCell(pointsText(e->Bestleistung)) + QStringLiteral("\n</tr>\n");
    }
    html += QStringLiteral("</table>\n");
    // Starting from the body's own font keeps its family; only the size changes for this wide
    // table.
    QFont font = body.defaultFont();
    font.setPointSize(10);
    body.setDefaultFont(font);
    body.setHtml(html);
}
