/*
 * Turns the entries of one competition into the HTML of a start list. The checked options and the
 * owner's extra bits are merged into one set of flags, which decides what is loaded and what
 * toHtml prints. createDocument drives the work: prepare reads the competition, fills liste
 * through getList and gathers the rider names, and only then is the text built from these members.
 * The signals pass references, and the lines after each emit use the answers at once, so a queued
 * connection would come too late.
 */
#include "starterlistcreator.h"

#include "core/vararazavizidadb.h"
#include "scoring/wertungsbogen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Headers and pauses stand in the same list as the starters and have no positive number.
bool isStarterEntry(const StartErgebnisList_t* e)
{
    return e->Startnummer > 0;
}

} // namespace

StarterlistCreator::StarterlistCreator(VararazavIzidaDB* dbArg, ReglementDB* reglementArg, int wettkampfIdArg)
    : LumoDocCreator(dbArg, reglementArg, wettkampfIdArg)
{
    mode = StartErgebnisList::ModeStart;
    sheetNames = QStringList { QStringLiteral("Fläche 1"), QStringLiteral("Fläche 2"), QStringLiteral("Fläche 3") };
    // Both lists own their entries, so a pointer taken from them must not be used after the next
    // clear.
    liste.setAutoDelete(true);
    riderInfos.setAutoDelete(true);
}

StarterlistCreator::~StarterlistCreator() = default;

QString StarterlistCreator::title()
{
    return tr("Starterliste");
}

int StarterlistCreator::supportedOutputs()
{
    return 255;
}

QString StarterlistCreator::nationText()
{
    return AddressDB::labelText(17);
}

QString StarterlistCreator::verbandOptionText()
{
    // Takes out every colon of the form's caption, not just one at the end.
    return Wertungsbogen::caption(10).remove(QLatin1Char(':'));
}

QAbstractButton* StarterlistCreator::addOption(const QString& text, const QString& tip, int id, bool checked)
{
    // The box has no parent yet; it gets one when its row is added to the layout of the group box.
    // optionGroup must exist before the first call.
    auto* box = new QCheckBox(text);
    if (!tip.isEmpty())
        box->setToolTip(tip);
    box->setChecked(checked);
    optionGroup->addButton(box, id);
    return box;
}

QWidget* StarterlistCreator::optionsWidget(QWidget* parent)
{
    // Built once; a later call returns the same widget and ignores its parent argument.
    if (options)
        return options;
    auto* box = new QGroupBox(parent);
    options = box;
    box->setContentsMargins(10, 0, 10, 0);
    optionGroup = new QButtonGroup(box);
    // Most options combine freely, so the group must not be exclusive; optionClicked keeps the two
    // pairs apart that may not be set together.
    optionGroup->setExclusive(false);

    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* first = new QHBoxLayout;
    first->setContentsMargins(5, 0, 5, 0);
    first->addWidget(addOption(tr("Sportler"), tr("Mannschaften mit Namen aller Sportler"), OptRiders, true));
    first->addWidget(addOption(tr("versal"), tr("Nachname in Großbuchstaben"), OptVersal));
    first->addWidget(addOption(nationText(), tr("Verein mit Nation"), OptNation));
    first->addWidget(addOption(verbandOptionText(), tr("Verein mit Verband"), OptVerband));
    first->addWidget(addOption(tr("Prüfs."), QString(), OptPruefsumme));
    first->addWidget(addOption(tr("Quali."), QString(), OptQuali));
    first->addWidget(addOption(tr("Zeit pro Diszi."), QString(), OptTimes));
    layout->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setContentsMargins(5, 0, 5, 0);
    second->addWidget(addOption(tr("Bestl."), QString(), OptBest));
    second->addSpacing(20);
    second->addWidget(addOption(tr("aufgestellte Punkte mit Faktor anstelle Bestl."), QString(), OptMulti));
    second->addStretch();
    layout->addLayout(second);

    connect(optionGroup.data(), QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
        &StarterlistCreator::optionClicked);
    return box;
}

// Checking one box of a pair unchecks its partner: Bestl. against the multiplied points, nation
// against Verband. Unchecking returns early, so both may be off. buttonClicked comes from user
// clicks and not from setChecked, so clearing the partner does not call this again.
void StarterlistCreator::optionClicked(QAbstractButton* button)
{
    if (!button || !optionGroup || !button->isChecked())
        return;
    int partner = 0;
    switch (optionGroup->id(button)) {
    case OptBest:
        partner = OptMulti;
        break;
    case OptMulti:
        partner = OptBest;
        break;
    case OptNation:
        partner = OptVerband;
        break;
    case OptVerband:
        partner = OptNation;
        break;
    default:
        return;
    }
    if (QAbstractButton* other = optionGroup->button(partner))
        other->setChecked(false);
}

int StarterlistCreator::readFlags()
{
    int bits = 0;
    // The owner writes into bits first and the boxes are only added with OR, so an unchecked box
    // does not clear a bit the owner has set.
    if (mode == StartErgebnisList::ModeStart)
        emit getExtraFlags(bits);
    if (optionGroup) {
        // The button ids are the option bits themselves. Stopping at bit 30 keeps the shift out of
        // the sign bit, and ids without a box give null.
        for (int i = 0; i < 31; ++i) {
            QAbstractButton* box = optionGroup->button(1 << i);
            if (box && box->isChecked())
                bits |= 1 << i;
        }
    }
    return bits;
}

