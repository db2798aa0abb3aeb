/*
 * Builds the preview window and sends the document to screen, printer, PDF or picture file. Each
 * of these has paintRequested emitted with a printer to paint on, and the connected slot must have
 * finished painting when the signal returns, because pdf() and picture() look at the result at
 * once. The toolbar slots steer one QPrintPreviewWidget, and its previewChanged signal brings page
 * number, arrows and zoom text up to date. selectPrinter() and pdf() work on the same printer as
 * the preview, while picture() paints on a PreviewPrinter of its own.
 */
#include "printpreview.h"

#include "basetext.h"
#include "geticon.h"
#include "previewprinter.h"
#include "printerdialog.h"

#include "core/lumoprompt.h"
#include "core/lumosavefile.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDesktopWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPicture>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The whole picture is one image in memory: refuse anything larger.
constexpr qint64 maxPictureBytes = 512LL * 1024 * 1024;

// The largest side the format's writer takes.
int maxPictureSide(const QString& suffix)
{
    // The suffix must come in lower case; picture() lowers it before asking.
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return 65500;
    if (suffix == QLatin1String("bmp") || suffix == QLatin1String("png"))
        return 0x7FFFFFFF;
    return 32767;
}

PrintPreview::Runner& previewRunner()
{
    static PrintPreview::Runner runner;
    return runner;
}
} // namespace

// Takes a trailing percent sign off, lets QDoubleValidator judge the bare number and puts the sign
// back, so the field keeps what the user typed. An unfinished number stays Intermediate, but one
// with more than four digits before the decimal point is turned down at the keystroke.
QValidator::State ZoomFactorValidator::validate(QString& input, int& pos) const
{
    const bool replacePercent = input.endsWith(QLatin1Char('%'));
    if (replacePercent)
        input.chop(1);
    State state = QDoubleValidator::validate(input, pos);
    if (replacePercent)
        input += QLatin1Char('%');
    const int tooLong = 4;
    if (state == Intermediate) {
        const QString number = replacePercent ? input.left(input.size() - 1) : input;
        const int point = number.indexOf(locale().decimalPoint());
        // Without a point, "12345" is Invalid by its five characters; "1234.5" has its point at
        // index 4 and may stay.
        if ((point == -1 && number.size() > tooLong) || (point != -1 && point > tooLong))
            return Invalid;
    }
    return state;
}

PrintPreview::PrintPreview(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    init(nullptr);
}

PrintPreview::PrintPreview(QPrinter* givenPrinter, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    init(givenPrinter);
}

void PrintPreview::setRunner(const Runner& runner)
{
    previewRunner() = runner;
}

int PrintPreview::run()
{
    return previewRunner() ? previewRunner()(this) : exec();
}

PrintPreview::~PrintPreview()
{
    // Hiding in QDialog's destructor moves the focus: no edit may call back into us then.
    pageNumEdit->disconnect(this);
    zoomFactor->lineEdit()->disconnect(this);
    // A PrinterDialog has no Qt parent, so nothing else deletes it.
    delete printerDialog;
    delete preview; // paints on the printer until it is gone
    preview = nullptr;
    if (ownsPrinter)
        delete printer;
}

