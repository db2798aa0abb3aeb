/*
 * Runs the print dialog against a small office database and checks the answers it gives its
 * document creators: start times and pauses, extra flags, qualification points and weighted best
 * results. Each test case gets its own database file and a new dialog, while the rule book and the
 * temporary folder are shared by all cases. Template rows and settings are stored first, then the
 * dialog is called directly or through a creator's signal. Start lists are built from plain
 * numbers and turned back into short strings, so a whole timetable is compared in one line.
 */
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "creatorfixture.h"
#include "documents/ergebnislistcreator.h"
#include "documents/lizenzcontrolcreator.h"
#include "documents/starterlistcreator.h"
#include "documents/statisticscreator.h"
#include "documents/wertungsblattcreator.h"
#include "documents/wertungsbogencreator.h"
#include "office_documents/bdrdoccreator.h"
#include "office_documents/startgeldcreator.h"
#include "office_documents/medaillendoccreator.h"
#include "office_documents/ucidoccreator.h"
#include "office_documents/zozozprintdialog.h"
#include "officefixture.h"
#include "rawsql.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <memory>

using Triples = QList<QList<int>>; // template rows: WbId, value, count

namespace {

// The category of the k-th header of a test list; each has its own riding-time key.
int category(int k)
{
    return makeCombinedID(1, 2, 7 + k);
}

StartErgebnisList_t* entry(int startNr, int combinedId = 0)
{
    auto* e = new StartErgebnisList_t;
    // Everything not set below must read as 0: the tests compare Platz, aufgestellt and
    // Bestleistung of entries that nobody filled in.
    memset(e, 0, sizeof(*e));
    e->Startnummer = startNr;
    e->combinedID = combinedId;
    return e;
}

// 0 is a header of the next category, anything else a starter.
void fill(StartErgebnisList& list, const QList<int>& numbers)
{
    // k moves on at headers alone, so { 0, 101, 102, 0, 103 } puts 101 and 102 under category(0)
    // and 103 under category(1).
    int k = 0;
    for (int n : numbers)
        list.append(n == 0 ? entry(0, category(k++)) : entry(n));
}

// "H09:12" a header with its start time, "P201/15" a pause before 201 of 15 minutes, else the number.
QString render(const StartErgebnisList& list)
{
    QStringList out;
    // aufgestellt is read by kind of entry: seconds since midnight in a header (32400 gives
    // "H09:00"), length in seconds in a pause (900 gives "/15"). A pause also keeps in Platz the
    // number it stands before. QTime wraps after 24 hours, so a header on the next day shows its
    // plain clock time.
    for (const StartErgebnisList_t* e : list) {
        if (e->Startnummer == 0)
            out << QStringLiteral("H") + QTime(0, 0).addSecs(e->aufgestellt).toString(QStringLiteral("hh:mm"));
        else if (e->Startnummer == -1)
            out << QStringLiteral("P%1/%2").arg(e->Platz).arg(e->aufgestellt / 60);
        else
            out << QString::number(e->Startnummer);
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

// Reads the dialog's registered creators, which the base keeps to itself.
struct Peek : ZozozPrintDialog
{
    // Naming the member through Peek passes the access check, yet the resulting pointer belongs to
    // the class that declares creators. It can therefore be applied to any ZozozPrintDialog,
    // without a Peek object or a cast.
    static QList<LumoDocCreator*> creatorsOf(ZozozPrintDialog& d) { return d.*(&Peek::creators); }
};

class TestZozozPrintDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void creatorsInOrderAndConnected();
    void addTimes_data();
    void addTimes();
    void getExtraFlags_data();
    void getExtraFlags();
    void pointsInHundredths_data();
    void pointsInHundredths();

private:
    bool storeTemplate(const Triples& rows);

    // Declared first and so destroyed last: the office database file lies in this folder and has
    // to be closed before the folder is removed.
    QTemporaryDir dir;
    ReglementDB rules;
    std::unique_ptr<OfficeFixture> office;
    std::unique_ptr<ZozozPrintDialog> dialog;
    int files = 0;
};

void TestZozozPrintDialog::initTestCase()
{
    QVERIFY(CreatorFixture::isolate(dir, rules));
}

void TestZozozPrintDialog::init()
{
    // A fresh office file per case: settings and the template live in it.
    office.reset(new OfficeFixture);
    QVERIFY2(
        office->create(dir.filePath(QStringLiteral("office%1.ldb").arg(++files)), 2), qPrintable(office->lastError));
    // The base of every expected time in the rows: the first block of each area starts at 09:00.
    QVERIFY(setBeginTime(QTime(9, 0)));
    dialog.reset(new ZozozPrintDialog(nullptr, &office->db, &rules, office->wettId));
    // The prompts are a singleton that outlives the case; getExtraFlags counts the boxes and must
    // see its own alone.
    LumoPrompt::instance().clearShown();
}

void TestZozozPrintDialog::cleanup()
{
    // Users go before what they use: the dialog holds a pointer to the office database, and
    // LumoProps is detached before that database is destroyed.
    dialog.reset();
    LumoProps::instance()->setDatabase(nullptr);
    office.reset();
}

bool TestZozozPrintDialog::storeTemplate(const Triples& rows)
{
    // Ids rise with the rows, so the order written in a Triples literal is the id order in the
    // table. Each row must hold three values; the first refused row ends the loop with false.
    int id = 101;
    for (const QList<int>& r : rows) {
        StartlistTemplate_t t { id++, r.at(0), r.at(1), r.at(2) };
        if (!office->db.insertTemplate(&t))
            return false;
    }
    return true;
}

void TestZozozPrintDialog::creatorsInOrderAndConnected()
{
    const QList<QAbstractButton*> radios = dialog->choiceGroup()->buttons();
    QStringList titles;
    for (QAbstractButton* b : radios)
        titles << b->text();
    // These creators are made just for their titles. Comparing with title() pins the order of the
    // radio buttons without repeating the texts here.
    StarterlistCreator start(&office->db, &rules, 0);
    WertungsBogenCreator sheets(&office->db, &rules, 0);
    StartgeldCreator fees(&office->db, &rules, 0);
    MedaillenDocCreator medals(&office->db, &rules, 0);
    LizenzControlCreator checks(&office->db, &rules, 0);
    WertungsBlattCreator judges(&office->db, &rules, 0);
    ErgebnislistCreator result(&office->db, &rules, 0);
    StatisticsCreator statistics(&office->db, &rules, 0);
    UciDocCreator specials(&office->db, &rules, 0);
    BdrDocCreator bdr(&office->db, &rules, 0);
    QCOMPARE(titles,
        QStringList({ start.title(), sheets.title(), fees.title(), medals.title(), checks.title(), judges.title(),
            result.title(), statistics.title(), specials.title(), bdr.title() }));
    QVERIFY(radios.first()->isChecked());

    // The start list's questions are answered before emit returns; the result list asks only for
    // the qualification points.
    const QList<LumoDocCreator*> made = Peek::creatorsOf(*dialog);
    // The creators have to stand in the same order as the radio buttons; the casts below check
    // this at 0, 6 and 8.
    QCOMPARE(made.count(), 10);
    QVERIFY(qobject_cast<UciDocCreator*>(made.at(8)));
    auto* s = qobject_cast<StarterlistCreator*>(made.at(0));
    auto* e = qobject_cast<ErgebnislistCreator*>(made.at(6));
    QVERIFY(s && e && !qobject_cast<ErgebnislistCreator*>(s));
    QVERIFY(setQualiWettkampf(true));
    QVERIFY(setQualiPoints(category(0), 16.06));
    QVERIFY(setSortByClub(true));
    QVERIFY(setRidingTime(category(0), 4.0));
    // The signals hand their result back through a reference, so a variable keeps its value when
    // no slot is connected. Each start value below differs from the expected answer, or equals it
    // where no connection is expected.
    int points = 0;
    emit s->getQualiPoints(category(0), points);
    QCOMPARE(points, 1606);
    points = 0;
    emit e->getQualiPoints(category(0), points);
    QCOMPARE(points, 1606);
    int flags = -1;
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    emit s->getExtraFlags(flags);
    QCOMPARE(flags, 1024);
    // An arbitrary value that must survive: the result list's signal for the flags has no
    // receiver, and no answer is queued for it.
    flags = 7;
    emit e->getExtraFlags(flags);
    QCOMPARE(flags, 7);
    StartErgebnisList list;
    fill(list, { 0, 101, 102, 0, 103 });
    for (StartErgebnisList_t* x : list)
        x->aufgestellt = 0;
    // Not connected for the result list, so the headers stay at 0 seconds. The same signal from
    // the start list then counts two starters of 4 minutes, which puts the second header at 09:08.
    emit e->addTimes(list);
    QCOMPARE(render(list), QStringLiteral("H00:00 101 102 H00:00 103"));
    emit s->addTimes(list);
    QCOMPARE(render(list), QStringLiteral("H09:00 101 102 H09:08 103"));
    bool done = false;
    emit e->replaceBestWithMultiplied(list, done);
    QVERIFY(!done);
    emit s->replaceBestWithMultiplied(list, done);
    QVERIFY(done);

    dialog->resize(900, 500);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY(dialog->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/zozozprintdialog.png")));
}

void TestZozozPrintDialog::addTimes_data()
{
    QTest::addColumn<Triples>("tpl");
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QList<double>>("riding"); // minutes per header
    QTest::addColumn<QString>("expected");

    const QList<double> four { 4.0, 4.0 };
    QTest::newRow("3 x 4.0 min") << Triples() << QList<int> { 0, 101, 102, 103, 0, 104 } << four
                                 << "H09:00 101 102 103 H09:12 104";
    // 3 x 4.1 is 12.3 minutes and the next block starts at the following full minute, 09:13. The
    // sum is rounded, not each ride: three rides of 5 minutes would give 09:15.
    QTest::newRow("3 x 4.1 min") << Triples() << QList<int> { 0, 101, 102, 103, 0, 104 } << QList<double> { 4.1, 4.0 }
                                 << "H09:00 101 102 103 H09:13 104";
    // 2 x 4.5 is exactly 9 minutes; rounding each ride up would give 09:10.
    QTest::newRow("2 x 4.5 min") << Triples() << QList<int> { 0, 101, 102, 0, 103 } << QList<double> { 4.5, 4.0 }
                                 << "H09:00 101 102 H09:09 103";
    QTest::newRow("area 2 restarts") << Triples() << QList<int> { 0, 101, 102, 0, 201 } << four
                                     << "H09:00 101 102 H09:00 201";
    // 201 opens a new area at 09:00. Its pause comes before the header, not between header and
    // starter, so the header moves to 09:15.
    QTest::newRow("pause before 201") << Triples { { -1, 15, 201 } } << QList<int> { 0, 101, 102, 0, 201 } << four
                                      << "H09:00 101 102 P201/15 H09:15 201";
    // Two rides make 8 minutes and both pauses add 15, hence 09:23. The block row in front of them
    // has no influence on the times.
    QTest::newRow("two pauses in template order")
        << Triples { { 0, category(0), 0 }, { -1, 5, 103 }, { -1, 10, 103 } } << QList<int> { 0, 101, 102, 0, 103 }
        << four << "H09:00 101 102 P103/5 P103/10 H09:23 103";
    // The pause splits the block but counts towards its length: 4 + 10 + 4 minutes lead to 09:18.
    QTest::newRow("pause inside a block") << Triples { { -1, 10, 102 } } << QList<int> { 0, 101, 102, 0, 103 } << four
                                          << "H09:00 101 P102/10 102 H09:18 103";
    QTest::newRow("pause for a missing number")
        << Triples { { -1, 5, 150 } } << QList<int> { 0, 101, 102, 0, 103 } << four << "H09:00 101 102 H09:08 103";
    QTest::newRow("empty list") << Triples { { -1, 5, 101 } } << QList<int>() << four << "";
    // Times the options page never writes, counted as the editor counts them: never backwards.
    QTest::newRow("negative riding time") << Triples() << QList<int> { 0, 101, 102, 103, 0, 104 }
                                          << QList<double> { -5.0, 4.0 } << "H09:00 101 102 103 H09:00 104";
    // 2000 minutes are cut to 1440, one full day, so the clock is back at 09:04 for the next
    // header.
    QTest::newRow("pause beyond a day") << Triples { { -1, 2000, 102 } } << QList<int> { 0, 101, 0, 102 } << four
                                        << "H09:00 101 P102/1440 H09:04 102";
}

void TestZozozPrintDialog::addTimes()
{
    QFETCH(Triples, tpl);
    QFETCH(QList<int>, numbers);
    QFETCH(QList<double>, riding);
    QFETCH(QString, expected);
    QVERIFY2(storeTemplate(tpl), qPrintable(office->db.lastError));
    for (int k = 0; k < riding.count(); ++k)
        QVERIFY(setRidingTime(category(k), riding.at(k)));
    StartErgebnisList list;
    fill(list, numbers);
    dialog->addTimes(list);
    QCOMPARE(render(list), expected);
}

void TestZozozPrintDialog::getExtraFlags_data()
{
    QTest::addColumn<int>("singles");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<bool>("byClub");
    QTest::addColumn<bool>("dropTable");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<int>("flags");

    // One single row among ten is tolerated without a question, one among nine is not: the limit
    // lies between 10 and about 11 percent.
    QTest::newRow("1 in 10 by hand") << 1 << 9 << false << false << int(QMessageBox::Yes) << false << 0;
    QTest::newRow("1 in 9 by hand, yes") << 1 << 8 << false << false << int(QMessageBox::Yes) << true << 1024;
    QTest::newRow("1 in 9 by hand, no") << 1 << 8 << false << false << int(QMessageBox::No) << true << 0;
    QTest::newRow("blocks only, club order") << 0 << 3 << true << false << int(QMessageBox::Yes) << true << 1024;
    QTest::newRow("no template, club order") << 0 << 0 << true << true << int(QMessageBox::Yes) << true << 1024;
    // The three single rows are stored before the table is dropped. The failed read counts as no
    // template, so nothing is asked and the flags are 0.
    QTest::newRow("no template") << 3 << 0 << false << true << int(QMessageBox::Yes) << false << 0;
}

void TestZozozPrintDialog::getExtraFlags()
{
    QFETCH(int, singles);
    QFETCH(int, blocks);
    QFETCH(bool, byClub);
    QFETCH(bool, dropTable);
    QFETCH(int, answer);
    QFETCH(bool, asks);
    QFETCH(int, flags);
    Triples rows;
    // A row with a WbId stands for one starter placed by hand; a row with WbId 0 and a category
    // stands for a whole block.
    for (int i = 0; i < singles; ++i)
        rows << QList<int> { 50 + i, 0, 0 };
    for (int i = 0; i < blocks; ++i)
        rows << QList<int> { 0, category(0), 0 };
    QVERIFY2(storeTemplate(rows), qPrintable(office->db.lastError));
    QVERIFY(setSortByClub(byClub));
    if (dropTable)
        QVERIFY(rawExec(office->db.fileName, "DROP TABLE vorlage;"));
    // A question that is not asked would leave its answer to the next row.
    if (asks)
        LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));

    // Starts at a value no row expects, so that an expected 0 must really have been written.
    int got = -1;
    dialog->getExtraFlags(got);
    QCOMPARE(got, flags);
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.count(), asks ? 1 : 0);
    if (asks)
        QCOMPARE(shown.first().title, QStringLiteral("Disziplinangabe"));
}

