// lumo-test: timeout 300
#include "core/lumoprompt.h"
#include "core/recordfield.h"
#include "import/cahkimport.h"

#include "cahkworkbook.h"
#include "importedlists.h"
#include "xlsrecords.h"

#include <QDateTime>
#include <QJsonArray>
#include <QtTest>

namespace {

// One workbook of a table: an entry sheet of the given layout with some cells changed, and the
// "figure" sheet behind it.
struct Case
{
    // Becomes the name of the data row in the test output.
    const char* tag;
    // Chooses which of the two cell arrangements the default entry sheet is built with.
    bool newLayout;
    // Cell name to new value, laid over the default sheet. An invalid value empties the cell, so a
    // case names just what differs from a good sheet.
    QVariantMap cells;
};

// Without the "figure" sheet the importer refuses the whole workbook, as the case "nofigure"
// shows, so each case gets an empty one.
CahkBook caseBook(const QString& name, const Case& c)
{
    CahkSheet sheet = CahkSheet::entry(QStringLiteral("Single"), c.newLayout);
    for (auto it = c.cells.begin(); it != c.cells.end(); ++it)
        sheet.set(it.key(), it.value());
    CahkBook book;
    book.name = name;
    book.add(sheet).add(CahkSheet { QStringLiteral("figure"), QJsonObject() });
    return book;
}

// An invalid value, used to empty a cell that the default sheet fills.
const QVariant none;

// Each sheet is built in the new layout and gets a second club name in F4. The club that the
// importer finds then tells which layout it took A1 for.
QList<Case> layoutCases()
{
    // F4 names the club in the old layout, G5 in the new one.
    auto c = [](const char* tag, const QVariant& a1) {
        return Case { tag, true, { { "A1", a1 }, { "F4", "Old Club" } } };
    };
    // The order is fixed: layout_data lists its expectations by position. Text and number are
    // tried separately, since "2020B" means the new layout and a plain 2020 the old one.
    return { c("2020B text", "2020B"), c("2020b text", "2020b"), c("2021 number", 2021), c("2023 number", 2023),
        c("2021 text", "2021"), c("2020 number", 2020), c("2016 number", 2016), c("empty", none) };
}

// Varies the category and the best result: G2 and G3 in the new layout, F8 or G8 in the old one.
// The expectations in sheetHead_data follow the same order.
QList<Case> headCases()
{
    return {
        { "U15 Girls", true, {} },
        { "Women Elite", true, { { "G2", "Women Elite Single" } } },
        { "Men Elite", true, { { "G2", "Men Elite Single" } } },
        { "U19 Boys old", false, { { "F8", "U19 Boys Single" } } },
        { "Pupil Girls", true, { { "G2", "Pupil Girls Single" } } },
        { "U9 boys lower case", true, { { "G2", "u9 boys single" } } },
        { "no class, no sex", true, { { "G2", "Open Single" } } },
        { "old F8 empty: G8", false, { { "F8", none }, { "G8", "Junior Women Pair" } } },
        { "short category: Disci label", true,
            { { "G2", "Single" }, { "F2", none }, { "H11", "Discipline:" }, { "J11", "U11 Boys Single" } } },
        { "short category without label", true, { { "G2", "Girls" }, { "F2", none } } },
        { "best 655,35", true, { { "G3", "655,35" } } },
        { "best 700,00 wraps not", true, { { "G3", "700,00" } } },
        { "best as number", true, { { "G3", 98.5 } } },
        { "no best", true, { { "G3", none } } },
    };
}

QList<Case> athleteCases()
{
    // Writes the first rider's name to C3 and the birth value to E3. The type of the value
    // matters, as a number, a text and a date cell are read differently.
    auto c = [](const char* tag, const QVariant& name, const QVariant& born) {
        return Case { tag, true, { { "C3", name }, { "E3", born } } };
    };
    // Taken from the clock, so that the case "next year" stays in the future whenever the test
    // runs.
    const int thisYear = QDate::currentDate().year();
    return {
        c("CJK only", "陳大文", QDate(2005, 6, 1)),
        c("one Latin word", "陳大文 Chan", QDate(2005, 6, 1)),
        c("Latin before CJK: swapped", "CHAN  Tai Man 陳大文", QDate(2005, 6, 1)),
        c("Latin around CJK", "Chan 陳 Tai", QDate(2005, 6, 1)),
        c("Latin with umlaut", "Müller Anna", QDate(2005, 6, 1)),
        c("born 2008 as number", "LEE Ka Ho", 2008),
        c("born 2008 as text", "LEE Ka Ho", "2008"),
        c("born 1940", "LEE Ka Ho", 1940),
        c("born 1941", "LEE Ka Ho", 1941),
        c("date serial 39448", "LEE Ka Ho", 39448),
        c("next year", "LEE Ka Ho", thisYear + 1),
        c("date text", "LEE Ka Ho", "12.03.2008"),
        c("date text with two-digit year", "LEE Ka Ho", "12.03.08"),
        // As texts: the readers take a date cell's day number up to 2100 for a year.
        c("date text 01.01.1902", "LEE Ka Ho", "01.01.1902"),
        c("date text 31.12.1901", "LEE Ka Ho", "31.12.1901"),
        c("date cell after 2038", "LEE Ka Ho", QDate(2040, 1, 1)),
        c("no date", "LEE Ka Ho", none),
    };
}

// Rows of positions and codes from row 13.
QVariantMap positionsAsText()
{
    // Thirty texts "1" to "30" in A13 to A42 replace the numeric positions there.
    QVariantMap cells;
    for (int i = 0; i < 30; ++i)
        cells.insert(QStringLiteral("A%1").arg(13 + i), QString::number(i + 1));
    return cells;
}

// Builds the changes for a sheet whose header and list stand further down. The old header in A10
// is removed, or the search could stop there first.
QVariantMap listFrom(int header, int first, const QStringList& codes)
{
    // A scratch sheet, used because exercises() already knows how to lay out positions and codes
    // from a given row.
    CahkSheet s;
    s.exercises(first, codes);
    QVariantMap cells { { "A10", none }, { QStringLiteral("A%1").arg(header), "SEQ. NO." } };
    for (auto it = s.cells.begin(); it != s.cells.end(); ++it) {
        const QJsonArray v = it.value().toArray();
        // The sheet stores a cell as an array with the value at index 1. It is unpacked here so
        // that the case can set it again through its own cell map.
        cells.insert(it.key(), v.at(1).toVariant());
    }
    return cells;
}

// The list starts three rows under its header: A10 leads to row 13 and A12 to row 15. Moving the
// header without its list therefore makes the sheet fail, while listFrom(12, 15, ...) moves both.
QList<Case> exerciseCases()
{
    return {
        { "positions as numbers", true, {} },
        { "positions as texts", true, positionsAsText() },
        { "empty position in row 17", true, { { "A17", none } } },
        { "position 3.5", true, { { "A15", 3.5 } } },
        { "position 3a", true, { { "A15", "3a" } } },
        { "position 31", true, { { "A20", 31 } } },
        { "position 0", true, { { "A20", 0 } } },
        { "4-character code", true, { { "B13", "1013" } } },
        { "code trimmed and cut", true, { { "B13", " 2261ab " }, { "B14", "12345678x" } } },
        { "later row overwrites", true, { { "A15", 1 }, { "B15", "1011a" } } },
        { "no header: from row 13", true, { { "A10", none } } },
        { "header in row 12 moves the list", true, { { "A10", none }, { "A12", "Seq." } } },
        { "header in row 12 with its list", true, listFrom(12, 15, { "2001a", "2002a" }) },
        { "header in row 13 is no header", true, { { "A10", none }, { "A13", "Seq." } } },
    };
}

} // namespace

