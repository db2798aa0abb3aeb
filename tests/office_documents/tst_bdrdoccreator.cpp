// lumo-test: timeout 300
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "creatorfixture.h"
#include "entryfixtures.h"
#include "failingtarget.h"
#include "office_documents/bdrdoccreator.h"
#include "pdftext.h"
#include "pythonoracle.h"
#include "scoring/startergebnislist.h"
#include "urlhandlerstub.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <functional>

namespace {

// Opens up the members the tests read and adds a hook to createDocument(). The override is
// virtual, so an export started with excel() also reaches the hook; failureBoxNamesTheCause()
// depends on that.
class Creator : public BdrDocCreator
{
public:
    using BdrDocCreator::BdrDocCreator;
    using BdrDocCreator::body;
    using BdrDocCreator::optionGroup;
    using BdrDocCreator::orientation;

    void createDocument() override
    {
        // The base class builds the document first, so the hook cannot disturb its content. An
        // empty std::function throws when called, hence the check.
        BdrDocCreator::createDocument();
        if (afterCreate)
            afterCreate();
    }
    // A step right after the document is made, before its file is written.
    std::function<void()> afterCreate;
};

// The expected header row in its exact order. column() turns a name into its position here, and
// pairGivesTwoRows() cuts runs of neighbouring columns, so a reordered entry changes what those
// slices cover.
const QStringList heads { "Hauptversion", "Nebenversion", "Wettbewerbsname", "Wettbewerbsdatum", "Platzierung",
    "Startername", "Vereinsname", "LV", "Disziplin", "Ausgefahren", "Qualifikationspunkte", "IstQualifiziert",
    "IstLVMeister", "IstSportgemeinschaft", "Name", "Vorname", "Geburtsjahr", "UCI-Id", "AusgefahreneBezirk" };

} // namespace

// Fills one competition in a scratch database, exports it once in initTestCase() and keeps the
// rows and message boxes for the tests to compare. Most tests only read that stored export; those
// that need another setting, output or failure run their own against the same database. Such a
// test must put back whatever it changes there. Dialogs are answered by texts queued in LumoPrompt
// beforehand, which also records what was shown.
class TestBdrDocCreator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void headsOrderAndCommonColumns();
    void perRider_data();
    void perRider();
    void pairGivesTwoRows();
    void closingBoxNamesAttestAboveThreshold();
    void noQualificationCancelledChoice();
    void noCompetition();
    void bothSexesOneAfterTheOther();
    void optionsAndPaper();
    void failureBoxNamesTheCause_data();
    void failureBoxNamesTheCause();

private:
    int rider(int club, const char* last, int year, const char* licence = "", int sex = 1);
    // A sheet on the start list; state 4 scores aufgestellt - abzug, 5 "Attest", 6 "Fehlt", 0 no result.
    int sheet(int club, int diszi, int sex, int ak, const char* name, const QList<int>& riders, int aufgestellt,
        int state = 4, int abzug = 0);
    // Exports the table with the association answered by lv (null: cancelled); its rows, heads first.
    QList<QStringList> exportTable(const QString& lv);
    QStringList row(const QString& lastName) const;
    // Gives -1 for a name missing from heads; at() must not be called with that.
    int column(const char* head) const { return heads.indexOf(QLatin1String(head)); }

    // Declared before db because members are destroyed in reverse order: the database object goes
    // first, then the directory holding its file.
    QTemporaryDir dir;
    VararazavIzidaDB db;
    ReglementDB rules;
    int cup = 0;
    // Raised before each use in sheet(), so the first start gets number 101.
    int startNr = 100;
    QList<QStringList> table; // the export with quali on and "Hessen"
    QList<LumoPrompt::Shown> boxes; // what that export showed
    QScopedPointer<UrlHandlerStub> urls;
};

// Returns the id from insertSportler() for use in a sheet's rider slots. The first name is derived
// from the last name ("V-Drei" for "Drei"), which lets a test check both cells of a row against
// each other.
int TestBdrDocCreator::rider(int club, const char* last, int year, const char* licence, int sex)
{
    Sportler_t a = makeSportler(club, "Vor", last, sex);
    a.Jahrgang = year;
    toUtf8Buffer(a.Lizenz, QString::fromLatin1(licence), sizeof(a.Lizenz));
    toUtf8Buffer(a.Vorname, QStringLiteral("V-") + QLatin1String(last), sizeof(a.Vorname));
    return db.insertSportler(&a);
}

