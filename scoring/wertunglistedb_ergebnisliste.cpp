// The result-list query of the results database. It lives beside the list type and the
// routine-sheet model it needs, one level above the database classes.

#include "startergebnislist.h"
#include "wertungsbogen.h"

#include "core/lumohelpers.h"
#include "core/wertunglistedb.h"

#include <QDebug>
#include <QHash>
#include <QMutexLocker>
#include <QSet>
#include <QVector>
#include <algorithm>
#include <climits>
#include <cstring>
#include <sqlite3.h>

namespace {

// Columns of the sheets: every routine sheet with its club and first rider.
enum SheetColumn {
    ColSheetId = 0,
    ColWbName,
    ColVereinName,
    ColVerband,
    ColVereinNation,
    ColAufgestellt,
    ColBestleistung,
    ColSex,
    ColDiszi,
    ColAk,
    ColSportlerNation,
    ColVerein,
    ColPrufsumme
};

// Columns of the competition's panel results.
enum ResultColumn {
    ColResultSheet = 0,
    ColStartnummer,
    ColGericht,
    ColState,
    ColTimeStamp,
    ColAbzugSchw,
    ColAbzugAusf,
    ColTaktisch
};

// A sheet without club or first rider still starts: both are left joins.
const char kSheets[] = "SELECT starter.ID, starter.WbName, vereine.Name, vereine.Verband, vereine.Nation, "
                       "starter.aufgestellt, starter.Bestleistung, starter.m_w, starter.Diszi, starter.Ak, "
                       "sportler.Nation, starter.Verein, starter.Prufsumme "
                       "FROM starter "
                       "LEFT JOIN vereine ON (vereine.ID = starter.Verein OR vereine.ID = -starter.Verein) "
                       "LEFT JOIN sportler ON sportler.ID = starter.s0 ";

// The results are read apart from the sheets: one pass over the wide result rows, instead of a
// join that indexes them anew for every list. A missing tactical column counts 0.
const char kResults[] = "SELECT WbID, Startnummer, Gericht, State, timeStamp, AbzugSchw, AbzugAusf, "
                        "ifnull(T1_PKT, 0) + ifnull(T2_PKT, 0) + ifnull(T3_PKT, 0) + ifnull(T4_PKT, 0) + "
                        "ifnull(T5_PKT, 0) + ifnull(T6_PKT, 0) + ifnull(T7_PKT, 0) + ifnull(T8_PKT, 0) + "
                        "ifnull(T9_PKT, 0) "
                        "FROM wertung WHERE WettID = ?";
// Of a panel's results with equal time stamps the one stored later counts: row id order.
const char kResultOrder[] = " ORDER BY ID";
// The results of one category's sheets only: a list per category (all categories one after the
// other) would otherwise go through the whole competition's wide rows each time.
const char kOfCategory[] = " AND WbID IN (SELECT ID FROM starter WHERE Diszi = ? AND AK = ? AND m_w = ?)";

// A sheet as the list needs it; texts already cut to their fields.
struct SheetRow
{
    int id;
    char wbName[32];
    char vereinName[32];
    char verband[32];
    char vereinNation[4];
    char sportlerNation[4];
    int aufgestellt;
    int bestleistung;
    char sex;
    char diszi;
    char ak;
    int verein;
    quint32 prufsumme;
};

struct ResultRow
{
    int sheet;
    int startnummer;
    int gericht;
    int state;
    int timeStamp;
    int abzugSchw;
    int abzugAusf;
    int taktisch;
};

int clampToInt(qint64 v)
{
    return int(std::max<qint64>(INT_MIN, std::min<qint64>(INT_MAX, v)));
}

int columnInt(sqlite3_stmt* st, int column)
{
    return clampToInt(sqlite3_column_int64(st, column));
}

char columnChar(sqlite3_stmt* st, int column)
{
    const unsigned char* text = sqlite3_column_text(st, column);
    return text ? char(text[0]) : 0;
}

// A text column into a fixed field: plain ASCII as it is, anything else read as UTF-8 (or
// ISO-8859-1 where it is none) and cut at a character boundary.
void columnText(sqlite3_stmt* st, int column, char* field, int size)
{
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    const int bytes = text ? sqlite3_column_bytes(st, column) : 0;
    bool ascii = true;
    for (int i = 0; i < bytes && ascii; ++i)
        ascii = uchar(text[i]) < 0x80 && text[i] != 0;
    if (ascii) {
        const int n = std::min(bytes, size - 1);
        if (n > 0)
            memcpy(field, text, n);
        field[n] = 0;
    } else {
        toUtf8Buffer(field, fromUtf8OrLatin1(text, bytes), size);
    }
}

// The points of the result that counts for one judging panel.
struct PanelSum
{
    int abzugSchw;
    int abzugAusf;
    int taktisch;
};

// Completes the entry under construction from its panel sums and appends it.
void finishErgebnis(
    StartErgebnisList& list, const StartErgebnisList_t& entry, const PanelVerdict& verdict, const PanelSum* panels)
{
    if (entry.Startnummer == 999 || entry.Startnummer <= 0)
        return;
    int n = 0;
    qint64 sum = 0;
    qint64 ausf = 0;
    int newest = 0;
    for (int p = 0; p < 3; ++p) {
        if (!verdict.counts(p + 1))
            continue;
        const PanelSum& s = panels[p];
        sum += qint64(entry.aufgestellt) - s.abzugSchw - s.abzugAusf + s.taktisch;
        ausf += s.abzugAusf;
        newest = n == 0 ? verdict.timeStamp(p + 1) : std::max(newest, verdict.timeStamp(p + 1));
        ++n;
    }
    StartErgebnisList_t* e = new StartErgebnisList_t(entry);
    e->WbName[sizeof(e->WbName) - 1] = 0;
    e->Verein[sizeof(e->Verein) - 1] = 0;
    e->Platz = 0;
    e->Ergebnis = PUNKTE_NICHT_GEWERTET;
    e->AbzugAusf = 0;
    e->timeStamp = newest;
    if (n > 0) {
        e->Ergebnis = WertungListeDB::panelMean(sum, n);
        e->AbzugAusf = clampToInt(ausf / n);
        // An absence named by the deciding panel stands in place of the points.
        e->Ergebnis = WertungListeDB::absencePoints(verdict.result(), e->Ergebnis);
    }
    list.append(e);
}

} // namespace

