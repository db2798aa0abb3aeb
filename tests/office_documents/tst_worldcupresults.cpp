// lumo-test: timeout 300
#include "core/lumocommitgroup.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "creatorfixture.h"
#include "documents/xlswriter.h"
#include "entryfixtures.h"
#include "office_documents/ucidoccreator.h"
#include "office_documents/worldcupresults.h"
#include "officeconvert.h"
#include "pythonoracle.h"
#include "rawsqlite.h"
#include "resultsfixture.h"
#include "scoring/startergebnislist.h"
#include "urlhandlerstub.h"
#include "xlsrecords.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTranslator>
#include <QtTest>
#include <cstring>

namespace {

// The using declarations give body, group and sheetNames public access here, so a test can press
// an option's button and then read the finished document or the sheet list directly. The
// constructors are inherited unchanged, and nothing is overridden, so the tests run the real
// creator's behaviour.
class Creator : public UciDocCreator
{
public:
    using UciDocCreator::body;
    using UciDocCreator::group;
    using UciDocCreator::sheetNames;
    using UciDocCreator::UciDocCreator;
};

// The arguments are discipline, sex and age class, the same three values that start() gets back
// from splitCombinedID(). The data below pairs them with matching riders: one name for discipline
// 1, two for discipline 2.
const int kSingleMen = makeCombinedID(1, 1, 7);
const int kPairWomen = makeCombinedID(2, 2, 7);
const int kSingleWomen = makeCombinedID(1, 2, 7);

// The rows of every table of a document, cells joined by "|".
QStringList tableRows(QTextDocument& doc)
{
    // Walks the document's text blocks in order and asks each one for the table it lies in. A
    // table is met once per block in its cells, so the set keeps it from being listed again for
    // each of them.
    QStringList out;
    QSet<QTextTable*> seen;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextTable* table = QTextCursor(b).currentTable();
        if (!table || seen.contains(table))
            continue;
        seen.insert(table);
        for (int r = 0; r < table->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // cellAt() returns the same cell for each position a spanning cell covers, so only
                // its top left position is taken. A row with spans therefore gives fewer fields:
                // the heading row of a standings table reads as 3 fields, the column head below it
                // as 14.
                if (cell.column() != c || cell.row() != r)
                    continue; // covered by a spanning cell
                // The cell's text is taken by selecting from its first to its last cursor
                // position. That also covers a cell holding more than one paragraph.
                QTextCursor cursor = cell.firstCursorPosition();
                cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                cells << cursor.selectedText();
            }
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

// Parses the HTML with QTextDocument first, so the checks see cells, spans and entities as Qt's
// rich text understands them and do not depend on how the markup is written.
QStringList tableRows(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return tableRows(doc);
}

// The workbook as openpyxl reads it: sheet names, and per sheet its cells by row number (from 1)
// and column letter, with the solid fills under "<column>_fill".
QJsonObject readWorkbook(const QString& path)
{
    QString error;
    // The workbook is loaded without data_only, so a formula cell arrives as its text, such as
    // "=SUM(F3:I3)", and not as a computed value. Numbers stay numbers and other values become
    // strings. A fill is cut to its last six hex digits, which drops the alpha part and leaves for
    // example "EAF61D".
    const QJsonValue v = runPythonOracle(
        QStringLiteral("import json,sys,openpyxl\n"
                       "wb = openpyxl.load_workbook(sys.argv[1])\n"
                       "out = {'names': wb.sheetnames, 'sheets': {}}\n"
                       "for ws in wb.worksheets:\n"
                       "    rows = {}\n"
                       "    for row in ws.iter_rows():\n"
                       "        for c in row:\n"
                       "            d = rows.setdefault(str(c.row), {})\n"
                       "            if c.value is not None:\n"
                       "                d[c.column_letter] = c.value if isinstance(c.value, (int, float)) else "
                       "str(c.value)\n"
                       "            if c.fill is not None and c.fill.fill_type == 'solid':\n"
                       "                d[c.column_letter + '_fill'] = str(c.fill.fgColor.rgb)[-6:].upper()\n"
                       "    out['sheets'][ws.title] = rows\n"
                       "print(json.dumps(out))\n"),
        { path }, &error);
    if (!v.isObject())
        qWarning() << "python:" << error;
    // If the script fails this is an empty object, so a caller sees missing sheets and cells, and
    // its own comparison fails after the warning with the Python error.
    return v.toObject();
}

// Writes a workbook with openpyxl from a JSON list of sheets: [name, [[cell, ...], ...]].
bool writeWorkbook(const QString& path, const QJsonArray& sheets)
{
    QString error;
    // The sheets travel as compact JSON in the second argument. A JSON null becomes a cell without
    // a value, and an empty list still uses up a row, which is how a test leaves a blank line
    // between two tables. Strings stay text cells, so "160,00" is written as text and 170 as a
    // number.
    const QJsonValue v = runPythonOracle(QStringLiteral("import json,sys,openpyxl\n"
                                                        "wb = openpyxl.Workbook(); wb.remove(wb.active)\n"
                                                        "for name, rows in json.loads(sys.argv[2]):\n"
                                                        "    ws = wb.create_sheet(name)\n"
                                                        "    for row in rows:\n"
                                                        "        ws.append(row)\n"
                                                        "wb.save(sys.argv[1])\n"
                                                        "print(json.dumps({'ok': True}))\n"),
        { path, QString::fromUtf8(QJsonDocument(sheets).toJson(QJsonDocument::Compact)) }, &error);
    // The script prints its object after saving, so an error on the way leaves no "ok" and the
    // lookup falls back to false.
    const bool ok = v.toObject().value(QStringLiteral("ok")).toBool();
    if (!ok)
        qWarning() << "python:" << error;
    return ok;
}

// Renames a sheet of a workbook in place, as a user does in the spreadsheet program.
bool renameSheet(const QString& path, const QString& from, const QString& to)
{
    QString error;
    // Saved back to the same path, so the renamed workbook replaces the exported one. An unknown
    // sheet name raises an error in Python and comes back here as false.
    const QJsonValue v = runPythonOracle(QStringLiteral("import json,sys,openpyxl\n"
                                                        "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                                        "wb[sys.argv[2]].title = sys.argv[3]\n"
                                                        "wb.save(sys.argv[1])\n"
                                                        "print(json.dumps({'ok': True}))\n"),
        { path, from, to }, &error);
    const bool ok = v.toObject().value(QStringLiteral("ok")).toBool();
    if (!ok)
        qWarning() << "python:" << error;
    return ok;
}

// Gives each row as "names;nation;club;points;UCI points" with rounds 1 to 4 separated by commas,
// one row per line in the block's present order. Index 0, the total, is left out, as are the isNew
// and ranked flags, so tests check those separately.
QString blockText(const CupBlock& b)
{
    QStringList rows;
    for (const CupRow* r : b.rows)
        rows << QStringLiteral("%1;%2;%3;%4,%5,%6,%7;%8,%9,%10,%11")
                    .arg(r->names, r->nation, r->club)
                    .arg(r->points[1])
                    .arg(r->points[2])
                    .arg(r->points[3])
                    .arg(r->points[4])
                    .arg(r->uciPoints[1])
                    .arg(r->uciPoints[2])
                    .arg(r->uciPoints[3])
                    .arg(r->uciPoints[4]);
    return rows.join(QLatin1Char('\n'));
}

// Frees the blocks also when a check fails.
struct Blocks : QList<CupBlock*>
{
    // The list owns the blocks that readResults() and mergeResults() append to it. Do not copy a
    // Blocks object: both copies would delete the same pointers. Passing it by reference to
    // functions that take a plain QList is fine.
    ~Blocks() { qDeleteAll(*this); }
};

// Makes a row as an earlier round would have left it, for the caller to append to a block. With
// the default round 0 it has no result at all: points stay 0 and ranked[0] stays false. With a
// round from 1 on, that round counts as ranked even if its points are 0.
CupRow* cupRow(const QString& names, const QString& club, int round = 0, int points = 0, int uci = 0)
{
    auto* r = new CupRow;
    r->names = names;
    r->club = club;
    r->points[round] = points;
    r->uciPoints[round] = uci;
    r->ranked[round] = round > 0;
    return r;
}

} // namespace

// Runs the World Cup standings through their stages: name matching, merging a round, ordering, the
// document, the workbook, and reading that workbook back. Three databases and odd.xlsx are built
// once in initTestCase() and shared, so tests must not change them. LumoProps is bound to the
// first database between tests; a test that binds another one has to bind the first again before
// it ends.
class TestWorldCupResults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanMatchText_data();
    void cleanMatchText();
    void matching_data();
    void matching();
    void roundsKeepAndOrder();
    void belowZeroAsTheListRanksIt_data();
    void belowZeroAsTheListRanksIt();
    void standingOrder_data();
    void standingOrder();
    void starterBeforeAnyHeader();
    void sameStarterTwiceIsOneRow();
    void longListAsShortOnes();
    void outOfCompetitionTakesNoPoints();
    void failedReadWritesNothing_data();
    void failedReadWritesNothing();
    void unreadableEarlierRounds_data();
    void unreadableEarlierRounds();
    void xlsDimensionsAfterCells_data();
    void xlsDimensionsAfterCells();
    void oddWorkbook();
    void roundPointsOutOfRange_data();
    void roundPointsOutOfRange();
    void dialogue_data();
    void dialogue();
    void roundTrip_data();
    void roundTrip();
    void secondRound();
    void englishColumnHead();

private:
    // The tests share one directory, so a file name has to be unique to its test or data row. An
    // existing target would also bring up the question whether to replace it, for which
    // exportWorldCup() queues no answer.
    QString path(const QString& name) const { return dir.filePath(name); }
    // A start of riders given as "First Last" of one nation, its result in hundredths from panel 1
    // (PUNKTE_FEHLT: "Fehlt") and the further panels; returns the sheet id.
    int start(VararazavIzidaDB& db, int wettId, int club, int combinedID, const QStringList& riders,
        const QString& nation, int startNr, int result, const QList<int>& morePanels = {});
    void bind(VararazavIzidaDB& db, int competition, int ranking);
    // Results of the first competition of one category, texts of the headers set.
    void resultsOf(int combinedID, StartErgebnisList& out);
    // Checks option 4 of the creator's options under parent.
    void choose(Creator& creator, QWidget& parent);
    // The document of that competition exported to file, merged with the earlier rounds' workbook
    // as that round when one is given; its sheet names.
    QStringList exportWorldCup(VararazavIzidaDB& db, int cup, const QString& file, const QString& earlier = QString(),
        const QString& round = QString());
    // The same over a document that must stay as it is (the export told to replace it): the document
    // stays byte-equal and is not handed to the desktop.
    void exportOverEarlier(VararazavIzidaDB& db, int cup, const QString& file, const QString& earlier = QString());

    // Declared before the databases: members are destroyed in reverse order, so the directory is
    // removed after the databases that have their files in it.
    QTemporaryDir dir;
    ReglementDB rules;
    // Takes the place of the desktop for "file" addresses. Its opened list shows whether an export
    // handed its document over, which exportOverEarlier() relies on.
    QScopedPointer<UrlHandlerStub> urls;
    // Round 1 in a World Cup: two categories.
    VararazavIzidaDB first;
    int firstCup = 0;
    // Round 2 in a World Cup final: a rider missing, one new, one new category.
    VararazavIzidaDB second;
    int secondCup = 0;
    // Round 1 in a World Cup: results above, at and below zero, and a "Fehlt".
    VararazavIzidaDB below;
    int belowCup = 0;
    // The category headings as the rules database words them, read in initTestCase(). The tests
    // write them into workbooks and compare headings with them, so they follow the rules data.
    QString menText;
    QString pairText;
};

