// lumo-test: timeout 300
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "creatorfixture.h"
#include "documents/presentdisziselector.h"
#include "documents/wertungsbogencreator.h"
#include "entryfixtures.h"
#include "frame/lumocombobox.h"
#include "frame/lumodbselector.h"
#include "pdftext.h"
#include "reglementfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

namespace {

// Makes the inherited selectors, entry lists and language box public through using declarations,
// so that the tests can operate and read them directly. It adds no behaviour; the last line takes
// over the base constructors.
class Creator : public WertungsBogenCreator
{
public:
    using WertungsBogenCreator::clubEntries;
    using WertungsBogenCreator::clubSelector;
    using WertungsBogenCreator::disziSelector;
    using WertungsBogenCreator::languageBox;
    using WertungsBogenCreator::starterEntries;
    using WertungsBogenCreator::starterSelector;
    using WertungsBogenCreator::WertungsBogenCreator;
};

// The entry texts in list order, including the leading "alle ..." entry, so one comparison covers
// both content and sorting.
QStringList texts(const QPtrList<LumoDBString*>& list)
{
    QStringList out;
    for (const LumoDBString* e : list)
        out << e->text;
    return out;
}

} // namespace

// Tests the judging sheets from the choice in the options widget to the printed page. The usual
// path is: build a Creator, call optionsWidget() to fill the lists, select something, let
// printPages() paint, then compare the pages and the boxes in LumoPrompt. Tests that change data
// work on a database of their own, because db and sheets are shared by the others.
class TestWertungsBogenCreator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { LumoPrompt::instance().clearShown(); }
    void selectorsFollowCategoryAndClub();
    void lateEntryListedAfterSetWettkampf();
    void onePagePerChosenStarter();
    void languageBookOncePerPaint();

private:
    // Starts a sheet of that club and category under that number; its id.
    int enter(int club, int diszi, int startNr);
    // Paints the creator into a PDF and reads it back.
    QStringList printPages(WertungsBogenCreator& creator, const QString& name);

    QTemporaryDir dir;
    VararazavIzidaDB db;
    ReglementDB rules;
    int cup = 0;
    int upper = 0;
    int lower = 0;
    // Sheet ids in the order entered, not by start number: index 0 is 103, index 1 is 101, index 2
    // is 102.
    QList<int> sheets;
};

// Uses cup, so the competition has to exist first. A failed score turns into -1, which
// initTestCase looks for once after all three calls.
int TestWertungsBogenCreator::enter(int club, int diszi, int startNr)
{
    Starter_t s = makeStarter(club, diszi, 1, 1, qPrintable(QStringLiteral("Nr %1").arg(startNr)));
    const int id = db.insertStarter(&s);
    return CreatorFixture::startAndScore(db, id, cup, startNr, 1000 + startNr) ? id : -1;
}

void TestWertungsBogenCreator::initTestCase()
{
    QVERIFY(CreatorFixture::isolate(dir, rules));
    QVERIFY2(db.open(dir.filePath("competition.ldb")), qPrintable(db.lastError));
    cup = CreatorFixture::competition(db, QDate(2024, 6, 1));
    // Club texts differ only by letter case: two clubs.
    upper = CreatorFixture::club(db, QStringLiteral("RV A"), QStringLiteral("Hessen"));
    lower = CreatorFixture::club(db, QStringLiteral("rv a"), QStringLiteral("Hessen"));
    // Numbers are entered out of order so that the sorted lists expected later cannot come from
    // insertion order. The club "RV A" has 103 in category 1 and 102 in category 2; "rv a" has
    // only 101.
    sheets << enter(upper, 1, 103) << enter(lower, 1, 101) << enter(upper, 2, 102);
    QVERIFY2(!sheets.contains(-1), qPrintable(db.lastError));
    LumoProps::instance()->setDatabase(&db);
}

