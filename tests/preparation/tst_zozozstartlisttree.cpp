// The running-order tree of one floor: times, drops between trees (through the drag seam, as a
// user's drag would run them), the context menu and the pause input.
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/zozozsettings.h"
#include "preparation/zozozstartlisttree.h"
#include "startlistfixture.h"

#include <QDrag>
#include <QHBoxLayout>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Drives three trees side by side, the unassigned one and two floors, and compares their contents
// with expected text after each user action. A shared database fixture and the riding times live
// for the whole run, while window and trees are built anew for each test function and each data
// row. Drags and menus do not open a real platform loop: lambdas placed in the static hooks
// dragExec and menuExec play the user's part, and queued prompt answers do the same for dialogs. A
// hook or an answer therefore has to be in place before the call that uses it.
const int keyA = 47; // 1er women elite
const int keyB = 71; // 2er women elite

// Without a block the item has no parent and is meant for addToplevel; with one, the constructor
// appends it to that block at once. Column 0 carries the id, column 1 the key and column 2 the
// points, each under Qt::UserRole.
QTreeWidgetItem* starter(int wbId, int key, int points, QTreeWidgetItem* block = nullptr)
{
    auto* item = block ? new QTreeWidgetItem(block) : new QTreeWidgetItem;
    item->setText(1, QString("Sheet %1").arg(wbId));
    item->setData(0, Qt::UserRole, wbId);
    item->setData(1, Qt::UserRole, key);
    item->setData(2, Qt::UserRole, points);
    // setKindFlags gets nothing but the item, so parent and data have to be in place before it is
    // called.
    ZozozStartlistTree::setKindFlags(item);
    return item;
}

// A block of the key with starters of the given ids (points = id x 10).
QTreeWidgetItem* block(int key, const QList<int>& ids)
{
    auto* item = new QTreeWidgetItem(QStringList { QString(), QString("Block %1").arg(key), QString() });
    // Id 0 sets a block apart from a starter, whose ids in these tests start at 1.
    item->setData(0, Qt::UserRole, 0);
    item->setData(1, Qt::UserRole, key);
    item->setData(2, Qt::UserRole, 0);
    ZozozStartlistTree::setKindFlags(item);
    for (int id : ids)
        starter(id, key, id * 10, item);
    return item;
}

// Writes a tree as one line, the form of the expected values below: B47(1,2) is a block of key 47
// with starters 1 and 2 in that order, P20 a pause of 20 minutes, S5 starter 5 standing alone.
// Order counts, both among the rows and within a block.
QString shape(const QTreeWidget* tree)
{
    return StartlistFixture::shape(tree);
}

} // namespace

