#ifndef STATISTICSCREATOR_H
#define STATISTICSCREATOR_H

#include "lumodoccreator.h"

#include <QPointer>
#include <QRect>
#include <QStringList>

class PresentDisziSelector;
struct StartErgebnisList_t;

// The jury statistics: per judged start a painted block comparing the panels' marks, their counts
// at 10, 50 and 100 %, their deductions and tactical points, and the panels' correlation.
class StatisticsCreator : public LumoDocCreator
{
    Q_OBJECT

public:
    StatisticsCreator(VararazavIzidaDB* db, ReglementDB* reglement, int wettkampfId);
    ~StatisticsCreator() override;

    void setWettkampf(int id) override;
    QString title() override;
    QWidget* optionsWidget(QWidget* parent) override;
    int supportedOutputs() override;
    bool paint(QPainter* painter) override;

    // The bar of value on scale standing on the base line (its bottom two pixels above it); at full
    // scale its top edge is the line above top, and values beyond the scale stop there. Empty (a null
    // rectangle) for a negative value.
    static QRect barRect(int left, int width, int value, int scale, int baseLine, int top);

protected:
    // The block of one start: its counted panels, each in the place of its number. A read that
    // fails leaves the block empty and adds its reason to unread.
    void paintStart(
        QPainter* painter, const QRect& rect, const StartErgebnisList_t* entry, double ptScale, QStringList& unread);

    QPointer<PresentDisziSelector> disziSelector; // owned by the options' parent
};

#endif
