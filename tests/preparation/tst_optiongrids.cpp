// The five option pages on a real competition file: what each input stores (read back with plain
// SQL), the youth exclusion and the team question of "Disziplinen", its closing check, the common
// riding time, and when "Faktoren" announces its changes.
#include "preparation/zozozoptionendiszi.h"
#include "preparation/zozozoptionenfactors.h"
#include "preparation/zozozoptionenquali.h"
#include "preparation/zozozoptionenstartgeld.h"
#include "preparation/zozozoptionenzeiten.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/uciranking.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"

#include "rawsqlite.h"
#include "reglementfixture.h"
#include "testdatabase.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QtTest>

namespace {

// Most tests here preset settings through the global setters, build a page, change one of its
// inputs and then look at the file, the other inputs and the boxes shown. The presets come before
// the page because its inputs take their first state from them when it is built. The setters work
// on whatever database LumoProps holds, so init() binds it to the file before each test. Inputs
// are found by their combinedID property or their text, which makes these part of what the pages
// must keep.
enum Page { Diszi, Zeiten, Training, Startgeld, Quali, Factors };

// Riding and training time share one page, so both values build the same class. The page has no
// parent and belongs to the caller. It gets no rule book here.
ZozozOptionenDisziTable* makePage(int page, VararazavIzidaDB* db)
{
    switch (page) {
    case Diszi:
        return new ZozozOptionenDiszi(nullptr, db, nullptr);
    case Zeiten:
    case Training:
        return new ZozozOptionenZeiten(nullptr, db, nullptr);
    case Startgeld:
        return new ZozozOptionenStartgeld(nullptr, db, nullptr);
    case Quali:
        return new ZozozOptionenQuali(nullptr, db, nullptr);
    default:
        return new ZozozOptionenFactors(nullptr, db, nullptr);
    }
}

// The inputs of one cell, in creation order (the times page has a riding and a training box).
template <class T> QList<T*> cellInputs(QWidget* page, int combinedID)
{
    // An invalid QVariant converts to 0, so without the isValid() check an input that belongs to
    // no cell would be taken for cell 0. The postage box has the valid ID -1 and is found like a
    // cell.
    QList<T*> out;
    for (T* w : page->findChildren<T*>())
        if (w->property("combinedID").isValid() && w->property("combinedID").toInt() == combinedID)
            out << w;
    return out;
}

// Null if the page has no such input. On the times page the first match is the riding time, which
// commonRidingTime() relies on.
template <class T> T* cellInput(QWidget* page, int combinedID)
{
    const QList<T*> found = cellInputs<T>(page, combinedID);
    return found.isEmpty() ? nullptr : found.first();
}

// The page's check box with that text.
QCheckBox* namedBox(QWidget* page, const QString& text)
{
    for (QCheckBox* box : page->findChildren<QCheckBox*>())
        if (box->text() == text)
            return box;
    return nullptr;
}

// Discipline, sex, age class, in this order. The result is d * 24 + s * 8 + a, for instance 1 * 24
// + 2 * 8 + 7 = 47 for id(1, 2, 7); etcDefaults() takes it apart again.
int id(int d, int s, int a)
{
    return makeCombinedID(d, s, a);
}

// Takes the age class before the sex, the other way round than id(), because the setting's name
// has its letters in that order. The cell id(2, 1, 3) therefore goes with key(prefix, 2, 3, 1).
QByteArray key(const char* prefix, int d, int a, int s)
{
    return QByteArray(prefix) + disziToChar(d) + akToChar(a) + sexToChar(s);
}

} // namespace

class TestOptionGrids : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptySettingsStayEmpty();
    void storedValues_data();
    void storedValues();
    void youthExclusion();
    void teamQuestion_data();
    void teamQuestion();
    void strictClassesForceAdaptation();
    void refusedGroupShowsStoredBoxes_data();
    void refusedGroupShowsStoredBoxes();
    void closingCheck_data();
    void closingCheck();
    void commonRidingTime();
    void factorsAnnouncedOnLeaving();
    void pagesFollowOfferedCells();
    void etcDefaults_data();
    void etcDefaults();

