// The records dialog and the user set editor on a real office file: the tabs of a new database,
// deleting and configuring sets, and what the editor's save writes, read back with plain SQL.
#include "rawsqlite.h"
#include "recordsfixture.h"
#include "urlhandlerstub.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "documents/mrichtextedit.h"
#include "web/zozozcustomerconfig.h"
#include "web/zozozcustomerrecordsconfig.h"
#include "web/zozozrekorde.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextEdit>
#include <QtTest/QtTest>

// Drives the dialog and the editor as a user would, by setting widgets and calling their actions,
// and then compares tabs, prompts and stored settings. Two process-wide hooks keep this from
// blocking: LumoPrompt records its boxes and takes answers queued beforehand, and dialogRunner()
// stands in for the modal exec() of a dialog. init() empties the records and the recorded prompts
// and resets the runner before each test, so a test fills the record list itself, often just by
// opening a ZozozRekorde once. An answer has to be queued before the call that asks for it.
class TestRekorde : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void firstOpening();
    void userSetIsLastTab();
    void fixedSetsRefused();
    void deleteSet();
    void untitledName();
    void configureAndAdd();
    void saveNewSet();
    void derivedName_data();
    void derivedName();
    void nationalSet();
    void listCodes_data();
    void listCodes();
    void cellValues();
    void conditionQuestion();
    void refusals_data();
    void refusals();
    void listsRefilledByType();
    void iconByNation();
    void failedWrite();
    void previewAndPictures();

private:
    // Reads one value by its full key, such as "RecordGER_title", through the fixture.
    QString setting(const QString& key) const;
    // Every setting of one set (without the stamps), as the file holds it.
    QMap<QString, QString> settingsOf(const QString& name) const;
    ZozozCustomerRecordsConfig* editor(const QString& name = QString());
    static QCheckBox* cell(ZozozCustomerConfig* c, int discipline, int ageClass, int sex);
    static QStringList tabTexts(ZozozRekorde& dialog);

    // Comes before m_reglement because that reference is bound to a member of this object.
    RecordsFixture m_fx;
    VararazavIzidaDB* m_db = nullptr;
    ReglementDB& m_reglement = m_fx.reglement;
    QString m_path;
};

void TestRekorde::initTestCase()
{
    LumoPrompt::instance().setTestMode(true);
    QVERIFY2(m_fx.open(), qPrintable(m_fx.error));
    m_db = m_fx.db;
    m_path = m_fx.path;
}

void TestRekorde::init()
{
    QVERIFY(m_fx.clearRecords());
    LumoPrompt::instance().clearShown();
    // Closes the dialog instead of running it, so no test waits for a user. Setting it anew each
    // time also drops a runner left by the previous test, whose captured local variables no longer
    // exist.
    ZozozRecordsBase::dialogRunner() = [](QDialog* d) {
        d->close();
        return 0;
    };
}

void TestRekorde::cleanupTestCase()
{
    // Puts the real modal call back, and with it lets go of the last test's runner, which refers
    // to variables of a function that has returned.
    ZozozRecordsBase::dialogRunner() = [](QDialog* d) { return d->exec(); };
}

QString TestRekorde::setting(const QString& key) const
{
    return m_fx.setting(key);
}

QMap<QString, QString> TestRekorde::settingsOf(const QString& name) const
{
    QMap<QString, QString> out;
    // An underscore is a wildcard in LIKE, so the one behind the name is escaped to match itself;
    // otherwise a set whose name continues with any other character would be read as well.
    const QByteArray sql = "SELECT key, value FROM LumoProps WHERE key LIKE 'Record" + name.toUtf8()
        + "\\_%' ESCAPE '\\' AND key NOT LIKE '%stamp%'";
    for (const QStringList& row : RawSqlite::rows(m_path, sql.constData()))
        out.insert(row.at(0).mid(7 + name.size()), row.at(1));
    out.remove(QStringLiteral("updated"));
    out.remove(QStringLiteral("visited"));
    return out;
}

ZozozCustomerRecordsConfig* TestRekorde::editor(const QString& name)
{
    return new ZozozCustomerRecordsConfig(nullptr, m_db, &m_reglement, name);
}

// Finds a check box by the combined ID it carries as a property. The ID takes sex before age
// class, while this helper and the stored keys have the age class first. Null means that the
// editor offers no such cell, which saveNewSet() uses as a check of its own.
QCheckBox* TestRekorde::cell(ZozozCustomerConfig* c, int discipline, int ageClass, int sex)
{
    for (QCheckBox* box : c->findChildren<QCheckBox*>()) {
        if (box->property("combinedID").toInt() == makeCombinedID(discipline, sex, ageClass))
            return box;
    }
    return nullptr;
}

