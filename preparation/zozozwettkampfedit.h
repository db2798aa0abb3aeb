#ifndef ZOZOZWETTKAMPFEDIT_H
#define ZOZOZWETTKAMPFEDIT_H

#include "core/lumodbstring.h"
#include "core/qptrlist.h"

#include <QDialog>

class LumoDBSelector;
class QCheckBox;
class QComboBox;
class QPushButton;
class ReglementDB;
class VararazavIzidaDB;
class WettkampfEdit;

// The dialog "Wettkampf": which stored competition the office runs, and the competition-wide
// settings (UCI category, floors, juries per floor, qualification, manual scoring). Everything is
// stored through "Ok"; it cannot be left before a competition is current. In execution the editor
// lists only the current competition and floors and juries are locked.
class ZozozWettkampfEdit : public QDialog
{
    Q_OBJECT

public:
    // database: the competition database (a VararazavIzidaDB); execution: 1 from the execution face.
    ZozozWettkampfEdit(QWidget* parent, QObject* database, ReglementDB* reglement, int execution);
    ~ZozozWettkampfEdit() override;

    WettkampfEdit* editor() const { return m_editor; }
    QComboBox* areasBox() const { return m_areas; }
    QComboBox* juriesBox() const { return m_juries; }
    QCheckBox* qualiBox() const { return m_quali; }
    QCheckBox* handwertungBox() const { return m_handwertung; }
    LumoDBSelector* uciSelector() const { return m_uci; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* okButton() const { return m_ok; }

public slots:
    void change();
    // Escape may not leave the dialog either while no competition is current.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // False (after telling the user) while no competition is current.
    bool mayClose();
    // The stored competition and settings in the widgets.
    void showStored();

    WettkampfEdit* m_editor;
    QComboBox* m_areas;
    QComboBox* m_juries;
    QCheckBox* m_quali;
    QCheckBox* m_handwertung;
    LumoDBSelector* m_uci;
    QPtrList<LumoDBString*> m_uciEntries;
    QObject* m_db;
    ReglementDB* m_reglement;
    QPushButton* m_cancel;
    QPushButton* m_ok;
};

#endif
