// A touch screen with the virtual keyboard requested but its plugin missing: the user is told, and
// the program stays in keyboard mode without asking.
#include "frame/applicationwindow.h"

#include "core/lumoprompt.h"

#include <QtTest/QtTest>

class TestTouchNoPlugin : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        qputenv("QT_IM_MODULE", "vkim");
        qputenv("QT_PLUGIN_PATH", "/nonexistent");
    }

private slots:
    void toldAndKeyboardMode();
};

void TestTouchNoPlugin::toldAndKeyboardMode()
{
    LumoPrompt::instance().setTestMode(true);
    QTest::createTouchDevice(QTouchDevice::TouchScreen);
    QVERIFY(!ApplicationWindow::useTouch());
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, QStringLiteral("inform"));
    QCOMPARE(shown.first().title, QStringLiteral("Toucheingabe"));
    QVERIFY(shown.first().text.contains(QStringLiteral("virturelle Tastatur nicht gefunden")));
    QVERIFY(!ApplicationWindow::virtualKeyboard());
    // Decided once.
    QVERIFY(!ApplicationWindow::useTouch());
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);
}

QTEST_MAIN(TestTouchNoPlugin)
#include "tst_touchnoplugin.moc"
