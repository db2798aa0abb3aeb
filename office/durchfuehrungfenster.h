#ifndef DURCHFUEHRUNGFENSTER_H
#define DURCHFUEHRUNGFENSTER_H

#include "zozozmainwindow.h"

class ZozozNetEngine;

// The face of the main window while the competition runs: the hub of the dialogs needed during the
// competition, and the reactions to every stored result.
class DurchfuehrungFenster : public ZozozMainWindow
{
    Q_OBJECT

public:
    DurchfuehrungFenster(QWidget* application, VararazavIzidaDB* db, ReglementDB* reglement, ZozozNetEngine* engine);

protected:
    ZozozNetEngine* m_engine;
};

#endif
