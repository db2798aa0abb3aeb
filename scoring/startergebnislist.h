#ifndef STARTERGEBNISLIST_H
#define STARTERGEBNISLIST_H

#include "starterridernames.h"

#include "core/qptrlist.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>

class ReglementDB;

// One entry of a start or result list: a starter, a category header (Startnummer 0) or a pause
// (Startnummer -1). Plain record, copied bytewise; documents print it and the network carries it.
struct StartErgebnisList_t
{
    enum { Header = 0, Pause = -1 };

    // start number (1 or more); 0 header; -1 pause
    int32_t Startnummer;
    // place within the category (0 none yet); pause: start number of the starter that follows
    int32_t Platz;
    // submitted points (hundredths); header: begin time in seconds from midnight of the first day;
    // pause: its length in seconds
    int32_t aufgestellt;
    // best performance (hundredths)
    int32_t Bestleistung;
    // result (hundredths) or -99999 "Fehlt", -99998 "Attest", -100000 not scored;
    // header: qualification threshold (0 none)
    int32_t Ergebnis;
    // mean execution deduction of the counted panels (hundredths), the ranking's tie-break
    int32_t AbzugAusf;
    int32_t combinedID;
    // routine sheet id; 0 or less in header and pause entries
    int32_t WbID;
    // newest time stamp of the counted panel results
    int32_t timeStamp;
    uint32_t Prufsumme;
    // sheet name; header: first part of the category text
    char WbName[32];
    // club name; header: rest of the category text
    char Verein[32];
    char Verband[32];
    char Nation[4];
    // 1: rides out of competition
    uint8_t OOC;
};
static_assert(sizeof(StartErgebnisList_t) == 144, "StartErgebnisList_t layout");

// A start or result list of a competition: category headers, each before the starters of its
// category, and in timed start lists pause entries before the starter they precede. Owns its entries.
class StartErgebnisList : public QPtrList<StartErgebnisList_t*>
{
    Q_DECLARE_TR_FUNCTIONS(StartErgebnisList)

public:
    // modes of pointsText and toHtml
    enum { ModeFinal = 0, ModeStart = 1, ModeProgress = 2 };

    // flag bits of toHtml
    enum {
        HtmlTitles = 0x2,
        HtmlVerein = 0x4,
        HtmlBest = 0x8,
        HtmlQuali = 0x10,
        HtmlTimes = 0x20,
        HtmlNoAufgestellt = 0x40,
        HtmlRiderNames = 0x80,
        HtmlPruefsumme = 0x200,
        HtmlDiszi = 0x400,
        HtmlNation = 0x800,
        HtmlMulti = 0x2000,
        HtmlVerband = 0x4000,
    };

    StartErgebnisList();

    // Frees the entries (with auto-delete) and forgets their club texts.
    void clear();
    // The club text of a starter entry, whole. The entry's 32-byte field holds what fits, as the
    // network carries it; a start community's text (the clubs of a pair, a team's sheet name) can
    // be longer, and the result query keeps it whole here by the entry's sheet id.
    QString clubText(const StartErgebnisList_t* entry) const;
    void setClubText(int wbId, const QString& text);
    // Moves every entry of other to the end of this list, with their club texts.
    void takeAll(StartErgebnisList& other);

    // Text of an entry's result in the given mode. A score is shown as it is ranked, also below 0.
    static QString pointsText(int mode, const StartErgebnisList_t* entry);
    // The same with the decimal separator given (0: read the setting).
    static QString pointsText(int mode, const StartErgebnisList_t* entry, char separator);
    // Whether the entry holds a place of its category, its Platz: a scored start (a result below 0
    // included) in competition. Fehlt, Attest and not scored take none, nor does a start out of
    // competition. Every list and document that shows places asks this.
    static bool isRanked(const StartErgebnisList_t* entry);
    // Whether the entry reached the qualification threshold (hundredths): a ranked start with at
    // least that result.
    static bool qualifies(const StartErgebnisList_t* entry, int threshold);
    // Category text of a header entry; a null string for anything else.
    static QString disziText(const StartErgebnisList_t* entry);
    static QString vereinText();
    static QString verbandText();
    static QString pauseText(int minutes);
    static QString beginText(int seconds);
    // Category code of the continuous table, e.g. "1erSWC".
    static QString disziCode(int combinedID);

    // Fills the category texts of the header entries from the rule book.
    void setDisziTexts(ReglementDB* reglement);
    // Orders the starters of every category by place.
    void sortByPlatz();
    // Orders all starters by start number and rebuilds the headers before every run of a category.
    void sortByStartnummer();

    // Renders the list as one HTML document (mode 0 final results, 1 start list, 2 results in progress).
    static void toHtml(QString& out, StartErgebnisList& list, int mode, const void* context, int flags, int limit,
        int width, const QStringList* jury, const QPtrList<StarterRiderNames*>* riders);

private:
    QHash<int, QString> clubTexts; // by sheet id
};

#endif
