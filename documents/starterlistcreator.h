#ifndef STARTERLISTCREATOR_H
#define STARTERLISTCREATOR_H

#include "lumodoccreator.h"

#include "core/addressdb.h"
#include "core/qptrlist.h"
#include "scoring/startergebnislist.h"
#include "scoring/starterridernames.h"

class QAbstractButton;
class QButtonGroup;

// The start list: every entry of a competition in start-number order, grouped by category, a new
// page per floor. Its owner answers the four signals synchronously (direct connections) with what
// only the office knows: times and pauses, qualification points, extra bits, multiplied points.
class StarterlistCreator : public LumoDocCreator
{
    Q_OBJECT

public:
    // Option bits; 1, 2 and 4 are always set.
    enum {
        OptBest = 8,
        OptQuali = 16,
        OptTimes = 32,
        OptRiders = 128,
        OptJury = 256,
        OptPruefsumme = 512,
        OptDiszi = 1024,
        OptNation = 2048,
        OptVersal = 4096,
        OptMulti = 8192,
        OptVerband = 16384,
    };

    StarterlistCreator(VararazavIzidaDB* db, ReglementDB* reglement, int wettkampfId);
    ~StarterlistCreator() override;

    QString title() override;
    QWidget* optionsWidget(QWidget* parent) override;
    int supportedOutputs() override;
    void createDocument() override;
    // Fills liste; false when it could not be read.
    virtual bool getList();
    // "Fläche n" for each floor the start list starts a page at, in order.
    static QStringList floorSheetNames(const StartErgebnisList& list);

signals:
    void addTimes(StartErgebnisList& liste);
    void getQualiPoints(int combinedId, int& points);
    void getExtraFlags(int& flags);
    void replaceBestWithMultiplied(StartErgebnisList& liste, bool& done);

public slots:
    void optionClicked(QAbstractButton* button);

protected:
    // The bits of the checked boxes, after getExtraFlags for the start list.
    int readFlags();
    // False when the competition does not exist or the list could not be read (body says so).
    bool prepare();
    // A check box with its option bit as id in optionGroup.
    QAbstractButton* addOption(const QString& text, const QString& tip, int id, bool checked = false);
    static QString nationText();
    static QString verbandOptionText();

    int flags = 0;
    WettkampfEintrag_t wettkampf;
    QStringList juryNames;
    QPtrList<StarterRiderNames*> riderInfos;
    StartErgebnisList liste;
    int mode = StartErgebnisList::ModeStart;
    QPointer<QButtonGroup> optionGroup; // lives with the options widget
};

#endif
