// A new workbook saved over an earlier one: only a workbook that reads back whole replaces it.
#include "documents/xlsxpackage.h"
#include "documents/xlsxreader.h"
#include "documents/xlsxwriter.h"

#include "filesizelimit.h"
#include "smalldisk.h"
#include "temporaryfolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestXlsxWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void onlyAWholeWorkbookReplacesTheEarlier_data();
    void onlyAWholeWorkbookReplacesTheEarlier();
    void fullTemporaryFolderIsNoFailure();

private:
    QTemporaryDir dir;
};

void TestXlsxWriter::initTestCase()
{
    QVERIFY(dir.isValid());
}

void TestXlsxWriter::onlyAWholeWorkbookReplacesTheEarlier_data()
{
    QTest::addColumn<int>("limit"); // the largest file the process may write; 0 for no limit
    QTest::addColumn<int>("shortOfSheet"); // or the limit this much below the size of the sheet's part
    QTest::addColumn<bool>("saved");

    QTest::newRow("no limit") << 0 << 0 << true;
    // The sheet's part is far larger than the whole zip: only the library's temporary file of it
    // is cut, the zip itself is written and closed without an error.
    QTest::newRow("the library's temporary part cut") << 64 * 1024 << 0 << false;
    // What is left ends in a complete element all the same.
    QTest::newRow("only the sheet's end tag cut") << 0 << int(sizeof "</worksheet>" - 1) << false;
    QTest::newRow("the workbook cut") << 2 * 1024 << 0 << false;
}

void TestXlsxWriter::onlyAWholeWorkbookReplacesTheEarlier()
{
    QFETCH(int, limit);
    QFETCH(int, shortOfSheet);
    QFETCH(bool, saved);
    const QDir folder(dir.filePath(QTest::currentDataTag()));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString target = folder.filePath(QStringLiteral("liste.xlsx"));

    XlsxWriter writer(target);
    QVERIFY(writer.addSheet(QStringLiteral("Ergebnisse")));
    QVERIFY(writer.setCell(0, 0, QStringLiteral("Platz")));
    QVERIFY(writer.save(target));
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();

    // Rows much alike, as a result list has them: the sheet's part packs tightly.
    const int rows = 2000;
    for (int row = 1; row <= rows; ++row) {
        QVERIFY(writer.setCell(row, 0, row));
        QVERIFY(writer.setCell(row, 1, QStringLiteral("RV Musterstadt")));
        QVERIFY(writer.setCell(row, 2, 100.5));
    }
    if (shortOfSheet > 0) {
        const QString whole = dir.filePath(QTest::currentDataTag() + QStringLiteral(".xlsx"));
        QVERIFY(writer.save(whole));
        XlsxPackage package;
        QVERIFY(package.open(whole));
        const QByteArray sheet = package.entry(QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY(sheet.endsWith("</worksheet>"));
        limit = sheet.size() - shortOfSheet;
    }
    bool done;
    {
        QScopedPointer<FileSizeLimit> cut(limit > 0 ? new FileSizeLimit(rlim_t(limit)) : nullptr);
        done = writer.save(target);
    }
    QCOMPARE(done, saved);
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList(QStringLiteral("liste.xlsx")));
    if (!saved) {
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QVERIFY2(earlier.readAll() == before, "the earlier workbook was changed");
        return;
    }
    XlsxReader reader;
    QVERIFY(reader.open(target));
    QCOMPARE(reader.rowCount(), rows + 1);
    QCOMPARE(reader.cell(rows, 0).toInt(), rows);
    QCOMPARE(reader.cell(rows, 1).toString(), QStringLiteral("RV Musterstadt"));
    QCOMPARE(reader.cell(rows, 2).toDouble(), 100.5);
}

// The library's parts of a new workbook go beside it, not into the system's folder for temporary
// files: a full one neither cuts them short nor fails the save with no reason to tell.
void TestXlsxWriter::fullTemporaryFolderIsNoFailure()
{
    // The folder for temporary files a full disk of the test's own: what lies in /tmp (this test's
    // folders, its build folder when the checkout is there) stays in sight.
    const QString temporaries = dir.filePath(QStringLiteral("full-tmp"));
    const QDir folder(dir.filePath(QStringLiteral("workbook")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString target = folder.filePath(QStringLiteral("liste.xlsx"));
    bool saved = false;
    QString error;
    {
        SmallDisk disk(temporaries, 256);
        if (!disk.mounted())
            QSKIP(qPrintable(disk.error));
        QVERIFY(disk.fill());
        const TemporaryFolder full(temporaries);
        QCOMPARE(QDir::tempPath(), temporaries);
        XlsxWriter writer(target);
        QVERIFY(writer.addSheet(QStringLiteral("Ergebnisse")));
        for (int row = 0; row < 200; ++row)
            QVERIFY(writer.setCell(row, 0, QStringLiteral("RV Musterstadt %1").arg(row)));
        saved = writer.save(target);
        error = writer.errorString();
    }
    QVERIFY2(saved, qPrintable(error));
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList(QStringLiteral("liste.xlsx")));
    XlsxReader reader;
    QVERIFY(reader.open(target));
    QCOMPARE(reader.rowCount(), 200);
    QCOMPARE(reader.cell(199, 0).toString(), QStringLiteral("RV Musterstadt 199"));
}

QTEST_GUILESS_MAIN(TestXlsxWriter)
#include "tst_xlsxwriter.moc"
