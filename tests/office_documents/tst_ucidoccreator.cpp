// lumo-test: timeout 300
// The specialities documents: the UCI ranking workbooks read back by another program, the ETC team
// ranking and the results with factors over the body's cells, their refusals, and the options.
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "creatorfixture.h"
#include "documents/xlsxwriter.h"
#include "entryfixtures.h"
#include "failingtarget.h"
#include "office_documents/ucidoccreator.h"
#include "office_documents/zozozprintdialog.h"
#include "office_documents/zozozurkundenexport.h"
#include "pdftext.h"
#include "pythonoracle.h"
#include "rawsqlite.h"
#include "resultsfixture.h"
#include "sheetfixture.h"
#include "urlhandlerstub.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>
#include <cstring>
#include <functional>

namespace {

// Each name is the end of a workbook's file name, as in ranking_Single_Men.xlsx. The order is the
// one in which the creator writes and opens the workbooks; the tests build their expected lists
// and the queued answers from it, so it must not be rearranged.
const char* const kEvents[] = { "Single_Men", "Single_Women", "Pair_Open", "Pair_Women", "Act-4_Open" };

// True only when all bytes were taken. The file is closed, and with that flushed, when f goes out
// of scope, so the caller can read it back at once.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

// The creator under test, opened for the tests: the using lines make members of the base
// reachable, the small getters hand out its option buttons and boxes, and the overridden reading
// step lets a test make one event unreadable or act in the middle of a run. With the fields left
// as they are it behaves like UciDocCreator.
class Creator : public UciDocCreator
{
public:
    using UciDocCreator::body;
    using UciDocCreator::fileName;
    using UciDocCreator::footer;
    using UciDocCreator::UciDocCreator;

    // The results of this (discipline, sex) cannot be read; 0: all can.
    int failDiszi = 0;
    // Both values have to match. Discipline 2 with sex 1 is what is read for "Pair_Open", so
    // setting 2 and 1 makes that one event fail and leaves "Pair_Women" readable.
    int failSex = 0;
    // Before each event's results are read, after the file dialog.
    std::function<void()> beforeRead;

    // The ids are those of the creator's options: 1 is the UCI ranking, 2 the ETC ranking, 3 the
    // results with factors. Every test that asks for a button or box calls optionsWidget() first.
    QAbstractButton* option(int id) { return group->button(id); }
    QCheckBox* nationBox() { return nation; }
    QCheckBox* abzugBox() { return abzug; }

protected:
    bool getUciErgebnisListe(
        VararazavIzidaDB* database, StartErgebnisList& out, int wettkampfId, int diszi, int sex) override
    {
        // Runs before the check for a failing event, so the hook is called for an unreadable event
        // too. It is called once per read, so what it does must bear repeating.
        if (beforeRead)
            beforeRead();
        if (diszi == failDiszi && sex == failSex)
            return false;
        return UciDocCreator::getUciErgebnisListe(database, out, wettkampfId, diszi, sex);
    }
};

// What a reader of the body sees: each paragraph's text, each table row as its cells joined by "|".
QStringList documentLines(const QTextDocument& doc)
{
    QStringList lines;
    // The iterator steps over paragraphs and child frames in the order of the document. At a
    // paragraph currentFrame() is null, the cast gives null as well, and the second branch takes
    // the text.
    for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            for (int r = 0; r < table->rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    // cellAt() returns the same cell for each column it covers. Without this check
                    // a wide cell would be listed several times; with it the total row of a
                    // five-column ETC table reads "||Summe:|394,45", four cells.
                    if (cell.column() != c)
                        continue; // the rest of a spanning cell
                    QTextCursor cursor(cell.firstCursorPosition());
                    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                    cells << cursor.selectedText().trimmed();
                }
                lines << cells.join(QLatin1Char('|'));
            }
        } else if (it.currentBlock().isValid() && !it.currentBlock().text().trimmed().isEmpty()) {
            // Blank paragraphs are left out, such as those a text document keeps before and after
            // a table, so the expected lists need not know of them.
            lines << it.currentBlock().text().trimmed();
        }
    }
    return lines;
}

// The five workbooks as openpyxl reads them: B7 and B8 of the first sheet, the fill and text
// colour of A1:M1 and the values of A2:M40 of the second sheet.
QJsonObject readWorkbooks(const QString& base)
{
    QString error;
    // An event whose workbook does not exist gets no key, which is how the tests see what was
    // written. Element 0 of "rows" is row 2 of the sheet, so place 30 is found at index 29. When
    // the script fails, the warning names the reason and the caller gets an empty object.
    const QJsonValue v = runPythonOracle(
        QStringLiteral(
            "import json,sys,os,openpyxl\n"
            "out = {}\n"
            "for name in sys.argv[2:]:\n"
            "    p = sys.argv[1] + '_' + name + '.xlsx'\n"
            "    if not os.path.isfile(p):\n"
            "        continue\n"
            "    wb = openpyxl.load_workbook(p)\n"
            "    g, r = wb.worksheets[0], wb.worksheets[1]\n"
            "    head = [[r.cell(1, c).fill.fgColor.rgb if r.cell(1, c).fill.fill_type == 'solid' else None,\n"
            "             r.cell(1, c).font.color.rgb if r.cell(1, c).font.color else None] for c in range(1, 14)]\n"
            "    rows = [[r.cell(row, c).value for c in range(1, 14)] for row in range(2, 41)]\n"
            "    out[name] = {'b7': g['B7'].value, 'b8': g['B8'].value, 'head': head, 'rows': rows}\n"
            "print(json.dumps(out))\n"),
        QStringList { base } << QStringList { kEvents[0], kEvents[1], kEvents[2], kEvents[3], kEvents[4] }, &error);
    if (!v.isObject())
        qWarning() << "python:" << error;
    return v.toObject();
}

// A row of the results sheet in the columns the office writes: A C D E F H K M.
QString uciRow(const QJsonArray& row)
{
    QStringList parts;
    // The indexes count from 0, so 0 is column A and 12 is column M. An empty cell becomes "-".
    // Numbers are written with at most six digits, so a licence stored as a number would show as
    // 1.00123e+10 and fail; the expected "10012345678" needs a text cell.
    for (int c : { 0, 2, 3, 4, 5, 7, 10, 12 }) {
        const QJsonValue v = row.at(c);
        parts << (v.isNull() ? QStringLiteral("-") : v.isDouble() ? QString::number(v.toDouble()) : v.toString());
    }
    return parts.join(QLatin1Char(' '));
}

// The creator's document printed to that PDF in the build folder, as a reader of it sees it
// (simplified); empty when the PDF cannot be read.
QString printedText(UciDocCreator& creator, const char* name)
{
    const QString pdf = QStringLiteral(LUMO_BUILD_DIR "/tests/office_documents/") + QLatin1String(name);
    // An old PDF would otherwise be read in place of one that was not written.
    QFile::remove(pdf);
    // The answer for the file dialog has to be waiting before pdf() asks for it.
    LumoPrompt::instance().pushFileName(pdf);
    creator.pdf();
    const PdfText text(pdf);
    if (!text.ok())
        qWarning() << pdf << text.error();
    return text.ok() ? text.simplified() : QString();
}

// Empty are cells without a value and cells with an empty text; a cell holding 0 counts as filled.
bool isEmptyRow(const QJsonArray& row)
{
    for (const QJsonValue& v : row)
        if (!v.isNull() && !(v.isString() && v.toString().isEmpty()))
            return false;
    return true;
}

} // namespace

// Runs the three documents of UciDocCreator. uciDb and teamsDb are filled once in initTestCase()
// and shared by the tests that only read them; a test that needs other starts, or has to damage
// its data, opens a file of its own with openOffice(). Either way the settings and wettId are
// pointed at the test's database before a creator is made.
class TestUciDocCreator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void uciWorkbooks_data();
    void uciWorkbooks();
    void uciFailuresAreNamed();
    void uciFailureBox_data();
    void uciFailureBox();
    void uciFailureBoxNamesTheCause_data();
    void uciFailureBoxNamesTheCause();
    void refusals_data();
    void refusals();
    void etcRanking();
    void factorResults_data();
    void factorResults();
    void outOfCompetitionIsNotRanked();
    void belowZeroByFactor_data();
    void belowZeroByFactor();
    void optionsInThePrintDialog();