// Returns the starter's id, or 0 if a later step fails, so a call can stand directly inside
// QVERIFY. Points are in hundredths: 5000 submitted with 1500 deducted comes out as 35,00. A
// negative club marks a starting community.
int TestBdrDocCreator::sheet(int club, int diszi, int sex, int ak, const char* name, const QList<int>& riders,
    int aufgestellt, int state, int abzug)
{
    Starter_t s = makeStarter(club, diszi, sex, ak, name);
    s.aufgestellt = uint16_t(aufgestellt);
    for (int i = 0; i < riders.size(); ++i)
        s.setSlot(i, riders.at(i));
    const int id = db.insertStarter(&s);
    ++startNr;
    // State 0 gets a start list entry only and never reaches the scoring, which is how "Offen"
    // ends up with an empty result cell.
    if (state == 0) {
        StartlistEntry_t e { id, startNr };
        return id > 0 && db.insertStartlist(&e) ? id : 0;
    }
    return CreatorFixture::startAndScore(db, id, cup, startNr, 1000, state, abzug) ? id : 0;
}

void TestBdrDocCreator::initTestCase()
{
    QVERIFY(CreatorFixture::isolate(dir, rules));
    QVERIFY(db.open(dir.filePath(QStringLiteral("competition.ldb"))));
    LumoProps::instance()->setDatabase(&db);
    urls.reset(new UrlHandlerStub({ QStringLiteral("file") }));
    cup = CreatorFixture::competition(db, QDate(2024, 5, 11));
    const int nord = CreatorFixture::club(db, QStringLiteral("RV Nord"), QStringLiteral("Hessen"));
    const int marked = CreatorFixture::club(db, QStringLiteral("<b>RSV</b> <i>Kunst</i>"), QStringLiteral("Hessen"));

    // 1er male, age class 5 with the younger ones: ranked together by result.
    QVERIFY(sheet(nord, 1, 1, 5, "Fuenf", { rider(nord, "Fuenf", 2009) }, 5000, 4, 1500));
    // These three go in with the worst result first (35,00, 40,00, 45,00), so the expected order
    // Eins, Drei, Fuenf cannot come from insertion order.
    QVERIFY(sheet(nord, 1, 1, 3, "Drei", { rider(nord, "Drei", 2012) }, 5000, 4, 1000));
    QVERIFY(sheet(nord, 1, 1, 1, "Eins", { rider(nord, "Eins", 2016) }, 5000, 4, 500));
    // 1er male 6, a starting community, threshold 16.06.
    QVERIFY(sheet(-nord, 1, 1, 6, "Sechs", { rider(nord, "Sechs", 2007) }, 5000, 4, 3000));
    // 1er female 6: nobody scored, so nobody is champion.
    QVERIFY(sheet(nord, 1, 2, 6, "Offen", { rider(nord, "Offen", 2007, "", 2) }, 5000, 0));
    // Submitted 50,00 but absent: the place comes after "Krank", and the closing box must name
    // this starter.
    QVERIFY(sheet(nord, 1, 2, 6, "Weg", { rider(nord, "Weg", 2007, "", 2) }, 5000, 6));
    // Submitted only 10,00, yet expected ahead of "Weg" with 50,00: a certificate ranks before an
    // absence whatever was submitted.
    QVERIFY(sheet(nord, 1, 2, 6, "Krank", { rider(nord, "Krank", 2007, "", 2) }, 1000, 5));
    // 1er male 7: a tie for the best result.
    QVERIFY(sheet(nord, 1, 1, 7, "TieA", { rider(nord, "TieA", 1990) }, 5000, 4, 2500));
    // Both reach 5000 - 2500 = 25,00, but they are expected on places 1 and 2, with just the first
    // as champion.
    QVERIFY(sheet(nord, 1, 1, 7, "TieB", { rider(nord, "TieB", 1991) }, 5000, 4, 2500));
    // ... and a guest out of competition with a better one.
    const int guest = sheet(nord, 1, 1, 7, "Gast", { rider(nord, "Gast", 1992) }, 5000, 4, 2000);
    // Checked before insertOOC(), which needs a real starter id.
    QVERIFY(guest);
    db.insertOOC(cup, guest);
    // 1er female 7 against 30.00: on it, just below, and two certificates above and on it.
    QVERIFY(sheet(nord, 1, 2, 7, "Knapp", { rider(nord, "Knapp", 1995, "", 2) }, 5000, 4, 2001));
    // The sheet's name carries markup while the rider's last name is plain "Hoch", so row() can
    // still find it and the closing box has something to escape.
    QVERIFY(sheet(nord, 1, 2, 7, "<i>Hoch</i>", { rider(nord, "Hoch", 1995, "", 2) }, 3500, 5));
    QVERIFY(sheet(nord, 1, 2, 7, "Genau", { rider(nord, "Genau", 1995, "", 2) }, 3000, 5));
    QVERIFY(sheet(nord, 1, 2, 7, "Gleich", { rider(nord, "Gleich", 1995, "", 2) }, 5000, 4, 2000));
    // 2er female 7: a pair from a club whose name looks like markup.
    QVERIFY(sheet(marked, 2, 2, 7, "<i>Paar</i>",
        { rider(marked, "PaarA", 2001, "10011112222", 2), rider(marked, "PaarB", 2002, "10033334444", 2) }, 5000, 4,
        0));

    // The flag and the thresholds must be set before the export below, whose rows show them. Rows
    // of 1er female 6, 1er male 7 and 2er female 7 are expected with 30,00 although no value is
    // set for them here.
    QVERIFY(setQualiWettkampf(true));
    QVERIFY(setQualiPoints(makeCombinedID(1, 1, 4), 25.0));
    QVERIFY(setQualiPoints(makeCombinedID(1, 1, 5), 20.0)); // not offered: age class 4's counts
    // 16.06 has no exact binary value, so the expected cell "16,06" notices a conversion that cuts
    // off instead of rounding.
    QVERIFY(setQualiPoints(makeCombinedID(1, 1, 6), 16.06));
    QVERIFY(setQualiPoints(makeCombinedID(1, 2, 7), 30.0));
    LumoPrompt::instance().clearShown();
    table = exportTable(QStringLiteral("Hessen"));
    // Kept in a member because init() empties the recorder before each test. The file dialog is
    // left out, which leaves the association's question and the closing box.
    for (const LumoPrompt::Shown& box : LumoPrompt::instance().shown())
        if (box.kind != QLatin1String("fileDialog"))
            boxes << box;
    // A failure here makes Qt Test skip all test functions, so they may call table.first() without
    // a check of their own.
    QVERIFY(!table.isEmpty());
}

