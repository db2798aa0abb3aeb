/*
 * Checks that a message box and its buttons fit the screen. onScreens() raises the same prompt for
 * two screen sizes; LumoPrompt hands each box to the hook, which measures it with offScreen(). An
 * empty string means no fault. Screen area and hook live in the shared LumoPrompt instance and are
 * reset at the end.
 */
#include "boxcheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

namespace BoxCheck {

QString offScreen(QDialog* box, const QRect& area)
{
    // What a window manager's title bar takes above the box.
    const int titleBar = 40;
    box->show();
    QApplication::processEvents();
    QString wrong;
    const QSize size = box->frameGeometry().size();
    // With the title bar, a screen 768 high leaves 768 - 40 = 728 pixels for the frame.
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

QString onScreens(const QString& name, const LumoPrompt::Shown& shown)
{
    LumoPrompt& prompt = LumoPrompt::instance();
    const QString folder = qEnvironmentVariable("LUMO_PICTURES");
    QString wrong;
    for (const QRect& screen : { QRect(0, 0, 1280, 1024), QRect(0, 0, 1024, 768) }) {
        prompt.setScreenArea(screen);
        prompt.setBoxHook([&](QDialog* box) {
            const QString off = offScreen(box, screen);
            // A later fit does not clear an earlier fault.
            if (!off.isEmpty())
                wrong = off;
            // offScreen() has hidden the box again, so it is shown once more for the picture.
            if (!folder.isEmpty()) {
                box->show();
                QApplication::processEvents();
                box->grab().save(
                    QStringLiteral("%1/%2-%3x%4.png").arg(folder, name).arg(screen.width()).arg(screen.height()));
                box->hide();
            }
        });
        if (shown.kind == QLatin1String("ask"))
            prompt.ask(nullptr, shown.title, shown.text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        else
            prompt.warn(nullptr, shown.title, shown.text, shown.format);
    }
    // The hook refers to locals of this function and must be gone before it returns.
    prompt.setBoxHook({});
    prompt.setScreenArea(QRect());
    return wrong;
}

} // namespace BoxCheck
