#ifndef GUISTALL_H
#define GUISTALL_H

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>

struct sqlite3;

// How long the windows stand still because the office waits on its file. A timer of the GUI
// thread ticks every 5 ms; within each stretch between two ticks the time the office's connection
// spent inside SQLite's statements (their busy waits included, as SQLite's profile trace reports
// each statement) is added up. The longest such sum is the stall the file caused: a stretch that
// a loaded machine's scheduler or the sanitizers make long, with no statement in it, counts for
// nothing. While it lives, the connection's trace is the meter's.
class GuiStall : public QObject
{
public:
    explicit GuiStall(sqlite3* connection);
    ~GuiStall() override;
    GuiStall(const GuiStall&) = delete;
    GuiStall& operator=(const GuiStall&) = delete;

    void start();
    void stop();
    // The longest time spent in statements between two ticks, in milliseconds.
    qint64 longestDatabaseStallMs() const { return longestDatabase; }
    // The longest stretch between two ticks, whatever it was made of.
    qint64 longestGapMs() const { return longestGap; }
    // Statement time since the last tick (or the last call), for code run without the event loop.
    qint64 takeDatabaseMs();

private:
    static int traced(unsigned kind, void* self, void* statement, void* nanoseconds);
    void tick();

    sqlite3* db;
    QTimer timer;
    QElapsedTimer sinceTick;
    std::atomic<qint64> statementNs { 0 };
    qint64 longestDatabase = 0;
    qint64 longestGap = 0;
};

#endif