void TestBdrDocCreator::init()
{
    LumoPrompt::instance().clearShown();
}

// Each call writes to a new file name, so no export meets the workbook of an earlier one. Both
// answers have to be queued before excel(), which runs through its dialogs within that one call.
// The rows are then read back from the written file, not taken from the creator.
QList<QStringList> TestBdrDocCreator::exportTable(const QString& lv)
{
    static int n = 0;
    const QString path = dir.filePath(QStringLiteral("bdr%1.xlsx").arg(++n));
    Creator creator(&db, &rules, cup);
    LumoPrompt::instance().pushFileName(path);
    LumoPrompt::instance().pushText(lv);
    creator.excel();
    return workbookRows(path);
}

// Returns the first row with this last name, or an empty list if there is none. Callers that use
// at() on the result rely on the rider being in the table. A pair is found through either rider,
// since each has a row.
QStringList TestBdrDocCreator::row(const QString& lastName) const
{
    for (const QStringList& r : table)
        if (r.value(column("Name")) == lastName)
            return r;
    return {};
}

void TestBdrDocCreator::headsOrderAndCommonColumns()
{
    QCOMPARE(table.first(), heads);
    // Age class 5, 6, 7; within each discipline then sex; within a category by result.
    QStringList order;
    // "Gast" is expected behind both ties despite the better result, 30,00 against 25,00, because
    // the start is out of competition.
    for (const QStringList& r : table.mid(1))
        order << r.value(column("Name"));
    QCOMPARE(order,
        QStringList({ "Eins", "Drei", "Fuenf", "Sechs", "Krank", "Weg", "Offen", "TieA", "TieB", "Gast", "Gleich",
            "Knapp", "Hoch", "Genau", "PaarA", "PaarB" }));
    for (const QStringList& r : table.mid(1)) {
        // The width is compared first: QCOMPARE leaves the function on a mismatch, so the at()
        // calls below stay within the row.
        QCOMPARE(r.size(), heads.size());
        QCOMPARE(r.mid(0, 4), QStringList({ "1", "1", "Cup 2024", "11.05.2024" }));
        QCOMPARE(r.at(column("LV")), QStringLiteral("Hessen"));
        QCOMPARE(r.at(column("Vorname")), QStringLiteral("V-") + r.at(column("Name")));
        QCOMPARE(r.at(column("AusgefahreneBezirk")), QString());
    }
    // Each starter's own category text, also where the classes are ranked together.
    QCOMPARE(row("Drei").at(column("Disziplin")), QStringLiteral("1er Kunst Schüler B"));
    QCOMPARE(row("Fuenf").at(column("Disziplin")), QStringLiteral("1er Kunst Jugend männlich"));
    QCOMPARE(row("Eins").at(column("Vereinsname")), QStringLiteral("RV Nord"));
}

