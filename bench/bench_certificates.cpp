// The certificate data export of all categories and the World Cup standings on the result-list
// competition cut to 250, 500 and 1,000 scored starters (20 categories, the team disciplines with
// three riders), each against openpyxl writing the same cells, timed inside Python:
// (a) the export button of the certificate dialog ("alle Disziplinen"): the category files;
//     openpyxl writes one sheet per file, one row per line, one cell per field;
// (b) the World Cup document exported as a workbook, merging this competition as round 2 into the
//     round-1 workbook of the same competition (read, merged, written); openpyxl reads the round-1
//     workbook's cells and writes our workbook again: the cells with their values, formulas and
//     formats, the merged ranges, column widths and orientation. Its write alone is shown too.
// (c) like for like, the two phases of (b) apart: our write (from the merged standings to the
//     written file: document, page header, workbook) against openpyxl's write, and our read of
//     the round-1 workbook (readResults) against openpyxl's read of its cells.
// The runs of both sides take turns; each side's time is the median of its runs.
// Usage: bench_certificates [folder]; with a folder the files stay there. Last line: the larger
// ratio at 1,000 results of (a) against openpyxl's write and of (b) whole, its read of the round-1
// workbook included, against openpyxl's write alone.

#include "benchcompetition.h"
#include "benchfilesink.h"
#include "benchoffice.h"
#include "benchpython.h"
#include "resultlistdocument.h"

#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "documents/lumoexcelwriter.h"
#include "documents/presentdisziselector.h"
#include "office_documents/cupblock.h"
#include "office_documents/ucidoccreator.h"
#include "office_documents/worldcupresults.h"
#include "office_documents/zozozurkundenexport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace {

const int kRuns = 5;
const int kSizes[] = { 250, 500, 1000 };

// One job a line: "cert<TAB>folder<TAB>target<TAB>" writes the folder's certificate files as
// sheets, "xlsx<TAB>workbook<TAB>target<TAB>earlier" the workbook again after reading every cell of
// the earlier workbook: the same cells with their values and formats (font, fill, border,
// alignment, number format), the same merged ranges, column widths and page orientation, so that
// both sides make the same workbook. Reading the input is not timed. Prints the write's time and
// the time of read and write, in ms.
const char* openpyxlWrite = R"(
import sys, os, time, copy, openpyxl
from openpyxl.styles import NamedStyle
print('ready', flush=True)
for line in sys.stdin:
    kind, src, dst, earlier = line.rstrip('\n').split('\t')
    sheets = []
    read = 0.0
    if earlier:
        t = time.perf_counter()
        for ws in openpyxl.load_workbook(earlier).worksheets:
            cells = [[c.value for c in r] for r in ws.iter_rows()]
        read = time.perf_counter() - t
    if kind == 'cert':
        for name in sorted(os.listdir(src)):
            with open(os.path.join(src, name), encoding='utf-8', errors='replace') as f:
                rows = [[(v, None) for v in l.rstrip('\n').split(';')] for l in f]
            sheets.append((name[:-4][:31], rows, [], {}, None))
    else:
        wb = openpyxl.load_workbook(src)
        # Each distinct look of a cell (font, fill, border, alignment, number format), found before
        # the clock starts; the write registers each as a named style once and gives the cells its
        # name, openpyxl's fastest public way to format many cells alike (assigning the five parts
        # to each cell takes about six times as long).
        looks = {}
        def look(c):
            if not c.has_style:
                return None
            key = (repr(c.font), repr(c.fill), repr(c.border), repr(c.alignment), c.number_format)
            if key not in looks:
                looks[key] = ('look%d' % len(looks), copy.copy(c.font), copy.copy(c.fill),
                              copy.copy(c.border), copy.copy(c.alignment), c.number_format)
            return looks[key][0]
        for ws in wb.worksheets:
            rows = [[(c.value, look(c)) for c in r] for r in ws.iter_rows()]
            widths = {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
            sheets.append((ws.title, rows, [str(m) for m in ws.merged_cells.ranges], widths,
                           ws.page_setup.orientation))
    t = time.perf_counter()
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    if kind != 'cert':
        for name, font, fill, border, alignment, number_format in looks.values():
            wb.add_named_style(NamedStyle(name=name, font=font, fill=fill, border=border,
                                          alignment=alignment, number_format=number_format))
    for name, rows, merges, widths, orientation in sheets:
        ws = wb.create_sheet(name)
        for r, row in enumerate(rows, 1):
            for c, (v, style) in enumerate(row, 1):
                if (v is None or v == '') and style is None:
                    continue
                cell = ws.cell(row=r, column=c, value=None if v == '' else v)
                if style:
                    cell.style = style
        for m in merges:
            ws.merge_cells(m)
        for k, w in widths.items():
            ws.column_dimensions[k].width = w
        if orientation:
            ws.page_setup.orientation = orientation
    wb.save(dst)
    write = time.perf_counter() - t
    print(write * 1000, (read + write) * 1000, flush=True)
)";

