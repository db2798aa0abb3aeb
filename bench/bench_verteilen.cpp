// What the starter-list editor's "verteilen" costs over plain widgets: 300 starters in 40
// categories, all unassigned, distributed over three floors by the editor (riding times from the
// settings table of a real office file, the debug lines into the debug log, the floors' times and
// end labels updated), against the same greedy moves on plain QTreeWidgets with the durations known
// beforehand, followed by the same time texts and end labels. Both sides start each round from the
// same unassigned blocks; the medians count. The bare moves are shown too, and a run without the
// debug log's output; the last line holds both sides with the log and their ratio.
#include "benchoffice.h"
#include "core/debuglog.h"
#include "core/lumocommitgroup.h"
#include "core/lumohelpers.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "preparation/zozozstarterlisteedit.h"
#include "preparation/zozozstartlisttree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTime>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const int floors = 3;
const int categories = 40;
const int starters = 300;
const int rounds = 41;

// Forty categories of the disciplines 1, 2, 4, 5, 6 and 7, both sexes, age classes 1 to 7.
QVector<int> categoryKeys()
{
    QVector<int> keys;
    for (int diszi : { 1, 2, 4, 5, 6, 7 })
        for (int ak = 1; ak <= 7; ++ak)
            for (int sex = 1; sex <= 2 && keys.size() < categories; ++sex)
                keys << makeCombinedID(diszi, sex, ak);
    return keys;
}

// The riding times differ per shared settings key, so the blocks' durations differ.
bool fillCompetition(VararazavIzidaDB& db, const QVector<int>& keys)
{
    LumoCommitGroup batch(&db);
    Verein_t club;
    memset(&club, 0, sizeof club);
    toUtf8Buffer(club.Name, QStringLiteral("RV Bench"), sizeof club.Name);
    toUtf8Buffer(club.Nation, QStringLiteral("GER"), sizeof club.Nation);
    if (db.insertVerein(&club) <= 0 || !setAreaCount(floors) || !setRidingTimeUseCommon(false))
        return false;
    for (int k = 0; k < keys.size(); ++k)
        if (!setDisziIncluded(keys.at(k), true) || !setRidingTime(keys.at(k), 4.0 + (k % 9) * 0.5))
            return false;
    for (int i = 0; i < starters; ++i) {
        int diszi = 0, sex = 0, ak = 0;
        splitCombinedID(&diszi, &sex, &ak, keys.at(i % keys.size()));
        Starter_t s;
        memset(&s, 0, sizeof s);
        s.Verein = club.ID;
        s.Diszi = diszi;
        s.m_w = sex;
        s.AK = ak;
        s.aufgestellt = uint16_t(100 + i);
        toUtf8Buffer(s.WbName, QStringLiteral("Starter %1").arg(i), sizeof s.WbName);
        if (db.insertStarter(&s) <= 0)
            return false;
    }
    return true;
}

// The editor's unassigned blocks copied onto plain trees, with their durations read beforehand.
struct PlainSide
{
    QTreeWidget trees[floors + 1];
    QLabel ends[floors + 1];
    QVector<double> durations;
    QVector<double> placed[floors + 1];
    QTime begin;

    void fill(const ZozozStartlistTree* unassigned, const QVector<double>& minutes, const QTime& beginTime)
    {
        for (QTreeWidget& t : trees)
            t.clear();
        for (int i = 0; i < unassigned->topLevelItemCount(); ++i)
            trees[0].addTopLevelItem(unassigned->topLevelItem(i)->clone());
        durations = minutes;
        for (QVector<double>& p : placed)
            p.clear();
        begin = beginTime;
    }

    void distribute()
    {
        double sums[floors + 1] = {};
        while (!durations.isEmpty()) {
            const int longest = int(std::max_element(durations.cbegin(), durations.cend()) - durations.cbegin());
            int target = 1;
            for (int area = 2; area <= floors; ++area)
                if (sums[area] < sums[target])
                    target = area;
            sums[target] += durations.at(longest);
            placed[target] << durations.takeAt(longest);
            trees[target].addTopLevelItem(trees[0].takeTopLevelItem(longest));
        }
    }

