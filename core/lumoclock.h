#ifndef LUMOCLOCK_H
#define LUMOCLOCK_H

#include <QDateTime>
#include <QObject>
#include <atomic>
#include <ctime>

// The program's one source of "now". Tests move it forward with advance(); LumoTimers
// follow it, so intervals of many seconds can be tested without waiting.
class LumoClock : public QObject
{
    Q_OBJECT

public:
    static LumoClock& instance();

    // Monotonic milliseconds since the process started, plus the test offset. Any thread.
    qint64 nowMs() const;
    // Wall clock plus the test offset.
    QDateTime currentDateTime() const;
    time_t currentTime() const;

    // Test API: moves the clock forward by ms (ignored unless positive).
    void advance(qint64 ms);

signals:
    void advanced(qint64 ms);

private:
    LumoClock() = default;

    std::atomic<qint64> m_offset { 0 };
};

#endif
