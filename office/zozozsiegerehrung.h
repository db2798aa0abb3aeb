#ifndef ZOZOZSIEGEREHRUNG_H
#define ZOZOZSIEGEREHRUNG_H

#include "frame/lumodialog.h"

#include <QPointer>

class QButtonGroup;
class QSpinBox;
class Rangliste;
class ReglementDB;
class VararazavIzidaDB;
class ZozozNetEngine;

// The award ceremony: the user picks a category and how many places to show; the ranking page
// shows them and every display of the network shows the same ceremony. Opening puts the floors
// into pause and checks 2 s later that their Chiefs are; closing ends the ceremony on the displays.
class ZozozSiegerehrung : public LumoDialog
{
    Q_OBJECT

public:
    ZozozSiegerehrung(QWidget* parent, VararazavIzidaDB* db, ReglementDB* reglement, ZozozNetEngine* engine);
    ~ZozozSiegerehrung() override;

    // For the owner's tests.
    Rangliste* rankingPage() const { return ranking; }
    QWidget* categoryWidget() const { return categoryList; }
    QButtonGroup* categoryGroup() const { return categories; }
    QButtonGroup* limitGroup() const { return limits; }
    QSpinBox* placeSpinBox() const { return placeBox; }
    int currentLimit() const { return limit; }

public slots:
    void selectDiszi(int combinedDiszi);
    void checkChiefs();
    void limitTypeChanged(int kind);
    void limitChanged(int value);

private:
    QWidget* buildCategoryList();

    int competition;
    int limit = 0;
    VararazavIzidaDB* db;
    Rangliste* ranking;
    QButtonGroup* categories = nullptr;
    QWidget* categoryList;
    // The engine may go before a dialog that is still open.
    QPointer<ZozozNetEngine> engine;
    QSpinBox* placeBox;
    QButtonGroup* limits;
};

#endif