QStringList TestRekorde::tabTexts(ZozozRekorde& dialog)
{
    QStringList texts;
    for (int i = 0; i < dialog.tabs()->count(); ++i)
        texts << dialog.tabs()->tabText(i);
    return texts;
}

void TestRekorde::firstOpening()
{
    // The list has to be empty here, since opening the dialog is what writes the standard sets
    // into it.
    QVERIFY(ZozozRecordsBase::recordList().isEmpty());
    ZozozRekorde dialog(nullptr, m_db, &m_reglement);
    QCOMPARE(tabTexts(dialog),
        QStringList({ "Weltrekord", "WB", "WJB", "Schweizerrekord", "Österreichischer Rekord", "Asian Record" }));
    // The list holds the internal names in tab order, separated by semicolons; the tabs above show
    // the titles, so SUI stands for the tab "Schweizerrekord".
    QCOMPARE(setting("Record_List"), QStringLiteral("UCI;WB;WJB;SUI;AUT;ASIA"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Rekorde"));
    QVERIFY(dialog.tabs()->cornerWidget(Qt::TopRightCorner));
    QVERIFY(!dialog.tabs()->tabIcon(0).isNull());
    // The minimum width is to be about a quarter more than the size hint. The integer division
    // rounds down and 2 pixels are left for rounding: a hint of 801 gives 1001 - 2, so 1000
    // passes.
    QVERIFY(dialog.minimumWidth() > dialog.sizeHint().width() * 5 / 4 - 2);
}

void TestRekorde::userSetIsLastTab()
{
    {
        // Opened and closed once to store the six standard sets. Adding MEIN to a list that is
        // already filled puts it behind them, as the seventh tab.
        ZozozRekorde first(nullptr, m_db, &m_reglement);
    }
    QVERIFY(LumoProps::instance()->setString("RecordMEIN_title", QStringLiteral("Vereinsrekord")));
    QVERIFY(ZozozRecordsBase::addToRecordList(QStringLiteral("MEIN")));
    ZozozRekorde dialog(nullptr, m_db, &m_reglement);
    QCOMPARE(tabTexts(dialog).size(), 7);
    QCOMPARE(tabTexts(dialog).last(), QStringLiteral("Vereinsrekord"));
}

void TestRekorde::fixedSetsRefused()
{
    ZozozRekorde dialog(nullptr, m_db, &m_reglement);
    bool ran = false;
    // Replaces the runner of init() to notice whether a configuration dialog is started at all; a
    // refusal must come before that.
    ZozozRecordsBase::dialogRunner() = [&](QDialog* d) {
        ran = true;
        d->close();
        return 0;
    };
    for (int tab : { 0, 1, 2 }) {
        dialog.tabs()->setCurrentIndex(tab);
        // Cleared for each tab, so the two boxes counted below are the one from closeTab() and the
        // one from configureTab().
        LumoPrompt::instance().clearShown();
        dialog.closeTab();
        dialog.configureTab();
        const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).title, QStringLiteral("Rekorde"));
        QCOMPARE(shown.at(0).text,
            QStringLiteral("<b>%1</b> kann weder konfiguriert noch entfernt werden.").arg(dialog.tabs()->tabText(tab)));
    }
    QVERIFY(!ran);
    QCOMPARE(dialog.tabs()->count(), 6);
    QCOMPARE(setting("Record_List"), QStringLiteral("UCI;WB;WJB;SUI;AUT;ASIA"));
}

