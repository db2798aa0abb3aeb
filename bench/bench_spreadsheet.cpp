// The 1,000-starter result list written as XLSX and as XLS workbooks by the spreadsheet document
// writer, each against openpyxl writing the same cells (values and bold places), timed inside Python.
// Usage: bench_spreadsheet [folder]; with a folder the workbooks stay there. Last line: the larger
// ratio.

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

const int kRuns = 5;

// openpyxl writes the rows the writer wrote (read back from its file), so both write the same cells.
const char* openpyxlWrite = R"(
import sys, time, openpyxl
from openpyxl.styles import Font
src = openpyxl.load_workbook(sys.argv[1]).active
rows = [[(c.value, bool(c.font.b)) for c in r] for r in src.iter_rows()]
times = []
for run in range(int(sys.argv[3])):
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
    times.append(time.perf_counter() - t)
times.sort()
print(times[len(times) // 2] * 1000)
)";

} // namespace

int main(int argc, char** argv)
{
    prepareBenchmarkRun();
    QApplication app(argc, argv);
    quietBenchmarkRun();
    QTemporaryDir temporary;
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
    QTextDocument doc;
    doc.setPageSize(QSizeF(8.26, 11.69)); // inches, as the Excel output sets it
    fillResultList(&doc);
    const QString own = dir.filePath(QStringLiteral("list.xlsx"));
    auto median = [&doc](const QString& file) {
        QVector<qint64> times;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            LumoExcelWriter writer;
            if (!writer.write(file, &doc))
                return -1.0;
            times.append(timer.nsecsElapsed());
        }
        std::sort(times.begin(), times.end());
        return times.at(times.size() / 2) / 1e6;
    };
    const double ownMs = median(own);
    const double xlsMs = median(dir.filePath(QStringLiteral("list.xls")));
    if (ownMs < 0 || xlsMs < 0) {
        fprintf(stderr, "write failed\n");
        return 1;
    }

    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"), QString::fromUtf8(openpyxlWrite), own, dir.filePath(QStringLiteral("openpyxl.xlsx")),
            QString::number(kRuns) });
    if (!python.waitForFinished(300000) || python.exitCode() != 0) {
        fprintf(stderr, "openpyxl failed: %s\n", python.readAllStandardError().constData());
        return 1;
    }
    const double pyMs = python.readAllStandardOutput().trimmed().toDouble();
    printf("starters %d (%d rows of 9 cells), median of %d runs\n", kStarters, kStarters + 2, kRuns);
    printf("LumoExcelWriter to xlsx %.1f ms, to xls %.1f ms, openpyxl %.1f ms\n", ownMs, xlsMs, pyMs);
    printf("ratio %.2f\n", pyMs > 0 ? qMax(ownMs, xlsMs) / pyMs : 0.0);
    return 0;
}
