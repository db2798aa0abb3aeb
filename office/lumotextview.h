#ifndef LUMOTEXTVIEW_H
#define LUMOTEXTVIEW_H

#include "core/lumotimer.h"

#include <QTextEdit>

// A read-only page for a screen watched from a distance: the font fits a number of lines and
// characters, and the page scrolls by itself, resting at its top and at its end, then signals endPage.
class LumoTextView : public QTextEdit
{
    Q_OBJECT

public:
    explicit LumoTextView(QWidget* parent = nullptr, double speed = 0.0);

    void setSpeed(double s);
    double scrollSpeed() const { return speed; }
    void updateTimer();
    void setLayoutHint(int lines, int chars);
    void fitFont();
    void setRelativeSize(int widthPercent, int heightPercent);
    bool timerActive() const { return scrollTimer.isActive(); }

    virtual void setTextFont(const QFont& f);

    QSize sizeHint() const override;

signals:
    void endPage();

public slots:
    void newText(const QString& text);
    void newText();
    void timeout();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    LumoTimer scrollTimer;
    double speed = 0.0;
    bool atEnd = false;
    int endWait = 0;
    int topWait = -2;
    int hintLines = 0;
    int hintChars = 0;
    int relWidth = -1;
    int relHeight = -1;
};

#endif