// Shared by both constructors. The toolbar comes before the preview widget because
// previewChanged() writes into its fields, and the preview's signals are connected only when these
// exist.
void PrintPreview::init(QPrinter* givenPrinter)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
        | Qt::WindowCloseButtonHint | (windowFlags() & Qt::WindowType_Mask));
    setWindowTitle(baseText(15));
    setWindowIcon(parentWidget() ? parentWidget()->windowIcon() : getIcon(85));

    auto* toolbar = new QToolBar(this);
    toolbar->setFloatable(false);
    toolbar->setMovable(false);
    toolbar->setOrientation(Qt::Horizontal);
    toolbar->addAction(getIcon(25), baseText(13), this, &PrintPreview::selectPrinter);
    toolbar->addAction(getIcon(50), QStringLiteral("PDF"), this, &PrintPreview::pdf);
    toolbar->addAction(getIcon(52), QStringLiteral("Picture"), this, &PrintPreview::picture);
    toolbar->addSeparator();

    navGroup = new QActionGroup(this);
    navGroup->setExclusive(false);
    prevPage = navGroup->addAction(getIcon(37), QStringLiteral("Previous page"));
    nextPage = navGroup->addAction(getIcon(36), QStringLiteral("Next page"));
    connect(navGroup, &QActionGroup::triggered, this, &PrintPreview::navigate);
    toolbar->addAction(prevPage);
    toolbar->addAction(nextPage);
    pageNumEdit = new QLineEdit(toolbar);
    pageNumEdit->setAlignment(Qt::AlignRight);
    connect(pageNumEdit, &QLineEdit::editingFinished, this, &PrintPreview::pageNumEdited);
    toolbar->addWidget(pageNumEdit);
    pageNumLabel = new QLabel(toolbar);
    toolbar->addWidget(pageNumLabel);
    toolbar->addSeparator();

    zoomGroup = new QActionGroup(this);
    zoomOutAction = zoomGroup->addAction(getIcon(39), QStringLiteral("Zoom out"));
    zoomInAction = zoomGroup->addAction(getIcon(38), QStringLiteral("Zoom in"));
    connect(zoomOutAction, &QAction::triggered, this, &PrintPreview::zoomOut);
    connect(zoomInAction, &QAction::triggered, this, &PrintPreview::zoomIn);
    toolbar->addAction(zoomOutAction);
    toolbar->addAction(zoomInAction);
    zoomFactor = new QComboBox(toolbar);
    zoomFactor->setEditable(true);
    zoomFactor->setMinimumContentsLength(7);
    zoomFactor->setInsertPolicy(QComboBox::NoInsert);
    auto* zoomEditor = new QLineEdit(zoomFactor);
    zoomEditor->setValidator(new ZoomFactorValidator(1, 1000, 1, zoomEditor));
    zoomFactor->setLineEdit(zoomEditor);
    // Filled before the signals are connected: the first item becomes current at once, and
    // zoomFactorChanged() would then use preview, which is still null.
    for (int percent : { 50, 75, 90, 100, 110, 125, 150 })
        zoomFactor->addItem(QStringLiteral("%1%").arg(percent));
    connect(zoomEditor, &QLineEdit::editingFinished, this, &PrintPreview::zoomFactorChanged);
    connect(zoomFactor, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PrintPreview::zoomFactorChanged);
    toolbar->addWidget(zoomFactor);
    toolbar->addSeparator();

    fitGroup = new QActionGroup(this);
    fitWidth = fitGroup->addAction(getIcon(41), QStringLiteral("Fit width"));
    fitPage = fitGroup->addAction(getIcon(40), QStringLiteral("Fit page"));
    fitWidth->setCheckable(true);
    fitPage->setCheckable(true);
    connect(fitGroup, &QActionGroup::triggered, this, &PrintPreview::fit);
    toolbar->addAction(fitWidth);
    toolbar->addAction(fitPage);
    layout->addWidget(toolbar);

    if (givenPrinter) {
        printer = givenPrinter;
    } else {
        printer = new QPrinter(QPrinter::HighResolution);
        ownsPrinter = true;
    }
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setFullPage(false);

    preview = new QPrintPreviewWidget(printer, this);
    connect(preview, &QPrintPreviewWidget::paintRequested, this, &PrintPreview::paintRequested);
    connect(preview, &QPrintPreviewWidget::previewChanged, this, &PrintPreview::previewChanged);
    layout->addWidget(preview);

    const QRect available = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                             : QRect(0, 0, 800, 1200);
    // Nine tenths of the screen, at most 800 by 1200: 1366 by 728 free pixels give a window of 800
    // by 655.
    resize(qMin(available.width() * 9 / 10, 800), qMin(available.height() * 9 / 10, 1200));

    preview->fitToWidth();
    // setChecked() emits no triggered signal, so fit() does not run here and the line above is
    // needed.
    fitWidth->setChecked(true);
}

// Setting the text from code does not emit editingFinished, so this does not lead back into
// zoomFactorChanged(). A factor of 0.853 shows as "85.3%", with a point whatever the locale.
void PrintPreview::updateZoomText()
{
    zoomFactor->lineEdit()->setText(QString::asprintf("%.1f%%", preview->zoomFactor() * 100));
}

void PrintPreview::uncheckFit()
{
    // An exclusive group keeps one checked: lift that for the moment.
    fitGroup->setExclusive(false);
    fitWidth->setChecked(false);
    fitPage->setChecked(false);
    fitGroup->setExclusive(true);
}

// Runs on the preview widget's signal and from navigate(). Pages count from 1: on page 1 of 5 only
// the next arrow is enabled.
void PrintPreview::previewChanged()
{
    const int current = preview->currentPage();
    const int count = preview->pageCount();
    nextPage->setEnabled(current < count);
    prevPage->setEnabled(current > 1);
    pageNumEdit->setText(QString::number(current));

    pageNumLabel->setText(QStringLiteral("/ %1").arg(count));
    const int digits = QString::number(count).size();
    pageNumEdit->setFixedWidth(
        pageNumEdit->minimumSizeHint().width() + fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('8'))));
    pageNumEdit->setValidator(new QIntValidator(1, qMax(1, count), pageNumEdit));
    updateZoomText();
}

