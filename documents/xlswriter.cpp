// The glib headers come first: Qt's keyword macros clash with their member names.
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include "xlswriter.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QHash>
#include <QtEndian>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Record identifiers of the binary format.
enum : quint16 {
    rFormula = 0x0006,
    rEof = 0x000A,
    rLeftMargin = 0x0026,
    rRightMargin = 0x0027,
    rTopMargin = 0x0028,
    rBottomMargin = 0x0029,
    rFont = 0x0031,
    rContinue = 0x003C,
    rWindow1 = 0x003D,
    rCodepage = 0x0042,
    rBoundSheet = 0x0085,
    rPalette = 0x0092,
    rSetup = 0x00A1,
    rColInfo = 0x007D,
    rXf = 0x00E0,
    rMergedCells = 0x00E5,
    rSst = 0x00FC,
    rLabelSst = 0x00FD,
    rDimensions = 0x0200,
    rBlank = 0x0201,
    rNumber = 0x0203,
    rWindow2 = 0x023E,
    rStyle = 0x0293,
    rFormat = 0x041E,
    rBof = 0x0809,
};

const int maxRecord = 8224; // the longest record body the format allows
const int firstCellXf = 16; // 15 style XFs and the default cell XF come first
const int firstOwnColour = 10; // palette 8 is black, 9 white

// A little-endian record buffer.
class Stream
{
public:
    // Every writer below appends at the end, and end() goes back only to patch a length field, so
    // the buffer always holds the records in the order they were written.
    QByteArray data;

    void u8(int v) { data.append(char(v & 0xFF)); }
    // Keeps only the low 16 bits, so callers must pass values that fit. Flag words such as 0xFFF5
    // go through unchanged because the parameter is an int.
    void u16(int v)
    {
        const char bytes[2] = { char(v & 0xFF), char((v >> 8) & 0xFF) };
        data.append(bytes, 2);
    }
    void u32(quint32 v)
    {
        char bytes[4];
        qToLittleEndian(v, bytes);
        data.append(bytes, 4);
    }
    // Copies the bit pattern of the double through memcpy, so the value is written exactly and in
    // little-endian order whatever the byte order of the host.
    void f64(double d)
    {
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        char bytes[8];
        qToLittleEndian(bits, bytes);
        data.append(bytes, 8);
    }
    // Opens a record; its length is filled in by end().
    void begin(quint16 id)
    {
        u16(id);
        // Remembers where the length field lies. There is only one start, so records cannot be
        // nested: each begin() needs its end() before the next begin().
        start = data.size();
        u16(0);
    }
    void end()
    {
        // The length counts the body alone, without the identifier and the length field. With
        // start at 2 and four body bytes the buffer is 8 long, which gives 8 - 2 - 2 = 4.
        const int length = data.size() - start - 2;
        data[start] = char(length & 0xFF);
        data[start + 1] = char(length >> 8);
    }
    void record(quint16 id, const Stream& body)
    {
        begin(id);
        data.append(body.data);
        end();
    }
    // Text as UTF-16; the length field has 8 or 16 bits.
    void text(const QString& s, bool shortLength)
    {
        // The short form keeps only the low 8 bits of the length while utf16() writes all
        // characters, so text passed with shortLength must have at most 255 of them.
        if (shortLength)
            u8(s.size());
        else
            u16(s.size());
        // The option byte: 1 says that the characters follow as 16-bit units.
        u8(1);
        utf16(s);
    }
    void utf16(const QString& s) { utf16(s.constData(), s.size()); }
    void utf16(const QChar* characters, int count)
    {
        const int at = data.size();
        data.resize(at + 2 * count);
        qToLittleEndian<quint16>(characters, count, data.data() + at);
    }

private:
    int start = 0;
};

