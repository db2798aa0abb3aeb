// The athlete editor on a real entries file: its check, the duplicate merge, and that showing a
// record never changes it.
#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/meldelistedb.h"
#include "frame/nationselector.h"
#include "frame/sportleredit.h"
#include "frame/vereinselector.h"
#include "rawsqlite.h"
#include "sheetfixture.h"
#include "testdatabase.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QtTest/QtTest>

namespace {

// Taken from the program's clock and not from the system, so the age limits in check_data() move
// with that clock.
int thisYear()
{
    return LumoClock::instance().currentDateTime().date().year();
}

// Birth dates are stored as seconds since 1970 at noon UTC, so 14 March 2005 gives 1110801600.
// Noon leaves twelve hours to either side before the UTC date changes. The int covers 1901 to
// January 2038, with negative values before 1970.
int noonUtc(int year, int month, int day)
{
    return int(QDateTime(QDate(year, month, day), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
}

// A record that passes the check, in the club given.
Sportler_t validRecord(int club)
{
    // Zeroes the whole record, so ID is 0, as for an athlete not stored yet, and fields not set
    // below are empty.
    Sportler_t s = Sportler_t();
    s.Verein = club;
    toUtf8Buffer(s.Vorname, QStringLiteral("Lena"), int(sizeof s.Vorname));
    toUtf8Buffer(s.Nachname, QStringLiteral("Berg"), int(sizeof s.Nachname));
    s.Jahrgang = noonUtc(2005, 3, 14);
    s.m_w = 2;
    toUtf8Buffer(s.Nation, QStringLiteral("GER"), int(sizeof s.Nation));
    toUtf8Buffer(s.Lizenz, QStringLiteral("10012345678"), int(sizeof s.Lizenz));
    return s;
}

} // namespace

// Each test drives a SportlerEdit on a temporary entries file, finds its input widgets by object
// name and compares three things: the record in the editor, the row in the file and the message
// boxes shown. LumoPrompt runs in test mode, recording the boxes and taking answers queued
// beforehand. init() supplies the file with two clubs and cleanup() deletes the editors left open,
// so a test may simply return with its editor still on the screen.
class TestSportlerEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void check_data();
    void check();
    void allMessagesInOneBox();
    void unknownNationIsKeptAsItemZero();
    void typedDuplicateIsBlocked();
    void storedOrImportedDuplicateIsMerged_data();
    void storedOrImportedDuplicateIsMerged();
    void sameNameInAnotherClubIsNoDuplicate();
    void newAthleteHasNoDateAndNoClub();
    void typedBirthDate_data();
    void typedBirthDate();
    void storedBirthYearSurvivesAnotherEdit_data();
    void storedBirthYearSurvivesAnotherEdit();
    void unchangedRecordClosesWithoutQuestion();
    void clubAddedElsewhereKeepsTheAthletesClub();
    void choosingAClubFillsAnEmptyNation();
    void copyStartsModified();
    void openRaisesTheOpenEditor();
    void swapTwiceRestores();
    void windowPicture();

private:
    QString storedValue(int id, const char* column) const;

    TestDatabase<MeldeListeDB> file;
    // IDs of the two clubs, set by init() whenever it makes a new file. Zeta is stored first
    // although Alpha sorts first, so the order of IDs differs from the order of names.
    int zeta = 0;
    int alpha = 0;
};

void TestSportlerEdit::initTestCase()
{
    // Has to come before the first editor, since a real message box would wait for a user.
    LumoPrompt::instance().setTestMode(true);
}

void TestSportlerEdit::init()
{
    // The tests count the boxes shown, so those of the previous test or row must be gone.
    LumoPrompt::instance().clearShown();
    // The check's rows write nothing: they share one file (a new file costs many disk waits).
    if (QByteArray(QTest::currentTestFunction()) == "check" && file.db
        && QTest::currentDataTag() != QByteArray("valid"))
        return;
    // Reached by every other test, by the "valid" row of check(), and by any row of check() that
    // finds no file open, as when it is run on its own.
    QVERIFY(file.open(QStringLiteral("sportler")));
    LumoProps::instance()->setDatabase(file.db);
    // One commit for the fixture: every commit waits for the disk.
    QVERIFY(file.db->beginBatch());
    zeta = SheetFixture::addVerein(*file.db, QStringLiteral("Zeta"));
    alpha = SheetFixture::addVerein(*file.db, QStringLiteral("Alpha"));
    QVERIFY(zeta > 0 && alpha > 0);
    Verein_t club;
    // Reads the stored club and changes one field, so that updateVerein() writes the others back
    // as they were. choosingAClubFillsAnEmptyNation() relies on this AUT.
    QVERIFY(file.db->getVereinByID(&club, zeta));
    toUtf8Buffer(club.Nation, QStringLiteral("AUT"), int(sizeof club.Nation));
    QVERIFY(file.db->updateVerein(&club));
    QVERIFY(file.db->endBatch());
}

// QtTest calls this after a failed test too, so editors are removed even when a test returned
// early.
void TestSportlerEdit::cleanup()
{
    // Editors delete themselves on close; an editor left open must not outlive its database.
    // Pointers first: an editor takes its pop-ups with it.
    QList<QPointer<QWidget>> editors;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<SportlerEdit*>(widget))
            editors << widget;
    }
    // A pointer whose widget went with an earlier one is null by now, and deleting null does
    // nothing. Deleting also sends no close event, so a modified editor such as the one in
    // copyStartsModified() asks no question here.
    qDeleteAll(editors);
}

