#include "importhelpers.h"

#include "core/lumohelpers.h"

#include <QDateTime>
#include <climits>

int dorabReglementJahr(int version)
{
    if (version < 8)
        return 2006;
    if (version > 16)
        return 2022;
    static const int years[] = { 2008, 2011, 2012, 2012, 2014, 2016, 2017, 2020, 2021 };
    return years[version - 8];
}

int punkte16(const QByteArray& text)
{
    const int punkte = punkteFromText(text.constData());
    return (punkte < 0 || punkte > 0xFFFF) ? -1 : punkte;
}

int dayAtNoon(const QDate& date)
{
    if (!date.isValid())
        return 0;
    const qint64 t = QDateTime(date, QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    return (t < INT_MIN || t > INT_MAX) ? 0 : int(t);
}
