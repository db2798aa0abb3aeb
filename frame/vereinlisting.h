/*
 * Declares the club listing, which makes its rows from club records, renews single rows by ID when
 * the database reports a change, and leaves editing to a separate window.
 */
#ifndef VEREINLISTING_H
#define VEREINLISTING_H

#include "lumodblisting.h"

class AddressDB;
struct Verein_t;

// The clubs of the address database.
class VereinListing : public LumoDBListing
{
    Q_OBJECT

public:
    VereinListing(QWidget* parent, AddressDB* database);

    QString title() override;
    QWidget* open(int id, bool copy) override;
    void deleteEntry(int id) override;
    void fill() override;
    void fillItems();
    virtual QTreeWidgetItem* createItem(const Verein_t& verein);

public slots:
    void neu() override;
    void updateItem(int ID);

protected:
    AddressDB* addressDB() const;
};

#endif
