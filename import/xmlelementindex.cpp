#include "xmlelementindex.h"

XmlElementIndex::XmlElementIndex(const QDomDocument& document, int expectedElements)
{
    // Entry 0 is the document; the children of an entry are appended together, after their parent,
    // and the entries themselves are the list of nodes still to walk. Built without recursion: a
    // hostile file may nest deeper than the stack allows.
    QVector<int> parents;
    // A file's elements run to the hundred thousands: grown step by step, the entries would be
    // copied over and over into ever new memory.
    if (expectedElements > 0) {
        entries.reserve(expectedElements + 1);
        parents.reserve(expectedElements + 1);
    }
    entries.append(Entry { QDomElement(), -1, -1, -1, 0 });
    parents.append(-1);
    for (int parent = 0; parent < entries.size(); ++parent) {
        const QDomNode node = parent == 0 ? QDomNode(document) : QDomNode(entries.at(parent).element);
        int previous = -1;
        for (QDomNode n = node.firstChild(); !n.isNull(); n = n.nextSibling()) {
            // Only elements are searched, and only below elements.
            if (!n.isElement())
                continue;
            const QString name = n.nodeName();
            auto known = tags.constFind(name);
            const int tag = known != tags.constEnd() ? *known : tags.size();
            if (known == tags.constEnd())
                tags.insert(name, tag);
            const int id = entries.size();
            entries.append(Entry { n.toElement(), tag, -1, -1, 0 });
            parents.append(parent);
            if (previous < 0)
                entries[parent].firstChild = id;
            else
                entries[previous].nextSibling = id;
            previous = id;
        }
    }
    // Children come after their parents: one pass from the end hands every tag upwards.
    for (int i = entries.size() - 1; i > 0; --i)
        entries[parents.at(i)].below |= bit(entries.at(i).tag) | entries.at(i).below;
}

int XmlElementIndex::tagId(const QString& tag) const
{
    return tags.value(tag, -1);
}

int XmlElementIndex::search(int tag, int node, int depth, int maxDepth) const
{
    if (node < 0 || depth > maxDepth || !(entries.at(node).below & bit(tag)))
        return -1;
    for (int c = entries.at(node).firstChild; c >= 0; c = entries.at(c).nextSibling) {
        if (entries.at(c).tag == tag)
            return c;
    }
    for (int c = entries.at(node).firstChild; c >= 0; c = entries.at(c).nextSibling) {
        const int found = search(tag, c, depth + 1, maxDepth);
        if (found >= 0)
            return found;
    }
    return -1;
}

int XmlElementIndex::child(int node, const QString& tag) const
{
    const int first = entries.at(node).firstChild;
    if (tag.isEmpty() || first < 0 || entries.at(first).tag == tagId(tag))
        return first;
    return sibling(first, tag);
}

int XmlElementIndex::sibling(int node, const QString& tag) const
{
    const int wanted = tag.isEmpty() ? -1 : tagId(tag);
    if (!tag.isEmpty() && wanted < 0)
        return -1;
    for (int c = entries.at(node).nextSibling; c >= 0; c = entries.at(c).nextSibling) {
        if (wanted < 0 || entries.at(c).tag == wanted)
            return c;
    }
    return -1;
}

QDomElement XmlElementIndex::Element::element() const
{
    return isNull() ? QDomElement() : owner->entries.at(node).element;
}

QString XmlElementIndex::Element::text() const
{
    if (isNull())
        return QString();
    const QDomElement& element = owner->entries.at(node).element;
    // Nearly every element read holds one text (or CDATA section): its value is the element's text,
    // handed on shared instead of being copied into a new string.
    const QDomNode first = element.firstChild();
    if (first.isText() && first.nextSibling().isNull())
        return first.nodeValue();
    return element.text();
}

QString XmlElementIndex::Element::tagName() const
{
    return isNull() ? QString() : owner->entries.at(node).element.tagName();
}

bool XmlElementIndex::Element::hasAttribute(const QString& name) const
{
    return !isNull() && owner->entries.at(node).element.hasAttribute(name);
}

QString XmlElementIndex::Element::attribute(const QString& name) const
{
    return isNull() ? QString() : owner->entries.at(node).element.attribute(name);
}

XmlElementIndex::Element XmlElementIndex::Element::firstChildElement(const QString& tag) const
{
    return isNull() ? Element() : Element(owner, owner->child(node, tag));
}

XmlElementIndex::Element XmlElementIndex::Element::nextSiblingElement(const QString& tag) const
{
    return isNull() ? Element() : Element(owner, owner->sibling(node, tag));
}

XmlElementIndex::Element XmlElementIndex::Element::find(const QString& tag, int maxDepth) const
{
    if (isNull())
        return Element();
    const int id = owner->tagId(tag);
    return Element(owner, id < 0 ? -1 : owner->search(id, node, 0, maxDepth));
}
