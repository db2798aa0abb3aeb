#ifndef XLSRECORDS_H
#define XLSRECORDS_H

#include <QByteArray>
#include <QString>
#include <QVector>

// The records of the workbook stream of a small .xls written by LibreOffice, where the stream lies
// in one piece from its first BOF on, found to make damaged copies of the file. Offsets are file
// offsets; nothing is found unless the walk of the records ends exactly at the stream's size.
struct XlsRecords
{
    explicit XlsRecords(const QByteArray& file);

    bool isValid() const { return !records.isEmpty(); }
    quint16 type(int record) const;
    // The first and the last record of a type, or -1.
    int first(quint16 type) const;
    int last(quint16 type) const;
    // Where the last text of the shared strings starts (its 16-bit length), or -1 unless the
    // texts fill the SST record alone, as in a small workbook.
    int lastSharedString() const;
    // The compound file's root entry, the first of the directory (the header names its sector).
    int rootEntry() const;
    // The records of the n-th sheet (0 the first after the globals), from its BOF to its EOF.
    QVector<int> sheet(int n) const;
    // The file with the record at from moved to just before the record at to (or to the end of
    // the stream for -1). Within one sheet no sheet's offset changes. Empty unless both are
    // records.
    QByteArray moved(int from, int to) const;

    QByteArray file;
    int entry = -1; // the stream's directory entry
    QVector<int> records;
};

// A value's bytes as the file stores them.
template <typename T> QByteArray littleEndian(T value)
{
    QByteArray bytes(int(sizeof value), '\0');
    for (int i = 0; i < int(sizeof value); ++i)
        bytes[i] = char((quint64(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// The file with bytes written over it at offset; empty when they do not fit.
QByteArray overwritten(const QByteArray& file, int offset, const QByteArray& bytes);

// BIFF8 records built to the byte, for workbooks no program writes.
namespace Biff {
QByteArray record(quint16 type, const QByteArray& data = QByteArray());
// kind 0x0005 the globals, 0x0010 a worksheet, 0x0020 a chart.
QByteArray bof(quint16 kind);
QByteArray eof();
QByteArray dimensions(quint32 rows, quint16 columns);
QByteArray number(quint16 row, quint16 column, double value);
// A text of Latin-1 characters.
QByteArray label(quint16 row, quint16 column, const QString& text);
} // namespace Biff

// A sheet of a built workbook: the records after its BOF (its EOF included, unless left out on
// purpose). Its BOUNDSHEET record lists it offsetShift bytes from where its BOF lies.
struct BiffSheet
{
    QString name;
    QByteArray records;
    int offsetShift = 0;
};

// A workbook stream: the globals (code page, fonts, cell formats, a BOUNDSHEET per sheet), then
// each sheet's BOF and records.
QByteArray biffWorkbook(const QVector<BiffSheet>& sheets);

// A compound file holding stream as "Workbook", smaller than 7 MB: of version 3 with sectors of
// 512 bytes, or of version 4 with sectors of 4096. A stream under 4096 bytes lies in the mini
// stream, its k-th 64 bytes in mini sector miniSectors[k] (0, 1, 2 ... when empty); the mini
// sectors it leaves free make a second stream, holding otherStream (zeros where it ends).
QByteArray compoundFile(const QByteArray& stream, const QVector<quint32>& miniSectors = QVector<quint32>(),
    int sectorSize = 512, const QByteArray& otherStream = QByteArray());

#endif
