#ifndef COMMISSAIRSELECTION_H
#define COMMISSAIRSELECTION_H

#include <QWidget>

class QGridLayout;
class QPushButton;
class QSpinBox;

// The commissaires of the competition, one row per commissaire: a letter (A, B, ...) and a name
// chosen from the names table of the address database.
class CommissairSelection : public QWidget
{
    Q_OBJECT

public:
    CommissairSelection(QWidget* parent, QObject* db);

    // Sets the spin box, which adds or removes rows through changeCount.
    void setCount(int n);
    int count() const;

    QSpinBox* countSpinBox() const { return countBox; }
    QPushButton* newButton() const { return neuButton; }
    QGridLayout* rows() const { return grid; }

public slots:
    void changeCount(int newCount);

private:
    QObject* db; // not owned
    QSpinBox* countBox;
    QGridLayout* grid;
    QPushButton* neuButton;
};

#endif
