#ifndef TOLKACLOCKCONFIG_H
#define TOLKACLOCKCONFIG_H

#include <QDialog>

class QComboBox;
class QGroupBox;
class TolkaClock;

// Set-up of the stand-alone clock: a preset start time and the minute sound.
class TolkaClockConfig : public QDialog
{
    Q_OBJECT

public:
    explicit TolkaClockConfig(TolkaClock* clock);

    QComboBox* presets() const { return presetBox; }
    QGroupBox* sounds() const { return soundBox; }

public slots:
    void soundToggled(bool on);
    void startClock();
    void setMode(int id);

private:
    TolkaClock* clock;
    QComboBox* presetBox;
    QGroupBox* soundBox = nullptr;
};

#endif
