#include "office/notification.h"

#include "core/lumoclock.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QtTest/QtTest>

class TestNotification : public QObject
{
    Q_OBJECT

private slots:
    void timeoutBySeverity_data();
    void timeoutBySeverity();
    void criticalIsRedAndClosesShortlyAfterClick();
    void hoverMakesOpaque();
    void receivedTextIsNotMarkup();

private:
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static void advance(qint64 ms)
    {
        LumoClock::instance().advance(ms);
        QCoreApplication::processEvents();
        flushDeletes();
    }
};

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

QTEST_MAIN(TestNotification)
#include "tst_notification.moc"
