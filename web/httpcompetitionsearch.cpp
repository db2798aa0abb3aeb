#include "httpcompetitionsearch.h"

#include "httpcompetitionwidget.h"

HttpCompetitionSearch::HttpCompetitionSearch(QWidget* parent)
    : CompetitionSearch(parent)
    , m_widget(new HttpCompetitionWidget(parent))
{
    connect(m_widget.data(), &HttpCompetitionWidget::WettkampfSelected, this, &CompetitionSearch::WettkampfSelected);
}

HttpCompetitionSearch::~HttpCompetitionSearch()
{
    // The window is its parent's child and may be gone already; otherwise it goes with the search.
    delete m_widget.data();
}

void HttpCompetitionSearch::search(const QDate& from, const QDate& to, int mode)
{
    if (m_widget)
        m_widget->search(from, to, mode);
}
