#ifndef XLSXTEMPLATESTYLES_H
#define XLSXTEMPLATESTYLES_H

#include "excelcellformat.h"
#include "xlsxtemplatexml.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

// The styles part of a workbook that is filled in place. Cell formats are only ever appended, so
// every style index the workbook's cells already use keeps its meaning.
class XlsxTemplateStyles
{
public:
    // False when the part is no well-formed style sheet.
    bool parse(const QByteArray& xml);

    // The index of the cell format for f with a number format ("" for General); made when new.
    int styleFor(const ExcelCellFormat& f, const QString& numberFormat);

    // Also when elements only other readers take for records are left out of the copy.
    bool isChanged() const { return changed || !drops.isEmpty(); }
    QByteArray toXml() const;

private:
    enum Part { NumFmts, Fonts, Fills, Borders, CellStyleXfs, CellXfs, Later, PartCount };
    struct Container
    {
        int start = -1; // start tag; -1 when the part has no such element
        int openEnd = -1;
        int closeStart = -1;
        bool selfClosing = false;
        int count = 0;
        QString added;
        int addedCount = 0;
    };

    // Appends an element (written without prefix) once; its index.
    int append(Part part, const QString& plain);
    int numberFormatId(const QString& code);
    QString element(const char* name) const;

    QString source;
    QString prefix;
    int rootCloseStart = -1;
    Container parts[PartCount];
    QHash<QString, int> numberFormats; // format code -> id
    int maxNumberFormat = 163;
    QString baseFontName;
    QString baseFontFamily;
    QString baseFontSize;
    QHash<QString, int> appended; // element text -> index, per part by its prefix
    QHash<QPair<ExcelCellFormat, QString>, int> styles;
    // The last format asked for: a run of cells mostly shares one.
    ExcelCellFormat lastFormat;
    QString lastNumberFormat;
    int lastStyle = -1;
    bool changed = false;
    QVector<XlsxTemplateXml::Edit> drops;
};

#endif