private:
    // Reads the file itself and not LumoProps, so a value that had been changed in memory but not
    // written would be noticed.
    QString setting(const QByteArray& k) const
    {
        return RawSqlite::value(
            file.path, QByteArray("SELECT value FROM LumoProps WHERE key = '").append(k).append("';").constData());
    }
    // Sorted by key, so that two snapshots can be compared as lists whatever order the rows have
    // in the table.
    QList<QStringList> allSettings() const
    {
        return RawSqlite::rows(file.path, "SELECT key, value FROM LumoProps ORDER BY key;");
    }
    QList<LumoPrompt::Shown> shown() const { return LumoPrompt::instance().shown(); }

    TestDatabase<VararazavIzidaDB> file;
    // Declared after file and so destroyed first; its Reglement.ldb lies in the directory that
    // file provides.
    ReglementDB sample; // every age class in every discipline
};

void TestOptionGrids::initTestCase()
{
    LumoPrompt::instance().setTestMode(true);
    const QString path = file.filePath(QStringLiteral("Reglement.ldb"));
    QVERIFY(ReglementFixture::sample().write(path));
    QVERIFY(sample.open(path, true));
}

void TestOptionGrids::init()
{
    QVERIFY(file.open(QStringLiteral("office")));
    LumoProps::instance()->setDatabase(file.db);
    LumoPrompt::instance().clearShown();
    // A Yes to the team question is remembered beyond the page that asked. Without the reset the
    // "No" row of teamQuestion(), which runs after the "Yes" row, would get no question.
    ZozozOptionenDiszi::resetTeamYouthAgreement();
}

void TestOptionGrids::cleanup()
{
    file.close();
}

void TestOptionGrids::emptySettingsStayEmpty()
{
    const QList<QStringList> before = allSettings();
    // Training is left out because it would build the times page a second time.
    for (int page : { Diszi, Zeiten, Startgeld, Quali, Factors }) {
        // The scoped pointer destroys each page within the loop, so a write made on destruction
        // would show up in the comparison below as well.
        QScopedPointer<ZozozOptionenDisziTable> p(makePage(page, file.db));
        p->show();
        p->hide();
    }
    QCOMPARE(allSettings(), before);
    QVERIFY(shown().isEmpty());
}

void TestOptionGrids::storedValues_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("cell");
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("stored");
    // Factors are stored in hundredths as whole numbers. In floating point 1.15 * 100 is slightly
    // below 115, so cutting off instead of rounding would store 114.
    QTest::newRow("factor 1.15") << int(Factors) << id(2, 2, 6) << 1.15 << key("ZozozFactor_", 2, 6, 2) << "115";
    // The entered 0.29 is not stored as 29: the smallest case here ends up as 40, that is 0.40.
    QTest::newRow("factor 0.29") << int(Factors) << id(1, 1, 1) << 0.29 << key("ZozozFactor_", 1, 1, 1) << "40";
    // Times are kept in tenths, so 5.5 becomes 55, while fees, postage and qualification points
    // are kept in hundredths like the factors.
    QTest::newRow("riding time") << int(Zeiten) << id(4, 1, 6) << 5.5 << key("ZozozRidingTime_", 4, 6, 1) << "55";
    QTest::newRow("training time") << int(Training) << id(7, 1, 5) << 2.5 << key("ZozozTrainingTime_", 7, 5, 1) << "25";
    QTest::newRow("entry fee") << int(Startgeld) << id(1, 1, 7) << 12.5 << key("ZozozStargeld_", 1, 7, 1) << "1250";
    QTest::newRow("postage") << int(Startgeld) << -1 << 1.45 << QByteArray("ZozozStargeld_Porto") << "145";
    QTest::newRow("quali") << int(Quali) << id(2, 1, 3) << 42.5 << key("ZozozQualiPoints_", 2, 3, 1) << "4250";
}

void TestOptionGrids::storedValues()
{
    QFETCH(int, page);
    QFETCH(int, cell);
    QFETCH(double, value);
    // This local hides the helper function key() for the rest of the method.
    QFETCH(QByteArray, key);
    QFETCH(QString, stored);
    QScopedPointer<ZozozOptionenDisziTable> p(makePage(page, file.db));
    const QList<QDoubleSpinBox*> boxes = cellInputs<QDoubleSpinBox>(p.data(), cell);
    // The times page has two boxes per cell, the others one. Checking the number first keeps the
    // index below within the list.
    QCOMPARE(boxes.size(), page == Zeiten || page == Training ? 2 : 1);
    // A spin box signals nothing when it is set to the value it already has, so the values in the
    // data rows must differ from what a new page shows.
    boxes.at(page == Training ? 1 : 0)->setValue(value);
    QCOMPARE(setting(key), stored);
}

