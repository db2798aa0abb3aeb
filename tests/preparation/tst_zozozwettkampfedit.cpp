// The competition definition dialog on a real office file: the refused close, what "Ok" stores
// (read back with plain SQL), the rule-book year question, execution mode and stored counts.
#include "preparation/wettkampfedit.h"
#include "preparation/zozozwettkampfedit.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/uciranking.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "frame/lumocombobox.h"
#include "frame/lumodbselector.h"

#include "rawsqlite.h"
#include "reglementfixture.h"
#include "testdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QtTest>

namespace {
// Takes the day from the program's LumoClock and not from QDate::currentDate(), so the dates given
// to competitions and rule books here hang on one clock.
QDate today()
{
    return LumoClock::instance().currentDateTime().date();
}
} // namespace

// Each test works on a database file that init() opens and on a dialog that makeDialog() builds
// and cleanup() deletes. Settings the dialog should start with must be stored before makeDialog(),
// and answers to its questions queued before the click that raises them.
class TestZozozWettkampfEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void uciList();
    void noCurrentCompetition();
    void newNameStoresEverything();
    void ruleBookYear_data();
    void ruleBookYear();
    void executionMode();
    void storedCounts_data();
    void storedCounts();
    void pastCompetitionOkAsksNothing();
    void failedSettingStoresNothing_data();
    void failedSettingStoresNothing();

private:
    int addCompetition(const QString& name, const QDate& date);
    // Reads through the file path with plain SQL and not through LumoProps, so a value counts only
    // once it has reached the file. The key goes into the statement as it stands and must hold no
    // quote.
    QString setting(const char* key) const
    {
        return RawSqlite::value(
            file.path, QByteArray("SELECT value FROM LumoProps WHERE key = '").append(key).append("';").constData());
    }
    // Gives the six settings in a fixed order: competition, areas, juries, qualification, hand
    // scoring, UCI ranking. The lists that tests compare with follow it, and a setting without a
    // row shows as an empty string.
    QStringList settings() const;
    ZozozWettkampfEdit* makeDialog(int execution, ReglementDB* rules = nullptr);
    QList<LumoPrompt::Shown> shown() const { return LumoPrompt::instance().shown(); }

    TestDatabase<VararazavIzidaDB> file;
    // Created without a parent, so nothing but cleanup() deletes it.
    ZozozWettkampfEdit* dialog = nullptr;
};

void TestZozozWettkampfEdit::initTestCase()
{
    // In test mode the prompts are recorded for shown() and take their answers from pushAnswer(),
    // so no message box waits for a user.
    LumoPrompt::instance().setTestMode(true);
}

void TestZozozWettkampfEdit::init()
{
    QVERIFY(file.open(QStringLiteral("office")));
    // setCurrentWettkampf(), setAreaCount() and the like take no database. They work through
    // LumoProps, which therefore has to point at this test's file first.
    LumoProps::instance()->setDatabase(file.db);
    // The record of prompts lives in a singleton and would otherwise carry over from the test
    // before.
    LumoPrompt::instance().clearShown();
}

void TestZozozWettkampfEdit::cleanup()
{
    delete dialog;
    // The pointer is reset because pastCompetitionOkAsksNothing() calls cleanup() itself and
    // QtTest runs it again afterwards; deleting a null pointer does nothing.
    dialog = nullptr;
}

int TestZozozWettkampfEdit::addCompetition(const QString& name, const QDate& date)
{
    WettkampfEintrag_t w;
    w.Name = name;
    w.Datum = date;
    w.Ort = QStringLiteral("Halle");
    w.Veranstalter = QStringLiteral("RV Halle");
    return file.db->insertWettkampf(&w);
}

QStringList TestZozozWettkampfEdit::settings() const
{
    QStringList out;
    for (const char* key : { "ZozozCurrentWettkampf", "ZozozAreaCount", "ZozozJuryCount", "ZozozQualiWettkampf",
             "ZozozIsHandwertung", "ZozozUciRanking" })
        out << setting(key);
    return out;
}

ZozozWettkampfEdit* TestZozozWettkampfEdit::makeDialog(int execution, ReglementDB* rules)
{
    // Overwrites the pointer without deleting an earlier dialog, so a test that needs a second one
    // must call cleanup() in between.
    dialog = new ZozozWettkampfEdit(nullptr, file.db, rules, execution);
    dialog->show();
    return dialog;
}

