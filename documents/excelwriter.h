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
    // Paper index of excelPaperSizes, orientation 1 portrait or 2 landscape.
    virtual void setupPage(int paper, int orientation, const PageMargins* margins);
    virtual bool addSheet(const QString& name) = 0;
    virtual void setDefaultFormat(const ExcelCellFormat& format);
    virtual bool setCell(int row, int column, const QVariant& value, const ExcelCellFormat* format) = 0;
    virtual bool setCell(int row, int column, const QVariant& value) = 0;
    virtual bool merge(int row, int column, int rows, int columns) = 0;
    virtual bool merge(int row, int column, int rows, int columns, const ExcelCellFormat* format) = 0;
    virtual bool setColumnWidth(int column, double inches) = 0;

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
