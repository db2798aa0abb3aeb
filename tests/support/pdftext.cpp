#include "pdftext.h"

#include <QProcess>
#include <QRegularExpression>

namespace {
bool runTool(const QString& program, const QStringList& args, QByteArray* out, QString* error)
{
    QProcess process;
    process.start(program, args);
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
    if (size.hasMatch())
        firstPageSize = QSize(qRound(size.captured(1).toDouble()), qRound(size.captured(2).toDouble()));

    QByteArray text;
    if (!runTool(QStringLiteral("pdftotext"),
            { QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-") },
            &text, &errorText))
        return;
    // pdftotext ends every page with a form feed.
    pageTexts = QString::fromUtf8(text).split(QLatin1Char('\f'));
    if (!pageTexts.isEmpty() && pageTexts.last().trimmed().isEmpty())
        pageTexts.removeLast();
    const int count = pages.captured(1).toInt();
    while (pageTexts.size() < count)
        pageTexts.append(QString());
    valid = true;
}

QString PdfText::simplified() const
{
    return pageTexts.join(QLatin1Char(' ')).simplified();
}

QList<PdfText::Word> PdfText::words(int page) const
{
    QList<Word> found;
    QByteArray out;
    QString error;
    const QString number = QString::number(page + 1);
    if (!valid
        || !runTool(QStringLiteral("pdftotext"),
            { QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"), number,
                QStringLiteral("-l"), number, file, QStringLiteral("-") },
            &out, &error))
        return found;
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QRegularExpressionMatchIterator it = word.globalMatch(QString::fromUtf8(out));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(5);
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&apos;"), QLatin1String("'"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        found.append({ text,
            QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())) });
    }
    return found;
}
