#include "zozozkampfrichteredit.h"

#include "commissairassign.h"
#include "commissairselection.h"

#include "core/zozozsettings.h"
#include "frame/geticon.h"

#include <QGridLayout>
#include <QLabel>
#include <QMdiArea>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

ZozozKampfrichterEdit::ZozozKampfrichterEdit(QWidget* parent, QObject* db, void* ruleBook)
    : LumoDialog(parent, db, ruleBook, getIcon(84).pixmap(48, 48))
    , db(db)
{
    setWindowTitle(tr("Kommissäre einteilen"));
    auto* layout = new QVBoxLayout(this);
    // Three areas are wider than the hub's work space: the grid scrolls inside the dialog, so that
    // the list and the first areas stay in view.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(content);
    layout->addWidget(scroll, 10);

    grid->addWidget(new QLabel(tr("Kommissäre"), content), 0, 0);
    selection = new CommissairSelection(content, db);
    grid->addWidget(selection, 1, 0);
    const int areas = getAreaCount();
    for (int i = 1; i <= areas; ++i) {
        grid->addWidget(new QLabel(tr("Fläche <b>%1</b>").arg(i), content), 0, i, Qt::AlignCenter);
        assigns[i] = new CommissairAssign(content, db, i);
        grid->addWidget(assigns[i], 1, i);
    }
    // No save and no test: the assignment is not kept anywhere.
    addButtons(layout, HelpButton);

    selection->setCount(5);
}

QSize ZozozKampfrichterEdit::sizeHint() const
{
    // All of the grid, without scrolling, as far as the work space of the hub allows.
    QSize hint = layout()->totalSizeHint();
    auto* scroll = findChild<QScrollArea*>();
    hint += scroll->widget()->sizeHint() - scroll->sizeHint();
    // Room for the scroll bar that a narrower work space brings.
    hint.rheight() += scroll->horizontalScrollBar()->sizeHint().height();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* mdi = qobject_cast<QMdiArea*>(w)) {
            const int border = 2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
            const QSize frame(border, border + style()->pixelMetric(QStyle::PM_TitleBarHeight));
            return hint.boundedTo(mdi->viewport()->size() - frame);
        }
    return hint;
}
