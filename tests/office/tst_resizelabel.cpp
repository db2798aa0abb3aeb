/*
 * Checks how a ResizeLabel fits its text or image into a percentage of its parent's size, and how
 * ResizeLine shares its width between two such labels. Each test gives a parent a fixed size, sets
 * the shares with setRelativeSize and reads back the font, pixmap or size hint. The parents are
 * never shown, so the fitting has to work without a visible window. Text cases compare font
 * metrics or point sizes; image cases compare pixmap sizes in pixels.
 */
#include "office/resizelabel.h"
#include "office/resizeline.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest/QtTest>

namespace {
// A Qt message handler is a plain function pointer and cannot carry state, so the captured
// messages go into this file-wide list.
QStringList s_log;
void capture(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    s_log << msg;
}
}

class TestResizeLabel : public QObject
{
    Q_OBJECT

private slots:
    void fitsShareOfParent_data();
    void fitsShareOfParent();
    void sizeStaysInBounds_data();
    void sizeStaysInBounds();
    void twoLinesWrapLongText();
    void negativeShareSwitchesFittingOff();
    void imageScalesToShare();
    void missingImageEmptiesLabel();
    void resizeLineSplitsSeventyThirty();
};

void TestResizeLabel::fitsShareOfParent_data()
{
    QTest::addColumn<QSize>("parentSize");
    QTest::addColumn<int>("margin"); // -1: no layout
    QTest::addColumn<QSize>("room");

    // Both rows leave the same room. Without a layout, 50 % of 400 is 200 and 20 % of 100 is 20;
    // with margins of 10 on each side, 420x120 first shrinks to 400x100.
    QTest::newRow("no layout") << QSize(400, 100) << -1 << QSize(200, 20);
    QTest::newRow("layout margins first") << QSize(420, 120) << 10 << QSize(200, 20);
}

void TestResizeLabel::fitsShareOfParent()
{
    QFETCH(QSize, parentSize);
    QFETCH(int, margin);
    QFETCH(QSize, room);

    QWidget parent;
    parent.resize(parentSize);
    if (margin >= 0) {
        auto* box = new QVBoxLayout(&parent);
        box->setContentsMargins(margin, margin, margin, margin);
    }
    ResizeLabel label(QStringLiteral("Startnummer 123"), &parent);
    label.setRelativeSize(50, 20);
    QVERIFY(label.hasScaledContents());
    QCOMPARE(label.alignment(), Qt::AlignHCenter | Qt::AlignVCenter);

    const QFontMetrics fm(label.font());
    const int w = fm.horizontalAdvance(label.text());
    const int h = fm.height();
    QVERIFY2(w <= room.width() && h <= room.height(), qPrintable(QString("%1x%2").arg(w).arg(h)));
    // It fills the room, not just fits in it: one point more would not fit.
    QFont bigger = label.font();
    bigger.setPointSize(label.font().pointSize() + 1);
    const QFontMetrics fb(bigger);
    QVERIFY(fb.horizontalAdvance(label.text()) > room.width() || fb.height() > room.height());
    // A default QSize is invalid, meaning the fitted label asks for no minimum size.
    QCOMPARE(label.minimumSizeHint(), QSize());
}

void TestResizeLabel::sizeStaysInBounds_data()
{
    QTest::addColumn<QSize>("parentSize");
    QTest::addColumn<int>("expected");

    // The expected values are the limits of the point size: 2 at the bottom, even where the text
    // cannot fit, and 800 at the top, however large the parent is.
    QTest::newRow("1x1") << QSize(1, 1) << 2;
    QTest::newRow("4000x3000") << QSize(4000, 3000) << 800;
}

void TestResizeLabel::sizeStaysInBounds()
{
    QFETCH(QSize, parentSize);
    QFETCH(int, expected);

    QWidget parent;
    parent.resize(parentSize);
    ResizeLabel label(QStringLiteral("1"), &parent);
    label.setRelativeSize(0, 0);
    QCOMPARE(label.font().pointSize(), expected);
}

void TestResizeLabel::twoLinesWrapLongText()
{
    QWidget parent;
    parent.resize(300, 600);
    ResizeLabel label(QStringLiteral("Annemarie Mustermann-Beispielfrau"), &parent);
    label.setRelativeSize(0, 25);
    QVERIFY(!label.wordWrap());
    const int oneLine = label.font().pointSize();
    label.setTwoLines(true);
    QVERIFY(label.wordWrap());
    // On one line the long name is limited by the width of 300. Wrapped, it can use more of the
    // height, so a larger font fits.
    QVERIFY(label.font().pointSize() > oneLine);
}

void TestResizeLabel::negativeShareSwitchesFittingOff()
{
    QWidget parent;
    parent.resize(400, 300);
    ResizeLabel label(QStringLiteral("Pause"), &parent);
    const QFont before = label.font();
    // One negative share is enough to switch fitting off, although the height share of 20 is
    // valid.
    label.setRelativeSize(-1, 20);
    QVERIFY(!label.hasScaledContents());
    QCOMPARE(label.font(), before);
    QVERIFY(label.minimumSizeHint().isValid());
}

void TestResizeLabel::imageScalesToShare()
{
    QWidget parent;
    parent.resize(200, 150);
    ResizeLabel label(&parent);
    label.setRelativeSize(30, 30);
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::blue);
    s_log.clear();
    // The handler is replaced only around setImage and put back before the checks, so that their
    // own messages are not swallowed.
    QtMessageHandler old = qInstallMessageHandler(capture);
    label.setImage(img);
    qInstallMessageHandler(old);
    // 30 % of 200x150 is 60x45. The 400x300 image has the same 4:3 ratio, so it fills both limits
    // exactly.
    QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(60, 45));
    QVERIFY(s_log.contains(QStringLiteral("ResizeLabel::rescaleImage 200/150 --> 60/45")));
}

void TestResizeLabel::missingImageEmptiesLabel()
{
    QWidget parent;
    parent.resize(200, 150);
    ResizeLabel label(&parent);
    label.setRelativeSize(30, 30);
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    label.setImage(img);
    // Without a pixmap here, the check for an empty label at the end would prove nothing.
    QVERIFY(!label.pixmap(Qt::ReturnByValue).isNull());
    QTemporaryDir dir;
    label.setImage(dir.filePath(QStringLiteral("fehlt.png")));
    QVERIFY(label.pixmap(Qt::ReturnByValue).isNull());
}

void TestResizeLabel::resizeLineSplitsSeventyThirty()
{
    ResizeLine line(nullptr, 40);
    QCOMPARE(line.left()->relativeWidth(), 70);
    QCOMPARE(line.right()->relativeWidth(), 30);
    QCOMPARE(line.right()->relativeHeight(), 40);
}

QTEST_MAIN(TestResizeLabel)
#include "tst_resizelabel.moc"
