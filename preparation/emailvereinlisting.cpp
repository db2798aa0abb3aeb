/*
 * Adapts the general club list to choosing mail recipients. Each club becomes a row with name and
 * address, and the inherited actions for creating and deleting are overridden with empty bodies.
 * Double-checking which clubs may be ticked happens while the row is built.
 */
#include "emailvereinlisting.h"

#include "core/addressdb.h"
#include "core/lumohelpers.h"
#include "frame/vereinedit.h"
#include "scoring/wertungsbogen.h"

#include <QMenu>
#include <QTreeWidget>

EmailVereinListing::EmailVereinListing(QWidget* parent, AddressDB* database)
    : VereinListing(parent, database)
{
    tree->sortByColumn(0, Qt::AscendingOrder);
}

void EmailVereinListing::fill()
{
    tree->setColumnCount(2);
    tree->setHeaderLabels({ Wertungsbogen::caption(11), AddressDB::labelText(7) });
    fillItems();
    LumoDBListing::fill();
    // Only editing a club remains in the row menu.
    const QList<QAction*> actions = contextMenu->actions();
    // The loop walks a copy of the action list, because removeAction changes the menu's own. Index
    // 0 stays, so editing must remain the first action.
    for (int i = 1; i < actions.size(); ++i)
        contextMenu->removeAction(actions.at(i));
}

QString EmailVereinListing::childTitle()
{
    return tr("Vereine");
}

QWidget* EmailVereinListing::open(int id, bool)
{
    return VereinEdit::open(database, nullptr, id, false);
}

void EmailVereinListing::deleteEntry(int) { }

void EmailVereinListing::neu() { }

QTreeWidgetItem* EmailVereinListing::createItem(const Verein_t& verein)
{
    QTreeWidgetItem* item = newRow(verein.ID);
    item->setText(0, fromUtf8OrLatin1(verein.Name, int(sizeof(verein.Name))));
    item->setText(1, fromUtf8OrLatin1(verein.Email, int(sizeof(verein.Email))));
    // A club without a usable address can never be chosen.
    if (qstrnlen(verein.Email, sizeof(verein.Email)) <= 6) {
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setData(0, Qt::CheckStateRole, QVariant());
    }
    return item;
}

QString EmailVereinListing::clubName(int id) const
{
    const QTreeWidgetItem* item = rowOf(id);
    return item ? item->text(0) : QString();
}