void TestRekorde::deleteSet()
{
    {
        ZozozRekorde dialog(nullptr, m_db, &m_reglement);
        // Tab 3 is the first one behind the three fixed sets, here SUI.
        dialog.tabs()->setCurrentIndex(3);
        LumoPrompt::instance().pushAnswer(QMessageBox::No);
        dialog.closeTab();
        QCOMPARE(dialog.tabs()->count(), 6);
        // The recorded prompts are kept in order, so index 0 is the question answered with No.
        QCOMPARE(LumoPrompt::instance().shown().at(0).title, QStringLiteral("Rekord löschen"));
        QCOMPARE(LumoPrompt::instance().shown().at(0).text,
            QStringLiteral("Wolle Sie den <b>Schweizerrekord</b> wirklich löschen?"));
        LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
        dialog.closeTab();
        QCOMPARE(dialog.tabs()->count(), 5);
        QCOMPARE(setting("Record_List"), QStringLiteral("UCI;WB;WJB;AUT;ASIA"));
    }
    // A second dialog on the same file shows that the deletion lasts: the list is no longer empty,
    // so the standard sets are not put in again. Deleting takes the name off the list only; the
    // settings of SUI, such as its title, stay in the file.
    ZozozRekorde again(nullptr, m_db, &m_reglement);
    QVERIFY(!tabTexts(again).contains(QStringLiteral("Schweizerrekord")));
    QCOMPARE(setting("RecordSUI_title"), QStringLiteral("Schweizerrekord"));

    // A title from another database is escaped in the question.
    QVERIFY(LumoProps::instance()->setString("RecordAUT_title", QStringLiteral("<i>AUT</i>")));
    ZozozRekorde third(nullptr, m_db, &m_reglement);
    // With SUI gone, AUT has moved up to index 3.
    third.tabs()->setCurrentIndex(3);
    LumoPrompt::instance().clearShown();
    third.closeTab();
    QVERIFY(LumoPrompt::instance().shown().at(0).text.contains(QStringLiteral("&lt;i&gt;AUT&lt;/i&gt;")));
}

void TestRekorde::untitledName()
{
    // The name goes into an empty list without a title or any values. The fixed sets still take
    // tabs 0 to 2, so LEER is at 3, and its cells show 10.00, the value of a cell with nothing
    // stored.
    QVERIFY(ZozozRecordsBase::addToRecordList(QStringLiteral("LEER")));
    ZozozRekorde dialog(nullptr, m_db, &m_reglement);
    QCOMPARE(dialog.tabs()->tabText(3), QString());
    QWidget* tab = dialog.tabs()->widget(3);
    const QList<QDoubleSpinBox*> cells = tab->findChildren<QDoubleSpinBox*>();
    QVERIFY(cells.size() > 20);
    for (QDoubleSpinBox* c : cells)
        QCOMPARE(c->value(), 10.0);
}

void TestRekorde::configureAndAdd()
{
    ZozozRekorde dialog(nullptr, m_db, &m_reglement);
    QString editedName;
    bool wasNew = false;
    // Looks into the editor while addTab() or configureTab() is still waiting for it. Both
    // variables are overwritten by the second call, so the first results are checked in between.
    ZozozRecordsBase::dialogRunner() = [&](QDialog* d) {
        auto* config = qobject_cast<ZozozCustomerRecordsConfig*>(d);
        editedName = config->editor()->name;
        wasNew = config->isModified();
        // A new set counts as modified from the start, so closing it asks a question; the answer
        // must be queued before close(). The unchanged ASIA set closes without one.
        if (wasNew)
            LumoPrompt::instance().pushAnswer(QMessageBox::Discard);
        d->close(); // cancelled
        return 0;
    };
    dialog.tabs()->setCurrentIndex(5);
    dialog.configureTab();
    QCOMPARE(editedName, QStringLiteral("ASIA"));
    QVERIFY(!wasNew);
    dialog.addTab();
    QCOMPARE(editedName, QString());
    QVERIFY(wasNew);
    QStringList titles;
    for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown())
        titles << s.title;
    QCOMPARE(titles.count(QStringLiteral("Rekord config")), 2);
    QCOMPARE(dialog.tabs()->count(), 6);
}