// Creates the riders, their entry and its scores, and returns the entry's id, or -1 when scoring
// fails, so callers check for a value above 0. Discipline, sex and age class come from combinedID.
// The number of names should suit the discipline, since nothing here checks it.
int TestWorldCupResults::start(VararazavIzidaDB& db, int wettId, int club, int combinedID, const QStringList& riders,
    const QString& nation, int startNr, int result, const QList<int>& morePanels)
{
    int diszi = 0, sex = 0, ak = 0;
    splitCombinedID(&diszi, &sex, &ak, combinedID);
    Starter_t s = makeStarter(club, diszi, sex, ak, qPrintable(riders.join(QLatin1Char('/'))));
    for (int i = 0; i < riders.size(); ++i) {
        const QStringList parts = riders.at(i).split(QLatin1Char(' '));
        // The first word is the first name and the last word the surname, so a name of three words
        // would lose the middle one. The surname is passed as UTF-8, which keeps the umlaut in
        // "Müller".
        Sportler_t a = makeSportler(club, qPrintable(parts.first()), parts.last().toUtf8().constData(), sex);
        toUtf8Buffer(a.Nation, nation, sizeof(a.Nation));
        a.Jahrgang = 1990;
        s.setSlot(i, db.insertSportler(&a));
    }
    // Each start is entered with 20000, that is 200,00 points, and the wanted result is reached
    // through the deduction. A result of 18000 needs a deduction of 2000, and a result of -3 needs
    // one of 20003. "Fehlt" takes no deduction but a different state.
    s.aufgestellt = 20000;
    const int id = db.insertStarter(&s);
    const bool fehlt = result == PUNKTE_FEHLT;
    if (!CreatorFixture::startAndScore(db, id, wettId, startNr, 1717236000, fehlt ? 6 : 4, fehlt ? 0 : 20000 - result))
        return -1;
    // Panel 1 was written by startAndScore(), so the further ones are numbered from 2. Each gets
    // its own deduction from the same 20000, which lets the panels of one start disagree, as with
    // -3 and -1 for Nils Negativ.
    for (int i = 0; i < morePanels.size(); ++i) {
        Wertung_t w = ResultsFixture::wertung(id, wettId, 2 + i, 1717236000);
        w.Startnummer = startNr;
        w.AbzugSchw = 20000 - morePanels.at(i);
        if (db.insertWertung(&w) <= 0)
            return -1;
    }
    return id;
}

// Points the global properties at a database and then sets the current competition and its UCI
// ranking. The two setters take no database, so the order matters. Rankings 5 and 6 are the ones
// the document accepts as a World Cup; dialogue() covers -1 and 4, which it refuses.
void TestWorldCupResults::bind(VararazavIzidaDB& db, int competition, int ranking)
{
    LumoProps::instance()->setDatabase(&db);
    QVERIFY(setCurrentWettkampf(competition));
    QVERIFY(setUciRanking(ranking));
}

void TestWorldCupResults::initTestCase()
{
    // Comes first, before any database or workbook is created, because the tests below depend on
    // the directory and rules it prepares.
    QVERIFY(CreatorFixture::isolate(dir, rules));
    urls.reset(new UrlHandlerStub({ QStringLiteral("file") }));
    menText = rules.getCombinedIDText(kSingleMen);
    pairText = rules.getCombinedIDText(kPairWomen);
    QVERIFY(!menText.isEmpty() && !pairText.isEmpty());

    // Round 1. The men score 180,00, 175,00 and 170,00, which ranking 5 turns into 100, 80 and 70
    // UCI points. One pair scores 150,00 and the other is "Fehlt". "RV 1896 Nord" has digits that
    // the match ignores, and "Rad<Kraft Ost" has a character that HTML needs escaped.
    QVERIFY(first.open(path(QStringLiteral("round1.ldb"))));
    firstCup = CreatorFixture::competition(first, QDate(2024, 3, 2));
    const int nord = CreatorFixture::club(first, QStringLiteral("RV 1896 Nord"), QStringLiteral("Hessen"));
    const int brno = CreatorFixture::club(first, QStringLiteral("TJ Sokol Brno"), QString());
    const int sued = CreatorFixture::club(first, QStringLiteral("RC Süd"), QString());
    const int pairs = CreatorFixture::club(first, QStringLiteral("RV Nord"), QString());
    const int kraft = CreatorFixture::club(first, QStringLiteral("Rad<Kraft Ost"), QString());
    QVERIFY(start(first, firstCup, nord, kSingleMen, { "Max Muster" }, "GER", 101, 18000) > 0);
    QVERIFY(start(first, firstCup, brno, kSingleMen, { "Jan Novak" }, "CZE", 102, 17500) > 0);
    QVERIFY(start(first, firstCup, sued, kSingleMen, { "Tom Drei" }, "AUT", 103, 17000) > 0);
    QVERIFY(start(first, firstCup, pairs, kPairWomen, { "Anna Müller", "Berta Schmidt" }, "GER", 201, 15000) > 0);
    QVERIFY(start(first, firstCup, kraft, kPairWomen, { "Clara Klein", "Dora Lang" }, "SUI", 202, PUNKTE_FEHLT) > 0);

    // Round 2 repeats some starters in other spellings: "rc süd" for "RC Süd", the pair's riders
    // in swapped order, and "RV-Nord 2" for "RV Nord". Max Muster is absent, Lars Neu is new, and
    // the single women are a category round 1 did not have.
    QVERIFY(second.open(path(QStringLiteral("round2.ldb"))));
    secondCup = CreatorFixture::competition(second, QDate(2024, 5, 4));
    const int brno2 = CreatorFixture::club(second, QStringLiteral("TJ Sokol Brno"), QString());
    const int sued2 = CreatorFixture::club(second, QStringLiteral("rc süd"), QString());
    const int west = CreatorFixture::club(second, QStringLiteral("RV West"), QString());
    const int pairs2 = CreatorFixture::club(second, QStringLiteral("RV-Nord 2"), QString());
    QVERIFY(start(second, secondCup, brno2, kSingleMen, { "Jan Novak" }, "CZE", 101, 19000) > 0);
    QVERIFY(start(second, secondCup, west, kSingleMen, { "Lars Neu" }, "GER", 102, 18500) > 0);
    QVERIFY(start(second, secondCup, sued2, kSingleMen, { "Tom Drei" }, "AUT", 103, 17100) > 0);
    QVERIFY(start(second, secondCup, pairs2, kPairWomen, { "Berta Schmidt", "Anna Müller" }, "GER", 201, 15500) > 0);
    QVERIFY(start(second, secondCup, west, kSingleWomen, { "Nina Neu" }, "GER", 301, 16000) > 0);

    // Results on both sides of zero, entered out of order: 180,00, 175,00, "Fehlt", 0,00, below
    // zero, and 170,00. Ranking them has to place the zero fourth and the negative result fifth,
    // with "Fehlt" behind them without a place.
    QVERIFY(below.open(path(QStringLiteral("below.ldb"))));
    belowCup = CreatorFixture::competition(below, QDate(2024, 4, 6));
    const int ost = CreatorFixture::club(below, QStringLiteral("RV Ost"), QString());
    QVERIFY(start(below, belowCup, ost, kSingleMen, { "Max Muster" }, "GER", 101, 18000) > 0);
    QVERIFY(start(below, belowCup, ost, kSingleMen, { "Jan Novak" }, "CZE", 102, 17500) > 0);
    QVERIFY(start(below, belowCup, ost, kSingleMen, { "Fritz Fehlt" }, "GER", 103, PUNKTE_FEHLT) > 0);
    QVERIFY(start(below, belowCup, ost, kSingleMen, { "Otto Null" }, "AUT", 104, 0) > 0);
    QVERIFY(start(below, belowCup, ost, kSingleMen, { "Nils Negativ" }, "SUI", 105, -3, { -1 }) > 0);
    QVERIFY(start(below, belowCup, ost, kSingleMen, { "Tom Drei" }, "AUT", 106, 17000) > 0);

    // Another program's file: a heading in other case and spacing, a column head, UCI cells
    // that no table holds; an unknown heading right above its data; four rounds.
    QVERIFY(writeWorkbook(path(QStringLiteral("odd.xlsx")),
        QJsonArray { QJsonArray { "Serie",
            QJsonArray {
                QJsonArray { QStringLiteral("  ") + menText.toUpper().replace(' ', QStringLiteral("   ")) },
                QJsonArray { "Platz", "Name", "Nation", "Verein" },
                QJsonArray { 1, "Max MUSTER", "GER", "RV 1896 Nord", QJsonValue(), 150.5, "160,00", 170, 180.25,
                    QJsonValue(), 3e9, -5, "x", 12 },
                QJsonArray { QJsonValue(), "Otto OHNE", "ITA", "RV Ohne" },
                QJsonArray {},
                QJsonArray { "Unbekannte <Klasse>" },
                QJsonArray { 1, "Gustav GEIST", "FRA", "Club <1>", QJsonValue(), 100, QJsonValue(), QJsonValue(),
                    QJsonValue(), QJsonValue(), 50.0, QJsonValue(), QJsonValue(), 7.5 },
            } } }));
    // A chart of the rounds on a sheet of its own before them, shown on opening: no standings.
    QString error;
    // The chart sheet goes to index 0 and is made the active one, so code that took the first or
    // active sheet for the standings would miss "Serie". The script prints an empty object at its
    // end, and that is what isObject() takes as success.
    QVERIFY2(runPythonOracle(QStringLiteral("import sys, openpyxl\n"
                                            "from openpyxl.chart import BarChart, Reference\n"
                                            "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                            "chart = BarChart()\n"
                                            "chart.add_data(Reference(wb['Serie'], min_col=6, max_col=9, min_row=3))\n"
                                            "wb.create_chartsheet('Diagramm', 0).add_chart(chart)\n"
                                            "wb.active = 0\n"
                                            "wb.save(sys.argv[1])\n"
                                            "print('{}')\n"),
                 { path(QStringLiteral("odd.xlsx")) }, &error)
                 .isObject(),
        qPrintable(error));

    // The binding that tests start from. A test that needs another database or ranking puts this
    // one back itself, since init() does not.
    bind(first, firstCup, 5);
}

void TestWorldCupResults::init()
{
    // Runs before each data row too, so shown() holds the boxes of the current row alone and
    // checks such as the list of kinds in dialogue() start from nothing.
    LumoPrompt::instance().clearShown();
}

// Reads one category of the first competition, or all of them when combinedID is 0. The list holds
// a header entry before the starters of each category, so the single men give 4 entries, the pairs
// 3, and both together 7.
void TestWorldCupResults::resultsOf(int combinedID, StartErgebnisList& out)
{
    QVERIFY(first.getErgebnisListe(out, firstCup, combinedID, QString()));
    out.setDisziTexts(&rules);
}

// Presses the World Cup option the way a user does and checks that it took effect on the creator.
// The options widget is built first, because the button is looked up in the group it belongs to. A
// failed check here returns from this helper alone, and the calling test runs on.
void TestWorldCupResults::choose(Creator& creator, QWidget& parent)
{
    creator.optionsWidget(&parent);
    QAbstractButton* option = creator.group->button(UciDocCreator::OptionWorldCup);
    QVERIFY(option);
    const QString name = QCoreApplication::translate("UciDocCreator", "Ergebnisse World Cup");
    QCOMPARE(option->text(), name);
    option->click();
    QCOMPARE(creator.documentName(), name);
    QCOMPARE(creator.supportedOutputs(), 31);
}

