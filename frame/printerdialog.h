#ifndef PRINTERDIALOG_H
#define PRINTERDIALOG_H

#include <QObject>
#include <QString>
#include <functional>

class QPrintDialog;
class QPrinter;
class QWidget;

// The print dialog for one printer: prepares the printer, runs the dialog, tells the user when it
// could not even be shown (no printer installed), and leaves the printer in the standard state.
class PrinterDialog : public QObject
{
public:
    // Runs a print dialog and returns its result; replaced in tests so that no dialog ever opens.
    typedef std::function<int(QPrintDialog*)> ExecHandler;

    PrinterDialog(QPrinter* printer, QWidget* parent);
    ~PrinterDialog() override;

    int exec();

    static void setExecHandler(const ExecHandler& handler);

    QString title; // when not empty, the print dialog's window title

private:
    QPrinter* printer; // not owned
    QWidget* parent;
    QPrintDialog* printDialog = nullptr;
};

#endif
