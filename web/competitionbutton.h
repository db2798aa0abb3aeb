#ifndef COMPETITIONBUTTON_H
#define COMPETITIONBUTTON_H

#include "httpcompetition.h"

#include <QToolButton>

// The "OK" button beside a calendar entry; carries the entry it takes over.
class CompetitionButton : public QToolButton
{
    Q_OBJECT

public:
    CompetitionButton(const HttpCompetition& competition, QWidget* parent);

    const HttpCompetition& competition() const { return m_competition; }

private:
    HttpCompetition m_competition;
};

#endif
