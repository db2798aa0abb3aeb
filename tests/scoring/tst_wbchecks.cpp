// The exercise checks of a routine sheet against the rule book: slot layout, wheel blocks,
// limits, follow-up exercises, standing turns, single exercises, submitted points and checksum.
#include "core/meldelistedb.h"
#include "core/reglementdb.h"
#include "reglementfixture.h"
#include "scoring/wertungsbogen.h"
#include "sheetfixture.h"

#include <QtTest/QtTest>

using SheetFixture::starter;

namespace {

// Catalogue used by the layout cases: values chosen so that sums are easy to check.
ReglementFixture catalogue(const QString& version)
{
    // Both rule books are built from these codes and values and differ only in the version date. A
    // row that passes under one book and fails under the other therefore shows the effect of the
    // rules, not of the data.
    ReglementFixture f;
    f.version(version);
    const char* const single[]
        = { "1001a", "1002a", "1003a", "1004a", "1005a", "1006a", "1007a", "1011b", "1013a", "1014a", "1301a" };
    for (const char* nr : single)
        f.uebung(QString::fromLatin1(nr), QStringLiteral("Übung"), 1.0);
    f.uebung("1011a", QStringLiteral("Standdrehung vorwärts"), 5.5);
    f.uebung("1012a", QStringLiteral("Standdrehung im Steiger"), 4.25);
    // with the 200 base points of the old rules these reach and pass the 655.35 the field holds
    f.uebung("1021a", QStringLiteral("Grenzwert"), 455.35);
    // Together with 1011a and the base points this gives 200 + 5.5 + 500 = 705.50, well past the
    // limit.
    f.uebung("1022a", QStringLiteral("Überlauf"), 500.0);
    // values whose hundredths are not exact in binary: 0.1 + 4.0 and 0.29 lie just below
    f.uebung("1008a", QStringLiteral("Zehntel"), 0.1);
    // Times 100, the sum 0.1 + 4.0 comes to 409.999... and 0.29 to 28.999..., so cutting off
    // instead of rounding would store 409 and 28.
    f.uebung("1009a", QStringLiteral("Vier"), 4.0);
    f.uebung("1010a", QStringLiteral("Krumm"), 0.29);
    // In the cases below the 200x codes stand for exercises on two wheels, the 226x codes for one
    // wheel and 2250a for a final figure. 2261ab starts with 2261a, which lets a case tell prefix
    // matching from a comparison of whole codes.
    const char* const pairs[]
        = { "2001a", "2002a", "2003a", "2250a", "2261a", "2261ab", "2262a", "2263a", "2264a", "2265a" };
    for (const char* nr : pairs)
        f.uebung(QString::fromLatin1(nr), QStringLiteral("Paarübung"), 2.0);
    // no one-wheel limits in age class 7, tight limits in age class 6
    f.figure(1, 7, 25).figure(2, 7, 25).figure(1, 6, 2).figure(2, 6, 25, 2, 3);
    // These entries work as prefixes of slot codes: 1011 covers 1011a as well as 1011b, so
    // variants of one exercise add up towards the same limit.
    f.standdrehung("1011").standdrehung("1012").standdrehung("13");
    f.einzeln("2261a").einzeln("21");
    // The allowed followers are group numbers without the variant letter, so 1014a satisfies the
    // entry 1014.
    f.folgeuebung("1013a", { 1014, 1301 });
    return f;
}

// The position in the list is the slot, so split() must keep empty parts, which it does by
// default: ",1011a" gives an empty first slot and 1011a in the second. An empty text would give
// one empty code and not an empty list, which is why the case without codes uses QStringList().
QStringList codeList(const char* layout)
{
    // "1011a,,1012a": comma-separated slot codes, empty between commas is an empty slot
    return QString::fromLatin1(layout).split(QLatin1Char(','));
}

} // namespace

