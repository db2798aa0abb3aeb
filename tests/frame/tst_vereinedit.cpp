// The club editor, its two boxes and the club selector on a real entries file.
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/meldelistedb.h"
#include "frame/ansprechpartnerview.h"
#include "frame/lumolineedit.h"
#include "frame/nationselector.h"
#include "frame/vereinedit.h"
#include "frame/vereinselector.h"
#include "frame/vereinview.h"
#include "rawsqlite.h"
#include "sheetfixture.h"
#include "testdatabase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest/QtTest>

// Drives the club editor, the club view and the club selector through their child widgets, which
// are found by object name. Before each test function init() clears the list of shown prompts,
// opens an empty entries file and hands it to LumoProps; cleanup() deletes the editors a test left
// behind. Prompts run in test mode: an answer is queued before the call that asks, and the boxes
// shown are read afterwards. Many results are checked by plain SQL on the file itself, so they
// count only once they have been written.
class TestVereinEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void checkNameAndNation_data();
    void checkNameAndNation();
    void caseOnlyDuplicateIsRefusedAndEscaped();
    void nationHandDown_data();
    void nationHandDown();
    void nationHandDownReportsFailures();
    void trimmingFollowsTheFields();
    void unchangedClubClosesWithoutQuestion();
    void copyStartsWithKopie();
    void selectorFollowsTheClubNotTheIndex();
    void selectorOnEmptyTableReportsZero();
    void selectModeShowsTheChosenClub();
    void windowPicture();

private:
    // Goes to the file by its path and past file.db, so a value that only the database object knew
    // would not be found.
    QString stored(const char* sql) const { return RawSqlite::value(file.path, sql); }
    int addClub(const QString& name, const char* nation);

    TestDatabase<MeldeListeDB> file;
};

void TestVereinEdit::initTestCase()
{
    // Set before any editor opens, as a real message box would wait for a click and hang the run.
    LumoPrompt::instance().setTestMode(true);
}

void TestVereinEdit::init()
{
    LumoPrompt::instance().clearShown();
    QVERIFY(file.open(QStringLiteral("vereine")));
    // Repeated for each test, because the file is opened anew each time and LumoProps must not
    // keep pointing to the previous database.
    LumoProps::instance()->setDatabase(file.db);
}

void TestVereinEdit::cleanup()
{
    // Pointers first: an editor takes its pop-ups with it.
    QList<QPointer<QWidget>> editors;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<VereinEdit*>(widget))
            editors << widget;
    }
    // An editor that went away together with an earlier one has left a null QPointer, and deleting
    // null does nothing. With plain pointers it would be deleted twice.
    qDeleteAll(editors);
}

// Returns the ID of the new club, which the tests use to open, select or remove it. Each text is
// copied with the size of its field as the limit.
int TestVereinEdit::addClub(const QString& name, const char* nation)
{
    Verein_t club = Verein_t();
    toUtf8Buffer(club.Name, name, int(sizeof club.Name));
    toUtf8Buffer(club.Nation, QString::fromLatin1(nation), int(sizeof club.Nation));
    return file.db->insertVerein(&club);
}

void TestVereinEdit::checkNameAndNation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("nation");
    QTest::addColumn<QString>("message");

    // An empty message means that the club must be saved.
    QTest::newRow("valid") << "RV Musterstadt"
                           << "GER" << QString();
    QTest::newRow("name of one") << "R"
                                 << "GER"
                                 << "MUSS einen Namen haben";
    QTest::newRow("name of two") << "RV"
                                 << "GER" << QString();
    // Three blanks are longer than the minimum of two characters, yet count as no name: the length
    // is taken after trimming.
    QTest::newRow("blanks only") << "   "
                                 << "GER"
                                 << "MUSS einen Namen haben";
    QTest::newRow("nation of two") << "RV"
                                   << "DE" << QString();
    // The two blanks inside the message belong to it; the text is compared exactly, so a single
    // one would not match.
    QTest::newRow("no nation") << "RV"
                               << ""
                               << "MUSS eine Nationalität  haben";
}

