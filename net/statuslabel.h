#ifndef STATUSLABEL_H
#define STATUSLABEL_H

#include <QColor>
#include <QLabel>

class QTimer;

// A lamp of the network status bar: a label with a coloured background that can blink
// between its colour and yellow.
class StatusLabel : public QLabel
{
    Q_OBJECT

public:
    explicit StatusLabel(QWidget* parent);

    void setGreen();
    void setYellow();
    void setRed();
    void startBlink();
    void stopBlink();
    bool isBlinking() const;
    QColor color() const { return m_color; }
    // The colour the background shows right now (the lamp's colour or the blink colour).
    QColor shownColor() const;

public slots:
    void slotBlink();

private:
    void setColor(const QColor& color);
    void paint(const QColor& color);

    QColor m_blinkColor;
    QColor m_color;
    QTimer* m_blinkTimer;
};

#endif // STATUSLABEL_H