// The shared string table with its CONTINUE records: a string's header is never split, its
// characters are, each continuation starting with the option byte again.
QByteArray sstRecords(const QStringList& strings, int total)
{
    Stream out;
    Stream body;
    // The first flush writes the SST record itself; flush then switches the identifier, so
    // everything after it goes out as CONTINUE.
    quint16 id = rSst;
    body.u32(quint32(total));
    body.u32(quint32(strings.size()));
    auto flush = [&]() {
        out.record(id, body);
        body.data.clear();
        id = rContinue;
    };
    for (const QString& s : strings) {
        // Starts a new record unless the 3-byte header and at least one character still fit. A new
        // string begins with its own header, so no extra option byte is written here.
        if (body.data.size() + 3 + 2 > maxRecord)
            flush();
        body.u16(s.size());
        body.u8(1);
        int i = 0;
        while (i < s.size()) {
            // Rounds down to whole characters, so a 16-bit unit is never cut in two. A first
            // string of 32767 characters has 8224 - 11 = 8213 bytes left, room for 4106 of them;
            // each CONTINUE then takes up to 4111 after its option byte, so seven of them follow.
            const int room = (maxRecord - body.data.size()) / 2;
            if (room <= 0) {
                flush();
                body.u8(1);
                continue;
            }
            const int n = qMin(room, s.size() - i);
            body.utf16(s.constData() + i, n);
            i += n;
        }
    }
    // Writes the last, partly filled record. With no strings at all this still gives an SST record
    // holding two zero counts.
    flush();
    return out.data;
}

struct Font
{
    int height; // twentieths of a point
    bool bold;
    bool italic;
    int colour; // palette index
};

// The values of one XF record in the numbering of the file format. Horizontal 0 is general, 2
// centred and 3 right; vertical 0 is top, 1 centred and 2 bottom. The font is the index in the
// file, which for collected fonts starts at 5.
struct Xf
{
    int font;
    int format;
    int horizontal;
    int vertical;
    bool wrap;
    int border;
    int fill; // palette index; 0 none
};

// Collects fonts, number formats, palette colours and cell XFs as the sheets use them.
class Styles
{
public:
    explicit Styles(const QVector<ExcelCellFormat>& all)
        : formats(all)
        , xfIndex(all.size() * 3, 0)
    { }

    // The XF of a workbook format (an index into formats) with a number format: 0 general,
    // numberInt or numberFloat.
    int xf(int format, int numberFormat)
    {
        // Each workbook format has three neighbouring slots, for general, numberInt and
        // numberFloat: format 2 with numberFloat uses slot 2 * 3 + 2 = 8. Zero can mean "not made
        // yet" because real indexes start at firstCellXf. The reference stays valid across add(),
        // which does not touch xfIndex.
        int& known = xfIndex[format * 3 + (numberFormat == numberInt ? 1 : numberFormat == numberFloat ? 2 : 0)];
        if (known == 0)
            known = add(formats.at(format), numberFormat);
        return known;
    }

    // Checked once after all sheets, since XFs and colours are only added while cells are written.
    // The 16 leading XFs count towards the 4000, which leaves 3984 for cells. At the limit of 46
    // own colours the highest index is 55, within the 8 to 63 that the palette record covers.
    bool tooMany() const { return xfs.size() + firstCellXf > 4000 || colours.size() > 56 - firstOwnColour; }

    // Call this only after the last xf() call: an XF added later would have an index in the cells
    // but no record here. The order in which fonts and XFs are written is what gives them their
    // indexes, so it must match the numbers that font() and add() return.
    QByteArray records() const
    {
        Stream out;
        // Fonts 0 to 3 are the defaults; index 4 is never used, so ours count from 5.
        for (int i = 0; i < 4; ++i)
            fontRecord(&out, Font { 200, false, false, 0x7FFF });
        for (const Font& f : fonts)
            fontRecord(&out, f);
        for (int id : { numberInt, numberFloat }) {
            out.begin(rFormat);
            out.u16(id);
            out.text(id == numberInt ? QStringLiteral("0 ") : QStringLiteral("0.00 "), false);
            out.end();
        }
        // Fifteen style XFs take indexes 0 to 14 and the default cell XF takes 15, so the first
        // collected one lands on firstCellXf. Changing this count means changing that constant
        // too.
        for (int i = 0; i < 15; ++i)
            xfRecord(&out, Xf { 0, 0, 0, 2, false, 0, 0 }, true, i == 0 ? 0 : 0xF4);
        xfRecord(&out, Xf { 0, 0, 0, 2, false, 0, 0 }, false, 0);
        for (const Xf& x : xfs)
            xfRecord(&out, x, false, 0xFC);
        // The "Normal" style on XF 0.
        out.begin(rStyle);
        out.u16(0x8000);
        out.u8(0);
        out.u8(0xFF);
        out.end();
        out.begin(rPalette);
        out.u16(56);
        // Writes all 56 entries, for indexes 8 to 63. Entry 9 is white; index 8 and those no cell
        // uses are missing from colourAt and come out black.
        for (int i = 8; i < 64; ++i) {
            const QColor c = i == 9 ? QColor(Qt::white) : colourAt.value(i, QColor(Qt::black));
            out.u8(c.red());
            out.u8(c.green());
            out.u8(c.blue());
            out.u8(0);
        }
        out.end();
        return out.data;
    }

