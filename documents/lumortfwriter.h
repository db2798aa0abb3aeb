#ifndef LUMORTFWRITER_H
#define LUMORTFWRITER_H

#include "lumodocwriter.h"

#include "core/lumosavefile.h"
#include <QTextDocument>

// Writes a rich-text document as an RTF file for word processors, with the page header of the
// creator and a footer of its own (date, credit, page n of m).
class LumoRtfWriter : public LumoDocWriter
{
public:
    QString errorString() const override { return file.errorString(); }
    QString notice() const override { return file.notice(); }
    LumoRtfWriter();
    ~LumoRtfWriter() override;

    using LumoDocWriter::write;
    bool write(const QString& fileName, QTextDocument* body, QTextDocument* header);

    // Text as RTF: braces and backslashes escaped, everything beyond ASCII as \uN? escapes.
    static QByteArray escaped(const QString& text);

protected:
    bool begin() override;
    bool end() override;
    void tableStart(QTextTable* table) override;
    void tableEnd() override;
    void rowStart(QTextTable* table, int row) override;
    void rowEnd(QTextTable* table, int row) override;
    void cellStart(const QTextTableCell& cell, bool header) override;
    void cellEnd(bool header) override;
    void blockStart(const QTextBlock& block) override;
    void blockEnd(const QTextBlock& block) override;
    void pageBreak() override;
    void image(const QTextImageFormat& format) override;
    void fragment(const QTextFragment& fragment, bool last) override;

private:
    void put(const QByteArray& bytes);
    void put(const char* text) { put(QByteArray(text)); }
    qreal pointSize(const QTextCharFormat& format) const;

    LumoSaveFile file;
    int textWidth = -1;
    int textHeight = -1;
    bool cellPending = false;
    QTextDocument headerDocument;
    bool writeFailed = false;
};

#endif
