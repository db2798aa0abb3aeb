// lumo-test: timeout 300
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "creatorfixture.h"
#include "documents/ergebnislistcreator.h"
#include "documents/presentdisziselector.h"
#include "documents/presentfederationselector.h"
#include "documents/timefilter.h"
#include "entryfixtures.h"
#include "frame/lumocombobox.h"
#include "pdftext.h"
#include "pythonoracle.h"
#include "reglementfixture.h"
#include "resultsfixture.h"
#include "urlhandlerstub.h"

#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>
#include <cstring>

namespace {

// Drives the result list creator from its option widgets to the files it writes. Creator exposes
// the inherited members that the tests set and read. build() fills a database with starters, and
// each test then makes a Creator, calls optionsWidget(), changes options and reads the list
// through numbers(), or writes a file that is read back from outside. The database db is built
// once and shared by several tests. Each call of build() overwrites cup, so the later tests on db
// rely on every new database giving its competition the same id.
class Creator : public ErgebnislistCreator
{
public:
    using ErgebnislistCreator::body;
    using ErgebnislistCreator::disziSelector;
    using ErgebnislistCreator::ErgebnislistCreator;
    using ErgebnislistCreator::federationSelector;
    using ErgebnislistCreator::liste;
    using ErgebnislistCreator::timefilter;

    // The text must equal the label exactly; nullptr comes back when no box has it. The boxes
    // exist only after optionsWidget() has run.
    QCheckBox* checkBox(const QString& text)
    {
        for (QCheckBox* box : options->findChildren<QCheckBox*>())
            if (box->text() == text)
                return box;
        return nullptr;
    }
    // Entries with number 0 are category headings and are left out. Sorting as text gives numeric
    // order only because the numbers used here have three digits. It also hides the order of the
    // list, so comparisons with this string check who is listed, not the ranking.
    QString numbers()
    {
        QStringList parts;
        for (const StartErgebnisList_t* e : qAsConst(liste))
            if (e->Startnummer > 0)
                parts << QString::number(e->Startnummer);
        parts.sort();
        return parts.join(QLatin1Char(' '));
    }
};

// What another program reads of a written file: sheet names (workbooks) and all text.
QJsonObject readBack(const QString& path)
{
    QString error;
    // The script picks its reader by file ending. In an odt each tag becomes a space, so that
    // words of neighbouring elements do not run together. Html and rtf fall to the last branch and
    // are returned with their markup, undecodable bytes replaced. Names stay empty for anything
    // but a workbook.
    const QJsonValue v = runPythonOracle(
        QStringLiteral("import json,sys,re,zipfile,csv\n"
                       "p = sys.argv[1]; names = []; text = ''\n"
                       "if p.endswith('.xlsx'):\n"
                       "    import openpyxl\n"
                       "    wb = openpyxl.load_workbook(p)\n"
                       "    names = wb.sheetnames\n"
                       "    text = ' '.join(str(c.value) for ws in wb.worksheets for r in ws.iter_rows() for c in r)\n"
                       "elif p.endswith('.xls'):\n"
                       "    import xlrd\n"
                       "    wb = xlrd.open_workbook(p)\n"
                       "    names = wb.sheet_names()\n"
                       "    text = ' '.join(str(s.cell_value(r, c)) for s in wb.sheets() for r in range(s.nrows) "
                       "for c in range(s.ncols))\n"
                       "elif p.endswith('.csv'):\n"
                       "    with open(p, newline='', encoding='utf-8') as f:\n"
                       "        text = ' '.join(' '.join(r) for r in csv.reader(f, delimiter=';'))\n"
                       "elif p.endswith('.odt'):\n"
                       "    text = re.sub('<[^>]*>', ' ', zipfile.ZipFile(p).read('content.xml').decode('utf-8'))\n"
                       "else:\n"
                       "    text = open(p, encoding='utf-8', errors='replace').read()\n"
                       "print(json.dumps({'names': names, 'text': text}))\n"),
        { path }, &error);
    // When the script fails, toObject() gives an empty object. The caller then finds no text and
    // fails at its first starter, with the Python error in the log.
    if (!v.isObject())
        qWarning() << "python:" << error;
    return v.toObject();
}

// Seconds since midnight, turned into a QTime with addSecs(): 9 * 3600 = 32400 is 09:00.
const int kWindowFrom = 9 * 3600;
const int kWindowTo = 12 * 3600;

} // namespace