void TestVereinEdit::checkNameAndNation()
{
    QFETCH(QString, name);
    QFETCH(QString, nation);
    QFETCH(QString, message);

    // ID 0 opens the editor for a new club.
    VereinEdit* editor = VereinEdit::open(file.db, nullptr, 0, false);
    editor->findChild<QLineEdit*>(QStringLiteral("name"))->setText(name);
    editor->findChild<NationSelector*>(QStringLiteral("nation"))->setEditText(nation);
    // The message decides all that follows: without one, save() succeeds and the table holds 1
    // row; with one, save() fails, the table stays empty and exactly one box is shown.
    QCOMPARE(editor->save(), message.isEmpty());
    QCOMPARE(file.count("vereine"), message.isEmpty() ? 1 : 0);
    if (!message.isEmpty()) {
        QCOMPARE(LumoPrompt::instance().shown().size(), 1);
        QVERIFY(LumoPrompt::instance().shown().at(0).text.contains(message));
    } else {
        // After saving, the editor's record carries the ID from the database and the input counts
        // as unchanged.
        QVERIFY(editor->record().ID > 0);
        QVERIFY(!editor->isModified());
    }
}

void TestVereinEdit::caseOnlyDuplicateIsRefusedAndEscaped()
{
    addClub(QStringLiteral("RV <b>Adler</b>"), "GER");
    VereinEdit* editor = VereinEdit::open(file.db, nullptr, 0, false);
    // Differs from the stored name in upper and lower case only, the tags included. The refusal
    // quotes the stored spelling, not the one typed.
    editor->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("rv <B>adler</B>"));
    editor->findChild<NationSelector*>(QStringLiteral("nation"))->setEditText(QStringLiteral("GER"));
    QVERIFY(!editor->save());
    QCOMPARE(file.count("vereine"), 1);
    const QString text = LumoPrompt::instance().shown().at(0).text;
    QVERIFY2(
        text.contains(QStringLiteral("Verein 'RV &lt;b&gt;Adler&lt;/b&gt;' existiert bereits!")), qPrintable(text));
    // Unescaped, the tag would be taken as formatting and vanish from the message.
    QVERIFY(!text.contains(QStringLiteral("<b>Adler")));
}

void TestVereinEdit::nationHandDown_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("expected");

    // The club itself becomes AUT with either answer; the expected value is that of its athletes.
    QTest::newRow("yes") << int(QMessageBox::Yes) << "AUT";
    QTest::newRow("no") << int(QMessageBox::No) << "GER";
}

void TestVereinEdit::nationHandDown()
{
    QFETCH(int, answer);
    QFETCH(QString, expected);

    const int club = addClub(QStringLiteral("RV Adler"), "GER");
    const int other = addClub(QStringLiteral("RV Falke"), "GER");
    for (const char* name : { "Anna", "Berta", "Clara" })
        SheetFixture::addSportler(*file.db, club, QString::fromLatin1(name), QStringLiteral("Meier"), 2, 2001,
            QString(), QStringLiteral("GER"));
    // Dora belongs to the other club and has to stay GER even after "yes", which shows that the
    // change is limited to the edited club.
    SheetFixture::addSportler(
        *file.db, other, QStringLiteral("Dora"), QStringLiteral("Meier"), 2, 2001, QString(), QStringLiteral("GER"));

    VereinEdit* editor = VereinEdit::open(file.db, nullptr, club, false);
    editor->findChild<NationSelector*>(QStringLiteral("nation"))->setEditText(QStringLiteral("AUT"));
    // The question comes up inside save(), so its answer has to be waiting beforehand.
    LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));
    QVERIFY(editor->save());
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);
    QVERIFY(LumoPrompt::instance().shown().at(0).text.contains(QStringLiteral("Nationalität geändert")));
    QCOMPARE(stored("SELECT Nation FROM vereine WHERE Name = 'RV Adler';"), QStringLiteral("AUT"));
    const QList<QStringList> rows
        = RawSqlite::rows(file.path, "SELECT Vorname, Nation FROM sportler ORDER BY Vorname;");
    // With "yes" the rows are Anna, Berta and Clara at AUT and Dora at GER; with "no" all four
    // stay at GER.
    QCOMPARE(rows.size(), 4);
    for (const QStringList& row : rows)
        QCOMPARE(row.at(1), row.at(0) == QLatin1String("Dora") ? QStringLiteral("GER") : expected);

    // A new club has no athletes to ask about.
    LumoPrompt::instance().clearShown();
    VereinEdit* fresh = VereinEdit::open(file.db, nullptr, 0, false);
    fresh->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("RV Neu"));
    fresh->findChild<NationSelector*>(QStringLiteral("nation"))->setEditText(QStringLiteral("SUI"));
    QVERIFY(fresh->save());
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
}

