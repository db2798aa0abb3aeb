// The three database listings on a real entries file: what they show, count, find and delete, and
// how single rows follow the database.
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/meldelistedb.h"
#include "core/reglementdb.h"
#include "frame/sportleredit.h"
#include "frame/sportlerlisting.h"
#include "frame/vereinedit.h"
#include "frame/vereinlisting.h"
#include "frame/wblisting.h"
#include "rawsqlite.h"
#include "reglementfixture.h"
#include "sheetfixture.h"
#include "testdatabase.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QtTest/QtTest>

#include <memory>

namespace {

// Listings derived as the office derives its own: a mark on every row their createItem makes.
class MarkedSheets : public WbListing
{
public:
    using WbListing::WbListing;
    // The base may give no row for a sheet, so the null is passed on; marking and counting apply
    // to rows that really exist.
    QTreeWidgetItem* createItem(Starter_t& sheet) override
    {
        QTreeWidgetItem* item = WbListing::createItem(sheet);
        if (item) {
            ++made;
            item->setText(0, item->text(0) + QStringLiteral(" *"));
        }
        return item;
    }
    // Counts the rows made through the override. A row built by the base alone would lack both the
    // mark and the count, which subclassMakesEveryRowOnce() looks for.
    int made = 0;
};

class MarkedClubs : public VereinListing
{
public:
    using VereinListing::VereinListing;
    // Same mark as for the sheets. The count goes up with each call, so a second fill would show
    // as a doubled number even though the list itself looks right.
    QTreeWidgetItem* createItem(const Verein_t& verein) override
    {
        QTreeWidgetItem* item = VereinListing::createItem(verein);
        ++made;
        item->setText(0, item->text(0) + QStringLiteral(" *"));
        return item;
    }
    int made = 0;
};

} // namespace

// Each test gets two clubs and three athletes from init() and works on real listings with the
// database behind them. Most changes go straight into the database, and the listings must follow
// without being filled again.
class TestDBListings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void selectedIDs_data();
    void selectedIDs();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void refusedRemovalIsShown();
    void deleteManyCommitsAroundRefusals();
    void searchStopsAtBothEnds_data();
    void searchStopsAtBothEnds();
    void statusCountsCheckedRows();
    void clubFilterDropsAnAthleteMovedAway();
    void renamedClubUpdatesItsAthletes();
    void athletesFillGivesTheSingleRows_data();
    void athletesFillGivesTheSingleRows();
    void sharedMeasuresSizeTheColumnsAlike_data();
    void sharedMeasuresSizeTheColumnsAlike();
    void newRowsArriveCheckedOrNot();
    void checkStateSurvivesAnUpdate();
    void rowsFollowTheSortColumn();
    void subclassMakesEveryRowOnce_data();
    void subclassMakesEveryRowOnce();
    void contextMenuActsOnTheCurrentRow();
    void sheetEditorGoesThroughTheOpener();
    void favouritesAreStored();
    void windowPictures();

private:
    QTreeWidgetItem* rowOf(QTreeWidget* tree, int id) const;
    static int rowID(const QTreeWidgetItem* item);
    int addSheet(const QString& name, int club, int rider);

    // Holds the database behind file.db and its path. Tests read through the path with RawSqlite
    // when they want to see what was really stored, not what the listing or the open connection
    // believes.
    TestDatabase<MeldeListeDB> file;
    int adler = 0;
    int zeta = 0;
    // Ids in the order Anna, Berta, Carl. The data tables name athletes by index in this list,
    // because they are built before init() has stored anyone and the ids are not known yet.
    QList<int> athletes;
};

void TestDBListings::initTestCase()
{
    LumoPrompt::instance().setTestMode(true);
}

void TestDBListings::init()
{
    LumoPrompt::instance().clearShown();
    // The database is opened first: the settings object and the fixtures below all work on
    // file.db.
    QVERIFY(file.open(QStringLiteral("listings")));
    // The settings live in the database under test, and the instance is shared by the process, so
    // it is pointed at the new database each time.
    LumoProps::instance()->setDatabase(file.db);
    adler = SheetFixture::addVerein(*file.db, QStringLiteral("RV Adler"), QStringLiteral("BDR"));
    zeta = SheetFixture::addVerein(*file.db, QStringLiteral("Zeta"), QStringLiteral("BDR"));
    athletes.clear();
    // Sorted by name, the three come out in index order. The search rows depend on this, and also
    // on which texts they share: "er" is in Meier and Huber but in none of Carl's columns.
    athletes << SheetFixture::addSportler(*file.db, adler, QStringLiteral("Anna"), QStringLiteral("Meier"), 2, 2001,
        QStringLiteral("10000000001"), QStringLiteral("GER"));
    athletes << SheetFixture::addSportler(*file.db, adler, QStringLiteral("Berta"), QStringLiteral("Huber"), 2, 2002,
        QStringLiteral("10000000002"), QStringLiteral("GER"));
    athletes << SheetFixture::addSportler(*file.db, zeta, QStringLiteral("Carl"), QStringLiteral("Zahn"), 1, 2003,
        QStringLiteral("10000000003"), QStringLiteral("AUT"));
}

