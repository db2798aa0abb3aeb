#include "pdftext.h"
#include "recordingdevice.h"
#include "scoring/lumoprint.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QtTest>

namespace {
// Writes "Seite n" on every page it is asked to paint.
class NumberedSheet : public LumoPrint
{
public:
    void paintPage(QRect rect) override
    {
        ++painted;
        lastRect = rect;
        pagePainter->drawText(rect, Qt::AlignCenter, QStringLiteral("Seite %1").arg(painted));
    }
    QPainter* currentPainter() const { return pagePainter; }
    QPrinter* currentPrinter() const { return printer; }
    int painted = 0;
    QRect lastRect;
};

void setupPdf(QPrinter& printer, const QString& file, int dpi, QPageLayout::Orientation orientation, double marginMm)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(dpi);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation);
    const double points = marginMm / 25.4 * 72;
    printer.setPageMargins(QMarginsF(points, points, points, points), QPageLayout::Point);
}

// Starts the next page and checks its rectangle and the advanced counter.
void expectPage(NumberedSheet& sheet, QPainter* painter, int* page, const QRect& expected)
{
    const int before = *page;
    QRect rect;
    QVERIFY(sheet.startPage(painter, page, &rect));
    QCOMPARE(rect, expected);
    QCOMPARE(*page, before + 1);
}

// 96 dpi unless another vertical resolution is asked for.
QImage surface(int w, int h, int dotsPerMeterY = 3780)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(dotsPerMeterY);
    return image;
}
} // namespace

class TestLumoPrint : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { LumoPrint::setPrintDialogHandler(nullptr); }

    void printerPageRect_data();
    void printerPageRect();
    void screenPageRect_data();
    void screenPageRect();
    void pagesOnPrinter();
    void pageRangeDelaysBreaks();
    void ownPrinterFromDialog();
    void cancelledDialogPaintsNothing();
    void basePaintsOutline();
    void printDeviceOnePage();
    void textFittedToItsCell_data();
    void textFittedToItsCell();
};

void TestLumoPrint::printerPageRect_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<double>("marginMm");
    QTest::addColumn<QRect>("expected");

    // A4 is 595 x 842 points; 5 mm are kept from every edge at least. At 600 dpi the 2 mm
    // between a 3 mm printer margin and the 5 mm minimum are 47 pixels.
    QTest::newRow("portrait 3 mm") << int(QPageLayout::Portrait) << 3.0 << QRect(QPoint(47, 47), QPoint(4768, 6826));
    QTest::newRow("portrait 10 mm") << int(QPageLayout::Portrait) << 10.0 << QRect(QPoint(0, 0), QPoint(4484, 6543));
    QTest::newRow("landscape 3 mm") << int(QPageLayout::Landscape) << 3.0 << QRect(QPoint(47, 47), QPoint(6826, 4768));
    QTest::newRow("landscape 0 mm") << int(QPageLayout::Landscape) << 0.0
                                    << QRect(QPoint(118, 118), QPoint(118 + 6780 - 1, 118 + 4722 - 1));
}

void TestLumoPrint::printerPageRect()
{
    QFETCH(int, orientation);
    QFETCH(double, marginMm);
    QFETCH(QRect, expected);

    QPrinter printer(QPrinter::HighResolution);
    setupPdf(printer, QStringLiteral("rect.pdf"), 600, QPageLayout::Orientation(orientation), marginMm);
    QCOMPARE(LumoPrint::pageRect(&printer), expected);

    // The rectangle a page run hands to the sheet is the same.
    QPainter painter(&printer);
    NumberedSheet sheet;
    int page = 0;
    expectPage(sheet, &painter, &page, expected);
}

void TestLumoPrint::screenPageRect_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("dotsPerMeterY");
    QTest::addColumn<QRect>("expected");

    // 9 mm = 34, 14 mm = 52, 18 mm = 68, 23 mm = 86 pixels at 96 dpi.
    QTest::newRow("portrait") << QSize(794, 1123) << 3780 << QRect(QPoint(34, 34), QPoint(759, 1070));
    QTest::newRow("landscape") << QSize(1123, 794) << 3780 << QRect(QPoint(52, 34), QPoint(1088, 759));
    // At 192 dpi vertically 9 mm = 68, 14 mm = 105, 18 mm = 136, 23 mm = 173 pixels. Portrait
    // measures left and right horizontally; landscape, the portrait turned, measures its left
    // margin and height vertically and its top margin and width horizontally.
    QTest::newRow("portrait, finer vertically") << QSize(794, 1123) << 7559 << QRect(QPoint(34, 68), QPoint(759, 1017));
    QTest::newRow("landscape, finer vertically")
        << QSize(1123, 794) << 7559 << QRect(QPoint(105, 34), QPoint(1141, 691));
}

