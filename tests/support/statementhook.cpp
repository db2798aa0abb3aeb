#include "statementhook.h"

#include <QFileInfo>
#include <cstring>
#include <sqlite3.h>

namespace {

// SQLite's automatic extensions reach every connection, but carry no context of their own.
StatementHook* current = nullptr;

using EntryPoint = void (*)();

} // namespace

StatementHook::StatementHook(const QString& file, const char* text, std::function<void()> act, int count)
    : path(QFileInfo(file).canonicalFilePath())
    , marker(text)
    , action(std::move(act))
    , occurrence(count)
{
    Q_ASSERT(!current);
    current = this;
    sqlite3_auto_extension(reinterpret_cast<EntryPoint>(&StatementHook::entry));
}

StatementHook::~StatementHook()
{
    sqlite3_cancel_auto_extension(reinterpret_cast<EntryPoint>(&StatementHook::entry));
    current = nullptr;
}

int StatementHook::entry(sqlite3* db, char**, const sqlite3_api_routines*)
{
    const char* name = sqlite3_db_filename(db, "main");
    if (current && !current->done && name && QFileInfo(QString::fromUtf8(name)).canonicalFilePath() == current->path)
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementHook::traced, current);
    return SQLITE_OK;
}

int StatementHook::traced(unsigned, void* self, void* statement, void*)
{
    auto* hook = static_cast<StatementHook*>(self);
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    // The hook may be gone while the connection lives on.
    if (hook == current && !hook->done && sql && strstr(sql, hook->marker.constData())
        && ++hook->seen == hook->occurrence) {
        hook->done = true;
        hook->starting = sqlite3_db_handle(static_cast<sqlite3_stmt*>(statement));
        hook->action();
        hook->starting = nullptr;
    }
    return 0;
}

void StatementHook::failStatement()
{
    // Checked at the statement's first jump, before it has read or written a row.
    if (starting)
        sqlite3_interrupt(starting);
}
