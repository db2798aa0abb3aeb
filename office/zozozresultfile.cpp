/*
 * Takes one received result into the open file or says why it cannot go there. The steps run in a
 * fixed order: can the file be written, which floors and competition does it hold, does the
 * caller's judge agree, does the sheet match, were exercises changed, is the result already there,
 * and then the write. A failed lookup is followed by a question to the database whether a lock was
 * the cause, so that a busy file leads to waiting and not to a refusal. The functions keep no
 * state between calls; what take finds out travels in its Taken value.
 */
#include "zozozresultfile.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/recordfield.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "scoring/wertungsbogen.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <cstring>

namespace {
// Derived from the struct, so the copying loop below follows if the array of codes changes its
// length.
const int exerciseCodes = int(sizeof Starter_t::u / sizeof Starter_t::u[0]);

// The texts are looked up under the engine's translation context; under another context name,
// translations filed there would not be found and the German source text would appear.
QString tr(const char* text)
{
    return QCoreApplication::translate("ZozozNetEngine", text);
}
} // namespace

bool ZozozResultFile::readResults(VararazavIzidaDB* db, int WbID, WertungList& list)
{
    // Zeroed whole before use, since fields left unset would otherwise carry random memory into
    // the lookup.
    Wertung_t filter;
    memset(&filter, 0, sizeof filter);
    filter.WbID = WbID;
    filter.WettID = -1; // any competition
    return db->getWertung(list, &filter);
}

bool ZozozResultFile::held(VararazavIzidaDB* db, QHash<int, QString>& byStartNr)
{
    // Emptied before anything can fail and filled only after the last failing exit: a caller that
    // gets false holds an empty map, never half of one.
    byStartNr.clear();
    if (!db || !db->handle)
        return false;
    // Read while other programs work with the file: the windows do not stand still for them.
    const LumoDB::BriefWaits brief(db);
    const int wettId = getCurrentWettkampf();
    // The competition number alone does not show whether reading it met a lock, so this is asked
    // before the number goes into the query.
    if (db->failedOnLock())
        return false;
    LumoDBResult rows;
    // The fixed order by panel and ID matters: the rows are strung together below, and the same
    // results in another order would give a different text.
    if (!db->query("SELECT l.StartNr AS lumoStartNr, w.* FROM wertung w JOIN starterliste l ON l.WbId = w.WbID "
                   "WHERE w.WettID = ? ORDER BY l.StartNr, w.Gericht, w.ID;",
            { wettId }, rows))
        return false;
    // Columns left out of the text. ID and timeStamp belong to the act of storing, so a result
    // stored again with the same values still gives the same text.
    static const QStringList besides { QStringLiteral("lumoStartNr"), QStringLiteral("ID"), QStringLiteral("timeStamp"),
        QStringLiteral("Ansager"), QStringLiteral("Schreiber"), QStringLiteral("Obmann") };
    for (const QStringList& row : qAsConst(rows.rows)) {
        QStringList values;
        for (int c = 0; c < row.size() && c < rows.columns.size(); ++c)
            if (!besides.contains(rows.columns.at(c)))
                values << row.at(c);
        QString& text = byStartNr[row.value(0).toInt()];
        // Rows of one start number add up: two panels with the remaining values a, b and c, d give
        // "a/b;c/d;".
        text += values.join(QLatin1Char('/')) + QLatin1Char(';');
    }
    return true;
}

bool ZozozResultFile::unread(VararazavIzidaDB* db, bool ok)
{
    // The null test comes before the calls on db. A failure with none of these causes gives false,
    // which take reports as NotWritten instead of waiting.
    return !ok && (!db || db->failedOnLock() || !db->unusableReason().isEmpty() || db->outOfReach());
}

QString ZozozResultFile::refusedSuffix(const ReceivedResult& result, Copy copy, bool setAside)
{
    QString text = QStringLiteral("<font color=\"red\"><br><br><b>")
        + tr("Sie müssen diese Wertung vom Chief ausdrucken!<br>Diese Wertung wird nicht in der Ergebnisliste "
             "berücksichtigt!");
    // Both wordings take the start number as %1 and the floor as %2, because the two arg calls
    // apply to whichever is chosen.
    if (copy == Copy::KeptGivenUp)
        text += QStringLiteral("<br><br>")
            + (setAside ? tr("Der Chief hat für die Wertung keine Empfangsbestätigung erhalten: die Wertung für den "
                             "Starter %1 vom Chief %2 ist nicht gespeichert.")
                        : tr("Der Chief hat für die Wertung keine Empfangsbestätigung erhalten: die Wertung für den "
                             "Starter %1 vom Chief %2 ist nicht gespeichert und muss vom Chief noch einmal "
                             "gesendet werden."))
                  .arg(result.starter.Startnummer)
                  .arg(result.from.area);
    return text + QStringLiteral("</b></font>");
}

