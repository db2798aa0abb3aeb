// The main-window base as a subclass sees it: menu texts from one catalogue, entries ordered by
// their ids wherever they are added, and the user-interface settings kept in the settings table.
#include "frame/applicationwindow.h"
#include "frame/geticon.h"
#include "frame/lumoaction.h"
#include "frame/tooltipeater.h"

#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/vararazavizidadb.h"
#include "rawsqlite.h"
#include "urlhandlerstub.h"

#include <QActionGroup>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolTip>
#include <QtTest/QtTest>

namespace {

// Ids in the order the widget shows them, so one comparison checks both which entries exist and
// where they stand. An action without data gives -1, because toInt() on an unset QVariant would
// give 0, and 0 is a real id in the menu bar.
QList<int> ids(QWidget* w)
{
    QList<int> out;
    const QList<QAction*> actions = w->actions();
    for (QAction* a : actions)
        out << (a->data().isValid() ? a->data().toInt() : -1);
    return out;
}

// Gives the first action with this id in menu order, or nullptr. The isValid() check matters for
// id 0: an action without data converts to 0 and would otherwise match.
QAction* actionWithId(QWidget* w, int id)
{
    const QList<QAction*> actions = w->actions();
    for (QAction* a : actions) {
        if (a->data().isValid() && a->data().toInt() == id)
            return a;
    }
    return nullptr;
}

// Reaches the protected settings the way a subclass does.
class Window : public ApplicationWindow
{
public:
    // The program name passed here comes back in the checks: as the start of the object name and
    // the window title, and in the name of the help file.
    Window()
        : ApplicationWindow(QStringLiteral("TolkaVararazavizida"), QStringLiteral("1.0"))
    { }
    QMenu* file() const { return fileMenu; }
    QMenu* settings() const { return settingsMenu; }
    QMenu* tools() const { return toolsMenu; }
    QMenu* application() const { return applicationMenu; }
    QMenu* helpM() const { return helpMenu; }
    QActionGroup* names() const { return nameFormatGroup; }
    QActionGroup* decimals() const { return decimalGroup; }
    QAction* tooltips() const { return tooltipAction; }
};

} // namespace

// One database file serves the whole run: initTestCase() opens it and gives it to LumoProps. Tests
// of a stored setting write its row by file path through RawSqlite and call readSettings() on a
// new Window, or change an entry and read the row back. Rows outlive the test that wrote them, so
// such a test deletes its key before inserting. QtTest runs the slots in the order declared here.
class TestApplicationWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void menuTexts_data();
    void menuTexts();
    void menusOfTheBase();
    void subclassEntriesLandInOrder();
    void emptyMenusLeaveTheBar();
    void tooltipsFollowTheEntry();
    void nameFormatAndDecimalSeparator();
    void unknownStyleIsIgnored();
    void noTouchWithoutTheKeyboardModule();
    void picture();
    void tutorials_data();
    void tutorials();

private:
    QString path() const { return db.fileName; }
    VararazavIzidaDB db;
    // Kept so that noTouchWithoutTheKeyboardModule() can prove that Qt knows a touch device while
    // touch is still off.
    const QTouchDevice* touchScreen = nullptr;
};

void TestApplicationWindow::initTestCase()
{
    QVERIFY(db.open(QStringLiteral("competition.ldb")));
    LumoProps::instance()->setDatabase(&db);
    LumoPrompt::instance().setTestMode(true);
    // A touch screen alone decides nothing: the keyboard module is not requested.
    touchScreen = QTest::createTouchDevice(QTouchDevice::TouchScreen);
}

void TestApplicationWindow::init()
{
    // Runs before every test function and every data row, so shown() holds only what the current
    // row caused. tutorials() depends on that when it expects exactly one box or none.
    LumoPrompt::instance().clearShown();
}

void TestApplicationWindow::menuTexts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("2 club caption without colon") << 2 << "Verein";
    QTest::newRow("3 athlete label") << 3 << "Sportler";
    QTest::newRow("12 open") << 12 << "Open...";
    QTest::newRow("13 save") << 13 << "Save...";
    QTest::newRow("110 language") << 110 << "Sprache...";
    QTest::newRow("141 first name first") << 141 << "Vorname Nachname";
    QTest::newRow("142 surname first") << 142 << "Nachname, Vorname";
    QTest::newRow("146 comma") << 146 << ",  (Komma)";
    QTest::newRow("156 caption without line break") << 156 << QStringLiteral("ÜbungsNr.");
    QTest::newRow("170 caption with dots") << 170 << "Wettbewerb...";
    QTest::newRow("201 rule book") << 201 << "Reglement";
    QTest::newRow("301 chief") << 301 << "Chief:";
    QTest::newRow("900 help") << 900 << "Help";
    QTest::newRow("990 about Qt") << 990 << "About Qt";
    // An id above the catalogue and a negative one both give a readable text, so a wrong id shows
    // up in the menu instead of leaving a blank entry.
    QTest::newRow("unknown") << 4711 << "unknown id";
    QTest::newRow("negative") << -1 << "unknown id";
}