    static const int numberInt = 164;
    static const int numberFloat = 165;

private:
    int add(const ExcelCellFormat& f, int numberFormat)
    {
        Xf x;
        // A QFont sized in pixels reports a point size of -1; such a font is written with 10
        // points. Heights are in twentieths, so 10.5 points become 210.
        const double points = f.font.pointSizeF() > 0 ? f.font.pointSizeF() : 10;
        x.font = font(Font { int(std::lround(points * 20)), f.bold(), f.font.italic(),
            f.textColor.isValid() ? colour(f.textColor) : 0x7FFF });
        x.format = numberFormat;
        x.horizontal = 0;
        // Only wrapping formats pass on their horizontal alignment. The others stay at general,
        // where the reader places numbers to the right and text to the left.
        if (f.wrap) {
            if (f.alignment & Qt::AlignHCenter)
                x.horizontal = 2;
            else if (f.alignment & Qt::AlignRight)
                x.horizontal = 3;
        }
        // Bottom is the default when the format asks for neither centre nor top.
        x.vertical = 2;
        if (f.alignment & Qt::AlignVCenter)
            x.vertical = 1;
        else if (f.alignment & Qt::AlignTop)
            x.vertical = 0;
        x.wrap = f.wrap;
        // Border values other than 1 and 2 are written as no border.
        x.border = f.border == 1 || f.border == 2 ? f.border : 0;
        x.fill = f.hasBackground() ? colour(f.background.color()) : 0;
        xfs.append(x);
        return firstCellXf + xfs.size() - 1;
    }
    // Returns the index of an equal font or appends a new one, so cells that differ in other
    // respects share a font record. The first own font gets 5.
    int font(const Font& f)
    {
        for (int i = 0; i < fonts.size(); ++i) {
            const Font& k = fonts.at(i);
            if (k.height == f.height && k.bold == f.bold && k.italic == f.italic && k.colour == f.colour)
                return i + 5;
        }
        fonts.append(f);
        return fonts.size() - 1 + 5;
    }
    int colour(const QColor& c)
    {
        // The alpha channel is dropped, so colours that differ only in transparency share one
        // palette entry.
        const QRgb rgb = c.rgb() & 0xFFFFFF;
        if (rgb == 0)
            return 8;
        if (rgb == 0xFFFFFF)
            return 9;
        const auto known = colours.constFind(rgb);
        if (known != colours.constEnd())
            return *known;
        // Indexes are handed out in order of first use: the first own colour gets 10, the next 11.
        // colourAt keeps the way back from index to colour for the palette record.
        const int index = firstOwnColour + colours.size();
        colours.insert(rgb, index);
        colourAt.insert(index, c);
        return index;
    }
    static void fontRecord(Stream* out, const Font& f)
    {
        out->begin(rFont);
        out->u16(f.height);
        out->u16((f.italic ? 0x0002 : 0) | (f.bold ? 0x0001 : 0)); // older readers take bold from here
        out->u16(f.colour);
        out->u16(f.bold ? 700 : 400);
        out->u16(0); // escapement
        out->u8(0); // underline
        out->u8(0); // family
        out->u8(0); // character set
        out->u8(0);
        out->text(QStringLiteral("Arial"), true);
        out->end();
    }
    static void xfRecord(Stream* out, const Xf& x, bool style, int used)
    {
        out->begin(rXf);
        out->u16(x.font);
        out->u16(x.format);
        out->u16(style ? 0xFFF5 : 0x0001); // locked; a style XF has no parent
        // The alignment byte has the horizontal value in the low bits, wrapping in bit 3 and the
        // vertical value from bit 4. Wrapped text centred both ways gives 2 + 8 + 16 = 0x1A.
        out->u8(x.horizontal | (x.wrap ? 0x08 : 0) | (x.vertical << 4));
        out->u8(0); // rotation
        out->u8(0); // indent
        out->u8(used);
        const quint32 line = quint32(x.border);
        const quint32 black = x.border ? 8 : 0;
        // Four bits of line style for each of the four sides, then the palette index of the left
        // and right lines. Border 1 gives 0x1111 for the styles and 0x04081111 with black, index
        // 8, in both colour fields.
        out->u32(line | (line << 4) | (line << 8) | (line << 12) | (black << 16) | (black << 23));
        // The colours of the top and bottom lines, with the fill pattern from bit 26: 1 is a solid
        // fill, 0 none.
        out->u32(black | (black << 7) | (quint32(x.fill ? 1 : 0) << 26));
        // A solid fill shows the first of the two colours, so the cell background goes there. 64
        // and 65 are the automatic colours.
        out->u16((x.fill ? x.fill : 64) | (65 << 7));
        out->end();
    }

