#ifndef QPTRLIST_H
#define QPTRLIST_H

#include <QList>
#include <type_traits>

// A list of heap records with a first/next cursor. With autoDelete set the list owns its
// elements and deletes them when it removes them. T is the pointer type: QPtrList<Foo*>.
template <class T> class QPtrList : public QList<T>
{
    static_assert(std::is_pointer<T>::value, "QPtrList takes the element pointer type, e.g. QPtrList<Foo*>");

public:
    QPtrList() = default;
    // Two owning copies would delete the same elements twice.
    QPtrList(const QPtrList&) = delete;
    QPtrList& operator=(const QPtrList&) = delete;
    ~QPtrList() { clear(); }

    T first()
    {
        m_current = 0;
        return QList<T>::isEmpty() ? nullptr : QList<T>::at(0);
    }

    T next()
    {
        const int n = QList<T>::count();
        if (m_current < n)
            ++m_current;
        return m_current < n ? QList<T>::at(m_current) : nullptr;
    }

    bool remove(int index)
    {
        if (index < 0 || index >= QList<T>::count())
            return false;
        T item = QList<T>::takeAt(index);
        m_current = index;
        if (!item)
            return false;
        if (m_autoDelete)
            delete item;
        return true;
    }

    void clear()
    {
        if (!m_autoDelete) {
            QList<T>::clear();
            return;
        }
        // One by one from the front, so an element's destructor sees a consistent list.
        while (!QList<T>::isEmpty())
            delete QList<T>::takeFirst();
    }

    void setAutoDelete(bool on) { m_autoDelete = on; }
    bool autoDelete() const { return m_autoDelete; }

private:
    int m_current = 0;
    bool m_autoDelete = false;
};

#endif
