// The preview of a document that writes one text per page: navigation, zoom, and the files it
// exports, read back as a PDF reader and an image viewer see them.
#include "frame/previewprinter.h"
#include "frame/printpreview.h"

#include "core/lumoprompt.h"
#include "filesizelimit.h"
#include "pdftext.h"
#include "withoutcapabilities.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <sys/stat.h>

namespace {
// Paints "Seite n" and a black mark 40 px high at the top left of every page.
class Document : public QObject
{
    Q_OBJECT

public:
    explicit Document(int pages)
        : pageCount(pages)
    { }

public slots:
    void paint(QPrinter* printer)
    {
        // The painter starts on the printer's first page, so newPage() is called only from page 2
        // on: three pages need two calls, and one more at the start would put a blank page first.
        // The painter ends with the function, which completes the job.
        QPainter painter(printer);
        for (int page = 1; page <= pageCount; ++page) {
            if (page > 1)
                printer->newPage();
            // Covers the rows 0 to 39, so a sample at 10 px is black and one at 50 px is white.
            // The text starts at x = 60, clear of both.
            painter.fillRect(QRect(0, 0, 40, 40), Qt::black);
            painter.drawText(QPoint(60, 60), QStringLiteral("Seite %1").arg(page));
        }
    }

private:
    int pageCount;
};

// A shown dialog together with the document that fills it. The constructor connects the two before
// it asks for the preview, since a request sent earlier would find nobody to paint the pages.
struct Preview
{
    explicit Preview(int pages)
        : document(pages)
    {
        QObject::connect(&dialog, &PrintPreview::paintRequested, &document, &Document::paint);
        dialog.show();
        dialog.previewWidget()->updatePreview();
    }
    // Declared before the dialog and therefore destroyed after it: the receiver of paintRequested
    // outlives the sender.
    Document document;
    PrintPreview dialog;
};
} // namespace

class TestPrintPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void onePageNavigation();
    void zoom();
    void validator_data();
    void validator();
    void pdfExport_data();
    void pdfExport();
    void pictureExport();
    void pictureFailuresAreTold();
    void failedExportKeepsTheEarlierFile_data();
    void failedExportKeepsTheEarlierFile();
    void looksRight();

private:
    // Shared by all the tests and their rows, so files stay until the end. Tests that count files
    // or need a fresh target use names or folders of their own.
    QTemporaryDir temp;
};

void TestPrintPreview::initTestCase()
{
    QVERIFY(temp.isValid());
    // From here on the prompts take their answers from pushFileName() and pushAnswer(), and
    // shown() lists what was asked or told.
    LumoPrompt::instance().setTestMode(true);
}

void TestPrintPreview::init()
{
    // Runs before each test and each data row, so the counts of prompts start at zero.
    LumoPrompt::instance().clearShown();
}

void TestPrintPreview::onePageNavigation()
{
    Preview one(1);
    // The label is polled, because the page count may arrive only through the event loop.
    QTRY_COMPARE(one.dialog.pageLabel()->text(), QStringLiteral("/ 1"));
    QVERIFY(!one.dialog.nextPageAction()->isEnabled());
    QVERIFY(!one.dialog.prevPageAction()->isEnabled());
    QString two = QStringLiteral("2");
    int pos = 1;
    // With one page, "2" is out of range. The position stands after the digit, as if it had just
    // been typed.
    QVERIFY(one.dialog.pageEdit()->validator()->validate(two, pos) != QValidator::Acceptable);

    Preview three(3);
    QTRY_COMPARE(three.dialog.pageLabel()->text(), QStringLiteral("/ 3"));
    QVERIFY(three.dialog.nextPageAction()->isEnabled());
    three.dialog.navigate(three.dialog.nextPageAction());
    QCOMPARE(three.dialog.pageEdit()->text(), QStringLiteral("2"));
    QVERIFY(three.dialog.prevPageAction()->isEnabled());
}

void TestPrintPreview::zoom()
{
    Preview preview(1);
    QVERIFY(preview.dialog.fitWidthAction()->isChecked());
    // Setting the text in code does not count as finished editing for the line edit, so the slot
    // that applies it is called directly.
    preview.dialog.zoomBox()->setEditText(QStringLiteral("100%"));
    preview.dialog.zoomFactorChanged();
    preview.dialog.zoomIn();
    // One step is a factor of 1.1: 100 becomes 110.0, and dividing by 1.1 leads back to 100.0. The
    // box shows one decimal.
    QCOMPARE(preview.dialog.zoomBox()->currentText(), QStringLiteral("110.0%"));
    preview.dialog.zoomOut();
    QCOMPARE(preview.dialog.zoomBox()->currentText(), QStringLiteral("100.0%"));

    // Turns on the other fit mode first, so that the choice of a fixed factor below has a checked
    // action to clear.
    preview.dialog.fit(preview.dialog.fitPageAction());
    QVERIFY(preview.dialog.fitPageAction()->isChecked());
    preview.dialog.zoomBox()->setCurrentIndex(1); // "75%"
    QCOMPARE(preview.dialog.previewWidget()->zoomFactor(), 0.75);
    QVERIFY(!preview.dialog.fitWidthAction()->isChecked());
    QVERIFY(!preview.dialog.fitPageAction()->isChecked());

    // Text that is no number changes nothing.
    preview.dialog.zoomBox()->setEditText(QStringLiteral("%"));
    preview.dialog.zoomFactorChanged();
    QCOMPARE(preview.dialog.previewWidget()->zoomFactor(), 0.75);
}

