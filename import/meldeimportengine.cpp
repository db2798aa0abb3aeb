/*
 * Takes an entry file into the database: clubs first, then athletes, then sheets, because the
 * later records refer to the earlier ones by ID. importMeldung drives the run. It makes the list
 * IDs negative and replaces them with database IDs as records are found or stored. Writes are
 * bracketed by openBatch and afterWrite, which group them into transactions, and an open batch is
 * committed before a box or an editor appears. When a batch is lost, m_lost ends the writing and
 * batchLost takes its rows back out of the lists.
 */
#include "meldeimportengine.h"

#include "meldeimporter.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/recordfield.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "scoring/wertungsbogen.h"

#include <QHash>
#include <QVector>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Rows per transaction: one disk wait for many rows, and not too much lost when one fails.
constexpr int kBatchRows = 5000;

const char* const kTitle = "Ruvo-Qt Importer";

// The cast matters where char is signed: bytes from 128 on, as in umlauts, would be negative there
// and count as control characters. "Club", a line break and "X" become "Club".
template <size_t N> void cutAtControl(char (&field)[N])
{
    for (size_t i = 0; i < N; ++i) {
        if (uchar(field[i]) < 32) {
            field[i] = 0;
            return;
        }
    }
}

template <size_t N> bool empty(const char (&field)[N])
{
    return field[0] == 0;
}

// The rule book's answers kept for the time of one run: every sheet is checked against the same rows.
class RuleCacheGuard
{
public:
    // The destructor ends the caching on each return from importMeldung, the early ones included.
    // A null rule book is allowed and does nothing.
    explicit RuleCacheGuard(ReglementDB* reglement)
        : reglement(reglement)
    {
        if (reglement)
            reglement->setQueryCache(true);
    }
    ~RuleCacheGuard()
    {
        if (reglement)
            reglement->setQueryCache(false);
    }

private:
    ReglementDB* reglement;
};

// The riders of one sheet read once for its name and its checks. Ended before anything that lets the
// program run on (a box): nothing read before it is trusted after it.
class RiderReadGuard
{
public:
    // db must not be null here, unlike the rule book in the guard above.
    explicit RiderReadGuard(AddressDB* db)
        : db(db)
    {
        db->keepSportlerReads(true);
    }
    ~RiderReadGuard() { db->keepSportlerReads(false); }

private:
    AddressDB* db;
};

} // namespace

MeldeImportEngine::MeldeImportEngine()
{
    // The lists own their records, so clearing one deletes what it holds; no pointer to a record
    // may be used after that.
    clubs.setAutoDelete(true);
    athletes.setAutoDelete(true);
    starters.setAutoDelete(true);
}

MeldeImportEngine::~MeldeImportEngine()
{
    importedIds.clear();
    clubs.clear();
    athletes.clear();
    starters.clear();
}

// The base class has no editor. In an interactive run the club comes back with ID 0, and
// importMeldung stops there.
void MeldeImportEngine::editVerein(MeldeListeDB*, Verein_t&) { }

// Without an editor the data cannot be completed; the ID 0 tells importMeldung that the athlete
// was not stored, which stops the run.
void MeldeImportEngine::incompleteSportler(MeldeListeDB*, Sportler_t& sportler)
{
    showMessage(tr("Die Sportlerdaten für<br>%1 %2<br>sind nicht vollständig!")
                    .arg(fieldValue(sportler.Vorname).toHtmlEscaped(), fieldValue(sportler.Nachname).toHtmlEscaped()),
        QMessageBox::Critical);
    sportler.ID = 0;
}

void MeldeImportEngine::editSportler(MeldeListeDB*, Sportler_t&) { }

// Unlike a club or an athlete without an ID, a sheet left at 0 does not stop the run; it is
// counted as ignored.
void MeldeImportEngine::rejectedStarter(MeldeListeDB*, ReglementDB*, Starter_t& starter)
{
    starter.ID = 0;
}

void MeldeImportEngine::editStarter(MeldeListeDB*, ReglementDB*, Starter_t&) { }

// ---- batches

void MeldeImportEngine::openBatch()
{
    // With a batch already open this does nothing, so the writers call it before each row. After a
    // loss no new batch may begin.
    if (m_batchOpen || m_lost || !m_db)
        return;
    // Without a transaction of its own (one is open already) the rows are written one by one.
    m_batchOpen = m_db->beginBatch();
}

void MeldeImportEngine::counted(const Written& w)
{
    // Updates of known clubs and athletes are noted in a batch too, but only so that batchLost can
    // announce them; they are not new records.
    if (!w.inserted)
        return;
    if (w.kind == KindVerein)
        ++m_newClubs;
    else if (w.kind == KindSportler)
        ++m_newAthletes;
    else if (w.kind == KindStarter)
        ++m_newSheets;
}

