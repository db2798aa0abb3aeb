#ifndef LUMODOCCREATOR_H
#define LUMODOCCREATOR_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QVector>

class LumoDocWriter;
class QFileDialog;
class QPainter;
class QPrinter;
class QWidget;
class ReglementDB;
class VararazavIzidaDB;
struct Wettkampf_t;

// Base of every printable document. A creator builds a body with page header and footer as rich
// text (or leaves the body empty and paints its pages itself); the base runs the outputs: print,
// preview, PDF, Excel (XLSX, XLS, CSV) and Office (RTF, ODT, HTML), with their dialogs, the
// paper and the writer, and hands written files to the desktop.
class LumoDocCreator : public QObject
{
    Q_OBJECT

public:
    // The output bits of supportedOutputs.
    enum { OutputPrint = 1, OutputPreview = 2, OutputPdf = 4, OutputExcel = 8, OutputOffice = 16 };
    // The values of outputKind.
    enum { KindPrint = 0, KindExcel = 1, KindOffice = 2 };

    LumoDocCreator(VararazavIzidaDB* db, ReglementDB* reglement, int wettkampfId);
    ~LumoDocCreator() override;

    virtual void setWettkampf(int id);
    // The name in the print dialog.
    virtual QString title();
    // Made on the first call with that parent, the same widget afterwards.
    virtual QWidget* optionsWidget(QWidget* parent);
    virtual int supportedOutputs();
    // The name in the page header and the proposed file name.
    virtual QString documentName();
    // Fills the documents for the output in outputKind.
    virtual void createDocument();
    // Paints the pages of a creator that leaves the body empty. False: nothing was painted (a
    // creator that fails shows its own box).
    virtual bool paint(QPainter* painter);

signals:
    void supportedOutputChanged();

public slots:
    void print();
    void preview();
    void pdf();
    void excel();
    void word();
    // Prints the documents as they stand on a printer; also what the preview calls for every repaint.
    void print(QPrinter* printer);

protected:
    // Fills header from the competition and the print-header settings.
    void createHeader();
    // The competition's name, date ("dd.MM.yyyy") and place put in for %1, %2 and %3 of pattern;
    // for rich text name and place are escaped (they come from the competition file).
    static QString competitionText(const Wettkampf_t& competition, const QString& pattern, bool richText = false);
    // The heading line of painted pages: name, "am:", date, "in", place.
    static QString competitionLine(const Wettkampf_t& competition);
    // A save name from the dialog; null when none was chosen, the folder is read-only or an
    // existing file is not to be replaced.
    QString askFileName(QFileDialog& dialog);
    // The same for a dialog with that title and those name filters, the first preselected.
    QString askFileName(const QString& title, const QStringList& filters);
    // True when nothing is at path, or the user agrees to replace the file there: the one question
    // for the output and every file written beside it.
    bool mayReplace(const QString& path);
    QString defaultFileName();
    // The pen of painted pages: at least max(2 pixels, 0.2 mm) wide on paper; a picture (the
    // preview) records it as it is.
    static void setPagePen(QPainter* painter);

    enum PrintOutcome { Printed, DeviceFailed, PaintRefused };
    // DeviceFailed: the printer could not be begun or ended. PaintRefused: paint answered false
    // and has shown its own box.
    PrintOutcome printDocument(QPrinter* printer);
    // The outcome of a file output: the file to the desktop, and the failure box for what was not
    // written, with the reason the file could not be written where one is known. A file written
    // whose owner or group could not be kept (notice) is told in a box too.
    void finishExport(
        bool written, const QString& path, const QString& reason = QString(), const QString& notice = QString());
    // A file a creator writes beside its output could not be written, for the reason given where
    // one is known: the failure box names it with the output.
    void notWritten(const QString& path, const QString& reason = QString());
    // A file beside the output that the user chose to keep (mayReplace answered "Nein"): named as
    // kept, in a box that is no failure box unless something else failed.
    void keptByChoice(const QString& path);
    // A file written beside the output whose owner or group could not be kept (notice): the box
    // of the output tells it.
    void writtenWithNotice(const QString& path, const QString& notice);

    int outputKind = KindPrint;
    QString fileName;
    QTextDocument body;
    QTextDocument header;
    QTextDocument footer;
    int orientation = 0;
    QStringList sheetNames;
    // Set by createDocument when the document cannot be made (a read failed), with the reason for
    // the user: then nothing is output, an earlier file stays as it was, and the failure box names
    // the output and the reason.
    QString failure;
    VararazavIzidaDB* db; // not owned
    ReglementDB* reglement; // not owned
    int wettkampfId;
    // Owned by the parent given to optionsWidget; cleared when that parent deletes it, so that a
    // creator outliving its dialog makes a new one.
    QPointer<QWidget> options;

private:
    struct Unwritten
    {
        QString path;
        QString reason;
    };
    // Files a creator writes beside its output that could not be written (notWritten).
    QVector<Unwritten> unwritten;
    // Files beside the output the user chose to keep (keptByChoice).
    QStringList keptFiles;
    // Lines for files written whose owner or group could not be kept (writtenWithNotice).
    QStringList notices;
    // The output and the files beside it that were written (writtenWithNotice), for the failure
    // box: it names what was written besides what was not.
    QStringList writtenFiles;
    // outputKind := kind, then createDocument; false when the creator could not make the document.
    bool build(int kind);
    // One box for everything not made: the output (failedOutput; empty when it was made) with the
    // reason it could not be written (fileError), the files beside it and the creator's reason,
    // besides the files kept and written. Without a failure the files kept and the notices go in
    // a box that is no error; no box when there is nothing to name.
    void reportFailures(const QString& failedOutput, const QString& fileError = QString());
    // The page-header picture of one logo, written into the current folder; false when it could
    // not be written (the tag is then left out).
    static bool writeLogo(const QImage& logo, const QString& name);
    // finishExport with the writer's reason and notice.
    void finishExport(bool written, const QString& path, const LumoDocWriter& writer);
};

#endif
