/*
 * Checks the entry fee receipts, the fee table and the printed PDF that StartgeldCreator makes
 * from a start list. Before a test init() opens a new database file, makes it the one the settings
 * are kept in and enters six starts; the expected sums rest on those six. A test then writes its
 * own fee settings or entries, makes a creator, calls optionsWidget() and picks a choice in the
 * selector before it builds or prints. The documents are compared as text or table cells, the PDF
 * by the words read back from it and their places on the page.
 */
#include "core/lumohelpers.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "creatorfixture.h"
#include "entryfixtures.h"
#include "frame/lumocombobox.h"
#include "frame/lumodbselector.h"
#include "office_documents/startgeldcreator.h"
#include "pdftext.h"
#include "scoring/startergebnislist.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>
#include <memory>

namespace {

// The arguments are discipline, sex and age class, so the two ids match the starts that enter()
// makes with sex 1, class 5 and with sex 2, class 3.
const int d1m5 = makeCombinedID(1, 1, 5);
const int d1w3 = makeCombinedID(1, 2, 3);

// The category text a receipt line names.
QString categoryText(ReglementDB& rules, int combinedId)
{
    StartErgebnisList list;
    list.setAutoDelete(true);
    auto* header = new StartErgebnisList_t;
    // Clears the plain members that new leaves undefined. It has to come before combinedID is set,
    // or it would wipe the id.
    memset(header, 0, sizeof(*header));
    header->combinedID = combinedId;
    list.append(header);
    list.setDisziTexts(&rules);
    // The text is copied into the return value before the list goes out of scope and deletes the
    // header with it.
    return StartErgebnisList::disziText(header);
}

// The cells of the overview's table, row by row.
QList<QStringList> tableOf(const QTextDocument& doc)
{
    QList<QStringList> rows;
    // A QTextTable is a QTextFrame, so tables turn up among the child frames; the cast gives null
    // for other frames. Tables nested in a cell are not visited.
    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        for (int r = 0; r < table->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columns(); ++c) {
                QTextCursor from = table->cellAt(r, c).firstCursorPosition();
                from.setPosition(table->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
                // Trimming removes the padding of short amounts: " 9.00 EUR" would be read as
                // "9.00 EUR".
                cells << from.selectedText().replace(QChar::Nbsp, QLatin1Char(' ')).trimmed();
            }
            rows << cells;
        }
    }
    return rows;
}

} // namespace

// The body and header documents, which the creator keeps to the printing base.
struct Peek : StartgeldCreator
{
    // Naming the member through Peek passes the access check, while the pointer's type is that of
    // the class declaring it. So it can be applied to a plain StartgeldCreator, and no Peek object
    // is needed.
    static QTextDocument& bodyOf(StartgeldCreator& c) { return c.*(&Peek::body); }
    static QTextDocument& headerOf(StartgeldCreator& c) { return c.*(&Peek::header); }
};

// Qt Test runs init() and cleanup() around each data row too, so a fee or currency set by one row
// is gone in the next.
class TestStartgeldCreator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buildQuittungen_data();
    void buildQuittungen();
    void uebersicht();
    void receiptsInPdf_data();
    void receiptsInPdf();

private:
    // An entry in the start list under nr; state 0 leaves it unscored, else one panel result
    // (4 scored, 5 "Attest", 6 "Fehlt").
    bool enter(int verein, int sex, int ak, int nr, int state);
    QString printPdf(StartgeldCreator& creator, const QString& name);

    // Declared before db and so destroyed after it: the folder must outlive the database files
    // opened in it.
    QTemporaryDir dir;
    ReglementDB rules;
    std::unique_ptr<VararazavIzidaDB> db;
    std::unique_ptr<QWidget> parent;
    int cup = 0;
    // Counts on over all tests, which gives each case a file name of its own: fees1.ldb, fees2.ldb
    // and so on.
    int files = 0;
};

