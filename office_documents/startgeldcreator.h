#ifndef STARTGELDCREATOR_H
#define STARTGELDCREATOR_H

#include "startgeldquittung.h"

#include "core/lumodbstring.h"
#include "core/qptrlist.h"
#include "documents/lumodoccreator.h"

#include <QPointer>

class LumoDBSelector;

// The entry-fee receipts: one per club, painted two to an A4 page, or an overview table of all
// clubs with a column to tick off payment. Every entry costs its category's fee, whatever its state.
class StartgeldCreator : public LumoDocCreator
{
    Q_OBJECT

public:
    // The ids of the selector's first two entries; the clubs have id 0.
    enum { AlleVereine = -1, Uebersicht = -2 };

    StartgeldCreator(VararazavIzidaDB* db, ReglementDB* reglement, int wettkampfId);
    ~StartgeldCreator() override;

    void setWettkampf(int id) override;
    QString title() override;
    QWidget* optionsWidget(QWidget* parent) override;
    int supportedOutputs() override;
    void createDocument() override;
    bool paint(QPainter* painter) override;

    // Refills the club selector's entries from the competition's entries (only once it exists).
    void updateVereinList();
    // Rebuilds the receipts of the selector's clubs and the heading in the header document.
    void buildQuittungen();
    const QPtrList<StartgeldQuittung*>& quittungen() const { return receipts; }

    // "%5.2f " with a point whatever the locale, then the currency.
    static QString moneyText(double amount, const QString& currency);

private:
    void buildUebersicht();

    QPtrList<StartgeldQuittung*> receipts;
    QPtrList<LumoDBString*> vereinEntries;
    QPointer<LumoDBSelector> vereinSelector;
};

#endif