void TestOptionGrids::youthExclusion()
{
    for (int d : { 1, 2 })
        for (int s : { 1, 2 })
            for (int a = 1; a <= 4; ++a)
                QVERIFY(setDisziIncluded(id(d, s, a), true));
    ZozozOptionenDiszi page(nullptr, file.db, nullptr);

    // Age class 5 and the classes 1 to 4 exclude each other within one discipline and sex. Here 5
    // clears the four; further down, checking class 3 clears 5 again.
    cellInput<QCheckBox>(&page, id(1, 1, 5))->setChecked(true);
    for (int a = 1; a <= 4; ++a) {
        QVERIFY(!cellInput<QCheckBox>(&page, id(1, 1, a))->isChecked());
        QCOMPARE(setting(key("ZozozDisziIncluded_", 1, a, 1)), QStringLiteral("0"));
        // The women's row and the pairs stay as they were.
        QVERIFY(cellInput<QCheckBox>(&page, id(1, 2, a))->isChecked());
        QVERIFY(cellInput<QCheckBox>(&page, id(2, 1, a))->isChecked());
        QCOMPARE(setting(key("ZozozDisziIncluded_", 2, a, 1)), QStringLiteral("1"));
    }
    QCOMPARE(setting(key("ZozozDisziIncluded_", 1, 5, 1)), QStringLiteral("1"));

    cellInput<QCheckBox>(&page, id(1, 1, 3))->setChecked(true);
    QVERIFY(!cellInput<QCheckBox>(&page, id(1, 1, 5))->isChecked());
    QCOMPARE(setting(key("ZozozDisziIncluded_", 1, 5, 1)), QStringLiteral("0"));
    QCOMPARE(setting(key("ZozozDisziIncluded_", 1, 3, 1)), QStringLiteral("1"));
    QVERIFY(shown().isEmpty());
}

void TestOptionGrids::teamQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestOptionGrids::teamQuestion()
{
    QFETCH(bool, yes);
    ZozozOptionenDiszi page(nullptr, file.db, &sample);
    // Queued before the click because the question opens inside setChecked(), which returns after
    // it has been answered.
    LumoPrompt::instance().pushAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
    QCheckBox* u13 = cellInput<QCheckBox>(&page, id(4, 1, 3));
    u13->setChecked(true);
    QCOMPARE(shown().size(), 1);
    QCOMPARE(shown().first().title, QStringLiteral("U13/U11 Mannschaften"));
    QCOMPARE(u13->isChecked(), yes);
    // After No the cell is not merely unchecked: the file holds an explicit 0 for it.
    QCOMPARE(setting(key("ZozozDisziIncluded_", 4, 3, 1)), yes ? QStringLiteral("1") : QStringLiteral("0"));

    // After Yes no more questions, also in another team discipline; after No the next one asks.
    if (!yes)
        LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    cellInput<QCheckBox>(&page, id(7, 2, 2))->setChecked(true);
    QCOMPARE(shown().size(), yes ? 1 : 2);
    QCOMPARE(setting(key("ZozozDisziIncluded_", 7, 2, 2)), QStringLiteral("1"));
}

void TestOptionGrids::strictClassesForceAdaptation()
{
    // Starts from off, so that the automatic adaptation seen further down can have come from the
    // strict classes alone.
    QVERIFY(setAutoDisziAdapt(false));
    ZozozOptionenDiszi page(nullptr, file.db, nullptr);
    QCheckBox* autoAdapt = namedBox(&page, QStringLiteral("autom. Anpassung"));
    QCheckBox* strict = namedBox(&page, QStringLiteral("strikte Alterklassen"));
    QVERIFY(autoAdapt && strict);
    QVERIFY(!autoAdapt->isChecked() && autoAdapt->isEnabled());

    strict->setChecked(true);
    QVERIFY(autoAdapt->isChecked());
    QVERIFY(!autoAdapt->isEnabled());
    QCOMPARE(setting("ZozozForceStrictAk"), QStringLiteral("1"));
    QCOMPARE(setting("ZozozAutoDisziAdapt"), QStringLiteral("1"));

    // Leaving strict mode gives the other box back to the user but does not restore its earlier
    // state; it stays checked, and stored as 1.
    strict->setChecked(false);
    QVERIFY(autoAdapt->isChecked() && autoAdapt->isEnabled());
    QCOMPARE(setting("ZozozForceStrictAk"), QStringLiteral("0"));
    QCOMPARE(setting("ZozozAutoDisziAdapt"), QStringLiteral("1"));
}

