#ifndef HTTPCOMPETITIONSEARCH_H
#define HTTPCOMPETITIONSEARCH_H

#include "httpcompetitionwidget.h"

#include "preparation/competitionsearch.h"

#include <QPointer>

// The competition editor's calendar search: the web calendars' search window, made once per
// editor as a child of it.
class HttpCompetitionSearch : public CompetitionSearch
{
    Q_OBJECT

public:
    explicit HttpCompetitionSearch(QWidget* parent);
    ~HttpCompetitionSearch() override;

    void search(const QDate& from, const QDate& to, int mode) override;
    HttpCompetitionWidget* widget() const { return m_widget; }

private:
    QPointer<HttpCompetitionWidget> m_widget;
};

#endif
