// The starter-list editor's storage (rows read back with plain SQL), reading a stored list back, the
// floor limits, the distribution over the floors, club order and the block captions; the double- and
// multiple-start tests, saving a faulty list, reset, the switch of order and the forced adaptation.
#include "core/lumocommitgroup.h"
#include "core/lumoprompt.h"
#include "core/zozozsettings.h"
#include "preparation/zozozoptionenzeiten.h"
#include "preparation/zozozstarterlisteedit.h"
#include "preparation/zozozstartlisttree.h"
#include "rawsqlite.h"
#include "reglementfixture.h"
#include "resultsfixture.h"
#include "sheetfixture.h"
#include "startlistfixture.h"

#include "core/lumohelpers.h"
#include "preparation/doppelstarttable.h"
#include "scoring/startergebnislist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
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

// A tool tip as it reads on screen: rich text when it looks like it, else the text as it is.
QString shownToolTip(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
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
        // A file whose entries were adapted already: the tests that want the adaptation ask for it.
        return f->create(path, areas, reglement) && setForceDisziAdapt(false);
    }

    int athlete(const QString& first, const QString& last = "Rad")
    {
        return SheetFixture::addSportler(f->db, f->clubId, first, last, 2, 1990);
    }

    // A sheet of the category ridden by the athletes given.
    int sheet(int key, const QString& name, const QList<int>& riders, int club = 0)
    {
        int diszi = 0, sex = 0, ak = 0;
        splitCombinedID(&diszi, &sex, &ak, key);
        Starter_t s = SheetFixture::starter(diszi, ak, sex);
        s.Verein = club ? club : f->clubId;
        s.aufgestellt = 100;
        toUtf8Buffer(s.WbName, name, sizeof s.WbName);
        for (int i = 0; i < riders.size(); ++i)
            SheetFixture::setRider(s, i, riders.at(i));
        setDisziIncluded(key, true);
        return f->db.insertStarter(&s);
    }

    // Floor items from a short text: "X" a single sheet of athlete x, "-" one without him, "P13" a
    // pause of 13 minutes, "B:X--X" a block of such sheets; all of key keyA.
    void place(ZozozStarterlisteEdit* e, int area, const QString& items, int x)
    {
        auto starter = [&](QChar c, QTreeWidgetItem* parent) {
            StartErgebnisList_t entry = StartErgebnisList_t();
            entry.WbID = sheet(keyA, "Kür", { c == 'X' ? x : athlete("Ohne") });
            entry.combinedID = keyA;
            toUtf8Buffer(entry.WbName, c == 'X' ? QString("Xaver Rad") : QString("Ohne Rad"), sizeof entry.WbName);
            return e->createItem(&entry, parent);
        };
        ZozozStartlistTree* t = e->tree(area);
        for (const QString& token : items.split(' ', Qt::SkipEmptyParts)) {
            if (token.startsWith('P')) {
                t->appendPause();
                t->topLevelItem(t->topLevelItemCount() - 1)->setData(2, Qt::UserRole, token.mid(1).toInt());
            } else if (token.startsWith("B:")) {
                QTreeWidgetItem* block = e->createBlockItem(keyA);
                for (QChar c : token.mid(2))
                    starter(c, block);
                t->addToplevel(block);
            } else {
                t->addToplevel(starter(token.at(0), nullptr));
            }
        }
        t->updateToplevel();
    }

    // The double-start table as "gap name area1 area2" per row.
    static QStringList tableRows(const DoppelStartTable* table)
    {
        QStringList out;
        for (int r = 0; r < table->rowCount(); ++r)
            out << QStringList { table->item(r, 0)->text(), table->item(r, 1)->text(), table->item(r, 2)->text(),
                table->item(r, 4)->text() }
                       .join(' ');
        return out;
    }

    static QStringList titles()
    {
        QStringList out;
        for (const LumoPrompt::Shown& box : LumoPrompt::instance().shown())
            out << box.title;
        return out;
    }

    // Sheets of the key with points from `points` on in steps of 100; their ids.
    QList<int> add(int key, int count, int points = 100, int club = 0)
    {
        LumoCommitGroup batch(&f->db);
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

    // "Zeiten" shows the options' times page in its own dialog.
    void timesOpenTheOptionsPage()
    {
        QVERIFY(makeFile(2));
        add(keyA, 2);
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        QVERIFY(e->timesButton()->isEnabled());
        const auto saved = ZozozStarterlisteEdit::execDialog;
        bool shown = false;
        ZozozStarterlisteEdit::execDialog = [&](QDialog* dialog) {
            shown = dialog->findChild<ZozozOptionenZeiten*>() != nullptr;
            return 0;
        };
        e->timesButton()->click();
        ZozozStarterlisteEdit::execDialog = saved;
        QVERIFY(shown);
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
        // Sums beyond 99999 minutes still find a floor: the smallest sum, the lowest floor first (a
        // starter counts a day at most, so it takes 70 of them).
        QTest::newRow("sums above 99999") << 2 << QList<int> { keyA, keyB, keyC } << QList<int> { 70, 70, 1 }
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

    // The debug lines of a distribution, in order, and the begin times it leaves on the floors (past
    // 10 o'clock, as QTime writes them).
    void distributionLogAndTimes()
    {
        QVERIFY(makeFile(2));
        const QList<int> keys { keyD, keyA, keyB, keyC };
        const QList<int> counts { 5, 6, 9, 5 };
        const QList<double> minutes { 6, 10, 5, 8 };
        for (int i = 0; i < keys.size(); ++i) {
            add(keys.at(i), counts.at(i));
            QVERIFY(setRidingTime(keys.at(i), minutes.at(i)));
        }
        QVERIFY(setBeginTime(QTime(9, 55)));
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        static QStringList lines;
        lines.clear();
        const QtMessageHandler previous
            = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                  if (type == QtDebugMsg)
                      lines << text;
              });
        e->verteilen();
        qInstallMessageHandler(previous);
        // 60 minutes to floor 1, 45 to 2, 40 to 2, 30 to 1.
        QCOMPARE(lines,
            QStringList({ "Verteilen()", "Anzahl Disziplinen: 4", "Längste Disziplin: 1", "Kürzeste Fläche: 1",
                "Anzahl Disziplinen: 3", "Längste Disziplin: 1", "Kürzeste Fläche: 2", "Anzahl Disziplinen: 2",
                "Längste Disziplin: 1", "Kürzeste Fläche: 2", "Anzahl Disziplinen: 1", "Längste Disziplin: 0",
                "Kürzeste Fläche: 1" }));
        QStringList times;
        for (int area = 1; area <= 2; ++area)
            for (int i = 0; i < e->tree(area)->topLevelItemCount(); ++i)
                times << e->tree(area)->topLevelItem(i)->text(0);
        QCOMPARE(times, QStringList({ "09:55", "10:55", "09:55", "10:40" }));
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

    // A category partly placed as a single starter (expert mode) is not merged under that starter:
    // the rest waits unassigned and the user is told; the other categories are still distributed.
    void distributionHoldsBackBesideSingleStarters()
    {
        QVERIFY(makeFile(2));
        const QList<int> a = add(keyA, 2);
        const QList<int> b = add(keyB, 1);
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        e->expertCheck()->setChecked(true);
        QTreeWidgetItem* block = takeBlock(e->tree(0), keyA);
        e->tree(1)->addToplevel(block->takeChild(0));
        e->tree(0)->addToplevel(block);
        LumoPrompt::instance().clearShown();
        e->verteilen();
        QCOMPARE(shape(e->tree(0)), QString("B%1(%2)").arg(keyA).arg(a.at(1)));
        QCOMPARE(shape(e->tree(1)), QString("S%1 B%2(%3)").arg(a.at(0)).arg(keyB).arg(b.at(0)));
        QCOMPARE(e->tree(1)->topLevelItem(0)->childCount(), 0);
        QCOMPARE(titles(), QStringList { "verteilen" });
        QVERIFY2(LumoPrompt::instance().shown().last().text.contains("<b>Expertenmodus</b>"),
            qPrintable(LumoPrompt::instance().shown().last().text));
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
        // A club's name in the block's tool tip is shown as it is, never as markup.
        const int club = f->addClub("RV <b>Nord");
        QScopedPointer<QTreeWidgetItem> clubBlock(e->createBlockItem(ZozozStarterlisteEdit::ClubKey - club));
        QCOMPARE(shownToolTip(clubBlock->toolTip(1)), QString("RV <b>Nord"));
        Starter_t community = Starter_t();
        community.Verein = -9;
        QCOMPARE(e->groupKeyOf(community), 1009);
        community.Verein = 12;
        QCOMPARE(e->groupKeyOf(community), -22);
    }
    // Block captions of one discipline begin alike; at the editor's sizes the columns cut them, but
    // what stays visible still tells the categories apart, and the tool tip shows the whole caption.
    void captionsTellCategoriesApart_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x1024") << QSize(1280, 1024);
        QTest::newRow("1024x768") << QSize(1024, 768);
    }

    void captionsTellCategoriesApart()
    {
        QFETCH(QSize, size);
        QVERIFY(makeFile(3));
        // Schüler and Schülerinnen D and C in single and pairs artistic cycling.
        QList<int> singles, pairs;
        for (int ak : { 1, 2 })
            for (int sex : { 1, 2 }) {
                singles << makeCombinedID(1, sex, ak);
                pairs << makeCombinedID(2, sex, ak);
            }
        for (int key : singles + pairs)
            add(key, 2);
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        for (int key : singles)
            e->tree(1)->addToplevel(takeBlock(e->tree(0), key));
        e->tree(1)->updateToplevel();
        e->resize(size);
        e->show();
        QVERIFY(QTest::qWaitForWindowExposed(e.data()));
        bool cut = false;
        for (int area : { 0, 1 }) {
            ZozozStartlistTree* t = e->tree(area);
            QCOMPARE(t->topLevelItemCount(), 4);
            // What the view draws: the caption elided to the column less the item's text margins.
            const int margin = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
            QSet<QString> shown;
            for (int i = 0; i < t->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = t->topLevelItem(i);
                const QString text
                    = QFontMetrics(item->font(1))
                          .elidedText(item->text(1), t->textElideMode(), t->header()->sectionSize(1) - margin);
                cut = cut || text != item->text(1);
                shown << text;
                QCOMPARE(shownToolTip(item->toolTip(1)).trimmed(), item->text(1).trimmed());
            }
            QVERIFY2(shown.size() == 4, qPrintable(QStringList(shown.values()).join(" | ")));
        }
        QVERIFY(cut); // the sizes do cut, or the case shows nothing
        QVERIFY(e->grab().save(QString(LUMO_BUILD_DIR "/tests/preparation/starterlisteedit_captions_%1x%2.png")
                                   .arg(size.width())
                                   .arg(size.height())));
        e->hide();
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

    // Starts of one athlete closer than the double-start time (20 minutes, riding time 6): only the
    // floors count, minutes from the common begin, each starter of a block its own rounded time.
    void doubleStarts_data()
    {
        QTest::addColumn<QString>("floor1");
        QTest::addColumn<QString>("floor2");
        QTest::addColumn<QString>("unassigned");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("20 minutes apart") << "X P14 X"
                                          << ""
                                          << "" << QStringList();
        QTest::newRow("19 minutes apart") << "X P13 X"
                                          << ""
                                          << "" << QStringList { "19 Xaver Rad 1 1" };
        QTest::newRow("both floors at once") << "- X"
                                             << "- X"
                                             << "" << QStringList { "0 Xaver Rad 1 2" };
        QTest::newRow("three places in a block") << "B:X--X-"
                                                 << ""
                                                 << "" << QStringList { "18 Xaver Rad 1 1" };
        QTest::newRow("four places in a block") << "B:X---X"
                                                << ""
                                                << "" << QStringList();
        QTest::newRow("unassigned ignored") << "X P30"
                                            << ""
                                            << "X X" << QStringList();
    }

    void doubleStarts()
    {
        QFETCH(QString, floor1);
        QFETCH(QString, floor2);
        QFETCH(QString, unassigned);
        QVERIFY(makeFile(2));
        QVERIFY(setRidingTime(keyA, 6.0) && setDoubleTime(20.0));
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        const int x = athlete("Xaver");
        place(e.data(), 1, floor1, x);
        place(e.data(), 2, floor2, x);
        e->tree(0)->expertMode = true;
        place(e.data(), 0, unassigned, x);
        LumoPrompt::instance().clearShown();
        e->test();
        QTEST(tableRows(e->doubleStarts()), "rows");
        if (e->doubleStarts()->rowCount() > 0)
            QCOMPARE(e->doubleStarts()->item(0, 3)->text(), e->blockCaption(keyA));
        // The all-clear box only without rows; one athlete in two sheets of one discipline is a multiple
        // start as well, wherever they stand.
        const QStringList expected = e->doubleStarts()->rowCount() > 0
            ? QStringList { "Sportler mehrfach" }
            : QStringList { "Starterliste erstellen", "Sportler mehrfach" };
        QCOMPARE(titles(), expected);
        QVERIFY(!e->listIsOk());
    }

    // One athlete in two discipline-1 sheets is reported once, the texts of the entries escaped; a
    // discipline-2 sheet of his is no multiple start.
    void multipleStarts()
    {
        QVERIFY(makeFile(1));
        const int club = f->addClub("RV <i>");
        const int x = SheetFixture::addSportler(f->db, club, "<b>X", "Rad", 2, 1990);
        const int y = athlete("Yvonne");
        sheet(keyA, "Kür <u>", { x }, club);
        sheet(keyB, "Paar", { x, y });
        sheet(keyD, "Junioren", { x });
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        LumoPrompt::instance().clearShown();
        e->testMehrfachstarts();
        QCOMPARE(titles(), QStringList { "Sportler mehrfach" });
        const LumoPrompt::Shown box = LumoPrompt::instance().shown().last();
        QCOMPARE(box.kind, QString("critical"));
        QVERIFY2(box.text.startsWith("Folgende Sportler starten <b>mehrfach in der gleichen Disziplin</b>:<br><br><b>"),
            qPrintable(box.text));
        QVERIFY2(box.text.contains("&lt;b&gt;X") && box.text.contains("RV &lt;i&gt;")
                && box.text.contains("Kür &lt;u&gt;</li><li>") && !box.text.contains("<u>"),
            qPrintable(box.text));
        QCOMPARE(box.text.count("&lt;b&gt;X"), 1);
        QCOMPARE(box.text.count("<li>"), 2);
        QVERIFY(!box.text.contains("Paar"));
        QVERIFY(box.text.endsWith("<br>Laut Durchführungsbestimmung des BDR und UEC Reglement ist dies <b>nicht "
                                  "zulässig!</b>"));
        QVERIFY(!e->listIsOk());
    }

    // Saving: a clean list stores without a box; a double start asks, No stores nothing, Yes stores; a
    // failing store keeps the trees modified and the close question offers Retry.
    void savePaths()
    {
        QVERIFY(makeFile(2));
        const int x = athlete("Xaver");
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        place(e.data(), 1, "X", x);
        LumoPrompt::instance().clearShown();
        QVERIFY(e->save());
        QCOMPARE(titles(), QStringList());
        QCOMPARE(rows("SELECT COUNT(*) FROM starterliste;").value(0), QStringList { "1" });
        e->test();
        QCOMPARE(LumoPrompt::instance().shown().last().text, QString("Keine Doppelstarts vorhanden."));

        place(e.data(), 2, "X", x);
        LumoPrompt::instance().clearShown();
        LumoPrompt::instance().pushAnswer(QMessageBox::No);
        QVERIFY(!e->save());
        const LumoPrompt::Shown question = LumoPrompt::instance().shown().last();
        QCOMPARE(question.title, QString("Fehlerhafte Liste"));
        QCOMPARE(question.kind, QString("ask"));
        QCOMPARE(rows("SELECT COUNT(*) FROM starterliste;").value(0), QStringList { "1" });
        QVERIFY(e->isModified());
        LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
        QVERIFY(e->save());
        QCOMPARE(
            rows("SELECT StartNr FROM starterliste ORDER BY StartNr;"), (QList<QStringList> { { "101" }, { "201" } }));
        QVERIFY(!e->isModified());

        QVERIFY(RawSqlite::exec(path,
            "CREATE TRIGGER broken BEFORE INSERT ON starterliste BEGIN SELECT RAISE(ABORT, 'Platte voll'); END;"));
        e->tree(1)->appendPause();
        LumoPrompt::instance().clearShown();
        LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
        QVERIFY(!e->save());
        QVERIFY(e->isModified());
        // Closing: Save, the list's question Yes, the store fails, then Retry keeps the editor open.
        for (QMessageBox::StandardButton b : { QMessageBox::Save, QMessageBox::Yes, QMessageBox::Retry })
            LumoPrompt::instance().pushAnswer(b);
        LumoPrompt::instance().clearShown();
        QVERIFY(!e->close());
        QCOMPARE(LumoPrompt::instance().shown().last().text, QString("Die Daten konnten nicht gespeichert werden!"));
        QVERIFY(e->isModified());
        QCOMPARE(rows("SELECT COUNT(*) FROM vorlage;").value(0), QStringList { "2" });
    }

    // "nach Verein" on with per-discipline times: the "Zeiten" box, then club blocks; the stored state
    // again changes nothing; opening in club order loads a second time after the box.
    void switchSorting()
    {
        QVERIFY(makeFile(1));
        const QList<int> a = add(keyA, 2);
        const QList<int> community = add(keyB, 1, 100, -f->clubId);
        add(keyC, 1);
        QVERIFY(setDisziIncluded(keyC, false)); // reported at every loading
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        QCOMPARE(titles(), QStringList { "Disziplinen" });
        QVERIFY(!e->clubCheck()->isChecked());
        e->tree(1)->appendPause();
        e->clubCheck()->setChecked(true);
        QCOMPARE(titles(), (QStringList { "Disziplinen", "Zeiten", "Disziplinen" }));
        QVERIFY(getSortByClub());
        const int clubKey = ZozozStarterlisteEdit::ClubKey - f->clubId;
        const int communityKey = ZozozStarterlisteEdit::CommunityKey + f->clubId;
        QCOMPARE(shape(e->tree(0)),
            QString("B%1(%2) B%3(%4)").arg(clubKey).arg(ids(a)).arg(communityKey).arg(community.at(0)));
        QCOMPARE(e->tree(0)->topLevelItem(0)->text(1), QString("RV Halle"));
        QCOMPARE(e->tree(0)->topLevelItem(1)->text(1), QString("STARTGEMEINSCHAFTEN"));
        QCOMPARE(shape(e->tree(1)), QString()); // the unsaved pause went with the reload

        QVERIFY(setRidingTimeUseCommon(true));
        e->tree(1)->appendPause();
        LumoPrompt::instance().clearShown();
        e->switchSorting(1);
        QCOMPARE(shape(e->tree(1)), QString("P20"));
        QCOMPARE(titles(), QStringList());

        QVERIFY(setRidingTimeUseCommon(false));
        LumoPrompt::instance().clearShown();
        e.reset(open());
        QCOMPARE(titles(), (QStringList { "Disziplinen", "Zeiten", "Disziplinen" }));
        QVERIFY(e->clubCheck()->isChecked());
        QVERIFY(e->byClub);
        QVERIFY(setSortByClub(false));
    }

    // reset: blocks and single starters of the floors back into the unassigned tree, merged into
    // their category's block; pauses go.
    void resetMergesIntoUnassigned()
    {
        QVERIFY(makeFile(2));
        const QList<int> a = add(keyA, 3);
        const QList<int> b = add(keyB, 2);
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        e->expertCheck()->setChecked(true);
        QVERIFY(e->tree(2)->expertMode);
        e->tree(1)->addToplevel(e->tree(0)->topLevelItem(0)->takeChild(1));
        e->show();
        QTest::mouseClick(e->pauseGroup()->button(1), Qt::LeftButton);
        e->tree(2)->addToplevel(takeBlock(e->tree(0), keyB));
        e->tree(2)->updateToplevel();
        QCOMPARE(shape(e->tree(1)), QString("S%1 P20").arg(a.at(1)));
        e->reset();
        QCOMPARE(shape(e->tree(1)), QString());
        QCOMPARE(shape(e->tree(2)), QString());
        QCOMPARE(shape(e->tree(0)), QString("B47(%1) B71(%2)").arg(ids(a), ids(b)));
        QCOMPARE(e->endLabel(2)->text(), QString("Ende: <b>09:00</b>"));
        QVERIFY(e->isModified());
    }

    // The adaptation at opening: while strict age classes are forced, or forced and automatic
    // adaptation are both on; it clears the forced switch.
    void forcedAdaptation_data()
    {
        QTest::addColumn<bool>("strict");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("runs");
        QTest::newRow("force and auto") << false << true << true << true;
        QTest::newRow("force only") << false << true << false << false;
        QTest::newRow("auto only") << false << false << true << false;
        QTest::newRow("strict") << true << false << false << true;
    }

    void forcedAdaptation()
    {
        QFETCH(bool, strict);
        QFETCH(bool, force);
        QFETCH(bool, automatic);
        QFETCH(bool, runs);
        QVERIFY(makeFile(1));
        // A rider of 1990 in the juniors' class: the adaptation moves the sheet to the elite class.
        const int id = sheet(keyD, "Kür", { athlete("Xaver") });
        QVERIFY(setDisziIncluded(keyA, true));
        QVERIFY(setForceStrictAk(strict) && setForceDisziAdapt(force) && setAutoDisziAdapt(automatic));
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        QCOMPARE(titles().contains("Update Disziplinen"), runs);
        QCOMPARE(getForceDisziAdapt(), force && !runs);
        Starter_t s = Starter_t();
        QVERIFY(f->db.getStarterByID(s, id));
        QCOMPARE(makeCombinedID(s.Diszi, s.m_w, s.AK), runs ? keyA : keyD);
        QVERIFY(setForceStrictAk(false));
    }

    // The editor on three floors with a double start, at two window sizes.
    void picture()
    {
        QVERIFY(makeFile(3));
        add(keyB, 4);
        add(keyC, 3);
        const int x = athlete("Xaver");
        QScopedPointer<ZozozStarterlisteEdit> e(open());
        place(e.data(), 1, "B:-X-- P20", x);
        place(e.data(), 2, "X -", x);
        e->tree(3)->addToplevel(takeBlock(e->tree(0), keyC));
        e->tree(3)->updateToplevel();
        e->test();
        QCOMPARE(e->doubleStarts()->rowCount(), 1);
        e->tree(1)->expandAll();
        for (const QSize& size : { QSize(1280, 1024), QSize(1024, 768) }) {
            e->resize(size);
            e->show();
            QCoreApplication::processEvents();
            QVERIFY(e->grab().save(QString(LUMO_BUILD_DIR "/tests/preparation/starterlisteedit_%1x%2.png")
                                       .arg(size.width())
                                       .arg(size.height())));
        }
        e->hide();
    }
};

QTEST_MAIN(TestZozozStarterlisteEdit)
#include "tst_zozozstarterlisteedit.moc"
