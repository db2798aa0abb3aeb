// The element index of the exchange reader: every search through it finds the very element the
// search over the document's own nodes finds, from every starting element, for every tag.
#include "import/xmlelementindex.h"
#include "import/xmlimport.h"

#include <QDomDocument>
#include <QtTest>
#include <functional>

namespace {

using Element = XmlElementIndex::Element;

// The reader's depth limit.
const int kMaxDepth = 32;

// A document with everything a search must get right: the same tag on several levels and in
// several branches, more tags than the index has bits, a chain deeper than the search looks,
// and nodes that are no elements (text, comments, CDATA, processing instructions).
QByteArray hardDocument(QStringList& tags)
{
    for (int i = 0; i < 70; ++i)
        tags << QStringLiteral("T%1").arg(i);
    tags << QStringLiteral("Deep") << QStringLiteral("Absent");

    quint32 seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(range));
    };
    QByteArray xml = "<?xml version=\"1.0\"?>\n<?xml-stylesheet href=\"x\"?>\n<!-- head -->\n<T0>text";
    int elements = 0;
    std::function<void(int)> branch = [&](int depth) {
        const int children = depth > 5 ? 0 : next(5);
        for (int i = 0; i < children && elements < 400; ++i) {
            // Few tags near the top, so that they repeat below; all of them further down.
            const QByteArray tag = "T" + QByteArray::number(next(depth < 2 ? 4 : 70));
            ++elements;
            xml += "<" + tag + ">";
            if (next(4) == 0)
                xml += "<!-- c --><![CDATA[<T1/>]]>";
            branch(depth + 1);
            xml += "t</" + tag + ">";
        }
    };
    branch(0);
    // 40 levels of T1 with Deep at the bottom.
    for (int i = 0; i < 40; ++i)
        xml += "<T1>";
    xml += "<Deep/>";
    for (int i = 0; i < 40; ++i)
        xml += "</T1>";
    branch(0);
    xml += "</T0>\n";
    return xml;
}

} // namespace

class TestXmlElementIndex : public QObject
{
    Q_OBJECT

private:
    QStringList tags;
    int starts = 0;

    // Walks the document and the index side by side and asks every question at every element.
    void compare(const QDomNode& node, const Element& indexed)
    {
        ++starts;
        for (const QString& tag : qAsConst(tags)) {
            const QDomElement expected = XmlImport::findElement(tag, node);
            const QDomElement found = indexed.find(tag, kMaxDepth).element();
            QVERIFY2(found == expected,
                qPrintable(QStringLiteral("%1 below %2 (line %3)").arg(tag, node.nodeName()).arg(node.lineNumber())));
            QVERIFY(indexed.firstChildElement(tag).element() == node.firstChildElement(tag));
        }
        QDomElement child = node.firstChildElement();
        Element indexedChild = indexed.firstChildElement();
        while (!child.isNull()) {
            QVERIFY(indexedChild.element() == child);
            QCOMPARE(indexedChild.tagName(), child.tagName());
            QCOMPARE(indexedChild.text(), child.text());
            QVERIFY(indexedChild.nextSiblingElement(child.tagName()).element()
                == child.nextSiblingElement(child.tagName()));
            compare(child, indexedChild);
            if (QTest::currentTestFailed())
                return;
            child = child.nextSiblingElement();
            indexedChild = indexedChild.nextSiblingElement();
        }
        QVERIFY(indexedChild.isNull());
    }

private slots:
    void searchesFindWhatTheDocumentSearchFinds()
    {
        QDomDocument document;
        QVERIFY(document.setContent(hardDocument(tags)));
        const XmlElementIndex index(document);
        compare(document, index.document());
        QVERIFY2(starts > 200, qPrintable(QString::number(starts)));
        // The deep element lies past the depth limit from the top, within it from halfway down.
        QVERIFY(index.document().find(QStringLiteral("Deep"), kMaxDepth).isNull());
    }

    void nullElementsAnswerNothing()
    {
        QDomDocument document;
        const XmlElementIndex empty(document);
        QVERIFY(empty.document().firstChildElement().isNull());
        QVERIFY(empty.document().find(QStringLiteral("T0"), kMaxDepth).isNull());
        const Element none;
        QVERIFY(none.find(QStringLiteral("T0"), kMaxDepth).isNull());
        QVERIFY(none.text().isNull());
        QVERIFY(none.attribute(QStringLiteral("a")).isNull());
        QVERIFY(!none.hasAttribute(QStringLiteral("a")));
    }
};

QTEST_MAIN(TestXmlElementIndex)
#include "tst_xmlelementindex.moc"
