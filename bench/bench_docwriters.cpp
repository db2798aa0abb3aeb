// A result list of 1,000 starters (a header row and 1,000 rows of 9 columns, bold places,
// right-aligned points, umlauts), built once as a rich-text document, written by the project's
// writers against Qt's own output of the same document: the HTML writer against toHtml() written
// to a file, the RTF writer against Qt's ODF writer, and the paginating printer into a PDF
// against QTextDocument::print on an identical printer. Prints the three ratios, the largest last.
// Usage: bench_docwriters [folder]; with a folder the written files stay there.

#include "documents/lumodocprinter.h"
#include "documents/lumohtmlwriter.h"
#include "documents/lumortfwriter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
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

const int kStarters = 1000;
const int kRuns = 5;

QString resultListHtml()
{
    static const char* const first[] = { "Jürgen", "Änne", "Sören", "Björn", "Zoë", "Lukas", "Marie", "Jörg" };
    static const char* const last[] = { "Müller", "Bäßler", "Öztürk", "Schröder", "Weiß", "Käfer", "Lößl", "Ruß" };
    QString html = QStringLiteral("<h2>Ergebnisliste 1er Kunstrad Schüler</h2><table width='100%' cellspacing=0>"
                                  "<thead><tr><th>Platz</th><th>Nr.</th><th>Name</th><th>Verein</th><th>Verband</th>"
                                  "<th>AK</th><th>Aufg.</th><th>Abzug</th><th>Punkte</th></tr></thead>");
    for (int i = 0; i < kStarters; ++i) {
        html += QStringLiteral("<tr><td><b>%1.</b></td><td>%2</td><td>%3 %4</td><td>RV Gölzau %5</td><td>%6</td>"
                               "<td>U%7</td><td align=right>%8</td><td align=right>%9</td>"
                               "<td align=right><b>%10</b></td></tr>")
                    .arg(i + 1)
                    .arg(101 + i)
                    .arg(QString::fromUtf8(first[i % 8]), QString::fromUtf8(last[(i / 8) % 8]))
                    .arg(i % 40)
                    .arg(i % 2 ? QStringLiteral("Süd") : QStringLiteral("Nord"))
                    .arg(11 + i % 8)
                    .arg(QString::number(150 - i * 0.1, 'f', 2))
                    .arg(QString::number(i * 0.05, 'f', 2))
                    .arg(QString::number(150 - i * 0.15, 'f', 2));
    }
    return html + QStringLiteral("</table>");
}

double medianMs(QVector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2) / 1e6;
}

// Median time of `runs` calls; false when a call fails.
bool timed(const std::function<bool()>& f, double* ms)
{
    QVector<qint64> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!f())
            return false;
        times.append(timer.nsecsElapsed());
    }
    *ms = medianMs(times);
    return true;
}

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The writers log a line per page size; keep the measurement free of the console.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QTemporaryDir temporary;
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    doc.setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Ergebnisliste"));
    doc.setHtml(resultListHtml());
    const QString html = dir.filePath(QStringLiteral("list.html"));
    const QString rtf = dir.filePath(QStringLiteral("list.rtf"));

    double htmlOwn, htmlQt, rtfOwn, odfQt, printOwn, printQt;
    bool ok = timed(
                  [&] {
                      LumoHtmlWriter writer;
                      return writer.write(html, &doc);
                  },
                  &htmlOwn)
        && timed(
            [&] {
                QFile file(dir.filePath(QStringLiteral("qt.html")));
                return file.open(QIODevice::WriteOnly) && file.write(doc.toHtml().toUtf8()) > 0;
            },
            &htmlQt)
        && timed(
            [&] {
                LumoRtfWriter writer;
                return writer.write(rtf, &doc, nullptr);
            },
            &rtfOwn)
        && timed(
            [&] {
                QTextDocumentWriter writer(dir.filePath(QStringLiteral("qt.odt")), "odf");
                return writer.write(&doc);
            },
            &odfQt)
        && timed(
            [&] {
                QPrinter printer(QPrinter::HighResolution);
                setUpPrinter(printer, dir.filePath(QStringLiteral("own.pdf")));
                LumoDocPrinter docPrinter;
                return docPrinter.print(&printer, &doc);
            },
            &printOwn)
        && timed(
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