void TestVereinEdit::nationHandDownReportsFailures()
{
    const int club = addClub(QStringLiteral("RV Adler"), "GER");
    SheetFixture::addSportler(
        *file.db, club, QStringLiteral("Anna"), QStringLiteral("Meier"), 2, 2001, QString(), QStringLiteral("GER"));
    SheetFixture::addSportler(
        *file.db, club, QStringLiteral("Berta"), QStringLiteral("Meier"), 2, 2001, QString(), QStringLiteral("GER"));
    // A trigger of the file refuses to write Berta again.
    QVERIFY(RawSqlite::exec(file.path,
        "CREATE TRIGGER keep BEFORE INSERT ON sportler WHEN NEW.Vorname = 'Berta' "
        "BEGIN SELECT RAISE(ABORT, 'gesperrt <x>'); END;"));

    VereinEdit* editor = VereinEdit::open(file.db, nullptr, club, false);
    editor->findChild<NationSelector*>(QStringLiteral("nation"))->setEditText(QStringLiteral("AUT"));
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    // The club's own row is written, so save() succeeds even though an athlete could not be
    // changed.
    QVERIFY(editor->save());
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    // The first box is the question about the athletes, the second the warning. It counts one
    // failure, as Anna was written and only Berta refused.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(1).kind, QStringLiteral("warn"));
    QVERIFY2(shown.at(1).text.contains(QStringLiteral("Bei 1 Sportler")), qPrintable(shown.at(1).text));
    // The reason given by the database is escaped as well, since it may contain anything.
    QVERIFY(shown.at(1).text.contains(QStringLiteral("&lt;x&gt;")));
    QCOMPARE(stored("SELECT Nation FROM vereine;"), QStringLiteral("AUT"));
    QCOMPARE(stored("SELECT Nation FROM sportler WHERE Vorname = 'Anna';"), QStringLiteral("AUT"));
    QCOMPARE(stored("SELECT Nation FROM sportler WHERE Vorname = 'Berta';"), QStringLiteral("GER"));
}

// Fields differ in how they treat blanks. Name and Fachwart lose the outer ones and shrink inner
// runs to one, so "  Hans   Meier " is stored as "Hans Meier". Verband loses its outer blanks,
// while PLZ, Ort and Email are stored as typed.
void TestVereinEdit::trimmingFollowsTheFields()
{
    VereinEdit* editor = VereinEdit::open(file.db, nullptr, 0, false);
    editor->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("  RV   Adler "));
    editor->findChild<NationSelector*>(QStringLiteral("nation"))->setEditText(QStringLiteral("GER"));
    editor->findChild<LumoLineEdit*>(QStringLiteral("verband"))->setText(QStringLiteral(" BDR "));
    editor->findChild<LumoLineEdit*>(QStringLiteral("fachwart"))->setText(QStringLiteral("  Hans   Meier "));
    editor->findChild<LumoLineEdit*>(QStringLiteral("plz"))->setText(QStringLiteral(" 12345 "));
    editor->findChild<LumoLineEdit*>(QStringLiteral("ort"))->setText(QStringLiteral(" Musterstadt"));
    editor->findChild<LumoLineEdit*>(QStringLiteral("email"))->setText(QStringLiteral("a@b.de "));
    QVERIFY(editor->save());
    const QList<QStringList> rows
        = RawSqlite::rows(file.path, "SELECT Name, Verband, Fachwart, PLZ, Ort, Email FROM vereine;");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0), QStringList({ "RV Adler", "BDR", "Hans Meier", " 12345 ", " Musterstadt", "a@b.de " }));
    // The limit is 9 characters, so " 12345 " with its 7 fits and is not cut.
    QCOMPARE(editor->findChild<LumoLineEdit*>(QStringLiteral("plz"))->maxLength(), 9);
}