void TestRekorde::saveNewSet()
{
    QScopedPointer<ZozozCustomerRecordsConfig> dialog(editor());
    ZozozCustomerConfig* c = dialog->editor();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Rekord Konfiguration"));
    QCOMPARE(c->typeBox->currentText(), QStringLiteral("sonstiger Rekord"));
    QVERIFY(dialog->isModified());
    // The pointers stay valid after save(), as the boxes belong to the editor; they are used again
    // below to work out the expected keys.
    const QList<QCheckBox*> boxes = c->findChildren<QCheckBox*>();
    QVERIFY(boxes.size() > 20);
    for (QCheckBox* b : boxes)
        QVERIFY(b->isChecked());
    // These two combinations have no check box: (discipline, age class, sex) = (6, 7, 2) and (1,
    // 4, 1).
    QVERIFY(!cell(c, 6, 7, 2));
    QVERIFY(!cell(c, 1, 4, 1));

    c->titleEdit->setText(QStringLiteral("Vereinsrekord"));
    c->homepageEdit->setText(QStringLiteral("https://verein.example/rekorde"));
    c->conditionEdit->setHtml(QStringLiteral("<p>Nur bei <b>Vereinsmeisterschaften</b></p>"));
    QVERIFY(dialog->save());
    QVERIFY(!dialog->isModified());
    QCOMPARE(c->name, QStringLiteral("Vereinsrekord"));
    QCOMPARE(setting("Record_List"), QStringLiteral("Vereinsrekord"));

    const QMap<QString, QString> stored = settingsOf(QStringLiteral("Vereinsrekord"));
    QMap<QString, QString> expected;
    // Each checked cell of a new set is stored as 1000, which is 10.00 in hundredths. The box for
    // discipline 1, age class 7, sex 1 gives the key 171; splitCombinedID() returns sex before age
    // class, so the order is turned here.
    for (QCheckBox* b : boxes) {
        int d = 0, s = 0, a = 0;
        splitCombinedID(b->property("combinedID").toInt(), &d, &s, &a);
        expected.insert(QString::number(d * 100 + a * 10 + s), QStringLiteral("1000"));
    }
    expected.insert(QStringLiteral("type"), QStringLiteral("5"));
    expected.insert(QStringLiteral("title"), QStringLiteral("Vereinsrekord"));
    expected.insert(QStringLiteral("Homepage"), QStringLiteral("https://verein.example/rekorde"));
    expected.insert(QStringLiteral("whitelist"), QString(""));
    expected.insert(QStringLiteral("blacklist"), QString(""));
    expected.insert(QStringLiteral("icon"), QString(""));
    expected.insert(QStringLiteral("approval"), QString(""));
    expected.insert(QStringLiteral("UpdateURL"), QString(""));
    // The rich text editor writes the HTML in its own form, so the stored text is taken over for
    // the comparison of the maps and its content is checked separately below. Comparing whole maps
    // also shows that no further setting was written.
    expected.insert(QStringLiteral("condition"), stored.value(QStringLiteral("condition")));
    QCOMPARE(stored, expected);
    QVERIFY(stored.value(QStringLiteral("condition")).contains(QStringLiteral("Vereinsmeisterschaften")));
    QVERIFY(!stored.value(QStringLiteral("condition")).contains(QStringLiteral("<body")));
    QVERIFY(LumoPrompt::instance().shown().isEmpty());

    // A later save writes the same set again, under the same name.
    c->titleEdit->setText(QStringLiteral("Vereinsrekord neu"));
    QVERIFY(dialog->save());
    QCOMPARE(setting("RecordVereinsrekord_title"), QStringLiteral("Vereinsrekord neu"));
    QCOMPARE(setting("Record_List"), QStringLiteral("Vereinsrekord"));
}

void TestRekorde::derivedName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    // Semicolons separate the names in Record_List, so a name cannot contain one. The title itself
    // is stored as typed; just the name loses these characters.
    QTest::newRow("blanks, apostrophes, semicolons") << "Club's Rekord; neu"
                                                     << "ClubsRekordneu";
    QTest::newRow("umlauts kept") << "Österreich Nord"
                                  << "ÖsterreichNord";
}

void TestRekorde::derivedName()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QScopedPointer<ZozozCustomerRecordsConfig> dialog(editor());
    ZozozCustomerConfig* c = dialog->editor();
    c->titleEdit->setText(title);
    c->homepageEdit->setText(QStringLiteral("https://x.example"));
    c->typeBox->setCurrentIndex(c->typeBox->findData(1));
    // The condition is left empty, so save() asks whether that is right.
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes); // no conditions: right
    QVERIFY(dialog->save());
    QCOMPARE(setting("Record_List"), name);
    QCOMPARE(setting(QStringLiteral("Record%1_title").arg(name)), title);
    QCOMPARE(setting(QStringLiteral("Record%1_type").arg(name)), QStringLiteral("1"));
    QCOMPARE(setting(QStringLiteral("Record%1_condition").arg(name)), QString(""));
}