void TestApplicationWindow::menuTexts()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    QCOMPARE(ApplicationWindow::menuText(id), text);
}

void TestApplicationWindow::menusOfTheBase()
{
    Window w;
    QCOMPARE(w.objectName(), QStringLiteral("TolkaVararazavizida - Qt"));
    QCOMPARE(w.windowTitle(), w.objectName());
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Ruvo_Tolka"));
    QCOMPARE(w.helpFileName(), QStringLiteral("TolkaVararazavizidaHelp.html"));
    // readSettings() has not run yet, so the menus 200 and 300 are still in the bar although the
    // base puts nothing into them. emptyMenusLeaveTheBar() shows them gone after that call.
    QCOMPARE(ids(w.menuBar()), (QList<int> { 0, 100, 200, 300, 900 }));
    QCOMPARE(ids(w.file()), (QList<int> { 98, 99, 109 }));
    QCOMPARE(ids(w.settings()), (QList<int> { 101, 103, 110, 140, 145, 179 }));
    QCOMPARE(ids(w.helpM()), (QList<int> { 901, 912, 980, 990, 991 }));
    // Compared with Qt's standard key instead of a fixed key text, because the keys for quitting
    // and for help differ between platforms.
    QCOMPARE(actionWithId(w.file(), 99)->shortcut(), QKeySequence(QKeySequence::Quit));
    QCOMPARE(actionWithId(w.helpM(), 901)->shortcut(), QKeySequence(QKeySequence::HelpContents));
    QVERIFY(!actionWithId(w.helpM(), 901)->icon().isNull());
    // The style submenu: one entry per style Qt has, without ids.
    QMenu* styles = actionWithId(w.settings(), 103)->menu();
    // Counted at run time, since the styles Qt offers depend on the platform and its installed
    // plugins.
    QCOMPARE(styles->actions().size(), QStyleFactory::keys().size());
    QVERIFY(!styles->actions().first()->data().isValid());
    // No language folder here: the chooser says so and offers only OK.
    QVERIFY(qobject_cast<QPushButton*>(w.menuBar()->cornerWidget(Qt::TopRightCorner)));
}

// A LumoAction places itself in the menu it is constructed with; nothing here calls addAction().
// It goes before the first entry whose id is equal or higher: 12 lands before 98, 181 finds no
// such entry and goes to the end, and a second 12 lands before the first.
void TestApplicationWindow::subclassEntriesLandInOrder()
{
    Window w;
    auto* open = new LumoAction(ApplicationWindow::menuText(12), w.file(), 12);
    QCOMPARE(ids(w.file()), (QList<int> { 12, 98, 99, 109 }));
    auto* warnings = new LumoAction(ApplicationWindow::menuText(181), w.settings(), 181);
    QCOMPARE(ids(w.settings()).mid(5), (QList<int> { 179, 181 }));
    // The same id again: the later one goes first.
    auto* second = new LumoAction(QStringLiteral("zweites"), w.file(), 12);
    // Compared by pointer, as ids() would show 12, 12 in either order.
    QCOMPARE(w.file()->actions().mid(0, 2), (QList<QAction*> { second, open }));
    // Entries without an id are passed over.
    w.file()->insertAction(w.file()->actions().first(), new QAction(QStringLiteral("ohne"), w.file()));
    // 1 is lower than every id in the menu, yet it lands second: the search stops only at an entry
    // that has an id, here the first 12.
    new LumoAction(QStringLiteral("neu"), w.file(), 1);
    QCOMPARE(ids(w.file()), (QList<int> { -1, 1, 12, 12, 98, 99, 109 }));
    // A menu of a subclass in the menu bar, by id.
    auto* extra = new QMenu(QStringLiteral("Extra"), &w);
    QAction* menuAction = ApplicationWindow::insertMenuOrdered(w.menuBar(), extra, 150);
    QCOMPARE(menuAction->data().toInt(), 150);
    QCOMPARE(ids(w.menuBar()), (QList<int> { 0, 100, 150, 200, 300, 900 }));
    // Connected: triggering runs the slot.
    QSignalSpy spy(warnings, &QAction::triggered);
    warnings->trigger();
    QCOMPARE(spy.count(), 1);
    // Re-texted by id after a language change.
    open->setText(QStringLiteral("falsch"));
    // Texts are looked up again by id, so whatever was set by hand on an entry of the catalogue is
    // overwritten.
    w.languageChanged();
    QCOMPARE(open->text(), QStringLiteral("Open..."));
}

