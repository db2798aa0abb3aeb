// The UCI ranking template filled with 1,000 rows of 8 cells and saved, as the specialities
// documents do it (open, header coloured, rows, the two type cells, save), against openpyxl doing
// the same, timed inside Python. Usage: bench_xlsxpatch [folder]; with a folder the workbooks stay
// there. Last line: the ratio.

#include "benchoffice.h"
#include "core/lumoprompt.h"
#include "documents/xlsxwriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QVector>
#include <algorithm>
#include <cstdio>

namespace {

// Both sides do this many timed runs: the loop in main uses it directly and the Python script gets
// it as an argument. With an odd count the sorted times have one middle value, here index 5 / 2 =
// 2.
const int kRuns = 5;
const int kRows = 1000;

// Arguments are the template, the output path, the number of runs and the number of rows. The
// clock starts after the imports, so the interpreter's start is left out, and the median in
// milliseconds is the only thing printed because main parses the whole output as one number. The
// cells must stay the same as those in fill(): openpyxl counts rows and columns from 1,
// XlsxWriter's calls here from 0, so row i + 2 there is row i + 1 here.
const char* openpyxlPatch = R"(
import sys, time, openpyxl
from openpyxl.styles import Font, PatternFill
times = []
for run in range(int(sys.argv[3])):
    t = time.perf_counter()
    wb = openpyxl.load_workbook(sys.argv[1])
    ws = wb.worksheets[1]
    for c in range(1, 14):
        cell = ws.cell(row=1, column=c)
        cell.fill = PatternFill('solid', fgColor='FF000000')
        cell.font = Font(color='FFFFFFFF', size=10)
    for i in range(int(sys.argv[4])):
        r = i + 2
        ws.cell(row=r, column=1, value=i + 1)
        ws.cell(row=r, column=3, value='100%05d' % i)
        ws.cell(row=r, column=4, value='Nachname %d' % i)
        ws.cell(row=r, column=5, value='Vorname')
        ws.cell(row=r, column=6, value='GER')
        ws.cell(row=r, column=8, value='M')
        ws.cell(row=r, column=11, value=200 - i * 0.01)
        ws.cell(row=r, column=13, value=i + 1)
    general = wb.worksheets[0]
    general['B7'] = 'A'
    general['B8'] = 'POINTS'
    wb.save(sys.argv[2])
    times.append(time.perf_counter() - t)
times.sort()
print(times[len(times) // 2] * 1000)
)";

// One complete run, from opening the template to saving, so that the caller's timer covers the
// same span as the script's. Returns false if the template has no second sheet, where the rows go,
// or if saving fails.
bool fill(const QString& blank, const QString& out)
{
    XlsxWriter writer(blank, true);
    if (writer.sheetCount() < 2 || !writer.selectSheetAt(1))
        return false;
    // A copy of the default format, so only the two colours are changed for the header cells.
    ExcelCellFormat black = writer.defaultFormat;
    black.background = QBrush(Qt::black);
    black.textColor = Qt::white;
    for (int c = 0; c <= 12; ++c)
        writer.formatCell(0, c, &black);
    for (int i = 0; i < kRows; ++i) {
        // Row 0 is the header, so the data fill rows 1 to 1000.
        const int r = i + 1;
        writer.setCell(r, 0, i + 1);
        // Padded to five digits like the script's %05d: i = 7 gives "10000007".
        writer.setCell(r, 2, QStringLiteral("100%1").arg(i, 5, 10, QLatin1Char('0')));
        writer.setCell(r, 3, QStringLiteral("Nachname %1").arg(i));
        writer.setCell(r, 4, QStringLiteral("Vorname"));
        writer.setCell(r, 5, QStringLiteral("GER"));
        writer.setCell(r, 7, QStringLiteral("M"));
        writer.setCell(r, 10, 200 - i * 0.01);
        writer.setCell(r, 12, i + 1);
    }
    // setCell writes to the selected sheet, so the first one has to be selected before the type
    // cells. Row 6, column 1 is the script's B7, and row 7 its B8.
    writer.selectSheetAt(0);
    writer.setCell(6, 1, QStringLiteral("A"));
    writer.setCell(7, 1, QStringLiteral("POINTS"));
    return writer.save(out);
}

} // namespace

int main(int argc, char** argv)
{
    BenchOffice::offscreen();
    QGuiApplication app(argc, argv);
    // Boxes are answered at once: a benchmark runs unattended.
    LumoPrompt::instance().setTestMode(true);
    // Silences Qt's own messages; the errors below use fprintf and still appear.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const QString blank = QStringLiteral(LUMO_BUILD_DIR "/UCI/UCI_Event_Results_BLANKO.xlsx");
    if (!QFile::exists(blank)) {
        fprintf(stderr, "no template %s: build the target ucitemplate\n", qPrintable(blank));
        return 1;
    }
    QTemporaryDir temporary;
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
    const QString own = dir.filePath(QStringLiteral("patched.xlsx"));
    QVector<qint64> times;
    // Each run starts again from the untouched template and overwrites the same output file.
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!fill(blank, own)) {
            fprintf(stderr, "patching failed\n");
            return 1;
        }
        times.append(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    const double ownMs = times.at(times.size() / 2) / 1e6;

    QProcess python;
    // With -c, Python puts "-c" itself into sys.argv[0], so the template arrives as sys.argv[1].
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"), QString::fromUtf8(openpyxlPatch), blank, dir.filePath(QStringLiteral("openpyxl.xlsx")),
            QString::number(kRuns), QString::number(kRows) });
    // Waits up to five minutes for all the runs together; a Python that cannot be started also
    // ends here.
    if (!python.waitForFinished(300000) || python.exitCode() != 0) {
        fprintf(stderr, "openpyxl failed: %s\n", python.readAllStandardError().constData());
        return 1;
    }
    const double pyMs = python.readAllStandardOutput().trimmed().toDouble();
    printf("template filled with %d rows of 8 cells and saved, median of %d runs\n", kRows, kRuns);
    printf("XlsxWriter on the template %.1f ms, openpyxl %.1f ms\n", ownMs, pyMs);
    // Output that is not a number parses as 0, and the ratio is then printed as 0 instead of
    // dividing by it.
    printf("ratio %.2f\n", pyMs > 0 ? ownMs / pyMs : 0.0);
    return 0;
}
