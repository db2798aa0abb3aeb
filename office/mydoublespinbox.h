#ifndef MYDOUBLESPINBOX_H
#define MYDOUBLESPINBOX_H

#include <QDoubleSpinBox>

// A point box of the manual scoring: the mouse wheel changes its value only while it has the
// focus; otherwise the wheel scrolls the surrounding area, so that scrolling over a grid of boxes
// never changes a value by accident.
class MyDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    using QDoubleSpinBox::QDoubleSpinBox;

protected:
    void wheelEvent(QWheelEvent* event) override;
};

#endif