void TestBdrDocCreator::perRider_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("cells"); // Platzierung, Ausgefahren, Qualifikationspunkte, IstQualifiziert,
                                            // IstLVMeister, IstSportgemeinschaft
    // Age class 5 is not offered: its threshold is age class 4's.
    QTest::newRow("class 1 best of 5") << "Eins" << QStringList { "1", "45,00", "25,00", "Ja", "Ja", "Nein" };
    // Eins, Drei and Fuenf share one ranking, so places run 1 to 3 across age classes and only the
    // best is champion. A threshold of 20,00 in the "Fuenf" row would mean age class 5's own value
    // had been used.
    QTest::newRow("class 3") << "Drei" << QStringList { "2", "40,00", "25,00", "Ja", "Nein", "Nein" };
    QTest::newRow("class 5") << "Fuenf" << QStringList { "3", "35,00", "25,00", "Ja", "Nein", "Nein" };
    QTest::newRow("16.06 stays") << "Sechs" << QStringList { "1", "20,00", "16,06", "Ja", "Ja", "Ja" };
    QTest::newRow("attest first, no champion")
        << "Krank" << QStringList { "1", "Attest", "30,00", "Nein", "Nein", "Nein" };
    QTest::newRow("fehlt") << "Weg" << QStringList { "2", "Fehlt", "30,00", "Nein", "Nein", "Nein" };
    QTest::newRow("not scored") << "Offen" << QStringList { "3", "", "30,00", "Nein", "Nein", "Nein" };
    // Champion without being qualified: 25,00 lies below 30,00, so the two columns are decided
    // independently.
    QTest::newRow("tie: first is champion") << "TieA" << QStringList { "1", "25,00", "30,00", "Nein", "Ja", "Nein" };
    QTest::newRow("tie: second is not") << "TieB" << QStringList { "2", "25,00", "30,00", "Nein", "Nein", "Nein" };
    // Above the threshold, but a start out of competition takes no place and qualifies for nothing.
    QTest::newRow("out of competition, best result")
        << "Gast" << QStringList { "AK", "30,00", "30,00", "Nein", "Nein", "Nein" };
    // Reaching the threshold is enough: 5000 - 2000 gives exactly 30,00 and "Ja", while one
    // hundredth less in the next row gives "Nein".
    QTest::newRow("30,00 at 30,00") << "Gleich" << QStringList { "1", "30,00", "30,00", "Ja", "Ja", "Nein" };
    QTest::newRow("29,99 at 30,00") << "Knapp" << QStringList { "2", "29,99", "30,00", "Nein", "Nein", "Nein" };
    QTest::newRow("attest") << "Hoch" << QStringList { "3", "Attest", "30,00", "Nein", "Nein", "Nein" };
}

void TestBdrDocCreator::perRider()
{
    QFETCH(QString, name);
    QFETCH(QStringList, cells);
    const QStringList r = row(name);
    QVERIFY2(!r.isEmpty(), qPrintable(name));
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE(
        (QStringList { r.at(column("Platzierung")), r.at(column("Ausgefahren")), r.at(column("Qualifikationspunkte")),
            r.at(column("IstQualifiziert")), r.at(column("IstLVMeister")), r.at(column("IstSportgemeinschaft")) }),
        cells);
}

