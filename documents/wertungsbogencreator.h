#ifndef WERTUNGSBOGENCREATOR_H
#define WERTUNGSBOGENCREATOR_H

#include "lumodoccreator.h"

#include "core/lumodbstring.h"
#include "core/qptrlist.h"

#include <QMap>
#include <QPointer>

#include <memory>

class LumoDBSelector;
class PresentDisziSelector;
class QCheckBox;
class Wertungsbogen;
struct Starter_t;
struct Wettkampf_t;
struct WettkampfEintrag_t;

// The routine sheet of one listed starter or of all of them, one page each, narrowed by category
// and club, optionally in the language of the starter's nation.
class WertungsBogenCreator : public LumoDocCreator
{
    Q_OBJECT

public:
    WertungsBogenCreator(VararazavIzidaDB* db, ReglementDB* reglement, int wettkampfId);
    ~WertungsBogenCreator() override;

    void setWettkampf(int id) override;
    QString title() override;
    QWidget* optionsWidget(QWidget* parent) override;
    int supportedOutputs() override;
    bool paint(QPainter* painter) override;

public slots:
    void updateSelectors(const LumoDBString* entry);

protected:
    // The rule books of the starters' languages, opened at most once per paint: a book that does
    // not open is reported once (by the open itself) and then left to the creator's own.
    class LanguageBooks
    {
    public:
        ~LanguageBooks();
        // The book of that language code; null for no code or a book that does not open.
        ReglementDB* book(const QString& code);

    private:
        QMap<QString, ReglementDB*> books;
    };

    // The competition read into buffer; null when it is not found (the sheets then use their default).
    Wettkampf_t* readWettkampf(WettkampfEintrag_t& buffer);
    // The sheet ids chosen for printing, in list order.
    QList<int> chosenSheets() const;
    // The language code of the sheet's first rider when printing by nation, else empty.
    QString languageOf(Wertungsbogen& sheet);

    QPointer<LumoDBSelector> starterSelector;
    QPtrList<LumoDBString*> starterEntries;
    QPointer<PresentDisziSelector> disziSelector;
    QPointer<LumoDBSelector> clubSelector;
    QPtrList<LumoDBString*> clubEntries;
    QPointer<QCheckBox> languageBox;
    bool updating = false;
};

#endif
