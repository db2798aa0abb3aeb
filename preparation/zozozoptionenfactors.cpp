#include "zozozoptionenfactors.h"

#include "core/lumocommitgroup.h"
#include "core/lumohelpers.h"
#include "core/lumoprops.h"
#include "core/uciranking.h"
#include "core/zozozsettings.h"

#include <QDebug>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

ZozozOptionenFactors::ZozozOptionenFactors(QWidget* parent, VararazavIzidaDB* database, ReglementDB* reglement)
    : ZozozOptionenDisziTable(parent, database, reglement)
{
    modified = false;
    splitBySex = true;
    buildTable(true);
    const int r = grid->rowCount();
    const int n = grid->columnCount();
    grid->setRowMinimumHeight(r, 20);
    grid->addWidget(
        new QLabel(QStringLiteral("<br>")
                + tr("Die hier hinterlegten Faktoren werden für die Erstellung einer<br>Gesamtergebnisliste "
                     "über alle Disziplinen verwendet (Weinpreisliste)."),
            this),
        r + 1, 0, 1, n - 3, Qt::AlignCenter);
    auto* etc = new QPushButton(tr("ETC Koeffizienten"), this);
    connect(etc, &QPushButton::clicked, this, &ZozozOptionenFactors::setEtcDefaults);
    grid->addWidget(etc, r + 1, n - 3, 1, 3, Qt::AlignCenter);
    grid->setRowStretch(r + 2, 10);
}

QWidget* ZozozOptionenFactors::createInput(int discipline, int ageClass, int sex)
{
    const int id = makeCombinedID(discipline, sex, ageClass);
    QDoubleSpinBox* box = cellSpinBox(this, id, 0.40, 4.00, 0.01, 2, getFactor(id));
    connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &ZozozOptionenFactors::input);
    return box;
}

void ZozozOptionenFactors::input(double factor)
{
    int id = 0;
    if (!senderCell(&id))
        return;
    setFactor(id, factor);
    modified = true;
}

void ZozozOptionenFactors::setEtcDefaults()
{
    // Up to 52 cells, each on its own: one commit, not one per cell.
    LumoCommitGroup batch(LumoProps::instance()->database());
    for (QWidget* w : qAsConst(inputs)) {
        auto* box = qobject_cast<QDoubleSpinBox*>(w);
        const QVariant id = w->property("combinedID");
        if (box && id.isValid())
            box->setValue(etcDefaultFactor(id.toInt()));
    }
}

void ZozozOptionenFactors::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        followOfferedCells();
        modified = false;
    }
    ZozozOptionenDisziTable::showEvent(event);
}

void ZozozOptionenFactors::hideEvent(QHideEvent* event)
{
    qDebug("ZozozOptionenFactors::hideEvent modified=%d ", int(modified));
    if (modified) {
        qDebug("emit factorsChanged()");
        emit factorsChanged();
    }
    modified = false;
    ZozozOptionenDisziTable::hideEvent(event);
}