// QtTest runs the private slots in the order declared: initTestCase() once, init() before each
// test row. A slot ending in _data supplies the rows of the one it is named after.
class TestErgebnislistCreator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void timeWindow_data();
    void timeWindow();
    void singleCategoryIsNotFiltered();
    void onlyTheCheckedFederation();
    void beforeItsOptionsAndUnreadable();
    void oneListThroughEveryOutput_data();
    void oneListThroughEveryOutput();
    void startCommunityPrintedWhole();

private:
    QString path(const QString& name) const { return dir.filePath(name); }
    // 101, 102: one category (club "RV Nord", Hessen); 103, 104: another (RC Süd, Bayern);
    // 105: a third. Judged at the given local times on that day; a trailing F or A: "Fehlt",
    // "Attest".
    bool build(VararazavIzidaDB& target, const QString& file, const QDate& day, const QStringList& times);

    // Members are destroyed in reverse order, so the folder is removed only after db, whose file
    // lies in it, is gone.
    QTemporaryDir dir;
    VararazavIzidaDB db;
    ReglementDB rules;
    int cup = 0;
    QScopedPointer<UrlHandlerStub> urls;
};

bool TestErgebnislistCreator::build(
    VararazavIzidaDB& target, const QString& file, const QDate& day, const QStringList& times)
{
    if (!target.open(file))
        return false;
    // Must come before the starters, who are entered for this competition.
    cup = CreatorFixture::competition(target, day);
    const int nord = CreatorFixture::club(target, QStringLiteral("RV Nord"), QStringLiteral("Hessen"));
    const int sued = CreatorFixture::club(target, QStringLiteral("RC Süd"), QStringLiteral("Bayern"));
    for (int i = 0; i < times.size(); ++i) {
        const int n = 101 + i;
        // Integer division pairs the starters: i = 0 and 1 give 0, 2 and 3 give 1, 4 gives 2. A
        // seventh time would give 3, which the conditions below treat like category 0.
        const int category = i / 2; // 101/102, 103/104, 105
        Starter_t s = makeStarter(category == 1 ? sued : nord, category == 2 ? 2 : 1, category == 1 ? 2 : 1,
            category == 1 ? 2 : 1, qPrintable(QStringLiteral("Nr %1").arg(n)));
        s.aufgestellt = 10000;
        QString t = times.at(i);
        // State 4 is a normal judged start. The suffix selects another state and has to be cut off
        // before parsing: "10:30:00A" becomes state 5 and "10:30:00".
        int state = 4;
        if (t.endsWith(QLatin1Char('F')))
            state = 6;
        else if (t.endsWith(QLatin1Char('A')))
            state = 5;
        if (state != 4)
            t.chop(1);
        // The conversion uses the zone rules in force on that day, so the stored seconds differ
        // between summer and winter for the same wall time. The cast to 32 bits holds for days up
        // to January 2038.
        const QDateTime at(day, QTime::fromString(t, QStringLiteral("hh:mm:ss")), Qt::LocalTime);
        if (!CreatorFixture::startAndScore(target, target.insertStarter(&s), cup, n, qint32(at.toSecsSinceEpoch()),
                state, 5000 + 100 * i, QStringLiteral("Olga Obfrau")))
            return false;
    }
    return true;
}

void TestErgebnislistCreator::initTestCase()
{
    QVERIFY(CreatorFixture::isolate(dir, rules));
    // Only 104, at 14:00, is judged after 13:00. singleCategoryIsNotFiltered() depends on that.
    QVERIFY2(build(db, path(QStringLiteral("competition.ldb")), QDate(2024, 6, 1),
                 { "10:00:00", "11:00:00", "10:30:00", "14:00:00", "09:15:00" }),
        qPrintable(db.lastError));
    LumoProps::instance()->setDatabase(&db);
    urls.reset(new UrlHandlerStub({ QStringLiteral("file") }));
}

