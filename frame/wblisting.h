#ifndef WBLISTING_H
#define WBLISTING_H

#include "lumodblisting.h"

#include <functional>
#include <memory>

class MeldeListeDB;
class ReglementDB;
struct Starter_t;
struct WbInfo;

// The routine sheets of the entries database, optionally with start numbers and favourites.
class WbListing : public LumoDBListing
{
    Q_OBJECT

public:
    // Opens the routine-sheet editor for a stored sheet, a copy or a new one (id 0) and answers the
    // editor shown. Set by whoever has the editor; without one nothing opens.
    using EditorOpener
        = std::function<QWidget*(MeldeListeDB* database, ReglementDB* rules, int id, bool copy, bool handwertung)>;
    static void setEditorOpener(const EditorOpener& opener);

    WbListing(QWidget* parent, MeldeListeDB* database, ReglementDB* rules, bool withStartNumber, bool favourites);
    ~WbListing() override;

    QString title() override;
    QWidget* open(int id, bool copy) override;
    void deleteEntry(int id) override;
    void fill() override;
    // A row for the sheet, or null when the club filter leaves it out or its texts cannot be made.
    virtual QTreeWidgetItem* createItem(Starter_t& sheet);

    bool isFavorite(int id);
    bool sortByFavorites();

public slots:
    void itemDoubleClicked(QTreeWidgetItem* item, int col) override;
    void neu() override;
    void setSingleVerein(int ID);
    void setHandwertung(bool d);
    void updateItem(int ID);
    void columSelected(int col);

protected:
    MeldeListeDB* meldeDB() const;
    // Around the rows of a fill: what every row needs beyond its sheet is read here once for all,
    // so that a row costs no query; outside a fill each row reads its own.
    virtual void beginFill();
    virtual void endFill();

    ReglementDB* rules; // not owned
    int clubFilter = 0;
    bool handwertung = false;
    bool withStartNumber;
    bool favourites;

private:
    struct FillReads;

    int favouriteColumn() const;
    void setHeaders();
    bool sheetInfo(Starter_t& sheet, WbInfo& info);

    std::unique_ptr<FillReads> fillReads; // only while filling
};

#endif
