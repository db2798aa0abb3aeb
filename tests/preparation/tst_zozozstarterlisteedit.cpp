// The starter-list editor's storage (rows read back with plain SQL), reading a stored list back, the
// floor limits, the distribution over the floors, club order and the block captions.
#include "core/lumodbbatch.h"
#include "core/lumoprompt.h"
#include "core/zozozsettings.h"
#include "preparation/zozozstarterlisteedit.h"
#include "preparation/zozozstartlisttree.h"
#include "rawsqlite.h"
#include "reglementfixture.h"
#include "resultsfixture.h"
#include "startlistfixture.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const int keyA = 47; // 1er Elite Frauen
const int keyB = 71; // 2er Elite Frauen
const int keyC = 95; // 4er Elite Frauen
const int keyD = 46; // 1er Juniorinnen

QString shape(const QTreeWidget* tree)
{
    return StartlistFixture::shape(tree);
}

QTreeWidgetItem* takeBlock(ZozozStartlistTree* tree, int key)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (ZozozStartlistTree::groupKey(tree->topLevelItem(i)) == key)
            return tree->takeTopLevelItem(i);
    return nullptr;
}

QString ids(const QList<int>& list)
{
    QStringList parts;
    for (int id : list)
        parts << QString::number(id);
    return parts.join(',');
}

} // namespace

class TestZozozStarterlisteEdit : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    int files = 0;
    StartlistFixture* f = nullptr;
    QString path;

    bool makeFile(int areas, const QString& reglement = QString())
    {
        delete f;
        f = new StartlistFixture;
        path = dir.filePath(QString("office%1.ldb").arg(++files));
        return f->create(path, areas, reglement);
    }

    // Sheets of the key with points from `points` on in steps of 100; their ids.
    QList<int> add(int key, int count, int points = 100, int club = 0)
    {
        LumoDBBatch batch(&f->db);
        QList<int> list;
        for (int i = 0; i < count; ++i)
            list << f->addStarter(key, QString("K%1 Nr %2").arg(key).arg(points + 100 * i), points + 100 * i, club);
        return list;
    }

    ZozozStarterlisteEdit* open() { return new ZozozStarterlisteEdit(nullptr, &f->db, &f->reglement); }

    QList<QStringList> rows(const char* sql) { return RawSqlite::rows(path, sql); }

