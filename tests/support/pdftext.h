#ifndef PDFTEXT_H
#define PDFTEXT_H

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// Reads back a PDF the program wrote, through poppler's command-line tools (pdftotext, pdfinfo),
// so that tests assert on what a reader of the file sees.
class PdfText
{
public:
    // One word with its page (from 0) and box in points, as pdftotext -bbox gives it.
    struct Word
    {
        QString text;
        int page;
        double xMin;
        double yMin;
        double xMax;
        double yMax;
    };
    // Every word of the file in reading order; empty when the tool fails.
    static QList<Word> words(const QString& path);

    explicit PdfText(const QString& path);

    bool ok() const { return valid; }
    QString error() const { return errorText; }
    // The text of every page, in page order (pdftotext -layout).
    const QStringList& pages() const { return pageTexts; }
    int pageCount() const { return pageTexts.size(); }
    // Page size in points of the first page.
    QSize pageSize() const { return firstPageSize; }
    // All pages' text with runs of white space folded into one blank.
    QString simplified() const;

private:
    bool valid = false;
    QString errorText;
    QStringList pageTexts;
    QSize firstPageSize;
};

#endif
