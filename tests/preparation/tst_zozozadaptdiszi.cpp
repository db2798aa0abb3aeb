// The age-class adaptation over a real office file and rule books made for each case.
#include "core/lumohelpers.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "preparation/zozozadaptdiszi.h"

#include "entryfixtures.h"
#include "officefixture.h"
#include "rawsqlite.h"
#include "reglementfixture.h"
#include "sheetfixture.h"
#include "testdatabase.h"

#include <QDate>
#include <QtTest>

namespace {

// A rider: sex and age this year.
struct Rider
{
    int sex;
    int age;
};

// Rule books: "shipped" the build's own (for the pairs, whose checks need real exercises); "sample" the shipped kind
// (age bands of their own, elite from 15); "wide" every class admits every age, so the riders first fit class 1;
// "from3" classes 1 and 2 are for the very young, so a twenty-year-old first fits class 3.
ReglementFixture rules(const QString& kind)
{
    if (kind == QLatin1String("sample"))
        return ReglementFixture::sample();
    ReglementFixture f;
    f.disziplin(1, QStringLiteral("1er Kunst")).disziplin(2, QStringLiteral("2er Kunst"));
    for (int ak = 1; ak <= 7; ++ak) {
        const int max = kind == QLatin1String("from3") && ak <= 2 ? 5 : 70;
        f.altersklasse(ak, 3, max, 0, 0, QStringLiteral("M%1").arg(ak), QStringLiteral("W%1").arg(ak));
    }
    return f;
}

} // namespace

Q_DECLARE_METATYPE(Rider)

class TestZozozAdaptDiszi : public QObject
{
    Q_OBJECT

    TestDatabase<VararazavIzidaDB> file;
    ReglementDB reglement;
    int club = 0;

    bool setUp(const QString& kind)
    {
        if (!file.open(QStringLiteral("adapt")))
            return false;
        LumoProps::instance()->setDatabase(file.db);
        reglement.close();
        const QString path = file.path + QStringLiteral(".rules-%1.ldb").arg(kind);
        if (kind == QLatin1String("shipped") ? !QFile::copy(OfficeFixture::reglementPath(), path)
                                             : !rules(kind).write(path))
            return false;
        if (!reglement.open(path, true))
            return false;
        club = SheetFixture::addVerein(*file.db, QStringLiteral("RV Adler"));
        return club > 0;
    }

    int storeSheet(int diszi, int sex, int ak, const QList<Rider>& riders, const char* name = "Bogen")
    {
        Starter_t s = makeStarter(club, diszi, sex, ak, name);
        // The two-wheel and the eight one-wheel exercises a pair needs.
        if (diszi == 2)
            SheetFixture::setCodes(s, 0,
                { "2001a", "2002a", "2003a", "2004a", "2005a", "2006a", "2261a", "2263a", "2264a", "2265a", "2266a",
                    "2267a", "2268a", "2269a" });
        const int year = QDate::currentDate().year();
        for (int i = 0; i < riders.size(); ++i)
            SheetFixture::setRider(s, i,
                SheetFixture::addSportler(*file.db, club, QStringLiteral("V%1").arg(i), QStringLiteral("N%1").arg(i),
                    riders.at(i).sex, year - riders.at(i).age));
        return file.db->insertStarter(&s);
    }

    static void offer(const QList<int>& categories)
    {
        for (int id : categories)
            QVERIFY(setDisziIncluded(id, true));
    }

private slots:
    void cleanup() { LumoProps::instance()->setDatabase(nullptr); }

    void adaptSheet_data();
    void adaptSheet();
    void withoutRuleBook();
    void adaptWritesAndReportsRefusal();
    void adaptAllAndMissingId();
};

