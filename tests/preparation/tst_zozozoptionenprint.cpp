// "Print" on a real competition file, at 96 dots per inch: what the page shows and stores when
// built from an empty settings table, the height conversion, the logo question (a file that is no
// picture, a picture, cancel) and the layout and content switches.
#include "preparation/zozozoptionenprint.h"

#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/vararazavizidadb.h"

#include "rawsqlite.h"
#include "testdatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest/QtTest>

// Drives the print options page through its own widgets and compares what it shows with what lands
// in the LumoProps table. QtTest calls init and cleanup around each test and each data row, so the
// database is reopened and the list of shown prompts emptied each time, while the work directory
// and its files last for the whole run. File dialogs are answered from names queued in LumoPrompt,
// so a name has to be pushed before the click that asks for it.
class TestZozozOptionenPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void builtFromEmptySettings();
    void heightConversion_data();
    void heightConversion();
    void fileThatIsNoPicture();
    void chosenPicture();
    void cancelChangesNothing();
    void bannerSizeAndContent();

private:
    // Reads the table by file path instead of through LumoProps, so the tests compare stored rows.
    // The sort by key gives the fixed order that whole-table comparisons need.
    QList<QStringList> allSettings() const
    {
        return RawSqlite::rows(file.path, "SELECT key, value FROM LumoProps ORDER BY key;");
    }
    // The key goes into the SQL text as it stands, so pass plain key names without quotes. The
    // temporary byte array lives until the full expression ends, which keeps constData() valid
    // during the call.
    QString setting(const char* key) const
    {
        return RawSqlite::value(
            file.path, QByteArray("SELECT value FROM LumoProps WHERE key = '").append(key).append("';").constData());
    }
    // Left, right, banner: the flat buttons in creation order.
    static QList<QPushButton*> logoButtons(QWidget* page) { return page->findChildren<QPushButton*>(); }
    // Finds a radio button by its exact text, with index choosing among equal ones. The two layout
    // buttons have no text: index 0 is the logo layout, 1 the banner layout. The result is null if
    // too few match.
    static QRadioButton* radio(QWidget* page, const QString& text, int index = 0)
    {
        QList<QRadioButton*> found;
        for (QRadioButton* b : page->findChildren<QRadioButton*>())
            if (b->text() == text)
                found << b;
        return found.value(index);
    }
    // Writes a plain green image into the work directory, its format taken from the file suffix.
    // An empty result means that saving failed.
    QString picture(const QString& name, QSize size)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::darkGreen);
        const QString path = work.filePath(name);
        return image.save(path) ? path : QString();
    }

    TestDatabase<VararazavIzidaDB> file;
    QTemporaryDir work; // the working directory, where default logos would be looked for
};

void TestZozozOptionenPrint::initTestCase()
{
    LumoPrompt::instance().setTestMode(true);
    QVERIFY(QDir::setCurrent(work.path()));
}

void TestZozozOptionenPrint::init()
{
    QVERIFY(file.open(QStringLiteral("office")));
    // LumoProps is a shared instance, so it must be given the newly opened database before a page
    // is built.
    LumoProps::instance()->setDatabase(file.db);
    LumoPrompt::instance().clearShown();
    // fileThatIsNoPicture leaves this file behind, and the directory outlives the test. Later
    // tests expect the right button to start without a default logo.
    QFile::remove(work.filePath(QStringLiteral("logo_right.png")));
}

void TestZozozOptionenPrint::cleanup()
{
    file.close();
}

