/*
 * Adds one shared offset to both the monotonic and the wall clock, so advance() shifts them
 * together.
 */
#include "lumoclock.h"

#include <QElapsedTimer>

namespace {

// Started while the program loads, so nowMs counts from process start.
struct ProcessStart
{
    ProcessStart() { timer.start(); }
    QElapsedTimer timer;
};

const ProcessStart& processStart()
{
    static const ProcessStart start;
    return start;
}

// Builds the static during loading; otherwise timing would begin at the first nowMs() call.
const ProcessStart& startAtLoad = processStart();

} // namespace

LumoClock& LumoClock::instance()
{
    static LumoClock clock;
    return clock;
}

qint64 LumoClock::nowMs() const
{
    return processStart().timer.elapsed() + m_offset.load();
}

QDateTime LumoClock::currentDateTime() const
{
    return QDateTime::currentDateTime().addMSecs(m_offset.load());
}

time_t LumoClock::currentTime() const
{
    return time_t((QDateTime::currentMSecsSinceEpoch() + m_offset.load()) / 1000);
}

void LumoClock::advance(qint64 ms)
{
    if (ms <= 0)
        return;
    // Raised before the signal, so receivers already read the new time.
    m_offset += ms;
    emit advanced(ms);
}
