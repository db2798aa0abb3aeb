/*
 * Takes a document from its creation to the printer, the preview or a file. Printing and the
 * exports first ask for the target; build then clears the results of the last run and calls
 * createDocument, which a subclass overrides to fill the body and header. A body left empty means
 * that the subclass draws its page in paint instead. What went wrong, was kept or was written is
 * gathered in member lists during the run, and reportFailures shows it in one message at the end.
 */
#include "lumodoccreator.h"

#include "lumocsvwriter.h"
#include "lumodesktop.h"
#include "lumodocprinter.h"
#include "lumoexcelwriter.h"
#include "lumohtmlwriter.h"
#include "lumortfwriter.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/lumosavefile.h"
#include "core/vararazavizidadb.h"
#include "frame/basetext.h"
#include "frame/dateidialog.h"
#include "frame/geticon.h"
#include "frame/printerdialog.h"
#include "frame/printpreview.h"
#include "scoring/lumoprint.h"
#include "scoring/wertungsbogen.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QTextDocumentWriter>

namespace {

// The extensions a name filter such as "RichText  - rtf( *.rtf )" names.
QStringList filterExtensions(const QString& filter)
{
    // Only the text behind the first bracket counts; what stands before it is a label. " *.rtf )"
    // is reduced to "rtf", and several patterns separated by spaces give several extensions.
    const int open = filter.indexOf(QLatin1Char('('));
    if (open < 0)
        return QStringList();
    QString patterns = filter.mid(open + 1);
    patterns.remove(QLatin1Char('*'));
    patterns.remove(QLatin1Char('.'));
    patterns.remove(QLatin1Char(')'));
    return patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QSizeF turned(const QSizeF& size, int orientation)
{
    // Sizes are passed in portrait, so landscape swaps the sides.
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

} // namespace

LumoDocCreator::LumoDocCreator(VararazavIzidaDB* dbArg, ReglementDB* reglementArg, int wettkampfIdArg)
    : QObject(nullptr)
    , db(dbArg)
    , reglement(reglementArg)
    , wettkampfId(wettkampfIdArg)
{ }

LumoDocCreator::~LumoDocCreator() = default;

void LumoDocCreator::setWettkampf(int id)
{
    wettkampfId = id;
}

QString LumoDocCreator::title()
{
    return QStringLiteral("Title");
}

QWidget* LumoDocCreator::optionsWidget(QWidget* parent)
{
    // An empty label stands in for creators without options; it is made once and then reused.
    if (!options)
        options = new QLabel(parent);
    return options;
}

int LumoDocCreator::supportedOutputs()
{
    return OutputPrint | OutputPreview | OutputPdf | OutputExcel | OutputOffice;
}

QString LumoDocCreator::documentName()
{
    return title();
}

void LumoDocCreator::createDocument()
{
    // Overrides call this first. If they add no text afterwards, printDocument finds the body
    // empty and calls paint.
    body.clear();
}

bool LumoDocCreator::paint(QPainter*)
{
    // False means that nothing was painted; printDocument turns it into PaintRefused.
    return false;
}

void LumoDocCreator::setPagePen(QPainter* painter)
{
    QPen pen = painter->pen();
    const QPaintEngine* engine = painter->paintEngine();
    // Makes lines at least 0.2 mm wide, and at least 2 device units: at 600 dpi, 0.2 * 600 / 25.4
    // = 4.7 becomes 4. A wider pen keeps its width, and recording into a QPicture leaves the width
    // alone.
    if (!engine || engine->type() != QPaintEngine::Picture)
        pen.setWidth(qMax(pen.width(), qMax(2, int(0.2 * painter->device()->logicalDpiX() / 25.4))));
    painter->setPen(pen);
}

void LumoDocCreator::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Set before the dialog opens, so that the dialog starts with the document's orientation;
    // printDocument sets it again afterwards.
    printer.setPageOrientation(QPageLayout::Orientation(orientation));
    PrinterDialog dialog(&printer, nullptr);
    dialog.title = tr("Print Document");
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The name used in a failure message: the output file when printing to a file, otherwise the
    // printer.
    const QString target = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    // Built after the dialog, so a cancelled print leaves the last document and its results
    // untouched.
    if (!build(KindPrint)) {
        reportFailures(target);
        return;
    }
    // Only a device failure names the target. For a refused paint an empty name is passed, so that
    // the refusal is not reported a second time.
    reportFailures(printDocument(&printer) == DeviceFailed ? target : QString());
}

void LumoDocCreator::preview()
{
    PrintPreview previewDialog(nullptr, Qt::WindowFlags());
    // The preview asks for its pages through this signal, and the overload taking a printer
    // answers. That overload does not build, so the document must be complete before run().
    connect(&previewDialog, &PrintPreview::paintRequested, this, qOverload<QPrinter*>(&LumoDocCreator::print));
    if (!build(KindPrint)) {
        reportFailures(documentName());
        return;
    }
    previewDialog.run();
}

void LumoDocCreator::print(QPrinter* printer)
{
    // Called from inside the preview, where a failure goes to the log and not into a message box.
    if (printDocument(printer) == DeviceFailed)
        qWarning("LumoDocCreator: nothing printed on %s", qUtf8Printable(printer->printerName()));
}

// Tells a device that failed from a creator that declined to paint, because the callers report
// only the first. A body with text goes to LumoDocPrinter together with header and footer; an
// empty one is painted by the subclass.
LumoDocCreator::PrintOutcome LumoDocCreator::printDocument(QPrinter* printer)
{
    if (!printer)
        return DeviceFailed;
    // Needed here as well, since the preview passes a printer that print() has not prepared.
    printer->setPageOrientation(QPageLayout::Orientation(orientation));
    if (body.isEmpty()) {
        QPainter painter;
        if (!painter.begin(printer)) {
            qWarning("LumoDocCreator: the printer cannot be painted on");
            return DeviceFailed;
        }
        painter.setFont(LumoPrint::plainGlyphs(painter.font()));
        const bool painted = paint(&painter);
        // The painter is ended even after a refusal, so the device is released; the refusal is
        // then returned whatever end() says.
        const bool ended = painter.end();
        if (!painted)
            return PaintRefused;
        return ended ? Printed : DeviceFailed;
    }
    LumoDocPrinter docPrinter;
    return docPrinter.print(printer, &body, &header, &footer) ? Printed : DeviceFailed;
}

// The lists are cleared before createDocument, which may already add to them, and outputKind is
// set first so that createDocument can read it. Only a text in failure makes the build fail; files
// noted as unwritten do not stop the output and are reported later.
bool LumoDocCreator::build(int kind)
{
    outputKind = kind;
    failure.clear();
    unwritten.clear();
    keptFiles.clear();
    notices.clear();
    writtenFiles.clear();
    createDocument();
    return failure.isEmpty();
}

void LumoDocCreator::notWritten(const QString& path, const QString& reason)
{
    unwritten.append({ path, reason });
}

void LumoDocCreator::keptByChoice(const QString& path)
{
    keptFiles << path;
}

void LumoDocCreator::writtenWithNotice(const QString& path, const QString& notice)
{
    writtenFiles << path;
    // Escaped here, because reportFailures joins the notices into rich text as they are.
    if (!notice.isEmpty())
        notices << path.toHtmlEscaped() + QStringLiteral(": ") + notice.toHtmlEscaped();
}

// Decides between silence, a note and an error. Without failures, kept files alone give an
// information box, a notice makes it a warning, and with neither no box appears. With a failure,
// everything gathered in the run goes into one error box.
void LumoDocCreator::reportFailures(const QString& failedOutput, const QString& fileError)
{
    QVector<Unwritten> failed = unwritten;
    // The main output comes first, ahead of files that createDocument could not write.
    if (!failedOutput.isEmpty())
        failed.prepend({ failedOutput, fileError });
    // The user's own choice is no failure: the file kept is named as kept.
    QStringList kept;
    for (const QString& file : qAsConst(keptFiles))
        kept << tr("Die vorhandene Datei %1 wurde nicht ersetzt.").arg(file.toHtmlEscaped());
    // Written, but the owner or group of the file replaced is lost: told, though not as a failure.
    if (failed.isEmpty() && failure.isEmpty()) {
        if (!kept.isEmpty() || !notices.isEmpty())
            showMessage((kept + notices).join(QStringLiteral("<br>")),
                notices.isEmpty() ? QMessageBox::Information : QMessageBox::Warning);
        return;
    }
    const QString text = tr("Die Daten %1 konnten nicht erstellt werden!");
    // One file alone as plain text, as the box always named it; several lines as rich text.
    if (failed.size() == 1 && failure.isEmpty() && failed.first().reason.isEmpty() && notices.isEmpty()
        && writtenFiles.isEmpty() && kept.isEmpty()) {
        showMessage(text.arg(failed.first().path), QMessageBox::Critical);
        return;
    }
    QStringList lines;
    for (const Unwritten& file : qAsConst(failed)) {
        lines << text.arg(file.path.toHtmlEscaped());
        // Why the file could not be written (write-protected, no space ...), right below its name.
        if (!file.reason.isEmpty())
            lines << file.reason.toHtmlEscaped();
    }
    if (!failure.isEmpty())
        lines << failure.toHtmlEscaped();
    // What is there now, so that nobody takes an earlier file for one of this run's or looks for one.
    for (const QString& file : qAsConst(writtenFiles))
        lines << tr("Die Datei %1 wurde geschrieben.").arg(file.toHtmlEscaped());
    lines << kept << notices;
    showMessage(lines.join(QStringLiteral("<br>")), QMessageBox::Critical);
}

// Ends an export whichever way it went: a written file is opened on the desktop and recorded, a
// failed one is passed on with its reason. The record has to come before reportFailures, which
// reads it.
void LumoDocCreator::finishExport(bool written, const QString& path, const QString& reason, const QString& notice)
{
    if (written) {
        LumoDesktop::openFile(path);
        writtenWithNotice(path, notice);
    }
    // The reason is dropped on success, so an error text still held by the writer is not shown.
    reportFailures(written ? QString() : path, written ? QString() : reason);
}

void LumoDocCreator::finishExport(bool written, const QString& path, const LumoDocWriter& writer)
{
    // The texts are fetched in here, after the caller's write() argument has been evaluated, so
    // they belong to that write.
    finishExport(written, path, writer.errorString(), writer.notice());
}

void LumoDocCreator::pdf()
{
    fileName = askFileName(tr("Export PDF"), { tr("PDF document ( *.pdf )") });
    if (fileName.isEmpty())
        return;
    // A PDF is built as a print, the same kind as paper and preview.
    if (!build(KindPrint)) {
        reportFailures(fileName);
        return;
    }
    // Printed beside the target: a failed print leaves an earlier file as it was.
    LumoSaveFile file;
    // Opened by name, because the printer takes a file name and not a device.
    if (!file.open(fileName, LumoSaveFile::ByName)) {
        finishExport(false, fileName, file.errorString());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file.temporaryName());
    printer.setPageOrientation(QPageLayout::Orientation(orientation));
    const PrintOutcome outcome = printDocument(&printer);
    // A painting creator that refused has told the user already.
    if (outcome == PaintRefused)
        return;
    // The engine may report success for a file the system cut short (a size limit, a full disk).
    const bool written = file.finish(outcome == Printed && pdfComplete(file.temporaryName()));
    // The result of finish is stored before this call. As an argument beside errorString() it
    // could be evaluated after it, since C++ leaves the order open, and the error text would then
    // be read too early.
    finishExport(written, fileName, file.errorString(), file.notice());
}

void LumoDocCreator::excel()
{
    // The first filter is the one preselected in the dialog. Its extension is read from inside the
    // brackets, so the wording before them has no effect on the file name.
    fileName = askFileName(tr("Export Excel"),
        { QStringLiteral("Excel 2007  - xslx(") + QStringLiteral(" *.xlsx ") + QStringLiteral(")"),
            QStringLiteral("Excel 2003   - xls(") + QStringLiteral(" *.xls ") + QStringLiteral(" )"),
            tr("CSV Text document ( *.csv )") });
    if (fileName.isEmpty())
        return;
    if (!build(KindExcel)) {
        reportFailures(fileName);
        return;
    }
    // Inches: the workbook writer takes the sheets' paper and orientation from them.
    body.setPageSize(turned(QSizeF(8.26, 11.69), orientation));
    // The suffix decides, not the filter chosen in the dialog; whatever is not csv goes to the
    // workbook writer.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
        LumoCsvWriter writer;
        finishExport(writer.write(fileName, &body), fileName, writer);
    } else {
        LumoExcelWriter writer;
        // Must be set before write(); the names come from createDocument, and the CSV branch has
        // no use for them.
        writer.sheetNames = sheetNames;
        finishExport(writer.write(fileName, &body), fileName, writer);
    }
}

