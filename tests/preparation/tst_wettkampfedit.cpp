// The competition editor on a real office file: the save and remove protocol through the prompt
// service, the rows read back with plain SQL, the calendar pick, and stored dates in the past.
#include "preparation/competitionsearch.h"
#include "preparation/mysave.h"
#include "preparation/wettkampfdialog.h"
#include "preparation/wettkampfedit.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/vararazavizidadb.h"
#include "frame/lumocombobox.h"
#include "frame/lumodbselector.h"

#include "rawsqlite.h"
#include "testdatabase.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QtTest>

namespace {

// Stands in for the web calendars: records what it was asked.
class FakeSearch : public CompetitionSearch
{
public:
    using CompetitionSearch::CompetitionSearch;
    void search(const QDate& from, const QDate& to, int mode) override
    {
        asked << QStringLiteral("%1..%2 mode %3").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)).arg(mode);
    }
    QStringList asked;
};

FakeSearch* lastSearch = nullptr;
int searchesMade = 0;

void registerFakeSearch()
{
    CompetitionSearch::setMaker([](QWidget* parent) {
        ++searchesMade;
        lastSearch = new FakeSearch(parent);
        return lastSearch;
    });
}

QDate today()
{
    return LumoClock::instance().currentDateTime().date();
}

} // namespace

class TestWettkampfEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newNameIsInsertedWithoutQuestion();
    void changedFieldsAsk_data();
    void changedFieldsAsk();
    void singleModeRenamesAtOnce();
    void removeRefusedWithResults();
    void calendarSearch();
    void calendarPick_data();
    void calendarPick();
    void pastCompetitionKeepsItsDate();
    void dialogKeepsTheChosenID();

private:
    int addCompetition(const QString& name, const QDate& date, const QString& place = QStringLiteral("Halle"),
        const QString& organiser = QStringLiteral("RV Halle"));
    QStringList rows() const;
    WettkampfEdit* makeEditor(bool single = false);
    QList<LumoPrompt::Shown> shown() const { return LumoPrompt::instance().shown(); }

    TestDatabase<VararazavIzidaDB> file;
    WettkampfEdit* editor = nullptr;
};

void TestWettkampfEdit::initTestCase()
{
    LumoPrompt::instance().setTestMode(true);
    registerFakeSearch();
}

void TestWettkampfEdit::init()
{
    QVERIFY(file.open(QStringLiteral("wettkampf")));
    LumoProps::instance()->setDatabase(file.db);
    LumoPrompt::instance().clearShown();
}

void TestWettkampfEdit::cleanup()
{
    delete editor;
    editor = nullptr;
}

int TestWettkampfEdit::addCompetition(
    const QString& name, const QDate& date, const QString& place, const QString& organiser)
{
    WettkampfEintrag_t w;
    w.Name = name;
    w.Datum = date;
    w.Ort = place;
    w.Veranstalter = organiser;
    return file.db->insertWettkampf(&w);
}

QStringList TestWettkampfEdit::rows() const
{
    QStringList out;
    const auto all = RawSqlite::rows(
        file.path, "SELECT ID, Name, Ort, Veranstalter, date(Datum, 'unixepoch') FROM wettkampf ORDER BY ID;");
    for (const QStringList& r : all)
        out << r.join('|');
    return out;
}

WettkampfEdit* TestWettkampfEdit::makeEditor(bool single)
{
    editor = new WettkampfEdit(nullptr, file.db, true, single);
    return editor;
}

void TestWettkampfEdit::newNameIsInsertedWithoutQuestion()
{
    addCompetition(QStringLiteral("Altes Turnier"), today());
    makeEditor();
    QCOMPARE(editor->currentID(), 0);
    QCOMPARE(editor->selector()->comboBox()->count(), 2);
    QCOMPARE(editor->dateField()->minimumDate(), today());
    editor->selector()->comboBox()->setEditText(QStringLiteral("  Neuer   Cup "));
    QTest::keyClicks(editor->placeField(), QStringLiteral(" Ober\t  Dorf ") + QString(40, QLatin1Char('x')));
    QCOMPARE(editor->placeField()->text().size(), 31);
    editor->placeField()->setText(QStringLiteral(" Ober\t  Dorf "));
    editor->organiserField()->setText(QStringLiteral("RSV   Ober"));
    editor->dateField()->setDate(today().addDays(10));
    editor->save();

    QVERIFY(shown().isEmpty());
    QCOMPARE(rows().last(),
        QStringLiteral("2|Neuer Cup|Ober Dorf|RSV Ober|%1").arg(today().addDays(10).toString(Qt::ISODate)));
    QCOMPARE(editor->currentID(), 2);
    QCOMPARE(editor->selector()->currentText(), QStringLiteral("Neuer Cup"));
}

