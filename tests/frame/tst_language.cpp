// The language of the user interface: chosen at the first start, kept in both stores, taken only
// from real language folders, with the rule book, Qt's and the program's translations of that folder.
#include "frame/applicationwindow.h"
#include "frame/basetext.h"
#include "frame/dateidialog.h"
#include "frame/helpviewer.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/vararazavizidadb.h"
#include "languagefixture.h"
#include "rawsqlite.h"

#include <QApplication>
#include <QDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest/QtTest>

namespace {

// Opens up members of ApplicationWindow to the tests. It overrides nothing, so the window under
// test behaves as its base class does.
class Window : public ApplicationWindow
{
public:
    Window()
        : ApplicationWindow(QStringLiteral("TolkaVararazavizida"), QStringLiteral("1.0"), "VararazavIzidaHelp.html")
    { }
    QMenu* file() const { return fileMenu; }
    QMessageBox* hint() const { return languageHint; }
    QPushButton* cornerButton() const { return languageButton; }
    // Finds a button by its LANG property, compared with regard to case, and gives nullptr for a
    // code the chooser does not offer. It reads the children of languageDialog, so the dialog need
    // not be open.
    QPushButton* chooserButton(const QString& lang) const
    {
        const QList<QPushButton*> buttons = languageDialog->findChildren<QPushButton*>();
        for (QPushButton* b : buttons) {
            if (b->property("LANG").toString() == lang)
                return b;
        }
        return nullptr;
    }
};

// While the chooser runs modally: click the language's button, or press Escape for an empty code.
void answerChooser(const QString& lang)
{
    // A modal dialog blocks its caller, so the answer has to be queued before the call that opens
    // it; the zero timer fires once the dialog's event loop runs. The code is captured by value
    // because the caller's string may be gone by then.
    QTimer::singleShot(0, [lang] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (lang.isEmpty()) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
        for (QPushButton* b : buttons) {
            if (b->property("LANG").toString() == lang)
                b->click();
        }
    });
}

// Reads the value straight from the database file, past LumoProps, so a comparison shows what was
// really written there.
QString stored(const QString& path, const char* key)
{
    return RawSqlite::value(
        path, QByteArray("SELECT value FROM LumoProps WHERE key='").append(key).append("'").constData());
}

} // namespace

// Qt Test calls the private slots in the order of their declaration, initTestCase() once and
// init() before each test function and each data row. A new test therefore goes above
// ruleBookAge(). A slot ending in _data supplies the rows of the slot without that ending.
class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstStartChoosesGB();
    void storedLanguages_data();
    void storedLanguages();
    void partialTranslationAsksForTheFallback();
    void chooserButtons();
    void helpFollowsTheWindowAndTheLanguage();
    void helpPagesHaveEveryAnchor();
    void englishSourceTexts_data();
    void englishSourceTexts();
    void datesAndNumbersFollowTheLanguage_data();
    void datesAndNumbersFollowTheLanguage();
    void userDataDirIsMade();
    void ruleBookAge();

private:
    void clearStores();
    // Shared by the whole run: LumoProps is given a pointer to it in initTestCase(), and
    // clearStores() and the calls of stored() use its file name.
    VararazavIzidaDB db;
};

void TestLanguage::initTestCase()
{
    QString error;
    QVERIFY2(LanguageFixture::install(&error), qPrintable(error));
    QVERIFY(db.open(QStringLiteral("competition.ldb")));
    LumoProps::instance()->setDatabase(&db);
    // Prompts are then recorded for shown() and answered from what the tests push, so none of them
    // waits for a user.
    LumoPrompt::instance().setTestMode(true);
    // A default-constructed QSettings picks its store by these two names, so they must be set
    // before clearStores() first runs.
    QCoreApplication::setOrganizationName(QStringLiteral("Ruvo_Tolka"));
    QCoreApplication::setApplicationName(QStringLiteral("TolkaVararazavizida"));
}

void TestLanguage::init()
{
    // Each data row starts without a stored language as well; otherwise the value of one row of
    // storedLanguages() would decide the next.
    clearStores();
    LumoPrompt::instance().clearShown();
}

void TestLanguage::clearStores()
{
    QVERIFY(RawSqlite::exec(db.fileName, "DELETE FROM LumoProps WHERE key IN ('LANGUAGE','FBS_LANGUAGE');"));
    QSettings().remove(QStringLiteral("LANGUAGE"));
}

