#ifndef OPTIONENFENSTER_H
#define OPTIONENFENSTER_H

#include "zozozmainwindow.h"

#include "core/lumotimer.h"

// The options hub: the competition options and the records; the options open by themselves.
class OptionenFenster : public ZozozMainWindow
{
    Q_OBJECT

public:
    enum { OptionsDialogDelayMs = 100 };

    OptionenFenster(QWidget* application, VararazavIzidaDB* db, ReglementDB* reglement);

public slots:
    void Optionen();
    void Records();

private:
    LumoTimer m_timer;
};

#endif
