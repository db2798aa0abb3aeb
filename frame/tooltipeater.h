#ifndef TOOLTIPEATER_H
#define TOOLTIPEATER_H

#include <QObject>

// Installed on the application: swallows every tooltip while tooltips are switched off.
class TooltipEater : public QObject
{
    Q_OBJECT

public:
    TooltipEater();

    // The one filter of the run, installed on the application at its first use and deleted when
    // the application ends.
    static TooltipEater* instance();

    bool enabled = false;

public slots:
    // Switches tooltips on or off and stores the choice as "TOOLTIP".
    void setTooltip(bool enable);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

#endif
