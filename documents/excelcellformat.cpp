/*
 * Lets cell formats serve as hash keys, so that formats a workbook shows alike count as one.
 * Equality and hash share the colour helpers and must stay in step: whatever the hash takes in,
 * equality must compare too.
 */
#include "excelcellformat.h"

#include <QHashFunctions>

namespace {

// Colours count by their red, green and blue only; an unused colour is 0 and never compared.
quint32 rgbOf(const QColor& c)
{
    return c.rgb() & 0xFFFFFFu;
}

quint32 backgroundOf(const ExcelCellFormat& f)
{
    return f.hasBackground() ? rgbOf(f.background.color()) : 0;
}

quint32 textColourOf(const ExcelCellFormat& f)
{
    return f.textColor.isValid() ? rgbOf(f.textColor) : 0;
}

} // namespace

bool ExcelCellFormat::operator==(const ExcelCellFormat& o) const
{
    // Whether a colour is used is compared separately, because black and an unused colour both
    // give 0.
    if (alignment != o.alignment || border != o.border || wrap != o.wrap || hasBackground() != o.hasBackground()
        || textColor.isValid() != o.textColor.isValid() || backgroundOf(*this) != backgroundOf(o)
        || textColourOf(*this) != textColourOf(o))
        return false;
    // Formats copied from one another mostly share their font.
    if (font.isCopyOf(o.font))
        return true;
    return bold() == o.bold() && font.italic() == o.font.italic() && font.pointSizeF() == o.font.pointSizeF()
        && font.family() == o.font.family();
}

uint qHash(const ExcelCellFormat& f, uint seed)
{
    auto combine = [](uint h, const auto& value) { return h ^ (qHash(value) + 0x9e3779b9u + (h << 6) + (h >> 2)); };
    // Italic is compared but not hashed; formats differing only there share a hash and operator==
    // separates them.
    seed = combine(seed, f.alignment);
    // Wrap and bold fill the two low bits below the border: border 2, wrapped, not bold gives 10.
    seed = combine(seed, f.border * 4 + (f.wrap ? 2 : 0) + (f.bold() ? 1 : 0));
    seed = combine(seed, f.font.pointSizeF());
    seed = combine(seed, backgroundOf(f) * 2 + (f.hasBackground() ? 1 : 0));
    seed = combine(seed, textColourOf(f));
    return combine(seed, f.font.family());
}
