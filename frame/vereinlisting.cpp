/*
 * Lists the clubs as rows and keeps them in step with the database. fill() sets the headers,
 * fillItems() rebuilds all rows, and both database signals end in updateItem(), which reads the
 * one club again and replaces or removes its row. Rows carry the club's ID, and that ID is what
 * opening and deleting work with; deleting goes straight to the database, while opening goes
 * through VereinEdit.
 */
#include "vereinlisting.h"

#include "vereinedit.h"

#include "core/addressdb.h"
#include "core/lumohelpers.h"
#include "scoring/wertungsbogen.h"

#include <QApplication>
#include <QTreeWidget>

VereinListing::VereinListing(QWidget* parent, AddressDB* db)
    : LumoDBListing(parent, db)
{
    tree->sortByColumn(0, Qt::AscendingOrder);
    connect(db, &AddressDB::signalVereinChanged, this, &VereinListing::updateItem);
    connect(db, &AddressDB::signalVereinRemoved, this, &VereinListing::updateItem);
    connect(db, &AddressDB::signalVereinRemoved, this, &LumoDBListing::itemClicked);
}

AddressDB* VereinListing::addressDB() const
{
    return qobject_cast<AddressDB*>(database);
}

QString VereinListing::title()
{
    return tr("Vereine");
}

void VereinListing::fill()
{
    tree->setHeaderLabels(
        { tr("Vereinsname"), AddressDB::labelText(17), Wertungsbogen::caption(10).remove(QLatin1Char(':')) });
    fillItems();
    LumoDBListing::fill();
}

void VereinListing::fillItems()
{
    clearRows();
    // Without an address database the rows are still cleared and rowsFilled() still runs, so the
    // listing ends up empty rather than outdated.
    if (AddressDB* db = addressDB()) {
        QPtrList<Verein_t*> clubs;
        db->getVereine(clubs, nullptr, 0);
        addRowsOf(clubs, [this](const Verein_t& club) { return createItem(club); });
    }
    rowsFilled();
}

QTreeWidgetItem* VereinListing::createItem(const Verein_t& verein)
{
    QTreeWidgetItem* item = newRow(verein.ID);
    item->setText(0, fromUtf8OrLatin1(verein.Name, int(sizeof(verein.Name))));
    item->setText(1, fromUtf8OrLatin1(verein.Nation, int(sizeof(verein.Nation))));
    item->setText(2, fromUtf8OrLatin1(verein.Verband, int(sizeof(verein.Verband))));
    // A global strut higher than 10 pixels becomes the size hint of the last column and so raises
    // the whole row.
    if (QApplication::globalStrut().height() > 10)
        item->setSizeHint(2, QApplication::globalStrut());
    return item;
}

void VereinListing::updateItem(int ID)
{
    // Rows not made yet are made by the fill, as the database then holds them.
    if (!isFilled())
        return;
    // ID 0 stands for every club at once (the whole table cleared).
    if (ID == 0) {
        fillItems();
        return;
    }
    AddressDB* db = addressDB();
    Verein_t verein;
    QTreeWidgetItem* item = nullptr;
    // A removed club can no longer be read, so item stays null and the row goes. That is why one
    // slot serves both signals.
    if (db && db->getVereinByID(&verein, ID))
        item = createItem(verein);
    if (item)
        replaceRow(item);
    else
        removeRow(ID);
}

void VereinListing::neu()
{
    open(0, false);
}

QWidget* VereinListing::open(int id, bool copy)
{
    return VereinEdit::open(database, nullptr, id, copy);
}

void VereinListing::deleteEntry(int id)
{
    AddressDB* db = addressDB();
    if (db)
        reportDeleted(db->removeVerein(id), db->lastError);
}