void TestOptionGrids::refusedGroupShowsStoredBoxes_data()
{
    QTest::addColumn<QByteArray>("refused"); // the group's last write
    QTest::addColumn<bool>("strictClasses"); // else "U9 - U15" of 1er Kunst for men is checked
    // Checking class 5 clears the classes 1 to 4. With class 4 refused as the last write, the
    // others have already been written inside the transaction and must be undone.
    QTest::newRow("youth exclusion") << key("ZozozDisziIncluded_", 1, 4, 1) << false;
    QTest::newRow("strict age classes") << QByteArray("ZozozAutoDisziAdapt") << true;
}

// Settings that belong together, one of them refused by the file: none is stored, and the page
// shows what is stored.
void TestOptionGrids::refusedGroupShowsStoredBoxes()
{
    QFETCH(QByteArray, refused);
    QFETCH(bool, strictClasses);
    for (int a = 1; a <= 4; ++a)
        QVERIFY(setDisziIncluded(id(1, 1, a), true));
    QVERIFY(setAutoDisziAdapt(false));
    QVERIFY(setForceStrictAk(false));
    ZozozOptionenDiszi page(nullptr, file.db, nullptr);
    QCheckBox* autoAdapt = namedBox(&page, QStringLiteral("autom. Anpassung"));
    QCheckBox* strict = namedBox(&page, QStringLiteral("strikte Alterklassen"));
    QVERIFY(autoAdapt && strict);
    const QList<QStringList> before = allSettings();
    // Both kinds of write are blocked, so the refusal works whether a setting is new or already
    // has a row. The triggers come after the presets, which write the same keys and would be
    // refused themselves.
    for (const char* when : { "INSERT", "UPDATE" }) {
        // RAISE(ABORT) undoes the failing statement but leaves the transaction open, so the
        // earlier writes disappear only if the page's own code rolls back.
        const QByteArray trigger = QByteArray("CREATE TRIGGER broken_") + when + " BEFORE " + when
            + " ON LumoProps WHEN NEW.key = '" + refused + "' BEGIN SELECT RAISE(ABORT, 'Platte voll'); END;";
        QVERIFY(RawSqlite::exec(file.path, trigger.constData()));
    }

    bool boxInTransaction = false;
    // The flag is combined with its old value, so a later box cannot hide that an earlier one came
    // up during a transaction.
    LumoPrompt::instance().setWhileOpen(
        [&](const LumoPrompt::Shown&) { boxInTransaction = boxInTransaction || file.db->inTransaction(); });
    if (strictClasses)
        strict->setChecked(true);
    else
        cellInput<QCheckBox>(&page, id(1, 1, 5))->setChecked(true);
    LumoPrompt::instance().setWhileOpen({});

    QVERIFY(!boxInTransaction);
    QCOMPARE(allSettings(), before);
    QVERIFY(!file.db->inTransaction());
    QVERIFY(!cellInput<QCheckBox>(&page, id(1, 1, 5))->isChecked());
    for (int a = 1; a <= 4; ++a)
        QVERIFY(cellInput<QCheckBox>(&page, id(1, 1, a))->isChecked());
    QVERIFY(!strict->isChecked());
    QVERIFY(!autoAdapt->isChecked() && autoAdapt->isEnabled());
    // Told once, with the file's reason, and no transaction open while the box is up.
    QCOMPARE(shown().size(), 1);
    QCOMPARE(shown().first().kind, QStringLiteral("warn"));
    QCOMPARE(shown().first().text,
        QStringLiteral("Die Disziplinen konnten <b>nicht gespeichert</b> werden!<br><br>Platte voll"));
}

