#ifndef RESULTLISTDOCUMENT_H
#define RESULTLISTDOCUMENT_H

#include <QElapsedTimer>
#include <QFont>
#include <QString>
#include <QTextDocument>
#include <QVector>
#include <QtGlobal>
#include <algorithm>
#include <functional>

// The benchmarks' result list: a heading, a header row and one row of 9 columns per starter,
// bold places, right-aligned points, umlauts.
const int kStarters = 1000;

inline QString resultListHtml(int starters)
{
    static const char* const first[] = { "Jürgen", "Änne", "Sören", "Björn", "Zoë", "Lukas", "Marie", "Jörg" };
    static const char* const last[] = { "Müller", "Bäßler", "Öztürk", "Schröder", "Weiß", "Käfer", "Lößl", "Ruß" };
    QString html = QStringLiteral("<h2>Ergebnisliste 1er Kunstrad Schüler</h2><table width='100%' cellspacing=0>"
                                  "<thead><tr><th>Platz</th><th>Nr.</th><th>Name</th><th>Verein</th><th>Verband</th>"
                                  "<th>AK</th><th>Aufg.</th><th>Abzug</th><th>Punkte</th></tr></thead>");
    for (int i = 0; i < starters; ++i) {
        html += QStringLiteral("<tr><td><b>%1.</b></td><td>%2</td><td>%3 %4</td><td>RV Gölzau %5</td><td>%6</td>"
                               "<td>U%7</td><td align=right>%8</td><td align=right>%9</td>"
                               "<td align=right><b>%10</b></td></tr>")
                    .arg(i + 1)
                    .arg(101 + i)
                    .arg(QString::fromUtf8(first[i % 8]), QString::fromUtf8(last[(i / 8) % 8]))
                    .arg(i % 40)
                    .arg(i % 2 ? QStringLiteral("Süd") : QStringLiteral("Nord"))
                    .arg(11 + i % 8)
                    .arg(QString::number(150 - i * 0.1, 'f', 2))
                    .arg(QString::number(i * 0.05, 'f', 2))
                    .arg(QString::number(150 - i * 0.15, 'f', 2));
    }
    return html + QStringLiteral("</table>");
}

// Before the application object: benchmarks run without a display and without log output.
inline void prepareBenchmarkRun()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline void quietBenchmarkRun()
{
    // The writers log a line per page size; keep the measurement free of the console.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

// The median time in ms of `runs` calls of f, each given its run's number; false when a call fails.
inline bool timed(int runs, const std::function<bool(int)>& f, double* ms)
{
    QVector<qint64> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!f(run))
            return false;
        times.append(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    *ms = times.at(times.size() / 2) / 1e6;
    return true;
}

inline bool timed(int runs, const std::function<bool()>& f, double* ms)
{
    return timed(
        runs, [&f](int) { return f(); }, ms);
}

inline void fillResultList(QTextDocument* doc)
{
    doc->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    doc->setHtml(resultListHtml(kStarters));
}

#endif
