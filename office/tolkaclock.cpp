/*
 * Measures a riding time as the distance between the current clock reading and startMs, so a late
 * tick delays the display but loses no time. The tick timer drives updateDisplay(), which draws
 * the text, plays the minute sound, emits the minute and warning signals and stops the clock past
 * the maximum. start() and stop() both pass through halt(), and timerId serves purely as the
 * running flag. lastSeconds holds the elapsed seconds of the last update and is what a stopped
 * clock shows and resumes from.
 */
#include "tolkaclock.h"

#include "labelbutton.h"
#include "tolkaclockconfig.h"

#include "core/lumoclock.h"
#include "core/lumoprops.h"
#include "frame/geticon.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSound>
#include <QToolButton>

namespace {
// Two updates per second let the separator blink: the first one in a new second draws a blank, the
// repeat draws the colon.
const int tickMs = 500;
// Seconds before the maximum at which the clock warns.
const int warnBefore = 15;
}

TolkaClock::TolkaClock(QLabel* display)
    : QWidget(nullptr)
    , displayLabel(display)
{
    connect(&tick, &LumoTimer::timeout, this, &TolkaClock::updateDisplay);
    setMaxTime(5);
    reset();
}

TolkaClock::TolkaClock(QWidget* parent, bool buttons, int mode)
    : QWidget(parent)
    , withButtons(buttons)
{
    connect(&tick, &LumoTimer::timeout, this, &TolkaClock::updateDisplay);
    auto* grid = new QGridLayout(this);
    useWav = LumoProps::instance()->getInt("ClockUseWav") != 0;

    displayButton = new LabelButton(this);
    displayButton->setFlat(!(withButtons && mode == 1));
    grid->addWidget(displayButton, 0, 1, Qt::AlignHCenter);

    if (withButtons && mode == 1) {
        compact = true;
        connect(displayButton, &QPushButton::pressed, this, &TolkaClock::startStop);
        connect(displayButton, &LabelButton::doubleClicked, this, &TolkaClock::config);
    } else if (withButtons) {
        grid->setContentsMargins(5, 5, 5, 5);
        const int w = QFontMetrics(font()).horizontalAdvance(QStringLiteral(" 0:00 "));
        auto* setup = new QPushButton(this);
        setup->setIcon(getIcon(56));
        setup->setFocusPolicy(Qt::NoFocus);
        setup->setMaximumWidth(w);
        grid->addWidget(setup, 0, 2);
        connect(setup, &QPushButton::clicked, this, &TolkaClock::config);

        auto* row = new QHBoxLayout;
        startStopButton = new QPushButton(this);
        startStopButton->setFocusPolicy(Qt::NoFocus);
        connect(startStopButton, &QPushButton::pressed, this, &TolkaClock::startStop);
        row->addWidget(startStopButton);
        row->addStretch(10);
        directionButton = new QToolButton(this);
        directionButton->setFocusPolicy(Qt::NoFocus);
        directionButton->setCheckable(true);
        const int side = qMax(16, directionButton->sizeHint().height());
        QIcon arrows;
        arrows.addPixmap(getIcon(35).pixmap(side, side), QIcon::Normal, QIcon::Off);
        arrows.addPixmap(getIcon(34).pixmap(side, side), QIcon::Normal, QIcon::On);
        directionButton->setIcon(arrows);
        directionButton->setToolTip(tr("Umschalten Uhr hoch-/herunter zählen"));
        // Slots run in the order they were connected, so countsDown() already gives the new
        // direction when countDown is emitted.
        connect(directionButton, &QToolButton::toggled, this, &TolkaClock::setCountDown);
        connect(directionButton, &QToolButton::toggled, this, &TolkaClock::countDown);
        row->addWidget(directionButton);
        grid->addLayout(row, 1, 1);

        resetButton = new QPushButton(QStringLiteral("0:00"), this);
        resetButton->setFocusPolicy(Qt::NoFocus);
        resetButton->setMaximumWidth(w);
        grid->addWidget(resetButton, 1, 2);
        connect(resetButton, &QPushButton::clicked, this, &TolkaClock::resetClock);
        soundCapable = true;
        soundOn = LumoProps::instance()->getBool("ClockSoundOn");
    }
    if (withButtons) {
        languageChanged();
    } else {
        grid->setContentsMargins(0, 0, 0, 0);
        soundOn = false;
    }
    setMaxTime(5);
    reset();
}

// Values below 60 are taken as minutes, others as seconds: 5 becomes 300, while 90 stays 90.
void TolkaClock::setMaxTime(int t)
{
    maxTime = t < 60 ? t * 60 : t;
    qDebug("maxTime=%d", maxTime);
}