// Reads the file directly, past the open database object and the editor, so the tests see what was
// really written. A column name goes into the SQL as it is and must be a literal from the test.
QString TestSportlerEdit::storedValue(int id, const char* column) const
{
    const QByteArray sql = QByteArray("SELECT ") + column + " FROM sportler WHERE ID = " + QByteArray::number(id) + ";";
    return RawSqlite::value(file.path, sql.constData());
}

// Each row changes one field of a valid record. An empty message means the check must pass;
// otherwise the message is a fragment that the check's text must contain.
void TestSportlerEdit::check_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");

    const int year = thisYear();
    // Has to stay the first row: init() makes the new file for it, and the rows after it share
    // that file.
    QTest::newRow("valid") << QString() << QString() << QString();
    QTest::newRow("first name 1") << "Vorname"
                                  << "L"
                                  << "MUSS einen Namen und Vornamen";
    QTest::newRow("first name 2") << "Vorname"
                                  << "Li" << QString();
    // Five characters, but only one after trimming, so blanks do not count towards the two letters
    // a name needs.
    QTest::newRow("last name 1 after blanks") << "Nachname"
                                              << "  B  "
                                              << "MUSS einen Namen und Vornamen";
    QTest::newRow("year 1919") << "Jahr"
                               << "1919"
                               << "keinen gültigen Jahrgang";
    QTest::newRow("year 1920") << "Jahr"
                               << "1920" << QString();
    // With the clock in 2024, a birth year of 2021 passes and 2022 fails.
    QTest::newRow("year -3") << "Jahr" << QString::number(year - 3) << QString();
    QTest::newRow("year -2") << "Jahr" << QString::number(year - 2) << "keinen gültigen Jahrgang";
    QTest::newRow("no birth date") << "Jahr"
                                   << "0"
                                   << "keinen gültigen Jahrgang";
    QTest::newRow("sex 0") << "m_w"
                           << "0"
                           << "kein gültiges Geschlecht";
    QTest::newRow("nation GE") << "Nation"
                               << "GE"
                               << "keine gültige Nation";
    // Has the right length of three, so it is the blank that fails.
    QTest::newRow("nation G R") << "Nation"
                                << "G R"
                                << "keine gültige Nation";
    // Only the form is checked: three letters pass even if the code is in no list.
    // unknownNationIsKeptAsItemZero() shows how such a code is displayed.
    QTest::newRow("nation XYZ") << "Nation"
                                << "XYZ" << QString();
    QTest::newRow("licence 10 digits") << "Lizenz"
                                       << "1001234567"
                                       << "keine gültige UCI-ID";
    // Eleven characters like a valid licence, so this row fails for the letter and not for the
    // length.
    QTest::newRow("licence with letter") << "Lizenz"
                                         << "1001234567A"
                                         << "keine gültige UCI-ID";
    QTest::newRow("licence 11 digits") << "Lizenz"
                                       << "98765432101" << QString();
    QTest::newRow("no club") << "Verein"
                             << "0"
                             << "MUSS einem Verein zugeordnet";
    // Not zero, yet no club has this ID in a file with two clubs: the check must look the club up
    // and not just test for a value.
    QTest::newRow("club not stored") << "Verein"
                                     << "999"
                                     << "MUSS einem Verein zugeordnet";
}