QStringList TestWorldCupResults::exportWorldCup(
    VararazavIzidaDB& db, int cup, const QString& file, const QString& earlier, const QString& round)
{
    // The prompts are answered from queues, so they have to be filled before excel() runs, and
    // just with what will be asked: the target file, whether to merge, and for a merge the earlier
    // file and the round. An answer left over would be taken by a later question.
    LumoPrompt& prompt = LumoPrompt::instance();
    prompt.pushFileName(file);
    prompt.pushAnswer(earlier.isEmpty() ? QMessageBox::No : QMessageBox::Yes);
    if (!earlier.isEmpty()) {
        prompt.pushFileName(earlier);
        prompt.pushText(round);
    }
    Creator creator(&db, &rules, cup);
    QWidget parent;
    choose(creator, parent);
    creator.excel();
    return creator.sheetNames;
}

void TestWorldCupResults::exportOverEarlier(VararazavIzidaDB& db, int cup, const QString& file, const QString& earlier)
{
    // Arbitrary content is enough, because the document is compared byte for byte and not read as
    // a workbook. The inner scope closes the file, so the bytes are on disk before the export
    // looks at it.
    const QByteArray before("the standings of round 1");
    {
        QFile document(file);
        QVERIFY(document.open(QIODevice::WriteOnly) && document.write(before) > 0);
    }
    // Earlier exports have already handed over their documents, so the list is emptied here for
    // the check at the end to concern this export alone.
    urls->opened.clear();
    LumoPrompt& prompt = LumoPrompt::instance();
    prompt.pushFileName(file);
    prompt.pushAnswer(QMessageBox::Yes); // replace the file
    prompt.pushAnswer(earlier.isEmpty() ? QMessageBox::No : QMessageBox::Yes); // merge with the earlier rounds
    // No round number is queued: the export has to stop on the unreadable workbook before it gets
    // to that question.
    if (!earlier.isEmpty())
        prompt.pushFileName(earlier);
    Creator creator(&db, &rules, cup);
    QWidget parent;
    choose(creator, parent);
    creator.excel();
    // A failing check leaves this helper but not the test that called it. Callers therefore ask
    // QTest::currentTestFailed() before they look at the boxes.
    QCOMPARE(RawSqlite::fileBytes(file), before);
    QVERIFY(urls->opened.isEmpty());
}

void TestWorldCupResults::cleanMatchText_data()
{
    // In short: the digits 0 to 9 are dropped, dashes, commas and slashes separate words, and
    // white space is reduced to single spaces with none at the ends. Letter case and full stops
    // stay, so ignoring case is left to the comparison.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clean");
    QTest::newRow("digits, dash, comma, slash") << "RV 1896 Nord-Ost, e.V./Abt. 2"
                                                << "RV Nord Ost e.V. Abt.";
    QTest::newRow("white space") << "  Anna \t MÜLLER /  Berta  "
                                 << "Anna MÜLLER Berta";
    // A text can come out empty, so two clubs named by digits alone would clean to the same empty
    // text.
    QTest::newRow("only digits") << "1896"
                                 << "";
    // Only the digits 0 to 9 go; other dashes and digits are letters to the match.
    QTest::newRow("other digits and dashes") << QString::fromUtf8("RV \u0663\uFF13 S\u00FCd\u2013West\u00B2")
                                             << QString::fromUtf8("RV \u0663\uFF13 S\u00FCd\u2013West\u00B2");
    QTest::newRow("separators next to each other") << "-/,9Nord--Ost,,"
                                                   << "Nord Ost";
}

void TestWorldCupResults::cleanMatchText()
{
    QFETCH(QString, text);
    QFETCH(QString, clean);
    // The test slot has the same name as the function and hides it inside the class, so the global
    // scope has to be given.
    QCOMPARE(::cleanMatchText(text), clean);
}

void TestWorldCupResults::matching_data()
{
    // Each row describes a line of the earlier standings, to be compared with the starter "Anna
    // MÜLLER / Berta SCHMIDT" of "RV Nord". For instance " rv-nord, 1896 /" cleans to "rv nord"
    // and matches, while the names match when the same words occur in whatever order.
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("club");
    QTest::addColumn<bool>("matched");
    QTest::newRow("club differs in digits, dashes, commas, slashes, spacing, case") << "Anna MÜLLER / Berta SCHMIDT"
                                                                                    << " rv-nord, 1896 /" << true;
    QTest::newRow("names in another order and case") << "berta schmidt / ANNA müller"
                                                     << "RV Nord" << true;
    QTest::newRow("surnames first") << "MÜLLER, Anna / SCHMIDT, Berta"
                                    << "RV Nord" << true;
    // The words have to agree in both directions: two words more or one word fewer make it another
    // team, even if the words they share are equal.
    QTest::newRow("a team with one more rider") << "Anna MÜLLER / Berta SCHMIDT / Clara KLEIN"
                                                << "RV Nord" << false;
    QTest::newRow("a word less") << "Anna MÜLLER / Berta"
                                 << "RV Nord" << false;
    QTest::newRow("another club") << "Anna MÜLLER / Berta SCHMIDT"
                                  << "RV Süd" << false;
}

void TestWorldCupResults::matching()
{
    QFETCH(QString, names);
    QFETCH(QString, club);
    QFETCH(bool, matched);
    CupBlock block;
    block.name = QStringLiteral("Serie");
    block.combinedID = kPairWomen;
    // The earlier line carries 140,00 points and 100 UCI points for round 1, so a match shows as a
    // sum over two rounds and a miss as a separate row.
    CupRow* known = cupRow(names, club, 1, 14000, 100);
    block.rows.append(known);
    StartErgebnisList results;
    resultsOf(0, results);
    // updateBlockResults() takes the entries of its own category out of the list. Of the 7 entries
    // the pairs use 3, and the 4 of the single men have to be left for other blocks.
    const int others = results.count() - 3; // the pairs' header and two starters
    updateBlockResults(block, results, 2, &first, &rules);
    QCOMPARE(results.count(), others);

    // The starter "Fehlt" is a new row without points; place 1 has 100 UCI points in a WC.
    QCOMPARE(block.rows.count(), matched ? 2 : 3);
    const CupRow* anna = nullptr;
    // The row being looked for has the same names as the earlier line in some data rows, so that
    // line is excluded by its pointer. Finding such a row means that the starter was added as new.
    for (const CupRow* r : qAsConst(block.rows))
        if (r != known && r->names == QStringLiteral("Anna MÜLLER / Berta SCHMIDT"))
            anna = r;
    QCOMPARE(anna == nullptr, matched);
    const CupRow* got = matched ? known : anna;
    QCOMPARE(got->points[2], 15000);
    QCOMPARE(got->uciPoints[2], 100);
    // On a match the totals are 14000 + 15000 = 29000 points and 100 + 100 = 200 UCI points; a new
    // row has round 2 alone. The earlier line keeps its own spelling of the names in both cases.
    QCOMPARE(got->points[0], matched ? 29000 : 15000);
    QCOMPARE(got->uciPoints[0], matched ? 200 : 100);
    QCOMPARE(known->names, names);
    if (!matched) {
        QVERIFY(anna->isNew);
        QCOMPARE(anna->club, QStringLiteral("RV Nord"));
        QCOMPARE(anna->nation, QStringLiteral("GER"));
        QCOMPARE(known->points[2], 0);
    }
}

void TestWorldCupResults::roundsKeepAndOrder()
{
    CupBlock block;
    block.name = QStringLiteral("Serie");
    block.disziText = menText;
    block.combinedID = kSingleMen;
    // Max has results in two rounds, so the update can show that round 1 is overwritten, from 1000
    // to 18000 points, while round 2 stays at 2000. The rows are appended out of order to leave
    // the sorting to the update.
    CupRow* max = cupRow(QStringLiteral("Max MUSTER"), QStringLiteral("RV Nord"), 1, 1000, 5);
    max->points[2] = 2000;
    max->uciPoints[2] = 7;
    max->ranked[2] = true;
    block.rows.append(cupRow(QStringLiteral("Zero NULL"), QStringLiteral("RV Null")));
    block.rows.append(cupRow(QStringLiteral("Otto ABWESEND"), QStringLiteral("RV Ab"), 1, 30000, 60));
    block.rows.append(max);
    block.rows.append(cupRow(QStringLiteral("Paul GLEICH"), QStringLiteral("RV Gleich"), 3, 17600, 80));

    // Round 1 again: those who started again get theirs overwritten, everyone keeps the others.
    StartErgebnisList results;
    resultsOf(kSingleMen, results);
    updateBlockResults(block, results, 1, &first, &rules);
    QVERIFY(results.isEmpty());
    // UCI points order the rows and points settle a tie. Max leads with 100 + 7 = 107. Gleich and
    // Novak both have 80, so 176,00 goes before 175,00. Abwesend has the most points, 300,00, but
    // with 60 UCI points he comes after Drei's 70.
    QCOMPARE(blockText(block),
        QStringLiteral("Max MUSTER;;RV Nord;18000,2000,0,0;100,7,0,0\n"
                       "Paul GLEICH;;RV Gleich;0,0,17600,0;0,0,80,0\n"
                       "Jan NOVAK;CZE;TJ Sokol Brno;17500,0,0,0;80,0,0,0\n"
                       "Tom DREI;AUT;RC Süd;17000,0,0,0;70,0,0,0\n"
                       "Otto ABWESEND;;RV Ab;30000,0,0,0;60,0,0,0\n"
                       "Zero NULL;;RV Null;0,0,0,0;0,0,0,0"));
    // Novak and Drei were not in the block before and are marked as new. Gleich was there already
    // and keeps his round 3, though he did not start this time.
    QVERIFY(block.rows.at(2)->isNew && block.rows.at(3)->isNew);
    QVERIFY(!block.rows.at(1)->isNew);

    // Printed: totals, rounds, and no place for the row without points.
    QStringList sheets;
    const QStringList rows = tableRows(worldCupHtml({ &block }, false, sheets));
    QCOMPARE(sheets, QStringList { QStringLiteral("Serie") });
    // Two heading rows and six athletes. The first heading row has 3 fields because its cells span
    // the columns that the second one names.
    QCOMPARE(rows.size(), 8);
    QCOMPARE(rows.at(0), menText + QStringLiteral("|Ergebnisse|Punkte"));
    QCOMPARE(rows.at(1), QStringLiteral("Platz|Name|Nation|Verein|total|1|2|3|4|total|1|2|3|4"));
    QCOMPARE(rows.at(2), QStringLiteral("1|Max MUSTER||RV Nord|200,00|180,00|20,00|||107|100|7||"));
    QCOMPARE(rows.at(3), QStringLiteral("2|Paul GLEICH||RV Gleich|176,00|||176,00||80|||80|"));
    QCOMPARE(rows.at(4), QStringLiteral("3|Jan NOVAK|CZE|TJ Sokol Brno|175,00|175,00||||80|80|||"));
    QCOMPARE(rows.at(7), QStringLiteral("|Zero NULL||RV Null||||||||||"));
}

