// lumo-test: timeout 300
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "creatorfixture.h"
#include "documents/lizenzcontrolcreator.h"
#include "entryfixtures.h"
#include "pdftext.h"
#include "pythonoracle.h"
#include "resultsfixture.h"
#include "urlhandlerstub.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

namespace {

// Raises inherited members to public, so the tests can read the body text, the sheet names and the
// state of the details box straight from the creator instead of parsing an output file.
class Creator : public LizenzControlCreator
{
public:
    using LizenzControlCreator::body;
    using LizenzControlCreator::detailsBox;
    using LizenzControlCreator::LizenzControlCreator;
    using LizenzControlCreator::optionGroup;
    using LizenzControlCreator::sheetNames;

    // The options widget is built first because the radio buttons are looked up in the group right
    // after it; the returned widget itself is not needed. click() is used rather than setChecked()
    // so that handlers of the clicked signals run as they do for a user.
    void choose(int id)
    {
        optionsWidget(nullptr);
        optionGroup->button(id)->click();
    }
};

// Opens the workbook with openpyxl in a Python process and gets the sheet names back as a JSON
// array. A reader independent of the program's own Excel code decides whether the file is good.
QStringList sheetNamesOf(const QString& path)
{
    QString error;
    const QJsonArray a = runPythonOracle(QStringLiteral("import json,sys,openpyxl\n"
                                                        "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                                        "print(json.dumps(wb.sheetnames))\n"),
        { path }, &error)
                             .toArray();
    QStringList names;
    for (const QJsonValue& v : a)
        names << v.toString();
    // A workbook has at least one sheet, so an empty list means the script failed. Its error goes
    // to the test log, and the caller's comparison then fails on the empty list.
    if (names.isEmpty())
        qWarning() << "openpyxl:" << error;
    return names;
}

} // namespace

// The tests share one competition, filled once in initTestCase, and each builds its own Creator on
// it. noAusfaelle opens databases of its own, because the shared one holds an absent starter.
class TestLizenzControlCreator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void clubGroups_data();
    void clubGroups();
    void withoutOptionsDetailsOnAndNoTitle();
    void namesShowLiterally();
    void ausfaelleNameSheetsByFloor();
    void noAusfaelle();

private:
    QString path(const QString& name) const { return dir.filePath(name); }
    // Builds the expected spelling from the same name-format setting the program uses: "Adler,
    // Anna" or "Anna Adler". A test that fixed one order would break when the setting changes.
    QString name(const char* first, const char* last) const
    {
        return getNameFormat() ? QStringLiteral("%1, %2").arg(last, first) : QStringLiteral("%1 %2").arg(first, last);
    }
    int athlete(int club, const char* first, const char* last, const QString& licence = QString());
    int start(int club, int diszi, int number, const QList<int>& athletes, int state = 4);
    // Groups in order, each with the body text between its heading and the next heading.
    QStringList groups(const QString& text, const QStringList& clubs);

    // Declared before the databases and therefore destroyed after them, so the folder still exists
    // while db is being torn down.
    QTemporaryDir dir;
    VararazavIzidaDB db;
    ReglementDB rules;
    int cup = 0;
    QScopedPointer<UrlHandlerStub> urls;
};

// Returns the id of the new athlete for use in start(). The licence is written into the record's
// fixed-size field, so the size is passed along; it counts bytes, and "Lü-17" needs six of them
// for its five characters.
int TestLizenzControlCreator::athlete(int club, const char* first, const char* last, const QString& licence)
{
    Sportler_t a = makeSportler(club, first, last, 1);
    toUtf8Buffer(a.Lizenz, licence, sizeof(a.Lizenz));
    return db.insertSportler(&a);
}

