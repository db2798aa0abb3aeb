// Reading a 1,000-starter workbook of 10 columns, every cell, through ExcelReader: the xlsx
// against openpyxl loading and walking it, the xls against xlrd doing the same, both timed inside
// Python. Usage: bench_spreadsheetread [folder]; with a folder the workbooks stay there. Last
// line: the larger ratio.

#include "core/lumoprompt.h"
#include "documents/excelreader.h"
#include "documents/xlswriter.h"
#include "documents/xlsxwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QVector>
#include <algorithm>
#include <cstdio>

namespace {

const int kStarters = 1000;
// Sizes the header array and bounds the loops that write the header and print the size, but the
// starter rows in writeStarters set columns 0 to 9 by hand, so a change here needs a change there
// too.
const int kColumns = 10;
// Used by readMs and passed to the Python script as its second argument, so both sides take a
// median over the same number of runs. An odd count gives a true middle value.
const int kRuns = 5;

// Loads the workbook and touches every cell's value; the median time in milliseconds.
const char* pythonRead = R"(
import sys, time
times = []
cells = 0
for run in range(int(sys.argv[2])):
    t = time.perf_counter()
    cells = 0
    if sys.argv[1].endswith('.xlsx'):
        import openpyxl
        ws = openpyxl.load_workbook(sys.argv[1]).active
        for row in ws.iter_rows():
            for c in row:
                if c.value is not None:
                    cells += 1
    else:
        import xlrd
        ws = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
        for r in range(ws.nrows):
            for c in ws.row_values(r):
                if c != '':
                    cells += 1
    times.append(time.perf_counter() - t)
times.sort()
print(times[len(times) // 2] * 1000, cells)
)";

// Fills either format: main also passes an XlsWriter through this base pointer, so both workbooks
// get the same cells. False when the sheet cannot be added or the file cannot be saved.
bool writeStarters(XlsxWriter* writer, const QString& file)
{
    static const char* const first[] = { "Jürgen", "Änne", "Sören", "Björn", "Zoë", "Lukas", "Marie", "Jörg" };
    static const char* const last[] = { "Müller", "Bäßler", "Öztürk", "Schröder", "Weiß", "Käfer", "Lößl", "Ruß" };
    static const char* const head[kColumns]
        = { "Nr.", "Vorname", "Name", "Verein", "Verband", "Nation", "AK", "Jahrgang", "Aufg.", "Punkte" };
    if (!writer->addSheet(QStringLiteral("Meldung")))
        return false;
    for (int c = 0; c < kColumns; ++c)
        writer->setCell(0, c, QString::fromUtf8(head[c]));
    for (int i = 0; i < kStarters; ++i) {
        // Row 0 holds the header, so the starters fill rows 1 to 1000.
        const int r = i + 1;
        writer->setCell(r, 0, double(101 + i));
        writer->setCell(r, 1, QString::fromUtf8(first[i % 8]));
        // The last name moves on once per eight starters, while the first name changes with each:
        // i = 9 gives first[1] and last[1], "Änne Bäßler". The 64 pairs then repeat.
        writer->setCell(r, 2, QString::fromUtf8(last[(i / 8) % 8]));
        writer->setCell(r, 3, QStringLiteral("RV Gölzau %1").arg(i % 40));
        writer->setCell(r, 4, i % 2 ? QStringLiteral("Süd") : QStringLiteral("Nord"));
        writer->setCell(r, 5, QStringLiteral("GER"));
        writer->setCell(r, 6, QStringLiteral("U%1").arg(11 + i % 8));
        writer->setCell(r, 7, double(2005 + i % 12));
        writer->setCell(r, 8, 150 - i * 0.1);
        // Stays above zero to the end: the last starter, i = 999, gets 150 - 149.85 = 0.15.
        writer->setCell(r, 9, 150 - i * 0.15);
    }
    return writer->save(file);
}

// Median milliseconds of opening the file and reading every cell; -1 when reading failed.
double readMs(const QString& file, int* cells)
{
    QVector<qint64> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Created inside the timed loop, so each run opens the file anew. The scoped pointer
        // deletes the reader at the end of the pass, after the time has been taken.
        QScopedPointer<ExcelReader> reader(ExcelReader::create(file));
        if (!reader || !reader->selectSheet(0))
            return -1;
        *cells = 0;
        for (int r = 0; r < reader->rowCount(); ++r)
            for (int c = 0; c < reader->columnCount(); ++c) {
                const QVariant v = reader->cell(r, c);
                // Empty strings are left out, as the script does for xls, so that the counts can
                // be compared. A full read of this workbook gives 1001 * 10 = 10010.
                if (v.isValid() && !(v.type() == QVariant::String && v.toString().isEmpty()))
                    ++*cells;
            }
        times.append(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    // With five runs this is index 2, the third smallest, turned from nanoseconds into
    // milliseconds.
    return times.at(times.size() / 2) / 1e6;
}

// openpyxl's or xlrd's median milliseconds; -1 when Python failed.
double pythonMs(const QString& file, int* cells)
{
    QProcess python;
    // The script times itself, so interpreter start is not counted. Its library import falls into
    // the first run only, and the median keeps that one slow run from setting the result.
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"), QString::fromUtf8(pythonRead), file, QString::number(kRuns) });
    // The five minutes cover all runs together. A Python that cannot be started also ends up here.
    if (!python.waitForFinished(300000) || python.exitCode() != 0) {
        fprintf(stderr, "python failed: %s\n", python.readAllStandardError().constData());
        return -1;
    }
    // The script prints the time and the cell count separated by one space; trimming drops the
    // line end, leaving exactly two parts.
    const QList<QByteArray> out = python.readAllStandardOutput().trimmed().split(' ');
    if (out.size() != 2)
        return -1;
    *cells = out.at(1).toInt();
    return out.at(0).toDouble();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Boxes are answered at once: a benchmark runs unattended.
    LumoPrompt::instance().setTestMode(true);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QTemporaryDir temporary;
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
    const QString xlsx = dir.filePath(QStringLiteral("starters.xlsx"));
    const QString xls = dir.filePath(QStringLiteral("starters.xls"));
    XlsxWriter xlsxWriter(xlsx);
    XlsWriter xlsWriter(xls);
    // Both files must be complete before any reading starts; writing them is not part of the
    // measured times.
    if (!writeStarters(&xlsxWriter, xlsx) || !writeStarters(&xlsWriter, xls)) {
        fprintf(stderr, "writing the workbooks failed\n");
        return 1;
    }
    int ownXlsxCells = 0;
    int ownXlsCells = 0;
    int pyXlsxCells = 0;
    int pyXlsCells = 0;
    const double ownXlsx = readMs(xlsx, &ownXlsxCells);
    const double ownXls = readMs(xls, &ownXlsCells);
    const double openpyxl = pythonMs(xlsx, &pyXlsxCells);
    const double xlrd = pythonMs(xls, &pyXlsCells);
    if (ownXlsx < 0 || ownXls < 0 || openpyxl <= 0 || xlrd <= 0) {
        fprintf(stderr, "reading failed\n");
        return 1;
    }
    printf("starters %d (%d rows of %d cells), median of %d runs\n", kStarters, kStarters + 1, kColumns, kRuns);
    printf("cells read: xlsx %d (openpyxl %d), xls %d (xlrd %d)\n", ownXlsxCells, pyXlsxCells, ownXlsCells, pyXlsCells);
    printf("XlsxReader %.1f ms, openpyxl %.1f ms; XlsReader %.1f ms, xlrd %.1f ms\n", ownXlsx, openpyxl, ownXls, xlrd);
    // Above 1 means slower than Python in at least one format: ratios of 0.50 for xlsx and 0.80
    // for xls print 0.80.
    printf("ratio %.2f\n", qMax(ownXlsx / openpyxl, ownXls / xlrd));
    return 0;
}