// Qt Test runs each test slot once per row of the _data function with the same name. A case builds
// its own sheet, hands its address to a Wertungsbogen and reads the outcome from three places: the
// return value, errorText, and the fields the check wrote back into the sheet. The flag bits
// follow the number at the start of the message lines: check 02 has bit 0x4, 03 has 0x8, 04 has
// 0x10 and 05 has 0x20.
class TestWbChecks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void checksum_data();
    void checksum();

    void slotLayout_data();
    void slotLayout();

    void submittedPoints_data();
    void submittedPoints();

    void followUps_data();
    void followUps();

    void prefixLimits_data();
    void prefixLimits();

    void withoutRuleBook();
    void failingRuleBookQueries();
    void testAllTakesDisciplineFromFirstCode();
    void shippedRuleBook();

private:
    // Opened once in initTestCase() and shared by the cases after it. The test functions fetch a
    // bool that is also called newRules, so they have to write this->newRules to reach the member.
    ReglementDB oldRules;
    ReglementDB newRules;
};

void TestWbChecks::initTestCase()
{
    ReglementFixture o = catalogue("1.1.2007");
    QVERIFY2(o.write("old.ldb"), qPrintable(o.errorText()));
    ReglementFixture n = catalogue("1.1.2022");
    QVERIFY2(n.write("new.ldb"), qPrintable(n.errorText()));
    QVERIFY(oldRules.open("old.ldb", true));
    QVERIFY(newRules.open("new.ldb", true));
    // The tables choose a rule book by a bool. If the version date did not switch this property,
    // the rows for old and new rules would run against the same rules, so it is checked before the
    // other tests start.
    QVERIFY(!oldRules.isNewReglement());
    QVERIFY(newRules.isNewReglement());
}

// The stored column is the checksum already on the sheet before the call. It matters because the
// result for an empty first slot depends on it.
void TestWbChecks::checksum_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<quint32>("expected");

    QTest::newRow("one code") << codeList("1011a") << 0u << 0x16E87104u;
    QTest::newRow("two codes") << codeList("1011a,1012b") << 0u << 0x1443F83Fu;
    QTest::newRow("six characters") << codeList("2261ab") << 0u << 0x8C85CF37u;
    // The same value as for the two codes side by side: the gap does not enter the sum, so moving
    // codes apart leaves the checksum unchanged.
    QTest::newRow("empty slots do not count") << codeList("1011a,,,1012b") << 0u << 0x1443F83Fu;
    // With an empty first slot and nothing stored, the checksum stays 0 although later slots are
    // filled.
    QTest::newRow("first slot empty, none stored") << codeList(",1011a,1012b") << 0u << 0u;
    // A stored value makes the calculation run even with an empty first slot. The result is that
    // of 1011a alone, as in the first row, and the old 0x1234 has no influence on it.
    QTest::newRow("first slot empty, one stored") << codeList(",1011a") << 0x1234u << 0x16E87104u;
    QTest::newRow("no codes, one stored") << QStringList() << 0x1234u << 0u;
}

void TestWbChecks::checksum()
{
    QFETCH(QStringList, codes);
    QFETCH(quint32, stored);
    QFETCH(quint32, expected);
    Starter_t s = starter(1, 7, 1, codes);
    s.Prufsumme = stored;
    // The checksum comes from the codes on the sheet alone, so neither database nor a competition
    // is passed.
    Wertungsbogen wb(nullptr, &s, nullptr, nullptr);
    wb.calcPruefsumme();
    QCOMPARE(s.Prufsumme, expected);

    WbInfo info;
    wb.getInfo(info, nullptr);
    // Eight upper-case hex digits with leading zeros, so a checksum of 0 is shown as 00000000 and
    // not as an empty text.
    QCOMPARE(info.pruefsumme, QString::asprintf("%08X", expected));
}

