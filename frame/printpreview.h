#ifndef PRINTPREVIEW_H
#define PRINTPREVIEW_H

#include <QDialog>
#include <QDoubleValidator>

#include <functional>

class LumoSaveFile;
class PrinterDialog;
class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QPrinter;

// The zoom field's validator: a number from 1 to 1000 with one decimal, a trailing "%" allowed.
class ZoomFactorValidator : public QDoubleValidator
{
public:
    using QDoubleValidator::QDoubleValidator;
    State validate(QString& input, int& pos) const override;
};

// The print preview window. It paints nothing itself: paintRequested asks its owner to paint the
// document onto the printer given, for the screen, the printer, a PDF or a picture file.
class PrintPreview : public QDialog
{
    Q_OBJECT

public:
    explicit PrintPreview(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    PrintPreview(QPrinter* printer, QWidget* parent, Qt::WindowFlags flags);
    ~PrintPreview() override;

    // Runs a preview modally and returns its result; replaced in tests so that no window waits.
    typedef std::function<int(PrintPreview*)> Runner;
    static void setRunner(const Runner& runner);
    // The preview run modally, through the runner when one is set.
    int run();

    QPrintPreviewWidget* previewWidget() const { return preview; }
    QLineEdit* pageEdit() const { return pageNumEdit; }
    QLabel* pageLabel() const { return pageNumLabel; }
    QComboBox* zoomBox() const { return zoomFactor; }
    QAction* nextPageAction() const { return nextPage; }
    QAction* prevPageAction() const { return prevPage; }
    QAction* fitWidthAction() const { return fitWidth; }
    QAction* fitPageAction() const { return fitPage; }
    QPrinter* currentPrinter() const { return printer; }

signals:
    void paintRequested(QPrinter* printer);

public slots:
    void previewChanged();
    void pageNumEdited();
    void navigate(QAction* action);
    void fit(QAction* action);
    void zoomIn();
    void zoomOut();
    void zoomFactorChanged();
    void selectPrinter();
    void pdf();
    void print();
    void picture();

private:
    void init(QPrinter* givenPrinter);
    void updateZoomText();
    void uncheckFit();
    // A suffix added after the question names another file: ask before overwriting that one.
    bool mayWrite(const QString& asked, const QString& fileName);
    // The box after a PDF export: the reason it failed, or what of the file replaced was lost.
    void tellSave(bool written, const QString& fileName, const LumoSaveFile& file);

    bool ownsPrinter = false;
    QPrinter* printer = nullptr;
    QPrintPreviewWidget* preview = nullptr;
    PrinterDialog* printerDialog = nullptr;
    QLineEdit* pageNumEdit = nullptr;
    QLabel* pageNumLabel = nullptr;
    QComboBox* zoomFactor = nullptr;
    QActionGroup* navGroup = nullptr;
    QAction* nextPage = nullptr;
    QAction* prevPage = nullptr;
    QActionGroup* fitGroup = nullptr;
    QAction* fitWidth = nullptr;
    QAction* fitPage = nullptr;
    QActionGroup* zoomGroup = nullptr;
    QAction* zoomInAction = nullptr;
    QAction* zoomOutAction = nullptr;
};

#endif
