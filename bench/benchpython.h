#ifndef BENCHPYTHON_H
#define BENCHPYTHON_H

// The benchmarks that race openpyxl keep one Python process and take turns with it: a job a
// line on its input, its time a line on its output.

#include <QByteArray>
#include <QProcess>
#include <QVector>
#include <algorithm>

inline double median(QVector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// The next line the process prints; empty when it ends or takes too long.
inline QByteArray lineOf(QProcess& process)
{
    while (!process.canReadLine())
        if (!process.waitForReadyRead(300000))
            return QByteArray();
    return process.readLine().trimmed();
}

#endif