void TestRekorde::nationalSet()
{
    {
        // Stores the standard sets, so that SUI exists when it is chosen below.
        ZozozRekorde dialog(nullptr, m_db, &m_reglement);
    }
    QScopedPointer<ZozozCustomerRecordsConfig> dialog(editor());
    ZozozCustomerConfig* c = dialog->editor();
    c->titleEdit->setText(QStringLiteral("Rekord Deutschland"));
    c->homepageEdit->setText(QStringLiteral("https://x.example"));
    c->typeBox->setCurrentIndex(c->typeBox->findData(2));
    QVERIFY(c->nationRow->isEnabled());
    QVERIFY(!c->listRows->isEnabled());
    c->conditionEdit->setPlainText(QStringLiteral("immer"));

    // For type 2 the nation code becomes the name, whatever the title says: SUI collides with the
    // standard set although no set is called "Rekord Deutschland". The refused save leaves the
    // name empty, so the next attempt can take GER.
    c->nationBox->setEditText(QStringLiteral("SUI"));
    QVERIFY(!dialog->save());
    QCOMPARE(LumoPrompt::instance().shown().last().text,
        QStringLiteral("Ein <b>Rekord</b> dieses Namens bzw. für die Nation <b>existiert bereits</b>!"));
    QVERIFY(c->name.isEmpty());

    c->nationBox->setEditText(QStringLiteral("GER"));
    QVERIFY(dialog->save());
    QCOMPARE(c->name, QStringLiteral("GER"));
    // The chosen nation is stored as a white list with one code and its separator; the editor
    // reads it back from there when the set is opened again.
    QCOMPARE(setting("RecordGER_whitelist"), QStringLiteral("GER;"));
    QCOMPARE(setting("RecordGER_blacklist"), QString(""));
    QCOMPARE(setting("RecordGER_title"), QStringLiteral("Rekord Deutschland"));
    QVERIFY(setting("Record_List").endsWith(QStringLiteral(";GER")));

    // Opened again, the editor shows the nation of its white list.
    QScopedPointer<ZozozCustomerRecordsConfig> again(editor(QStringLiteral("GER")));
    QCOMPARE(again->editor()->nationBox->currentText(), QStringLiteral("GER"));
    QCOMPARE(again->editor()->typeBox->currentData().toInt(), 2);
    QVERIFY(!again->isModified());
}

void TestRekorde::listCodes_data()
{
    QTest::addColumn<QString>("white");
    QTest::addColumn<QString>("black");
    QTest::addColumn<QString>("reported"); // empty: saved

    QTest::newRow("codes") << "ABC;DEF;"
                           << "GHI"
                           << "";
    // The empty part between two semicolons is not reported as a code, and the text is stored as
    // typed, not tidied.
    QTest::newRow("doubled separators") << "ABC;;DEF"
                                        << ""
                                        << "";
    QTest::newRow("blank in a code") << "AB C"
                                     << ""
                                     << " 'AB C'";
    QTest::newRow("lower case") << "abc"
                                << ""
                                << " 'abc'";
    // Only a semicolon separates codes, so this is one code of seven characters and is reported as
    // a whole.
    QTest::newRow("comma") << ""
                           << "ABC,DEF"
                           << " 'ABC,DEF'";
    QTest::newRow("markup escaped") << "<b>"
                                    << ""
                                    << " '&lt;b&gt;'";
}

void TestRekorde::listCodes()
{
    QFETCH(QString, white);
    QFETCH(QString, black);
    QFETCH(QString, reported);

    QScopedPointer<ZozozCustomerRecordsConfig> dialog(editor());
    ZozozCustomerConfig* c = dialog->editor();
    c->titleEdit->setText(QStringLiteral("Kontinent"));
    c->homepageEdit->setText(QStringLiteral("https://x.example"));
    // A condition with text keeps save() from asking its question, so the last box recorded is the
    // one about the codes.
    c->conditionEdit->setPlainText(QStringLiteral("immer"));
    c->typeBox->setCurrentIndex(c->typeBox->findData(1));
    c->whitelistEdit->setText(white);
    c->blacklistEdit->setText(black);
    QCOMPARE(dialog->save(), reported.isEmpty());
    if (reported.isEmpty()) {
        QCOMPARE(setting("RecordKontinent_whitelist"), white);
        QCOMPARE(setting("RecordKontinent_blacklist"), black);
    } else {
        const LumoPrompt::Shown box = LumoPrompt::instance().shown().last();
        QCOMPARE(box.kind, QStringLiteral("critical"));
        QCOMPARE(box.title, QStringLiteral("Rekord config"));
        QVERIFY2(box.text.contains(QStringLiteral("<b><br>%1<br></b>").arg(reported)), qPrintable(box.text));
        QVERIFY(dialog->isModified());
        // A refused save writes nothing at all, neither the list nor a single setting of the set.
        QCOMPARE(setting("Record_List"), QString());
        QVERIFY(settingsOf(QStringLiteral("Kontinent")).isEmpty());
    }
}

