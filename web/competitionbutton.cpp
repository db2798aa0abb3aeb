/*
 * Labels the button and keeps its own copy of the entry.
 */
#include "competitionbutton.h"

CompetitionButton::CompetitionButton(const HttpCompetition& competition, QWidget* parent)
    : QToolButton(parent)
    , m_competition(competition)
{
    setText(QStringLiteral("OK"));
}