void TestWertungsBogenCreator::selectorsFollowCategoryAndClub()
{
    Creator creator(&db, &rules, cup);
    QScopedPointer<QWidget> parent(new QWidget);
    QVERIFY(creator.optionsWidget(parent.data()));
    QCOMPARE(texts(creator.starterEntries),
        (QStringList { "alle Starter", "101 | Nr 101", "102 | Nr 102", "103 | Nr 103" }));
    QCOMPARE(texts(creator.clubEntries), (QStringList { "alle Vereine", "RV A", "rv a" }));

    // A club narrows the starters by its exact text; the club list stays.
    creator.clubSelector->selectText(QStringLiteral("rv a"));
    QCOMPARE(texts(creator.starterEntries), (QStringList { "alle Starter", "101 | Nr 101" }));
    creator.clubSelector->selectText(QStringLiteral("RV A"));
    QCOMPARE(texts(creator.starterEntries), (QStringList { "alle Starter", "102 | Nr 102", "103 | Nr 103" }));
    QCOMPARE(texts(creator.clubEntries), (QStringList { "alle Vereine", "RV A", "rv a" }));

    // A category rebuilds both lists; the chosen club stays while it is listed.
    creator.clubSelector->selectText(QStringLiteral("alle Vereine"));
    LumoComboBox* categories = creator.disziSelector->comboBox();
    const int pairs = categories->findText(QStringLiteral("2er"), Qt::MatchContains);
    // Excludes both -1 for "not found" and the first entry of the box.
    QVERIFY(pairs > 0);
    creator.disziSelector->selectText(categories->itemText(pairs));
    // "rv a" has no sheet in this category and drops out of the club list, together with its
    // starter 101.
    QCOMPARE(texts(creator.clubEntries), (QStringList { "alle Vereine", "RV A" }));
    QCOMPARE(texts(creator.starterEntries), (QStringList { "alle Starter", "102 | Nr 102" }));
    creator.clubSelector->selectText(QStringLiteral("RV A"));
    creator.disziSelector->selectText(QStringLiteral("alle Disziplinen"));
    // The club chosen under the narrower category survives the rebuild and still filters: 101
    // stays out although its category is listed again.
    QCOMPARE(creator.clubSelector->currentText(), QStringLiteral("RV A"));
    QCOMPARE(texts(creator.starterEntries), (QStringList { "alle Starter", "102 | Nr 102", "103 | Nr 103" }));
}

void TestWertungsBogenCreator::lateEntryListedAfterSetWettkampf()
{
    VararazavIzidaDB other;
    // Works on a copy, since deleting sheet 103 in the shared database would upset the tests that
    // follow.
    QVERIFY(QFile::copy(dir.filePath("competition.ldb"), dir.filePath("late.ldb")));
    QVERIFY(other.open(dir.filePath("late.ldb")));
    Creator creator(&other, &rules, cup);
    QScopedPointer<QWidget> parent(new QWidget);
    creator.optionsWidget(parent.data());
    // "alle Starter" plus three sheets. The list is read at this point, so the two changes below
    // do not show up in it.
    QCOMPARE(creator.starterEntries.size(), 4);

    Starter_t s = makeStarter(lower, 1, 1, 1, "Nachzuegler");
    QVERIFY(CreatorFixture::startAndScore(other, other.insertStarter(&s), cup, 104, 2000));
    QVERIFY(other.exec(QStringLiteral("DELETE FROM starter WHERE ID = ?"), { sheets.at(0) }));
    // Still listed: reported once, the others printed.
    QCOMPARE(printPages(creator, "stale.pdf").size(), 2);
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);
    QCOMPARE(LumoPrompt::instance().shown().at(0).text.trimmed(),
        QStringLiteral("Starter '%1' nicht gefunden!").arg(sheets.at(0)));
    LumoPrompt::instance().clearShown();

    // The office sets the competition whenever it opens its dialog: the lists follow at once.
    creator.setWettkampf(cup);
    QCOMPARE(texts(creator.starterEntries),
        (QStringList { "alle Starter", "101 | Nr 101", "102 | Nr 102", "104 | Nachzuegler" }));
    QCOMPARE(printPages(creator, "fresh.pdf").size(), 3);
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
}

// Returns one string per page. An empty list means that the painter could not start or the PDF
// could not be read, so the callers' page counts fail in both cases. The outcome of paint() is
// judged by the pages and by LumoPrompt, not by its return value.
QStringList TestWertungsBogenCreator::printPages(WertungsBogenCreator& creator, const QString& name)
{
    const QString path = dir.filePath(name);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QPainter painter;
    if (!painter.begin(&printer))
        return {};
    creator.paint(&painter);
    // Completes the PDF; PdfText opens the file right after.
    painter.end();
    PdfText pdf(path);
    return pdf.ok() ? pdf.pages() : QStringList();
}