void TestZozozWettkampfEdit::uciList()
{
    // Stored before the dialog is built, which has to come up with this ID selected.
    QVERIFY(setUciRanking(3));
    makeDialog(0);
    QStringList texts;
    for (int i = 0; i < dialog->uciSelector()->comboBox()->count(); ++i)
        texts << dialog->uciSelector()->comboBox()->itemText(i);
    QCOMPARE(texts,
        QStringList({ "KEIN UCI-Ranking", "Kategorie B (CLB)", "Kategorie A (CLA)", "Nationale Meisterschaft (CN)",
            "Kontinentalmeisterschaft (CC)", "Weltmeisterschaft (CM)", "World Cup (WC)", "World Cup Finale (WCF)" }));
    QCOMPARE(dialog->uciSelector()->currentID(), 3);
    QVERIFY(!dialog->uciSelector()->comboBox()->isEditable());
    // IDs without a category of their own fall back to the text of the list's first entry.
    for (int outside : { -2, 7, 1000 })
        QCOMPARE(uciKategorieText(outside), QStringLiteral("KEIN UCI-Ranking"));
}

void TestZozozWettkampfEdit::noCurrentCompetition()
{
    // The file does hold a competition, but no setting names it as current. The dialog must
    // therefore start with ID 0 and not pick the stored one by itself.
    addCompetition(QStringLiteral("Gespeichert"), today());
    makeDialog(0);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Wettkampf"));
    QVERIFY(!dialog->cancelButton()->isEnabled());
    QCOMPARE(dialog->editor()->currentID(), 0);

    const QString refusal
        = QStringLiteral("Wettkampf <b>Name und Datum</b> müssen zwingend als erstes eingegeben werden!");
    // close() and the Escape key are two ways out of a dialog. Both must be refused, each with its
    // own message, which makes the two prompts counted below.
    QVERIFY(!dialog->close());
    QVERIFY(dialog->isVisible());
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(dialog->isVisible());
    QCOMPARE(shown().size(), 2);
    for (const LumoPrompt::Shown& s : shown()) {
        QCOMPARE(s.kind, QStringLiteral("inform"));
        QCOMPARE(s.text, refusal);
    }

    // Cleared so that the warning raised by "Ok" is counted alone.
    LumoPrompt::instance().clearShown();
    dialog->okButton()->click();
    QCOMPARE(shown().size(), 1);
    QCOMPARE(shown().at(0).kind, QStringLiteral("warn"));
    QVERIFY(shown().at(0).text.contains(QStringLiteral("Ein leerer Eintrag kann nicht gespeichert werden!")));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->result(), 0);
    // Six empty strings: the refused "Ok" has written none of the settings, not even defaults.
    QCOMPARE(settings(), QStringList({ QString(), QString(), QString(), QString(), QString(), QString() }));
}

void TestZozozWettkampfEdit::newNameStoresEverything()
{
    makeDialog(0);
    dialog->editor()->selector()->comboBox()->setEditText(QStringLiteral("Landesmeisterschaft"));
    dialog->editor()->placeField()->setText(QStringLiteral("Halle"));
    // The boxes list counts from 1, so index 2 is stored as "3" and index 0 as "1".
    dialog->areasBox()->setCurrentIndex(2);
    dialog->juriesBox()->setCurrentIndex(0);
    dialog->qualiBox()->setChecked(true);
    dialog->handwertungBox()->setChecked(true);
    dialog->uciSelector()->selectID(5);
    QVERIFY(dialog->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/preparation/zozozwettkampfedit.png")));
    dialog->okButton()->click();

    QVERIFY(shown().isEmpty());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(RawSqlite::rows(file.path, "SELECT ID, Name, Ort FROM wettkampf;"),
        QList<QStringList>({ { "1", "Landesmeisterschaft", "Halle" } }));
    // In the order of settings(): competition ID 1, the first in a new file, then 3 areas, 1 jury,
    // both check boxes on and UCI ID 5.
    QCOMPARE(settings(), QStringList({ "1", "3", "1", "1", "1", "5" }));
}

void TestZozozWettkampfEdit::ruleBookYear_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("years"); // the rule book's year after the competition's
    QTest::newRow("rule book of next year, no") << int(QMessageBox::No) << 1;
    QTest::newRow("rule book of next year, yes") << int(QMessageBox::Yes) << 1;
    // NoButton stands for a row in which no question may appear, so no answer is queued for it.
    QTest::newRow("rule book of the same year") << int(QMessageBox::NoButton) << 0;
}

