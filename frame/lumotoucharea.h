#ifndef LUMOTOUCHAREA_H
#define LUMOTOUCHAREA_H

#include <QScrollArea>

class QGesture;
class TouchFilter;

// The scroll area dialogs put their contents in: fits the dialog to the screen, zooms its font with
// Ctrl and the wheel, scrolls under a finger, turns a long press into a context menu in touch mode,
// and lets arrow keys through to the dialog when there is nothing to scroll that way.
class LumoTouchArea : public QScrollArea
{
public:
    explicit LumoTouchArea(QWidget* parent = nullptr);
    ~LumoTouchArea() override;

    void setWidget(QWidget* contents);
    QSize sizeHint() const override;
    void fitToScreen();

protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool zoomAndGestures(QEvent* e);
    void tapAndHold(QGesture* gesture);

    TouchFilter* touchFilter;
};

#endif