void TestSportlerEdit::check()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);

    // Starts from a valid record every time, so a message can come only from the one field changed
    // below.
    Sportler_t record = validRecord(zeta);
    if (field == QLatin1String("Vorname"))
        toUtf8Buffer(record.Vorname, value, int(sizeof record.Vorname));
    else if (field == QLatin1String("Nachname"))
        toUtf8Buffer(record.Nachname, value, int(sizeof record.Nachname));
    else if (field == QLatin1String("Jahr"))
        record.Jahrgang = value.toInt() == 0 ? 0 : noonUtc(value.toInt(), 6, 30);
    else if (field == QLatin1String("m_w"))
        record.m_w = value.toInt();
    else if (field == QLatin1String("Nation"))
        toUtf8Buffer(record.Nation, value, int(sizeof record.Nation));
    else if (field == QLatin1String("Lizenz"))
        toUtf8Buffer(record.Lizenz, value, int(sizeof record.Lizenz));
    else if (field == QLatin1String("Verein"))
        record.Verein = value.toInt();

    SportlerEdit editor(file.db, nullptr, 0, false, 0);
    // The editor is given the address of the record, which is declared first and therefore
    // outlives it.
    editor.setSource(&record);
    QCOMPARE(editor.check(), message.isEmpty());
    if (!message.isEmpty())
        QVERIFY2(editor.checkText().contains(message), qPrintable(editor.checkText()));
}

// Three faults at once must be collected into one box and not reported one after the other, and
// the failed save must leave the table empty.
void TestSportlerEdit::allMessagesInOneBox()
{
    Sportler_t record = validRecord(zeta);
    // A zero first byte makes the first name an empty string.
    record.Vorname[0] = 0;
    record.m_w = 0;
    toUtf8Buffer(record.Lizenz, QStringLiteral("123"), int(sizeof record.Lizenz));
    SportlerEdit editor(file.db, nullptr, 0, false, 0);
    editor.setSource(&record);
    QVERIFY(!editor.save());
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).kind, QStringLiteral("critical"));
    for (const char* part : { "Namen und Vornamen", "Geschlecht", "UCI-ID" })
        QVERIFY2(shown.at(0).text.contains(QString::fromUtf8(part)), part);
    QCOMPARE(file.count("sportler"), 0);
}

void TestSportlerEdit::unknownNationIsKeptAsItemZero()
{
    Sportler_t record = validRecord(zeta);
    toUtf8Buffer(record.Nation, QStringLiteral("XYZ"), int(sizeof record.Nation));
    const int id = file.db->insertSportler(&record);
    QVERIFY(id > 0);
    SportlerEdit editor(file.db, nullptr, id, false, 0);
    auto* nation = editor.findChild<NationSelector*>(QStringLiteral("nation"));
    QCOMPARE(nation->currentIndex(), 0);
    QCOMPARE(nation->itemText(0), QStringLiteral("XYZ"));
    // Showing a code that the list does not know must not count as a change, although an item had
    // to be made for it.
    QVERIFY(!editor.isModified());
    // An unrelated edit gives the save something to write; the nation must come through it
    // untouched.
    editor.findChild<QLineEdit*>(QStringLiteral("tel"))->setText(QStringLiteral("0711"));
    QVERIFY(editor.save());
    QCOMPARE(storedValue(id, "Nation"), QStringLiteral("XYZ"));
}