void TestRekorde::cellValues()
{
    // Writes the starting values without the editor: 123.45 as an ordinary value, 5.00 below the
    // least value a cell takes, and 0 for a category that is not kept.
    ZozozRecordsBase set(QStringLiteral("WERTE"), nullptr, m_db, &m_reglement);
    QVERIFY(set.setTitle(QStringLiteral("Werte")));
    QVERIFY(set.setRecordValue(1, 7, 1, 123.45));
    QVERIFY(set.setRecordValue(1, 7, 2, 5.0));
    QVERIFY(set.setRecordValue(2, 6, 1, 0));
    QScopedPointer<ZozozCustomerRecordsConfig> dialog(editor(QStringLiteral("WERTE")));
    ZozozCustomerConfig* c = dialog->editor();
    QVERIFY(cell(c, 1, 7, 1)->isChecked());
    QVERIFY(cell(c, 1, 7, 2)->isChecked()); // kept, raised to 10.00
    QVERIFY(!cell(c, 2, 6, 1)->isChecked());
    // Raising 5.00 to 10.00 while loading does not count as a change by the user; the raised value
    // reaches the file with the next save, as 1000 under key 172.
    QVERIFY(!dialog->isModified());
    cell(c, 2, 6, 1)->setChecked(true);
    cell(c, 1, 6, 1)->setChecked(false);
    QVERIFY(dialog->isModified());
    c->homepageEdit->setText(QStringLiteral("https://x.example"));
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    QVERIFY(dialog->save());
    QCOMPARE(setting("RecordWERTE_171"), QStringLiteral("12345"));
    QCOMPARE(setting("RecordWERTE_172"), QStringLiteral("1000"));
    // A cell switched on starts at 10.00, stored as 1000; one switched off is stored as 0 and its
    // row is not removed.
    QCOMPARE(setting("RecordWERTE_261"), QStringLiteral("1000"));
    QCOMPARE(setting("RecordWERTE_161"), QStringLiteral("0"));
    QCOMPARE(setting("Record_List"), QStringLiteral("WERTE"));
}

void TestRekorde::conditionQuestion()
{
    QScopedPointer<ZozozCustomerRecordsConfig> dialog(editor());
    ZozozCustomerConfig* c = dialog->editor();
    c->titleEdit->setText(QStringLiteral("Format"));
    c->homepageEdit->setText(QStringLiteral("https://x.example"));
    // Tags without text count as no condition. After No nothing may be stored; after Yes the
    // condition is stored empty, without the leftover tags.
    c->conditionEdit->setHtml(QStringLiteral("<p><b></b><i></i></p>"));
    LumoPrompt::instance().pushAnswer(QMessageBox::No);
    QVERIFY(!dialog->save());
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);
    QCOMPARE(LumoPrompt::instance().shown().at(0).kind, QStringLiteral("ask"));
    QVERIFY(settingsOf(QStringLiteral("Format")).isEmpty());
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    QVERIFY(dialog->save());
    QCOMPARE(setting("RecordFormat_condition"), QString(""));
}

void TestRekorde::refusals_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("homepage");
    QTest::addColumn<int>("conditionBytes");
    QTest::addColumn<QString>("message");

    // Both complaints are expected in one box, the title first.
    QTest::newRow("no title, no homepage") << ""
                                           << "" << 0 << "<b>Namen</b> geben!<p>Sie müssen eine <b>Homepage</b>";
    QTest::newRow("title of blanks") << "   "
                                     << "https://x.example" << 0 << "<b>Namen</b> geben!";
    // Nothing is left of this title once apostrophes and semicolons are dropped, so it is treated
    // like a missing one.
    QTest::newRow("title of apostrophes") << "';'"
                                          << "https://x.example" << 0 << "<b>Namen</b> geben!";
    // The limit is in UTF-8 bytes, not characters: 46 times x and one ü are 47 characters but 48
    // bytes. The next row has 47 bytes and is accepted.
    QTest::newRow("48-byte name") << QString(46, QLatin1Char('x')) + QStringLiteral("ü") << "https://x.example" << 0
                                  << "ist zu lang: höchstens 47 Bytes";
    QTest::newRow("47-byte name") << QString(47, QLatin1Char('y')) << "https://x.example" << 0 << "";
    QTest::newRow("condition over 1023 bytes") << "Lang"
                                               << "https://x.example" << 1100 << "höchstens 1023 Bytes";
}

