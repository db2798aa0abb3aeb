/*
 * Puts two tables into one page, riding times on the left and training times on the right, with
 * the general time settings below them. The base class builds into whatever grid points to and
 * asks createInput for the boxes, so the constructor redirects grid and sets trainingMode before
 * each build. The riding boxes are built first, and their number is kept so that inputUseCommon
 * can refresh them without touching the training boxes. Slots hand a changed value straight to the
 * settings.
 */
#include "zozozoptionenzeiten.h"

#include "core/lumohelpers.h"
#include "core/zozozsettings.h"

#include <QCheckBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTimeEdit>

namespace {

// Equal stretches on both sides keep the inner layout in the middle when the column grows.
QHBoxLayout* centred(QLayout* inner)
{
    auto* row = new QHBoxLayout();
    row->addStretch();
    row->addLayout(inner);
    row->addStretch();
    return row;
}

} // namespace

ZozozOptionenZeiten::ZozozOptionenZeiten(QWidget* parent, VararazavIzidaDB* database, ReglementDB* reglement)
    : ZozozOptionenDisziTable(parent, database, reglement)
{
    // Remembers the page's own grid, since grid is pointed at the two inner tables further down
    // and set back at the end.
    QGridLayout* outer = grid;
    outer->addWidget(new QLabel(QStringLiteral("<b>") + tr("geplante Fahrzeit"), this), 0, 0, Qt::AlignHCenter);
    outer->setRowMinimumHeight(1, 10);
    outer->setColumnStretch(2, 10);

    ridingGrid = new QWidget(this);
    grid = new QGridLayout(ridingGrid);
    outer->addWidget(ridingGrid, 2, 0);
    trainingMode = false;
    buildTable(true);
    // Has to be counted right here: the second buildTable appends the training boxes to the same
    // list.
    ridingInputs = inputs.size();

    auto* common = new QHBoxLayout();
    common->addStretch();
    useCommon = new QCheckBox(this);
    connect(useCommon, &QCheckBox::toggled, this, &ZozozOptionenZeiten::inputUseCommon);
    common->addWidget(useCommon);
    common->addWidget(new QLabel(QStringLiteral("<b>") + tr("alle Disziplinen:") + QStringLiteral("</b>"), this));
    commonTime = new QDoubleSpinBox(this);
    commonTime->setSingleStep(0.5);
    commonTime->setRange(4.0, 8.0);
    commonTime->setDecimals(1);
    commonTime->setAlignment(Qt::AlignRight);
    // Key 0 stands for the common riding time; inputCommonTime writes it back under the same key.
    commonTime->setValue(getRidingTime(0));
    connect(
        commonTime, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &ZozozOptionenZeiten::inputCommonTime);
    common->addWidget(commonTime);
    common->addStretch();
    // Rows 0 to 2 are in use at this point, so this becomes row 3, level with the training check
    // box placed there by number.
    outer->addLayout(common, outer->rowCount(), 0);
    const bool useCommonTime = getRidingTimeUseCommon();
    // The box starts unchecked, and toggled is sent on a change only. With a stored false
    // inputUseCommon does not run, so the field is disabled here; with a stored true setChecked
    // runs it, and it needs ridingGrid, commonTime and ridingInputs to be set by then.
    commonTime->setEnabled(useCommonTime);
    useCommon->setChecked(useCommonTime);

    outer->setRowMinimumHeight(4, 10);
    auto* doubles = new QDoubleSpinBox(this);
    doubles->setSingleStep(0.5);
    doubles->setRange(10.0, 120.0);
    doubles->setDecimals(1);
    doubles->setAlignment(Qt::AlignRight);
    doubles->setValue(getDoubleTime());
    connect(doubles, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &ZozozOptionenZeiten::doppelStart);
    auto* begin = new QTimeEdit(this);
    begin->setDisplayFormat(QStringLiteral("hh:mm"));
    begin->setTime(getBeginTime());
    connect(begin, &QTimeEdit::timeChanged, this, &ZozozOptionenZeiten::beginTime);
    auto* form = new QFormLayout();
    form->addRow(QStringLiteral("<b>") + tr("Doppelstarts:") + QStringLiteral("</b>"), doubles);
    form->addRow(QStringLiteral("<b>") + tr("Beginn:") + QStringLiteral("</b>"), begin);
    outer->addLayout(centred(form), 5, 0);

    outer->setColumnMinimumWidth(1, 10);
    outer->addWidget(
        new QLabel(QStringLiteral("<b>") + tr("Trainingszeit Wettkampffläche"), this), 0, 2, Qt::AlignHCenter);

    // The training grid follows the built-in age-class rule, not the rule book.
    trainingGrid = new QWidget(this);
    grid = new QGridLayout(trainingGrid);
    outer->addWidget(trainingGrid, 2, 2, Qt::AlignHCenter);
    trainingMode = true;
    buildTable(false);
    // The starting state for a stored false. A stored true makes the check box below send toggled,
    // and trainingWettkampf enables the grid again.
    trainingGrid->setEnabled(false);

    auto* inBreaks = new QHBoxLayout();
    inBreaks->addStretch();
    auto* inBreaksBox = new QCheckBox(this);
    inBreaks->addWidget(inBreaksBox);
    inBreaks->addWidget(new QLabel(tr("Training auf Wettkampffläche"), this));
    inBreaks->addStretch();
    outer->addLayout(inBreaks, 3, 2);
    connect(inBreaksBox, &QCheckBox::toggled, this, &ZozozOptionenZeiten::trainingWettkampf);
    inBreaksBox->setChecked(getTrainingInBreaks());

    auto* area = new QCheckBox(this);
    connect(area, &QCheckBox::toggled, this, &ZozozOptionenZeiten::trainingEinfahrt);
    area->setChecked(getHasTrainingArea());
    auto* before = new QSpinBox(this);
    before->setSingleStep(1);
    before->setRange(10, 120);
    before->setAlignment(Qt::AlignRight);
    // The box holds whole minutes, so a fraction in the stored time is cut off in the display.
    before->setValue(int(getTrainingBeforeTime()));
    connect(before, QOverload<int>::of(&QSpinBox::valueChanged), this, &ZozozOptionenZeiten::beforeStart);
    auto* trainingForm = new QFormLayout();
    trainingForm->addRow(QStringLiteral("<b>") + tr("Trainingsfläche:"), area);
    trainingForm->addRow(QStringLiteral("<b>") + tr("Training vor Start:") + QStringLiteral("</b>"), before);
    outer->addLayout(centred(trainingForm), 5, 2);

    const int r = outer->rowCount();
    const int n = outer->columnCount();
    outer->setRowMinimumHeight(r, 20);
    outer->addWidget(new QLabel(tr("Zeit pro Starter in <b>Minuten<b>"), this), r + 1, 0, 1, n, Qt::AlignCenter);
    outer->setRowStretch(r + 2, 10);
    // From here on the base class works with the page's grid again instead of the training table.
    grid = outer;
}

