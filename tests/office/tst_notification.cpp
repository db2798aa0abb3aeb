#include "office/notification.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "notificationcheck.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QtTest/QtTest>

class TestNotification : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void timeoutBySeverity_data();
    void timeoutBySeverity();
    void criticalIsRedAndClosesShortlyAfterClick();
    void criticalGoesOnceRead_data();
    void criticalGoesOnceRead();
    void hoverMakesOpaque();
    void receivedTextIsNotMarkup();
    void wholeTextShows_data();
    void wholeTextShows();
    void openPopupsStandApartOnTheScreen_data();
    void openPopupsStandApartOnTheScreen();
    void causeGoneOrSupersededCloses();

private:
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static void advance(qint64 ms)
    {
        LumoClock::instance().advance(ms);
        QCoreApplication::processEvents();
        flushDeletes();
    }
};

// The screen area of a test is the prompt service's, set in its test mode.
void TestNotification::initTestCase()
{
    LumoPrompt::instance().setTestMode(true);
}

void TestNotification::cleanup()
{
    // A failed check leaves its pop-ups open: they must not push the next test's aside.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* n = qobject_cast<Notification*>(w))
            delete n;
    LumoPrompt::instance().setScreenArea(QRect());
}

void TestNotification::timeoutBySeverity_data()
{
    QTest::addColumn<int>("kind"); // 0 information, 1 warning, 2 critical
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("closesAfterMs"); // 0: never by itself

    QTest::newRow("information default") << 0 << -1 << 30000;
    QTest::newRow("warning default") << 1 << -1 << 30000;
    QTest::newRow("warning 5 s") << 1 << 5 << 5000;
    QTest::newRow("information stays") << 0 << 0 << 0;
    QTest::newRow("critical stays") << 2 << -1 << 0;
    QTest::newRow("critical 5 s") << 2 << 5 << 5000;
}

