#ifndef EXCELCELLFORMAT_H
#define EXCELCELLFORMAT_H

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QString>

// The format of one workbook cell, as the documents and the office forms give it.
struct ExcelCellFormat
{
    int alignment = 0; // Qt::Alignment bits: 0x4 centre, 0x2 right, 0x1 left; 0x80 v-centre, 0x20 top, 0x40 bottom
    QFont font;
    int border = 0; // 0 none, 1 thin, 2 medium, all four sides
    bool wrap = true;
    QBrush background; // used only when it has a style
    QColor textColor; // used only when valid

    bool bold() const { return font.weight() > 57; }
    bool hasBackground() const { return background.style() != Qt::NoBrush; }
    // Equal when a workbook shows both alike: what the writers render, not every font detail.
    bool operator==(const ExcelCellFormat& other) const;
    bool operator!=(const ExcelCellFormat& other) const { return !(*this == other); }
};

uint qHash(const ExcelCellFormat& format, uint seed = 0);

// Page margins in inches.
struct PageMargins
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

#endif
