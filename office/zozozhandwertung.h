#ifndef ZOZOZHANDWERTUNG_H
#define ZOZOZHANDWERTUNG_H

#include "frame/lumodialog.h"

#include "core/addressdb.h"
#include "core/lumodbstring.h"
#include "core/meldelistedb.h"
#include "core/qptrlist.h"
#include "core/wertunglistedb.h"

class HandwertungEdit;
class LumoDBSelector;
class QGroupBox;
class QLabel;
class QScrollArea;
class ReglementDB;
class VararazavIzidaDB;
class Wertungsblatt;

// Manual scoring: the office types in the judges' results of one routine sheet, chosen by its
// start number, one entry block per judging panel, and stores them for the current competition.
// A sheet with a full exercise list is turned into a hand-scored sheet first.
class ZozozHandwertung : public LumoDialog
{
    Q_OBJECT

public:
    enum { Panels = 3 };

    ZozozHandwertung(QWidget* parent, VararazavIzidaDB* db, ReglementDB* reglement);
    ~ZozozHandwertung() override;

    bool isModified() override;
    // As large as the panels want; the work area it opens in may cut that down, the panels scroll.
    QSize sizeHint() const override;

    // For the tests and screenshots: the parts as the user sees them.
    LumoDBSelector* sheetSelector() const { return selector; }
    HandwertungEdit* edit(int panel) const { return panel >= 0 && panel < Panels ? edits[panel] : nullptr; }
    QGroupBox* panelBox(int panel) const { return panel >= 0 && panel < Panels ? boxes[panel] : nullptr; }
    QWidget* jury() const { return juryArea; }
    int currentWbID() const { return starter.ID; }
    QString nameText() const;
    QString clubText() const;
    QString categoryText() const;
    QString pointsText() const;

signals:
    void wertungPresent(int WbId);

public slots:
    void updateSelector();
    void changeWb(const LumoDBString* entry);
    bool save() override;

private:
    // Leaves no sheet chosen and the selector on its empty entry.
    void dropSheet();
    // Converts the chosen full sheet into a hand-scored one; false (and no sheet chosen) when the
    // user declines or the database refuses.
    bool convertSheet();
    // Takes up the stored results of the chosen sheet; false when the user declines.
    bool loadStored();
    void showBox(const QString& text);

    VararazavIzidaDB* db;
    Starter_t starter;
    Wertungsblatt* sheet;
    WettkampfEintrag_t wettkampf;
    QWidget* juryArea;
    QScrollArea* juryScroll;
    QGroupBox* boxes[Panels];
    HandwertungEdit* edits[Panels];
    LumoDBSelector* selector;
    QPtrList<LumoDBString*> entries;
    QLabel* nameLabel;
    QLabel* clubLabel;
    QLabel* categoryLabel;
    QLabel* pointsLabel;
    Wertung_t stored[Panels];
};

#endif