private:
    // A competition file "Cup 2024" (1 June 2024) made current, with the UCI category given.
    bool openOffice(VararazavIzidaDB& db, const QString& name, int uciCategory);
    int rider(VararazavIzidaDB& db, int club, const QString& first, const QString& last, int sex, int year,
        const QString& licence = QString(), const QString& nation = QString());
    // A sheet of those riders on the start list under nr with one panel's result (state 4 scored,
    // 5 "Attest", 6 "Fehlt"), its submitted points and execution deduction.
    bool start(VararazavIzidaDB& db, int nr, int club, int diszi, int sex, int ak, const QList<int>& riders, int result,
        int state = 4, int aufgestellt = -1, int ausf = 0, const QString& name = QString());
    bool buildUci(VararazavIzidaDB& db);
    bool buildTeams(VararazavIzidaDB& db);

    // Makes that file the settings' database and its competition the one of the test.
    void use(VararazavIzidaDB& db, int competition);

    QTemporaryDir dir;
    ReglementDB rules;
    // The competition of the running test. openOffice() and use() set it; start() and the creators
    // read it, so one of the two has to be called first.
    int wettId = 0;
    VararazavIzidaDB uciDb;
    // Kept apart from wettId, which the next openOffice() overwrites; use() puts it back.
    int uciWett = 0;
    VararazavIzidaDB teamsDb;
    int teamsWett = 0;
    // Records the links to files that the creator opens, in their order. The tests read from it
    // which workbooks were finished.
    QScopedPointer<UrlHandlerStub> urls;
};

void TestUciDocCreator::initTestCase()
{
    QVERIFY(CreatorFixture::isolate(dir, rules));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("UCI")));
    // The creator looks for the template under the relative path
    // UCI/UCI_Event_Results_BLANKO.xlsx, so a copy has to lie in the folder the tests run in.
    QVERIFY(QFile::copy(QStringLiteral(LUMO_BUILD_DIR "/UCI/UCI_Event_Results_BLANKO.xlsx"),
        dir.filePath(QStringLiteral("UCI/UCI_Event_Results_BLANKO.xlsx"))));
    urls.reset(new UrlHandlerStub({ QStringLiteral("file") }));
    QVERIFY2(buildUci(uciDb), qPrintable(uciDb.lastError));
    // Has to be saved here, because buildTeams() sets wettId to its own competition.
    uciWett = wettId;
    QVERIFY2(buildTeams(teamsDb), qPrintable(teamsDb.lastError));
    teamsWett = wettId;
}

// Both steps belong together: the settings, among them the current competition, the UCI category
// and the factors, come from the database set here, while the creators get the id as an argument.
void TestUciDocCreator::use(VararazavIzidaDB& db, int competition)
{
    LumoProps::instance()->setDatabase(&db);
    wettId = competition;
}

void TestUciDocCreator::init()
{
    // Boxes and links of the test or data row before would otherwise be counted in this one.
    LumoPrompt::instance().clearShown();
    urls->opened.clear();
}

void TestUciDocCreator::cleanup()
{
    LumoProps::instance()->setDatabase(nullptr);
}

bool TestUciDocCreator::openOffice(VararazavIzidaDB& db, const QString& name, int uciCategory)
{
    if (!db.open(dir.filePath(name)))
        return false;
    // Must come before the two settings at the end, which are written to the database set here.
    LumoProps::instance()->setDatabase(&db);
    wettId = CreatorFixture::competition(db, QDate(2024, 6, 1));
    // The chain stops at the first failure. The category decides whether there is a UCI ranking:
    // -1 makes the creator refuse it, while 0, 3 and 5 are used here for competitions that have
    // one.
    return wettId > 0 && setCurrentWettkampf(wettId) && setUciRanking(uciCategory);
}

int TestUciDocCreator::rider(VararazavIzidaDB& db, int club, const QString& first, const QString& last, int sex,
    int year, const QString& licence, const QString& nation)
{
    return SheetFixture::addSportler(db, club, first, last, sex, year, licence, nation);
}

// Enters one start completely: sheet, start list entry and one panel's result. result is in
// hundredths, so 12345 shows as 123,45. The sheet needs its riders and submitted points before it
// is inserted, and the id that returns links the other two records to it.
bool TestUciDocCreator::start(VararazavIzidaDB& db, int nr, int club, int diszi, int sex, int ak,
    const QList<int>& riders, int result, int state, int aufgestellt, int ausf, const QString& name)
{
    Starter_t s
        = makeStarter(club, diszi, sex, ak, qPrintable(name.isEmpty() ? QStringLiteral("Nr %1").arg(nr) : name));
    for (int i = 0; i < riders.size(); ++i)
        s.setSlot(i, riders.at(i));
    // Without submitted points the result itself is taken, so that nothing was deducted. The field
    // is unsigned, which is why a negative result counts as 0 here.
    s.aufgestellt = quint16(aufgestellt < 0 ? qMax(result, 0) : aufgestellt);
    const int id = db.insertStarter(&s);
    StartlistEntry_t e { id, nr };
    if (id <= 0 || !db.insertStartlist(&e))
        return false;
    Wertung_t w = ResultsFixture::wertung(id, wettId, 1, 1717236000 + nr, state);
    w.Startnummer = nr;
    w.AbzugAusf = ausf;
    // The second deduction is chosen so that submitted points less both deductions give the
    // result. For Otto Ost 8000 - 550 - 7000 leaves 450, shown as 4,50. With 0 submitted and a
    // result of -3 it becomes 3.
    w.AbzugSchw = s.aufgestellt - ausf - result;
    return db.insertWertung(&w) > 0;
}

bool TestUciDocCreator::buildUci(VararazavIzidaDB& db)
{
    if (!openOffice(db, QStringLiteral("uci.ldb"), 5)) // World Cup: 30 places
        return false;
    // The club is given "GER", yet riders entered without a nation are expected with an empty cell
    // there, as in "3 - M0 Max - M 140 3".
    const int club = CreatorFixture::club(db, QStringLiteral("RV Nord"), QStringLiteral("Hessen"), "GER");
    // &= evaluates its right side even when ok is already false, so all starts are tried and the
    // result tells whether every one worked.
    bool ok = true;
    // Single men: 14 in 2024 is too young for age class 7 (not in 2026); equal results, the age
    // class 7 one first; 38 more, so that 40 are counted for 30 places; one "Fehlt".
    ok &= start(db, 201, club, 1, 1, 7, { rider(db, club, "Yannick", "Young", 1, 2010) }, 20000);
    ok &= start(db, 202, club, 1, 1, 6, { rider(db, club, "Jan", "Junior", 1, 2007, "10098765432", "AUT") }, 15000);
    // Has the 15000 of Jan Junior but a later start number, and is still expected in front of him.
    // Sorting equal results by number or order of entry would fail the test.
    ok &= start(db, 203, club, 1, 1, 7, { rider(db, club, "Eddi", "Elite", 1, 1990, "10012345678", "GER") }, 15000);
    // Results fall by 10 from 14000. Eddi and Jan take places 1 and 2, so M0 is third and place 30
    // goes to i = 27 with 14000 - 270 = 13730, written as 137.3. M28 is the first one cut off.
    for (int i = 0; i < 38; ++i)
        ok &= start(db, 204 + i, club, 1, 1, 7, { rider(db, club, "Max", QStringLiteral("M%1").arg(i), 1, 1995) },
            14000 - 10 * i);
    // Has the highest result of all, so counting a "Fehlt" by mistake would put it in the first
    // row.
    ok &= start(db, 250, club, 1, 1, 7, { rider(db, club, "Fritz", "Fehlt", 1, 1995) }, 30000, 6);
    // Pairs open: two pairs, the second numbered 3 and 4.
    ok &= start(db, 301, club, 2, 1, 7,
        { rider(db, club, "Paul", "Paar", 1, 1990), rider(db, club, "Peter", "Paar", 1, 1991) }, 12000);
    // A woman and a man in a pair entered under sex 1: the sheet is expected to show W and M, the
    // sex of each rider and not that of the pair's category.
    ok &= start(db, 302, club, 2, 1, 6,
        { rider(db, club, "Paula", "Zwei", 2, 2007), rider(db, club, "Pit", "Zwei", 1, 2008) }, 11000);
    // Pairs women: the better pair rides out of competition and takes no place.
    ok &= start(db, 311, club, 2, 2, 7,
        { rider(db, club, "Gina", "Gast", 2, 1990), rider(db, club, "Greta", "Gast", 2, 1990) }, 13000);
    // The mark needs the id of a sheet already on the start list. With 13000 against 10000 this
    // pair would win if the mark were ignored.
    db.insertOOC(wettId, db.getWbIdByStartNr(311));
    ok &= start(db, 312, club, 2, 2, 7,
        { rider(db, club, "Wanda", "Wahl", 2, 1990), rider(db, club, "Wilma", "Wahl", 2, 1990) }, 10000);
    // Teams of four: men and women in one event, the better first.
    QList<int> men, women;
    for (int i = 0; i < 4; ++i) {
        men << rider(db, club, QStringLiteral("Mann%1").arg(i), "Vier", 1, 1990);
        women << rider(db, club, QStringLiteral("Frau%1").arg(i), "Vier", 2, 1990);
    }
    // The men have the lower start number and the lower result. The women in first place therefore
    // show that both sexes were merged into one event and sorted by points.
    ok &= start(db, 401, club, 4, 1, 7, men, 9000);
    ok &= start(db, 402, club, 4, 2, 7, women, 9500);
    return ok;
}

