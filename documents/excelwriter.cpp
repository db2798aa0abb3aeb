/*
 * Base of the workbook writers: it picks a writer by file suffix, holds the default cell format
 * and the margins, and turns page sizes and QVariant values into workbook terms. fitPage chooses a
 * paper index and orientation and hands them to setupPage, which stores the printable width and
 * height. setColumnFraction multiplies by that width, so a page must be set up before columns are
 * sized by fraction. For cells, valueType asks dateSerial whether a date can be a number, and
 * numberFormatCode gives the matching format.
 */
#include "excelwriter.h"

#include "xlswriter.h"
#include "xlsxwriter.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <cmath>

// Sizes are inches in portrait, width first; fitPage and setupPage rely on that order.
const ExcelWriter::Paper ExcelWriter::excelPaperSizes[8] = {
    { 0, 0, 0 },
    { 8.5, 11, 1 },
    { 8.5, 14, 5 },
    { 11.71, 16.54, 8 },
    { 8.25, 11.71, 9 },
    { 5.83, 8.25, 11 },
    { 9.83, 13.92, 12 },
    { 6.92, 9.83, 13 },
};

ExcelWriter::ExcelWriter(const QString& name)
    : fileName(name)
{
    defaultFormat.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    defaultFormat.font.setPointSize(10);
    defaultFormat.border = 1;
    defaultFormat.wrap = true;
}

ExcelWriter::~ExcelWriter() = default;

QString ExcelWriter::errorString() const
{
    return QString();
}

QString ExcelWriter::notice() const
{
    return QString();
}

// The suffix is what follows the last dot, in any case, so "List.XLSX" works. The caller owns the
// writer and must check for null.
ExcelWriter* ExcelWriter::create(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return new XlsxWriter(fileName);
    if (suffix == QLatin1String("xls"))
        return new XlsWriter(fileName);
    return nullptr;
}

void ExcelWriter::setupPage(int paper, int orientation, const PageMargins* m)
{
    // Null keeps the margins of an earlier call.
    if (m)
        margins = *m;
    qDebug("ExcelWriter::setupPage size=%d ori=%d margins: %3.2f/%3.2f/%3.2f/%3.2f", paper, orientation, margins.left,
        margins.top, margins.right, margins.bottom);
    if (paper < 0 || paper > 7)
        return;
    double w = excelPaperSizes[paper].width;
    double h = excelPaperSizes[paper].height;
    if (orientation == 2)
        std::swap(w, h);
    // Index 4 in landscape with half-inch margins gives 11.71 - 1 = 10.71 by 8.25 - 1 = 7.25
    // inches.
    printableWidth = w - (margins.left + margins.right);
    printableHeight = h - (margins.top + margins.bottom);
}

void ExcelWriter::setDefaultFormat(const ExcelCellFormat& format)
{
    defaultFormat = format;
}

void ExcelWriter::fitPage(QSizeF size, const PageMargins* given)
{
    // Written as negations so that NaN is turned away along with negative sizes.
    if (!(size.width() >= 0) || !(size.height() >= 0))
        return;
    const int orientation = size.width() > size.height() ? 2 : 1;
    const double s = qMin(size.width(), size.height());
    const double l = qMax(size.width(), size.height());
    // Index 4 stays when no paper is close to the page or large enough for it.
    int index = 4;
    double best = 1000;
    for (int i = 0; i < 8; ++i) {
        const double dw = excelPaperSizes[i].width - s;
        const double dh = excelPaperSizes[i].height - l;
        // A near match on both sides ends the search. For 8.26 x 11.69, index 2 is noted first
        // with 0.24 to spare, then index 4 is off by 0.01 and 0.02 and wins.
        if (std::fabs(dw) < 0.2 && std::fabs(dh) < 0.2) {
            index = i;
            qDebug("size is: %d", i);
            break;
        }
        if (dw >= 0 && dh >= 0 && qMin(dw, dh) < best) {
            index = i;
            best = qMin(dw, dh);
            qDebug("size could be: %d", i);
        }
    }
    PageMargins m;
    if (given)
        m = *given;
    // One margin that is not zero is enough to keep the four as given.
    if (std::fabs(m.left) < 1e-12 && std::fabs(m.top) < 1e-12 && std::fabs(m.right) < 1e-12
        && std::fabs(m.bottom) < 1e-12)
        m = PageMargins { 0.5, 0.5, 0.5, 0.5 };
    setupPage(index, orientation, &m);
}

void ExcelWriter::setColumnFraction(int column, double fraction)
{
    // Both start at -1, and margins wider than the paper also make them negative; no width is set
    // then.
    if (printableWidth >= 0 && printableHeight >= 0)
        setColumnWidth(column, fraction * printableWidth);
}

ExcelWriter::ValueType ExcelWriter::valueType(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QString:
        return TextValue;
    case QMetaType::Double:
    case QMetaType::Float:
        return DecimalValue;
    case QMetaType::Bool:
        return BooleanValue;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: {
        // Dates the workbook's calendar cannot hold keep their text.
        double serial;
        if (!dateSerial(value, &serial))
            return TextValue;
        return value.userType() == QMetaType::QDate ? DateValue
            : value.userType() == QMetaType::QTime  ? TimeValue
                                                    : DateTimeValue;
    }
    default:
        return WholeValue;
    }
}

const char* ExcelWriter::numberFormatCode(ValueType type)
{
    // The order must follow ValueType, whose value is the index.
    static const char* const codes[valueTypes]
        = { "", "0 ", "0.00 ", "0 ", "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "hh:mm:ss" };
    return codes[type];
}

bool ExcelWriter::dateSerial(const QVariant& value, double* serial)
{
    QDate date(1899, 12, 30); // day 0; a time alone is a fraction of it
    QTime time(0, 0);
    switch (value.userType()) {
    case QMetaType::QDate:
        date = value.toDate();
        break;
    case QMetaType::QDateTime:
        date = value.toDateTime().date();
        time = value.toDateTime().time();
        break;
    case QMetaType::QTime:
        time = value.toTime();
        break;
    default:
        return false;
    }
    if (!date.isValid() || !time.isValid())
        return false;
    const bool timeOnly = date == QDate(1899, 12, 30);
    if (!timeOnly && (date.year() < 1900 || date.year() > 9999))
        return false;
    // 1900-01-01 lies 2 days after day 0 and becomes 1; 1900-03-01 lies 61 days after it and stays
    // 61. A time of 06:00 alone gives 0.25.
    qint64 day = QDate(1899, 12, 30).daysTo(date);
    // The 1900 system counts a 29 February 1900 that never was: days before it are one less.
    if (!timeOnly && date < QDate(1900, 3, 1))
        --day;
    *serial = double(day) + time.msecsSinceStartOfDay() / 86400000.0;
    return true;
}