void TestErgebnislistCreator::init()
{
    LumoPrompt::instance().clearShown();
}

void TestErgebnislistCreator::timeWindow_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QStringList>("times");
    // The window keeps or drops whole categories: one starter judged inside it is enough. In the
    // first row 101 at 09:30 keeps 102 at 16:00, while 103 and 104, both after 12:00, go together.
    QTest::addColumn<QString>("kept");

    // Summer time: 09:30 local is 07:30 UTC, 12:30 local 10:30 UTC; a fixed offset gets both wrong.
    QTest::newRow("afternoon category removed, summer")
        << QDate(2024, 6, 1) << QStringList { "09:30:00", "16:00:00", "12:30:00", "15:00:00", "11:00:00" }
        << "101 102 105";
    // 104 at 08:59 is one minute too early and 103 at 12:30 too late, so their category goes.
    QTest::newRow("one at 11:59 keeps its category, winter")
        << QDate(2024, 1, 13) << QStringList { "11:59:00", "16:00:00", "12:30:00", "08:59:00", "13:00:00" }
        << "101 102";
    // The upper bound is inclusive to the second: 101 at 12:00:00 is inside, and 102, one second
    // later, stays only because of 101.
    QTest::newRow("the end of the window counts")
        << QDate(2024, 1, 13) << QStringList { "12:00:00", "12:00:01", "12:00:01", "07:00:00", "18:00:00" }
        << "101 102";
    // 101, 102 and 105 have times inside the window, yet their states do not count as judged. 103
    // at 10:00 does and keeps 104 at 20:00.
    QTest::newRow("Fehlt and Attest keep nothing")
        << QDate(2024, 6, 1) << QStringList { "10:00:00F", "10:30:00A", "10:00:00", "20:00:00", "11:00:00F" }
        << "103 104";
}

void TestErgebnislistCreator::timeWindow()
{
    QFETCH(QDate, day);
    QFETCH(QStringList, times);
    QFETCH(QString, kept);
    VararazavIzidaDB other;
    // The row's name becomes the file name, so each row gets a database of its own. The Creator
    // has to be made afterwards, because build() sets cup.
    QVERIFY(build(other, path(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".ldb"), day, times));
    Creator creator(&other, &rules, cup);
    QScopedPointer<QWidget> parent(new QWidget);
    creator.optionsWidget(parent.data());
    // With -1 no single category is chosen, which is the case in which the time window applies.
    QCOMPARE(creator.disziSelector->currentID(), -1);
    QVERIFY(creator.getList());
    QCOMPARE(creator.numbers(), QStringLiteral("101 102 103 104 105")); // "Zeit" unchecked
    creator.checkBox(QStringLiteral("Zeit"))->click();
    creator.timefilter->fromEdit->setTime(QTime(0, 0).addSecs(kWindowFrom));
    creator.timefilter->toEdit->setTime(QTime(0, 0).addSecs(kWindowTo));
    QVERIFY(creator.getList());
    QCOMPARE(creator.numbers(), kept);
    // Every category left keeps its heading.
    QSet<int> categories;
    // The inverse of the numbering in build(): "101 102 105" gives the categories 0, 0 and 2, so
    // two headings are expected. A heading left behind by a removed category would make the count
    // too high.
    for (const QString& n : kept.split(QLatin1Char(' ')))
        categories.insert((n.toInt() - 101) / 2);
    int headers = 0;
    for (const StartErgebnisList_t* e : qAsConst(creator.liste))
        headers += e->Startnummer == 0;
    QCOMPARE(headers, categories.size());
    // LumoProps outlives this function while the local database does not, so it is left pointing
    // at db.
    LumoProps::instance()->setDatabase(&db);
}