void LumoDocCreator::word()
{
    const QString name = askFileName(tr("Export Word"),
        { QStringLiteral("RichText  - rtf(") + QStringLiteral(" *.rtf ") + QStringLiteral(")"),
            QStringLiteral("Office 2003  - odt(") + QStringLiteral(" *.odt ") + QStringLiteral(" )"),
            tr("HTML document ( *.html )") });
    if (name.isEmpty())
        return;
    if (!build(KindOffice)) {
        reportFailures(name);
        return;
    }
    // The size is set after build, because createDocument clears and refills the body.
    body.setPageSize(turned(LumoDocWriter::defaultPageSize(), orientation));
    const QString suffix = QFileInfo(name).suffix().toLower();
    // Suffixes other than rtf and odt end in the HTML branch. Among the three writers here, the
    // RTF one is given the header as well.
    if (suffix == QLatin1String("rtf")) {
        LumoRtfWriter writer;
        finishExport(writer.write(name, &body, &header), name, writer);
    } else if (suffix == QLatin1String("odt")) {
        // Through a file of our own: the writer answers true for a file the system cut short, the
        // file's errors at its end do not. Written beside the target, which only a complete file
        // replaces.
        LumoSaveFile file;
        bool written = false;
        if (file.open(name)) {
            // A device has no file suffix to tell the format from, so the format is named.
            QTextDocumentWriter writer(file.device(), "ODF");
            written = file.finish(writer.write(&body));
        }
        // As in pdf(), finish has run before the error text is read. If open failed, written is
        // still false and the text is the one from opening.
        finishExport(written, name, file.errorString(), file.notice());
    } else {
        LumoHtmlWriter writer;
        finishExport(writer.write(name, &body), name, writer);
    }
}

