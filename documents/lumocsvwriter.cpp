/*
 * Writes a document's blocks as semicolon-separated text. begin opens the file, the row and table
 * hooks put the line breaks, writeBlock puts the fields, and end closes the file. A failed write
 * does not stop the run; put remembers it, and end then tells the file not to replace the old one.
 */
#include "lumocsvwriter.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QTextBlock>

LumoCsvWriter::LumoCsvWriter() = default;

LumoCsvWriter::~LumoCsvWriter() = default;

// The order matters: the apostrophe goes in before the quoting, so it ends up inside the quotes.
// The text =A1;"x" becomes "'=A1;""x""".
QString LumoCsvWriter::field(const QString& text)
{
    QString t = text;
    t.replace(lineSeparator(), QLatin1String("\n"));
    // A spreadsheet runs a field starting with one of these as a formula; plain numbers like
    // "-3,5" stay numbers.
    static const QRegularExpression plainNumber(QStringLiteral("^[+-]?\\d+([.,]\\d+)?$"));
    if (!t.isEmpty()) {
        const QChar c = t.at(0);
        const bool risky = c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-')
            || c == QLatin1Char('@') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
        if (risky && !plainNumber.match(t).hasMatch())
            t.prepend(QLatin1Char('\''));
    }
    const bool quote = t.contains(QLatin1Char(';')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n'))
        || t.contains(QLatin1Char('\r')) || (!t.isEmpty() && (t.at(0).isSpace() || t.at(t.size() - 1).isSpace()));
    if (quote) {
        // Inner quotes are doubled before the outer pair is added, or that pair would be doubled
        // too.
        t.replace(QLatin1Char('"'), QLatin1String("\"\""));
        t = QLatin1Char('"') + t + QLatin1Char('"');
    }
    return t;
}

void LumoCsvWriter::put(const QByteArray& bytes)
{
    QIODevice* out = file.device();
    // A short write counts as failed, like a missing device.
    if (!out || out->write(bytes) != bytes.size())
        writeFailed = true;
}

bool LumoCsvWriter::begin()
{
    writeFailed = false;
    return file.open(fileName);
}

bool LumoCsvWriter::end()
{
    // Only a complete file replaces the one there.
    return file.finish(!writeFailed);
}

void LumoCsvWriter::rowStart(bool)
{
    // The break comes before a row, not after it; tableEnd closes the last row.
    put("\n");
}

void LumoCsvWriter::tableEnd()
{
    put("\n");
}

void LumoCsvWriter::writeBlock(const QTextBlock& block)
{
    put(field(block.text()).toUtf8() + (inTable() ? ";" : ";\n"));
}