void TestBdrDocCreator::pairGivesTwoRows()
{
    const QStringList a = row(QStringLiteral("PaarA"));
    const QStringList b = row(QStringLiteral("PaarB"));
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    // The same start: everything but the rider's own four columns.
    QCOMPARE(a.mid(0, column("Name")), b.mid(0, column("Name")));
    QCOMPARE(a.at(column("Startername")), QStringLiteral("<i>Paar</i>"));
    QCOMPARE(a.at(column("Vereinsname")), QStringLiteral("<b>RSV</b> <i>Kunst</i>"));
    // Place, then the four columns from Ausgefahren to IstLVMeister. With nothing deducted the
    // pair keeps its 50,00, which is above 30,00.
    QCOMPARE(a.mid(column("Platzierung"), 1) + a.mid(column("Ausgefahren"), 4),
        QStringList({ "1", "50,00", "30,00", "Ja", "Ja" }));
    QCOMPARE(a.mid(column("Name"), 4), QStringList({ "PaarA", "V-PaarA", "2001", "10011112222" }));
    QCOMPARE(b.mid(column("Name"), 4), QStringList({ "PaarB", "V-PaarB", "2002", "10033334444" }));
}

void TestBdrDocCreator::closingBoxNamesAttestAboveThreshold()
{
    // A qualification: the association's question, then the closing box, nothing else.
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.at(0).kind, QStringLiteral("askItem"));
    QCOMPARE(boxes.at(0).title, QStringLiteral("LV Auswahl"));
    QCOMPARE(boxes.at(0).buttons, BdrDocCreator::landesverbaende());
    QCOMPARE(boxes.at(0).buttons.size(), 17);
    QCOMPARE(boxes.at(0).buttons.first(), QStringLiteral("Baden"));
    const LumoPrompt::Shown& closing = boxes.at(1);
    QCOMPARE(closing.kind, QStringLiteral("inform"));
    QCOMPARE(closing.title, QStringLiteral("BDR Dokumente"));
    // Submitted points above the threshold are listed ("Fehlt" 50,00 over 30,00, "Attest" 35,00 with its
    // name as text); "Attest" on it (30,00) or under it (10,00) is not.
    QVERIFY2(closing.text.contains(QStringLiteral("<ul><li>Weg</li><li>&lt;i&gt;Hoch&lt;/i&gt;</li></ul>")),
        qPrintable(closing.text));
    QVERIFY(closing.text.startsWith(QStringLiteral("Folgende Starter sind mit <b>Attest/Fehlt</b>")));
    QVERIFY(closing.text.endsWith(QStringLiteral("<b>Bitte prüfen Sie dies und ergänzen ggf. das Ergebnis!</b>")));
}

void TestBdrDocCreator::noQualificationCancelledChoice()
{
    // The flag lives beyond this test, so it is restored right after the export. A failing
    // QCOMPARE returns at once and would otherwise leave it off for the tests that follow.
    QVERIFY(setQualiWettkampf(false));
    const QList<QStringList> rows = exportTable(QString());
    QVERIFY(setQualiWettkampf(true));
    // Without the flag the same riders are listed; only the qualification cells become empty. The
    // cancelled question falls back to "Baden", the first association offered.
    QCOMPARE(rows.size(), table.size());
    for (const QStringList& r : rows.mid(1)) {
        QCOMPARE(r.at(column("LV")), QStringLiteral("Baden"));
        QCOMPARE(r.at(column("Qualifikationspunkte")), QString());
        QCOMPARE(r.at(column("IstQualifiziert")), QString());
    }
    // The notice first, the question, and no closing box: without thresholds nobody could have qualified.
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QStringList kinds;
    for (const LumoPrompt::Shown& s : shown)
        kinds << s.kind;
    // Confirming the three kinds first also makes shown.at(1) valid below.
    QCOMPARE(kinds, QStringList({ "fileDialog", "inform", "askItem" }));
    QVERIFY(shown.at(1).text.startsWith(
        QStringLiteral("Der Wettkampf ist nicht als <b>Qualifikation</b> gekennzeichnet!")));
}

void TestBdrDocCreator::noCompetition()
{
    // The fixture creates a single competition, so the next id has none. createDocument() must
    // then leave just the notice in the body and ask nothing.
    Creator creator(&db, &rules, cup + 1);
    creator.createDocument();
    QCOMPARE(creator.body.toPlainText(), QStringLiteral("Es ist noch kein Wettkampf definiert."));
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
}

