// A result list of 1,000 starters (a header row and 1,000 rows of 9 columns, bold places,
// right-aligned points, umlauts), built once as a rich-text document, written by the project's
// writers against Qt's own output of the same document: the HTML writer against toHtml() written
// to a file, the RTF writer against Qt's ODF writer, and the paginating printer into a PDF
// against QTextDocument::print on an identical printer. Prints the three ratios, the largest last.
// Usage: bench_docwriters [folder]; with a folder the written files stay there.

#include "core/lumoprompt.h"
#include "documents/lumodocprinter.h"
#include "documents/lumohtmlwriter.h"
#include "documents/lumortfwriter.h"
#include "resultlistdocument.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QVector>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const int kRuns = 5;

void setUpPrinter(QPrinter& printer, const QString& file)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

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
    fillResultList(&doc);
    // After the HTML, which sets its own (empty) title; the printer's footer shows it.
    doc.setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Ergebnisliste"));
    const QString html = dir.filePath(QStringLiteral("list.html"));
    const QString rtf = dir.filePath(QStringLiteral("list.rtf"));

    double htmlOwn, htmlQt, rtfOwn, odfQt, printOwn, printQt;
    bool ok = timed(
                  kRuns,
                  [&] {
                      LumoHtmlWriter writer;
                      return writer.write(html, &doc);
                  },
                  &htmlOwn)
        && timed(
            kRuns,
            [&] {
                QFile file(dir.filePath(QStringLiteral("qt.html")));
                return file.open(QIODevice::WriteOnly) && file.write(doc.toHtml().toUtf8()) > 0;
            },
            &htmlQt)
        && timed(
            kRuns,
            [&] {
                LumoRtfWriter writer;
                return writer.write(rtf, &doc, nullptr);
            },
            &rtfOwn)
        && timed(
            kRuns,
            [&] {
                QTextDocumentWriter writer(dir.filePath(QStringLiteral("qt.odt")), "odf");
                return writer.write(&doc);
            },
            &odfQt)
        && timed(
            kRuns,
            [&] {
                QPrinter printer(QPrinter::HighResolution);
                setUpPrinter(printer, dir.filePath(QStringLiteral("own.pdf")));
                LumoDocPrinter docPrinter;
                return docPrinter.print(&printer, &doc);
            },
            &printOwn)
        && timed(
            kRuns,
            [&] {
                QPrinter printer(QPrinter::HighResolution);
                setUpPrinter(printer, dir.filePath(QStringLiteral("qt.pdf")));
                doc.print(&printer);
                return true;
            },
            &printQt);
    if (!ok) {
        fprintf(stderr, "a write failed\n");
        return 1;
    }
    const double rHtml = htmlOwn / htmlQt;
    const double rRtf = rtfOwn / odfQt;
    const double rPrint = printOwn / printQt;
    printf("starters %d, median of %d runs\n", kStarters, kRuns);
    printf("HTML writer %.1f ms, QTextDocument::toHtml to file %.1f ms: ratio %.2f\n", htmlOwn, htmlQt, rHtml);
    printf("RTF writer %.1f ms, Qt ODF writer %.1f ms: ratio %.2f\n", rtfOwn, odfQt, rRtf);
    printf("LumoDocPrinter %.1f ms, QTextDocument::print %.1f ms: ratio %.2f\n", printOwn, printQt, rPrint);
    printf("ratio %.2f\n", std::max({ rHtml, rRtf, rPrint }));
    return 0;
}
