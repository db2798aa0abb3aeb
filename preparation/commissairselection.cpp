/*
 * Keeps a list of lettered name rows in step with a spin box. The button and setCount change the
 * box value alone; its valueChanged signal then lets changeCount add or remove rows at the end.
 * The grid itself is the record of how many rows exist, so no separate counter has to be
 * maintained.
 */
#include "commissairselection.h"

#include "core/addressdb.h"
#include "frame/applicationwindow.h"
#include "frame/geticon.h"
#include "frame/namenselector.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

CommissairSelection::CommissairSelection(QWidget* parent, QObject* db)
    : QWidget(parent)
    , db(db)
{
    auto* layout = new QVBoxLayout(this);
    grid = new QGridLayout;
    grid->setVerticalSpacing(0);
    layout->addLayout(grid);
    layout->addStretch(10);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Anzahl:"), this));
    countBox = new QSpinBox(this);
    row->addWidget(countBox);
    row->addStretch(10);
    neuButton = new QPushButton(getIcon(19), ApplicationWindow::menuText(1), this);
    row->addWidget(neuButton);
    layout->addLayout(row);

    connect(countBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &CommissairSelection::changeCount);
    // "Neu" adds one commissaire row (the spin box keeps its limit).
    connect(neuButton, &QPushButton::clicked, this, [this] { setCount(countBox->value() + 1); });
}

void CommissairSelection::setCount(int n)
{
    countBox->setValue(n);
}

int CommissairSelection::count() const
{
    // Each row holds two widgets, a label and a selector. The grid's own rowCount would not do, as
    // it does not shrink when rows are emptied.
    return grid->count() / 2;
}

void CommissairSelection::changeCount(int newCount)
{
    int r = count();
    while (r < newCount) {
        // 65 is the code of "A", so row 0 gets A and row 2 gets C.
        const QChar letter(65 + r);
        grid->addWidget(new QLabel(QStringLiteral("<b>%1:</b>").arg(letter), this), r, 0);
        grid->addWidget(new NamenSelector(this, qobject_cast<AddressDB*>(db), QString()), r, 1);
        ++r;
    }
    while (r > newCount) {
        --r;
        // Deleting a widget also takes its item out of the layout, which lowers count(). A name
        // chosen in that row is lost.
        for (int column : { 1, 0 })
            if (QLayoutItem* item = grid->itemAtPosition(r, column))
                delete item->widget();
    }
}
