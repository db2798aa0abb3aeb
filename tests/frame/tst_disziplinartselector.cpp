// The discipline choice over the rule book the build ships, in both forms.
#include "core/reglementdb.h"
#include "frame/disziplinartselector.h"
#include "frame/lumocombobox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest/QtTest>

#include <cstring>

namespace {

// Rows the test owns, as a rule book hands them out.
class Rows : public QPtrList<Disziplin_t*>
{
public:
    // Auto delete makes the list the owner of the rows allocated here, so a selector must not use
    // a list after it has gone out of scope.
    Rows(std::initializer_list<std::pair<int, const char*>> rows)
    {
        setAutoDelete(true);
        for (const auto& r : rows) {
            auto* d = new Disziplin_t();
            d->art = r.first;
            // qstrncpy cuts a name that is too long for the field and still ends it with a zero.
            qstrncpy(d->name, r.second, sizeof(d->name));
            append(d);
        }
    }
};

QString reglementPath(const char* language)
{
    return QStringLiteral(LUMO_BUILD_DIR "/%1/Reglement.ldb").arg(QLatin1String(language));
}

} // namespace

// Runs the selector as combo box and as radio buttons, with lists from two rule books and from
// hand-made Rows. The rule books are members because selectors read the lists they are given later
// on, so the lists must outlive them.
class TestDisziplinArtSelector : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void comboReportsChanges();
    void noNameBeginsTheText_data();
    void noNameBeginsTheText();
    void setListKeepsTheChoice();
    void widthNeverShrinks();
    void radioForm();

private:
    ReglementDB de;
    ReglementDB gb;
};

void TestDisziplinArtSelector::initTestCase()
{
    QVERIFY(de.open(reglementPath("DE"), true));
    QVERIFY(gb.open(reglementPath("GB"), true));
    // Later checks rest on these six disciplines, such as the entry count and the positions used
    // for picking.
    QCOMPARE(de.getDisziplinen().size(), 6);
}

void TestDisziplinArtSelector::comboReportsChanges()
{
    DisziplinArtSelector selector(nullptr, &de.getDisziplinen(), 2, true);
    auto* combo = selector.findChild<LumoComboBox*>(QStringLiteral("Disziplin Art"));
    QVERIFY(combo);
    QVERIFY(!combo->isEditable());
    QCOMPARE(combo->count(), 6);
    QCOMPARE(combo->currentText(), QStringLiteral("2er Kunst"));
    QCOMPARE(selector.getDiszi(), 2);

    // The spy is attached after construction, so its counts cover later changes only.
    QSignalSpy spy(&selector, &DisziplinArtSelector::signalDisziChanged);
    // A kind the rule book lacks: the first discipline, reported once.
    selector.setDiszi(3);
    QCOMPARE(selector.getDiszi(), 1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    // 3 falls back to 1 again and 1 is already chosen, so neither call is a change and the count
    // stays at one.
    selector.setDiszi(3);
    selector.setDiszi(1);
    QCOMPARE(spy.count(), 1);

    // The user picks: each new choice once, the same choice again not at all.
    combo->setCurrentIndex(3);
    // Setting the index from code does not emit activated, so the user's pick is imitated by hand.
    // The signal carries the position, 3, while the selector reports the kind of that row, 5.
    emit combo->activated(3);
    emit combo->activated(3);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), 5);
    selector.setDiszi(7);
    QCOMPARE(combo->currentText(), QStringLiteral("6er Einrad"));
    QCOMPARE(spy.count(), 3);
}

void TestDisziplinArtSelector::noNameBeginsTheText_data()
{
    QTest::addColumn<bool>("combo");
    QTest::newRow("combo") << true;
    QTest::newRow("radio") << false;
}

void TestDisziplinArtSelector::noNameBeginsTheText()
{
    QFETCH(bool, combo);
    {
        // With no rows there is nothing to fall back to, so the requested kind 1 gives 0.
        Rows empty {};
        DisziplinArtSelector selector(nullptr, &empty, 1, combo);
        QCOMPARE(selector.getDiszi(), 0);
    }
    // The rule book's rows change behind the selector (another language loaded).
    Rows rows { { 1, "1er Kunst" }, { 5, "4er Einrad" } };
    DisziplinArtSelector selector(nullptr, &rows, 5, combo);
    QCOMPARE(selector.getDiszi(), 5);
    qstrncpy(rows.at(1)->name, "Unicycling, four riders", sizeof(rows.at(1)->name));
    // The selector still shows "4er Einrad". getDiszi looks for a row whose name begins that text,
    // and after the renaming neither row does, so the result is 0 and not the 5 given at the
    // start.
    QCOMPARE(selector.getDiszi(), 0);
    // A row without a name is no prefix of every text.
    rows.at(0)->name[0] = 0;
    QCOMPARE(selector.getDiszi(), 0);
    // The first row whose name begins the text.
    qstrncpy(rows.at(0)->name, "4er", sizeof(rows.at(0)->name));
    // "4er" begins "4er Einrad", so row 0 matches and its kind 1 comes back.
    QCOMPARE(selector.getDiszi(), 1);
}

