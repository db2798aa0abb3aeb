#include "lumotimer.h"

#include "lumoclock.h"

#include <QTimer>

namespace {
// An advance of hours must not flood a short periodic timer's receivers.
const int maxCatchUp = 1000;
}

LumoTimer::LumoTimer(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &LumoTimer::realTimeout);
    connect(&LumoClock::instance(), &LumoClock::advanced, this, &LumoTimer::clockAdvanced, Qt::QueuedConnection);
}

void LumoTimer::setInterval(int ms)
{
    m_interval = qMax(0, ms);
    if (m_active)
        start();
}

void LumoTimer::start()
{
    ++m_generation;
    m_active = true;
    m_due = LumoClock::instance().nowMs() + m_interval;
    arm();
}

void LumoTimer::start(int ms)
{
    m_interval = qMax(0, ms);
    start();
}

void LumoTimer::stop()
{
    ++m_generation;
    m_active = false;
    m_timer->stop();
}

void LumoTimer::realTimeout()
{
    fireDue(false);
}

void LumoTimer::clockAdvanced()
{
    fireDue(true);
}

void LumoTimer::fireDue(bool fromClock)
{
    if (!m_active)
        return;
    qint64 now = LumoClock::instance().nowMs();
    if (!fromClock) {
        // The real timer is the authority for its own expiry, even a hair early.
        now = qMax(now, m_due);
    } else if (now < m_due) {
        arm(); // the time left has shrunk
        return;
    }
    // The real timer fires once however late it is, as QTimer does; a clock advance fires
    // once for every period it passed.
    qint64 count = 1;
    if (fromClock && !m_singleShot && m_interval > 0)
        count = qMin<qint64>((now - m_due) / m_interval + 1, maxCatchUp);
    if (m_singleShot) {
        m_active = false;
        m_timer->stop();
    } else {
        m_due += count * m_interval;
        if (m_due < now || (m_due == now && m_interval > 0))
            m_due = now + m_interval;
    }
    const quint64 generation = m_generation;
    for (qint64 i = 0; i < count; ++i) {
        emit timeout();
        if (generation != m_generation)
            return; // a receiver stopped or restarted the timer
    }
    if (m_active)
        arm();
}

void LumoTimer::arm()
{
    const qint64 left = m_due - LumoClock::instance().nowMs();
    m_timer->start(int(qBound<qint64>(0, left, INT_MAX)));
}