// The lines column holds the complete message text of the check. An empty text means that the
// check must pass, so one column drives the comparison of text, result and flags.
void TestWbChecks::slotLayout_data()
{
    QTest::addColumn<bool>("newRules");
    QTest::addColumn<int>("diszi");
    QTest::addColumn<int>("ak");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("lines");

    QTest::newRow("clean single") << true << 1 << 7 << codeList("1001a,1002a,1003a") << "";
    // The codes stand in slots 1, 2 and 5. Slot numbers in messages count from 1, and a run of
    // empty slots gives one line with its first and last number.
    QTest::newRow("gap") << true << 1 << 7 << codeList("1001a,1002a,,,1003a") << "02: Übung 3 bis 4 nicht definiert\n";
    QTest::newRow("first slots empty") << true << 1 << 7 << codeList(",,1001a")
                                       << "02: Übung 1 bis 2 nicht definiert\n";
    // 2001a is in the catalogue, but under the pairs. On a single sheet it therefore gives two
    // findings, the wrong discipline and a code that the rules for this discipline do not know.
    QTest::newRow("other discipline") << true << 1 << 7 << codeList("1001a,2001a")
                                      << "02: Übung '2001a' von anderer Disziplin\n"
                                         "02: Nr 2: Übung '2001a' nicht im Reglement\n";
    QTest::newRow("not in rule book") << true << 1 << 7 << codeList("1001a,1099z")
                                      << "02: Nr 2: Übung '1099z' nicht im Reglement\n";
    // The group is the code without its letter, so 1011a in slot 4 and 1011b in slot 9 collide.
    // The line names both slots.
    QTest::newRow("same group twice") << true << 1 << 7
                                      << codeList("1001a,1002a,1003a,1011a,1004a,1005a,1006a,1007a,1011b")
                                      << "02: Übungsgruppe '1011' mehrfach enthalten (4 + 9)\n";
    // 1301a in slot 2 closes the sheet, and each exercise behind it gets a line of its own.
    QTest::newRow("after final figure") << true << 1 << 7 << codeList("1001a,1301a,1002a,1003a")
                                        << "02: Übung 3 nach der Schlußübung!\n02: Übung 4 nach der Schlußübung!\n";
    QTest::newRow("too many") << true << 1 << 6 << codeList("1001a,1002a,1003a")
                              << "02: mehr als die erlaubten 2 Übungen definiert\n";

    // pairs: the empty rows between the two-wheel and the one-wheel block are no gap
    QTest::newRow("pairs new, two wheels then one") << true << 2 << 7 << codeList("2001a,2002a,,,2261a,2262a") << "";
    QTest::newRow("pairs old, two wheels then one") << false << 2 << 7 << codeList("2001a,2002a,,,2261a,2262a") << "";
    QTest::newRow("pairs new, one wheel then two") << true << 2 << 7 << codeList("2261a,2262a,,,2001a,2002a") << "";
    // The old rules demand two wheels first. Exercises on both sides of the change are then
    // reported, and the empty rows between the blocks count as a gap again, because the exemption
    // holds for blocks in the permitted order.
    QTest::newRow("pairs old, one wheel then two") << false << 2 << 7 << codeList("2261a,2262a,,,2001a,2002a")
                                                   << "02: Übung 1 auf einem Rad '2261' vor Übung auf zwei Rädern.\n"
                                                      "02: Übung 2 auf einem Rad '2262' vor Übung auf zwei Rädern.\n"
                                                      "02: Übung 3 bis 4 nicht definiert\n"
                                                      "02: Übung 5 auf zwei Rädern '2001' nach Übung auf einem Rad.\n"
                                                      "02: Übung 6 auf zwei Rädern '2002' nach Übung auf einem Rad.\n";
    // Either block may come first under the new rules, but the wheel may change just once. Slot 2
    // makes that change, so slot 3 is the one at fault.
    QTest::newRow("pairs new, back to two wheels") << true << 2 << 7 << codeList("2001a,2261a,2002a")
                                                   << "02: Übung 3 auf zwei Rädern '2002' nach Übung auf einem Rad.\n";
    QTest::newRow("pairs new, back to one wheel") << true << 2 << 7 << codeList("2261a,2001a,2262a")
                                                  << "02: Übung 3 auf einem Rad '2262' nach Übung auf zwei Rädern.\n";
    QTest::newRow("pairs, final figure ends only its block") << true << 2 << 7 << codeList("2001a,2250a,2261a") << "";
    QTest::newRow("pairs, exercise after final figure")
        << true << 2 << 7 << codeList("2001a,2250a,2002a") << "02: Übung 3 nach der Schlußübung!\n";
    // Age class 6 asks for 2 to 3 exercises on one wheel in this catalogue. The sheet has one,
    // 2261a.
    QTest::newRow("pairs, too few on one wheel")
        << true << 2 << 6 << codeList("2001a,2261a") << "02: weniger als die erforderlichen 2 Übungen auf einem Rad\n";
    QTest::newRow("pairs, too many on one wheel") << true << 2 << 6 << codeList("2001a,2261a,2262a,2263a,2264a")
                                                  << "02: mehr als die erlaubten 3 Übungen auf einem Rad\n";
    // Two exercises on one wheel lie within the limits of 2 to 3, so the empty two-wheel block is
    // the sole finding.
    QTest::newRow("pairs, nothing on two wheels")
        << true << 2 << 6 << codeList("2261a,2262a") << "02: keine Übung auf zwei Rädern\n";
    // The sheet that has too few one-wheel exercises under the new rules passes here, since the
    // old rules do not apply that minimum.
    QTest::newRow("pairs old, no one-wheel limits") << false << 2 << 6 << codeList("2001a,2261a") << "";
}

