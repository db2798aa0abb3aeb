/*
 * Lists athletes as tree rows and keeps them current through the database's signals. A fill reads
 * all clubs and athletes at once, while a change signal rebuilds the row of one athlete and a club
 * signal those of that club's athletes. Both ways pass through createItem, where the club filter
 * decides whether an athlete gets a row. Club names come from a cache that the fill loads and the
 * club signals invalidate.
 */
#include "sportlerlisting.h"

#include "sportleredit.h"

#include "core/addressdb.h"
#include "core/lumohelpers.h"
#include "core/lumoprops.h"
#include "scoring/wertungsbogen.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>

SportlerListing::SportlerListing(QWidget* parent, AddressDB* db)
    : LumoDBListing(parent, db)
{
    // The columns stand before the sort is set: sections inserted later would shift it.
    setHeaders();
    tree->sortByColumn(1, Qt::AscendingOrder);
    connect(db, &AddressDB::signalSportlerChanged, this, &SportlerListing::updateItem);
    connect(db, &AddressDB::signalSportlerRemoved, this, &SportlerListing::updateItem);
    // Qt runs the slots of a signal in the order of their connection, so updateItem has run when
    // itemClicked is called.
    connect(db, &AddressDB::signalSportlerRemoved, this, &LumoDBListing::itemClicked);
    connect(db, &AddressDB::signalVereinChanged, this, &SportlerListing::vereinChanged);
    connect(db, &AddressDB::signalVereinRemoved, this, &SportlerListing::vereinChanged);
}

AddressDB* SportlerListing::addressDB() const
{
    return qobject_cast<AddressDB*>(database);
}

QString SportlerListing::title()
{
    return AddressDB::labelText(14);
}

void SportlerListing::setHeaders()
{
    // The order is licence, name, birth date, club, nation; it must match the column numbers in
    // createItem and the sort on column 1.
    tree->setHeaderLabels({ Wertungsbogen::caption(4), AddressDB::labelText(16), AddressDB::labelText(15),
        Wertungsbogen::caption(11), AddressDB::labelText(17) });
}

void SportlerListing::fill()
{
    setHeaders();
    fillItems();
    LumoDBListing::fill();
}

void SportlerListing::fillItems()
{
    clearRows();
    clubNames.clear();
    if (AddressDB* db = addressDB()) {
        QPtrList<Verein_t*> clubs;
        db->getVereine(clubs, nullptr, 0);
        // Loading all names first spares clubName a database read for each row.
        for (const Verein_t* club : qAsConst(clubs))
            clubNames.insert(club->ID, fromUtf8OrLatin1(club->Name, int(sizeof(club->Name))));
        QPtrList<Sportler_t*> athletes;
        db->getSportler(athletes, nullptr, 0);
        fillNameFormat = getNameFormat() ? 1 : 0;
        addRowsOf(athletes, [this](const Sportler_t& athlete) { return createItem(athlete); });
        // Left at 0 or 1, this would hold later single rows to the format of this fill even after
        // the setting has changed.
        fillNameFormat = -1;
    }
    rowsFilled();
}

QString SportlerListing::clubName(int ID)
{
    const auto known = clubNames.constFind(ID);
    if (known != clubNames.constEnd())
        return *known;
    Verein_t club;
    AddressDB* db = addressDB();
    QString name;
    if (db && ID != 0 && db->getVereinByID(&club, ID))
        name = fromUtf8OrLatin1(club.Name, int(sizeof(club.Name)));
    // A failed read is remembered too, as an empty name, so rows with an unknown club cost one
    // read together and not one each.
    clubNames.insert(ID, name);
    return name;
}

QTreeWidgetItem* SportlerListing::createItem(const Sportler_t& sportler)
{
    // With the filter on club 7, an athlete moved to club 9 yields null here, and updateRecord
    // then removes the old row.
    if (clubFilter != 0 && sportler.Verein != clubFilter)
        return nullptr;
    QTreeWidgetItem* item = newRow(sportler.ID);
    const QString vorname = fromUtf8OrLatin1(sportler.Vorname, int(sizeof(sportler.Vorname)));
    const QString nachname = fromUtf8OrLatin1(sportler.Nachname, int(sizeof(sportler.Nachname)));
    item->setText(0, fromUtf8OrLatin1(sportler.Lizenz, int(sizeof(sportler.Lizenz))));
    const bool surnameFirst = fillNameFormat < 0 ? getNameFormat() : fillNameFormat == 1;
    item->setText(1, surnameFirst ? nachname + QStringLiteral(", ") + vorname : vorname + QLatin1Char(' ') + nachname);
    item->setText(2, QString::fromLatin1(sportler.getGeburtsdatumText(true)));
    item->setTextAlignment(2, Qt::AlignCenter);
    item->setText(3, clubName(sportler.Verein));
    item->setText(4, fromUtf8OrLatin1(sportler.Nation, int(sizeof(sportler.Nation))));
    item->setSizeHint(4, QApplication::globalStrut());
    return item;
}

void SportlerListing::updateItem(int ID)
{
    // Rows not made yet are made by the fill, as the database then holds them.
    if (!isFilled())
        return;
    AddressDB* db = addressDB();
    Sportler_t sportler;
    // One slot serves both changes and removals: an athlete that can no longer be read gives null,
    // which drops the row.
    const bool found = db && ID != 0 && db->getSportlerByID(&sportler, ID);
    updateRecord(ID, found ? &sportler : nullptr);
}

void SportlerListing::updateRecord(int ID, const Sportler_t* sportler)
{
    QTreeWidgetItem* item = sportler ? createItem(*sportler) : nullptr;
    if (item)
        replaceRow(item);
    else
        removeRow(ID);
}

void SportlerListing::vereinChanged(int ID)
{
    // This comes before the isFilled check and before the rows are rebuilt; createItem would
    // otherwise show the old name from the cache.
    clubNames.remove(ID);
    if (!isFilled())
        return;
    AddressDB* db = addressDB();
    if (!db)
        return;
    Sportler_t filter = Sportler_t();
    filter.Verein = ID;
    QPtrList<Sportler_t*> athletes;
    db->getSportler(athletes, &filter, 0);
    fillNameFormat = getNameFormat() ? 1 : 0;
    for (const Sportler_t* athlete : qAsConst(athletes)) {
        // An athlete of another club in the result is passed over, whatever the filter lets
        // through.
        if (athlete->Verein == ID)
            updateRecord(athlete->ID, athlete);
    }
    fillNameFormat = -1;
}

void SportlerListing::setSingleVerein(int ID)
{
    clubFilter = ID;
    fillItems();
    // The rows have just been rebuilt, so the state that depends on the clicked row is brought up
    // to date as well.
    itemClicked();
}

void SportlerListing::neu()
{
    open(0, false);
}

QWidget* SportlerListing::open(int id, bool copy)
{
    // The filtered club becomes the club of a new athlete; without a filter the 0 makes the editor
    // take the default club.
    return SportlerEdit::open(database, nullptr, id, copy, clubFilter);
}

void SportlerListing::deleteEntry(int id)
{
    AddressDB* db = addressDB();
    if (db)
        reportDeleted(db->removeSportler(id), db->lastError);
}