QWidget* ZozozOptionenZeiten::createInput(int discipline, int ageClass, int sex)
{
    // Both tables have boxes for the age classes 5 to 7 alone.
    if (ageClass < 5 || ageClass > 7)
        return nullptr;
    const int id = makeCombinedID(discipline, sex, ageClass);
    QDoubleSpinBox* box;
    // The same cell key exists in both tables; the flag decides which time is read, which range
    // applies (1 to 10 or 4 to 8 minutes) and which slot stores it.
    if (trainingMode) {
        box = cellSpinBox(this, id, 1.0, 10.0, 0.5, 1, getTrainingTime(id));
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &ZozozOptionenZeiten::inputTraining);
    } else {
        box = cellSpinBox(this, id, 4.0, 8.0, 0.5, 1, getRidingTime(id));
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &ZozozOptionenZeiten::input);
    }
    return box;
}

void ZozozOptionenZeiten::input(double time)
{
    int id = 0;
    if (senderCell(&id))
        setRidingTime(id, time);
}

void ZozozOptionenZeiten::inputCommonTime(double time)
{
    setRidingTime(0, time);
}

void ZozozOptionenZeiten::inputUseCommon(bool common)
{
    ridingGrid->setEnabled(!common);
    commonTime->setEnabled(common);
    // Stored before the loop, because getRidingTime is asked again there and has to answer for the
    // new choice.
    setRidingTimeUseCommon(common);
    // Show what the riding times now read as, without storing it.
    for (int i = 0; i < ridingInputs && i < inputs.size(); ++i) {
        auto* box = qobject_cast<QDoubleSpinBox*>(inputs.at(i));
        if (!box)
            continue;
        // Without the blocker setValue would call input, and the common time would overwrite the
        // stored time of each category.
        const QSignalBlocker quiet(box);
        // The key is read from the box itself, so the order of the boxes in the table does not
        // matter.
        box->setValue(getRidingTime(box->property("combinedID").toInt()));
    }
}

void ZozozOptionenZeiten::inputTraining(double time)
{
    int id = 0;
    if (senderCell(&id))
        setTrainingTime(id, time);
}

void ZozozOptionenZeiten::doppelStart(double time)
{
    setDoubleTime(time);
}

void ZozozOptionenZeiten::beginTime(QTime time)
{
    setBeginTime(time);
}

void ZozozOptionenZeiten::trainingWettkampf(bool on)
{
    trainingGrid->setEnabled(on);
    setTrainingInBreaks(on);
}

void ZozozOptionenZeiten::trainingEinfahrt(bool on)
{
    setHasTrainingArea(on);
}

void ZozozOptionenZeiten::beforeStart(int minutes)
{
    qDebug("beforeStart=%d", minutes);
    setTrainingBeforeTime(minutes);
}
