#ifndef WERTUNGSBOGEN_H
#define WERTUNGSBOGEN_H

#include "lumoprint.h"

#include "core/addressdb.h"
#include "core/lumohelpers.h"
#include "core/meldelistedb.h"
#include "core/qptrlist.h"
#include "core/reglementdb.h"
#include "core/wertunglistedb.h"

#include <QDate>
#include <QString>

// Display texts of one routine sheet, filled by Wertungsbogen::getInfo.
struct WbInfo
{
    QString verein;
    QString verband;
    QString bestPunkte;
    QString bestOrt;
    QString bestDatum;
    QString kategorie;
    QString aufgestellt;
    QString wbName;
    QString pruefsumme;
    QString reserve;
    QString startnummer;
    QDate datum;
    QString ort;
    QString veranstalter;
    QString wettbewerb;
};

// One rider of a routine sheet, built by Wertungsbogen::getSportlerList.
struct SportlerInfo
{
    quint8 slot = 0;
    QString lizenz;
    QString name;
    QString vorname;
    QString nachname;
    QString geburtsdatum;
    QString verein;
    QString verband;
    QString nation;
    int m_w = 0;
    int jahrgang = 0;
};

// Agreement of two judging panels per mark column: 1 full agreement, 0 none.
struct Korrelation_t
{
    double X;
    double W;
    double S;
    double O;
    double P;
};

// Full birth dates are shown and exported.
bool showFullBirthDate();

// The routine sheet as the program sees it: one entry with its riders, its exercises, the rule book
// and its judging results. A short-lived object around a Starter_t the caller holds; owns none of
// the pointers it is given.
class Wertungsbogen : public LumoPrint
{
    Q_OBJECT

public:
    // Bits of Starter_t::errorFlags / checkFlags, one per check; the bit number is the line number.
    enum CheckBit {
        CheckSportler = 0x1,
        CheckAk = 0x2,
        CheckUebungen = 0x4,
        CheckFolgeuebungen = 0x8,
        CheckStanddrehungen = 0x10,
        CheckEinzeln = 0x20,
    };

    Wertungsbogen(
        AddressDB* db, Starter_t* starter, ReglementDB* reglement = nullptr, Wettkampf_t* wettkampf = nullptr);
    ~Wertungsbogen() override;

    void setReglement(ReglementDB* reglement);
    static void setDefaultWettkampf(const Wettkampf_t* wettkampf);
    static QString caption(int index);

    int getUebungCount();
    int getMixedMode() const;
    int getStartnummer();
    UebungenList& getDisziUebungen();
    bool getUebungList(QPtrList<Uebung_t*>& list);
    bool getInfo(WbInfo& info, const Wertung_t* wertung = nullptr);
    // The club part of getInfo alone: for a start community the riders' clubs, each once.
    bool getVerein(QString& verein, QString& verband);
    bool getSportlerList(QPtrList<SportlerInfo*>& list, bool fullBirthDate = false, bool upperSurname = false);
    void setWertungen(const WertungList& list);

    bool testAll(bool personsOnly = false);
    bool testSportler();
    bool testAk();
    bool testUebungen();
    bool testFolgeuebungen();
    bool testStanddrehungen();
    bool testEinzeln();
    void calcPruefsumme();

    void getKorrelation(QList<Korrelation_t>& out);

    // Printing: one page per result still in the list (four per page on a landscape printer),
    // consuming the results it printed; without results one empty form.
    void print(QPainter* painter, int* page) override;
    void paintPage(QRect rect) override;
    void paintSportlerBlock(QPainter* p, int w, int h);
    void paintInfoBlock(QPainter* p, int w, int h);
    // a: reference width, b: height, Wt: total width (0 in portrait, the page width for training).
    void paintUebungTable(QPainter* p, int a, int b, int Wt);
    void paintSummaryBlock(QPainter* p, int w, int h);

    AddressDB* db;
    Starter_t* starter;
    ReglementDB* reglement;
    Wettkampf_t* wettkampf;
    QString errorText;
    UebungenList uebungen;
    QPtrList<Altersklasse_t*> altersklassen;
    quint8 rules2008;
    quint8 limitedAkUsed;
    WertungList wertungen;

signals:
    void AkChanged(int ak);
    void VereinChanged(int ID);

protected:
    // Where getInfo and getSportlerList read clubs and riders: the database, or what a caller
    // listing many sheets has read once for all of them.
    virtual bool readVerein(Verein_t* out, int id);
    virtual bool readSportler(Sportler_t* out, int id);
    // Where getInfo takes the category text (rule book) and the decimal separator of the point
    // texts (settings) from: each read afresh, or read once for many sheets.
    virtual QString readKategorie(int diszi, int sex, int ak);
    virtual char readDecimalSeparator();
    // What the printed sheets compute from a result: tactical points, the total of one mark
    // column (0 X, 1 W, 2 S, 3 O) over all rows, and the result of the panel.
    static int taktischSumme(const Wertung_t* w);
    static int markSumme(const Wertung_t* w, int column);
    int wertungErgebnis(const Wertung_t* w) const;
    // Marks of a printed row: 0 the start, 1..30 the exercises, 31 the end.
    static const WertungMarks_t& zeilenMarks(const Wertung_t* w, int row);

private:
    bool printsNewRules() const;
    void addLine(int check, const QString& message);
    void finding(quint32 bit, int check, const QString& message);
    bool startPersonCheck(quint32 bit, int check);
    bool testPrefixLimit(quint32 bit, int check, bool einzeln);
};

#endif // WERTUNGSBOGEN_H