void TestDBListings::cleanup()
{
    // The opener is static, while the one set in sheetEditorGoesThroughTheOpener() refers to
    // locals of that test. An empty one has to replace it before another test opens an editor.
    WbListing::setEditorOpener(WbListing::EditorOpener());
    // Pointers first: an editor takes its pop-ups with it.
    QList<QPointer<QWidget>> editors;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The listings are locals of the tests and already destroyed here; what is found are the
        // editors a test left open.
        if (qobject_cast<LumoDialog*>(widget))
            editors << widget;
    }
    // Deleting one editor may destroy another widget in the list. Its QPointer then turns null,
    // and deleting null does nothing.
    qDeleteAll(editors);
}

// Gives 0 for a missing row, so a test can compare ids without checking for null first.
int TestDBListings::rowID(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

// Finds a row by the id stored in its first column and not by position, since sorting moves rows
// after an insert or a rename. A null result means that the listing does not show the entry.
QTreeWidgetItem* TestDBListings::rowOf(QTreeWidget* tree, int id) const
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->data(0, Qt::UserRole).toInt() == id)
            return tree->topLevelItem(i);
    }
    return nullptr;
}

// Stores a sheet with one rider in slot 0. The title is passed separately from the rider's name,
// so tests control what the first column shows. Returns the new id; callers that need the row
// check that it is above 0.
int TestDBListings::addSheet(const QString& name, int club, int rider)
{
    Starter_t sheet = SheetFixture::starter(1, 1, 2);
    sheet.Verein = club;
    SheetFixture::setRider(sheet, 0, rider);
    // The name goes into a fixed buffer, so the size is passed along to limit the copy.
    toUtf8Buffer(sheet.WbName, name, int(sizeof sheet.WbName));
    return file.db->insertStarter(&sheet);
}

// The rule behind the rows: checked rows win, the current row counts only if nothing is checked,
// and checkedOnly switches that fallback off. With rows 0 and 2 checked and row 1 current, the
// result is 0 and 2.
void TestDBListings::selectedIDs_data()
{
    QTest::addColumn<QList<int>>("checked"); // athlete indexes
    QTest::addColumn<int>("current"); // athlete index, -1 none
    QTest::addColumn<bool>("checkedOnly");
    QTest::addColumn<QList<int>>("expected"); // athlete indexes

    QTest::newRow("nothing, no current") << QList<int>() << -1 << false << QList<int>();
    QTest::newRow("nothing, current") << QList<int>() << 1 << false << QList<int>({ 1 });
    QTest::newRow("nothing, current, checked only") << QList<int>() << 1 << true << QList<int>();
    QTest::newRow("checked win over current") << QList<int>({ 0, 2 }) << 1 << false << QList<int>({ 0, 2 });
}

void TestDBListings::selectedIDs()
{
    QFETCH(QList<int>, checked);
    QFETCH(int, current);
    QFETCH(bool, checkedOnly);
    QFETCH(QList<int>, expected);

    SportlerListing listing(nullptr, file.db);
    listing.fill();
    QTreeWidget* tree = listing.treeWidget();
    QCOMPARE(tree->topLevelItemCount(), 3);
    for (int i : checked)
        rowOf(tree, athletes.at(i))->setCheckState(0, Qt::Checked);
    // An index of -1 leaves the tree without a current row, as after a fresh fill.
    if (current >= 0)
        tree->setCurrentItem(rowOf(tree, athletes.at(current)));
    QList<int> ids;
    listing.getSelectedIDs(ids, checkedOnly);
    // The order of the ids is not under test, so they are sorted. The expected list needs no
    // sorting as long as athletes stored later get higher ids, because its indexes ascend.
    std::sort(ids.begin(), ids.end());
    QList<int> want;
    for (int i : expected)
        want << athletes.at(i);
    QCOMPARE(ids, want);
}

void TestDBListings::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("checkOne");
    QTest::addColumn<int>("left");

    QTest::newRow("no") << false << true << 3;
    QTest::newRow("yes, checked row") << true << true << 2;
    QTest::newRow("yes, current row") << true << false << 2;
}

// Deletes Carl either through his check mark or as the current row; both ways ask exactly once.
// After No, database and list keep three entries, after Yes both have two.
void TestDBListings::deleteAsksFirst()
{
    QFETCH(bool, yes);
    QFETCH(bool, checkOne);
    QFETCH(int, left);

    SportlerListing listing(nullptr, file.db);
    listing.fill();
    QTreeWidget* tree = listing.treeWidget();
    if (checkOne)
        rowOf(tree, athletes.at(2))->setCheckState(0, Qt::Checked);
    else
        tree->setCurrentItem(rowOf(tree, athletes.at(2)));
    // Queued before delSelected(), which asks and deletes within the same call.
    LumoPrompt::instance().pushAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
    listing.delSelected();
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);
    QVERIFY(LumoPrompt::instance().shown().at(0).text.contains(QStringLiteral("ausgewählten Einträge")));
    QCOMPARE(file.count("sportler"), left);
    QCOMPARE(tree->topLevelItemCount(), left);
    // The row must be gone exactly when the answer was yes, so one comparison covers both cases.
    QCOMPARE(rowOf(tree, athletes.at(2)) == nullptr, yes);
}

