/*
 * Checks the category and federation selectors against one small competition whose entries are
 * interleaved on purpose. initTestCase() writes the rule book, opens the database and stores five
 * scored sheets; it also records the category texts that the later tests expect in the combo box.
 * Those tests only read this shared data, building a selector, making a choice and comparing the
 * result list it fills. The last test opens a second, empty database instead.
 */
#include "core/lumohelpers.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "documents/presentdisziselector.h"
#include "documents/presentfederationselector.h"
#include "entryfixtures.h"
#include "reglementfixture.h"
#include "resultsfixture.h"
#include "scoring/startergebnislist.h"

#include "frame/lumocombobox.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

namespace {

// The competition id under which the fixture stores its scores, and which the selectors have to be
// given to find them.
const int kCompetition = 1;
const int catA = 33; // 1er, male, age class 1
const int catB = 42; // 1er, female, age class 2
const int catPair = 57; // 2er, male, age class 1

// The categories of a list's headers and the start numbers of its starters, in order.
QString layout(const StartErgebnisList& list)
{
    // An entry with start number 0 is a category header and is written as H plus its combined id;
    // the others give their start number. A whole list thus fits one comparable string such as
    // "H42 101 103".
    QStringList parts;
    for (const StartErgebnisList_t* e : list)
        parts << (e->Startnummer == 0 ? QStringLiteral("H%1").arg(e->combinedID) : QString::number(e->Startnummer));
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestPresentSelectors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void categoriesInStartNumberOrder();
    void readingTheChoice_data();
    void readingTheChoice();
    void withoutAllEntryOrRuleBook();
    void federationsOnceEach();
    void competitionWithoutEntries();

private:
    int club(const char* name, const char* federation);
    void sheet(int club, int diszi, int sex, int ak, int startNr);

    // Members are destroyed in reverse order, so the databases go before the directory that holds
    // their files is removed.
    QTemporaryDir dir;
    VararazavIzidaDB db;
    ReglementDB rules;
    QStringList texts; // the rule book's texts of catB, catA, catPair
};

int TestPresentSelectors::club(const char* name, const char* federation)
{
    Verein_t c;
    // Zeroing the record first gives the fields not set below a defined value before it is stored.
    memset(&c, 0, sizeof(c));
    toUtf8Buffer(c.Name, QString::fromUtf8(name), sizeof(c.Name));
    toUtf8Buffer(c.Verband, QString::fromUtf8(federation), sizeof(c.Verband));
    return db.insertVerein(&c);
}

// A sheet on the start list with one scored panel result.
void TestPresentSelectors::sheet(int club, int diszi, int sex, int ak, int startNr)
{
    Starter_t s = makeStarter(club, diszi, sex, ak, qPrintable(QStringLiteral("Nr %1").arg(startNr)));
    s.aufgestellt = 15000;
    // The new starter's id ties the three records together: both the start list entry and the
    // score refer to it.
    const int id = db.insertStarter(&s);
    // A failing check leaves only this helper, while the running test function is still recorded
    // as failed.
    QVERIFY2(id > 0, qPrintable(db.lastError));
    StartlistEntry_t e { id, startNr };
    QVERIFY(db.insertStartlist(&e));
    Wertung_t w = ResultsFixture::wertung(id, kCompetition, 1, 1000);
    w.Startnummer = startNr;
    w.AbzugSchw = 5000;
    QVERIFY(db.insertWertung(&w) > 0);
}

void TestPresentSelectors::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(ReglementFixture::sample().write(dir.filePath(QStringLiteral("rules.ldb"))));
    QVERIFY(rules.open(dir.filePath(QStringLiteral("rules.ldb")), true));
    QVERIFY2(db.open(dir.filePath(QStringLiteral("competition.ldb"))), qPrintable(db.lastError));
    LumoProps::instance()->setDatabase(&db);

    // Two clubs of one federation, one of another; categories interleaved by start number.
    const int nord = club("RV Nord", "Hessen");
    const int ost = club("RV Ost", "Hessen");
    const int sued = club("RC Süd", "Bayern");
    // The categories follow each other as 42, 33, 42, 57, 33. Their order of first appearance, 42,
    // 33, 57, therefore differs from the order of their ids, and a selector that sorted by id
    // would be noticed.
    sheet(nord, 1, 2, 2, 101); // catB
    sheet(sued, 1, 1, 1, 102); // catA
    sheet(ost, 1, 2, 2, 103); // catB
    sheet(nord, 2, 1, 1, 104); // catPair
    sheet(sued, 1, 1, 1, 105); // catA