// A negative verein stands for the start community of that club: the entry made with -sued is
// later listed as "SG RSV Süd", apart from "RSV Süd".
bool TestStartgeldCreator::enter(int verein, int sex, int ak, int nr, int state)
{
    Starter_t s = makeStarter(verein, 1, sex, ak, qPrintable(QStringLiteral("Start %1").arg(nr)));
    const int sheet = db->insertStarter(&s);
    // startAndScore() puts the sheet on the start list as well, so only the unscored case inserts
    // the entry itself.
    if (state)
        return CreatorFixture::startAndScore(*db, sheet, cup, nr, 1000 + nr, state);
    StartlistEntry_t e { sheet, nr };
    return sheet > 0 && db->insertStartlist(&e);
}

QString TestStartgeldCreator::printPdf(StartgeldCreator& creator, const QString& name)
{
    const QString file = QStringLiteral(LUMO_BUILD_DIR "/tests/office_documents/") + name + QStringLiteral(".pdf");
    // Without this a print that writes nothing would go unnoticed, as the checks would read the
    // PDF of an earlier run.
    QFile::remove(file);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    creator.createDocument();
    creator.print(&printer);
    return file;
}

void TestStartgeldCreator::initTestCase()
{
    QVERIFY(CreatorFixture::isolate(dir, rules));
}

void TestStartgeldCreator::init()
{
    // A competition file per case: the fee settings live in it. By start number: RV Nord with two
    // entries of 1er m class 5 and one of 1er w class 3; RSV Süd with 1er m class 5 in two runs;
    // a start community of RSV Süd.
    db.reset(new VararazavIzidaDB);
    QVERIFY(db->open(dir.filePath(QStringLiteral("fees%1.ldb").arg(++files))));
    // The settings functions take no database argument, so this must come before
    // setCurrentWettkampf() and before the fees are set.
    LumoProps::instance()->setDatabase(db.get());
    cup = CreatorFixture::competition(*db, QDate(2024, 6, 1));
    QVERIFY(setCurrentWettkampf(cup));
    const int nord = CreatorFixture::club(*db, QStringLiteral("RV Nord"), QStringLiteral("Hessen"));
    const int sued = CreatorFixture::club(*db, QStringLiteral("RSV Süd"), QStringLiteral("Bayern"));
    // The states are mixed because "Attest", "Fehlt" and unscored starts are charged like scored
    // ones: RV Nord has states 4, 5 and 6 and owes 3 x 3.00 = 9.00.
    QVERIFY(enter(nord, 1, 5, 101, 4));
    QVERIFY(enter(nord, 1, 5, 102, 5));
    QVERIFY(enter(sued, 1, 5, 103, 0));
    QVERIFY(enter(nord, 2, 3, 104, 6));
    QVERIFY(enter(sued, 1, 5, 105, 4));
    QVERIFY(enter(-sued, 1, 5, 106, 0));
    parent.reset(new QWidget);
}

void TestStartgeldCreator::cleanup()
{
    // The widgets go first, then the settings let go of the database, and only then is it closed,
    // so no pointer to it is left behind.
    parent.reset();
    LumoProps::instance()->setDatabase(nullptr);
    db.reset();
    // Undoes the German locale of the "comma separator" row, which would otherwise hold for the
    // tests after it.
    QLocale::setDefault(QLocale::c());
}

void TestStartgeldCreator::buildQuittungen_data()
{
    QTest::addColumn<double>("fee"); // of 1er class 5; 0: no fee settings
    QTest::addColumn<QString>("valuta"); // empty: none set
    QTest::addColumn<bool>("comma"); // German locale and "DEZIMALSEPARATION" ","
    // One sum for each receipt, as moneyText() writes it: the number is padded to five characters,
    // hence the space before 9.00.
    QTest::addColumn<QStringList>("sums");

    // Without settings an entry costs 3.00 EUR, so three, two and one entries give 9.00, 6.00 and
    // 3.00.
    QTest::newRow("no fee settings") << 0.0 << QString() << false
                                     << QStringList { " 9.00 EUR", " 6.00 EUR", " 3.00 EUR" };
    // Only 1er m class 5 is given a fee, yet the class 3 entry of RV Nord pays it too: 3 x 12.50 =
    // 37.50.
    QTest::newRow("class 3 pays class 5")
        << 12.5 << QString() << false << QStringList { "37.50 EUR", "25.00 EUR", "12.50 EUR" };
    QTest::newRow("comma separator") << 12.5 << QString() << true
                                     << QStringList { "37.50 EUR", "25.00 EUR", "12.50 EUR" };
    QTest::newRow("currency") << 0.0 << QStringLiteral("CHF") << false
                              << QStringList { " 9.00 CHF", " 6.00 CHF", " 3.00 CHF" };
}

