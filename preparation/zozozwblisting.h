#ifndef ZOZOZWBLISTING_H
#define ZOZOZWBLISTING_H

#include "frame/wblisting.h"

#include <QHash>
#include <QSet>

#include "core/wertunglistedb.h"

// The routine sheets as the office sees them during a competition: an absent starter ("Attest" or
// "Fehlt") struck through, a scored sheet disabled, a sheet out of competition marked " (AK)". The
// marks follow the results as they are stored.
class ZozozWbListing : public WbListing
{
    Q_OBJECT

public:
    ZozozWbListing(
        QWidget* parent, WertungListeDB* database, ReglementDB* reglement, bool startNumbers, bool favourites);

    QTreeWidgetItem* createItem(Starter_t& sheet) override;

public slots:
    void updateWertung(int WertungID);

protected:
    // The listing offers no row menu.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void beginFill() override;
    void endFill() override;

private:
    WertungListeDB* db; // not owned
    // While filling: the marks of every sheet, read once for all rows.
    bool filling = false;
    QHash<int, SheetResult> fillStates;
    QSet<int> fillOOC;
};

#endif