void TestErgebnislistCreator::singleCategoryIsNotFiltered()
{
    Creator creator(&db, &rules, cup);
    QScopedPointer<QWidget> parent(new QWidget);
    creator.optionsWidget(parent.data());
    creator.checkBox(QStringLiteral("Zeit"))->click();
    creator.timefilter->fromEdit->setTime(QTime(13, 0));
    QVERIFY(creator.getList());
    QCOMPARE(creator.numbers(), QStringLiteral("103 104")); // 104 at 14:00

    // The first category alone (judged in the morning) is listed despite the window.
    PresentDisziSelector* selector = creator.disziSelector;
    // Index 0 is the entry for the whole list, so index 1 is the first category.
    selector->comboBox()->setCurrentIndex(1);
    QVERIFY(!creator.timefilter->isEnabled());
    QVERIFY(creator.getList());
    QCOMPARE(creator.numbers(), QStringLiteral("101 102"));

    selector->comboBox()->setCurrentIndex(0);
    QVERIFY(creator.timefilter->isEnabled());
    // Disabling the filter must not lose the time entered, which applies again at once.
    QCOMPARE(creator.timefilter->fromEdit->time(), QTime(13, 0));
    QVERIFY(creator.getList());
    QCOMPARE(creator.numbers(), QStringLiteral("103 104"));
}

void TestErgebnislistCreator::onlyTheCheckedFederation()
{
    Creator creator(&db, &rules, cup);
    QScopedPointer<QWidget> parent(new QWidget);
    creator.optionsWidget(parent.data());
    // Choosing a federation has no effect until its box is checked, so the full list is still
    // expected first.
    creator.federationSelector->setCurrentText(QStringLiteral("Bayern"));
    QVERIFY(!creator.federationSelector->isEnabled());
    QVERIFY(creator.getList());
    QCOMPARE(creator.numbers(), QStringLiteral("101 102 103 104 105"));
    creator.checkBox(QStringLiteral("nur Verband:"))->click();
    QVERIFY(creator.federationSelector->isEnabled());
    QVERIFY(creator.getList());
    QCOMPARE(creator.numbers(), QStringLiteral("103 104"));
}

void TestErgebnislistCreator::beforeItsOptionsAndUnreadable()
{
    {
        Creator creator(&db, &rules, cup);
        QVERIFY(creator.getList());
        QVERIFY(creator.liste.isEmpty());
    }
    // A separate database, since the table dropped below would be lost to the tests sharing db.
    VararazavIzidaDB broken;
    QVERIFY(build(broken, path(QStringLiteral("broken.ldb")), QDate(2024, 6, 1), { "10:00:00" }));
    Creator creator(&broken, &rules, cup);
    QScopedPointer<QWidget> parent(new QWidget);
    creator.optionsWidget(parent.data());
    // Dropped only after the options are built, so that reading the list is what fails. The
    // document must then carry the message instead of a list.
    QVERIFY(broken.exec(QStringLiteral("DROP TABLE wertung;"), QVariantList()));
    creator.createDocument();
    QVERIFY2(creator.body.toPlainText().contains(QStringLiteral("Die Ergebnisliste konnte nicht gelesen werden.")),
        qPrintable(creator.body.toPlainText()));
    LumoProps::instance()->setDatabase(&db);
}

void TestErgebnislistCreator::oneListThroughEveryOutput_data()
{
    // The output column is the name of the method to invoke; the ending of the file selects the
    // format within it.
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("file");
    QTest::newRow("pdf") << "pdf"
                         << "ergebnisliste.pdf";
    QTest::newRow("html") << "word"
                          << "e.html";
    QTest::newRow("rtf") << "word"
                         << "e.rtf";
    QTest::newRow("odt") << "word"
                         << "e.odt";
    QTest::newRow("xlsx") << "excel"
                          << "e.xlsx";
    QTest::newRow("xls") << "excel"
                         << "e.xls";
    QTest::newRow("csv") << "excel"
                         << "e.csv";
}