void TestZozozAdaptDiszi::adaptSheet_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<QList<int>>("sheet"); // discipline, sex, age class
    QTest::addColumn<QList<Rider>>("riders");
    QTest::addColumn<QList<int>>("offered");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int>>("after"); // sex, age class

    const QList<Rider> woman { { 2, 20 } };
    const QList<Rider> man { { 1, 20 } };
    const QList<Rider> twoWomen { { 2, 20 }, { 2, 22 } };
    QTest::newRow("own category first offered") << "sample" << false << QList<int> { 1, 2, 7 } << woman
                                                << QList<int> { makeCombinedID(1, 2, 7) } << 0 << QList<int> { 2, 7 };
    QTest::newRow("nothing offered: unchanged") << "sample" << false << QList<int> { 1, 2, 5 } << woman
                                                << QList<int> { makeCombinedID(2, 2, 7) } << -1 << QList<int> { 2, 5 };
    QTest::newRow("both sexes fit: female first")
        << "shipped" << false << QList<int> { 2, 1, 7 } << twoWomen
        << QList<int> { makeCombinedID(2, 1, 7), makeCombinedID(2, 2, 7) } << 1 << QList<int> { 2, 7 };
    QTest::newRow("pair of women, only open offered")
        << "shipped" << false << QList<int> { 2, 2, 3 } << twoWomen << QList<int> { makeCombinedID(2, 1, 7) } << 1
        << QList<int> { 1, 7 };
    // The rider check turns a single man's sheet male: a female-only offer does not fit him.
    QTest::newRow("single man, only female offered")
        << "sample" << false << QList<int> { 1, 1, 7 } << man << QList<int> { makeCombinedID(1, 2, 7) } << -1
        << QList<int> { 1, 7 };
    QTest::newRow("not strict: first offered class in row order")
        << "wide" << false << QList<int> { 1, 2, 1 } << woman
        << QList<int> { makeCombinedID(1, 2, 6), makeCombinedID(1, 2, 4) } << 1 << QList<int> { 2, 4 };
    QTest::newRow("strict, first fit 1: class 3 taken")
        << "wide" << true << QList<int> { 1, 2, 1 } << woman << QList<int> { makeCombinedID(1, 2, 3) } << 1
        << QList<int> { 2, 3 };
    QTest::newRow("strict, first fit 1: class 4 not")
        << "wide" << true << QList<int> { 1, 2, 1 } << woman << QList<int> { makeCombinedID(1, 2, 4) } << -1
        << QList<int> { 2, 1 };
    QTest::newRow("strict, first fit 3: class 5 taken")
        << "from3" << true << QList<int> { 1, 2, 1 } << woman << QList<int> { makeCombinedID(1, 2, 5) } << 1
        << QList<int> { 2, 5 };
    QTest::newRow("strict, first fit 3: class 4 not")
        << "from3" << true << QList<int> { 1, 2, 1 } << woman << QList<int> { makeCombinedID(1, 2, 4) } << -1
        << QList<int> { 2, 1 };
    QTest::newRow("strict, first fit 3: class 6 not")
        << "from3" << true << QList<int> { 1, 2, 1 } << woman << QList<int> { makeCombinedID(1, 2, 6) } << -1
        << QList<int> { 2, 1 };
    // A sex outside 1..2 is not a valid key part: the fields come back as they were.
    QTest::newRow("sex 3 restored") << "sample" << false << QList<int> { 1, 3, 7 } << woman << QList<int>() << -1
                                    << QList<int> { 3, 7 };
}

void TestZozozAdaptDiszi::adaptSheet()
{
    QFETCH(QString, kind);
    QFETCH(bool, strict);
    QFETCH(QList<int>, sheet);
    QFETCH(QList<Rider>, riders);
    QFETCH(QList<int>, offered);
    QFETCH(int, result);
    QFETCH(QList<int>, after);
    QVERIFY(setUp(kind));
    QVERIFY(setForceStrictAk(strict));
    offer(offered);
    const int id = storeSheet(sheet.at(0), sheet.at(1), sheet.at(2), riders);
    QVERIFY(id > 0);

    Starter_t s = Starter_t();
    QVERIFY(file.db->getStarterByID(s, id));
    // A sex the file cannot hold is set after the read.
    s.m_w = sheet.at(1);
    Wertungsbogen model(file.db, &s, &reglement, nullptr);
    QCOMPARE(ZozozAdaptDiszi::adaptSheet(model), result);
    QCOMPARE(s.Diszi, sheet.at(0));
    QCOMPARE(QList<int>({ s.m_w, s.AK }), after);
}