// The typed athlete shares the club and, apart from letter case, the name, while birth date and
// licence differ. That is enough for a duplicate, and for a newly typed athlete it is refused
// outright, without the question of the merge test below.
void TestSportlerEdit::typedDuplicateIsBlocked()
{
    SheetFixture::addSportler(*file.db, zeta, QStringLiteral("Anna"), QStringLiteral("Meier"), 2, 2001,
        QStringLiteral("10000000001"), QStringLiteral("GER"));
    // The last argument puts the new athlete into the club; without it the duplicate would not be
    // in the same club.
    QPointer<SportlerEdit> editor = SportlerEdit::open(file.db, nullptr, 0, false, zeta);
    editor->findChild<QLineEdit*>(QStringLiteral("vorname"))->setText(QStringLiteral("anna"));
    editor->findChild<QLineEdit*>(QStringLiteral("nachname"))->setText(QStringLiteral("MEIER"));
    editor->findChild<QDateEdit*>(QStringLiteral("geboren"))->setDate(QDate(2002, 2, 2));
    editor->findChild<QRadioButton*>(QStringLiteral("w"))->click();
    QLineEdit* lizenz = editor->findChild<QLineEdit*>(QStringLiteral("lizenz"));
    lizenz->setFocus();
    QTest::keyClicks(lizenz, QStringLiteral("10000000002"));
    // Makes sure the typed licence has reached the record, so that the save below fails for the
    // duplicate and not for a missing licence.
    QCOMPARE(QByteArray(editor->record().Lizenz), QByteArray("10000000002"));

    QVERIFY(!editor->save());
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).kind, QStringLiteral("critical"));
    QVERIFY(shown.at(0).text.contains(QStringLiteral("existiert bereits")));
    QCOMPARE(file.count("sportler"), 1);
}

void TestSportlerEdit::storedOrImportedDuplicateIsMerged_data()
{
    QTest::addColumn<bool>("imported");
    QTest::addColumn<bool>("yes");

    QTest::newRow("stored, yes") << false << true;
    QTest::newRow("stored, no") << false << false;
    QTest::newRow("imported, yes") << true << true;
    QTest::newRow("imported, no") << true << false;
}