void TolkaClock::updateDisplay()
{
    // The extra 100 ms let a slightly early tick reach its second: 950 ms already count as 1.
    const int secs = running() ? int((LumoClock::instance().nowMs() - startMs + 100) / 1000) : lastSeconds;
    // Elapsed minutes, whatever the direction; sound files and the minute signal go by these, not
    // by the minutes shown.
    const int m = (secs / 60) % 60;
    const int t = countingDown ? maxTime - secs : secs;
    const int shownMin = (t / 60) % 60;
    int s = t % 60;
    // Counting down past the end gives a negative rest: 300 - 301 is -1, shown as 0:00.
    if (s < 0)
        s = 0;
    const char sep = (secs == 0 || secs == lastSeconds) ? ':' : ' ';
    const QString text = QString::asprintf("%d%c%02d", shownMin, sep, s);
    if (displayLabel)
        displayLabel->setText(text);
    else if (displayButton)
        displayButton->setText(text);

    // Entered once per new second, so the second tick within it repeats neither sound nor signals.
    // Reaching the maximum on a full minute sounds even with the sound switched off.
    if (secs != lastSeconds) {
        if (withButtons && (soundOn || secs == maxTime) && s == 0 && m != 0) {
            if (soundCapable && useWav) {
                const QString path = QDir(QStringLiteral("WAVE")).filePath(QStringLiteral("%1.wav").arg(m));
                qDebug().noquote() << "Soundfile=" + path;
                // A missing file plays nothing.
                QSound::play(path);
            } else {
                qDebug("QApplication::beep()");
                QApplication::beep();
            }
        }
        if (unsigned(maxTime) < unsigned(secs)) {
            // Stored before stop(), because halt() calls updateDisplay() again while the clock
            // still counts as running; with the old value this branch would be entered over and
            // over. The maximum itself is still allowed: with 300 the clock stops at 301.
            lastSeconds = secs;
            stop();
        } else if (s == 0 && m != 0) {
            emit minute(m);
        } else if (secs == maxTime - warnBefore) {
            emit Achtung();
        }
    }
    lastSeconds = secs;
}

void TolkaClock::halt()
{
    if (running()) {
        // The first update takes in the final second and may draw the blank separator, the second
        // then finds the same second and draws the colon. Both must come before timerId is
        // cleared, as a stopped clock no longer reads the time.
        tick.stop();
        updateDisplay();
        updateDisplay();
    }
    timerId = -1;
    languageChanged();
}

void TolkaClock::start(int sec)
{
    halt();
    startMs = LumoClock::instance().nowMs();
    // Moving the start into the past makes sec seconds count as elapsed; zero or negative values
    // start from 0.
    if (sec > 0)
        startMs -= qint64(sec) * 1000;
    tick.start(tickMs);
    timerId = 1;
    updateDisplay();
    emit started(sec);
    languageChanged();
}

void TolkaClock::start()
{
    start(0);
}

void TolkaClock::stop()
{
    halt();
    emit stopped();
}

// Resumes from the last whole second; a fraction beyond it is not kept.
void TolkaClock::goOn()
{
    start(lastSeconds);
}

void TolkaClock::startStop()
{
    if (running())
        stop();
    else if (lastSeconds != 0)
        goOn();
    else
        start(0);
    languageChanged();
}

// With startMs and lastSeconds both renewed first, even a running clock reads 0 in the updates
// that follow, so no minute signal goes out. It ends through halt(), without emitting stopped().
void TolkaClock::reset()
{
    startMs = LumoClock::instance().nowMs();
    lastSeconds = 0;
    updateDisplay();
    halt();
    if (withButtons)
        emit reseted();
}

void TolkaClock::resetClock()
{
    if (!running())
        reset();
}

void TolkaClock::setCountDown(bool down)
{
    countingDown = down;
    updateDisplay();
    // The button shows where the clock will stand after a reset: 5:00 when counting down from 300,
    // otherwise 0:00.
    if (withButtons && !compact && resetButton)
        resetButton->setText(QString::asprintf("%d:00", down ? maxTime / 60 : 0));
}

// Also called on each start and halt, since the captions depend on the state: running offers Stop,
// zero offers Start, a paused time offers Weiter and the reset button. Once the maximum is reached
// the start button disappears and reset remains.
void TolkaClock::languageChanged()
{
    if (!withButtons || compact || !startStopButton)
        return;
    startStopButton->setVisible(lastSeconds < maxTime);
    if (running()) {
        resetButton->hide();
        startStopButton->setText(tr("Stop"));
    } else if (lastSeconds == 0) {
        startStopButton->setText(tr("Start"));
        resetButton->hide();
    } else {
        resetButton->show();
        startStopButton->setText(tr("Weiter"));
    }
}

void TolkaClock::config()
{
    if (!configDialog)
        configDialog = new TolkaClockConfig(this);
    configDialog->show();
}
