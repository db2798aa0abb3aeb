// The names selector on a real competition file: what it stores, what it asks, and how it looks
// beside the discipline choice.
#include "core/lumoprompt.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "frame/disziplinartselector.h"
#include "frame/lumocombobox.h"
#include "frame/namenselector.h"
#include "rawsqlite.h"
#include "testdatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest/QtTest>

namespace {

// Typed key by key, umlauts included (QTest::keyClicks knows only ASCII keys).
void type(QWidget* line, const QString& text)
{
    for (const QChar c : text) {
        // The line edit inserts the text of the event, so the key code does not matter. Each
        // character is a separate event, which lets the line accept or refuse it on its own.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(line, &press);
    }
}

} // namespace

class TestNamenSelector : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void listsTheNamesTable();
    void removeAsksFirst_data();
    void removeAsksFirst();
    void newNameIsInsertedWithoutQuestion();
    void changedNameAsks_data();
    void changedNameAsks();
    void recordTextsAreEscaped();
    void lineHoldsWhatTheFieldHolds();
    void windowPicture();

private:
    int addName(const QString& name);
    QString storedName(int id) const;
    QStringList storedNames() const;

    // Opened again in init for each test function and data row; the tests work on file.db and
    // check through file.path.
    TestDatabase<VararazavIzidaDB> file;
};

void TestNamenSelector::initTestCase()
{
    LumoPrompt::instance().setTestMode(true);
}

void TestNamenSelector::init()
{
    LumoPrompt::instance().clearShown();
    QVERIFY(file.open(QStringLiteral("namen")));
    // Entered out of alphabetical order, so the list test can tell sorting from the order of
    // insertion. The expected lists below count on exactly these three names.
    for (const char* name : { "Meier", "Schulze", "Albers" })
        QVERIFY(addName(QString::fromUtf8(name)) > 0);
}

int TestNamenSelector::addName(const QString& name)
{
    // Value-initialised, so the fields that are not filled here hold zeros and not random bytes.
    Namen_t record = Namen_t();
    toUtf8Buffer(record.NAME, name, int(sizeof(record.NAME)));
    // Returns the id of the new row; the callers take a value above 0 as success.
    return file.db->insertName(&record);
}

QString TestNamenSelector::storedName(int id) const
{
    const QByteArray sql = "SELECT NAME FROM namen WHERE ID = " + QByteArray::number(id) + ";";
    // Reads the file by its path, past file.db, so the check sees what was really written and not
    // what the database object remembers.
    return RawSqlite::value(file.path, sql.constData());
}

QStringList TestNamenSelector::storedNames() const
{
    QStringList names;
    // Sorted by name, so the expected lists do not depend on ids or on the order of insertion.
    for (const QStringList& row : RawSqlite::rows(file.path, "SELECT NAME FROM namen ORDER BY NAME;"))
        names << row.at(0);
    return names;
}

void TestNamenSelector::listsTheNamesTable()
{
    NamenSelector selector(nullptr, file.db, QStringLiteral("Schulze"));
    QComboBox* combo = selector.comboBox();
    // Three names plus the empty entry.
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->itemText(0), QString()); // the entry for a new name
    QCOMPARE(combo->itemText(1), QStringLiteral("Albers"));
    QCOMPARE(selector.currentText(), QStringLiteral("Schulze"));
    QVERIFY(selector.currentID() > 0);
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->lineEdit()->maxLength(), 63);
    QCOMPARE(selector.findChildren<QPushButton*>().size(), 2);
    selector.refresh(); // the empty entry is not added twice
    QCOMPARE(combo->count(), 4);

    // A name the table lacks stands in the empty entry.
    NamenSelector other(nullptr, file.db, QStringLiteral("Neumann"));
    QCOMPARE(other.currentText(), QStringLiteral("Neumann"));
    // Id 0 marks text without a row behind it, as does the empty entry; save and remove behave
    // differently in that case.
    QCOMPARE(other.currentID(), 0);

    // Another window adds a name: the selector follows and keeps its choice.
    QVERIFY(addName(QStringLiteral("Bauer")) > 0);
    // No refresh is called here: adding the name through file.db must be enough. The unsaved text
    // of the second selector has to survive the update as well.
    QCOMPARE(combo->count(), 5);
    QCOMPARE(selector.currentText(), QStringLiteral("Schulze"));
    QCOMPARE(other.currentText(), QStringLiteral("Neumann"));

    // Without a database: no buttons, only the name given.
    NamenSelector plain(nullptr, nullptr, QStringLiteral("Gast"));
    QVERIFY(plain.findChildren<QPushButton*>().isEmpty());
    QCOMPARE(plain.currentText(), QStringLiteral("Gast"));
}

