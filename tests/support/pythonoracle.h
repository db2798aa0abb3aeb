#ifndef PYTHONORACLE_H
#define PYTHONORACLE_H

#include <QJsonValue>
#include <QStringList>

// Runs a Python script with Debian's interpreter (which has openpyxl, xlrd and csv) and returns
// what it printed as JSON; null when it failed. Lets tests read files as another program does.
QJsonValue runPythonOracle(const QString& script, const QStringList& args, QString* error = nullptr);

#endif
