#ifndef EXCELWRITER_H
#define EXCELWRITER_H

#include "excelcellformat.h"

#include <QSizeF>
#include <QString>
#include <QVariant>

// What the documents write workbooks through: sheets, cells with formats, merged ranges,
// column widths and a sheet's page set-up. Rows and columns count from 0.
class ExcelWriter
{
public:
    struct Paper
    {
        double width;
        double height;
        int code; // the spreadsheet paper code
    };
    static const Paper excelPaperSizes[8];

    explicit ExcelWriter(const QString& fileName);
    virtual ~ExcelWriter();

    // A writer for a new workbook chosen by the file's suffix; null for a suffix it cannot write.
    static ExcelWriter* create(const QString& fileName);

    virtual bool save(const QString& fileName) = 0;
    // Why the last save could not write its file, where known; empty otherwise.
    virtual QString errorString() const;
    // What of the file replaced could not be kept (owner, group) by the last save; empty otherwise.
    virtual QString notice() const;
    // Paper index of excelPaperSizes, orientation 1 portrait or 2 landscape.
    virtual void setupPage(int paper, int orientation, const PageMargins* margins);
    virtual bool addSheet(const QString& name) = 0;
    virtual void setDefaultFormat(const ExcelCellFormat& format);
    virtual bool setCell(int row, int column, const QVariant& value, const ExcelCellFormat* format) = 0;
    virtual bool setCell(int row, int column, const QVariant& value) = 0;
    virtual bool merge(int row, int column, int rows, int columns) = 0;
    virtual bool merge(int row, int column, int rows, int columns, const ExcelCellFormat* format) = 0;
    virtual bool setColumnWidth(int column, double inches) = 0;

    // How both formats type a cell's value: text, whole or decimal numbers, booleans, and dates,
    // date-times and times, which are numbers shown with a date format. A date that dateSerial
    // cannot give is text.
    enum ValueType {
        TextValue,
        WholeValue,
        DecimalValue,
        BooleanValue,
        DateValue,
        DateTimeValue,
        TimeValue,
        valueTypes
    };
    static ValueType valueType(const QVariant& value);
    // The number format of a value type: "" (General) for text, "0 ", "0.00 ", "yyyy-mm-dd" ...
    static const char* numberFormatCode(ValueType type);
    // A date, date-time or time as the serial day of the 1900 date system; false for any other
    // value, an invalid one, and dates that system cannot hold (before 1900, after 9999).
    static bool dateSerial(const QVariant& value, double* serial);

    // Chooses paper and orientation for a page size in inches; zero margins become half an inch.
    void fitPage(QSizeF sizeInInches, const PageMargins* margins);
    // A column's width as a fraction of the printable width; nothing before a page set-up.
    void setColumnFraction(int column, double fraction);

    ExcelCellFormat defaultFormat;
    QString fileName;
    PageMargins margins;
    double printableWidth = -1;
    double printableHeight = -1;
};

#endif
