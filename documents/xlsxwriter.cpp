/*
 * Keeps a workbook's sheets in memory and turns them into an XLSX file at each save. Every writing
 * call works on the current sheet, so addSheet or a successful selection has to come first; it
 * stores cells by row and column and formats by their index in a shared list. Saving renders that
 * model into a temporary file through libxlsxwriter, reads the result back and only then lets it
 * take the target's place. When a template was opened, existing is set and the same calls are
 * handed to it or refused, and the model stays unused.
 */
#include "xlsxwriter.h"

#include "xlsxpackage.h"
#include "xlsxtemplate.h"

#include "core/lumosavefile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <xlsxwriter/format.h>
#include <xlsxwriter/workbook.h>
#include <xlsxwriter/worksheet.h>

namespace {

const int maxSheetName = 31;

// Reads the letters as a number in base 26 whose digits run from 1 to 26, then shifts it to
// 0-based: "A" gives 0 and "AB" gives 1 * 26 + 2 - 1 = 27. Only letters may come in; the pattern
// in plainSum sees to that and to at most three of them, so the largest result is 18277 for "ZZZ".
int columnOf(const QString& letters)
{
    int c = 0;
    for (const QChar ch : letters)
        c = c * 26 + (ch.toUpper().unicode() - 'A' + 1);
    return c - 1;
}

// Cells mostly come in order; one after the last goes in without a search.
template <typename Map, typename Key> bool afterLast(const Map& map, const Key& key)
{
    // The empty map is tested first because it has no entry before cend() to look at.
    return map.isEmpty() || (map.cend() - 1).key() < key;
}

// Packs red into the highest of three bytes, then green, then blue: (255, 158, 57) becomes
// 0xFF9E39. The alpha value is dropped.
lxw_color_t lxwColor(const QColor& c)
{
    return lxw_color_t((c.red() << 16) | (c.green() << 8) | c.blue());
}

// Renders each of the workbook's formats once per number format it is used with.
class FormatCache
{
public:
    // Holds a reference to the format list and sizes the table from it once, so the list must
    // outlive the cache and must not grow while it is in use.
    FormatCache(lxw_workbook* wb, const QVector<ExcelCellFormat>& all)
        : workbook(wb)
        , formats(all)
        , cache(all.size() * ExcelWriter::valueTypes, nullptr)
    { }

    // A format with the number format of a value type.
    lxw_format* get(int index, ExcelWriter::ValueType type)
    {
        // Each format owns a run of valueTypes neighbouring slots, one per type. The reference
        // makes the assignment below fill the slot itself, so a later call finds the format made
        // here.
        lxw_format*& known = cache[index * ExcelWriter::valueTypes + type];
        if (!known)
            known = make(formats.at(index), ExcelWriter::numberFormatCode(type));
        return known;
    }

private:
    // The new format belongs to the workbook, which releases it when it is closed. Properties that
    // are not set here keep the library's defaults.
    lxw_format* make(const ExcelCellFormat& f, const char* numberFormat)
    {
        lxw_format* x = workbook_add_format(workbook);
        if (f.wrap)
            format_set_text_wrap(x);
        if (f.bold())
            format_set_bold(x);
        // A font sized in pixels reports a point size of -1 and is left at the default size.
        if (f.font.pointSizeF() > 0)
            format_set_font_size(x, f.font.pointSizeF());
        if (f.border == 1)
            format_set_border(x, LXW_BORDER_THIN);
        else if (f.border == 2)
            format_set_border(x, LXW_BORDER_MEDIUM);
        // Horizontal alignment is passed on for wrapping formats alone. Other cells keep the
        // default, where text goes to the left and numbers to the right.
        if (f.wrap) {
            if (f.alignment & Qt::AlignHCenter)
                format_set_align(x, LXW_ALIGN_CENTER);
            else if (f.alignment & Qt::AlignRight)
                format_set_align(x, LXW_ALIGN_RIGHT);
        }
        if (f.alignment & Qt::AlignVCenter)
            format_set_align(x, LXW_ALIGN_VERTICAL_CENTER);
        else if (f.alignment & Qt::AlignTop)
            format_set_align(x, LXW_ALIGN_VERTICAL_TOP);
        else if (f.alignment & Qt::AlignBottom)
            format_set_align(x, LXW_ALIGN_VERTICAL_BOTTOM);
        if (f.hasBackground()) {
            format_set_pattern(x, LXW_PATTERN_SOLID);
            format_set_bg_color(x, lxwColor(f.background.color()));
        }
        if (f.textColor.isValid())
            format_set_font_color(x, lxwColor(f.textColor));
        if (*numberFormat)
            format_set_num_format(x, numberFormat);
        return x;
    }

