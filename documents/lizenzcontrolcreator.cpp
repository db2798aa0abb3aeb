/*
 * Builds two check lists of a competition as HTML and loads the chosen one into the document body.
 * The checked radio button decides which; without an options widget it is the club list. For that
 * list readStarters fills resultList and takeClub then removes one club after another until
 * nothing is left, while the absentee list filters resultList in place and has it written as a
 * start list. Both use up or change resultList, so both start by clearing and reading it again.
 */
#include "lizenzcontrolcreator.h"

#include "starterlistcreator.h"

#include "core/lumohelpers.h"
#include "core/lumoprops.h"
#include "core/recordfield.h"
#include "core/vararazavizidadb.h"
#include "scoring/wertungsbogen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <algorithm>
#include <cstring>

LizenzControlCreator::LizenzControlCreator(VararazavIzidaDB* dbArg, ReglementDB* reglementArg, int wettkampfIdArg)
    : LumoDocCreator(dbArg, reglementArg, wettkampfIdArg)
{
    // The list owns its entries: a pointer got from at() must not be used after the entry is
    // removed.
    resultList.setAutoDelete(true);
}

LizenzControlCreator::~LizenzControlCreator() = default;

QString LizenzControlCreator::title()
{
    return tr("Checklisten");
}

int LizenzControlCreator::supportedOutputs()
{
    // Sets the eight lowest bits of the mask that the base class combines from its Output flags.
    return 255;
}

QWidget* LizenzControlCreator::optionsWidget(QWidget* parent)
{
    // Built once; later calls return the same widget and ignore their parent argument.
    if (options)
        return options;
    auto* box = new QGroupBox(parent);
    options = box;
    box->setContentsMargins(10, 0, 10, 0);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(5, 0, 5, 0);
    optionGroup = new QButtonGroup(box);
    optionGroup->setExclusive(true);

    auto* lizenz = new QRadioButton(tr("Lizenzkontrolle"));
    lizenz->setToolTip(tr("Lister aller Sportler sortiert nach Verein"));
    lizenz->setChecked(true);
    // The id given here is what checkedOption returns, and createDocument and documentName choose
    // by it.
    optionGroup->addButton(lizenz, OptLizenz);
    layout->addWidget(lizenz);

    // Not part of the button group, so it can be ticked independently of the chosen list.
    detailsBox = new QCheckBox(tr("Details"));
    detailsBox->setToolTip(tr("zusätzlich alle Starts pro Sportler"));
    layout->addWidget(detailsBox);
    layout->addSpacing(40);

    auto* ausfaelle = new QRadioButton(tr("Startausfälle"));
    optionGroup->addButton(ausfaelle, OptAusfaelle);
    layout->addWidget(ausfaelle);
    layout->addStretch(10);
    return box;
}

int LizenzControlCreator::checkedOption() const
{
    // 0 before the options widget exists; it matches neither list, which is why createDocument
    // tests optionGroup as well.
    return optionGroup ? optionGroup->checkedId() : 0;
}

QString LizenzControlCreator::documentName()
{
    if (!optionGroup)
        return QString();
    switch (checkedOption()) {
    case OptLizenz:
        return tr("Lizenzkontrolle");
    case OptAusfaelle:
        return tr("Startausfälle");
    default:
        return QString();
    }
}

void LizenzControlCreator::createDocument()
{
    LumoDocCreator::createDocument();
    // excel() passes these names to the workbook writer, so those of an earlier absentee list must
    // not carry over to the club list.
    sheetNames.clear();
    QString html;
    if (optionGroup && checkedOption() == OptAusfaelle)
        html = ausfaelleHtml();
    else if (!optionGroup || checkedOption() == OptLizenz)
        html = lizenzHtml();
    else
        return;
    // Read errors and empty results arrive here as a heading in the HTML. They become the
    // document's text and do not make build() fail.
    body.setHtml(html);
    body.setDefaultFont(QFont(body.defaultFont().family(), 10));
    createHeader();
}

// An empty result counts as a failure too, so lizenzHtml shows the same message for both.
bool LizenzControlCreator::readStarters()
{
    resultList.clear();
    if (!db || !db->getErgebnisListe(resultList, wettkampfId, 0, QString()))
        return false;
    resultList.sortByStartnummer();
    // Runs backwards so that a removal does not shift entries still to be looked at. Entries
    // without a positive start number go; the absentee list keeps them.
    for (int i = resultList.count() - 1; i >= 0; --i)
        if (resultList.at(i)->Startnummer <= 0)
            resultList.remove(i);
    return !resultList.isEmpty();
}

