// The explanations browser: which links reach the desktop, animations, messages, the search and
// the official rule book.
#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "frame/reglementbrowser.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest/QtTest>

namespace {

// A GIF of two 4 x 2 frames, red and blue.
const unsigned char twoFrameGif[] = { 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x02, 0x00, 0x81, 0x00, 0x00,
    0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x21, 0xff, 0x0b, 0x4e, 0x45, 0x54, 0x53,
    0x43, 0x41, 0x50, 0x45, 0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x0a, 0x00, 0x00,
    0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x02, 0x00, 0x00, 0x02, 0x07, 0x0c, 0xc3, 0x30, 0x0c, 0xc3, 0x30,
    0x05, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x02, 0x00,
    0x00, 0x02, 0x07, 0x14, 0x45, 0x51, 0x14, 0x45, 0x51, 0x05, 0x00, 0x3b };

// Holds refused schemes beside the allowed ones: a link that was passed on by mistake lands in the
// catcher, where it is counted, and not on the real desktop.
const char* const schemes[] = { "http", "https", "mailto", "file", "smb", "lumox" };

// Creates missing parent folders and replaces an existing file. The result is true only if every
// byte was accepted; the file is closed when f goes out of scope, so the browser can read it
// afterwards.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Stands in for the desktop and keeps the addresses in the order in which they arrive.
// QDesktopServices calls open() by its name, so it has to stay a slot that takes one QUrl.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

class TestReglementBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void linksReachTheDesktopOnlyWhenAllowed_data();
    void linksReachTheDesktopOnlyWhenAllowed();
    void animationIsScaledAndBackRestoresThePlace();
    void messageGoesAfterFiveSeconds();
    void linkedTextIsShownAndTheExerciseReloads();
    void searchWrapsAroundOnce();
    void officialRuleBook();

private:
    // Becomes the current folder of the process; the browser finds its language folders DE and GB
    // there.
    QTemporaryDir dir;
    UrlCatcher catcher;
};

void TestReglementBrowser::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Must come before the first writeFile(), since the paths below are relative.
    QVERIFY(QDir::setCurrent(dir.path()));
    // A language folder: its rule book marks it as one.
    QVERIFY(writeFile(QStringLiteral("DE/Reglement.ldb"), QByteArray()));
    QByteArray html = "<html><body><h1>Alpha</h1><p>Einleitung</p>";
    // The 80 paragraphs make the page higher than the view, so there is a scroll position to
    // restore and a jump to the exercise really moves. The 80 after the exercise leave enough text
    // below it to scroll it up.
    for (int i = 0; i < 80; ++i)
        html += "<p>Absatz " + QByteArray::number(i) + " mit Text</p>";
    // The anchor's name is the exercise number that showUebung() is given.
    html += "<p><a name=\"1025a\"></a><b>1025a</b> Lenkerstand <a href=\"anim/t.gif\">Animation</a>"
            " <a href=\"notes.txt\">Notizen</a></p>";
    for (int i = 0; i < 80; ++i)
        html += "<p>Schluss " + QByteArray::number(i) + "</p>";
    html += "</body></html>";
    QVERIFY(writeFile(QStringLiteral("DE/Reglement.html"), html));
    QVERIFY(writeFile(
        QStringLiteral("DE/anim/t.gif"), QByteArray(reinterpret_cast<const char*>(twoFrameGif), sizeof twoFrameGif)));
    QVERIFY(writeFile(QStringLiteral("DE/notes.txt"), "Notizen zum Reglement\n"));
    // The 20 bytes are 9 for the header line, 3 control bytes, 7 for the word with its blank and
    // the closing zero of the literal.
    QVERIFY(writeFile(QStringLiteral("docs/regel.pdf"), QByteArray("%PDF-1.4\n\x01\x02\x03 binary", 20)));
    QVERIFY(writeFile(QStringLiteral("docs/tool.desktop"), "[Desktop Entry]\nExec=rm -rf /\n"));
    // The literal is split because "E" is a hex digit and would be read as part of the escape
    // before it. The length is given because the data contains a zero byte, at which a plain C
    // string would end: 1 + 3 + 4 = 8. The same goes for the 6 bytes below.
    QVERIFY(writeFile(QStringLiteral("docs/prog.bin"),
        QByteArray("\x7f"
                   "ELF\x02\x01\x01\x00",
            8)));
    QVERIFY(writeFile(QStringLiteral("docs/prog.exe"), QByteArray("MZ\x90\x00\x03\x00", 6)));
    // The handler is registered with a bare object pointer and a slot name, so the catcher must
    // live until cleanupTestCase() removes it.
    for (const char* s : schemes)
        QDesktopServices::setUrlHandler(QLatin1String(s), &catcher, "open");
    LumoPrompt::instance().setTestMode(true);
}

