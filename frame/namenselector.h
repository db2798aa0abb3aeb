#ifndef NAMENSELECTOR_H
#define NAMENSELECTOR_H

#include "lumodbselector.h"

#include <QPointer>

class AddressDB;
struct Namen_t;

// The names table of the address database, chosen and edited in place: a text typed over the
// empty entry is saved as a new name, a changed name is overwritten or added after a question.
class NamenSelector : public LumoDBSelector
{
    Q_OBJECT

public:
    // Without a database the selector only offers the name given.
    NamenSelector(QWidget* parent, AddressDB* database, const QString& name = QString());

public slots:
    // Reloads the names; idx is the ID of a name just removed, whose text is then not kept.
    void setNames(int idx);
    void setNames();
    void insertName(QString& errText);
    void updateName(QString& errText);
    void removeName(QString& errText);

private:
    void fillRecord(Namen_t* record) const;

    QPointer<AddressDB> database;
    QPtrList<LumoDBString*> names;
};

#endif
