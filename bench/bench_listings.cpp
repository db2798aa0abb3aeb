// What an open athlete listing costs while an import stores athletes: 3000 athletes listed, then
// 1000 of them changed in one batch, once followed by SportlerListing (rows found through its
// ID-to-row map, replaced with their check state), once by a plain follower that reads the athlete
// and walks the tree for its row. The last line holds the totals and their ratio.
#include "core/addressdb.h"
#include "core/lumocommitgroup.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "frame/sportlerlisting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

namespace {

const int athletes = 3000;
const int changes = 1000;
const int rounds = 3;

void fillDatabase(AddressDB& db)
{
    LumoCommitGroup batch(&db);
    QList<int> clubs;
    for (int c = 0; c < 30; ++c) {
        Verein_t club = Verein_t();
        toUtf8Buffer(club.Name, QStringLiteral("Verein %1").arg(c), int(sizeof club.Name));
        clubs << db.insertVerein(&club);
    }
    for (int i = 0; i < athletes; ++i) {
        Sportler_t s = Sportler_t();
        s.Verein = clubs.at(i % clubs.size());
        s.Jahrgang = 1990 + i % 20;
        s.m_w = 1 + i % 2;
        toUtf8Buffer(s.Vorname, QStringLiteral("Vorname%1").arg(i), int(sizeof s.Vorname));
        toUtf8Buffer(s.Nachname, QStringLiteral("Nachname%1").arg(i), int(sizeof s.Nachname));
        db.insertSportler(&s);
    }
    batch.finish();
}

double changeAthletes(AddressDB& db, int round)
{
    QElapsedTimer timer;
    timer.start();
    LumoCommitGroup batch(&db);
    for (int i = 0; i < changes; ++i) {
        Sportler_t s;
        if (!db.getSportlerByID(&s, 1 + (i * 7 + round) % athletes))
            qFatal("athlete missing");
        toUtf8Buffer(s.Tel, QStringLiteral("%1/%2").arg(round).arg(i), int(sizeof s.Tel));
        db.updateSportler(&s);
    }
    batch.finish();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The plain way: every change reads the athlete and walks the rows for its ID.
class PlainFollower : public QObject
{
public:
    explicit PlainFollower(AddressDB* database)
        : db(database)
    {
        QPtrList<Sportler_t*> all;
        db->getSportler(all, nullptr, 0);
        for (const Sportler_t* s : qAsConst(all)) {
            auto* item = new QTreeWidgetItem(&tree);
            item->setData(0, Qt::UserRole, s->ID);
            item->setCheckState(0, Qt::Unchecked);
            show(item, *s);
        }
        connect(db, &AddressDB::signalSportlerChanged, this, &PlainFollower::changed);
    }

    void changed(int id)
    {
        Sportler_t s;
        if (!db->getSportlerByID(&s, id))
            return;
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = tree.topLevelItem(i);
            if (item->data(0, Qt::UserRole).toInt() == id) {
                show(item, s);
                return;
            }
        }
    }

private:
    static void show(QTreeWidgetItem* item, const Sportler_t& s)
    {
        item->setText(0, QString::fromUtf8(s.Lizenz));
        item->setText(1, QString::fromUtf8(s.Vorname) + QLatin1Char(' ') + QString::fromUtf8(s.Nachname));
        item->setText(2, QString::fromLatin1(s.getGeburtsdatumText(true)));
        item->setText(4, QString::fromUtf8(s.Nation));
    }

    AddressDB* db;
    QTreeWidget tree;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Boxes are answered at once: a benchmark runs unattended.
    LumoPrompt::instance().setTestMode(true);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QTemporaryDir dir;
    AddressDB db;
    if (!db.open(dir.filePath(QStringLiteral("listing.ldb"))))
        qFatal("cannot open the database");
    fillDatabase(db);

    double listingTotal = 0;
    double plainTotal = 0;
    for (int round = 0; round < rounds; ++round) {
        {
            SportlerListing listing(nullptr, &db);
            listing.fill();
            listingTotal += changeAthletes(db, 2 * round);
        }
        {
            PlainFollower follower(&db);
            plainTotal += changeAthletes(db, 2 * round + 1);
        }
    }
    std::printf("%d athletes listed, %d changed per round, %d rounds\n", athletes, changes, rounds);
    std::printf("total: SportlerListing %.1f ms, plain tree walk %.1f ms, ratio %.2f\n", listingTotal, plainTotal,
        listingTotal / plainTotal);
    return 0;
}
