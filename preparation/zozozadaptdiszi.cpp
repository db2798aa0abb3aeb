#include "zozozadaptdiszi.h"

#include "core/lumohelpers.h"
#include "core/reglementdb.h"
#include "core/zozozsettings.h"

#include <QDebug>

ZozozAdaptDiszi::ZozozAdaptDiszi(MeldeListeDB* database, ReglementDB* rules)
    : db(database)
    , reglement(rules)
    , starter(Starter_t())
    , sheet(database, &starter, rules, nullptr)
{ }

namespace {

// One try of a category row: sex and age class set, all checks run. The rider check sets a single
// rider's sheet to the rider's sex and a mixed team's to male/open, so the caller looks at the sex
// the check left: a sheet moved to the other sex does not fit the category tried.
bool passes(Wertungsbogen& sheet, int sex, int ak)
{
    sheet.starter->m_w = sex;
    sheet.starter->AK = ak;
    return sheet.testAll();
}

} // namespace

int ZozozAdaptDiszi::adaptSheet(Wertungsbogen& sheet)
{
    Starter_t* s = sheet.starter;
    if (!s || !sheet.reglement)
        return Unchanged;
    const bool strict = getForceStrictAk();
    // The three fields themselves are restored, not a combined key: a sex outside 1..2 does not
    // survive the key.
    const int diszi = s->Diszi;
    const int sex = s->m_w;
    const int ak = s->AK;

    QPtrList<Altersklasse_t*> rows;
    rows.setAutoDelete(true);
    sheet.reglement->getAltersklassen(rows, diszi, 0);
    int lowest = 0; // the lowest age class the riders fit, once known
    bool found = false;
    for (int i = 0; i < rows.count() && !found; ++i) {
        const int k = rows.at(i)->ak;
        if (k < lowest)
            continue;
        bool candidate = false;
        if (passes(sheet, 2, k)) {
            if (lowest == 0)
                lowest = s->AK;
            candidate = s->m_w == 2 && getDisziIncluded(makeCombinedID(diszi, 2, s->AK));
        }
        if (!candidate) {
            if (!passes(sheet, 1, k))
                continue;
            if (lowest == 0)
                lowest = s->AK;
            if (s->m_w != 1 || !getDisziIncluded(makeCombinedID(diszi, 1, s->AK)))
                continue;
        }
        const int a = s->AK;
        if (!strict || a <= lowest)
            found = true;
        else if (diszi >= 3)
            found = sheet.limitedAkUsed != 0;
        else
            found = (a == 5 || lowest == 1) && a - lowest <= 2;
    }
    if (!found) {
        s->Diszi = diszi;
        s->m_w = sex;
        s->AK = ak;
        return NoFit;
    }
    return s->m_w != sex || s->AK != ak ? Changed : Unchanged;
}

int ZozozAdaptDiszi::adapt()
{
    int ret = adaptSheet(sheet);
    if (ret == Changed && db && db->updateStarter(&starter) != 1) {
        lastError = db->lastError;
        refused << fromUtf8OrLatin1(starter.WbName, sizeof starter.WbName) + QStringLiteral(": ") + lastError;
        qWarning("ZozozAdaptDiszi::adapt() %s: write refused: %s",
            qUtf8Printable(fromUtf8OrLatin1(starter.WbName, sizeof starter.WbName)), qUtf8Printable(lastError));
        ret = WriteRefused;
    }
    qDebug("ZozozAdaptDiszi::adapt() %s --> ret=%d",
        qUtf8Printable(fromUtf8OrLatin1(starter.WbName, sizeof starter.WbName)), ret);
    return ret;
}

int ZozozAdaptDiszi::adaptById(int sheetId)
{
    starter = Starter_t();
    if (!db || !db->getStarterByID(starter, sheetId))
        return NoFit;
    return adapt();
}

int ZozozAdaptDiszi::adaptAll()
{
    refused.clear();
    if (!db)
        return 0;
    QPtrList<Starter_t*> all;
    all.setAutoDelete(true);
    if (!db->getStarter(all, nullptr, 0)) {
        lastError = db->lastError;
        return -1;
    }
    int failures = 0;
    for (const Starter_t* s : qAsConst(all)) {
        starter = *s;
        if (adapt() == WriteRefused)
            ++failures;
    }
    return failures;
}
