#ifndef LUMOCSVWRITER_H
#define LUMOCSVWRITER_H

#include "lumodocwriter.h"

#include "core/lumosavefile.h"

// Writes a document as a semicolon-separated text file: one line per table row, one field per
// cell paragraph, one line per paragraph outside tables.
class LumoCsvWriter : public LumoDocWriter
{
public:
    QString errorString() const override { return file.errorString(); }
    QString notice() const override { return file.notice(); }
    LumoCsvWriter();
    ~LumoCsvWriter() override;

    // One field as it goes into the file: quoted where a reader would split or join it, and
    // kept from being run as a formula by a spreadsheet program.
    static QString field(const QString& text);

protected:
    void writeBlock(const QTextBlock& block) override;
    bool begin() override;
    bool end() override;
    void tableEnd() override;
    void rowStart(bool header) override;

private:
    void put(const QByteArray& bytes);

    LumoSaveFile file;
    bool writeFailed = false;
};

#endif