void TestWertungsBogenCreator::onePagePerChosenStarter()
{
    Creator creator(&db, &rules, cup);
    QScopedPointer<QWidget> parent(new QWidget);
    creator.optionsWidget(parent.data());

    QStringList pages = printPages(creator, "all.pdf");
    QCOMPARE(pages.size(), 3);
    // Page i has to carry number 101 + i, so the pages follow the start number and not the order
    // of entry.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(pages.at(i).contains(QString::number(101 + i)), qPrintable(pages.at(i)));

    // Index 2 is the sheet with start number 102.
    creator.starterSelector->selectID(sheets.at(2));
    pages = printPages(creator, "one.pdf");
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.at(0).contains("102"));
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
}

void TestWertungsBogenCreator::languageBookOncePerPaint()
{
    // Two French starters and one without riders, all with the standing turn 1011a as exercise.
    VararazavIzidaDB other;
    QVERIFY(other.open(dir.filePath("language.ldb")));
    const int wett = CreatorFixture::competition(other, QDate(2024, 6, 1));
    const int club = CreatorFixture::club(other, QStringLiteral("Club Paris"), QStringLiteral("FRA"), "FRA");
    for (int n : { 101, 102, 103 }) {
        Starter_t s = makeStarter(club, 1, 1, 1, qPrintable(QStringLiteral("Nr %1").arg(n)));
        // strncpy stops at the size of the field and fills what is left of it with zeros.
        std::strncpy(s.u[0], "1011a", sizeof s.u[0]);
        // 103 keeps the French club but gets no rider. Its page is expected without the French
        // text, so the club's nation alone does not select the language.
        if (n != 103) {
            Sportler_t rider = makeSportler(club, "Jean", qPrintable(QStringLiteral("Dupont%1").arg(n)));
            std::strncpy(rider.Nation, "FRA", sizeof rider.Nation);
            s.s0 = other.insertSportler(&rider);
            QVERIFY(s.s0 > 0);
        }
        QVERIFY(CreatorFixture::startAndScore(other, other.insertStarter(&s), wett, n, 1000 + n));
    }
    Creator creator(&other, &rules, wett);
    QScopedPointer<QWidget> parent(new QWidget);
    creator.optionsWidget(parent.data());
    // Switches on printing in the rider's language, which both paints below depend on.
    creator.languageBox->setChecked(true);

    // No French book: one box for the paint, every sheet from the creator's book.
    QDir(QDir::currentPath()).mkpath("FR");
    // A run that stopped at a failed check would not have reached the removal at the end, and its
    // book would spoil the case without one.
    QFile::remove("FR/Reglement.ldb");
    QStringList pages = printPages(creator, "nobook.pdf");
    QCOMPARE(pages.size(), 3);
    // Two starters need the French book, but the failure is reported once per paint and not once
    // per sheet.
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);
    QCOMPARE(LumoPrompt::instance().shown().at(0).kind, QStringLiteral("critical"));
    QVERIFY(!pages.join(' ').contains("Tourner"));
    LumoPrompt::instance().clearShown();

    // A French book whose text of 1011a differs: the French starters print from it.
    QVERIFY(ReglementFixture::sample().write("FR/Reglement.ldb"));
    // Gives 1011a a text that the creator's own book does not have, so "Tourner" on a page proves
    // which book was used. The comparison with 0 also catches a script that fails or an
    // interpreter that does not start.
    QCOMPARE(QProcess::execute("/usr/bin/python3",
                 { "-c",
                     "import sqlite3; c = sqlite3.connect('FR/Reglement.ldb'); "
                     "c.execute(\"UPDATE uebungen SET Text = 'Tourner' WHERE Nr = '1011a'\"); c.commit()" }),
        0);
    // The same creator paints again, so the failed lookup of the first paint must not be
    // remembered.
    pages = printPages(creator, "french.pdf");
    QCOMPARE(pages.size(), 3);
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
    QVERIFY2(pages.at(0).contains("Tourner") && pages.at(1).contains("Tourner"), qPrintable(pages.at(0)));
    // Page 2 belongs to 103, printed from the creator's own book between the same covers as the
    // French sheets.
    QVERIFY(!pages.at(2).contains("Tourner"));
    QFile::remove("FR/Reglement.ldb");
}

QTEST_MAIN(TestWertungsBogenCreator)
#include "tst_wertungsbogencreator.moc"
