#ifndef STARTGEMEINSCHAFTEDIT_H
#define STARTGEMEINSCHAFTEDIT_H

#include "core/reglementdb.h"

#include <QList>
#include <QWidget>

class QButtonGroup;

// "Startgemeinschaften": per discipline (1er Kunst has no teams) whether riders of several clubs
// may start together.
class StartgemeinschaftEdit : public QWidget
{
    Q_OBJECT

public:
    // Without a rule book the built-in discipline list is offered.
    StartgemeinschaftEdit(QWidget* parent, ReglementDB* reglement);

public slots:
    // Toggles the stored value, whatever the box shows.
    void buttonPressed(int diszi);

private:
    QList<Disziplin_t> disziplinen;
    QButtonGroup* group;
};

#endif
