/*
 * Runs a print dialog for one printer and sets the printer's format, paper and creator around it.
 * exec() makes the dialog at its first call and uses the same one again in later calls. The
 * handler set by setExecHandler() is shared by all instances; while it is empty, the real dialog
 * opens.
 */
#include "printerdialog.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace {
PrinterDialog::ExecHandler& execHandler()
{
    static PrinterDialog::ExecHandler handler;
    return handler;
}

// A dialog back this quickly without acceptance was never shown: no printer is set up.
constexpr qint64 notShownMs = 200;
} // namespace

PrinterDialog::PrinterDialog(QPrinter* printerArg, QWidget* parentArg)
    : QObject(nullptr)
    , printer(printerArg)
    , parent(parentArg)
{ }

PrinterDialog::~PrinterDialog()
{
    delete printDialog;
}

void PrinterDialog::setExecHandler(const ExecHandler& handler)
{
    execHandler() = handler;
}

int PrinterDialog::exec()
{
    if (printer) {
        printer->setOutputFormat(QPrinter::NativeFormat);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setCopyCount(1);
        // From 0 to 0 is Qt's way of saying all pages.
        printer->setFromTo(0, 0);
    }
    if (!printDialog)
        printDialog = new QPrintDialog(printer, parent);
    if (!title.isEmpty())
        printDialog->setWindowTitle(title);

    const qint64 started = LumoClock::instance().nowMs();
    const int result = execHandler() ? execHandler()(printDialog) : printDialog->exec();
    printer = printDialog->printer();

    // A cancel after 150 ms counts as not shown, one after 200 ms does not.
    if (result != QDialog::Accepted && LumoClock::instance().nowMs() - started < notShownMs) {
        LumoPrompt::instance().warn(nullptr, printDialog->windowTitle(),
            QCoreApplication::translate("PrinterDialog",
                "Der Druckerdialog konnte nicht geöffnet werden.<br><br>Wahrscheinlich ist auf dem Computer "
                "<b>kein oder kein Standarddrucker</b> eingerichtet."));
    }
    if (printer) {
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setFullPage(false);
        printer->setCreator(QStringLiteral("Ruvo"));
    }
    return result;
}
