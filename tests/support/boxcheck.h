#ifndef BOXCHECK_H
#define BOXCHECK_H

#include "core/lumoprompt.h"

#include <QRect>
#include <QString>

class QDialog;

namespace BoxCheck {
// Shows the box as on a screen of area (the offscreen platform draws no title bar: room for one is
// kept) and hides it again. Empty when the box fits the screen and every button it shows lies
// inside it; otherwise what does not.
QString offScreen(QDialog* box, const QRect& area);
// A box the prompt service was asked to show (a warning, or a question "ask" with Yes and No), built
// again as it is shown on the venues' screens, 1280x1024 and 1024x768: empty when it fits each as
// offScreen says. With LUMO_PICTURES set to a folder, saved there as name-WxH.png.
QString onScreens(const QString& name, const LumoPrompt::Shown& shown);
}

#endif
