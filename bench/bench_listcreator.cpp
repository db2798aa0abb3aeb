// The result list creator ("alle Disziplinen", default options: riders and jury) on the
// 1,000-starter competition, from createDocument to the written file through its output slots
// (PDF on a high-resolution printer, HTML, xlsx), without dialogs. Baseline: the same rows read
// once before timing and rendered by toHtml into a document; the PDF printed by
// QTextDocument::print into a QPdfWriter, HTML and xlsx by the plain writers.
// Then the paginating printer alone on half that list, the list and the list twice over with a one-
// and a three-line page header, against the same HTML through QTextDocument::print, to show its
// growth.
// Usage: bench_listcreator [folder]; with a folder (give it absolute: the creator resolves relative
// names in its last folder) the PDFs stay there. On the last line the printer's ratio on the whole
// list, the worse of the two header kinds.

#include "benchcompetition.h"
#include "benchfilesink.h"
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
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const int kRuns = 5;
const int kGrowthRuns = 5;

// The same HTML printed the plain way.
bool plainPdf(QTextDocument& doc, const QString& file)
{
    QPdfWriter writer(file);
    doc.print(&writer);
    return QFile::exists(file);
}

QString headerHtml(int lines)
{
    static const char* const texts[] = { "<b>Ergebnisliste</b>", "Bench Cup", "Erfurt &nbsp; 01.06.2024" };
    QStringList parts;
    for (int i = 0; i < lines; ++i)
        parts << QString::fromLatin1(texts[i]);
    return QStringLiteral("<p align=center>%1</p>").arg(parts.join(QStringLiteral("<br>")));
}

} // namespace

int main(int argc, char** argv)
{
    prepareBenchmarkRun();
    QApplication app(argc, argv);
    quietBenchmarkRun();
    QTemporaryDir tmp;
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path());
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
                return plainPdf(doc, dir.filePath(QStringLiteral("plain%1.pdf").arg(run)));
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
    printf("PDF  creator %.1f ms, QTextDocument::print %.1f ms: ratio %.2f\n", pdfOwn, pdfPlain, rPdf);
    printf("HTML creator %.1f ms, plain %.1f ms: ratio %.2f\n", htmlOwn, htmlPlain, rHtml);
    printf("xlsx creator %.1f ms, plain %.1f ms: ratio %.2f\n", xlsxOwn, xlsxPlain, rXlsx);
    fflush(stdout);

    // Growth: the paginating printer on 500, 1,000 and 2,000 starters (its rows with the riders'
    // names take one to several lines, so pages cut rows).
    QString listHtml;
    StartErgebnisList::toHtml(listHtml, list, 0, nullptr, 7 | 128 | 256, 0, -1, &jury, &riders);
    QString halfHtml;
    StartErgebnisList::toHtml(
        halfHtml, list, 0, nullptr, 7 | 128 | 256, BenchCompetition::kStarters / 2, -1, &jury, &riders);
    const struct
    {
        int starters;
        QString html;
    } sizes[] = { { BenchCompetition::kStarters / 2, halfHtml }, { BenchCompetition::kStarters, listHtml },
        { 2 * BenchCompetition::kStarters, listHtml.repeated(2) } };
    double listWorst = 0;
    for (const int lines : { 1, 3 }) {
        QTextDocument header;
        header.setHtml(headerHtml(lines));
        double perRow[3] = {};
        int i = 0;
        for (const auto& size : sizes) {
            const int rows = size.starters;
            const auto load = [&](QTextDocument& doc) {
                doc.setHtml(size.html);
                doc.setDefaultFont(QFont(doc.defaultFont().family(), 10));
            };
            double own, plain;
            if (!timed(
                    kGrowthRuns,
                    [&](int run) {
                        QTextDocument doc;
                        load(doc);
                        QPrinter printer(QPrinter::HighResolution);
                        printer.setOutputFormat(QPrinter::PdfFormat);
                        printer.setOutputFileName(
                            dir.filePath(QStringLiteral("rows%1-header%2-%3.pdf").arg(rows).arg(lines).arg(run)));
                        LumoDocPrinter p;
                        return p.print(&printer, &doc, &header);
                    },
                    &own)
                || !timed(
                    kGrowthRuns,
                    [&](int run) {
                        QTextDocument doc;
                        load(doc);
                        return plainPdf(doc, dir.filePath(QStringLiteral("plainrows%1-%2.pdf").arg(rows).arg(run)));
                    },
                    &plain)) {
                fprintf(stderr, "printing %d rows failed\n", rows);
                return 1;
            }
            perRow[i++] = own / rows;
            if (rows == BenchCompetition::kStarters)
                listWorst = std::max(listWorst, own / plain);
            printf("%d-line header, %4d starters: printer %.1f ms, QTextDocument::print %.1f ms: ratio %.2f\n", lines,
                rows, own, plain, own / plain);
            fflush(stdout);
        }
        printf("%d-line header, growth per starter 1,000 over 500 %.2f, 2,000 over 1,000 %.2f (1.00: linear)\n", lines,
            perRow[1] / perRow[0], perRow[2] / perRow[1]);
    }
    // Last: the printer on the whole list, the worse of the two header kinds.
    printf("ratio %.2f\n", listWorst);
    return 0;
}

#include "moc_benchfilesink.cpp"