// Returns the start number on success and 0 on failure, so a call can stand directly inside
// QVERIFY. The starter is named after its number, for example "Nr 201", which lets a test look for
// one particular start in the text. The tests treat state 6 as absent and the default 4 as
// present.
int TestLizenzControlCreator::start(int club, int diszi, int number, const QList<int>& athletes, int state)
{
    Starter_t s = makeStarter(club, diszi, 1, 1, qPrintable(QStringLiteral("Nr %1").arg(number)));
    // Ids fill the slots from index 0 upwards, and a 0 in the list leaves its slot empty: { oneil,
    // 0, zed } puts zed in slot 2 with a gap before it.
    for (int i = 0; i < athletes.size(); ++i)
        s.setSlot(i, athletes.at(i));
    return CreatorFixture::startAndScore(db, db.insertStarter(&s), cup, number, 1000, state) ? number : 0;
}

void TestLizenzControlCreator::initTestCase()
{
    QVERIFY(CreatorFixture::isolate(dir, rules));
    QVERIFY(db.open(path(QStringLiteral("competition.ldb"))));
    LumoProps::instance()->setDatabase(&db);
    cup = CreatorFixture::competition(db, QDate(2024, 6, 1));
    // Two clubs differ only in upper and lower case and must stay separate groups. The third
    // carries markup in its name, which has to appear as typed.
    const int upper = CreatorFixture::club(db, QStringLiteral("RV A"), QStringLiteral("Hessen"));
    const int lower = CreatorFixture::club(db, QStringLiteral("rv a"), QStringLiteral("Hessen"));
    const int marked = CreatorFixture::club(db, QStringLiteral("<b>A</b> <img src=x>"), QStringLiteral("Hessen"));
    const int anna = athlete(upper, "Anna", "Adler", QStringLiteral("Lü-17"));
    const int otto = athlete(upper, "Otto", "Ost");
    const int bert = athlete(lower, "Bert", "Bach");
    const int oneil = athlete(marked, "Liam", "O'Neil <i>");
    const int zed = athlete(marked, "Zora", "Zed");
    // Floor 2 first in the file: groups follow start numbers, not insertion.
    QVERIFY(start(upper, 1, 201, { otto }, 6));
    QVERIFY(start(marked, 1, 105, { oneil, 0, zed }));
    QVERIFY(start(upper, 1, 101, { anna }));
    QVERIFY(start(lower, 1, 102, { bert }));
    // The negated club id marks a start community of that club; its group is expected under the
    // heading "SG RV A", apart from the club's own starts.
    QVERIFY(start(-upper, 1, 103, { anna }));
    // Anna's second start for the same club, in another discipline. It gives her two starts under
    // one heading, which is what the count in clubGroups relies on.
    QVERIFY(start(upper, 2, 104, { anna }));
    urls.reset(new UrlHandlerStub({ QStringLiteral("file") }));
}

// Runs before every test row and drops the recorded dialogs, so that none carries over from the
// row before.
void TestLizenzControlCreator::init()
{
    LumoPrompt::instance().clearShown();
}

// Cuts the document text into one part per club. Each heading is searched only behind the previous
// one, so success also proves the order. A heading not found gives a single-element list with a
// message, which fails the caller's size check. With headings at 10 and 50 in a text of 90
// characters the parts are 10 to 49 and 50 to 89.
QStringList TestLizenzControlCreator::groups(const QString& text, const QStringList& clubs)
{
    QStringList parts;
    int from = 0;
    QList<int> at;
    for (const QString& club : clubs) {
        // The line breaks on both sides demand a whole line; without them "RV A" would also match
        // inside "SG RV A".
        const int i = text.indexOf(QStringLiteral("\n") + club + QStringLiteral("\n"), from);
        if (i < 0)
            return { QStringLiteral("missing ") + club };
        at << i;
        // Moves only past the leading line break, so the break that ends this heading can still
        // serve as the leading one of a heading on the next line.
        from = i + 1;
    }
    // The end of the text closes the last group, so the loop below can take at(i + 1) for it as
    // well.
    at << text.size();
    for (int i = 0; i < clubs.size(); ++i)
        parts << text.mid(at.at(i), at.at(i + 1) - at.at(i));
    return parts;
}

