// The options dialog on a real competition file: its tabs with and without a qualification
// competition, the forwarded factor signal, the closing check of "Disziplinen" run as the dialog
// closes, and no transaction open while any question or box of the dialog is up.
#include "preparation/zozozoptionen.h"
#include "preparation/zozozoptionenfactors.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "frame/basetext.h"

#include "rawsqlite.h"
#include "testdatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest/QtTest>

// Builds the options dialog on a competition file opened anew for each test and checks it from
// outside, by its tab texts, its signal, the recorded boxes and the settings read with plain SQL.
// init() hands the file's database to LumoProps before a test stores a setting. Settings that
// decide which pages exist have to be stored before the dialog is constructed, since it does not
// follow them later.
class TestZozozOptionen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tabs_data();
    void tabs();
    void factorsForwarded();
    void closingCheckWithoutOpenTransaction();

private:
    static QStringList tabTexts(QTabWidget* tabs)
    {
        QStringList out;
        for (int i = 0; i < tabs->count(); ++i)
            out << tabs->tabText(i);
        return out;
    }

    TestDatabase<VararazavIzidaDB> file;
};

void TestZozozOptionen::initTestCase()
{
    LumoPrompt::instance().setTestMode(true);
}

void TestZozozOptionen::init()
{
    QVERIFY(file.open(QStringLiteral("office")));
    LumoProps::instance()->setDatabase(file.db);
    LumoPrompt::instance().clearShown();
}

void TestZozozOptionen::cleanup()
{
    // The hook set in closingCheckWithoutOpenTransaction() refers to locals of that test, so it
    // has to go before another box can call it.
    LumoPrompt::instance().setWhileOpen({});
    file.close();
}

void TestZozozOptionen::tabs_data()
{
    QTest::addColumn<bool>("quali");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("qualification") << true
                                   << QStringList({ "Allgemein", "Disziplinen", "Startgemeinschaften", "Zeiten",
                                          "Nenngeld", "Quali", "Faktoren", "Print" });
    QTest::newRow("no qualification") << false
                                      << QStringList({ "Allgemein", "Disziplinen", "Startgemeinschaften", "Zeiten",
                                             "Nenngeld", "Faktoren", "Print" });
}

void TestZozozOptionen::tabs()
{
    QFETCH(bool, quali);
    QFETCH(QStringList, texts);
    QVERIFY(setQualiWettkampf(quali));
    ZozozOptionen dialog(nullptr, file.db, nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Optionen"));
    QCOMPARE(tabTexts(dialog.tabWidget()), texts);
    // The page "Quali" sits in front of "Faktoren" and moves it from index 5 to 6.
    QVERIFY(qobject_cast<ZozozOptionenFactors*>(dialog.tabWidget()->widget(quali ? 6 : 5)));
    // Decided once: the page set stays as built.
    QVERIFY(setQualiWettkampf(!quali));
    QCOMPARE(tabTexts(dialog.tabWidget()), texts);
    // Building stored the print page's layout values in one go.
    QCOMPARE(
        RawSqlite::value(file.path, "SELECT value FROM LumoProps WHERE key = 'HEADER_CONTENT';"), QStringLiteral("7"));

    dialog.resize(1000, 700);
    // Saves a picture of each page for viewing, such as optionen_plain_3.png for "Zeiten" without
    // a qualification. A failed save does not fail the test.
    for (int i = 0; i < dialog.tabWidget()->count(); ++i) {
        dialog.tabWidget()->setCurrentIndex(i);
        dialog.grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/preparation/optionen_%1_%2.png")
                               .arg(quali ? "quali" : "plain")
                               .arg(i));
    }
}

