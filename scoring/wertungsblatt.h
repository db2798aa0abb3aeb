#ifndef WERTUNGSBLATT_H
#define WERTUNGSBLATT_H

#include "wertungsbogen.h"

#include <QRect>

// The judges' sheet of one start: the marks of up to three judging panels side by side, their
// deductions and results, the officials and the final result. Printing leaves the results in
// place, so the same sheet prints the same page again.
class Wertungsblatt : public Wertungsbogen
{
    Q_OBJECT

public:
    Wertungsblatt(
        AddressDB* db, Starter_t* starter, ReglementDB* reglement = nullptr, Wettkampf_t* wettkampf = nullptr);

    void print(QPainter* painter, int* page) override;
    void paintPage(QRect rect) override;
    // The mark table of a sheet with declared exercises.
    void paintTableBody(QRect body);
    // The jury blocks of a start judged without an exercise list.
    void paintFreeBody(QRect body);
    // Officials, per-jury deductions and the final result.
    void paintSummary(QRect area);

private:
    // The result of panel gericht (1 to 3), the first of that number in the list; null without one.
    // Every panel stands in the place of its own number and is named by it, whichever panels the
    // list holds; a result of another number is no panel's and is not printed.
    const Wertung_t* panelResult(int gericht) const;
};

#endif // WERTUNGSBLATT_H
