#ifndef LUMOTIMER_H
#define LUMOTIMER_H

#include <QObject>

class QTimer;

// A QTimer that follows the program clock: it runs on a real timer and also fires (in its
// own thread) as soon as LumoClock::advance moves the clock past its due time, once per
// period that passed. Like QTimer, it is driven from the thread it lives in.
class LumoTimer : public QObject
{
    Q_OBJECT

public:
    explicit LumoTimer(QObject* parent = nullptr);

    void setInterval(int ms);
    int interval() const { return m_interval; }
    void setSingleShot(bool on) { m_singleShot = on; }
    bool isSingleShot() const { return m_singleShot; }
    bool isActive() const { return m_active; }

public slots:
    void start();
    void start(int ms);
    void stop();

signals:
    void timeout();

private slots:
    void realTimeout();
    void clockAdvanced();

private:
    void fireDue(bool fromClock);
    void arm();

    QTimer* m_timer;
    int m_interval = 0;
    bool m_singleShot = false;
    bool m_active = false;
    qint64 m_due = 0; // clock time of the next timeout
    quint64 m_generation = 0; // changes with every start/stop, so a slot may restart us
};

#endif