void TestDisziplinArtSelector::setListKeepsTheChoice()
{
    for (bool combo : { true, false }) {
        DisziplinArtSelector selector(nullptr, &de.getDisziplinen(), 5, combo);
        QSignalSpy spy(&selector, &DisziplinArtSelector::signalDisziChanged);
        selector.setList(&gb.getDisziplinen());
        // The names differ between the languages, so what survives the swap is the kind, and an
        // unchanged kind sends no signal.
        QCOMPARE(selector.getDiszi(), 5);
        QCOMPARE(spy.count(), 0);

        // Declared after the selector and so destroyed before it, which is why the selector must
        // get another list before the loop body ends. Kind 5 is missing here, so the choice drops
        // to the first row, kind 1, with one signal.
        Rows without { { 1, "1er Kunst" }, { 2, "2er Kunst" } };
        selector.setList(&without);
        QCOMPARE(selector.getDiszi(), 1);
        QCOMPARE(spy.count(), 1);
        selector.setList(&de.getDisziplinen()); // before the rows go
    }
}

void TestDisziplinArtSelector::widthNeverShrinks()
{
    DisziplinArtSelector selector(nullptr, &gb.getDisziplinen(), 1, true);
    auto* combo = selector.findChild<LumoComboBox*>();
    // The expected minimum width is a number of characters times the width of an "x", plus 18
    // pixels.
    const int x = combo->fontMetrics().horizontalAdvance(QLatin1Char('x'));
    // "Artistic cycling, four riders" is the longest name: 29 characters.
    QCOMPARE(combo->minimumWidth(), 29 * x + 18);
    selector.setList(&de.getDisziplinen());
    QCOMPARE(combo->minimumWidth(), 29 * x + 18);

    LumoComboBox box(nullptr, "box");
    QCOMPARE(box.objectName(), QStringLiteral("box"));
    QVERIFY(box.inputMethodHints() & Qt::ImhNoPredictiveText);
    box.setMinimumChars(4);
    QCOMPARE(box.minimumWidth(), 4 * x + 18);
    box.addItemsSized({ "ab", "abcdefghij" });
    // The ten characters of "abcdefghij" raise the minimum from 4 to 10, and the later request for
    // 2 does not lower it.
    QCOMPARE(box.minimumWidth(), 10 * x + 18);
    box.setMinimumChars(2);
    QCOMPARE(box.minimumWidth(), 10 * x + 18);
}

void TestDisziplinArtSelector::radioForm()
{
    DisziplinArtSelector selector(nullptr, &de.getDisziplinen(), 1, false);
    const QList<QRadioButton*> radios = selector.findChildren<QRadioButton*>();
    QCOMPARE(radios.size(), 6);
    QVERIFY(radios.at(0)->isChecked());
    QCOMPARE(selector.findChild<QGroupBox*>()->title(), QStringLiteral("Disziplin:"));

    QSignalSpy spy(&selector, &DisziplinArtSelector::signalDisziChanged);
    selector.setDiszi(5);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 5);
    // Checks every button, so a second one left checked would fail as well.
    for (QRadioButton* radio : radios)
        QCOMPARE(radio->isChecked(), radio->text() == QLatin1String("4er Einrad"));

    // Two rows, filled column by column.
    auto* grid = qobject_cast<QGridLayout*>(selector.findChild<QGroupBox*>()->layout());
    QVERIFY(grid);
    for (int k = 0; k < radios.size(); ++k) {
        // getItemPosition leaves its outputs alone for an invalid index, so a button that is not
        // in the grid keeps -1 and fails the comparison.
        int row = -1, col = -1, rowSpan, colSpan;
        grid->getItemPosition(grid->indexOf(radios.at(k)), &row, &col, &rowSpan, &colSpan);
        // Button 3 belongs in row 1, column 1, and button 4 in row 0, column 2; six buttons fill
        // three columns.
        QCOMPARE(row, k % 2);
        QCOMPARE(col, k / 2);
    }

    radios.at(1)->click();
    radios.at(1)->click();
    // One signal came from setDiszi(5) and one from the first click. The second click hits a
    // button already checked and adds none.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), 2);
}

QTEST_MAIN(TestDisziplinArtSelector)
#include "tst_disziplinartselector.moc"