class TestCahkImport : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Set at the end of a complete initTestCase, so a further call returns without writing the
    // workbooks again.
    bool written = false;

    // The suffix comes from the current global row, so the tests run once on the .xlsx and once on
    // the .xls of each book. It can be fetched just while a test function runs.
    QString path(const QString& name) const
    {
        QFETCH_GLOBAL(QString, suffix);
        return dir.filePath(name + suffix);
    }

    // The file name of a case is its table and position, such as "head3". Writing the books and
    // filling the data tables must both use it, or a test would open the wrong file.
    static QString caseName(const char* table, int i)
    {
        return QStringLiteral("%1%2").arg(QLatin1String(table)).arg(i);
    }

    // One row per case: its workbook, then the case's expected values.
    template <typename... T>
    static void addRows(const char* table, const QList<Case>& cases, const QList<std::tuple<T...>>& expected)
    {
        // Cases and expectations are matched by position alone, so a missing entry would shift all
        // later ones. Different lengths stop the whole program.
        if (cases.size() != expected.size())
            qFatal("%s: %d cases, %d expectations", table, int(cases.size()), int(expected.size()));
        for (int i = 0; i < cases.size(); ++i) {
            // The book name is streamed first, so each data function has to add the column "book"
            // before its own.
            QTestData& row = QTest::newRow(cases.at(i).tag) << caseName(table, i);
            // Streams the tuple from left to right into the remaining columns: { 4, 2, 12345 }
            // fills ak, sex and best. The tuple's types must be those of the columns.
            std::apply([&row](const T&... value) { ((row << value), ...); }, expected.at(i));
        }
    }

