#ifndef BOXCHECK_H
#define BOXCHECK_H

#include <QRect>
#include <QString>

class QDialog;

namespace BoxCheck {
// Shows the box as on a screen of area (the offscreen platform draws no title bar: room for one is
// kept) and hides it again. Empty when the box fits the screen and every button it shows lies
// inside it; otherwise what does not.
QString offScreen(QDialog* box, const QRect& area);
}

#endif