void TestReglementBrowser::cleanupTestCase()
{
    for (const char* s : schemes)
        QDesktopServices::unsetUrlHandler(QLatin1String(s));
    // Settings outlast the process, so the address of the last row must not stay behind for a
    // later run.
    QSettings().remove(ReglementBrowser::webAddressKey());
}

void TestReglementBrowser::init()
{
    catcher.opened.clear();
    LumoPrompt::instance().clearShown();
    // A row may have stored an address; without this the next row would try to fetch its missing
    // file from there.
    QSettings().remove(ReglementBrowser::webAddressKey());
}

void TestReglementBrowser::linksReachTheDesktopOnlyWhenAllowed_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("webAddress");
    QTest::addColumn<QString>("arrives"); // empty: nothing reaches the desktop
    QTest::addColumn<QString>("message"); // part of what the browser shows instead of the text

    // Links to local files need absolute paths, so the rows are built from the folder that
    // initTestCase() made current.
    const QString cwd = QDir::currentPath();
    const QString started = QStringLiteral("wird gestart");
    const QString refused = QStringLiteral("kein Programm zur Darstellung");
    QTest::newRow("http") << "http://example.org/a"
                          << ""
                          << "http://example.org/a" << started;
    QTest::newRow("https") << "https://example.org/b"
                           << ""
                           << "https://example.org/b" << started;
    QTest::newRow("mailto") << "mailto:info@example.org"
                            << ""
                            << "mailto:info@example.org" << started;
    QTest::newRow("smb") << "smb://host/share/x.pdf"
                         << ""
                         << "" << refused;
    QTest::newRow("made-up scheme") << "lumox://run"
                                    << ""
                                    << "" << refused;
    // The same string serves as link and as expected result: an allowed local file is passed on
    // unchanged.
    const QString pdf = QUrl::fromLocalFile(cwd + QStringLiteral("/docs/regel.pdf")).toString();
    QTest::newRow("local pdf") << pdf << "" << pdf << started;
    QTest::newRow("executable") << QUrl::fromLocalFile(cwd + QStringLiteral("/docs/prog.bin")).toString() << ""
                                << "" << refused;
    QTest::newRow("windows program") << QUrl::fromLocalFile(cwd + QStringLiteral("/docs/prog.exe")).toString() << ""
                                     << "" << refused;
    // A relative link is looked up beside the rule page, which is why the message names the DE
    // folder.
    QTest::newRow("missing, no address") << "anim/fehlt.gif"
                                         << ""
                                         << ""
                                         << "DE/anim/fehlt.gif<br>ist nicht vorhanden";
    // The label shows rich text, so a file name with "<b>" has to appear escaped and not as
    // markup.
    QTest::newRow("missing, escaped") << "anim/<b>x.gif"
                                      << ""
                                      << ""
                                      << "DE/anim/&lt;b&gt;x.gif";
    // The address, the language folder and the link are joined with slashes, and the "%20" stays
    // encoded on the way.
    QTest::newRow("missing, fetched") << "anim/neu%20x.gif"
                                      << "https://rules.example.org/kunstrad"
                                      << "https://rules.example.org/kunstrad/DE/anim/neu%20x.gif" << started;
    // Only a web address is used for fetching. With a file address the browser acts as if none
    // were set and reports the missing file.
    QTest::newRow("missing, address no web") << "anim/fehlt.gif"
                                             << "file:///etc"
                                             << ""
                                             << "ist nicht vorhanden";
}

void TestReglementBrowser::linksReachTheDesktopOnlyWhenAllowed()
{
    QFETCH(QString, link);
    QFETCH(QString, webAddress);
    QFETCH(QString, arrives);
    QFETCH(QString, message);
    // Stored before the browser is built, so it is in place whenever the browser reads it.
    if (!webAddress.isEmpty())
        QSettings().setValue(ReglementBrowser::webAddressKey(), webAddress);
    ReglementBrowser browser;
    // The start page has to be loaded from disk first, because relative links are resolved against
    // it.
    QVERIFY(browser.textBrowser()->source().isLocalFile());
    // Called directly, as when a link in the text has been clicked.
    browser.sourceChanged(QUrl(link));
    // The count comes first, since first() must not be called on an empty list.
    QCOMPARE(catcher.opened.size(), arrives.isEmpty() ? 0 : 1);
    // Fully encoded, because the default form would turn "%20" into a blank and no longer match
    // the row.
    if (!arrives.isEmpty())
        QCOMPARE(catcher.opened.first().toString(QUrl::FullyEncoded), arrives);
    // Holds for every row: whether the link was started or refused, the message takes the place of
    // the text.
    QVERIFY(browser.textBrowser()->isHidden());
    QVERIFY2(browser.movieLabel()->text().contains(message), qPrintable(browser.movieLabel()->text()));
}