void TestWbChecks::slotLayout()
{
    QFETCH(bool, newRules);
    QFETCH(int, diszi);
    QFETCH(int, ak);
    QFETCH(QStringList, codes);
    QFETCH(QString, lines);
    Starter_t s = starter(diszi, ak, 1, codes);
    Wertungsbogen wb(nullptr, &s, newRules ? &this->newRules : &oldRules, nullptr);
    const bool ok = wb.testUebungen();
    QCOMPARE(wb.errorText, lines);
    QCOMPARE(ok, lines.isEmpty());
    QCOMPARE(s.errorFlags, lines.isEmpty() ? 0u : 0x4u);
    // The check flag records that the check was carried out, whatever its result. The error flag
    // tells whether it found something.
    QCOMPARE(s.checkFlags, 0x4u);
}

// Points are kept on the sheet as whole hundredths, so 975 stands for 9,75. The text column is the
// same number as getInfo() shows it, with a decimal comma.
void TestWbChecks::submittedPoints_data()
{
    QTest::addColumn<bool>("newRules");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lines");

    // 200 + 5.5 + 4.25 = 209.75. The new rules in the next row leave out the 200 and arrive at
    // 9.75.
    QTest::newRow("old rules add 200 base points") << false << codeList("1011a,1012a") << 20975 << "209,75"
                                                   << "";
    QTest::newRow("new rules") << true << codeList("1011a,1012a") << 975 << "9,75"
                               << "";
    QTest::newRow("sum not exact in binary") << true << codeList("1008a,1009a") << 410 << "4,10"
                                             << "";
    QTest::newRow("value not exact in binary") << true << codeList("1010a") << 29 << "0,29"
                                               << "";
    QTest::newRow("unknown code adds nothing") << true << codeList("1011a,1099z") << 550 << "5,50"
                                               << "02: Nr 2: Übung '1099z' nicht im Reglement\n";
    // 200 + 455.35 fills the field exactly with 65535, which is still allowed and gives no
    // message.
    QTest::newRow("at the field's limit") << false << codeList("1021a") << 65535 << "655,35"
                                          << "";
    // The field is held at its maximum and the message carries the real sum. Without that cap
    // 70550 would wrap round in 16 bits to 5014 and look like a plausible 50,14.
    QTest::newRow("above the field's limit") << false << codeList("1011a,1022a") << 65535 << "655,35"
                                             << "02: aufgestellte Punkte 705,50 über dem Höchstwert 655,35\n";
}

void TestWbChecks::submittedPoints()
{
    QFETCH(bool, newRules);
    QFETCH(QStringList, codes);
    QFETCH(int, points);
    QFETCH(QString, text);
    QFETCH(QString, lines);
    Starter_t s = starter(1, 7, 1, codes);
    // No row expects the value 1, so a match proves that the check wrote the field itself.
    s.aufgestellt = 1;
    Wertungsbogen wb(nullptr, &s, newRules ? &this->newRules : &oldRules, nullptr);
    QCOMPARE(wb.testUebungen(), lines.isEmpty());
    QCOMPARE(wb.errorText, lines);
    QCOMPARE(int(s.aufgestellt), points);
    WbInfo info;
    wb.getInfo(info, nullptr);
    QCOMPARE(info.aufgestellt, text);
}

