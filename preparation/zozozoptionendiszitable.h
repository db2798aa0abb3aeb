#ifndef ZOZOZOPTIONENDISZITABLE_H
#define ZOZOZOPTIONENDISZITABLE_H

#include <QList>
#include <QWidget>

class QDoubleSpinBox;
class QGridLayout;
class ReglementDB;
class VararazavIzidaDB;

// The category grid (disciplines by age classes, optionally a male and a female row each) that
// every per-category page derives from. The subclass supplies one input widget per allowed cell;
// each carries the int property "combinedID" of its cell, which is how slots and walks find it.
class ZozozOptionenDisziTable : public QWidget
{
    Q_OBJECT

public:
    ZozozOptionenDisziTable(QWidget* parent, VararazavIzidaDB* database, ReglementDB* reglement);
    ~ZozozOptionenDisziTable() override;

    // Fills grid; call it from the subclass's constructor once its createInput can run.
    void buildTable(bool showDisciplineLabels);

    // Null leaves the cell empty. Also called once as a probe with (1, 2, 1), whose widget is deleted.
    virtual QWidget* createInput(int discipline, int ageClass, int sex) = 0;

    // The grid column of an age class (3..7, 9, 11).
    static int columnOfAgeClass(int ageClass);
    // The first row of a discipline's three rows, -1 for an unknown discipline.
    static int firstRowOfDiscipline(int discipline);

protected:
    // The cell of the input that sent the running slot; false without a sender or a cell.
    bool senderCell(int* combinedID) const;
    // A right-aligned spin box of one cell, showing value; the caller connects it afterwards, so
    // that building a page stores nothing.
    static QDoubleSpinBox* cellSpinBox(
        QWidget* parent, int combinedID, double min, double max, double step, int decimals, double value);
    // Shows the inputs of offered cells and hides the others (the "Disziplinen" page decides).
    void followOfferedCells();

    VararazavIzidaDB* db; // not owned
    ReglementDB* reglement; // not owned, may be null
    QGridLayout* grid;
    bool splitBySex = false;
    QList<QWidget*> inputs; // not owning

private:
    void addDisciplineRows(int discipline, int row, bool showDisciplineLabels);
};

#endif