void MeldeImportEngine::commitBatch()
{
    if (!m_batchOpen)
        return;
    // Cleared first, so that a nested call, for instance from a box shown on the way, returns at
    // once and does not end the batch twice.
    m_batchOpen = false;
    if (m_db->endBatch()) {
        for (const Written& w : qAsConst(m_pending))
            counted(w);
        m_pending.clear();
        return;
    }
    // endBatch() has rolled back whatever the failed commit left.
    batchLost();
}

// Books the result of one write. It has to follow the write directly, while lastError still
// belongs to it. False means that the batch is lost and the run must end; a single refused row
// gives true, and the caller learns of the refusal from its own result.
bool MeldeImportEngine::afterWrite(bool ok, Kind kind, int id, bool inserted)
{
    if (m_lost)
        return false;
    if (m_batchOpen && !m_db->inTransaction()) {
        // The failed write ended the transaction (a full disk, a trigger's ROLLBACK): everything
        // written since the last commit is gone. Close the batch all the same.
        m_batchOpen = false;
        const QString reason = m_db->lastError;
        m_db->endBatch();
        m_db->lastError = reason; // the failed write's own error, not the closing's
        batchLost();
        return false;
    }
    if (!ok)
        return true;
    const Written w { kind, id, inserted };
    if (m_batchOpen) {
        m_pending.append(w);
        // With the 5000th pending row the batch is committed; the next openBatch starts a new one.
        if (m_pending.size() >= kBatchRows)
            commitBatch();
    } else {
        // A box shown during the write committed the batch before it; this row stands alone.
        counted(w);
    }
    // The commit above may have failed, and then the row just booked is gone as well.
    return !m_lost;
}

void MeldeImportEngine::batchLost()
{
    // From here on openBatch and afterWrite refuse, so nothing more is booked in this run.
    m_lost = true;
    // Copied before the signals go out, since a receiver that uses the database could overwrite
    // lastError.
    const QString reason = m_db->lastError;
    qWarning("MeldeImportEngine: batch of %d rows lost: %s", int(m_pending.size()), qUtf8Printable(reason));
    for (const Written& w : qAsConst(m_pending)) {
        switch (w.kind) {
        // A lost insert is announced as removed. A lost update is announced as changed, because
        // the row is back to its former contents.
        case KindVerein:
            if (w.inserted)
                emit m_db->signalVereinRemoved(w.id);
            else
                emit m_db->signalVereinChanged(w.id);
            // The record must not go on naming a row that the rollback has taken away.
            for (Verein_t* v : clubs)
                if (w.inserted && v->ID == w.id)
                    v->ID = 0;
            break;
        case KindSportler:
            if (w.inserted)
                emit m_db->signalSportlerRemoved(w.id);
            else
                emit m_db->signalSportlerChanged(w.id);
            for (Sportler_t* s : athletes)
                if (w.inserted && s->ID == w.id)
                    s->ID = 0;
            break;
        case KindStarter:
            // Sheets are booked only as inserts, so there is no case for a changed one.
            emit m_db->signalStarterRemoved(w.id);
            importedIds.removeAll(w.id);
            for (Starter_t* s : starters)
                if (s->ID == w.id)
                    s->ID = 0;
            break;
        // The lost row is the start list entry, not the sheet. If the sheet was written in the
        // same batch, it has its own record in m_pending.
        case KindStartlist:
            emit m_db->signalStarterChanged(w.id);
            break;
        }
    }
    m_pending.clear();
    // The counters hold no row of the lost batch. After a committed batch of 5000 rows and a lost
    // second one, the text names only what the first one added.
    errorText
        = tr("Beim Speichern ist ein Fehler aufgetreten:<br>%1<br><br>").arg(reason.toHtmlEscaped()) + storedText();
    m_report += QStringLiteral("<br>") + errorText;
}

QString MeldeImportEngine::storedText() const
{
    return tr("Gespeichert sind <b>%1</b> neue Vereine, <b>%2</b> neue Sportler und <b>%3</b> neue Wertungsbögen.")
        .arg(m_newClubs)
        .arg(m_newAthletes)
        .arg(m_newSheets);
}

// ---- steps

void MeldeImportEngine::setVereinNation()
{
    // Each club takes the nation of its first athlete that has one: "", "___" and "GER" give
    // "GER". Athletes are matched by comparing their Verein with the club's ID, so both lists must
    // still use the same numbering.
    for (Verein_t* v : clubs) {
        for (Sportler_t* s : athletes) {
            if (s->Verein != v->ID || empty(s->Nation) || qstrcmp(s->Nation, "___") == 0)
                continue;
            memcpy(v->Nation, s->Nation, 3);
            v->Nation[3] = 0;
            break;
        }
    }
}