    // Each block's begin and minutes, each floor's end, as the editor shows them.
    void showTimes()
    {
        for (int area = 1; area <= floors; ++area) {
            QTime t = begin;
            for (int i = 0; i < trees[area].topLevelItemCount(); ++i) {
                const int minutes = int(placed[area].at(i) + 0.9);
                QTreeWidgetItem* item = trees[area].topLevelItem(i);
                item->setText(2, QString::number(minutes));
                item->setText(0, t.toString(QStringLiteral("hh:mm")));
                t = t.addSecs(minutes * 60);
            }
            ends[area].setText(QStringLiteral("Ende: <b>%1</b>").arg(t.toString(QStringLiteral("hh:mm"))));
        }
    }
};

// The set-up frees thousands of items, and the allocator tidies its free lists at the next large
// request: done here, before either side is timed, so that neither pays for the set-up.
void settleHeap()
{
    QByteArray large(1 << 16, '\0');
}

qint64 median(QVector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    BenchOffice::offscreen();
    QApplication app(argc, argv);
    BenchOffice office(true);
    // The debug log is part of the project's way; it goes to the scratch folder.
    qputenv("TMPDIR", office.dir.path().toLocal8Bit());
    initDebugLog();
    VararazavIzidaDB& db = office.db;

    const QVector<int> keys = categoryKeys();
    if (!fillCompetition(db, keys))
        qFatal("cannot fill the competition: %s", qPrintable(db.lastError));

    ZozozStarterlisteEdit editor(nullptr, &db, &office.reglement);
    if (editor.tree(0)->topLevelItemCount() != categories)
        qFatal("%d unassigned blocks, not %d", editor.tree(0)->topLevelItemCount(), categories);
    QVector<double> minutes;
    for (int i = 0; i < editor.tree(0)->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* block = editor.tree(0)->topLevelItem(i);
        minutes << getRidingTime(ZozozStartlistTree::groupKey(block)) * block->childCount();
    }
    PlainSide plain;

    // Both sides take turns, so that a busy machine weighs on both alike.
    auto measure = [&](const char* what) {
        QVector<qint64> project, baseline, moves;
        for (int round = 0; round < rounds; ++round) {
            editor.loadStartlist();
            plain.fill(editor.tree(0), minutes, getBeginTime());
            settleHeap();
            QElapsedTimer timer;
            timer.start();
            plain.distribute();
            moves << timer.nsecsElapsed();
            plain.showTimes();
            baseline << timer.nsecsElapsed();

            settleHeap();
            timer.start();
            editor.verteilen();
            project << timer.nsecsElapsed();

            int placed = 0;
            for (int area = 1; area <= floors; ++area) {
                placed += editor.tree(area)->topLevelItemCount();
                if (editor.tree(area)->topLevelItemCount() != plain.trees[area].topLevelItemCount())
                    qFatal("floor %d: the editor placed %d blocks, the plain moves %d", area,
                        editor.tree(area)->topLevelItemCount(), plain.trees[area].topLevelItemCount());
            }
            if (placed != categories || editor.tree(0)->topLevelItemCount() != 0)
                qFatal("not every block was placed");
        }
        const double ours = median(project) / 1e6, plainMs = median(baseline) / 1e6;
        printf("%s: verteilen %.3f ms, plain moves and times %.3f ms (moves alone %.3f ms), ratio %.2f\n", what, ours,
            plainMs, median(moves) / 1e6, ours / plainMs);
    };
    printf("%d starters in %d categories over %d floors, median of %d rounds\n", starters, categories, floors, rounds);
    // For comparison: the same without the debug lines' output, which the plain side has not.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    measure("without the debug log");
    initDebugLog();
    measure("total");
    flushDebugLog();
    return 0;
}
