// The nation selector and the licence check: what the combo box and its line show.
#include "frame/nationselector.h"
#include "frame/ucivalidator.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest/QtTest>

// Checks the nation combo box by three routes: codes passed to selectNation(), codes given to its
// constructors, and keys typed into its line edit. The tests with a _data slot run once per row,
// and each run builds its own widgets, so no row sees what another has chosen. The licence test
// needs no combo box: it sets a UCIValidator on a plain QLineEdit, calls validate() itself and
// then reads the line's palette, because the validator reports its verdict by colour as well as by
// its return value.
class TestNationSelector : public QObject
{
    Q_OBJECT

private slots:
    void selectsByTable_data();
    void selectsByTable();
    void nullCodeChangesNothing();
    void typedCodesBecomeUpperCase();
    void licenceTextIsRedUntilElevenDigits_data();
    void licenceTextIsRedUntilElevenDigits();
};

void TestNationSelector::selectsByTable_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("item0");

    // A table code leaves item 0 alone; the empty code clears it.
    QTest::newRow("first") << QByteArray("ARM") << 1 << QStringLiteral("QQQ");
    QTest::newRow("GER") << QByteArray("GER") << 13 << QStringLiteral("QQQ");
    QTest::newRow("last") << QByteArray("USA") << 35 << QStringLiteral("QQQ");
    QTest::newRow("empty") << QByteArray("") << 0 << QString();
    QTest::newRow("not in table") << QByteArray("XYZ") << 0 << QStringLiteral("XYZ");
}

void TestNationSelector::selectsByTable()
{
    QFETCH(QByteArray, code);
    QFETCH(int, index);
    QFETCH(QString, item0);

    // Starts on an unknown code, so that item 0 shows whether a later choice clears it.
    NationSelector selector(nullptr, "QQQ");
    // Item 0 plus the table, whose last code sits at index 35. The same count after the choice
    // shows that an unknown code is written into item 0 and not appended.
    QCOMPARE(selector.count(), 36);
    QCOMPARE(selector.currentText(), QStringLiteral("QQQ"));
    // Created after the constructor, so it records only the signals that selectNation() causes.
    QSignalSpy edits(&selector, &QComboBox::editTextChanged);

    selectNation(&selector, code.constData());
    QCOMPARE(selector.currentIndex(), index);
    QCOMPARE(selector.itemText(0), item0);
    QCOMPARE(selector.currentText(), QString::fromLatin1(code));
    QCOMPARE(selector.count(), 36);
    QVERIFY(!edits.isEmpty());
    QCOMPARE(edits.last().at(0).toString(), QString::fromLatin1(code));
}

void TestNationSelector::nullCodeChangesNothing()
{
    NationSelector selector(false, nullptr, "AUT");
    QVERIFY(!selector.isEditable());
    QCOMPARE(selector.currentText(), QStringLiteral("AUT"));
    selectNation(&selector, nullptr);
    QCOMPARE(selector.currentText(), QStringLiteral("AUT"));
    // A null code in the constructor leaves the box on item 0.
    NationSelector none(nullptr, nullptr);
    QCOMPARE(none.currentIndex(), 0);
}

void TestNationSelector::typedCodesBecomeUpperCase()
{
    NationSelector selector(nullptr, "");
    selector.show();
    QLineEdit* line = selector.lineEdit();
    QVERIFY(line);
    line->setFocus();
    QTest::keyClicks(line, QStringLiteral("fr"));
    // Only the two typed letters are compared, so an inline completion after them would not fail
    // the check.
    QCOMPARE(line->text().left(2), QStringLiteral("FR"));
    // Only the "a" gets through: the digit is refused, and the "x" would be a fourth character.
    QTest::keyClicks(line, QStringLiteral("a7x"));
    QCOMPARE(line->text(), QStringLiteral("FRA"));
    QCOMPARE(selector.count(), 36);
}

void TestNationSelector::licenceTextIsRedUntilElevenDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("red");

    QTest::newRow("10 digits") << QStringLiteral("1001234567") << true;
    QTest::newRow("11 digits") << QStringLiteral("10012345678") << false;
    QTest::newRow("empty") << QString() << true;
}

void TestNationSelector::licenceTextIsRedUntilElevenDigits()
{
    QFETCH(QString, typed);
    QFETCH(bool, red);

    QLineEdit line;
    auto* validator = new UCIValidator(&line);
    line.setValidator(validator);
    // validate() takes text and position by non-const reference, so it works on a copy of the
    // fetched value.
    QString text = typed;
    int pos = 0;
    const QValidator::State state = validator->validate(text, pos);
    QCOMPARE(state == QValidator::Acceptable, !red);
    // The line is never shown, so the colour has to be right in both groups, whichever one the
    // window would use.
    QCOMPARE(line.palette().color(QPalette::Active, line.foregroundRole()) == QColor(Qt::red), red);
    QCOMPARE(line.palette().color(QPalette::Inactive, line.foregroundRole()) == QColor(Qt::red), red);

    // A letter is refused outright: the field never holds one.
    QString withLetter = QStringLiteral("1001234567A");
    QCOMPARE(validator->validate(withLetter, pos), QValidator::Invalid);
}

QTEST_MAIN(TestNationSelector)
#include "tst_nationselector.moc"
