// Build tool: creates a rule-book file from SQL sources.
//   reglementgen OUTPUT SQLFILE...
// The files run in order on one connection inside one transaction, so temporary tables of
// an earlier file are seen by the later ones. The result is written beside OUTPUT and
// renamed into place only when every statement succeeded.

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

static bool readFile(const char* path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

static bool run(sqlite3* db, const std::string& sql, const char* what)
{
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "reglementgen: %s: %s\n", what, msg ? msg : sqlite3_errmsg(db));
    sqlite3_free(msg);
    return false;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: reglementgen OUTPUT SQLFILE...\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string tmp = out + ".tmp";
    std::remove(tmp.c_str());

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "reglementgen: cannot create %s: %s\n", tmp.c_str(), db ? sqlite3_errmsg(db) : "?");
        sqlite3_close(db);
        return 1;
    }
    bool ok = run(db, "BEGIN;", "begin");
    for (int i = 2; ok && i < argc; ++i) {
        std::string sql;
        if (!readFile(argv[i], sql)) {
            std::fprintf(stderr, "reglementgen: cannot read %s\n", argv[i]);
            ok = false;
        } else {
            ok = run(db, sql, argv[i]);
        }
    }
    ok = ok && run(db, "COMMIT;", "commit") && run(db, "VACUUM;", "vacuum");
    sqlite3_close(db);
    if (ok && std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::perror("reglementgen: rename");
        ok = false;
    }
    if (!ok)
        std::remove(tmp.c_str());
    return ok ? 0 : 1;
}