    // Held by reference, and xfIndex is sized from it once, so the vector must outlive this object
    // and must not grow while it is in use.
    const QVector<ExcelCellFormat>& formats;
    QVector<Font> fonts;
    QVector<Xf> xfs;
    QVector<int> xfIndex; // per format and number format; 0 not made yet
    QHash<QRgb, int> colours;
    QHash<int, QColor> colourAt;
};

// Gives each distinct text one index in order of first appearance. total counts every use, repeats
// included, because the table's header states both numbers: "a", "b", "a" gives total 3 with two
// strings in the list.
class Strings
{
public:
    int index(const QString& s)
    {
        ++total;
        const auto known = indexOf.constFind(s);
        if (known != indexOf.constEnd())
            return *known;
        list.append(s);
        indexOf.insert(s, list.size() - 1);
        return list.size() - 1;
    }
    QStringList list;
    QHash<QString, int> indexOf;
    int total = 0;
};

// Opens a cell record and leaves it open: the caller adds the value, if the record has one, and
// must call end().
void cellHead(Stream* s, quint16 id, int row, int column, int xf)
{
    s->begin(id);
    s->u16(row);
    s->u16(column);
    s->u16(xf);
}

// "=SUM(range)" as tokens: the relative area, then SUM with one argument.
void sumFormula(Stream* s, int r1, int c1, int r2, int c2)
{
    // The byte length of the tokens that follow: 9 for the area and 4 for the function.
    s->u16(13);
    s->u8(0x25);
    s->u16(r1);
    s->u16(r2);
    // The two top bits mark row and column as relative; the column number itself needs only the
    // low 8 bits.
    s->u16(c1 | 0xC000);
    s->u16(c2 | 0xC000);
    s->u8(0x22);
    s->u8(1);
    s->u16(4);
}

bool writeCompoundFile(const QString& path, const QByteArray& workbook)
{
    // Into the file of that name itself: libgsf on its own writes a file beside it and moves that
    // over the name, and a save takes only the file it named the writer.
    const QByteArray local = QFile::encodeName(path);
    // Opening with "wb" empties an existing file at once, so after a return of false the path may
    // hold an empty or partial file.
    FILE* out = std::fopen(local.constData(), "wb");
    if (!out) {
        qWarning() << "xls: cannot open" << path << std::strerror(errno);
        return false;
    }
    // TRUE leaves the FILE open when libgsf closes its output, so the fclose at the end belongs to
    // this function on every path.
    GsfOutput* file = gsf_output_stdio_new_FILE(local.constData(), out, TRUE);
    if (!file) {
        std::fclose(out);
        return false;
    }
    GsfOutfile* ole = gsf_outfile_msole_new(file);
    bool ok = ole != nullptr;
    if (ok) {
        GsfOutput* stream = gsf_outfile_new_child(ole, "Workbook", FALSE);
        ok = stream
            && gsf_output_write(stream, size_t(workbook.size()), reinterpret_cast<const guint8*>(workbook.constData()));
        if (stream) {
            // The close comes before "&& ok" so that it runs after a failed write as well; the
            // same holds for the closes below.
            ok = gsf_output_close(stream) && ok;
            g_object_unref(stream);
        }
        ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
        g_object_unref(ole);
    }
    // Closing the container may already have closed the output beneath it, and then it is not
    // closed a second time.
    if (!gsf_output_is_closed(file))
        ok = gsf_output_close(file) && ok;
    g_object_unref(file);
    // What the system refused only at the end (a full disk) shows here.
    return std::fclose(out) == 0 && ok;
}

} // namespace

XlsWriter::XlsWriter(const QString& name)
    : XlsxWriter(name, 65536, 256)
{ }

XlsWriter::~XlsWriter()
{
    // The base would render this workbook through its own format once this part is gone.
    if (!fileName.isEmpty() && changed)
        save(fileName);
    // Cleared even if save() failed, so the base destructor finds nothing left to write.
    changed = false;
}