// Answers 1 to import everything, 2 to leave out the sheets and 3 to store nothing. The border is
// 2007: under the new rules a file of 2006 brings the question and one of 2008 does not; under the
// old rules it is the other way round. Without a rule book the old rules are assumed.
int MeldeImportEngine::checkReglement(ReglementDB* reglement, int fileYear)
{
    const bool newRules = reglement && reglement->isNewReglement();
    QString question;
    if (newRules && fileYear <= 2007)
        question = tr("Die Meldung basiert auf dem <b>veralteten Reglement</b> (1998 - 2006).");
    else if (!newRules && fileYear > 2007)
        question = tr("Die Meldung verwendet schon das <b>neue Reglement</b> (2008).");
    else
        return 1;
    question += tr("<br><br>Die Wertungsbogen können nicht import werden.<br>Wollen Sie die <b>Sportler "
                   "importieren</b>?");
    const QMessageBox::StandardButton answer = LumoPrompt::instance().ask(
        nullptr, QLatin1String(kTitle), question, QMessageBox::Yes | QMessageBox::NoToAll, QMessageBox::Yes);
    return answer == QMessageBox::NoToAll ? 3 : 2;
}

void MeldeImportEngine::checkAnsprechpartner(int id, const Verein_t& imported, MeldeListeDB* db)
{
    Verein_t stored;
    if (!db->getVereinByID(&stored, id))
        return;
    bool write = false;
    if (empty(stored.Nation)) {
        memcpy(stored.Nation, imported.Nation, sizeof stored.Nation);
        // The whole field was copied, so the last byte is set to 0 in case the imported text fills
        // it to the end.
        stored.Nation[sizeof stored.Nation - 1] = 0;
        write = true;
    }
    // An empty field in the file does not count as different, so a file without contact data asks
    // nothing.
    const bool differs = (!empty(imported.Fachwart) && qstrncmp(imported.Fachwart, stored.Fachwart, 32) != 0)
        || (!empty(imported.Email) && qstrncmp(imported.Email, stored.Email, 64) != 0);
    if (differs) {
        const QString question
            = tr("Die aktuelle Meldung enthält einen anderen <b>Ansprechpartner</b> des Vereins <b>%1</b>:<br><br>"
                 "bisher: %2 <br>neu: %3 <br><br>Soll der neue Anprechpartner übernommen werden?")
                  .arg(fieldValue(stored.Name).toHtmlEscaped(),
                      (fieldValue(stored.Fachwart) + QStringLiteral(", ") + fieldValue(stored.Email)).toHtmlEscaped(),
                      (fieldValue(imported.Fachwart) + QStringLiteral(", ") + fieldValue(imported.Email))
                          .toHtmlEscaped());
        if (LumoPrompt::instance().ask(nullptr, QStringLiteral("Import"), question) != QMessageBox::Yes)
            return;
        memcpy(stored.Email, imported.Email, sizeof stored.Email);
        stored.Email[sizeof stored.Email - 1] = 0;
        memcpy(stored.Fachwart, imported.Fachwart, sizeof stored.Fachwart);
        stored.Fachwart[sizeof stored.Fachwart - 1] = 0;
        write = true;
    }
    // The batch is opened only after the question, because a box commits whatever batch is open.
    // The false below marks an update, which keeps the club out of the count of new ones.
    if (write) {
        openBatch();
        afterWrite(db->updateVerein(&stored), KindVerein, id, false);
    }
}

// Completes a known athlete without replacing a valid stored UCI ID; a different one in the file
// is only logged. If the stored ID is not valid, an incoming one that passes checkUCI is taken,
// together with the nation when the athlete has none.
void MeldeImportEngine::updateSportlerUci(int id, const Sportler_t& imported, MeldeListeDB* db)
{
    Sportler_t stored;
    if (!db->getSportlerByID(&stored, id))
        return;
    // A copy, so that the terminator can be set and checkUCI called without touching the imported
    // record.
    Sportler_t incoming = imported;
    incoming.Lizenz[sizeof incoming.Lizenz - 1] = 0;
    if (validUCI_ID(stored.Lizenz)) {
        if (validUCI_ID(incoming.Lizenz) && qstrcmp(incoming.Lizenz, stored.Lizenz) != 0)
            qDebug("UCI-ID differ for dataset %d", id);
    } else if (incoming.checkUCI(silent)) {
        memcpy(stored.Lizenz, incoming.Lizenz, sizeof stored.Lizenz);
        if (empty(stored.Nation))
            memcpy(stored.Nation, imported.Nation, sizeof stored.Nation);
        stored.Nation[sizeof stored.Nation - 1] = 0;
        openBatch();
        afterWrite(db->updateSportler(&stored), KindSportler, id, false);
        // The nation is already handled on this path; returning keeps it to one write per athlete.
        return;
    }
    if (empty(stored.Nation) && !empty(imported.Nation)) {
        memcpy(stored.Nation, imported.Nation, sizeof stored.Nation);
        stored.Nation[sizeof stored.Nation - 1] = 0;
        openBatch();
        afterWrite(db->updateSportler(&stored), KindSportler, id, false);
    }
}

