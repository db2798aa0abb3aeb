/*
 * Lets the user choose the minute sound and start the clock from a given time. As a friend of
 * TolkaClock it writes the sound choices straight into the clock's fields, so they take effect at
 * the next minute, and stores them in LumoProps as well. The start button turns the typed time
 * into elapsed seconds, hands them to the clock and closes the dialog.
 */
#include "tolkaclockconfig.h"

#include "tolkaclock.h"

#include "core/lumoprops.h"
#include "frame/geticon.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdlib>

TolkaClockConfig::TolkaClockConfig(TolkaClock* c)
    : QDialog(c)
    , clock(c)
{
    setWindowTitle(QStringLiteral("Tolka Qt - ClockSetup"));
    auto* vbox = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* soundButton = new QToolButton(this);
    soundButton->setCheckable(true);
    soundButton->setIcon(getIcon(55));
    const QSize strut = QApplication::globalStrut();
    soundButton->setIconSize(QSize(qMax(48, strut.width()), qMax(48, strut.height())));
    soundButton->setChecked(clock->soundOn);
    connect(soundButton, &QToolButton::toggled, this, &TolkaClockConfig::soundToggled);
    row->addWidget(soundButton);
    row->addSpacing(30);
    row->addStretch();
    presetBox = new QComboBox(this);
    presetBox->setEditable(true);
    presetBox->setMinimumContentsLength(5);
    // The presets are times as the display shows them, so when counting down they mean time left
    // and begin at the top.
    const char* presets = clock->countingDown ? "5:00,4:45,4:30,4:15,4:00,3:30,3:00,2:30,2:00,1:30,1:00,0:30"
                                              : "0:00,0:15,0:30,0:45,1:00,1:30,2:00,2:30,3:00,3:30,4:00,4:30";
    presetBox->addItems(QString::fromLatin1(presets).split(QLatin1Char(',')));
    row->addWidget(presetBox);
    auto* go = new QPushButton(tr("Set+\nStart"), this);
    connect(go, &QPushButton::clicked, this, &TolkaClockConfig::startClock);
    row->addWidget(go);
    vbox->addLayout(row);

    if (clock->soundCapable) {
        soundBox = new QGroupBox(tr("Minutenton"), this);
        auto* box = new QHBoxLayout(soundBox);
        auto* group = new QButtonGroup(soundBox);
        auto* beep = new QRadioButton(tr("Beep"), soundBox);
        auto* wav = new QRadioButton(QStringLiteral(".wav"), soundBox);
        // The button ids double as the stored setting: setMode() saves 0 for the beep and 1 for
        // sound files.
        group->addButton(beep, 0);
        group->addButton(wav, 1);
        box->addWidget(beep);
        box->addWidget(wav);
        (clock->useWav ? wav : beep)->setChecked(true);
        connect(group, &QButtonGroup::idClicked, this, &TolkaClockConfig::setMode);
        vbox->addWidget(soundBox);
    }
    // Called by hand because the button was checked before its signal was connected and soundBox
    // exists only now; this brings the group's enabled state in line with the button.
    soundToggled(clock->soundOn);
}

void TolkaClockConfig::soundToggled(bool on)
{
    clock->soundOn = on;
    LumoProps::instance()->setInt("ClockSoundOn", on ? 1 : 0);
    if (soundBox)
        soundBox->setEnabled(on);
}

void TolkaClockConfig::setMode(int id)
{
    clock->useWav = id != 0;
    LumoProps::instance()->setInt("ClockUseWav", id);
}

// A colon separates minutes from seconds, a plain number means seconds: "4:45" gives 4 * 60 + 45 =
// 285, "90" gives 90.
void TolkaClockConfig::startClock()
{
    const QByteArray text = presetBox->currentText().toLatin1();
    const int colon = text.indexOf(':');
    // Leading digits only, like a typed "90" or "4:45"; no digits give 0.
    int value = colon >= 0 ? atoi(text.left(colon).constData()) * 60 + atoi(text.mid(colon + 1).constData())
                           : atoi(text.constData());
    qDebug("time= %d", value);
    // start() expects elapsed time, but here the user typed time left: with a maximum of 300,
    // "4:45" becomes 300 - 285 = 15. More than the maximum gives a negative value, which start()
    // treats as 0.
    if (clock->countingDown) {
        value = clock->maxTime - value;
        qDebug("time= %d", value);
    }
    clock->start(value);
    close();
}