void PrintPreview::pageNumEdited()
{
    bool ok = false;
    const int page = pageNumEdit->text().toInt(&ok);
    if (ok)
        preview->setCurrentPage(page);
}

void PrintPreview::navigate(QAction* action)
{
    const int current = preview->currentPage();
    if (action == prevPage)
        preview->setCurrentPage(current - 1);
    else if (action == nextPage)
        preview->setCurrentPage(current + 1);
    previewChanged();
}

void PrintPreview::fit(QAction* action)
{
    if (action == fitPage) {
        preview->fitInView();
        fitPage->setChecked(true);
    } else {
        preview->fitToWidth();
        fitWidth->setChecked(true);
    }
}

void PrintPreview::zoomIn()
{
    uncheckFit();
    preview->zoomIn(1.1);
    updateZoomText();
}

void PrintPreview::zoomOut()
{
    uncheckFit();
    // Divides by 1.1 where zoomIn() multiplies, so one step out takes 110% back to 100%.
    preview->zoomOut(1.1);
    updateZoomText();
}

// Serves both the end of typing and a choice from the list; the signal's index is dropped and the
// field's text is read in either case.
void PrintPreview::zoomFactorChanged()
{
    QString text = zoomFactor->lineEdit()->text();
    text.remove(QLatin1Char('%'));
    bool ok = false;
    // First with a decimal point, as updateZoomText() writes it, then in the user's locale: in
    // German, "85,3" fails here and is read by the second try.
    double factor = text.toDouble(&ok);
    if (!ok)
        factor = QLocale().toDouble(text, &ok);
    if (!ok)
        return;
    // 0.5 becomes 1 and 5000 becomes 1000; the widget wants 1.0 for 100%, hence the division.
    factor = qBound(1.0, factor, 1000.0);
    preview->setZoomFactor(factor / 100.0);
    zoomFactor->setEditText(QStringLiteral("%1%").arg(factor));
    uncheckFit();
}

void PrintPreview::selectPrinter()
{
    if (!printerDialog)
        printerDialog = new PrinterDialog(printer, this);
    // exec() sets the native format again, which an earlier pdf() had replaced.
    if (printerDialog->exec() == QDialog::Accepted)
        print();
}

