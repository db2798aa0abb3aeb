#ifndef XLSXWRITER_H
#define XLSXWRITER_H

#include "excelwriter.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QVector>
#include <memory>

class XlsxTemplate;

// Writes a new XLSX workbook. Cells, formats, merges, widths and page set-up are kept here and
// rendered into the file at each save, so a workbook can be saved again after further cells.
class XlsxWriter : public ExcelWriter
{
public:
    explicit XlsxWriter(const QString& fileName);
    // With openExisting the workbook in the file (a template) is filled in place of a new one; it
    // is written by save only, never back into the file itself. When it cannot be read,
    // errorString tells why where the reason is known.
    XlsxWriter(const QString& fileName, bool openExisting);
    // Writes the workbook into its file when it changed since the last save.
    ~XlsxWriter() override;

    bool save(const QString& fileName) override;
    QString errorString() const override { return saveError; }
    QString notice() const override { return saveNotice; }
    void setupPage(int paper, int orientation, const PageMargins* margins) override;
    bool addSheet(const QString& name) override;
    bool setCell(int row, int column, const QVariant& value, const ExcelCellFormat* format) override;
    bool setCell(int row, int column, const QVariant& value) override;
    bool merge(int row, int column, int rows, int columns) override;
    bool merge(int row, int column, int rows, int columns, const ExcelCellFormat* format) override;
    bool setColumnWidth(int column, double inches) override;

    // -1 when an existing workbook could not be read.
    int sheetCount() const;
    QString sheetName(int index) const;
    // The sheet of exactly that name becomes current; true when it is a worksheet.
    bool selectSheet(const QString& name);
    bool selectSheetAt(int index);
    // A cell's format replaced; its value stays.
    bool formatCell(int row, int column, const ExcelCellFormat* format);

    // A sheet name the format accepts: no [ ] : * ? / \, at most 31 characters, not used yet.
    QString uniqueSheetName(const QString& wanted) const;

protected:
    // The limits of the format; a cell or width beyond them is refused, never wrapped.
    XlsxWriter(const QString& fileName, int rowLimit, int columnLimit);

    // Cells and merges name their format by its index in formats.
    struct Cell
    {
        QVariant value;
        int format;
    };
    struct Merge
    {
        int row;
        int column;
        int rows;
        int columns;
        int format;
    };
    struct Sheet
    {
        QString name;
        QMap<QPair<int, int>, Cell> cells;
        QVector<Merge> merges;
        QMap<int, double> widths;
        int paperCode = 0;
        bool portrait = true;
        PageMargins margins;
    };

    // "=SUM(B2:B10)" over a plain range: its corners, 0-based; false for any other text.
    bool plainSum(const QString& text, int* r1, int* c1, int* r2, int* c2) const;
    // The sum of the numbers written into a range, cached beside the formula.
    static double rangeSum(const Sheet& sheet, int r1, int c1, int r2, int c2);
    bool validCell(int row, int column) const;
    // The index of a format in formats, added on first use; equal formats share one index.
    int formatIndex(const ExcelCellFormat& format);
    // Writes the whole workbook into path; true only when it reads back whole.
    virtual bool render(const QString& path) const;

    QVector<Sheet> sheets;
    // The distinct formats of the workbook in the order of first use.
    QVector<ExcelCellFormat> formats;
    int current = -1;
    bool changed = false;
    const int maxRows;
    const int maxColumns;
    std::unique_ptr<XlsxTemplate> existing;

private:
    // A new workbook written by libxlsxwriter.
    bool renderNew(const QString& path) const;

    QHash<ExcelCellFormat, int> formatIndexes;
    int lastFormat = -1;
    QString saveError;
    QString saveNotice;
};

#endif