void TestLumoPrint::screenPageRect()
{
    QFETCH(QSize, size);
    QFETCH(int, dotsPerMeterY);
    QFETCH(QRect, expected);

    QImage image = surface(size.width(), size.height(), dotsPerMeterY);
    QPainter painter(&image);
    const QPen before = painter.pen();
    NumberedSheet sheet;
    int page = 0;
    expectPage(sheet, &painter, &page, expected);
    QVERIFY(!sheet.currentPrinter());
    // Every further page is a fresh rectangle on the same surface.
    expectPage(sheet, &painter, &page, expected);
    // The edge marks leave a solid pen of the old width behind.
    QCOMPARE(painter.pen().style(), Qt::SolidLine);
    QCOMPARE(painter.pen().width(), qMax(1, before.width()));
    painter.end();

    // The lower edge mark runs from the left border towards the right margin (below a
    // landscape surface it falls off the image).
    const int markY = expected.bottom() + int(14 * image.logicalDpiY() / 25.4);
    if (markY < image.height())
        QVERIFY(qGray(image.pixel(2, markY)) < 128);
    QVERIFY(qGray(image.pixel(expected.center().x(), expected.center().y())) > 128);
}

void TestLumoPrint::pagesOnPrinter()
{
    QPrinter printer(QPrinter::HighResolution);
    setupPdf(printer, QStringLiteral("three.pdf"), 600, QPageLayout::Portrait, 10);
    {
        QPainter painter(&printer);
        NumberedSheet sheet;
        int page = 0;
        for (int i = 0; i < 3; ++i) {
            QRect rect;
            QVERIFY(sheet.startPage(&painter, &page, &rect));
            sheet.paintPage(rect);
        }
        QCOMPARE(page, 3);
        // A printer that came with the painter is the caller's: still there after the run.
        sheet.finish();
        QVERIFY(painter.isActive());
        QCOMPARE(sheet.currentPrinter(), &printer);
    }

    const PdfText pdf(QStringLiteral("three.pdf"));
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QCOMPARE(pdf.pageCount(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(pdf.pages().at(i).trimmed(), QStringLiteral("Seite %1").arg(i + 1));
}

void TestLumoPrint::pageRangeDelaysBreaks()
{
    // With a range from page 3, counters 1 and 2 break no page: their pages share the first one.
    QPrinter printer(QPrinter::HighResolution);
    setupPdf(printer, QStringLiteral("range.pdf"), 300, QPageLayout::Portrait, 10);
    printer.setFromTo(3, 4);
    {
        QPainter painter(&printer);
        NumberedSheet sheet;
        int page = 0;
        for (int i = 0; i < 4; ++i) {
            QRect rect;
            QVERIFY(sheet.startPage(&painter, &page, &rect));
        }
        QCOMPARE(page, 4);
    }
    const PdfText pdf(QStringLiteral("range.pdf"));
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QCOMPARE(pdf.pageCount(), 2);
}

void TestLumoPrint::ownPrinterFromDialog()
{
    QPrinter* asked = nullptr;
    LumoPrint::setPrintDialogHandler([&asked](QPrinter* p) {
        asked = p;
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(QStringLiteral("dialog.pdf"));
        return true;
    });

    QPainter painter; // paints on nothing yet
    NumberedSheet sheet;
    int page = 5;
    sheet.print(&painter, &page);
    QVERIFY(asked);
    QCOMPARE(sheet.painted, 1);
    // An accepted dialog starts the count anew.
    QCOMPARE(page, 1);
    // The run closes the painter and gives up the printer it made.
    QVERIFY(!painter.isActive());
    QVERIFY(!sheet.currentPrinter());

    // The empty rectangle of a print run asks for a landscape page.
    const PdfText pdf(QStringLiteral("dialog.pdf"));
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QCOMPARE(pdf.pageCount(), 1);
    QVERIFY2(pdf.pageSize().width() > pdf.pageSize().height(), "landscape page expected");
    QCOMPARE(pdf.pages().at(0).trimmed(), QStringLiteral("Seite 1"));
}

void TestLumoPrint::cancelledDialogPaintsNothing()
{
    int asked = 0;
    LumoPrint::setPrintDialogHandler([&asked](QPrinter*) {
        ++asked;
        return false;
    });
    QPainter painter;
    NumberedSheet sheet;
    int page = 0;
    sheet.print(&painter, &page);
    QCOMPARE(asked, 1);
    QCOMPARE(sheet.painted, 0);
    QCOMPARE(page, 1);
    QVERIFY(!painter.isActive());
    QVERIFY(!sheet.currentPrinter());

    // The document painters' way stops on the same answer.
    QRect rect;
    QVERIFY(!sheet.startPage(&painter, &page, &rect));
    QCOMPARE(page, 2);
}

void TestLumoPrint::basePaintsOutline()
{
    QImage image = surface(794, 1123);
    QPainter painter(&image);
    LumoPrint sheet;
    int page = 0;
    sheet.print(&painter, &page);
    painter.end();

    // Outline of (34, 34, 759, 1070) and nothing inside.
    QVERIFY(qGray(image.pixel(34, 500)) < 128);
    QVERIFY(qGray(image.pixel(759, 500)) < 128);
    QVERIFY(qGray(image.pixel(400, 34)) < 128);
    QVERIFY(qGray(image.pixel(400, 1070)) < 128);
    QVERIFY(qGray(image.pixel(400, 500)) > 128);
    QVERIFY(qGray(image.pixel(36, 500)) > 128);
}

void TestLumoPrint::printDeviceOnePage()
{
    QPrinter printer(QPrinter::HighResolution);
    setupPdf(printer, QStringLiteral("device.pdf"), 600, QPageLayout::Portrait, 3);
    NumberedSheet sheet;
    int page = 0;
    sheet.printDevice(&printer, &page);
    QCOMPARE(page, 1);
    QCOMPARE(sheet.painted, 1);
    QCOMPARE(sheet.lastRect, LumoPrint::pageRect(&printer));
    // The painter of the call is gone with it.
    QVERIFY(!sheet.currentPainter());

    const PdfText pdf(QStringLiteral("device.pdf"));
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QCOMPARE(pdf.pageCount(), 1);
    QCOMPARE(pdf.pages().at(0).trimmed(), QStringLiteral("Seite 1"));
}

void TestLumoPrint::textFittedToItsCell_data()
{
    // The cell's width as a share of the text's width at 10 points; cell and room heights in lines
    // of 10 points (a room of 0 is the cell itself).
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("cellLines");
    QTest::addColumn<double>("roomLines");
    QTest::addColumn<int>("leastSize");
    QTest::addColumn<int>("mostSize");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("cut");

    const QString name = QStringLiteral("Internationaler Baden-Württembergischer Einradfahrer-Cup 2026 in Ravensburg");
    QTest::newRow("fits as given") << name << 1.05 << 1.2 << 0.0 << 10 << 10 << 1 << false;
    QTest::newRow("up to three points smaller") << name << 0.8 << 1.2 << 0.0 << 7 << 9 << 1 << false;
    QTest::newRow("wrapped in a cell of two lines") << name << 0.6 << 2.5 << 0.0 << 10 << 10 << 2 << false;
    QTest::newRow("wrapped smaller to fit the height") << name << 0.6 << 1.6 << 0.0 << 6 << 8 << 2 << false;
    QTest::newRow("wrapped into the room below") << name << 0.6 << 1.2 << 2.5 << 10 << 10 << 2 << false;
    QTest::newRow("cut at the least size") << name << 0.15 << 1.0 << 0.0 << 6 << 6 << 1 << true;
    QTest::newRow("one word broken anywhere") << QStringLiteral("Landesverbandsmeisterschaftsqualifikationswettbewerb")
                                              << 0.4 << 3.0 << 0.0 << 6 << 6 << 2 << false;
}

void TestLumoPrint::textFittedToItsCell()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(double, cellLines);
    QFETCH(double, roomLines);
    QFETCH(int, leastSize);
    QFETCH(int, mostSize);
    QFETCH(int, lines);
    QFETCH(bool, cut);

    RecordingDevice device(1240, 1754, 150);
    QPainter painter(&device);
    painter.setFont(LumoPrint::sizedFont(&painter, 10));
    const QFontMetricsF ten(painter.font(), &device);
    const QRect cell(100, 200, int(width * ten.horizontalAdvance(text)), int(cellLines * ten.height()));
    const QRect room = roomLines > 0 ? QRect(cell.topLeft(), QSize(cell.width(), int(roomLines * ten.height()))) : cell;
    const int height = LumoPrint::drawFittedText(
        &painter, cell, Qt::AlignLeft | Qt::AlignVCenter, text, 10, roomLines > 0 ? room : QRect());
    QCOMPARE(painter.font().pointSize(), 10);
    painter.end();

    QCOMPARE(device.texts.size(), lines);
    QString shown;
    for (const RecordingDevice::Text& t : qAsConst(device.texts)) {
        QVERIFY2(t.pointSize >= leastSize && t.pointSize <= mostSize, qPrintable(QString::number(t.pointSize)));
        QFont font = painter.font();
        font.setPointSize(t.pointSize);
        const QFontMetricsF m(font, &device);
        // Every line lies inside the room, glyphs and all.
        const QRectF box(t.pos.x(), t.pos.y() - m.ascent(), m.horizontalAdvance(t.text), m.height());
        QVERIFY2(QRectF(room).adjusted(-1, -1, 1, 1).contains(box),
            qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                           .arg(t.text)
                           .arg(box.x())
                           .arg(box.y())
                           .arg(box.width())
                           .arg(box.height())));
        shown += t.text;
    }
    QVERIFY(height <= room.height());
    shown.remove(QLatin1Char(' '));
    const QString whole = QString(text).remove(QLatin1Char(' '));
    if (cut) {
        QVERIFY2(shown.endsWith(QChar(0x2026)) && whole.startsWith(shown.chopped(1)), qPrintable(shown));
    } else {
        QCOMPARE(shown, whole);
    }
}

QTEST_MAIN(TestLumoPrint)
#include "tst_lumoprint.moc"