void TestStartgeldCreator::buildQuittungen()
{
    QFETCH(double, fee);
    QFETCH(QString, valuta);
    QFETCH(bool, comma);
    QFETCH(QStringList, sums);
    if (fee > 0)
        QVERIFY(setStartgeld(d1m5, fee));
    if (!valuta.isEmpty())
        QVERIFY(setStartgeldValuta(valuta));
    // Both ways a comma could get into the amounts are switched on; the expected sums keep the
    // point.
    if (comma) {
        QVERIFY(setDezimalSeparator(','));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    // The third argument is 0 and setWettkampf() is not called, yet the header checked at the end
    // names the competition that init() made current.
    StartgeldCreator creator(db.get(), &rules, 0);
    auto* selector = qobject_cast<LumoDBSelector*>(creator.optionsWidget(parent.get()));
    QVERIFY(selector);
    QStringList offered;
    for (int i = 0; i < selector->comboBox()->count(); ++i)
        offered << selector->comboBox()->itemText(i);
    // Two fixed choices, then the clubs by their first start number. By the alphabet "RSV Süd"
    // would stand before "RV Nord".
    QCOMPARE(offered, QStringList({ "alle Vereine", "Übersicht", "RV Nord", "RSV Süd", "SG RSV Süd" }));

    creator.buildQuittungen();
    const QString m5 = categoryText(rules, d1m5);
    const QString w3 = categoryText(rules, d1w3);
    // Empty or equal category texts would make the comparison of the lines below prove little.
    QVERIFY(!m5.isEmpty() && !w3.isEmpty() && m5 != w3);
    // Neighbouring starts of one category are counted together, as 101 and 102 in "2x". RSV Süd's
    // 103 and 105 have start 104 between them and stay two lines.
    const QList<QStringList> lines { { "2x " + m5, "1x " + w3 }, { "1x " + m5, "1x " + m5 }, { "1x " + m5 } };
    const QStringList clubs { "RV Nord", "RSV Süd", "SG RSV Süd" };
    const QPtrList<StartgeldQuittung*>& receipts = creator.quittungen();
    QCOMPARE(receipts.size(), 3);
    const QString currency = valuta.isEmpty() ? QStringLiteral("EUR") : valuta;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(receipts.at(i)->club, clubs.at(i));
        QCOMPARE(receipts.at(i)->lines, lines.at(i));
        QCOMPARE(StartgeldCreator::moneyText(receipts.at(i)->sum, currency), sums.at(i));
    }
    QCOMPARE(Peek::headerOf(creator).toPlainText().trimmed(), QStringLiteral("Cup 2024 am: 01.06.2024 in Erfurt"));
}

