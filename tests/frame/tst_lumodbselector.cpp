// The selector over a list the test owns: what it reports, and what it asks before handing a
// change to its owner.
#include "core/lumoprompt.h"
#include "frame/lumocombobox.h"
#include "frame/lumodbselector.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest/QtTest>

namespace {

// A list that owns its entries: with autoDelete on, clear() deletes them. The selector is only
// given a pointer to the list, so each test declares the list before the selector and thereby lets
// it live longer.
class EntryList : public QPtrList<LumoDBString*>
{
public:
    explicit EntryList(const QStringList& texts = QStringList())
    {
        setAutoDelete(true);
        set(texts);
    }

    // Entry i has ID 10 * (i + 1).
    void set(const QStringList& texts)
    {
        // Deletes the old entries, so a pointer to one of them is dead afterwards. Three texts get
        // the IDs 10, 20 and 30; 0 is never given, as it stands for an entry that is not stored.
        clear();
        for (int i = 0; i < texts.size(); ++i)
            append(new LumoDBString(texts.at(i), 10 * (i + 1)));
    }
};

QStringList items(const LumoDBSelector& selector)
{
    QStringList texts;
    for (int i = 0; i < selector.comboBox()->count(); ++i)
        texts << selector.comboBox()->itemText(i);
    return texts;
}

// Takes the first argument of emission i. The spy holds only the pointer, so the entry must still
// be in its list when it is read.
const LumoDBString* reported(const QSignalSpy& spy, int i)
{
    return spy.at(i).at(0).value<const LumoDBString*>();
}

} // namespace

class TestLumoDBSelector : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void withoutList();
    void refreshKeepsSelection_data();
    void refreshKeepsSelection();
    void selectFromOutside_data();
    void selectFromOutside();
    void reverseOrderReportsWhatIsShown();
    void reverseOrderKeepsTheEmptyEntry();
    void ownerWithoutInsertPolicy();
    void ownerErrorsAreEscaped();
};

void TestLumoDBSelector::initTestCase()
{
    // Must come before the first QSignalSpy on entrySelected, which can record the argument only
    // if its type is registered.
    qRegisterMetaType<const LumoDBString*>();
    LumoPrompt::instance().setTestMode(true);
}

void TestLumoDBSelector::init()
{
    // Several tests count the recorded prompts, so those of the test before must be gone.
    LumoPrompt::instance().clearShown();
}

void TestLumoDBSelector::withoutList()
{
    LumoDBSelector selector(nullptr, LumoDBSelector::SaveFlag | LumoDBSelector::RemoveFlag);
    QSignalSpy spy(&selector, &LumoDBSelector::entrySelected);
    selector.refresh();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(selector.comboBox()->count(), 0);
    QCOMPARE(selector.currentID(), 0);
    QVERIFY(!selector.currentEntry());
    QVERIFY(selector.currentEntryText().isEmpty());
    QVERIFY(selector.comboBox()->minimumWidth() >= 200);

    // Nothing to save or remove: the user is told, nothing is requested.
    QSignalSpy requests(&selector, &LumoDBSelector::removeCurrentEntry);
    // The order of these two calls is the order of the recorded prompts: 0 belongs to remove(), 1
    // to save().
    selector.remove();
    selector.save();
    QCOMPARE(requests.count(), 0);
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).text, QStringLiteral("Der Eintrag befindet sich noch nicht in der Datenbank"));
    QCOMPARE(shown.at(1).kind, QStringLiteral("warn"));
    QVERIFY(shown.at(1).text.contains(QStringLiteral("Ein leerer Eintrag kann nicht gespeichert werden!")));
}

void TestLumoDBSelector::refreshKeepsSelection_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("currentIndex");

    const QStringList abc { "Anna", "Berta", "Clara" };
    // The choice is kept by text, neither by position nor by ID: Clara moves from index 2 to 1 and
    // her ID from 30 to 20.
    QTest::newRow("kept by text") << abc << "Clara" << QStringList { "Berta", "Clara", "Dora" } << "Clara" << 1;
    QTest::newRow("gone: entry 0") << abc << "Berta" << QStringList { "Anna", "Clara" } << "Anna" << 0;
    QTest::newRow("case differs: entry 0") << abc << "Clara" << QStringList { "Anna", "clara" } << "Anna" << 0;
    QTest::newRow("list emptied") << abc << "Anna" << QStringList() << "" << -1;
}

