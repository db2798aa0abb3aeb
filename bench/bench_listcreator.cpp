// The result list creator ("alle Disziplinen", default options: riders and jury) on the
// 1,000-starter competition, from createDocument to the written file through its output slots
// (PDF on a high-resolution printer, HTML, xlsx), without dialogs. Baseline: the same rows read
// once before timing, rendered by toHtml into a document and written by the plain writers (the
// PDF with the same three header lines on every page).
// Three ratios; the largest on the last line.

#include "benchcompetition.h"
#include "resultlistdocument.h"

#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "documents/ergebnislistcreator.h"
#include "documents/lumodocprinter.h"
#include "documents/lumoexcelwriter.h"
#include "documents/lumohtmlwriter.h"
#include "scoring/wertungsbogen.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <functional>

// Takes the written files in place of the desktop.
class FileSink : public QObject
{
    Q_OBJECT

public slots:
    void open(const QUrl&) { }
};

namespace {

const int kRuns = 5;

} // namespace

int main(int argc, char** argv)
{
    prepareBenchmarkRun();
    QApplication app(argc, argv);
    quietBenchmarkRun();
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    FileSink sink;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &sink, "open");
    LumoPrompt::instance().setTestMode(true);

    VararazavIzidaDB db;
    if (!db.open(dir.filePath(QStringLiteral("bench.vvi")), false)
        || !BenchCompetition::buildCompetition(db, true, true)) {
        fprintf(stderr, "building the competition failed: %s\n", qPrintable(db.lastError));
        return 1;
    }
    LumoProps::instance()->setDatabase(&db);
    WettkampfEintrag_t w;
    w.Name = QStringLiteral("Bench Cup");
    w.Datum = QDate(2024, 6, 1);
    w.Ort = QStringLiteral("Erfurt");
    const int cup = db.insertWettkampf(&w);
    if (cup != BenchCompetition::kCompetition) {
        fprintf(stderr, "competition id %d\n", cup);
        return 1;
    }
    // The categories come from the rule book: without it the creator lists nothing.
    ReglementDB reglement;
    if (!reglement.open(QStringLiteral(LUMO_BUILD_DIR "/DE/Reglement.ldb"), true)) {
        fprintf(stderr, "no rule book: build the target reglement first\n");
        return 1;
    }
    ReglementDB* rules = &reglement;

    ErgebnislistCreator creator(&db, rules, cup);
    QWidget parent;
    creator.optionsWidget(&parent);

    // The project's way, through the output slots.
    const auto viaCreator = [&](const char* slot, const QString& suffix) {
        return [&, slot, suffix](int run) {
            const QString file = dir.filePath(QStringLiteral("creator%1.%2").arg(run).arg(suffix));
            LumoPrompt::instance().pushFileName(file);
            QMetaObject::invokeMethod(&creator, slot);
            return QFile::exists(file);
        };
    };

    // The baseline's rows, read once.
    StartErgebnisList list;
    QStringList jury;
    QPtrList<StarterRiderNames*> riders;
    riders.setAutoDelete(true);
    db.getErgebnisListe(list, cup, 0, QString());
    if (rules)
        list.setDisziTexts(rules);
    db.getKampfrichterNamen(jury, cup);
    QPtrList<Starter_t*> sheets;
    sheets.setAutoDelete(true);
    db.getStarter(sheets, nullptr, 0);
    for (Starter_t* sheet : qAsConst(sheets)) {
        Wertungsbogen wb(&db, sheet, rules);
        QPtrList<SportlerInfo*> infos;
        infos.setAutoDelete(true);
        wb.getSportlerList(infos);
        auto* r = new StarterRiderNames;
        r->WbID = sheet->ID;
        for (const SportlerInfo* i : qAsConst(infos))
            r->names << i->name;
        riders.append(r);
    }
    const auto render = [&](QTextDocument& doc) {
        QString html;
        StartErgebnisList::toHtml(html, list, 0, nullptr, 7 | 128 | 256, 0, -1, &jury, &riders);
        doc.setHtml(html);
        doc.setDefaultFont(QFont(doc.defaultFont().family(), 10));
    };

    double pdfOwn, pdfPlain, htmlOwn, htmlPlain, xlsxOwn, xlsxPlain;
    const bool ok = timed(kRuns, viaCreator("pdf", QStringLiteral("pdf")), &pdfOwn)
        && timed(
            kRuns,
            [&](int run) {
                QTextDocument doc;
                render(doc);
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(dir.filePath(QStringLiteral("plain%1.pdf").arg(run)));
                // The same pages: the creator's header lines above every page.
                QTextDocument header;
                header.setHtml(QStringLiteral("<p align=center><b>Ergebnisliste</b><br>Bench Cup<br>Erfurt "
                                              "&nbsp; 01.06.2024</p>"));
                LumoDocPrinter p;
                return p.print(&printer, &doc, &header);
            },
            &pdfPlain)
        && timed(kRuns, viaCreator("word", QStringLiteral("html")), &htmlOwn)
        && timed(
            kRuns,
            [&](int run) {
                QTextDocument doc;
                render(doc);
                LumoHtmlWriter writer;
                return writer.write(dir.filePath(QStringLiteral("plain%1.html").arg(run)), &doc);
            },
            &htmlPlain)
        && timed(kRuns, viaCreator("excel", QStringLiteral("xlsx")), &xlsxOwn)
        && timed(
            kRuns,
            [&](int run) {
                QTextDocument doc;
                render(doc);
                LumoExcelWriter writer;
                return writer.write(dir.filePath(QStringLiteral("plain%1.xlsx").arg(run)), &doc);
            },
            &xlsxPlain);
    if (!ok) {
        fprintf(stderr, "an output failed\n");
        return 1;
    }
    const double rPdf = pdfOwn / pdfPlain;
    const double rHtml = htmlOwn / htmlPlain;
    const double rXlsx = xlsxOwn / xlsxPlain;
    printf("starters %d, list entries %d, officials %d, median of %d runs\n", BenchCompetition::kStarters, list.count(),
        jury.count(), kRuns);
    printf("PDF  creator %.1f ms, plain %.1f ms: ratio %.2f\n", pdfOwn, pdfPlain, rPdf);
    printf("HTML creator %.1f ms, plain %.1f ms: ratio %.2f\n", htmlOwn, htmlPlain, rHtml);
    printf("xlsx creator %.1f ms, plain %.1f ms: ratio %.2f\n", xlsxOwn, xlsxPlain, rXlsx);
    printf("ratio %.2f\n", std::max({ rPdf, rHtml, rXlsx }));
    return 0;
}

#include "bench_listcreator.moc"
