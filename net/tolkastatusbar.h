#ifndef TOLKASTATUSBAR_H
#define TOLKASTATUSBAR_H

#include "statustext.h"
#include "tolkaaddress.h"

#include <QStatusBar>

class StatusLabel;
class TolkaNetIo;

// The status bar of an application of the scoring network: lamps for the applications it
// expects (green when present) and the transport's network alerts on a red bar.
class TolkaStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    TolkaStatusBar(TolkaNetIo* transport, QWidget* parent);

    void setMaxKampfrichter(int count);

    StatusLabel* judgeLamp(int n) const { return n >= 1 && n <= 3 ? m_judgeLamps[n - 1] : nullptr; }
    StatusLabel* trainingLamp(int n) const { return n >= 0 && n <= 3 ? m_trainingLamps[n] : nullptr; }
    StatusLabel* chiefLamp() const { return m_chiefLamp; }
    StatusLabel* anzeigeLamp() const { return m_anzeigeLamp; }
    StatusLabel* zevidLamp() const { return m_zevidLamp; }
    // The text beside the lamps; it gives way to them.
    StatusText* textLabel() const { return m_textLabel; }

public slots:
    void showAlert(bool alert, QString text);
    void addrChanged(TolkaAddress& newAddr);
    void updateStatus();

protected:
    TolkaNetIo* m_transport;
    StatusLabel* m_judgeLamps[3];
    StatusLabel* m_trainingLamps[4];
    StatusLabel* m_chiefLamp;
    StatusLabel* m_anzeigeLamp;
    StatusLabel* m_zevidLamp;
    StatusText* m_textLabel;
    int m_maxKampfrichter = 3;
};

#endif // TOLKASTATUSBAR_H
