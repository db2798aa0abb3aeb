#ifndef XLSXTEMPLATE_H
#define XLSXTEMPLATE_H

#include "excelcellformat.h"
#include "xlsxpackage.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class XlsxTemplateSheet;
class XlsxTemplateStyles;

// An existing XLSX workbook filled in and saved under other names, as a form or template is.
// Only the parts that must change are written anew (the worksheets written to, the styles when
// formats are added, the workbook's calculation flag); every other part of the package is copied
// as it is, compressed bytes and all. Rows and columns count from 0. The zip side is the system's
// minizip, which the xlsx writer library uses as well.
class XlsxTemplate
{
public:
    XlsxTemplate();
    ~XlsxTemplate();
    XlsxTemplate(const XlsxTemplate&) = delete;
    XlsxTemplate& operator=(const XlsxTemplate&) = delete;

    // False when the file is no readable workbook.
    bool open(const QString& fileName);
    bool isOpen() const { return opened; }
    // Why the template was refused when it was opened, for the user, in German; empty when no
    // reason is known.
    QString errorString() const { return refusal.isEmpty() ? package.errorString() : refusal; }

    int sheetCount() const { return opened ? int(sheets.size()) : -1; }
    QString sheetName(int index) const;
    // Makes the sheet of exactly that name current; true when it is a worksheet.
    bool selectSheet(const QString& name);
    bool selectSheetAt(int index);

    // A cell of the workbook keeps its style; a new one gets newCellFormat with the value's
    // number format. An invalid value or an empty text clears a cell.
    bool setCell(int row, int column, const QVariant& value, const ExcelCellFormat& newCellFormat);
    // The cell gets the format, whatever it had.
    bool setCellFormatted(int row, int column, const QVariant& value, const ExcelCellFormat& format);
    // Gives a cell the format with the number format of its value; its value stays.
    bool formatCell(int row, int column, const ExcelCellFormat& format);

    // Writes the workbook into the file at path, made anew. One template may be written any
    // number of times, under other names, with more cells between. The caller reads it back.
    bool write(const QString& path);

    // The number format of a value's cell, as the workbook writers give it.
    static QString numberFormatOf(const QVariant& value);

private:
    struct Sheet
    {
        QString name;
        QString part;
        bool worksheet = false;
        std::unique_ptr<XlsxTemplateSheet> content; // read on the first write
    };

    // False, with the reason for the user where the package gave none.
    bool refuse(const QString& why);
    XlsxTemplateSheet* currentSheet();
    XlsxTemplateStyles* styleSheet();
    bool readWorkbook();
    bool readRelations(const QString& owner, QMap<QString, QString>* targets, QMap<QString, QString>* types,
        QString* text, QMap<QString, QPair<int, int>>* ranges);
    bool anyCellChanged() const;
    // The new content of every part that changes, by stored name; empty content drops the part.
    bool changedParts(QMap<QString, QByteArray>* parts);
    // The current entry of the template copied as it is stored, or with new content.
    bool copyRaw(void* out, const QByteArray& name, const void* info);
    bool writePart(void* out, const QByteArray& name, const void* info, const QByteArray& content);

    XlsxPackage package;
    QString refusal; // a reason of the template's own content
    void* raw = nullptr; // minizip's unzFile on the same file, for copying parts as they are stored
    bool opened = false;
    std::vector<Sheet> sheets;
    int current = -1;

    QString workbookPart;
    QString workbookText;
    QString workbookPrefix;
    // The start tag of the calculation element as the parse found it, or where one goes.
    int calcStart = -1;
    int calcEnd = -1;
    int calcCount = 0;
    QString relationsPart;
    QString relationsText;
    QString calcChainPart;
    QPair<int, int> calcChainRelation { -1, -1 };
    QString contentTypesText;
    QPair<int, int> calcChainOverride { -1, -1 };
    QString stylesPart; // empty when the workbook has none: new cells then get no style
    std::unique_ptr<XlsxTemplateStyles> styles;
};

#endif
