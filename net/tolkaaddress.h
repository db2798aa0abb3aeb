#ifndef TOLKAADDRESS_H
#define TOLKAADDRESS_H

#include <QMetaType>
#include <QtGlobal>

// Application kinds of the scoring network; the values travel in the high nibble of an address byte.
enum AppKind {
    NetMon = 0,
    Chief = 1,
    Jury = 2,
    Zevid = 3,
    Anzeige = 4,
    InfoTerm = 5,
    Ausbilder = 6,
    TrainingsZeiten = 7,
    Timekeeper = 8
};

// The address of one application: kind, area (floor 1..15, 0 for the office) and id (0 = none/any).
class TolkaAddress
{
public:
    qint32 kind = NetMon;
    quint8 area = 0;
    quint8 id = 0;

    TolkaAddress() = default;
    TolkaAddress(int k, int a, int i)
        : kind(k)
        , area(quint8(a))
        , id(quint8(i))
    { }

    bool operator==(const TolkaAddress& o) const { return kind == o.kind && area == o.area && id == o.id; }
    bool operator!=(const TolkaAddress& o) const { return !(*this == o); }

    // Wire form: kind in the high nibble, area in the low nibble, then the id byte.
    quint8 addressByte() const { return quint8(((kind & 15) << 4) | (area & 15)); }
    static TolkaAddress fromWire(quint8 addressByte, quint8 id)
    {
        return TolkaAddress(addressByte >> 4, addressByte & 15, id);
    }
    // Key of the per-peer statistics: address byte * 256 + id.
    quint32 statisticKey() const { return quint32(addressByte()) * 256u + id; }
};

Q_DECLARE_METATYPE(TolkaAddress)

const char* appKindName(int kind);
// The kind name, or "<kind>_<id>" for Jury and TrainingsZeiten; that form lives in a static buffer
// that the next such call overwrites.
const char* addressName(const TolkaAddress& address);

#endif // TOLKAADDRESS_H
