/*
 * Packs and unpacks the compressed exchange container in memory, and cleans quotes out of names.
 * The file functions wrap the in-memory ones: they read the whole source, convert it, and only
 * then open the target, so a bad source never touches it.
 */
#include "exchangeformat.h"

#include <QFile>
#include <QSaveFile>
#include <zlib.h>

QByteArray compressDocument(const QByteArray& document)
{
    // qCompress itself puts the four length bytes in front of the zlib stream; 9 is its strongest
    // level. An empty document gets the length 0, which uncompressDocument refuses.
    return qCompress(document, 9);
}

bool uncompressDocument(const QByteArray& container, QByteArray& document, QString* error)
{
    // Cleared first and assigned only at the end, so a failed call leaves it empty.
    document.clear();
    auto fail = [error](const char* why) {
        if (error)
            *error = QString::fromLatin1(why);
        return false;
    };
    if (container.size() < 4)
        return fail("container too short");
    const auto* head = reinterpret_cast<const uchar*>(container.constData());
    const quint32 stated = (quint32(head[0]) << 24) | (quint32(head[1]) << 16) | (quint32(head[2]) << 8) | head[3];
    if (stated == 0)
        return fail("empty document");
    if (stated > MaxExchangeDocumentSize)
        return fail("stated length too large");

    z_stream zs = z_stream();
    if (inflateInit(&zs) != Z_OK)
        return fail("zlib init failed");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(container.constData()) + 4);
    zs.avail_in = uInt(container.size() - 4);

    // Room for one byte more than stated, so that a stream going past its length is noticed.
    QByteArray out;
    constexpr int piece = 256 * 1024;
    int ret = Z_OK;
    while (ret == Z_OK) {
        const int have = out.size();
        // With a stated length of 300 the buffer may reach 301 bytes and no more; byte 301 proves
        // the stream too long. Memory grows with the data really produced, not with the stated
        // length.
        const int room = int(qMin<qint64>(piece, qint64(stated) + 1 - have));
        if (room <= 0)
            break;
        out.resize(have + room);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + have);
        zs.avail_out = uInt(room);
        ret = inflate(&zs, Z_NO_FLUSH);
        out.resize(have + room - int(zs.avail_out));
        if (ret == Z_BUF_ERROR && zs.avail_in == 0)
            break;
    }
    inflateEnd(&zs);
    // Tested before the stream's end, because a stream cut off here has not ended and would
    // otherwise be reported as damaged.
    if (quint32(out.size()) > stated)
        return fail("document larger than stated");
    if (ret != Z_STREAM_END)
        return fail("damaged container");
    if (out.isEmpty())
        return fail("empty document");
    document = out;
    return true;
}

namespace {

bool readWhole(const QString& name, QByteArray& data)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    data = f.readAll();
    // A read that breaks off still returns the bytes it got, so the error state decides.
    return f.error() == QFileDevice::NoError;
}

bool writeWhole(const QString& name, const QByteArray& data)
{
    QSaveFile f(name);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A save file renames its temporary file even when the last buffered bytes failed: flush first.
    if (f.write(data) != data.size() || !f.flush()) {
        // After cancelWriting, commit discards the temporary file and the old target remains.
        f.cancelWriting();
        f.commit();
        return false;
    }
    return f.commit();
}

} // namespace

bool compressFile(const QString& source, const QString& target)
{
    QByteArray data;
    return readWhole(source, data) && writeWhole(target, compressDocument(data));
}

bool uncompressFile(const QString& source, const QString& target)
{
    QByteArray data;
    QByteArray document;
    if (!readWhole(source, data) || !uncompressDocument(data, document)) {
        qDebug("uncompressFile: %s not readable", qUtf8Printable(source));
        return false;
    }
    return writeWhole(target, document);
}

QString& stripQuotes(QString& text)
{
    // Blanks instead of plain removal keep words apart: RSV"Nord" becomes RSV Nord.
    text.replace(QLatin1Char('\''), QLatin1Char(' '));
    text.replace(QLatin1Char('"'), QLatin1Char(' '));
    text = text.simplified();
    return text;
}
