#ifndef NETPEERPROCESS_H
#define NETPEERPROCESS_H

#include <QProcess>
#include <QStringList>

// The test side of a NetPeerProgram child, started in another network namespace. Waiting keeps
// the test's own event loop running, so its transport goes on receiving.
class NetPeerProcess
{
public:
    ~NetPeerProcess();

    // Starts "<this test binary> MODE KIND AREA ID HOST" inside the namespace (none: here).
    bool start(const QString& netns, const QString& mode, int kind, int area, int id, const QString& host);
    // Waits for the next unread line that starts with prefix; earlier lines stay unread.
    bool waitLine(const QString& prefix, int timeoutMs, QString* line = nullptr);
    QStringList linesStartingWith(const QString& prefix);
    void command(const QString& line);
    void kill();
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    void collect();

    QProcess m_process;
    QStringList m_lines;
    QList<bool> m_read;
    QByteArray m_partial;
};

#endif
