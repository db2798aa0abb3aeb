// Peak memory of reading .xls workbooks whose sheets declare more cells than they hold, and of the
// largest sound ones of the tests: XlsReader opening the file and reading every cell of every sheet,
// against freexl alone doing the same with the file as it is. Each read runs in a child process of
// its own, its peak the child's maximum resident size. freexl alone takes over 4 GiB for the
// sixteen-sheet workbook. Usage: bench_xlsmemory [folder]; with a folder the workbooks stay there.
// Last line: the largest ratio of XlsReader's peak to freexl's.

#include "documents/xlsreader.h"
#include "documents/xlswriter.h"
#include "tests/support/xlsrecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <freexl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The fixtures' record builders, the same the reader's tests make their workbooks with.
#include "tests/support/xlsrecords.cpp"

namespace {

// What a child found: 0 read, 1 refused or failed.
using Read = int (*)(const QByteArray& file);

int throughReader(const QByteArray& file)
{
    XlsReader reader;
    if (!reader.open(QString::fromLocal8Bit(file)))
        return 1;
    for (int sheet = 0; sheet < reader.sheetCount(); ++sheet) {
        if (!reader.selectSheet(sheet))
            return 1;
        for (int row = 0; row < reader.rowCount(); ++row)
            for (int column = 0; column < reader.columnCount(); ++column)
                reader.cell(row, column);
    }
    return 0;
}

int freexlAlone(const QByteArray& file)
{
    const void* handle = nullptr;
    unsigned int sheets = 0;
    if (freexl_open(file.constData(), &handle) != FREEXL_OK
        || freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        return 1;
    }
    for (unsigned int sheet = 0; sheet < sheets; ++sheet) {
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(sheet)) != FREEXL_OK
            || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
            continue;
        FreeXL_CellValue value;
        for (unsigned int row = 0; row < rows; ++row)
            for (unsigned short column = 0; column < columns; ++column)
                freexl_get_cell_value(handle, row, column, &value);
    }
    freexl_close(handle);
    return 0;
}

struct Peak
{
    double mebibytes = -1;
    const char* outcome = "";
};

// The child's peak resident size in MiB and whether it read the file.
Peak peakOf(Read read, const QString& file)
{
    const QByteArray name = QFile::encodeName(file);
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0)
        _exit(read(name));
    int status = 0;
    struct rusage usage;
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return Peak();
    Peak peak;
    peak.mebibytes = usage.ru_maxrss / 1024.0;
    peak.outcome = WIFSIGNALED(status) ? "killed" : WEXITSTATUS(status) == 0 ? "read" : "refused";
    return peak;
}

bool save(const QString& name, const QByteArray& data)
{
    QFile out(name);
    return out.open(QIODevice::WriteOnly) && out.write(data) == data.size();
}

// Sheets each declaring rows x columns cells and holding one.
QByteArray declaring(int sheets, quint32 rows, quint16 columns)
{
    QVector<BiffSheet> list;
    for (int k = 1; k <= sheets; ++k)
        list.append({ QStringLiteral("Blatt %1").arg(k),
            Biff::dimensions(rows, columns) + Biff::number(0, 0, k) + Biff::eof() });
    return compoundFile(biffWorkbook(list));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QTemporaryDir temporary;
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());

    using namespace Biff;
    // The tests' workbook of 8 MB: 65536 rows of texts, written by the project's own writer.
    const QString written = dir.filePath(QStringLiteral("long.xls"));
    {
        XlsWriter writer(written);
        bool ok = writer.addSheet(QStringLiteral("WC 2024"));
        for (int r = 0; ok && r < 65536; ++r)
            ok = writer.setCell(r, 0, QStringLiteral("%1 %2").arg(r).arg(QString(60, QLatin1Char('x'))));
        if (!ok || !writer.save(written)) {
            fprintf(stderr, "writing the workbook failed\n");
            return 1;
        }
    }
    // The tests' sheet of 1,048,576 rows, beside a small one.
    const QByteArray cells = label(0, 0, QStringLiteral("1er Kunst Frauen")) + number(2, 0, 1);
    const QByteArray tall = compoundFile(biffWorkbook({ { QStringLiteral("WC 2024"), dimensions(3, 6) + cells + eof() },
        { QStringLiteral("Damen"), dimensions(1048576, 6) + cells + eof() } }));
    const struct
    {
        const char* what;
        QString file;
        QByteArray bytes;
    } workbooks[] = {
        { "8 sheets declaring 65536 x 256", dir.filePath(QStringLiteral("eight.xls")), declaring(8, 65536, 256) },
        { "16 sheets declaring 65536 x 256", dir.filePath(QStringLiteral("sixteen.xls")), declaring(16, 65536, 256) },
        { "1 sheet declaring 65536 x 256 (the bound)", dir.filePath(QStringLiteral("whole.xls")),
            declaring(1, 65536, 256) },
        { "a sheet of 1,048,576 rows x 6", dir.filePath(QStringLiteral("tall.xls")), tall },
        { "the workbook of 8 MB, 65536 rows", written, QByteArray() },
    };
    const Peak idle = peakOf([](const QByteArray&) { return 0; }, written);
    printf("peak resident size of a child reading nothing: %.1f MiB\n", idle.mebibytes);
    double worst = 0;
    for (const auto& w : workbooks) {
        if (!w.bytes.isEmpty() && !save(w.file, w.bytes)) {
            fprintf(stderr, "writing %s failed\n", w.what);
            return 1;
        }
        const Peak own = peakOf(throughReader, w.file);
        const Peak plain = peakOf(freexlAlone, w.file);
        if (own.mebibytes <= 0 || plain.mebibytes <= 0) {
            fprintf(stderr, "measuring %s failed\n", w.what);
            return 1;
        }
        // freexl's cost of a declared cell, from the sheet that declares the most a file may.
        if (w.file.endsWith(QLatin1String("whole.xls")))
            printf("freexl takes %.1f bytes a declared cell\n",
                (plain.mebibytes - idle.mebibytes) * 1024 * 1024 / (65536.0 * 256));
        const double ratio = own.mebibytes / plain.mebibytes;
        worst = qMax(worst, ratio);
        printf("%s, %lld bytes: XlsReader %.1f MiB (%s), freexl alone %.1f MiB (%s), ratio %.3f\n", w.what,
            QFileInfo(w.file).size(), own.mebibytes, own.outcome, plain.mebibytes, plain.outcome, ratio);
    }
    printf("ratio %.2f\n", worst);
    return 0;
}
