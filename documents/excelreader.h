#ifndef EXCELREADER_H
#define EXCELREADER_H

#include <QString>
#include <QStringList>
#include <QVariant>

// What the importers and documents read workbooks through. Rows and columns count from 0.
// Cells give QString for text (an empty one for a blank cell), double for numbers, bool,
// QDate or QDateTime for dates and an invalid QVariant where the sheet has no cell.
class ExcelReader
{
public:
    // The readers' own destructors call close(); a base destructor cannot reach theirs.
    virtual ~ExcelReader();

    // Opens a workbook, closing a previous one first.
    virtual bool open(const QString& fileName) = 0;
    virtual void close() = 0;
    // -1 without a workbook.
    virtual int sheetCount() const = 0;
    // In workbook order.
    virtual QStringList sheetNames() const = 0;
    virtual QString currentSheetName() const = 0;
    // Whether the sheet at index holds cells, as a worksheet does and a chart sheet does not; false
    // outside the workbook.
    virtual bool isWorksheet(int index) const = 0;
    // False and nothing changes for a position or name the workbook lacks, for a sheet that is no
    // worksheet and for a worksheet that cannot be read (errorString then tells why).
    virtual bool selectSheet(int index) = 0;
    virtual bool selectSheet(const QString& name) = 0;
    // Rows 0 up to the last used one: a sheet whose data ends in its row 10 answers 10, an
    // empty one 0, no selected sheet -1. The same for columns.
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QVariant cell(int row, int column) const = 0;
    // Why the last open or selection failed, for the user; empty for a sheet that is no worksheet.
    virtual QString errorString() const;

    // A reader that opened the file, trying xlsx first, then xls; null when the file is missing
    // or neither, and error (when given) then tells why. The caller owns it.
    static ExcelReader* create(const QString& fileName, QString* error = nullptr);
    // The reason given for a worksheet whose cells cannot be read.
    static QString unreadableSheet(const QString& name);
    // The reason given for a worksheet that declares rows x columns cells, more than the reader
    // takes from one file: alone, or with the sheets before it.
    static QString oversizedSheet(const QString& name, qint64 rows, qint64 columns, bool withEarlierSheets);
    // The reason given for a file that opens as no workbook.
    static QString unreadableFile();
};

#endif
