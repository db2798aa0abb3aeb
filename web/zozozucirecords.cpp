/*
 * Keeps a record set whose stored points are held at or above a built-in table of minimum values.
 * Construction first brings the settings up to that table and then builds the grid. The same table
 * gives the lower limit that defaultValue reports for a cell, with the base class answering for
 * combinations the table lacks.
 */
#include "zozozucirecords.h"

#include "core/lumocommitgroup.h"
#include "core/lumodb.h"
#include "core/lumoprops.h"
#include "frame/geticon.h"

const RecordEntry_t ZozozUciRecords::minima[10] = {
    { 7, 1, 1, 216.40 },
    { 7, 1, 2, 197.71 },
    { 6, 1, 1, 192.00 },
    { 6, 1, 2, 189.77 },
    { 7, 2, 1, 173.50 },
    { 7, 2, 2, 165.12 },
    { 6, 2, 1, 153.45 },
    { 6, 2, 2, 130.75 },
    { 7, 4, 1, 245.97 },
    { 6, 4, 1, 201.72 },
};

ZozozUciRecords::ZozozUciRecords(QWidget* parent, QObject* database, ReglementDB* reglement)
    : ZozozRecordsBase(QStringLiteral("UCI"), parent, database, reglement)
{
    // Must come before initUi, so that the grid is built from settings that are already filled in.
    initBuiltin();
    initUi();
}

QIcon ZozozUciRecords::icon()
{
    return getIcon(80);
}

double ZozozUciRecords::defaultValue(int discipline, int ageClass, int sex)
{
    for (const RecordEntry_t& e : minima) {
        if (e.ak == ageClass && e.diszi == discipline && e.m_w == sex)
            return e.punkte;
    }
    return ZozozRecordsBase::defaultValue(discipline, ageClass, sex);
}

void ZozozUciRecords::initBuiltin()
{
    // Some forty settings: one commit.
    LumoCommitGroup batch(LumoProps::instance()->database());
    bool raised = false;
    for (int d = 1; d <= 7; ++d) {
        for (int a = 5; a <= 7; ++a) {
            for (int s = 1; s <= 2; ++s) {
                const double m = defaultValue(d, a, s);
                // The smallest table entry is 130.75, so a value under 100 comes from the base
                // class: there is no built-in record, and the stored one is reset to 0.
                if (m < 100) {
                    setRecordValue(d, a, s, 0);
                } else if (recordValue(d, a, s) < m) {
                    // Stored values only go up here: with a minimum of 216.40, a stored 210
                    // becomes 216.40 and a stored 220 stays.
                    setRecordValue(d, a, s, m);
                    raised = true;
                }
            }
        }
    }
    addToRecordList(name);
    setHomepage(siteAddress("Homepage") + QStringLiteral("/uci_records.html"));
    // When nothing was raised the stamp is left alone, so the date of a later update survives
    // reopening.
    if (raised) {
        const QDate tableDate(2023, 11, 25);
        setDateStamp(true, &tableDate);
    }
    setCondition(
        tr("Weltrekorde können nur erzielt werden:<ul><li>in den Altersgruppen <b>Elite und Junioren</li><li></b>bei "
           "<b>Weltmeisterschaften</li><li></b>bei <b>Kontinentalmeisterschaften</li><li></b>bei <b>Wettbewerben</b> "
           "die im <b>UCI Kalender</b> eingetragen sind</li></ul><p>Zusätzliche Anforderungen zur Jury:</p><ul><li>1 "
           "Chief Kommissär</li><li><b>mindestens</b> <b>2 internationale UCI Kommissäre aus 2 verschiedenen Nationen "
           "als Ansager</li><li></b>mindestens 2 Kommissäre als Schreiber</li></ul>"));
    setTitle(tr("Weltrekord"));
    setApproval(QStringLiteral("UCI/Form_World_Record.pdf"));
    setRecordType(World);
    if (!batch.finish()) {
        LumoDB* db = LumoProps::instance()->database();
        tellBuiltinUnstored(this, db ? db->lastError : QString());
    }
}