void TestLumoDBSelector::refreshKeepsSelection()
{
    QFETCH(QStringList, before);
    QFETCH(QString, chosen);
    QFETCH(QStringList, after);
    QFETCH(QString, current);
    QFETCH(int, currentIndex);

    EntryList entries(before);
    LumoDBSelector selector;
    selector.setList(&entries);
    selector.selectText(chosen);
    QCOMPARE(selector.currentEntryText(), chosen);

    QSignalSpy spy(&selector, &LumoDBSelector::entrySelected);
    // The entries the selector has shown are deleted here, so refresh() has to find the old choice
    // again without reading them.
    entries.set(after);
    selector.refresh();
    QCOMPARE(items(selector), after);
    QCOMPARE(selector.comboBox()->currentIndex(), currentIndex);
    QCOMPARE(selector.currentEntryText(), current);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(reported(spy, 0), selector.currentEntry());
}

// A real change is reported twice, a repeated choice once and an unknown ID not at all. The
// argument is text in each row and is turned into a number for selectID().
void TestLumoDBSelector::selectFromOutside_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("arg");
    QTest::addColumn<int>("emissions");
    QTest::addColumn<QString>("current");

    // Item "Berta" is current before each row.
    QTest::newRow("text, change") << "text"
                                  << "Clara" << 2 << "Clara";
    QTest::newRow("text, same") << "text"
                                << "Berta" << 1 << "Berta";
    // Not found: entry 0 is reported, the current item stays.
    QTest::newRow("empty text") << "text"
                                << "" << 1 << "Berta";
    QTest::newRow("other case") << "text"
                                << "clara" << 1 << "Berta";
    QTest::newRow("ID, change") << "id"
                                << "10" << 2 << "Anna";
    QTest::newRow("ID, same") << "id"
                              << "20" << 1 << "Berta";
    QTest::newRow("ID missing") << "id"
                                << "99" << 0 << "Berta";
}

void TestLumoDBSelector::selectFromOutside()
{
    QFETCH(QString, how);
    QFETCH(QString, arg);
    QFETCH(int, emissions);
    QFETCH(QString, current);

    EntryList entries({ "Anna", "Berta", "Clara" });
    LumoDBSelector selector;
    selector.setList(&entries);
    // ID 20 is the second entry, Berta. The spy is created afterwards, so this choice is not
    // counted.
    selector.selectID(20);
    QSignalSpy spy(&selector, &LumoDBSelector::entrySelected);
    if (how == QLatin1String("text"))
        selector.selectText(arg);
    else
        selector.selectID(arg.toInt());
    QCOMPARE(spy.count(), emissions);
    QCOMPARE(selector.currentEntryText(), current);
    QCOMPARE(selector.comboBox()->currentText(), current);
    // For a text that is not found, the report and the current item differ: Anna is reported while
    // Berta stays. In the other rows the last report must name the current entry; with no
    // emissions there is none to look at.
    if (arg.isEmpty() || arg == QLatin1String("clara"))
        QCOMPARE(reported(spy, 0)->text, QStringLiteral("Anna")); // entry 0
    else if (emissions)
        QCOMPARE(reported(spy, emissions - 1)->text, current);
}

void TestLumoDBSelector::reverseOrderReportsWhatIsShown()
{
    EntryList entries({ "Anna", "Berta", "Clara", "Dora" });
    LumoDBSelector selector(nullptr, LumoDBSelector::SortFlag);
    selector.setList(&entries);
    selector.selectText(QStringLiteral("Berta"));

    QPushButton* sort = selector.findChild<QPushButton*>();
    QVERIFY(sort && sort->isCheckable());
    QSignalSpy spy(&selector, &LumoDBSelector::entrySelected);
    sort->click();
    QVERIFY(sort->isChecked());
    QCOMPARE(items(selector), QStringList({ "Dora", "Clara", "Berta", "Anna" }));
    QCOMPARE(spy.count(), 1); // one refresh, selection kept by text
    QCOMPARE(selector.comboBox()->currentText(), QStringLiteral("Berta"));
    QCOMPARE(selector.currentEntryText(), QStringLiteral("Berta"));
    // With four entries reversed, item i shows entry 3 - i. Berta is item 2 and so entry 1 with ID
    // 20; taking the item's index for the entry's would give Clara's 30.
    QCOMPARE(selector.currentID(), 20);

    // Whatever the user picks is what is reported.
    for (int i : { 0, 3, 1, 2 }) {
        spy.clear();
        selector.comboBox()->setCurrentIndex(i);
        QCOMPARE(spy.count(), 1);
        const QString shown = selector.comboBox()->itemText(i);
        QCOMPARE(reported(spy, 0)->text, shown);
        QCOMPARE(selector.currentEntryText(), shown);
        QCOMPARE(selector.currentEntry()->text, shown);
    }
    selector.selectID(40);
    QCOMPARE(selector.comboBox()->currentText(), QStringLiteral("Dora"));

    // Switching by code has to release the button too and keep the selection, here Dora with ID
    // 40.
    selector.setReverseOrder(false);
    QVERIFY(!sort->isChecked());
    QCOMPARE(items(selector).first(), QStringLiteral("Anna"));
    QCOMPARE(selector.currentID(), 40);
}