private slots:
    // Global data: the tests are repeated for each of these two rows, and path() reads the suffix
    // from them.
    void initTestCase_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("xlsx") << QStringLiteral(".xlsx");
        QTest::newRow("xls") << QStringLiteral(".xls");
    }

    void initTestCase()
    {
        LumoPrompt::instance().setTestMode(true);
        if (written)
            return;
        QVERIFY(dir.isValid());
        CahkWorkbooks books;
        // The names must equal those passed to addRows, since both go through caseName.
        const QList<QPair<const char*, QList<Case>>> tables { { "layout", layoutCases() }, { "head", headCases() },
            { "athlete", athleteCases() }, { "exercise", exerciseCases() } };
        for (const auto& table : tables) {
            // add() returns a reference to the stored book, which is then replaced by the finished
            // case book of the same name.
            for (int i = 0; i < table.second.size(); ++i)
                books.add(caseName(table.first, i)) = caseBook(caseName(table.first, i), table.second.at(i));
        }

        // Two clubs; a sheet "Figures" that would be a third one; a pair of two riders.
        CahkBook& clubs = books.add(QStringLiteral("clubs"));
        // The year 2021 is expected back as the rules version, although a later sheet is read
        // after this one.
        clubs.add(CahkSheet::entry(QStringLiteral("S1"), true).set("A1", "2021"));
        clubs.add(CahkSheet { QStringLiteral("figure"), QJsonObject() });
        // The importer passes over this sheet because of its name, so "Figure Club" must not turn
        // up among the clubs.
        clubs.add(CahkSheet::entry(QStringLiteral("Figures"), true).set("G5", "Figure Club"));
        // Rider 1 is the default one, now in another club, and C4 adds the second. The organiser
        // in G8 tells in competition() which sheet is current.
        clubs.add(CahkSheet::entry(QStringLiteral("S2"), true, QStringLiteral("Women Elite Pair"), { "2001a", "2250a" })
                      .set("G5", "Shatin CC")
                      .set("C4", "WONG Mei")
                      .set("E4", 2007)
                      .set("G8", "Second Organiser"));

        // The rows end at a name shorter than two characters.
        CahkBook& riders = books.add(QStringLiteral("riders"));
        // The single character in C5 ends the rows, so the name in C6 must not be read although it
        // is valid.
        riders.add(
            CahkSheet::entry(QStringLiteral("S1"), true).set("C4", "LEE Ka Ho").set("C5", "X").set("C6", "WONG Mei"));
        // With the default rider in row 3 these names fill rows 3 to 9, one more than the six rows
        // that are read.
        riders.add(CahkSheet::entry(QStringLiteral("S2"), true)
                       .set("C4", "A1")
                       .set("C5", "A2")
                       .set("C6", "A3")
                       .set("C7", "A4")
                       .set("C8", "A5")
                       .set("C9", "A6"));
        // The name in capitals is accepted as the figure sheet as well, since the test of this
        // book expects a successful run.
        riders.add(CahkSheet { QStringLiteral("FIGURE"), QJsonObject() });

        // The old layout with its items found by their labels only.
        CahkBook& labels = books.add(QStringLiteral("labels"));
        // The fixed cells of the old layout are emptied and the values stand in column J beside
        // labels in column H. The importer can find them just by searching for the labels.
        labels.add(CahkSheet::entry(QStringLiteral("S1"), false)
                       .set("A1", 2017)
                       .set("F4", none)
                       .set("G4", none)
                       .set("F6", none)
                       .set("F7", none)
                       .set("H4", "Club name")
                       .set("J4", "Label Club")
                       .set("H5", "Federation")
                       .set("J5", "MAC")
                       .set("H6", "Competition date")
                       .set("J6", QDate(2022, 3, 5))
                       .set("H7", "Organiser")
                       .set("J7", "Label Organiser"));
        labels.add(CahkSheet { QStringLiteral("figure"), QJsonObject() });

        // A federation that is no nation code.
        CahkBook& longFed = books.add(QStringLiteral("longfederation"));
        // The blanks around the text show that it is trimmed. "Hong Kong" may serve as the
        // federation but not as a nation.
        longFed.add(CahkSheet::entry(QStringLiteral("S1"), true).set("G4", " Hong Kong "));
        longFed.add(CahkSheet { QStringLiteral("figure"), QJsonObject() });

        // A sheet without a club, named like markup.
        CahkBook& invalid = books.add(QStringLiteral("invalidsheet"));
        invalid.add(CahkSheet::entry(QStringLiteral("S1"), true));
        // Emptying G5 and F5 leaves the sheet without a club. The tag in its name checks that the
        // warning shows it literally.
        invalid.add(CahkSheet::entry(QStringLiteral("<b>x"), true).set("G5", none).set("F5", none));
        invalid.add(CahkSheet { QStringLiteral("figure"), QJsonObject() });

        CahkBook& noFigure = books.add(QStringLiteral("nofigure"));
        noFigure.add(CahkSheet::entry(QStringLiteral("S1"), true));
        // "Figures" is not accepted in place of "figure", even though a sheet of that name is
        // passed over as an entry sheet.
        noFigure.add(CahkSheet { QStringLiteral("Figures"), QJsonObject() });

        QString error;
        QVERIFY2(books.write(dir.path(), true, &error), qPrintable(error));
        // The same bytes are written under both suffixes, because notCahk runs on either file
        // name.
        QVERIFY(writeTestFile(dir.filePath(QStringLiteral("text.xlsx")), "no workbook at all\n"));
        QVERIFY(writeTestFile(dir.filePath(QStringLiteral("text.xls")), "no workbook at all\n"));
        QVERIFY(writeTestFile(dir.filePath(QStringLiteral("csv.xlsx")), "Name;Club\nCHAN Tai Man;Kowloon CC\n"));
        QVERIFY(writeTestFile(dir.filePath(QStringLiteral("csv.xls")), "Name;Club\nCHAN Tai Man;Kowloon CC\n"));
        // A LibreOffice copy whose last shared string claims 65535 two-byte characters with runs
        // and phonetics (0x7FFFFF7F over its length and flags), under both names.
        QFile copy(dir.filePath(QStringLiteral("clubs.xls")));
        // The .xls written above serves as the source, so this has to come after books.write.
        QVERIFY(copy.open(QIODevice::ReadOnly));
        const XlsRecords clubsXls(copy.readAll());
        // In the file the number reads 7F FF FF 7F. Starting one byte before the string puts FF
        // FF, that is 65535, on its length and the last 7F on its flags.
        const QByteArray damaged
            = overwritten(clubsXls.file, clubsXls.lastSharedString() - 1, littleEndian(0x7FFFFF7Fu));
        // Stops the setup if the records could not be read or the string was not found. Otherwise
        // an empty file would be tested in place of a damaged one.
        QVERIFY(clubsXls.isValid() && !damaged.isEmpty());
        QVERIFY(writeTestFile(dir.filePath(QStringLiteral("damaged.xls")), damaged));
        QVERIFY(writeTestFile(dir.filePath(QStringLiteral("damaged.xlsx")), damaged));
        // The same copy with its first sheet left open: its EOF made a record nobody knows.
        const int end = clubsXls.sheet(0).isEmpty() ? -1 : clubsXls.sheet(0).last();
        QVERIFY(end > 0 && clubsXls.type(end) == 0x000A);
        // The type is given as quint16 so that two bytes are replaced. A four-byte value would
        // also overwrite the record length behind it.
        const QByteArray unclosed = overwritten(clubsXls.file, end, littleEndian<quint16>(0x0FFF));
        QVERIFY(writeTestFile(dir.filePath(QStringLiteral("unclosed.xls")), unclosed));
        QVERIFY(writeTestFile(dir.filePath(QStringLiteral("unclosed.xlsx")), unclosed));
        // Reached after all checks above have passed, as a failed one returns earlier and leaves
        // the flag false.
        written = true;
    }

    // Boxes left from another test would spoil the counts in clubsAndFigureSheets and
    // invalidSheetWarnsOnce.
    void init() { LumoPrompt::instance().clearShown(); }

    void layout_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("club");
        QTest::addColumn<int>("year");
        const QList<Case> cases = layoutCases();
        const QString n = QStringLiteral("Kowloon CC");
        const QString o = QStringLiteral("Old Club");
        // The number 2020 selects the old layout but keeps its year. 2016 and an empty A1 both end
        // at 2017 in the old layout.
        const QList<std::tuple<QString, int>> expected { { n, 2020 }, { n, 2020 }, { n, 2021 }, { n, 2023 },
            { n, 2021 }, { o, 2020 }, { o, 2017 }, { o, 2017 } };
        addRows("layout", cases, expected);
    }

    void layout()
    {
        QFETCH(QString, book);
        QFETCH(QString, club);
        QFETCH(int, year);
        CahkImport importer(path(book));
        // The constructor already opens and checks the workbook, so an error shows before any
        // import call.
        QVERIFY2(importer.errorText.isEmpty(), qPrintable(importer.errorText));
        ImportedLists lists;
        QVERIFY(importer.ImportVereine(lists.vereine));
        // The empty "figure" sheet must not count as a second club.
        QCOMPARE(lists.vereine.count(), 1);
        QCOMPARE(fieldValue(lists.vereine.at(0)->Name), club);
        QCOMPARE(importer.getReglementVersion(), year);
    }

    void sheetHead_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("ak");
        QTest::addColumn<int>("sex");
        QTest::addColumn<int>("best");
        // The best result is held in hundredths: 98.5 becomes 9850 and 655,35 becomes 65535.
        // 700,00 would be 70000, which no longer fits 16 bits, and gives 0 instead of the wrapped
        // 4464. A category without a class gives 7, and one without a sex gives 0.
        const QList<std::tuple<int, int, int>> expected { { 4, 2, 12345 }, { 7, 2, 12345 }, { 7, 1, 12345 },
            { 6, 1, 12345 }, { 5, 2, 12345 }, { 1, 1, 12345 }, { 7, 0, 12345 }, { 6, 2, 12345 }, { 2, 1, 12345 },
            { 7, 2, 12345 }, { 4, 2, 65535 }, { 4, 2, 0 }, { 4, 2, 9850 }, { 4, 2, 0 } };
        addRows("head", headCases(), expected);
    }

    void sheetHead()
    {
        QFETCH(QString, book);
        QFETCH(int, ak);
        QFETCH(int, sex);
        QFETCH(int, best);
        CahkImport importer(path(book));
        ImportedLists lists;
        lists.run(importer);
        QVERIFY2(lists.starterOk, qPrintable(importer.errorText));
        QCOMPARE(lists.starter.count(), 1);
        const Starter_t* s = lists.starter.at(0);
        QCOMPARE(s->AK, ak);
        QCOMPARE(s->m_w, sex);
        // The field is converted to int so that both sides of the comparison have the same type.
        QCOMPARE(int(s->Bestleistung), best);
    }

    void athleteRow_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("vorname");
        QTest::addColumn<QString>("nachname");
        QTest::addColumn<QDate>("born");
        const QDate june(2005, 6, 1);
        const QDate y2008(2008, 1, 1);
        const QDate no;
        // In a Latin name the first word is the surname and the rest the forename. Chinese
        // characters behind it are dropped, a single Latin word is a surname without forename, and
        // a purely Chinese name gets "..." as forename. A bare year means 1 January, and an
        // invalid date means that none is stored.
        const QList<std::tuple<QString, QString, QDate>> expected {
            { "...", "陳大文", june },
            { "", "Chan", june },
            { "Tai Man", "CHAN", june },
            { "Chan", "陳 Tai", june },
            { "Anna", "Müller", june },
            { "Ka Ho", "LEE", y2008 },
            { "Ka Ho", "LEE", y2008 },
            { "Ka Ho", "LEE", no },
            { "Ka Ho", "LEE", QDate(1941, 1, 1) },
            { "Ka Ho", "LEE", no },
            { "Ka Ho", "LEE", no },
            { "Ka Ho", "LEE", QDate(2008, 3, 12) },
            { "Ka Ho", "LEE", no },
            { "Ka Ho", "LEE", QDate(1902, 1, 1) },
            { "Ka Ho", "LEE", no },
            { "Ka Ho", "LEE", no },
            { "Ka Ho", "LEE", no },
        };
        addRows("athlete", athleteCases(), expected);
    }

    void athleteRow()
    {
        QFETCH(QString, book);
        QFETCH(QString, vorname);
        QFETCH(QString, nachname);
        QFETCH(QDate, born);
        CahkImport importer(path(book));
        ImportedLists lists;
        lists.run(importer);
        QVERIFY2(lists.sportlerOk, qPrintable(importer.errorText));
        QCOMPARE(lists.sportler.count(), 1);
        const Sportler_t* s = lists.sportler.at(0);
        QCOMPARE(fieldValue(s->Vorname), vorname);
        QCOMPARE(fieldValue(s->Nachname), nachname);
        // The date is stored as seconds at noon UTC in an int. The start of 1902 still fits as a
        // negative number, while 2040 lies beyond the largest value, reached in January 2038. A
        // birth date that was not accepted is stored as 0.
        const int noon = born.isValid() ? int(QDateTime(born, QTime(12, 0), Qt::UTC).toSecsSinceEpoch()) : 0;
        QCOMPARE(s->Jahrgang, noon);
        QCOMPARE(fieldValue(s->Lizenz), QStringLiteral("10012345678"));
        QCOMPARE(fieldValue(s->Nation), QStringLiteral("HKG"));
        QCOMPARE(s->m_w, 0); // the sex is not in the sheet's athlete rows
        // The sheet finds its athlete again, also with a name the run cannot complete.
        QVERIFY2(lists.starterOk, qPrintable(importer.errorText));
        // The id is that of the one athlete imported before, so the sheet was linked to an
        // existing record.
        QCOMPARE(lists.starter.at(0)->s0, 1);
    }

    void exercises_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("diszi");
        // The first three exercises of the default sheet. The empty fourth entry checks that
        // nothing follows them.
        const QStringList base { "1013a", "1014a", "1301a", "" };
        // One bad position fails the whole sheet, while a code that is too short just leaves its
        // slot empty. A long code is cut to seven characters. If row 15 repeats position 1, its
        // code replaces that of row 13 and slot 3 stays free. The discipline follows the first
        // slot: 1013a gives 1, 2261ab gives 2, an empty slot 0.
        const QList<std::tuple<bool, QStringList, int>> expected {
            { true, base, 1 },
            { true, base, 1 },
            { false, {}, 0 },
            { false, {}, 0 },
            { false, {}, 0 },
            { false, {}, 0 },
            { false, {}, 0 },
            { true, { "", "1014a", "1301a", "" }, 0 },
            { true, { "2261ab", "1234567", "1301a", "" }, 2 },
            { true, { "1011a", "1014a", "", "" }, 1 },
            { true, base, 1 },
            { false, {}, 0 },
            { true, { "2001a", "2002a", "", "" }, 2 },
            { false, {}, 0 },
        };
        addRows("exercise", exerciseCases(), expected);
    }

    void exercises()
    {
        QFETCH(QString, book);
        QFETCH(bool, ok);
        QFETCH(QStringList, codes);
        QFETCH(int, diszi);
        CahkImport importer(path(book));
        ImportedLists lists;
        lists.run(importer);
        // The athletes are imported even when the exercise list is wrong, as the error concerns
        // the sheet alone.
        QVERIFY(lists.sportlerOk);
        QCOMPARE(lists.starterOk, ok);
        if (!ok) {
            QCOMPARE(importer.errorText, QStringLiteral("ungültige Übungsanzahl"));
            // A failed sheet is not handed over half filled.
            QCOMPARE(lists.starter.count(), 0);
            return;
        }
        QCOMPARE(lists.starter.count(), 1);
        const Starter_t* s = lists.starter.at(0);
        QStringList got;
        // Just as many slots as there are expected codes are compared, here four. The bound of 8
        // keeps the read inside a field without a terminator.
        for (int i = 0; i < codes.size(); ++i)
            got << QString::fromUtf8(s->u[i], int(qstrnlen(s->u[i], 8)));
        QCOMPARE(got, codes);
        QCOMPARE(s->Diszi, diszi);
    }

    void clubsAndFigureSheets()
    {
        CahkImport importer(path(QStringLiteral("clubs")));
        ImportedLists lists;
        lists.run(importer);
        QVERIFY2(lists.starterOk, qPrintable(importer.errorText));
        QStringList clubs;
        for (const Verein_t* v : lists.vereine)
            clubs << QStringLiteral("%1|%2|%3|%4")
                         .arg(v->ID)
                         .arg(fieldValue(v->Name), fieldValue(v->Verband), fieldValue(v->Nation));
        // The ids follow the order of the sheets, and "Figure Club" does not use one up.
        QCOMPARE(clubs, QStringList({ "1|Kowloon CC|HKG|HKG", "2|Shatin CC|HKG|HKG" }));
        QStringList riders;
        for (const Sportler_t* s : lists.sportler)
            riders << QStringLiteral("%1|%2|%3").arg(s->ID).arg(s->Verein).arg(fieldValue(s->Nachname));
        // CHAN appears twice: the same name in another club is another athlete. Compare
        // ridersEndAtShortName, where club and name agree and the two become one.
        QCOMPARE(riders, QStringList({ "1|1|CHAN", "2|2|CHAN", "3|2|WONG" }));
        QCOMPARE(lists.starter.count(), 2);
        const Starter_t* single = lists.sheet(1);
        const Starter_t* pair = lists.sheet(2);
        QVERIFY(single && pair);
        QCOMPARE(single->Verein, 1);
        QCOMPARE(single->s0, 1);
        QCOMPARE(single->s1, 0);
        QCOMPARE(pair->Verein, 2);
        QCOMPARE(pair->s0, 2);
        // The pair refers to athletes 2 and 3, the ones of its own club, and not to the CHAN of
        // the first sheet.
        QCOMPARE(pair->s1, 3);
        QCOMPARE(pair->Diszi, 2);
        QCOMPARE(pair->AK, 7);
        QCOMPARE(pair->m_w, 2);
        // The first sheet's A1 gives the rules year, and leaves that sheet current.
        QCOMPARE(importer.getReglementVersion(), 2021);
        QVERIFY(LumoPrompt::instance().shown().isEmpty());
    }

    void competition()
    {
        // Right after opening, the first sheet is read.
        CahkImport importer(path(QStringLiteral("clubs")));
        Wettkampf_t w;
        QVERIFY(importer.ImportWettbewerb(w));
        QCOMPARE(w.Veranstalter, QStringLiteral("CAHK"));
        // After the clubs, the last entry sheet (the "figure" sheets are not selected).
        ImportedLists lists;
        // Reading the clubs goes through the entry sheets and leaves the last one current, which
        // changes what the same ImportWettbewerb call returns next.
        QVERIFY(importer.ImportVereine(lists.vereine));
        QVERIFY(importer.ImportWettbewerb(w));
        QCOMPARE(w.Veranstalter, QStringLiteral("Second Organiser"));
        QCOMPARE(w.Name, QStringLiteral("Hong Kong Open"));
        QCOMPARE(w.Datum, QDate(2021, 6, 12));

        // The old layout through its labels, from the first sheet; it has no competition name.
        CahkImport old(path(QStringLiteral("labels")));
        Wettkampf_t o;
        QVERIFY(old.ImportWettbewerb(o));
        QCOMPARE(o.Veranstalter, QStringLiteral("Label Organiser"));
        QCOMPARE(o.Datum, QDate(2022, 3, 5));
        // A missing name does not make the import fail. It stays empty.
        QVERIFY(o.Name.isEmpty());
    }

    void federation_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("club");
        QTest::addColumn<QString>("verband");
        QTest::addColumn<QString>("nation");
        // A three-letter federation such as MAC is taken over as the nation too. The longer "Hong
        // Kong" is kept as the federation, and the nation stays empty.
        QTest::newRow("old layout labels") << "labels"
                                           << "Label Club"
                                           << "MAC"
                                           << "MAC";
        QTest::newRow("no nation code") << "longfederation"
                                        << "Kowloon CC"
                                        << "Hong Kong"
                                        << "";
    }

    void federation()
    {
        QFETCH(QString, book);
        QFETCH(QString, club);
        QFETCH(QString, verband);
        QFETCH(QString, nation);
        CahkImport importer(path(book));
        ImportedLists lists;
        lists.run(importer);
        QVERIFY2(lists.starterOk, qPrintable(importer.errorText));
        QCOMPARE(lists.vereine.count(), 1);
        QCOMPARE(fieldValue(lists.vereine.at(0)->Name), club);
        QCOMPARE(fieldValue(lists.vereine.at(0)->Verband), verband);
        QCOMPARE(fieldValue(lists.vereine.at(0)->Nation), nation);
        // The athletes take their nation from the same cell, so it must be empty for them as well.
        QCOMPARE(fieldValue(lists.sportler.at(0)->Nation), nation);
    }

    void ridersEndAtShortName()
    {
        CahkImport importer(path(QStringLiteral("riders")));
        ImportedLists lists;
        lists.run(importer);
        QVERIFY2(lists.starterOk, qPrintable(importer.errorText));
        // Sheet 1 ends at "X"; sheet 2 reads rows 3 to 8 only (the row 9 rider is not read).
        QCOMPARE(lists.riders(0), 2);
        QCOMPARE(lists.riders(1), 6);
        // The first rider of sheet 2 is the one of sheet 1 (same club and name).
        QCOMPARE(lists.sportler.count(), 7);
        QStringList names;
        for (const Sportler_t* s : lists.sportler)
            names << fieldValue(s->Vorname) + QLatin1Char(' ') + fieldValue(s->Nachname);
        QVERIFY(names.contains(QStringLiteral("Ka Ho LEE")));
        // Forename and surname are joined with a blank, so a rider without forename would read "
        // WONG". Both spellings are excluded.
        QVERIFY(!names.contains(QStringLiteral(" WONG")) && !names.contains(QStringLiteral("Mei WONG")));
        // A name of one word counts as a surname, hence the leading blank. A6 stands in row 9.
        QVERIFY(!names.contains(QStringLiteral(" A6")));
    }

    void invalidSheetWarnsOnce()
    {
        CahkImport importer(path(QStringLiteral("invalidsheet")));
        QPtrList<Verein_t*> first;
        // Each list deletes its own records, so the two calls below have to hand out separate
        // objects for the same club.
        first.setAutoDelete(true);
        // The call succeeds although one sheet failed. The reason stays in errorText, and the good
        // sheet's club is delivered.
        QVERIFY(importer.ImportVereine(first));
        QCOMPARE(importer.errorText, QStringLiteral("Zuordnung des Vereins fehlgeschlagen."));
        const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).kind, QStringLiteral("inform"));
        QCOMPARE(shown.at(0).title, QStringLiteral("CAHK import"));
        QCOMPARE(shown.at(0).text, QStringLiteral("invalid/empty sheet '<b>x' ignored!"));
        // As plain text the "<b>" of the sheet name is shown as typed and not taken for
        // formatting.
        QCOMPARE(shown.at(0).format, Qt::PlainText);

        // Asked again on the same list (the dialog, then the run): the same clubs, no box.
        QVERIFY(importer.ImportVereine(first));
        // The second call must not append the club again to a list that already holds it.
        QCOMPARE(first.count(), 1);
        QPtrList<Verein_t*> second;
        second.setAutoDelete(true);
        QVERIFY(importer.ImportVereine(second));
        QCOMPARE(second.count(), 1);
        QCOMPARE(fieldValue(second.at(0)->Name), fieldValue(first.at(0)->Name));
        // The count is still one after three calls, so the warning belongs to the importer and not
        // to the list it fills.
        QCOMPARE(LumoPrompt::instance().shown().size(), 1);
    }

    void notCahk_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("error");
        // Whatever cannot be read as a workbook gives this one message, also a file that does not
        // exist. A readable workbook without a figure sheet gets its own.
        const QString format = QStringLiteral("falsches Dateiformat - das ist keine CAHK Datei.");
        QTest::newRow("not a workbook") << "text" << format;
        QTest::newRow("CSV named as workbook") << "csv" << format;
        // No file of this name is written in initTestCase.
        QTest::newRow("missing file") << "missing" << format;
        QTest::newRow("damaged workbook") << "damaged" << format;
        QTest::newRow("xls workbook with a sheet left open") << "unclosed" << format;
        QTest::newRow("no figure sheet") << "nofigure"
                                         << QStringLiteral("'Figure' sheet nicht gefunden - das ist keine CAHK Datei.");
    }

    void notCahk()
    {
        QFETCH(QString, book);
        QFETCH(QString, error);
        CahkImport importer(path(book));
        QCOMPARE(importer.errorText, error);
        ImportedLists lists;
        // The import calls are made in spite of the error. Each has to fail by itself and leave
        // the lists empty.
        lists.run(importer);
        QVERIFY(!lists.vereineOk);
        QVERIFY(!lists.sportlerOk);
        QVERIFY(!lists.starterOk);
        Wettkampf_t w;
        QVERIFY(!importer.ImportWettbewerb(w));
        // Without a usable workbook the getters fall back to fixed values, 0 for the rules year
        // and -1 for the start number.
        QCOMPARE(importer.getReglementVersion(), 0);
        QCOMPARE(importer.getStartNummer(), -1);
        // Compared a second time, because the failed calls in between must not replace the first
        // and more exact message.
        QCOMPARE(importer.errorText, error);
        QVERIFY(lists.vereine.isEmpty());
    }
};

QTEST_MAIN(TestCahkImport)
#include "tst_cahkimport.moc"
