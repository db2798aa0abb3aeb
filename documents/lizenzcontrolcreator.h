#ifndef LIZENZCONTROLCREATOR_H
#define LIZENZCONTROLCREATOR_H

#include "lumodoccreator.h"

#include "scoring/startergebnislist.h"

class QButtonGroup;
class QCheckBox;

// The office's check lists: "Lizenzkontrolle" (every athlete by club, with licence, birth date and
// sex, optionally with the starts) and "Startausfälle" (the absent starters as a start list).
class LizenzControlCreator : public LumoDocCreator
{
    Q_OBJECT

public:
    enum { OptLizenz = 1, OptAusfaelle = 3 };

    LizenzControlCreator(VararazavIzidaDB* db, ReglementDB* reglement, int wettkampfId);
    ~LizenzControlCreator() override;

    QString title() override;
    QWidget* optionsWidget(QWidget* parent) override;
    int supportedOutputs() override;
    QString documentName() override;
    void createDocument() override;

protected:
    struct SportlerStart
    {
        int startnummer = 0;
        QString kategorie;
    };
    struct SportlerStarts
    {
        int sportlerID = 0;
        QList<SportlerStart> starts;
    };

    int checkedOption() const;
    // Fills resultList with the starters in start-number order; false when unreadable or empty.
    bool readStarters();
    // Takes the next club group out of resultList; false when no club is left.
    bool takeClub(QString& club, QList<SportlerStarts>& athletes);
    QString lizenzHtml();
    QString ausfaelleHtml();

    StartErgebnisList resultList;
    QPointer<QButtonGroup> optionGroup; // lives with the options widget
    QPointer<QCheckBox> detailsBox;
};

#endif
