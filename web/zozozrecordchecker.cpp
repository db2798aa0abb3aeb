/*
 * Compares one stored result with the registered record sets and stores it where it is a new
 * record. checkRecord() loads the sheet and its result, collects the sets it reaches, has them
 * confirmed and finally offers their approval sheets. The base class getters and setters work on
 * whichever set the shared member name points at, so each loop sets name before it touches a set.
 * After a check, name stays on the last set used.
 */
#include "zozozrecordchecker.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "scoring/startergebnislist.h"
#include "scoring/wertungsbogen.h"

#include <QDebug>

#include <cstring>

namespace {

// A set whose value the result reaches, kept so that all sets are examined before the user
// confirms any.
struct Candidate
{
    QString name;
    int type;
    int sex; // the category whose value is compared and replaced
};

// Ignores case, so an entry with "ger" matches a listed "GER".
bool containsCode(const QStringList& codes, const QString& code)
{
    for (const QString& c : codes) {
        if (c.compare(code, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

ZozozRecordChecker::ZozozRecordChecker(QObject* database, ReglementDB* reglement)
    : ZozozRecordsBase(QString(), nullptr, database, reglement)
{ }

QStringList ZozozRecordChecker::nations(const QString& list)
{
    // Empty parts would match an entry without a nation.
    QStringList codes;
    for (const QString& c : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!c.trimmed().isEmpty())
            codes.append(c.trimmed());
    }
    return codes;
}

QString ZozozRecordChecker::joinNations(const QStringList& codes)
{
    QString text;
    for (const QString& c : codes)
        text += c + QLatin1Char(';');
    return text;
}

void ZozozRecordChecker::checkRecord(int WbID)
{
    if (!db)
        return;
    Starter_t starter;
    // Gives the plain struct a defined content before its address is handed on.
    memset(&starter, 0, sizeof starter);
    // Works on the address of starter, so the sheet loaded next and the age class changed below
    // are seen through it.
    Wertungsbogen wb(db, &starter, reglement);
    if (!db->getStarterByID(starter, WbID)) {
        qWarning("ZozozRecordChecker::checkRecord WB: %d not found", WbID);
        return;
    }

    StartErgebnisList list;
    // The list owns its entries, and entry points into it, so the list has to live as long as
    // entry is used.
    list.setAutoDelete(true);
    // Uses the age class as stored; the adjustment for the records comes later and must not move
    // above this call.
    db->getDisziErgebnisListe(list, getCurrentWettkampf(), starter.Diszi, starter.AK, starter.m_w, QString());
    const StartErgebnisList_t* entry = nullptr;
    for (int i = 0; i < list.size() && list.at(i); ++i) {
        if (list.at(i)->WbID == WbID) {
            entry = list.at(i);
            break;
        }
    }
    if (!entry) {
        qWarning("ZozozRecordChecker::checkRecord WB: %d not found in result list", WbID);
        return;
    }
    if (!isScored(entry->Ergebnis)) {
        qDebug("ZozozRecordChecker::checkRecord WB: %d has Attest/Fehlt", WbID);
        return;
    }

    // The records' age class, in the local record only.
    if (starter.AK < 5) {
        starter.AK = 5;
    } else if (starter.AK == 7) {
        // Age class 7 is first tried as 6. testAk() may change it again, and whatever it leaves is
        // the category compared.
        starter.AK = 6;
        wb.testAk();
        if (starter.AK != 7)
            qDebug("ZozozRecordChecker: AK changed %d --> %d", 7, starter.AK);
    }
    const int ak = starter.AK;
    const int diszi = starter.Diszi;

    WbInfo info;
    wb.getInfo(info);
    const QString startNr = info.startnummer.toHtmlEscaped();
    const QString sheet = info.wbName.toHtmlEscaped();
    qDebug("ZozozRecordChecker: WB: %d %s AK: %d %s", WbID, qUtf8Printable(info.wbName), ak,
        punkteToText(entry->Ergebnis));
    // Hundredths become points in the same form as recordValue() gives them: 18050 becomes
    // 180.501. Equal scores therefore compare as equal.
    const double R = entry->Ergebnis / 100.0 + 0.001;
    // strnlen() keeps within the field even when the nation fills it without a closing zero.
    const QString nation = fromUtf8OrLatin1(entry->Nation, int(strnlen(entry->Nation, sizeof entry->Nation))).trimmed();

    QList<Candidate> candidates;
    for (const QString& set : recordList()) {
        name = set;
        if (isOutdated()) {
            qDebug("%s  isOutdated!", qUtf8Printable(set));
            continue;
        }
        int sex = starter.m_w;
        double V = recordValue(diszi, ak, sex);
        // Below 1.0 the set keeps no value for sex 2, as in disciplines 6 and 7, so the result is
        // measured against sex 1. The candidate remembers which of the two was used.
        if (V < 1.0 && sex == 2) {
            sex = 1;
            V = recordValue(diszi, ak, sex);
        }
        qDebug() << "found record:" << V << "result:" << R;
        // A result equal to the stored value goes through, since V > R is false then.
        if (V < 1.0 || V > R)
            continue;
        const int type = recordType();
        if (type == Continental || type == National) {
            if (nation.isEmpty()) {
                // No nation: no national or continental record, and nothing to ask about.
                qDebug("%s: entry without nation, set passed over", qUtf8Printable(set));
                continue;
            }
            // A listed nation passes at once. Otherwise a national set is ruled out, a continental
            // one too if the nation is blacklisted, and an unknown nation is put to the user.
            if (!containsCode(nations(whitelist()), nation)) {
                if (type == National || containsCode(nations(blacklist()), nation))
                    continue;
                const QString ttl = title().toHtmlEscaped();
                const QString question
                    = tr("Der Starter <b>%1 %2</b> könnte einen neuen <b>%3</b> erzielt haben.<br><br>Ist es mit der "
                         "Nationalität <b>%4</b> möglich, einen <b>%3</b> zu erzielen?")
                          .arg(startNr, sheet, ttl, nation.toHtmlEscaped());
                if (LumoPrompt::instance().ask(nullptr, QStringLiteral("Rekorde"), question,
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
                    != QMessageBox::Yes) {
                    // The answer is stored in one of the two lists, so the next check finds the
                    // nation there and does not ask again.
                    setBlacklist(joinNations(nations(blacklist()) << nation));
                    continue;
                }
                setWhitelist(joinNations(nations(whitelist()) << nation));
            }
        }
        candidates.append({ set, type, sex });
    }
    if (candidates.isEmpty()) {
        qDebug("no possible new record found ...");
        return;
    }

    bool confirmedAny = false;
    QStringList approvals; // the confirmed sets that have an approval sheet
    // Goes through the types in the order of their numbers, so the first set confirmed, the one
    // announced, is the one with the lowest type.
    for (int type = World; type <= Other; ++type) {
        for (const Candidate& c : qAsConst(candidates)) {
            if (c.type != type)
                continue;
            name = c.name;
            const QString cond = condition();
            // Once a set is confirmed, later ones take the value without asking. Sets of type
            // Other have conditions of their own and are still asked about if they have any.
            if (!cond.isEmpty() && (!confirmedAny || type == Other)) {
                // The condition is the set's own HTML; the names around it are escaped.
                const QString question = tr("Der Starter <b>%1 %2</b> könnte einen neuen <b>%3</b> erzielt "
                                            "haben.<br><br>Sind die nachfolgenden Bedingungen für einen <b>%3</b> "
                                            "erfüllt?<br><br>")
                                             .arg(startNr, sheet, title().toHtmlEscaped())
                    + cond;
                if (LumoPrompt::instance().ask(nullptr, QStringLiteral("Rekorde"), question,
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
                    != QMessageBox::Yes)
                    continue;
            }
            // One result is announced once, however many sets it enters.
            if (!confirmedAny) {
                emit recordAchieved(starter.Startnummer, title());
                const QString notice = QStringLiteral("<font size=\"+8\"><b>%1<br><br>%2<br><br></b>%3</font>")
                                           .arg(sheet, QString::asprintf("%5.2lf", R), title().toHtmlEscaped());
                LumoPrompt::instance().inform(nullptr, QStringLiteral("Rekorde"), notice);
            }
            // Writes to the category that was compared, which may be sex 1 for a starter of sex 2.
            // The extra thousandth is cut off: 180.501 is stored as 18050.
            setRecordValue(diszi, ak, c.sex, R);
            if (!approval().isEmpty())
                approvals.append(c.name);
            confirmedAny = true;
        }
    }

    // Approval sheets are addresses from the database: opened only when the user asks for them.
    if (approvals.isEmpty())
        return;
    QStringList titles;
    for (const QString& set : qAsConst(approvals)) {
        name = set;
        titles.append(QStringLiteral("<b>") + title().toHtmlEscaped() + QStringLiteral("</b>"));
    }
    const QString question
        = tr("Soll das Antragsformular für %1 jetzt geöffnet werden?").arg(titles.join(QStringLiteral(", ")));
    // One question covers all the sheets, with No as the default.
    if (LumoPrompt::instance().ask(
            nullptr, QStringLiteral("Rekorde"), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    for (const QString& set : qAsConst(approvals)) {
        name = set;
        openDocument(nullptr, QUrl::fromUserInput(approval(), QString(), QUrl::AssumeLocalFile));
    }
}