void TestWettkampfEdit::changedFieldsAsk_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("choice"); // 0 überschreiben, 1 neu anlegen, 2 Cancel
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QStringList>("after");

    const QString day = today().addDays(5).toString(Qt::ISODate);
    const QString later = today().addDays(6).toString(Qt::ISODate);
    const QString stored = QStringLiteral("1|Cup|Halle|RV Halle|") + day;
    QTest::newRow("place, overwrite") << "place" << 0 << "der <b>Ort</b> wurde geändert<br>"
                                      << QStringList({ "1|Cup|Hof|RV Halle|" + day });
    QTest::newRow("organiser, new entry") << "organiser" << 1 << "der <b>Veranstalter</b> wurde geändert<br>"
                                          << QStringList({ stored, "2|Cup|Halle|RSV Hof|" + day });
    QTest::newRow("date, cancel") << "date" << 2 << "das <b>Datum</b> wurde geändert<br>" << QStringList({ stored });
    QTest::newRow("date, overwrite") << "date" << 0 << "das <b>Datum</b> wurde geändert<br>"
                                     << QStringList({ "1|Cup|Halle|RV Halle|" + later });
    QTest::newRow("all three") << "all" << 2
                               << "der <b>Ort</b> wurde geändert<br>der <b>Veranstalter</b> wurde geändert<br>das "
                                  "<b>Datum</b> wurde geändert<br>"
                               << QStringList({ stored });
}

void TestWettkampfEdit::changedFieldsAsk()
{
    QFETCH(QString, field);
    QFETCH(int, choice);
    QFETCH(QString, lines);
    QFETCH(QStringList, after);

    const int id = addCompetition(QStringLiteral("Cup"), today().addDays(5));
    makeEditor();
    editor->selectWettkampf(id);
    QCOMPARE(editor->placeField()->text(), QStringLiteral("Halle"));
    if (field == "place" || field == "all")
        editor->placeField()->setText(QStringLiteral("Hof"));
    if (field == "organiser" || field == "all")
        editor->organiserField()->setText(QStringLiteral("RSV Hof"));
    if (field == "date" || field == "all")
        editor->dateField()->setDate(today().addDays(6));
    LumoPrompt::instance().pushChoice(choice);
    editor->save();

    QCOMPARE(shown().size(), 1);
    QCOMPARE(shown().at(0).kind, QStringLiteral("choose"));
    QCOMPARE(shown().at(0).text, lines + QStringLiteral("<br><br>Was wollen Sie tun?"));
    QCOMPARE(shown().at(0).buttons, QStringList({ "überschreiben", "neu anlegen", "Cancel" }));
    QCOMPARE(rows(), after);
    QCOMPARE(editor->currentID(), choice == 1 ? 2 : 1);
}

void TestWettkampfEdit::singleModeRenamesAtOnce()
{
    addCompetition(QStringLiteral("Anderer"), today());
    const int id = addCompetition(QStringLiteral("Cup"), today());
    makeEditor(true);
    QCOMPARE(editor->selector()->comboBox()->count(), 0);
    editor->selectWettkampf(id);
    QCOMPARE(editor->selector()->comboBox()->count(), 1);
    QCOMPARE(editor->currentID(), id);

    // A changed field offers no new entry.
    editor->placeField()->setText(QStringLiteral("Hof"));
    editor->save();
    QCOMPARE(shown().size(), 1);
    QCOMPARE(shown().at(0).buttons, QStringList({ "überschreiben", "Cancel" }));
    QCOMPARE(rows().last(), QStringLiteral("2|Cup|Halle|RV Halle|") + today().toString(Qt::ISODate));

    // A changed name renames the competition without a question.
    LumoPrompt::instance().clearShown();
    editor->placeField()->setText(QStringLiteral("Halle"));
    editor->selector()->comboBox()->setEditText(QStringLiteral("Pokal"));
    editor->save();
    QVERIFY(shown().isEmpty());
    QCOMPARE(rows(),
        QStringList({ "1|Anderer|Halle|RV Halle|" + today().toString(Qt::ISODate),
            "2|Pokal|Halle|RV Halle|" + today().toString(Qt::ISODate) }));
    QCOMPARE(editor->currentID(), id);
    QCOMPARE(editor->selector()->comboBox()->count(), 1);
}