    StartErgebnisList all;
    QVERIFY(db.getErgebnisListe(all, kCompetition, 0, QString()));
    // The texts have to be filled in from the rule book before disziText() is asked for them
    // below.
    all.setDisziTexts(&rules);
    for (int category : { catB, catA, catPair }) {
        for (const StartErgebnisList_t* e : all) {
            if (e->Startnummer == 0 && e->combinedID == category) {
                texts << StartErgebnisList::disziText(e);
                // A category can have several headers in this list, so the search stops at the
                // first one to record its text once.
                break;
            }
        }
    }
    QCOMPARE(texts.size(), 3);
    // An empty text would make the later comparison with the combo box meaningless.
    QVERIFY(!texts.contains(QString()));
}

void TestPresentSelectors::categoriesInStartNumberOrder()
{
    // The last argument adds the entry for all categories at the top. It is chosen at first and
    // has the id -1.
    PresentDisziSelector selector(nullptr, &db, &rules, kCompetition, true);
    LumoComboBox* combo = selector.comboBox();
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    QCOMPARE(shown, QStringList({ QStringLiteral("alle Disziplinen") }) + texts);
    QCOMPARE(selector.currentID(), -1);
}

void TestPresentSelectors::readingTheChoice_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("federation");
    QTest::addColumn<QString>("expected");

    // The choice of all groups the starters by category instead of keeping start number order: 103
    // moves up beside 101, and 105 beside 102.
    QTest::newRow("all, one after the other") << -1 << ""
                                              << "H42 101 103 H33 102 105 H57 104";
    // The Bavarian club has only 102 and 105, both in category 33, so the headers of the other two
    // categories must disappear as well.
    QTest::newRow("all, one federation") << -1 << "Bayern"
                                         << "H33 102 105";
    QTest::newRow("one category") << catB << ""
                                  << "H42 101 103";
    // The only pair, 104, starts for Hessen. With no starter left, not even the header may remain.
    QTest::newRow("one category, other federation") << catPair << "Bayern"
                                                    << "";
}

void TestPresentSelectors::readingTheChoice()
{
    QFETCH(int, choice);
    QFETCH(QString, federation);
    QFETCH(QString, expected);

    PresentDisziSelector selector(nullptr, &db, &rules, kCompetition, true);
    selector.selectID(choice);
    StartErgebnisList out;
    // Were this entry kept, it would show up as an additional word in the layout string.
    out.append(new StartErgebnisList_t()); // whatever was there goes
    selector.getErgebnisListe(out, federation);
    QCOMPARE(layout(out), expected);
    QVERIFY(out.autoDelete());
    for (const StartErgebnisList_t* e : out) {
        if (e->Startnummer == 0)
            QVERIFY(!StartErgebnisList::disziText(e).isEmpty());
    }
}

void TestPresentSelectors::withoutAllEntryOrRuleBook()
{
    PresentDisziSelector selector(nullptr, &db, &rules, kCompetition, false);
    QCOMPARE(selector.comboBox()->count(), 3);
    // Without the entry for all, the first category in the list is the current choice, and that is
    // the one of start number 101.
    QCOMPARE(selector.currentID(), catB);

    // Without a rule book there are no category texts, so no categories either: a read with no
    // choice takes the whole competition.
    PresentDisziSelector bare(nullptr, &db, nullptr, kCompetition, false);
    QCOMPARE(bare.comboBox()->count(), 0);
    StartErgebnisList out;
    bare.getErgebnisListe(out, QString());
    // Five starters and five headers: in start number order no two neighbours share a category, so
    // each starter is preceded by a header of its own.
    QCOMPARE(out.size(), 5 + 5);
}

void TestPresentSelectors::federationsOnceEach()
{
    PresentFederationSelector selector(nullptr, &db, kCompetition);
    QStringList items;
    for (int i = 0; i < selector.count(); ++i)
        items << selector.itemText(i);
    // Three starters from two clubs belong to Hessen and two to Bayern, yet each name appears
    // once. Hessen, which has start number 101, comes first.
    QCOMPARE(items, QStringList({ QStringLiteral("Hessen"), QStringLiteral("Bayern") }));
}

void TestPresentSelectors::competitionWithoutEntries()
{
    // A competition file without entries.
    VararazavIzidaDB empty;
    QVERIFY(empty.open(dir.filePath(QStringLiteral("empty.ldb"))));
    PresentDisziSelector diszi(nullptr, &empty, &rules, 0, true);
    PresentFederationSelector federation(nullptr, &empty, 0);
    // Both selectors begin with competition 0 and are switched afterwards, so this also covers
    // refilling them. The entry for all must appear exactly once after that, even with no category
    // below it.
    diszi.setWettkampf(kCompetition);
    federation.setWettkampf(kCompetition);
    QCOMPARE(diszi.comboBox()->count(), 1);
    QCOMPARE(diszi.comboBox()->itemText(0), QStringLiteral("alle Disziplinen"));
    QCOMPARE(federation.count(), 0);
    StartErgebnisList out;
    diszi.getErgebnisListe(out, QString());
    QVERIFY(out.isEmpty());
}

QTEST_MAIN(TestPresentSelectors)
#include "tst_presentselectors.moc"
