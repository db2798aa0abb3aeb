// The title bar is seen, not read: the test looks at the rendered label.
#include "frame/tolkatitle.h"

#include <QImage>
#include <QtTest/QtTest>

class TestTolkaTitle : public QObject
{
    Q_OBJECT

private slots:
    void textInTitleForm();
    void rendersWhiteOnDarkGreen();
};

void TestTolkaTitle::textInTitleForm()
{
    TolkaTitle title(QStringLiteral("Vorbereitung"));
    QCOMPARE(
        title.text(), QStringLiteral("<HTML><font size=\"+2\" color=\"#FFFFFF\"><b>Vorbereitung</b></font></html>"));
    QCOMPARE(title.alignment(), Qt::AlignCenter);
    QVERIFY(title.autoFillBackground());

    // Connected by its signature, the slot is the title's, not QLabel's.
    TolkaTitle empty;
    QVERIFY(empty.text().isEmpty());
    QVERIFY(QMetaObject::invokeMethod(&empty, "setText", Q_ARG(QString, QStringLiteral("Optionen"))));
    QVERIFY(empty.text().contains(QStringLiteral("<b>Optionen</b>")));
}

void TestTolkaTitle::rendersWhiteOnDarkGreen()
{
    TolkaTitle title(QStringLiteral("Wettkampf-Durchführung"));
    title.resize(420, 44);
    const QImage shot = title.grab().toImage();
    shot.save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/tolkatitle.png"));

    const QColor green(0x01, 0x50, 0x05);
    QCOMPARE(shot.pixelColor(2, 2), green);
    QCOMPARE(shot.pixelColor(shot.width() - 3, shot.height() - 3), green);

    // The text: white pixels, all in the middle, and none outside the label.
    int white = 0;
    int minX = shot.width(), maxX = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixelColor(x, y).lightness() > 240) {
                ++white;
                minX = qMin(minX, x);
                maxX = qMax(maxX, x);
            }
        }
    }
    QVERIFY2(white > 100, "no white text on the bar");
    QVERIFY(qAbs((minX + maxX) / 2 - shot.width() / 2) < 10); // centred
    QVERIFY(minX > 10 && maxX < shot.width() - 10);
}

QTEST_MAIN(TestTolkaTitle)
#include "tst_tolkatitle.moc"
