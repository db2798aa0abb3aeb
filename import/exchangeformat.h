#ifndef EXCHANGEFORMAT_H
#define EXCHANGEFORMAT_H

#include <QByteArray>
#include <QString>

// Helpers shared by the entry importers and the exchange writer.

// The compressed exchange file (.xqz): the plain document's length as 4 bytes big-endian, then
// one zlib stream of the document.
// Largest document a container may claim: 2,000 routine sheets are about 7 MB.
constexpr quint32 MaxExchangeDocumentSize = 64u * 1024u * 1024u;

QByteArray compressDocument(const QByteArray& document);
// Inflates a container in pieces and never beyond the length it states, which must not be above
// MaxExchangeDocumentSize: a forged length or a zip bomb costs no memory. False (with the reason
// in *error) for a container that is short, damaged, empty, or larger than it claims.
bool uncompressDocument(const QByteArray& container, QByteArray& document, QString* error = nullptr);

// File forms of the two above. The target is replaced only when the whole result was written;
// on failure it stays as it was.
bool compressFile(const QString& source, const QString& target);
bool uncompressFile(const QString& source, const QString& target);

// Apostrophes and double quotes become blanks, then the white space is simplified. In place.
QString& stripQuotes(QString& text);

#endif