void TestStartgeldCreator::uebersicht()
{
    // A club text that HTML would take for a tag.
    const int tag = CreatorFixture::club(*db, QStringLiteral("Rad<Kraft"), QString());
    QVERIFY(enter(tag, 1, 5, 107, 0));
    QVERIFY(setStartgeld(d1m5, 12.5));
    StartgeldCreator creator(db.get(), &rules, 0);
    auto* selector = qobject_cast<LumoDBSelector*>(creator.optionsWidget(parent.get()));
    selector->selectText(QStringLiteral("Übersicht"));
    QCOMPARE(selector->currentID(), int(StartgeldCreator::Uebersicht));
    creator.createDocument();
    // At 12.50 an entry the clubs owe 3, 2, 1 and 1 fees, together 7 x 12.50 = 87.50. The row
    // "Rad<Kraft" shows that the name was escaped and not swallowed as markup.
    const QList<QStringList> expected { { "Verein:", "Nenngeld", "gezahlt" }, { "RV Nord", "37.50 EUR", "_______" },
        { "RSV Süd", "25.00 EUR", "_______" }, { "SG RSV Süd", "12.50 EUR", "_______" },
        { "Rad<Kraft", "12.50 EUR", "_______" }, { "Gesamt:", "87.50 EUR", "" } };
    QCOMPARE(tableOf(Peek::bodyOf(creator)), expected);
    QCOMPARE(Peek::bodyOf(creator).defaultFont().pointSize(), 12);
    QCOMPARE(Peek::headerOf(creator).toPlainText().trimmed(), QStringLiteral("Cup 2024 am: 01.06.2024 in Erfurt"));

    // Without entries: the header row and a zero total.
    VararazavIzidaDB empty;
    // This database is only handed to the creator; the settings still come from db.
    QVERIFY(empty.open(dir.filePath(QStringLiteral("empty%1.ldb").arg(files))));
    StartgeldCreator none(&empty, &rules, 0);
    auto* noneSelector = qobject_cast<LumoDBSelector*>(none.optionsWidget(parent.get()));
    QCOMPARE(noneSelector->comboBox()->count(), 2);
    noneSelector->selectText(QStringLiteral("Übersicht"));
    none.createDocument();
    QCOMPARE(tableOf(Peek::bodyOf(none)),
        QList<QStringList>({ { "Verein:", "Nenngeld", "gezahlt" }, { "Gesamt:", "0.00 EUR", "" } }));

    // Any other choice leaves the body empty, so that printing paints.
    selector->selectText(QStringLiteral("alle Vereine"));
    // The same creator still holds the table from above, so this also checks that createDocument()
    // clears the old body.
    creator.createDocument();
    QVERIFY(Peek::bodyOf(creator).isEmpty());
}

void TestStartgeldCreator::receiptsInPdf_data()
{
    QTest::addColumn<QString>("club"); // empty: all clubs
    QTest::addColumn<int>("missing"); // added to the competition id
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("amounts"); // the sum of each receipt painted
    QTest::addColumn<bool>("longNames"); // a long competition name and place, a pair of two clubs

    QTest::newRow("all clubs") << QString() << 0 << 2 << QStringList { "9.00", "6.00", "3.00" } << false;
    QTest::newRow("one club") << QStringLiteral("RSV Süd") << 0 << 1 << QStringList { "6.00" } << false;
    // No competition has the id cup + 40. The heading then turns into the message, while the
    // receipts and their sums stay the same.
    QTest::newRow("competition missing") << QString() << 40 << 2 << QStringList { "9.00", "6.00", "3.00" } << false;
    QTest::newRow("long names") << QString() << 0 << 2 << QStringList { "9.00", "6.00", "3.00", "3.00" } << true;
}