bool StarterlistCreator::getList()
{
    liste.clear();
    liste.setAutoDelete(true);
    if (!db || !db->getErgebnisListe(liste, wettkampfId, 0, QString()))
        return false;
    // floorSheetNames compares neighbouring entries, so the numbers must be in order before it
    // runs.
    liste.sortByStartnummer();
    return true;
}

QStringList StarterlistCreator::floorSheetNames(const StartErgebnisList& list)
{
    // Mirrors the page breaks of the start list: the floor is checked where a run of starters
    // begins (the first entry, or after a header or pause).
    QStringList names;
    // The start value 0 is also a possible floor: a first starter 5 gives 5 / 100 = 0. The flag
    // first makes sure that floor is named too.
    int floor = 0;
    bool first = true;
    for (int i = 0; i < list.count(); ++i) {
        const StartErgebnisList_t* e = list.at(i);
        if (!isStarterEntry(e) || (i > 0 && isStarterEntry(list.at(i - 1))))
            continue;
        // The hundreds are the floor: runs beginning with 101, 201 and 215 give 1, 2 and 2, so the
        // names are "Fläche 1" and "Fläche 2".
        const int f = e->Startnummer / 100;
        if (first || f != floor)
            names << QStringLiteral("Fläche %1").arg(f);
        floor = f;
        first = false;
    }
    return names;
}

bool StarterlistCreator::prepare()
{
    body.clear();
    wettkampf = WettkampfEintrag_t();
    if (!db || !db->getWettkampfByID(&wettkampf, wettkampfId)) {
        body.setPlainText(tr("Wettkampfdaten nicht gefunden"));
        return false;
    }
    juryNames.clear();
    riderInfos.clear();
    // Read before getList, so that an override of it finds the current flags.
    flags = readFlags() | 7;

    if (!getList()) {
        // Entries of a read that broke off must not stay behind as if they were the list.
        liste.clear();
        body.setPlainText(tr("Die Ergebnisliste konnte nicht gelesen werden."));
        body.setDefaultFont(QFont(body.defaultFont().family(), 10));
        createHeader();
        return false;
    }
    if (reglement)
        liste.setDisziTexts(reglement);

    if (flags & OptTimes)
        emit addTimes(liste);
    if (flags & OptJury)
        db->getKampfrichterNamen(juryNames, wettkampfId);

    // Only entries below number 1 are asked for; their Ergebnis is overwritten with the points,
    // which stay 0 if nobody answers the signal.
    if (flags & OptQuali) {
        for (StartErgebnisList_t* e : qAsConst(liste)) {
            if (e->Startnummer >= 1)
                continue;
            int points = 0;
            emit getQualiPoints(e->combinedID, points);
            e->Ergebnis = points;
        }
    }

    // The nation is taken from the first rider, so the riders are needed for OptNation even when
    // their names were not asked for.
    if (flags & (OptRiders | OptNation)) {
        QPtrList<Starter_t*> sheets;
        sheets.setAutoDelete(true);
        db->getStarter(sheets, nullptr, 0);
        for (Starter_t* sheet : qAsConst(sheets)) {
            Wertungsbogen wb(db, sheet, reglement);
            QPtrList<SportlerInfo*> riders;
            riders.setAutoDelete(true);
            wb.getSportlerList(riders, false, flags & OptVersal);
            auto* info = new StarterRiderNames;
            info->WbID = sheet->ID;
            if (!riders.isEmpty())
                info->nation = riders.first()->nation;
            for (const SportlerInfo* rider : qAsConst(riders)) {
                // The first blank name ends the list; names after a gap are not taken.
                if (rider->name.trimmed().isEmpty())
                    break;
                info->names << rider->name;
            }
            // A sheet without riders keeps its sheet name instead of an empty cell.
            if (info->names.isEmpty())
                delete info;
            else
                riderInfos.append(info);
        }
    }

    // The multiplied points take the place of the best values in liste, so OptBest is switched on
    // with them. Without an answer from the owner the option is dropped, and the list keeps its
    // values.
    if (flags & OptMulti) {
        bool done = false;
        emit replaceBestWithMultiplied(liste, done);
        if (done)
            flags |= OptBest;
        else
            flags &= ~OptMulti;
    }
    return true;
}

void StarterlistCreator::createDocument()
{
    LumoDocCreator::createDocument();
    if (!prepare())
        return;
    QString html;
    StartErgebnisList::toHtml(html, liste, mode, &wettkampf, flags, 0, -1, &juryNames, &riderInfos);
    if (mode == StartErgebnisList::ModeStart) {
        // A sheet per floor present, named after it (floors 2 and 3 alone are not "Fläche 1, 2").
        const QStringList floors = floorSheetNames(liste);
        // With no starter in the list the names set before stay in place.
        if (!floors.isEmpty())
            sheetNames = floors;
    }
    body.setHtml(html);
    body.setDefaultFont(QFont(body.defaultFont().family(), 10));
    createHeader();
}