void TestDBListings::refusedRemovalIsShown()
{
    // A club with athletes cannot go; the row stays.
    VereinListing listing(nullptr, file.db);
    listing.fill();
    QTreeWidget* tree = listing.treeWidget();
    tree->setCurrentItem(rowOf(tree, adler));
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    // Action 3 deletes the current row and asks first, hence two boxes: the question, then the
    // refusal.
    listing.contextAction(3);
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(1).kind, QStringLiteral("warn"));
    QVERIFY(shown.at(1).text.startsWith(QStringLiteral("Löschen nicht möglich:\n")));
    QVERIFY(shown.at(1).text.contains(QStringLiteral("Sportler")));
    QCOMPARE(file.count("vereine"), 2);
    // The row may leave the list only after the database has removed the entry, so a refused
    // removal leaves it in place.
    QVERIFY(rowOf(tree, adler));
}

void TestDBListings::deleteManyCommitsAroundRefusals()
{
    // These two clubs have no athletes and can be deleted. By name they stand before and between
    // the two that cannot, so removals and refusals alternate.
    SheetFixture::addVerein(*file.db, QStringLiteral("Aaa"));
    SheetFixture::addVerein(*file.db, QStringLiteral("Falke"));
    VereinListing listing(nullptr, file.db);
    listing.fill();
    listing.selectAll();
    // Sorted: Aaa and Falke go, RV Adler and Zeta keep their athletes; each refusal is shown.
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    listing.delSelected();
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    // One question covers all four checked clubs; the two refusals add a warning each, which makes
    // three boxes.
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown.at(1).kind, QStringLiteral("warn"));
    QCOMPARE(shown.at(2).kind, QStringLiteral("warn"));
    // A refusal in the middle must not leave a transaction open, or later changes would silently
    // become part of it.
    QVERIFY(!file.db->inTransaction());
    // Read through the file's path and not through the listing's database object, so the removals
    // have to be committed to show up here.
    QCOMPARE(RawSqlite::rows(file.path, "SELECT Name FROM vereine ORDER BY Name;"),
        QList<QStringList>({ { "RV Adler" }, { "Zeta" } }));
    QCOMPARE(listing.treeWidget()->topLevelItemCount(), 2);
    // The two refused clubs are still checked and still counted.
    QCOMPARE(listing.statusText(), QStringLiteral("2 Vereine ausgewählt"));
}

// Each row lists the steps and the current name after each of them. A step without a match leaves
// the current row where it is; the search does not wrap around at either end.
void TestDBListings::searchStopsAtBothEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("steps"); // d down, u up
    QTest::addColumn<QStringList>("names"); // the current row's name after each step, "-" none

    // Sorted by name: Anna Meier, Berta Huber, Carl Zahn.
    QTest::newRow("empty moves one row") << ""
                                         << "ddddu"
                                         << QStringList({ "Anna Meier", "Berta Huber", "Carl Zahn", "Carl Zahn",
                                                "Berta Huber" });
    // "ER" finds Meier, then Huber, regardless of case. Carl has no match in any column, so the
    // third step stays on Berta.
    QTest::newRow("last match stays") << "ER"
                                      << "ddd" << QStringList({ "Anna Meier", "Berta Huber", "Berta Huber" });
    // With no current row, searching up looks at the first row alone. Anna does not match, so
    // nothing becomes current although Carl would match further down.
    QTest::newRow("up from nothing sees only the first") << "zahn"
                                                         << "u" << QStringList({ "-" });
    // "aut" matches Carl's nation. No row above him matches, so both steps up leave him current.
    QTest::newRow("up stops at the top") << "aut"
                                         << "duu" << QStringList({ "Carl Zahn", "Carl Zahn", "Carl Zahn" });
    QTest::newRow("other columns") << "10000000002"
                                   << "d" << QStringList({ "Berta Huber" });
}

void TestDBListings::searchStopsAtBothEnds()
{
    QFETCH(QString, text);
    QFETCH(QString, steps);
    QFETCH(QStringList, names);

    SportlerListing listing(nullptr, file.db);
    listing.fill();
    // The text is set directly in the field; the steps then call the same methods one at a time so
    // that the position can be read after each.
    listing.findChild<QLineEdit*>()->setText(text);
    QTreeWidget* tree = listing.treeWidget();
    // Confirms the sort order and the name column that the expected names are built on, so a
    // change there fails here and not in a confusing search step.
    QCOMPARE(tree->topLevelItem(0)->text(1), QStringLiteral("Anna Meier"));
    for (int i = 0; i < steps.size(); ++i) {
        if (steps.at(i) == QLatin1Char('d'))
            listing.searchDown();
        else
            listing.searchUp();
        const QString name = tree->currentItem() ? tree->currentItem()->text(1) : QStringLiteral("-");
        QCOMPARE(name, names.at(i));
    }
}

