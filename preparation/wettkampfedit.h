#ifndef WETTKAMPFEDIT_H
#define WETTKAMPFEDIT_H

#include "core/addressdb.h"
#include "core/lumodbstring.h"
#include "core/qptrlist.h"

#include <QDate>
#include <QGroupBox>

class CompetitionSearch;
class LumoDBSelector;
class QDateEdit;
class QLineEdit;
class QToolButton;

// The group box "Wettbewerb": name, date, place and organiser of a competition of the address
// database's table wettkampf. The names are listed in a selector whose save and remove protocol
// stores, renames and removes rows. In single mode only one competition is listed and no other
// can be created. Without a database the box only edits.
class WettkampfEdit : public QGroupBox
{
    Q_OBJECT

public:
    // buttons: a row with a save and a remove button under the fields.
    WettkampfEdit(QWidget* parent, AddressDB* database, bool buttons, bool single);
    ~WettkampfEdit() override;

    // Runs the selector's save protocol.
    void save();
    // The selector's current ID; 0 for none or a new entry.
    int currentID() const;
    // In single mode the one competition listed becomes this one.
    void selectWettkampf(int ID);
    // Fills the fields from the record; null clears them for a new entry.
    void showWettkampf(const Wettkampf_t* wettkampf);

    // The values being edited.
    const Wettkampf_t& currentWettkampf() const { return current; }
    LumoDBSelector* selector() const { return m_selector; }
    QDateEdit* dateField() const { return m_date; }
    QLineEdit* placeField() const { return m_place; }
    QLineEdit* organiserField() const { return m_organiser; }
    QToolButton* searchButton() const { return m_searchButton; }
    CompetitionSearch* search() const { return m_search; }

public slots:
    void slotWettkampfInput(QString input);
    void slotOrtInput(QString input);
    void slotVeranstalterInput(QString input);
    void slotDatumInput(QDate date);
    void update();
    void selected(const LumoDBString* entry);
    void checkEntryChanged(QString& text);
    void slotSave(int ID);
    void slotSave();
    void slotRemove();
    void slotUpdate();
    void searchHttp();
    void WettkampfSelected(Wettkampf_t wettkampf);

private:
    static QDate today();

    Wettkampf_t current;
    bool singleMode;
    int singleID = 0;
    AddressDB* db;
    QDateEdit* m_date;
    QLineEdit* m_place;
    QLineEdit* m_organiser;
    LumoDBSelector* m_selector;
    QPtrList<LumoDBString*> entries;
    CompetitionSearch* m_search = nullptr;
    QToolButton* m_searchButton;
};

#endif