// Men come before women, each group in its own ranking, although both are asked for in one call.
// The names are the starters' raw texts, markup included.
void TestBdrDocCreator::bothSexesOneAfterTheOther()
{
    StartErgebnisList list;
    QVERIFY(BdrDocCreator::getBdrErgebnisListe(&db, list, cup, 1, 7, 0));
    QStringList names;
    for (const StartErgebnisList_t* e : qAsConst(list))
        names << QString::fromUtf8(e->WbName);
    QCOMPARE(names, QStringList({ "TieA", "TieB", "Gast", "Gleich", "Knapp", "<i>Hoch</i>", "Genau" }));
    // The list still holds the seven entries from above. No 2er start exists in age class 5, so
    // the call must succeed and leave the list empty: true does not mean that something was found.
    QVERIFY(BdrDocCreator::getBdrErgebnisListe(&db, list, cup, 2, 5, 1));
    QVERIFY(list.isEmpty());
}

void TestBdrDocCreator::optionsAndPaper()
{
    Creator creator(&db, &rules, cup);
    // Has to be asked before optionsWidget(): once the options exist, the name follows the checked
    // button.
    QCOMPARE(creator.documentName(), QStringLiteral("BDR"));
    QCOMPARE(creator.supportedOutputs(), int(LumoDocCreator::OutputExcel));
    QWidget* options = creator.optionsWidget(nullptr);
    // A second call must hand back the same widget, not build another one. It was made without a
    // parent, so this test deletes it at the end.
    QCOMPARE(creator.optionsWidget(nullptr), options);
    QCOMPARE(creator.optionGroup->checkedId(), 1);
    QCOMPARE(creator.optionGroup->checkedButton()->text(), QStringLiteral("Ergebnisse LV-Meisterschaft"));
    QCOMPARE(creator.documentName(), QStringLiteral("Ergebnisse LV-Meisterschaft"));

    // The table on landscape paper, names as they stand.
    const QString pdfFile = QStringLiteral(LUMO_BUILD_DIR "/tests/office_documents/bdr.pdf");
    // This path is fixed and survives between runs, so a PDF left by an earlier run must not be
    // able to satisfy the checks below.
    QFile::remove(pdfFile);
    LumoPrompt::instance().pushFileName(pdfFile);
    LumoPrompt::instance().pushText(QStringLiteral("Thüringen"));
    creator.pdf();
    QCOMPARE(creator.orientation, 1);
    const PdfText pdf(pdfFile);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    const QString paper = pdf.simplified();
    // Narrow columns break the words, the markup stays text.
    QVERIFY2(paper.contains(QStringLiteral("<i>Pa")) && paper.contains(QStringLiteral("<b>RS")), qPrintable(paper));
    QVERIFY(paper.contains(QStringLiteral("Thürin")));
    delete options;
}

void TestBdrDocCreator::failureBoxNamesTheCause_data()
{
    // Supplies the rows, including the diskFull column that the test fetches.
    FailingTarget::addRows();
}

// The federation's workbook on a full disk or under a file-size limit: the one failure box says why,
// the earlier workbook stays.
void TestBdrDocCreator::failureBoxNamesTheCause()
{
    QFETCH(bool, diskFull);
    // Each data row works in a place named after its tag, so the two kinds of failure do not share
    // files.
    FailingTarget target(dir.filePath(QTest::currentDataTag()), QStringLiteral("bdr.xlsx"), diskFull);
    // Where the failure cannot be set up on this machine, the test is skipped with the reason and
    // not counted as failed.
    if (!target.ready())
        QSKIP(qPrintable(target.error));
    Creator creator(&db, &rules, cup);
    // The limit starts only once the document is built, so the failure strikes while the file is
    // written. Capturing by reference works because target is declared before creator and outlives
    // it.
    creator.afterCreate = [&target] { target.limit(); };
    LumoPrompt::instance().pushFileName(target.path());
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    LumoPrompt::instance().pushText(QStringLiteral("Hessen"));
    creator.excel();
    // Lifted before the first check, since a failing comparison leaves the function immediately.
    target.unlimit();

    QStringList critical;
    for (const LumoPrompt::Shown& box : LumoPrompt::instance().shown())
        if (box.kind == QLatin1String("critical"))
            critical << box.text;
    // Comparing the whole list demands exactly one critical box, whose text carries both the path
    // and the cause.
    QCOMPARE(critical,
        QStringList(
            QStringLiteral("Die Daten %1 konnten nicht erstellt werden!<br>%2").arg(target.path(), target.reason())));
    QVERIFY(target.unchanged());
    // A failed export must not go on to open the file; the stub registered for "file" addresses
    // would have recorded that.
    QVERIFY(!urls->opened.contains(QUrl::fromLocalFile(target.path())));
}

QTEST_MAIN(TestBdrDocCreator)
#include "tst_bdrdoccreator.moc"