void TestNotification::timeoutBySeverity()
{
    QFETCH(int, kind);
    QFETCH(int, seconds);
    QFETCH(int, closesAfterMs);

    Notification* n = kind == 0 ? Notification::information("t", "x", seconds)
        : kind == 1             ? Notification::warning("t", "x", seconds)
                                : Notification::critical("t", "x", seconds);
    QPointer<Notification> p(n);
    QVERIFY(n->isVisible());
    QCOMPARE(n->width(), 300);
    QVERIFY(qAbs(n->windowOpacity() - 0.7) < 0.01);
    // The offscreen platform activates every window it shows, so the focus rule is checked by its flags.
    QVERIFY(n->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(n->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    QVERIFY(n->windowFlags() & Qt::WindowStaysOnTopHint);

    if (closesAfterMs == 0) {
        advance(3600 * 1000);
        QVERIFY(p);
        QVERIFY(p->isVisible());
        p->finish();
        flushDeletes();
        QVERIFY(!p);
        return;
    }
    advance(closesAfterMs - 100);
    QVERIFY(p);
    advance(100);
    QVERIFY(!p);
}

void TestNotification::criticalIsRedAndClosesShortlyAfterClick()
{
    QPointer<Notification> p(Notification::critical("Fehler", "Text", -1));
    QCOMPARE(p->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(p->palette().color(QPalette::Window), QColor("#152233"));
    QVERIFY(!p->closeTimer().isActive());

    QTest::mousePress(p.data(), Qt::LeftButton);
    QVERIFY(p->closeTimer().isActive());
    advance(100);
    QVERIFY(!p);

    QPointer<Notification> info(Notification::information("i", "x", -1));
    QCOMPARE(info->palette().color(QPalette::WindowText), QColor(Qt::white));
    info->finish();
    flushDeletes();
}

void TestNotification::criticalGoesOnceRead_data()
{
    QTest::addColumn<int>("kind"); // 0 information, 1 warning, 2 critical
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("mouse"); // over it and away, "<" entering, ">" leaving, at the start
    QTest::addColumn<int>("closesAfterMs"); // from the mouse's last move; 0: not within an hour

    QTest::newRow("critical, never read") << 2 << -1 << "" << 0;
    QTest::newRow("critical, the mouse stays over it") << 2 << -1 << "<" << 0;
    QTest::newRow("critical, read") << 2 << -1 << "<>" << 10000;
    QTest::newRow("critical, read twice") << 2 << -1 << "<><>" << 10000;
    QTest::newRow("critical, read, the mouse back over it") << 2 << -1 << "<><" << 0;
    QTest::newRow("critical of 5 s, read") << 2 << 5 << "<>" << 5000;
    QTest::newRow("warning, read") << 1 << -1 << "<>" << 30000;
    QTest::newRow("information that stays, read") << 0 << 0 << "<>" << 0;
}

// A critical pop-up stayed until it was clicked, all day: once read (the mouse was over it) it goes
// a little after the mouse left it; others keep their time.
void TestNotification::criticalGoesOnceRead()
{
    QFETCH(int, kind);
    QFETCH(int, seconds);
    QFETCH(QString, mouse);
    QFETCH(int, closesAfterMs);
    QPointer<Notification> p(kind == 0 ? Notification::information("t", "x", seconds)
            : kind == 1                ? Notification::warning("t", "x", seconds)
                                       : Notification::critical("t", "x", seconds));
    for (const QChar move : mouse) {
        const bool enter = move == QLatin1Char('<');
        QHoverEvent hover(enter ? QEvent::HoverEnter : QEvent::HoverLeave, enter ? QPointF(5, 5) : QPointF(-1, -1),
            enter ? QPointF(-1, -1) : QPointF(5, 5));
        QApplication::sendEvent(p.data(), &hover);
        if (enter)
            advance(2000);
    }
    const qint64 moved = 2000 * mouse.count(QLatin1Char('<'));
    if (closesAfterMs == 0) {
        advance(3600 * 1000);
        QVERIFY(p && p->isVisible());
        return;
    }
    // A time that ran from the start counts what the mouse took.
    const qint64 fromStart = kind == 2 && seconds < 0 ? 0 : moved;
    advance(closesAfterMs - fromStart - 100);
    QVERIFY(p);
    advance(100);
    QVERIFY(!p);
}

void TestNotification::hoverMakesOpaque()
{
    QPointer<Notification> p(Notification::warning("t", "x", 0));
    QHoverEvent enter(QEvent::HoverEnter, QPointF(5, 5), QPointF(-1, -1));
    QApplication::sendEvent(p.data(), &enter);
    QCOMPARE(p->windowOpacity(), 1.0);
    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(5, 5));
    QApplication::sendEvent(p.data(), &leave);
    QVERIFY(qAbs(p->windowOpacity() - 0.7) < 0.01);
    p->finish();
    flushDeletes();
}

void TestNotification::receivedTextIsNotMarkup()
{
    QPointer<Notification> p(Notification::information("<b>Chief</b>", "<img src=x>&amp;", 0));
    const QList<QLabel*> labels = p->findChildren<QLabel*>();
    QStringList texts;
    for (QLabel* l : labels) {
        if (!l->text().isEmpty()) {
            QCOMPARE(l->textFormat(), Qt::PlainText);
            texts << l->text();
        }
    }
    QCOMPARE(texts, QStringList({ "<b>Chief</b>", "<img src=x>&amp;" }));
    p->finish();
    flushDeletes();
}

void TestNotification::wholeTextShows_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("scrolls");

    const QString lost = QStringLiteral("Das Programm ist nicht mehr erreichbar (oder wurde beendet)");
    const QString held = lost + QStringLiteral("\n\nDie Wertungsbögen 301, 302, 303 werden gesendet, sobald der Chief ")
        + QStringLiteral("wieder verbunden ist, soweit er sie dann noch nicht hat.");
    QStringList numbers;
    for (int nr = 301; nr <= 360; ++nr)
        numbers << QString::number(nr);
    const QString sixty = lost + QStringLiteral("\n\nDie Wertungsbögen ") + numbers.join(QStringLiteral(", "))
        + QStringLiteral(" werden gesendet, sobald der Chief wieder verbunden ist, soweit er sie dann noch nicht hat.");
    // The longest text a terminal can send, as lines.
    const QString lines = QStringLiteral("Akku schwach\n").repeated(900 / 13);
    const QString word = QStringLiteral("W").repeated(120);
    for (const QSize& screen : { QSize(1024, 768), QSize(1280, 1024) }) {
        const int w = screen.width();
        const int h = screen.height();
        QTest::addRow("short, %dx%d", w, h) << screen << QStringLiteral("Akku schwach") << false;
        QTest::addRow("lost, 3 sheets held, %dx%d", w, h) << screen << held << false;
        QTest::addRow("lost, 60 sheets held, %dx%d", w, h) << screen << sixty << false;
        QTest::addRow("900 characters of lines, %dx%d", w, h) << screen << lines << true;
        QTest::addRow("one long word, %dx%d", w, h) << screen << word << false;
    }
}

// "Die Wertungsbögen 301, 302, 303," was cut there: the pop-up was 300 pixels wide and stayed 107
// high whatever its text.
void TestNotification::wholeTextShows()
{
    QFETCH(QSize, screen);
    QFETCH(QString, text);
    QFETCH(bool, scrolls);
    const QRect area(QPoint(0, 0), screen);
    LumoPrompt::instance().setScreenArea(area);
    QPointer<Notification> p(Notification::critical(QStringLiteral("14:02:11  Chief  Fläche3"), text, -1));
    QVERIFY(p->isVisible());
    const QString cut = NotificationCheck::cut(p);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    QVERIFY(area.contains(p->geometry()));
    QVERIFY(p->width() >= 300 || p->width() == area.width() - 20);
    QCOMPARE(p->findChild<QScrollArea*>() != nullptr, scrolls);
    // At the top right corner, as before.
    QCOMPARE(p->geometry().topRight(), QPoint(area.right() - 10, 0));
}

void TestNotification::openPopupsStandApartOnTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("count");
    for (const QSize& screen : { QSize(1024, 768), QSize(1280, 1024) }) {
        for (int count : { 3, 9, 60 })
            QTest::addRow("%d, %dx%d", count, screen.width(), screen.height()) << screen << count;
    }
}

