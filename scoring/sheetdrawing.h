/*
 * Gives the printed sheets short calls for fitted cell text, points and dates, along with the
 * alignment flags to pass to them.
 */
#ifndef SHEETDRAWING_H
#define SHEETDRAWING_H

#include "lumoprint.h"

#include "core/lumohelpers.h"

#include <QDate>
#include <QLocale>
#include <QString>

// The few drawing words the printed sheets share.
namespace SheetDrawing {

constexpr int kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr int kCentre = Qt::AlignCenter;
constexpr int kLeftTop = Qt::AlignLeft | Qt::AlignTop;
constexpr int kRightTop = Qt::AlignRight | Qt::AlignTop;

// No room is passed on, so a text that stays too wide wraps inside r itself.
inline void text(
    QPainter* p, const QRect& r, int flags, const QString& t, int size, bool bold = false, bool underline = false)
{
    LumoPrint::drawCellText(p, r, flags, t, size, bold, underline);
}

inline QString pointsText(int hundredths)
{
    return QString::fromLatin1(punkteToText(hundredths));
}

inline QString localeDate(const QDate& date)
{
    // An invalid date gives an empty text, so its cell stays blank.
    return date.isValid() ? QLocale::system().toString(date, QLocale::ShortFormat) : QString();
}

} // namespace SheetDrawing

#endif // SHEETDRAWING_H
