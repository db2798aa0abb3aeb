#ifndef SPORTLEREDIT_H
#define SPORTLEREDIT_H

#include "lumodialog.h"

#include "core/addressdb.h"

#include <QDate>
#include <QString>

class NationSelector;
class QButtonGroup;
class QDateEdit;
class QLineEdit;
class UCIValidator;
class VereinSelector;

// The window of one athlete. Works on a copy of the record and keeps the stored one beside it;
// checks names, club, birth year, sex, nation and licence before storing, and offers to merge
// with a stored athlete of the same name in the same club.
class SportlerEdit : public LumoDialog
{
    Q_OBJECT

public:
    // Raises the open editor of that athlete, else makes one; club <= 0 takes the default club.
    static SportlerEdit* open(QObject* database, void* extra, int id, bool copy, int club);
    // A new editor filled with an imported athlete; the stored athlete goes back into record.
    static SportlerEdit* openImport(QObject* database, Sportler_t* record);

    SportlerEdit(QObject* database, void* extra, int id, bool copy, int club);
    ~SportlerEdit() override;

    void setSource(Sportler_t* record);
    // Shows the record; nothing shown here is written back into it.
    void updateAll();
    bool check();

    int id() override;
    bool isModified() override;

    const Sportler_t& record() const { return sportler; }
    const QString& checkText() const { return errorText; }

    // The value of the birth-date field that stands for "no date".
    static QDate noDate();

public slots:
    void slotSportlerRemoved(int ID) override;
    void slotSportlerChanged(int ID) override;
    void slotNachnameInput(QString input);
    void slotVornameInput(QString input);
    void slotLizenseInput();
    void slotPLZInput(QString input);
    void slotOrtInput(QString input);
    void slotStrInput(QString input);
    void slotTelInput(QString input);
    void slotEmailInput(QString input);
    void slotVereinInput(int ID);
    void slotGeschlechtInput(int m_w);
    void slotGebDateInput(QDate Datum);
    void slotNationInput(QString nation);
    void swapNames();
    void undoAll() override;
    bool save() override;

private:
    AddressDB* addressDB() const;
    void buildForm();
    void merge();
    void addError(const QString& text);

    Sportler_t sportler;
    Sportler_t saved;
    Sportler_t* source = nullptr;
    QLineEdit* vornameEdit = nullptr;
    QLineEdit* nachnameEdit = nullptr;
    QLineEdit* strEdit = nullptr;
    QLineEdit* plzEdit = nullptr;
    QLineEdit* ortEdit = nullptr;
    QLineEdit* telEdit = nullptr;
    QLineEdit* emailEdit = nullptr;
    QLineEdit* lizenzEdit = nullptr;
    NationSelector* nationSelector = nullptr;
    QDateEdit* gebDateEdit = nullptr;
    QButtonGroup* geschlechtGroup = nullptr;
    VereinSelector* vereinSelector = nullptr;
    QString errorText;
    int duplicateID = -1;
    bool merging = false;
    UCIValidator* uciValidator = nullptr; // a child of the licence field
};

#endif