void TestNamenSelector::removeAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    // Both lists are in the order that storedNames returns.
    QTest::newRow("yes") << int(QMessageBox::Yes) << QStringList({ "Albers", "Schulze" });
    QTest::newRow("no") << int(QMessageBox::No) << QStringList({ "Albers", "Meier", "Schulze" });
}

void TestNamenSelector::removeAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(QStringList, left);

    // Without a name the selector starts on the empty entry, which the first remove needs.
    NamenSelector selector(nullptr, file.db);
    QSignalSpy removed(file.db, &AddressDB::signalNameRemoved);
    // The empty entry is no row: the user is told so, nothing is asked or requested.
    selector.remove();
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);
    QCOMPARE(LumoPrompt::instance().shown().at(0).kind, QStringLiteral("inform"));
    QCOMPARE(LumoPrompt::instance().shown().at(0).text,
        QStringLiteral("Der Eintrag befindet sich noch nicht in der Datenbank"));
    QCOMPARE(removed.count(), 0);
    // Drops the notice, so the count of 1 below refers to the question alone.
    LumoPrompt::instance().clearShown();

    selector.selectText(QStringLiteral("Meier"));
    // Queued first, because remove asks before it returns.
    LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));
    selector.remove();
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);
    QCOMPARE(LumoPrompt::instance().shown().at(0).kind, QStringLiteral("ask"));
    QVERIFY(LumoPrompt::instance().shown().at(0).text.contains(QStringLiteral("'Meier'")));
    QCOMPARE(storedNames(), left);
    // The combo box must follow the table, plus one for the empty entry: 2 + 1 = 3 after Yes, 3 +
    // 1 = 4 after No.
    QCOMPARE(selector.comboBox()->count(), left.size() + 1);
}

void TestNamenSelector::newNameIsInsertedWithoutQuestion()
{
    NamenSelector selector(nullptr, file.db);
    QCOMPARE(selector.currentID(), 0);
    type(selector.comboBox()->lineEdit(), QStringLiteral("Zöllner"));
    selector.save();
    // Id 0 means there is no row that could be overwritten, so there is nothing to ask.
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
    QCOMPARE(storedNames(), QStringList({ "Albers", "Meier", "Schulze", "Zöllner" }));
    // The new row is the one now chosen.
    QCOMPARE(selector.currentText(), QStringLiteral("Zöllner"));
    QVERIFY(selector.currentID() > 0);
    QCOMPARE(storedName(selector.currentID()), QStringLiteral("Zöllner"));
}

void TestNamenSelector::changedNameAsks_data()
{
    // The choice is the index of the button: 0 overwrites, 1 creates a new row, 2 cancels.
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("stored");
    // Tells whether the row of Meier holds the second name of the stored list afterwards: Meyer
    // when overwritten, still Meier when cancelled. With a new row, Meier keeps its own row and
    // Meyer gets another.
    QTest::addColumn<bool>("sameRow");
    QTest::newRow("überschreiben") << 0 << QStringList({ "Albers", "Meyer", "Schulze" }) << true;
    QTest::newRow("neu anlegen") << 1 << QStringList({ "Albers", "Meier", "Meyer", "Schulze" }) << false;
    QTest::newRow("Abbrechen") << 2 << QStringList({ "Albers", "Meier", "Schulze" }) << true;
}

void TestNamenSelector::changedNameAsks()
{
    QFETCH(int, choice);
    QFETCH(QStringList, stored);
    QFETCH(bool, sameRow);

    NamenSelector selector(nullptr, file.db, QStringLiteral("Meier"));
    // Kept before saving, since the selector may point to another row afterwards.
    const int meier = selector.currentID();
    QLineEdit* line = selector.comboBox()->lineEdit();
    // With the old text selected, the first typed character replaces it; otherwise the new name
    // would be added to the old one.
    line->selectAll();
    type(line, QStringLiteral("Meyer"));
    LumoPrompt::instance().pushChoice(choice);
    selector.save();

    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).kind, QStringLiteral("choose"));
    QCOMPARE(shown.at(0).buttons, QStringList({ "überschreiben", "neu anlegen", "Cancel" }));
    QCOMPARE(shown.at(0).text,
        QStringLiteral(
            "<html>Sie haben den Eintrag<br><b>Meier</b> geändert in <b>Meyer</b>.<br><br>Was wollen Sie tun?"));
    QCOMPARE(storedNames(), stored);
    // Looks the old row up by id, which tells overwriting apart from deleting and inserting again.
    QCOMPARE(storedName(meier), sameRow ? stored.at(1) : QStringLiteral("Meier"));
    if (choice != 2) {
        QCOMPARE(selector.currentText(), QStringLiteral("Meyer"));
        // Holds for both ways of saving: the chosen id must belong to the row that now contains
        // Meyer, be it the old row or a new one.
        QCOMPARE(storedName(selector.currentID()), QStringLiteral("Meyer"));
    }
}

