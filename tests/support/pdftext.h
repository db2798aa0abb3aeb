#ifndef PDFTEXT_H
#define PDFTEXT_H

#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

// Reads back a PDF the program wrote, through poppler's command-line tools (pdftotext, pdfinfo),
// so that tests assert on what a reader of the file sees.
class PdfText
{
public:
    // One word as a reader sees it: its text and its box in points from the page's top left.
    struct Word
    {
        QString text;
        QRectF box;
        int page = 0; // from 0
    };
    // Every word of the file in reading order, with its page; empty when the tool fails.
    static QList<Word> words(const QString& path);
    // What a reader would find wrong with the words of pages of that size: a word that lies
    // outside its page, or two words of one page drawn over each other; empty when none. Boxes
    // may touch by a point, as the font's boxes of neighbouring lines do.
    static QString overprintFault(const QList<Word>& words, const QSizeF& pageSize);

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
    // The words of one page (0 based) with their boxes (pdftotext -bbox); empty on failure.
    QList<Word> words(int page) const;

private:
    QString file;
    bool valid = false;
    QString errorText;
    QStringList pageTexts;
    QSize firstPageSize;
};

#endif