void TestWbChecks::followUps_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("lines");

    QTest::newRow("followed by an allowed group") << codeList("1013a,1014a") << "";
    QTest::newRow("followed by the final figure") << codeList("1013a,1301a") << "";
    QTest::newRow("wrong follower") << codeList("1013a,1001a") << "03: Übung 1 '1013a' --- keine/falsche Folgeübung\n";
    // The follower has to stand in the very next slot. 1014a would be allowed, but it comes one
    // slot too late.
    QTest::newRow("empty slot after it") << codeList("1001a,1013a,,1014a")
                                         << "03: Übung 2 '1013a' --- keine/falsche Folgeübung\n";
    // 29 empty entries put 1013a into slot 30, the last one. There is no next slot to look at, and
    // the check must report a missing follower instead of reading on behind it.
    QStringList last;
    for (int i = 0; i < 29; ++i)
        last << QString();
    last << QStringLiteral("1013a");
    QTest::newRow("in the last slot") << last << "03: Übung 30 '1013a' --- keine/falsche Folgeübung\n";
}

void TestWbChecks::followUps()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, lines);
    Starter_t s = starter(1, 7, 1, codes);
    Wertungsbogen wb(nullptr, &s, &newRules, nullptr);
    QCOMPARE(wb.testFolgeuebungen(), lines.isEmpty());
    QCOMPARE(wb.errorText, lines);
    QCOMPARE(s.errorFlags, lines.isEmpty() ? 0u : 0x8u);
    QCOMPARE(s.checkFlags, 0x8u);

    // a discipline without follow-up rules checks nothing
    Starter_t p = starter(2, 7, 1, codeList("2001a"));
    // The catalogue has no follow-up entry for pairs. The check then succeeds but leaves its flag
    // unset, so a check with nothing to do can be told from one that was carried out.
    Wertungsbogen pairs(nullptr, &p, &newRules, nullptr);
    QVERIFY(pairs.testFolgeuebungen());
    QCOMPARE(p.checkFlags, 0u);
}

// One table serves two checks: the einzeln column picks testEinzeln() or testStanddrehungen(). The
// checked column is the flag expected afterwards, 0 where the check had no limit to apply.
void TestWbChecks::prefixLimits_data()
{
    QTest::addColumn<bool>("newRules");
    QTest::addColumn<bool>("einzeln");
    QTest::addColumn<int>("diszi");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<quint32>("checked");

    QTest::newRow("three standing turns") << true << false << 1 << codeList("1011a,1012a,1011b,1001a") << "" << 0x10u;
    // 1012a appears twice and counts twice, which makes four. That the same group is repeated is a
    // matter for testUebungen() and gives no line here.
    QTest::newRow("four standing turns") << true << false << 1 << codeList("1011a,1012a,1011b,1012a")
                                         << "04: mehr als die erlaubten 3 Standdrehungen\n"
                                         << 0x10u;
    QTest::newRow("no standing-turn limit") << true << false << 2 << codeList("2001a") << "" << 0u;
    QTest::newRow("one single exercise") << true << true << 2 << codeList("2001a,2261a") << "" << 0x20u;
    // The entry 2261a matches 2261a and also 2261ab, so the sheet has two single exercises where
    // one is allowed.
    QTest::newRow("a prefix covers longer codes")
        << true << true << 2 << codeList("2261a,2261ab") << "05: mehr als die erlaubten 1 Einzel Übungen\n"
        << 0x20u;
    // Under the old rules the check writes a note, yet it succeeds and sets neither flag.
    QTest::newRow("single exercises under old rules")
        << false << true << 2 << codeList("2261a,2261ab") << "05: 'Einzeln' gibt es erst ab 2008\n"
        << 0u;
}