// readSettings() is the moment at which empty menus go, so a subclass has to add its entries
// before calling it, as the second window here does. A menu added to later would already have left
// the bar.
void TestApplicationWindow::emptyMenusLeaveTheBar()
{
    Window w;
    // Gives QMainWindow's own context menu something to list; without a tool bar or dock widget it
    // would show no menu at all.
    auto* bar = new QToolBar(QStringLiteral("Leiste"), &w);
    w.addToolBar(bar);
    w.readSettings();
    QCOMPARE(ids(w.menuBar()), (QList<int> { 0, 100, 900 }));
    QVERIFY(w.tools()->title().isEmpty());

    // The right click shows QMainWindow's own menu (the tool bars), not the empty Application menu.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 60), w.mapToGlobal(QPoint(20, 60)));
    QApplication::sendEvent(&w, &click);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(popup);
    QVERIFY(popup != w.application());
    QCOMPARE(popup->actions().size(), 1);
    QCOMPARE(popup->actions().first()->text(), QStringLiteral("Leiste"));
    popup->close();

    // With an entry a subclass added, the Application menu stays.
    Window other;
    new LumoAction(ApplicationWindow::menuText(303), other.application(), 303);
    other.readSettings();
    // The one entry 303 keeps menu 300, while 200 is still empty and goes.
    QCOMPARE(ids(other.menuBar()), (QList<int> { 0, 100, 300, 900 }));
}

