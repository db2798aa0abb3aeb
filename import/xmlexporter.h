#ifndef XMLEXPORTER_H
#define XMLEXPORTER_H

#include "meldeexporter.h"

#include <QByteArray>

class QBuffer;
class QIODevice;
class QSaveFile;
struct Starter_t;

// Writes the exchange file, plain (.xml) or compressed (.xqz). The layout is fixed byte for byte
// (other installations and the stylesheet read it), so every line is written by hand and every
// text goes through escaped(). The target is replaced only by a complete file: a plain export
// writes through a save file, a compressed one is built in memory.
class XmlExporter : public MeldeExporter
{
public:
    XmlExporter(const QString& fileName, int count, int contactClubId, bool compressed);
    // Writes into a device the caller opened and keeps (not owned).
    XmlExporter(QIODevice* device, int count, int contactClubId, bool compressed);
    ~XmlExporter() override;

    bool exportStarter(Wertungsbogen& sheet) override;
    bool finish() override;

    static char akLetter(int ak);
    // The text as XML 1.0 can carry it in UTF-8: control characters other than tab and line feed
    // left out, at most 1023 bytes, never ending inside a character.
    static QByteArray toText(const QString& text);
    // toText, escaped for element content or (attribute set) for an attribute value.
    static QByteArray escaped(const QString& text, bool attribute = false);
    // A record's text field, which an older file may hold in Latin-1.
    static QByteArray escapedField(const char* field, int size, bool attribute = false);

private:
    void writeHead();
    void writeHeader(Wertungsbogen& sheet);
    void writeSportler(Wertungsbogen& sheet);
    void writeWertungsblatt(Wertungsbogen& sheet);
    void put(const QByteArray& bytes);
    void element(int tabs, const char* tag, const QByteArray& value);
    void startTag(int tabs, const char* tag, const QByteArray& attributes = QByteArray());
    void endTag(int tabs, const char* tag);
    // An empty element; end is " />", "  />" or "/>" as the element's line form wants.
    void emptyElement(int tabs, const char* tag, const QByteArray& attributes, const char* end = " />");
    bool fail(const QString& reason);

    QSaveFile* file = nullptr;
    QBuffer* memory = nullptr;
    QIODevice* device = nullptr;
    QIODevice* out = nullptr;
    bool compressed;
    bool headerPending = true;
    bool finished = false;
    bool failed = false;
};

#endif
