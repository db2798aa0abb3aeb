/*
 * Edits one factor per category and stores each change through input as soon as a spin box reports
 * it. The ETC button sets all the boxes and so runs the same slot for each changed value, but
 * gathers the writes in one commit and any failure in one message. After a failed write the boxes
 * are refilled from the settings. showEvent and hideEvent frame a visit to the page: modified
 * collects what was stored in between, and leaving announces it with a single factorsChanged.
 */
#include "zozozoptionenfactors.h"

#include "core/lumocommitgroup.h"
#include "core/lumodb.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/uciranking.h"
#include "core/zozozsettings.h"

#include <QDebug>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSignalBlocker>

ZozozOptionenFactors::ZozozOptionenFactors(QWidget* parent, VararazavIzidaDB* database, ReglementDB* reglement)
    : ZozozOptionenDisziTable(parent, database, reglement)
{
    modified = false;
    splitBySex = true;
    buildTable(true);
    const int r = grid->rowCount();
    const int n = grid->columnCount();
    grid->setRowMinimumHeight(r, 20);
    // With 12 columns the hint covers 0 to 8 and the button 9 to 11.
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
    // The stored factor is already in the box before the connect, so building the page writes
    // nothing.
    QDoubleSpinBox* box = cellSpinBox(this, id, 0.40, 4.00, 0.01, 2, getFactor(id));
    connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &ZozozOptionenFactors::input);
    return box;
}

void ZozozOptionenFactors::input(double factor)
{
    int id = 0;
    if (!senderCell(&id))
        return;
    if (setFactor(id, factor)) {
        modified = true;
        return;
    }
    LumoDB* db = LumoProps::instance()->database();
    const QString error = db ? db->lastError : LumoDB::errorText(LumoDB::ErrNoDatabase);
    // While the defaults are being set, only the first refusal is kept; setEtcDefaults reports it
    // after the loop, instead of one box per cell.
    if (settingDefaults) {
        if (refusedCell.isNull())
            refusedCell = error;
        return;
    }
    tellUnstored(error);
}

void ZozozOptionenFactors::setEtcDefaults()
{
    refusedCell = QString();
    bool committed;
    {
        // Up to 52 cells, each on its own: one commit, not one per cell.
        LumoCommitGroup batch(LumoProps::instance()->database());
        const QScopedValueRollback<bool> defaults(settingDefaults, true);
        // Hidden cells get their default as well. Each setValue that changes a box runs input,
        // which does the writing; a box already at its default sends nothing.
        for (QWidget* w : qAsConst(inputs)) {
            auto* box = qobject_cast<QDoubleSpinBox*>(w);
            const QVariant id = w->property("combinedID");
            if (box && id.isValid())
                box->setValue(etcDefaultFactor(id.toInt()));
        }
        committed = batch.finish();
    }
    // A failed commit affects the whole batch, so it is reported in preference to a single refused
    // cell.
    if (!committed) {
        LumoDB* db = LumoProps::instance()->database();
        tellUnstored(db ? db->lastError : LumoDB::errorText(LumoDB::ErrNoDatabase));
    } else if (!refusedCell.isNull()) {
        tellUnstored(refusedCell);
    }
}

void ZozozOptionenFactors::showStored()
{
    for (QWidget* w : qAsConst(inputs)) {
        auto* box = qobject_cast<QDoubleSpinBox*>(w);
        const QVariant id = w->property("combinedID");
        if (box && id.isValid()) {
            // Otherwise every box that changes would write its value back through input.
            const QSignalBlocker quiet(box);
            box->setValue(getFactor(id.toInt()));
        }
    }
}

void ZozozOptionenFactors::tellUnstored(const QString& error)
{
    // Read before the box: what the cells show is what the file holds.
    showStored();
    LumoPrompt::instance().warn(this, tr("Faktoren"),
        tr("Die Faktoren konnten <b>nicht gespeichert</b> werden!<br><br>%1").arg(error.toHtmlEscaped()));
}

void ZozozOptionenFactors::showEvent(QShowEvent* event)
{
    // Spontaneous events come from the window system, for instance when a minimized window is
    // restored. They do not begin a new visit, so changes not yet announced must survive them.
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
    // Cleared after the signal, so hiding the page again without a new change announces nothing.
    modified = false;
    ZozozOptionenDisziTable::hideEvent(event);
}