QString LumoDocCreator::askFileName(const QString& title, const QStringList& filters)
{
    QFileDialog dialog(nullptr, title);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
    return askFileName(dialog);
}

// Gets a name from the dialog or from LumoPrompt, settles the suffix, checks the folder and asks
// before replacing a file. An empty result means cancelled, unusable folder or replacement
// declined; the callers then stop without building anything.
QString LumoDocCreator::askFileName(QFileDialog& dialog)
{
    const QString proposal = defaultFileName();
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The overwrite question comes below, after the suffix is settled.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDirectory(LumoProps::instance()->getString("PrintPath", "."));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(proposal);
    dialog.setModal(true);
    dialog.setWindowIcon(getIcon(84));

    QString name;
    QString filter;
    // True when LumoPrompt supplies the answer itself, and the dialog is then not shown. An empty
    // name in that answer counts as cancelled.
    if (LumoPrompt::instance().answerFileDialog(&dialog, &name, &filter)) {
        if (name.isEmpty())
            return QString();
        // A bare name is meant in the dialog's folder, as the dialog itself would take it.
        if (QFileInfo(name).isRelative())
            name = dialog.directory().absoluteFilePath(name);
    } else {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        name = dialog.selectedFiles().first();
    }
    // After a dialog run, or when the answer named no filter, the filter selected in the dialog
    // applies.
    if (filter.isEmpty())
        filter = dialog.selectedNameFilter();

    QStringList known;
    for (const QString& f : dialog.nameFilters())
        known += filterExtensions(f);
    const QString suffix = QFileInfo(name).suffix();
    // A suffix known to one of the filters stays, even if another filter is selected: "list.CSV"
    // under the xlsx filter remains, and excel() writes CSV. An unknown one, such as the "5" in
    // "Round 2.5", is taken as part of the name, and addExtension gets the first extension of the
    // chosen filter.
    if (suffix.isEmpty() || !known.contains(suffix, Qt::CaseInsensitive)) {
        const QStringList chosen = filterExtensions(filter);
        if (!chosen.isEmpty())
            addExtension(name, chosen.first());
    }

    const QFileInfo info(name);
    const QString dir = info.absolutePath();
    const QFileInfo folder(dir);
    // Checked before the document is built, so that an unusable folder is told at once and is not
    // remembered for the next time.
    if (!folder.isDir() || !folder.isWritable()) {
        const QString shown = QDir::toNativeSeparators(dir).toHtmlEscaped();
        LumoPrompt::instance().warn(nullptr, QStringLiteral("Dir"),
            folder.isDir() ? tr(
                "Das Verzeichnis '<b>%1</b>' ist <b>schreibgeschützt</b>.<br>Die Datei kann nicht angelegt werden!")
                                 .arg(shown)
                           : tr("Das Verzeichnis '<b>%1</b>' existiert nicht.<br>Die Datei kann nicht angelegt werden!")
                                 .arg(shown));
        return QString();
    }
    // The next dialog starts here, even if the user declines to replace the file below.
    LumoProps::instance()->setString("PrintPath", dir);
    return mayReplace(name) ? name : QString();
}

