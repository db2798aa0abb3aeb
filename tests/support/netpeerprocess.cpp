/*
 * Runs the test binary again as a child and talks to it in lines: commands go to its stdin, and
 * its stdout is cut into lines that each carry a read flag. m_lines and m_read grow together and
 * share their indexes. Output is taken in only when waitLine() or linesStartingWith() calls
 * collect().
 */
#include "netpeerprocess.h"

#include "rawnetpeer.h"

#include <QCoreApplication>

NetPeerProcess::~NetPeerProcess()
{
    kill();
}

bool NetPeerProcess::start(const QString& netns, const QString& mode, int kind, int area, int id, const QString& host)
{
    m_lines.clear();
    m_read.clear();
    m_partial.clear();
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args { mode, QString::number(kind), QString::number(area), QString::number(id), host };
    if (netns.isEmpty()) {
        m_process.start(QCoreApplication::applicationFilePath(), args);
    } else {
        args.prepend(QCoreApplication::applicationFilePath());
        args = QStringList { QStringLiteral("netns"), QStringLiteral("exec"), netns } + args;
        m_process.start(QStringLiteral("ip"), args);
    }
    // A started process is not enough: the child prints "ready" once its handlers are connected,
    // and only then is it sure to act on commands.
    return m_process.waitForStarted(5000) && waitLine(QStringLiteral("ready"), 10000);
}

void NetPeerProcess::collect()
{
    // A chunk can end inside a line or even inside a UTF-8 character, so bytes wait in m_partial
    // and are decoded only up to a newline.
    m_partial += m_process.readAllStandardOutput();
    int nl;
    while ((nl = m_partial.indexOf('\n')) >= 0) {
        m_lines.append(QString::fromUtf8(m_partial.left(nl)));
        m_read.append(false);
        m_partial.remove(0, nl + 1);
    }
}

bool NetPeerProcess::waitLine(const QString& prefix, int timeoutMs, QString* line)
{
    return RawNetPeer::waitFor(
        [&] {
            collect();
            for (int i = 0; i < m_lines.size(); ++i)
                if (!m_read.at(i) && m_lines.at(i).startsWith(prefix)) {
                    m_read[i] = true;
                    if (line)
                        *line = m_lines.at(i);
                    return true;
                }
            return false;
        },
        timeoutMs);
}

// Leaves the read flags alone, so lines that waitLine() has already taken are returned too.
QStringList NetPeerProcess::linesStartingWith(const QString& prefix)
{
    collect();
    QStringList out;
    for (const QString& l : qAsConst(m_lines))
        if (l.startsWith(prefix))
            out.append(l);
    return out;
}

void NetPeerProcess::command(const QString& line)
{
    m_process.write(line.toUtf8() + '\n');
    m_process.waitForBytesWritten(1000);
}

void NetPeerProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}