// Example: "plan" was asked for and "plan.pdf" is to be written. An unchanged name was settled in
// the file dialog, and a free one needs no question; No is the default answer.
bool PrintPreview::mayWrite(const QString& asked, const QString& fileName)
{
    if (asked == fileName || !QFileInfo::exists(fileName))
        return true;
    return LumoPrompt::instance().ask(this, windowTitle(),
               tr("Die Datei <b>%1</b> existiert bereits.<br><br>Soll sie überschrieben werden?")
                   .arg(fileName.toHtmlEscaped()),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void PrintPreview::pdf()
{
    printer->setOutputFormat(QPrinter::PdfFormat);
    const QString asked = LumoPrompt::instance().askFileName(
        this, LumoPrompt::SaveFile, tr("Export to PDF"), printer->outputFileName(), QStringLiteral("*.pdf"));
    if (asked.isEmpty())
        return;
    QString fileName = asked;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".pdf");
    if (!mayWrite(asked, fileName))
        return;
    // Printed beside the target, which only a complete file replaces.
    LumoSaveFile file;
    // ByName because QPrinter opens its output by file name, while picture() writes through
    // file.device().
    bool written = file.open(fileName, LumoSaveFile::ByName);
    if (written) {
        printer->setOutputFileName(file.temporaryName());
        print();
        // print() returns only after the connected slots, so the file can be checked now; the
        // verdict tells finish() whether it may replace the target.
        written = file.finish(pdfComplete(file.temporaryName()));
    }
    // The next export proposes this name again.
    printer->setOutputFileName(fileName);
    tellSave(written, fileName, file);
}

void PrintPreview::tellSave(bool written, const QString& fileName, const LumoSaveFile& file)
{
    // Names and reasons are escaped because the box reads its text as HTML. A success without a
    // notice shows no box.
    if (!written) {
        const QString why
            = file.errorString().isEmpty() ? QString() : QStringLiteral("<br>") + file.errorString().toHtmlEscaped();
        LumoPrompt::instance().warn(this, windowTitle(),
            tr("Die Datei '%1' konnte nicht geschrieben werden!").arg(fileName.toHtmlEscaped()) + why);
    } else if (!file.notice().isEmpty()) {
        LumoPrompt::instance().warn(this, windowTitle(), file.notice().toHtmlEscaped());
    }
}

// Opens no dialog: the output goes where the printer's format and file name point at this moment,
// which selectPrinter() and pdf() set beforehand.
void PrintPreview::print()
{
    printer->setFullPage(false);
    printer->setCreator(QStringLiteral("Ruvo"));
    emit paintRequested(printer);
}

// Has the document painted page by page into pictures, plays them one below the other onto a
// single image and saves that. The limits on size are checked before the image is allocated.
void PrintPreview::picture()
{
    const QStringList filters { QStringLiteral("JPEG ( *.jpg )"), QStringLiteral("PNG ( *.png )"),
        QStringLiteral("BMP ( *.bmp )") };
    QString filter = filters.first();
    const QString asked = LumoPrompt::instance().askFileName(
        this, LumoPrompt::SaveFile, tr("Export to pixmap"), QString(), filters.join(QStringLiteral(";;")), &filter);
    if (asked.isEmpty())
        return;
    QString fileName = asked;
    if (QFileInfo(fileName).suffix().isEmpty()) {
        // From "PNG ( *.png )" this leaves "png )", and without bracket and blank "png".
        QString extension = filter.mid(filter.indexOf(QStringLiteral("*.")) + 2);
        extension.remove(QLatin1Char(')'));
        fileName += QLatin1Char('.') + extension.trimmed();
    }
    if (!mayWrite(asked, fileName))
        return;

    PreviewPrinter pages;
    emit paintRequested(&pages);
    const int count = pages.pages().size();
    // 64 bits, because width times height times 4 can exceed an int with a long document.
    const qint64 width = pages.width();
    const qint64 pageHeight = pages.height();
    const qint64 height = pageHeight * count;
    // Nothing was painted, so no file is made; this also keeps zero out of the divisions below.
    if (count == 0 || width <= 0 || pageHeight <= 0)
        return;

    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const qint64 maxSide = maxPictureSide(suffix);
    const qint64 bytesPerPage = width * pageHeight * 4;
    if (width > maxSide || height > maxSide || width * height * 4 > maxPictureBytes) {
        // For JPEG pages of 794 by 1123 pixels the side allows 65500 / 1123 = 58 pages and the
        // memory 150, so 58 is named.
        const qint64 fit = qMax<qint64>(0, qMin(maxSide / pageHeight, maxPictureBytes / bytesPerPage));
        LumoPrompt::instance().warn(this, windowTitle(),
            tr("Das Bild aus %1 Seiten wäre zu groß: in eine Bilddatei passen höchstens %2 Seiten.")
                .arg(count)
                .arg(fit));
        return;
    }
    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull()) {
        LumoPrompt::instance().warn(this, windowTitle(), tr("Für das Bild ist nicht genug Speicher frei."));
        return;
    }
    // A new QImage holds undefined pixels, and the pages paint only their own marks.
    image.fill(Qt::white);
    {
        // The block ends this painter before the image is written.
        QPainter painter(&image);
        for (int i = 0; i < count; ++i) {
            painter.save();
            // With pages 1123 high the third one starts at 2246; save and restore keep one page's
            // offset from adding to the next.
            painter.translate(0, i * pageHeight);
            pages.pages().at(i)->play(&painter);
            painter.restore();
        }
    }
    // Written beside the target, which only a complete picture replaces.
    LumoSaveFile file;
    QString error;
    if (file.open(fileName)) {
        // The format comes from the final name's suffix; a suffix no writer knows makes write()
        // fail.
        QImageWriter writer(file.device(), suffix.toLatin1());
        const bool complete = writer.write(image);
        // The system's reason where the file failed, else the picture writer's own.
        if (!file.finish(complete))
            error = file.errorString().isEmpty() ? writer.errorString() : file.errorString();
    } else {
        error = file.errorString();
    }
    if (!error.isEmpty()) {
        LumoPrompt::instance().warn(this, windowTitle(),
            tr("Das Bild konnte nicht als <b>%1</b> gespeichert werden:<br>%2")
                .arg(fileName.toHtmlEscaped(), error.toHtmlEscaped()));
    } else if (!file.notice().isEmpty()) {
        LumoPrompt::instance().warn(this, windowTitle(), file.notice().toHtmlEscaped());
    }
}