// Nine critical pop-ups lay on one another by the end of a day: open ones stand one below the other
// and then in columns to the left; those without room wait, in their order, and come when others go.
void TestNotification::openPopupsStandApartOnTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(int, count);
    const QRect area(QPoint(0, 0), screen);
    LumoPrompt::instance().setScreenArea(area);
    QList<QPointer<Notification>> popups;
    for (int i = 0; i < count; ++i) {
        const QString title
            = QStringLiteral("14:%1:00  Chief  Fläche%2").arg(i, 2, 10, QLatin1Char('0')).arg(i % 3 + 1);
        switch (i % 3) {
        case 0:
            popups << Notification::critical(title,
                QStringLiteral(
                    "Das Programm ist nicht mehr erreichbar (oder wurde beendet)\n\nDie Wertungsbögen "
                    "301, 302, 303 werden gesendet, sobald der Chief wieder verbunden ist, soweit er sie dann "
                    "noch nicht hat."),
                -1);
            break;
        case 1:
            popups << Notification::warning(title, QStringLiteral("Akku schwach"), -1);
            break;
        default:
            popups << Notification::critical(title, QStringLiteral("Das Programm ist nicht mehr erreichbar"), -1);
            break;
        }
    }
    const auto all = [&] {
        QList<Notification*> out;
        for (const QPointer<Notification>& p : popups)
            if (p)
                out << p.data();
        return out;
    };
    // What is wrong with the open pop-ups: overlapping or off the screen, the oldest not at the top
    // right corner, a waiting one before a shown one, or a waiting one whose time has begun.
    const auto wrong = [&]() -> QString {
        const QString misplaced = NotificationCheck::misplaced(all(), area);
        if (!misplaced.isEmpty())
            return misplaced;
        const QList<Notification*> open = all();
        if (open.first()->geometry().topRight() != QPoint(area.right() - 10, 0))
            return QStringLiteral("the oldest is not at the top right corner");
        bool waiting = false;
        for (int i = 0; i < open.size(); ++i) {
            waiting = waiting || !open.at(i)->isVisible();
            if (open.at(i)->isVisible() == waiting)
                return QStringLiteral("pop-up %1 is shown after a waiting one").arg(i);
            if (waiting && open.at(i)->closeTimer().isActive())
                return QStringLiteral("the time of waiting pop-up %1 runs").arg(i);
        }
        return QString();
    };
    QVERIFY2(wrong().isEmpty(), qPrintable(wrong()));
    const int shown = int(
        std::count_if(popups.cbegin(), popups.cend(), [](const QPointer<Notification>& p) { return p->isVisible(); }));
    // The nine of that day can all be read at once, on either screen.
    QVERIFY2(shown >= qMin(count, 9), qPrintable(QString::number(shown)));

    // Read from the top: the next move up, a waiting one comes; a waiting warning's 30 s begin then.
    popups.first()->finish();
    flushDeletes();
    QVERIFY2(wrong().isEmpty(), qPrintable(wrong()));
    if (count > shown) {
        QVERIFY(popups.at(shown)->isVisible());
        QCOMPARE(popups.at(shown)->closeTimer().isActive(), shown % 3 == 1);
    }
    // The warnings shown close after their time, the critical ones stay; waiting ones take their place.
    QList<QPair<QPointer<Notification>, bool>> before; // shown, critical
    for (int i = 0; i < popups.size(); ++i)
        if (popups.at(i) && popups.at(i)->isVisible())
            before << qMakePair(popups.at(i), i % 3 != 1);
    advance(30000);
    QVERIFY2(wrong().isEmpty(), qPrintable(wrong()));
    for (const auto& b : before)
        QVERIFY(b.second ? b.first && b.first->isVisible() : !b.first);
}

void TestNotification::causeGoneOrSupersededCloses()
{
    QPointer<Notification> chief3(Notification::critical("14:00:00  Chief  Fläche3", "nicht mehr erreichbar", -1));
    chief3->setCause("lost Chief 3");
    QPointer<Notification> display(Notification::critical("14:00:01  Anzeige  Fläche1", "nicht mehr erreichbar", -1));
    display->setCause("lost Anzeige 1");
    QPointer<Notification> note(Notification::information("14:00:02  Jury_1", "Akku schwach", 0));

    // A newer one of the same cause takes the place of the older.
    QPointer<Notification> again(Notification::critical("14:05:00  Chief  Fläche3", "nicht mehr erreichbar", -1));
    again->setCause("lost Chief 3");
    flushDeletes();
    QVERIFY(!chief3);
    QVERIFY(again && display && note);
    // Only what its cause names goes; an empty cause names nothing.
    Notification::causeGone(QString());
    Notification::causeGone("lost Chief 3");
    flushDeletes();
    QVERIFY(!again);
    QVERIFY(display && note);
    QCOMPARE(display->geometry().top(), 0);
}

QTEST_MAIN(TestNotification)
#include "tst_notification.moc"