void TestUciDocCreator::uciWorkbooks_data()
{
    QTest::addColumn<QString>("chosen"); // the Excel file asked for
    QTest::addColumn<QString>("base"); // the workbooks' names before "_<event>.xlsx"

    QTest::newRow("ranking.xlsx") << "ranking.xlsx"
                                  << "ranking";
    // The dot of a folder is not the file's.
    QTest::newRow("name without dot") << "out.d/ranking"
                                      << "out.d/ranking";
}

void TestUciDocCreator::uciWorkbooks()
{
    QFETCH(QString, chosen);
    QFETCH(QString, base);
    VararazavIzidaDB& db = uciDb;
    use(db, uciWett);
    // For "out.d/ranking" this makes the folder out.d, in which the workbooks are to be saved.
    QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(chosen)).path()));

    Creator creator(&db, &rules, wettId);
    if (chosen.endsWith(QLatin1String(".xlsx"))) {
        // The way the print dialog goes: the file, then the document, then the ranking.xlsx itself.
        LumoPrompt::instance().pushFileName(dir.filePath(chosen));
        creator.excel();
        QVERIFY(QFile::exists(dir.filePath(chosen)));
    } else {
        // createDocument() opens no file dialog, so the name is set by hand. It has no extension:
        // cutting the path at its last dot would leave "out" and put the workbooks in the wrong
        // place.
        creator.fileName = dir.filePath(chosen);
        creator.createDocument(); // before its options: the UCI ranking
    }
    QVERIFY2(creator.body.toPlainText().contains(QStringLiteral("Es wurde je eine Excel Datei pro Disziplin erzeugt")),
        qPrintable(creator.body.toPlainText()));

    QStringList opened;
    for (const QUrl& url : qAsConst(urls->opened))
        opened << QDir(dir.path()).relativeFilePath(url.toLocalFile());
    QStringList expected;
    for (const char* e : kEvents)
        expected << base + QLatin1Char('_') + QLatin1String(e) + QStringLiteral(".xlsx");
    // Only excel() writes the list itself, and it opens it after the five workbooks.
    if (chosen.endsWith(QLatin1String(".xlsx")))
        expected << chosen;
    // Comparing whole lists checks the order too, and that nothing was opened twice.
    QCOMPARE(opened, expected);

    const QJsonObject books = readWorkbooks(dir.filePath(base));
    // Five although no single woman started: an event without riders still gets its workbook.
    QCOMPARE(books.keys().size(), 5);
    for (const char* e : kEvents) {
        const QJsonObject book = books.value(QLatin1String(e)).toObject();
        // The two single events are marked "A", the pairs and the teams of four "T".
        QCOMPARE(book.value("b7").toString(), QString::fromLatin1(qstrncmp(e, "Single", 6) == 0 ? "A" : "T"));
        QCOMPARE(book.value("b8").toString(), QStringLiteral("POINTS"));
        for (const QJsonValue& cell : book.value("head").toArray())
            QCOMPARE(cell.toArray(), QJsonArray({ "FF000000", "FFFFFFFF" }));
    }
    const QJsonArray men = books.value("Single_Men").toObject().value("rows").toArray();
    QCOMPARE(uciRow(men.at(0).toArray()), QStringLiteral("1 10012345678 Elite Eddi GER M 150 1"));
    QCOMPARE(uciRow(men.at(1).toArray()), QStringLiteral("2 10098765432 Junior Jan AUT M 150 2"));
    QCOMPARE(uciRow(men.at(2).toArray()), QStringLiteral("3 - M0 Max - M 140 3"));
    QCOMPARE(uciRow(men.at(29).toArray()), QStringLiteral("30 - M27 Max - M 137.3 30"));
    // 40 riders were counted, but the category given in buildUci() has 30 places, so the row after
    // place 30 must be empty.
    QVERIFY(isEmptyRow(men.at(30).toArray()));
    // No women: the men's rows are gone from that copy.
    for (const QJsonValue& row : books.value("Single_Women").toObject().value("rows").toArray())
        QVERIFY(isEmptyRow(row.toArray()));
    const QJsonArray pairs = books.value("Pair_Open").toObject().value("rows").toArray();
    // Each rider of a pair gets a row with the place and points of the pair, while the last column
    // numbers the rows: places 1 1 2 2, rows 1 2 3 4.
    QCOMPARE(uciRow(pairs.at(0).toArray()), QStringLiteral("1 - Paar Paul - M 120 1"));
    QCOMPARE(uciRow(pairs.at(1).toArray()), QStringLiteral("1 - Paar Peter - M 120 2"));
    QCOMPARE(uciRow(pairs.at(2).toArray()), QStringLiteral("2 - Zwei Paula - W 110 3"));
    QCOMPARE(uciRow(pairs.at(3).toArray()), QStringLiteral("2 - Zwei Pit - M 110 4"));
    QVERIFY(isEmptyRow(pairs.at(4).toArray()));
    const QJsonArray women = books.value("Pair_Women").toObject().value("rows").toArray();
    QCOMPARE(uciRow(women.at(0).toArray()), QStringLiteral("1 - Wahl Wanda - W 100 1"));
    QCOMPARE(uciRow(women.at(1).toArray()), QStringLiteral("1 - Wahl Wilma - W 100 2"));
    QVERIFY(isEmptyRow(women.at(2).toArray()));
    const QJsonArray teams = books.value("Act-4_Open").toObject().value("rows").toArray();
    QCOMPARE(uciRow(teams.at(0).toArray()), QStringLiteral("1 - Vier Frau0 - W 95 1"));
    // The women fill rows 1 to 4 with place 1, so the first man is at index 4 with place 2 and row
    // number 5.
    QCOMPARE(uciRow(teams.at(4).toArray()), QStringLiteral("2 - Vier Mann0 - M 90 5"));
    QCOMPARE(uciRow(teams.at(7).toArray()), QStringLiteral("2 - Vier Mann3 - M 90 8"));
    QVERIFY(isEmptyRow(teams.at(8).toArray()));
}

void TestUciDocCreator::uciFailuresAreNamed()
{
    VararazavIzidaDB db;
    QVERIFY(openOffice(db, QStringLiteral("failures.ldb"), 0));
    const int club = CreatorFixture::club(db, QStringLiteral("RV Nord"), QStringLiteral("Hessen"));
    QVERIFY(start(db, 101, club, 1, 1, 7, { rider(db, club, "Eddi", "Elite", 1, 1990) }, 15000));
    QVERIFY(start(db, 102, club, 2, 2, 7,
        { rider(db, club, "Anna", "Paar", 2, 1990), rider(db, club, "Berta", "Paar", 2, 1990) }, 12000));
    // A folder where one workbook should go: that save fails.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("fail_Single_Women.xlsx")));
    // The folder counts as an existing file, so the creator asks before replacing it. The answer
    // has to be Yes, or the workbook would be kept and no save would be tried.
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes); // to be replaced

    Creator creator(&db, &rules, wettId);
    // Makes "Pair_Open" unreadable. One event now fails in reading and another in saving, with
    // good ones between and after them.
    creator.failDiszi = 2;
    creator.failSex = 1;
    creator.fileName = dir.filePath(QStringLiteral("fail.xlsx"));
    creator.createDocument();
    const QString text = creator.body.toPlainText();
    QVERIFY2(text.contains(QStringLiteral("'Pair_Open' konnten nicht gelesen werden")), qPrintable(text));
    QVERIFY2(
        text.contains(QStringLiteral("fail_Single_Women.xlsx' konnte nicht gespeichert werden")), qPrintable(text));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("fail_Pair_Open.xlsx"))));
    QStringList opened;
    for (const QUrl& url : qAsConst(urls->opened))
        opened << QFileInfo(url.toLocalFile()).fileName();
    // A failure does not end the run: the three other events are written and opened. fail.xlsx
    // itself is not in the list, since createDocument() writes only the workbooks.
    QCOMPARE(opened, QStringList({ "fail_Single_Men.xlsx", "fail_Pair_Women.xlsx", "fail_Act-4_Open.xlsx" }));
    // The events after the failures hold their own riders only.
    const QJsonObject books = readWorkbooks(dir.filePath(QStringLiteral("fail")));
    // keys() returns the names sorted by the alphabet, not in the order of kEvents.
    QCOMPARE(books.keys(), QStringList({ "Act-4_Open", "Pair_Women", "Single_Men" }));
    const QJsonArray women = books.value("Pair_Women").toObject().value("rows").toArray();
    QCOMPARE(uciRow(women.at(0).toArray()), QStringLiteral("1 - Paar Anna - W 120 1"));
    QCOMPARE(uciRow(women.at(1).toArray()), QStringLiteral("1 - Paar Berta - W 120 2"));
    // Two riders and nothing below them: no rows of "Single_Men", written earlier in the same run,
    // are left over.
    QVERIFY(isEmptyRow(women.at(2).toArray()));
    for (const QJsonValue& row : books.value("Act-4_Open").toObject().value("rows").toArray())
        QVERIFY(isEmptyRow(row.toArray()));
}