// For a stored or imported athlete the duplicate is a question. An import asks it while opening, a
// stored athlete when saving. Yes keeps the athlete stored first; No leaves the file as it is.
void TestSportlerEdit::storedOrImportedDuplicateIsMerged()
{
    QFETCH(bool, imported);
    QFETCH(bool, yes);

    const int first = SheetFixture::addSportler(*file.db, zeta, QStringLiteral("Anna"), QStringLiteral("Meier"), 2,
        noonUtc(2001, 1, 5), QStringLiteral("10000000001"), QStringLiteral("GER"));
    QVERIFY(first > 0);
    // Queued before the editor is opened, because openImport() already shows the question.
    LumoPrompt::instance().pushAnswer(yes ? QMessageBox::Yes : QMessageBox::No);

    if (imported) {
        Sportler_t record = validRecord(zeta);
        toUtf8Buffer(record.Vorname, QStringLiteral("aNNa"), int(sizeof record.Vorname));
        toUtf8Buffer(record.Nachname, QStringLiteral("MEIER"), int(sizeof record.Nachname));
        SportlerEdit::openImport(file.db, &record);
        QCOMPARE(LumoPrompt::instance().shown().size(), 1);
        // Only the text tells the merge question from the blocking message of
        // typedDuplicateIsBlocked(), as the number of boxes is one in both.
        QVERIFY(LumoPrompt::instance().shown().at(0).text.contains(QStringLiteral("zusammengeführt")));
        // Yes hands the stored athlete back to the import; nothing new is stored either way.
        QCOMPARE(record.ID, yes ? first : 0);
        // The imported "aNNa" is replaced by the stored spelling, so the caller gets the whole
        // record back and not only its ID.
        if (yes)
            QCOMPARE(QString::fromUtf8(record.Vorname), QStringLiteral("Anna"));
        QCOMPARE(file.count("sportler"), 1);
        return;
    }

    // The second athlete differs only in letter case and rides in an entry that must follow the merge.
    const int second = SheetFixture::addSportler(*file.db, zeta, QStringLiteral("ANNA"), QStringLiteral("meier"), 2,
        noonUtc(2001, 1, 5), QStringLiteral("10000000002"), QStringLiteral("GER"));
    // An entry with the second athlete in slot 0, which is column s0 of the starter table read
    // back below.
    Starter_t entry = SheetFixture::starter(1, 1, 2);
    entry.Verein = zeta;
    SheetFixture::setRider(entry, 0, second);
    const int entryID = file.db->insertStarter(&entry);
    // The merge must keep the lower ID, so this order is a precondition of the comparisons that
    // follow.
    QVERIFY(second > first && entryID > 0);

    SportlerEdit* editor = SportlerEdit::open(file.db, nullptr, second, false, 0);
    // Declining the merge also cancels the save, so save() returns false and both athletes remain.
    QCOMPARE(editor->save(), yes);
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);
    QVERIFY(LumoPrompt::instance().shown().at(0).text.contains(QStringLiteral("zusammengeführt")));
    const QString entryRider = RawSqlite::value(
        file.path, QByteArray("SELECT s0 FROM starter WHERE ID = " + QByteArray::number(entryID)).constData());
    QCOMPARE(file.count("sportler"), yes ? 1 : 2);
    // After Yes the entry must name the first athlete; otherwise it would point to an ID that the
    // merge has deleted.
    QCOMPARE(entryRider, QString::number(yes ? first : second));
    // The editor goes on with the surviving athlete, freshly loaded, so closing it would ask
    // nothing.
    if (yes) {
        QCOMPARE(storedValue(first, "Vorname"), QStringLiteral("Anna"));
        QCOMPARE(editor->record().ID, first);
        QVERIFY(!editor->isModified());
    }
}

// The same name in both records, but one is in Alpha and the other in Zeta: the club is part of
// what makes a duplicate.
void TestSportlerEdit::sameNameInAnotherClubIsNoDuplicate()
{
    SheetFixture::addSportler(*file.db, alpha, QStringLiteral("Lena"), QStringLiteral("Berg"), 2, 2001,
        QStringLiteral("10000000001"), QStringLiteral("GER"));
    Sportler_t record = validRecord(zeta);
    SportlerEdit* editor = SportlerEdit::openImport(file.db, &record);
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
    QVERIFY(editor->save());
    // The save writes the new ID into the caller's record, which is how an import learns which
    // athlete was stored.
    QVERIFY(record.ID > 0);
    QCOMPARE(file.count("sportler"), 2);
}

void TestSportlerEdit::newAthleteHasNoDateAndNoClub()
{
    SportlerEdit* editor = SportlerEdit::open(file.db, nullptr, 0, false, 0);
    auto* date = editor->findChild<QDateEdit*>(QStringLiteral("geboren"));
    // A QDateEdit always holds some date, so one fixed date stands for "none". It is shown as
    // blanks and stored as 0.
    QCOMPARE(date->date(), SportlerEdit::noDate());
    QCOMPARE(date->text().trimmed(), QString());
    QCOMPARE(editor->findChild<VereinSelector*>(QStringLiteral("verein"))->currentIndex(), -1);
    QCOMPARE(editor->record().Jahrgang, 0);
    QCOMPARE(editor->record().Verein, 0);
    QVERIFY(!editor->isModified());
    // Unmodified does not mean valid: an empty athlete raises no question on closing but cannot
    // pass the check.
    QVERIFY(!editor->check());
    QVERIFY(editor->checkText().contains(QStringLiteral("keinen gültigen Jahrgang")));
    QVERIFY(editor->checkText().contains(QStringLiteral("MUSS einem Verein zugeordnet")));

    // Entering a date stores noon UTC of that day; going back to the empty value clears it.
    date->setDate(QDate(2004, 7, 1));
    QCOMPARE(editor->record().Jahrgang, noonUtc(2004, 7, 1));
    date->setDate(SportlerEdit::noDate());
    QCOMPARE(editor->record().Jahrgang, 0);
}

