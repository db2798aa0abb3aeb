// "Allgemein" and "Startgemeinschaften" on a real competition file: what the pages show from an
// empty settings table, what each click stores (read back with plain SQL), and the start-community
// boxes with a rule book of its own and without any.
#include "preparation/startgemeinschaftedit.h"
#include "preparation/zozozoptionenallgemein.h"

#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"

#include "rawsqlite.h"
#include "reglementfixture.h"
#include "testdatabase.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QtTest/QtTest>

class TestZozozOptionenAllgemein : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void allgemeinFromEmptySettings();
    void allgemeinClicksStore();
    void startgemeinschaftBoxes_data();
    void startgemeinschaftBoxes();
    void startgemeinschaftTogglesStoredValue();

private:
    QString setting(const QByteArray& key) const
    {
        return RawSqlite::value(
            file.path, QByteArray("SELECT value FROM LumoProps WHERE key = '").append(key).append("';").constData());
    }
    static QList<QCheckBox*> boxes(QWidget* page) { return page->findChildren<QCheckBox*>(); }

    TestDatabase<VararazavIzidaDB> file;
    ReglementDB reglement; // six disciplines with names of their own
};

void TestZozozOptionenAllgemein::initTestCase()
{
    const QString path = file.filePath(QStringLiteral("Reglement.ldb"));
    QVERIFY(ReglementFixture()
                .disziplin(7, QStringLiteral("Sechser Einrad"))
                .disziplin(1, QStringLiteral("Einer"))
                .disziplin(2, QStringLiteral("Zweier"))
                .disziplin(4, QStringLiteral("Vierer"))
                .disziplin(5, QStringLiteral("Vierer Einrad"))
                .disziplin(6, QStringLiteral("Sechser"))
                .write(path));
    QVERIFY(reglement.open(path, true));
}

void TestZozozOptionenAllgemein::init()
{
    QVERIFY(file.open(QStringLiteral("office")));
    LumoProps::instance()->setDatabase(file.db);
}

void TestZozozOptionenAllgemein::cleanup()
{
    file.close();
}

void TestZozozOptionenAllgemein::allgemeinFromEmptySettings()
{
    ZozozOptionenAllgemein page(nullptr, file.db);
    QStringList checked;
    for (QRadioButton* b : page.findChildren<QRadioButton*>())
        if (b->isChecked())
            checked << b->text();
    QCOMPARE(checked, QStringList({ QStringLiteral("Vorname Nachname"), QStringLiteral(",  (Komma)") }));
    // Showing the defaults stores nothing.
    QCOMPARE(RawSqlite::value(file.path, "SELECT COUNT(*) FROM LumoProps;").toInt(), 0);
}

void TestZozozOptionenAllgemein::allgemeinClicksStore()
{
    ZozozOptionenAllgemein page(nullptr, file.db);
    auto button = [&](const QString& text) {
        for (QRadioButton* b : page.findChildren<QRadioButton*>())
            if (b->text() == text)
                return b;
        return static_cast<QRadioButton*>(nullptr);
    };
    QRadioButton* surnameFirst = button(QStringLiteral("Nachname, Vorname"));
    QRadioButton* point = button(QStringLiteral(".  (Punkt)"));
    QVERIFY(surnameFirst && point);
    surnameFirst->click();
    point->click();
    QCOMPARE(setting("NAMEFORMAT"), QStringLiteral("1"));
    QCOMPARE(setting("DEZIMALSEPARATION"), QStringLiteral("."));
    // The selected button clicked again stores its value again; the other one stores its own.
    button(QStringLiteral("Vorname Nachname"))->click();
    button(QStringLiteral(",  (Komma)"))->click();
    QCOMPARE(setting("NAMEFORMAT"), QStringLiteral("0"));
    QCOMPARE(setting("DEZIMALSEPARATION"), QStringLiteral(","));

    // A new page shows what is stored.
    setNameFormat(1);
    ZozozOptionenAllgemein again(nullptr, file.db);
    QStringList checked;
    for (QRadioButton* b : again.findChildren<QRadioButton*>())
        if (b->isChecked())
            checked << b->text();
    QCOMPARE(checked, QStringList({ QStringLiteral("Nachname, Vorname"), QStringLiteral(",  (Komma)") }));
}

void TestZozozOptionenAllgemein::startgemeinschaftBoxes_data()
{
    QTest::addColumn<bool>("withRuleBook");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("rule book") << true
                               << QStringList({ "Zweier", "Vierer", "Vierer Einrad", "Sechser", "Sechser Einrad" });
    // A dialog opened without a rule book still offers the built-in disciplines.
    QTest::newRow("no rule book") << false
                                  << QStringList({ "2er Kunst", "4er Kunst", "4er Einrad", "6er Kunst", "6er Einrad" });
}

void TestZozozOptionenAllgemein::startgemeinschaftBoxes()
{
    QFETCH(bool, withRuleBook);
    QFETCH(QStringList, names);
    StartgemeinschaftEdit page(nullptr, withRuleBook ? &reglement : nullptr);
    QStringList shown;
    for (QCheckBox* box : boxes(&page)) {
        shown << box->text();
        QVERIFY(box->isChecked()); // admitted by default in every team discipline
    }
    QCOMPARE(shown, names);
}

void TestZozozOptionenAllgemein::startgemeinschaftTogglesStoredValue()
{
    StartgemeinschaftEdit page(nullptr, &reglement);
    QCheckBox* vierer = boxes(&page).at(1);
    QCOMPARE(vierer->text(), QStringLiteral("Vierer"));
    vierer->click();
    QCOMPARE(setting("STARTGEMEINSCHAFT_4"), QStringLiteral("0"));
    // The stored value is toggled, not taken from the box.
    QVERIFY(setStartgemeinschaft(4, true));
    vierer->click();
    QCOMPARE(setting("STARTGEMEINSCHAFT_4"), QStringLiteral("0"));
    vierer->click();
    QCOMPARE(setting("STARTGEMEINSCHAFT_4"), QStringLiteral("1"));
    QCOMPARE(setting("STARTGEMEINSCHAFT_2"), QString());
}

QTEST_MAIN(TestZozozOptionenAllgemein)
#include "tst_zozozoptionenallgemein.moc"