void TestUciDocCreator::uciFailureBox_data()
{
    QTest::addColumn<QString>("main"); // the Excel file asked for, without ".xlsx"
    QTest::addColumn<bool>("mainFails"); // a folder in its place
    QTest::addColumn<QStringList>("notSaved"); // events whose workbook has a folder in its place
    QTest::addColumn<bool>("pairsUnread"); // the results of "Pair_Open" cannot be read
    QTest::addColumn<QStringList>("existing"); // events whose workbook is there from before
    QTest::addColumn<QStringList>("kept"); // of these, the ones not to be replaced
    QTest::addColumn<QStringList>("named"); // what the failure box names as not written; none: no such box

    const QStringList none;
    QTest::newRow("all written") << "all" << false << none << false << none << none << none;
    // A folder under the workbook's name makes the save fail, but the user is asked first, as for
    // a file that exists.
    QTest::newRow("one not saved") << "one" << false << QStringList { "Pair_Women" } << false << none << none
                                   << QStringList { "one_Pair_Women.xlsx" };
    QTest::newRow("one not read") << "read" << false << none << true << none << none
                                  << QStringList { "read_Pair_Open.xlsx" };
    QTest::newRow("main file and one workbook") << "both" << true << QStringList { "Single_Men" } << false << none
                                                << none << QStringList { "both.xlsx", "both_Single_Men.xlsx" };
    // Each earlier workbook is asked for on its own; the one kept is named as kept, in the failure
    // box of the main file, and alone in a box that is no error.
    QTest::newRow("main file fails, earlier workbooks asked")
        << "asked" << true << none << false << QStringList { "Single_Men", "Pair_Open", "Act-4_Open" }
        << QStringList { "Pair_Open" } << QStringList { "asked.xlsx" };
    QTest::newRow("one earlier workbook kept")
        << "kept" << false << none << false << QStringList { "Single_Men", "Pair_Open" } << QStringList { "Pair_Open" }
        << none;
    QTest::newRow("earlier workbooks replaced")
        << "replaced" << false << none << false << QStringList { "Single_Women", "Pair_Women" } << none << none;
}

// Before an earlier workbook is replaced the user is asked for it, by its name; what is not written
// is named in the one failure box, with the main file when that failed too, and the box names every
// file that was written or kept as well. A workbook kept by the user's "Nein" is no failure: with
// nothing failed it is named in a box that is no error. The success text only when all five were
// written.
void TestUciDocCreator::uciFailureBox()
{
    QFETCH(QString, main);
    QFETCH(bool, mainFails);
    QFETCH(QStringList, notSaved);
    QFETCH(bool, pairsUnread);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, named);
    use(uciDb, uciWett);
    // Each row works in a folder of its own, such as box-one, so files left by another row cause
    // no questions.
    const QDir folder(dir.filePath(QStringLiteral("box-") + main));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString mainName = main + QStringLiteral(".xlsx");
    if (mainFails)
        QVERIFY(folder.mkpath(mainName));
    const QByteArray earlier = "an earlier workbook";
    LumoPrompt& prompt = LumoPrompt::instance();
    // Answers are used up in the order they are queued, so they must follow the creator's own
    // order: the file dialog, the question for the main file if something is in its place, then
    // the events as in kEvents.
    prompt.pushFileName(folder.filePath(mainName));
    QStringList asked; // the files asked for, in order
    if (mainFails) {
        prompt.pushAnswer(QMessageBox::Yes); // replace it
        asked << mainName;
    }
    for (const char* event : kEvents) {
        const QString name = main + QLatin1Char('_') + QLatin1String(event) + QStringLiteral(".xlsx");
        // A question is expected only where something already has the name, a folder or an earlier
        // file. For the other events nothing may be queued, or their answer would go to the next
        // question.
        if (notSaved.contains(QLatin1String(event)))
            QVERIFY(folder.mkpath(name));
        else if (existing.contains(QLatin1String(event)))
            QVERIFY(writeFile(folder.filePath(name), earlier));
        else
            continue;
        prompt.pushAnswer(kept.contains(QLatin1String(event)) ? QMessageBox::No : QMessageBox::Yes);
        asked << name;
    }
    Creator creator(&uciDb, &rules, wettId);
    if (pairsUnread) {
        creator.failDiszi = 2;
        creator.failSex = 1;
    }
    creator.excel();

    // Sorts what was shown by kind. The file dialog is expected and passed over; a box of any
    // other kind fails the test with its text.
    QStringList boxes;
    QStringList informed;
    QStringList questions;
    for (const LumoPrompt::Shown& box : prompt.shown()) {
        if (box.kind == QLatin1String("critical"))
            boxes << box.text;
        else if (box.kind == QLatin1String("inform"))
            informed << box.text;
        else if (box.kind == QLatin1String("ask"))
            questions << box.text;
        else if (box.kind != QLatin1String("fileDialog"))
            QFAIL(qPrintable(box.kind + QStringLiteral(": ") + box.text));
    }
    // As many questions as names in asked, and each one must contain the file name at its
    // position, so a question too many, too few or out of order is noticed.
    QCOMPARE(questions.size(), asked.size());
    for (int i = 0; i < asked.size(); ++i)
        QVERIFY2(questions.at(i).contains(asked.at(i)), qPrintable(questions.at(i)));
    // However many files failed, there is one error box. The information box comes only when
    // nothing failed and something was kept, so the two are not shown together.
    QCOMPARE(boxes.size(), named.isEmpty() ? 0 : 1);
    QCOMPARE(informed.size(), named.isEmpty() && !kept.isEmpty() ? 1 : 0);
    // To look at the box: LUMO_PICTURE_DIR=<folder>.
    const QString pictures = qEnvironmentVariable("LUMO_PICTURE_DIR");
    if (!pictures.isEmpty() && !(boxes + informed).isEmpty()) {
        QMessageBox box(boxes.isEmpty() ? QMessageBox::Information : QMessageBox::Critical, QStringLiteral("Fehler"),
            (boxes + informed).first());
        box.setTextFormat(Qt::RichText);
        box.show();
        QVERIFY(box.grab().save(QDir(pictures).filePath(QStringLiteral("uci-box-%1.png").arg(main))));
    }
    const QString notMade = QStringLiteral("Die Daten %1 konnten nicht erstellt werden!");
    const QString made = QStringLiteral("Die Datei %1 wurde geschrieben.");
    const QString keptText = QStringLiteral("Die vorhandene Datei %1 wurde nicht ersetzt.");
    QStringList opened;
    for (const QUrl& url : qAsConst(urls->opened))
        opened << QFileInfo(url.toLocalFile()).fileName();
    QStringList written;
    QStringList all;
    QStringList keptNames;
    for (const char* event : kEvents) {
        all << main + QLatin1Char('_') + QLatin1String(event) + QStringLiteral(".xlsx");
        if (kept.contains(QLatin1String(event)))
            keptNames << all.last();
    }
    // Added after the events because the list is opened last; written is filled in the order of
    // all and must equal opened further down.
    all << mainName;
    for (const QString& name : qAsConst(all)) {
        const QString file = folder.filePath(name);
        const bool isKept = keptNames.contains(name);
        if (isKept) {
            // A kept workbook must still have its old bytes, and a replaced one must not. That
            // tells "written" from "merely there".
            QCOMPARE(RawSqlite::fileBytes(file), earlier);
        } else if (!named.contains(name)) {
            written << name;
            QVERIFY(QFileInfo(file).isFile() && RawSqlite::fileBytes(file) != earlier);
        } else {
            // Tests for a plain file and not for existence, as the folder that made the save fail
            // is still there.
            QVERIFY(!QFileInfo(file).isFile());
        }
        // The failure box names each file, written, kept or not written; the other box the kept.
        if (!boxes.isEmpty()) {
            // Each comparison works both ways: the sentence has to be there for the files it
            // applies to and must be missing for the others.
            QCOMPARE(boxes.first().contains(notMade.arg(file)), named.contains(name));
            QCOMPARE(boxes.first().contains(made.arg(file)), !named.contains(name) && !isKept);
            QCOMPARE(boxes.first().contains(keptText.arg(file)), isKept);
        }
        if (!informed.isEmpty())
            QCOMPARE(informed.first().contains(file), isKept);
    }
    if (!informed.isEmpty())
        QCOMPARE(informed.first(), keptText.arg(folder.filePath(keptNames.first())));
    QCOMPARE(opened, written);
    // One kept workbook is enough to leave out the success text, even though nothing failed.
    QCOMPARE(creator.body.toPlainText().contains(QStringLiteral("Es wurde je eine Excel Datei pro Disziplin erzeugt")),
        named.isEmpty() && kept.isEmpty());
    // The list names the kept workbook too, but not as a failure.
    for (const QString& name : qAsConst(keptNames))
        QVERIFY(creator.body.toHtml().contains(name));
}

