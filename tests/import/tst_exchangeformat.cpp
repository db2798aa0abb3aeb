/*
 * Checks the compressed form of the exchange file, a four-byte big-endian length followed by a
 * zlib stream, and the helpers that read and write it. Containers are built by hand with zlib, so
 * the stated length can differ from the real one, which the code under test would not produce
 * itself. The same bytes go through the in-memory function and through XmlImport, and directory
 * listings show whether a reader left or touched files beside its input. Further tests cover
 * targets that must survive a failed conversion and the cleaning of quotes in names.
 */
#include "core/lumoprompt.h"
#include "import/exchangeformat.h"
#include "import/xmlimport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <zlib.h>

namespace {

// Each cast to char keeps the lowest eight bits of the shifted value: 4400 is 0x1130 and gives the
// bytes 00 00 11 30.
QByteArray bigEndian(quint32 n)
{
    QByteArray b(4, 0);
    b[0] = char(n >> 24);
    b[1] = char(n >> 16);
    b[2] = char(n >> 8);
    b[3] = char(n);
    return b;
}

// A container whose head states `stated` bytes for a zlib stream of `payload`.
QByteArray container(quint32 stated, const QByteArray& payload)
{
    // compressBound gives the worst-case size. compress2 then sets len to the bytes really
    // written, and without the truncate below the stream would end in stray zeros.
    QByteArray z(int(compressBound(uLong(payload.size()))), 0);
    uLongf len = uLongf(z.size());
    compress2(reinterpret_cast<Bytef*>(z.data()), &len, reinterpret_cast<const Bytef*>(payload.constData()),
        uLong(payload.size()), 9);
    z.truncate(int(len));
    return bigEndian(stated) + z;
}

// True only if every byte was accepted. The file is closed on return, so the next reader sees the
// full contents.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// The marker keeps a file that cannot be opened apart from an empty one in the comparisons.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

const char* const kDocument = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Meldung>\n<Version>20030602</Version>\n"
                              "</Meldung>\n";

} // namespace

class TestExchangeFormat : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        LumoPrompt::instance().setTestMode(true);
        LumoPrompt::instance().clearShown();
    }

    void containerRoundTrip()
    {
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("a.xml"));
        const QString packed = dir.filePath(QStringLiteral("a.xqz"));
        const QString back = dir.filePath(QStringLiteral("b.xml"));
        // Fifty documents in a row are not valid XML, which does not matter here because the
        // conversion works on plain bytes. At 88 bytes each, the head has to state 4400.
        const QByteArray doc = QByteArray(kDocument).repeated(50);
        QVERIFY(writeFile(plain, doc));
        QVERIFY(compressFile(plain, packed));
        const QByteArray bytes = readFile(packed);
        // Length big-endian, then a zlib stream made at level 9.
        QCOMPARE(bytes.left(4), bigEndian(quint32(doc.size())));
        QCOMPARE(bytes.mid(4, 2), QByteArray("\x78\xda"));
        QVERIFY(uncompressFile(packed, back));
        QCOMPARE(readFile(back), doc);
    }

    void hostileContainers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("head only") << bigEndian(10);
        QTest::newRow("document of 0 bytes") << container(0, QByteArray());
        // The claim lies 4096 below 2 to the power of 31, so it still fits a signed int, while the
        // stream holds only 88 bytes.
        QTest::newRow("claims 2 GiB") << container(0x7FFFF000u, QByteArray(kDocument));
        QTest::newRow("bomb: 32 MB of zeros claimed as 1 KB") << container(1024, QByteArray(32 * 1024 * 1024, 0));
        QTest::newRow("longer than stated") << container(10, QByteArray(kDocument));
        // The 20 bytes kept are the 4 of the head and the first 16 of the stream.
        QTest::newRow("stream cut") << container(90, QByteArray(kDocument)).left(20);
        // The stated 90 is close to the real 88 bytes, but the data begins with XML text where a
        // zlib header belongs.
        QTest::newRow("no zlib stream") << bigEndian(90) + QByteArray(kDocument);
    }

    void hostileContainers()
    {
        QFETCH(QByteArray, bytes);
        // Starts non-empty, so the check below proves that a failure clears the output.
        QByteArray doc("x");
        QString why;
        QVERIFY(!uncompressDocument(bytes, doc, &why));
        QVERIFY(doc.isEmpty());
        QVERIFY(!why.isEmpty());

        // The reader refuses the file and writes nothing beside it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.XQZ"));
        QVERIFY(writeFile(path, bytes));
        {
            // The inner scope ends the importer's life: the first listing catches files present
            // while it exists, the second any that its destructor would leave.
            XmlImport imp(path);
            QVERIFY(imp.document.isNull());
            QVERIFY(imp.errorText.contains(QStringLiteral("nicht das erwartete Datenformat")));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("m.XQZ") });
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("m.XQZ") });
    }

    void compressedInputLeavesNeighboursAlone()
    {
        // x.xml beside x.xqz is the user's file: read and removed by nobody.
        QTemporaryDir dir;
        const QString packed = dir.filePath(QStringLiteral("x.xqz"));
        const QString neighbour = dir.filePath(QStringLiteral("x.xml"));
        QVERIFY(writeFile(packed, container(quint32(strlen(kDocument)), QByteArray(kDocument))));
        // This text is not XML, so a reader that picked it up by mistake would not produce a
        // document.
        QVERIFY(writeFile(neighbour, "the user's own file"));
        {
            XmlImport imp(packed);
            QVERIFY(!imp.document.isNull());
            QCOMPARE(imp.errorText, QString());
        }
        QCOMPARE(readFile(neighbour), QByteArray("the user's own file"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    void failedUncompressKeepsTarget()
    {
        QTemporaryDir dir;
        const QString bad = dir.filePath(QStringLiteral("bad.xqz"));
        const QString target = dir.filePath(QStringLiteral("t.xml"));
        // The refused container must fail before the target is replaced; the same holds for the
        // missing source further down.
        QVERIFY(writeFile(bad, container(0x7FFFF000u, "x")));
        QVERIFY(writeFile(target, "old"));
        QVERIFY(!uncompressFile(bad, target));
        QCOMPARE(readFile(target), QByteArray("old"));
        QVERIFY(!compressFile(dir.filePath(QStringLiteral("missing")), target));
        QCOMPARE(readFile(target), QByteArray("old"));
    }

    void stripQuotes_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("quotes") << QStringLiteral("RV \"Adler\" Süd") << QStringLiteral("RV Adler Süd");
        // The outer apostrophes vanish and the inner one leaves a blank, as if each quote became a
        // blank and the white space was then trimmed and collapsed.
        QTest::newRow("apostrophes") << QStringLiteral("'O'Neil'") << QStringLiteral("O Neil");
        QTest::newRow("white space") << QStringLiteral("  a \t\n b  ") << QStringLiteral("a b");
        QTest::newRow("empty") << QString() << QString();
    }

    void stripQuotes()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        // The function changes its argument and returns a reference to it. The leading colons are
        // needed because this test slot has the same name and would hide it.
        QString& same = ::stripQuotes(in);
        QCOMPARE(&same, &in);
        QCOMPARE(in, out);
    }
};

QTEST_MAIN(TestExchangeFormat)
#include "tst_exchangeformat.moc"
