// The teams of one discipline kind, read from a real competition file.
#include "core/vararazavizidadb.h"
#include "frame/lumocombobox.h"
#include "frame/teamselector.h"
#include "testdatabase.h"

#include <QSignalSpy>
#include <QtTest/QtTest>

// Checks the combo box that offers the teams of one discipline kind, on a database file that
// init() fills with three teams before each test function. One test follows the entries as the
// kind changes, the other keeps a team selected through a rename and a reload. addTeam() writes
// straight to the database, so the selector shows a new row only after it has loaded its list
// again.
class TestTeamSelector : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void listsTheTeamsOfOneKind();
    void keepsTheTeamByID();

private:
    int addTeam(int diszi, const char* name);
    QStringList items(const TeamSelector& selector) const;

    TestDatabase<VararazavIzidaDB> file;
};

void TestTeamSelector::init()
{
    QVERIFY(file.open(QStringLiteral("teams")));
    // Two teams of kind 4 and one of kind 5: a list that ignored the kind would show all three.
    QVERIFY(addTeam(4, "RV Adler") > 0);
    QVERIFY(addTeam(4, "SV Berg") > 0);
    QVERIFY(addTeam(5, "RSC Einrad") > 0);
}

int TestTeamSelector::addTeam(int diszi, const char* name)
{
    // Value-initialised, so fields not set here, the ID among them, are zero.
    Team_t team = Team_t();
    team.Diszi = diszi;
    qstrncpy(team.Name, name, sizeof(team.Name));
    return file.db->insertTeam(&team);
}

QStringList TestTeamSelector::items(const TeamSelector& selector) const
{
    QStringList texts;
    for (int i = 0; i < selector.comboBox()->count(); ++i)
        texts << selector.comboBox()->itemText(i);
    return texts;
}

void TestTeamSelector::listsTheTeamsOfOneKind()
{
    TeamSelector selector(nullptr, file.db, 4);
    // The blank first entry stands for no team; while it is current, currentID() is 0.
    QCOMPARE(items(selector), QStringList({ "", "RV Adler", "SV Berg" }));
    QCOMPARE(selector.currentID(), 0);

    // The same kind again does not reload: a team added meanwhile is not there yet.
    QVERIFY(addTeam(4, "TV Cham") > 0);
    QSignalSpy spy(&selector, &LumoDBSelector::entrySelected);
    selector.setDiszi(4);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(selector.comboBox()->count(), 3);

    selector.setDiszi(5);
    QCOMPARE(items(selector), QStringList({ "", "RSC Einrad" }));
    // Leaving the kind and coming back does load again: blank, RV Adler, SV Berg and TV Cham make
    // 4.
    selector.setDiszi(4);
    QCOMPARE(selector.comboBox()->count(), 4);

    // Kind 0 leaves the box without even the blank entry.
    TeamSelector none(nullptr, file.db, 0);
    QCOMPARE(none.comboBox()->count(), 0);
    QCOMPARE(none.currentID(), 0);
}

void TestTeamSelector::keepsTheTeamByID()
{
    TeamSelector selector(nullptr, file.db, 4);
    selector.selectText(QStringLiteral("SV Berg"));
    const int berg = selector.currentID();
    QVERIFY(berg > 0);

    // Renamed and joined by another team: still the same team, under its new name.
    Team_t team;
    QVERIFY(file.db->getTeamByID(team, berg));
    qstrncpy(team.Name, "SV Berg 1", sizeof(team.Name));
    QVERIFY(file.db->updateTeam(&team));
    QVERIFY(addTeam(4, "AAA Neu") > 0);

    QSignalSpy spy(&selector, &LumoDBSelector::entrySelected);
    selector.updateStarter();
    QCOMPARE(selector.comboBox()->count(), 4);
    QCOMPARE(selector.currentID(), berg);
    QCOMPARE(selector.currentText(), QStringLiteral("SV Berg 1"));
    // last() needs at least one recorded signal, so the reload has to report the team again
    // although its ID did not change.
    QCOMPARE(spy.last().at(0).value<const LumoDBString*>()->ID, berg);
}

QTEST_MAIN(TestTeamSelector)
#include "tst_teamselector.moc"