void TestUciDocCreator::uciFailureBoxNamesTheCause_data()
{
    // The rows, with the column diskFull, come from FailingTarget, which also knows which limit
    // each of them needs.
    FailingTarget::addRows();
}

// On a full disk or under a file-size limit neither the list nor any workbook is written: the one
// failure box names each with the reason below it.
void TestUciDocCreator::uciFailureBoxNamesTheCause()
{
    QFETCH(bool, diskFull);
    use(uciDb, uciWett);
    FailingTarget target(
        dir.filePath(QStringLiteral("cause-") + QTest::currentDataTag()), QStringLiteral("uci.xlsx"), diskFull);
    // Where the limit cannot be set up the row is skipped and not counted as failed.
    if (!target.ready())
        QSKIP(qPrintable(target.error));
    LumoPrompt& prompt = LumoPrompt::instance();
    prompt.pushFileName(target.path());
    prompt.pushAnswer(QMessageBox::Yes);
    Creator creator(&uciDb, &rules, wettId);
    // The limit starts only when the first event is read, after the file dialog, so the steps
    // before it run normally. target is captured by reference and was declared before the creator,
    // so it outlives it.
    creator.beforeRead = [&target] { target.limit(); };
    creator.excel();
    // Lifted before anything is checked, so that the test's own output is not hit by the limit.
    target.unlimit();

    const QString notMade = QStringLiteral("Die Daten %1 konnten nicht erstellt werden!");
    // The expected box names the list first and then the events in their order, each followed by
    // its reason. For uci.xlsx the second file is uci_Single_Men.xlsx in the same folder.
    QStringList lines { notMade.arg(target.path()), target.reason() };
    for (const char* event : kEvents)
        lines << notMade.arg(
            QFileInfo(target.path()).path() + QStringLiteral("/uci_") + QLatin1String(event) + QStringLiteral(".xlsx"))
              << target.reason();
    QStringList boxes;
    for (const LumoPrompt::Shown& box : prompt.shown())
        if (box.kind == QLatin1String("critical"))
            boxes << box.text;
    QCOMPARE(boxes, QStringList(lines.join(QStringLiteral("<br>"))));
    QVERIFY(target.unchanged());
    QVERIFY(urls->opened.isEmpty());
}

void TestUciDocCreator::refusals_data()
{
    // The id of the option button: 1 for the UCI ranking, 2 for the ETC ranking, 3 for the results
    // with factors.
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");

    const QString none = QStringLiteral("Es ist noch kein Wettkampf definiert.");
    const QString unreadable = QStringLiteral("Die Ergebnisliste konnte nicht gelesen werden.");
    QTest::newRow("UCI, no competition") << 1 << "no competition" << none;
    QTest::newRow("UCI, category -1") << 1 << "category -1"
                                      << "Der Wettkampf ist nicht als UCI-Ranking definiert.";
    // Every refusal of the template says why.
    QTest::newRow("UCI, no template") << 1 << "no template"
                                      << "Die Vorlage 'UCI/UCI_Event_Results_BLANKO.xlsx' konnte nicht gelesen "
                                         "werden.\nDie Datei existiert nicht.";
    QTest::newRow("UCI, one sheet") << 1 << "one sheet"
                                    << "Die Vorlage 'UCI/UCI_Event_Results_BLANKO.xlsx' konnte nicht gelesen "
                                       "werden.\nSie hat zu wenige Tabellenblätter: 1 statt zwei.";
    // The reason the template's package gives comes with it.
    QTest::newRow("UCI, parts overlapping")
        << 1 << "overlap"
        << "Die Vorlage 'UCI/UCI_Event_Results_BLANKO.xlsx' konnte nicht gelesen werden.\nDie Arbeitsmappe ist "
           "beschädigt: mehrere ihrer Teile überlappen sich in der Datei.";
    // The reason of the template's own content too: readers would find the sheet's cells in other places.
    QTest::newRow("UCI, cell data inside a row")
        << 1 << "nested"
        << "Die Vorlage 'UCI/UCI_Event_Results_BLANKO.xlsx' konnte nicht gelesen werden.\nDas Arbeitsblatt 'Results' "
           "ist beschädigt und kann nicht gelesen werden.";
    // Spreadsheet programs read the last list of cell formats, the new formats would go into the first.
    QTest::newRow("UCI, two lists of cell formats")
        << 1 << "two lists"
        << "Die Vorlage 'UCI/UCI_Event_Results_BLANKO.xlsx' konnte nicht gelesen werden.\nDie Arbeitsmappe ist "
           "beschädigt: sie enthält die Liste der Zellformate zweimal.";
    QTest::newRow("ETC, no competition") << 2 << "no competition" << none;
    QTest::newRow("ETC, unreadable") << 2 << "unreadable" << unreadable;
    QTest::newRow("factors, no competition") << 3 << "no competition" << none;
    QTest::newRow("factors, unreadable") << 3 << "unreadable" << unreadable;
}

void TestUciDocCreator::refusals()
{
    QFETCH(int, option);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    const QString folder = dir.filePath(QStringLiteral("refusal/%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/UCI")));
    // The template's path is relative, so changing the current folder gives each row its own
    // template to leave out or damage.
    QVERIFY(QDir::setCurrent(folder));
    VararazavIzidaDB db;
    // Category 3 and the start below would allow a ranking, so the refusal comes from the row's
    // fault alone.
    QVERIFY(openOffice(db, QStringLiteral("refusal/%1/office.ldb").arg(QTest::currentDataTag()), 3));
    const int club = CreatorFixture::club(db, QStringLiteral("RV Nord"), QStringLiteral("Hessen"));
    QVERIFY(start(db, 101, club, 1, 1, 7, { rider(db, club, "Eddi", "Elite", 1, 1990) }, 15000));
    const QString book = QStringLiteral("UCI/UCI_Event_Results_BLANKO.xlsx");
    if (fault == QLatin1String("one sheet")) {
        // A workbook that can be read but has a single sheet, which separates the check for the
        // number of sheets from the check for damage.
        XlsxWriter one(book);
        QVERIFY(one.addSheet(QStringLiteral("General")) && one.save(book));
    } else if (fault != QLatin1String("no template")) {
        // dir.filePath() gives a full path, so the good template is still found after the change
        // of folder.
        QVERIFY(QFile::copy(dir.filePath(book), book));
    }
    if (fault == QLatin1String("overlap")) {
        QString error;
        // The script prints an empty object as its last step; isObject() therefore proves that it
        // ran to the end and the template really was changed.
        QVERIFY2(runPythonOracle(QStringLiteral("import sys\nsys.path.insert(0, sys.argv[2])\nimport zipcraft\n"
                                                "zipcraft.alias(sys.argv[1], 'xl/worksheets/sheet2.xml', "
                                                "'xl/worksheets/sheet9.xml')\nprint('{}')\n"),
                     { book, QStringLiteral(LUMO_SOURCE_DIR "/tests/support") }, &error)
                     .isObject(),
            qPrintable(error));
    }
    if (fault == QLatin1String("nested") || fault == QLatin1String("two lists")) {
        // One part of the template changed in place.
        const bool nested = fault == QLatin1String("nested");
        const QString part = nested ? QStringLiteral("xl/worksheets/sheet2.xml") : QStringLiteral("xl/styles.xml");
        // For "nested" the first row gets an empty sheetData before its end tag. For "two lists"
        // an empty cellXfs list is put in front of the real one. The rest of the part stays as it
        // was.
        const QString from = nested ? QStringLiteral("</row>") : QStringLiteral("<cellXfs");
        const QString to
            = nested ? QStringLiteral("<sheetData/></row>") : QStringLiteral("<cellXfs count=\"0\"/><cellXfs");
        QString error;
        // The script reads all parts into memory and writes the archive anew, as a part of a zip
        // file cannot be replaced in place. Only the first occurrence of the text is exchanged.
        QVERIFY2(runPythonOracle(
                     QStringLiteral("import sys, zipfile\n"
                                    "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                                    "    items = [(i, z.read(i)) for i in z.infolist()]\n"
                                    "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                    "    for i, data in items:\n"
                                    "        if i.filename == sys.argv[2]:\n"
                                    "            data = data.replace(sys.argv[3].encode(), sys.argv[4].encode(), 1)\n"
                                    "        z.writestr(i, data)\n"
                                    "print('{}')\n"),
                     { book, part, from, to }, &error)
                     .isObject(),
            qPrintable(error));
    }
    // No competition has the next id. The creator below still gets the valid wettId, so the
    // refusal depends on the competition set as current.
    if (fault == QLatin1String("no competition"))
        QVERIFY(setCurrentWettkampf(wettId + 1));
    if (fault == QLatin1String("category -1"))
        QVERIFY(setUciRanking(-1));
    // Without the table of results the list cannot be read. It is dropped last, as start() needed
    // it above.
    if (fault == QLatin1String("unreadable"))
        QVERIFY(db.exec(QStringLiteral("DROP TABLE wertung;"), QVariantList()));

    Creator creator(&db, &rules, wettId);
    QScopedPointer<QWidget> parent(new QWidget);
    creator.optionsWidget(parent.data());
    creator.option(option)->click();
    creator.fileName = QDir(folder).filePath(QStringLiteral("ranking.xlsx"));
    creator.createDocument();
    // The message has to be the whole body, with no heading or half a table around it.
    QCOMPARE(creator.body.toPlainText(), message);
    QCOMPARE(QDir(folder).entryList({ QStringLiteral("ranking*") }), QStringList());
    QVERIFY(urls->opened.isEmpty());
    // Later tests look for their template from here again.
    QVERIFY(QDir::setCurrent(dir.path()));
}