    lxw_workbook* workbook;
    const QVector<ExcelCellFormat>& formats;
    QVector<lxw_format*> cache;
};

} // namespace

XlsxWriter::XlsxWriter(const QString& name)
    : XlsxWriter(name, 1048576, 16384)
{ }

// The limits are const members and can only be set in an initialiser, so the other constructors
// delegate to this one.
XlsxWriter::XlsxWriter(const QString& name, int rowLimit, int columnLimit)
    : ExcelWriter(name)
    , maxRows(rowLimit)
    , maxColumns(columnLimit)
{ }

XlsxWriter::XlsxWriter(const QString& name, bool openExisting)
    : XlsxWriter(name)
{
    if (!openExisting)
        return;
    // The template object stays even when it could not be read. Later calls then still go to it
    // and do not start a new workbook unnoticed.
    existing = std::make_unique<XlsxTemplate>();
    if (!existing->open(name)) {
        qWarning() << "xlsx: cannot read the workbook" << name;
        saveError = existing->errorString();
    }
    // With no file name the destructor's save is skipped, which keeps the template file as it is.
    fileName.clear();
}

int XlsxWriter::sheetCount() const
{
    return existing ? existing->sheetCount() : sheets.size();
}

bool XlsxWriter::selectSheet(const QString& name)
{
    if (existing)
        return existing->selectSheet(name);
    // The comparison is exact, including upper and lower case, although uniqueSheetName treats
    // names differing only in case as equal.
    for (int i = 0; i < sheets.size(); ++i)
        if (sheets.at(i).name == name)
            return selectSheetAt(i);
    return false;
}

bool XlsxWriter::selectSheetAt(int index)
{
    if (existing)
        return existing->selectSheetAt(index);
    if (index < 0 || index >= sheets.size())
        return false;
    current = index;
    return true;
}

bool XlsxWriter::formatCell(int row, int column, const ExcelCellFormat* format)
{
    if (existing)
        return format && existing->formatCell(row, column, *format);
    if (!format || !validCell(row, column))
        return false;
    auto& cells = sheets[current].cells;
    const auto key = qMakePair(row, column);
    auto it = cells.find(key);
    // A position without a cell gets an empty text, which renderNew writes as a blank cell that
    // carries only the format.
    if (it == cells.end())
        cells.insert(key, Cell { QVariant(QString()), formatIndex(*format) });
    else
        it->format = formatIndex(*format);
    changed = true;
    return true;
}

