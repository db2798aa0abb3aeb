#ifndef ERGEBNISLISTCREATOR_H
#define ERGEBNISLISTCREATOR_H

#include "starterlistcreator.h"

#include <QPointer>

class LumoDBString;
class PresentDisziSelector;
class PresentFederationSelector;
class Timefilter;

// The result list: the start list's document ranked by place within each category, for one
// category or all (optionally only those judged within a time window), of one federation or all.
// Only getQualiPoints of the start list's signals is emitted.
class ErgebnislistCreator : public StarterlistCreator
{
    Q_OBJECT

public:
    ErgebnislistCreator(VararazavIzidaDB* db, ReglementDB* reglement, int wettkampfId);

    void setWettkampf(int id) override;
    QString title() override;
    QWidget* optionsWidget(QWidget* parent) override;
    bool getList() override;

public slots:
    void disziSelected(const LumoDBString* entry);

protected:
    // All four live with the options widget.
    QPointer<QWidget> optionsBox;
    QPointer<PresentDisziSelector> disziSelector;
    QPointer<PresentFederationSelector> federationSelector;
    QPointer<Timefilter> timefilter;
};

#endif