void TestWettkampfEdit::removeRefusedWithResults()
{
    const int kept = addCompetition(QStringLiteral("Mit Wertungen"), today());
    const int gone = addCompetition(QStringLiteral("Ohne"), today());
    Wertung_t w = Wertung_t();
    w.WbID = 1;
    w.WettID = kept;
    w.State = 4;
    QVERIFY(file.db->insertWertung(&w) > 0);
    makeEditor();

    editor->selectWettkampf(kept);
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    QPushButton* removeButton = editor->findChild<mysave*>()->findChildren<QPushButton*>().at(1);
    removeButton->click();
    QCOMPARE(shown().size(), 2);
    QCOMPARE(shown().at(0).text, QStringLiteral("<html>Are sure you want to delete 'Mit Wertungen'?</html>"));
    QCOMPARE(shown().at(1).kind, QStringLiteral("critical"));
    QCOMPARE(shown().at(1).text,
        QStringLiteral("Der Wettkampf kann nicht gelöscht werden, weil Wertungen zugeordnet sind!"));
    QCOMPARE(rows().size(), 2);
    QCOMPARE(editor->currentID(), kept);

    editor->selectWettkampf(gone);
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    removeButton->click();
    QCOMPARE(rows(), QStringList({ "1|Mit Wertungen|Halle|RV Halle|" + today().toString(Qt::ISODate) }));
    QCOMPARE(editor->currentID(), 0);
}

void TestWettkampfEdit::calendarSearch()
{
    CompetitionSearch::setMaker(CompetitionSearch::Maker());
    WettkampfEdit without(nullptr, file.db, false, false);
    QVERIFY(!without.searchButton()->isEnabled());
    registerFakeSearch();

    makeEditor();
    QVERIFY(editor->searchButton()->isEnabled());
    const int before = searchesMade;
    editor->dateField()->setDate(QDate(2031, 3, 1));
    editor->searchButton()->click();
    editor->dateField()->setDate(QDate(2031, 12, 31));
    editor->searchButton()->click();
    // One search per box, asked for the field's day and two days around it, announcements.
    QCOMPARE(searchesMade, before + 1);
    QCOMPARE(editor->search(), static_cast<CompetitionSearch*>(lastSearch));
    QCOMPARE(lastSearch->parent(), static_cast<QObject*>(editor));
    QCOMPARE(lastSearch->asked, QStringList({ "2031-02-27..2031-03-03 mode 0", "2031-12-29..2032-01-02 mode 0" }));
}

void TestWettkampfEdit::calendarPick_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("id");
    QTest::newRow("stored name") << "Cup" << 2;
    QTest::newRow("other case is another name") << "cup" << 0;
    QTest::newRow("new name") << "Neuer Cup" << 0;
}

void TestWettkampfEdit::calendarPick()
{
    QFETCH(QString, name);
    QFETCH(int, id);
    addCompetition(QStringLiteral("Anderer"), today());
    addCompetition(QStringLiteral("Cup"), today().addDays(3));
    const QStringList before = rows();
    makeEditor();
    editor->searchButton()->click();
    QVERIFY(lastSearch);

    Wettkampf_t picked;
    picked.Name = name;
    picked.Ort = QStringLiteral("Wien");
    picked.Datum = today().addDays(30);
    emit lastSearch->WettkampfSelected(picked);

    QCOMPARE(editor->currentID(), id);
    QCOMPARE(editor->selector()->currentText(), name);
    QCOMPARE(editor->placeField()->text(), QStringLiteral("Wien"));
    QCOMPARE(editor->organiserField()->text(), QString());
    QCOMPARE(editor->dateField()->date(), today().addDays(30));
    QCOMPARE(rows(), before);
    QVERIFY(shown().isEmpty());
}

void TestWettkampfEdit::pastCompetitionKeepsItsDate()
{
    const QDate lastYear = today().addDays(-400);
    const int id = addCompetition(QStringLiteral("Vorjahr"), lastYear);
    const int next = addCompetition(QStringLiteral("Nächstes"), today().addDays(4));
    const QStringList before = rows();
    for (bool single : { false, true }) {
        makeEditor(single);
        editor->selectWettkampf(id);
        QCOMPARE(editor->dateField()->date(), lastYear);
        QCOMPARE(editor->currentWettkampf().Datum, lastYear);
        editor->save();
        QVERIFY2(shown().isEmpty(), qPrintable(shown().isEmpty() ? QString() : shown().first().text));
        QCOMPARE(rows(), before);
        cleanup();
    }

    // Another competition, and a new one, start from today again.
    makeEditor();
    editor->selectWettkampf(id);
    editor->selectWettkampf(next);
    QCOMPARE(editor->dateField()->minimumDate(), today());
    editor->selector()->selectID(0);
    QCOMPARE(editor->dateField()->date(), today());
    QCOMPARE(editor->dateField()->minimumDate(), today());
    editor->dateField()->setDate(today().addDays(-1));
    QCOMPARE(editor->dateField()->date(), today());
}

void TestWettkampfEdit::dialogKeepsTheChosenID()
{
    WettkampfDialog dialog(nullptr, file.db);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Wettkampf Dialog"));
    dialog.editor()->selector()->comboBox()->setEditText(QStringLiteral("Im Dialog"));
    dialog.OK();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosenID(), 1);
    QCOMPARE(rows().size(), 1);
}

QTEST_MAIN(TestWettkampfEdit)
#include "tst_wettkampfedit.moc"