void TestWorldCupResults::belowZeroAsTheListRanksIt_data()
{
    // Zero and below still earn a place and UCI points, here 65 for place 4 and 60 for place 5.
    // The result list shows the panels of -0,03 and -0,01 as -0,01, and the standings have to show
    // that same value. "Fehlt" has neither place nor points.
    QTest::addColumn<QString>("names"); // as the World Cup writes them
    QTest::addColumn<QString>("place"); // in the result list and the standings; empty: none
    QTest::addColumn<QString>("result"); // in the result list
    QTest::addColumn<QString>("cupResult"); // in the standings
    QTest::addColumn<int>("uci"); // of the place in a World Cup; 0: none shown
    QTest::newRow("above zero") << "Max MUSTER"
                                << "1"
                                << "180,00"
                                << "180,00" << 100;
    QTest::newRow("zero") << "Otto NULL"
                          << "4"
                          << "0,00"
                          << "0,00" << 65;
    QTest::newRow("below zero: panels -0,03 and -0,01") << "Nils NEGATIV"
                                                        << "5"
                                                        << "-0,01"
                                                        << "-0,01" << 60;
    QTest::newRow("Fehlt") << "Fritz FEHLT"
                           << ""
                           << "Fehlt"
                           << "" << 0;
}

// The standings give each start the place, result and UCI points the result list ranks it with,
// a result of 0 or below too: in the document, in its workbook, and in that workbook read back
// as the earlier rounds.
void TestWorldCupResults::belowZeroAsTheListRanksIt()
{
    QFETCH(QString, names);
    QFETCH(QString, place);
    QFETCH(QString, result);
    QFETCH(QString, cupResult);
    QFETCH(int, uci);
    bind(below, belowCup, 5);
    // A failing QCOMPARE returns at once, so the first database is bound again by a guard that
    // runs on each way out. Otherwise the tests that follow would use this one.
    const auto rebind = qScopeGuard([this] { bind(first, firstCup, 5); });

    // The result list's place and result of the start.
    StartErgebnisList list;
    QVERIFY(below.getErgebnisListe(list, belowCup, kSingleMen, QString()));
    list.setDisziTexts(&rules);
    QString listHtml;
    StartErgebnisList::toHtml(
        listHtml, list, StartErgebnisList::ModeFinal, nullptr, StartErgebnisList::HtmlTitles, 0, 0, nullptr, nullptr);
    QStringList listed;
    // The first name and a blank are enough to find the start, as the first names in this
    // competition differ. Place and result are columns 0 and 3 of the result list, and comparing
    // with a list of one entry also shows that the start is listed just once.
    const QString sheetName = names.section(' ', 0, 0) + QLatin1Char(' ');
    for (const QString& row : tableRows(listHtml))
        if (row.section('|', 1, 1).startsWith(sheetName))
            listed << row.section('|', 0, 0).trimmed() + QLatin1Char('|') + row.section('|', 3, 3).trimmed();
    QCOMPARE(listed, QStringList(place + QLatin1Char('|') + result));

    const QString uciText = uci > 0 ? QString::number(uci) : QString();
    const QStringList expected { place, names, cupResult, cupResult, uciText, uciText };
    // Picks from a standings row of 14 columns the place, the names, and the total and round 1 of
    // both the points (columns 4 and 5) and the UCI points (9 and 10). With a single round, total
    // and round are equal. It gives an empty list when no row has the names, so the comparison
    // fails.
    const auto cupRow = [&](const QStringList& rows) {
        for (const QString& row : rows) {
            const QStringList c = row.split('|');
            if (c.size() == 14 && c.at(1) == names)
                return QStringList { c.at(0), c.at(1), c.at(4), c.at(5), c.at(9), c.at(10) };
        }
        return QStringList();
    };

    // The document.
    LumoPrompt::instance().pushAnswer(QMessageBox::No);
    Creator creator(&below, &rules, belowCup);
    QWidget parent;
    choose(creator, parent);
    creator.createDocument();
    const QStringList rows = tableRows(creator.body);
    QCOMPARE(cupRow(rows), expected);
    // Places run on down the standings: the ranked ones first, the "Fehlt" last without one.
    QStringList placesShown;
    // The two heading rows are skipped. Five starts are ranked, and the sixth row has an empty
    // place.
    for (const QString& row : rows.mid(2))
        placesShown << row.section('|', 0, 0);
    QCOMPARE(placesShown, (QStringList { "1", "2", "3", "4", "5", "" }));

    // The workbook, as another program reads it: the same numbers in their cells.
    const QString file = path(QStringLiteral("below-%1.xlsx").arg(QTest::currentDataTag()).replace(' ', '_'));
    exportWorldCup(below, belowCup, file);
    const QJsonObject sheet = readWorkbook(file).value("sheets").toObject().value("new").toObject();
    QJsonObject cells;
    for (const QJsonValue& row : sheet)
        if (row.toObject().value("B").toString() == names)
            cells = row.toObject();
    QVERIFY(!cells.isEmpty());
    // A cell may come back as a number or as text, and both are turned into text here. A missing
    // cell gives an empty string, which is what place and UCI points have to be for "Fehlt".
    const auto cellText = [&](const char* column) {
        const QJsonValue v = cells.value(QLatin1String(column));
        return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
    };
    QCOMPARE(cellText("A"), place);
    // The workbook holds 180 where the standings print "180,00", so the value is converted to
    // hundredths and back before comparing. An empty cell stays empty and must not turn into
    // "0,00", as that would be a result.
    QCOMPARE(cellText("F").isEmpty() ? QString() : QString::fromLatin1(punkteToText(punkteFromQString(cellText("F")))),
        cupResult);
    QCOMPARE(cellText("K"), uciText);

    // Read back as the earlier rounds: the same row.
    Blocks blocks;
    // The value returned is the number of the next round: one round is in the file, so round 2
    // follows.
    QCOMPARE(readResults(file, blocks, &rules), 2);
    QCOMPARE(blocks.size(), 1);
    StartErgebnisList none;
    // With an empty result list no starter is added, but the rows are still totalled and put in
    // order, which the standings need before they are printed.
    QVERIFY(updateBlockResults(*blocks.first(), none, 2, &below, &rules));
    QStringList sheets;
    QCOMPARE(cupRow(tableRows(worldCupHtml(blocks, false, sheets))), expected);
}

void TestWorldCupResults::standingOrder_data()
{
    // Rows as met, each "name UCI points of round 1 [points of round 2]" ("-": no result in round
    // 1), and the standing expected.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("standing");
    // Rows that are equal in UCI points and points stay in the order they were met, also when a
    // higher row has to move up past them.
    QTest::newRow("two equal") << QStringList { "Anna 50 10000", "Berta 50 10000" } << QStringList { "Anna", "Berta" };
    QTest::newRow("two equal, a higher one after them") << QStringList { "Anna 50 10000", "Berta 50 10000",
        "Carla 80 12000" } << QStringList { "Carla", "Anna", "Berta" };
    QTest::newRow("equal UCI, the points decide")
        << QStringList { "Anna 50 10000", "Berta 50 10100" } << QStringList { "Berta", "Anna" };
    // Beyond the places with UCI points a result is still one, also at or below 0.
    QTest::newRow("a result below 0 before none")
        << QStringList { "Anna 0 -", "Berta 0 -1" } << QStringList { "Berta", "Anna" };
    QTest::newRow("a result of 0 before none")
        << QStringList { "Anna 0 -", "Berta 0 0" } << QStringList { "Berta", "Anna" };
    // Rounds as no competition gives them, from a damaged results table.
    QTest::newRow("a total beyond the int range")
        << QStringList { "Berta 50 100", "Anna 50 2000000000 2000000000" } << QStringList { "Anna", "Berta" };
}

void TestWorldCupResults::standingOrder()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, standing);
    CupBlock block;
    block.name = QStringLiteral("Serie");
    block.combinedID = kSingleMen;
    for (const QString& r : rows) {
        const QStringList f = r.split(QLatin1Char(' '));
        // The fields are name, UCI points and points, so they go to cupRow() in the other order.
        // The "-" converts to 0 points, which cannot be told from a real 0; the flag set on the
        // next line makes the difference.
        CupRow* row = cupRow(f.at(0), QStringLiteral("RV ") + f.at(0), 1, f.at(2).toInt(), f.at(1).toInt());
        row->ranked[1] = f.at(2) != QLatin1String("-");
        // value() gives an empty string when there is no fourth field, and that converts to 0, so
        // rows with one round need no case of their own.
        row->points[2] = f.value(3).toInt();
        block.rows.append(row);
    }
    StartErgebnisList none;
    // Round 3 with an empty list changes neither of the rounds given above; the call is made for
    // its totals and order.
    updateBlockResults(block, none, 3, &first, &rules);
    QStringList got;
    for (const CupRow* r : qAsConst(block.rows))
        got << r->names;
    QCOMPARE(got, standing);
}

void TestWorldCupResults::starterBeforeAnyHeader()
{
    // Entries as no result list makes them: starters of a category before any header.
    StartErgebnisList results;
    resultsOf(kSingleMen, results);
    // A header entry is recognised by its start number 0. Once it is taken away, the list begins
    // with three single men that nothing introduces.
    QCOMPARE(results.first()->Startnummer, 0);
    results.remove(0);
    StartErgebnisList pairs;
    resultsOf(kPairWomen, pairs);
    // The entries are moved over one by one, so each of them belongs to one list at a time.
    while (!pairs.isEmpty())
        results.append(pairs.takeFirst());
    Blocks blocks;
    mergeResults(blocks, results, 1, &first, &rules);
    QVERIFY(results.isEmpty());
    QCOMPARE(blocks.size(), 2);
    // The block for the men is made from the first starter's own category, including the heading
    // text the lost header would have given. The pairs, still with their header, get a second
    // block.
    QCOMPARE(blocks.at(0)->name, QStringLiteral("new"));
    QCOMPARE(blocks.at(0)->combinedID, kSingleMen);
    QCOMPARE(blocks.at(0)->disziText, menText);
    QCOMPARE(blocks.at(0)->rows.count(), 3);
    // In a block that is new as a whole, its rows are not marked as new. The mark is for a starter
    // added to a category that was already there; secondRound() shows the two cases in the
    // workbook.
    QVERIFY(!blocks.at(0)->rows.at(0)->isNew);
    QCOMPARE(blocks.at(1)->disziText, pairText);
    QCOMPARE(blocks.at(1)->rows.count(), 2);
}

// A row added for a starter of the current competition is matched by the same riders later in
// the list, like the rows read from the workbook.
void TestWorldCupResults::sameStarterTwiceIsOneRow()
{
    StartErgebnisList results;
    resultsOf(kPairWomen, results);
    QCOMPARE(results.count(), 3);
    // Index 0 is the header, so this copies the first pair. The list owns its entries, and a copy
    // made with new can be appended like the others.
    results.append(new StartErgebnisList_t(*results.at(1)));
    CupBlock block;
    block.name = QStringLiteral("new");
    block.combinedID = kPairWomen;
    updateBlockResults(block, results, 1, &first, &rules);
    QVERIFY(results.isEmpty());
    // The second occurrence lands on the row that the first one has just added, so there are two
    // rows and not three.
    QCOMPARE(block.rows.count(), 2);
    QCOMPARE(block.rows.at(0)->names, QStringLiteral("Anna MÜLLER / Berta SCHMIDT"));
    QCOMPARE(block.rows.at(0)->points[1], 15000);
}

