/*
 * Shows one box per category with the qualification points and stores a change under the
 * category's key. The constructor has the base class build the table, which gets its boxes from
 * createInput, and adds two notes below.
 */
#include "zozozoptionenquali.h"

#include "core/lumohelpers.h"
#include "core/zozozsettings.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>

ZozozOptionenQuali::ZozozOptionenQuali(QWidget* parent, VararazavIzidaDB* database, ReglementDB* reglement)
    : ZozozOptionenDisziTable(parent, database, reglement)
{
    // Set before buildTable, so that men and women are told apart while the table is built.
    splitBySex = true;
    buildTable(true);
    // Taken before the notes are added: they go below the last table row.
    const int r = grid->rowCount();
    const int n = grid->columnCount();
    grid->setRowMinimumHeight(r, 20);
    grid->addWidget(new QLabel(tr("<b>0.0</b> Punkte bedeuten <b>KEINE Qualifikation</b> möglich"), this), r + 1, 0, 1,
        n, Qt::AlignCenter);
    grid->addWidget(new QLabel(tr("Eingabefelder sind nur für die <b>ausgewählten Disziplin</b> vorhanden"), this),
        r + 2, 0, 1, n, Qt::AlignCenter);
    grid->setRowStretch(r + 3, 10);
}

QWidget* ZozozOptionenQuali::createInput(int discipline, int ageClass, int sex)
{
    const int id = makeCombinedID(discipline, sex, ageClass);
    QDoubleSpinBox* box = cellSpinBox(this, id, 0.0, 200.0, 0.5, 1, getQualiPoints(id));
    connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &ZozozOptionenQuali::input);
    return box;
}

void ZozozOptionenQuali::input(double points)
{
    int id = 0;
    // The sending box tells which category is meant; without a known cell nothing is stored.
    if (senderCell(&id))
        setQualiPoints(id, points);
}

void ZozozOptionenQuali::showEvent(QShowEvent* event)
{
    // Spontaneous events come from the window system, such as restoring a minimised window, and
    // need no new look at the offered cells.
    if (!event->spontaneous())
        followOfferedCells();
    ZozozOptionenDisziTable::showEvent(event);
}
