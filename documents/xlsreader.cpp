#include "xlsreader.h"

#include <QDebug>
#include <QFile>
#include <QTimeZone>
#include <cmath>
#include <cstring>
#include <freexl.h>

XlsReader::~XlsReader()
{
    close();
}

bool XlsReader::open(const QString& fileName)
{
    close();
    const void* handle = nullptr;
    const int rc = freexl_open(QFile::encodeName(fileName).constData(), &handle);
    unsigned int count = 0;
    unsigned int password = 0;
    unsigned int dateMode = 0;
    // freexl wants its handle closed even when opening failed.
    if (rc != FREEXL_OK || freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK
        || freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) != FREEXL_OK
        || freexl_get_info(handle, FREEXL_BIFF_DATEMODE, &dateMode) != FREEXL_OK || password == FREEXL_BIFF_OBFUSCATED
        || count > 0xFFFF) {
        if (handle)
            freexl_close(handle);
        return false;
    }
    QStringList found;
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name) {
            freexl_close(handle);
            return false;
        }
        found.append(QString::fromUtf8(name));
    }
    xls = handle;
    names = found;
    mode1904 = dateMode == FREEXL_BIFF_DATEMODE_1904;
    return true;
}

void XlsReader::close()
{
    if (xls)
        freexl_close(xls);
    xls = nullptr;
    names.clear();
    current = -1;
    currentName.clear();
    rows = 0;
    columns = 0;
    mode1904 = false;
}

int XlsReader::sheetCount() const
{
    return xls ? names.size() : -1;
}

bool XlsReader::selectSheet(int index)
{
    if (!xls || index < 0 || index >= names.size())
        return false;
    unsigned int r = 0;
    unsigned short c = 0;
    if (freexl_select_active_worksheet(xls, static_cast<unsigned short>(index)) != FREEXL_OK
        || freexl_worksheet_dimensions(xls, &r, &c) != FREEXL_OK) {
        // Keep freexl's active sheet in step with ours.
        if (current >= 0)
            freexl_select_active_worksheet(xls, static_cast<unsigned short>(current));
        return false;
    }
    current = index;
    currentName = names.at(index);
    // The format holds at most 65536 rows and 256 columns; more is a damaged header.
    rows = qMin(r, 65536u);
    columns = qMin<unsigned short>(c, 256);
    return true;
}

bool XlsReader::selectSheet(const QString& name)
{
    const int index = names.indexOf(name);
    return index >= 0 && selectSheet(index);
}

int XlsReader::rowCount() const
{
    // freexl answers counts here, whatever its header says about the last index.
    return current < 0 ? -1 : int(rows);
}

int XlsReader::columnCount() const
{
    return current < 0 ? -1 : int(columns);
}

QVariant XlsReader::cell(int row, int column) const
{
    if (current < 0 || row < 0 || column < 0 || unsigned(row) >= rows || unsigned(column) >= columns)
        return QVariant();
    FreeXL_CellValue value;
    std::memset(&value, 0, sizeof value);
    if (freexl_get_cell_value(xls, unsigned(row), static_cast<unsigned short>(column), &value) != FREEXL_OK)
        return QVariant();
    switch (value.type) {
    case FREEXL_CELL_NULL:
        // freexl keeps no difference between a blank cell and none inside the sheet.
        return QString(QLatin1String(""));
    case FREEXL_CELL_INT:
        return double(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return std::isfinite(value.value.double_value) ? QVariant(value.value.double_value) : QVariant();
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return value.value.text_value ? QVariant(QString::fromUtf8(value.value.text_value)) : QVariant();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return value.value.text_value ? dateCell(value.type, value.value.text_value) : QVariant();
    default:
        return QVariant();
    }
}

namespace {

// Digits of a fixed width at text[from]; -1 when any is missing.
int digits(const char* text, int length, int from, int width)
{
    if (from + width > length)
        return -1;
    int n = 0;
    for (int i = from; i < from + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

QTime timeAt(const char* text, int length, int from)
{
    if (from + 8 != length || text[from + 2] != ':' || text[from + 5] != ':')
        return QTime();
    return QTime(digits(text, length, from, 2), digits(text, length, from + 3, 2), digits(text, length, from + 6, 2));
}

} // namespace

QVariant XlsReader::dateCell(int type, const char* text) const
{
    const int length = int(strnlen(text, 32));
    if (type == FREEXL_CELL_TIME) {
        const QTime time = timeAt(text, length, 0);
        return time.isValid() ? QVariant(time) : QVariant();
    }
    if (length < 10 || text[4] != '-' || text[7] != '-')
        return QVariant();
    const QDate date(digits(text, length, 0, 4), digits(text, length, 5, 2), digits(text, length, 8, 2));
    QTime time(0, 0);
    if (type == FREEXL_CELL_DATETIME) {
        if (length != 19 || text[10] != ' ')
            return QVariant();
        time = timeAt(text, length, 11);
    } else if (length != 10) {
        return QVariant();
    }
    if (!date.isValid() || !time.isValid())
        return QVariant();
    // freexl turned the stored day number into a date; recover it, the 1900 system counting
    // its non-existent 29 February 1900.
    qint64 day;
    if (mode1904)
        day = QDate(1904, 1, 1).daysTo(date);
    else
        day = QDate(1899, 12, 30).daysTo(date) - (date < QDate(1900, 3, 1) ? 1 : 0);
    const QVariant value = dateValue(double(day));
    if (value.type() != QVariant::DateTime)
        return value;
    // The year rule aside, the date is freexl's own (in the 1904 system the numbers differ).
    return QDateTime(date, time, Qt::UTC);
}

QVariant XlsReader::dateValue(double day)
{
    if (!std::isfinite(day))
        return QVariant();
    const double n = std::trunc(day);
    if (n >= 1 && n <= 2100)
        return QDate(int(n), 1, 1);
    // Excel's last day is 31 December 9999.
    if (n < 0 || n > 2958465)
        return QVariant();
    return QDateTime::fromSecsSinceEpoch(qint64(n) * 86400 - 2209161600LL, Qt::UTC);
}
