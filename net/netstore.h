#ifndef NETSTORE_H
#define NETSTORE_H

#include "displayrecords.h"
#include "tolkaaddress.h"

#include "core/qptrlist.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <ctime>

class ReglementDB;
class StartErgebnisList;
struct StartErgebnisList_t;
class TolkaProtocol;

// The memory of a display: what the display messages of one message layer told about each start
// number, the category headers of the next-starter records and the category factors. Builds result
// lists per category and floor, a ranking with factors and start lists, asks the sender of a result
// list for starters it does not know yet, and reports finished categories. It only learns: entries
// are never removed while the store lives.
class NetStore : public QObject
{
    Q_OBJECT

public:
    explicit NetStore(TolkaProtocol* protocol);
    ~NetStore() override;

    // Category names then come from the rule book (not owned, may be null).
    void setReglement(ReglementDB* reglement) { m_reglement = reglement; }

    StartErgebnisList_t* findEntry(int startnummer) const;
    bool isOOC(int startnummer) const;
    bool hasFactors() const { return !m_factors.isEmpty(); }
    double getFactor(int combinedID) const;
    int applyFactor(int points, int combinedID) const;
    QString getDisziName(int combinedID) const;

    // The lists of these three share the store's entries: they are made non-owning.
    // combinedID -1: every category; area 0 or less: every floor.
    bool getErgebnisList(QString& disziname, StartErgebnisList& list, int combinedID, int area, bool scoredOnly);
    bool getNextErgebnisList(QString& name, StartErgebnisList& list, int area, bool scoredOnly);
    int getStartList(StartErgebnisList& list, int area);
    // Copies with the factors applied; the list is made owning.
    bool getErgebnisListWithFactors(QString& name, StartErgebnisList& list, bool scoredOnly);

signals:
    void disziFinished(QString Disziname);

public slots:
    void NextStarterReceived(const NetStarterLong* starter, const TolkaAddress& from);
    void AnzeigeWertungReceived(const NetStarter* starter, const TolkaAddress& from);
    void ErgebnisListReceived(StartErgebnisList& list, const TolkaAddress& from);
    void FactorListReceived(FactorList& list, const TolkaAddress& from);

private:
    enum { Areas = 4 };

    QPtrList<StartErgebnisList_t*> m_entries;
    QHash<int, StartErgebnisList_t*> m_headers;
    QHash<int, double> m_factors;
    TolkaProtocol* m_protocol;
    int m_areaCursor[Areas] = {};
    bool m_busy = false;
    int m_requestCount = 0;
    time_t m_lastListTime = 0;
    ReglementDB* m_reglement = nullptr;
};

#endif