void TestApplicationWindow::tooltipsFollowTheEntry()
{
    QLabel target(QStringLiteral("Feld"));
    target.setToolTip(QStringLiteral("Tipp"));
    target.show();
    QVERIFY(QTest::qWaitForWindowExposed(&target));
    // True when the tip did not appear. The event is sent straight to the label, so neither a real
    // pointer nor the hover delay plays a part, and it still passes the application's event
    // filters like one from the mouse.
    auto tooltipSwallowed = [&target] {
        QToolTip::hideText();
        QHelpEvent e(QEvent::ToolTip, QPoint(1, 1), target.mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(&target, &e);
        const bool shown = QToolTip::text() == QLatin1String("Tipp");
        QToolTip::hideText();
        return !shown;
    };
    QVERIFY(RawSqlite::exec(path(),
        "DELETE FROM LumoProps WHERE key='TOOLTIP';"
        "INSERT INTO LumoProps (key, value) VALUES ('TOOLTIP', '0');"));
    Window w;
    QVERIFY(tooltipSwallowed());
    w.readSettings();
    QVERIFY(!w.tooltips()->isChecked());
    QVERIFY(tooltipSwallowed());

    // Changing the entry is enough: tooltips follow at once and the table holds the new value,
    // with no separate save.
    w.tooltips()->setChecked(true);
    QVERIFY(!tooltipSwallowed());
    QCOMPARE(RawSqlite::value(path(), "SELECT value FROM LumoProps WHERE key='TOOLTIP'"), QStringLiteral("1"));
    w.tooltips()->setChecked(false);
    QCOMPARE(RawSqlite::value(path(), "SELECT value FROM LumoProps WHERE key='TOOLTIP'"), QStringLiteral("0"));

    // Without a stored value tooltips are on.
    QVERIFY(RawSqlite::exec(path(), "DELETE FROM LumoProps WHERE key='TOOLTIP';"));
    Window fresh;
    fresh.readSettings();
    QVERIFY(fresh.tooltips()->isChecked());
    QVERIFY(!tooltipSwallowed());
}

// The two settings are stored in different forms. NAMEFORMAT holds the position in the group, '0'
// for entry 141 and '1' for 142; DEZIMALSEPARATION holds the character itself, a comma for 146 and
// a point for 147.
void TestApplicationWindow::nameFormatAndDecimalSeparator()
{
    auto checkedId = [](QActionGroup* g) { return g->checkedAction() ? g->checkedAction()->data().toInt() : -1; };
    QVERIFY(RawSqlite::exec(path(),
        "DELETE FROM LumoProps WHERE key IN ('NAMEFORMAT','DEZIMALSEPARATION');"
        "INSERT INTO LumoProps (key, value) VALUES ('NAMEFORMAT', '1');"
        "INSERT INTO LumoProps (key, value) VALUES ('DEZIMALSEPARATION', '.');"));
    Window w;
    w.readSettings();
    QCOMPARE(checkedId(w.names()), 142);
    QCOMPARE(checkedId(w.decimals()), 147);

    // trigger() takes the way of a user's click and emits triggered(), which setChecked() would
    // not.
    w.names()->actions().at(0)->trigger(); // 141
    QCOMPARE(RawSqlite::value(path(), "SELECT value FROM LumoProps WHERE key='NAMEFORMAT'"), QStringLiteral("0"));
    w.decimals()->actions().at(0)->trigger(); // 146
    QCOMPARE(
        RawSqlite::value(path(), "SELECT value FROM LumoProps WHERE key='DEZIMALSEPARATION'"), QStringLiteral(","));

    // Read back by a new window: the defaults where nothing is stored.
    QVERIFY(RawSqlite::exec(path(), "DELETE FROM LumoProps WHERE key IN ('NAMEFORMAT','DEZIMALSEPARATION');"));
    Window fresh;
    fresh.readSettings();
    QCOMPARE(checkedId(fresh.names()), 141);
    QCOMPARE(checkedId(fresh.decimals()), 146);
}

void TestApplicationWindow::unknownStyleIsIgnored()
{
    const QString before = QApplication::style()->objectName();
    QVERIFY(RawSqlite::exec(path(),
        "DELETE FROM LumoProps WHERE key='STYLE';"
        "INSERT INTO LumoProps (key, value) VALUES ('STYLE', 'NoSuchStyle');"));
    Window w;
    w.readSettings();
    QCOMPARE(QApplication::style()->objectName(), before);

    QAction fusion(QStringLiteral("Fusion"), nullptr);
    // The action has a text and no id, which is all that styleSelected() gets to work with. The
    // style belongs to the application, not to the window, so the tests after this one, picture()
    // among them, run with Fusion.
    w.styleSelected(&fusion);
    QCOMPARE(QApplication::style()->objectName().toLower(), QStringLiteral("fusion"));
    QCOMPARE(RawSqlite::value(path(), "SELECT value FROM LumoProps WHERE key='STYLE'"), QStringLiteral("Fusion"));
}

void TestApplicationWindow::noTouchWithoutTheKeyboardModule()
{
    // Checks the premise: with the variable set in the environment of the run, everything below
    // would be about another case.
    QVERIFY(qEnvironmentVariableIsEmpty("QT_IM_MODULE"));
    QVERIFY(QTouchDevice::devices().contains(touchScreen));
    Window w;
    QVERIFY(!ApplicationWindow::useTouch());
    QVERIFY(!ApplicationWindow::virtualKeyboard());
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
    QVERIFY(!w.testAttribute(Qt::WA_AcceptTouchEvents));
    QVERIFY(!QFile::exists(QStringLiteral("arrowDown.png")));
    QVERIFY(!ApplicationWindow::sendToVirtualKeyboard(1001, QStringLiteral("DE")));
}

void TestApplicationWindow::picture()
{
    Window w;
    w.setWindowIcon(getIcon(84));
    w.readSettings();
    w.resize(640, 200);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The window with its three menus opened beside it.
    QList<QImage> parts { w.grab().toImage() };
    // popup() returns at once, unlike exec(), so the menu can be grabbed and closed from here. The
    // Help menu has to stay last, because the colour check takes parts.last().
    for (QMenu* m : { w.file(), w.settings(), w.helpM() }) {
        m->popup(w.mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(m));
        parts << m->grab().toImage();
        m->close();
    }
    // Each part counts its width and 10 pixels of gap, and the drawing loop moves x by the same
    // sum. Parts 640 and 200 wide need 650 + 210 = 860 pixels; if the two loops differed, the last
    // menu would be cut off.
    int width = 0, height = 0;
    for (const QImage& p : qAsConst(parts)) {
        width += p.width() + 10;
        height = qMax(height, p.height());
    }
    QImage sheet(width, height, QImage::Format_ARGB32);
    // The pixels of a new QImage are uninitialised, and the parts differ in height, so the rest
    // would show noise.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int x = 0;
    for (const QImage& p : qAsConst(parts)) {
        painter.drawImage(x, 0, p);
        x += p.width() + 10;
    }
    painter.end();
    QVERIFY(sheet.save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/applicationwindow.png")));
    // The menus show icons: some pixel of the Help menu's first rows is coloured.
    const QImage help = parts.last();
    // Looks at the 30 leftmost pixels of the upper half, where the icons stand. Grey, black and
    // white have saturation 0 on a scale up to 255, so plain text and background do not count.
    // Both loops end at the first hit.
    bool coloured = false;
    for (int y = 0; y < help.height() / 2 && !coloured; ++y)
        for (int x2 = 0; x2 < 30 && !coloured; ++x2)
            coloured = help.pixelColor(x2, y).saturation() > 80;
    QVERIFY(coloured);
}

void TestApplicationWindow::tutorials_data()
{
    QTest::addColumn<QString>("address"); // null: no setting
    QTest::addColumn<bool>("desktopOpens"); // false: the desktop has no program for web pages
    QTest::addColumn<QString>("opened"); // what reached the desktop, empty: nothing
    QTest::addColumn<QString>("box"); // "kind: part of the text", empty: none
    // One null string for every "nothing" column. As an address it makes tutorials() remove the
    // key; in the other columns it is equal to an empty string.
    const QString none;
    const QString unset = QStringLiteral("inform: keine Internetadresse eingestellt");
    QTest::newRow("not set") << none << true << none << unset;
    QTest::newRow("blank") << "   " << true << none << unset;
    QTest::newRow("web page") << "https://tutorials.example/kunstrad" << true << "https://tutorials.example/kunstrad"
                              << none;
    QTest::newRow("without scheme") << "tutorials.example/kunstrad" << true << "http://tutorials.example/kunstrad"
                                    << none;
    QTest::newRow("refused by the desktop")
        << "https://tutorials.example/kunstrad" << false << none
        << "warn: Die Tutorials unter '<b>https://tutorials.example/kunstrad</b>' konnten nicht";
    // Only web pages: a file or a program's scheme never reaches the desktop.
    QTest::newRow("local file") << "file:///etc/passwd" << true << none
                                << "warn: Die Tutorials unter '<b>file:///etc/passwd</b>'";
    QTest::newRow("other scheme") << "smb://server/share" << true << none << "warn: '<b>smb://server/share</b>'";
    // The address is escaped before it goes into the box: its angle brackets arrive as entities,
    // and only the message's own bold tags remain markup.
    QTest::newRow("markup in the address")
        << "http://<b>x</b>" << true << none << "warn: '<b>http://&lt;b&gt;x&lt;/b&gt;</b>'";
}

void TestApplicationWindow::tutorials()
{
    QFETCH(QString, address);
    QFETCH(bool, desktopOpens);
    QFETCH(QString, opened);
    QFETCH(QString, box);
    if (!desktopOpens && QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("only the offscreen platform refuses web pages for certain");
    // The stub takes the listed schemes in place of the desktop. Without http and https in the
    // list, a web address goes on to the platform, which refuses it. file and smb are in both
    // lists, so an address wrongly let through would turn up in stub.opened.
    UrlHandlerStub stub(desktopOpens ? QStringList { "http", "https", "file", "smb" } : QStringList { "file", "smb" });
    // The window names the program, and with it the user's settings.
    Window w;
    // Built after the window, because a default QSettings takes the organization and program name
    // in force at that moment; built earlier, it could write where the window does not read.
    QSettings settings;
    if (address.isNull())
        settings.remove(ApplicationWindow::tutorialsKey());
    else
        settings.setValue(ApplicationWindow::tutorialsKey(), address);
    // The Help menu's entry, as the user reaches it.
    QAction* entry = actionWithId(w.helpM(), 980);
    QVERIFY(entry);
    entry->trigger();

    QCOMPARE(stub.opened.isEmpty() ? QString() : stub.opened.first().toString(), opened);
    QCOMPARE(stub.opened.size(), opened.isEmpty() ? 0 : 1);
    QStringList boxes;
    for (const LumoPrompt::Shown& shown : LumoPrompt::instance().shown())
        boxes << shown.kind + QStringLiteral(": ") + shown.text;
    if (box.isEmpty()) {
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
    } else {
        QCOMPARE(boxes.size(), 1);
        // Splits at the first ": " only. "inform: keine Internetadresse eingestellt" gives the
        // kind "inform", which must start the recorded box, and the rest, which may stand anywhere
        // in its text.
        const QString kind = box.section(QStringLiteral(": "), 0, 0);
        QVERIFY2(boxes.first().startsWith(kind + QStringLiteral(": ")), qPrintable(boxes.first()));
        QVERIFY2(boxes.first().contains(box.section(QStringLiteral(": "), 1)), qPrintable(boxes.first()));
    }
    // Takes the address out of the settings again. The next row does not depend on it, as each row
    // sets or removes the key before use.
    settings.remove(ApplicationWindow::tutorialsKey());
}

QTEST_MAIN(TestApplicationWindow)
#include "tst_applicationwindow.moc"