void TestRekorde::refusals()
{
    QFETCH(QString, title);
    QFETCH(QString, homepage);
    QFETCH(int, conditionBytes);
    QFETCH(QString, message);

    QScopedPointer<ZozozCustomerRecordsConfig> dialog(editor());
    ZozozCustomerConfig* c = dialog->editor();
    c->titleEdit->setText(title);
    c->homepageEdit->setText(homepage);
    // With 0 the condition becomes "ok" and not empty, since an empty one would bring up a
    // question that has no answer queued.
    c->conditionEdit->setPlainText(conditionBytes ? QString(conditionBytes, QLatin1Char('b')) : QStringLiteral("ok"));
    const bool saved = dialog->save();
    QCOMPARE(saved, message.isEmpty());
    if (!saved) {
        QVERIFY2(LumoPrompt::instance().shown().last().text.contains(message),
            qPrintable(LumoPrompt::instance().shown().last().text));
        QVERIFY(dialog->isModified());
        // Counts the keys of all sets, so a partial write under any name would show.
        QCOMPARE(RawSqlite::value(m_path, "SELECT COUNT(*) FROM LumoProps WHERE key LIKE 'Record%'"), QString("0"));
    }
}

void TestRekorde::listsRefilledByType()
{
    // The lists must be stored before the editor opens, because changing the type fills the fields
    // from the stored set.
    ZozozRecordsBase set(QStringLiteral("KONT"), nullptr, m_db, &m_reglement);
    QVERIFY(set.setRecordType(1));
    QVERIFY(set.setWhitelist(QStringLiteral("MAC;")));
    QVERIFY(set.setBlacklist(QStringLiteral("GER;")));
    QScopedPointer<ZozozCustomerRecordsConfig> dialog(editor(QStringLiteral("KONT")));
    ZozozCustomerConfig* c = dialog->editor();
    QCOMPARE(c->whitelistEdit->text(), QStringLiteral("MAC;"));
    QVERIFY(c->listRows->isEnabled());
    QVERIFY(!c->nationRow->isEnabled());
    c->whitelistEdit->setText(QStringLiteral("XYZ;"));
    // Type 2 has no lists of its own, so the fields are emptied and disabled. Going back to type 1
    // brings the stored MAC; again, and the XYZ; typed in between is lost.
    c->typeBox->setCurrentIndex(c->typeBox->findData(2));
    QCOMPARE(c->whitelistEdit->text(), QString());
    QVERIFY(!c->listRows->isEnabled());
    QVERIFY(c->nationRow->isEnabled());
    c->typeBox->setCurrentIndex(c->typeBox->findData(1));
    QCOMPARE(c->whitelistEdit->text(), QStringLiteral("MAC;"));
    QCOMPARE(c->blacklistEdit->text(), QStringLiteral("GER;"));
}