// openpyxl's time for one job in ms, with the read of the earlier workbook when one is given and
// the write alone in *write; negative when it failed.
double openpyxlRun(QProcess& python, const char* kind, const QString& src, const QString& dst,
    const QString& earlier = QString(), double* write = nullptr)
{
    python.write(QStringLiteral("%1\t%2\t%3\t%4\n").arg(QLatin1String(kind), src, dst, earlier).toUtf8());
    const QList<QByteArray> times = lineOf(python).split(' ');
    bool ok = times.size() == 2;
    const double writeMs = ok ? times.at(0).toDouble(&ok) : 0;
    const double ms = ok ? times.at(1).toDouble(&ok) : 0;
    if (write)
        *write = writeMs;
    return ok ? ms : -1;
}

// A number as letters ("B", "BA", ...): the World Cup matches riders and clubs without digits.
QString letters(int n)
{
    QString out;
    do {
        out.prepend(QChar('A' + n % 26));
        n /= 26;
    } while (n > 0);
    return out;
}

// The 1,000-starter competition with only the first `starters` sheets left, a World Cup round;
// riders and clubs named by letters, so that each is told apart by the World Cup merge.
bool buildCompetition(VararazavIzidaDB& db, int starters)
{
    if (!BenchCompetition::buildCompetition(db, true))
        return false;
    QPtrList<Sportler_t*> riders;
    QPtrList<Verein_t*> clubs;
    riders.setAutoDelete(true);
    clubs.setAutoDelete(true);
    if (!db.getSportler(riders, nullptr, 0) || !db.getVereine(clubs, nullptr, 0)
        || !db.exec("BEGIN TRANSACTION names;"))
        return false;
    for (Sportler_t* r : qAsConst(riders)) {
        toUtf8Buffer(r->Vorname, QStringLiteral("Vorname") + letters(r->ID).toLower(), sizeof r->Vorname);
        toUtf8Buffer(r->Nachname, QStringLiteral("Nachname") + letters(r->ID).toLower(), sizeof r->Nachname);
        if (!db.updateSportler(r))
            return false;
    }
    for (Verein_t* c : qAsConst(clubs)) {
        toUtf8Buffer(c->Name, QStringLiteral("RV Club ") + letters(c->ID), sizeof c->Name);
        if (!db.updateVerein(c))
            return false;
    }
    if (!db.exec("COMMIT TRANSACTION names;"))
        return false;
    const QByteArray n = QByteArray::number(starters);
    if (!db.exec("DELETE FROM wertung WHERE WbID > " + n + ";")
        || !db.exec("DELETE FROM starterliste WHERE WbId > " + n + ";")
        || !db.exec("DELETE FROM starter WHERE ID > " + n + ";"))
        return false;
    WettkampfEintrag_t w;
    w.Name = QStringLiteral("Bench Cup");
    w.Datum = QDate(2024, 6, 1);
    w.Ort = QStringLiteral("Erfurt");
    return db.insertWettkampf(&w) == BenchCompetition::kCompetition
        && setCurrentWettkampf(BenchCompetition::kCompetition) && setUciRanking(5);
}

