#ifndef ZOZOZOPTIONENDISZI_H
#define ZOZOZOPTIONENDISZI_H

#include "zozozoptionendiszitable.h"

class QCheckBox;

// "Disziplinen": which disciplines and age classes the competition offers, per sex, and the
// age-class adaptation of the entries.
class ZozozOptionenDiszi : public ZozozOptionenDisziTable
{
    Q_OBJECT

public:
    ZozozOptionenDiszi(QWidget* parent, VararazavIzidaDB* database, ReglementDB* reglement);
    // Without closingCheck the forced adaptation is still set, but no box appears.
    ~ZozozOptionenDiszi() override;

    QWidget* createInput(int discipline, int ageClass, int sex) override;

    // Called by the options dialog as it closes, with every page alive: after changes, the entries
    // are adapted at the next opening of the starter-list editor, and an existing start list gets a
    // warning. Runs once per change.
    void closingCheck();

    // Tests: forget that the user agreed to single youth classes in team disciplines.
    static void resetTeamYouthAgreement();

public slots:
    void input(int state);
    void inputAutoAdapt(int state);
    void inputStrictAk(int state);

private:
    // Sets the forced adaptation when entries exist; true when a start list exists as well.
    bool forceAdaptation();
    // The stored settings in every box, after writes that were taken back.
    void showStored();
    // Writes taken back: the boxes show what is stored, and the user is told (by the outermost of
    // nested changes, once no transaction is open).
    void takenBack();

    bool modified = false;
    QCheckBox* autoAdapt = nullptr;
    QCheckBox* strictAk = nullptr;
    // Once agreed, the team youth question is not asked again while the program runs.
    static bool teamYouthAgreed;
};

#endif