bool TestUciDocCreator::buildTeams(VararazavIzidaDB& db)
{
    if (!openOffice(db, QStringLiteral("teams.ldb"), -1))
        return false;
    const int nord = CreatorFixture::club(db, QStringLiteral("RV Nord"), QStringLiteral("Hessen"));
    // Differs from "RV Nord" only in upper and lower case, so grouping the teams by a name that
    // ignores case would merge the two clubs.
    const int klein = CreatorFixture::club(db, QStringLiteral("rv nord"), QStringLiteral("Hessen"));
    const int zwei = CreatorFixture::club(db, QStringLiteral("RC Zwei"), QStringLiteral("Bayern"));
    const int kraft = CreatorFixture::club(db, QStringLiteral("Rad<Kraft"), QStringLiteral("Bayern"));
    bool ok = true;
    ok &= start(db, 101, nord, 1, 2, 5, { rider(db, nord, "Anna", "Nord", 2, 2008, QString(), "GER") }, 12345, 4, -1, 0,
        "Anna Nord");
    ok &= start(db, 102, nord, 1, 1, 7, { rider(db, nord, "Bernd", "Nord", 1, 1990) }, 10000, 4, -1, 0, "Bernd Nord");
    QList<int> four;
    for (const char* first : { "Carl", "Dirk", "Emil", "Fritz" })
        four << rider(db, nord, first, "Nord", 1, 1990);
    ok &= start(db, 103, nord, 4, 1, 7, four, 10000, 4, -1, 0, "Vierer Nord");
    // The same 10000 as Bernd Nord, but with a multiplier of its own in the ETC ranking: 100,00 x
    // 0.92 = 92,00.
    ok &= start(db, 104, nord, 2, 1, 6,
        { rider(db, nord, "Gerd", "Nord", 1, 2007), rider(db, nord, "Hans", "Nord", 1, 2007) }, 5000, 4, -1, 0,
        "Paar Nord");
    // This start and the next have the highest results of the file, with "Fehlt" and "Attest".
    // Counting either would change the first team's sum and the top of the factor list.
    ok &= start(db, 105, nord, 1, 2, 7, { rider(db, nord, "Ida", "Nord", 2, 1990) }, 30000, 6);
    ok &= start(db, 106, nord, 1, 2, 7, { rider(db, nord, "Jana", "Nord", 2, 1990) }, 30000, 5);
    ok &= start(db, 107, klein, 1, 1, 7, { rider(db, klein, "Otto", "Ost", 1, 1990, QString(), "GER") }, 7000, 4, 8000,
        550, "Otto Ost");
    // A discipline the multipliers do not know.
    ok &= start(db, 108, klein, 3, 1, 7, { rider(db, klein, "Paul", "Ost", 1, 1990) }, 6500, 4, -1, 0, "Paul Ost");
    ok &= start(db, 109, klein, 1, 1, 7, { rider(db, klein, "Quirin", "Ost", 1, 1990) }, 6000, 4, -1, 0, "Quirin Ost");
    ok &= start(db, 110, zwei, 1, 1, 7, { rider(db, zwei, "Rolf", "Zwei", 1, 1990) }, 9000);
    ok &= start(db, 111, zwei, 1, 1, 7, { rider(db, zwei, "Sven", "Zwei", 1, 1990) }, 3000);
    ok &= start(db, 112, zwei, 1, 1, 7, { rider(db, zwei, "Tom", "Zwei", 1, 1990) }, 30000, 6);
    // A sheet without riders. The ETC ranking shows the sheet's own name, the results with factors
    // leave the name empty; the angle brackets show whether the name is escaped.
    ok &= start(db, 113, kraft, 1, 1, 7, {}, 2000, 4, -1, 0, "Ohne <Fahrer>");
    ok &= start(db, 114, kraft, 1, 1, 7, { rider(db, kraft, "Uwe", "Kraft", 1, 1990, QString(), "SUI") }, 1000, 4, -1,
        0, "Uwe Kraft");
    ok &= start(db, 115, kraft, 1, 1, 7, { rider(db, kraft, "Veit", "Kraft", 1, 1990) }, 500, 4, -1, 0, "Veit Kraft");
    // Applies to the results with factors only. The ETC ranking has its own multipliers and is
    // expected to show 1 for the same category.
    ok &= setFactor(makeCombinedID(1, 1, 7), 1.1);
    return ok;
}

