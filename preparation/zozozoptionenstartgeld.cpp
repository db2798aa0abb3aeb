/*
 * Edits the entry fees per category, the currency text and the postage. Fee boxes and postage box
 * share the slot input, which finds the key of the sending box and stores the amount under it.
 */
#include "zozozoptionenstartgeld.h"

#include "core/lumohelpers.h"
#include "core/zozozsettings.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

ZozozOptionenStartgeld::ZozozOptionenStartgeld(QWidget* parent, VararazavIzidaDB* database, ReglementDB* reglement)
    : ZozozOptionenDisziTable(parent, database, reglement)
{
    splitBySex = false;
    buildTable(true);
    const int r = grid->rowCount();
    const int n = grid->columnCount();

    grid->addWidget(new QLabel(QStringLiteral("<b>") + tr("Währung:") + QStringLiteral("&nbsp;</b>"), this), r, 0, 1, 2,
        Qt::AlignRight);
    auto* valuta = new QLineEdit(getStartgeldValuta(), this);
    valuta->setToolTip(tr("Das <b>&euro;</b>-Zeichen wird (entsprechend der aktuellen Währungssituation) als "
                          "<b>?</b> angezeigt.Verwenden Sie bitte <b>EUR<b>."));
    // textEdited reports typing by the user only, and each change of the text is stored without
    // waiting for the end of the entry.
    connect(valuta, &QLineEdit::textEdited, this, &ZozozOptionenStartgeld::valutaChanged);
    grid->addWidget(valuta, r, 2, 1, 8, Qt::AlignLeft);
    grid->setRowMinimumHeight(r + 1, 20);

    grid->addWidget(new QLabel(tr("Porto: "), this), r + 2, 0, 1, 2, Qt::AlignRight);
    // Postage belongs to no category. With -1 as its cell it is read and stored by the same
    // functions as the fees.
    QDoubleSpinBox* porto = cellSpinBox(this, -1, 0, 10000, 0.01, 2, getStartgeld(-1));
    connect(porto, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &ZozozOptionenStartgeld::input);
    grid->addWidget(porto, r + 2, 2, 1, 8, Qt::AlignLeft);
    // The note takes the columns from 10 on: 2 of them in a table of 12. The lower bound keeps the
    // span at 1 when the table has 10 columns or fewer.
    grid->addWidget(new QLabel(tr("(pro Zusendung)"), this), r + 2, 10, 1, qMax(1, n - 10), Qt::AlignLeft);
    grid->setRowStretch(r + 3, 10);
}

QWidget* ZozozOptionenStartgeld::createInput(int discipline, int ageClass, int sex)
{
    // Fees exist for the age classes 5 to 7; the other cells get no box.
    if (ageClass < 5 || ageClass > 7)
        return nullptr;
    const int id = makeCombinedID(discipline, sex, ageClass);
    QDoubleSpinBox* box = cellSpinBox(this, id, 0, 10000, 0.1, 2, getStartgeld(id));
    connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &ZozozOptionenStartgeld::input);
    return box;
}

// The argument is the amount of money, whatever its name says.
void ZozozOptionenStartgeld::input(double time)
{
    int id = 0;
    if (senderCell(&id))
        setStartgeld(id, time);
}

void ZozozOptionenStartgeld::valutaChanged(QString text)
{
    setStartgeldValuta(text);
}