// A long result list reads sheets, clubs and riders once for all starters: its rows are those of
// the same starters merged category by category, each list short enough to be asked for one by one.
void TestWorldCupResults::longListAsShortOnes()
{
    VararazavIzidaDB many;
    QVERIFY(many.open(path(QStringLiteral("many.ldb"))));
    const int cup = CreatorFixture::competition(many, QDate(2024, 7, 6));
    QVector<int> clubs;
    // Twelve clubs, "RV A Club" to "RV L Club", shared by the 24 single men in turn. The last
    // rider, with the letter x, has i = 23 and 23 % 12 = 11, and so belongs to "RV L Club".
    for (int i = 0; i < 12; ++i)
        clubs << CreatorFixture::club(many, QStringLiteral("RV %1 Club").arg(QChar('A' + i)), QString());
    int number = 100;
    for (int i = 0; i < 24; ++i) {
        const QString rider = QStringLiteral("Einer%1 Fahrer%1").arg(QChar('a' + i));
        QVERIFY(start(many, cup, clubs.at(i % 12), kSingleMen, { rider }, "GER", ++number, 15000 + 100 * i) > 0);
    }
    for (int i = 0; i < 6; ++i) {
        const QStringList pair { QStringLiteral("Erste%1 Paar").arg(QChar('a' + i)),
            QStringLiteral("Zweite%1 Paar").arg(QChar('a' + i)) };
        QVERIFY(start(many, cup, clubs.at(i), kPairWomen, pair, "AUT", ++number, 14000 + 100 * i) > 0);
    }
    // A start community: the club comes from its riders' clubs; one rider's club is missing.
    Starter_t community = makeStarter(0, 2, 2, 7, "Gemeinschaft");
    const int clubOf[] = { clubs.at(3), clubs.at(7), 9999 };
    for (int i = 0; i < 3; ++i) {
        Sportler_t a = makeSportler(clubOf[i], "Gemein", qPrintable(QStringLiteral("Schaft%1").arg(i)), 2);
        toUtf8Buffer(a.Nation, QStringLiteral("SUI"), sizeof(a.Nation));
        community.setSlot(i, many.insertSportler(&a));
    }
    community.aufgestellt = 20000;
    const int id = many.insertStarter(&community);
    QVERIFY(CreatorFixture::startAndScore(many, id, cup, ++number, 1717236000, 4, 5000));
    bind(many, cup, 6);
    const auto rebind = qScopeGuard([this] { bind(first, firstCup, 5); });

    StartErgebnisList all;
    QVERIFY(many.getErgebnisListe(all, cup, 0, QString()));
    all.setDisziTexts(&rules);
    // The full list has 2 headers, 24 single men, 6 pairs and the start community, 33 entries,
    // just above the 32 up to which the records are asked for one by one. The separate lists have
    // 25 and 8. Removing a single start would stop this test from comparing the two ways of
    // reading.
    QVERIFY(all.count() > 32);
    Blocks together;
    mergeResults(together, all, 3, &many, &rules);
    QCOMPARE(together.size(), 2);

    for (const int category : { kSingleMen, kPairWomen }) {
        StartErgebnisList results;
        QVERIFY(many.getErgebnisListe(results, cup, category, QString()));
        results.setDisziTexts(&rules);
        QVERIFY(results.count() <= 32);
        Blocks alone;
        // Same database, ranking and round as for the long list, so a difference between the two
        // texts can come only from the way the records were read.
        mergeResults(alone, results, 3, &many, &rules);
        QCOMPARE(alone.size(), 1);
        const CupBlock* same = together.at(category == kSingleMen ? 0 : 1);
        QCOMPARE(same->combinedID, category);
        QCOMPARE(blockText(*same), blockText(*alone.first()));
        QVERIFY(
            blockText(*same).contains(category == kSingleMen ? QStringLiteral("Einerx FAHRERX;GER;RV L Club")
                                                             : QStringLiteral("SCHAFT2;SUI;RV D Club / RV H Club")));
    }
}

void TestWorldCupResults::outOfCompetitionTakesNoPoints()
{
    VararazavIzidaDB guests;
    QVERIFY(guests.open(path(QStringLiteral("guests.ldb"))));
    const int cup = CreatorFixture::competition(guests, QDate(2024, 6, 1));
    const int club = CreatorFixture::club(guests, QStringLiteral("RV Gast"), QString());
    // The guest's 190,00 beats the regular 180,00, so a mistake in skipping him would show as a
    // second place for Rita.
    const int guest = start(guests, cup, club, kSingleMen, { "Gero Gast" }, "GER", 101, 19000);
    QVERIFY(guest > 0);
    QVERIFY(start(guests, cup, club, kSingleMen, { "Rita Regel" }, "GER", 102, 18000) > 0);
    // Marked before the results are read, as the list fetched below has to know about it already.
    guests.insertOOC(cup, guest);
    bind(guests, cup, 5);
    const auto rebind = qScopeGuard([this] { bind(first, firstCup, 5); });

    StartErgebnisList results;
    QVERIFY(guests.getErgebnisListe(results, cup, kSingleMen, QString()));
    CupBlock block;
    // The block gets its heading text by hand here, so the result list needs no setDisziTexts().
    block.name = QStringLiteral("new");
    block.disziText = menText;
    block.combinedID = kSingleMen;
    updateBlockResults(block, results, 1, &guests, &rules);
    // The better result rode out of competition: listed, without points and without a place.
    QCOMPARE(blockText(block),
        QStringLiteral("Rita REGEL;GER;RV Gast;18000,0,0,0;100,0,0,0\n"
                       "Gero GAST;GER;RV Gast;0,0,0,0;0,0,0,0"));
    QStringList sheets;
    const QStringList rows = tableRows(worldCupHtml({ &block }, false, sheets));
    QCOMPARE(rows.at(2), QStringLiteral("1|Rita REGEL|GER|RV Gast|180,00|180,00||||100|100|||"));
    QCOMPARE(rows.at(3), QStringLiteral("|Gero GAST|GER|RV Gast||||||||||"));
}

void TestWorldCupResults::failedReadWritesNothing_data()
{
    QTest::addColumn<QString>("table"); // the one read whole that fails
    QTest::addColumn<QString>("column"); // what fails in it: a column the result list does not read
    QTest::newRow("sheets") << "starter"
                            << "PbOrt";
    QTest::newRow("clubs") << "vereine"
                           << "Name";
    QTest::newRow("riders") << "sportler"
                            << "Vorname";
}

// A long result list reads the sheets, clubs and riders whole; when one of these reads fails the
// merge stops with the failure box and the earlier file stays as it was.
void TestWorldCupResults::failedReadWritesNothing()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString dbFile = path(QStringLiteral("failing-%1.ldb").arg(tag));
    VararazavIzidaDB db;
    QVERIFY(db.open(dbFile));
    const int cup = CreatorFixture::competition(db, QDate(2024, 9, 7));
    const int club = CreatorFixture::club(db, QStringLiteral("RV Lang"), QString());
    {
        // Groups the many inserts into one commit. The scope ends before the table is changed
        // below, and finish() reports whether the data was stored.
        LumoCommitGroup group(&db);
        // 33 starters and their header make 34 entries, more than the 32 up to which records are
        // fetched singly. With a shorter list the idle record would not be read and nothing would
        // fail.
        for (int i = 0; i < 33; ++i)
            QVERIFY(start(db, cup, club, kSingleMen, { QStringLiteral("Rider%1 Long").arg(i) }, "GER", 101 + i,
                        15000 + 10 * i)
                > 0);
        QVERIFY(group.finish());
    }
    // Records no start uses: the result list never reads them, a read of the whole table does.
    const int idleClub = CreatorFixture::club(db, QStringLiteral("RV Niemand"), QString());
    Sportler_t idleRider = makeSportler(idleClub, "Nie", "Mand", 1);
    Starter_t idleSheet = makeStarter(0, 1, 1, 7, "Leer");
    // Gives for each table the id of its idle record. That is the row the view spoils, so the
    // results of the real starters can still be read.
    const QHash<QString, int> idle { { "vereine", idleClub }, { "sportler", db.insertSportler(&idleRider) },
        { "starter", db.insertStarter(&idleSheet) } };
    // The table becomes a view whose column is a blob beyond SQLite's limit in that record.
    QStringList columns = RawSqlite::columns(dbFile, qPrintable(table));
    QVERIFY(columns.contains(column));
    // The pattern is anchored at both ends, so replacing "Name" leaves "Vorname" alone. For the
    // idle id the column becomes a blob of over 2000000000 bytes, which SQLite refuses by default;
    // other rows keep their value under the same column name.
    columns.replaceInStrings(QRegularExpression(QStringLiteral("^%1$").arg(column)),
        QStringLiteral("CASE WHEN ID = %1 THEN zeroblob(2000000000 + ID) ELSE %2 END AS %2")
            .arg(idle.value(table))
            .arg(column));
    // The view takes over the table's name, so the creator's queries reach it without a change.
    // The data stays in the renamed table.
    QVERIFY2(db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_rows;").arg(table)), qPrintable(db.lastError));
    QVERIFY2(db.exec(QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %1_rows;").arg(table, columns.join(", "))),
        qPrintable(db.lastError));
    bind(db, cup, 5);
    const auto rebind = qScopeGuard([this] { bind(first, firstCup, 5); });
    StartErgebnisList list;
    // Confirms that the result list itself can still be read and is long enough. The failure seen
    // below then comes from reading the whole table during the merge.
    QVERIFY(db.getErgebnisListe(list, cup, 0, QString()));
    QVERIFY(list.count() > 32);

    const QString file = path(QStringLiteral("failing-%1.xlsx").arg(tag));
    exportOverEarlier(db, cup, file);
    // The checks inside exportOverEarlier() end that function alone. Without this return the test
    // would go on to judge the boxes of an export that has already failed.
    if (QTest::currentTestFailed())
        return;
    const LumoPrompt::Shown box = LumoPrompt::instance().shown().last();
    QCOMPARE(box.kind, QStringLiteral("critical"));
    QVERIFY2(box.text.contains(file) && box.text.contains(QStringLiteral("konnten nicht gelesen werden")),
        qPrintable(box.text));
}

void TestWorldCupResults::unreadableEarlierRounds_data()
{
    QTest::addColumn<QString>("damage"); // what is done to the earlier rounds' workbook
    QTest::addColumn<QString>("reason"); // what the box says besides the file's name
    const QString sheet = QStringLiteral("Das Arbeitsblatt '%1' ist beschädigt und kann nicht gelesen werden.");
    const QString noWorkbook = QStringLiteral("Die Datei ist keine lesbare Excel Datei.");
    // The damage word also tells what to spoil: the digit at its end is the sheet, and the prefix
    // "xls" chooses the project's own .xls export over an .xlsx written by openpyxl.
    QTest::newRow("a bad cell in the second sheet") << "cell2" << sheet.arg(QStringLiteral("Damen"));
    QTest::newRow("a bad cell in the sheet shown on opening") << "cell1" << sheet.arg(QStringLiteral("WC 2024"));
    QTest::newRow("the second sheet without its relationship") << "rels2" << sheet.arg(QStringLiteral("Damen"));
    QTest::newRow("no workbook") << "text" << noWorkbook;
    QTest::newRow("two names for one part")
        << "alias"
        << "Die Arbeitsmappe ist beschädigt: mehrere ihrer Teile überlappen sich in der Datei.";
    // The project's own .xls export, one record damaged.
    QTest::newRow("xls: a text of the second sheet past the shared texts")
        << "xls-text2" << sheet.arg(QStringLiteral("Damen"));
    QTest::newRow("xls: a number of the first sheet that is none")
        << "xls-number1" << sheet.arg(QStringLiteral("WC 2024"));
    QTest::newRow("xls: the first sheet's end running into the second sheet")
        << "xls-end1" << sheet.arg(QStringLiteral("WC 2024"));
    QTest::newRow("xls: more shared texts claimed than held") << "xls-sst" << noWorkbook;
    // Its cells would be read as none.
    QTest::newRow("xls: the second sheet without its DIMENSIONS record")
        << "xls-nodimensions2" << sheet.arg(QStringLiteral("Damen"));
    // freexl would run it into the second sheet: read as empty, or past its buffers.
    QTest::newRow("xls: the first sheet without its EOF") << "xls-noeof1" << sheet.arg(QStringLiteral("WC 2024"));
    QTest::newRow("xls: the first sheet without its EOF, the second of 1,048,576 rows")
        << "xls-noeof1-huge2" << sheet.arg(QStringLiteral("WC 2024"));
}

namespace {

// The earlier rounds as the .xls export writes them: two sheets of one category each, Max MUSTER
// and more riders after him.
bool writeEarlierXls(const QString& file, const QString& heading, int moreRiders = 0)
{
    // Each sheet has the heading, the column head, and Max MUSTER with 150,50 on the first sheet
    // and 160,50 on the second. The points are in the sixth column, which is round 1; the total in
    // the fifth is left empty.
    XlsWriter writer(file);
    const QStringList sheets { QStringLiteral("WC 2024"), QStringLiteral("Damen") };
    for (int s = 0; s < sheets.size(); ++s) {
        if (!writer.addSheet(sheets.at(s)))
            return false;
        QList<QVariantList> rows { { heading }, { "Platz", "Name", "Nation", "Verein" },
            { 1.0, "Max MUSTER", "GER", "RV 1896 Nord", QVariant(), 150.5 + 10 * s } };
        // Further riders make the file larger without changing the first rows. Their places run
        // from 2 and their points fall from 100.
        for (int i = 0; i < moreRiders; ++i)
            rows.append({ 2.0 + i, QStringLiteral("Rider%1 MORE").arg(i), "AUT", "RC Süd", QVariant(), 100.0 - i });
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (rows[r].at(c).isValid() && !writer.setCell(r, c, rows[r].at(c)))
                    return false;
    }
    return writer.save(file);
}

// That workbook with the record that damage names (see unreadableEarlierRounds_data) spoilt.
bool damageXls(const QString& file, const QString& damage)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Parsed from the bytes as they were written, and the file is closed before it is opened again
    // for writing. The record positions found here are offsets in that copy.
    const XlsRecords book(in.readAll());
    in.close();
    // Collects where each part of the workbook stream begins: the workbook's own globals first,
    // then the two sheets. So bofs.at(2) is the start of the second sheet, and positions before it
    // belong to the first sheet or the globals.
    QVector<int> bofs;
    for (int r : book.records)
        if (book.type(r) == 0x0809)
            bofs << r;
    if (bofs.size() != 3)
        return false;
    // Each case changes a few bytes in place, so other records keep their offsets. A cell's value
    // is at +10: 4 bytes of record head, then 2 each for row, column and format. An EOF record is
    // a bare head, so the first sheet's lies 4 bytes before the second sheet, with its length
    // field at 2 bytes before. Data stays empty when the expected record is not found.
    QByteArray data;
    // Past the record's head and its cell's row, column and format.
    if (damage == QLatin1String("xls-text2") && book.last(0x00FD) > bofs.at(2))
        data = overwritten(book.file, book.last(0x00FD) + 10, littleEndian<quint32>(0xFFFF));
    else if (damage == QLatin1String("xls-number1") && book.first(0x0203) < bofs.at(2))
        data = overwritten(book.file, book.first(0x0203) + 10, littleEndian<quint64>(0x7FF8000000000000ULL));
    else if (damage == QLatin1String("xls-end1")) // the length of the EOF record before the second sheet
        data = overwritten(book.file, bofs.at(2) - 2, littleEndian<quint16>(4));
    else if (damage == QLatin1String("xls-sst")) // the count of texts
        data = overwritten(book.file, book.first(0x00FC) + 8, littleEndian<quint32>(0xFFFFFF));
    else if (damage == QLatin1String("xls-nodimensions2") && book.last(0x0200) > bofs.at(2))
        data = overwritten(book.file, book.last(0x0200), littleEndian<quint16>(0x0FFF)); // a type nobody knows
    else if (damage.startsWith(QLatin1String("xls-noeof1")) && book.type(bofs.at(2) - 4) == 0x000A)
        data = overwritten(book.file, bofs.at(2) - 4, littleEndian<quint16>(0x0FFF));
    // The count of rows, past the first row.
    if (damage.endsWith(QLatin1String("-huge2")) && book.last(0x0200) > bofs.at(2))
        data = overwritten(data, book.last(0x0200) + 8, littleEndian<quint32>(1048576));
    QFile out(file);
    // An empty result means that nothing was spoilt. It is tested before the file is opened for
    // writing, since opening would already cut the file to nothing.
    return !data.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(data) == data.size();
}

} // namespace

