/*
 * Builds a small cycling competition on disk for print tests, renders sheets through LumoPrint and
 * judges the words found on a printed page. setUp() comes first: it opens the competition file and
 * two rule books, then stores a club, two riders, a competition and one entry. wertung() reads the
 * ids and start number that setUp() left in the members, so it has no meaningful result before
 * that. The printing and text-checking methods are static and use none of this state;
 * longTextFault() shares only the long exercise text with setUp().
 */
#include "printfixture.h"

#include "core/lumoprops.h"
#include "reglementfixture.h"
#include "scoring/wertungsbogen.h"
#include "sheetfixture.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cstring>

using namespace SheetFixture;

bool PrintFixture::setUp(QString* error)
{
    if (!db.open(QStringLiteral("competition.ldb"))) {
        *error = QStringLiteral("competition file: ") + db.lastError;
        return false;
    }
    // Binds the settings to the member db, so the fixture has to stay alive for as long as
    // settings are used.
    LumoProps::instance()->setDatabase(&db);

    // The sample rule book with two more exercises: a value of 7.0 and a very long text.
    ReglementFixture newBook = ReglementFixture::sample();
    newBook.uebung(QStringLiteral("1015a"), QStringLiteral("Lenkerstand"), 7.0)
        .uebung(QStringLiteral("1016a"), longExerciseText(), 4.0);
    // Taken after the two exercises were added, so both books contain them and only the version
    // date is changed here.
    ReglementFixture oldBook = newBook;
    oldBook.version(QStringLiteral("01.01.2006"));
    // The second book is written only if the first succeeded; the error text joins what both
    // report.
    if (!newBook.write(QStringLiteral("rules.ldb")) || !oldBook.write(QStringLiteral("rules2006.ldb"))) {
        *error = newBook.errorText() + oldBook.errorText();
        return false;
    }
    if (!rules.open(QStringLiteral("rules.ldb"), true) || !oldRules.open(QStringLiteral("rules2006.ldb"), true)) {
        *error = QStringLiteral("cannot open the rule books");
        return false;
    }

    verein = addVerein(db, QStringLiteral("RV Adler Erfurt"), QStringLiteral("Thüringen"));
    anna = addSportler(db, verein, QStringLiteral("Anna"), QStringLiteral("Ahrens"), 2, 2000,
        QStringLiteral("GER20000101"), QStringLiteral("GER"));
    berta = addSportler(db, verein, QStringLiteral("Berta"), QStringLiteral("Bauer"), 2, 2001,
        QStringLiteral("GER20010202"), QStringLiteral("GER"));

    wettkampf.Datum = QDate(2024, 6, 1);
    wettkampf.Ort = QStringLiteral("Erfurt");
    wettkampf.Veranstalter = QStringLiteral("RV Adler Erfurt");
    wettkampf.Name = QStringLiteral("Landesmeisterschaft");
    // The returned ID is kept in the member because wertung() refers to the competition by it.
    wettkampf.ID = db.insertWettkampf(&wettkampf);
    if (wettkampf.ID <= 0) {
        *error = QStringLiteral("competition: ") + db.lastError;
        return false;
    }

    single = starter(1, 7, 2,
        { QStringLiteral("1011a"), QStringLiteral("1012a"), QStringLiteral("1015a"), QStringLiteral("1016a"),
            QStringLiteral("1301a") });
    setRider(single, 0, anna);
    toUtf8Buffer(single.WbName, QStringLiteral("Kür Anna"), int(sizeof single.WbName));
    // The check works on the entry itself and runs before the insert, so whatever it changes in
    // the entry is what gets stored.
    Wertungsbogen check(&db, &single, &rules);
    check.testAll();
    if (db.insertStarter(&single) <= 0) {
        *error = QStringLiteral("entry: ") + db.lastError;
        return false;
    }
    // A start number of floor 1, as the start list would give it.
    single.Startnummer = 112;
    return verein > 0 && anna > 0 && berta > 0;
}

Wertung_t PrintFixture::wertung(int gericht, int abzugSchw, int abzugAusf) const
{
    Wertung_t w;
    // Clears every field not set below, so two results built from the same arguments do not differ
    // by leftover memory.
    memset(&w, 0, sizeof w);
    w.WbID = single.ID;
    w.WettID = wettkampf.ID;
    w.Startnummer = single.Startnummer;
    w.State = 4;
    w.Gericht = gericht;
    w.AbzugSchw = abzugSchw;
    w.AbzugAusf = abzugAusf;
    toUtf8Buffer(w.Ansager, QStringLiteral("Ansager %1").arg(gericht), int(sizeof w.Ansager));
    toUtf8Buffer(w.Schreiber, QStringLiteral("Schreiber %1").arg(gericht), int(sizeof w.Schreiber));
    toUtf8Buffer(w.Obmann, QStringLiteral("Obmann Otto"), int(sizeof w.Obmann));
    return w;
}

