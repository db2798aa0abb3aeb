#include "excelcellformat.h"

QString ExcelCellFormat::key() const
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(alignment)
        .arg(bold())
        .arg(font.pointSizeF())
        .arg(border)
        .arg(wrap)
        .arg(background.style() == Qt::NoBrush ? QString() : background.color().name())
        .arg(textColor.isValid() ? textColor.name() : QString())
        .arg(font.family());
}