// A round that cannot be read would be missing from the standings: the output stops with a box
// that names the file and what could not be read, before the round is asked for; the earlier
// document stays as it was.
void TestWorldCupResults::unreadableEarlierRounds()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    const bool xls = damage.startsWith(QLatin1String("xls"));
    const QString earlier = path(QStringLiteral("damaged-%1.%2").arg(damage, xls ? "xls" : "xlsx"));
    if (xls) {
        QVERIFY(writeEarlierXls(earlier, menText));
        // The undamaged workbook has to read as two blocks first, so the failure that follows can
        // be put down to the one changed record.
        Blocks intact;
        QCOMPARE(readResults(earlier, intact, &rules), 2);
        QCOMPARE(intact.size(), 2);
        QVERIFY(damageXls(earlier, damage));
    } else if (damage == QLatin1String("text")) {
        // A plain text file under an .xlsx name: the ending suits, but the content is no workbook.
        QFile text(earlier);
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write("Platz;Name\n1;Max MUSTER\n") > 0);
    } else {
        // The points are chosen to end in ".5", because the script finds the cell by that text in
        // the sheet's XML.
        const auto round = [this](double points) {
            return QJsonArray { QJsonArray { menText }, QJsonArray { "Platz", "Name", "Nation", "Verein" },
                QJsonArray { 1, "Max MUSTER", "GER", "RV 1896 Nord", QJsonValue(), points } };
        };
        QVERIFY(writeWorkbook(
            earlier, QJsonArray { QJsonArray { "WC 2024", round(150.5) }, QJsonArray { "Damen", round(160.5) } }));
        // The script reads all parts of the archive before it writes the same path again. "cell"
        // turns a number such as 150.5 into "150.5 Punkte", which a numeric cell cannot hold.
        // "rels2" drops the entry that leads to the second sheet, though the sheet's data remains.
        // "alias" makes two names share one part.
        QString error;
        QVERIFY2(runPythonOracle(QStringLiteral("import re, sys, zipfile\n"
                                                "sys.path.insert(0, sys.argv[3])\n"
                                                "import zipcraft\n"
                                                "path, damage = sys.argv[1], sys.argv[2]\n"
                                                "if damage == 'alias':\n"
                                                "    zipcraft.alias(path, 'xl/worksheets/sheet1.xml', "
                                                "'xl/worksheets/sheet9.xml')\n"
                                                "else:\n"
                                                "    with zipfile.ZipFile(path) as z:\n"
                                                "        items = [(i, z.read(i)) for i in z.infolist()]\n"
                                                "    part = 'xl/worksheets/sheet%s.xml' % damage[4:]\n"
                                                "    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                                "        for i, data in items:\n"
                                                "            if damage.startswith('cell') and i.filename == part:\n"
                                                "                data = data.replace(b'.5</v>', b'.5 Punkte</v>')\n"
                                                "            if damage == 'rels2' and i.filename.endswith("
                                                "'workbook.xml.rels'):\n"
                                                "                data = re.sub(rb'<Relationship[^>]*sheet2.xml[^>]*>', "
                                                "b'', data)\n"
                                                "            z.writestr(i, data)\n"
                                                "print('{}')\n"),
                     { earlier, damage, QStringLiteral(LUMO_SOURCE_DIR "/tests/support") }, &error)
                     .isObject(),
            qPrintable(error));
    }
    const QString file = path(QStringLiteral("standings-%1.xlsx").arg(damage));
    exportOverEarlier(first, firstCup, file, earlier);
    if (QTest::currentTestFailed())
        return;
    const LumoPrompt& prompt = LumoPrompt::instance();
    QStringList kinds;
    for (const LumoPrompt::Shown& s : prompt.shown())
        kinds << s.kind;
    // The order of the boxes: target file, replace it, merge with earlier rounds, earlier file,
    // and then the failure. There is no askInt among them, so the export stopped before the round
    // was asked for.
    QCOMPARE(kinds.join(QLatin1Char(' ')), QStringLiteral("fileDialog ask ask openFile critical"));
    const QString box = prompt.shown().last().text;
    // The box text is HTML, so the paths and the reason are looked for in their escaped form. Both
    // files have to be named, the document that was not written and the workbook that could not be
    // read.
    QVERIFY2(box.contains(file.toHtmlEscaped()) && box.contains(earlier.toHtmlEscaped())
            && box.contains(reason.toHtmlEscaped()),
        qPrintable(box));
}

void TestWorldCupResults::xlsDimensionsAfterCells_data()
{
    QTest::addColumn<int>("sheet"); // the sheet whose DIMENSIONS record is moved, 0 the first; -1 both
    QTest::addColumn<int>("cell"); // it goes before that cell record of the sheet; -1: before its EOF
    // More riders: past 4 KiB the stream is no longer kept in the compound file's mini stream.
    QTest::addColumn<int>("riders");
    // "After all its cells" puts the record just before the sheet's EOF. With cell 1 it goes
    // before the second cell record and so after the first. The 60 riders are there to pass 4 KiB,
    // where the compound file stores the stream differently.
    QTest::newRow("first sheet: after all its cells") << 0 << -1 << 0;
    QTest::newRow("second sheet: after all its cells") << 1 << -1 << 0;
    QTest::newRow("second sheet: after its first cell") << 1 << 1 << 0;
    QTest::newRow("both sheets: after all their cells") << -1 << -1 << 0;
    QTest::newRow("a large workbook, first sheet: after all its cells") << 0 << -1 << 60;
}

// Other programs may write a sheet's DIMENSIONS record after some or all of its cells: the round is
// read whole all the same, as with the record first.
void TestWorldCupResults::xlsDimensionsAfterCells()
{
    QFETCH(int, sheet);
    QFETCH(int, cell);
    QFETCH(int, riders);
    const QString file = path(QStringLiteral("dimensions-%1.xls").arg(QTest::currentDataTag()));
    QVERIFY(writeEarlierXls(file, menText, riders));
    // The file as exported is read first and serves as the measure for the changed one: one row
    // for Max MUSTER and one for each further rider.
    Blocks intact;
    QCOMPARE(readResults(file, intact, &rules), 2);
    QCOMPARE(intact.size(), 2);
    QCOMPARE(intact.first()->rows.size(), 1 + riders);

    QByteArray moved = RawSqlite::fileBytes(file);
    // For both sheets the second pass starts from the result of the first. The records are parsed
    // anew in each pass, because moving one shifts those it passes over and old offsets would
    // point at the wrong bytes.
    for (int each : sheet < 0 ? QVector<int> { 0, 1 } : QVector<int> { sheet }) {
        const XlsRecords book(moved);
        QVERIFY(book.isValid());
        // Reads the stream's size from its directory entry and checks that the data row tests what
        // it claims: below 4096 bytes without further riders, at least that with them.
        QCOMPARE(qFromLittleEndian<quint32>(book.file.constData() + book.entry + 120) >= 4096, riders > 0);
        const QSet<quint16> cellTypes { 0x0201, 0x0203, 0x0204, 0x0205, 0x0006, 0x00BD, 0x00BE, 0x00D6, 0x00FD,
            0x027E };
        int dimensions = -1;
        QVector<int> cells;
        int eof = -1;
        for (int r : book.sheet(each)) {
            if (book.type(r) == 0x0200)
                dimensions = r;
            else if (cellTypes.contains(book.type(r)))
                cells << r;
            else if (book.type(r) == 0x000A)
                eof = r;
        }
        // Guards the offsets before they are used: the sheet must have the record, at least two
        // cells so that cells.at(1) exists, and its EOF behind the last cell.
        QVERIFY(dimensions >= 0 && cells.size() > 1 && eof > cells.last());
        QVERIFY2(dimensions < cells.first(), "the export writes the record before the cells");
        moved = book.moved(dimensions, cell < 0 ? eof : cells.at(cell));
        QVERIFY(!moved.isEmpty());
    }
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(moved) == moved.size());
    // Closed so that the bytes are written out before readResults() opens the file.
    out.close();

    Blocks blocks;
    QString failure;
    // Comparing just the return value would not do: cells read as none could still leave headings
    // behind. So the failure text, names, categories, first rows and row contents are compared as
    // well.
    QCOMPARE(readResults(file, blocks, &rules, &failure), 2);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(blocks.size(), intact.size());
    for (int i = 0; i < blocks.size(); ++i) {
        QCOMPARE(blocks.at(i)->name, intact.at(i)->name);
        QCOMPARE(blocks.at(i)->combinedID, intact.at(i)->combinedID);
        QCOMPARE(blocks.at(i)->firstRow, intact.at(i)->firstRow);
        QCOMPARE(blockText(*blocks.at(i)), blockText(*intact.at(i)));
    }
}

