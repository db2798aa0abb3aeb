#ifndef VEREINEDIT_H
#define VEREINEDIT_H

#include "lumodialog.h"

#include "core/addressdb.h"

class AnsprechpartnerView;
class VereinView;

// The window of one club: the club box and its contact person over a working copy of the record.
// Refuses a second club of the same name and offers to hand a changed nation down to the club's
// athletes.
class VereinEdit : public LumoDialog
{
    Q_OBJECT

public:
    // Raises the open editor of that club, else makes one.
    static VereinEdit* open(QObject* database, void* extra, int id, bool copy);
    // A new editor filled with an imported club; the stored club goes back into record.
    static VereinEdit* openImport(QObject* database, Verein_t* record);

    VereinEdit(QObject* database, void* extra, int id, bool copy);
    ~VereinEdit() override;

    int id() override;
    bool isModified() override;

    const Verein_t& record() const { return verein; }

public slots:
    void slotVereinRemoved(int ID) override;
    void slotVereinChanged(int ID) override;
    void undoAll() override;
    bool save() override;

private:
    AddressDB* addressDB() const;
    void updateViews();
    // The club's nation into every athlete of the club; answers how many kept their old one, -1
    // when the athletes could not be read.
    int handDownNation(AddressDB* db, QString* error);

    Verein_t verein;
    Verein_t saved;
    Verein_t* source = nullptr;
    VereinView* vereinView = nullptr;
    AnsprechpartnerView* ansprechpartnerView = nullptr;
};

#endif
