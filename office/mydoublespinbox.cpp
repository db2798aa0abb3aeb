/*
 * Gives the wheel to the spin box or leaves it to the parent.
 */
#include "mydoublespinbox.h"

#include <QWheelEvent>

void MyDoubleSpinBox::wheelEvent(QWheelEvent* event)
{
    if (hasFocus())
        QDoubleSpinBox::wheelEvent(event);
    else
        event->ignore();
}