void TestUciDocCreator::etcRanking()
{
    VararazavIzidaDB& db = teamsDb;
    use(db, teamsWett);
    Creator creator(&db, &rules, wettId);
    QScopedPointer<QWidget> parent(new QWidget);
    creator.optionsWidget(parent.data());
    creator.option(UciDocCreator::OptionEtc)->click();
    QCOMPARE(creator.documentName(), QStringLiteral("ETC Wertung"));
    creator.createDocument();

    // Two starts (RC Zwei, "Fehlt" not counted) are not listed; of four the best three count; the
    // clubs "RV Nord" and "rv nord" are two teams.
    const QString head = QStringLiteral("Starter|Disziplin|ausgef.|multi|Ergebnis");
    // 123,45 x 1.64 is 202.458 and is expected as 202,45, cut off and not rounded. RV Nord has
    // four counted starts; the pair is the weakest and drops out, which leaves 202,45 + 100,00 +
    // 92,00 = 394,45.
    const QStringList expected {
        "ETC Teamwertung",
        "NOM DE L'EPREUVE (Event, Wettkampf):    Cup 2024",
        "Date (Date,Datum):    01.06.2024",
        "Lieu (Venue, Ort):    Erfurt",
        "Multiplikatoren Stand: 1.1.2023",
        "RV Nord",
        head,
        "Anna Nord|1er Kunst Jugend weiblich|123,45|1.64|202,45",
        "Bernd Nord|1er Kunst Elite Männer|100,00|1|100,00",
        "Vierer Nord|4er Kunst Elite Männer|100,00|0.92|92,00",
        "||Summe:|394,45",
        "rv nord",
        head,
        "Otto Ost|1er Kunst Elite Männer|70,00|1|70,00",
        "Paul Ost|Elite Männer|65,00|1|65,00",
        "Quirin Ost|1er Kunst Elite Männer|60,00|1|60,00",
        "||Summe:|195,00",
        "Rad<Kraft",
        head,
        "Ohne <Fahrer>|1er Kunst Elite Männer|20,00|1|20,00",
        "Uwe Kraft|1er Kunst Elite Männer|10,00|1|10,00",
        "Veit Kraft|1er Kunst Elite Männer|5,00|1|5,00",
        "||Summe:|35,00",
    };
    QStringList lines = documentLines(creator.body);
    // Both sides are brought to single plain spaces, so the test does not depend on how the
    // headings are spaced out.
    for (QString& line : lines)
        line = line.replace(QChar::Nbsp, QLatin1Char(' ')).simplified();
    QStringList wanted = expected;
    for (QString& line : wanted)
        line = line.simplified();
    QCOMPARE(lines, wanted);

    // The workbook holds the texts as they are, not their markup.
    const QString xlsx = dir.filePath(QStringLiteral("etc.xlsx"));
    LumoPrompt::instance().pushFileName(xlsx);
    creator.excel();
    QString error;
    // Collects every filled cell of all sheets as text, so the checks need not know where a name
    // stands. A name left in escaped form would not be found.
    const QJsonValue cells = runPythonOracle(QStringLiteral("import json,sys,openpyxl\n"
                                                            "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                                            "print(json.dumps([str(c.value) for ws in wb.worksheets "
                                                            "for r in ws.iter_rows() for c in r if c.value]))\n"),
        { xlsx }, &error);
    QVERIFY2(cells.isArray(), qPrintable(error));
    const QVariantList texts = cells.toArray().toVariantList();
    QVERIFY(texts.contains(QStringLiteral("Rad<Kraft")));
    QVERIFY(texts.contains(QStringLiteral("Ohne <Fahrer>")));

    // As a reader of the PDF sees it.
    const QString text = printedText(creator, "etc_ranking.pdf");
    QVERIFY2(text.contains(QStringLiteral("Summe: 394,45")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Rad<Kraft")));
}

void TestUciDocCreator::factorResults_data()
{
    QTest::addColumn<bool>("nation");
    QTest::addColumn<bool>("abzug");
    // The factor changes the order: Quirin Ost's 60,00 x 1.1 = 66,00 passes Paul Ost's 65,00, and
    // Bernd Nord's 110,00 passes the team of four with the same 100,00.
    QTest::addColumn<QStringList>("rows"); // the head, then places 1, 5 and 10

    QTest::newRow("plain") << false << false
                           << QStringList { "Platz|Name|Disziplin|Verein|Aufg.|Ausgef.|multi|Ergebnis",
                                  "1|Anna Nord|1er Kunst Jugend weiblich|RV Nord|123,45|123,45|1|123,45",
                                  "5|Otto Ost|1er Kunst Elite Männer|rv nord|80,00|70,00|1.1|77,00",
                                  "10||1er Kunst Elite Männer|Rad<Kraft|20,00|20,00|1.1|22,00" };
    // With the deductions the row can be added up: 80,00 - 5,50 - 4,50 = 70,00, and 70,00 x 1.1 =
    // 77,00. A start without riders has no nation and shows empty brackets.
    QTest::newRow("nation and deductions")
        << true << true
        << QStringList { "Platz|Name|Disziplin|Verein / Nation|Aufg.|Ausf.|Schw.|Ausgef.|multi|Ergebnis",
               "1|Anna Nord|1er Kunst Jugend weiblich|RV Nord (GER)|123,45|0,00|0,00|123,45|1|123,45",
               "5|Otto Ost|1er Kunst Elite Männer|rv nord (GER)|80,00|5,50|4,50|70,00|1.1|77,00",
               "10||1er Kunst Elite Männer|Rad<Kraft ()|20,00|0,00|0,00|20,00|1.1|22,00" };
}

void TestUciDocCreator::factorResults()
{
    QFETCH(bool, nation);
    QFETCH(bool, abzug);
    QFETCH(QStringList, rows);
    VararazavIzidaDB& db = teamsDb;
    use(db, teamsWett);
    Creator creator(&db, &rules, wettId);
    QScopedPointer<QWidget> parent(new QWidget);
    creator.optionsWidget(parent.data());
    creator.option(UciDocCreator::OptionFactors)->click();
    creator.nationBox()->setChecked(nation);
    creator.abzugBox()->setChecked(abzug);
    creator.createDocument();

    const QStringList lines = documentLines(creator.body);
    // Every scored start once, in weighted order; "Fehlt" and "Attest" not at all.
    QCOMPARE(lines.size(), 1 + 12);
    QCOMPARE(lines.at(0), rows.at(0));
    QCOMPARE(lines.at(1), rows.at(1));
    QCOMPARE(lines.at(5), rows.at(2));
    QCOMPARE(lines.at(10), rows.at(3));
    // Here the riders are named one after another, not the sheet's name "Vierer Nord" that the ETC
    // ranking shows.
    QVERIFY(lines.at(3).startsWith(QStringLiteral("3|Carl Nord / Dirk Nord / Emil Nord / Fritz Nord|")));
    QVERIFY(creator.footer.toPlainText().contains(QStringLiteral("erstellt mit Tolka-Qt")));

    // Printed only for the row with both boxes ticked, which has the most columns.
    if (nation && abzug) {
        const QString text = printedText(creator, "factor_results.pdf");
        QVERIFY2(text.contains(QStringLiteral("Ergebnisse mit Faktoren")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Rad<Kraft ()")));
    }
}

// The best start of each club rode out of competition: it takes no place and counts for no team,
// and the results with factors place the others as the certificate files do.
void TestUciDocCreator::outOfCompetitionIsNotRanked()
{
    VararazavIzidaDB db;
    QVERIFY(openOffice(db, QStringLiteral("guests.ldb"), -1));
    const int gast = CreatorFixture::club(db, QStringLiteral("RV Gast"), QStringLiteral("Hessen"));
    const int drei = CreatorFixture::club(db, QStringLiteral("RC Drei"), QStringLiteral("Hessen"));
    struct Ride
    {
        int nr;
        int club;
        const char* first;
        const char* last;
        int result;
    };
    // Without its guest RV Gast keeps three starts, just enough for a team, and RC Drei only two.
    // Counting the guests would put 200,00 into the first sum and make RC Drei a team.
    const Ride rides[] = { { 101, gast, "Gero", "Gast", 20000 }, { 102, gast, "Anna", "Alt", 15000 },
        { 103, gast, "Berta", "Bach", 12000 }, { 104, gast, "Carl", "Cors", 10000 },
        { 105, drei, "Dora", "Drei", 19000 }, { 106, drei, "Emil", "Eck", 9000 }, { 107, drei, "Fine", "Fix", 8000 } };
    for (const Ride& r : rides) {
        const QString name = QLatin1String(r.first) + QLatin1Char(' ') + QLatin1String(r.last);
        QVERIFY(start(
            db, r.nr, r.club, 1, 1, 7, { rider(db, r.club, r.first, r.last, 1, 1990) }, r.result, 4, -1, 0, name));
    }
    db.insertOOC(wettId, db.getWbIdByStartNr(101));
    db.insertOOC(wettId, db.getWbIdByStartNr(105));
    QVERIFY(setFactor(makeCombinedID(1, 1, 7), 1.1));

    Creator creator(&db, &rules, wettId);
    QScopedPointer<QWidget> parent(new QWidget);
    creator.optionsWidget(parent.data());
    creator.option(UciDocCreator::OptionEtc)->click();
    creator.createDocument();
    // Skips the title, the three lines on the competition and the line on the multipliers.
    QStringList lines = documentLines(creator.body).mid(5);
    for (QString& line : lines)
        line = line.replace(QChar::Nbsp, QLatin1Char(' ')).simplified();
    // RC Drei has two starts in competition: no team.
    QCOMPARE(lines,
        QStringList({ "RV Gast", "Starter|Disziplin|ausgef.|multi|Ergebnis",
            "Anna Alt|1er Kunst Elite Männer|150,00|1|150,00", "Berta Bach|1er Kunst Elite Männer|120,00|1|120,00",
            "Carl Cors|1er Kunst Elite Männer|100,00|1|100,00", "||Summe:|370,00" }));

    creator.option(UciDocCreator::OptionFactors)->click();
    creator.createDocument();
    QStringList factorPlaces;
    const QStringList rows = documentLines(creator.body).mid(1);
    // Takes the first two cells, place and name, and turns "AK|Gero Gast" into "AK Gero Gast", the
    // form in which the certificate lines are put together below.
    for (const QString& row : rows)
        factorPlaces << row.section(QLatin1Char('|'), 0, 1).replace(QLatin1Char('|'), QLatin1Char(' '));
    // The guests stay in the list with "AK" as their place, and the numbering passes over them:
    // Anna Alt is first although two results are higher.
    const QStringList expected { "AK Gero Gast", "AK Dora Drei", "1 Anna Alt", "2 Berta Bach", "3 Carl Cors",
        "4 Emil Eck", "5 Fine Fix" };
    QCOMPARE(factorPlaces, expected);
    QCOMPARE(rows.first(), QStringLiteral("AK|Gero Gast|1er Kunst Elite Männer|RV Gast|200,00|200,00|1.1|220,00"));
    const QString text = printedText(creator, "factor_results_guests.pdf");
    QVERIFY2(text.contains(QStringLiteral("AK Gero Gast")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("1 Anna Alt")));

    // The certificate files with places by factor, of the same starts.
    const QString certificates = dir.filePath(QStringLiteral("guest-certificates"));
    QVERIFY(QDir().mkpath(certificates));
    // The export takes its target folder from this setting, so it has to be written before the
    // dialog is used.
    LumoProps::instance()->setString("UrkundenPath", certificates);
    ZozozUrkundenExport dialog(nullptr, &db, &rules);
    dialog.factorPlacesBox()->setChecked(true);
    dialog.exportButton()->click();
    QFile file(certificates + QStringLiteral("/1er_Kunst.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList certificatePlaces;
    // The first line holds the headings and is skipped. Of the fields separated by semicolons,
    // counted from 0, number 3 is the place and number 5 the name.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1))
        certificatePlaces << line.section(QLatin1Char(';'), 3, 3) + QLatin1Char(' ')
                + line.section(QLatin1Char(';'), 5, 5);
    QCOMPARE(certificatePlaces, expected);
}

void TestUciDocCreator::belowZeroByFactor_data()
{
    QTest::addColumn<bool>("points"); // the certificates with "Punkte mit Faktoren"
    QTest::newRow("places by factor") << false;
    QTest::newRow("places and points by factor") << true;
}

// A start with panels -0,03 and -0,01 (-0,01 in the result list) weighs 0,00 by factor: the
// certificate file with places by factor says of it, and of every other start, the place and
// the number the results with factors say.
void TestUciDocCreator::belowZeroByFactor()
{
    QFETCH(bool, points);
    VararazavIzidaDB db;
    QVERIFY(openOffice(db, QStringLiteral("below-%1.ldb").arg(QTest::currentDataTag()).replace(' ', '_'), -1));
    const int club = CreatorFixture::club(db, QStringLiteral("RV Ost"), QStringLiteral("Hessen"));
    struct Ride
    {
        int nr;
        int sex;
        const char* first;
        const char* last;
        int result;
    };
    const Ride rides[] = { { 101, 2, "Anna", "Alt", 12000 }, { 102, 1, "Bert", "Bach", 15000 },
        { 103, 1, "Nils", "Negativ", -3 }, { 104, 2, "Olga", "Null", 0 } };
    for (const Ride& r : rides) {
        const QString name = QLatin1String(r.first) + QLatin1Char(' ') + QLatin1String(r.last);
        QVERIFY(start(
            db, r.nr, club, 1, r.sex, 7, { rider(db, club, r.first, r.last, r.sex, 1990) }, r.result, 4, 0, 0, name));
    }
    // The second panel's result for the same start. 0 submitted points less a deduction of 1 make
    // -0,01, beside the -0,03 that start() entered for the first panel.
    Wertung_t second = ResultsFixture::wertung(db.getWbIdByStartNr(103), wettId, 2, 1717236103);
    second.Startnummer = 103;
    second.AbzugSchw = 1;
    QVERIFY(db.insertWertung(&second) > 0);
    StartErgebnisList list;
    QVERIFY(db.getErgebnisListe(list, wettId, makeCombinedID(1, 1, 7), QString()));
    // Makes sure the case is what it claims to be: the plain result list shows a value below zero.
    // The weakest man is the last entry.
    QCOMPARE(StartErgebnisList::pointsText(StartErgebnisList::ModeFinal, list.last()), QStringLiteral("-0,01"));
    // Lifts Anna Alt's 120,00 to 180,00 and so above Bert Bach's 150,00. Places by factor then
    // differ from places by result, and an export that ignored the factor would fail.
    QVERIFY(setFactor(makeCombinedID(1, 2, 7), 1.5));

    // Rider -> place and the number the certificate shows: the result as driven, or weighted.
    QMap<QString, QString> byFactor;
    Creator creator(&db, &rules, wettId);
    QScopedPointer<QWidget> parent(new QWidget);
    creator.optionsWidget(parent.data());
    creator.option(UciDocCreator::OptionFactors)->click();
    creator.createDocument();
    for (const QString& row : documentLines(creator.body).mid(1)) {
        const QStringList c = row.split(QLatin1Char('|'));
        QCOMPARE(c.size(), 8);
        // Without the optional columns cell 5 is the result as driven and cell 7 the weighted one;
        // the certificates show the one or the other depending on their points box.
        byFactor.insert(c.at(1), c.at(0) + QLatin1Char(' ') + c.at(points ? 7 : 5));
    }
    // Weighted as 0: tied with Olga's 0,00, which of the two comes first is the list's order.
    QCOMPARE(byFactor.value(QStringLiteral("Nils Negativ")).section(QLatin1Char(' '), 1), QStringLiteral("0,00"));

    const QString certificates = dir.filePath(QStringLiteral("below-certificates-%1").arg(points));
    QVERIFY(QDir().mkpath(certificates));
    LumoProps::instance()->setString("UrkundenPath", certificates);
    ZozozUrkundenExport dialog(nullptr, &db, &rules);
    dialog.factorPlacesBox()->setChecked(true);
    dialog.factorPointsBox()->setChecked(points);
    dialog.exportButton()->click();
    QFile file(certificates + QStringLiteral("/1er_Kunst.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QString> certified;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1))
        certified.insert(line.section(QLatin1Char(';'), 5, 5),
            line.section(QLatin1Char(';'), 3, 3) + QLatin1Char(' ') + line.section(QLatin1Char(';'), 4, 4));
    // Compared by rider, so the order of the lines does not matter; place and number must be the
    // same in both documents.
    QCOMPARE(certified, byFactor);
    // A rider missing from both documents would pass the comparison above, so the number is
    // checked on its own.
    QCOMPARE(certified.size(), 4);
}

void TestUciDocCreator::optionsInThePrintDialog()
{
    VararazavIzidaDB db;
    QVERIFY(openOffice(db, QStringLiteral("dialog.ldb"), 0));
    ZozozPrintDialog dialog(nullptr, &db, &rules, wettId);
    QAbstractButton* specials = nullptr;
    for (QAbstractButton* b : dialog.choiceGroup()->buttons())
        if (b->text() == QStringLiteral("Spezialitäten"))
            specials = b;
    QVERIFY(specials);
    // The three radio buttons are looked for only after this click, which brings up the options of
    // this document.
    specials->click();
    QRadioButton* radio[5] = {};
    for (QRadioButton* r : dialog.findChildren<QRadioButton*>()) {
        const QStringList texts { "UCI ranking", "ETC Wertung", "Ergebnisse mit Faktoren" };
        const int i = texts.indexOf(r->text());
        // Shifted by one so that the index equals the option's id, 1 to 3.
        if (i >= 0)
            radio[i + 1] = r;
    }
    QVERIFY(radio[1] && radio[2] && radio[3]);
    QVERIFY(radio[1]->isChecked());
    // Reads the five outputs in a fixed order: print, preview, PDF, office, Excel. It has to be
    // called again after each click, as it returns the state of that moment.
    auto outputs = [&dialog] {
        return QList<bool> { dialog.printOutput()->isEnabled(), dialog.previewOutput()->isEnabled(),
            dialog.pdfOutput()->isEnabled(), dialog.officeOutput()->isEnabled(), dialog.excelOutput()->isEnabled() };
    };
    const QList<bool> excelOnly { false, false, false, false, true };
    const QList<bool> all { true, true, true, true, true };
    QCOMPARE(outputs(), excelOnly);
    radio[2]->click();
    QCOMPARE(outputs(), all);
    // Going back has to lock the four other outputs again, which a single change from the first
    // option would not show.
    radio[1]->click();
    QCOMPARE(outputs(), excelOnly);
    radio[3]->click();
    QCOMPARE(outputs(), all);

    // Saves a picture at two window sizes for looking at. The picture's content is not compared;
    // the test fails only when the window does not appear or the file cannot be saved.
    for (const QSize& size : { QSize(1280, 1024), QSize(1024, 768) }) {
        dialog.resize(size);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.grab().save(
            QStringLiteral(LUMO_BUILD_DIR "/tests/office_documents/ucidoccreator_%1.png").arg(size.width())));
    }
}

QTEST_MAIN(TestUciDocCreator)
#include "tst_ucidoccreator.moc"
