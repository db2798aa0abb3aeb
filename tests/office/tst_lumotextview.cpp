/*
 * Checks a text view that rests at the top of its page, scrolls to the end and signals it, and the
 * ranking page built around such a view. Time comes from the shared LumoClock, which the tests
 * push forward by hand, so minutes of scrolling pass without real waiting. The scrolling tests
 * first load a page taller than the viewport, then advance the clock and read the scroll bar and
 * the count of endPage signals.
 */
#include "office/lumotextview.h"
#include "office/rangliste.h"

#include "core/lumoclock.h"

#include <QApplication>
#include <QScrollBar>
#include <QtTest/QtTest>

class TestLumoTextView : public QObject
{
    Q_OBJECT

private slots:
    void restsAtTopThenScrollsToEnd();
    void zeroSpeedNeverScrolls();
    void readerInputChangesNothing();
    void fontStaysInBounds_data();
    void fontStaysInBounds();
    void ranglisteNullContentsEndsAtOnce();
    void grabRangliste();

private:
    static void advance(qint64 ms)
    {
        LumoClock::instance().advance(ms);
        QCoreApplication::processEvents();
    }
    // A view whose viewport holds exactly ten lines of a forty-line page.
    static void tenLinePage(LumoTextView& view)
    {
        QFont f = view.font();
        f.setPointSize(12);
        view.setFont(f);
        view.setTextFont(f);
        view.document()->setDocumentMargin(0);
        const int lh = QFontMetrics(view.font()).height();
        // The frame lies outside the viewport, so it is added on both sides: with 20 pixel lines
        // and a 1 pixel frame, 202 pixels leave 200 for the ten lines.
        view.resize(300, 10 * lh + 2 * view.frameWidth());
        QString html;
        for (int i = 1; i <= 40; ++i)
            html += QStringLiteral("Zeile %1<br>").arg(i);
        view.newText(html);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Without an overflow the checks for a scroll value of 0 would pass whatever the view did.
        QVERIFY(view.verticalScrollBar()->maximum() > 0);
    }
};

void TestLumoTextView::restsAtTopThenScrollsToEnd()
{
    LumoTextView view(nullptr, 3);
    tenLinePage(view);
    QSignalSpy ends(&view, &LumoTextView::endPage);
    // The two steps bracket the rest at the top: still there at 29 s, moving by 31 s.
    advance(29000);
    QCOMPARE(view.verticalScrollBar()->value(), 0);
    advance(2000);
    QVERIFY(view.verticalScrollBar()->value() > 0);
    QCOMPARE(ends.count(), 0);
    // 30 lines to scroll at about 3 s each, then the rest at the end.
    for (int i = 0; i < 200 && ends.isEmpty(); ++i)
        advance(1000);
    // The loop ends at the first signal or after 200 simulated seconds, so 0 here means the page
    // never ended.
    QCOMPARE(ends.count(), 1);
    QCOMPARE(view.verticalScrollBar()->value(), 0);
}

void TestLumoTextView::zeroSpeedNeverScrolls()
{
    LumoTextView view(nullptr, 0);
    tenLinePage(view);
    QVERIFY(!view.timerActive());
    QSignalSpy ends(&view, &LumoTextView::endPage);
    advance(600000);
    QCOMPARE(view.verticalScrollBar()->value(), 0);
    QCOMPARE(ends.count(), 0);
}

void TestLumoTextView::readerInputChangesNothing()
{
    // At speed 0 the view does not move by itself, so any change must come from the input below.
    LumoTextView view(nullptr, 0);
    tenLinePage(view);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::keyClick(&view, Qt::Key_PageDown);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QWheelEvent wheel(QPointF(20, 20), QPointF(view.viewport()->mapToGlobal(QPoint(20, 20))), QPoint(), QPoint(0, -240),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    QCOMPARE(view.verticalScrollBar()->value(), 0);
    QVERIFY(!view.textCursor().hasSelection());
}

void TestLumoTextView::fontStaysInBounds_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("expected");
    QTest::newRow("1x1") << QSize(1, 1) << 2;
    QTest::newRow("4000x3000") << QSize(4000, 3000) << 500;
}

void TestLumoTextView::fontStaysInBounds()
{
    QFETCH(QSize, size);
    QFETCH(int, expected);
    LumoTextView view(nullptr, 0);
    view.resize(size);
    view.setLayoutHint(1, 1);
    QCOMPARE(view.font().pointSize(), expected);
}

void TestLumoTextView::ranglisteNullContentsEndsAtOnce()
{
    Rangliste page;
    QSignalSpy ends(&page, &Rangliste::endPage);
    page.setContents(QStringLiteral("Fläche 2"), QString());
    // No events are processed in between: for a null text the signal comes from within
    // setContents.
    QCOMPARE(ends.count(), 1);
    page.setContents(QStringLiteral("Fläche 2"), QStringLiteral("<html>1. Niemand</html>"));
    // Still 1: real contents do not end the page at once.
    QCOMPARE(ends.count(), 1);
    QCOMPARE(page.view()->toPlainText(), QStringLiteral("1. Niemand"));
}

void TestLumoTextView::grabRangliste()
{
    Rangliste page;
    page.resize(640, 480);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(page.grab().save(LUMO_BUILD_DIR "/rangliste.png"));
}

QTEST_MAIN(TestLumoTextView)
#include "tst_lumotextview.moc"