void TestWorldCupResults::oddWorkbook()
{
    Blocks blocks;
    QString failure;
    // A missing file gives 0, no blocks, and a reason that names the file. The 0 cannot be
    // mistaken for a round to continue with, as a file with one round gives 2.
    QCOMPARE(readResults(path(QStringLiteral("missing.xlsx")), blocks, &rules, &failure), 0);
    QVERIFY(blocks.isEmpty());
    QVERIFY2(failure.contains(path(QStringLiteral("missing.xlsx"))), qPrintable(failure));

    const QString file = path(QStringLiteral("odd.xlsx"));
    // Round 4 is filled, so the next one would be 5, a round the standings have no column for.
    // dialogue() shows what becomes of that number.
    QCOMPARE(readResults(file, blocks, &rules), 5);
    QCOMPARE(blocks.size(), 2);
    QCOMPARE(blocks.at(0)->name, QStringLiteral("Serie"));
    // The heading was written in capitals with leading and tripled blanks and is still recognised
    // as the single men's category.
    QCOMPARE(blocks.at(0)->combinedID, kSingleMen);
    // firstRow counts from 0: the heading and the column head are rows 0 and 1, so the data starts
    // at 2. The second table has no column head, and its data starts right below its heading.
    QCOMPARE(blocks.at(0)->firstRow, 2);
    // Points may be numbers or text: 150.5 and "160,00" become 15050 and 16000. Of the UCI cells,
    // 3e9, -5 and "x" are read as 0 and just the 12 is kept. Otto has no result cells at all and
    // is still a row.
    QCOMPARE(blockText(*blocks.at(0)),
        QStringLiteral("Max MUSTER;GER;RV 1896 Nord;15050,16000,17000,18025;0,0,0,12\n"
                       "Otto OHNE;ITA;RV Ohne;0,0,0,0;0,0,0,0"));
    // A heading that the rules do not know gets category 0 and keeps its text, so its rows are not
    // lost. The 7.5 in its last UCI cell is read as 0, as UCI points are whole numbers.
    QCOMPARE(blocks.at(1)->combinedID, 0);
    QCOMPARE(blocks.at(1)->disziText, QStringLiteral("Unbekannte <Klasse>"));
    QCOMPARE(blocks.at(1)->firstRow, 6);
    QCOMPARE(blockText(*blocks.at(1)), QStringLiteral("Gustav GEIST;FRA;Club <1>;10000,0,0,0;50,0,0,0"));

    // Merged as round 4: the unknown category keeps its rows and is listed as it stands.
    StartErgebnisList results;
    resultsOf(0, results);
    mergeResults(blocks, results, 4, &first, &rules);
    QCOMPARE(blocks.size(), 3);
    QCOMPARE(blockText(*blocks.at(1)), QStringLiteral("Gustav GEIST;FRA;Club <1>;10000,0,0,0;50,0,0,0"));
    QStringList sheets;
    const QStringList rows = tableRows(worldCupHtml(blocks, false, sheets));
    // Both tables from "Serie" share a sheet, so its name is listed once. The pairs were not in
    // the file and go to "new".
    QCOMPARE(sheets, (QStringList { QStringLiteral("Serie"), QStringLiteral("new") }));
    QVERIFY(rows.contains(QStringLiteral("Unbekannte <Klasse>|Ergebnisse|Punkte")));
    QVERIFY(rows.contains(QStringLiteral("1|Gustav GEIST|FRA|Club <1>|100,00|100,00||||50|50|||")));
    // Round 4 is replaced by the current result: 150,50 + 160,00 + 170,00 + 180,00 = 660,50. The
    // 12 UCI points read for that round give way to the 100 for first place, and the total
    // follows.
    QVERIFY(
        rows.contains(QStringLiteral("1|Max MUSTER|GER|RV 1896 Nord|660,50|150,50|160,00|170,00|180,00|100||||100")));
}

void TestWorldCupResults::roundPointsOutOfRange_data()
{
    // Anna's round cells (F on), her points of rounds 1 to 4 and total as read and totalled; Berta
    // has 1,00 in round 1.
    QTest::addColumn<QJsonArray>("cells");
    QTest::addColumn<QString>("anna");
    QTest::addColumn<QStringList>("standing");
    // In hundredths, two such rounds come to -4294966800, which an int cannot hold. Each is read
    // as 0 instead, so Anna's total is 0 and Berta's 1,00 puts her ahead.
    QTest::newRow("two rounds of -21474834")
        << QJsonArray { "-21474834", "-21474834" } << "0,0,0,0;0" << QStringList { "Berta BEST", "Anna ALT" };
    // -1000 is already refused, while 999,99 in either direction is kept, as the next row shows. A
    // refused cell does not affect its neighbours: round 2 still counts with 200.
    QTest::newRow("a round of -1000") << QJsonArray { "-1000", "2,00" } << "0,200,0,0;200"
                                      << QStringList { "Anna ALT", "Berta BEST" };
    QTest::newRow("999,99 either way") << QJsonArray { "999,99", "-999,99", "999,99", "-999,99" }
                                       << "99999,-99999,99999,-99999;0" << QStringList { "Berta BEST", "Anna ALT" };
}

void TestWorldCupResults::roundPointsOutOfRange()
{
    QFETCH(QJsonArray, cells);
    QFETCH(QString, anna);
    QFETCH(QStringList, standing);
    // The null fills column E, the total, so the cells appended next start at F with round 1.
    QJsonArray annaRow { 1, "Anna ALT", "GER", "RV Alt", QJsonValue() };
    for (const QJsonValue& c : cells)
        annaRow.append(c);
    const QString file = path(QStringLiteral("hostile-%1.xlsx").arg(QTest::currentDataTag()));
    QVERIFY(writeWorkbook(file,
        QJsonArray { QJsonArray { "Serie",
            QJsonArray { QJsonArray { menText }, QJsonArray { "Platz", "Name", "Nation", "Verein" }, annaRow,
                QJsonArray { 2, "Berta BEST", "GER", "RV Best", QJsonValue(), "1,00" } } } }));
    Blocks blocks;
    readResults(file, blocks, &rules);
    QCOMPARE(blocks.size(), 1);
    // An empty list again: the update just totals and orders the rows that were read, and leaves
    // round 1 as it came from the file.
    StartErgebnisList none;
    updateBlockResults(*blocks.at(0), none, 1, &first, &rules);
    QStringList got;
    const CupRow* alt = nullptr;
    for (const CupRow* r : qAsConst(blocks.at(0)->rows)) {
        got << r->names;
        if (r->names == QLatin1String("Anna ALT"))
            alt = r;
    }
    QCOMPARE(got, standing);
    QVERIFY(alt);
    QCOMPARE(QStringLiteral("%1,%2,%3,%4;%5")
                 .arg(alt->points[1])
                 .arg(alt->points[2])
                 .arg(alt->points[3])
                 .arg(alt->points[4])
                 .arg(alt->points[0]),
        anna);
}

void TestWorldCupResults::dialogue_data()
{
    QTest::addColumn<int>("ranking");
    QTest::addColumn<int>("competition");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("round");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("row");

    // The second man's row when the competition stands as round 1 alone. It is the expected row
    // both for declining the merge and for cancelling the choice of file, so cancelling there
    // still gives a document.
    const QString novak1 = QStringLiteral("2|Jan NOVAK|CZE|TJ Sokol Brno|175,00|175,00||||80|80|||");
    QTest::newRow("no competition") << 5 << 0 << true << ""
                                    << ""
                                    << ""
                                    << "Es ist noch kein Wettkampf definiert.";
    QTest::newRow("no UCI ranking") << -1 << 1 << true << ""
                                    << ""
                                    << ""
                                    << "Der Wettkampf ist nicht als WorldCup definiert.";
    QTest::newRow("world championship") << 4 << 1 << true << ""
                                        << ""
                                        << ""
                                        << "Der Wettkampf ist nicht als WorldCup definiert.";
    QTest::newRow("no earlier rounds") << 5 << 1 << false << ""
                                       << ""
                                       << "ask" << novak1;
    QTest::newRow("file choice cancelled") << 5 << 1 << true << ""
                                           << ""
                                           << "ask openFile" << novak1;
    // The null string stands for a cancelled question. Unlike the cancelled file choice before it,
    // this one ends the output with a message and no table.
    QTest::newRow("round question cancelled") << 5 << 1 << true << "odd.xlsx" << QString() << "ask openFile askInt"
                                              << "Die Verarbeitung wurde abgebrochen.";
    // The workbook has four rounds, so 5 is proposed and answered, but the result goes into round
    // 4, the last one there is. Ranking 6 gives 160 UCI points for second place, where ranking 5
    // gives 80.
    QTest::newRow("four rounds: 5 proposed, 4 taken") << 6 << 1 << true << "odd.xlsx"
                                                      << "5"
                                                      << "ask openFile askInt"
                                                      << "2|Jan NOVAK|CZE|TJ Sokol Brno|175,00||||175,00|160||||160";
}

void TestWorldCupResults::dialogue()
{
    QFETCH(int, ranking);
    QFETCH(int, competition);
    QFETCH(bool, yes);
    QFETCH(QString, file);
    QFETCH(QString, round);
    QFETCH(QString, asked);
    QFETCH(QString, row);
    // The competition column is a flag: 0 leaves the properties without a current competition,
    // even though the creator below is given the real id.
    bind(first, competition ? firstCup : 0, ranking);
    LumoPrompt& prompt = LumoPrompt::instance();
    // Only the answers that will be asked for.
    if (competition && (ranking == 5 || ranking == 6)) {
        prompt.pushAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
        if (yes)
            prompt.pushFileName(file.isEmpty() ? QString() : path(file));
        if (yes && !file.isEmpty())
            prompt.pushText(round);
    }

    Creator creator(&first, &rules, firstCup);
    QWidget parent;
    choose(creator, parent);
    creator.createDocument();
    // Put back before the first check of this function, so a failure further down leaves the right
    // binding for the tests that follow.
    bind(first, firstCup, 5);

    QStringList kinds;
    for (const LumoPrompt::Shown& s : prompt.shown())
        kinds << s.kind;
    QCOMPARE(kinds.join(QLatin1Char(' ')), asked);
    if (asked.contains(QStringLiteral("askInt"))) {
        // The number question is third, after the merge question and the file choice, hence index
        // 2. Its text has to state the rounds found in the file.
        QCOMPARE(prompt.shown().at(2).title, QStringLiteral("Cup Serie"));
        QVERIFY(prompt.shown().at(2).text.contains(QStringLiteral("<b> 4 Runden gefunden</b>")));
    }
    if (asked.startsWith(QStringLiteral("ask")))
        QCOMPARE(prompt.shown().at(0).title, QStringLiteral("Cup Serien"));
    // An expected text with "|" is a table row; without it, it is the message that has to be the
    // document's whole content.
    if (row.contains(QLatin1Char('|')))
        QVERIFY2(tableRows(creator.body).contains(row), qPrintable(tableRows(creator.body).join('\n')));
    else
        QCOMPARE(creator.body.toPlainText().trimmed(), row);
}

