#ifndef UCIDOCCREATOR_H
#define UCIDOCCREATOR_H

#include "documents/lumodoccreator.h"

#include <QList>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class StartErgebnisList;
struct WettkampfEintrag_t;
class CupBlock;

// "Spezialitäten" of the office print dialog: four special documents behind one set of options.
// The UCI ranking fills one copy of the UCI's results workbook per UCI event beside the chosen
// Excel file; the ETC team ranking, the results with factors and the World Cup results are
// ordinary documents.
class UciDocCreator : public LumoDocCreator
{
    Q_OBJECT

public:
    // The ids of the options' radio buttons.
    enum { OptionUci = 1, OptionEtc = 2, OptionFactors = 3, OptionWorldCup = 4 };

    UciDocCreator(VararazavIzidaDB* db, ReglementDB* reglement, int wettkampfId);
    ~UciDocCreator() override;

    QString title() override;
    QWidget* optionsWidget(QWidget* parent) override;
    // Excel only for the UCI ranking.
    int supportedOutputs() override;
    // The checked option's text; empty before the options exist.
    QString documentName() override;
    void createDocument() override;

protected:
    // The candidates of one UCI event: the scored starters of age classes 7 and 6 (sex 0: male,
    // then female), best result first, stable among equals. False, out untouched, when a result
    // list cannot be read.
    virtual bool getUciErgebnisListe(VararazavIzidaDB* db, StartErgebnisList& out, int wettkampfId, int diszi, int sex);
    // The current competition; false with the refusal in the body when there is none.
    bool currentWettkampf(WettkampfEintrag_t& wettkampf);
    // The same, then its whole result list (all categories and federations).
    bool readErgebnisListe(WettkampfEintrag_t& wettkampf, StartErgebnisList& liste);
    void createUciRanking();
    void createEtcRanking();
    void createFactorResults();

    // --- Option 4 "Ergebnisse World Cup": declarations of the World Cup results go here. ---
    // The question for the earlier rounds' workbook and the round, then the standings
    // (ucidoccreator_worldcup.cpp).
    void createWorldCup();
    // Merges the current competition's results into the blocks as round 1 to 4. False, with the
    // reason in failure, when they cannot be read.
    bool updateResults(QList<CupBlock*>& blocks, int round);
    void createWorldCupHtml(QList<CupBlock*>& blocks);

    // --- end of the World Cup results ---

    // Owned by the options widget.
    QPointer<QButtonGroup> group;
    QPointer<QCheckBox> nation;
    QPointer<QCheckBox> abzug;
};

#endif
