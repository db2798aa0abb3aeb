#ifndef BDRDOCCREATOR_H
#define BDRDOCCREATOR_H

#include "documents/lumodoccreator.h"

#include <QPointer>
#include <QStringList>

class QButtonGroup;
class StartErgebnisList;
class WertungListeDB;

// The federation's documents: the results of a state championship in the columns the national
// federation takes for its qualification to the national championship, one row per rider and start
// of the age classes 5 (with 1 to 4), 6 and 7. Written as a workbook only.
class BdrDocCreator : public LumoDocCreator
{
    Q_OBJECT

public:
    enum { OptLvResults = 1 };

    BdrDocCreator(VararazavIzidaDB* db, ReglementDB* reglement, int wettkampfId);
    ~BdrDocCreator() override;

    QString title() override;
    QWidget* optionsWidget(QWidget* parent) override;
    int supportedOutputs() override;
    QString documentName() override;
    void createDocument() override;

    // The starters of one category, best result first and ties in list order, the unscored last
    // ("Attest", "Fehlt", not scored). Age class 5 takes in 1 to 4, sex 0 is both sexes one after
    // the other. False when a read failed.
    static bool getBdrErgebnisListe(
        WertungListeDB* db, StartErgebnisList& out, int wettkampfId, int diszi, int ak, int mw);
    // The state associations offered, in their order.
    static QStringList landesverbaende();

protected:
    void createLvResults();

    QPointer<QButtonGroup> optionGroup; // lives with the options widget
};

#endif