void TestZozozPrintDialog::pointsInHundredths_data()
{
    QTest::addColumn<bool>("quali");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("submitted");
    QTest::addColumn<int>("qualiPoints"); // of category(0)
    QTest::addColumn<int>("pausePoints"); // of an entry without category
    QTest::addColumn<int>("best");

    // Neither 16.06 nor 1.15 has an exact binary form. Cutting 6000 x 1.15 off as a plain double
    // would give 6899 instead of 6900.
    QTest::newRow("16.06 stays, 1.15 exact") << true << 1.15 << 6000 << 1606 << 3000 << 6900;
    // The exact product is 13579.5; the half hundredth is dropped, not rounded up.
    QTest::newRow("12345 x 1.10 truncated") << true << 1.10 << 12345 << 1606 << 3000 << 13579;
    QTest::newRow("no qualification") << false << 1.0 << 4711 << 0 << 0 << 4711;
}

void TestZozozPrintDialog::pointsInHundredths()
{
    QFETCH(bool, quali);
    QFETCH(double, factor);
    QFETCH(int, submitted);
    QFETCH(int, qualiPoints);
    QFETCH(int, pausePoints);
    QFETCH(int, best);
    QVERIFY(setQualiWettkampf(quali));
    QVERIFY(setQualiPoints(category(0), 16.06));
    QVERIFY(setFactor(category(0), factor));

    int points = -1;
    dialog->getQualiPoints(category(0), points);
    QCOMPARE(points, qualiPoints);
    // points still holds the previous answer, so 3000 for an entry without category proves that it
    // was overwritten.
    dialog->getQualiPoints(0, points);
    QCOMPARE(points, pausePoints);

    StartErgebnisList list;
    list.append(entry(0, category(0)));
    list.append(entry(-1));
    list.append(entry(101, category(0)));
    // Header and pause get the submitted points as well, yet their Bestleistung must stay 0: just
    // entries with a real start number are weighted.
    for (StartErgebnisList_t* e : list)
        e->aufgestellt = submitted;
    bool done = false;
    dialog->replaceBestWithMultiplied(list, done);
    QVERIFY(done);
    QCOMPARE(list.at(0)->Bestleistung, 0);
    QCOMPARE(list.at(1)->Bestleistung, 0);
    QCOMPARE(list.at(2)->Bestleistung, best);

    // An empty list counts as handled too; done must not depend on an entry having been changed.
    StartErgebnisList empty;
    done = false;
    dialog->replaceBestWithMultiplied(empty, done);
    QVERIFY(done);
}

QTEST_MAIN(TestZozozPrintDialog)
#include "tst_zozozprintdialog.moc"
