/*
 * Connects the generic selector to the names table. The base class signals an insert, update or
 * removal, a slot here carries it out in the database, and the signals of the database lead back
 * to setNames, which rebuilds the list. Errors travel back through the errText reference of each
 * signal.
 */
#include "namenselector.h"
#include "core/addressdb.h"
#include "core/lumohelpers.h"
#include "core/recordfield.h"
#include "lumocombobox.h"

#include <QDebug>

namespace {

// The names field holds 63 bytes and a terminator.
constexpr int nameBytes = int(sizeof(Namen_t::NAME)) - 1;

} // namespace

NamenSelector::NamenSelector(QWidget* parent, AddressDB* db, const QString& name)
    : LumoDBSelector(parent, db ? (SaveFlag | RemoveFlag) : 0, -1)
    , database(db)
{
    names.setAutoDelete(true);
    setList(&names);
    setMaxLength(nameBytes);
    // Umlauts take two bytes: a name of 63 characters may not fit the field.
    setMaxUtf8Bytes(nameBytes);
    combo->setInsertPolicy(QComboBox::InsertAtCurrent);
    setEditable(true);
    setNames(-1);
    selectText(name, true);

    // The connections are direct because errText is a reference: the slot must have written it
    // before the emitting code goes on to read it.
    connect(this, &LumoDBSelector::insertCurrentEntry, this, &NamenSelector::insertName, Qt::DirectConnection);
    connect(this, &LumoDBSelector::updateCurrentEntry, this, &NamenSelector::updateName, Qt::DirectConnection);
    connect(this, &LumoDBSelector::removeCurrentEntry, this, &NamenSelector::removeName, Qt::DirectConnection);
    if (db) {
        connect(db, &AddressDB::signalNameChanged, this, QOverload<>::of(&NamenSelector::setNames));
        connect(db, &AddressDB::signalNameRemoved, this, QOverload<int>::of(&NamenSelector::setNames));
    }
}

void NamenSelector::setNames()
{
    setNames(-1);
}

void NamenSelector::setNames(int idx)
{
    // The text of a name just removed is not brought back as a new one.
    const bool keepText = idx != currentID();
    // Read before the list is emptied and rebuilt, since the selection is restored by text and not
    // by index.
    const QString text = keepText ? currentText() : QString();
    names.clear();
    if (database) {
        QPtrList<Namen_t*> rows;
        rows.setAutoDelete(true);
        database->getNamen(rows);
        for (const Namen_t* row : qAsConst(rows))
            names.append(new LumoDBString(fieldValue(row->NAME), row->ID));
    }
    qDebug("NamenSelector::setNames  listcount = %d", int(names.count()));
    refresh();
    if (keepText)
        selectText(text, true);
}

void NamenSelector::fillRecord(Namen_t* record) const
{
    *record = Namen_t();
    // The ID tells updateName which row to overwrite; the text is what the field shows now, which
    // may differ from the stored name.
    record->ID = currentID();
    toUtf8Buffer(record->NAME, currentText(), int(sizeof(record->NAME)));
}

void NamenSelector::insertName(QString& errText)
{
    // The QPointer turns null when the database object is destroyed; the slot then does nothing
    // and leaves errText untouched.
    if (!database)
        return;
    Namen_t record;
    fillRecord(&record);
    // Success is a result above 0 here, while updateName and removeName report it as a bool.
    if (database->insertName(&record) <= 0)
        errText = database->lastError;
}

void NamenSelector::updateName(QString& errText)
{
    if (!database)
        return;
    Namen_t record;
    fillRecord(&record);
    if (!database->updateName(&record))
        errText = database->lastError;
}

void NamenSelector::removeName(QString& errText)
{
    if (!database)
        return;
    if (!database->removeName(currentID()))
        errText = database->lastError;
}
