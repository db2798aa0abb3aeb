#ifndef STATEMENTHOOK_H
#define STATEMENTHOOK_H

#include <QString>
#include <functional>

struct sqlite3;
struct sqlite3_api_routines;

// Another program acting at one moment of a read: while the hook lives, every connection this
// process opens to the file at path (also those the code under test opens for itself) runs action
// once, when it starts the occurrence-th statement (counting from 1) whose text contains marker.
class StatementHook
{
public:
    StatementHook(const QString& path, const char* marker, std::function<void()> action, int occurrence = 1);
    ~StatementHook();
    StatementHook(const StatementHook&) = delete;
    StatementHook& operator=(const StatementHook&) = delete;

    bool ran() const { return done; }
    // Called by action: the statement it was run for fails as one whose pages cannot be read does
    // (SQLite answers "interrupted"), having done nothing.
    void failStatement();

private:
    static int entry(sqlite3* db, char** error, const sqlite3_api_routines* api);
    static int traced(unsigned kind, void* self, void* statement, void* text);

    QString path;
    QByteArray marker;
    std::function<void()> action;
    int occurrence;
    int seen = 0;
    sqlite3* starting = nullptr;
    bool done = false;
};

#endif