void TestDBListings::statusCountsCheckedRows()
{
    SportlerListing listing(nullptr, file.db);
    listing.fill();
    QCOMPARE(listing.statusText(), QStringLiteral("0 Sportler ausgewählt"));
    listing.selectAll();
    QCOMPARE(listing.statusText(), QStringLiteral("3 Sportler ausgewählt"));
    listing.resetAll();
    QCOMPARE(listing.statusText(), QStringLiteral("0 Sportler ausgewählt"));
    VereinListing clubs(nullptr, file.db);
    clubs.fill();
    clubs.selectAll();
    QCOMPARE(clubs.statusText(), QStringLiteral("2 Vereine ausgewählt"));
    // A removed checked row leaves the count.
    listing.selectAll();
    // Removed in the database, not through the listing: the count must drop from 3 to 2 by the
    // listing hearing of the change, with no new fill.
    QVERIFY(file.db->removeSportler(athletes.at(0)));
    QCOMPARE(listing.statusText(), QStringLiteral("2 Sportler ausgewählt"));
}

void TestDBListings::clubFilterDropsAnAthleteMovedAway()
{
    SportlerListing listing(nullptr, file.db);
    listing.fill();
    // From here on the listing shows one club. Its filter has to be applied again to each changed
    // athlete, not just once when it is set.
    listing.setSingleVerein(adler);
    QTreeWidget* tree = listing.treeWidget();
    QCOMPARE(tree->topLevelItemCount(), 2);
    Sportler_t moved;
    QVERIFY(file.db->getSportlerByID(&moved, athletes.at(1)));
    moved.Verein = zeta;
    // Berta is in the other club now, so the update must take her row away instead of refreshing
    // it.
    QVERIFY(file.db->updateSportler(&moved));
    QCOMPARE(tree->topLevelItemCount(), 1);
    QVERIFY(!rowOf(tree, athletes.at(1)));
    // Back in the club it comes back.
    moved.Verein = adler;
    // Her row no longer exists at this point; the update has to create it again, not just look for
    // one to change.
    QVERIFY(file.db->updateSportler(&moved));
    QCOMPARE(tree->topLevelItemCount(), 2);
    // 0 switches the filter off and brings all athletes back.
    listing.setSingleVerein(0);
    QCOMPARE(tree->topLevelItemCount(), 3);
}

// The club's name is shown in the athletes' rows, but the athletes themselves do not change. The
// listing therefore has to react to a changed club and renew the rows of its athletes.
void TestDBListings::renamedClubUpdatesItsAthletes()
{
    SportlerListing listing(nullptr, file.db);
    listing.fill();
    VereinListing clubs(nullptr, file.db);
    clubs.fill();
    QTreeWidget* tree = listing.treeWidget();
    QCOMPARE(rowOf(tree, athletes.at(0))->text(3), QStringLiteral("RV Adler"));
    Verein_t club;
    QVERIFY(file.db->getVereinByID(&club, adler));
    toUtf8Buffer(club.Name, QStringLiteral("RSV Adler"), int(sizeof club.Name));
    QVERIFY(file.db->updateVerein(&club));
    QCOMPARE(rowOf(tree, athletes.at(0))->text(3), QStringLiteral("RSV Adler"));
    QCOMPARE(rowOf(tree, athletes.at(1))->text(3), QStringLiteral("RSV Adler"));
    // Carl belongs to the other club, so his row keeps its name.
    QCOMPARE(rowOf(tree, athletes.at(2))->text(3), QStringLiteral("Zeta"));
    QCOMPARE(rowOf(clubs.treeWidget(), adler)->text(0), QStringLiteral("RSV Adler"));
    // The club's row is changed in place; an update treated as an insert would give three rows.
    QCOMPARE(clubs.treeWidget()->topLevelItemCount(), 2);
}

void TestDBListings::sharedMeasuresSizeTheColumnsAlike_data()
{
    // Riders and sheets named alike; the widest name comes after the names that show how the cells
    // of the two listings differ, and before the last rows, which the view measures first.
    QTest::addColumn<QStringList>("names");
    const QStringList alike { "Doris Dorn", "Emil Ehrlich", "Frieda Fürst", "Gustav Gans", "Hanna Hoff", "Ilse Imhof",
        "Jörg Jung", "Walburga Zimmermann-Wolkenstein", "Zita Zug", "Zoe Zorn", "Zuzana Zak" };
    QTest::newRow("names alike") << alike;
    QTest::newRow("a name beyond the font") << (QStringList(alike) << QStringLiteral("Zoltán Zhōu 周杰伦"));
    QTest::newRow("a name over two lines") << (QStringList(alike) << QStringLiteral("Zora\nZ Zweizeilig-Langer-Name"));
    QTest::newRow("a name with a tab") << (QStringList(alike) << QStringLiteral("Zeno\tZ Zander-Zollinger-Langname"));
}

