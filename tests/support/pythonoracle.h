#ifndef PYTHONORACLE_H
#define PYTHONORACLE_H

#include <QJsonValue>
#include <QStringList>

// Runs a Python script with Debian's interpreter (which has openpyxl, xlrd and csv) and returns
// what it printed as JSON; null when it failed. Lets tests read files as another program does.
QJsonValue runPythonOracle(const QString& script, const QStringList& args, QString* error = nullptr);

// The rows of a workbook as openpyxl reads them and a spreadsheet program shows the cells: numbers
// in a "0.00" format with two decimals and a comma, whole numbers without decimals, an empty cell
// as "". The first sheet's rows, or with allSheets every sheet's one after the other; empty (and a
// warning) when the workbook cannot be read.
QList<QStringList> workbookRows(const QString& path, bool allSheets = false);

#endif