void TestNamenSelector::recordTextsAreEscaped()
{
    // A name that is itself markup: put unescaped into the HTML of a prompt it would be shown as
    // bold text, not as the name that is stored.
    QVERIFY(addName(QStringLiteral("<b>x</b>")) > 0);
    NamenSelector selector(nullptr, file.db, QStringLiteral("<b>x</b>"));
    QVERIFY(selector.currentID() > 0);

    // No answer is queued here and no choice for the save below, so both prompts fall back to what
    // LumoPrompt gives in test mode.
    selector.remove(); // answered No
    QLineEdit* line = selector.comboBox()->lineEdit();
    line->selectAll();
    type(line, QStringLiteral("<i>y</i>"));
    selector.save(); // cancelled

    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 2);
    for (const LumoPrompt::Shown& box : shown) {
        QVERIFY2(!box.text.contains(QStringLiteral("<b>x</b>")), qPrintable(box.text));
        QVERIFY(box.text.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));
    }
    // The outer bold tags belong to the message and must stay markup, while the typed tags inside
    // them must be escaped.
    QVERIFY(shown.at(1).text.contains(QStringLiteral("<b>&lt;i&gt;y&lt;/i&gt;</b>")));
    // Three names from init plus the one added above: neither prompt changed the table.
    QCOMPARE(storedNames().size(), 4);
}

// The field holds 63 bytes: the line refuses what would be cut when stored.
void TestNamenSelector::lineHoldsWhatTheFieldHolds()
{
    NamenSelector selector(nullptr, file.db);
    QLineEdit* line = selector.comboBox()->lineEdit();

    // One character more than fits; the 64th is refused and the rest stays as typed.
    type(line, QString(64, QLatin1Char('a')));
    QCOMPARE(line->text(), QString(63, QLatin1Char('a')));

    line->clear();
    // 33 characters pass a limit of 63 characters but need 66 bytes. 31 of them take 62 bytes and
    // the next would make 64, so the limit must count UTF-8 bytes.
    type(line, QString(33, QChar(0xe4))); // ä: two bytes each
    QCOMPARE(line->text(), QString(31, QChar(0xe4)));
    // One byte is left: x fills it up to 63 and y is refused.
    type(line, QStringLiteral("xy"));
    const QString name = QString(31, QChar(0xe4)) + QLatin1Char('x');
    QCOMPARE(line->text(), name);
    QCOMPARE(name.toUtf8().size(), 63);

    selector.save();
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
    // The name at the full 63 bytes must come back whole, with nothing cut off on the way into the
    // file.
    QCOMPARE(storedName(selector.currentID()), name);
}

void TestNamenSelector::windowPicture()
{
    // Declared before the window and thus destroyed after it, because the discipline selector is
    // given a pointer to data obtained from this object.
    ReglementDB reglement;
    QVERIFY(reglement.open(QStringLiteral(LUMO_BUILD_DIR "/DE/Reglement.ldb"), true));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Namen"));
    auto* layout = new QVBoxLayout(&window);
    auto* names = new NamenSelector(&window, file.db, QStringLiteral("Schulze"));
    auto* diszi = new DisziplinArtSelector(&window, &reglement.getDisziplinen(), 1, false);
    layout->addWidget(names);
    layout->addWidget(diszi);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Selects another discipline than the 1 given at construction, after the window is already
    // visible, so the picture shows the changed choice.
    diszi->setDiszi(5);

    const QImage shot = window.grab().toImage();
    QVERIFY(shot.save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/namenselector.png")));

    // Both buttons and every discipline are within the window, none on top of another.
    QList<QWidget*> parts;
    for (QPushButton* b : names->findChildren<QPushButton*>())
        parts << b;
    for (QRadioButton* r : diszi->findChildren<QRadioButton*>())
        parts << r;
    // Two buttons of the names selector and six disciplines. A fixed number keeps the loops below
    // from passing on an empty list.
    QCOMPARE(parts.size(), 8);
    const QRect inside = window.rect();
    for (int i = 0; i < parts.size(); ++i) {
        // Each part's position is relative to its own parent; mapTo converts it to window
        // coordinates, so that parts of both selectors can be compared.
        const QRect r(parts.at(i)->mapTo(&window, QPoint(0, 0)), parts.at(i)->size());
        QVERIFY2(inside.contains(r), qPrintable(parts.at(i)->objectName()));
        // Starting at i + 1 compares each pair once and no part with itself: 28 pairs for 8 parts.
        for (int j = i + 1; j < parts.size(); ++j)
            QVERIFY(!r.intersects(QRect(parts.at(j)->mapTo(&window, QPoint(0, 0)), parts.at(j)->size())));
    }
}

QTEST_MAIN(TestNamenSelector)
#include "tst_namenselector.moc"
