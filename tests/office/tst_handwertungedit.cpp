// One panel's manual scoring block: the running totals while the user types, and the record
// layout of a hand-scored result that the dialog stores and compares byte for byte.
#include "office/handwertungedit.h"
#include "office/mydoublespinbox.h"
#include "office/schwierigkeitedit.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <cstring>
#include <qpa/qwindowsysteminterface.h>

// Drives a HandwertungEdit as a user would and checks the texts it computes and the Wertung_t it
// fills. The tests share no widget or record: a test that needs the edit builds its own, loads a
// record with setWertung, types into the boxes, then reads the totals or calls fillWertung.
// Loading comes before typing because setWertung puts the record's own values into the boxes.
// Amounts are hundredths as integers in the records and in the test data, but decimal numbers in
// the boxes.
typedef QList<int> Ints;

class TestHandwertungEdit : public QObject
{
    Q_OBJECT

private slots:
    void workedExample();
    void record_data();
    void record();
    void loadsTacticalWithoutGaps();
    void markPointsRounding_data();
    void markPointsRounding();
    void wheelOnlyWithFocus();

private:
    static void type(SchwierigkeitEdit* block, const Ints& hundredths);
};

// Fills the boxes from index 0 upwards, so 120 becomes 1.20 in its box. Boxes past the end of the
// list keep what they held.
void TestHandwertungEdit::type(SchwierigkeitEdit* block, const Ints& hundredths)
{
    for (int i = 0; i < hundredths.size(); ++i)
        block->box(i)->setValue(hundredths.at(i) / 100.0);
}

void TestHandwertungEdit::workedExample()
{
    HandwertungEdit edit(nullptr);
    Wertung_t loaded;
    std::memset(&loaded, 0, sizeof loaded);
    edit.setWertung(&loaded, 4260);

    type(edit.level(0), { 50, 120 });
    type(edit.level(1), { 50 });
    type(edit.level(2), { 100 });
    edit.counter(0)->setValue(2);
    edit.counter(1)->setValue(1);
    type(edit.taktischEdit(), { 30 });

    // Each level counts by its percentage: 10 % of 0,50 + 1,20 is 0,17, 50 % of 0,50 is 0,25 and
    // 100 % of 1,00 is 1,00, together 1,42.
    QCOMPARE(edit.abzugSchwText(), QStringLiteral("1,42"));
    QCOMPARE(edit.abzugAusfText(), QStringLiteral("0,90"));
    QCOMPARE(edit.taktischText(), QStringLiteral("0,30"));
    // The total deduction is 1,42 + 0,90 and leaves the tactical points out. Those are added to
    // the result instead: 42,60 - 2,32 + 0,30 = 40,58.
    QCOMPARE(edit.gesamtabzugText(), QStringLiteral("2,32"));
    QCOMPARE(edit.ergebnisText(), QStringLiteral("40,58"));

    Wertung_t w;
    QVERIFY(edit.fillWertung(&w));
    QCOMPARE(w.AbzugSchw, 142);
    QCOMPARE(w.AbzugAusf, 90);
    // Marks follow one another without a gap between levels and keep the value as typed, not its
    // percentage. The fifth, all zero, shows that nothing follows the last one.
    const int values[] = { 50, 120, 50, 100, 0 };
    const int levels[] = { 10, 10, 50, 100, 0 };
    for (int m = 0; m < 5; ++m) {
        QCOMPARE(HandwertungEdit::markPoints(w.marks[m]), values[m]);
        QCOMPARE(int(w.marks[m].P), levels[m]);
    }
    // The counters are stored in a group of their own, apart from the difficulty marks; counter 0
    // lands in X and counter 1 in W.
    const WertungMarks_t& start = w.marks[Wertung_t::StartGroup];
    QCOMPARE(int(start.X), 2);
    QCOMPARE(int(start.W), 1);
    QCOMPARE(int(start.S), 0);
    QCOMPARE(int(start.O), 0);
    QCOMPARE(w.taktisch[0].PKT, 30);
    QCOMPARE(int(w.taktisch[0].LFD), 0);
    QCOMPARE(int(w.taktisch[0].CNT), 1);
    QCOMPARE(w.taktisch[1].PKT, 0);
    QCOMPARE(int(w.taktisch[1].CNT), 0);

    // A negative result keeps its sign; the largest counter is not cut.
    edit.counter(3)->setValue(255);
    // 255 counts at 2,00 add 510,00 to the earlier 0,90, so the result is 42,60 - 1,42 - 510,90 +
    // 0,30 = -469,42.
    QCOMPARE(edit.abzugAusfText(), QStringLiteral("510,90"));
    QCOMPARE(edit.ergebnisText(), QStringLiteral("-469,42"));
}

