#ifndef XLSXTEMPLATEXML_H
#define XLSXTEMPLATEXML_H

#include <QString>
#include <QVector>
#include <QXmlStreamReader>
#include <functional>

// Text helpers for editing the XML parts of a workbook in place: tags are changed as text so that
// everything the program does not touch stays as the file had it.
class XlsxTemplateXml
{
public:
    // Replaces the text from start to end (an insertion when they are equal).
    struct Edit
    {
        int start;
        int end;
        QString text;
    };
    // The text with the edits made; edits at one offset keep their order. Null when an edit lies
    // outside the text, ends before it starts or overlaps another: nothing is guessed.
    static QString edited(const QString& text, QVector<Edit> edits);

    // Where a start or end element, or text, lies in the XML.
    struct Token
    {
        QXmlStreamReader::TokenType type;
        int depth; // the element's, 1 for the root; text has its element's
        int start; // of the element's start tag
        int openEnd; // after the start tag
        int closeStart; // end elements: of the end tag; openEnd when the start tag closed the element
        int end; // after the token
        bool selfClosing() const { return closeStart == openEnd; }
    };
    // Reads the XML through the reader (so its limits hold) and shows visit every start element,
    // end element and text. False when the XML is not well-formed, declares a document type, or
    // visit returns false.
    static bool walk(const QString& xml, const std::function<bool(const QXmlStreamReader&, const Token&)>& visit);

    // True when the XML reads to its end without an error and without a document type.
    static bool wellFormed(const QByteArray& xml);

    // True when the XML has a document type declaration (where entities would be declared).
    static bool declaresDocumentType(const QByteArray& xml);

    // Escaped for element content; characters XML cannot carry become the format's _xHHHH_.
    static QString text(const QString& value);
    // Escaped for a double-quoted attribute value.
    static QString attribute(const QString& value);

    // The value of an attribute of a raw start tag ("<c r=\"A1\" s=\"3\">"); null when absent.
    static QString attributeOf(const QString& tag, const QString& name);
    // Sets or adds an attribute of a raw start tag; an empty tag or one that is not a tag stays.
    static void setAttribute(QString& tag, const QString& name, const QString& value);
    static void removeAttribute(QString& tag, const QString& name);
    // "<row r=\"3\"/>" becomes "<row r=\"3\">"; other tags stay.
    static void openTag(QString& tag);

    // Where the tag ends at offset began (the reader's offset after a start or end tag).
    static int tagStart(const QString& xml, qint64 offset);

    // "A1" to "XFD1048576", 0-based; false for anything else (lower case, leading zeros, "A0").
    static bool parseCellRef(const QStringRef& ref, int* row, int* column);
    static QString cellRef(int row, int column);
    static QString columnName(int column);

    static const int maxRows = 1048576;
    static const int maxColumns = 16384;

private:
    // Start and end (past the closing quote) of an attribute in a tag; false when absent.
    static bool findAttribute(
        const QString& tag, const QString& name, int* start, int* end, int* valueStart, int* valueEnd);
};

#endif
