#ifndef LUMOHTMLWRITER_H
#define LUMOHTMLWRITER_H

#include "lumodocwriter.h"

#include "core/lumosavefile.h"
#include <QTextCharFormat>

class QIODevice;
class QTextList;

// Writes a rich-text document as plain old-style HTML in UTF-8, into a file (a whole page) or
// into a device (the rich-text editor keeps only the body markup).
class LumoHtmlWriter : public LumoDocWriter
{
public:
    QString errorString() const override { return file.errorString(); }
    QString notice() const override { return file.notice(); }
    LumoHtmlWriter();
    ~LumoHtmlWriter() override;

    using LumoDocWriter::write;
    bool write(QIODevice* target, QTextDocument* doc);

    bool writeImageSize = false;
    bool plainSpaces = false;
    bool noImages = false;
    bool bodyOnly = false;

    // Text escaped for HTML content and attribute values alike.
    static QString escaped(QString text);

protected:
    void writeBlock(const QTextBlock& block) override;
    bool begin() override;
    bool end() override;
    void tableStart(QTextTable* table) override;
    void tableEnd() override;
    void rowStart(bool header) override;
    void rowEnd(bool header) override;
    void cellStart(const QTextTableCell& cell, bool header) override;
    void cellEnd(bool header) override;
    void fragment(const QTextFragment& fragment, bool last) override;

private:
    void put(const QByteArray& bytes);
    void put(const char* text) { put(QByteArray(text)); }
    void put(const QString& text) { put(text.toUtf8()); }
    void openBlock(const QTextBlock& block);
    void closeBlock();
    void charFormatChange(const QTextCharFormat& f);
    QString imageTag(const QTextCharFormat& f) const;

    QTextList* currentList = nullptr;
    QTextCharFormat lastFormat;
    bool firstBlock = true;
    LumoSaveFile file;
    QIODevice* device = nullptr;
    bool toDevice = false;
    int baseFontSize = -1;
    int sizeLevel = 0;
    bool writeFailed = false;
};

#endif
