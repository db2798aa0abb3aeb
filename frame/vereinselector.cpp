/*
 * Offers the clubs in a combo box whose item i shows the record list.at(i), with current pointing
 * into that same list. A user's choice and selectID() both end in selectionChanged(), which emits
 * vereinSelected(). Database signals run initSelection() instead, which rebuilds items and records
 * together and finds the chosen club again by ID.
 */
#include "vereinselector.h"

#include "core/lumohelpers.h"

VereinSelector::VereinSelector(QWidget* parent, QObject* db)
    : QComboBox(parent)
    , database(db)
{
    list.setAutoDelete(true);
    setEditable(false);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &VereinSelector::selectionChanged);
    connect(database, SIGNAL(signalVereinChanged(int)), this, SLOT(initSelection()));
    connect(database, SIGNAL(signalVereinRemoved(int)), this, SLOT(initSelection()));
    setMinimumContentsLength(20);
    initSelection();
}

VereinSelector::~VereinSelector() = default;

int VereinSelector::indexOfID(int ID) const
{
    for (int i = 0; i < list.count(); ++i) {
        if (list.at(i)->ID == ID)
            return i;
    }
    return -1;
}

void VereinSelector::selectID(int ID)
{
    const int index = indexOfID(ID);
    if (index >= 0)
        setCurrentIndex(index);
    selectionChanged(currentIndex());
}

void VereinSelector::clearSelection()
{
    setCurrentIndex(-1);
    current = nullptr;
}

void VereinSelector::selectionChanged(int index)
{
    // An index outside the list falls back to the first club, and to no club with ID 0 when the
    // list is empty. setCurrentIndex() does not emit activated, so this slot is not entered again.
    if (index < 0 || index >= list.count()) {
        index = 0;
        setCurrentIndex(list.isEmpty() ? -1 : 0);
    }
    current = list.isEmpty() ? nullptr : list.at(index);
    emit vereinSelected(current ? current->ID : 0);
}

void VereinSelector::initSelection()
{
    // The club is kept by its ID: a club added or renamed elsewhere moves the items.
    const int chosenID = current ? current->ID : 0;
    // The list owns its records and deletes them when it is refilled, so the pointer into it must
    // be dropped first.
    current = nullptr;
    clear();
    auto* addressDB = qobject_cast<AddressDB*>(database);
    if (addressDB)
        addressDB->getVereine(list, nullptr, 1);
    else
        list.clear();
    for (int i = 0; i < list.count(); ++i)
        addItem(fromUtf8OrLatin1(list.at(i)->Name, -1));
    const int index = chosenID ? indexOfID(chosenID) : -1;
    setCurrentIndex(index);
    if (index >= 0)
        current = list.at(index);
    else if (chosenID)
        emit vereinSelected(0);
}