void TestDBListings::sharedMeasuresSizeTheColumnsAlike()
{
    // Listings sized together measure a text once for all of them: every column must come out as
    // wide as measuring each of its cells makes it.
    QFETCH(QStringList, names);
    for (const QString& name : qAsConst(names)) {
        // Splits at the first blank. "Zora\nZ Zweizeilig-Langer-Name" gives the first name
        // "Zora\nZ", with the line break inside, and the rest as surname; the sheet gets the same
        // two parts joined by a blank, so both listings show the same name text.
        const int blank = name.indexOf(QLatin1Char(' '));
        const QString first = name.left(blank);
        const int rider = SheetFixture::addSportler(*file.db, zeta, first, name.mid(blank + 1), 1, 2000);
        QVERIFY(rider > 0);
        QVERIFY(addSheet(first + QLatin1Char(' ') + name.mid(blank + 1), zeta, rider) > 0);
    }
    WbListing sheets(nullptr, file.db, nullptr, false, false);
    SportlerListing riders(nullptr, file.db);
    {
        // The shared measures live just for this block. Both fills happen inside it, so a text
        // measured for one listing can be reused for the other, and the sharing has ended before
        // any size is compared.
        const LumoDBListing::SharedMeasures measures({ &sheets, &riders });
        sheets.fill();
        riders.fill();
    }
    // The casts give both pointers the common base type, which the list needs to be built from two
    // different classes.
    for (LumoDBListing* listing : { static_cast<LumoDBListing*>(&sheets), static_cast<LumoDBListing*>(&riders) }) {
        QTreeWidget* tree = listing->treeWidget();
        // The riders' listing also shows the three athletes from init(); the sheets' listing has
        // just the new names.
        QCOMPARE(tree->topLevelItemCount(), listing == &sheets ? names.size() : names.size() + athletes.size());
        // Columns and rows, as sized while the listings were filled and as measuring every cell
        // sizes them.
        const auto sizes = [tree] {
            // Column widths first, then row heights, all in one list, so a single comparison
            // covers both.
            QList<int> sizes;
            for (int col = 0; col < tree->columnCount(); ++col)
                sizes << tree->header()->sectionSize(col);
            for (int row = 0; row < tree->topLevelItemCount(); ++row)
                sizes << tree->visualItemRect(tree->topLevelItem(row)).height();
            return sizes;
        };
        // Taken before the delegate is replaced: these are the sizes as the fill left them.
        const QList<int> filled = sizes();
        // A plain delegate takes the place of the listing's own, so the columns are sized again
        // from Qt's own measurement of the cells. The tree does not take ownership of a delegate;
        // as its parent it deletes it anyway.
        tree->setItemDelegate(new QStyledItemDelegate(tree));
        for (int col = 0; col < tree->columnCount(); ++col)
            tree->resizeColumnToContents(col);
        QCOMPARE(filled, sizes());
    }
}

void TestDBListings::athletesFillGivesTheSingleRows_data()
{
    QTest::addColumn<int>("surnameFirst");
    QTest::addColumn<QString>("name");
    QTest::newRow("first name first") << 0 << QStringLiteral("Anna Meier");
    QTest::newRow("surname first") << 1 << QStringLiteral("Meier, Anna");
}

void TestDBListings::athletesFillGivesTheSingleRows()
{
    // The fill reads the name format once for all rows, a single row and a club's change read it
    // themselves: every row must come out the same all three ways.
    QFETCH(int, surnameFirst);
    QFETCH(QString, name);
    // Set before the listing is filled, because the fill reads the format once and uses it for all
    // rows.
    QVERIFY(setNameFormat(surnameFirst));
    SportlerListing listing(nullptr, file.db);
    listing.fill();
    QTreeWidget* tree = listing.treeWidget();
    // Describes each row completely: flags, check state, id and, for every column, text, alignment
    // and size hint. It goes through the athletes by id and not by position, so a re-sort does not
    // count as a difference.
    const auto dumpAll = [&] {
        QStringList rows;
        for (int id : qAsConst(athletes)) {
            const QTreeWidgetItem* item = rowOf(tree, id);
            QStringList parts { QString::number(int(item->flags())), item->data(0, Qt::CheckStateRole).toString(),
                item->data(0, Qt::UserRole).toString() };
            for (int col = 0; col < item->columnCount(); ++col) {
                const QSize hint = item->data(col, Qt::SizeHintRole).toSize();
                parts << item->text(col) << item->data(col, Qt::TextAlignmentRole).toString()
                      << QStringLiteral("%1x%2").arg(hint.width()).arg(hint.height());
            }
            rows << parts.join(QLatin1Char('|'));
        }
        return rows;
    };
    const QStringList filled = dumpAll();
    QCOMPARE(rowOf(tree, athletes.at(0))->text(1), name);
    // Renews the rows one by one, the way a single changed athlete does. The result must match the
    // fill in every detail.
    for (int id : qAsConst(athletes))
        listing.updateItem(id);
    QCOMPARE(dumpAll(), filled);
    Verein_t club;
    QVERIFY(file.db->getVereinByID(&club, adler));
    // The club is stored unchanged. That still renews the rows of its athletes, Anna and Berta, by
    // the third way and must not alter them.
    QVERIFY(file.db->updateVerein(&club));
    QCOMPARE(dumpAll(), filled);
}

