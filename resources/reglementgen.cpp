// Build tool: creates a rule-book file from SQL sources.
//   reglementgen [--html HTMLFILE LANG] OUTPUT SQLFILE...
// The files run in order on one connection inside one transaction, so temporary tables of
// an earlier file are seen by the later ones. The result is written beside OUTPUT and
// renamed into place only when every statement succeeded.
// With --html it also writes the rule book's explanation document from the same rows: per
// discipline a heading, per exercise an anchor named exactly its number, with number, text and
// value (LANG "DE" or "GB" chooses the document's own words).

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

// Binary mode keeps the line ends as stored. An empty file still answers true with empty text,
// which then runs as SQL that does nothing.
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

// Executes every statement in sql up to the first that fails; what names the step or file in the
// message. Statements before the failing one have already run, so main depends on its transaction
// and on deleting the temporary database.
static bool run(sqlite3* db, const std::string& sql, const char* what)
{
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    // msg can still be null after a failure, so the connection's own error text is the fallback.
    // Freeing a null msg does nothing.
    std::fprintf(stderr, "reglementgen: %s: %s\n", what, msg ? msg : sqlite3_errmsg(db));
    sqlite3_free(msg);
    return false;
}

// Works byte by byte, so UTF-8 sequences pass unchanged. The quote is replaced too because
// writeHtml also puts the result into a quoted name attribute.
static std::string escaped(const char* text)
{
    std::string s;
    for (const char* p = text ? text : ""; *p; ++p) {
        switch (*p) {
        case '&':
            s += "&amp;";
            break;
        case '<':
            s += "&lt;";
            break;
        case '>':
            s += "&gt;";
            break;
        case '"':
            s += "&quot;";
            break;
        default:
            s += *p;
        }
    }
    return s;
}

// SQL NULL becomes empty text. The pointer belongs to the statement and lasts only until its next
// step, reset or finalize, so callers copy it at once.
static const char* columnText(sqlite3_stmt* st, int column)
{
    const unsigned char* text = sqlite3_column_text(st, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// The explanation document of the rule book in db.
static bool writeHtml(sqlite3* db, const std::string& path, const std::string& lang)
{
    const bool de = lang != "GB";
    const char* title = de ? "Reglement &ndash; Erl&auml;uterungen der &Uuml;bungen"
                           : "Rule book &ndash; explanations of the exercises";
    const char* points = de ? "Punkte" : "points";
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" << title
         << "</title>\n</head>\n<body>\n<h1>" << title << "</h1>\n";

    sqlite3_stmt* disciplines = nullptr;
    sqlite3_stmt* exercises = nullptr;
    // An exercise belongs to the discipline whose art equals the first character of its Nr: 1203
    // would be listed under art 1, and an art of two characters matches nothing.
    bool ok = sqlite3_prepare_v2(db, "SELECT art, name FROM Disziplinen ORDER BY art;", -1, &disciplines, nullptr)
            == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT Nr, Text, Ziffer FROM uebungen WHERE substr(Nr, 1, 1) = ? ORDER BY Nr;", -1,
               &exercises, nullptr)
            == SQLITE_OK;
    while (ok && sqlite3_step(disciplines) == SQLITE_ROW) {
        const std::string art = columnText(disciplines, 0);
        html << "<h2>" << escaped(columnText(disciplines, 1)) << "</h2>\n";
        // SQLite refuses a new binding on a statement that was stepped and not reset. art is bound
        // as text because substr answers text, which never equals a number here.
        sqlite3_reset(exercises);
        sqlite3_bind_text(exercises, 1, art.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(exercises) == SQLITE_ROW) {
            const std::string nr = escaped(columnText(exercises, 0));
            char value[32];
            // 0.8 prints as 0.80, and as 0,80 in the German document. The program sets no locale,
            // so there is a point to replace.
            std::snprintf(value, sizeof value, "%.2f", sqlite3_column_double(exercises, 2));
            if (de) {
                if (char* point = std::strchr(value, '.'))
                    *point = ',';
            }
            html << "<p><a name=\"" << nr << "\"></a><b>" << nr << "</b> &nbsp; " << escaped(columnText(exercises, 1))
                 << " &nbsp; <i>" << value << " " << points << "</i></p>\n";
        }
    }
    // Read before the finalize calls, since later calls may replace the connection's message.
    if (!ok)
        std::fprintf(stderr, "reglementgen: html: %s\n", sqlite3_errmsg(db));
    // Finalizing a null statement does nothing, so a failed prepare needs no case of its own. Both
    // must be gone before main calls sqlite3_close, which refuses while statements are open.
    sqlite3_finalize(disciplines);
    sqlite3_finalize(exercises);
    html << "</body>\n</html>\n";
    if (!ok)
        return false;

    const std::string tmp = path + ".tmp";
    std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
    file << html.str();
    // Closing flushes the buffer, so the test of the stream afterwards also notices a write that
    // failed late.
    file.close();
    if (!file || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "reglementgen: cannot write %s\n", path.c_str());
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

int main(int argc, char** argv)
{
    std::string htmlPath;
    std::string htmlLang;
    // Shifts the option away so that argv[1] is OUTPUT in both forms: with --html h.html DE out.db
    // a.sql, argc goes from 6 to 3 and argv[2] is a.sql.
    if (argc >= 4 && std::strcmp(argv[1], "--html") == 0) {
        htmlPath = argv[2];
        htmlLang = argv[3];
        argc -= 3;
        argv += 3;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: reglementgen [--html HTMLFILE LANG] OUTPUT SQLFILE...\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string tmp = out + ".tmp";
    // A file left by an interrupted run would otherwise be opened as the database, and the SQL
    // would meet its old tables.
    std::remove(tmp.c_str());

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "reglementgen: cannot create %s: %s\n", tmp.c_str(), db ? sqlite3_errmsg(db) : "?");
        // A failed open usually still hands out a handle that has to be closed; closing null does
        // nothing.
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
    // VACUUM cannot run inside a transaction, so it has to follow COMMIT.
    ok = ok && run(db, "COMMIT;", "commit") && run(db, "VACUUM;", "vacuum");
    // The document is read from the temporary database, so a failure here still leaves OUTPUT as
    // it was.
    ok = ok && (htmlPath.empty() || writeHtml(db, htmlPath, htmlLang));
    sqlite3_close(db);
    if (ok && std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::perror("reglementgen: rename");
        ok = false;
    }
    if (!ok)
        std::remove(tmp.c_str());
    return ok ? 0 : 1;
}