void TestWbChecks::prefixLimits()
{
    QFETCH(bool, newRules);
    QFETCH(bool, einzeln);
    QFETCH(int, diszi);
    QFETCH(QStringList, codes);
    QFETCH(QString, lines);
    QFETCH(quint32, checked);
    Starter_t s = starter(diszi, 7, 1, codes);
    Wertungsbogen wb(nullptr, &s, newRules ? &this->newRules : &oldRules, nullptr);
    const bool ok = einzeln ? wb.testEinzeln() : wb.testStanddrehungen();
    QCOMPARE(wb.errorText, lines);
    // A message is not always a fault here: the note about the old rules goes with a successful
    // result. The wording of the limit message decides, where the other tests can simply ask
    // whether the text is empty.
    const bool fault = lines.contains(QLatin1String("mehr als"));
    QCOMPARE(ok, !fault);
    QCOMPARE(s.errorFlags, fault ? checked : 0u);
    QCOMPARE(s.checkFlags, checked);
}

void TestWbChecks::withoutRuleBook()
{
    Starter_t s = starter(1, 7, 1, codeList("1001a,1002a"));
    // Without exercise values no sum can be formed, so the points already on the sheet must
    // survive the check unchanged.
    s.aufgestellt = 4711;
    Wertungsbogen wb(nullptr, &s, nullptr, nullptr);
    QVERIFY(wb.testUebungen());
    QCOMPARE(wb.errorText, QStringLiteral("02: Übungen nicht getestet --- no Reglement-Database\n"));
    QCOMPARE(int(s.aufgestellt), 4711);
    QCOMPARE(s.checkFlags, 0u);
    // testUebungen() also renews the checksum, which needs no rule book.
    QVERIFY(s.Prufsumme != 0);

    // the order rules still apply and then count as carried out
    Starter_t gap = starter(1, 7, 1, codeList("1001a,,1002a"));
    Wertungsbogen wg(nullptr, &gap, nullptr, nullptr);
    QVERIFY(!wg.testUebungen());
    QCOMPARE(wg.errorText,
        QStringLiteral("02: Übung 2 bis 2 nicht definiert\n02: Übungen nicht getestet --- no Reglement-Database\n"));
    QCOMPARE(gap.checkFlags, 0x4u);
    QCOMPARE(gap.errorFlags, 0x4u);

    Starter_t t = starter(1, 7, 1, codeList("1001a"));
    Wertungsbogen all(nullptr, &t, nullptr, nullptr);
    QVERIFY(!all.testAll(false)); // no entries database: riders and age class fail
    QCOMPARE(all.errorText,
        QStringLiteral("00: no Melde-Database\n"
                       "01: no Melde-Database\n"
                       "02: Übungen nicht getestet --- no Reglement-Database\n"
                       "03: Übergänge nicht getestet --- no Reglement-Database\n"
                       "04: Standdrehungen nicht getestet --- no Reglement-Database\n"
                       "05: Einzeln nicht getestet --- no Reglement-Database\n"));
    // The bits of checks 00 and 01. Both fail for lack of the entries database but do not count as
    // carried out, while the checks 02 to 05 merely note that they were left out.
    QCOMPARE(t.errorFlags, 0x3u);
    QCOMPARE(t.checkFlags, 0u);
}

void TestWbChecks::failingRuleBookQueries()
{
    ReglementFixture f = catalogue("1.1.2022");
    // The file still opens, but the queries on these three tables fail. That is a different case
    // from having no rule book: a failed query makes the check fail and sets its error flag, where
    // an absent book leads to a note and a success.
    f.withoutTable("Folgeuebungen").withoutTable("Standdrehungen").withoutTable("einzeln");
    QVERIFY2(f.write("broken.ldb"), qPrintable(f.errorText()));
    ReglementDB broken;
    QVERIFY(broken.open("broken.ldb", true));

    Starter_t s = starter(1, 7, 1, codeList("1013a,1014a"));
    Wertungsbogen wb(nullptr, &s, &broken, nullptr);
    QVERIFY(!wb.testFolgeuebungen());
    QCOMPARE(wb.errorText, QStringLiteral("03: Reglement-Database Fehler\n"));
    QVERIFY(!wb.testStanddrehungen());
    QCOMPARE(wb.errorText, QStringLiteral("04: Reglement-Database Fehler\n"));
    QVERIFY(!wb.testEinzeln());
    QCOMPARE(wb.errorText, QStringLiteral("05: Reglement-Database Fehler\n"));
    // 0x8 + 0x10 + 0x20. The flags of the three calls add up on the sheet, whereas errorText
    // starts anew with each call and holds one line at a time.
    QCOMPARE(s.errorFlags, 0x38u);
    QCOMPARE(s.checkFlags, 0x38u);
}

