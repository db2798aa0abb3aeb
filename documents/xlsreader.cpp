#include "xlsreader.h"

#include "xlsxreader.h"

#include <QDebug>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <freexl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>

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
    // Only where the two readings agree on the worksheets are the extras used.
    if (!readExtras(fileName, &extras) || extras.size() != names.size())
        extras.clear();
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
    extras.clear();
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
        if (current < extras.size()) {
            const QVariant extra = extras.at(current).value(quint32(row) << 8 | quint32(column));
            if (extra.isValid())
                return extra;
        }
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

namespace {

// The workbook stream is read whole; a real one is far smaller.
const qint64 maxStreamSize = 64 * 1024 * 1024;

struct Record
{
    quint16 type;
    const uchar* data;
    int size;
};

// The BIFF record at *at, advancing past it; false at the end or when it runs past the stream.
bool nextRecord(const QByteArray& stream, int* at, Record* record)
{
    if (*at < 0 || *at + 4 > stream.size())
        return false;
    const uchar* p = reinterpret_cast<const uchar*>(stream.constData()) + *at;
    const int size = qFromLittleEndian<quint16>(p + 2);
    if (*at + 4 + size > stream.size())
        return false;
    *record = { qFromLittleEndian<quint16>(p), p + 4, size };
    *at += 4 + size;
    return true;
}

// A BIFF8 text of count characters at data[from], one or two bytes each by its flag byte.
bool unicodeText(const Record& r, int from, int count, QString* text)
{
    if (from + 1 > r.size)
        return false;
    const uchar flags = r.data[from];
    const bool wide = flags & 1;
    int at = from + 1;
    // Rich and Far East texts carry a run count and a size before the characters.
    if (flags & 8)
        at += 2;
    if (flags & 4)
        at += 4;
    if (at + count * (wide ? 2 : 1) > r.size)
        return false;
    text->clear();
    text->reserve(count);
    for (int i = 0; i < count; ++i)
        text->append(wide ? QChar(qFromLittleEndian<quint16>(r.data + at + 2 * i)) : QChar(r.data[at + i]));
    return true;
}

QString errorText(uchar code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    default:
        return QStringLiteral("#N/A");
    }
}

QByteArray workbookStream(const QString& fileName)
{
    QByteArray out;
    GError* error = nullptr;
    GsfInput* input = gsf_input_stdio_new(QFile::encodeName(fileName).constData(), &error);
    if (!input) {
        g_clear_error(&error);
        return out;
    }
    GsfInfile* ole = gsf_infile_msole_new(input, &error);
    g_object_unref(input);
    if (!ole) {
        g_clear_error(&error);
        return out;
    }
    GsfInput* stream = gsf_infile_child_by_name(ole, "Workbook");
    if (stream) {
        const gsf_off_t size = gsf_input_size(stream);
        if (size > 0 && size <= maxStreamSize) {
            out.resize(int(size));
            if (!gsf_input_read(stream, size_t(size), reinterpret_cast<guint8*>(out.data())))
                out.clear();
        }
        g_object_unref(stream);
    }
    g_object_unref(ole);
    return out;
}

} // namespace

bool XlsReader::readExtras(const QString& fileName, QVector<Extra>* sheets)
{
    sheets->clear();
    const QByteArray stream = workbookStream(fileName);
    Record r;
    int at = 0;
    // Only BIFF8 workbooks: the older formats store their texts otherwise.
    if (!nextRecord(stream, &at, &r) || r.type != 0x0809 || r.size < 2 || qFromLittleEndian<quint16>(r.data) != 0x0600)
        return false;
    QVector<int> xfFormats;
    QHash<int, QString> formatTexts;
    QVector<int> sheetOffsets;
    while (nextRecord(stream, &at, &r) && r.type != 0x000A) {
        if (r.type == 0x00E0 && r.size >= 4) { // XF
            xfFormats.append(qFromLittleEndian<quint16>(r.data + 2));
        } else if (r.type == 0x041E && r.size >= 5) { // FORMAT
            QString text;
            if (unicodeText(r, 4, qFromLittleEndian<quint16>(r.data + 2), &text))
                formatTexts.insert(qFromLittleEndian<quint16>(r.data), text);
        } else if (r.type == 0x0085 && r.size >= 6 && r.data[5] == 0) { // BOUNDSHEET of a worksheet
            sheetOffsets.append(int(qMin<quint32>(qFromLittleEndian<quint32>(r.data), quint32(stream.size()))));
        }
    }
    for (int offset : qAsConst(sheetOffsets)) {
        Extra extra;
        at = offset;
        if (!nextRecord(stream, &at, &r) || r.type != 0x0809)
            return false;
        auto valueOf = [&](double number, int xf) {
            int format = 0;
            if (xf < xfFormats.size())
                format = xfFormats.at(xf);
            else
                qWarning() << "XF not found!";
            return formatted(number, format, formatTexts.value(format));
        };
        while (nextRecord(stream, &at, &r) && r.type != 0x000A) {
            if (r.size < 6 || (r.type != 0x0006 && r.type != 0x0205))
                continue;
            const quint16 row = qFromLittleEndian<quint16>(r.data);
            const quint16 column = qFromLittleEndian<quint16>(r.data + 2);
            const quint16 xf = qFromLittleEndian<quint16>(r.data + 4);
            if (column > 255)
                continue;
            const quint32 key = quint32(row) << 8 | column;
            if (r.type == 0x0205) { // BOOLERR
                if (r.size >= 8)
                    extra.insert(key, r.data[7] ? QVariant(errorText(r.data[6])) : QVariant(r.data[6] != 0));
                continue;
            }
            if (r.size < 14) // FORMULA without its cached result
                continue;
            const uchar* result = r.data + 6;
            if (result[6] != 0xFF || result[7] != 0xFF) {
                const double number = qFromLittleEndian<double>(result);
                if (std::isfinite(number))
                    extra.insert(key, valueOf(number, xf));
                continue;
            }
            if (result[0] == 0) { // a text, in the STRING record that follows
                Record text;
                int next = at;
                QString value;
                if (nextRecord(stream, &next, &text) && text.type == 0x0207 && text.size >= 3
                    && unicodeText(text, 2, qFromLittleEndian<quint16>(text.data), &value))
                    extra.insert(key, value);
            } else if (result[0] == 1) {
                extra.insert(key, result[2] != 0);
            } else if (result[0] == 2) {
                extra.insert(key, errorText(result[2]));
            } else if (result[0] == 3) {
                extra.insert(key, QString(QLatin1String("")));
            }
        }
        sheets->append(extra);
    }
    return true;
}

QVariant XlsReader::formatted(double value, int format, const QString& formatText)
{
    const double fraction = value - std::floor(value);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(qMin(qRound64(fraction * 86400000.0), 86399999LL)));
    if ((format >= 18 && format <= 21) || format == 45 || format == 46)
        return time;
    if (format == 22) {
        const QVariant day = dateValue(value);
        if (day.type() != QVariant::DateTime)
            return day;
        return QDateTime(day.toDateTime().date(), time, Qt::UTC);
    }
    if (format >= 14 && format <= 17)
        return dateValue(value);
    if (!formatText.isEmpty() && XlsxReader::isDateFormat(formatText))
        return value >= 0 && value < 1 ? QVariant(time) : dateValue(value);
    return value;
}