class WorldCup : public UciDocCreator
{
public:
    using UciDocCreator::UciDocCreator;

    // The World Cup option checked in options made under parent; false without it.
    bool choose(QWidget& parent)
    {
        optionsWidget(&parent);
        QAbstractButton* option = group ? group->button(OptionWorldCup) : nullptr;
        if (!option)
            return false;
        option->click();
        return true;
    }

    // The standings into file; merged as round 2 with the earlier workbook when one is given.
    bool exportTo(const QString& file, const QString& earlier)
    {
        QWidget parent;
        if (!choose(parent))
            return false;
        LumoPrompt& prompt = LumoPrompt::instance();
        QFile::remove(file);
        prompt.pushFileName(file);
        prompt.pushAnswer(earlier.isEmpty() ? QMessageBox::No : QMessageBox::Yes);
        if (!earlier.isEmpty()) {
            prompt.pushFileName(earlier);
            prompt.pushText(QStringLiteral("2"));
        }
        excel();
        prompt.clearShown();
        return QFile::exists(file);
    }

    // The phases of exportTo apart, in ms: reading the earlier workbook into *read; after the
    // untimed merge as round 2, the standings written into file (document, page header,
    // workbook, as the spreadsheet export writes them) into *write.
    bool phases(const QString& file, const QString& earlier, double* read, double* write)
    {
        QWidget parent;
        if (!choose(parent))
            return false;
        QList<CupBlock*> blocks;
        QElapsedTimer timer;
        timer.start();
        readResults(earlier, blocks, reglement);
        *read = timer.nsecsElapsed() / 1e6;
        const bool found = !blocks.isEmpty();
        updateResults(blocks, 2);
        QFile::remove(file);
        timer.start();
        sheetNames.clear();
        header.clear();
        body.clear();
        orientation = QPageLayout::Landscape;
        outputKind = KindExcel;
        createWorldCupHtml(blocks);
        body.setPageSize(QSizeF(11.69, 8.26));
        LumoExcelWriter writer;
        writer.sheetNames = sheetNames;
        const bool written = writer.write(file, &body);
        *write = timer.nsecsElapsed() / 1e6;
        qDeleteAll(blocks);
        return found && written;
    }
};

struct Ratios
{
    double certOwn, certPy, cupOwn, cupPy, cupPyWrite, ownRead, ownWrite;
};

