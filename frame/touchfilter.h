#ifndef TOUCHFILTER_H
#define TOUCHFILTER_H

#include <QObject>
#include <QPoint>
#include <QPointF>

class LumoTouchArea;

// Installed on a touch area's viewport: one finger drags the contents, two fingers pinch the font
// size. A touch that did not move is a tap and reaches the widget under it as a click.
class TouchFilter : public QObject
{
public:
    explicit TouchFilter(LumoTouchArea* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reset();
    void tap(const QPointF& viewportPos);

    LumoTouchArea* area;
    QPoint pressPos;
    bool pressOnSlider = false;
    double scale = 1.0;
    int startFontSize = 0;
    bool dragged = false;
};

#endif