void TestLanguage::firstStartChoosesGB()
{
    Window w;
    answerChooser(QStringLiteral("GB"));
    // A null pointer tells the window to work the language out from the stores. Both are empty
    // here, so the chooser must open.
    w.setLanguage(nullptr);
    // Qt posts language-change events to the widgets, so the menu titles are compared only after
    // these have been delivered.
    QCoreApplication::processEvents();

    QCOMPARE(w.currentLanguage(), QStringLiteral("GB"));
    QCOMPARE(stored(db.fileName, "LANGUAGE"), QStringLiteral("GB"));
    QCOMPARE(QSettings().value(QStringLiteral("LANGUAGE")).toString(), QStringLiteral("GB"));
    QCOMPARE(w.reglement()->fileName, QStringLiteral("GB/Reglement.ldb"));
    QVERIFY(w.reglement()->handle);
    // Text 22 is the folder's own code in each translation checked here, so it tells which
    // folder's translation is loaded.
    QCOMPARE(baseText(22), QStringLiteral("GB"));
    QCOMPARE(w.file()->title(), QStringLiteral("File"));
    QCOMPARE(w.menuBar()->actions().first()->text(), QStringLiteral("File"));
    QCOMPARE(ApplicationWindow::menuText(141), QStringLiteral("First name Last name"));
    // The corner button shows the language with its flag at the height of a text line.
    QCOMPARE(w.cornerButton()->text(), QStringLiteral("English"));
    QVERIFY(!w.cornerButton()->icon().isNull());
    QCOMPARE(w.cornerButton()->iconSize().height(), QFontMetrics(w.font()).height());
    // The first setting is the start-up one: no hint.
    QVERIFY(!w.hint()->isVisible());

    // Choosing GB again only hides the hint.
    w.show();
    // The value is DE, so the first call below changes the language from GB to DE and shows the
    // hint; the second call, with the code already set, must hide it and leave DE in place.
    const QString gb = QStringLiteral("DE");
    w.setLanguage(&gb);
    QVERIFY(w.hint()->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(w.file()->title(), QStringLiteral("Datei"));
    QCOMPARE(baseText(22), QStringLiteral("DE"));
    w.setLanguage(&gb);
    QVERIFY(!w.hint()->isVisible());
    QCOMPARE(w.currentLanguage(), QStringLiteral("DE"));
    // Qt's own texts come from DE/qtbase.qm.
    QCOMPARE(baseText(4), QStringLiteral("Abbrechen"));
}

// A null string means that the value is not stored or that no chooser is expected, while "" is a
// real value: an empty database entry or an answer by Escape.
void TestLanguage::storedLanguages_data()
{
    QTest::addColumn<QString>("dbValue"); // null: no row
    QTest::addColumn<QString>("userValue"); // null: none
    QTest::addColumn<QString>("fbs");
    QTest::addColumn<QString>("chooser"); // the chooser's answer when it must open ("" Escape)
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("fileMenu");

    const QString none;
    // The row needs a path that really leads to the GB folder, so that a refusal is due to the
    // form of the value and not to a missing folder.
    const QString absoluteGB = QDir::current().absoluteFilePath(QStringLiteral("GB"));
    QTest::newRow("GB") << "GB" << none << none << none << "GB"
                        << "File";
    // The code must match the folder's name in case too, even where the file system would open
    // "gb". The database value is passed over and the per-user one counts.
    QTest::newRow("gb is no folder") << "gb"
                                     << "GB" << none << none << "GB"
                                     << "File";
    // The path leads back to a real folder and must still be refused. With DE as the per-user
    // value the two outcomes differ: an accepted path would give the title "File", a refused one
    // gives "Datei".
    QTest::newRow("../GB") << "../GB"
                           << "DE" << none << none << "DE"
                           << "Datei";
    QTest::newRow("absolute path to GB") << absoluteGB << "DE" << none << none << "DE"
                                         << "Datei";
    QTest::newRow("empty") << ""
                           << "GB" << none << none << "GB"
                           << "File";
    // Neither store gives a usable folder, so the chooser opens, and Escape leads to DE. The last
    // check of the test still expects "." in the database, so this default must not be stored
    // there.
    QTest::newRow("dot, chooser escaped") << "." << none << none << ""
                                          << "DE"
                                          << "Datei";
    QTest::newRow("per-user only") << none << "GB" << none << none << "GB"
                                   << "File";
    QTest::newRow("XX falling back to de") << "XX" << none << "de" << none << "XX"
                                           << "XX-Datei";
    QTest::newRow("XX falling back to gb") << "XX" << none << "gb" << none << "XX"
                                           << "XX-File";
    QTest::newRow("XX, unknown fallback counts as gb") << "XX" << none << "../DE" << none << "XX"
                                                       << "XX-File";
}

void TestLanguage::storedLanguages()
{
    QFETCH(QString, dbValue);
    QFETCH(QString, userValue);
    QFETCH(QString, fbs);
    QFETCH(QString, chooser);
    QFETCH(QString, folder);
    QFETCH(QString, fileMenu);
    // It has to be isNull() and not isEmpty(): the row "empty" must write its empty string to the
    // database.
    if (!dbValue.isNull())
        QVERIFY(LumoProps::instance()->setString("LANGUAGE", dbValue));
    if (!userValue.isNull())
        QSettings().setValue(QStringLiteral("LANGUAGE"), userValue);
    if (!fbs.isNull())
        QVERIFY(LumoProps::instance()->setString("FBS_LANGUAGE", fbs));
    // Rows with a null answer queue nothing; should the chooser open there, nothing would close
    // it.
    if (!chooser.isNull())
        answerChooser(chooser);

    Window w;
    w.setLanguage(nullptr);
    QCoreApplication::processEvents();
    QCOMPARE(w.currentLanguage(), folder);
    QCOMPARE(w.reglement()->fileName, folder + QStringLiteral("/Reglement.ldb"));
    QCOMPARE(w.file()->title(), fileMenu);
    // The help page is looked up in that folder first.
    QCOMPARE(HelpViewer::instance()->textBrowser()->searchPaths().first(), folder);
    // Nothing was stored over the settings by reading them.
    if (!dbValue.isNull())
        QCOMPARE(stored(db.fileName, "LANGUAGE"), dbValue);
}

void TestLanguage::partialTranslationAsksForTheFallback()
{
    QVERIFY(LumoProps::instance()->setString("LANGUAGE", QStringLiteral("DE")));
    Window w;
    w.setLanguage(nullptr);
    // Drops whatever the start in DE may have prompted, so that shown().first() below is the
    // question raised by the switch to XX.
    LumoPrompt::instance().clearShown();
    // The choice is an index into the buttons compared below: 0 is Deutsch, 1 is English. It must
    // be pushed before languageSelected(), which asks the question.
    LumoPrompt::instance().pushChoice(1); // English
    w.languageSelected(w.chooserButton(QStringLiteral("XX")));
    QCoreApplication::processEvents();

    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.first().kind, QStringLiteral("choose"));
    QCOMPARE(shown.first().buttons, (QStringList { QStringLiteral("Deutsch"), QStringLiteral("English") }));
    QCOMPARE(stored(db.fileName, "FBS_LANGUAGE"), QStringLiteral("gb"));
    QCOMPARE(stored(db.fileName, "LANGUAGE"), QStringLiteral("XX"));
    QCOMPARE(w.file()->title(), QStringLiteral("XX-File"));
    QCOMPARE(baseText(22), QStringLiteral("XX"));

    // A complete translation asks nothing.
    LumoPrompt::instance().clearShown();
    w.languageSelected(w.chooserButton(QStringLiteral("GB")));
    // Other prompts may appear; only a leading one of the kind "choose" fails. The isEmpty() test
    // comes first because first() needs a non-empty list.
    QVERIFY(LumoPrompt::instance().shown().isEmpty() || LumoPrompt::instance().shown().first().kind != "choose");
}

