#ifndef TOLKACLOCK_H
#define TOLKACLOCK_H

#include "core/lumotimer.h"

#include <QWidget>

class LabelButton;
class QLabel;
class QPushButton;
class QToolButton;
class TolkaClockConfig;

// The riding time of a routine in whole seconds, counting up from 0 or down from the maximum,
// shown as m:ss with a blinking separator. Either writes into an outside label (no parent,
// invisible) or stands alone with its own display button and optional buttons.
class TolkaClock : public QWidget
{
    Q_OBJECT
    friend class TolkaClockConfig;

public:
    // Label form: writes into display; no parent.
    explicit TolkaClock(QLabel* display);
    // Stand-alone form; mode 1 with buttons is the compact clock that its display alone drives.
    TolkaClock(QWidget* parent, bool withButtons, int mode);

    void setMaxTime(int t);
    int maximumTime() const { return maxTime; }
    int seconds() const { return lastSeconds; }
    bool running() const { return timerId != -1; }
    bool countsDown() const { return countingDown; }
    LabelButton* button() const { return displayButton; }
    TolkaClockConfig* configWindow() const { return configDialog; }

signals:
    void started(int sec);
    void stopped();
    void reseted();
    void minute(int minute);
    void countDown(bool);
    void Achtung();

public slots:
    void languageChanged();
    void start(int sec);
    void start();
    void stop();
    void startStop();
    void resetClock();
    void config();
    void setCountDown(bool down);
    void goOn();
    void reset();

private:
    void updateDisplay();
    void halt();

    bool soundOn = false;
    bool useWav = false;
    bool withButtons = false;
    bool compact = false;
    // Monotonic milliseconds of the clock seam: wall-clock time of day would wrap at midnight.
    qint64 startMs = 0;
    QLabel* displayLabel = nullptr;
    LabelButton* displayButton = nullptr;
    int timerId = -1;
    int lastSeconds = 0;
    bool countingDown = false;
    bool soundCapable = false;
    QPushButton* startStopButton = nullptr;
    QPushButton* resetButton = nullptr;
    QToolButton* directionButton = nullptr;
    TolkaClockConfig* configDialog = nullptr;
    int maxTime = 300;
    LumoTimer tick;
};

#endif