// Renders the sheets into separate buffers first, because writing their cells is what fills styles
// and strings, whose tables must stand before the sheets in the stream. The globals follow, then
// the sheet offsets are patched in and all is joined. Every refusal in here comes before the file
// is opened, so it leaves the target untouched.
bool XlsWriter::render(const QString& path) const
{
    Styles styles(formats);
    Strings strings;
    QVector<QByteArray> bodies;
    for (const Sheet& s : sheets) {
        Stream b;
        b.begin(rBof);
        b.u16(0x0600);
        b.u16(0x0010);
        b.u16(0x0DBB);
        b.u16(0x07CC);
        b.u32(0);
        b.u32(0x06);
        b.end();
        const PageMargins& m = s.margins;
        const double margins[4] = { m.left, m.right, m.top, m.bottom };
        const quint16 marginIds[4] = { rLeftMargin, rRightMargin, rTopMargin, rBottomMargin };
        // With all four margins zero no margin record is written and the reader uses its own; if
        // one is set, all four are written.
        const bool anyMargin = std::fabs(m.left) > 1e-12 || std::fabs(m.top) > 1e-12 || std::fabs(m.right) > 1e-12
            || std::fabs(m.bottom) > 1e-12;
        for (int i = 0; anyMargin && i < 4; ++i) {
            b.begin(marginIds[i]);
            b.f64(margins[i]);
            b.end();
        }
        b.begin(rSetup);
        b.u16(s.paperCode);
        b.u16(100); // scale
        b.u16(1); // first page number
        b.u16(1);
        b.u16(1);
        b.u16((s.portrait ? 0x0002 : 0) | (s.paperCode == 0 ? 0x0004 : 0));
        b.u16(600);
        b.u16(600);
        b.f64(0.3);
        b.f64(0.3);
        b.u16(1);
        b.end();
        // One record per column, with the same first and last column. A width of 10.5 characters
        // is written as 2688.
        for (auto w = s.widths.cbegin(); w != s.widths.cend(); ++w) {
            b.begin(rColInfo);
            b.u16(w.key());
            b.u16(w.key());
            // Widths in 1/256 of a character, clamped to the 16-bit field.
            b.u16(int(qBound(0.0, w.value() * 256, 65535.0)));
            b.u16(15);
            b.u16(0);
            b.u16(0);
            b.end();
        }
        // Starting at -1 makes a sheet without cells come out with zero rows and columns, as the
        // record holds one past the last index.
        int lastRow = -1;
        int lastColumn = -1;
        for (auto c = s.cells.cbegin(); c != s.cells.cend(); ++c) {
            lastRow = qMax(lastRow, c.key().first);
            lastColumn = qMax(lastColumn, c.key().second);
        }
        b.begin(rDimensions);
        b.u32(0);
        b.u32(quint32(lastRow + 1));
        b.u16(0);
        b.u16(lastColumn + 1);
        b.u16(0);
        b.end();
        // The cells a merge covers carry its format, so its borders show on every side.
        QMap<QPair<int, int>, const Merge*> covered;
        for (const Merge& mg : s.merges)
            for (int r = mg.row; r < mg.row + mg.rows; ++r)
                for (int col = mg.column; col < mg.column + mg.columns; ++col)
                    if ((r != mg.row || col != mg.column) && !s.cells.contains(qMakePair(r, col)))
                        covered.insert(qMakePair(r, col), &mg);
        // Walks the covered cells in step with the real ones, so that blanks and cells come out in
        // one ascending order by row, then column. This relies on s.cells being iterated in key
        // order, as the QMap is. Styles are requested here too, so the blanks must be written
        // before styles.records() is called.
        auto cover = covered.cbegin();
        auto blanksBefore = [&](const QPair<int, int>& key) {
            for (; cover != covered.cend() && cover.key() < key; ++cover) {
                cellHead(&b, rBlank, cover.key().first, cover.key().second, styles.xf(cover.value()->format, 0));
                b.end();
            }
        };
        for (auto c = s.cells.cbegin(); c != s.cells.cend(); ++c) {
            blanksBefore(c.key());
            const int row = c.key().first;
            const int col = c.key().second;
            const QVariant& v = c.value().value;
            const int f = c.value().format;
            int r1, c1, r2, c2;
            const ValueType type = valueType(v);
            if (type != WholeValue && type != DecimalValue) {
                // Booleans and dates are written as their text: the format's cells here are
                // numbers and labels only.
                const QString text = v.toString();
                if (plainSum(text, &r1, &c1, &r2, &c2)) {
                    cellHead(&b, rFormula, row, col, styles.xf(f, Styles::numberFloat));
                    // The formula's stored result, computed here so that a reader which does not
                    // recalculate still has a value to show.
                    b.f64(rangeSum(s, r1, c1, r2, c2));
                    b.u16(0x0001); // always calculate
                    b.u32(0);
                    sumFormula(&b, r1, c1, r2, c2);
                } else if (text.isEmpty()) {
                    cellHead(&b, rBlank, row, col, styles.xf(f, 0));
                } else {
                    cellHead(&b, rLabelSst, row, col, styles.xf(f, 0));
                    // Text is cut to 32767 characters, the most a cell may hold, before it is
                    // looked up, so longer texts with the same beginning share one entry.
                    b.u32(quint32(strings.index(text.left(32767))));
                }
            } else {
                const double d = v.toDouble();
                // The format has no number cell for infinity or NaN, so one such value makes the
                // whole rendering fail.
                if (!std::isfinite(d)) {
                    qWarning() << "xls: cell refused:" << s.name << row << col;
                    return false;
                }
                cellHead(
                    &b, rNumber, row, col, styles.xf(f, type == WholeValue ? Styles::numberInt : Styles::numberFloat));
                b.f64(d);
            }
            b.end();
        }
        // A key in row maxRows sorts after every cell of the sheet, so this writes the covered
        // cells left after the last real one.
        blanksBefore(qMakePair(maxRows, 0));
        b.begin(rWindow2);
        // bodies is empty only while the first sheet is rendered, so that sheet alone gets the
        // extra bits 0x0600.
        b.u16(bodies.isEmpty() ? 0x06B6 : 0x00B6);
        b.u16(0);
        b.u16(0);
        b.u32(64);
        b.u16(0);
        b.u16(0);
        b.u32(0);
        b.end();
        // Splits the list to stay within the record limit: 1026 ranges of 8 bytes and the count
        // make 8210 bytes. 2000 merges give records of 1026 and 974.
        for (int i = 0; i < s.merges.size(); i += 1026) {
            const int n = qMin(1026, s.merges.size() - i);
            b.begin(rMergedCells);
            b.u16(n);
            for (int k = i; k < i + n; ++k) {
                const Merge& mg = s.merges.at(k);
                b.u16(mg.row);
                // Ends are inclusive: a merge at row 3 with two rows is written as 3 and 4.
                b.u16(mg.row + mg.rows - 1);
                b.u16(mg.column);
                b.u16(mg.column + mg.columns - 1);
            }
            b.end();
        }
        b.begin(rEof);
        b.end();
        bodies.append(b.data);
    }
    if (styles.tooMany()) {
        qWarning() << "xls: too many formats";
        return false;
    }

    Stream g;
    g.begin(rBof);
    g.u16(0x0600);
    g.u16(0x0005);
    g.u16(0x0DBB);
    g.u16(0x07CC);
    g.u32(0);
    g.u32(0x06);
    g.end();
    g.begin(rCodepage);
    g.u16(1200);
    g.end();
    g.begin(rWindow1);
    g.u16(0);
    g.u16(0);
    g.u16(0x3000);
    g.u16(0x1E00);
    g.u16(0x0038);
    g.u16(0);
    g.u16(0);
    g.u16(1);
    g.u16(0x0258);
    g.end();
    // All sheets have been rendered by now, so the tables are complete.
    g.data.append(styles.records());
    QVector<int> offsetAt;
    for (const Sheet& s : sheets) {
        g.begin(rBoundSheet);
        // The offset field comes first in the record body, so its place is the buffer size right
        // after begin(). The zero written there is replaced below.
        offsetAt.append(g.data.size());
        g.u32(0);
        g.u8(0);
        g.u8(0);
        g.text(s.name, true);
        g.end();
    }
    g.data.append(sstRecords(strings.list, strings.total));
    g.begin(rEof);
    g.end();
    // Each sheet's offset in the stream, known once the globals are complete.
    quint32 offset = quint32(g.data.size());
    // The patch overwrites four bytes in place, so the size of the globals stays valid. With
    // globals of 3000 bytes and a first sheet of 500, the sheets start at 3000 and 3500. The
    // bodies must be appended in this same order.
    for (int i = 0; i < bodies.size(); ++i) {
        for (int k = 0; k < 4; ++k)
            g.data[offsetAt.at(i) + k] = char((offset >> (8 * k)) & 0xFF);
        offset += quint32(bodies.at(i).size());
    }
    for (const QByteArray& body : bodies)
        g.data.append(body);
    return writeCompoundFile(path, g.data);
}
