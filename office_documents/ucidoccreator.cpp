#include "ucidoccreator.h"

#include "rankbyfactor.h"

#include "core/addressdb.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QPageLayout>
#include <QRadioButton>

UciDocCreator::UciDocCreator(VararazavIzidaDB* db, ReglementDB* reglement, int wettkampfId)
    : LumoDocCreator(db, reglement, wettkampfId)
{
    orientation = QPageLayout::Landscape;
}

UciDocCreator::~UciDocCreator() = default;

QString UciDocCreator::title()
{
    return tr("Spezialitäten");
}

QWidget* UciDocCreator::optionsWidget(QWidget* parent)
{
    if (options)
        return options;
    auto* box = new QGroupBox(parent);
    box->setContentsMargins(10, 0, 20, 0);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(5, 0, 5, 0);
    grid->setColumnMinimumWidth(2, 50);
    group = new QButtonGroup(box);
    group->setExclusive(true);
    auto addOption = [&](int id, const QString& text, int row, int column) {
        auto* radio = new QRadioButton(text, box);
        group->addButton(radio, id);
        grid->addWidget(radio, row, column);
        return radio;
    };
    addOption(OptionUci, tr("UCI ranking"), 0, 0)->setChecked(true);
    addOption(OptionEtc, tr("ETC Wertung"), 0, 1);
    addOption(OptionFactors, tr("Ergebnisse mit Faktoren"), 0, 3);
    nation = new QCheckBox(AddressDB::labelText(17), box);
    grid->addWidget(nation, 0, 4);
    abzug = new QCheckBox(tr("Abzug"), box);
    grid->addWidget(abzug, 1, 4);
    // --- Option 4 "Ergebnisse World Cup" (id OptionWorldCup) takes row 1, columns 0 and 1. ---
    auto* worldCup = new QRadioButton(tr("Ergebnisse World Cup"), box);
    group->addButton(worldCup, OptionWorldCup);
    grid->addWidget(worldCup, 1, 0, 1, 2);
    connect(group.data(), QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
        &UciDocCreator::supportedOutputChanged);
    options = box;
    return options;
}

int UciDocCreator::supportedOutputs()
{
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
    const int checked = group ? group->checkedId() : -1;
    qDebug("checkedId(): %d", checked);
    sheetNames.clear();
    header.clear();
    body.clear();
    if (!group) {
        orientation = QPageLayout::Landscape;
        createUciRanking();
        return;
    }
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

bool UciDocCreator::getUciErgebnisListe(VararazavIzidaDB*, StartErgebnisList&, int, int, int)
{
    return false;
}

void UciDocCreator::createUciRanking() { }

void UciDocCreator::createEtcRanking() { }

void UciDocCreator::createFactorResults() { }
