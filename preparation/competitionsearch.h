#ifndef COMPETITIONSEARCH_H
#define COMPETITIONSEARCH_H

#include "core/addressdb.h"

#include <QDate>
#include <QObject>

#include <functional>

class QWidget;

// The search in the competition calendars of the web, as the competition editor sees it. The
// search itself lives in a folder above this one; the office registers how to make it. Without a
// registered maker the editor offers no search.
class CompetitionSearch : public QObject
{
    Q_OBJECT

public:
    // Makes the search with its window as a child of parent.
    using Maker = std::function<CompetitionSearch*(QWidget* parent)>;
    static void setMaker(const Maker& maker);
    static bool available();
    // Null without a registered maker.
    static CompetitionSearch* create(QWidget* parent);

    explicit CompetitionSearch(QObject* parent = nullptr);

    // Shows the search for the dates from..to; mode 0 announcements, 1 start lists, 2 results.
    virtual void search(const QDate& from, const QDate& to, int mode) = 0;

signals:
    // A calendar entry the user took over: date, place and name (no organiser).
    void WettkampfSelected(Wettkampf_t wettkampf);
};

#endif
