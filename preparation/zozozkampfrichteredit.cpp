#include "zozozkampfrichteredit.h"

#include "commissairassign.h"
#include "commissairselection.h"

#include "core/zozozsettings.h"
#include "frame/geticon.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

ZozozKampfrichterEdit::ZozozKampfrichterEdit(QWidget* parent, QObject* db, void* ruleBook)
    : LumoDialog(parent, db, ruleBook, getIcon(84).pixmap(48, 48))
    , db(db)
{
    setWindowTitle(tr("Kommissäre einteilen"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid, 10);

    grid->addWidget(new QLabel(tr("Kommissäre"), this), 0, 0);
    selection = new CommissairSelection(this, db);
    grid->addWidget(selection, 1, 0);
    const int areas = getAreaCount();
    for (int i = 1; i <= areas; ++i) {
        grid->addWidget(new QLabel(tr("Fläche <b>%1</b>").arg(i), this), 0, i, Qt::AlignCenter);
        assigns[i] = new CommissairAssign(this, db, i);
        grid->addWidget(assigns[i], 1, i);
    }
    // No save and no test: the assignment is not kept anywhere.
    addButtons(layout, HelpButton);

    selection->setCount(5);
}