void TestZozozOptionenPrint::builtFromEmptySettings()
{
    ZozozOptionenPrint page(nullptr, file.db);
    // One inch is 2.54 cm, so pixels per cm times 254 is a hundred times the dpi: 96 gives 9600.
    QCOMPARE(qRound(ZozozOptionenPrint::pixelsPerCm() * 254), 9600);
    const QList<QPushButton*> buttons = logoButtons(&page);
    QCOMPARE(buttons.size(), 3);
    QCOMPARE(buttons.at(0)->text(), QStringLiteral("LOGO\nca. 1050x640 pixel"));
    QCOMPARE(buttons.at(1)->text(), QStringLiteral("LOGO\nca. 1050x640 pixel"));
    QCOMPARE(buttons.at(2)->text(), QStringLiteral("LOGO\nca. 4200x420 pixel"));
    QVERIFY(radio(&page, QString(), 0)->isChecked()); // the logo layout
    QVERIFY(buttons.at(0)->isEnabled());
    QVERIFY(!buttons.at(2)->isEnabled()); // the banner panel
    QVERIFY(radio(&page, QStringLiteral("max. Höhe [mm]:"))->isChecked());
    QCOMPARE(page.findChild<QSpinBox*>()->value(), 17);
    for (QCheckBox* box : page.findChildren<QCheckBox*>()) {
        QVERIFY(box->isChecked());
        QVERIFY(!box->isEnabled());
    }
    // Building the page already writes these defaults. The whole table is compared, so an
    // additional key fails too; HEADER_MAX_HEIGHT is absent until the height is changed.
    QCOMPARE(allSettings(),
        QList<QStringList>({ { "BANNER_LAYOUT", "1" }, { "HEADER_CONTENT", "7" }, { "HEADER_LAYOUT", "0" },
            { "HEADER_LOGO_0", "" }, { "HEADER_LOGO_1", "" }, { "HEADER_LOGO_2", "" } }));
    QVERIFY(page.grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/preparation/optionen_print.png")));
}

// Pixels are mm / 25.4 * 96, rounded: 17 gives 64.25 and so 64, 10 gives 37.8 and so 38, 50 gives
// 188.98 and so 189.
void TestZozozOptionenPrint::heightConversion_data()
{
    QTest::addColumn<int>("millimetres");
    QTest::addColumn<int>("pixels");
    QTest::newRow("standard") << 17 << 64;
    QTest::newRow("lowest") << 10 << 38;
    QTest::newRow("highest") << 50 << 189;
}

void TestZozozOptionenPrint::heightConversion()
{
    QFETCH(int, millimetres);
    QFETCH(int, pixels);
    ZozozOptionenPrint page(nullptr, file.db);
    auto* height = page.findChild<QSpinBox*>();
    // QSpinBox signals only real changes, and the page starts at 17. Moving to another value first
    // makes the next line a change in every row.
    height->setValue(millimetres == 17 ? 30 : 17);
    height->setValue(millimetres);
    QCOMPARE(setting("HEADER_MAX_HEIGHT").toInt(), pixels);
    // A second page has to turn the stored pixels back into the same millimetres: 64 / 96 * 25.4
    // is 16.93, shown as 17.
    ZozozOptionenPrint again(nullptr, file.db);
    QCOMPARE(again.findChild<QSpinBox*>()->value(), millimetres);
}

void TestZozozOptionenPrint::fileThatIsNoPicture()
{
    // The name holds a tag and an entity, so the message matches only if the page escapes it for
    // rich text.
    QFile text(work.filePath(QStringLiteral("<b>logo&amp;.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write("no picture") > 0);
    text.close();
    {
        ZozozOptionenPrint page(nullptr, file.db);
        LumoPrompt::instance().pushFileName(text.fileName());
        logoButtons(&page).at(1)->click();
        const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).kind, QStringLiteral("openFile"));
        QCOMPARE(shown.at(0).title, QStringLiteral("Logo Auswahl"));
        QCOMPARE(shown.at(1).kind, QStringLiteral("inform"));
        QCOMPARE(
            shown.at(1).text, text.fileName().toHtmlEscaped() + QStringLiteral("<br>kann nicht angezeigt werden."));
        QCOMPARE(logoButtons(&page).at(1)->text(), QStringLiteral("LOGO\nca. 1050x640 pixel"));
        QCOMPARE(setting("HEADER_LOGO_1"), QString());
    }
    // The deleted logo stays deleted: the default file is not taken at the next opening.
    QVERIFY(!picture(QStringLiteral("logo_right.png"), QSize(40, 20)).isEmpty());
    ZozozOptionenPrint again(nullptr, file.db);
    QCOMPARE(logoButtons(&again).at(1)->text(), QStringLiteral("LOGO\nca. 1050x640 pixel"));
    QCOMPARE(setting("HEADER_LOGO_1"), QString());
}

void TestZozozOptionenPrint::chosenPicture()
{
    ZozozOptionenPrint page(nullptr, file.db);
    LumoPrompt::instance().pushFileName(picture(QStringLiteral("banner.png"), QSize(840, 84)));
    logoButtons(&page).at(0)->click(); // the logo layout: the left button answers
    QCOMPARE(getHeaderLogo(0).size(), QSize(840, 84));
    QVERIFY(!setting("HEADER_LOGO_0").isEmpty());
    QVERIFY(logoButtons(&page).at(0)->text().isEmpty());
    QVERIFY(!logoButtons(&page).at(0)->icon().isNull());
    QCOMPARE(LumoPrompt::instance().shown().size(), 1); // the question, no box
}

void TestZozozOptionenPrint::cancelChangesNothing()
{
    ZozozOptionenPrint page(nullptr, file.db);
    // Taken after the page is built, because construction itself stores defaults.
    const QList<QStringList> before = allSettings();
    // An empty file name stands for a cancelled dialog.
    LumoPrompt::instance().pushFileName(QString());
    logoButtons(&page).at(1)->click();
    QCOMPARE(allSettings(), before);
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);
    QCOMPARE(logoButtons(&page).at(1)->text(), QStringLiteral("LOGO\nca. 1050x640 pixel"));
}

void TestZozozOptionenPrint::bannerSizeAndContent()
{
    ZozozOptionenPrint page(nullptr, file.db);
    radio(&page, QString(), 1)->click();
    QCOMPARE(setting("HEADER_LAYOUT"), QStringLiteral("1"));
    QVERIFY(logoButtons(&page).at(2)->isEnabled());
    QVERIFY(!logoButtons(&page).at(0)->isEnabled());

    auto* height = page.findChild<QSpinBox*>();
    // 25 differs from the initial 17, so the check further down shows that the value survives
    // disabling and enabling the box.
    height->setValue(25);
    radio(&page, QStringLiteral("volle Breite"))->click();
    QVERIFY(!height->isEnabled());
    QCOMPARE(setting("BANNER_LAYOUT"), QStringLiteral("0"));
    radio(&page, QStringLiteral("max. Höhe [mm]:"))->click();
    QVERIFY(height->isEnabled());
    QCOMPARE(height->value(), 25);
    QCOMPARE(setting("BANNER_LAYOUT"), QStringLiteral("1"));

    auto* form = page.findChild<QFormLayout*>();
    // The check box sits in the form's label column and its text widget in the field column. The
    // cast gives null for another widget type, hence the check before the click.
    auto* title = qobject_cast<QCheckBox*>(form->itemAt(0, QFormLayout::LabelRole)->widget());
    QWidget* titleLabel = form->itemAt(0, QFormLayout::FieldRole)->widget();
    QVERIFY(title && titleLabel && titleLabel->isEnabled());
    title->click();
    // With all three contents on the value is 7; switching off the title clears the lowest bit, 7
    // - 1 = 6.
    QCOMPARE(setting("HEADER_CONTENT"), QStringLiteral("6"));
    QVERIFY(!titleLabel->isEnabled());
    QVERIFY(page.grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/preparation/optionen_print_banner.png")));
}

int main(int argc, char** argv)
{
    // Offscreen reports 100 dots per inch otherwise; the conversions are given at 96.
    qputenv("QT_FONT_DPI", "96");
    // The variable above must be set before this line, since Qt reads it while the application
    // starts up. That is why main is written out here.
    QApplication app(argc, argv);
    TestZozozOptionenPrint test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zozozoptionenprint.moc"
