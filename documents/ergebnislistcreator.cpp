/*
 * Turns the choices made in the options widget into a list of results sorted by place. The widget
 * is built once, on first request, and its selectors hold the state: getList reads category,
 * federation and time window from them at each call instead of keeping copies. The guarded
 * pointers turn null when the widget is destroyed, so code that can run without it tests them
 * first.
 */
#include "ergebnislistcreator.h"

#include "presentdisziselector.h"
#include "presentfederationselector.h"
#include "timefilter.h"

#include "core/lumodbstring.h"
#include "core/vararazavizidadb.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

ErgebnislistCreator::ErgebnislistCreator(VararazavIzidaDB* dbArg, ReglementDB* reglementArg, int wettkampfIdArg)
    : StarterlistCreator(dbArg, reglementArg, wettkampfIdArg)
{
    mode = StartErgebnisList::ModeFinal;
    sheetNames = QStringList { QStringLiteral("Ergebnisse") };
}

void ErgebnislistCreator::setWettkampf(int id)
{
    StarterlistCreator::setWettkampf(id);
    if (disziSelector)
        disziSelector->setWettkampf(id);
    if (federationSelector)
        federationSelector->setWettkampf(id);
}

QString ErgebnislistCreator::title()
{
    return tr("Ergebnisliste");
}

QWidget* ErgebnislistCreator::optionsWidget(QWidget* parent)
{
    // A later call returns the existing widget and ignores its parent argument.
    if (options)
        return options;
    optionsBox = new QWidget(parent);
    options = optionsBox;
    auto* layout = new QHBoxLayout(optionsBox);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* group = new QGroupBox(optionsBox);
    optionGroup = new QButtonGroup(group);
    // A QButtonGroup is exclusive by default, which would let only one of its options stay
    // checked.
    optionGroup->setExclusive(false);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(5, 0, 5, 0);
    grid->setSpacing(0);
    grid->addWidget(addOption(tr("Sportler"), tr("Mannschaften mit Namen aller Sportler"), OptRiders, true), 0, 0);
    grid->addWidget(addOption(tr("Jury"), tr("Angabe aller beteiligter Jurymitglieder"), OptJury, true), 0, 1);
    grid->addWidget(addOption(tr("versal"), tr("Nachname in Großbuchstaben"), OptVersal), 1, 0);
    grid->addWidget(addOption(tr("Quali."), QString(), OptQuali), 1, 1);
    grid->addWidget(addOption(tr("Bestl."), QString(), OptBest), 1, 2);
    grid->addWidget(addOption(nationText(), tr("Verein mit Nation"), OptNation), 2, 0);
    grid->addWidget(addOption(verbandOptionText(), tr("Verein mit Verband"), OptVerband), 2, 1);
    connect(optionGroup.data(), QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
        &StarterlistCreator::optionClicked);
    layout->addWidget(group);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addStretch();
    disziSelector = new PresentDisziSelector(optionsBox, db, reglement, wettkampfId, true);
    connect(disziSelector.data(), &LumoDBSelector::entrySelected, this, &ErgebnislistCreator::disziSelected);
    right->addWidget(disziSelector);
    timefilter = new Timefilter(optionsBox);
    right->addWidget(timefilter);
    auto* federationRow = new QHBoxLayout;
    federationRow->setContentsMargins(5, 0, 0, 0);
    auto* onlyFederation = new QCheckBox(tr("nur Verband") + QLatin1Char(':'), optionsBox);
    federationRow->addWidget(onlyFederation);
    federationSelector = new PresentFederationSelector(optionsBox, db, wettkampfId);
    // Matches the unchecked box beside it. The enabled state is more than looks: getList filters
    // by federation only while this selector is enabled.
    federationSelector->setEnabled(false);
    connect(onlyFederation, &QCheckBox::toggled, federationSelector.data(), &QWidget::setEnabled);
    federationRow->addWidget(federationSelector);
    right->addLayout(federationRow);
    layout->addLayout(right);
    return optionsBox;
}

void ErgebnislistCreator::disziSelected(const LumoDBString* entry)
{
    // A single category is never time-filtered.
    if (entry && timefilter)
        timefilter->setEnabled(entry->ID == -1);
}

bool ErgebnislistCreator::getList()
{
    // In Qt a widget also counts as disabled when its parent is, so disabling the whole options
    // box drops the federation filter too.
    const QString federation
        = federationSelector && federationSelector->isEnabled() ? federationSelector->currentText() : QString();
    qDebug().noquote() << "ErgebnislistCreator::getList()" << federation
                       << (disziSelector ? disziSelector->currentEntryText() : QString());
    // Cleared before the selector is looked at, so a call without the options widget succeeds with
    // an empty list rather than with the previous results.
    liste.clear();
    liste.setAutoDelete(true);
    if (!disziSelector)
        return true;
    if (!disziSelector->getErgebnisListe(liste, federation))
        return false;
    // Needs no null test: the filter is created together with the category selector under the same
    // parent, and that selector was tested above.
    timefilter->filter(liste);
    liste.sortByPlatz();
    return true;
}