private slots:
    void initTestCase() { LumoPrompt::instance().setTestMode(true); }
    void init() { LumoPrompt::instance().clearShown(); }
    void cleanupTestCase() { delete f; }

    // Floor 2 with a block of three, a pause of 20 minutes and a single starter.
    void storesTheFloorsItems()
    {
        QVERIFY(makeFile(2));
        const QList<int> a = add(keyA, 3);
        const QList<int> b = add(keyB, 2);
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        QCOMPARE(shape(e->tree(0)), QString("B47(%1) B71(%2)").arg(ids(a), ids(b)));
        QVERIFY(!e->isModified());
        ZozozStartlistTree* floor2 = e->tree(2);
        floor2->addToplevel(takeBlock(e->tree(0), keyA));
        floor2->appendPause();
        floor2->addToplevel(e->tree(0)->topLevelItem(0)->takeChild(0));
        floor2->updateToplevel();
        QVERIFY(e->isModified());
        QCOMPARE(e->endLabel(2)->text(), QString("Ende: <b>09:44</b>")); // 3 x 6 + 20 + 6 minutes
        QVERIFY(e->save());
        QVERIFY(!e->isModified());
        QCOMPARE(rows("SELECT * FROM vorlage;"),
            (QList<QStringList> { { "201", "0", "47", "0" }, { "202", "-1", "20", "204" },
                { "203", QString::number(b.at(0)), "0", "0" } }));
        QCOMPARE(rows("SELECT * FROM starterliste;"),
            (QList<QStringList> { { QString::number(a.at(0)), "201" }, { QString::number(a.at(1)), "202" },
                { QString::number(a.at(2)), "203" }, { QString::number(b.at(0)), "204" } }));

        // Read back as it was; the single starter switches expert mode on.
        e.reset(open());
        QCOMPARE(shape(e->tree(2)), QString("B47(%1) P20 S%2").arg(ids(a)).arg(b.at(0)));
        QCOMPARE(shape(e->tree(1)), QString());
        QCOMPARE(shape(e->tree(0)), QString("B71(%1)").arg(b.at(1)));
        QVERIFY(e->tree(1)->expertMode && e->tree(0)->expertMode);
        QVERIFY(!e->isModified());
    }

    // A category split 4/3 over two floors keeps its shares; entries made later wait unassigned,
    // in their category's block by points.
    void splitCategoryKeepsItsShares()
    {
        QVERIFY(makeFile(2));
        const QList<int> a = add(keyA, 7);
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        QTreeWidgetItem* block = takeBlock(e->tree(0), keyA);
        QTreeWidgetItem* second = e->createBlockItem(keyA);
        while (block->childCount() > 4)
            second->addChild(block->takeChild(4));
        e->tree(1)->addToplevel(block);
        e->tree(2)->addToplevel(second);
        QVERIFY(e->save());
        QCOMPARE(rows("SELECT * FROM vorlage;"),
            (QList<QStringList> { { "101", "0", "47", "4" }, { "201", "0", "47", "3" } }));

        const QList<int> late = add(keyA, 2, 150, 0) + add(keyA, 1, 50);
        e.reset(open());
        QCOMPARE(shape(e->tree(1)), QString("B47(%1)").arg(ids(a.mid(0, 4))));
        QCOMPARE(shape(e->tree(2)), QString("B47(%1)").arg(ids(a.mid(4))));
        QCOMPARE(shape(e->tree(0)), QString("B47(%1,%2,%3)").arg(late.at(2)).arg(late.at(0)).arg(late.at(1)));
    }

    // Two blocks of one key on floor 1: the first keeps its size, the second takes the rest.
    void twoBlocksOfOneKey()
    {
        QVERIFY(makeFile(1));
        const QList<int> a = add(keyA, 5);
        const QList<int> b = add(keyB, 1);
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        QTreeWidgetItem* first = takeBlock(e->tree(0), keyA);
        QTreeWidgetItem* second = e->createBlockItem(keyA);
        while (first->childCount() > 2)
            second->addChild(first->takeChild(2));
        ZozozStartlistTree* floor = e->tree(1);
        floor->addToplevel(first);
        floor->addToplevel(takeBlock(e->tree(0), keyB));
        floor->appendPause();
        floor->addToplevel(second);
        QVERIFY(e->save());
        QCOMPARE(rows("SELECT * FROM vorlage;"),
            (QList<QStringList> { { "101", "0", "47", "2" }, { "102", "0", "71", "0" }, { "103", "-1", "20", "104" },
                { "104", "0", "47", "0" } }));
        // Numbers run over the floor's starters: 101, 102 the first block, 103 keyB, 104.. the second.
        QCOMPARE(f->db.getStartNrByWbId(a.at(2)), 104);
        e.reset(open());
        QCOMPARE(shape(e->tree(1)),
            QString("B47(%1) B71(%2) P20 B47(%3)").arg(ids(a.mid(0, 2))).arg(b.at(0)).arg(ids(a.mid(2))));
    }

    // Three floors with split blocks, pauses and single starters, in category and in club order
    // (with a start community led by club 9): saved, read back and saved again, the same rows.
    void roundTrip_data()
    {
        QTest::addColumn<bool>("byClub");
        QTest::newRow("categories") << false;
        QTest::newRow("clubs") << true;
    }

    void roundTrip()
    {
        QFETCH(bool, byClub);
        QVERIFY(makeFile(3));
        QList<int> clubs { f->clubId };
        while (clubs.last() < 9)
            clubs << f->addClub(QString("Club %1").arg(clubs.size() + 1));
        QCOMPARE(clubs.last(), 9);
        add(keyA, 6, 100, clubs.at(1));
        add(keyB, 4, 100, clubs.at(2));
        add(keyC, 3, 100, clubs.at(0));
        add(keyD, 5, 100, clubs.at(3));
        const QList<int> community = add(keyA, 2, 1000, -9);
        QVERIFY(setSortByClub(byClub));
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        QVERIFY(e->byClub == byClub);
        e->verteilen();
        for (int area = 1; area <= 3; ++area)
            QVERIFY2(e->tree(area)->topLevelItemCount() > 0, qPrintable(shape(e->tree(area))));
        QCOMPARE(e->tree(0)->topLevelItemCount(), 0);
        e->tree(1)->appendPause();
        e->tree(1)->splitBlock(e->tree(1)->topLevelItem(0)->child(1));
        e->tree(3)->appendPause();
        e->tree(3)->addToplevel(e->tree(2)->topLevelItem(0)->takeChild(0));
        QVERIFY(e->save());
        const QList<QStringList> templateRows = rows("SELECT * FROM vorlage;");
        const QList<QStringList> numbers = rows("SELECT * FROM starterliste;");
        QCOMPARE(numbers.size(), 20);
        for (int id : community)
            QVERIFY(f->db.getStartNrByWbId(id) > 100);
        QStringList shapes;
        for (int area = 0; area <= 3; ++area)
            shapes << shape(e->tree(area));

        e.reset(open());
        QStringList again;
        for (int area = 0; area <= 3; ++area)
            again << shape(e->tree(area));
        QCOMPARE(again, shapes);
        QVERIFY(e->save());
        QCOMPARE(rows("SELECT * FROM vorlage;"), templateRows);
        QCOMPARE(rows("SELECT * FROM starterliste;"), numbers);
        // The start community's block is a block, not a pause without start numbers.
        if (byClub)
            QCOMPARE(
                rows("SELECT COUNT(*) FROM vorlage WHERE WbId = 0 AND value = 1009;").value(0), QStringList { "1" });
        QVERIFY(setSortByClub(false));
    }

    // A failing insert: nothing changes in the file, the database's text is shown, save says false.
    void failedSaveKeepsTheOldList()
    {
        QVERIFY(makeFile(2));
        add(keyA, 30);
        add(keyB, 30);
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        e->verteilen();
        QVERIFY(e->save());
        const QList<QStringList> templateRows = rows("SELECT * FROM vorlage;");
        const QList<QStringList> numbers = rows("SELECT * FROM starterliste;");
        QVERIFY(RawSqlite::exec(path,
            "CREATE TRIGGER broken BEFORE INSERT ON starterliste WHEN (SELECT COUNT(*) FROM starterliste) = 49 "
            "BEGIN SELECT RAISE(ABORT, 'Platte <voll>'); END;"));
        e->tree(1)->appendPause();
        QVERIFY(!e->save());
        QVERIFY(e->isModified());
        QCOMPARE(rows("SELECT * FROM vorlage;"), templateRows);
        QCOMPARE(rows("SELECT * FROM starterliste;"), numbers);
        const LumoPrompt::Shown box = LumoPrompt::instance().shown().last();
        QCOMPARE(box.kind, QString("critical"));
        QVERIFY2(box.text.contains("Platte &lt;voll&gt;"), qPrintable(box.text));
        QVERIFY(!f->db.inTransaction());
    }

    // A floor takes 99 starters and 99 items: start numbers are 100 x floor + position.
    void floorLimits_data()
    {
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("perBlock");
        QTest::addColumn<int>("singles");
        QTest::addColumn<int>("pauses");
        QTest::addColumn<bool>("stored");
        QTest::newRow("99 starters in 12 blocks, 4 pauses") << 11 << 9 << 0 << 4 << true; // 11 x 9 = 99
        QTest::newRow("100 starters") << 10 << 10 << 0 << 0 << false;
        QTest::newRow("95 single starters and 5 pauses") << 0 << 0 << 95 << 5 << false;
        QTest::newRow("94 single starters and 5 pauses") << 0 << 0 << 94 << 5 << true;
    }

    void floorLimits()
    {
        QFETCH(int, blocks);
        QFETCH(int, perBlock);
        QFETCH(int, singles);
        QFETCH(int, pauses);
        QFETCH(bool, stored);
        QVERIFY(makeFile(2));
        // Eleven categories of nine plus one of singles; the 99-starter row splits one into two.
        const int keys[] = { 33, 34, 35, 36, 37, 38, 39, 41, 42, 43, 44, 45 };
        for (int i = 0; i < blocks; ++i)
            add(keys[i], perBlock);
        if (singles)
            add(keyA, singles);
        const QList<int> elsewhere = add(keyB, 1);
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        ZozozStartlistTree* floor2 = e->tree(2);
        e->tree(1)->addToplevel(takeBlock(e->tree(0), keyB));
        while (e->tree(0)->topLevelItemCount() > 0) {
            QTreeWidgetItem* b = e->tree(0)->takeTopLevelItem(0);
            if (singles) {
                while (b->childCount() > 0)
                    floor2->addToplevel(b->takeChild(0));
                delete b;
            } else {
                floor2->addToplevel(b);
            }
        }
        if (stored && blocks)
            floor2->splitBlock(floor2->topLevelItem(0)->child(4));
        for (int i = 0; i < pauses; ++i)
            floor2->appendPause();
        floor2->updateToplevel();
        QVERIFY(e->save() == stored);
        if (stored) {
            QCOMPARE(rows("SELECT MAX(StartNr) FROM starterliste;").value(0).value(0).toInt(),
                200 + blocks * perBlock + singles);
            QCOMPARE(f->db.getStartNrByWbId(elsewhere.at(0)), 101);
            return;
        }
        QCOMPARE(rows("SELECT COUNT(*) FROM starterliste;").value(0), QStringList { "0" });
        QCOMPARE(rows("SELECT COUNT(*) FROM vorlage;").value(0), QStringList { "0" });
        QVERIFY(e->isModified());
        QVERIFY2(LumoPrompt::instance().shown().last().text.contains("<b>Fläche 2</b>"),
            qPrintable(LumoPrompt::instance().shown().last().text));
    }

    // Longest item first, each to the floor with the least time so far.
    void distribution_data()
    {
        QTest::addColumn<int>("areas");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QList<double>>("minutes"); // riding time per starter
        QTest::addColumn<QStringList>("floors"); // keys per floor in order
        // 60, 45, 40 and 30 minutes: 60 to 1, 45 to 2, 40 to 2 (45 < 60), 30 to 1 (60 < 85).
        QTest::newRow("60/45/40/30") << 2 << QList<int> { keyD, keyA, keyB, keyC } << QList<int> { 5, 6, 9, 5 }
                                     << QList<double> { 6, 10, 5, 8 } << QStringList { "47 46", "71 95" };
        QTest::newRow("equal durations keep their order")
            << 1 << QList<int> { keyD, keyA, keyB } << QList<int> { 3, 3, 3 } << QList<double> { 5, 5, 5 }
            << QStringList { "46 47 71" };
        // Sums beyond 99999 minutes still find a floor: the smallest sum, the lowest floor first.
        QTest::newRow("sums above 99999") << 2 << QList<int> { keyA, keyB, keyC } << QList<int> { 1, 1, 1 }
                                          << QList<double> { 100000, 100000, 5 } << QStringList { "47 95", "71" };
    }

    void distribution()
    {
        QFETCH(int, areas);
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, counts);
        QFETCH(QList<double>, minutes);
        QVERIFY(makeFile(areas));
        for (int i = 0; i < keys.size(); ++i) {
            add(keys.at(i), counts.at(i));
            QVERIFY(setRidingTime(keys.at(i), minutes.at(i)));
        }
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        e->verteilen();
        QStringList floors;
        for (int area = 1; area <= areas; ++area) {
            QStringList k;
            for (int i = 0; i < e->tree(area)->topLevelItemCount(); ++i)
                k << QString::number(ZozozStartlistTree::groupKey(e->tree(area)->topLevelItem(i)));
            floors << k.join(' ');
            QVERIFY(e->tree(area)->modified);
        }
        QTEST(floors, "floors");
        QCOMPARE(e->tree(0)->topLevelItemCount(), 0);
    }

    // Unassigned starters of a category with one block on a floor join it; with two blocks the user
    // is told (the caption escaped) and they stay.
    void distributionJoinsPlacedBlocks()
    {
        QVERIFY(makeFile(2));
        const int club = f->addClub("RV <b>");
        const QList<int> a = add(keyA, 4, 100, club);
        const QList<int> b = add(keyB, 2, 100);
        QVERIFY(setSortByClub(true));
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        const int clubKey = ZozozStarterlisteEdit::ClubKey - club;
        QTreeWidgetItem* first = takeBlock(e->tree(0), clubKey);
        QTreeWidgetItem* second = e->createBlockItem(clubKey);
        second->addChild(first->takeChild(3));
        e->tree(0)->addToplevel(e->createBlockItem(clubKey));
        e->tree(0)->addToplevel(first->takeChild(2)); // waits unassigned
        e->tree(1)->addToplevel(first);
        e->tree(2)->addToplevel(second);
        QTreeWidgetItem* other = takeBlock(e->tree(0), ZozozStarterlisteEdit::ClubKey - f->clubId);
        QTreeWidgetItem* last = other->takeChild(1);
        e->tree(2)->addToplevel(other);
        e->tree(0)->addToplevel(e->createBlockItem(ZozozStarterlisteEdit::ClubKey - f->clubId));
        e->tree(0)->addToplevel(last);
        e->verteilen();
        QCOMPARE(shape(e->tree(2)),
            QString("B%1(%2) B%3(%4,%5)")
                .arg(clubKey)
                .arg(a.at(3))
                .arg(ZozozStarterlisteEdit::ClubKey - f->clubId)
                .arg(b.at(0))
                .arg(b.at(1)));
        QCOMPARE(shape(e->tree(0)), QString("B%1(%2)").arg(clubKey).arg(a.at(2)));
        const LumoPrompt::Shown box = LumoPrompt::instance().shown().last();
        QCOMPARE(box.title, QString("verteilen"));
        QVERIFY2(box.text.contains("<b>'RV &lt;b&gt;'</b>"), qPrintable(box.text));
        QVERIFY(setSortByClub(false));
    }

    // Categories not offered are reported, with the names escaped, and placed nowhere.
    void categoriesNotOffered()
    {
        QVERIFY(makeFile(1));
        add(keyA, 1);
        const int hidden = f->addStarter(keyB, "Team <i>", 100);
        QVERIFY(setDisziIncluded(keyB, false));
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        QVERIFY(hidden > 0);
        QCOMPARE(e->tree(0)->topLevelItemCount(), 1);
        const LumoPrompt::Shown box = LumoPrompt::instance().shown().last();
        QCOMPARE(box.title, QString("Disziplinen"));
        QVERIFY2(box.text.contains("<br><b>2er Kunst Elite Frauen</b> (1 Starter)<br>Team &lt;i&gt;, "),
            qPrintable(box.text));
    }

    // Block captions: category text with its second word cut to six characters, club names, start
    // communities; a caption over the first field's 31 bytes goes on in the second, on whole characters.
    void captions()
    {
        const QString rules = dir.filePath("rules.ldb");
        QVERIFY(ReglementFixture()
                    .disziplin(1, "1er Kunstradfahren")
                    .altersklasse(7, 15, 70, 1, 0, "Elite", "Frauenmannschaften ü-Klasse")
                    .write(rules));
        QVERIFY(makeFile(1, rules));
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        const QString caption = "1er Kunstr Frauenmannschaften ü-Klasse ";
        QCOMPARE(caption.toUtf8().indexOf("ü"), 30); // the ü takes bytes 30 and 31
        QCOMPARE(e->blockCaption(keyA), caption);
        QScopedPointer<QTreeWidgetItem> block(e->createBlockItem(keyA));
        QCOMPARE(block->text(1), caption);
        QCOMPARE(e->blockCaption(5), QString("unknown Disziplin"));
        e->byClub = true;
        QCOMPARE(e->blockCaption(ZozozStarterlisteEdit::ClubKey - f->clubId), QString("RV Halle"));
        QCOMPARE(e->blockCaption(ZozozStarterlisteEdit::CommunityKey + 9), QString("STARTGEMEINSCHAFTEN"));
        Starter_t community = Starter_t();
        community.Verein = -9;
        QCOMPARE(e->groupKeyOf(community), 1009);
        community.Verein = 12;
        QCOMPARE(e->groupKeyOf(community), -22);
    }
    // "Starter löschen": the database removes the sheet with its start number; a scored sheet is
    // refused with the database's text, escaped, and stays in the tree.
    void deleteStarter()
    {
        QVERIFY(makeFile(1));
        const QList<int> a = add(keyA, 2);
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        e->tree(1)->addToplevel(takeBlock(e->tree(0), keyA));
        QVERIFY(e->save());
        Wertung_t scored = ResultsFixture::wertung(a.at(1), 1, 1, 100);
        QVERIFY(f->db.insertWertung(&scored) > 0);
        bool ok = false;
        e->deleteStarter(ok, a.at(0));
        QVERIFY(ok);
        QCOMPARE(f->db.getStartNrByWbId(a.at(0)), 0);
        e->deleteStarter(ok, a.at(1));
        QVERIFY(!ok);
        QCOMPARE(f->db.getStartNrByWbId(a.at(1)), 102);
        const LumoPrompt::Shown box = LumoPrompt::instance().shown().last();
        QCOMPARE(box.title, QString("Starter löschen"));
        QCOMPARE(box.text, QString("Der Starter kann nicht gelöscht werden, weil Wertungen zugeordnet sind!"));
    }
};

QTEST_MAIN(TestZozozStarterlisteEdit)
#include "tst_zozozstarterlisteedit.moc"