void TestReglementBrowser::animationIsScaledAndBackRestoresThePlace()
{
    ReglementBrowser browser;
    browser.resize(420, 360);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    QScrollBar* bar = browser.textBrowser()->verticalScrollBar();
    // Without this much range setValue(100) would be cut to the maximum, and the last check of
    // this test would fail for a reason that has nothing to do with back().
    QVERIFY(bar->maximum() > 100);
    bar->setValue(100);
    // Kept for comparison: the animation only covers the page, so its source must be the same
    // after back().
    const QUrl page = browser.textBrowser()->source();

    browser.sourceChanged(QUrl(QStringLiteral("anim/t.gif")));
    QVERIFY(browser.textBrowser()->isHidden());
    QVERIFY(browser.searchBar()->isHidden());
    QVERIFY(!browser.movieLabel()->isHidden());
    QVERIFY(!browser.speed()->isHidden());
    QCOMPARE(browser.speed()->value(), 100);
    QCOMPARE(browser.moviePlayer()->state(), QMovie::Running);
    QCOMPARE(browser.movieLabel()->movie(), browser.moviePlayer());
    QVERIFY(browser.movieLabel()->hasScaledContents());
    // 4 x 2 pixels into 400 x 300: the width decides.
    QCOMPARE(browser.movieLabel()->size(), QSize(400, 200));
    // Narrower and taller: the width still decides, and the label never keeps the browser wide.
    browser.resize(300, 460);
    QCOMPARE(browser.width(), 300);
    // The width again leaves 20 px for margins: 300 - 20 = 280, that is 70 times the 4 px of the
    // frame, and 70 * 2 = 140 high.
    QCOMPARE(browser.movieLabel()->size(), QSize(280, 140));

    // Zero is raised to 1 percent, since at speed 0 the animation would stand still.
    browser.setSpeed(0);
    QCOMPARE(browser.moviePlayer()->speed(), 1);
    // Goes through the slider this time, which shows that it is connected to the player.
    browser.speed()->setValue(150);
    QCOMPARE(browser.moviePlayer()->speed(), 150);

    // Undoes all that the animation changed: the player stops, the text and its search bar return,
    // and the scroll position is the earlier one.
    browser.back();
    QVERIFY(browser.movieLabel()->isHidden());
    QVERIFY(!browser.textBrowser()->isHidden());
    QVERIFY(!browser.searchBar()->isHidden());
    QVERIFY(browser.speed()->isHidden());
    QCOMPARE(browser.moviePlayer()->state(), QMovie::NotRunning);
    QCOMPARE(browser.textBrowser()->source(), page);
    QCOMPARE(bar->value(), 100);
}

void TestReglementBrowser::messageGoesAfterFiveSeconds()
{
    ReglementBrowser browser;
    browser.sourceChanged(QUrl(QStringLiteral("https://example.org/")));
    QVERIFY(!browser.movieLabel()->isHidden());
    // Moves the program's clock by hand, so the test does not wait. 4000 ms and then 1000 ms make
    // up the five seconds.
    LumoClock::instance().advance(4000);
    // Gives a timer that is already due the chance to fire; otherwise the next check would pass
    // even if the message ended too early.
    QCoreApplication::processEvents();
    QVERIFY(!browser.movieLabel()->isHidden());
    LumoClock::instance().advance(1000);
    // Polled, because the message goes only once the event loop has handled the timer.
    QTRY_VERIFY(browser.movieLabel()->isHidden());
    QVERIFY(!browser.textBrowser()->isHidden());
    QVERIFY(browser.movieLabel()->text().isEmpty());
}