void TestRekorde::iconByNation()
{
    QDir().mkpath(QStringLiteral("LOGOS/Nationen"));
    // A file with the right base name that is no picture; the search for the nation's icon must
    // pass over it and take the PNG.
    QFile text(QStringLiteral("LOGOS/Nationen/AUT.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("kein Bild");
    text.close();
    QImage flag(30, 20, QImage::Format_RGB32);
    flag.fill(Qt::red);
    QVERIFY(flag.save(QStringLiteral("LOGOS/Nationen/AUT.png")));

    QScopedPointer<ZozozCustomerRecordsConfig> dialog(editor());
    ZozozCustomerConfig* c = dialog->editor();
    c->typeBox->setCurrentIndex(c->typeBox->findData(2));
    c->nationBox->setEditText(QStringLiteral("AUT"));
    QCOMPARE(c->iconEdit->text(), QStringLiteral("LOGOS/Nationen/AUT.png"));
    QCOMPARE(c->iconLabel->pixmap(Qt::ReturnByValue).size(), QSize(30, 20));
    // No picture was made for CZE here, and a nation without one keeps the icon chosen before.
    c->nationBox->setEditText(QStringLiteral("CZE"));
    QCOMPARE(c->iconEdit->text(), QStringLiteral("LOGOS/Nationen/AUT.png"));

    // The browse buttons take the prompt service's file answer; a cancelled choice changes nothing.
    LumoPrompt::instance().pushFileName(QString());
    c->browseFile();
    QCOMPARE(c->approvalEdit->text(), QString());
    LumoPrompt::instance().pushFileName(QStringLiteral("/tmp/antrag.pdf"));
    c->browseFile();
    QCOMPARE(c->approvalEdit->text(), QStringLiteral("/tmp/antrag.pdf"));
}

void TestRekorde::failedWrite()
{
    // Lets SQLite itself refuse one setting in the middle of the save, so the error runs through
    // the real write path. The trigger fires for this one key and leaves other sets alone.
    QVERIFY(m_db->exec("CREATE TRIGGER fail BEFORE INSERT ON LumoProps WHEN NEW.key = 'RecordNEU_Homepage' "
                       "BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END;"));
    QScopedPointer<ZozozCustomerRecordsConfig> dialog(editor());
    ZozozCustomerConfig* c = dialog->editor();
    c->titleEdit->setText(QStringLiteral("NEU"));
    c->homepageEdit->setText(QStringLiteral("https://x.example"));
    c->conditionEdit->setPlainText(QStringLiteral("immer"));
    QVERIFY(!dialog->save());
    QVERIFY(dialog->isModified());
    QCOMPARE(setting("Record_List"), QString());
    const LumoPrompt::Shown box = LumoPrompt::instance().shown().last();
    QCOMPARE(box.kind, QStringLiteral("critical"));
    QVERIFY2(box.text.contains(QStringLiteral("Datenträger voll")), qPrintable(box.text));
    // The name stays empty after a failed save, so the retry below is still a new set and does not
    // collide with its own first attempt.
    QVERIFY(c->name.isEmpty());

    // The database is shared with the tests that follow, so the trigger has to go before the
    // second save and must not outlive this test.
    QVERIFY(m_db->exec("DROP TRIGGER fail;"));
    QVERIFY(dialog->save());
    QCOMPARE(setting("Record_List"), QStringLiteral("NEU"));
}

void TestRekorde::previewAndPictures()
{
    const QString shots = QStringLiteral(LUMO_BUILD_DIR "/screenshots");
    QDir().mkpath(shots);
    {
        // Besides giving two pictures, opening the dialog stores the standard sets, which the
        // editor for SUI needs further down.
        ZozozRekorde dialog(nullptr, m_db, &m_reglement);
        dialog.resize(dialog.minimumWidth(), 800);
        dialog.show();
        QVERIFY(dialog.grab().save(shots + QStringLiteral("/rekorde_dialog.png")));
        dialog.tabs()->setCurrentIndex(3);
        QVERIFY(dialog.grab().save(shots + QStringLiteral("/rekorde_dialog_sui.png")));
    }
    // The empty name opens the editor for a new set, whose picture is saved as
    // rekord_config_neu.png.
    for (const QString& name : { QString(), QStringLiteral("SUI") }) {
        QScopedPointer<ZozozCustomerRecordsConfig> dialog(editor(name));
        dialog->resize(dialog->sizeHint());
        dialog->show();
        QVERIFY(dialog->grab().save(
            shots + QStringLiteral("/rekord_config_%1.png").arg(name.isEmpty() ? QStringLiteral("neu") : name)));
    }

    // The preview shows the condition's HTML in a dialog of its own; its links go to the web only.
    QScopedPointer<ZozozCustomerRecordsConfig> dialog(editor(QStringLiteral("SUI")));
    dialog->editor()->conditionEdit->setHtml(
        QStringLiteral("<p>Siehe <a href=\"https://x.example/r\">Regeln</a> und <a href=\"file:///bin/sh\">x</a></p>"));
    // Collects the addresses that are handed on for opening, so that they can be compared at the
    // end.
    UrlHandlerStub catcher;
    QString shownText;
    int minimumWidth = 0;
    ZozozRecordsBase::dialogRunner() = [&](QDialog* d) {
        auto* view = d->findChild<QTextBrowser*>();
        shownText = view->toPlainText();
        minimumWidth = d->minimumWidth();
        // The signals are sent by hand in place of mouse clicks. Both addresses take the same way
        // through the preview, and just the https one may arrive at the catcher.
        emit view->anchorClicked(QUrl(QStringLiteral("https://x.example/r")));
        emit view->anchorClicked(QUrl(QStringLiteral("file:///bin/sh")));
        d->grab().save(shots + QStringLiteral("/rekord_preview.png"));
        return 1;
    };
    dialog->editor()->preview();
    QVERIFY(shownText.contains(QStringLiteral("Siehe Regeln")));
    QVERIFY(minimumWidth >= 525);
    QCOMPARE(catcher.opened, QList<QUrl>({ QUrl(QStringLiteral("https://x.example/r")) }));
}

// Widgets are created and grabbed here, so the tests need the QApplication that this macro sets
// up.
QTEST_MAIN(TestRekorde)
#include "tst_rekorde.moc"
