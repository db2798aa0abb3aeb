#ifndef RECORDINGPRINTER_H
#define RECORDINGPRINTER_H

#include <QPrinter>
#include <QStringList>

// A printer into a PDF file that notes, when it is done, what went to it: one line per printer,
// "landscape 2 FILE" (orientation, copies, PDF file), in the order the printers were done.
class RecordingPrinter : public QPrinter
{
public:
    explicit RecordingPrinter(const QString& file);
    ~RecordingPrinter() override;

    static QStringList printed;
};

#endif