ZozozResultFile::Taken ZozozResultFile::take(VararazavIzidaDB* db, ReglementDB* reglement, const ReceivedResult& result,
    Copy copy, const Judge& judge, const SheetWrite& sheetWrite)
{
    const Starter_t& received = result.starter;
    const int startNr = received.Startnummer;
    Taken taken;
    // Fills the one shared Taken and returns a copy, so what was set earlier, such as tried or
    // WbID, stays in the answer.
    const auto ends = [&taken](Outcome outcome, const QString& reason) {
        taken.outcome = outcome;
        taken.reason = reason;
        return taken;
    };
    const auto waits = [&](const QString& why) { return ends(Outcome::WaitsForFile, why); };
    // A file that cannot be used tells nothing, not even whether the start number has a sheet.
    const QString refusal = db ? db->writeRefusal() : LumoDB::errorText(LumoDB::ErrNoDatabase);
    if (!refusal.isEmpty())
        return waits(refusal);
    taken.tried = true;

    // A file another program holds is not waited for here, where the windows would stand still
    // meanwhile: the result comes again, or is stored from what is kept.
    const LumoDB::BriefWaits brief(db);
    // The floors in use and the competition are the file's: a read that met the lock knows neither.
    const int floors = getAreaCount();
    if (db->failedOnLock())
        return waits(db->lastError);
    const int wettId = getCurrentWettkampf();
    if (db->failedOnLock())
        return waits(db->lastError);
    // An empty judge lets the result through. One that returns false without setting an outcome
    // leaves the default, Rejected.
    if (judge && !judge(floors, taken))
        return taken;

    Starter_t stored = Starter_t();
    const int WbID = db->getWbIdByStartNr(startNr);
    if (WbID < 1 || !db->getStarterByID(stored, WbID)) {
        // Asked before refusing: a lookup that met a lock also ends here, and a known starter
        // would be reported as unknown.
        if (db->failedOnLock())
            return waits(db->lastError);
        return ends(Outcome::Rejected,
            tr("Wertung für unbekannten Starter <b>%1</b> empfangen!").arg(startNr) + refusedSuffix(result, copy));
    }
    const int receivedGroup = getUebungsGruppe(received.u[0]);
    const int storedGroup = getUebungsGruppe(stored.u[0]);
    // Names count as equal when their first 31 characters agree. The first exercise is compared by
    // its group and not by its code, so a correction within the group passes here and is handled
    // below.
    if (strncmp(received.WbName, stored.WbName, 31) != 0 || received.m_w != stored.m_w || received.AK != stored.AK
        || receivedGroup != storedGroup) {
        QString text = tr("Wertung für falschen Starter <b>%1</b> empfangen!<br>").arg(startNr);
        text += QStringLiteral("<table border=\"1\" cellpadding=\"10\">");
        text += QStringLiteral("<tr> <td align=\"center\"><b> Chief</b></td><td align=\"center\"><b>Ruvevevivuded</b>"
                               "</td> </tr>\n<tr> <td> %1 </td><td> %2 </td> </tr>\n<tr> <td> Geschlecht=%3 </td><td> "
                               "Geschlecht=%4 </td> </tr>\n<tr> <td> Ak=%5 </td><td> Ak=%6 </td> </tr>\n<tr> <td> "
                               "Diszi=%7 </td><td> Diszi=%8 </td> </tr>\n")
                    .arg(fieldValue(received.WbName).toHtmlEscaped(), fieldValue(stored.WbName).toHtmlEscaped())
                    .arg(received.m_w)
                    .arg(stored.m_w)
                    .arg(received.AK)
                    .arg(stored.AK)
                    .arg(receivedGroup)
                    .arg(storedGroup);
        text += QStringLiteral("</table>") + refusedSuffix(result, copy);
        return ends(Outcome::Rejected, text);
    }

    // The Chief's staff may have corrected an exercise: the office's sheet takes the Chief's list,
    // written together with the results below.
    bool sheetChanged = false;
    if (!sameExercises(received, stored)) {
        // Code by code, up to its end: what follows a code's terminator is no part of it.
        for (int k = 0; k < exerciseCodes; ++k) {
            // Cleared first so that no rest of a longer old code remains: "ABCD" replaced by "XY"
            // leaves "XY" and zeros. A code that fills its field without a terminator is copied
            // whole.
            memset(stored.u[k], 0, sizeof stored.u[k]);
            memcpy(stored.u[k], received.u[k], qstrnlen(received.u[k], sizeof received.u[k]));
        }
        stored.m_w = received.m_w;
        stored.AK = received.AK;
        // Tests the merged sheet while it exists only in memory; a refusal here leaves the file's
        // sheet as it was.
        Wertungsbogen check(db, &stored, reglement, nullptr);
        if (!check.testAll(false) || getUebungsGruppe(stored.u[0]) == 0) {
            if (db->failedOnLock())
                return waits(db->lastError);
            qDebug("wholeWertungReceived: the changed sheet of %d fails its checks: %s", startNr,
                qUtf8Printable(check.errorText));
            return ends(Outcome::Rejected,
                tr("Die Wertung für den Starter <b>%1</b> wurde fehlerhaft übertragen!<br><br>"
                   "Bitte fordern Sie die Wertung noch einmal manuell vom Chief %2 an.")
                    .arg(startNr)
                    .arg(result.from.area));
        }
        sheetChanged = true;
    }
    taken.WbID = WbID;

    // A changed sheet skips this comparison, since its exercises must be written even if the
    // panels' results are equal.
    if (!sheetChanged) {
        WertungList old;
        if (!readResults(db, WbID, old) && db->failedOnLock())
            return waits(db->lastError);
        // Equal counts are required first, then a match by panel number, whatever the order.
        // Panels 1 and 2 received against only panel 1 stored is a difference and leads to the
        // write.
        bool same = old.count() == result.panels.count();
        for (int k = 0; same && k < result.panels.count(); ++k) {
            const Wertung_t& r = result.panels.at(k);
            const Wertung_t* match = nullptr;
            for (int j = 0; j < old.count() && !match; ++j)
                if (old.at(j)->Gericht == r.Gericht)
                    match = old.at(j);
            same = match && samePanel(*match, r);
        }
        if (same) {
            taken.sheet = stored;
            return ends(Outcome::Same, QString());
        }
    }

    // The list owns its entries, so they are freed on each way out below.
    WertungList store;
    store.setAutoDelete(true);
    for (const Wertung_t& panel : result.panels) {
        auto* w = new Wertung_t(panel);
        // The sheet and competition numbers are the open file's, not those the Chief sent. The
        // time is that of arrival, so a result kept for a while does not get the time of its late
        // storing.
        w->ID = 0;
        w->WbID = WbID;
        w->WettID = wettId;
        w->timeStamp = result.arrivedAt;
        const int p = w->Gericht;
        // Panels 1 to 3 use rows 0 to 2 of the officials; panel 2 reads row 1. The check keeps
        // other numbers from indexing outside the array, and those panels get empty names.
        if (p >= 1 && p <= 3) {
            memcpy(w->Ansager, result.officials[p - 1][0], sizeof w->Ansager);
            memcpy(w->Schreiber, result.officials[p - 1][1], sizeof w->Schreiber);
            memcpy(w->Obmann, result.officials[p - 1][2], sizeof w->Obmann);
        } else {
            memset(w->Ansager, 0, sizeof w->Ansager);
            memset(w->Schreiber, 0, sizeof w->Schreiber);
            memset(w->Obmann, 0, sizeof w->Obmann);
        }
        store.append(w);
    }

    if (sheetChanged && sheetWrite)
        sheetWrite(true);
    bool storedOk;
    {
        // Set only for the duration of the write; the former value returns at the end of this
        // block, before sheetWrite(false) runs.
        const QScopedValueRollback<bool> fromEngine(db->engineWrite, true);
        storedOk = db->replaceWertungen(WbID, wettId, store, sheetChanged ? &stored : nullptr);
    }
    // Runs before the outcome is looked at, so the caller's preparation is also ended when the
    // write failed.
    if (sheetChanged && sheetWrite)
        sheetWrite(false);
    if (!storedOk) {
        if (unread(db, storedOk))
            return waits(db->lastError);
        // Kept, unacknowledged: the cause may be mended (a full disk freed), and the waiting results
        // tell it once.
        return ends(Outcome::NotWritten, db->lastError);
    }
    // Moved or deleted while it was written: the commit went into a file that may be gone, or lies
    // where the user does not look. Kept for its file, unacknowledged, as if it had come a moment
    // later.
    if (db->movedOnDisk())
        return waits(db->movedText());
    taken.sheet = stored;
    return ends(Outcome::Stored, QString());
}