void TestPrintPreview::validator_data()
{
    QTest::addColumn<QString>("input");
    // The expected QValidator::State travels as an int, so the enum needs no metatype of its own.
    QTest::addColumn<int>("state");
    QTest::newRow("1000%") << "1000%" << int(QValidator::Acceptable);
    QTest::newRow("12345") << "12345" << int(QValidator::Invalid);
    QTest::newRow("99.5") << "99.5" << int(QValidator::Acceptable);
    QTest::newRow("99.55") << "99.55" << int(QValidator::Invalid);
}

void TestPrintPreview::validator()
{
    QFETCH(QString, input);
    QFETCH(int, state);
    // Range 1 to 1000 with one decimal: "1000%" is the upper limit with its sign, "12345" lies
    // beyond it, and "99.55" has one decimal too many.
    ZoomFactorValidator validator(1, 1000, 1, nullptr);
    // Fixes the point as decimal separator; under a German locale "99.5" would be read
    // differently.
    validator.setLocale(QLocale::c());
    int pos = input.size();
    QCOMPARE(int(validator.validate(input, pos)), state);
}

void TestPrintPreview::pdfExport_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("written");
    QTest::newRow("no suffix") << "liste"
                               << "liste.pdf";
    QTest::newRow("other suffix") << "a.txt"
                                  << "a.txt";
}

void TestPrintPreview::pdfExport()
{
    QFETCH(QString, asked);
    QFETCH(QString, written);
    Preview preview(3);
    // Answers the file dialog that pdf() opens next, so it must be pushed before the call.
    LumoPrompt::instance().pushFileName(temp.filePath(asked));
    preview.dialog.pdf();
    QFile file(temp.filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Checked for "a.txt" too: a suffix the user typed is kept, but the content is still a PDF.
    QCOMPARE(file.read(4), QByteArray("%PDF"));
    file.close();
    PdfText pdf(temp.filePath(written));
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QCOMPARE(pdf.pageCount(), 3);
    // The list counts from 0 and the printed text from 1: entry 0 must hold "Seite 1", entry 2
    // "Seite 3".
    for (int page = 0; page < 3; ++page)
        QVERIFY(pdf.pages().at(page).contains(QStringLiteral("Seite %1").arg(page + 1)));

    // The appended suffix names an existing file now: asked before overwriting it; No keeps it.
    if (asked != written) {
        const qint64 size = QFileInfo(temp.filePath(written)).size();
        LumoPrompt::instance().clearShown();
        LumoPrompt::instance().pushFileName(temp.filePath(asked));
        LumoPrompt::instance().pushAnswer(QMessageBox::No);
        preview.dialog.pdf();
        // The file dialog comes first and the question second, hence index 1 below.
        QCOMPARE(LumoPrompt::instance().shown().size(), 2);
        QCOMPARE(LumoPrompt::instance().shown().at(1).kind, QStringLiteral("ask"));
        QCOMPARE(QFileInfo(temp.filePath(written)).size(), size);
    }
}

void TestPrintPreview::pictureExport()
{
    Preview preview(3);
    // The name has no suffix; the chosen filter supplies it, so "liste" is written as "liste.png".
    LumoPrompt::instance().pushFileName(temp.filePath(QStringLiteral("liste")), QStringLiteral("PNG ( *.png )"));
    preview.dialog.picture();
    // Only the file dialog was shown: a picture that was saved brings up no further box.
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);

    QImageReader reader(temp.filePath(QStringLiteral("liste.png")));
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    QVERIFY(!image.isNull());
    // A fresh printer of the same class gives the page size in pixels, so the test holds no fixed
    // numbers that depend on paper or resolution.
    PreviewPrinter measure;
    const int pageHeight = measure.height();
    // The pages are stacked from top to bottom in one picture, page n starting at (n - 1) times
    // the page height.
    QCOMPARE(image.height(), 3 * pageHeight);
    QCOMPARE(image.width(), measure.width());
    for (int page = 0; page < 3; ++page) {
        const int top = page * pageHeight;
        // Samples inside the mark, just below it and at the right edge. A page that is shifted,
        // scaled or left without a white ground fails at least one of them.
        QCOMPARE(image.pixelColor(10, top + 10), QColor(Qt::black));
        QCOMPARE(image.pixelColor(10, top + 50), QColor(Qt::white));
        QCOMPARE(image.pixelColor(image.width() - 5, top + 10), QColor(Qt::white));
    }
}

