#ifndef DATABASEFILEPROBE_H
#define DATABASEFILEPROBE_H

#include <QString>

// Looks at a database file from the outside, read-only and without waiting for locks, and without
// touching the program's database objects: whether it can be opened as a database of a given kind,
// is new, is held by someone else, or is something else altogether.
class DatabaseFileProbe
{
public:
    enum State {
        Missing, // no such file
        New, // empty, or a database without any table: opening it sets it up
        Unreadable, // cannot be read (rights, I/O error)
        Locked, // another connection holds it
        Foreign, // no database of this kind: not SQLite, or of another magic
        Damaged, // an SQLite file that SQLite reports corrupt, not shown to be of another kind
        Unsupported, // an SQLite file in a format this program cannot read
        Usable, // a database of the expected magic
    };

    // error receives a text for the user for every state but Missing, New and Usable.
    static State probe(const QString& fileName, int expectedMagic, QString* error = nullptr);
};

#endif