bool XlsxWriter::plainSum(const QString& text, int* r1, int* c1, int* r2, int* c2) const
{
    if (!text.startsWith(QLatin1Char('=')))
        return false;
    // Accepts one range without sheet names, "$" signs or further arguments. Seven digits at most
    // keep the row number within an int.
    static const QRegularExpression sum(
        QStringLiteral("^=SUM\\(([A-Z]{1,3})([1-9][0-9]{0,6}):([A-Z]{1,3})([1-9][0-9]{0,6})\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = sum.match(text);
    if (!m.hasMatch())
        return false;
    *c1 = columnOf(m.captured(1));
    *c2 = columnOf(m.captured(3));
    *r1 = m.captured(2).toInt() - 1;
    *r2 = m.captured(4).toInt() - 1;
    // The corners are already stored when this test fails, so a caller may use them only after
    // true. "=sum(B2:B10)" gives rows 1 to 9 and column 1; a reversed range such as B10:B2 is
    // refused and ends up as ordinary text.
    return *c1 < maxColumns && *c2 < maxColumns && *r1 < maxRows && *r2 < maxRows && *r1 <= *r2 && *c1 <= *c2;
}

double XlsxWriter::rangeSum(const Sheet& s, int r1, int c1, int r2, int c2)
{
    double sum = 0;
    // The map is sorted by row and then by column. The walk starts at the first cell of row r1 and
    // stops behind row r2; cells of other columns in between are passed over, and strings add
    // nothing.
    for (auto n = s.cells.lowerBound(qMakePair(r1, 0)); n != s.cells.cend() && n.key().first <= r2; ++n)
        if (n.key().second >= c1 && n.key().second <= c2 && n.value().value.type() != QVariant::String)
            sum += n.value().value.toDouble();
    return sum;
}

XlsxWriter::~XlsxWriter()
{
    // The result of this save is dropped, so a caller that has to know about a failure calls save
    // itself. Virtual calls made here resolve to this class, not to a derived one.
    if (!fileName.isEmpty() && changed)
        save(fileName);
}

QString XlsxWriter::sheetName(int index) const
{
    if (existing)
        return existing->sheetName(index);
    return index >= 0 && index < sheets.size() ? sheets.at(index).name : QString();
}

// Replaces what the format refuses, fills in a blank name, cuts to length and then numbers the
// name until it is free. Nothing is reserved: the name counts as used once addSheet has appended
// the sheet.
QString XlsxWriter::uniqueSheetName(const QString& wanted) const
{
    QString base = wanted;
    static const QRegularExpression refused(QStringLiteral("[\\[\\]:*?/\\\\]"));
    base.replace(refused, QStringLiteral("_"));
    // A name may not begin or end with an apostrophe either.
    if (base.startsWith(QLatin1Char('\'')))
        base[0] = QLatin1Char('_');
    if (base.endsWith(QLatin1Char('\'')))
        base[base.size() - 1] = QLatin1Char('_');
    if (base.trimmed().isEmpty())
        base = QStringLiteral("sheet %1").arg(sheets.size() + 1);
    // Lengths count UTF-16 units. When the cut would fall inside a surrogate pair, the leading
    // half goes too, so the result can be one unit shorter.
    auto cut = [](QString s, int length) {
        if (s.size() <= length)
            return s;
        s.truncate(length);
        if (s.at(length - 1).isHighSurrogate())
            s.chop(1);
        return s;
    };
    auto used = [this](const QString& n) {
        for (const Sheet& s : sheets)
            if (s.name.compare(n, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QString name = cut(base, maxSheetName);
    // The suffix takes its room from the base, not from the limit: a base of 31 characters is cut
    // to 27 for " (2)" and to 26 for " (10)".
    for (int i = 2; used(name); ++i) {
        const QString suffix = QStringLiteral(" (%1)").arg(i);
        name = cut(base, maxSheetName - suffix.size()) + suffix;
    }
    return name;
}

bool XlsxWriter::addSheet(const QString& name)
{
    // A filled-in workbook keeps the sheets it has.
    if (existing)
        return false;
    Sheet s;
    s.name = uniqueSheetName(name);
    sheets.append(s);
    current = sheets.size() - 1;
    changed = true;
    return true;
}

void XlsxWriter::setupPage(int paper, int orientation, const PageMargins* m)
{
    ExcelWriter::setupPage(paper, orientation, m);
    qDebug("XlsxWriter::setupPage  setting up page");
    // A filled-in workbook keeps its own page set-up.
    if (current < 0 || existing)
        return;
    Sheet& s = sheets[current];
    // Paper values outside 0 to 7 would miss the table and fall back to code 9. Code 0 remains the
    // mark of a sheet whose page was not set up.
    s.paperCode = paper >= 0 && paper <= 7 ? excelPaperSizes[paper].code : 9;
    s.portrait = orientation == 1;
    s.margins = margins;
    changed = true;
}

// The test of current comes with the range test because callers index sheets[current] right after
// it.
bool XlsxWriter::validCell(int row, int column) const
{
    return current >= 0 && row >= 0 && row < maxRows && column >= 0 && column < maxColumns;
}

// The shortcut saves hashing a format for each cell of a run. Cells keep the returned index, so
// formats may only be appended to, never reordered or shortened.
int XlsxWriter::formatIndex(const ExcelCellFormat& format)
{
    // Cells in a row mostly repeat the format of the cell before.
    if (lastFormat >= 0 && formats.at(lastFormat) == format)
        return lastFormat;
    auto known = formatIndexes.constFind(format);
    if (known == formatIndexes.constEnd()) {
        formats.append(format);
        known = formatIndexes.insert(format, formats.size() - 1);
    }
    lastFormat = *known;
    return lastFormat;
}

bool XlsxWriter::setCell(int row, int column, const QVariant& value, const ExcelCellFormat* format)
{
    if (!format)
        return setCell(row, column, value);
    if (existing)
        return existing->setCellFormatted(row, column, value, *format);
    if (!validCell(row, column))
        return false;
    // Value and format are both replaced when the cell exists already, unlike in the overload
    // without a format.
    auto& cells = sheets[current].cells;
    const auto key = qMakePair(row, column);
    const Cell cell { value, formatIndex(*format) };
    if (afterLast(cells, key))
        cells.insert(cells.cend(), key, cell);
    else
        cells.insert(key, cell);
    changed = true;
    return true;
}

bool XlsxWriter::setCell(int row, int column, const QVariant& value)
{
    if (existing)
        return existing->setCell(row, column, value, defaultFormat);
    if (!validCell(row, column))
        return false;
    auto& cells = sheets[current].cells;
    const auto key = qMakePair(row, column);
    if (afterLast(cells, key)) {
        cells.insert(cells.cend(), key, Cell { value, formatIndex(defaultFormat) });
    } else {
        // A cell written or merged before keeps its format.
        auto it = cells.find(key);
        if (it != cells.end())
            it->value = value;
        else
            cells.insert(key, Cell { value, formatIndex(defaultFormat) });
    }
    changed = true;
    return true;
}

bool XlsxWriter::merge(int row, int column, int rows, int columns)
{
    return merge(row, column, rows, columns, &defaultFormat);
}

// Both the first and the last cell of the range must lie within the limits: 3 rows from row 5 need
// row 5 + 3 - 1 = 7 to be valid.
bool XlsxWriter::merge(int row, int column, int rows, int columns, const ExcelCellFormat* format)
{
    // Merged ranges and widths of a filled-in workbook stay as the workbook has them.
    if (existing || !validCell(row, column) || rows < 1 || columns < 1
        || !validCell(row + rows - 1, column + columns - 1))
        return false;
    const int f = formatIndex(format ? *format : defaultFormat);
    Sheet& s = sheets[current];
    s.merges.append(Merge { row, column, rows, columns, f });
    const auto key = qMakePair(row, column);
    // The top left cell is created with the merge's format, so a later setCell without a format
    // finds it there. A value written before the merge stays.
    if (!s.cells.contains(key))
        s.cells.insert(key, Cell { QVariant(QString()), f });
    changed = true;
    return true;
}

bool XlsxWriter::setColumnWidth(int column, double inches)
{
    // Written as a negated comparison so that NaN is refused along with negative widths.
    if (existing || current < 0 || column < 0 || column >= maxColumns || !(inches >= 0))
        return false;
    sheets[current].widths.insert(column, inches * 10.27);
    changed = true;
    return true;
}

bool XlsxWriter::save(const QString& name)
{
    saveError.clear();
    saveNotice.clear();
    if (name.isEmpty())
        return false;
    // Written beside the target and moved into place when complete, so a failed save leaves an
    // earlier file.
    LumoSaveFile file;
    // The finished file replaces the target only if render reports success. After a failure
    // changed stays set, so the destructor of a new workbook tries once more.
    if (!file.open(name, LumoSaveFile::ByName) || !file.finish(render(file.temporaryName()))) {
        saveError = file.errorString();
        return false;
    }
    saveNotice = file.notice();
    changed = false;
    return true;
}

bool XlsxWriter::render(const QString& path) const
{
    // libxlsxwriter writes every part into a temporary file first and does not look at those
    // writes: a part cut short there (a full temporary folder, a size limit) goes into the zip as
    // it is, with a checksum to match, and the workbook closes without an error. A template's
    // package is written by minizip, entry by entry. So every workbook is read back before it
    // counts as written. Far cheaper than parsing the parts, which would take as long as writing.
    return (existing ? existing->write(path) : renderNew(path)) && XlsxPackage::readsBack(path);
}

bool XlsxWriter::renderNew(const QString& path) const
{
    // The library's parts go beside the workbook, not into the system's folder for temporary
    // files: a full /tmp would cut them short, and the disk the workbook goes to is the one whose
    // lack of space the save can tell. Its files there are removed as soon as they are made.
    QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    lxw_workbook_options options = {};
    // The option is a bare pointer into folder, which is why folder is a named variable and not a
    // temporary.
    options.tmpdir = folder.data();
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!workbook)
        return false;
    FormatCache lxwFormats(workbook, formats);
    // Refusals are collected here. The library call stands before "&& ok", so it still runs after
    // an earlier failure, and a single refused cell is logged but makes the whole save fail.
    bool ok = true;
    for (const Sheet& s : sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(workbook, s.name.toUtf8().constData());
        if (!ws) {
            qWarning() << "xlsx: sheet refused:" << s.name;
            ok = false;
            break;
        }
        for (auto w = s.widths.cbegin(); w != s.widths.cend(); ++w)
            ok = worksheet_set_column(ws, lxw_col_t(w.key()), lxw_col_t(w.key()), w.value(), nullptr) == LXW_NO_ERROR
                && ok;
        // A sheet without page set-up has code 0 and keeps the library's paper and orientation.
        if (s.paperCode != 0) {
            worksheet_set_paper(ws, uint8_t(s.paperCode));
            if (s.portrait)
                worksheet_set_portrait(ws);
            else
                worksheet_set_landscape(ws);
        }
        const PageMargins& m = s.margins;
        // Margins that are all practically zero count as not set, so the library's own margins
        // remain.
        if (std::fabs(m.left) > 1e-12 || std::fabs(m.top) > 1e-12 || std::fabs(m.right) > 1e-12
            || std::fabs(m.bottom) > 1e-12)
            worksheet_set_margins(ws, m.left, m.right, m.top, m.bottom);
        // Merges go first: the library writes the range's first cell itself, with the empty text
        // given here, and the cell loop below then puts the real value over it.
        for (const Merge& mg : s.merges) {
            ok = worksheet_merge_range(ws, lxw_row_t(mg.row), lxw_col_t(mg.column), lxw_row_t(mg.row + mg.rows - 1),
                     lxw_col_t(mg.column + mg.columns - 1), "", lxwFormats.get(mg.format, TextValue))
                    == LXW_NO_ERROR
                && ok;
        }
        for (auto c = s.cells.cbegin(); c != s.cells.cend(); ++c) {
            const lxw_row_t row = lxw_row_t(c.key().first);
            const lxw_col_t col = lxw_col_t(c.key().second);
            const QVariant& v = c.value().value;
            const ValueType type = valueType(v);
            double serial = 0;
            lxw_format* f = lxwFormats.get(c.value().format, type);
            lxw_error e;
            int r1, c1, r2, c2;
            // A sum is stored as text like any other, so it is recognised only here. It is written
            // in upper case and takes the decimal number format, not the text format chosen above.
            if (type == TextValue && plainSum(v.toString(), &r1, &c1, &r2, &c2)) {
                // The sum is cached for readers that do not calculate; the workbook asks for a full
                // calculation on load anyway.
                const double sum = rangeSum(s, r1, c1, r2, c2);
                e = worksheet_write_formula_num(ws, row, col, v.toString().toUpper().toUtf8().constData(),
                    lxwFormats.get(c.value().format, DecimalValue), sum);
            } else if (type == TextValue) {
                const QString text = v.toString();
                e = text.isEmpty() ? worksheet_write_blank(ws, row, col, f)
                                   : worksheet_write_string(ws, row, col, text.toUtf8().constData(), f);
            } else if (type == BooleanValue) {
                e = worksheet_write_boolean(ws, row, col, v.toBool(), f);
            } else if (dateSerial(v, &serial)) {
                e = worksheet_write_number(ws, row, col, serial, f);
            } else {
                const double d = v.toDouble();
                // NaN and infinity cannot be stored as numbers in a cell; they take the same
                // reporting path as a refusal by the library.
                e = std::isfinite(d) ? worksheet_write_number(ws, row, col, d, f) : LXW_ERROR_PARAMETER_VALIDATION;
            }
            if (e != LXW_NO_ERROR) {
                qWarning() << "xlsx: cell refused:" << s.name << row << col << lxw_strerror(e);
                ok = false;
            }
        }
    }
    // Closing both writes the file and frees the workbook with its formats, so it has to happen
    // after a refusal as well.
    const lxw_error closed = workbook_close(workbook);
    return ok && closed == LXW_NO_ERROR;
}