void TestHandwertungEdit::record_data()
{
    QTest::addColumn<Ints>("at10");
    QTest::addColumn<Ints>("at50");
    QTest::addColumn<Ints>("at100");
    QTest::addColumn<Ints>("tactical");
    QTest::addColumn<bool>("fits");
    // value, level per mark from mark 1; the marks after them hold 0, 0.
    QTest::addColumn<Ints>("marks");

    QTest::newRow("largest value") << Ints { 2500 } << Ints() << Ints() << Ints() << true << Ints { 2500, 10 };
    QTest::newRow("only 50 %") << Ints() << Ints { 50, 70 } << Ints() << Ints() << true << Ints { 50, 50, 70, 50 };
    QTest::newRow("levels in order") << Ints { 10 } << Ints { 20 } << Ints { 30 } << Ints { 40, 2500 } << true
                                     << Ints { 10, 10, 20, 50, 30, 100 };
    // Thirty marks are the limit tested here. With 30 values at 10 % and one more at 100 %, the
    // fill reports failure but still writes the first thirty; with 29 and one, the last mark holds
    // 900 at level 100.
    Ints thirty;
    Ints firstThirty;
    for (int i = 1; i <= 30; ++i) {
        thirty << i * 10;
        firstThirty << i * 10 << 10;
    }
    QTest::newRow("31 values") << thirty << Ints() << Ints { 900 } << Ints() << false << firstThirty;
    QTest::newRow("30 values") << thirty.mid(0, 29) << Ints() << Ints { 900 }
                               << Ints { 10, 20, 30, 40, 50, 60, 70, 80, 90 } << true
                               << (firstThirty.mid(0, 58) << 900 << 100);
    QTest::newRow("nothing") << Ints() << Ints() << Ints() << Ints() << true << Ints();
}

void TestHandwertungEdit::record()
{
    QFETCH(Ints, at10);
    QFETCH(Ints, at50);
    QFETCH(Ints, at100);
    QFETCH(Ints, tactical);
    QFETCH(bool, fits);
    QFETCH(Ints, marks);

    HandwertungEdit edit(nullptr);
    // What the record carried in stays: officials, state, the unused mark bytes.
    Wertung_t loaded;
    std::memset(&loaded, 0, sizeof loaded);
    loaded.State = 4;
    loaded.Gericht = 2;
    qstrncpy(loaded.Obmann, "Olga Ober", sizeof loaded.Obmann);
    loaded.marks[0].S = 7;
    loaded.marks[Wertung_t::EndGroup].O = 3;
    edit.setWertung(&loaded, 0);
    type(edit.level(0), at10);
    type(edit.level(1), at50);
    type(edit.level(2), at100);
    type(edit.taktischEdit(), tactical);

    // Left uninitialised on purpose of the check below: each field compared afterwards has to be
    // written by fillWertung, including those the user cannot type here.
    Wertung_t w;
    QCOMPARE(edit.fillWertung(&w), fits);
    for (int m = 0; m < Wertung_t::ExerciseRows; ++m) {
        // The expected list holds pairs, so mark m has its value at 2m and its level at 2m + 1.
        // The value is split over two bytes: 2500 gives 9 in X and 196 in W, as 9 * 256 + 196 =
        // 2500.
        const int value = 2 * m < marks.size() ? marks.at(2 * m) : 0;
        const int level = 2 * m < marks.size() ? marks.at(2 * m + 1) : 0;
        QCOMPARE(int(w.marks[m].X), value >> 8);
        QCOMPARE(int(w.marks[m].W), value & 0xFF);
        QCOMPARE(int(w.marks[m].P), level);
    }
    for (int k = 0; k < Wertung_t::TaktischCount; ++k) {
        QCOMPARE(w.taktisch[k].PKT, k < tactical.size() ? tactical.at(k) : 0);
        // LFD is the zero-based place of a used entry. Unused entries hold 0 as well, so LFD alone
        // does not tell the first entry from an empty one.
        QCOMPARE(int(w.taktisch[k].LFD), k < tactical.size() ? k : 0);
    }
    QCOMPARE(w.State, 4);
    QCOMPARE(w.Gericht, 2);
    QCOMPARE(QByteArray(w.Obmann), QByteArray("Olga Ober"));
    QCOMPARE(int(w.marks[0].S), 7);
    QCOMPARE(int(w.marks[Wertung_t::EndGroup].O), 3);

    // The dialog tells a change by the bytes: loading what was filled gives them back unchanged.
    if (fits) {
        // Rows that do not fit are left out, since the value that was dropped could not come back.
        // The different submitted points, 1000 instead of 0, also show that they leave no trace in
        // the record.
        HandwertungEdit other(nullptr);
        other.setWertung(&w, 1000);
        Wertung_t again;
        QVERIFY(other.fillWertung(&again));
        QVERIFY(std::memcmp(&again, &w, sizeof w) == 0);
        QCOMPARE(other.abzugSchwText(), edit.abzugSchwText());
        QCOMPARE(other.taktischText(), edit.taktischText());
    }
}