// Rows for entries stored after the fill appear on their own. Athletes and clubs arrive unchecked,
// while a new sheet arrives checked and is counted in the status at once.
void TestDBListings::newRowsArriveCheckedOrNot()
{
    SportlerListing listing(nullptr, file.db);
    listing.fill();
    VereinListing clubs(nullptr, file.db);
    clubs.fill();
    WbListing sheets(nullptr, file.db, nullptr, false, false);
    sheets.fill();
    QCOMPARE(sheets.treeWidget()->topLevelItemCount(), 0);

    const int athlete = SheetFixture::addSportler(
        *file.db, zeta, QStringLiteral("Dora"), QStringLiteral("Dach"), 2, 2004, QString(), QStringLiteral("AUT"));
    QCOMPARE(rowOf(listing.treeWidget(), athlete)->checkState(0), Qt::Unchecked);
    const int club = SheetFixture::addVerein(*file.db, QStringLiteral("Falke"));
    QCOMPARE(rowOf(clubs.treeWidget(), club)->checkState(0), Qt::Unchecked);
    const int sheet = addSheet(QStringLiteral("Dora Dach"), zeta, athlete);
    QVERIFY(sheet > 0);
    QTreeWidgetItem* row = rowOf(sheets.treeWidget(), sheet);
    // Checked for null before use; a listing that missed the insert would otherwise crash the test
    // instead of failing it.
    QVERIFY(row);
    QCOMPARE(row->checkState(0), Qt::Checked);
    QCOMPARE(row->text(0), QStringLiteral("Dora Dach"));
    QCOMPARE(sheets.statusText(), QStringLiteral("1 Wertungsbogen ausgewählt"));
    // Removed in the database, gone from the list and the count.
    QVERIFY(file.db->removeStarter(sheet));
    QCOMPARE(sheets.treeWidget()->topLevelItemCount(), 0);
    QCOMPARE(sheets.statusText(), QStringLiteral("0 Wertungsbogen ausgewählt"));
}

// An update must carry over what the user did to the row, the check mark and the current position,
// and change nothing but the data.
void TestDBListings::checkStateSurvivesAnUpdate()
{
    SportlerListing listing(nullptr, file.db);
    listing.fill();
    QTreeWidget* tree = listing.treeWidget();
    rowOf(tree, athletes.at(0))->setCheckState(0, Qt::Checked);
    tree->setCurrentItem(rowOf(tree, athletes.at(0)));
    Sportler_t athlete;
    QVERIFY(file.db->getSportlerByID(&athlete, athletes.at(0)));
    toUtf8Buffer(athlete.Vorname, QStringLiteral("Annette"), int(sizeof athlete.Vorname));
    QVERIFY(file.db->updateSportler(&athlete));
    // Looked up again by id, since an update may move the row. The current item is then compared
    // with what the list holds now.
    QTreeWidgetItem* row = rowOf(tree, athletes.at(0));
    QCOMPARE(row->text(1), QStringLiteral("Annette Meier"));
    QCOMPARE(row->checkState(0), Qt::Checked);
    QCOMPARE(tree->currentItem(), row);
    // Still three rows: the changed athlete has not been added a second time.
    QCOMPARE(tree->topLevelItemCount(), 3);
}

void TestDBListings::rowsFollowTheSortColumn()
{
    // Stored last, listed first: the athletes go by name, not by when they were stored.
    const int aaron = SheetFixture::addSportler(
        *file.db, zeta, QStringLiteral("Aaron"), QStringLiteral("Abel"), 1, 2000, QString(), QStringLiteral("AUT"));
    SportlerListing listing(nullptr, file.db);
    listing.fill();
    QTreeWidget* tree = listing.treeWidget();
    // Reads the names from top to bottom, so a comparison tests the order as well as the content.
    const auto names = [tree] {
        QStringList texts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            texts << tree->topLevelItem(i)->text(1);
        return texts;
    };
    QCOMPARE(names(), QStringList({ "Aaron Abel", "Anna Meier", "Berta Huber", "Carl Zahn" }));
    // A renamed athlete moves to its place and stays the current row.
    tree->setCurrentItem(rowOf(tree, athletes.at(0)));
    Sportler_t athlete;
    QVERIFY(file.db->getSportlerByID(&athlete, athletes.at(0)));
    // "Anna Meier" becomes "Zora Meier" and has to move from second to last place without a new
    // fill.
    toUtf8Buffer(athlete.Vorname, QStringLiteral("Zora"), int(sizeof athlete.Vorname));
    QVERIFY(file.db->updateSportler(&athlete));
    QCOMPARE(names(), QStringList({ "Aaron Abel", "Berta Huber", "Carl Zahn", "Zora Meier" }));
    // The current row is checked by id because its position has changed; staying at the old
    // position would make Berta current.
    QCOMPARE(rowID(tree->currentItem()), athletes.at(0));
    QVERIFY(aaron > 0);
}

