#ifndef HANDWERTUNGEDIT_H
#define HANDWERTUNGEDIT_H

#include "core/wertunglistedb.h"

#include <QWidget>

class QLabel;
class QSpinBox;
class SchwierigkeitEdit;

// The entry block of one judging panel in the manual scoring: difficulty deductions at three
// levels, the four execution-error counters and the tactical points, with the running totals.
//
// A hand-scored record keeps each difficulty deduction in one exercise mark: the value in
// hundredths as a 16-bit number in X (high byte) and W (low byte), the level (10, 50, 100) in P,
// all 10 % values first, then the 50 % and the 100 % ones. The counters go to the start marks,
// the tactical values to T1..T9. Everything else is carried over from the record last loaded.
class HandwertungEdit : public QWidget
{
    Q_OBJECT

public:
    enum { Levels = 3, Counters = 4 };

    explicit HandwertungEdit(QWidget* parent);

    void setWertung(const Wertung_t* record, int aufgestellt);
    // False when more than 30 difficulty deductions were entered; the record then holds the first 30.
    bool fillWertung(Wertung_t* record);

    static void setMarkPoints(WertungMarks_t* mark, unsigned int value);
    static int markPoints(const WertungMarks_t& mark);

    // For the tests and the dialog's screenshots: the blocks and counters as the user sees them.
    SchwierigkeitEdit* level(int i) const { return i >= 0 && i < Levels ? levels[i] : nullptr; }
    SchwierigkeitEdit* taktischEdit() const { return taktisch; }
    QSpinBox* counter(int i) const { return i >= 0 && i < Counters ? counters[i] : nullptr; }
    QString abzugSchwText() const;
    QString abzugAusfText() const;
    QString taktischText() const;
    QString gesamtabzugText() const;
    QString ergebnisText() const;

public slots:
    void inputSchwierigkeit();
    void inputTaktisch(int value);
    void inputAusfuehrung(int value);

private:
    void updateAusfuehrung();
    void updateTotals();
    QLabel* valueLabel();

    Wertung_t wertung;
    QLabel* abzugSchwLabel;
    QLabel* taktischLabel;
    QLabel* abzugAusfLabel;
    QLabel* ergebnisLabel;
    QLabel* gesamtabzugLabel;
    QLabel* aufgestelltLabel;
    QSpinBox* counters[Counters];
    QLabel* productLabels[Counters];
    SchwierigkeitEdit* levels[Levels];
    SchwierigkeitEdit* taktisch;
    int aufgestellt = 0;
    int taktischSum = 0;
};

#endif
