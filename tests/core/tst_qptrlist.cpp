// Ownership is what can go wrong with the pointer list: an owning list must free every
// record exactly once, a borrowing one none.
#include "core/qptrlist.h"

#include <QtTest/QtTest>

namespace {

struct Counted
{
    explicit Counted(int v)
        : value(v)
    {
        ++alive;
    }
    ~Counted() { --alive; }
    int value;
    static int alive;
};

int Counted::alive = 0;

QList<int> walk(QPtrList<Counted*>& list)
{
    QList<int> seen;
    for (Counted* c = list.first(); c; c = list.next())
        seen << c->value;
    return seen;
}

} // namespace

class TestQPtrList : public QObject
{
    Q_OBJECT

private slots:
    void init() { Counted::alive = 0; }
    void walkStopsAtEnd();
    void owningListFreesAll();
    void borrowingListFreesNone();
    void removeOutsideChangesNothing();
};

void TestQPtrList::walkStopsAtEnd()
{
    QPtrList<Counted*> list;
    list.setAutoDelete(true);
    QCOMPARE(list.first(), nullptr);
    QCOMPARE(list.next(), nullptr);
    for (int i = 1; i <= 3; ++i)
        list.append(new Counted(i));
    QCOMPARE(walk(list), QList<int>({ 1, 2, 3 }));
    // Past the end it stays at the end, and first() restarts the walk.
    QCOMPARE(list.next(), nullptr);
    QCOMPARE(list.next(), nullptr);
    QCOMPARE(list.first()->value, 1);
    QCOMPARE(list.next()->value, 2);
}

void TestQPtrList::owningListFreesAll()
{
    {
        QPtrList<Counted*> list;
        list.setAutoDelete(true);
        for (int i = 0; i < 5; ++i)
            list.append(new Counted(i));
        QVERIFY(list.remove(0)); // draining from the front
        QCOMPARE(Counted::alive, 4);
        QCOMPARE(list.first()->value, 1);
        list.clear();
        QCOMPARE(Counted::alive, 0);
        QVERIFY(list.isEmpty());
        list.append(new Counted(9));
        list.append(new Counted(10));
    }
    QCOMPARE(Counted::alive, 0); // destruction clears an owning list
}

void TestQPtrList::borrowingListFreesNone()
{
    Counted a(1), b(2);
    {
        QPtrList<Counted*> list;
        list.append(&a);
        list.append(&b);
        QVERIFY(list.remove(1));
        list.clear();
        list.append(&a);
    }
    QCOMPARE(Counted::alive, 2);
    QCOMPARE(a.value + b.value, 3); // still usable through their own pointers
}

void TestQPtrList::removeOutsideChangesNothing()
{
    QPtrList<Counted*> list;
    list.setAutoDelete(true);
    list.append(new Counted(1));
    list.append(new Counted(2));
    QVERIFY(!list.remove(-1));
    QVERIFY(!list.remove(2));
    QCOMPARE(list.count(), 2);
    QCOMPARE(Counted::alive, 2);
}

QTEST_MAIN(TestQPtrList)
#include "tst_qptrlist.moc"