void TestVereinEdit::unchangedClubClosesWithoutQuestion()
{
    // Stored with blanks that an input would remove: showing them must not count as a change.
    Verein_t club = Verein_t();
    toUtf8Buffer(club.Name, QStringLiteral("RV  Adler"), int(sizeof club.Name));
    toUtf8Buffer(club.Fachwart, QStringLiteral(" Hans"), int(sizeof club.Fachwart));
    toUtf8Buffer(club.Nation, QStringLiteral("GER"), int(sizeof club.Nation));
    // Inserted directly and not through the editor, whose fields would have removed the blanks
    // before saving.
    const int id = file.db->insertVerein(&club);
    QPointer<VereinEdit> editor = VereinEdit::open(file.db, nullptr, id, false);
    QCOMPARE(editor->findChild<QLineEdit*>(QStringLiteral("name"))->text(), QStringLiteral("RV  Adler"));
    QVERIFY(!editor->isModified());
    editor->close();
    // The closed editor is deleted from the event loop, so the check has to wait until the
    // QPointer turns null.
    QTRY_VERIFY(editor.isNull());
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
}

void TestVereinEdit::copyStartsWithKopie()
{
    const int id = addClub(QStringLiteral("RV Adler"), "GER");
    VereinEdit* copy = VereinEdit::open(file.db, nullptr, id, true);
    // ID 0 makes the copy a new club, so saving it cannot overwrite the original. The prefix keeps
    // its name from being refused as a duplicate.
    QCOMPARE(copy->record().ID, 0);
    QCOMPARE(QString::fromUtf8(copy->record().Name), QStringLiteral("Kopie: RV Adler"));
    // Modified from the start, although nothing has been typed: the copy is not stored yet.
    QVERIFY(copy->isModified());
    // Opening the same club twice gives the same editor, so two windows cannot edit one record
    // side by side.
    QCOMPARE(VereinEdit::open(file.db, nullptr, id, false), VereinEdit::open(file.db, nullptr, id, false));
}

void TestVereinEdit::selectorFollowsTheClubNotTheIndex()
{
    const int adler = addClub(QStringLiteral("Adler"), "GER");
    const int zeta = addClub(QStringLiteral("Zeta"), "GER");
    VereinSelector selector(nullptr, file.db);
    QSignalSpy reported(&selector, &VereinSelector::vereinSelected);
    selector.selectID(zeta);
    QCOMPARE(reported.size(), 1);
    // takeFirst() also empties the spy, so the later checks count new signals only.
    QCOMPARE(reported.takeFirst().at(0).toInt(), zeta);

    // Added and renamed elsewhere: the list moves, the club stays and nothing is reported.
    addClub(QStringLiteral("AAA"), "GER");
    Verein_t renamed;
    QVERIFY(file.db->getVereinByID(&renamed, adler));
    toUtf8Buffer(renamed.Name, QStringLiteral("Zz"), int(sizeof renamed.Name));
    QVERIFY(file.db->updateVerein(&renamed));
    // By name the clubs were Adler, Zeta; with AAA added Zeta moves from index 1 to 2, and with
    // Adler renamed to Zz it is back at 1. A selector that kept the index would pass through the
    // wrong club.
    QCOMPARE(selector.count(), 3);
    QCOMPARE(selector.currentText(), QStringLiteral("Zeta"));
    QCOMPARE(selector.currentVerein()->ID, zeta);
    QVERIFY(reported.isEmpty());

    // The chosen club gone: nothing is shown and 0 is reported.
    QVERIFY(file.db->removeVerein(zeta));
    // No neighbour takes the place of the removed club: two others are left, but neither is chosen
    // unasked.
    QCOMPARE(selector.currentIndex(), -1);
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.takeFirst().at(0).toInt(), 0);

    // An ID no club has, on a selector that shows none: the first club.
    selector.selectID(4711);
    QCOMPARE(selector.currentText(), QStringLiteral("AAA"));
    QCOMPARE(reported.size(), 1);
}

