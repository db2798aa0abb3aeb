/*
 * Runs Python scripts as an independent reader and turns their JSON output into Qt values.
 * workbookRows() builds on runPythonOracle(): its script flattens a workbook to rows of display
 * text, which then become string lists.
 */
#include "pythonoracle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtDebug>

QJsonValue runPythonOracle(const QString& script, const QStringList& args, QString* error)
{
    QProcess python;
    // With -c, Python puts the first of args at sys.argv[1].
    python.start(QStringLiteral("/usr/bin/python3"), QStringList { QStringLiteral("-c"), script } + args);
    // Waits up to four minutes. A failed start, a timeout, a crash and a non-zero exit code all
    // end here.
    if (!python.waitForFinished(240000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(python.readAllStandardError()) + python.errorString();
        return QJsonValue();
    }
    const QJsonDocument doc = QJsonDocument::fromJson(python.readAllStandardOutput());
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

QList<QStringList> workbookRows(const QString& path, bool allSheets)
{
    QString error;
    // The cell's number format decides before its type: 7.5 in a "0.00" format gives "7,50", while
    // a plain 3.0 gives "3". Rows of several sheets follow each other with nothing marking where a
    // sheet ends.
    const QJsonArray rows
        = runPythonOracle(QStringLiteral("import json,sys,openpyxl\n"
                                         "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                         "sheets = wb.worksheets if sys.argv[2] == 'all' else wb.worksheets[:1]\n"
                                         "def text(c):\n"
                                         "    v = c.value\n"
                                         "    if v is None: return ''\n"
                                         "    if isinstance(v, (int, float)) and '0.00' in c.number_format:\n"
                                         "        return ('%.2f' % v).replace('.', ',')\n"
                                         "    if isinstance(v, float) and v == int(v): return str(int(v))\n"
                                         "    return str(v)\n"
                                         "print(json.dumps([[text(c) for c in r] for ws in sheets\n"
                                         "                  for r in ws.iter_rows()]))\n"),
            { path, allSheets ? QStringLiteral("all") : QStringLiteral("first") }, &error)
              .toArray();
    // A failed run gives a null value, which toArray() turns into an empty array, so failure shows
    // up here.
    if (rows.isEmpty())
        qWarning() << "openpyxl:" << error;
    QList<QStringList> out;
    for (const QJsonValue& r : rows) {
        QStringList cells;
        for (const QJsonValue& c : r.toArray())
            cells << c.toString();
        out << cells;
    }
    return out;
}