// Shown last first, a text typed for a new record still goes into the empty entry, never over a
// stored one.
void TestLumoDBSelector::reverseOrderKeepsTheEmptyEntry()
{
    EntryList entries({ "Anna", "Berta" });
    LumoDBSelector selector;
    // With this policy and an editable box the selector adds an empty entry for a new record to
    // the owner's own list, which is why entries.size() is 3 below.
    selector.comboBox()->setInsertPolicy(QComboBox::InsertAtCurrent);
    selector.setEditable(true);
    selector.setList(&entries);
    selector.setReverseOrder(true);
    // The empty entry is the last of the list and stays last on screen; only the stored ones
    // before it change places.
    QCOMPARE(items(selector), QStringList({ "Berta", "Anna", "" }));
    selector.refresh();
    QCOMPARE(entries.size(), 3); // one empty entry, however often refreshed

    selector.selectText(QStringLiteral("Clara"), true);
    QCOMPARE(selector.comboBox()->currentIndex(), 2);
    QCOMPARE(selector.currentText(), QStringLiteral("Clara"));
    QCOMPARE(selector.currentID(), 0);
    QCOMPARE(items(selector), QStringList({ "Berta", "Anna", "Clara" }));
}

// A selector without insert policy hands a changed text to the owner at once; only when the owner
// answers does the user get the question, offering to overwrite.
void TestLumoDBSelector::ownerWithoutInsertPolicy()
{
    EntryList entries({ "Anna", "Berta" });
    LumoDBSelector selector(nullptr, LumoDBSelector::SaveFlag);
    selector.setList(&entries);
    selector.setEditable(true);
    selector.selectID(20);

    QString answer;
    int updates = 0, inserts = 0;
    // The owner answers through the reference: an empty text lets the update stand, a filled one
    // is a remark for the user. Only the first call after a reset of the counter sets it. As
    // answer is still empty, the first save goes through without a question.
    connect(&selector, &LumoDBSelector::updateCurrentEntry, this, [&](QString& text) {
        ++updates;
        if (updates == 1)
            text = answer;
    });
    connect(&selector, &LumoDBSelector::insertCurrentEntry, this, [&](QString&) { ++inserts; });

    selector.comboBox()->setEditText(QStringLiteral("Bertha"));
    selector.save();
    QCOMPARE(updates, 1);
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
    QCOMPARE(selector.comboBox()->itemText(1), QStringLiteral("Bertha"));

    // The owner has a remark: asked, with no "neu anlegen"; the answer overwrites.
    updates = 0;
    answer = QStringLiteral("<html>Die Startnummer ändert sich.");
    selector.comboBox()->setEditText(QStringLiteral("Berta B."));
    LumoPrompt::instance().pushChoice(0);
    selector.save();
    // The first call brings the remark, the second comes after the user has agreed to overwrite.
    QCOMPARE(updates, 2);
    QCOMPARE(inserts, 0);
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).kind, QStringLiteral("choose"));
    QCOMPARE(shown.at(0).buttons.size(), 2);
    QCOMPARE(shown.at(0).buttons.at(0), QStringLiteral("überschreiben"));
    QVERIFY(shown.at(0).text.startsWith(answer + QStringLiteral("<br><br>")));
    QCOMPARE(selector.comboBox()->itemText(1), QStringLiteral("Berta B."));
}

void TestLumoDBSelector::ownerErrorsAreEscaped()
{
    EntryList entries({ "Anna" });
    LumoDBSelector selector(nullptr, LumoDBSelector::SaveFlag | LumoDBSelector::RemoveFlag);
    selector.setList(&entries);
    const QString evil = QStringLiteral("<img src=x>Fehler\nzweite Zeile");
    connect(&selector, &LumoDBSelector::checkEntryValid, this, [&](QString& text) { text = evil; });
    connect(&selector, &LumoDBSelector::removeCurrentEntry, this, [&](QString& text) { text = evil; });

    selector.save();
    // Only remove() asks a question, and its answer has to be waiting before the call.
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    selector.remove();
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 3); // warning, question, warning
    for (int i : { 0, 2 }) {
        QCOMPARE(shown.at(i).kind, QStringLiteral("warn"));
        QVERIFY2(!shown.at(i).text.contains(QStringLiteral("<img")), qPrintable(shown.at(i).text));
        // The owner's plain text keeps its look: angle brackets become entities and the newline
        // becomes an HTML line break.
        QVERIFY(shown.at(i).text.contains(QStringLiteral("&lt;img src=x&gt;Fehler<br>zweite Zeile")));
        // Entities and line break tags are rendered only if the message is taken for rich text;
        // otherwise the user would see them spelled out.
        QVERIFY(Qt::mightBeRichText(shown.at(i).text));
    }
}

QTEST_MAIN(TestLumoDBSelector)
#include "tst_lumodbselector.moc"