bool LumoDocCreator::mayReplace(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    // No is the default button, so a hasty Enter keeps the existing file.
    return LumoPrompt::instance().ask(nullptr, QStringLiteral("Datei existiert"), baseText(20).arg(info.fileName()),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

QString LumoDocCreator::defaultFileName()
{
    QString name = documentName() + QLatin1Char('_');
    WettkampfEintrag_t competition;
    if (db && db->getWettkampfByID(&competition, wettkampfId)) {
        name += competition.Name;
        const QString year = competition.Datum.toString(QStringLiteral("yyyy"));
        // "Cup" held in 2023 gets "_2023", while "Cup 2023" stays as it is. An invalid date gives
        // an empty year, which contains() finds in every string, so no stray "_" is added.
        if (!name.contains(year))
            name += QLatin1Char('_') + year;
    }
    name = DateiDialog::checkFilename(name, false);
    // One pass is not enough for longer runs: "____" becomes "__" and needs a second pass to
    // become "_".
    while (name.contains(QLatin1String("__")))
        name.replace(QLatin1String("__"), QLatin1String("_"));
    return name;
}

// The name is also the img source in the header's HTML, so the file must be written under exactly
// that name. On false the callers leave the picture out.
bool LumoDocCreator::writeLogo(const QImage& logo, const QString& name)
{
    if (logo.save(name, "PNG"))
        return true;
    qDebug("LumoDocCreator: %s could not be written, the header shows no logo there", qUtf8Printable(name));
    return false;
}

// Fills %1 with the name, %2 with the date and %3 with the place. With richText the name and place
// are escaped, while the pattern is taken as it is and may hold markup.
QString LumoDocCreator::competitionText(const Wettkampf_t& competition, const QString& pattern, bool richText)
{
    const QString name = richText ? competition.Name.toHtmlEscaped() : competition.Name;
    const QString place = richText ? competition.Ort.toHtmlEscaped() : competition.Ort;
    const QString parts[3] = { name, competition.Datum.toString(QStringLiteral("dd.MM.yyyy")), place };
    // One pass: a "%2" typed into a name stays text.
    QString text;
    text.reserve(pattern.size() + name.size() + place.size() + 10);
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // Turns the character behind the current one into an index: "1" gives 0 and "3" gives 2.
        // "%0" gives -1 and "%4" gives 3, so both stay in the text, as does a "%" at the very end.
        const int part = i + 1 < pattern.size() ? pattern.at(i + 1).unicode() - '1' : -1;
        if (c == QLatin1Char('%') && part >= 0 && part < 3) {
            text += parts[part];
            // Steps over the digit; the loop itself steps over the "%".
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

QString LumoDocCreator::competitionLine(const Wettkampf_t& competition)
{
    return competitionText(competition,
        QStringLiteral("%1 ") + Wertungsbogen::caption(8) + QStringLiteral(" %2 ") + Wertungsbogen::caption(9)
            + QStringLiteral(" %3"));
}

// Builds the header in one of two layouts: a table with a logo on each side and the texts between
// them, or a centred paragraph with a banner and selectable texts. It takes its title from
// documentName().
void LumoDocCreator::createHeader()
{
    WettkampfEintrag_t competition;
    if (!db || !db->getWettkampfByID(&competition, wettkampfId))
        return;
    const QString titleText = QStringLiteral("<H2>") + documentName().toHtmlEscaped() + QStringLiteral("</H2>");
    // The names come from the competition file: text, never markup or pictures of their own.
    const QString nameText = competitionText(competition, QStringLiteral("<big>%1</big>\n"), true);
    const QString placeDate
        = competitionText(competition, QStringLiteral("<big>%3&nbsp;&nbsp;&nbsp;&nbsp;%2</big>\n"), true);
    const QString imageTag = QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">");

    QString html;
    if (!getHeaderLayout()) {
        QString logoTags[2];
        const char* names[2] = { "logo_left.png", "logo_right.png" };
        for (int side = 0; side < 2; ++side) {
            const QImage logo = getHeaderLogo(side);
            if (logo.isNull())
                continue;
            // Fits the logo into 150 x 64 and keeps its proportions: 600 x 200 is shown as 150 x
            // 50. Smaller logos are enlarged, 30 x 16 to 120 x 64. The file itself keeps the full
            // size.
            const QSize shown = logo.size().scaled(150, 64, Qt::KeepAspectRatio);
            const QString file = QString::fromLatin1(names[side]);
            // Without a picture the tag stays empty, but its cell is still written, so the texts
            // stay in the middle.
            if (writeLogo(logo, file))
                logoTags[side] = imageTag.arg(file).arg(shown.width()).arg(shown.height());
        }
        html = QStringLiteral("<table width=\"100%\">\n") + QStringLiteral("<tr><td width=\"20%\" align=\"left\">\n")
            + logoTags[0] + QStringLiteral("</td><td width=\"60%\" align=\"center\" valign=\"middle\">\n") + titleText
            + nameText + QStringLiteral("<br>") + placeDate
            + QStringLiteral("</td><td width=\"20%\" align=\"right\">\n") + logoTags[1]
            + QStringLiteral("</td></tr></table>\n");
    } else {
        html = QStringLiteral("<p align=\"center\">\n");
        const QImage banner = getHeaderLogo(2);
        const QString file = QStringLiteral("logo_banner.png");
        if (!banner.isNull() && writeLogo(banner, file)) {
            // Either fitted into a width of 730 and the configured height, or shown in its own
            // size without width and height.
            if (getBannerLayout()) {
                const QSize shown = banner.size().scaled(730, getHeaderMaxHeight(), Qt::KeepAspectRatio);
                html += imageTag.arg(file).arg(shown.width()).arg(shown.height());
            } else {
                html += QStringLiteral("<img src=\"%1\" >").arg(file);
            }
        }
        // A bit mask: 1 is the title, 2 the name, 4 place and date. With 6, place and date follow
        // the name after four spaces; with 5 they follow the title directly.
        const int content = getHeaderContent();
        if (content & 1)
            html += titleText;
        if (content & 2) {
            html += nameText;
            if (content & 4)
                html += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;") + placeDate;
        } else if (content & 4) {
            html += placeDate;
        }
        html += QStringLiteral("</p>");
    }

    header.clear();
    QFont font = header.defaultFont();
    font.setPointSize(10);
    header.setDefaultFont(font);
    // The same orientation as the body, so the header's 100 percent table spans the same page
    // width.
    header.setPageSize(turned(LumoDocWriter::defaultPageSize(), orientation));
    header.setHtml(html);
}