bool WertungListeDB::getDisziErgebnisListe(
    StartErgebnisList& list, int competition, int Diszi, int AK, int m_w, const QString& verband)
{
    return getErgebnisListe(list, competition, makeCombinedID(Diszi, m_w, AK), verband);
}

bool WertungListeDB::getErgebnisListe(StartErgebnisList& list, int competition, int combinedID, const QString& verband)
{
    QList<int> oocList;
    getOOC(competition, oocList);
    const QSet<int> ooc(oocList.begin(), oocList.end());

    list.clear();
    list.setAutoDelete(true);
    // The sheets of start communities, with their "SG" text where the query forms one.
    QHash<int, QString> communities;

    QByteArray sql(kSheets);
    QVariantList values;
    QStringList where;
    QByteArray resultSql(kResults);
    QVariantList resultValues { competition };
    int diszi = 0, sex = 0, ak = 0;
    if (splitCombinedID(&diszi, &sex, &ak, combinedID)) {
        where << QStringLiteral("starter.Diszi = ?") << QStringLiteral("starter.AK = ?")
              << QStringLiteral("starter.m_w = ?");
        values << QString(QLatin1Char(disziToChar(diszi))) << QString(QLatin1Char(akToChar(ak)))
               << QString(QLatin1Char(sexToChar(sex)));
        // Results of other sheets find no sheet of the list anyway.
        resultSql += kOfCategory;
        resultValues << values;
    }
    resultSql += kResultOrder;
    resultSql += ';';
    if (!verband.isEmpty()) {
        where << QStringLiteral("vereine.Verband = ?");
        values << verband;
    }
    if (!where.isEmpty())
        sql += "WHERE " + where.join(QStringLiteral(" AND ")).toLatin1() + ' ';
    sql += "ORDER BY starter.ID;";
    qDebug().noquote() << QString::fromLatin1(sql);
    qDebug().noquote() << QString::fromLatin1(resultSql);

    // The start numbers in one read: a query per sheet would cost more than the whole list.
    const QHash<int, int> startNumbers = getStartNumbers();

    // Both are read straight from SQLite under the database's lock: a list of a whole competition
    // is thousands of values, and it is rebuilt after every stored result.
    QVector<SheetRow> sheets;
    QVector<ResultRow> results;
    bool ok;
    {
        QMutexLocker locker(&mutex);
        ok = readRows(sql.constData(), values, [&sheets](sqlite3_stmt* st) {
            SheetRow r;
            r.id = columnInt(st, ColSheetId);
            columnText(st, ColWbName, r.wbName, sizeof(r.wbName));
            columnText(st, ColVereinName, r.vereinName, sizeof(r.vereinName));
            columnText(st, ColVerband, r.verband, sizeof(r.verband));
            columnText(st, ColVereinNation, r.vereinNation, sizeof(r.vereinNation));
            columnText(st, ColSportlerNation, r.sportlerNation, sizeof(r.sportlerNation));
            r.aufgestellt = columnInt(st, ColAufgestellt);
            r.bestleistung = columnInt(st, ColBestleistung);
            r.sex = columnChar(st, ColSex);
            r.diszi = columnChar(st, ColDiszi);
            r.ak = columnChar(st, ColAk);
            r.verein = columnInt(st, ColVerein);
            r.prufsumme = quint32(sqlite3_column_int64(st, ColPrufsumme));
            sheets.append(r);
        });
        ok = ok && readRows(resultSql.constData(), resultValues, [&results](sqlite3_stmt* st) {
            results.append(ResultRow { columnInt(st, ColResultSheet), columnInt(st, ColStartnummer),
                columnInt(st, ColGericht), columnInt(st, ColState), columnInt(st, ColTimeStamp),
                columnInt(st, ColAbzugSchw), columnInt(st, ColAbzugAusf), columnInt(st, ColTaktisch) });
        });
    }
    if (!ok) {
        qDebug().noquote() << "getErgebnisListe failed: " + lastError;
    } else {
        // The results of each sheet, in the order they were stored.
        QHash<int, QVector<const ResultRow*>> resultsOf;
        resultsOf.reserve(sheets.size());
        for (const ResultRow& r : qAsConst(results))
            resultsOf[r.sheet].append(&r);

        // One row per sheet and result (a sheet without result once), with its start number. The
        // results of one sheet under one start number are put together, so they make one entry.
        struct Row
        {
            const SheetRow* sheet;
            const ResultRow* result;
            int number;
        };
        QVector<Row> rows;
        rows.reserve(sheets.size() + results.size());
        for (const SheetRow& sheet : qAsConst(sheets)) {
            const auto startNr = [&](const ResultRow* result) {
                if (result && result->startnummer != 0)
                    return result->startnummer;
                return startNumbers.value(sheet.id);
            };
            const int first = rows.size();
            const auto it = resultsOf.constFind(sheet.id);
            if (it == resultsOf.constEnd()) {
                rows.append(Row { &sheet, nullptr, startNr(nullptr) });
            } else {
                for (const ResultRow* result : it.value())
                    rows.append(Row { &sheet, result, startNr(result) });
                std::stable_sort(
                    rows.begin() + first, rows.end(), [](const Row& a, const Row& b) { return a.number < b.number; });
            }
        }

        StartErgebnisList_t entry;
        memset(&entry, 0, sizeof(entry));
        PanelVerdict verdict;
        PanelSum panels[3];
        memset(panels, 0, sizeof(panels));
        bool noStarter = true;
        // The first entry always gets a header, whatever key was asked for.
        bool haveCategory = false;
        int category = 0;

        for (const Row& r : qAsConst(rows)) {
            const SheetRow& sheet = *r.sheet;
            const int number = r.number;
            if (number == 0)
                continue;
            if (noStarter || number != entry.Startnummer || sheet.id != entry.WbID) {
                if (!noStarter)
                    finishErgebnis(list, entry, verdict, panels);
                verdict = PanelVerdict();
                memset(panels, 0, sizeof(panels));
                memset(&entry, 0, sizeof(entry));
                entry.Startnummer = number;
                entry.WbID = sheet.id;
                entry.OOC = ooc.contains(sheet.id) ? 1 : 0;
                noStarter = false;

                memcpy(entry.WbName, sheet.wbName, sizeof(entry.WbName));
                memcpy(entry.Verein, sheet.vereinName, sizeof(entry.Verein));
                memcpy(entry.Verband, sheet.verband, sizeof(entry.Verband));
                memcpy(entry.Nation, sheet.vereinNation, sizeof(entry.Nation));
                entry.aufgestellt = sheet.aufgestellt;
                entry.Bestleistung = sheet.bestleistung;

                const int diszi = disziFromChar(sheet.diszi);
                entry.combinedID = makeCombinedID(diszi, sexFromChar(sheet.sex), akFromChar(sheet.ak));
                if (!haveCategory || entry.combinedID != category) {
                    StartErgebnisList_t* header = new StartErgebnisList_t;
                    memset(header, 0, sizeof(*header));
                    header->combinedID = entry.combinedID;
                    list.append(header);
                    category = entry.combinedID;
                    haveCategory = true;
                }

                if (diszi >= 1 && diszi <= 3)
                    memcpy(entry.Nation, sheet.sportlerNation, sizeof(entry.Nation));

                if (sheet.verein == 0) {
                    // no club: the sheet is listed with an empty club
                    entry.Verein[0] = 0;
                } else if (sheet.verein < 0) {
                    if (diszi == 1 || diszi == 2) {
                        const QString sg = QString("SG %1").arg(QString::fromUtf8(sheet.vereinName)).trimmed();
                        toUtf8Buffer(entry.Verein, sg, sizeof(entry.Verein));
                        communities.insert(sheet.id, sg);
                    } else {
                        memcpy(entry.Verein, sheet.wbName, sizeof(entry.Verein));
                        communities.insert(sheet.id, QString());
                    }
                }
                entry.Prufsumme = sheet.prufsumme;
            }

            // the result of one panel, when it is the one that counts for it
            const ResultRow* result = r.result;
            if (result && verdict.add(result->gericht, result->state, result->timeStamp))
                panels[result->gericht - 1] = PanelSum { result->abzugSchw, result->abzugAusf, result->taktisch };
        }
        if (!noStarter)
            finishErgebnis(list, entry, verdict, panels);
        rankErgebnisListe(list);
    }

    // A pair starting for a start community shows the clubs of both riders, a team its whole sheet
    // name. The entry's field takes what fits; the list keeps the whole text for the documents.
    for (StartErgebnisList_t* e : qAsConst(list)) {
        const auto community = communities.constFind(e->WbID);
        if (e->Startnummer <= 0 || community == communities.constEnd())
            continue;
        QString whole = community.value();
        int d = 0, s = 0, a = 0;
        splitCombinedID(&d, &s, &a, e->combinedID);
        Starter_t starter;
        if (d != 1 && getStarterByID(starter, e->WbID)) {
            if (d == 2) {
                Wertungsbogen sheet(this, &starter, nullptr, nullptr);
                WbInfo info;
                if (sheet.getInfo(info, nullptr)) {
                    toUtf8Buffer(e->Verein, info.verein, sizeof(e->Verein));
                    whole = info.verein;
                }
            } else {
                whole = fromUtf8OrLatin1(starter.WbName, int(sizeof(starter.WbName)));
            }
        }
        if (!whole.isEmpty())
            list.setClubText(e->WbID, whole);
    }

    for (const StartErgebnisList_t* e : qAsConst(list))
        qDebug("OOC: %d %s", e->Startnummer, e->OOC ? "true" : "false");
    return ok;
}

