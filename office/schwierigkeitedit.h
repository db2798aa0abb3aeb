#ifndef SCHWIERIGKEITEDIT_H
#define SCHWIERIGKEITEDIT_H

#include <QList>
#include <QWidget>

class MyDoubleSpinBox;
class QLabel;

// A grid of point boxes for one level of difficulty deductions (10, 50 or 100 %), or with nine boxes
// at 100 % the tactical points. Shows how many boxes hold a value and the level's sum.
class SchwierigkeitEdit : public QWidget
{
    Q_OBJECT

public:
    enum { MaxBoxes = 30 };

    SchwierigkeitEdit(QWidget* parent, int percent, int count);

    // Hundredths into the boxes from the first; the boxes beyond the list are cleared.
    void setValues(const QList<int>& values);
    // The filled boxes' values in hundredths, in box order.
    void values(QList<int>& out) const;

    int getSum() const { return sum; }
    int getCount() const { return count; }
    MyDoubleSpinBox* box(int i) const { return i >= 0 && i < count ? boxes[i] : nullptr; }

signals:
    void valueChanged(int sum);

public slots:
    void input();

private:
    bool isTaktisch() const;
    // A box counts from 0.1 on; its value in whole tenths, as hundredths.
    static bool isFilled(const MyDoubleSpinBox* box);
    static int hundredths(const MyDoubleSpinBox* box);

    int percent;
    QLabel* sumLabel;
    QLabel* countLabel;
    int sum = 0;
    MyDoubleSpinBox* boxes[MaxBoxes] = {};
    int count;
};

#endif
