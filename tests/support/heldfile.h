#ifndef HELDFILE_H
#define HELDFILE_H

#include <QString>
#include <QThread>
#include <atomic>
#include <memory>

struct sqlite3;

// Another program holding a database file, for the tests of waiting on a busy file: a connection
// of its own runs the statements (a transaction begun and not ended) and keeps the locks they took
// until it lets go.
class HeldFile
{
public:
    HeldFile(const QString& path, const char* statements);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // True until the transaction ends (also from the releasing thread).
    bool holds() const { return held; }
    QString error;

    // Ends the transaction with endSql now; false with error set when that fails.
    bool release(const char* endSql = "ROLLBACK;");
    // The same after ms of real time, from a thread of its own, while the code under test waits.
    void releaseAfter(int ms, const char* endSql = "ROLLBACK;");
    // The same once the program's clock has moved ms on from now (with FastClock in a tenth of that).
    void releaseAfterClock(int ms, const char* endSql = "ROLLBACK;");
    // The same once a commit of another connection has waited ms by the program's clock for this one
    // (with FastClock a tenth of that in real time): from the moment its pending lock keeps new
    // readers out. Never released when no commit comes within 30 s of real time.
    void releaseAfterCommitWaits(int ms, const char* endSql = "ROLLBACK;");

private:
    sqlite3* db = nullptr;
    std::atomic<bool> held { false };
    std::unique_ptr<QThread> releaser;
};

// While it lives, the program's clock runs ten times as fast as real time (a thread moves it on):
// a wait bounded by the clock ends without taking its real length.
class FastClock
{
public:
    FastClock();
    ~FastClock();
    FastClock(const FastClock&) = delete;
    FastClock& operator=(const FastClock&) = delete;

private:
    std::atomic<bool> stop { false };
    std::unique_ptr<QThread> mover;
};

#endif
