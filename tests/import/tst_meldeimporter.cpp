/*
 * Checks the helpers with which MeldeImporter builds its lists: decoding a class text, splitting a
 * name, and finding, adding and merging records. Everything happens in memory, without a database
 * or a file. The find functions return the ID of the matching entry or 0, and the add functions
 * build on them, so the tests compare IDs and list lengths. Questions about similar clubs go
 * through the LumoPrompt singleton in test mode, where a test queues its answer before the call
 * and inspects the recorded box afterwards. Lists that receive entries are set to delete them, as
 * they own heap copies.
 */
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "import/meldeimporter.h"

#include <QtTest>
#include <cstring>

namespace {

// An id of 0 means not yet numbered, and addVerein() then assigns one. Tests that fill a list by
// hand pass the ID that findVerein() should return.
Verein_t club(int id, const char* name)
{
    Verein_t v;
    memset(&v, 0, sizeof v);
    v.ID = id;
    // qstrncpy() cuts a long name to the field and always ends it with a null byte, which
    // strncpy() would not do.
    qstrncpy(v.Name, name, sizeof v.Name);
    return v;
}

// Jahrgang stays 0, which counts as unknown and fits any year, so riders from here are compared by
// club and name alone unless a test sets a year.
Sportler_t rider(int id, int verein, const char* vorname, const char* nachname)
{
    Sportler_t s;
    memset(&s, 0, sizeof s);
    s.ID = id;
    s.Verein = verein;
    qstrncpy(s.Vorname, vorname, sizeof s.Vorname);
    qstrncpy(s.Nachname, nachname, sizeof s.Nachname);
    return s;
}

// Sets just the two fields by which mergeStarter() recognises a sheet; the zeros elsewhere count
// as not filled in.
Starter_t sheet(int id, int verein)
{
    Starter_t s;
    memset(&s, 0, sizeof s);
    s.ID = id;
    s.Verein = verein;
    return s;
}

} // namespace

