#ifndef SPORTLERLISTING_H
#define SPORTLERLISTING_H

#include "lumodblisting.h"

#include <QHash>

class AddressDB;
struct Sportler_t;

// The athletes of the address database, optionally of one club only.
class SportlerListing : public LumoDBListing
{
    Q_OBJECT

public:
    SportlerListing(QWidget* parent, AddressDB* database);

    QString title() override;
    QWidget* open(int id, bool copy) override;
    void deleteEntry(int id) override;
    void fill() override;
    void fillItems();
    // A row for the athlete, or null when the club filter leaves it out.
    QTreeWidgetItem* createItem(const Sportler_t& sportler);

public slots:
    void neu() override;
    void setSingleVerein(int ID);
    void updateItem(int ID);
    void vereinChanged(int ID);

private:
    AddressDB* addressDB() const;
    void setHeaders();
    void updateRecord(int ID, const Sportler_t* sportler);
    QString clubName(int ID);

    int clubFilter = 0;
    // The name format while filling (read once for all rows); -1 outside a fill, where each row reads it.
    int fillNameFormat = -1;
    // Club names by ID, read once per fill and kept current by the club signals: a changed
    // athlete then costs one read.
    QHash<int, QString> clubNames;
};

#endif