bool measure(const QDir& dir, int starters, QProcess& python, Ratios* out)
{
    const QString folder = dir.filePath(QStringLiteral("size%1").arg(starters));
    QDir().mkpath(folder);
    // A fresh file also in a folder kept from an earlier run.
    QFile::remove(folder + QStringLiteral("/bench.vvi"));
    VararazavIzidaDB db;
    if (!db.open(folder + QStringLiteral("/bench.vvi"), false)) {
        fprintf(stderr, "cannot open the competition file\n");
        return false;
    }
    LumoProps::instance()->setDatabase(&db);
    if (!buildCompetition(db, starters)) {
        fprintf(stderr, "building the competition failed: %s\n", qPrintable(db.lastError));
        return false;
    }
    ReglementDB reglement;
    if (!reglement.open(QStringLiteral(LUMO_BUILD_DIR "/DE/Reglement.ldb"), true)) {
        fprintf(stderr, "no rule book: build the target reglement first\n");
        return false;
    }
    const QString certificates = folder + QStringLiteral("/urkunden");
    QDir().mkpath(certificates);
    LumoProps::instance()->setString("UrkundenPath", certificates);
    const QString round1 = folder + QStringLiteral("/round1.xlsx");
    const QString standings = folder + QStringLiteral("/standings.xlsx");
    {
        WorldCup creator(&db, &reglement, BenchCompetition::kCompetition);
        if (!creator.exportTo(round1, QString())) {
            fprintf(stderr, "round 1 not written\n");
            return false;
        }
    }

    ZozozUrkundenExport dialog(nullptr, &db, &reglement);
    dialog.selector()->selectID(-1);
    QVector<double> certOwn, certPy, cupOwn, cupPy, cupPyWrite, ownRead, ownWrite;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        dialog.exportButton()->click();
        certOwn.append(timer.nsecsElapsed() / 1e6);
        LumoPrompt::instance().clearShown();
        certPy.append(
            openpyxlRun(python, "cert", certificates, folder + QStringLiteral("/certificates-openpyxl.xlsx")));

        timer.start();
        WorldCup creator(&db, &reglement, BenchCompetition::kCompetition);
        if (!creator.exportTo(standings, round1)) {
            fprintf(stderr, "standings not written\n");
            return false;
        }
        cupOwn.append(timer.nsecsElapsed() / 1e6);
        double write = 0;
        cupPy.append(openpyxlRun(
            python, "xlsx", standings, folder + QStringLiteral("/standings-openpyxl.xlsx"), round1, &write));
        cupPyWrite.append(write);
        if (certPy.last() < 0 || cupPy.last() < 0) {
            fprintf(stderr, "openpyxl failed: %s\n", python.readAllStandardError().constData());
            return false;
        }

        double read = 0;
        WorldCup phases(&db, &reglement, BenchCompetition::kCompetition);
        if (!phases.phases(folder + QStringLiteral("/standings-phases.xlsx"), round1, &read, &write)) {
            fprintf(stderr, "standings not written in phases\n");
            return false;
        }
        ownRead.append(read);
        ownWrite.append(write);
    }
    if (QDir(certificates).entryList(QDir::Files).size() != 20) {
        fprintf(stderr, "certificate files missing\n");
        return false;
    }
    *out = { median(certOwn), median(certPy), median(cupOwn), median(cupPy), median(cupPyWrite), median(ownRead),
        median(ownWrite) };
    LumoProps::instance()->setDatabase(nullptr);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    BenchOffice::offscreen();
    QApplication app(argc, argv);
    LumoPrompt::instance().setTestMode(true);
    quietBenchmarkRun();
    FileSink sink;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &sink, "open");
    QTemporaryDir temporary;
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());

    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), QString::fromUtf8(openpyxlWrite) });
    if (lineOf(python) != "ready") {
        fprintf(stderr, "openpyxl failed: %s\n", python.readAllStandardError().constData());
        return 1;
    }
    printf("median of %d runs taking turns; ms ours / openpyxl\n", kRuns);
    Ratios last = {};
    for (const int n : kSizes) {
        if (!measure(dir, n, python, &last))
            return 1;
        printf("%5d results: certificates %.1f / %.1f (%.2f), World Cup %.1f / %.1f (%.2f; write alone %.1f: %.2f)\n",
            n, last.certOwn, last.certPy, last.certOwn / last.certPy, last.cupOwn, last.cupPy, last.cupOwn / last.cupPy,
            last.cupPyWrite, last.cupOwn / last.cupPyWrite);
        const double pyRead = last.cupPy - last.cupPyWrite;
        printf("%5d results: World Cup like for like: write %.1f / %.1f (%.2f), read %.1f / %.1f (%.2f)\n", n,
            last.ownWrite, last.cupPyWrite, last.ownWrite / last.cupPyWrite, last.ownRead, pyRead,
            last.ownRead / pyRead);
        fflush(stdout);
    }
    python.closeWriteChannel();
    python.waitForFinished(10000);
    const double cert = last.certOwn / last.certPy;
    // The World Cup's whole merge, its read of the earlier round included, against openpyxl's write.
    const double cup = last.cupOwn / last.cupPyWrite;
    printf("certificates %.2f, World Cup against the write alone %.2f: ratio %.2f\n", cert, cup, qMax(cert, cup));
    return 0;
}

#include "moc_benchfilesink.cpp"