void WertungListeDB::rankErgebnisListe(StartErgebnisList& list)
{
    // Categories are ranked each by itself. An entry without category cannot be ranked and keeps
    // place 0; the other categories are ranked all the same.
    QVector<int> order;
    QHash<int, QVector<StartErgebnisList_t*>> categories;
    for (StartErgebnisList_t* e : qAsConst(list)) {
        if (e->Startnummer <= 0 || e->Platz != 0 || e->combinedID == 0)
            continue;
        auto it = categories.find(e->combinedID);
        if (it == categories.end()) {
            order.append(e->combinedID);
            it = categories.insert(e->combinedID, QVector<StartErgebnisList_t*>());
        }
        it->append(e);
    }
    for (int category : qAsConst(order)) {
        QVector<StartErgebnisList_t*>& entries = categories[category];
        // Stable, so of entries equal in everything the one nearer the front ranks first.
        std::stable_sort(
            entries.begin(), entries.end(), [](const StartErgebnisList_t* a, const StartErgebnisList_t* b) {
                if (bool(a->OOC) != bool(b->OOC))
                    return !a->OOC;
                if (a->Ergebnis != b->Ergebnis)
                    return a->Ergebnis > b->Ergebnis;
                return a->AbzugAusf < b->AbzugAusf;
            });
        const StartErgebnisList_t* previous = nullptr;
        for (int i = 0; i < entries.size(); ++i) {
            StartErgebnisList_t* e = entries.at(i);
            if (previous && bool(previous->OOC) == bool(e->OOC) && previous->Ergebnis == e->Ergebnis
                && previous->AbzugAusf == e->AbzugAusf)
                e->Platz = previous->Platz;
            else
                e->Platz = i + 1;
            previous = e;
        }
    }
}