void TestOptionGrids::closingCheck_data()
{
    QTest::addColumn<bool>("entries");
    QTest::addColumn<bool>("startList");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("called");
    QTest::newRow("entries, start list") << true << true << true << true;
    QTest::newRow("entries only") << true << false << true << true;
    QTest::newRow("start list only") << false << true << true << true;
    QTest::newRow("neither") << false << false << true << true;
    QTest::newRow("nothing changed") << true << true << false << true;
    // The need to adapt the entries is expected in the file even here, but no warning about the
    // start list, since that comes from closingCheck().
    QTest::newRow("destroyed without the check") << true << true << true << false;
}

void TestOptionGrids::closingCheck()
{
    QFETCH(bool, entries);
    QFETCH(bool, startList);
    QFETCH(bool, changed);
    QFETCH(bool, called);
    QVERIFY(setForceDisziAdapt(false));
    if (entries) {
        Starter_t s = Starter_t();
        s.Diszi = 1;
        s.AK = 7;
        s.m_w = 1;
        QVERIFY(file.db->insertStarter(&s) > 0);
    }
    if (startList)
        QVERIFY(RawSqlite::exec(file.path, "INSERT INTO starterliste (WbId, StartNr) VALUES (99, 101);"));

    // Created with new so that the page can be destroyed before the results are read, which the
    // last data row depends on.
    auto* page = new ZozozOptionenDiszi(nullptr, file.db, nullptr);
    if (changed)
        cellInput<QCheckBox>(page, id(1, 2, 7))->setChecked(true);
    if (called) {
        page->closingCheck();
        page->closingCheck(); // once per change
    }
    delete page;

    // Depends on a change and on existing entries, not on the start list or on closingCheck().
    // Where nothing is due the value is 0 and not empty, because it was set to false at the start.
    QCOMPARE(setting("ZozozForceDisziAdapt"), QString::number(int(changed && entries)));
    const bool warned = changed && called && startList;
    QCOMPARE(shown().size(), int(warned));
    if (warned) {
        QCOMPARE(shown().first().kind, QStringLiteral("warn"));
        QCOMPARE(shown().first().title, QStringLiteral("Disziplinen"));
        QVERIFY(shown().first().text.contains(QStringLiteral("<b>Starterliste neu erstellen</b>")));
    }
}

void TestOptionGrids::commonRidingTime()
{
    // ID 0 stands for the common time. While it is in use the cell shows 7.0, although its own
    // stored time is 5.0.
    QVERIFY(setRidingTime(0, 7.0));
    QVERIFY(setRidingTime(id(1, 1, 7), 5.0));
    QVERIFY(setRidingTimeUseCommon(true));
    const QList<QStringList> before = allSettings();
    ZozozOptionenZeiten page(nullptr, file.db, nullptr);
    QDoubleSpinBox* riding = cellInput<QDoubleSpinBox>(&page, id(1, 1, 7));
    QVERIFY(!riding->isEnabled());
    QCOMPARE(riding->value(), 7.0);
    // Showing the common time in the cells must not write it over their own times.
    QCOMPARE(allSettings(), before);

    // The common time is stored, the cells keep showing the old one until the box is toggled.
    QCheckBox* useCommon = nullptr;
    for (QCheckBox* box : page.findChildren<QCheckBox*>())
        if (box->isChecked())
            useCommon = box;
    QVERIFY(useCommon);
    QDoubleSpinBox* common = nullptr;
    // The box for the common time has no cell ID and is recognised by its maximum of 8.0, so
    // another limit on the page would need the same change here.
    for (QDoubleSpinBox* box : page.findChildren<QDoubleSpinBox*>())
        if (!box->property("combinedID").isValid() && box->maximum() == 8.0)
            common = box;
    QVERIFY(common && common->isEnabled());
    common->setValue(6.5);
    QCOMPARE(setting("ZozozRidingTime_COMMON"), QStringLiteral("65"));
    QCOMPARE(riding->value(), 7.0);

    // The cell returns to its own 5.0, still stored as 50, and not to the common 7.0 or 6.5.
    useCommon->setChecked(false);
    QVERIFY(riding->isEnabled() && !common->isEnabled());
    QCOMPARE(riding->value(), 5.0);
    QCOMPARE(setting("ZozozRidingTime_USE_COMMON"), QStringLiteral("0"));
    QCOMPARE(setting(key("ZozozRidingTime_", 1, 7, 1)), QStringLiteral("50"));
}