void TestSportlerEdit::typedBirthDate_data()
{
    // The arrow key may step the date before the first digit arrives; the typed date must still
    // win.
    QTest::addColumn<bool>("arrowFirst"); // an arrow key before typing
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");

    QTest::newRow("with separators") << false << "12.05.2012" << QDate(2012, 5, 12);
    // Eight digits without points have to be split as two, two and four.
    QTest::newRow("digits only") << false << "12052012" << QDate(2012, 5, 12);
    QTest::newRow("one-digit day and month") << false << "1.5.2012" << QDate(2012, 5, 1);
    QTest::newRow("after an arrow key") << true << "12.05.2012" << QDate(2012, 5, 12);
}

// Typed into the empty field of a new athlete, as a user types a birth date.
void TestSportlerEdit::typedBirthDate()
{
    QFETCH(bool, arrowFirst);
    QFETCH(QString, typed);
    QFETCH(QDate, date);

    SportlerEdit* editor = SportlerEdit::open(file.db, nullptr, 0, false, 0);
    // The window has to be on the screen before the field can take the focus for typing.
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    auto* field = editor->findChild<QDateEdit*>(QStringLiteral("geboren"));
    field->setFocus();
    if (arrowFirst)
        QTest::keyClick(field, Qt::Key_Up);
    QTest::keyClicks(field, typed);
    // Leaving the field ends the input, so an incomplete form is settled now: "1.5.2012" then
    // shows as 01.05.2012.
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(field->date(), date);
    QCOMPARE(field->text(), date.toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(editor->record().Jahrgang, noonUtc(date.year(), date.month(), date.day()));
}

void TestSportlerEdit::storedBirthYearSurvivesAnotherEdit_data()
{
    QTest::addColumn<int>("jahrgang");
    QTest::addColumn<QDate>("shown");

    // The field can also hold a bare year. Read as seconds, 1995 would be about half an hour into
    // 1 January 1970, so it must be recognised as a year and shown as 1 January 1995.
    QTest::newRow("plain year") << 1995 << QDate(1995, 1, 1);
    // Written by another program at 08:00 UTC, not at noon.
    QTest::newRow("morning time") << noonUtc(1995, 5, 5) - 4 * 3600 << QDate(1995, 5, 5);
}

// Only the telephone number is edited, so the birth value must be written back exactly. Converting
// the displayed date again would turn 1995 into 788961600 and move the 08:00 value to noon.
void TestSportlerEdit::storedBirthYearSurvivesAnotherEdit()
{
    QFETCH(int, jahrgang);
    QFETCH(QDate, shown);

    const int id = SheetFixture::addSportler(*file.db, zeta, QStringLiteral("Lena"), QStringLiteral("Berg"), 2,
        jahrgang, QStringLiteral("10000000001"), QStringLiteral("GER"));
    SportlerEdit* editor = SportlerEdit::open(file.db, nullptr, id, false, 0);
    QCOMPARE(editor->findChild<QDateEdit*>(QStringLiteral("geboren"))->date(), shown);
    QVERIFY(!editor->isModified());
    editor->findChild<QLineEdit*>(QStringLiteral("tel"))->setText(QStringLiteral("0711 123"));
    QVERIFY(editor->isModified());
    QVERIFY(editor->save());
    QCOMPARE(storedValue(id, "Jahrgang"), QString::number(jahrgang));
    QCOMPARE(storedValue(id, "Tel"), QStringLiteral("0711 123"));
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
}

// Uses values that a form could easily alter while loading: a double blank in the name, a bare
// year, and an empty licence and nation. Any such tidying would make the record look modified and
// bring up the question on closing.
void TestSportlerEdit::unchangedRecordClosesWithoutQuestion()
{
    const int id = SheetFixture::addSportler(
        *file.db, zeta, QStringLiteral("Lena  Marie"), QStringLiteral("Berg"), 2, 1995, QString(), QString());
    QPointer<SportlerEdit> editor = SportlerEdit::open(file.db, nullptr, id, false, 0);
    QVERIFY(!editor->isModified());
    editor->close();
    // The deletion comes only after close() has returned, through the event loop, so the test
    // waits for it.
    QTRY_VERIFY(editor.isNull());
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
}

void TestSportlerEdit::clubAddedElsewhereKeepsTheAthletesClub()
{
    const int id = SheetFixture::addSportler(*file.db, zeta, QStringLiteral("Lena"), QStringLiteral("Berg"), 2,
        noonUtc(2001, 1, 1), QStringLiteral("10000000001"), QStringLiteral("GER"));
    SportlerEdit* editor = SportlerEdit::open(file.db, nullptr, id, false, 0);
    auto* selector = editor->findChild<VereinSelector*>(QStringLiteral("verein"));
    QCOMPARE(selector->currentText(), QStringLiteral("Zeta"));
    // Attached after loading, so it counts only signals caused by the changes to the club table.
    QSignalSpy reported(selector, &VereinSelector::vereinSelected);

    // "AAA" sorts before both clubs, and "Alpha" renamed to "Zz" moves behind Zeta.
    QVERIFY(SheetFixture::addVerein(*file.db, QStringLiteral("AAA")) > 0);
    Verein_t renamed;
    QVERIFY(file.db->getVereinByID(&renamed, alpha));
    toUtf8Buffer(renamed.Name, QStringLiteral("Zz"), int(sizeof renamed.Name));
    QVERIFY(file.db->updateVerein(&renamed));

    // The position of Zeta in the sorted list changes from 1 to 2 with "AAA" and back to 1 with
    // the renaming. The selector must hold on to the ID, or the athlete would silently change
    // clubs.
    QCOMPARE(selector->currentText(), QStringLiteral("Zeta"));
    QCOMPARE(editor->record().Verein, zeta);
    QVERIFY(reported.isEmpty());
    QVERIFY(!editor->isModified());
}

void TestSportlerEdit::choosingAClubFillsAnEmptyNation()
{
    const int id = SheetFixture::addSportler(*file.db, alpha, QStringLiteral("Lena"), QStringLiteral("Berg"), 2,
        noonUtc(2001, 1, 1), QStringLiteral("10000000001"), QString());
    SportlerEdit* editor = SportlerEdit::open(file.db, nullptr, id, false, 0);
    // Loading leaves the nation empty; only a choice made by the user may fill it.
    QCOMPARE(QByteArray(editor->record().Nation), QByteArray());
    auto* selector = editor->findChild<VereinSelector*>(QStringLiteral("verein"));
    const int zetaIndex = selector->indexOfID(zeta);
    selector->setCurrentIndex(zetaIndex);
    // setCurrentIndex() does not emit activated(), which QComboBox sends for a user's choice.
    // Emitting it by hand imitates that choice.
    emit selector->activated(zetaIndex);
    QCOMPARE(editor->record().Verein, zeta);
    QCOMPARE(QByteArray(editor->record().Nation), QByteArray("AUT"));
    QCOMPARE(editor->findChild<NationSelector*>(QStringLiteral("nation"))->currentText(), QStringLiteral("AUT"));
}

// A copy has ID 0, a marked last name and no first name. It counts as modified from the start,
// because nothing of it is stored yet.
void TestSportlerEdit::copyStartsModified()
{
    const int id = SheetFixture::addSportler(*file.db, zeta, QStringLiteral("Lena"), QStringLiteral("Berg"), 2,
        noonUtc(2001, 1, 1), QStringLiteral("10000000001"), QStringLiteral("GER"));
    QPointer<SportlerEdit> copy = SportlerEdit::open(file.db, nullptr, id, true, 0);
    QCOMPARE(copy->record().ID, 0);
    QCOMPARE(QString::fromUtf8(copy->record().Nachname), QStringLiteral("Kopie: Berg"));
    QCOMPARE(QByteArray(copy->record().Vorname), QByteArray());
    QCOMPARE(copy->findChild<QLineEdit*>(QStringLiteral("nachname"))->text(), QStringLiteral("Kopie: Berg"));
    QVERIFY(copy->isModified());
    // Queued before close(), which asks at once. Abort must keep the editor, so the pointer is
    // still set afterwards.
    LumoPrompt::instance().pushAnswer(QMessageBox::Abort);
    copy->close();
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);
    QVERIFY(!copy.isNull());
}