// The group column is an index into the headings that clubGroups looks for. They stand in the
// order of each group's lowest start number: 101, 102, 103, 105.
void TestLizenzControlCreator::clubGroups_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    const QString anna = name("Anna", "Adler");
    const QString otto = name("Otto", "Ost");
    // Anna starts twice for "RV A": listed once, with both starts; otto's only start there is 201.
    QTest::newRow("RV A") << 0
                          << QStringList { anna, QStringLiteral("Lü-17"), QStringLiteral("101"), QStringLiteral("104"),
                                 otto, QStringLiteral("201") }
                          << QStringList { name("Bert", "Bach"), QStringLiteral("103") };
    QTest::newRow("rv a") << 1 << QStringList { name("Bert", "Bach"), QStringLiteral("102") } << QStringList { anna };
    // The start community is a group of its own, placed by 103.
    QTest::newRow("SG RV A") << 2 << QStringList { anna, QStringLiteral("103") }
                             << QStringList { otto, QStringLiteral("101"), QStringLiteral("104") };
    // Ids 5, 0, 7: the walk stops at the empty slot.
    QTest::newRow("marked") << 3 << QStringList { QStringLiteral("105") } << QStringList { name("Zora", "Zed") };
}

void TestLizenzControlCreator::clubGroups()
{
    QFETCH(int, group);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    Creator creator(&db, &rules, cup);
    creator.optionsWidget(nullptr);
    // Start numbers appear only with the details on, and the rows look for them. The box can be
    // used only after optionsWidget() has run.
    creator.detailsBox->setChecked(true);
    QCOMPARE(creator.documentName(), QStringLiteral("Lizenzkontrolle"));
    creator.createDocument();
    const QString text = creator.body.toPlainText();
    const QStringList parts = groups(text,
        { QStringLiteral("RV A"), QStringLiteral("rv a"), QStringLiteral("SG RV A"),
            QStringLiteral("<b>A</b> <img src=x>") });
    // On a heading not found the list has one element instead of four; stopping here also keeps
    // at(group) within range.
    QVERIFY2(parts.size() == 4, qPrintable(text));
    const QString part = parts.at(group);
    for (const QString& p : present)
        QVERIFY2(part.contains(p), qPrintable(p + QStringLiteral(" in ") + part));
    for (const QString& a : absent)
        QVERIFY2(!part.contains(a), qPrintable(a + QStringLiteral(" in ") + part));
    // Anna has to appear exactly once in group 0 although she starts there with 101 and 104, once
    // in group 2 for 103, and in neither of the other groups.
    QCOMPARE(part.count(name("Anna", "Adler")), group == 0 || group == 2 ? 1 : 0);
}

// Without a call to optionsWidget() the document has no name but still lists the starts. Once the
// licence option is chosen the details are off, so the names stay and the start numbers go.
void TestLizenzControlCreator::withoutOptionsDetailsOnAndNoTitle()
{
    Creator bare(&db, &rules, cup);
    QCOMPARE(bare.documentName(), QString());
    bare.createDocument();
    QVERIFY(bare.body.toPlainText().contains(QStringLiteral("104")));

    // Details off: the athletes without their starts.
    Creator creator(&db, &rules, cup);
    creator.choose(LizenzControlCreator::OptLizenz);
    QVERIFY(!creator.detailsBox->isChecked());
    creator.createDocument();
    const QString text = creator.body.toPlainText();
    QVERIFY(text.contains(name("Anna", "Adler")));
    QVERIFY2(!text.contains(QStringLiteral("104")), qPrintable(text));
    QVERIFY(creator.sheetNames.isEmpty());
}

