/*
 * Sets up an office file for starter-list tests and turns the edited tree into text. create must
 * come first: it opens the rule book and the database, makes the latter the program's current one
 * and stores the club that addStarter falls back on. The add methods answer the database's id and
 * keep its error text in lastError.
 */
#include "startlistfixture.h"

#include "officefixture.h"

#include "core/lumohelpers.h"
#include "core/lumoprops.h"
#include "core/zozozsettings.h"
#include "preparation/zozozstartlisttree.h"

#include <cstring>

bool StartlistFixture::create(const QString& path, int areas, const QString& reglementPath)
{
    const QString rules = reglementPath.isEmpty() ? OfficeFixture::reglementPath() : reglementPath;
    if (!reglement.open(rules, true) || !db.open(path)) {
        lastError = reglement.lastError + db.lastError;
        return false;
    }
    LumoProps::instance()->setDatabase(&db);
    clubId = addClub(QStringLiteral("RV Halle"));
    // Done in this order and stopped at the first failure: without a club neither floors nor begin
    // time are set.
    return clubId > 0 && setAreaCount(areas) && setBeginTime(QTime(9, 0));
}

int StartlistFixture::addClub(const QString& name)
{
    Verein_t club;
    memset(&club, 0, sizeof club);
    toUtf8Buffer(club.Name, name, sizeof club.Name);
    toUtf8Buffer(club.Nation, QStringLiteral("GER"), sizeof club.Nation);
    const int id = db.insertVerein(&club);
    if (id <= 0)
        lastError = db.lastError;
    return id;
}

int StartlistFixture::addStarter(int combinedID, const QString& name, int points, int club)
{
    int diszi = 0, sex = 0, ak = 0;
    splitCombinedID(&diszi, &sex, &ak, combinedID);
    Starter_t s = Starter_t();
    // 0 stands for the fixture's own club; a negative number is stored as it is.
    s.Verein = club == 0 ? clubId : club;
    s.Diszi = diszi;
    s.m_w = sex;
    s.AK = ak;
    s.aufgestellt = uint16_t(points);
    toUtf8Buffer(s.WbName, name, sizeof s.WbName);
    setDisziIncluded(combinedID, true);
    const int id = db.insertStarter(&s);
    if (id <= 0)
        lastError = db.lastError;
    return id;
}

QString StartlistFixture::shape(const QTreeWidget* tree)
{
    QStringList parts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        if (ZozozStartlistTree::isStarter(item)) {
            parts << QString("S%1").arg(ZozozStartlistTree::wbId(item));
        } else if (ZozozStartlistTree::isPause(item)) {
            parts << QString("P%1").arg(ZozozStartlistTree::value(item));
        } else {
            // Whatever is neither starter nor pause counts as a block: key 47 without children
            // gives "B47()".
            QStringList ids;
            for (int c = 0; c < item->childCount(); ++c)
                ids << QString::number(ZozozStartlistTree::wbId(item->child(c)));
            parts << QString("B%1(%2)").arg(ZozozStartlistTree::groupKey(item)).arg(ids.join(','));
        }
    }
    return parts.join(' ');
}
