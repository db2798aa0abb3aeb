#ifndef XLSREADER_H
#define XLSREADER_H

#include "excelreader.h"

#include <QHash>
#include <QVector>
#include <functional>

// Reads .xls workbooks through freexl, which parses the whole file on opening and hands every
// text over as UTF-8. freexl trusts the lengths in the file, so the compound file and the
// workbook stream are checked here before it sees them; a workbook found unsound is not opened, and
// errorString names the sheet the damage lies in. freexl is handed a private copy of what was
// checked (rearranged where it cannot read a sound workbook as it lies) while it opens it: through
// its handle, or where the system names no handles in a private folder where no other user may
// rename anything on the way (the folder for temporary files, else the home folder).
// freexl skips formula results and boolean cells; those are read from the checked workbook stream.
// No sheet is selected after opening.
class XlsReader : public ExcelReader
{
public:
    XlsReader() = default;
    ~XlsReader() override;
    XlsReader(const XlsReader&) = delete;
    XlsReader& operator=(const XlsReader&) = delete;

    bool open(const QString& fileName) override;
    void close() override;
    int sheetCount() const override;
    QStringList sheetNames() const override { return names; }
    QString currentSheetName() const override { return currentName; }
    bool isWorksheet(int index) const override;
    bool selectSheet(int index) override;
    bool selectSheet(const QString& name) override;
    int rowCount() const override;
    int columnCount() const override;
    QVariant cell(int row, int column) const override;
    QString errorString() const override { return error; }

    // The value of a number in a date format: a whole number up to 2100 is a year (1 January),
    // anything larger the day counted from 30 December 1899, as midnight UTC.
    static QVariant dateValue(double day);

    // Tests only: runs just before freexl opens the file it is handed, to change files meanwhile.
    static std::function<void()> beforeLibraryOpens;

private:
    // The values freexl does not read: formula results and boolean cells, per worksheet, keyed
    // by row << 8 | column.
    using Extra = QHash<quint32, QVariant>;
    static bool readExtras(const QByteArray& stream, QVector<Extra>* sheets);
    // A number by its cell's number format, as formula results are shown.
    static QVariant formatted(double value, int format, const QString& formatText);

    // freexl's "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS"; invalid when malformed.
    QVariant dateCell(int type, const char* text) const;

    const void* xls = nullptr;
    int current = -1;
    QStringList names;
    QString currentName;
    QString error;
    unsigned int rows = 0;
    unsigned short columns = 0;
    bool mode1904 = false;
    QVector<Extra> extras;
};

#endif
