#ifndef WBEDIT_H
#define WBEDIT_H

#include "lumodialog.h"

#include "core/lumohelpers.h"
#include "core/meldelistedb.h"
#include "scoring/wertungsbogen.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QStringList>

class DisziplinArtSelector;
class LumoTimer;
class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class ReglementDB;
class ReglementViewer;
class TeamSelector;
class WbSportlerEdit;
class WbUbungsEdit;
struct LumoDBString;

// The editor of one routine sheet: club or starting community, discipline, age class, athletes or
// team, best result, name and the declared exercises. It edits a working copy inside a sheet model
// that checks it against the rule book, and stores it as a new or a changed record.
class WbEdit : public LumoDialog
{
    Q_OBJECT

public:
    // Raises the editor already open on the stored sheet id, else opens a new one: on the stored
    // sheet, on a copy of it (copy), or on a new sheet (id 0). handwertung: the competition is scored
    // by hand, so a sheet without exercises takes its submitted points typed.
    static WbEdit* open(MeldeListeDB* database, ReglementDB* reglement, int id, bool copy, bool handwertung);

    WbEdit(MeldeListeDB* database, ReglementDB* reglement, int id, bool copy, bool handwertung);
    // The import's editor over the record it is about to store (run modally); after each successful
    // save the stored record, with its new ID, stands in *source.
    WbEdit(QWidget* parent, MeldeListeDB* database, ReglementDB* reglement, Starter_t* source);
    ~WbEdit() override;

    int id() override;
    bool isModified() override;
    void printContents(QPainter* painter, int* position, int flags) override;

    // What the editor holds and shows, for its hosts and tests.
    const Starter_t& workingCopy() const { return working; }
    const Starter_t& savedCopy() const { return saved; }
    bool handScoring() const { return handwertung; }
    bool trainingForm() const { return training; }
    WbSportlerEdit* athleteTable() const { return sportlerTable; }
    WbUbungsEdit* exerciseTable() const { return uebungsTable; }
    ReglementViewer* ruleBookViewer() const { return viewer; }
    DisziplinArtSelector* disziplinSelector() const { return disziSelector; }
    TeamSelector* teamSelector() const { return teams; }
    QComboBox* akBox() { return &akCombo; }
    QCheckBox* communityBox() const { return sgBox; }
    QLineEdit* nameField() const { return nameEdit; }
    QLineEdit* bestPointsField() const { return bestPunkte; }
    QLineEdit* bestPlaceField() const { return bestIn; }
    QDateEdit* bestDateField() const { return bestAm; }
    QDoubleSpinBox* pointsBox() const { return aufgestelltBox; }
    QLabel* pointsLabel() const { return aufgestelltLabel; }
    QLabel* checksumLabel() const { return pruefsummeLabel; }
    QLabel* clubLabel() { return &vereinLabel; }

public slots:
    void updateAll();
    void UbungChanged();
    void slotSportlerSelected();
    void slotSportlerChanged(int ID) override;
    void slotSportlerRemoved(int ID) override;
    void DisziChanged(DISZIPLINART diszi);
    void slotVereinChanged(int ID) override;
    virtual void slotStarterChanged(int ID);
    virtual void slotStarterRemoved(int ID);
    virtual void slotTeamChanged(int ID);
    void slotAkChanged();
    void slotAkChanged(int index);
    void slotBestPunkte(QString text);
    void slotBestIn(QString text);
    void slotBestAm(QDate Datum);
    void slotWbName(QString text);
    void slotAufgestellt(double value);
    void slotCheckBest();
    void test() override;
    void undoAll() override;
    bool save() override;
    void print() override;
    virtual void preview();
    void printPreview(QPrinter* printer) override;
    void initialError();
    void teamSelected(const LumoDBString* entry);

private:
    void buildWindow();
    // The sheet's form is chosen before each print or preview.
    void askForm();
    void showTeamBest(const Team_t& team);
    MeldeListeDB* meldeDB() const;

    Starter_t working;
    Starter_t saved;
    Wertungsbogen sheet;
    Starter_t* source = nullptr;
    WbUbungsEdit* uebungsTable = nullptr;
    WbSportlerEdit* sportlerTable = nullptr;
    QLabel* aufgestelltLabel = nullptr;
    QLabel* pruefsummeLabel = nullptr;
    QLineEdit* bestPunkte = nullptr;
    QLineEdit* bestIn = nullptr;
    QLineEdit* nameEdit = nullptr;
    QDoubleSpinBox* aufgestelltBox = nullptr;
    QDateEdit* bestAm = nullptr;
    DisziplinArtSelector* disziSelector = nullptr;
    QLabel vereinLabel;
    QCheckBox* sgBox = nullptr;
    QComboBox akCombo;
    QStringList akTexts;
    ReglementDB* reglement;
    TeamSelector* teams = nullptr;
    ReglementViewer* viewer = nullptr;
    bool bestEdited = false;
    bool training = false;
    bool handwertung = false;
    LumoTimer* initialTimer = nullptr;
};

#endif