void TestZozozWettkampfEdit::ruleBookYear()
{
    QFETCH(int, answer);
    QFETCH(int, years);
    const QString rulesPath = file.filePath(QStringLiteral("rules.ldb"));
    // The rule book is dated 1 January. With years = 1 that lies after today's competition and
    // raises the question; with years = 0 it is today at the latest, so the rule book already
    // applies.
    QVERIFY(
        ReglementFixture::sample().version(QStringLiteral("01.01.%1").arg(today().year() + years)).write(rulesPath));
    ReglementDB rules;
    QVERIFY(rules.open(rulesPath, true));
    const int id = addCompetition(QStringLiteral("Cup"), today());
    makeDialog(0, &rules);
    // No current competition is stored, so the dialog starts empty and the test has to select one.
    dialog->editor()->selectWettkampf(id);
    if (answer != QMessageBox::NoButton)
        LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));
    dialog->okButton()->click();

    if (years == 0) {
        QVERIFY(shown().isEmpty());
    } else {
        QCOMPARE(shown().size(), 1);
        QCOMPARE(shown().at(0).kind, QStringLiteral("ask"));
        QCOMPARE(shown().at(0).title, QStringLiteral("Wettkampf"));
        QCOMPARE(shown().at(0).text,
            QStringLiteral("Zum angegebenen Wettkampfdatum ist ihr <b>Reglement noch nicht gültig</b>!<br><br>Wollen "
                           "Sie trotzdem fortfahren?"));
    }
    // True for "Yes" and also for the row without a question. Only "No" keeps the dialog open and
    // the settings unwritten.
    const bool stored = answer != QMessageBox::No;
    QCOMPARE(dialog->isVisible(), !stored);
    QCOMPARE(setting("ZozozCurrentWettkampf"), stored ? QString::number(id) : QString());
    // Nobody touched the areas box and nothing was stored before, so an accepted dialog writes its
    // default of 2.
    QCOMPARE(setting("ZozozAreaCount"), stored ? QStringLiteral("2") : QString());
}

void TestZozozWettkampfEdit::executionMode()
{
    addCompetition(QStringLiteral("Anderer"), today());
    const int id = addCompetition(QStringLiteral("Cup"), today());
    // Both settings must be in the file before the dialog is built: the first decides which name
    // the list offers, the second which count the disabled box shows.
    QVERIFY(setCurrentWettkampf(id));
    QVERIFY(setAreaCount(3));
    makeDialog(1);
    QVERIFY(!dialog->areasBox()->isEnabled());
    QVERIFY(!dialog->juriesBox()->isEnabled());
    QCOMPARE(dialog->areasBox()->currentText(), QStringLiteral("3"));
    QVERIFY(dialog->cancelButton()->isEnabled());
    QComboBox* names = dialog->editor()->selector()->comboBox();
    QCOMPARE(names->count(), 1);
    QCOMPARE(names->itemText(0), QStringLiteral("Cup"));

    // In execution mode a typed name renames the current competition. Row 2 changes from "Cup" to
    // "Pokal" and no third row appears, while newNameStoresEverything() gets a new row the same
    // way.
    names->setEditText(QStringLiteral("Pokal"));
    dialog->uciSelector()->selectID(0);
    dialog->okButton()->click();
    QVERIFY(shown().isEmpty());
    QCOMPARE(RawSqlite::rows(file.path, "SELECT ID, Name FROM wettkampf ORDER BY ID;"),
        QList<QStringList>({ { "1", "Anderer" }, { "2", "Pokal" } }));
    // Competition 2 and the 3 areas stay as they were. The jury count was never stored and is
    // written as its default 2; the unchecked boxes and UCI ID 0 give the three zeros.
    QCOMPARE(settings(), QStringList({ "2", "3", "2", "0", "0", "0" }));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
}

void TestZozozWettkampfEdit::storedCounts_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("3") << "3"
                       << "3";
    QTest::newRow("1") << "1"
                       << "1";
    QTest::newRow("7 reads as 2") << "7"
                                  << "2";
    QTest::newRow("0 reads as 2") << "0"
                                  << "2";
}

void TestZozozWettkampfEdit::storedCounts()
{
    QFETCH(QString, stored);
    // This local variable hides the shown() method inside the test.
    QFETCH(QString, shown);
    // Plain SQL puts the text into the table past setAreaCount() and setJuryCount(), so even
    // values such as 7 and 0 get there. Both boxes must then show 2.
    const QByteArray sql = QByteArray("INSERT INTO LumoProps VALUES ('ZozozAreaCount', '")
                               .append(stored.toLatin1())
                               .append("'); INSERT INTO LumoProps VALUES ('ZozozJuryCount', '")
                               .append(stored.toLatin1())
                               .append("');");
    QVERIFY(RawSqlite::exec(file.path, sql.constData()));
    makeDialog(0);
    QCOMPARE(dialog->areasBox()->currentText(), shown);
    QCOMPARE(dialog->juriesBox()->currentText(), shown);
}