// Entry 1 is empty between 0,30 and 0,70, and loading closes the gap by moving 0,70 up to box 1.
// The result is 50,00 - 2,00 + 1,00 = 49,00.
void TestHandwertungEdit::loadsTacticalWithoutGaps()
{
    Wertung_t w;
    std::memset(&w, 0, sizeof w);
    w.taktisch[0].PKT = 30;
    w.taktisch[2].PKT = 70;
    w.marks[Wertung_t::StartGroup].O = 1;
    w.AbzugAusf = 0; // stale: the counters decide
    HandwertungEdit edit(nullptr);
    edit.setWertung(&w, 5000);
    QCOMPARE(edit.taktischEdit()->box(0)->value(), 0.3);
    QCOMPARE(edit.taktischEdit()->box(1)->value(), 0.7);
    QCOMPARE(edit.taktischEdit()->box(2)->value(), 0.0);
    QCOMPARE(edit.taktischText(), QStringLiteral("1,00"));
    QCOMPARE(edit.abzugAusfText(), QStringLiteral("2,00"));
    QCOMPARE(edit.ergebnisText(), QStringLiteral("49,00"));
}

void TestHandwertungEdit::markPointsRounding_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("stored");
    QTest::newRow("multiple of ten") << 2500u << 2500;
    QTest::newRow("half rounds up") << 125u << 130;
    QTest::newRow("below half") << 124u << 120;
    QTest::newRow("zero") << 0u << 0;
}

void TestHandwertungEdit::markPointsRounding()
{
    QFETCH(uint, value);
    QFETCH(int, stored);
    // The filler 0xEE makes a stray write visible: setMarkPoints may replace the two value bytes,
    // but S and P must come out as they went in.
    WertungMarks_t mark { 0xEE, 0xEE, 0xEE, 0xEE, 0xEE };
    HandwertungEdit::setMarkPoints(&mark, value);
    QCOMPARE(HandwertungEdit::markPoints(mark), stored);
    QCOMPARE(int(mark.S), 0xEE);
    QCOMPARE(int(mark.P), 0xEE);
}

void TestHandwertungEdit::wheelOnlyWithFocus()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new HandwertungEdit(&window);
    layout->addWidget(edit);
    window.resize(400, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    SchwierigkeitEdit* block = edit->level(0);
    MyDoubleSpinBox* box = block->box(4);
    auto* area = block->findChild<QScrollArea*>();
    QVERIFY(area);
    // Without a scroll range the area could not move, and the check that an unfocused box lets the
    // wheel through would prove nothing.
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    box->setValue(1.0);
    // As the platform delivers it: only such a wheel event travels on to the parents.
    auto wheel = [&]() {
        // The position is worked out anew on each call because scrolling the area moves the box
        // within the window.
        const QPointF at = box->mapTo(&window, box->rect().center());
        QWindowSystemInterface::handleWheelEvent(window.windowHandle(), at, window.mapToGlobal(at.toPoint()), QPoint(),
            QPoint(0, -120), Qt::NoModifier, Qt::NoScrollPhase);
        QCoreApplication::processEvents();
    };

    wheel();
    QCOMPARE(box->value(), 1.0);
    QVERIFY(area->verticalScrollBar()->value() > 0);

    // Back in view; now the box takes the wheel and the area stays.
    area->verticalScrollBar()->setValue(0);
    // A widget gets keyboard focus only in an active window, and activation can arrive later, so
    // the focus is waited for before the wheel turns.
    window.activateWindow();
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    wheel();
    // One notch down lowers the value by one step of 0,1. Starting from 1,0 leaves room below, so
    // the step is not lost at a lower limit.
    QCOMPARE(box->value(), 0.9);
    QCOMPARE(area->verticalScrollBar()->value(), 0);
}

QTEST_MAIN(TestHandwertungEdit)
#include "tst_handwertungedit.moc"
