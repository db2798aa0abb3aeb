#include "wblisting.h"

#include "core/lumoprops.h"
#include "core/meldelistedb.h"
#include "scoring/wertungsbogen.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>

namespace {

WbListing::EditorOpener& editorOpener()
{
    static WbListing::EditorOpener opener;
    return opener;
}

QByteArray favouriteKey(int id)
{
    return "Wb_Favorite_" + QByteArray::number(id);
}

// The key under which the sort by favourites is kept: the pattern itself, unformatted.
const char* const sortKey = "Wb_Favorite_%d";

} // namespace

void WbListing::setEditorOpener(const EditorOpener& opener)
{
    editorOpener() = opener;
}

WbListing::WbListing(QWidget* parent, MeldeListeDB* db, ReglementDB* reglement, bool startNumbers, bool withFavourites)
    : LumoDBListing(parent, db)
    , rules(reglement)
    , withStartNumber(startNumbers)
    , favourites(withFavourites)
{
    fill();
    tree->sortByColumn(0, Qt::AscendingOrder);
    connect(db, &MeldeListeDB::signalStarterChanged, this, &WbListing::updateItem);
    connect(db, &MeldeListeDB::signalStarterRemoved, this, &WbListing::updateItem);
    connect(db, &MeldeListeDB::signalStarterRemoved, this, &LumoDBListing::itemClicked);
    for (int i = 0; i < tree->columnCount(); ++i)
        tree->resizeColumnToContents(i);
    if (withStartNumber)
        tree->sortByColumn(1, Qt::AscendingOrder);
    if (favourites) {
        connect(tree->header(), &QHeaderView::sectionClicked, this, &WbListing::columSelected);
        if (sortByFavorites())
            tree->sortByColumn(favouriteColumn(), Qt::DescendingOrder);
    }
    itemClicked();
}

MeldeListeDB* WbListing::meldeDB() const
{
    return qobject_cast<MeldeListeDB*>(database);
}

int WbListing::favouriteColumn() const
{
    return tree->columnCount() - 1;
}

QString WbListing::title()
{
    return Wertungsbogen::caption(0);
}

void WbListing::fill()
{
    QStringList headers = { Wertungsbogen::caption(44) };
    if (withStartNumber)
        headers << tr("Startnummer");
    headers << Wertungsbogen::caption(15) << Wertungsbogen::caption(43) << Wertungsbogen::caption(45);
    if (favourites)
        headers << tr("sort");
    tree->setHeaderLabels(headers);
    clearRows();
    if (MeldeListeDB* db = meldeDB()) {
        QPtrList<Starter_t*> sheets;
        db->getStarter(sheets, nullptr, 0);
        tree->setSortingEnabled(false);
        for (Starter_t* sheet : qAsConst(sheets)) {
            if (QTreeWidgetItem* item = createItem(*sheet))
                addRow(item);
        }
        tree->setSortingEnabled(true);
    }
    LumoDBListing::fill();
}

QTreeWidgetItem* WbListing::createItem(Starter_t& sheet)
{
    if (clubFilter != 0 && sheet.Verein != clubFilter)
        return nullptr;
    Wertungsbogen model(meldeDB(), &sheet, rules, nullptr);
    WbInfo info;
    if (!model.getInfo(info))
        return nullptr;
    QTreeWidgetItem* item = newRow(sheet.ID);
    int col = 0;
    item->setText(col++, info.wbName);
    if (withStartNumber) {
        item->setTextAlignment(col, Qt::AlignCenter);
        item->setText(col++, info.startnummer);
    }
    item->setText(col++, info.kategorie);
    item->setTextAlignment(col, Qt::AlignCenter);
    item->setText(col++, QString::asprintf("%6s", qPrintable(info.aufgestellt)));
    item->setTextAlignment(col, Qt::AlignCenter);
    item->setText(col++, info.pruefsumme);
    if (favourites) {
        item->setTextAlignment(col, Qt::AlignCenter);
        item->setText(col++, isFavorite(sheet.ID) ? QStringLiteral("*") : QString());
    }
    item->setSizeHint(col - 1, QApplication::globalStrut());
    return item;
}

void WbListing::updateItem(int ID)
{
    MeldeListeDB* db = meldeDB();
    Starter_t sheet = Starter_t();
    QTreeWidgetItem* item = nullptr;
    if (db && ID != 0 && db->getStarterByID(sheet, ID))
        item = createItem(sheet);
    if (!item) {
        removeRow(ID);
        return;
    }
    // A sheet new to the list arrives checked: it is the one just made.
    if (!rowOf(ID))
        item->setCheckState(0, Qt::Checked);
    if (!replaceRow(item))
        itemClicked();
}

void WbListing::itemDoubleClicked(QTreeWidgetItem* item, int col)
{
    if (!favourites || !item || col != favouriteColumn()) {
        LumoDBListing::itemDoubleClicked(item, col);
        return;
    }
    bool ok = false;
    const int id = rowID(item, &ok);
    if (!ok)
        return;
    const bool favourite = item->text(col).isEmpty();
    item->setText(col, favourite ? QStringLiteral("*") : QString());
    LumoProps::instance()->setInt(favouriteKey(id).constData(), favourite ? 1 : 0);
}

bool WbListing::isFavorite(int id)
{
    return LumoProps::instance()->getInt(favouriteKey(id).constData(), 0) != 0;
}

bool WbListing::sortByFavorites()
{
    return LumoProps::instance()->getInt(sortKey, 0) != 0;
}

void WbListing::columSelected(int col)
{
    LumoProps::instance()->setInt(sortKey, col == favouriteColumn() ? 1 : 0);
}

void WbListing::setSingleVerein(int ID)
{
    clubFilter = ID;
    fill();
    itemClicked();
}

void WbListing::setHandwertung(bool d)
{
    handwertung = d;
}

void WbListing::neu()
{
    open(0, false);
}

QWidget* WbListing::open(int id, bool copy)
{
    if (!editorOpener()) {
        qDebug("WbListing::open(%d, %d): no routine-sheet editor", id, int(copy));
        return nullptr;
    }
    return editorOpener()(meldeDB(), rules, id, copy, handwertung);
}

void WbListing::deleteEntry(int id)
{
    if (MeldeListeDB* db = meldeDB())
        reportDeleted(db->removeStarter(id), db->lastError);
}
