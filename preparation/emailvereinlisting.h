#ifndef EMAILVEREINLISTING_H
#define EMAILVEREINLISTING_H

#include "frame/vereinlisting.h"

// The clubs a mail can go to: name and e-mail address; only a club with an address can be ticked.
// Clubs are edited here, never created or removed.
class EmailVereinListing : public VereinListing
{
    Q_OBJECT

public:
    EmailVereinListing(QWidget* parent, AddressDB* database);

    QString childTitle() override;
    void fill() override;
    QWidget* open(int id, bool copy) override;
    void deleteEntry(int id) override;
    QTreeWidgetItem* createItem(const Verein_t& verein) override;
    // The name the list shows for a club (empty when it has no row).
    QString clubName(int id) const;

public slots:
    void neu() override;
};

#endif