// The same athlete must not be open in two editors whose saves would overwrite each other. A copy
// is a new record and therefore gets an editor of its own.
void TestSportlerEdit::openRaisesTheOpenEditor()
{
    const int id = SheetFixture::addSportler(*file.db, zeta, QStringLiteral("Lena"), QStringLiteral("Berg"), 2,
        noonUtc(2001, 1, 1), QStringLiteral("10000000001"), QStringLiteral("GER"));
    SportlerEdit* first = SportlerEdit::open(file.db, nullptr, id, false, 0);
    QCOMPARE(SportlerEdit::open(file.db, nullptr, id, false, 0), first);
    QVERIFY(SportlerEdit::open(file.db, nullptr, id, true, 0) != first);
}

void TestSportlerEdit::swapTwiceRestores()
{
    const int id = SheetFixture::addSportler(*file.db, zeta, QStringLiteral("Lena"), QStringLiteral("Berg"), 2,
        noonUtc(2001, 1, 1), QStringLiteral("10000000001"), QStringLiteral("GER"));
    SportlerEdit* editor = SportlerEdit::open(file.db, nullptr, id, false, 0);
    editor->swapNames();
    QCOMPARE(QByteArray(editor->record().Vorname), QByteArray("Berg"));
    QCOMPARE(QByteArray(editor->record().Nachname), QByteArray("Lena"));
    editor->swapNames();
    QCOMPARE(editor->findChild<QLineEdit*>(QStringLiteral("vorname"))->text(), QStringLiteral("Lena"));
    // Modified is a matter of content: once the names are back in place, the two changes on the
    // way no longer count.
    QVERIFY(!editor->isModified());
}

void TestSportlerEdit::windowPicture()
{
    // The licence is one digit short of the eleven that the check asks for.
    const int id = SheetFixture::addSportler(*file.db, zeta, QStringLiteral("Lena"), QStringLiteral("Berg"), 2,
        noonUtc(2001, 3, 14), QStringLiteral("1001234567"), QStringLiteral("GER"));
    SportlerEdit* editor = SportlerEdit::open(file.db, nullptr, id, false, 0);
    QCoreApplication::processEvents();
    // The licence of ten digits shows red.
    auto* lizenz = editor->findChild<QLineEdit*>(QStringLiteral("lizenz"));
    QCOMPARE(lizenz->palette().color(lizenz->foregroundRole()), QColor(Qt::red));
    const QString path = QStringLiteral(LUMO_BUILD_DIR "/tests/frame/sportleredit.png");
    QVERIFY(editor->grab().save(path));
}

// The include below brings in the generated meta-object code, needed here because the Q_OBJECT
// class is defined in a .cpp file and not in a header.
QTEST_MAIN(TestSportlerEdit)
#include "tst_sportleredit.moc"
