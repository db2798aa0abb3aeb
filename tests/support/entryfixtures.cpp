/*
 * Builds records and SQL text in memory for tests; nothing is stored here, so callers insert the
 * records or run the statements themselves.
 */
#include "entryfixtures.h"

#include <cstring>

Sportler_t makeSportler(int verein, const char* vorname, const char* nachname, int m_w)
{
    Sportler_t a = Sportler_t();
    a.Verein = verein;
    a.m_w = m_w;
    // strncpy() adds no end mark when it cuts a text. Copying at most size - 1 bytes into the
    // zeroed record keeps the last byte 0.
    strncpy(a.Vorname, vorname, sizeof(a.Vorname) - 1);
    strncpy(a.Nachname, nachname, sizeof(a.Nachname) - 1);
    return a;
}

Starter_t makeStarter(int verein, int diszi, int m_w, int ak, const char* name)
{
    // Riders, exercises and points are left as initialised, so a test sets just those it needs.
    Starter_t s = Starter_t();
    s.Verein = verein;
    s.Diszi = diszi;
    s.m_w = m_w;
    s.AK = ak;
    strncpy(s.WbName, name, sizeof(s.WbName) - 1);
    return s;
}

QByteArray oldAddressFileSql(int magic)
{
    // Several statements in one string, so it must be run by a call that accepts more than one.
    return "CREATE TABLE Descriptor (magic INTEGER, version VARCHAR(128), rdPasswd VARCHAR(16), wrPasswd VARCHAR(16));"
           "INSERT INTO Descriptor VALUES ("
        + QByteArray::number(magic)
        + ", '', '', '');"
          "CREATE TABLE vereine (ID INTEGER PRIMARY KEY, Name VARCHAR(32), Verband VARCHAR(32), Nummer VARCHAR(16), "
          "Fachwart VARCHAR(32), PLZ VARCHAR(10), Ort VARCHAR(32), Str VARCHAR(32), Tel VARCHAR(32), "
          "Email VARCHAR(64), Fax VARCHAR(32));"
          "CREATE TABLE sportler (Verein INTEGER, ID INTEGER PRIMARY KEY, Jahrgang INTEGER, Lizense VARCHAR(12), "
          "Vorname VARCHAR(32), Nachname VARCHAR(32), m_w CHAR, PLZ VARCHAR(10), Ort VARCHAR(32), Str VARCHAR(32), "
          "Tel VARCHAR(32), Email VARCHAR(64));";
}