void TestVereinEdit::selectorOnEmptyTableReportsZero()
{
    VereinSelector selector(nullptr, file.db);
    QSignalSpy reported(&selector, &VereinSelector::vereinSelected);
    selector.selectID(3);
    // Even with nothing to choose, selectID() sends one signal, so a listener learns that there is
    // no club.
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.at(0).at(0).toInt(), 0);
    QVERIFY(!selector.currentVerein());
}

void TestVereinEdit::selectModeShowsTheChosenClub()
{
    Verein_t club = Verein_t();
    toUtf8Buffer(club.Name, QStringLiteral("Adler"), int(sizeof club.Name));
    toUtf8Buffer(club.Verband, QStringLiteral("BDR"), int(sizeof club.Verband));
    toUtf8Buffer(club.Nummer, QStringLiteral("0815"), int(sizeof club.Nummer));
    const int adler = file.db->insertVerein(&club);
    const int zeta = addClub(QStringLiteral("Zeta"), "GER");
    // The default club decides where the view starts: Zeta, although Adler comes first by name.
    QVERIFY(setDefaultClub(zeta));

    // The view writes the chosen club into this record through the pointer. Declared before the
    // view, it is destroyed after it.
    Verein_t record = Verein_t();
    VereinView view(nullptr, file.db, &record, true);
    QSignalSpy single(&view, &VereinView::singleVerein);
    QCOMPARE(record.ID, zeta);
    auto* selector = view.findChild<VereinSelector*>(QStringLiteral("verein"));
    const int adlerIndex = selector->indexOfID(adler);
    selector->setCurrentIndex(adlerIndex);
    // QComboBox sends activated() only when a user chooses an entry, not on setCurrentIndex(), so
    // the test sends it itself.
    emit selector->activated(adlerIndex);
    QCOMPARE(record.ID, adler);
    QCOMPARE(view.findChild<LumoLineEdit*>(QStringLiteral("verband"))->text(), QStringLiteral("BDR"));
    // While choosing, the club's fields only show their values and cannot be edited.
    QVERIFY(view.findChild<LumoLineEdit*>(QStringLiteral("nummer"))->isReadOnly());
    // Ticking the box reports the ID of the club chosen at that moment, here Adler and not the
    // default club.
    view.findChild<QCheckBox*>(QStringLiteral("single"))->setChecked(true);
    QCOMPARE(single.size(), 1);
    QCOMPARE(single.at(0).at(0).toInt(), adler);
}

// Saves pictures of the editor and of the view in select mode, to be looked at. Nothing is
// compared; the test fails only if a picture cannot be written, for instance because the directory
// does not exist.
void TestVereinEdit::windowPicture()
{
    Verein_t club = Verein_t();
    toUtf8Buffer(club.Name, QStringLiteral("RV Adler Musterstadt"), int(sizeof club.Name));
    toUtf8Buffer(club.Nation, QStringLiteral("GER"), int(sizeof club.Nation));
    toUtf8Buffer(club.Verband, QStringLiteral("BDR"), int(sizeof club.Verband));
    toUtf8Buffer(club.Fachwart, QStringLiteral("Hans Meier"), int(sizeof club.Fachwart));
    toUtf8Buffer(club.PLZ, QStringLiteral("D-12345"), int(sizeof club.PLZ));
    toUtf8Buffer(club.Ort, QStringLiteral("Musterstadt"), int(sizeof club.Ort));
    toUtf8Buffer(club.Email, QStringLiteral("fachwart@rv-adler.de"), int(sizeof club.Email));
    const int id = file.db->insertVerein(&club);
    VereinEdit* editor = VereinEdit::open(file.db, nullptr, id, false);
    // Lets pending layout and paint events run, so that the picture shows the finished window.
    QCoreApplication::processEvents();
    QVERIFY(editor->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/vereinedit.png")));
    Verein_t record = Verein_t();
    VereinView view(nullptr, file.db, &record, true);
    // The view is never shown, so it has to be given its proper size before it is drawn.
    view.adjustSize();
    QVERIFY(view.grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/vereinview-select.png")));
}

QTEST_MAIN(TestVereinEdit)
#include "tst_vereinedit.moc"
