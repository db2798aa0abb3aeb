/*
 * Checks how RadNetImport reads a semicolon-separated text file into clubs, athletes, starters
 * and, where given, a competition. A line "Meldung;" opens a block, which holds a sheet line, then
 * athlete lines, then exercise lines. The tests join such blocks from shared text pieces, write
 * them to a file, hand its path to the importer and compare what ImportedLists collects. Prompt
 * and clock are singletons shared by all tests: init() clears the recorded prompts but leaves the
 * clock alone. Expected dates are seconds since 1970 at noon UTC.
 */
#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/recordfield.h"
#include "import/radnetimport.h"
#include "importedlists.h"

#include <QDateTime>
#include <QtTest>

namespace {

// Six fields: names, category, best result, its date, its place, and the club. Tests that need a
// competition append fields seven to nine, so a change in the field count here shifts those too.
const char* const SheetLine = "Anna und Ben;2er Kunst Schülerinnen C;112,5;14.05.2019;Hausen;RV Müllerstadt";
// Shows both accepted name forms: last name first with a comma, or first name first without one.
const char* const Riders = "1;Muster, Anna;03.04.2009\n2;Ben Kurz;31.01.2010\n";
const char* const Exercises = "2101a;x;y\n2102b;x;y\n";

// Noon is never 0 seconds (1 January 1970 gives 43200), so 0 is free to mean "no date" in the
// expected values. An int reaches only from 13 December 1901 to 19 January 2038, so pass no day
// outside that range.
int noon(const QDate& day)
{
    return int(QDateTime(day, QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
}

QByteArray dayText(const QDate& day)
{
    return day.toString(QStringLiteral("dd.MM.yyyy")).toLatin1();
}

} // namespace

class TestRadNetImport : public QObject
{
    Q_OBJECT

    EntryFiles files { "liste%1.txt" };

    QString write(const QByteArray& content) { return files.write(content); }

private slots:
    // Qt Test calls this before each test function and each data row, so shown() holds only the
    // prompts of the current run. ridersAndWarnings() relies on that for its exact count.
    void init()
    {
        LumoPrompt::instance().setTestMode(true);
        LumoPrompt::instance().clearShown();
    }

    void blocks_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("sheets");
        QTest::addColumn<int>("riders");
        QTest::addColumn<int>("exercises");
        QTest::addColumn<bool>("wettbewerb");

        const QByteArray sheet(SheetLine);
        // The "Meldung;" line itself doesn't count: sheet line, two athletes and one exercise make
        // the four lines a block needs. The header line before the first marker belongs to no
        // block.
        QTest::newRow("4-line block stays") << "Kopfzeile\nMeldung;\n" + sheet + "\n" + Riders + "2101a;x;y\n"
                                            << 1 << 2 << 1 << false;
        QTest::newRow("3-line block dropped") << "Meldung;\n" + sheet + "\n" + Riders << 0 << 0 << 0 << false;
        // The trailing blank keeps this from opening a new block. It becomes an ordinary two-field
        // line where the exercises should start, and so ends them at 0.
        QTest::newRow("Meldung with blank is a line")
            << "Meldung;\n" + sheet + "\n" + Riders + "Meldung; \n" + Exercises << 1 << 2 << 0 << false;
        // Without a birth date the line is no athlete line, so the athletes end after Anna. Having
        // three fields, it counts as an exercise along with the two real ones, hence 3.
        QTest::newRow("empty birth date is first exercise")
            << "Meldung;\n" + sheet + "\n1;Muster, Anna;03.04.2009\n3;Carl Ohne;\n" + Exercises << 1 << 1 << 3 << false;
        // Only 2101a is read; the exercise after the short line is not picked up again.
        QTest::newRow("2-field line ends exercises")
            << "Meldung;\n" + sheet + "\n" + Riders + "2101a;x;y\nEnde;x\n2102b;x;y\n"
            << 1 << 2 << 1 << false;
        QTest::newRow("8 fields: no competition")
            << "Meldung;\n" + sheet + ";Pokal;12.06.2021 Sa in Hausen\n" + Riders + Exercises << 1 << 2 << 2 << false;
        // The ninth field, the organiser, makes the difference: with eight fields
        // ImportWettbewerb() returns false, though name, date and place are there.
        QTest::newRow("9 fields: competition")
            << "Meldung;\n" + sheet + ";Pokal;12.06.2021 Sa in Hausen;RV Hausen\n" + Riders + Exercises << 1 << 2 << 2
            << true;
        // The block is long enough to stay, but its sheet line ends before the sixth field, so
        // neither starter nor riders come from it.
        QTest::newRow("5 fields: no club, no sheet")
            << "Meldung;\nAnna;Schüler C;1;01.01.2019;Hausen\n" + QByteArray(Riders) + Exercises << 0 << 0 << 0
            << false;
        QTest::newRow("CRLF and tabs") << QByteArray("Meldung;\r\n") + sheet + "\t\r\n1;Muster, Anna;03.04.2009\r\n"
                + "2;Ben Kurz;31.01.2010\r\n2101a;x;y\r\n"
                                       << 1 << 2 << 1 << false;
        // Best results are stored in hundredths: 700,00 would be 70000, above the 65535 that 16
        // bits can hold. The whole sheet is refused rather than stored with a wrapped value.
        QTest::newRow("best result beyond 16 bits refused")
            << "Meldung;\nAnna;Schüler C;700,00;01.01.2019;Hausen;RV Hausen\n" + QByteArray(Riders) + Exercises << 0
            << 0 << 0 << false;
    }

    void blocks()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, sheets);
        QFETCH(int, riders);
        QFETCH(int, exercises);
        QFETCH(bool, wettbewerb);

