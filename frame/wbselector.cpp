/*
 * Turns index changes of the combo box into valueChanged signals that carry the row, dropping
 * repeats and the blank entry.
 */
#include "wbselector.h"

WbSelector::WbSelector(QWidget* parent)
    : QComboBox(parent)
{
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WbSelector::changed);
}

void WbSelector::changed(int index)
{
    if (index == lastIndex || index <= 0)
        return;
    lastIndex = index;
    emit valueChanged(row, index);
}

void WbSelector::contextMenuEvent(QContextMenuEvent*) { }