void TestZozozWettkampfEdit::pastCompetitionOkAsksNothing()
{
    // 400 days are more than a leap year's 366, so the date falls in an earlier calendar year
    // whatever today is.
    const QDate lastYear = today().addDays(-400);
    const int id = addCompetition(QStringLiteral("Vorjahr"), lastYear);
    QVERIFY(setCurrentWettkampf(id));
    for (int execution : { 0, 1 }) {
        makeDialog(execution);
        QCOMPARE(dialog->editor()->dateField()->date(), lastYear);
        dialog->okButton()->click();
        // The condition guards first(), which must not be called on an empty list: QVERIFY2
        // evaluates its message even when the check passes.
        QVERIFY2(shown().isEmpty(), qPrintable(shown().isEmpty() ? QString() : shown().first().text));
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // The column holds Unix seconds, which SQLite turns back into a day. The file has just
        // this one competition, so the query needs no WHERE.
        QCOMPARE(RawSqlite::value(file.path, "SELECT date(Datum, 'unixepoch') FROM wettkampf;"),
            lastYear.toString(Qt::ISODate));
        // Frees this round's dialog before makeDialog() overwrites the pointer.
        cleanup();
    }
}

void TestZozozWettkampfEdit::failedSettingStoresNothing_data()
{
    // The keys are the two ends of the settings() list. When the last one is refused, whatever was
    // written before it must be undone as well.
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("first setting") << QByteArray("ZozozCurrentWettkampf");
    QTest::newRow("last setting") << QByteArray("ZozozUciRanking");
}

// A setting the file refuses: none of the six is stored, the user is told once, and the dialog
// stays open showing what is stored.
void TestZozozWettkampfEdit::failedSettingStoresNothing()
{
    QFETCH(QByteArray, key);
    const int old = addCompetition(QStringLiteral("Alt"), today().addDays(-3));
    const int fresh = addCompetition(QStringLiteral("Neu"), today());
    // Has to run before the triggers exist, as they would refuse these values too. The two check
    // box settings stay unset, hence the empty strings in the list below.
    QVERIFY(setCurrentWettkampf(old) && setAreaCount(1) && setJuryCount(3) && setUciRanking(2));
    const QStringList before = settings();
    QCOMPARE(before, QStringList({ QString::number(old), "1", "3", "", "", "2" }));
    // One trigger for each statement, so the key is refused whether its row is new or already
    // there.
    for (const char* when : { "INSERT", "UPDATE" }) {
        // RAISE(ABORT) undoes just the failing statement and leaves a surrounding transaction
        // open, so the rollback is left to the program. The angle brackets in the message test
        // that it is escaped before it is shown as rich text.
        const QByteArray trigger = QByteArray("CREATE TRIGGER broken_") + when + " BEFORE " + when
            + " ON LumoProps WHEN NEW.key = '" + key + "' BEGIN SELECT RAISE(ABORT, 'Platte <voll>'); END;";
        QVERIFY(RawSqlite::exec(file.path, trigger.constData()));
    }
    makeDialog(0);
    // Every field gets a value other than the stored one, so a single setting slipping through
    // would show up in the comparison with `before`.
    dialog->editor()->selectWettkampf(fresh);
    dialog->areasBox()->setCurrentIndex(2);
    dialog->juriesBox()->setCurrentIndex(0);
    dialog->qualiBox()->setChecked(true);
    dialog->handwertungBox()->setChecked(true);
    dialog->uciSelector()->selectID(5);
    dialog->okButton()->click();

    QCOMPARE(settings(), before);
    // A transaction left open would hold back later writes to the file.
    QVERIFY(!file.db->inTransaction());
    QCOMPARE(shown().size(), 1);
    QCOMPARE(shown().at(0).kind, QStringLiteral("warn"));
    QCOMPARE(shown().at(0).text,
        QStringLiteral("Die Einstellungen konnten <b>nicht gespeichert</b> werden!<br><br>Platte &lt;voll&gt;"));
    QVERIFY(dialog->isVisible());
    // The fields go back from the refused input to the stored state: the old competition, 1 area,
    // 3 juries, no check marks and UCI ID 2.
    QCOMPARE(dialog->editor()->currentID(), old);
    QCOMPARE(dialog->areasBox()->currentText(), QStringLiteral("1"));
    QCOMPARE(dialog->juriesBox()->currentText(), QStringLiteral("3"));
    QVERIFY(!dialog->qualiBox()->isChecked());
    QVERIFY(!dialog->handwertungBox()->isChecked());
    QCOMPARE(dialog->uciSelector()->currentID(), 2);
    // Cancelling is possible here because a current competition is stored, unlike in
    // noCurrentCompetition().
    QVERIFY(dialog->cancelButton()->isEnabled());
    QVERIFY(dialog->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/preparation/zozozwettkampfedit-failed.png")));
}

QTEST_MAIN(TestZozozWettkampfEdit)
#include "tst_zozozwettkampfedit.moc"