void TestReglementBrowser::linkedTextIsShownAndTheExerciseReloads()
{
    ReglementBrowser browser;
    browser.resize(420, 360);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    const QUrl page = browser.textBrowser()->source();
    browser.showUebung(QStringLiteral("1025a"));
    // Remembered instead of a fixed number, since the position depends on fonts and line breaks.
    const int at = browser.textBrowser()->verticalScrollBar()->value();
    QVERIFY(at > 0);

    // A text file is shown in place, not handed over.
    browser.sourceChanged(QUrl(QStringLiteral("notes.txt")));
    QCOMPARE(catcher.opened.size(), 0);
    QVERIFY(browser.textBrowser()->toPlainText().contains(QStringLiteral("Notizen zum Reglement")));
    // So is a desktop file: read, never run.
    browser.sourceChanged(QUrl::fromLocalFile(QDir::currentPath() + QStringLiteral("/docs/tool.desktop")));
    QCOMPARE(catcher.opened.size(), 0);
    QVERIFY(browser.textBrowser()->toPlainText().contains(QStringLiteral("Desktop Entry")));

    // The view now holds another file, so showUebung() has to load the rule page again before it
    // can jump to the anchor. Source and position must be the same as after the first call.
    browser.showUebung(QStringLiteral("1025a"));
    QCOMPARE(browser.textBrowser()->source(), page);
    QCOMPARE(browser.textBrowser()->verticalScrollBar()->value(), at);
}

void TestReglementBrowser::searchWrapsAroundOnce()
{
    ReglementBrowser browser;
    QTextBrowser* text = browser.textBrowser();
    // "Alpha" stands in the heading at the very start. With the cursor at the end, a forward
    // search can find it only by wrapping around.
    QTextCursor end = text->textCursor();
    end.movePosition(QTextCursor::End);
    text->setTextCursor(end);

    browser.searchLine()->setText(QStringLiteral("Alpha"));
    browser.searchForward();
    QCOMPARE(text->textCursor().selectedText(), QStringLiteral("Alpha"));
    browser.searchForward(); // once more: wraps to the same place
    QCOMPARE(text->textCursor().selectedText(), QStringLiteral("Alpha"));

    browser.searchLine()->setText(QStringLiteral("nirgendwo"));
    browser.searchForward();
    // A failed search drops the earlier selection and leaves the cursor at the start, so the old
    // match is not mistaken for a new one.
    QVERIFY(!text->textCursor().hasSelection());
    QCOMPARE(text->textCursor().position(), 0);
}

void TestReglementBrowser::officialRuleBook()
{
    LumoPrompt& prompt = LumoPrompt::instance();
    ReglementBrowser browser;
    // Neither the language folder nor GB has the list.
    prompt.pushChoice(1);
    browser.pdf();
    // The choice of the rule book comes first, the message second.
    QCOMPARE(prompt.shown().size(), 2);
    QCOMPARE(prompt.shown().at(0).kind, QStringLiteral("choose"));
    QCOMPARE(prompt.shown().at(1).kind, QStringLiteral("inform"));
    QVERIFY(prompt.shown().at(1).text.contains(QStringLiteral("steht für die gewählte Sprache nicht zur Verfügung")));
    QCOMPARE(catcher.opened.size(), 0);

    // The GB list stands in; a local copy is opened in place of its address.
    QVERIFY(writeFile(QStringLiteral("GB/Reglement.url"),
        "https://rules.example.org/docs/kunstrad.pdf\n  https://rules.example.org/docs/anhang.pdf \n"
        "file:///usr/bin/xterm\n\nhttps://rules.example.org/after-the-gap.pdf\n"));
    // Only the second address of the list gets a local copy, so one run covers both cases.
    QVERIFY(writeFile(QStringLiteral("GB/anhang.pdf"), "%PDF-1.4"));
    prompt.clearShown();
    prompt.pushChoice(1);
    browser.pdf();
    // Two of the four addresses arrive. The blanks around the second are trimmed, the file address
    // is dropped, and the empty line ends the list, so the last one is not reached.
    QCOMPARE(catcher.opened,
        QList<QUrl>({ QUrl(QStringLiteral("https://rules.example.org/docs/kunstrad.pdf")),
            QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("GB/anhang.pdf"))) }));
    QCOMPARE(prompt.shown().size(), 2);
    // The message names the place of a local copy for the document that had to be opened from its
    // web address.
    QVERIFY(prompt.shown().at(1).text.contains(QStringLiteral("GB/kunstrad.pdf")));

    // The first picture asks for the unicycle list, which is missing.
    catcher.opened.clear();
    // Cleared by hand, because init() runs between tests and not between the steps of one.
    prompt.clearShown();
    prompt.pushChoice(0);
    browser.pdf();
    QCOMPARE(catcher.opened.size(), 0);
    QVERIFY(prompt.shown().last().text.contains(QStringLiteral("nicht zur Verfügung")));
}

QTEST_MAIN(TestReglementBrowser)
#include "tst_reglementbrowser.moc"