void TestZozozOptionen::factorsForwarded()
{
    QVERIFY(setQualiWettkampf(false));
    // The ID combines discipline 1, sex 1 and age class 7. The category is included before the
    // dialog is built because its factor box has to be visible below.
    QVERIFY(setDisziIncluded(makeCombinedID(1, 1, 7), true));
    ZozozOptionen dialog(nullptr, file.db, nullptr);
    QSignalSpy changed(&dialog, &ZozozOptionen::factorsChanged);
    // isVisible() is false for every child of a dialog that is not shown.
    dialog.show();
    dialog.tabWidget()->setCurrentIndex(5);
    QDoubleSpinBox* factor = nullptr;
    for (QDoubleSpinBox* box : dialog.tabWidget()->widget(5)->findChildren<QDoubleSpinBox*>())
        if (box->property("combinedID").toInt() == makeCombinedID(1, 1, 7))
            factor = box;
    QVERIFY(factor && factor->isVisible());
    // Adds to the current value, so the test need not know the default factor.
    factor->setValue(factor->value() + 0.5);
    QCOMPARE(changed.count(), 0); // not while editing
    // Leaving the page is what announces the edit, with exactly one signal.
    dialog.tabWidget()->setCurrentIndex(0);
    QCOMPARE(changed.count(), 1);
}

void TestZozozOptionen::closingCheckWithoutOpenTransaction()
{
    // Starter_t() zeroes the fields not set here. This starter is of sex 1, while the box clicked
    // later is for sex 2 in the same discipline and age class.
    Starter_t s = Starter_t();
    s.Diszi = 1;
    s.AK = 7;
    s.m_w = 1;
    QVERIFY(file.db->insertStarter(&s) > 0);
    QVERIFY(RawSqlite::exec(file.path, "INSERT INTO starterliste (WbId, StartNr) VALUES (99, 101);"));

    QStringList seen;
    // Runs while a question or box is up and notes its kind. With a transaction open the entry
    // would read "warn in transaction", for example, and fail the checks at the end.
    LumoPrompt::instance().setWhileOpen([&](const LumoPrompt::Shown& shown) {
        seen << shown.kind + (file.db->inTransaction() ? QStringLiteral(" in transaction") : QString());
    });
    // Has to be on the heap, as WA_DeleteOnClose deletes it. The QPointer turns null when that
    // happens.
    auto* dialog = new ZozozOptionen(nullptr, file.db, nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ZozozOptionen> alive(dialog);
    dialog->show();

    // A logo question and its box on the print page.
    QTabWidget* tabs = dialog->tabWidget();
    // "Print" is the last page with or without "Quali", so it is found from the end.
    QWidget* print = tabs->widget(tabs->count() - 1);
    tabs->setCurrentWidget(print);
    // The answer is queued before the click that asks for it. No such file was created, so a box
    // follows the question.
    LumoPrompt::instance().pushFileName(file.filePath(QStringLiteral("missing.png")));
    print->findChildren<QPushButton*>().at(0)->click();

    // A changed discipline, then the close button.
    tabs->setCurrentIndex(1);
    QCheckBox* cell = nullptr;
    for (QCheckBox* box : tabs->widget(1)->findChildren<QCheckBox*>())
        if (box->property("combinedID").toInt() == makeCombinedID(1, 2, 7))
            cell = box;
    QVERIFY(cell);
    cell->click();
    QPushButton* close = nullptr;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == baseText(2))
            close = b;
    QVERIFY(close);
    close->click();
    // The deletion on closing is left to the event loop, so this keeps processing events until it
    // has happened.
    QTRY_VERIFY(!alive);

    // Comes before the full comparison so that a failure lists just the boxes shown during a
    // transaction.
    QCOMPARE(seen.filter(QStringLiteral("transaction")), QStringList());
    // The first two come from the print page, the warning from closing after the changed
    // discipline.
    QCOMPARE(seen, QStringList({ "openFile", "inform", "warn" }));
    QCOMPARE(LumoPrompt::instance().shown().last().title, QStringLiteral("Disziplinen"));
    QCOMPARE(RawSqlite::value(file.path, "SELECT value FROM LumoProps WHERE key = 'ZozozForceDisziAdapt';"),
        QStringLiteral("1"));
}

QTEST_MAIN(TestZozozOptionen)
#include "tst_zozozoptionen.moc"