class TestMeldeImporter : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        LumoPrompt::instance().setTestMode(true);
        // QtTest calls init() before each test function and each data row, so the number of boxes
        // checked in a row is that row's own.
        LumoPrompt::instance().clearShown();
    }

    void baseOperationsFail()
    {
        // The constructor just keeps the name; no file called x.xml has to exist.
        MeldeImporter imp(QStringLiteral("x.xml"));
        QPtrList<Verein_t*> vereine;
        QPtrList<Sportler_t*> sportler;
        QPtrList<Starter_t*> starter;
        QVERIFY(!imp.ImportVereine(vereine));
        QCOMPARE(imp.errorText, QStringLiteral("not impemented"));
        QVERIFY(!imp.ImportSportler(sportler, vereine));
        QVERIFY(!imp.ImportStarter(starter, sportler, vereine));
        // These are the values of an importer that overrides nothing: the rules of 2006 and -1 for
        // no start number.
        QCOMPARE(imp.getReglementVersion(), 2006);
        QCOMPARE(imp.getStartNummer(), -1);
        QCOMPARE(imp.fileName, QStringLiteral("x.xml"));
        QVERIFY(!imp.silent);
        // The name is right only if the class has its own Q_OBJECT; otherwise the meta object of
        // its base class would answer.
        QCOMPARE(imp.metaObject()->className(), "MeldeImporter");
    }

    // Sex is 2 for the female forms and 1 for everything else. The U classes give AK 1 to 4 for U9
    // to U15 and 6 for U19, adults give 7, and a text that fits nothing gives 0.
    void decodeDisziplin_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("sex");
        QTest::addColumn<int>("ak");
        QTest::newRow("Frauen") << QByteArray("Frauen") << 2 << 7;
        QTest::newRow("Männer") << QByteArray("Männer") << 1 << 7;
        QTest::newRow("Elite weiblich") << QByteArray("Elite weiblich") << 2 << 7;
        QTest::newRow("Juniorinnen") << QByteArray("Juniorinnen") << 2 << 6;
        QTest::newRow("U19") << QByteArray("U19 m") << 1 << 6;
        QTest::newRow("U9") << QByteArray("U9") << 1 << 1;
        QTest::newRow("U11") << QByteArray("U11") << 1 << 2;
        QTest::newRow("U13") << QByteArray("U13 Schülerinnen") << 2 << 3;
        QTest::newRow("U15") << QByteArray("U15") << 1 << 4;
        QTest::newRow("no Sch") << QByteArray("Offene Klasse") << 1 << 0;
        QTest::newRow("Sch D") << QByteArray("Schüler D") << 1 << 1;
        QTest::newRow("Sch C") << QByteArray("Schülerinnen C") << 2 << 2;
        // The letter is searched for anywhere in the text, not as a word of its own, so the B in
        // the middle gives 3.
        QTest::newRow("Sch letter inside word") << QByteArray("SchBule") << 1 << 3;
        // D is tested before A, so a text with both gives 1 regardless of their order.
        QTest::newRow("Sch D before A") << QByteArray("Sch A D") << 1 << 1;
        // "Sch" without one of the class letters falls back to 5.
        QTest::newRow("Sch none") << QByteArray("Schüler") << 1 << 5;
        QTest::newRow("case sensitive") << QByteArray("frauen sch") << 1 << 0;
    }

    void decodeDisziplin()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, sex);
        QFETCH(int, ak);
        Starter_t s = sheet(1, 1);
        // The odd start value shows that AK is written in each case, also when the result is 0.
        s.AK = 99;
        MeldeImporter::decodeDisziplin(s, text.constData());
        QCOMPARE(s.m_w, sex);
        QCOMPARE(s.AK, ak);

        Starter_t untouched = sheet(1, 1);
        untouched.m_w = 2;
        untouched.AK = 3;
        // A null text leaves the record alone, so values read earlier are kept.
        MeldeImporter::decodeDisziplin(untouched, nullptr);
        QCOMPARE(untouched.m_w, 2);
        QCOMPARE(untouched.AK, 3);
    }

    void splitName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("vorname");
        QTest::addColumn<QString>("nachname");
        // With a comma the last name comes first, and the part after it may hold several first
        // names.
        QTest::newRow("comma") << "Müller, Anna Lena"
                               << "Anna Lena"
                               << "Müller";
        // Without a comma the first word is the first name and all the rest the last name; runs of
        // blanks shrink to one.
        QTest::newRow("blank") << "Anna  Lena   Müller"
                               << "Anna"
                               << "Lena Müller";
        QTest::newRow("one word") << "Anna"
                                  << "Anna"
                                  << "";
        // A comma at the very start has no last name before it and does not separate. The split
        // falls back to the blank, and the comma stays in the first name.
        QTest::newRow("comma at 0") << ",Anna Müller"
                                    << ",Anna"
                                    << "Müller";
        QTest::newRow("blank at 0") << " Anna"
                                    << "Anna"
                                    << "";
        // The 40 letters are cut to 31, which leaves room for the closing null byte; the last name
        // is not affected by the cut.
        QTest::newRow("too long") << QString(40, QLatin1Char('x')) + " y" << QString(31, QLatin1Char('x')) << "y";
    }

    void splitName()
    {
        QFETCH(QString, name);
        QFETCH(QString, vorname);
        QFETCH(QString, nachname);
        // The old values must be overwritten, also by an empty last name as in the row with one
        // word.
        Sportler_t s = rider(0, 0, "old", "old");
        MeldeImporter::splitName(s, name);
        QCOMPARE(QString::fromUtf8(s.Vorname), vorname);
        QCOMPARE(QString::fromUtf8(s.Nachname), nachname);
    }

    void findAndAddSportler()
    {
        QPtrList<Sportler_t*> list;
        list.setAutoDelete(true);
        // Both records come without an ID and get their place in the list, 1 and 2.
        QVERIFY(MeldeImporter::addSportler(list, rider(0, 1, "Anna", "Müller")));
        QVERIFY(MeldeImporter::addSportler(list, rider(0, 1, "Ben", "Kurz")));
        QCOMPARE(list.at(0)->ID, 1);
        QCOMPARE(list.at(1)->ID, 2);

        // Case is ignored, umlauts included, and swapped first and last names still match. A
        // different club or extra blanks inside a name do not.
        QCOMPARE(MeldeImporter::findSportler(list, rider(0, 1, "ANNA", "müller")), 1);
        QCOMPARE(MeldeImporter::findSportler(list, rider(0, 1, "Kurz", "Ben")), 2);
        QCOMPARE(MeldeImporter::findSportler(list, rider(0, 2, "Anna", "Müller")), 0);
        QCOMPARE(MeldeImporter::findSportler(list, rider(0, 1, "Anna", "Mül  ler")), 0);

        // Found again: nothing appended.
        QVERIFY(MeldeImporter::addSportler(list, rider(0, 1, "anna", "MÜLLER")));
        QCOMPARE(list.count(), 2);

        // A record with its own id keeps it; an old licence gives the empty nation.
        Sportler_t s = rider(17, 1, "Cem", "Ay");
        qstrncpy(s.Lizenz, "GER19990312", sizeof s.Lizenz);
        QVERIFY(MeldeImporter::addSportler(list, s));
        // The entry is third in the list but keeps 17, so an ID cannot be taken as a position. The
        // nation GER is the start of the licence GER19990312.
        QCOMPARE(list.at(2)->ID, 17);
        QCOMPARE(QByteArray(list.at(2)->Nation), QByteArray("GER"));
    }

    void namesakesOfOneClub_data()
    {
        QTest::addColumn<int>("storedYear");
        QTest::addColumn<int>("importedYear");
        QTest::addColumn<bool>("same");
        // Jahrgang holds either a plain year or a day of birth in seconds since 1970, here
        // 1214913600. Noon in the middle of the year keeps the date in 2008 in every time zone.
        const int born2008 = int(QDateTime(QDate(2008, 7, 1), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
        QTest::newRow("1975 and 2008: two people") << 1975 << 2008 << false;
        QTest::newRow("1975 and a birth day in 2008") << 1975 << born2008 << false;
        QTest::newRow("a birth day in 2008 and 2008") << born2008 << 2008 << true;
        QTest::newRow("the same year") << 1975 << 1975 << true;
        // A missing year on either side does not speak against a match; only two known, different
        // years make two people.
        QTest::newRow("imported without a year") << 1975 << 0 << true;
        QTest::newRow("stored without a year") << 0 << 2008 << true;
    }

    void namesakesOfOneClub()
    {
        QFETCH(int, storedYear);
        QFETCH(int, importedYear);
        QFETCH(bool, same);
        QPtrList<Sportler_t*> list;
        list.setAutoDelete(true);
        Sportler_t stored = rider(0, 1, "Michael", "Müller");
        stored.Jahrgang = storedYear;
        QVERIFY(MeldeImporter::addSportler(list, stored));
        // The names are swapped as well, so the year has to be compared in the crosswise match
        // too.
        Sportler_t other = rider(0, 1, "Müller", "Michael");
        other.Jahrgang = importedYear;
        QCOMPARE(MeldeImporter::findSportler(list, other), same ? 1 : 0);
        // addSportler() must decide as findSportler() did: a match adds nothing, a namesake of
        // another year becomes a second entry.
        QVERIFY(MeldeImporter::addSportler(list, other));
        QCOMPARE(list.count(), same ? 1 : 2);
    }

    void addSportlerFailsOnMinusOne()
    {
        // A found entry with id -1 is a failure.
        QPtrList<Sportler_t*> dbList;
        dbList.setAutoDelete(true);
        // Finding an entry normally counts as success, so the false below comes from the -1 alone.
        dbList.append(new Sportler_t(rider(-1, 1, "Anna", "Müller")));
        QVERIFY(!MeldeImporter::addSportler(dbList, rider(0, 1, "Anna", "Müller")));
    }

    void findVerein_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("answer"); // queued answer, 0 for none
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("offered"); // the entry the question names, empty: no question

        QTest::newRow("equal key") << QStringList { "RV Musterstadt 1890" } << "rv musterstadt" << 0 << 1 << "";
        // The similar club stands first, but the whole list is searched for an equal key before a
        // question is considered, so the second entry wins unasked.
        QTest::newRow("equal wins over earlier similar")
            << QStringList { "RV Musterstadt Nord", "RV Musterstadt" } << "RV Musterstadt" << 0 << 2 << "";
        QTest::newRow("similar yes") << QStringList { "RSV Musterstadt" } << "RSV Musterstad" << int(QMessageBox::Yes)
                                     << 1 << "RSV Musterstadt";
        QTest::newRow("similar no") << QStringList { "RSV Musterstadt" } << "RSV Musterstad" << int(QMessageBox::No)
                                    << 0 << "RSV Musterstadt";
        // Two entries are similar, yet there is one question, and it names the later of them. Yes
        // therefore returns 2 and not 1.
        QTest::newRow("last similar offered")
            << QStringList { "RSV Musterstadt", "Radsport Musterstadt", "TV Anderswo" } << "Musterstadt"
            << int(QMessageBox::Yes) << 2 << "Radsport Musterstadt";
        QTest::newRow("different") << QStringList { "TV Anderswo" } << "RSV Musterstadt" << 0 << 0 << "";
        // Digits, dots and blanks do not count, so nothing is left of "1. 2". An empty key is
        // similar to every name, and the last entry is offered.
        QTest::newRow("empty key similar to all") << QStringList { "TV Anderswo", "RSV Musterstadt" } << "1. 2"
                                                  << int(QMessageBox::Yes) << 2 << "RSV Musterstadt";
        // Both "123" and "." come down to an empty key. Two empty keys are equal, so no question
        // is needed.
        QTest::newRow("empty keys equal") << QStringList { "TV Anderswo", "123" } << "." << 0 << 2 << "";
    }

    void findVerein()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, search);
        QFETCH(int, answer);
        QFETCH(int, expected);
        QFETCH(QString, offered);

        QPtrList<Verein_t*> list;
        list.setAutoDelete(true);
        // The IDs are i + 1, so the expected result is also the place in the list, and 0 stays
        // free for not found.
        for (int i = 0; i < names.count(); ++i)
            list.append(new Verein_t(club(i + 1, names.at(i).toUtf8().constData())));
        const Verein_t wanted = club(0, search.toUtf8().constData());

        // In silent mode a similar club counts as not found and gives 0; an equal key gives the
        // same result as in the asking mode below.
        QCOMPARE(MeldeImporter::findVerein(list, wanted, true), offered.isEmpty() ? expected : 0);
        QVERIFY(LumoPrompt::instance().shown().isEmpty());

        if (answer)
            LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));
        QCOMPARE(MeldeImporter::findVerein(list, wanted, false), expected);
        const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
        if (offered.isEmpty()) {
            QVERIFY(shown.isEmpty());
        } else {
            QCOMPARE(shown.count(), 1);
            QCOMPARE(shown.at(0).title, QStringLiteral("Import"));
            QVERIFY(shown.at(0).text.contains(QStringLiteral("<b>%1</b>").arg(offered)));
        }
    }

    void questionEscapesNames()
    {
        QPtrList<Verein_t*> list;
        list.setAutoDelete(true);
        list.append(new Verein_t(club(1, "RSV <i>Musterstadt</i>")));
        // With No the similar entry is turned down, hence the 0; the question still has to be
        // recorded so that its text can be checked.
        LumoPrompt::instance().pushAnswer(QMessageBox::No);
        QCOMPARE(MeldeImporter::findVerein(list, club(0, "RSV <i>Musterstad</i>"), false), 0);
        QCOMPARE(LumoPrompt::instance().shown().count(), 1);
        QVERIFY(LumoPrompt::instance().shown().at(0).text.contains(QStringLiteral("&lt;i&gt;Musterstadt")));
    }

    void addVerein()
    {
        QPtrList<Verein_t*> list;
        list.setAutoDelete(true);
        QVERIFY(MeldeImporter::addVerein(list, club(0, "RV Musterstadt")));
        QVERIFY(MeldeImporter::addVerein(list, club(0, "TV Anderswo")));
        // Same key again, and a similar one (never asked while adding): nothing appended.
        QVERIFY(MeldeImporter::addVerein(list, club(0, "RV Musterstadt 1890")));
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.at(1)->ID, 2);
        // One letter short of the first club: findVerein() would ask about it, but adding runs
        // silently and makes it a third entry.
        QVERIFY(MeldeImporter::addVerein(list, club(0, "RV Musterstad")));
        QCOMPARE(list.count(), 3);
        QVERIFY(LumoPrompt::instance().shown().isEmpty());

        QPtrList<Verein_t*> dbList;
        dbList.setAutoDelete(true);
        // As with athletes, a matching entry whose ID is -1 makes the add fail.
        dbList.append(new Verein_t(club(-1, "RV Musterstadt")));
        QVERIFY(!MeldeImporter::addVerein(dbList, club(0, "RV Musterstadt")));
    }

    void mergeStarter()
    {
        QPtrList<Starter_t*> list;
        list.setAutoDelete(true);
        // ID and club together identify a sheet. This one is the target of the merges below and
        // starts with two riders and two exercises.
        Starter_t first = sheet(5, 2);
        first.s0 = 1;
        first.s1 = 2;
        qstrncpy(first.u[0], "1001a", 8);
        // The 8 includes the closing null byte, so up to seven characters of a code fit.
        qstrncpy(first.u[1], "1002b", 8);
        first.Diszi = 1;
        QString error;
        QVERIFY(MeldeImporter::mergeStarter(list, first, &error));
        QVERIFY(MeldeImporter::mergeStarter(list, sheet(5, 3), &error)); // other club: own entry
        QCOMPARE(list.count(), 2);

        Starter_t more = sheet(5, 2);
        qstrncpy(more.WbName, "Anna Müller", sizeof more.WbName);
        more.m_w = 2;
        more.AK = 4;
        more.Diszi = 2; // not taken over
        // Athletes are compared by number, not by slot: 2 is already in s1 and is skipped, while 3
        // goes to the first free slot, s2.
        more.s0 = 2; // already there
        more.s1 = 3;
        qstrncpy(more.u[1], "1002b", 8); // same code
        qstrncpy(more.u[2], "1003", 8);
        QVERIFY(MeldeImporter::mergeStarter(list, more, &error));
        QCOMPARE(list.count(), 2);
        // Points at the entry in the list, so the later merges show up through it without fetching
        // it again.
        Starter_t* e = list.at(0);
        QCOMPARE(QByteArray(e->WbName), QByteArray("Anna Müller"));
        QCOMPARE(e->m_w, 2);
        QCOMPARE(e->AK, 4);
        QCOMPARE(e->Diszi, 1);
        QCOMPARE(e->s0, 1);
        QCOMPARE(e->s1, 2);
        QCOMPARE(e->s2, 3);
        QCOMPARE(QByteArray(e->u[2]), QByteArray("1003"));
        // A repeated identical code is no conflict, so no flag is set and the error text stays
        // empty.
        QCOMPARE(e->errorFlags, 0u);
        QVERIFY(error.isEmpty());

        // A redefined exercise takes the new code and sets flag 4.
        Starter_t redefine = sheet(5, 2);
        // Position 0 holds "1001a" so far. The newer code wins, and the merge still returns true;
        // the conflict shows only in the flag and the text.
        qstrncpy(redefine.u[0], "1009", 8);
        QVERIFY(MeldeImporter::mergeStarter(list, redefine, &error));
        QCOMPARE(QByteArray(e->u[0]), QByteArray("1009"));
        QCOMPARE(e->errorFlags, 4u);
        QCOMPARE(error, QStringLiteral("Übung redefiniert"));

        // Seven athletes: the seventh finds no slot.
        Starter_t many = sheet(5, 2);
        // Three slots are taken, so 4, 5 and 6 fill s3 to s5 and 7 is left over.
        many.s0 = 4;
        many.s1 = 5;
        many.s2 = 6;
        many.s3 = 7;
        QVERIFY(MeldeImporter::mergeStarter(list, many, &error));
        QCOMPARE(e->s3, 4);
        QCOMPARE(e->s4, 5);
        QCOMPARE(e->s5, 6);
        // The flags add up: 4 from the redefined exercise and 1 for too many athletes make 5. The
        // error text, in contrast, holds just the latest message.
        QCOMPARE(e->errorFlags, 5u);
        QCOMPARE(error, QStringLiteral("zu viele sportler"));
        // The sheet with the same ID but another club has not been touched by any of the merges.
        QCOMPARE(list.at(1)->s0, 0);

        // Without an error text the static helper still merges.
        QVERIFY(MeldeImporter::mergeStarter(list, redefine));
    }
};

QTEST_MAIN(TestMeldeImporter)
#include "tst_meldeimporter.moc"
