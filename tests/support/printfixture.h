#ifndef PRINTFIXTURE_H
#define PRINTFIXTURE_H

#include "core/reglementdb.h"
#include "core/wertunglistedb.h"
#include "pdftext.h"

#include <QPageLayout>
#include <QString>

class LumoPrint;
class QPaintDevice;

// A small competition for printed sheets: one club, two riders, a competition, a single-rider
// entry with five exercises (checked against the rule book) and judging results built on demand.
// Files go to the working directory: "competition.ldb", "rules.ldb" (rules from 2008 on) and
// "rules2006.ldb" (older rules, 200 base points).
class PrintFixture
{
public:
    // Opens the files and binds the settings table to the competition file.
    bool setUp(QString* error);

    // One judging panel's result for the entry: panel number and the two deductions in hundredths.
    Wertung_t wertung(int gericht, int abzugSchw, int abzugAusf) const;

    // The text of exercise "1016a" of the rule books (value 4.0), too long for any sheet's cell.
    static QString longExerciseText();
    // What is wrong with the long exercise text on a printed page, or empty: enough of it must be
    // shown, no word of it may reach into the points columns (their headings begin "Takt" or
    // "Punkt"), and it must be as high as a 7-point text, measured against its row's value "4,0"
    // drawn at valuePoints.
    static QString longTextFault(const QList<PdfText::Word>& words, int valuePoints);

    // Prints the sheet once into a PDF file on an A4 printer of the given orientation.
    static bool printPdf(LumoPrint& sheet, const QString& file, QPageLayout::Orientation orientation);
    // Prints the sheet once on a surface of the caller's.
    static void printOn(LumoPrint& sheet, QPaintDevice* device);

    WertungListeDB db;
    ReglementDB rules;
    ReglementDB oldRules;
    WettkampfEintrag_t wettkampf;
    int verein = 0;
    int anna = 0;
    int berta = 0;
    Starter_t single;
};

#endif
