#ifndef TIMEFILTER_H
#define TIMEFILTER_H

#include <QWidget>

class QTimeEdit;
class StartErgebnisList;

// A time window of the day ("Zeit", from, to) for a result list of all categories: only the
// categories with a starter judged within it are kept.
class Timefilter : public QWidget
{
public:
    explicit Timefilter(QWidget* parent);

    // Removes every category (header and starters) none of whose scored starters was judged within
    // the window, local time, both ends included. Nothing while the window is off.
    void filter(StartErgebnisList& list) const;

    QTimeEdit* fromEdit;
    QTimeEdit* toEdit;
};

#endif
