/*
 * Sends its pages to the given file and adds its line to a list shared by the whole process when
 * it is destroyed.
 */
#include "recordingprinter.h"

QStringList RecordingPrinter::printed;

RecordingPrinter::RecordingPrinter(const QString& file)
    : QPrinter(QPrinter::ScreenResolution)
{
    setOutputFileName(file);
}

RecordingPrinter::~RecordingPrinter()
{
    printed << QStringLiteral("%1 %2 %3")
                   .arg(pageLayout().orientation() == QPageLayout::Landscape ? "landscape" : "portrait")
                   .arg(copyCount())
                   .arg(outputFileName());
}