void TestErgebnislistCreator::oneListThroughEveryOutput()
{
    QFETCH(QString, output);
    QFETCH(QString, file);
    Creator creator(&db, &rules, cup);
    QScopedPointer<QWidget> parent(new QWidget);
    creator.optionsWidget(parent.data());
    const QString target
        = output == QLatin1String("pdf") ? QStringLiteral(LUMO_BUILD_DIR "/tests/documents/") + file : path(file);
    // A file left from an earlier run would satisfy the existence check below.
    QFile::remove(target);
    LumoPrompt::instance().pushFileName(target);
    // The call runs directly, as creator lives in this thread, so the file can be checked right
    // after it. A name that is no invokable method would write nothing and fail there.
    QMetaObject::invokeMethod(&creator, output.toLatin1().constData());
    QVERIFY(QFile::exists(target));

    QString text;
    QJsonArray names;
    if (output == QLatin1String("pdf")) {
        const PdfText pdf(target);
        QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
        text = pdf.simplified();
    } else {
        const QJsonObject read = readBack(target);
        text = read.value("text").toString();
        names = read.value("names").toArray();
    }
    for (int n = 101; n <= 105; ++n)
        QVERIFY2(text.contains(QStringLiteral("Nr %1").arg(n)), qPrintable(QString::number(n)));
    // A csv file has no sheets, hence no name to compare.
    if (file.endsWith(QLatin1String(".xlsx")) || file.endsWith(QLatin1String(".xls")))
        QCOMPARE(names.first().toString(), QStringLiteral("Ergebnisse"));
    // The judge's name entered by build() is required in the pdf and word outputs only.
    if (output != QLatin1String("excel"))
        QVERIFY2(text.contains(QStringLiteral("Olga Obfrau")), qPrintable(text.left(2000)));
}

// A pair of two clubs: the printed list names both in full, and its names are found as typed
// (no ligature glyphs for "ff" or "fl").
void TestErgebnislistCreator::startCommunityPrintedWhole()
{
    VararazavIzidaDB own;
    QVERIFY(own.open(path(QStringLiteral("community.ldb"))));
    LumoProps::instance()->setDatabase(&own);
    const int day = CreatorFixture::competition(own, QDate(2024, 6, 1));
    const int muenster = CreatorFixture::club(own, QStringLiteral("RC Münster-Süd"), QStringLiteral("NRW"));
    const int seefl = CreatorFixture::club(own, QStringLiteral("Radsportverein Seeflingen"), QStringLiteral("Bayern"));
    // The starter carries the negated id of one club, while its two slots hold athletes of
    // different clubs.
    Starter_t pair = makeStarter(-muenster, 2, 2, 5, "Paar");
    pair.aufgestellt = 10000;
    pair.setSlot(0, ResultsFixture::athlete(own, muenster, "Anna", "Hoffmann"));
    pair.setSlot(1, ResultsFixture::athlete(own, seefl, "Berta", "Schiffer"));
    QVERIFY(CreatorFixture::startAndScore(own, own.insertStarter(&pair), day, 101, 1000));

    Creator creator(&own, &rules, day);
    QScopedPointer<QWidget> parent(new QWidget);
    creator.optionsWidget(parent.data());
    const QString target = QStringLiteral(LUMO_BUILD_DIR "/tests/documents/ergebnisliste_sg.pdf");
    QFile::remove(target);
    LumoPrompt::instance().pushFileName(target);
    creator.pdf();
    // Set back before the checks, because a failing one returns at once and the local database
    // ends with the function.
    LumoProps::instance()->setDatabase(&db);
    const PdfText pdf(target);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    // Word by word: the club's cell may wrap.
    QStringList words;
    for (const PdfText::Word& w : PdfText::words(target))
        words << w.text;
    // Each entry must equal a whole word of the page, so a name drawn with a ligature glyph would
    // not match. The slash between the clubs is expected as a word of its own.
    for (const char* typed : { "RC", "Münster-Süd", "/", "Radsportverein", "Seeflingen", "Hoffmann", "Schiffer" })
        QVERIFY2(
            words.contains(QString::fromUtf8(typed)), qPrintable(QString::fromUtf8(typed) + " in " + words.join('|')));
}

// QTEST_MAIN sets up the application object that the option widgets need. The moc file is included
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestErgebnislistCreator)
#include "tst_ergebnislistcreator.moc"
