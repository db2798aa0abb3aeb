// The dates of the records dialog speak the language the main window chose, not the machine's.
#include "languagefixture.h"
#include "recordsfixture.h"

#include "core/lumoprompt.h"
#include "frame/applicationwindow.h"
#include "web/zozozucirecords.h"

#include <QLabel>
#include <QtTest/QtTest>

namespace {

// Passes fixed names to the base class and adds nothing else; the test needs an application window
// just to call setLanguage().
class Window : public ApplicationWindow
{
public:
    Window()
        : ApplicationWindow(QStringLiteral("TolkaVararazavizida"), QStringLiteral("1.0"))
    { }
};

} // namespace

class TestRecordsDate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void checkedDateInTheLanguage_data();
    void checkedDateInTheLanguage();

private:
    RecordsFixture m_fx;
};

void TestRecordsDate::initTestCase()
{
    LumoPrompt::instance().setTestMode(true);
    QString error;
    QVERIFY2(LanguageFixture::install(&error), qPrintable(error));
    QVERIFY2(m_fx.open(), qPrintable(m_fx.error));
}

void TestRecordsDate::checkedDateInTheLanguage_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("date");
    QTest::newRow("DE") << "DE"
                        << "Samstag, 25. November 2023";
    QTest::newRow("GB") << "GB"
                        << "Saturday, 25 November 2023";
}

void TestRecordsDate::checkedDateInTheLanguage()
{
    QFETCH(QString, lang);
    QFETCH(QString, date);
    Window w;
    // The language has to be chosen before the set is built and its date line filled, because the
    // wording of that line must follow it.
    w.setLanguage(&lang);
    ZozozUciRecords set(nullptr, m_fx.db, &m_fx.reglement);
    const QDate checked(2023, 11, 25);
    // Here false selects the checked stamp and not the updated one; showDateStamp(false) then
    // refills the line for the same stamp.
    QVERIFY(set.setDateStamp(false, &checked));
    set.showDateStamp(false);
    QStringList texts;
    // The month is spelled alike in both languages, so one filter finds the lines; the weekday and
    // the full stop after the day tell German from English.
    for (QLabel* label : set.findChildren<QLabel*>()) {
        if (label->text().contains(QLatin1String("November 2023")))
            texts << label->text();
    }
    // The checked line, and the updated one where the set shows it.
    QVERIFY(!texts.isEmpty());
    for (const QString& text : qAsConst(texts))
        QVERIFY2(text.endsWith(QStringLiteral(": ") + date), qPrintable(text));
}

QTEST_MAIN(TestRecordsDate)
#include "tst_recordsdate.moc"