void TestWbChecks::testAllTakesDisciplineFromFirstCode()
{
    // The discipline is open (0) and the first slot empty. The first filled slot decides, so 2105a
    // gives 2, and the later 1001a does not change that. The result of testAll() is of no
    // interest, as it fails without an entries database.
    Starter_t s = starter(0, 7, 1, codeList(",2105a,1001a"));
    Wertungsbogen wb(nullptr, &s, &newRules, nullptr);
    wb.testAll(false);
    QCOMPARE(s.Diszi, 2);

    Starter_t none = starter(0, 7, 1);
    Wertungsbogen empty(nullptr, &none, &newRules, nullptr);
    empty.testAll(true);
    QCOMPARE(none.Diszi, 0);
}

// The rule book the program ships: a clean sheet passes, its limits apply.
void TestWbChecks::shippedRuleBook()
{
    ReglementDB shipped;
    QVERIFY(shipped.open(QStringLiteral(LUMO_BUILD_DIR "/DE/Reglement.ldb"), true));
    QVERIFY(shipped.isNewReglement());

    Starter_t s = starter(1, 7, 1, codeList("1001a,1002a,1003a,1004a,1005a,1030a,1031a,1020a,1021a,1301a"));
    Wertungsbogen wb(nullptr, &s, &shipped, nullptr);
    // The four checks share one signature, so a list of member pointers can run them in turn. The
    // text is compared as well as the result, because a check that was left out would also
    // succeed, but with a note.
    for (auto check : { &Wertungsbogen::testUebungen, &Wertungsbogen::testFolgeuebungen,
             &Wertungsbogen::testStanddrehungen, &Wertungsbogen::testEinzeln }) {
        QVERIFY2((wb.*check)(), qPrintable(wb.errorText));
        QCOMPARE(wb.errorText, QString());
    }
    QCOMPARE(s.errorFlags, 0u);
    QCOMPARE(s.checkFlags, 0x1Cu); // the single discipline has no single-exercise limit

    UebungenList& known = wb.getDisziUebungen();
    // The expected points are worked out from the rule book's own values, so the test does not
    // depend on the figures in the shipped file. The new rules add no base points, and the 0.5
    // rounds to whole hundredths.
    double sum = 0;
    for (int i = 0; i < 10; ++i) {
        for (int k = 0; k < known.count(); ++k) {
            if (qstrcmp(known.at(k)->Nr, s.u[i]) == 0)
                sum += known.at(k)->Ziffer;
        }
    }
    // If no code were found, the sum would be 0 and could match an empty points field, so this
    // guards the comparison that follows.
    QVERIFY(sum > 0);
    QCOMPARE(int(s.aufgestellt), int(sum * 100 + 0.5));

    // a third standing turn and a missing follow-up are reported
    SheetFixture::setCodes(s, 5, codeList("1030a,1022a,1020a"));
    // Index 5 is slot 6. The one real change is 1022a in place of 1031a in slot 7: it takes the
    // follower away from 1030a and at the same time adds the standing turn that exceeds the limit
    // of 2.
    QVERIFY(!wb.testFolgeuebungen());
    QCOMPARE(wb.errorText, QStringLiteral("03: Übung 6 '1030a' --- keine/falsche Folgeübung\n"));
    QVERIFY(!wb.testStanddrehungen());
    QCOMPARE(wb.errorText, QStringLiteral("04: mehr als die erlaubten 2 Standdrehungen\n"));

    // the shipped pairs rules ask for at least eight exercises on one wheel from age class 6
    Starter_t p = starter(2, 7, 1, codeList("2001a,2002a,2261a"));
    Wertungsbogen pairs(nullptr, &p, &shipped, nullptr);
    QVERIFY(!pairs.testUebungen());
    QCOMPARE(pairs.errorText, QStringLiteral("02: weniger als die erforderlichen 8 Übungen auf einem Rad\n"));
}

QTEST_MAIN(TestWbChecks)
#include "tst_wbchecks.moc"