QString PrintFixture::longExerciseText()
{
    return QStringLiteral(
        "Kehrtwendung im Lenkerstand mit anschließender Fahrt rückwärts und freihändig bis zum Ende der Fläche");
}

// Works on word boxes alone: it finds the text's first word and the column heading, derives the
// left edge of the points columns and the smallest allowed height, then tests each word on the
// first word's line. The first fault found is returned.
QString PrintFixture::longTextFault(const QList<PdfText::Word>& words, int valuePoints)
{
    const QStringList parts = longExerciseText().split(QLatin1Char(' '));
    // These pointers refer to elements of the caller's list, which stays unchanged during the
    // call.
    const PdfText::Word* first = nullptr;
    const PdfText::Word* heading = nullptr;
    for (const PdfText::Word& w : words) {
        if (w.text == parts.first() && !first)
            first = &w;
        else if (w.text == QStringLiteral("Übungstext") && !heading)
            heading = &w;
    }
    if (!first || !heading)
        return QStringLiteral("the text or the heading of its column is missing");
    // Two words share a line when their vertical centres differ by less than the tolerance. The
    // headings get 10 units, the words of the exercise row only 2, so that a wrapped second line
    // is not taken for the first.
    const auto onLine = [](const PdfText::Word& w, const PdfText::Word& other, double tolerance) {
        return qAbs(w.box.center().y() - other.box.center().y()) < tolerance;
    };
    // A start value no page reaches. If it is still above 1e8 after the loop, no points heading
    // was found.
    double columnLeft = 1e9;
    const PdfText::Word* value = nullptr;
    for (const PdfText::Word& w : words) {
        // Several headings may match; the leftmost one is the limit the text must not cross.
        if (onLine(w, *heading, 10)
            && (w.text.startsWith(QLatin1String("Takt")) || w.text.startsWith(QLatin1String("Punkt"))))
            columnLeft = qMin(columnLeft, w.box.left());
        if (w.text == QLatin1String("4,0") && onLine(w, *first, 2))
            value = &w;
    }
    if (!value || columnLeft > 1e8)
        return QStringLiteral("the value 4,0 or the points headings are missing");
    // The box height is the font's, so it grows with the point size; 3 % for rounding.
    const double least = 0.97 * value->box.height() * 7 / valuePoints;
    int shown = 0;
    // Words left of the first one belong to other columns. A word counts if some word of the text
    // begins with it, so a clipped "freihän" still counts for "freihändig".
    for (const PdfText::Word& w : words) {
        if (!onLine(w, *first, 2) || w.box.left() < first->box.left()
            || !std::any_of(parts.cbegin(), parts.cend(), [&](const QString& p) { return p.startsWith(w.text); }))
            continue;
        ++shown;
        if (w.box.right() > columnLeft)
            return QStringLiteral("\"%1\" reaches into the points column (%2 > %3)")
                .arg(w.text)
                .arg(w.box.right())
                .arg(columnLeft);
        if (w.box.height() < least)
            return QStringLiteral("\"%1\" is %2 high, less than 7 points (%3)")
                .arg(w.text)
                .arg(w.box.height())
                .arg(least);
    }
    // The text has 14 words and may be cut off, but at least five, the first included, must appear
    // on its first line.
    return shown >= 5 ? QString() : QStringLiteral("only %1 words of the text shown").arg(shown);
}

bool PrintFixture::printPdf(LumoPrint& sheet, const QString& file, QPageLayout::Orientation orientation)
{
    // Everything about the output is set before the painter begins, since a printer does not
    // accept such changes while it is being painted on.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation);
    printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    int page = 0;
    sheet.print(&painter, &page);
    // Ended explicitly so that the PDF is finished before the caller opens it, and so that a
    // failure at the end reaches the caller.
    return painter.end();
}

void PrintFixture::printOn(LumoPrint& sheet, QPaintDevice* device)
{
    // The painter ends when it goes out of scope, so the device is free again on return.
    QPainter painter(device);
    int page = 0;
    sheet.print(&painter, &page);
}