// Names are compared with the plain text of the body. Had they been parsed as HTML, the tags would
// have become formatting or an image and could not be found as characters.
void TestLizenzControlCreator::namesShowLiterally()
{
    Creator creator(&db, &rules, cup);
    creator.createDocument();
    const QString text = creator.body.toPlainText();
    QVERIFY2(text.contains(QStringLiteral("<b>A</b> <img src=x>")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("O'Neil <i>")));
    // The licence is stored as UTF-8.
    QVERIFY(text.contains(QStringLiteral("Lü-17")));

    // On paper as well, with the groups in place.
    const QString pdfFile = QStringLiteral(LUMO_BUILD_DIR "/tests/documents/lizenzkontrolle.pdf");
    // The PDF stays in the build folder between runs. Removing it keeps an old file from
    // satisfying the checks and spares the question whether to replace it.
    QFile::remove(pdfFile);
    LumoPrompt::instance().pushFileName(pdfFile);
    creator.pdf();
    const PdfText pdf(pdfFile);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    const QString paper = pdf.simplified();
    QVERIFY2(paper.contains(QStringLiteral("<b>A</b> <img src=x>")), qPrintable(paper));
    QVERIFY(paper.contains(QStringLiteral("SG RV A")));
}

void TestLizenzControlCreator::ausfaelleNameSheetsByFloor()
{
    Creator creator(&db, &rules, cup);
    creator.choose(LizenzControlCreator::OptAusfaelle);
    QVERIFY(creator.detailsBox->isEnabled());
    QCOMPARE(creator.documentName(), QStringLiteral("Startausfälle"));
    creator.createDocument();
    const QString text = creator.body.toPlainText();
    QVERIFY2(text.contains(QStringLiteral("Nr 201")), qPrintable(text));
    // The other starters are present, so none of them may be listed. The search uses "Nr 101" and
    // so on rather than the bare number, which could occur elsewhere in the text.
    for (int n : { 101, 102, 103, 104, 105 })
        QVERIFY(!text.contains(QStringLiteral("Nr %1").arg(n)));
    // The absent starter under its category heading.
    QVERIFY(text.contains(QStringLiteral("1er Kunst")));
    QVERIFY(text.contains(QStringLiteral("Fehlt")));

    // Only floor 2 has absent starters: its sheet is "Fläche 2".
    const QString xlsx = path(QStringLiteral("ausfaelle.xlsx"));
    // The queued name answers the file dialog that excel() opens.
    LumoPrompt::instance().pushFileName(xlsx);
    creator.excel();
    // The whole list is compared, so an additional sheet for a floor without absent starters would
    // fail here.
    QCOMPARE(sheetNamesOf(xlsx), QStringList { QStringLiteral("Fläche 2") });
}

// Covers the two documents that hold just a message. The whole body is compared, so no heading or
// empty table may stand beside the sentence.
void TestLizenzControlCreator::noAusfaelle()
{
    VararazavIzidaDB other;
    QVERIFY(other.open(path(QStringLiteral("none.ldb"))));
    const int id = CreatorFixture::competition(other, QDate(2024, 6, 1));
    const int club = CreatorFixture::club(other, QStringLiteral("RV Nord"), QStringLiteral("Hessen"));
    Starter_t s = makeStarter(club, 1, 1, 1, "Nr 101");
    QVERIFY(CreatorFixture::startAndScore(other, other.insertStarter(&s), id, 101, 1000));
    Creator creator(&other, &rules, id);
    creator.choose(LizenzControlCreator::OptAusfaelle);
    creator.createDocument();
    QCOMPARE(creator.body.toPlainText(), QStringLiteral("z.Z liegen keine Startausfälle vor."));

    // A competition without starters cannot be checked.
    VararazavIzidaDB bare;
    QVERIFY(bare.open(path(QStringLiteral("bare.ldb"))));
    Creator empty(&bare, &rules, CreatorFixture::competition(bare, QDate(2024, 6, 1)));
    empty.createDocument();
    QCOMPARE(empty.body.toPlainText(), QStringLiteral("Die Ergebnisliste konnte nicht gelesen werden."));
    // The databases opened above end with this function, so LumoProps is left pointing at the
    // member db, which outlives them.
    LumoProps::instance()->setDatabase(&db);
}

QTEST_MAIN(TestLizenzControlCreator)
#include "tst_lizenzcontrolcreator.moc"
