// Touch mode as the program meets it on a touch screen with the virtual keyboard requested: the
// user is asked once, the keyboard's plugin is told that it runs, and the frame grows to finger size.
#include "frame/applicationwindow.h"

#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/vararazavizidadb.h"
#include "languagefixture.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QtTest/QtTest>

namespace {

// A frame with a fixed program name and version that lets the tests reach its settings menu and
// tooltip action.
class Window : public ApplicationWindow
{
public:
    Window()
        : ApplicationWindow(QStringLiteral("TolkaVararazavizida"), QStringLiteral("1.0"))
    { }
    QMenu* settings() const { return settingsMenu; }
    QAction* tooltips() const { return tooltipAction; }
};

// What the keyboard received is read back from a property of the application, one "number:text"
// string per event in order of arrival; the list is empty while the property is not set.
QStringList keyboardGot()
{
    return qApp->property("vkimEvents").toStringList();
}

} // namespace

class TestTouchInput : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it creates the application. Set any later, the two variables
    // would miss the moment when Qt picks its input method and plugin path.
    static void initMain()
    {
        qputenv("QT_IM_MODULE", "vkim");
        qputenv("QT_PLUGIN_PATH", LUMO_BUILD_DIR "/tests/plugins");
    }

private slots:
    void initTestCase();
    void fingerSizeOfTheDpi_data();
    void fingerSizeOfTheDpi();
    // The slots run in the order of their declaration. This one answers the touch question, and
    // the two after it rely on touch mode being on.
    void askedOnceAndTouchChosen();
    void frameForFingers();
    void keyboardHearsTheLanguage();

private:
    // LumoProps is given a pointer to it, so it lives as long as the test object and not just
    // during initTestCase().
    VararazavIzidaDB db;
};

void TestTouchInput::initTestCase()
{
    QVERIFY(db.open(QStringLiteral("competition.ldb")));
    LumoProps::instance()->setDatabase(&db);
    LumoPrompt::instance().setTestMode(true);
    // The touch screen has to be there before the first window, because the choice of touch mode
    // is made once for the whole run.
    QTest::createTouchDevice(QTouchDevice::TouchScreen);
}

void TestTouchInput::fingerSizeOfTheDpi_data()
{
    QTest::addColumn<qreal>("dpi");
    QTest::addColumn<int>("finger");
    QTest::addColumn<int>("border");
    QTest::addColumn<int>("icon");
    // The finger fits 5 mm cut to whole pixels: 96 / 25.4 * 5 = 18.9 gives 18. The border is a
    // third of it, 18 / 3 = 6, and the icon three quarters, 13.5 cut to 13.
    QTest::newRow("96 dpi") << qreal(96) << 18 << 6 << 13;
    QTest::newRow("120 dpi") << qreal(120) << 23 << 7 << 17;
    QTest::newRow("254 dpi") << qreal(254) << 50 << 16 << 37;
}

void TestTouchInput::fingerSizeOfTheDpi()
{
    QFETCH(qreal, dpi);
    QFETCH(int, finger);
    QFETCH(int, border);
    QFETCH(int, icon);
    const QSize size = ApplicationWindow::fingerSize(dpi, dpi);
    QCOMPARE(size, QSize(finger, finger));
    const QString sheet = ApplicationWindow::touchStyleSheet(size.width(), size.height());
    QVERIFY(sheet.contains(QStringLiteral("QScrollBar:horizontal  {     border: %1px solid").arg(border)));
    QVERIFY(sheet.contains(QStringLiteral("QScrollBar:vertical  {     border: %1px solid").arg(border)));
    QVERIFY(sheet.contains(QStringLiteral("width: %1px; height: %1px;        }").arg(icon)));
    QVERIFY(sheet.contains(QStringLiteral("background: #308cc6;")));
    // A percent sign left over would be a placeholder that no value was filled into.
    QVERIFY(!sheet.contains(QLatin1Char('%')));
}

void TestTouchInput::askedOnceAndTouchChosen()
{
    // Queued before the window exists, since creating it already brings up the question.
    LumoPrompt::instance().pushChoice(1); // the touch button
    Window w;
    QVERIFY(ApplicationWindow::useTouch());
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("QScrollBar:vertical")));
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, QStringLiteral("choose"));
    QCOMPARE(shown.first().title, QStringLiteral("Toucheingabe / Touchinput"));
    QCOMPARE(shown.first().buttons.size(), 2);
    // The keyboard heard once that it runs.
    QVERIFY(ApplicationWindow::virtualKeyboard());
    QCOMPARE(keyboardGot(), QStringList { QStringLiteral("1000:") });

    // Decided for the run: a second window asks nothing.
    Window second;
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);
    QVERIFY(ApplicationWindow::sendToVirtualKeyboard(1001, QStringLiteral("GB")));
    QCOMPARE(keyboardGot().last(), QStringLiteral("1001:GB"));
}

void TestTouchInput::frameForFingers()
{
    Window w;
    QVERIFY(w.testAttribute(Qt::WA_AcceptTouchEvents));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize finger = ApplicationWindow::fingerSize(screen->physicalDotsPerInchX(), screen->physicalDotsPerInchY());
    QCOMPARE(QApplication::globalStrut(), finger);
    QCOMPARE(qApp->styleSheet(), ApplicationWindow::touchStyleSheet(finger.width(), finger.height()));
    // Either a text line with 3 pixels of slack is as high as a finger, or the application font is
    // at least as large as the window's own.
    QVERIFY(QFontMetrics(QApplication::font()).lineSpacing() + 3 >= finger.height()
        || QApplication::font().pointSize() >= w.font().pointSize());
    QVERIFY(!QImage(QStringLiteral("arrowDown.png")).isNull());
    // No font or style entries in touch mode, and tooltips stay swallowed.
    const QList<QAction*> actions = w.settings()->actions();
    for (QAction* a : actions)
        QVERIFY(a->data().toInt() != 101 && a->data().toInt() != 103);
    // Reading the settings again must not bring the tooltip entry back.
    w.readSettings();
    QVERIFY(!w.tooltips()->isVisible());
    QVERIFY(!w.tooltips()->isChecked());
    // A style chosen by name changes nothing in touch mode.
    QStyle* touchStyle = QApplication::style();
    QAction windows(QStringLiteral("Windows"), nullptr);
    w.styleSelected(&windows);
    QCOMPARE(QApplication::style(), touchStyle);
}

void TestTouchInput::keyboardHearsTheLanguage()
{
    QString error;
    // The language has to be installed before the window can switch to it.
    QVERIFY2(LanguageFixture::install(&error), qPrintable(error));
    Window w;
    const QString gb = QStringLiteral("GB");
    w.setLanguage(&gb);
    // The same event that askedOnceAndTouchChosen() sends by hand, now caused by the language
    // change alone.
    QCOMPARE(keyboardGot().last(), QStringLiteral("1001:GB"));
}

QTEST_MAIN(TestTouchInput)
#include "tst_touchinput.moc"
