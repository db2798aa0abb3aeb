#include "durchfuehrungfenster.h"

DurchfuehrungFenster::DurchfuehrungFenster(
    QWidget* application, VararazavIzidaDB* db, ReglementDB* reglement, ZozozNetEngine* engine)
    : ZozozMainWindow(tr("Wettkampf Durchführung"), application, db, reglement)
    , m_engine(engine)
{ }
