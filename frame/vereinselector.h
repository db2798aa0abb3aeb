#ifndef VEREINSELECTOR_H
#define VEREINSELECTOR_H

#include "core/addressdb.h"
#include "core/qptrlist.h"

#include <QComboBox>

// The combo box of all clubs, by name. Follows the database: when clubs are added, renamed or
// removed elsewhere the list is rebuilt and the chosen club stays chosen; vereinSelected is
// emitted again only when the chosen club is gone.
class VereinSelector : public QComboBox
{
    Q_OBJECT

public:
    VereinSelector(QWidget* parent, QObject* database);
    ~VereinSelector() override;

    // Chooses the first club with that ID; without one the current index stays. Then the club at
    // the current index is reported (the first club when none is shown).
    void selectID(int ID);
    // Shows no club and forgets the chosen one, without a report.
    void clearSelection();
    // The item of the club with that ID, -1 when the list has none.
    int indexOfID(int ID) const;
    // The chosen club, or null.
    const Verein_t* currentVerein() const { return current; }

signals:
    void vereinSelected(int ID);

public slots:
    void selectionChanged(int index);
    void initSelection();

private:
    QObject* database; // not owned
    QPtrList<Verein_t*> list;
    Verein_t* current = nullptr;
};

#endif
