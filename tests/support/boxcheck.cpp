#include "boxcheck.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>

namespace BoxCheck {

QString offScreen(QDialog* box, const QRect& area)
{
    // What a window manager's title bar takes above the box.
    const int titleBar = 40;
    box->show();
    QCoreApplication::processEvents();
    QString wrong;
    const QSize size = box->frameGeometry().size();
    if (size.height() + titleBar > area.height() || size.width() > area.width())
        wrong = QStringLiteral("the box is %1x%2 on a screen of %3x%4")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(area.width())
                    .arg(area.height());
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) {
        if (!wrong.isEmpty())
            break;
        const QRect at(b->mapTo(box, QPoint(0, 0)), b->size());
        if (b->isVisibleTo(box) && !box->rect().contains(at))
            wrong = QStringLiteral("the button %1 lies outside the box").arg(b->text());
    }
    box->hide();
    return wrong;
}

} // namespace BoxCheck