void TestDBListings::subclassMakesEveryRowOnce_data()
{
    QTest::addColumn<bool>("sheets"); // a routine-sheet listing, else a club listing
    QTest::addColumn<bool>("shown"); // filled by its first show, else by its owner

    QTest::newRow("sheets, filled by the owner") << true << false;
    QTest::newRow("sheets, filled when shown") << true << true;
    QTest::newRow("clubs, filled by the owner") << false << false;
    QTest::newRow("clubs, filled when shown") << false << true;
}

// Covers both ways to the first fill, by the owner and by showing the window. Each must go through
// the override and make each row once.
void TestDBListings::subclassMakesEveryRowOnce()
{
    QFETCH(bool, sheets);
    QFETCH(bool, shown);

    // Two sheets match the two clubs from init(), so the same numbers hold for both kinds of
    // listing.
    addSheet(QStringLiteral("Anna Meier"), adler, athletes.at(0));
    addSheet(QStringLiteral("Carl Zahn"), zeta, athletes.at(2));
    std::unique_ptr<LumoDBListing> listing;
    // The base class has no counter, so the test keeps a pointer into the subclass object. It
    // stays valid as long as the listing does.
    const int* made = nullptr;
    if (sheets) {
        auto* marked = new MarkedSheets(nullptr, file.db, nullptr, false, false);
        made = &marked->made;
        listing.reset(marked);
    } else {
        auto* marked = new MarkedClubs(nullptr, file.db);
        made = &marked->made;
        listing.reset(marked);
    }
    // Building the object makes no row: a base constructor would make them without the subclass.
    QTreeWidget* tree = listing->treeWidget();
    QCOMPARE(tree->topLevelItemCount(), 0);
    if (shown) {
        // Showing the listing without a fill has to load the rows; the wait lets the window appear
        // before they are counted.
        listing->show();
        QVERIFY(QTest::qWaitForWindowExposed(listing.get()));
    } else {
        listing->fill();
    }
    QCOMPARE(tree->topLevelItemCount(), 2);
    // More than two would mean that rows were made twice, which the number of rows in the list
    // alone would not reveal.
    QCOMPARE(*made, 2);
    // The mark must be at the end of each text: it shows that the subclass's row reached the list.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        QVERIFY2(
            tree->topLevelItem(i)->text(0).endsWith(QStringLiteral(" *")), qPrintable(tree->topLevelItem(i)->text(0)));
    // The columns fit what the rows show.
    QVERIFY(tree->columnWidth(0) >= tree->fontMetrics().horizontalAdvance(tree->topLevelItem(0)->text(0)));
}

void TestDBListings::contextMenuActsOnTheCurrentRow()
{
    SportlerListing listing(nullptr, file.db);
    listing.fill();
    QTreeWidget* tree = listing.treeWidget();
    // Without a current row nothing opens.
    listing.contextAction(1);
    QVERIFY(!LumoDialog::findOpenDialog("SportlerEdit", athletes.at(1)));
    tree->setCurrentItem(rowOf(tree, athletes.at(1)));
    // Action 2 starts a new athlete: an editor with id 0 opens, although Berta is the current row.
    listing.contextAction(2);
    QVERIFY(!LumoDialog::findOpenDialog("SportlerEdit", athletes.at(1)));
    QVERIFY(LumoDialog::findOpenDialog("SportlerEdit", 0));
    // With a current row, the editor is found under that athlete's id. Both editors are still open
    // at the end and are deleted by cleanup().
    listing.contextAction(1);
    QVERIFY(LumoDialog::findOpenDialog("SportlerEdit", athletes.at(1)));
}

