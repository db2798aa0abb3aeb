/*
 * Runs poppler's tools as child processes and turns their output into page texts and word boxes.
 * The constructor asks pdfinfo for the page count and size, then pdftotext for the text, and sets
 * valid only after both succeed. The word queries start pdftotext again through readWords, and
 * overprintFault checks the boxes they return without running a tool.
 */
#include "pdftext.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {
bool runTool(const QString& program, const QStringList& args, QByteArray* out, QString* error)
{
    QProcess process;
    process.start(program, args);
    // A program that could not be started fails here too, because waitForFinished then returns
    // false. The output is handed over only on success, the error text only on failure.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = program + QLatin1String(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError())
            + process.errorString();
        return false;
    }
    *out = process.readAllStandardOutput();
    return true;
}
} // namespace

PdfText::PdfText(const QString& path)
    : file(path)
{
    QByteArray info;
    if (!runTool(QStringLiteral("pdfinfo"), { path }, &info, &errorText))
        return;
    const QString infoText = QString::fromUtf8(info);
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(infoText);
    const QRegularExpressionMatch size
        = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(infoText);
    if (!pages.hasMatch()) {
        errorText = QStringLiteral("pdfinfo shows no page count");
        return;
    }
    // A missing size is no failure: firstPageSize then stays invalid. A size of 595.28 x 841.89 is
    // rounded to 595 x 842.
    if (size.hasMatch())
        firstPageSize = QSize(qRound(size.captured(1).toDouble()), qRound(size.captured(2).toDouble()));

    QByteArray text;
    if (!runTool(QStringLiteral("pdftotext"),
            { QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-") },
            &text, &errorText))
        return;
    // pdftotext ends every page with a form feed.
    pageTexts = QString::fromUtf8(text).split(QLatin1Char('\f'));
    // The closing form feed leaves an empty tail: "A\fB\f" splits into "A", "B" and "". Only one
    // entry goes, so a blank last page keeps its place.
    if (!pageTexts.isEmpty() && pageTexts.last().trimmed().isEmpty())
        pageTexts.removeLast();
    const int count = pages.captured(1).toInt();
    // Pads up to pdfinfo's count, so that an index into the list stays a page number even for
    // trailing pages without text.
    while (pageTexts.size() < count)
        pageTexts.append(QString());
    valid = true;
}

QString PdfText::simplified() const
{
    return pageTexts.join(QLatin1Char(' ')).simplified();
}

// Words of the pages first..last (1 based; 0 for all) as pdftotext -bbox gives them: XHTML with
// <page> elements holding <word xMin=.. yMin=.. xMax=.. yMax=..>text</word>.
static QList<PdfText::Word> readWords(const QString& path, int first, int last)
{
    QList<PdfText::Word> found;
    QStringList args { QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8") };
    if (first > 0)
        args << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l") << QString::number(last);
    args << path << QStringLiteral("-");
    QByteArray out;
    QString error;
    if (!runTool(QStringLiteral("pdftotext"), args, &out, &error))
        return found;
    QXmlStreamReader xml(out);
    // Starts one below the first page's index, as each page element adds one: for first = 3 it
    // starts at 1 and the first element makes it 2, the 0-based number.
    int page = first > 0 ? first - 2 : -1;
    // atEnd() also turns true on malformed XML, so the words read up to there are still returned.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const QXmlStreamAttributes a = xml.attributes();
            PdfText::Word w;
            w.page = page;
            w.box = QRectF(QPointF(a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble()),
                QPointF(a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble()));
            // This moves the reader on to the word's end tag, so the attributes are taken before
            // it.
            w.text = xml.readElementText();
            found.append(w);
        }
    }
    return found;
}

QList<PdfText::Word> PdfText::words(const QString& path)
{
    return readWords(path, 0, 0);
}

QList<PdfText::Word> PdfText::words(int page) const
{
    if (!valid)
        return {};
    return readWords(file, page + 1, page + 1);
}

QString PdfText::overprintFault(const QList<Word>& words, const QSizeF& pageSize)
{
    const QRectF paper(QPointF(0, 0), pageSize);
    const auto describe = [](const Word& w) {
        return QStringLiteral("\"%1\" on page %2 at (%3, %4)-(%5, %6)")
            .arg(w.text)
            .arg(w.page + 1)
            .arg(w.box.left())
            .arg(w.box.top())
            .arg(w.box.right())
            .arg(w.box.bottom());
    };
    for (const Word& w : words) {
        if (!paper.contains(w.box))
            return describe(w) + QStringLiteral(" lies outside the page");
    }
    for (int i = 0; i < words.size(); ++i) {
        const Word& a = words.at(i);
        for (int k = i + 1; k < words.size(); ++k) {
            const Word& b = words.at(k);
            // Each box shrinks by a point on every side, so an overlap of up to two points passes.
            // Boxes spanning 100 to 112 and 110.5 to 122 become 101 to 111 and 111.5 to 121, which
            // do not meet.
            if (a.page == b.page && a.box.adjusted(1, 1, -1, -1).intersects(b.box.adjusted(1, 1, -1, -1)))
                return describe(a) + QStringLiteral(" lies on ") + describe(b);
        }
    }
    return QString();
}