// An imported field left at 0 matches any value: with Diszi 2 and AK 0, a stored sheet of
// discipline 2 passes in whatever age class. The comparison is therefore one-sided, and the two
// arguments must not be swapped.
bool MeldeImportEngine::sameSheet(const Starter_t& stored, const Starter_t& s)
{
    // As getStarter filters: the set fields of the imported sheet, a starting community matching
    // any club, and then the same name.
    if (s.Verein != 0 && stored.Verein != s.Verein && stored.Verein >= 0)
        return false;
    if ((s.m_w != 0 && stored.m_w != s.m_w) || (s.Diszi != 0 && stored.Diszi != s.Diszi)
        || (s.AK != 0 && stored.AK != s.AK) || (s.aufgestellt != 0 && stored.aufgestellt != s.aufgestellt))
        return false;
    // The riders are compared place by place, so the same two in swapped order are not the same
    // sheet.
    for (int i = 0; i < 6; ++i) {
        if (s.slot(i) != 0 && stored.slot(i) != s.slot(i))
            return false;
    }
    return s.WbName[0] == 0 || fieldValue(stored.WbName) == fieldValue(s.WbName);
}

bool MeldeImportEngine::getStarter(MeldeListeDB* db, QPtrList<Starter_t*>& list, const Starter_t* filter, int order)
{
    if (!filter)
        return db->getStarter(list, nullptr, order);
    // The name is blanked in a copy to keep it out of the database filter; it is compared below as
    // text, and the caller's filter stays unchanged.
    Starter_t copy = *filter;
    memset(copy.WbName, 0, sizeof copy.WbName);
    const bool ok = db->getStarter(list, &copy, order);
    qDebug("MeldeImportEngine::getStarter: got %d starter", list.count());
    const QString name = fieldValue(filter->WbName);
    if (ok && !list.isEmpty() && !name.isEmpty()) {
        qDebug("looping result list, searching for '%s'", qUtf8Printable(name));
        // Runs backwards, so that removing an entry does not shift those still to be looked at.
        for (int i = list.count() - 1; i >= 0; --i) {
            const QString other = fieldValue(list.at(i)->WbName);
            if (other != name) {
                qDebug("differ: %s : %s", qUtf8Printable(other), qUtf8Printable(name));
                list.remove(i);
            }
        }
    }
    qDebug("MeldeImportEngine::getStarter: %d starter match the name", list.count());
    return ok;
}

void MeldeImportEngine::rulesYearBox(ReglementDB* reglement, int fileYear)
{
    const QString version = reglement->getVersion();
    // The temporary byte arrays live until the end of this statement, so the pointer stays valid
    // during the call.
    const int ruleYear = dateFromText(version.toUtf8().left(63).constData()).year();
    if (ruleYear == fileYear)
        return;
    // QT_TR_NOOP only marks the texts for translation; the loop below translates an item when it
    // is shown.
    static const struct
    {
        int fromYear;
        const char* item;
    } items[] = {
        { 2010, QT_TR_NOOP("<li>2011: neue Einradübungen</li>") },
        { 2011, QT_TR_NOOP("<li>2012: <b>neues Reglement Einrad</b><br>neue Übungen im 1er und 2er Kunstfahren</li>") },
        { 2012, QT_TR_NOOP("<li>2014: überarbeitetes Reglement Einrad</li>") },
        { 2014, QT_TR_NOOP("<li>2016: überarbeitetes Reglement Kunst- und Einrad</li>") },
        { 2016,
            QT_TR_NOOP("<li><b>2020:</b> neue Übungen im 1er und 2er Kunstfahren<br><b>stark überarbeitetes Reglement "
                       "Mannschaften und Einrad</b></li>") },
        { 2020, QT_TR_NOOP("<li><b>2021:</b> Punktwerte im 1er Kunstfahren<br>Drehsprung, Handstände") },
    };
    // The first item shown by the file's year; every item after it follows, the last always.
    int first = int(sizeof items / sizeof items[0]);
    // For 2013 first becomes 2, and the changes of 2014, 2016, 2020 and 2021 are listed. A year
    // without a case leaves it at 6, past the table, and only the fixed 2022 line remains.
    switch (fileYear) {
    case 2010:
        first = 0;
        break;
    case 2011:
        first = 1;
        break;
    case 2012:
    case 2013:
        first = 2;
        break;
    case 2014:
    case 2015:
        first = 3;
        break;
    case 2016:
    case 2017:
    case 2018:
    case 2019:
        first = 4;
        break;
    case 2020:
        first = 5;
        break;
    default:
        break;
    }
    QString box = tr("Sie verwenden das Reglement Stand: <b>%1</b><br>Die Meldung beruht auf dem Reglement von: "
                     "<b>%2</b>.<br>")
                      .arg(version.toHtmlEscaped())
                      .arg(fileYear);
    box += tr("<br>Folgende Änderungen sind bekannt: <ul>");
    for (int i = first; i < int(sizeof items / sizeof items[0]); ++i)
        box += tr(items[i].item);
    box += tr("<li><b>2022:</b> Punktwerte im 4er/6er Kunstfahren<br>taktische Übungen");
    box += QStringLiteral("</ul>");
    if (ruleYear < fileYear)
        box += tr("Bitte aktualisieren Sie ihre Software!<br>");
    box += tr("<br><b>Prüfen Sie die Wertungsbögen bitte sorgfältig!</b>");
    LumoPrompt::instance().inform(nullptr, QLatin1String(kTitle), box);
    // Differing years make the rest of the run interactive. importMeldung calls this before the
    // sheets, so each new sheet that passes its check opens in the editor instead of being stored
    // directly.
    interactive = true;
}

