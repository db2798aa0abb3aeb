#ifndef XMLELEMENTINDEX_H
#define XMLELEMENTINDEX_H

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QString>
#include <QVector>

// One element of XmlElementIndex.
struct XmlElementIndexEntry
{
    QDomElement element;
    int tag;
    int firstChild;
    int nextSibling;
    // One bit per tag found anywhere below; tags past the 63rd share the last bit.
    quint64 below;
};
// An element is a pointer to the document's node: the entries move in memory as a whole when the
// vector grows, instead of each being copied with its reference count.
Q_DECLARE_TYPEINFO(XmlElementIndexEntry, Q_MOVABLE_TYPE);

// The elements of a parsed document once more, as a tree of numbers that knows, for every element,
// the tags below it. A search by tag compares numbers and skips every subtree without that tag,
// with the results of the same search over the document's nodes. Element offers the few calls of
// QDomElement that the readers make. The document must not change while the index is in use.
class XmlElementIndex
{
public:
    class Element
    {
    public:
        Element() = default;

        bool isNull() const { return !owner || node < 0; }
        // The document's own element; null for the document node and a null element.
        QDomElement element() const;
        QString text() const;
        QString tagName() const;
        bool hasAttribute(const QString& name) const;
        QString attribute(const QString& name) const;
        // Among the direct children (siblings); any tag when empty.
        Element firstChildElement(const QString& tag = QString()) const;
        Element nextSiblingElement(const QString& tag = QString()) const;
        // The first element of that tag among the children, else the first found in each child's
        // subtree in turn, looking at most maxDepth levels below the children; null when none.
        Element find(const QString& tag, int maxDepth) const;

    private:
        friend class XmlElementIndex;
        Element(const XmlElementIndex* owner, int node)
            : owner(owner)
            , node(node)
        { }

        const XmlElementIndex* owner = nullptr;
        int node = -1;
    };

    // expectedElements, when known, makes room for that many elements at once.
    explicit XmlElementIndex(const QDomDocument& document, int expectedElements = 0);

    // The document node: its children are the root elements.
    Element document() const { return Element(this, 0); }

private:
    using Entry = XmlElementIndexEntry;

    // -1 when no element of the document has the tag.
    int tagId(const QString& tag) const;
    int search(int tag, int node, int depth, int maxDepth) const;
    int child(int node, const QString& tag) const;
    int sibling(int node, const QString& tag) const;
    static quint64 bit(int tag) { return quint64(1) << (tag < 63 ? tag : 63); }

    QVector<Entry> entries;
    QHash<QString, int> tags;
};

#endif