void TestOptionGrids::factorsAnnouncedOnLeaving()
{
    ZozozOptionenFactors page(nullptr, file.db, nullptr);
    QSignalSpy announced(&page, &ZozozOptionenFactors::factorsChanged);
    page.show();
    cellInput<QDoubleSpinBox>(&page, id(1, 1, 7))->setValue(1.5);
    cellInput<QDoubleSpinBox>(&page, id(1, 2, 7))->setValue(1.6);
    QCOMPARE(announced.count(), 0);
    // The signal comes when the page is hidden, once for both changes. Showing and hiding it again
    // without a change adds nothing.
    page.hide();
    QCOMPARE(announced.count(), 1);
    page.show();
    page.hide();
    QCOMPARE(announced.count(), 1);

    // The button changes factors too, so leaving the page afterwards announces a second time.
    page.show();
    page.findChild<QPushButton*>()->click();
    page.hide();
    QCOMPARE(announced.count(), 2);
}

void TestOptionGrids::pagesFollowOfferedCells()
{
    QVERIFY(setDisziIncluded(id(1, 1, 2), true));
    QVERIFY(setQualiPoints(id(1, 1, 2), 12.0));
    // The pages are built before the cell is switched off and are not rebuilt, so they have to
    // look at the offered cells again each time they are shown.
    ZozozOptionenDiszi diszi(nullptr, file.db, nullptr);
    ZozozOptionenQuali quali(nullptr, file.db, nullptr);
    ZozozOptionenFactors factors(nullptr, file.db, nullptr);
    const QList<ZozozOptionenDisziTable*> pages { &quali, &factors };
    for (ZozozOptionenDisziTable* p : pages) {
        p->show();
        // isVisible() is false for every child of a hidden window, so the page must be shown
        // before this can tell the cells apart.
        QVERIFY(cellInput<QDoubleSpinBox>(p, id(1, 1, 2))->isVisible());
        QVERIFY(!cellInput<QDoubleSpinBox>(p, id(1, 2, 2))->isVisible());
        p->hide();
    }

    cellInput<QCheckBox>(&diszi, id(1, 1, 2))->setChecked(false);
    for (ZozozOptionenDisziTable* p : pages) {
        p->show();
        QVERIFY(!cellInput<QDoubleSpinBox>(p, id(1, 1, 2))->isVisible());
        p->hide();
    }
    // A hidden cell keeps its value: the 12.0 points are still there as 1200.
    QCOMPARE(setting(key("ZozozQualiPoints_", 1, 2, 1)), QStringLiteral("1200"));
}

void TestOptionGrids::etcDefaults_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("stored");
    QTest::newRow("1er Kunst w U11 as U9 - U15") << id(1, 2, 2) << "164";
    QTest::newRow("2er Kunst m elite") << id(2, 1, 7) << "125";
    QTest::newRow("6er Einrad w juniors") << id(7, 2, 6) << "142";
    QTest::newRow("4er Kunst m elite") << id(4, 1, 7) << "92";
}

void TestOptionGrids::etcDefaults()
{
    QFETCH(int, cell);
    QFETCH(QString, stored);
    // IDs that are no real cell get the neutral factor, 100 as a multiplier or 1.0.
    QCOMPARE(etcDefaultMultiplier(0), 100);
    QCOMPARE(etcDefaultFactor(-1), 1.0);

    // Every cell of the page gets its default in one press, hidden ones too.
    QVERIFY(setFactor(cell, 3.0));
    ZozozOptionenFactors page(nullptr, file.db, nullptr);
    page.findChild<QPushButton*>()->click();
    // Takes the ID apart again. For 42 this gives discipline 42 / 24 = 1, age class 42 % 8 = 2 and
    // sex 42 / 8 - 3 * 1 = 2.
    QCOMPARE(setting(key("ZozozFactor_", cell / 24, cell % 8, cell / 8 - 3 * (cell / 24))), stored);
    const QList<QStringList> factors
        = RawSqlite::rows(file.path, "SELECT key FROM LumoProps WHERE key LIKE 'ZozozFactor_%';");
    // 52 cells without a rule book, all stored but 1er Kunst male elite, whose default 1.00 it showed.
    QCOMPARE(factors.size(), 51);
}

QTEST_MAIN(TestOptionGrids)
#include "tst_optiongrids.moc"
