// The 1,000-starter result list written as XLSX and as XLS workbooks by the spreadsheet document
// writer, each against openpyxl writing the same cells (values and bold places), timed inside Python.
// The runs of both sides take turns, so a busy machine slows both alike; each side's time is the
// median of its runs.
// Usage: bench_spreadsheet [folder]; with a folder the workbooks stay there. Last line: the larger
// ratio.

#include "benchpython.h"
#include "core/lumoprompt.h"
#include "documents/lumoexcelwriter.h"
#include "resultlistdocument.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QVector>
#include <algorithm>
#include <cstdio>

namespace {

const int kRuns = 7;

// openpyxl writes the rows the writer wrote (read back from its file), so both write the same
// cells; one run per line read, its time in milliseconds printed.
const char* openpyxlWrite = R"(
import sys, time, openpyxl
from openpyxl.styles import Font
src = openpyxl.load_workbook(sys.argv[1]).active
rows = [[(c.value, bool(c.font.b)) for c in r] for r in src.iter_rows()]
print('ready', flush=True)
for line in sys.stdin:
    t = time.perf_counter()
    wb = openpyxl.Workbook()
    ws = wb.active
    for r, row in enumerate(rows, 1):
        for c, (v, b) in enumerate(row, 1):
            if v is None:
                continue
            cell = ws.cell(row=r, column=c, value=v)
            if b:
                cell.font = Font(bold=True)
    wb.save(sys.argv[2])
    print((time.perf_counter() - t) * 1000, flush=True)
)";

} // namespace

int main(int argc, char** argv)
{
    prepareBenchmarkRun();
    QApplication app(argc, argv);
    // Boxes are answered at once: a benchmark runs unattended.
    LumoPrompt::instance().setTestMode(true);
    quietBenchmarkRun();
    QTemporaryDir temporary;
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
    QTextDocument doc;
    doc.setPageSize(QSizeF(8.26, 11.69)); // inches, as the Excel output sets it
    fillResultList(&doc);
    const QString xlsx = dir.filePath(QStringLiteral("list.xlsx"));
    const QString xls = dir.filePath(QStringLiteral("list.xls"));
    auto timedWrite = [&doc](const QString& file) {
        QElapsedTimer timer;
        timer.start();
        LumoExcelWriter writer;
        if (!writer.write(file, &doc))
            return -1.0;
        return timer.nsecsElapsed() / 1e6;
    };
    // openpyxl takes its cells from this first workbook.
    if (timedWrite(xlsx) < 0) {
        fprintf(stderr, "write failed\n");
        return 1;
    }
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"), QString::fromUtf8(openpyxlWrite), xlsx,
            dir.filePath(QStringLiteral("openpyxl.xlsx")) });
    if (lineOf(python) != "ready") {
        fprintf(stderr, "openpyxl failed: %s\n", python.readAllStandardError().constData());
        return 1;
    }
    QVector<double> xlsxMs, xlsMs, pyMs;
    for (int run = 0; run < kRuns; ++run) {
        xlsxMs.append(timedWrite(xlsx));
        xlsMs.append(timedWrite(xls));
        python.write("run\n");
        bool ok = false;
        pyMs.append(lineOf(python).toDouble(&ok));
        if (xlsxMs.last() < 0 || xlsMs.last() < 0 || !ok) {
            fprintf(stderr, "write failed: %s\n", python.readAllStandardError().constData());
            return 1;
        }
    }
    python.closeWriteChannel();
    python.waitForFinished(10000);
    const double ownXlsx = median(xlsxMs);
    const double ownXls = median(xlsMs);
    const double openpyxl = median(pyMs);
    printf("starters %d (%d rows of 9 cells), median of %d runs taking turns\n", kStarters, kStarters + 2, kRuns);
    printf("LumoExcelWriter to xlsx %.1f ms, to xls %.1f ms, openpyxl %.1f ms\n", ownXlsx, ownXls, openpyxl);
    printf("ratio %.2f\n", openpyxl > 0 ? qMax(ownXlsx, ownXls) / openpyxl : 0.0);
    return 0;
}
