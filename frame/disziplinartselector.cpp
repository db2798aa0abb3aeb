/*
 * Offers a list of disciplines as radio buttons or as a combo box and reports the chosen art. Both
 * forms are read alike: getDiszi() looks up the shown text in the copied list, and changed() emits
 * the signal only when the result differs from current. setDiszi() and setList() end there too, so
 * changes made by the program are reported as well.
 */
#include "disziplinartselector.h"
#include "core/recordfield.h"
#include "lumocombobox.h"
#include "scoring/wertungsbogen.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

DisziplinArtSelector::DisziplinArtSelector(
    QWidget* parent, QPtrList<Disziplin_t*>* list, DISZIPLINART diszi, bool comboForm)
    : QWidget(parent)
{
    // Owners may queue the reports.
    qRegisterMetaType<DISZIPLINART>("DISZIPLINART");
    auto* layout = new QVBoxLayout(this);
    copyList(list);
    if (comboForm) {
        combo = new LumoComboBox(false, this, "Disziplin Art");
        connect(combo, QOverload<int>::of(&QComboBox::activated), this, &DisziplinArtSelector::changed);
        setList(list);
        layout->addWidget(combo);
    } else {
        buttons = new QButtonGroup(this);
        box = new QGroupBox(Wertungsbogen::caption(15), this);
        grid = new QGridLayout(box);
        buildRadios();
        layout->addWidget(box);
    }
    // No owner can be connected yet, so a report sent from here reaches none; the starting value
    // has to be read with getDiszi().
    setDiszi(diszi);
}

void DisziplinArtSelector::copyList(QPtrList<Disziplin_t*>* list)
{
    disciplines.clear();
    if (list)
        disciplines = *list;
}

void DisziplinArtSelector::buildRadios()
{
    // The old buttons go at once, because setDiszi() takes a button's place in the group as its
    // place in the list.
    const QList<QAbstractButton*> old = buttons->buttons();
    for (QAbstractButton* button : old) {
        buttons->removeButton(button);
        delete button;
    }
    for (int k = 0; k < disciplines.size(); ++k) {
        auto* radio = new QRadioButton(fieldValue(disciplines.at(k)->name), box);
        buttons->addButton(radio);
        // clicked comes from the user and not from setChecked(), so building or presetting the
        // buttons reports nothing halfway.
        connect(radio, &QRadioButton::clicked, this, &DisziplinArtSelector::changed);
        // Two rows, filled column by column.
        grid->addWidget(radio, k % 2, k / 2);
        if (k == 0)
            radio->setChecked(true);
    }
}

DISZIPLINART DisziplinArtSelector::getDiszi() const
{
    QString text;
    if (buttons) {
        if (QAbstractButton* checked = buttons->checkedButton())
            text = checked->text();
    } else if (combo) {
        text = combo->currentText();
    }
    char buffer[68];
    toUtf8Buffer(buffer, text, int(sizeof(buffer)));
    if (!buffer[0])
        return 0;
    for (const Disziplin_t* row : disciplines) {
        // The name may fill its array without an end mark, hence strnlen. It only has to match the
        // start of the text, and the first such row decides.
        const size_t length = strnlen(row->name, sizeof(row->name));
        // A row without a name would be the prefix of every text.
        if (length > 0 && strncmp(row->name, buffer, length) == 0)
            return row->art;
    }
    return 0;
}

void DisziplinArtSelector::changed()
{
    const DISZIPLINART d = getDiszi();
    if (d != current) {
        current = d;
        emit signalDisziChanged(d);
    }
}

void DisziplinArtSelector::setDiszi(DISZIPLINART diszi)
{
    // An art that is not in the list selects the first row.
    int k = 0;
    for (int i = 0; i < disciplines.size(); ++i) {
        if (disciplines.at(i)->art == diszi) {
            k = i;
            break;
        }
    }
    if (buttons) {
        // The buttons stand in list order.
        const QList<QAbstractButton*> radios = buttons->buttons();
        if (k < radios.size())
            radios.at(k)->setChecked(true);
    } else if (combo) {
        combo->setCurrentIndex(k);
    }
    changed();
}

void DisziplinArtSelector::setList(QPtrList<Disziplin_t*>* list)
{
    // Read before the list is replaced, as the shown text can only be looked up in the old rows.
    // The choice survives if the new list has the same art.
    const DISZIPLINART before = getDiszi();
    copyList(list);
    if (combo) {
        names.clear();
        for (const Disziplin_t* row : qAsConst(disciplines))
            names.append(fieldValue(row->name));
        combo->clear();
        combo->addItemsSized(names);
    } else if (buttons) {
        // Buttons of the old rule book's names would match none of the new rows.
        buildRadios();
    }
    setDiszi(before);
}