void TestWorldCupResults::roundTrip_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("xls") << "xls";
}

void TestWorldCupResults::roundTrip()
{
    QFETCH(QString, suffix);
    const QString file = path(QStringLiteral("series.") + suffix);
    QCOMPARE(exportWorldCup(first, firstCup, file), QStringList { QStringLiteral("new") });
    QVERIFY(QFileInfo::exists(file));

    // Another program sees the sums as formulas on each data row's own row.
    QString readable = file;
    // openpyxl cannot read the old .xls format, so that file is converted with LibreOffice first.
    // The checks after this are the same for both formats.
    if (suffix == QLatin1String("xls")) {
        readable = convertWithOffice(
            file, QStringLiteral("xlsx"), path(QStringLiteral("converted")), path(QStringLiteral("office-profile")));
        QVERIFY2(!readable.isEmpty(), "LibreOffice could not convert the workbook");
    }
    const QJsonObject book = readWorkbook(readable);
    QCOMPARE(book.value("names").toArray(), QJsonArray { "new" });
    const QJsonObject sheet = book.value("sheets").toObject().value("new").toObject();
    // The men's heading and column head are rows 1 and 2 and their data rows 3 to 5. Two rows stay
    // empty, so the pairs' heading is in row 8 and their data in rows 10 and 11.
    const QList<int> dataRows { 3, 4, 5, 10, 11 };
    const QStringList names { "Max MUSTER", "Jan NOVAK", "Tom DREI", "Anna MÜLLER / Berta SCHMIDT",
        "Clara KLEIN / Dora LANG" };
    QCOMPARE(sheet.value("1").toObject().value("A").toString(), menText);
    QCOMPARE(sheet.value("8").toObject().value("A").toString(), pairText);
    for (int i = 0; i < dataRows.size(); ++i) {
        const int r = dataRows.at(i);
        const QJsonObject cells = sheet.value(QString::number(r)).toObject();
        QCOMPARE(cells.value("B").toString(), names.at(i));
        // The formulas have to name the row they stand in. An offset by one would still look like
        // a valid sum but add up a neighbour's rounds.
        QCOMPARE(cells.value("E").toString(), QStringLiteral("=SUM(F%1:I%1)").arg(r));
        QCOMPARE(cells.value("J").toString(), QStringLiteral("=SUM(K%1:N%1)").arg(r));
    }
    // In the workbook the club keeps its plain "<": the escaping that the HTML document needs must
    // not end up in a cell.
    QCOMPARE(sheet.value("11").toObject().value("D").toString(), QStringLiteral("Rad<Kraft Ost"));
    QCOMPARE(sheet.value("5").toObject().value("K").toDouble(), 70.0);

    // Read back as the earlier rounds: the same blocks, one round found.
    Blocks blocks;
    // readResults() uses the original file, so for .xls it reads the project's own output and not
    // the converted copy.
    QCOMPARE(readResults(file, blocks, &rules), 2);
    QCOMPARE(blocks.size(), 2);
    QCOMPARE(blocks.at(0)->name, QStringLiteral("new"));
    QCOMPARE(blocks.at(0)->combinedID, kSingleMen);
    QCOMPARE(blocks.at(0)->firstRow, 2);
    QCOMPARE(blockText(*blocks.at(0)),
        QStringLiteral("Max MUSTER;GER;RV 1896 Nord;18000,0,0,0;100,0,0,0\n"
                       "Jan NOVAK;CZE;TJ Sokol Brno;17500,0,0,0;80,0,0,0\n"
                       "Tom DREI;AUT;RC Süd;17000,0,0,0;70,0,0,0"));
    QCOMPARE(blocks.at(1)->combinedID, kPairWomen);
    // Counted from 0, this is row 10 of the sheet, the first pair.
    QCOMPARE(blocks.at(1)->firstRow, 9);
    QCOMPARE(blockText(*blocks.at(1)),
        QStringLiteral("Anna MÜLLER / Berta SCHMIDT;GER;RV Nord;15000,0,0,0;100,0,0,0\n"
                       "Clara KLEIN / Dora LANG;SUI;Rad<Kraft Ost;0,0,0,0;0,0,0,0"));
}

void TestWorldCupResults::secondRound()
{
    // The first round's workbook, its sheet renamed as the organiser keeps the series.
    const QString earlier = path(QStringLiteral("earlier.xlsx"));
    LumoPrompt& prompt = LumoPrompt::instance();
    exportWorldCup(first, firstCup, earlier);
    // The sheet's name has to survive the merge: categories found in the file stay on "WC 2024",
    // and just the category that is new goes to a sheet called "new".
    QVERIFY(renameSheet(earlier, QStringLiteral("new"), QStringLiteral("WC 2024")));

    // Round 2 in a final: place 3 earns 140.
    bind(second, secondCup, 6);
    // Drops the boxes of the first export, so the question about the rounds found below belongs to
    // the second one.
    prompt.clearShown();
    const QString file = path(QStringLiteral("round2.xlsx"));
    const QStringList sheetNames = exportWorldCup(second, secondCup, file, earlier, QStringLiteral("2"));
    // Bound back before the checks begin, since a failing one would leave the test at once.
    bind(first, firstCup, 5);
    const QList<LumoPrompt::Shown> shown = prompt.shown();
    QVERIFY(std::any_of(shown.begin(), shown.end(), [](const LumoPrompt::Shown& s) {
        return s.kind == QLatin1String("askInt") && s.text.contains(QStringLiteral("<b> 1 Runden gefunden</b>"));
    }));
    QCOMPARE(sheetNames, (QStringList { QStringLiteral("WC 2024"), QStringLiteral("new") }));

    const QJsonObject book = readWorkbook(file);
    QCOMPARE(book.value("names").toArray(), (QJsonArray { "WC 2024", "new" }));
    const QJsonObject series = book.value("sheets").toObject().value("WC 2024").toObject();
    auto cells = [&](const QJsonObject& sheet, int r) { return sheet.value(QString::number(r)).toObject(); };
    // Men: Novak 80 + 200, Drei 70 + 140, Neu (new, yellow) 160, Muster absent 100.
    const QStringList men { "Jan NOVAK", "Tom DREI", "Lars NEU", "Max MUSTER" };
    // The UCI points of round 2 in the order of the standings. Novak leads with 280, then Drei
    // with 210, Neu with 160 and Muster with 100 from round 1 alone, so Neu's second place in this
    // round does not put him ahead of Drei.
    const QList<double> uci2 { 200, 140, 160, 0 };
    for (int i = 0; i < men.size(); ++i) {
        const QJsonObject row = cells(series, 3 + i);
        QCOMPARE(row.value("B").toString(), men.at(i));
        QCOMPARE(row.value("E").toString(), QStringLiteral("=SUM(F%1:I%1)").arg(3 + i));
        QCOMPARE(row.value("J").toString(), QStringLiteral("=SUM(K%1:N%1)").arg(3 + i));
        QCOMPARE(row.value("L").toDouble(), uci2.at(i));
        // Just the athlete added to an existing category has a filled name cell; those known from
        // round 1 have none.
        QCOMPARE(row.contains("B_fill"), i == 2);
    }
    QCOMPARE(cells(series, 5).value("B_fill").toString(), QStringLiteral("EAF61D"));
    QCOMPARE(cells(series, 4).value("G").toDouble(), 171.0);
    // Pairs: the riders in the other order and the club "RV-Nord 2" are the same team.
    QCOMPARE(cells(series, 9).value("A").toString(), pairText);
    QCOMPARE(cells(series, 11).value("B").toString(), QStringLiteral("Anna MÜLLER / Berta SCHMIDT"));
    QCOMPARE(cells(series, 11).value("J").toString(), QStringLiteral("=SUM(K11:N11)"));
    QCOMPARE(cells(series, 11).value("L").toDouble(), 200.0);
    QCOMPARE(cells(series, 12).value("B").toString(), QStringLiteral("Clara KLEIN / Dora LANG"));
    // The men's category was there before, so its heading is not filled. The check on the new
    // sheet's heading is the counterpart.
    QVERIFY(!cells(series, 1).contains("A_fill"));
    // The new category on its own sheet, its heading yellow.
    const QJsonObject fresh = book.value("sheets").toObject().value("new").toObject();
    QCOMPARE(cells(fresh, 1).value("A").toString(), rules.getCombinedIDText(kSingleWomen));
    QCOMPARE(cells(fresh, 1).value("A_fill").toString(), QStringLiteral("EAF61D"));
    QCOMPARE(cells(fresh, 3).value("B").toString(), QStringLiteral("Nina NEU"));
    QCOMPARE(cells(fresh, 3).value("J").toString(), QStringLiteral("=SUM(K3:N3)"));

    // And read again for round 3.
    Blocks blocks;
    // Two rounds are in the file now, so the next one is 3. Three blocks come back: men and pairs
    // from "WC 2024" and the single women from "new".
    QCOMPARE(readResults(file, blocks, &rules), 3);
    QCOMPARE(blocks.size(), 3);
    QCOMPARE(
        blockText(*blocks.at(0)).section('\n', 1, 1), QStringLiteral("Tom DREI;AUT;RC Süd;17000,17100,0,0;70,140,0,0"));
    QCOMPARE(blocks.at(2)->name, QStringLiteral("new"));
    QCOMPARE(blocks.at(2)->combinedID, kSingleWomen);
}

void TestWorldCupResults::englishColumnHead()
{
    // A column head of 8 characters or more would be read back as the first athlete.
    QTranslator english;
    // Loaded from the build directory, so the translation has to be built before the test runs.
    // The check on "Place" makes sure that it is really in use; without it the export would be in
    // German and the test would show nothing.
    QVERIFY(english.load(QStringLiteral(LUMO_BUILD_DIR "/GB/Ruvo.qm")));
    QCoreApplication::installTranslator(&english);
    QCOMPARE(QCoreApplication::translate("UciDocCreator", "Platz"), QStringLiteral("Place"));
    const QString file = path(QStringLiteral("english.xlsx"));
    exportWorldCup(first, firstCup, file);
    // Removed before the file is read and before the next check can end the test, so later code
    // gets the German texts again. The translator is also a local object that ends with this
    // function.
    QCoreApplication::removeTranslator(&english);
    Blocks blocks;
    QCOMPARE(readResults(file, blocks, &rules), 2);
    QCOMPARE(blocks.size(), 2);
    // The English column head in row 2 was passed over and the data starts below it, so the first
    // row is Max MUSTER and not the head.
    QCOMPARE(blocks.at(0)->firstRow, 2);
    QCOMPARE(blocks.at(0)->rows.at(0)->names, QStringLiteral("Max MUSTER"));
}

// The test creates widgets and needs a full application object, which this macro sets up with
// main(). The moc output is included after it because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(TestWorldCupResults)
#include "tst_worldcupresults.moc"