void TestStartgeldCreator::receiptsInPdf()
{
    QFETCH(QString, club);
    QFETCH(int, missing);
    QFETCH(int, pages);
    QFETCH(QStringList, amounts);
    QFETCH(bool, longNames);
    QString heading = missing ? QStringLiteral("Wettkampfdaten nicht gefunden! ID=%1").arg(cup + missing)
                              : QStringLiteral("Cup 2024 am: 01.06.2024 in Erfurt");
    const QString pairClubs = QStringLiteral("RV Concordia Münster-Süd 1898 / Radsportverein Großhöchstadt");
    if (longNames) {
        // Wider than the page at 14 points; the pair's clubs wider than the receipt at 20.
        WettkampfEintrag_t w;
        // The record is read first, so that the update changes the name and place and keeps the
        // date the heading expects.
        QVERIFY(db->getWettkampfByID(&w, cup));
        w.Name = QStringLiteral("Landesmeisterschaft Kunstradsport Württemberg");
        w.Ort = QStringLiteral("Öhringen-Großhöchstadt");
        QVERIFY(db->updateWettkampf(&w));
        heading = w.Name + QStringLiteral(" am: 01.06.2024 in ") + w.Ort;
        const int muenster
            = CreatorFixture::club(*db, QStringLiteral("RV Concordia Münster-Süd 1898"), QStringLiteral("NRW"));
        const int gross = CreatorFixture::club(*db, QStringLiteral("Radsportverein Großhöchstadt"), QString());
        Sportler_t a = makeSportler(muenster, "Anna", "Hoffmann", 2);
        Sportler_t b = makeSportler(gross, "Berta", "Schiffer", 2);
        // Negative like the other start community, but with riders of two clubs; the receipt is
        // then expected to name both clubs, joined by " / ".
        Starter_t pair = makeStarter(-muenster, 2, 2, 5, "Paar");
        pair.s0 = db->insertSportler(&a);
        pair.s1 = db->insertSportler(&b);
        // Number 107 follows the six starts of init(), which makes this the fourth receipt, at the
        // bottom of the second page.
        StartlistEntry_t e { db->insertStarter(&pair), 107 };
        QVERIFY(pair.s0 > 0 && pair.s1 > 0 && e.WbId > 0 && db->insertStartlist(&e));
    }
    StartgeldCreator creator(db.get(), &rules, 0);
    auto* selector = qobject_cast<LumoDBSelector*>(creator.optionsWidget(parent.get()));
    creator.setWettkampf(cup + missing);
    if (!club.isEmpty())
        selector->selectText(club);
    const QString file
        = printPdf(creator, QStringLiteral("startgeld_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    const PdfText pdf(file);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QCOMPARE(pdf.pageCount(), pages);
    // A wrapped line may end after a hyphen.
    const QString shown = pdf.simplified().replace(QStringLiteral("- "), QStringLiteral("-"));
    QCOMPARE(shown.count(heading), amounts.size());
    if (longNames)
        QVERIFY2(shown.contains(pairClubs), qPrintable(shown));
    QCOMPARE(pdf.simplified().count(QStringLiteral("Unterschrift Empfänger")), amounts.size());

    const QList<PdfText::Word> words = PdfText::words(file);
    const QSizeF page = pdf.pageSize();
    // Wrapped lines push what follows down: no word lies on another or off the page.
    const QString overprint = PdfText::overprintFault(words, page);
    QVERIFY2(overprint.isEmpty(), qPrintable(overprint));
    // The pointers lead into words, which must therefore stay unchanged as long as titles is used.
    QList<const PdfText::Word*> titles;
    for (const PdfText::Word& w : words) {
        if (w.text == QLatin1String("Nenngeldquittung"))
            titles << &w;
    }
    // Two to a page: the first at the top, the second below the middle.
    QCOMPARE(titles.size(), amounts.size());
    // Receipts 0 and 1 belong on page 0, receipts 2 and 3 on page 1; an odd index means the lower
    // half.
    for (int i = 0; i < titles.size(); ++i) {
        QCOMPARE(titles.at(i)->page, i / 2);
        QCOMPARE(titles.at(i)->box.top() > page.height() / 2, i % 2 == 1);
    }
    // Each receipt: its sum, "+ Porto" with 0.00, and the underlined sum again, in that order.
    for (int i = 0; i < amounts.size(); ++i) {
        QStringList block;
        for (int k = 0; k < words.size(); ++k) {
            const PdfText::Word& w = words.at(k);
            // Keeps the words of receipt i's half page only, by the same rule as for the titles.
            if (w.page != i / 2 || (w.box.top() > page.height() / 2) != (i % 2 == 1))
                continue;
            if (w.text == amounts.at(i) || w.text == QLatin1String("Porto") || w.text == QLatin1String("0.00"))
                block << w.text;
        }
        QCOMPARE(block, QStringList({ amounts.at(i), "Porto", "0.00", amounts.at(i) }));
    }
    if (!club.isEmpty())
        QVERIFY(!pdf.simplified().contains(QStringLiteral("RV Nord")));
}

// The test class is defined in this source file, so its moc output has to be included below.
QTEST_MAIN(TestStartgeldCreator)
#include "tst_startgeldcreator.moc"