class TestZozozStartlistTree : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Made once in initTestCase and used by all tests, so riding times set in one test stay set
    // for the next.
    StartlistFixture* fixture = nullptr;
    QWidget* window = nullptr;
    // The trees are children of window and are deleted with it, so no item pointer may be kept
    // from one data row to the next.
    ZozozStartlistTree* unassigned = nullptr;
    ZozozStartlistTree* floor1 = nullptr;
    ZozozStartlistTree* floor2 = nullptr;

    // Drags item from one tree and drops it onto `onto` (null: the empty space below the items).
    bool drag(ZozozStartlistTree* from, QTreeWidgetItem* item, ZozozStartlistTree* to, QTreeWidgetItem* onto)
    {
        bool accepted = false;
        // The lambda refers to locals of this call, so the hook is good only until drag returns; a
        // later drag has to set its own, as each call here does.
        ZozozStartlistTree::dragExec = [&](QDrag* d, Qt::DropActions actions, Qt::DropAction) {
            // visualItemRect gives a usable rectangle only for a visible item, so a starter inside
            // a block can be a target only after its block is expanded. The empty space is taken 3
            // pixels above the lower edge, which the window's height keeps below the few rows.
            const QPoint at = onto ? to->visualItemRect(onto).center() : QPoint(5, to->viewport()->height() - 3);
            // As the platform's drag runs it: the enter makes the tree the drag's target.
            QDragEnterEvent enter(at, actions, d->mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(to->viewport(), &enter);
            QDragMoveEvent move(at, actions, d->mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(to->viewport(), &move);
            QDropEvent drop(at, actions, d->mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(to->viewport(), &drop);
            accepted = drop.isAccepted();
            // Stands for the result of QDrag::exec, from which the dragging side learns whether
            // its item was taken.
            return accepted ? drop.dropAction() : Qt::IgnoreAction;
        };
        from->dragItem(item);
        return accepted;
    }

private slots:
    void initTestCase()
    {
        // Set before any test runs, so that prompts take queued answers instead of waiting for a
        // user.
        LumoPrompt::instance().setTestMode(true);
        fixture = new StartlistFixture;
        QVERIFY2(fixture->create(dir.filePath("office.ldb"), 2), qPrintable(fixture->lastError));
        // 6.5 minutes gives a block a fractional total, which shows the rounding up in times();
        // 4.0 gives a whole one.
        QVERIFY(setRidingTime(keyA, 6.5));
        QVERIFY(setRidingTime(keyB, 4.0));
    }

    void cleanupTestCase() { delete fixture; }

    // Qt Test calls this before each data row too, so expertMode, rows and signal connections
    // start fresh every time.
    void init()
    {
        window = new QWidget;
        auto* layout = new QHBoxLayout(window);
        unassigned = new ZozozStartlistTree(0, window);
        floor1 = new ZozozStartlistTree(1, window);
        floor2 = new ZozozStartlistTree(2, window);
        for (QWidget* w : { unassigned, floor1, floor2 })
            layout->addWidget(w);
        window->resize(900, 500);
        window->show();
        // Item rectangles and event positions depend on the finished layout, so the tests wait
        // until the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The prompt is a single instance shared by all tests; without this, shown() could still
        // hold a box from an earlier one.
        LumoPrompt::instance().clearShown();
    }

    void cleanup() { delete window; }

    void times()
    {
        QList<QPair<int, QTime>> ends;
        // The signal hands over the time by non-const reference, so the lambda has to take it the
        // same way; it stores a copy.
        connect(floor1, &ZozozStartlistTree::endeChanged, this, [&](int area, QTime& t) { ends.append({ area, t }); });
        floor1->updateToplevel();
        QCOMPARE(ends.count(), 1);
        QCOMPARE(ends.at(0).second, QTime(9, 0)); // an empty floor ends when it begins
        QVERIFY(floor1->modified);

        floor1->addToplevel(block(keyA, { 1, 2, 3 }));
        floor1->appendPause();
        QTreeWidgetItem* pause = floor1->topLevelItem(1);
        // The answer must be queued before inputPauseTime, which asks for it during the call.
        LumoPrompt::instance().pushText("0");
        floor1->inputPauseTime(pause);
        QCOMPARE(ZozozStartlistTree::value(pause), 0);
        floor1->addToplevel(starter(9, keyB, 100));
        floor1->updateToplevel();
        // 3 x 6.5 = 19.5 minutes count as 20; the pause of 0 minutes shows its begin and adds nothing.
        QCOMPARE(floor1->topLevelItem(0)->text(0), QString("09:00"));
        QCOMPARE(floor1->topLevelItem(0)->text(2), QString("20"));
        QCOMPARE(floor1->topLevelItem(1)->text(0), QString("09:20"));
        QCOMPARE(floor1->topLevelItem(1)->text(2), QString("0"));
        QCOMPARE(floor1->topLevelItem(2)->text(0), QString("09:20"));
        // The single starter of key B takes 4 minutes from 09:20, hence 09:24; the area 1 is the
        // number floor1 was built with.
        QCOMPARE(ends.last(), qMakePair(1, QTime(9, 24)));

        // A pause's length: 0 to 1440 minutes; cancelled changes nothing.
        LumoPrompt::instance().pushText(QString());
        floor1->inputPauseTime(pause);
        QCOMPARE(ZozozStartlistTree::value(pause), 0);
        QCOMPARE(LumoPrompt::instance().shown().last().title, QString("Pausenzeit"));
    }

    // Times from a file that the options page would never write: a negative riding time counts
    // nothing, a riding time or pause beyond a day counts a day, so the floor never runs backwards.
    void outOfRangeTimes_data()
    {
        QTest::addColumn<double>("riding"); // minutes per starter
        QTest::addColumn<int>("starters"); // 0: a pause of `pause` minutes instead of a block
        QTest::addColumn<int>("pause");
        QTest::addColumn<QString>("minutes"); // the item's minutes column
        QTest::addColumn<QTime>("end");
        QTest::newRow("negative riding time") << -5.0 << 3 << 0 << "0" << QTime(9, 0);
        QTest::newRow("riding time beyond a day") << 2000.0 << 1 << 0 << "1440" << QTime(9, 0);
        // The limit of a day holds for one starter, not for the block: 2 x 1000 = 2000 minutes
        // stay as they are. That is 33 h 20 min after 09:00, and as QTime knows no date the end
        // reads 18:20.
        QTest::newRow("block over a day") << 1000.0 << 2 << 0 << "2000" << QTime(18, 20);
        // 1440 minutes are exactly one day, so the end comes round to 09:00 again.
        QTest::newRow("pause beyond a day") << 6.0 << 0 << 2000 << "1440" << QTime(9, 0);
    }

    void outOfRangeTimes()
    {
        QFETCH(double, riding);
        QFETCH(int, starters);
        QFETCH(int, pause);
        const int key = makeCombinedID(6, 2, 7);
        // Written anew for each row, because the value outlives the row while the trees do not.
        QVERIFY(setRidingTime(key, riding));
        if (starters > 0) {
            QList<int> ids;
            for (int i = 1; i <= starters; ++i)
                ids << i;
            floor1->addToplevel(block(key, ids));
        } else {
            floor1->appendPause();
            // Puts the length straight into the item, past inputPauseTime and its limit of 1440,
            // as a value read from a file would arrive.
            floor1->topLevelItem(0)->setData(2, Qt::UserRole, pause);
        }
        QTime end;
        connect(floor1, &ZozozStartlistTree::endeChanged, this, [&](int, QTime& t) { end = t; });
        floor1->updateToplevel();
        QTEST(floor1->topLevelItem(0)->text(2), "minutes");
        QTEST(end, "end");
    }

    // Drops from the unassigned tree onto floor 1, which holds B47(1,2) P20 S5 before each case.
    void drops_data()
    {
        QTest::addColumn<bool>("expert");
        QTest::addColumn<QString>("dragged"); // "block" B47(7,8) / "starter" 7 of it / "otherStarter" 30 of B71
        QTest::addColumn<int>("onto"); // -1 empty space, else 0..2 top-level item, 10 + n child n of the block
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("floor");
        QTest::addColumn<QString>("source");
        const QString before = "B47(1,2) P20 S5";
        QTest::newRow("starter on empty space") << false << "starter" << -1 << false << before << "B47(7,8) B71(30)";
        // Only expert mode lets a starter stand alone on a floor; here 7 becomes S7 at the end and
        // its old block keeps 8.
        QTest::newRow("starter on empty space, expert") << true << "starter" << -1 << true << "B47(1,2) P20 S5 S7"
                                                        << "B47(8) B71(30)";
        QTest::newRow("starter onto its block") << false << "starter" << 0 << true << "B47(1,2,7) P20 S5"
                                                << "B47(8) B71(30)";
        // The target 11 is child 1 of the block, starter 2, so 7 goes in before it and the order
        // becomes 1,7,2.
        QTest::newRow("starter before a starter of its key") << false << "starter" << 11 << true << "B47(1,7,2) P20 S5"
                                                             << "B47(8) B71(30)";
        // Expert mode does not lift the rule that a block holds starters of one key only.
        QTest::newRow("starter onto another key's starter")
            << true << "otherStarter" << 10 << false << before << "B47(7,8) B71(30)";
        QTest::newRow("last starter leaves its block")
            << false << "otherStarter" << 1 << false << before << "B47(7,8) B71(30)";
        // Dropped on the pause, 30 lands before it as a single starter. Its block B71 is empty
        // after that and disappears from the source.
        QTest::newRow("last starter leaves its block, expert")
            << true << "otherStarter" << 1 << true << "B47(1,2) S30 P20 S5"
            << "B47(7,8)";
        // On a floor the newcomers go to the end of the block in their own order; they are not
        // sorted in by points as in the unassigned tree.
        QTest::newRow("block merges into its key") << false << "block" << 0 << true << "B47(1,2,7,8) P20 S5"
                                                   << "B71(30)";
        QTest::newRow("block onto a starter of its key") << false << "block" << 10 << true << "B47(7,8,1,2) P20 S5"
                                                         << "B71(30)";
        // A floor may hold two blocks of the same key: dropped on another row, the block stays
        // separate and goes before that row.
        QTest::newRow("block before a pause") << false << "block" << 1 << true << "B47(1,2) B47(7,8) P20 S5"
                                              << "B71(30)";
    }

    void drops()
    {
        QFETCH(bool, expert);
        QFETCH(QString, dragged);
        QFETCH(int, onto);
        QFETCH(bool, accepted);
        floor1->expertMode = expert;
        floor1->addToplevel(block(keyA, { 1, 2 }));
        floor1->appendPause();
        floor1->addToplevel(starter(5, keyB, 50));
        unassigned->addToplevel(block(keyA, { 7, 8 }));
        unassigned->addToplevel(block(keyB, { 30 }));
        // Both trees are expanded so that starters within blocks have a place on screen to be
        // dragged from and dropped onto.
        unassigned->expandAll();
        floor1->expandAll();
        QTreeWidgetItem* item = dragged == "block" ? unassigned->topLevelItem(0)
            : dragged == "starter"                 ? unassigned->topLevelItem(0)->child(0)
                                                   : unassigned->topLevelItem(1)->child(0);
        QTreeWidgetItem* target = onto < 0 ? nullptr
            : onto >= 10                   ? floor1->topLevelItem(0)->child(onto - 10)
                                           : floor1->topLevelItem(onto);
        QSignalSpy changed(floor1, &ZozozStartlistTree::contentsChanged);
        QCOMPARE(drag(unassigned, item, floor1, target), accepted);
        QTEST(shape(floor1), "floor");
        QTEST(shape(unassigned), "source");
        // An accepted drop reports one change to the receiving floor, however many rows it moves,
        // and a refused one reports none.
        QCOMPARE(changed.count(), accepted ? 1 : 0);
    }

    // Drops within one tree and back to the unassigned tree.
    void dropsOntoItself()
    {
        floor1->expertMode = true;
        floor1->addToplevel(block(keyA, { 1, 2, 3 }));
        floor1->appendPause();
        floor1->appendPause();
        floor1->addToplevel(starter(5, keyB, 50));
        floor1->expandAll();
        const QString before = "B47(1,2,3) P20 P20 S5";
        QTreeWidgetItem* blockItem = floor1->topLevelItem(0);
        // A block on itself or on one of its starters would merge into itself and leave the floor.
        QVERIFY(!drag(floor1, blockItem, floor1, blockItem));
        QVERIFY(!drag(floor1, blockItem, floor1, blockItem->child(1)));
        QVERIFY(!drag(floor1, blockItem->child(1), floor1, blockItem->child(1)));
        QCOMPARE(shape(floor1), before);
        // A pause on a pause goes before it; it never merges and vanishes.
        QVERIFY(drag(floor1, floor1->topLevelItem(2), floor1, floor1->topLevelItem(1)));
        QCOMPARE(shape(floor1), before);
        // Within the block: the last starter before the first.
        QVERIFY(drag(floor1, blockItem->child(2), floor1, blockItem->child(0)));
        QCOMPARE(shape(floor1), "B47(3,1,2) P20 P20 S5");

        // Back to the unassigned tree: a pause is dropped there and gone, a block merges by points.
        unassigned->addToplevel(block(keyA, { 2, 9 }));
        QVERIFY(drag(floor1, floor1->topLevelItem(1), unassigned, nullptr));
        QCOMPARE(shape(floor1), "B47(3,1,2) P20 S5");
        // Sheet 2 twice only here: the same id sorts by points, both 20.
        QVERIFY(drag(floor1, floor1->topLevelItem(0), unassigned, nullptr));
        QCOMPARE(shape(unassigned), "B47(1,2,2,3,9)");
        QCOMPARE(shape(floor1), "P20 S5");
    }

    void contextMenu_data()
    {
        QTest::addColumn<int>("tree"); // 0 unassigned, 1 floor
        QTest::addColumn<int>("row"); // top-level row, or 10 + n child n of the first block
        QTest::addColumn<QStringList>("entries");
        // The number each menu action carries as its data: 0 splits the block, 1 deletes a starter
        // or removes a pause, 2 sorts, and -1 matches no entry.
        QTest::addColumn<int>("choose");
        // 0 means that no question is expected, so none is answered and no box is checked.
        QTest::addColumn<int>("answer"); // the delete question's answer
        QTest::addColumn<bool>("removed"); // what the database said
        QTest::addColumn<QString>("after");
        const QStringList inBlock { "Diszi teilen", "Starter löschen" };
        // There is nothing before the first starter to split off, so the block stays whole instead
        // of leaving an empty one behind.
        QTest::newRow("split at the first starter") << 1 << 10 << inBlock << 0 << 0 << false << "B47(1,2,3,4,5) P20 S9";
        QTest::newRow("split at the third") << 1 << 12 << inBlock << 0 << 0 << false << "B47(1,2) B47(3,4,5) P20 S9";
        // A yes from the user is not enough: the starter stays in the tree unless the database
        // reports the deletion as done.
        QTest::newRow("delete, refused by the database")
            << 1 << 12 << inBlock << 1 << int(QMessageBox::Yes) << false << "B47(1,2,3,4,5) P20 S9";
        // The database would agree here, so the unchanged floor comes from the user's no alone;
        // the test also checks that the database was never asked.
        QTest::newRow("delete, answered no")
            << 1 << 12 << inBlock << 1 << int(QMessageBox::No) << true << "B47(1,2,3,4,5) P20 S9";
        QTest::newRow("delete") << 1 << 12 << inBlock << 1 << int(QMessageBox::Yes) << true << "B47(1,2,4,5) P20 S9";
        QTest::newRow("delete single") << 1 << 2 << QStringList { "Starter löschen" } << 1 << int(QMessageBox::Yes)
                                       << true << "B47(1,2,3,4,5) P20";
        QTest::newRow("remove pause") << 1 << 1 << QStringList { "Pause entfernen" } << 1 << 0 << false
                                      << "B47(1,2,3,4,5) S9";
        QTest::newRow("sort block") << 1 << 0 << QStringList { "sortieren" } << 2 << 0 << false
                                    << "B47(1,2,3,4,5) P20 S9";
        QTest::newRow("unassigned block") << 0 << 0 << QStringList() << -1 << 0 << false << "B47(1,2,3,4,5)";
        QTest::newRow("unassigned starter")
            << 0 << 11 << QStringList { "Starter löschen" } << 1 << int(QMessageBox::Yes) << true << "B47(1,3,4,5)";
    }

    void contextMenu()
    {
        QFETCH(int, tree);
        QFETCH(int, row);
        QFETCH(QStringList, entries);
        QFETCH(int, choose);
        QFETCH(int, answer);
        QFETCH(bool, removed);
        ZozozStartlistTree* t = tree == 0 ? unassigned : floor1;
        QTreeWidgetItem* b = block(keyA, { 1, 2, 3, 4, 5 });
        t->addToplevel(b);
        if (tree == 1) {
            t->appendPause();
            t->addToplevel(starter(9, keyB, 90));
            // Out of order: "sortieren" puts it right.
            b->insertChild(0, b->takeChild(4));
            if (choose != 2)
                ZozozStartlistTree::sortBlock(b);
        }
        t->expandAll();
        QTreeWidgetItem* item = row >= 10 ? b->child(row - 10) : t->topLevelItem(row);
        // Read before the menu runs, since deleting the starter may destroy the item; item must
        // not be used after the event is sent.
        const int id = ZozozStartlistTree::wbId(item);
        // The question is shown as rich text, so markup in a name has to be escaped: "Sheet 3 <i>"
        // must appear in the box as "Sheet 3 &lt;i&gt;".
        item->setText(1, item->text(1) + " <i>");
        QStringList offered;
        ZozozStartlistTree::menuExec = [&](QMenu* menu, const QPoint&) -> QAction* {
            QAction* chosen = nullptr;
            for (QAction* a : menu->actions()) {
                offered << a->text();
                if (a->data().toInt() == choose)
                    chosen = a;
            }
            // Null when no entry matches, just as QMenu::exec returns when the user closes the
            // menu without choosing.
            return chosen;
        };
        QList<int> asked;
        // The slot answers through the bool reference, which works because the direct connection
        // runs it before the emit returns.
        connect(t, &ZozozStartlistTree::deleteStarter, this, [&](bool& ok, int id) {
            asked << id;
            ok = removed;
        });
        if (answer)
            LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));
        // The position tells the tree which row was clicked, so it must be in viewport
        // coordinates, like the widget the event is sent to.
        const QPoint at = t->visualItemRect(item).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, t->viewport()->mapToGlobal(at));
        QApplication::sendEvent(t->viewport(), &event);
        QCOMPARE(offered, entries);
        QTEST(shape(t), "after");
        // The database is asked exactly once, for the clicked starter, after a yes, and not at all
        // otherwise.
        QCOMPARE(asked, answer == QMessageBox::Yes ? QList<int> { id } : QList<int>());
        if (answer) {
            const LumoPrompt::Shown box = LumoPrompt::instance().shown().last();
            QCOMPARE(box.title, QString("Starter löschen"));
            QCOMPARE(box.text,
                QString(
                    "Wollen Sie den starter:<b> Sheet %1 &lt;i&gt; </b>wirklich aus dem Wettkampf <b>entfernen?</b>")
                    .arg(id));
        }
    }

    // The dragged rows come back with every role of every column.
    void decodeDrop()
    {
        QTreeWidgetItem* b = block(keyA, { 4, 6 });
        b->child(0)->setToolTip(1, "RV Halle\n1er Frauen");
        unassigned->addToplevel(b);
        QMimeData* data = nullptr;
        ZozozStartlistTree::dragExec = [&](QDrag* d, Qt::DropActions, Qt::DropAction) {
            data = d->mimeData();
            QTreeWidgetItem* copy = ZozozStartlistTree::decodeDrop(data);
            // QVERIFY and QCOMPARE leave the enclosing function with a plain return, which the
            // outer lambda cannot do because it returns a drop action. The inner one also lets the
            // delete below run after a failed check.
            [&] {
                QVERIFY(copy);
                QCOMPARE(copy->childCount(), 2);
                QCOMPARE(copy->text(1), QString("Block 47"));
                QCOMPARE(ZozozStartlistTree::groupKey(copy), keyA);
                QCOMPARE(ZozozStartlistTree::value(copy->child(1)), 60);
                QCOMPARE(copy->child(0)->toolTip(1), QString("RV Halle\n1er Frauen"));
                // A new QTreeWidgetItem accepts drops by default, so the missing flag shows that
                // the copy was given the flags of a starter in a block and not only its data.
                QCOMPARE(copy->child(0)->flags() & Qt::ItemIsDropEnabled, Qt::ItemFlags());
            }();
            // decodeDrop hands over a new item that no tree holds, so the caller has to delete it
            // or insert it somewhere.
            delete copy;
            return Qt::IgnoreAction;
        };
        unassigned->dragItem(b);
        // Only tells whether the hook ran. The mime data belongs to the drag and may be gone by
        // now, so the pointer is not followed.
        QVERIFY(data);
        // The hook returned IgnoreAction, and a drag that nobody took must leave the source as it
        // was.
        QCOMPARE(shape(unassigned), "B47(4,6)");
        QMimeData empty;
        // Data without dragged rows, such as a drag from elsewhere, gives null, so callers have to
        // check the result before using it.
        QVERIFY(!ZozozStartlistTree::decodeDrop(&empty));
    }
};

// Supplies main() with the QApplication the widgets need. The class using Q_OBJECT is defined in a
// .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestZozozStartlistTree)
#include "tst_zozozstartlisttree.moc"