void TestLanguage::chooserButtons()
{
    // 16 bytes of Greek: the 15-byte cut must not split the last letter.
    QVERIFY(LanguageFixture::addFolder(
        QStringLiteral("EL"), QStringLiteral("01.01.2022"), QStringLiteral("Ελληνικά\nzweite Zeile\n").toUtf8()));
    QVERIFY(QDir().mkpath(QStringLiteral("NORULES")));
    Window w;
    // Eight Greek letters of two bytes each make 16 bytes. The cut at 15 falls inside the last
    // one, so seven letters, 14 bytes, remain. The second line of the text must not appear on the
    // button.
    QCOMPARE(w.chooserButton(QStringLiteral("EL"))->text(), QStringLiteral("Ελληνικ"));
    QCOMPARE(w.chooserButton(QStringLiteral("DE"))->text(), QStringLiteral("Deutsch"));
    QVERIFY(!w.chooserButton(QStringLiteral("DE"))->icon().isNull());
    // Without a flag: the code, no icon room.
    QCOMPARE(w.chooserButton(QStringLiteral("XX"))->text(), QStringLiteral("XX"));
    QCOMPARE(w.chooserButton(QStringLiteral("XX"))->iconSize(), QSize(0, 0));
    // A folder without a rule book is no language.
    QVERIFY(!w.chooserButton(QStringLiteral("NORULES")));
    // Removes the added language again, so that windows of later tests do not offer it.
    QVERIFY(QDir(QStringLiteral("EL")).removeRecursively());

    // The chooser as a picture.
    QWidget* dialog = w.chooserButton(QStringLiteral("DE"))->window();
    dialog->adjustSize();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(dialog->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/languagechooser.png")));
    dialog->hide();
}

void TestLanguage::helpFollowsTheWindowAndTheLanguage()
{
    QVERIFY(LumoProps::instance()->setString("LANGUAGE", QStringLiteral("DE")));
    Window w;
    w.setLanguage(nullptr);
    w.show();
    // Qt matches a shortcut only in the active window, so F1 could have no effect before this.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F1);
    HelpViewer* help = HelpViewer::instance();
    QVERIFY(help && help->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QTextBrowser* browser = help->textBrowser();
    QCOMPARE(
        browser->source().toLocalFile(), QFileInfo(QStringLiteral("DE/VararazavIzidaHelp.html")).absoluteFilePath());
    // Scrolled down to the main window's part.
    QVERIFY(browser->verticalScrollBar()->value() > 0);
    // cursorRect() gives viewport coordinates, so a rectangle between 0 and the viewport's height
    // means that the text is on screen at this scroll position.
    const QRect part = browser->cursorRect(browser->document()->find(QStringLiteral("Das Hauptfenster hat die Menüs")));
    QVERIFY(part.top() >= 0 && part.bottom() <= browser->viewport()->height());

    // Search: a word above the cursor is found after the wrap; an unknown word leaves the cursor at the start.
    QTextCursor end = browser->textCursor();
    end.movePosition(QTextCursor::End);
    browser->setTextCursor(end);
    help->searchLine()->setText(QStringLiteral("Wettkampfbüro"));
    QTest::keyClick(help->searchLine(), Qt::Key_Return);
    QCOMPARE(browser->textCursor().selectedText(), QStringLiteral("Wettkampfbüro"));
    help->searchLine()->setText(QStringLiteral("Zylinderkopfdichtung"));
    QTest::keyClick(help->searchLine(), Qt::Key_Return);
    QVERIFY(!browser->textCursor().hasSelection());
    QCOMPARE(browser->textCursor().position(), 0);

    // "setlang:GB" in the page: the same page from GB; Back returns to the German one.
    help->checkAnchorClicked(QUrl(QStringLiteral("setlang:GB")));
    QCOMPARE(
        browser->source().toLocalFile(), QFileInfo(QStringLiteral("GB/VararazavIzidaHelp.html")).absoluteFilePath());
    QVERIFY(browser->toPlainText().contains(QStringLiteral("Main window")));
    QVERIFY(browser->isBackwardAvailable());
    browser->backward();
    QVERIFY(browser->toPlainText().contains(QStringLiteral("Hauptfenster")));
    // A code that names no language folder is not followed.
    help->checkAnchorClicked(QUrl(QStringLiteral("setlang:..")));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("Hauptfenster")));

    // Switching the program's language re-sources the open window.
    const QString gb = QStringLiteral("GB");
    // The page is German at this point, so finding "Main window" proves that the switch reloaded
    // it.
    w.setLanguage(&gb);
    QCoreApplication::processEvents();
    QVERIFY(browser->toPlainText().contains(QStringLiteral("Main window")));
    QVERIFY(help->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/helpviewer.png")));
    QVERIFY(w.grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/applicationwindow-gb.png")));
    help->hide();
}

void TestLanguage::helpPagesHaveEveryAnchor()
{
    QFile list(QStringLiteral(LUMO_SOURCE_DIR "/resources/help/anchors.txt"));
    QVERIFY(list.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList anchors;
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            anchors << line;
    }
    // Guards against an empty list, with which the loops below would pass without checking
    // anything.
    QVERIFY(anchors.contains(QStringLiteral("TolkaVararazavizida - Qt")));
    for (const char* lang : { "DE", "GB" }) {
        QFile page(QStringLiteral("%1/VararazavIzidaHelp.html").arg(QLatin1String(lang)));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        for (const QString& a : qAsConst(anchors))
            QVERIFY2(html.contains(QStringLiteral("<a name=\"%1\">").arg(a)), qPrintable(a + " in " + lang));
    }
}

void TestLanguage::englishSourceTexts_data()
{
    QTest::addColumn<QString>("kind"); // "menu", "base" (ids), "export" (file dialog title), "help" (help window)
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("german");
    QTest::addColumn<QString>("english");
    QTest::newRow("menu 99 Quit") << "menu" << 99 << "Beenden"
                                  << "Quit";
    QTest::newRow("menu 103 Style") << "menu" << 103 << "Stil"
                                    << "Style";
    QTest::newRow("menu 130 Fullscreen") << "menu" << 130 << "Vollbild"
                                         << "Full screen";
    QTest::newRow("menu 300 Application") << "menu" << 300 << "Anwendung"
                                          << "Application";
    QTest::newRow("menu 980 Tutorials") << "menu" << 980 << "Anleitungen"
                                        << "Tutorials";
    // Qt's German has no "Help" in the message box's context: the program's own file brings it.
    QTest::newRow("menu 901 Help of QMessageBox") << "menu" << 901 << "Hilfe"
                                                  << "Help";
    QTest::newRow("menu 900 Help of QPlatformTheme") << "menu" << 900 << "Hilfe"
                                                     << "Help";
    QTest::newRow("menu 990 About Qt, Qt's own") << "menu" << 990 << QStringLiteral("Über Qt") << "About Qt";
    QTest::newRow("base 17 Browse...") << "base" << 17 << "Durchsuchen..."
                                       << "Browse...";
    QTest::newRow("base 9 Ok") << "base" << 9 << "OK"
                               << "Ok";
    QTest::newRow("base 4 Cancel, Qt's own") << "base" << 4 << "Abbrechen"
                                             << "Cancel";
    QTest::newRow("base 13 Print, Qt's own") << "base" << 13 << "Drucken"
                                             << "Print";
    QTest::newRow("base 21 delete question")
        << "base" << 21 << QStringLiteral("Sind Sie sicher, dass Sie '%1' löschen möchten?")
        << "Are sure you want to delete '%1'?";
    QTest::newRow("export dialog title") << "export" << 0 << QStringLiteral("Ruvo2008-Qt – Datei exportieren")
                                         << "Ruvo2008-Qt Export Dialog";
    QTest::newRow("help window title") << "help" << 0 << "Ruvo2008-Qt Hilfe"
                                       << "Ruvo2008-Qt HelpViewer";
}

void TestLanguage::englishSourceTexts()
{
    QFETCH(QString, kind);
    QFETCH(int, id);
    QFETCH(QString, german);
    QFETCH(QString, english);
    Window w;
    for (const QString& lang : { QStringLiteral("DE"), QStringLiteral("GB") }) {
        w.setLanguage(&lang);
        QCoreApplication::processEvents();
        QString text;
        if (kind == QLatin1String("menu")) {
            text = ApplicationWindow::menuText(id);
        } else if (kind == QLatin1String("base")) {
            text = baseText(id);
        } else if (kind == QLatin1String("export")) {
            text = DateiDialog(&w, false).windowTitle();
        } else {
            QVERIFY(HelpViewer::instance());
            text = HelpViewer::instance()->windowTitle();
        }
        QCOMPARE(text, lang == QLatin1String("DE") ? german : english);
    }
    if (kind == QLatin1String("menu") && id == 99) {
        // And where the user meets it: the File menu's last entry.
        const QString de = QStringLiteral("DE");
        // The loop above ended in GB, so the window has to return to DE before the German text is
        // compared.
        w.setLanguage(&de);
        QCoreApplication::processEvents();
        QAction* quit = nullptr;
        // Menu entries carry their id as data. A separator with the same id is skipped, and of
        // several matches the last one is kept.
        for (QAction* a : w.file()->actions())
            if (a->data().toInt() == 99 && !a->isSeparator())
                quit = a;
        QVERIFY(quit);
        QCOMPARE(quit->text(), QStringLiteral("Beenden"));
    }
}

void TestLanguage::datesAndNumbersFollowTheLanguage_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("longDate");
    QTest::addColumn<QString>("fileDate"); // the file dialog's "Date Modified" column
    QTest::addColumn<QString>("number");
    // The number 1234.5 shows both separators: German groups with a dot and puts a comma before
    // the decimals, English does it the other way round.
    QTest::newRow("DE") << "DE"
                        << "Samstag, 25. November 2023"
                        << "25.11.23 10:30"
                        << "1.234,5";
    QTest::newRow("GB") << "GB"
                        << "Saturday, 25 November 2023"
                        << "25/11/2023 10:30"
                        << "1,234.5";
    // A folder that names no country takes the locale of its fallback language, here English.
    QTest::newRow("XX") << "XX"
                        << "Saturday, 25 November 2023"
                        << "25/11/2023 10:30"
                        << "1,234.5";
}

void TestLanguage::datesAndNumbersFollowTheLanguage()
{
    QFETCH(QString, lang);
    QFETCH(QString, longDate);
    QFETCH(QString, fileDate);
    QFETCH(QString, number);
    const QDate date(2023, 11, 25);
    Window w;
    w.setLanguage(&lang);
    QCOMPARE(QLocale().toString(date, QLocale::LongFormat), longDate);
    // The system locale too: the program's date texts and Qt's own dialogs read that one.
    QCOMPARE(QLocale::system().toString(date, QLocale::LongFormat), longDate);
    QCOMPARE(QLocale().toString(1234.5, 'f', 1), number);

    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/files-XXXXXX"));
    QFile file(dir.filePath(QStringLiteral("Meldungen.xml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // setFileTime() needs an open file. Nothing is written after it, as that would set the time
    // anew.
    QVERIFY(file.setFileTime(QDateTime(date, QTime(10, 30)), QFileDevice::FileModificationTime));
    file.close();
    QFileSystemModel model;
    model.setRootPath(dir.path());
    // The model reads the folder in the background.
    QTRY_COMPARE(model.data(model.index(file.fileName(), 3)).toString(), fileDate);
}

void TestLanguage::userDataDirIsMade()
{
    const QString dir = QDir::homePath() + QStringLiteral("/Kunstrad");
    // The test needs a home directory without this folder; otherwise it could not tell that the
    // call below creates it.
    QVERIFY(!QFileInfo::exists(dir));
    QCOMPARE(getUserDataDir(), dir + QLatin1Char('/'));
    QVERIFY(QFileInfo(dir).isDir());
    QCOMPARE(getUserDataDir(), dir + QLatin1Char('/'));
}

// Last: it moves the clock seam forward for the rest of the run.
void TestLanguage::ruleBookAge()
{
    // A rule book of 2040, valid one year (the default for that year).
    QVERIFY(LanguageFixture::addFolder(QStringLiteral("FUT"), QStringLiteral("01.06.2040")));
    const QString fut = QStringLiteral("FUT");
    auto messages = [] {
        QStringList texts;
        const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
        for (const LumoPrompt::Shown& s : shown) {
            if (s.kind == QLatin1String("critical"))
                texts << s.text;
        }
        return texts;
    };
    const QString expired = QStringLiteral("Das Reglement ist wahrscheinlich nicht mehr gültig!");
    const QString dateQuestion = QStringLiteral("Das Datum ihres Rechner ist wesentlich älter als das Reglement!");

    const QDate today = LumoClock::instance().currentDateTime().date();
    // The first check needs a date clearly before the book's 01.06.2040, so the clock must not
    // have reached 2039.
    QVERIFY(today.year() < 2039);
    Window w;
    w.setLanguage(&fut);
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages().first().contains(dateQuestion));

    // In 2040 the rule book is current.
    auto moveTo = [](const QDate& date) {
        const QDateTime now = LumoClock::instance().currentDateTime();
        // advance() takes a distance in milliseconds and not a date, so it is computed from the
        // clock's present reading.
        LumoClock::instance().advance(now.msecsTo(QDateTime(date, QTime(12, 0))));
    };
    moveTo(QDate(2040, 7, 1));
    LumoPrompt::instance().clearShown();
    const QString de = QStringLiteral("DE");
    // The way through DE makes the next call a real change of language, since FUT is already the
    // current one.
    w.setLanguage(&de);
    // Drops what the rule book of DE may have caused at the moved date, so that messages() speaks
    // of FUT alone.
    LumoPrompt::instance().clearShown();
    w.setLanguage(&fut);
    QVERIFY(messages().isEmpty());

    // In 2041 it has expired.
    moveTo(QDate(2041, 2, 1));
    w.setLanguage(&de);
    LumoPrompt::instance().clearShown();
    w.setLanguage(&fut);
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages().first().contains(expired));
}

// Supplies main() with a QApplication. The include after it is needed because the Q_OBJECT class
// stands in a .cpp file, so its moc output has to be compiled in here.
QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