void TestPrintPreview::pictureFailuresAreTold()
{
    // A folder that does not exist: the failed save is told with the file name.
    {
        Preview preview(1);
        const QString target = temp.filePath(QStringLiteral("fehlt/bild.png"));
        LumoPrompt::instance().pushFileName(target);
        preview.dialog.picture();
        const auto shown = LumoPrompt::instance().shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(1).kind, QStringLiteral("warn"));
        QVERIFY(shown.at(1).text.contains(target));
    }
    // Too many pages for one JPEG: refused before anything is painted, saying how many fit.
    LumoPrompt::instance().clearShown();
    {
        // For 100 pages to be too many, a page must be higher than 655 px, since 100 * 655 is
        // exactly 65500.
        Preview preview(100);
        PreviewPrinter measure;
        const QString target = temp.filePath(QStringLiteral("gross.jpg"));
        LumoPrompt::instance().pushFileName(target);
        preview.dialog.picture();
        const auto shown = LumoPrompt::instance().shown();
        QCOMPARE(shown.size(), 2);
        // The division rounds down to whole pages: at 1000 px a page, 65 would fit.
        QVERIFY(shown.at(1).text.contains(QStringLiteral("höchstens %1 Seiten").arg(65500 / measure.height())));
        QVERIFY(!QFileInfo::exists(target));
    }
    // A picture the user made read-only stays as it is, and the box says why (root, who may write
    // it, without that right).
    LumoPrompt::instance().clearShown();
    {
        Preview preview(1);
        const QString target = temp.filePath(QStringLiteral("schreibgeschuetzt.png"));
        QFile earlier(target);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        QVERIFY(earlier.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        LumoPrompt::instance().pushFileName(target);
        // Root could otherwise write the file in spite of its mode. The object lives to the end of
        // the block, so the reading below runs without the right as well; the read permission set
        // above is enough for that.
        const WithoutCapabilities asUser(1u << CAP_DAC_OVERRIDE);
        preview.dialog.picture();
        const auto shown = LumoPrompt::instance().shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(1).kind, QStringLiteral("warn"));
        QVERIFY2(shown.at(1).text.endsWith(QStringLiteral("<br>Die Datei ist schreibgeschützt.")),
            qPrintable(shown.at(1).text));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        // Opening for writing truncates a file, so even an attempt that wrote nothing would show
        // here.
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    }
}

void TestPrintPreview::failedExportKeepsTheEarlierFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter"); // empty for the PDF export
    QTest::newRow("pdf") << "liste.pdf" << QString();
    QTest::newRow("png") << "liste.png"
                         << "PNG ( *.png )";
}

// A new file gets the mode the umask gives; an export over it that cannot be written whole (the
// size limit stands in for a full disk) leaves it byte for byte and no temporary file, and says so.
void TestPrintPreview::failedExportKeepsTheEarlierFile()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    // One folder for each row, named after its tag, so that the listing at the end sees the files
    // of this row alone.
    const QDir folder(temp.filePath(QTest::currentDataTag()));
    // The path "." creates the folder itself.
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString target = folder.filePath(name);
    Preview preview(2);
    // Runs the same export twice, first freely and then under the size limit. It clears the
    // prompts each time, so that the counts below belong to the latest export.
    const auto exportTo = [&] {
        LumoPrompt::instance().clearShown();
        LumoPrompt::instance().pushFileName(target, filter);
        if (filter.isEmpty())
            preview.dialog.pdf();
        else
            preview.dialog.picture();
    };

    // With this mask a new file of mode 0666 becomes 0644. A file written under a temporary name
    // and then renamed often starts as 0600, which the check below would notice. The mask belongs
    // to the whole process and is put back at once.
    const mode_t savedMask = ::umask(022);
    exportTo();
    ::umask(savedMask);
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0644));
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    const QByteArray good = earlier.readAll();
    earlier.close();
    // The first file must be larger than the limit set below, or the second export could succeed.
    QVERIFY(good.size() > 16);

    {
        // The limit covers the export only; it ends with the block, before the files are read
        // back.
        const FileSizeLimit limit(16);
        exportTo();
    }
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QVERIFY2(earlier.readAll() == good, "the earlier file was changed");
    // Hidden files are listed too, because a leftover temporary file may have a name that starts
    // with a dot.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList(name));
    const auto shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(1).kind, QStringLiteral("warn"));
    QVERIFY(shown.at(1).text.contains(target));
    QVERIFY2(
        shown.at(1).text.endsWith(QStringLiteral("<br>Die Datei wäre größer, als das System eine Datei werden lässt.")),
        qPrintable(shown.at(1).text));
}

void TestPrintPreview::looksRight()
{
    Preview preview(2);
    QVERIFY(QTest::qWaitForWindowExposed(&preview.dialog));
    QTRY_COMPARE(preview.dialog.pageLabel()->text(), QStringLiteral("/ 2"));
    // The picture is written for a person to look at; the test checks only that it could be saved.
    QVERIFY(preview.dialog.grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/printpreview.png")));
}

QTEST_MAIN(TestPrintPreview)
#include "tst_printpreview.moc"