        RadNetImport imp(write(content));
        // With no usable block the error text is already set by the constructor, before any import
        // call.
        if (imp.blockList().isEmpty())
            QCOMPARE(imp.errorText, QStringLiteral("ungültiges Datenformat"));
        ImportedLists out;
        out.run(imp);
        QCOMPARE(out.starter.count(), sheets);
        QCOMPARE(out.starterOk, sheets > 0);
        // Each row that yields a sheet uses SheetLine, so one set of expected values serves them
        // all. A new row with a different sheet line would need its own.
        if (sheets) {
            QCOMPARE(out.riders(0), riders);
            QCOMPARE(out.exercises(0), exercises);
            const Starter_t& s = *out.starter.at(0);
            QCOMPARE(s.ID, 1);
            QCOMPARE(s.Verein, 1);
            QCOMPARE(fieldValue(s.WbName), QStringLiteral("Anna und Ben"));
            QCOMPARE(s.m_w, 2);
            QCOMPARE(s.AK, 2);
            // 112,5 with its decimal comma becomes 11250 hundredths.
            QCOMPARE(int(s.Bestleistung), 11250);
            QCOMPARE(fieldValue(s.PbOrt), QStringLiteral("Hausen"));
            QCOMPARE(s.PbDatum, int(QDateTime(QDate(2019, 5, 14), QTime(12, 0), Qt::UTC).toSecsSinceEpoch()));
            QCOMPARE(fieldValue(out.vereine.at(0)->Name), QStringLiteral("RV Müllerstadt"));
            // The nation appears nowhere in the file; the importer fills it in.
            QCOMPARE(fieldValue(out.vereine.at(0)->Nation), QStringLiteral("GER"));
        }
        Wettkampf_t w;
        QCOMPARE(imp.ImportWettbewerb(w), wettbewerb);
        if (wettbewerb) {
            QCOMPARE(w.Name, QStringLiteral("Pokal"));
            // "12.06.2021 Sa in Hausen" is split into the date, the weekday, which is dropped, and
            // the rest as the place.
            QCOMPARE(w.Ort, QStringLiteral("in Hausen"));
            QCOMPARE(w.Datum, QDate(2021, 6, 12));
            QCOMPARE(w.Veranstalter, QStringLiteral("RV Hausen"));
        }
        QCOMPARE(imp.getReglementVersion(), 2011);
    }

    void ridersAndWarnings()
    {
        RadNetImport imp(write("Meldung;\n" + QByteArray(SheetLine) + "\n" + Riders + Exercises));
        ImportedLists out;
        out.run(imp);
        QCOMPARE(out.sportler.count(), 2);
        const Sportler_t& anna = *out.sportler.at(0);
        QCOMPARE(fieldValue(anna.Vorname), QStringLiteral("Anna"));
        QCOMPARE(fieldValue(anna.Nachname), QStringLiteral("Muster"));
        QCOMPARE(anna.Jahrgang, int(QDateTime(QDate(2009, 4, 3), QTime(12, 0), Qt::UTC).toSecsSinceEpoch()));
        QCOMPARE(fieldValue(anna.Nation), QStringLiteral("GER"));
        QCOMPARE(anna.Verein, 1);
        QCOMPARE(fieldValue(out.sportler.at(1)->Vorname), QStringLiteral("Ben"));
        QCOMPARE(out.starter.at(0)->s0, 1);
        QCOMPARE(out.starter.at(0)->s1, 2);
        QCOMPARE(QByteArray(out.starter.at(0)->u[1]), QByteArray("2102b"));

        // No licence in the lists: each athlete is warned about once per reading, twice in all.
        const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
        QCOMPARE(shown.size(), 4);
        for (const LumoPrompt::Shown& s : shown) {
            QCOMPARE(s.kind, QStringLiteral("warn"));
            QCOMPARE(s.title, QStringLiteral("UCI-Code"));
        }
        QVERIFY(shown.at(0).text.contains(QStringLiteral("<b>Anna Muster</b>")));
    }

    // The same block twice: club and athletes are merged, but each block still gives its own
    // starter, numbered in file order. Both starters point to the same athlete IDs.
    void twoBlocksOneClub()
    {
        const QByteArray block = "Meldung;\n" + QByteArray(SheetLine) + "\n" + Riders + Exercises;
        RadNetImport imp(write(block + block));
        ImportedLists out;
        out.run(imp);
        QCOMPARE(out.vereine.count(), 1);
        QCOMPARE(out.vereine.at(0)->ID, 1);
        QCOMPARE(out.sportler.count(), 2);
        QCOMPARE(out.starter.count(), 2);
        QCOMPARE(out.starter.at(0)->ID, 1);
        QCOMPARE(out.starter.at(1)->ID, 2);
        QCOMPARE(out.starter.at(1)->Verein, 1);
        QCOMPARE(out.starter.at(1)->s1, 2);

        // Asking again gives the same lists.
        ImportedLists again;
        again.run(imp);
        QCOMPARE(again.vereine.count(), 1);
        QCOMPARE(again.starter.count(), 2);
    }

    void latin1Line()
    {
        QByteArray latin1 = QString::fromUtf8(SheetLine).toLatin1();
        // The bytes \xfc are "ü" in Latin-1 and are not valid UTF-8, so the importer has to
        // recognise the encoding. One athlete and two exercises are just enough to keep the block.
        RadNetImport imp(write("Meldung;\n" + latin1 + "\n1;J\xfcrgen M\xfcller;03.04.2009\n" + Exercises));
        ImportedLists out;
        out.run(imp);
        QCOMPARE(fieldValue(out.vereine.at(0)->Name), QStringLiteral("RV Müllerstadt"));
        QCOMPARE(fieldValue(out.sportler.at(0)->Vorname), QStringLiteral("Jürgen"));
        QCOMPARE(fieldValue(out.sportler.at(0)->Nachname), QStringLiteral("Müller"));
        // The category is decoded from its Latin-1 bytes.
        QCOMPARE(out.starter.at(0)->AK, 2);
        QCOMPARE(out.starter.at(0)->m_w, 2);
    }

    void longSheetLine()
    {
        const QByteArray shortLine = QByteArray(SheetLine) + ";Pokal;12.06.2021 Sa in Hausen;RV Hausen";
        // A competition name that puts an "ä" across byte 1023 of a 1,500-byte line.
        const int before = int(strlen(SheetLine)) + 1;
        // SheetLine is 78 bytes long, so the name starts at byte 79, and 943 times "x" puts the
        // two bytes of "ä" at 1022 and 1023. A reader taking only 1023 bytes at a time would split
        // the character. The 40 bytes held back below leave room for date, place and organiser,
        // for 1494 bytes in all.
        QByteArray name(1022 - before, 'x');
        name += "\xc3\xa4";
        name += QByteArray(1500 - before - name.size() - 40, 'y');
        QByteArray longLine = QByteArray(SheetLine) + ";" + name + ";12.06.2021 Sa in Hausen;RV Hausen";
        QVERIFY(longLine.size() >= 1490);
        QCOMPARE(longLine.mid(1022, 2), QByteArray("\xc3\xa4"));

        const QByteArray rest = "\n" + QByteArray(Riders) + Exercises;
        RadNetImport shortImp(write("Meldung;\n" + shortLine + rest));
        RadNetImport longImp(write("Meldung;\n" + longLine + rest));
        ImportedLists a, b;
        a.run(shortImp);
        b.run(longImp);
        QCOMPARE(b.vereine.count(), 1);
        QCOMPARE(fieldValue(b.vereine.at(0)->Name), fieldValue(a.vereine.at(0)->Name));
        QCOMPARE(b.starter.count(), 1);
        // This also compares padding and the bytes after each text's NUL, so it passes only while
        // the importer leaves those the same on every run. The competition name must not reach the
        // starter record.
        QCOMPARE(memcmp(a.starter.at(0), b.starter.at(0), sizeof(Starter_t)), 0);
        QCOMPARE(b.sportler.count(), 2);
        Wettkampf_t w;
        QVERIFY(longImp.ImportWettbewerb(w));
        QCOMPARE(w.Name, QString::fromUtf8(name));
        QCOMPARE(w.Veranstalter, QStringLiteral("RV Hausen"));
    }

    void moreThanThirtyExercises()
    {
        QByteArray content = "Meldung;\n" + QByteArray(SheetLine) + "\n" + Riders;
        for (int i = 1; i <= 35; ++i)
            content += QByteArray::number(1000 + i) + ";x;y\n";
        RadNetImport imp(write(content));
        ImportedLists out;
        out.run(imp);
        QCOMPARE(out.starter.count(), 1);
        const Starter_t& s = *out.starter.at(0);
        // A starter has 30 slots. Codes 1001 to 1030 fill them, and the last five are dropped
        // without the sheet being refused.
        QCOMPARE(out.exercises(0), 30);
        QCOMPARE(QByteArray(s.u[29]), QByteArray("1030"));
        // The fields after the slots are untouched.
        QCOMPARE(s.errorFlags, 0u);
        QCOMPARE(s.Startnummer, 0);
    }

    void impossibleDates_data()
    {
        QTest::addColumn<QByteArray>("born");
        QTest::addColumn<int>("jahrgang");
        QTest::addColumn<QByteArray>("best");
        QTest::addColumn<int>("pbDatum");

        const QDate today = LumoClock::instance().currentDateTime().date();
        const QByteArray best = "14.05.2019";
        const int bestNoon = noon(QDate(2019, 5, 14));
        // Cut to 32 bits these were 1963, 1911 and 2005.
        QTest::newRow("2100") << QByteArray("01.01.2100") << 0 << QByteArray("01.01.2100") << 0;
        QTest::newRow("3000") << QByteArray("01.01.3000") << 0 << QByteArray("01.01.3000") << 0;
        QTest::newRow("0100") << QByteArray("01.01.0100") << 0 << QByteArray("01.01.0100") << 0;
        QTest::newRow("tomorrow") << dayText(today.addDays(1)) << 0 << best << bestNoon;
        // This day would still fit into 32 bits, so the lower limit is a rule of its own: birth
        // dates count from 1 January 1902. The next row is the first day accepted.
        QTest::newRow("before 1902") << QByteArray("31.12.1901") << 0 << best << bestNoon;
        QTest::newRow("1902") << QByteArray("01.01.1902") << noon(QDate(1902, 1, 1)) << best << bestNoon;
        // The upper limit is the clock's current day, which is still accepted; the "tomorrow" row
        // lies just beyond it.
        QTest::newRow("today") << dayText(today) << noon(today) << best << bestNoon;
    }

    void impossibleDates()
    {
        QFETCH(QByteArray, born);
        QFETCH(int, jahrgang);
        QFETCH(QByteArray, best);
        QFETCH(int, pbDatum);

        const QByteArray sheet = "Anna und Ben;2er Kunst Schülerinnen C;112,5;" + best + ";Hausen;RV Müllerstadt";
        RadNetImport imp(
            write("Meldung;\n" + sheet + "\n1;Muster, Anna;" + born + "\n2;Ben Kurz;31.01.2010\n" + Exercises));
        // Said once for each of the two readings of the athletes.
        if (jahrgang == 0) {
            const QRegularExpression said(QStringLiteral("no date of birth in '%1'").arg(QString::fromLatin1(born)));
            // Each ignoreMessage() call covers one message, and the test fails if an expected
            // message doesn't come. Two readings therefore need two calls.
            QTest::ignoreMessage(QtWarningMsg, said);
            QTest::ignoreMessage(QtWarningMsg, said);
        }
        // The date of the best result is reported once only, and the three rows that expect this
        // all use 1 January.
        if (pbDatum == 0)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("best result '01.01")));
        ImportedLists out;
        out.run(imp);
        // Still an athlete line, so the athlete is there, only without a birth: incomplete.
        QCOMPARE(out.sportler.count(), 2);
        QCOMPARE(fieldValue(out.sportler.at(0)->Nachname), QStringLiteral("Muster"));
        QCOMPARE(out.sportler.at(0)->Jahrgang, jahrgang);
        QCOMPARE(out.starter.count(), 1);
        QCOMPARE(out.riders(0), 2);
        QCOMPARE(out.exercises(0), 2);
        QCOMPARE(out.starter.at(0)->PbDatum, pbDatum);
    }

    // Decodes the same line before and after the clock moves, so only the importer's idea of today
    // can change the outcome. A refused date still returns true, with Jahrgang at 0.
    void birthFollowsTheClock()
    {
        const QDate tomorrow = LumoClock::instance().currentDateTime().date().addDays(1);
        const QString line = QStringLiteral("1;Muster, Anna;") + QString::fromLatin1(dayText(tomorrow));
        Sportler_t s;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no date of birth")));
        QVERIFY(RadNetImport::decodeSportler(line, s));
        QCOMPARE(s.Jahrgang, 0);
        // Two days in milliseconds, which puts the birth date safely into the past. The clock
        // stays advanced for the tests that follow, so they should use fixed dates or ask the
        // clock anew.
        LumoClock::instance().advance(2 * 24 * 3600 * 1000LL);
        QVERIFY(RadNetImport::decodeSportler(line, s));
        QCOMPARE(s.Jahrgang, noon(tomorrow));
    }

    void clubWithoutName_data()
    {
        QTest::addColumn<QByteArray>("club");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blanks") << QByteArray("  ");
    }

    // A club of blanks counts as having no name, just like an empty one. The first block is valid,
    // yet its club must not remain in the list: one nameless club fails the whole import.
    void clubWithoutName()
    {
        QFETCH(QByteArray, club);
        // The second block's sheet line is line 9 of the file.
        const QByteArray block = "Meldung;\n" + QByteArray(SheetLine) + "\n" + Riders + Exercises;
        // Counting from 1: header 1, first block 2 to 8 less one, that is 2 to 7, then "Meldung;"
        // on 8 and the sheet line on 9. Adding a line to Riders or Exercises moves the number in
        // both expected messages.
        RadNetImport imp(write("Kopfzeile\n" + block + "Meldung;\nCarl;1er Kunst Männer;0;;;" + club + "\n"
            + "1;Carl Ohne;01.02.2008\n" + Exercises));
        QTest::ignoreMessage(QtWarningMsg, "RadNetImport: club without a name in line 9");
        QPtrList<Verein_t*> vereine;
        vereine.setAutoDelete(true);
        QVERIFY(!imp.ImportVereine(vereine));
        QCOMPARE(imp.errorText, QStringLiteral("Der Verein in Zeile 9 hat keinen Namen."));
        QVERIFY(vereine.isEmpty());
    }

    // Nothing has been written under this name. The constructor reports the failure through
    // errorText, and a later import call returns false with an empty list.
    void unreadableFile()
    {
        RadNetImport imp(files.path(QStringLiteral("fehlt.txt")));
        QCOMPARE(imp.errorText, QStringLiteral("Datei konnte nicht geöffnet werden."));
        QPtrList<Verein_t*> vereine;
        vereine.setAutoDelete(true);
        QVERIFY(!imp.ImportVereine(vereine));
        QVERIFY(vereine.isEmpty());
    }
};

QTEST_MAIN(TestRadNetImport)
#include "tst_radnetimport.moc"
