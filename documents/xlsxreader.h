#ifndef XLSXREADER_H
#define XLSXREADER_H

#include "excelreader.h"
#include "xlsxpackage.h"

#include <QHash>
#include <QVector>

class QXmlStreamReader;

// Reads .xlsx workbooks from their zip package. The sheet the workbook shows when opened is
// selected at once; a sheet's cells are parsed when it is selected. Anything malformed in the
// parts it needs (bad references, indices past their tables, broken XML) fails the open or the
// selection instead of giving made-up values.
class XlsxReader : public ExcelReader
{
public:
    XlsxReader() = default;
    ~XlsxReader() override;
    XlsxReader(const XlsxReader&) = delete;
    XlsxReader& operator=(const XlsxReader&) = delete;

    bool open(const QString& fileName) override;
    void close() override;
    int sheetCount() const override;
    QStringList sheetNames() const override;
    QString currentSheetName() const override;
    bool isWorksheet(int index) const override;
    bool selectSheet(int index) override;
    bool selectSheet(const QString& name) override;
    int rowCount() const override;
    int columnCount() const override;
    QVariant cell(int row, int column) const override;
    QString errorString() const override { return error; }

    // "B12" as row 11, column 1; false for anything outside A1 to XFD1048576.
    static bool parseReference(const QStringRef& reference, int* row, int* column);
    // Whether a number format code shows dates or times (d, m or y outside quotes and brackets).
    static bool isDateFormat(const QString& code);

private:
    struct Sheet
    {
        QString name;
        QString part; // empty for a sheet that is no worksheet, or whose part is not named
        bool worksheet = true; // false for the kinds that hold no cells to read
    };

    bool readWorkbook(const QString& part, int* active);
    bool readSharedStrings(const QString& part);
    bool readStyles(const QString& part);
    bool loadSheet(int index);
    QVariant numberValue(double value, int style) const;

    XlsxPackage package;
    QString error;
    bool opened = false;
    bool date1904 = false;
    QVector<Sheet> sheets;
    QStringList strings;
    QVector<bool> dateStyles; // per cell format: shows a date or time
    int current = -1;
    QHash<quint64, QVariant> cells;
    int rows = 0;
    int columns = 0;
};

#endif