// Reads the three lists completely before the first write, so a file that cannot be read changes
// nothing. True comes back only when the step for the sheets was run and no batch was lost; single
// sheets may still have been refused or skipped. The importer is not deleted here.
bool MeldeImportEngine::importMeldung(MeldeImporter* importer, MeldeListeDB* db, ReglementDB* reglement, bool keepNames,
    bool askStartNumber, bool runSilent)
{
    // An earlier run's reason or contact must not show as this run's.
    errorText.clear();
    contactEmail.clear();
    if (!importer) {
        errorText = tr("Das Format wird nicht unterstützt!");
        return false;
    }
    silent = runSilent;
    // The importer's own boxes (a damaged file) stay away from a silent run too.
    importer->silent = importer->silent || runSilent;
    clubs.clear();
    athletes.clear();
    starters.clear();
    importedIds.clear();
    m_db = db;
    m_batchOpen = false;
    m_lost = false;
    m_pending.clear();
    m_newClubs = m_newAthletes = m_newSheets = 0;
    m_report = QStringLiteral("<html>");
    // Stays in force until the function returns and commits the open batch before a box appears,
    // so no transaction waits for the user's answer.
    const LumoPrompt::BeforeShow beforeBox([this]() { commitBatch(); });
    const RuleCacheGuard ruleCache(reglement);

    auto importerFailed = [&](const QString& what) {
        errorText = what + QStringLiteral("<br><br>") + importer->errorText;
        qDebug("%s", qUtf8Printable(errorText));
        return false;
    };
    // An empty club list is a failure as well, while for athletes and sheets only the importer's
    // own answer counts.
    if (!importer->ImportVereine(clubs) || clubs.isEmpty())
        return importerFailed(tr("keinen Verein gefunden"));
    contactEmail = importer->contactEmail;
    if (!importer->ImportSportler(athletes, clubs))
        return importerFailed(tr("keinen 'Sportler' gefunden."));
    setVereinNation();
    if (!importer->ImportStarter(starters, athletes, clubs))
        return importerFailed(tr("keinen 'Starter' gefunden."));
    // Refused before anything is written: a club called "" is no club, and a run stopped on it
    // would leave the rows before it behind.
    for (const Verein_t* v : clubs) {
        // Tested on a copy that is cut in the same way as the real name further down: a name that
        // starts with a line break is empty after the cut and refuses the whole file.
        Verein_t named = *v;
        cutAtControl(named.Name);
        if (fieldValue(named.Name).trimmed().isEmpty()) {
            errorText = tr("Die Meldung enthält einen Verein ohne Namen.");
            qWarning("MeldeImportEngine: club %d without a name, nothing imported", v->ID);
            return false;
        }
    }

    const int fileYear = importer->getReglementVersion();
    const int answer = checkReglement(reglement, fileYear);
    // Answer 3 skips all the storing steps. Answer 2 lets clubs and athletes through and takes
    // effect just before the sheets.
    bool goingOn = answer != 3;

    // List ids become negative, so they never meet database ids.
    for (Verein_t* v : clubs) {
        if (v->ID > 0)
            v->ID = -v->ID;
        cutAtControl(v->Name);
        cutAtControl(v->Verband);
    }
    for (Sportler_t* s : athletes) {
        if (s->Verein > 0)
            s->Verein = -s->Verein;
        if (s->ID > 0)
            s->ID = -s->ID;
    }
    for (Starter_t* s : starters) {
        if (s->ID > 0)
            s->ID = -s->ID;
        if (s->Verein > 0)
            s->Verein = -s->Verein;
        for (int i = 0; i < 6; ++i) {
            if (s->slot(i) > 0)
                s->setSlot(i, -s->slot(i));
        }
        // Each filled row overwrites the discipline, so the last one decides. A sheet without
        // exercises keeps what the importer set.
        for (int j = 0; j < 30; ++j) {
            if (s->u[j][0])
                s->Diszi = getUebungsGruppe(s->u[j]);
        }
    }

    // Commits first, so that the counters include the rows already written. After a lost batch the
    // text is left alone, because batchLost has set its own.
    auto stopped = [&]() {
        // What a stop leaves stored is said, unless nothing was.
        commitBatch();
        if (!m_lost && (m_newClubs > 0 || m_newAthletes > 0)) {
            errorText = tr("Der Import wurde abgebrochen.<br><br>") + storedText();
            m_report += QStringLiteral("<br>") + errorText;
        }
        goingOn = false;
    };

    // Clubs.
    if (goingOn) {
        QPtrList<Verein_t*> stored;
        stored.setAutoDelete(true);
        db->getVereine(stored, nullptr, 0);
        for (Verein_t* v : clubs) {
            // Once the ID is reset, oldId is the only link from the athletes and sheets to this
            // club.
            const int oldId = v->ID;
            v->ID = 0;
            // 0 means that the club is new. A negative answer is no match either; it reaches the
            // test below and stops the run.
            int id = MeldeImporter::findVerein(stored, *v, silent);
            if (id != 0) {
                if (askContactChange)
                    checkAnsprechpartner(id, *v, db);
            } else if (interactive) {
                // The editor does its own saving, so the batch ends before it opens and the new
                // club is counted here, not by afterWrite.
                commitBatch();
                editVerein(db, *v);
                id = v->ID;
                if (id > 0)
                    ++m_newClubs;
            } else {
                openBatch();
                id = db->insertVerein(v);
                afterWrite(id > 0, KindVerein, id, true);
            }
            // Tested before the ID: batchLost has already set the error text, and stopped must not
            // follow it.
            if (m_lost) {
                goingOn = false;
                break;
            }
            if (id < 1) {
                stopped();
                break;
            }
            v->ID = id;
            // If club -4 was stored as 812, each athlete and sheet with Verein -4 now gets 812.
            // The negative list IDs of the clubs still to come cannot meet that number.
            for (Sportler_t* s : athletes)
                if (s->Verein == oldId)
                    s->Verein = id;
            for (Starter_t* s : starters)
                if (s->Verein == oldId)
                    s->Verein = id;
        }
    }

    // Athletes.
    if (goingOn) {
        QPtrList<Sportler_t*> stored;
        stored.setAutoDelete(true);
        db->getSportler(stored, nullptr, 0);
        // Where each list id sits on the sheets, in sheet order: thousands of athletes need not
        // each walk all sheets.
        struct SlotRef
        {
            Starter_t* sheet;
            int slot;
        };
        QHash<int, QVector<SlotRef>> slotsOf;
        for (Starter_t* s : starters) {
            for (int i = 0; i < 6; ++i) {
                // 0 is an empty place on the sheet and needs no entry.
                if (s->slot(i) < 0)
                    slotsOf[s->slot(i)].append({ s, i });
            }
        }
        int newCount = 0;
        int sameCount = 0;
        for (Sportler_t* a : athletes) {
            const int oldId = a->ID;
            a->ID = 0;
            int id = MeldeImporter::findSportler(stored, *a);
            if (id != 0) {
                updateSportlerUci(id, *a, db);
                ++sameCount;
            } else {
                a->checkUCI(silent);
                // The athlete's m_w comes from the sheets. A sheet for several riders counts only
                // when its m_w is 2; another value there does not settle it for the single rider.
                // The first value other than 0 ends the search.
                for (const SlotRef& ref : slotsOf.value(oldId)) {
                    if (ref.sheet->Diszi != 1 && ref.sheet->m_w != 2)
                        continue;
                    a->m_w = ref.sheet->m_w;
                    if (a->m_w != 0)
                        break;
                }
                // A new athlete takes one of three ways: the editor in an interactive run, a
                // direct insert when m_w, both names, year of birth and nation are there, or else
                // the hook for incomplete data. The hook may open a box or an editor, so the batch
                // is committed before it too.
                if (interactive) {
                    commitBatch();
                    editSportler(db, *a);
                    if (a->ID > 0)
                        ++m_newAthletes;
                } else if (a->m_w != 0 && !empty(a->Vorname) && !empty(a->Nachname) && a->Jahrgang != 0
                    && !empty(a->Nation)) {
                    openBatch();
                    const int newId = db->insertSportler(a);
                    a->ID = newId;
                    afterWrite(newId > 0, KindSportler, newId, true);
                } else {
                    commitBatch();
                    incompleteSportler(db, *a);
                    if (a->ID > 0)
                        ++m_newAthletes;
                }
                id = a->ID;
                if (m_lost)
                    break;
                if (id < 1) {
                    stopped();
                    break;
                }
                ++newCount;
            }
            // updateSportlerUci can lose the batch as well, so a known athlete needs this test
            // too.
            if (m_lost)
                break;
            a->ID = id;
            // Every place that held the list ID, such as -3, gets the database ID. take also drops
            // the entry, so these places are filled once.
            for (const SlotRef& ref : slotsOf.take(oldId))
                ref.sheet->setSlot(ref.slot, id);
        }
        if (m_lost)
            goingOn = false;
        m_report += tr("<br><b>%1 neue</b> Sportler übernommen<br><b>%2 identische</b> Sportler ignoriert<br>")
                        .arg(newCount)
                        .arg(sameCount);
    }

    if (answer == 2)
        goingOn = false;

    // Committed before the test, so that a loss is known before the box about the rules is due.
    commitBatch();
    if (reglement && !m_lost)
        rulesYearBox(reglement, fileYear);

    // Sheets.
    if (goingOn) {
        // Null when db is another kind of database; start numbers then go into no start list.
        auto* office = qobject_cast<VararazavIzidaDB*>(db);
        Starter_t work = Starter_t();
        // check is tied to work, not to the sheet of the loop: a sheet has to be copied into work
        // before getInfo or testAll can see it.
        Wertungsbogen check(db, &work, reglement, nullptr);
        // The stored sheets are read once and matched here, not queried once per imported sheet.
        QPtrList<Starter_t*> stored;
        stored.setAutoDelete(true);
        db->getStarter(stored, nullptr, 0);
        // A sheet with a first athlete can only be the same as a stored one with that athlete first.
        QHash<int, QVector<const Starter_t*>> storedByFirst;
        for (const Starter_t* o : stored)
            storedByFirst[o->s0].append(o);
        // Besides sameSheet the exercise tables must agree byte for byte. A sheet without a first
        // rider matches any stored first rider, so the index cannot help and all stored sheets are
        // walked.
        auto storedAlready = [&](const Starter_t& s) {
            auto same = [&s](const Starter_t* o) { return sameSheet(*o, s) && memcmp(o->u, s.u, sizeof s.u) == 0; };
            if (s.s0 == 0)
                return std::any_of(stored.cbegin(), stored.cend(), same);
            const auto it = storedByFirst.constFind(s.s0);
            return it != storedByFirst.constEnd() && std::any_of(it->cbegin(), it->cend(), same);
        };
        int ignored = 0;
        for (Starter_t* s : starters) {
            s->ID = 0;

            // Resolved references are positive by now and empty places are 0, so a negative value
            // is a list ID that no record answered for.
            bool foreign = s->Verein < 0;
            for (int i = 0; i < 6; ++i)
                foreign = foreign || s->slot(i) < 0;
            if (foreign) {
                // The importer named a club or athlete it did not deliver.
                showMessage(tr("Der Wertungsbogen <b>%1</b> verweist auf einen Verein oder Sportler, der nicht "
                               "importiert wurde.")
                                .arg(fieldValue(s->WbName).toHtmlEscaped()),
                    QMessageBox::Critical);
                ++ignored;
                continue;
            }

            std::unique_ptr<RiderReadGuard> riders(new RiderReadGuard(db));
            if (!keepNames || empty(s->WbName)) {
                const QString oldName = fieldValue(s->WbName);
                db->buildWbName(s);
                const QString newName = fieldValue(s->WbName);
                // The message appears only for disciplines above 2 and only when the name really
                // changed.
                if (s->Diszi > 2 && newName != oldName) {
                    work = *s;
                    WbInfo info;
                    check.getInfo(info);
                    // Has to end here and not just be replaced below: reset would build the new
                    // guard first and then destroy the old one, which would turn the kept reads
                    // off again.
                    riders.reset();
                    LumoPrompt::instance().inform(nullptr, QLatin1String(kTitle),
                        tr("Der Name der Mannschaft: <br><b>%1<br>%2</b><br><br>wurde automatisch angepaßt:<br>von: "
                           "<b>%3</b><br>nach: <b>%4</b>")
                            .arg(info.kategorie.toHtmlEscaped(), info.verein.toHtmlEscaped(), oldName.toHtmlEscaped(),
                                newName.toHtmlEscaped()));
                    riders.reset(new RiderReadGuard(db));
                }
            }

            // The test runs on work, and its result is copied back so that the steps below see the
            // same sheet.
            work = *s;
            const bool passed = check.testAll(false);
            *s = work;
            riders.reset();

            // n is the number for the start list, 0 for none. Without askStartNumber a number from
            // the file is dropped; with it, a positive number from the file is used and only a
            // missing one is asked for.
            int n = 0;
            if (!askStartNumber) {
                s->Startnummer = 0;
            } else if (s->Startnummer > 0) {
                n = s->Startnummer;
            } else {
                WbInfo info;
                check.getInfo(info);
                bool ok = false;
                n = LumoPrompt::instance().askInt(nullptr, QStringLiteral("Tolka-Qt"),
                    tr("Bitte geben Sie die Startnummer ein:\n\n%1   %2   %3")
                        .arg(info.wbName, info.kategorie, info.aufgestellt),
                    100, 100, 399, 1, &ok);
                // A cancel skips this one sheet, not the run.
                if (!ok) {
                    ++ignored;
                    continue;
                }
                s->Startnummer = n;
            }

            // A sheet with errorFlags set is also reported in a box; one that only failed testAll
            // goes straight to the hook.
            if (s->errorFlags != 0 || !passed) {
                qDebug("WB '%s' rejected: %s", s->WbName, qUtf8Printable(check.errorText));
                if (s->errorFlags != 0)
                    showMessage(tr("Import Error\nWbName='%1'\n\n%2\n\n%3")
                                    .arg(fieldValue(s->WbName), importer->errorText, check.errorText),
                        QMessageBox::Critical);
                commitBatch();
                rejectedStarter(db, reglement, *s);
                if (s->ID > 0)
                    ++m_newSheets;
            } else {
                // Only a sheet without a start number is skipped as a duplicate. Its ID stays 0,
                // so it counts as ignored below.
                if (n == 0 && storedAlready(*s)) {
                    qDebug("WB '%s', exist in database, skipped ...", s->WbName);
                } else if (interactive) {
                    commitBatch();
                    editStarter(db, reglement, *s);
                    if (s->ID > 0)
                        ++m_newSheets;
                } else {
                    openBatch();
                    const int id = db->insertStarter(s);
                    // On a lost batch the loop ends before this sheet reaches importedIds.
                    if (!afterWrite(id > 0, KindStarter, id, true))
                        break;
                    s->ID = id > 0 ? id : 0;
                    if (id > 0) {
                        // A copy owned by stored, so that a second equal sheet in the same file is
                        // found as already there. The list holds pointers, so appending does not
                        // move the sheets the index refers to.
                        stored.append(new Starter_t(*s));
                        storedByFirst[s->s0].append(stored.last());
                    }
                    // A refused sheet does not end the run: its ID is 0, it counts as ignored and
                    // the next one follows.
                    if (id < 0)
                        showMessage(db->lastError.toHtmlEscaped(), QMessageBox::Critical);
                }
                // The number goes into the start list; the sheet keeps the id the database gave it.
                if (n > 0 && s->ID > 0 && office) {
                    const StartlistEntry_t entry { s->ID, n };
                    // Needed again, because the interactive way has closed the batch before its
                    // editor, and the insert itself may have filled one.
                    openBatch();
                    const bool entered = office->insertStartlist(&entry);
                    if (!afterWrite(entered, KindStartlist, s->ID, true))
                        break;
                    // The sheet stays stored without a number in the start list.
                    if (!entered)
                        showMessage(tr("Die Startnummer %1 für <b>%2</b> wurde nicht vergeben:<br>%3")
                                        .arg(n)
                                        .arg(fieldValue(s->WbName).toHtmlEscaped(), office->lastError.toHtmlEscaped()),
                            QMessageBox::Critical);
                }
            }
            if (s->ID != 0) {
                importedIds.append(s->ID);
            } else {
                ++ignored;
            }
        }
        commitBatch();
        // The last commit may have failed. batchLost has then taken the lost sheets out of
        // importedIds, and its message replaces the counts.
        if (m_lost) {
            goingOn = false;
        } else {
            m_report += tr("<br><b>%1 neue</b> Wertungsbögen übernommen<br><b>%2 identische</b> Wertungsbögen "
                           "ignoriert<br>")
                            .arg(importedIds.count())
                            .arg(ignored);
        }
    }

    commitBatch();
    // Either flag keeps the report away; the caller then has the result, errorText and importedIds
    // to go by.
    if (!importer->silent && !silent)
        showMessage(m_report, QMessageBox::Information);
    // With no database set openBatch does nothing, so no batch can start after the run.
    m_db = nullptr;
    return goingOn;
}