// Works in two passes: the first pulls the club's entries out of resultList and notes their sheet
// ids, the second loads those starters and groups their starts by athlete. With clubs A, B, A the
// first call takes both A entries and the second call takes B. The first entry matches its own
// club text, so each call shortens the list and the caller's loop ends.
bool LizenzControlCreator::takeClub(QString& club, QList<SportlerStarts>& athletes)
{
    athletes.clear();
    if (resultList.isEmpty())
        return false;
    club = resultList.clubText(resultList.first());
    qDebug().noquote() << club;
    QList<int> sheetIds;
    // The index moves on only past entries of other clubs; after a removal the next entry already
    // stands at i.
    for (int i = 0; i < resultList.count();) {
        const StartErgebnisList_t* e = resultList.at(i);
        if (resultList.clubText(e) != club) {
            ++i;
            continue;
        }
        qDebug().noquote() << "\t" << e->Startnummer << fieldValue(e->WbName) << e->WbID;
        // The id has to be copied before remove, which takes the entry e points to out of the
        // list.
        sheetIds << e->WbID;
        resultList.remove(i);
    }

    for (int id : qAsConst(sheetIds)) {
        qDebug() << id;
        Starter_t starter = Starter_t();
        // A starter that cannot be read is left out, and with it this start of its athletes.
        if (!db->getStarterByID(starter, id))
            continue;
        Wertungsbogen wb(db, &starter, reglement);
        WbInfo info;
        wb.getInfo(info);
        const SportlerStart start { starter.Startnummer, info.kategorie };
        // The slots are read up to the first one without an athlete: 12, 15, 0 gives two athletes,
        // and slots behind the 0 are not looked at.
        for (int slot = 0; slot < 6; ++slot) {
            const int athlete = starter.slot(slot);
            if (athlete <= 0)
                break;
            // An athlete appears once per club, in the order first met. Athlete 12 in starts 3 and
            // 8 becomes one entry with two starts.
            auto known = std::find_if(athletes.begin(), athletes.end(),
                [athlete](const SportlerStarts& s) { return s.sportlerID == athlete; });
            if (known != athletes.end())
                known->starts << start;
            else
                athletes << SportlerStarts { athlete, { start } };
        }
    }
    for (const SportlerStarts& a : qAsConst(athletes)) {
        qDebug() << "\t" << a.sportlerID;
        for (const SportlerStart& s : a.starts)
            qDebug().noquote() << "\t\t" << s.startnummer << s.kategorie;
    }
    // True even when no athlete was found: the club is used up, and its heading is still printed.
    return true;
}

QString LizenzControlCreator::lizenzHtml()
{
    // Without an options widget the starts are listed as well.
    const bool details = detailsBox ? detailsBox->isChecked() : true;
    if (!readStarters())
        return tr("<H1>Die Ergebnisliste konnte nicht gelesen werden.</H1>");
    const bool surnameFirst = getNameFormat();
    QString html = QStringLiteral("<html>");
    QString club;
    QList<SportlerStarts> athletes;
    while (takeClub(club, athletes)) {
        // Names come from imports and other offices: markup in them stays text.
        html += QStringLiteral("<br>\n<table width=\"100%\" border=\"0\">\n<thead><tr> <th colspan=\"6\" "
                               "align=\"left\">\n%1</th></tr></thead>\n")
                    .arg(club.toHtmlEscaped());
        for (const SportlerStarts& a : qAsConst(athletes)) {
            Sportler_t sp;
            // Cleared first, so that fields the database call leaves alone do not hold stale
            // memory.
            memset(&sp, 0, sizeof(sp));
            if (!db->getSportlerByID(&sp, a.sportlerID)) {
                qDebug() << "athlete not found" << a.sportlerID;
                continue;
            }
            const QString first = fieldValue(sp.Vorname);
            const QString last = fieldValue(sp.Nachname);
            const QString name = surnameFirst ? last + QStringLiteral(", ") + first : first + QLatin1Char(' ') + last;
            // One arg call with four texts replaces them in a single pass, so a "%2" inside a name
            // stays as typed. Chained calls would fill it with the next value.
            html += QStringLiteral(" <tr> <td width=\"5%\"></td> \n<td colspan=\"2\">%1</td> \n<td align=\"center\" "
                                   "width=\"18%\">%2</td>\n<td align=\"center\" width=\"22%\">%3</td>\n<td "
                                   "width=\"5%\" align=\"center\">%4</td></tr> \n")
                        .arg(name.toHtmlEscaped(), fieldValue(sp.Lizenz).toHtmlEscaped(),
                            QString::fromLatin1(sp.getGeburtsdatumText(true)).toHtmlEscaped(),
                            QString(QLatin1Char(sexToChar(sp.m_w))));
            // The club table stays open here; the start rows go right below their athlete.
            if (!details)
                continue;
            for (const SportlerStart& s : a.starts)
                html += QStringLiteral("<tr><td width=\"5%\"></td>\n<td align=\"center\" width=\"10%\">%1</td>\n<td "
                                       "width=\"50%\">%2</td>\n<td colspan=\"3\"></td></tr>\n")
                            .arg(QString::number(s.startnummer), s.kategorie.toHtmlEscaped());
        }
        html += QStringLiteral("</table>\n");
    }
    return html;
}

// Reduces resultList to the absent starters plus the entries without a start number.
QString LizenzControlCreator::ausfaelleHtml()
{
    resultList.clear();
    if (!db || !db->getErgebnisListe(resultList, wettkampfId, 0, QString()))
        return tr("<H1>Die Ergebnisliste konnte nicht gelesen werden.</H1>");
    resultList.sortByStartnummer();
    bool any = false;
    for (int i = 0; i < resultList.count();) {
        const StartErgebnisList_t* e = resultList.at(i);
        if (e->Startnummer <= 0) {
            // Kept, but not counted as an absence: if only such entries remain, the message below
            // is returned instead of a list.
            ++i;
        } else if (e->Ergebnis == PUNKTE_FEHLT || e->Ergebnis == PUNKTE_ATTEST) {
            any = true;
            ++i;
        } else {
            resultList.remove(i);
        }
    }
    if (!any)
        return tr("<H1>z.Z liegen keine Startausfälle vor.</H1>");
    resultList.setDisziTexts(reglement);
    // One sheet per floor present, as in the start list.
    sheetNames = StarterlistCreator::floorSheetNames(resultList);
    QString html;
    StartErgebnisList::toHtml(html, resultList, StartErgebnisList::ModeStart, nullptr, 31, 0, -1, nullptr, nullptr);
    return html;
}