void TestZozozAdaptDiszi::withoutRuleBook()
{
    QVERIFY(setUp(QStringLiteral("sample")));
    Starter_t s = makeStarter(club, 1, 2, 5, "Bogen");
    Wertungsbogen model(file.db, &s, nullptr, nullptr);
    QCOMPARE(ZozozAdaptDiszi::adaptSheet(model), 0);
    QCOMPARE(QList<int>({ s.Diszi, s.m_w, s.AK }), QList<int>({ 1, 2, 5 }));
}

void TestZozozAdaptDiszi::adaptWritesAndReportsRefusal()
{
    QVERIFY(setUp(QStringLiteral("sample")));
    offer({ makeCombinedID(1, 2, 7) });
    const int moved = storeSheet(1, 2, 5, { { 2, 20 } }, "Anna");
    const int refused = storeSheet(1, 2, 6, { { 2, 30 } }, "Berta");
    QVERIFY(moved > 0 && refused > 0);

    ZozozAdaptDiszi adapter(file.db, &reglement);
    QTest::ignoreMessage(QtDebugMsg, "ZozozAdaptDiszi::adapt() Anna --> ret=1");
    QCOMPARE(adapter.adaptById(moved), 1);
    QCOMPARE(RawSqlite::value(file.path, "SELECT AK FROM starter WHERE WbName = 'Anna'").toInt(), 7);

    // The database refuses the write: the caller hears of it, the stored sheet stays.
    auto hook = connect(file.db, &MeldeListeDB::starterHook, [](Starter_t&, bool& ok) { ok = false; });
    QTest::ignoreMessage(QtDebugMsg, "ZozozAdaptDiszi::adapt() Berta --> ret=-2");
    QCOMPARE(adapter.adaptById(refused), int(ZozozAdaptDiszi::WriteRefused));
    disconnect(hook);
    QVERIFY(adapter.lastError.contains(QStringLiteral("refused")));
    QCOMPARE(RawSqlite::value(file.path, "SELECT AK FROM starter WHERE WbName = 'Berta'").toInt(), 6);
}

void TestZozozAdaptDiszi::adaptAllAndMissingId()
{
    QVERIFY(setUp(QStringLiteral("sample")));
    offer({ makeCombinedID(1, 2, 7) });
    QVERIFY(storeSheet(1, 2, 5, { { 2, 20 } }, "Anna") > 0);
    QVERIFY(storeSheet(1, 2, 6, { { 2, 25 } }, "Berta") > 0);
    QVERIFY(storeSheet(2, 2, 7, { { 2, 20 }, { 2, 21 } }, "Paar") > 0);
    ZozozAdaptDiszi adapter(file.db, &reglement);
    QTest::ignoreMessage(QtDebugMsg, "ZozozAdaptDiszi::adapt() Paar --> ret=-1");
    QCOMPARE(adapter.adaptAll(), 0);
    QCOMPARE(RawSqlite::rows(file.path, "SELECT WbName, Diszi, m_w, AK FROM starter ORDER BY ID"),
        QList<QStringList>({ { "Anna", "1", "w", "7" }, { "Berta", "1", "w", "7" }, { "Paar", "2", "w", "7" } }));
    QCOMPARE(adapter.adaptById(4711), -1);
}

QTEST_MAIN(TestZozozAdaptDiszi)
#include "tst_zozozadaptdiszi.moc"