void TestDBListings::sheetEditorGoesThroughTheOpener()
{
    const int sheet = addSheet(QStringLiteral("Anna Meier"), adler, athletes.at(0));
    // No rules are passed, and the listing has to hand that null on to the opener unchanged.
    WbListing listing(nullptr, file.db, nullptr, true, false);
    listing.fill();
    QTreeWidget* tree = listing.treeWidget();
    QCOMPARE(tree->columnCount(), 5);
    // Without an editor nothing opens.
    QVERIFY(!listing.open(sheet, false));

    QList<QVariantList> calls;
    QWidget editor;
    // Stands in for the real sheet editor: it notes what it was called with and returns a widget,
    // as the listing expects one. The pointers are stored as void* so that they can be compared
    // inside a QVariantList.
    WbListing::setEditorOpener([&](MeldeListeDB* db, ReglementDB* rules, int id, bool copy, bool hand) {
        calls << QVariantList({ QVariant::fromValue<void*>(db), QVariant::fromValue<void*>(rules), id, copy, hand });
        return &editor;
    });
    // From now on the opener receives true as its last argument.
    listing.setHandwertung(true);
    tree->setCurrentItem(rowOf(tree, sheet));
    // Duplicating passes the current sheet's id with copy set, while a new sheet passes id 0
    // without copy, even though a row is current.
    listing.dupSelected();
    listing.neu();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0),
        QVariantList({ QVariant::fromValue<void*>(file.db), QVariant::fromValue<void*>(nullptr), sheet, true, true }));
    QCOMPARE(calls.at(1).at(2).toInt(), 0);
    QCOMPARE(calls.at(1).at(3).toBool(), false);
}

void TestDBListings::favouritesAreStored()
{
    const int sheet = addSheet(QStringLiteral("Anna Meier"), adler, athletes.at(0));
    WbListing listing(nullptr, file.db, nullptr, false, true);
    listing.fill();
    QTreeWidget* tree = listing.treeWidget();
    // The column for the favourites is the last one, so its index is taken from the column count
    // and not written as a number.
    const int last = tree->columnCount() - 1;
    QCOMPARE(tree->headerItem()->text(last), QStringLiteral("sort"));
    // A double click in this column switches the mark on or off and stores it; the click further
    // down takes it away again.
    listing.itemDoubleClicked(rowOf(tree, sheet), last);
    QCOMPARE(rowOf(tree, sheet)->text(last), QStringLiteral("*"));
    // One key per sheet: for a sheet with id 7 it would be Wb_Favorite_7.
    const QByteArray key = "Wb_Favorite_" + QByteArray::number(sheet);
    const QByteArray valueOf = "SELECT value FROM LumoProps WHERE key = '" + key + "';";
    QCOMPARE(RawSqlite::value(file.path, valueOf.constData()), QStringLiteral("1"));
    // Choosing the column as sort order is stored too, under a key that contains the characters
    // "%d" literally. It is separate from the keys of the sheets.
    listing.columSelected(last);
    QCOMPARE(
        RawSqlite::value(file.path, "SELECT value FROM LumoProps WHERE key = 'Wb_Favorite_%d';"), QStringLiteral("1"));
    // A new listing shows the mark and sorts by it.
    WbListing again(nullptr, file.db, nullptr, false, true);
    again.fill();
    QCOMPARE(rowOf(again.treeWidget(), sheet)->text(last), QStringLiteral("*"));
    QCOMPARE(again.treeWidget()->header()->sortIndicatorSection(), last);
    listing.itemDoubleClicked(rowOf(tree, sheet), last);
    // Switching off stores "0" under the key; the entry is not deleted.
    QCOMPARE(RawSqlite::value(file.path, valueOf.constData()), QStringLiteral("0"));
    QCOMPARE(rowOf(tree, sheet)->text(last), QString());
}

void TestDBListings::windowPictures()
{
    addSheet(QStringLiteral("Anna Meier"), adler, athletes.at(0));
    addSheet(QStringLiteral("Carl Zahn"), zeta, athletes.at(2));
    const QString rulesPath = file.filePath(QStringLiteral("Reglement.ldb"));
    QVERIFY(ReglementFixture::sample().write(rulesPath));
    // Declared before the sheet listing that holds a pointer to it, so that the listing is
    // destroyed first.
    ReglementDB rules;
    QVERIFY(rules.open(rulesPath, true));
    SportlerListing sportler(nullptr, file.db);
    sportler.fill();
    VereinListing vereine(nullptr, file.db);
    vereine.fill();
    WbListing sheets(nullptr, file.db, &rules, true, false);
    sheets.fill();
    // With the rules at hand, the third column of a sheet has text; an empty one would mean that
    // the lookup in the rules gave nothing.
    QVERIFY(!sheets.treeWidget()->topLevelItem(0)->text(2).isEmpty());
    sportler.selectAll();
    int n = 0;
    for (QWidget* listing :
        { static_cast<QWidget*>(&sportler), static_cast<QWidget*>(&vereine), static_cast<QWidget*>(&sheets) }) {
        // The width comes from the listing's own size hint, so the pictures show whether that hint
        // leaves room for the columns; the height is fixed.
        listing->resize(listing->sizeHint().width(), 300);
        QVERIFY(listing->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/listing%1.png").arg(++n)));
    }
}

// The listings are widgets and need the QApplication this macro sets up. The moc output is
// included below because the test class is defined in this source file.
QTEST_MAIN(TestDBListings)
#include "tst_dblistings.moc"
