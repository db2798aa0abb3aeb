#include "tooltipeater.h"

#include "core/lumoprops.h"

#include <QCoreApplication>
#include <QEvent>

TooltipEater::TooltipEater()
    : QObject(nullptr)
{ }

namespace {

TooltipEater* theEater = nullptr;

void deleteEater()
{
    delete theEater;
    theEater = nullptr;
}

} // namespace

TooltipEater* TooltipEater::instance()
{
    if (!theEater) {
        theEater = new TooltipEater;
        QCoreApplication::instance()->installEventFilter(theEater);
        qAddPostRoutine(deleteEater);
    }
    return theEater;
}

void TooltipEater::setTooltip(bool enable)
{
    enabled = enable;
    // Showing the stored state at start is no change: the file is written only when the user
    // switches to the other state.
    LumoProps* props = LumoProps::instance();
    if ((props->getInt("TOOLTIP", 1) != 0) != enable)
        props->setInt("TOOLTIP", enable ? 1 : 0);
}

bool TooltipEater::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip && !enabled) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
