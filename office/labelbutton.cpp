/*
 * Enlarges the button's font and turns context-menu events into doubleClicked.
 */
#include "labelbutton.h"

#include <QContextMenuEvent>

LabelButton::LabelButton(QWidget* parent)
    : QPushButton(parent)
{
    QFont f = font();
    // pointSize() is -1 for a font sized in pixels.
    if (f.pointSize() > 0)
        f.setPointSize(f.pointSize() + 12);
    else
        f.setPixelSize(f.pixelSize() * 3 / 2);
    f.setWeight(75);
    setFont(f);
    setFocusPolicy(Qt::NoFocus);
}

void LabelButton::contextMenuEvent(QContextMenuEvent* e)
{
    emit doubleClicked();
    e->accept();
}
