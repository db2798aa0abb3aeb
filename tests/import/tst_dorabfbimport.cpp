// lumo-test: no-leak-check
// lumo-test: timeout 300
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/recordfield.h"
#include "firebirdfixture.h"
#include "import/dorabfbimport.h"
#include "importedlists.h"

#include <QDateTime>
#include <QSettings>
#include <QtTest>

namespace {

// Gives the second count of noon UTC on that day, the form in which the importer's date fields are
// compared below. Fixing both the hour and UTC keeps the expected number the same in every time
// zone of the test machine.
int noon(int y, int m, int d)
{
    return int(QDateTime(QDate(y, m, d), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
}

// The one row of the head table. Date and place share its second value, which wholeEntry() expects
// to come out as two separate fields. %1 takes the exercise version, quoted here, so entrySql()
// passes the bare number.
const char* const Allgemein = "INSERT INTO ALLGEMEIN VALUES ('Landesmeisterschaft', '14.05.2022 Hausen am See',"
                              " 'RV Hausen', 'RV Musterstadt', 'BDR', '4711', '%1');\n";

// Persons: the contact (-1), two riders on sheet 1, one of them again on sheet 2, a trainer
// (ISTSPORTLER 0), a rider kept off the sheet (STAMM), one without birth date, one on sheet 3.
QString persons(bool older)
{
    // The older layout lacks the last column of this table. The fragment brings its own comma, so
    // that leaving it empty also shortens the value list; the rows name no columns and must match
    // the schema's count exactly.
    const QString stamm = older ? QString() : QStringLiteral(", NULL");
    const QString nein = older ? QString() : QStringLiteral(", 'NEIN'");
    QString sql;
    // Appends one INSERT to sql. The values are plain ASCII; the umlauts of the last person are
    // built from hex literals inside SQL instead, so the bytes reach the database unconverted.
    auto row = [&](const char* values, const QString& last) {
        sql += QStringLiteral("INSERT INTO RUVO_PERSON VALUES (%1%2);\n").arg(QLatin1String(values), last);
    };
    row("1, '-1', 'Wart', 'Eva', NULL, '1970-01-01', NULL, 'W', 'Weg 1', '12345', 'Musterstadt', '0123 45',"
        " 'eva@rv.de', 'GER'",
        stamm);
    // The licence number is written with blanks and must be imported as "10012345678". The
    // lower-case 'w' checks that the sex is read the same as the capital letters of the other
    // rows.
    row("1, '1', 'Muster', 'Anna', NULL, '2008-03-04', '100 123 456 78', 'w', 'Gasse 2', '12345', 'Musterstadt',"
        " NULL, NULL, 'GER'",
        stamm);
    // Ben stands here with NULL in the first column and in the next row with 1, on another sheet.
    // Same name and same birth date make him one athlete, so both sheets have to refer to athlete
    // 2.
    row("NULL, '1', 'Kurz', 'Ben', NULL, '2007-12-24', NULL, 'M', NULL, NULL, NULL, NULL, NULL, NULL", stamm);
    row("1, '2', 'Kurz', 'Ben', NULL, '2007-12-24', NULL, 'M', NULL, NULL, NULL, NULL, NULL, NULL", stamm);
    row("0, '1', 'Trainer', 'Tom', NULL, '1980-01-01', NULL, 'M', NULL, NULL, NULL, NULL, NULL, NULL", stamm);
    // Carl is the one row marked 'NEIN'. In the newer layout he is imported as athlete 3 but left
    // off sheet 2; in the older one the mark does not exist and he rides there.
    row("1, '2', 'Lang', 'Carl', NULL, '2009-01-02', NULL, 'M', NULL, NULL, NULL, NULL, NULL, NULL", nein);
    // Without a birth date the person is dropped altogether: neither an athlete nor a rider on
    // sheet 2.
    row("1, '2', 'Ohne', 'Dora', NULL, NULL, NULL, 'W', NULL, NULL, NULL, NULL, NULL, NULL", stamm);
    // Names in Latin-1 bytes, as older entry files store them.
    row("1, '3', 'M' || x'FC' || 'ller', 'J' || x'FC' || 'rgen', NULL, '2006-06-06', NULL, 'M', NULL, NULL, NULL,"
        " NULL, NULL, NULL",
        stamm);
    return sql;
}

QString sheets(bool older)
{
    // Builds the two extra name columns of the newer layout, or nothing for the older. The
    // arguments go into the SQL as they are, so a text must carry its own single quotes while NULL
    // must not.
    auto names = [older](const char* melde, const char* sg) {
        return older ? QString() : QStringLiteral(", %1, %2").arg(QLatin1String(melde), QLatin1String(sg));
    };
    QString sql;
    // Points with a decimal comma become hundredths: '110,50' gives 11050 and '123,45' gives
    // 12345. Both extra names are NULL, so the sheet keeps its own name, "Bogen 1".
    sql += QStringLiteral("INSERT INTO WERTUNGSBOGEN VALUES ('1', 'Bogen 1', '2er Kunst Schülerinnen', '110,50',"
                          " '2021-09-18', 'Bad Hausen', '123,45'%1);\n")
               .arg(names("NULL", "NULL"));
    // The same conversion with a decimal point: '99.5' gives 9950. The first extra name is set and
    // replaces "Bogen 2".
    sql += QStringLiteral("INSERT INTO WERTUNGSBOGEN VALUES ('2', 'Bogen 2', 'Frauen', NULL, NULL, NULL, '99.5'%1);\n")
               .arg(names("'Meldename 2'", "NULL"));
    // Both extra names are set, which shows their order of precedence: the second one, 'SG Nord',
    // wins.
    sql += QStringLiteral("INSERT INTO WERTUNGSBOGEN VALUES ('3', 'Bogen 3', 'Männer', NULL, NULL, NULL, '50'%1);\n")
               .arg(names("'Meldename 3'", "'SG Nord'"));
    // The submitted points are NULL, so the sheet is left out although an exercise for it follows
    // below.
    sql += QStringLiteral(
        "INSERT INTO WERTUNGSBOGEN VALUES ('4', 'Ohne Punkte', 'Frauen', NULL, NULL, NULL, NULL%1);\n")
               .arg(names("NULL", "NULL"));
    // 700 points would be 70000 hundredths, more than the 65535 an unsigned 16-bit number can
    // hold. The sheet is left out rather than stored with a wrapped value.
    sql += QStringLiteral("INSERT INTO WERTUNGSBOGEN VALUES ('5', 'Zu viel', 'Frauen', '700', NULL, NULL, '1'%1);\n")
               .arg(names("NULL", "NULL"));
    // Position 2 is inserted before 1, so the importer has to go by the number and not by row
    // order. Positions 0 and 31 lie outside 1 to 30 and are ignored without spoiling sheet 1. The
    // nine characters on sheet 2 are cut to the first seven, "1234567".
    sql += QStringLiteral("INSERT INTO RUVO_UEBUNG VALUES ('1', 2, '1102b');\n"
                          "INSERT INTO RUVO_UEBUNG VALUES ('1', 1, '1101a');\n"
                          "INSERT INTO RUVO_UEBUNG VALUES ('1', 0, '9999');\n"
                          "INSERT INTO RUVO_UEBUNG VALUES ('1', 31, '8888');\n"
                          "INSERT INTO RUVO_UEBUNG VALUES ('2', 1, '123456789');\n"
                          "INSERT INTO RUVO_UEBUNG VALUES ('4', 1, '1234');\n");
    return sql;
}

// Joins schema and rows into one script. The same flag has to reach all three builders, because
// rows of one layout do not fit the tables of the other. The default version 14 stands for the
// rule book of 2017.
QString entrySql(bool older, const QString& version = QStringLiteral("14"))
{
    // arg() binds to the head row alone, before the concatenation, so a percent sign in the other
    // parts would be left as it is.
    return FirebirdFixture::schema(older) + QString::fromLatin1(Allgemein).arg(version) + persons(older)
        + sheets(older);
}

// An unreadable file gives the same empty array as an empty one. A check that something is absent
// from the content therefore needs another check beside it that the file had content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes a shell script that can stand in for gbak. The execute permission is needed because the
// importer starts the configured path as a program; false means that writing or setting
// permissions failed.
bool writeScript(const QString& path, const QByteArray& body)
{
    return writeTestFile(path, "#!/bin/sh\n" + body)
        && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

// Runs DorabFbImport against real Firebird files. initTestCase() makes one backup that the tests
// share and must leave unchanged; a test that needs other data works on a copy or on a backup of
// its own. Settings and restore limits are global to the process, so cleanup() puts them back
// after every test.
class TestDorabFbImport : public QObject
{
    Q_OBJECT

    FirebirdFixture fb;
    QString entry; // the backup of entrySql(false)

private slots:
    // A skip in this function skips the whole class, so a machine without the Firebird tools
    // reports no failures.
    void initTestCase()
    {
        QString why;
        if (!fb.available(&why))
            QSKIP(qPrintable(QStringLiteral("Firebird tools missing: ") + why));
        LumoPrompt::instance().setTestMode(true);
        QString error;
        entry = fb.path(QStringLiteral("entry.me5"));
        QVERIFY2(fb.makeBackup(QStringLiteral("entry"), entrySql(false), entry, &error), qPrintable(error));
    }

    // QtTest calls this after each test function and data row, failed ones included. Otherwise the
    // program path and password set by one test, or the 300 ms limit of restoreFailures(), would
    // carry over into the next restore.
    void cleanup()
    {
        QSettings().clear();
        DorabFbImport::setRestoreLimits(5000, 10000);
    }

    // Follows one backup through all import calls. The expected values come from the rows of
    // persons() and sheets(), where the odd cases are placed.
    void wholeEntry()
    {
        DorabFbImport imp(entry);
        QVERIFY2(imp.isAttached(), qPrintable(imp.errorText));
        ImportedLists out;
        out.run(imp);
        QVERIFY(out.vereineOk);
        QVERIFY(out.sportlerOk);
        // Sheets 4 and 5 are skipped, yet the import as a whole succeeds: a sheet that cannot be
        // used costs only itself.
        QVERIFY(out.starterOk);
        QCOMPARE(imp.getReglementVersion(), 2017);

        Wettkampf_t w;
        QVERIFY(imp.ImportWettbewerb(w));
        QCOMPARE(w.Name, QStringLiteral("Landesmeisterschaft"));
        // Date and place were one string in the head row; the part up to the first blank is the
        // date, the rest, blanks included, the place.
        QCOMPARE(w.Datum, QDate(2022, 5, 14));
        QCOMPARE(w.Ort, QStringLiteral("Hausen am See"));
        QCOMPARE(w.Veranstalter, QStringLiteral("RV Hausen"));

        // The club with its contact person, who is no athlete.
        QCOMPARE(out.vereine.count(), 1);
        const Verein_t& v = *out.vereine.at(0);
        QCOMPARE(v.ID, 1);
        QCOMPARE(fieldValue(v.Name), QStringLiteral("RV Musterstadt"));
        QCOMPARE(fieldValue(v.Verband), QStringLiteral("BDR"));
        QCOMPARE(fieldValue(v.Nummer), QStringLiteral("4711"));
        // First name before surname, the reverse of the column order in the table.
        QCOMPARE(fieldValue(v.Fachwart), QStringLiteral("Eva Wart"));
        QCOMPARE(fieldValue(v.Str), QStringLiteral("Weg 1"));
        QCOMPARE(fieldValue(v.Tel), QStringLiteral("0123 45"));
        QCOMPARE(fieldValue(v.Email), QStringLiteral("eva@rv.de"));
        QCOMPARE(fieldValue(v.Nation), QStringLiteral("GER"));

        // Anna, Ben (NULL ISTSPORTLER, on two sheets: once) and Carl (off the sheet); not the
        // trainer, not the contact, not Dora without birth date.
        QCOMPARE(out.sportler.count(), 4);
        // The athletes keep the order of the person rows, which gives the numbers 1 to 4 that the
        // sheets refer to.
        const Sportler_t& anna = *out.sportler.at(0);
        QCOMPARE(fieldValue(anna.Vorname), QStringLiteral("Anna"));
        QCOMPARE(fieldValue(anna.Nachname), QStringLiteral("Muster"));
        QCOMPARE(fieldValue(anna.Lizenz), QStringLiteral("10012345678"));
        QCOMPARE(anna.Jahrgang, noon(2008, 3, 4));
        QCOMPARE(anna.m_w, 2);
        QCOMPARE(anna.Verein, 1);
        QCOMPARE(anna.ID, 1);
        QCOMPARE(fieldValue(anna.Str), QStringLiteral("Gasse 2"));
        QCOMPARE(fieldValue(out.sportler.at(1)->Vorname), QStringLiteral("Ben"));
        QCOMPARE(out.sportler.at(1)->m_w, 1);
        QCOMPARE(fieldValue(out.sportler.at(2)->Vorname), QStringLiteral("Carl"));
        // The bytes stored as Latin-1 have to arrive as proper umlauts and not as replacement
        // characters.
        QCOMPARE(fieldValue(out.sportler.at(3)->Vorname), QStringLiteral("Jürgen"));
        QCOMPARE(fieldValue(out.sportler.at(3)->Nachname), QStringLiteral("Müller"));

        // Sheets 1 to 3; 4 has no submitted points, 5 a best result beyond its field.
        QCOMPARE(out.starter.count(), 3);
        const Starter_t* s1 = out.sheet(1);
        QVERIFY(s1);
        QCOMPARE(s1->Verein, 1);
        QCOMPARE(fieldValue(s1->WbName), QStringLiteral("Bogen 1"));
        QCOMPARE(s1->m_w, 2);
        QCOMPARE(s1->AK, 5);
        QCOMPARE(int(s1->Bestleistung), 11050);
        QCOMPARE(s1->PbDatum, noon(2021, 9, 18));
        QCOMPARE(fieldValue(s1->PbOrt), QStringLiteral("Bad Hausen"));
        QCOMPARE(int(s1->aufgestellt), 12345);
        QCOMPARE(s1->s0, 1);
        QCOMPARE(s1->s1, 2);
        QCOMPARE(s1->s2, 0);
        QCOMPARE(QByteArray(s1->u[0]), QByteArray("1101a"));
        QCOMPARE(QByteArray(s1->u[1]), QByteArray("1102b"));
        // The last of the thirty places stays empty: the row with position 31 was not moved into
        // it.
        QCOMPARE(QByteArray(s1->u[29]), QByteArray());
        QCOMPARE(s1->errorFlags, 0u);

        // Of the three persons entered for this sheet Ben alone remains, with the number he
        // already has on sheet 1.
        const Starter_t* s2 = out.sheet(2);
        QVERIFY(s2);
        QCOMPARE(fieldValue(s2->WbName), QStringLiteral("Meldename 2"));
        QCOMPARE(s2->s0, 2);
        QCOMPARE(s2->s1, 0);
        QCOMPARE(QByteArray(s2->u[0]), QByteArray("1234567"));
        QCOMPARE(int(s2->aufgestellt), 9950);
        QCOMPARE(fieldValue(out.sheet(3)->WbName), QStringLiteral("SG Nord"));
        QCOMPARE(out.sheet(3)->s0, 4);
        QCOMPARE(out.sheet(4), nullptr);
    }

    // Restores a backup whose tables lack the newer columns. The importer has to notice this from
    // the database itself, since nothing in the call tells it the layout.
    void olderLayout()
    {
        QString error;
        const QString me5 = fb.path(QStringLiteral("older.me5"));
        QVERIFY2(fb.makeBackup(QStringLiteral("older"), entrySql(true), me5, &error), qPrintable(error));
        DorabFbImport imp(me5);
        ImportedLists out;
        out.run(imp);
        QVERIFY2(out.starterOk, qPrintable(imp.errorText));
        QCOMPARE(out.vereine.count(), 1);
        QCOMPARE(fieldValue(out.vereine.at(0)->Fachwart), QStringLiteral("Eva Wart"));
        QCOMPARE(out.sportler.count(), 4);
        // The sex stays 0 for everybody in this layout, although persons() fills in 'W' and 'M' as
        // before.
        for (int i = 0; i < out.sportler.count(); ++i)
            QCOMPARE(out.sportler.at(i)->m_w, 0);
        // Without STAMM everyone is on the sheet; the names are the sheets' own.
        QCOMPARE(out.sheet(2)->s0, 2);
        QCOMPARE(out.sheet(2)->s1, 3);
        QCOMPARE(fieldValue(out.sheet(2)->WbName), QStringLiteral("Bogen 2"));
        QCOMPARE(fieldValue(out.sheet(3)->WbName), QStringLiteral("Bogen 3"));
    }

    // Pairs the stored exercise version with the year of the rule book. The null string marks the
    // case of an empty head table, which falls back to 2006, the same year as version 7. Version
    // 14 is covered by wholeEntry().
    void uebungsversion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("year");
        QTest::newRow("7") << "7" << 2006;
        QTest::newRow("8") << "8" << 2008;
        QTest::newRow("11") << "11" << 2012;
        QTest::newRow("16") << "16" << 2021;
        QTest::newRow("17") << "17" << 2022;
        QTest::newRow("no row") << QString() << 2006;
    }

    void uebungsversion()
    {
        QFETCH(QString, version);
        QFETCH(int, year);
        // A copy of the entry's database, attached directly.
        const QString db
            = fb.path(QStringLiteral("version%1.fdb").arg(QTest::currentDataTag()).remove(QLatin1Char(' ')));
        // QFile::copy() refuses to overwrite, so a file left under this name would make the next
        // line fail.
        QFile::remove(db);
        QVERIFY(QFile::copy(fb.databasePath(QStringLiteral("entry")), db));
        // isNull() and not isEmpty(): the null string alone selects the deletion of the row.
        const QString sql = version.isNull()
            ? QStringLiteral("DELETE FROM ALLGEMEIN;")
            : QStringLiteral("UPDATE ALLGEMEIN SET UEBUNGSVERSION = '%1';").arg(version);
        QString error;
        QVERIFY2(fb.execute(db, sql, &error), qPrintable(error));
        DorabFbImport imp(db);
        QPtrList<Verein_t*> vereine;
        vereine.setAutoDelete(true);
        QVERIFY(imp.ImportVereine(vereine));
        // The club comes from the head table, so without its row the list is empty, and the import
        // still reports success.
        QCOMPARE(vereine.count(), version.isNull() ? 0 : 1);
        QCOMPARE(imp.getReglementVersion(), year);
    }

    // The first 300 bytes of a backup make gbak fail partway. The folder of its own lets the
    // directory listing prove that no half-restored file stays beside the backup.
    void truncatedBackup()
    {
        QTemporaryDir folder;
        const QString me5 = folder.filePath(QStringLiteral("kaputt.me5"));
        QVERIFY(writeTestFile(me5, readAll(entry).left(300)));
        DorabFbImport imp(me5);
        QVERIFY(!imp.isAttached());
        QVERIFY(imp.errorText.startsWith(QStringLiteral("Konvertierung <b>'me5' -> 'mel'</b> ist fehlgeschlagen.")));
        QVERIFY(imp.errorText.endsWith(QStringLiteral("<br>")));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList { QStringLiteral("kaputt.me5") });
        QPtrList<Verein_t*> vereine;
        // On an importer that is not attached the import calls return false. Nothing enters the
        // list, so it needs no auto-delete.
        QVERIFY(!imp.ImportVereine(vereine));
    }

    void restoreFailures_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("error");
        // exec replaces the shell by sleep, so that ending the started process ends the sleep as
        // well and no child lives on holding the output pipe.
        QTest::newRow("sleeps past the limit")
            << QByteArray("exec sleep 5\n") << "Konvertierung <b>'me5' -> 'mel'</b> ist fehlgeschlagen.";
        // "$8" is the target file, the last of the eight arguments gbak gets. The printed tags
        // must show up escaped, because the error text is itself HTML.
        QTest::newRow("exits 1 after writing a file")
            << QByteArray("echo '<b>kaputt</b>'; echo x > \"$8\"; exit 1\n")
            << "Konvertierung <b>'me5' -> 'mel'</b> ist fehlgeschlagen.<br><br>&lt;b&gt;kaputt&lt;/b&gt;";
        // An empty script tells restoreFailures() to write no program at all.
        QTest::newRow("missing program") << QByteArray()
                                         << "Das erforderliche Programm 'gbak' wurde nicht gefunden!<br>";
    }

    void restoreFailures()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, error);
        QTemporaryDir folder;
        // The folder "fehlt" is not created, so starting this path fails.
        QString program = folder.filePath(QStringLiteral("fehlt/gbak"));
        if (!script.isEmpty()) {
            program = folder.filePath(QStringLiteral("gbak-stand-in"));
            QVERIFY(writeScript(program, script));
        }
        // The path is stored before the importer is built, since the constructor already runs the
        // restore.
        QSettings().setValue(QLatin1String(DorabFbImport::GbakKey), program);
        // 300 ms is far below the five seconds of the sleeping script, which keeps that row quick.
        DorabFbImport::setRestoreLimits(5000, 300);
        DorabFbImport imp(entry);
        QVERIFY(!imp.isAttached());
        QVERIFY2(imp.errorText.startsWith(error), qPrintable(imp.errorText));
        Wettkampf_t w;
        QVERIFY(!imp.ImportWettbewerb(w));
    }

    void passwordNeverOnCommandLine()
    {
        QTemporaryDir folder;
        const QString args = folder.filePath(QStringLiteral("args"));
        const QString program = folder.filePath(QStringLiteral("gbak-recorder"));
        QVERIFY(writeScript(program, "printf '%s\\n' \"$@\" > '" + args.toUtf8() + "'\nexec gbak \"$@\"\n"));
        QSettings().setValue(QLatin1String(DorabFbImport::GbakKey), program);
        QSettings().setValue(QLatin1String(DorabFbImport::PasswordKey), QStringLiteral("geheim-4711"));
        {
            DorabFbImport imp(entry);
            QVERIFY2(imp.isAttached(), qPrintable(imp.errorText));
            QPtrList<Verein_t*> vereine;
            vereine.setAutoDelete(true);
            QVERIFY(imp.ImportVereine(vereine));
        }
        // printf ends the last argument with a newline too; skipping empty parts drops the empty
        // string after it.
        const QStringList seen = QString::fromUtf8(readAll(args)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(seen.size(), 8);
        // The password is handed over by file: -FETCH_PASSWORD is followed by a file name, the
        // fifth entry of the list.
        QCOMPARE(seen.mid(0, 4), QStringList({ "-CREATE_DATABASE", "-USER", "sysdba", "-FETCH_PASSWORD" }));
        QCOMPARE(seen.at(5), QStringLiteral("-rep"));
        QCOMPARE(seen.at(6), entry);
        QVERIFY(seen.at(7).endsWith(QStringLiteral("/entry.mel")));
        // The search is for the first part of the password only, so a shortened or split one would
        // be found too. The count of eight above shows that the file was really read.
        QVERIFY(!readAll(args).contains("geheim"));
        // The password file and the restored database went with the importer.
        QVERIFY(!QFile::exists(seen.at(4)));
        QVERIFY(!QFile::exists(seen.at(7)));
    }

    // The folder itself is called "x.me5" and an "entry.mel" already lies in it. An importer that
    // replaced the ending anywhere in the path, or restored next to the backup, would give itself
    // away here.
    void nothingBesideTheBackupIsTouched()
    {
        QTemporaryDir folder;
        QDir d(folder.path());
        QVERIFY(d.mkpath(QStringLiteral("x.me5")));
        const QString me5 = folder.filePath(QStringLiteral("x.me5/entry.me5"));
        const QString mel = folder.filePath(QStringLiteral("x.me5/entry.mel"));
        QVERIFY(QFile::copy(entry, me5));
        QVERIFY(writeTestFile(mel, "nicht anfassen"));
        const QByteArray backup = readAll(me5);

        const QString direct = folder.filePath(QStringLiteral("direct.fdb"));
        QVERIFY(QFile::copy(fb.databasePath(QStringLiteral("entry")), direct));
        // Firebird writes to its own file even for ordinary transactions. Comparing all bytes
        // later shows whether attaching changed the user's database.
        const QByteArray database = readAll(direct);
        {
            DorabFbImport restored(me5);
            QVERIFY2(restored.isAttached(), qPrintable(restored.errorText));
            DorabFbImport attached(direct);
            QVERIFY2(attached.isAttached(), qPrintable(attached.errorText));
            // Both importers are open at once, one on a restored backup and one on a plain
            // database, and must not disturb each other. The block closes them before the files
            // are read back.
            ImportedLists a, b;
            a.run(restored);
            b.run(attached);
            QCOMPARE(a.starter.count(), 3);
            QCOMPARE(b.starter.count(), 3);
        }
        QCOMPARE(readAll(me5), backup);
        QCOMPARE(readAll(mel), QByteArray("nicht anfassen"));
        QCOMPARE(readAll(direct), database);
        QCOMPARE(QDir(folder.filePath(QStringLiteral("x.me5"))).entryList(QDir::Files),
            QStringList({ "entry.me5", "entry.mel" }));
        // The listing holds plain files only, so the folder "x.me5" does not appear in it.
        QCOMPARE(d.entryList(QDir::Files), QStringList { QStringLiteral("direct.fdb") });
    }

    void notADatabase()
    {
        QTemporaryDir folder;
        // The name contains characters that mean something in HTML; the message has to show them
        // escaped.
        const QString path = folder.filePath(QStringLiteral("<b>liste&.fdb"));
        QVERIFY(writeTestFile(path, QByteArray(4096, 'x')));
        DorabFbImport imp(path);
        QVERIFY(!imp.isAttached());
        QVERIFY2(
            imp.errorText.contains(QStringLiteral("'") + folder.path() + QStringLiteral("/&lt;b&gt;liste&amp;.fdb")),
            qPrintable(imp.errorText));
        QPtrList<Verein_t*> vereine;
        QVERIFY(!imp.ImportVereine(vereine));
    }
};

// Supplies main(). The class is declared in this source file, so the moc output has to be included
// behind it.
QTEST_MAIN(TestDorabFbImport)
#include "tst_dorabfbimport.moc"
