// Option 4 of the specialities: the World Cup standings.
#include "ucidoccreator.h"

#include "worldcupresults.h"

#include "core/lumoprompt.h"
#include "core/lumoreadsnapshot.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "scoring/startergebnislist.h"

#include <QFont>

void UciDocCreator::createWorldCup()
{
    {
        WettkampfEintrag_t wettkampf;
        StartErgebnisList check;
        if (!readErgebnisListe(wettkampf, check))
            return;
    }
    const int category = getUciRanking();
    if (category != 5 && category != 6) {
        body.setHtml(
            QStringLiteral("<H1>") + tr("Der Wettkampf ist nicht als WorldCup definiert.") + QStringLiteral("</H1>"));
        return;
    }

    LumoPrompt& prompt = LumoPrompt::instance();
    int round = 1;
    QList<CupBlock*> blocks;
    if (prompt.ask(options, QStringLiteral("Cup Serien"),
            tr("Haben zur aktuellen Cup Serie bereits Wettkämpfe statt gefunden?<p>Wenn 'ja', kann nun die Excel "
               "Datei der bisherigen Ergebnisse als Grundlage verwendet werden.<br><b>Möchten Sie die aktuellen "
               "Ergebnisse mit den bisherigen zusammenführen?</b>"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes) {
        const QString file = prompt.askFileName(
            options, LumoPrompt::OpenFile, tr("Excel Cup Datei"), QString(), QStringLiteral("Excel (*.xlsx  *.xls)"));
        if (!file.isEmpty()) {
            // An earlier round that cannot be read makes no standings: the failure box names the
            // file and the sheet, an earlier file stays.
            const int found = readResults(file, blocks, reglement, &failure);
            if (found == 0)
                return;
            bool ok = false;
            round = prompt.askInt(options, tr("Cup Serie"),
                tr("<html>In der Eingabedatei wurden die Daten von<b> %1 Runden gefunden</b>.<br><br>Als welche Runde "
                   "sollen die <b>aktuellen Daten</b> eingefügt werden?")
                    .arg(found - 1),
                found, 1, 4, 1, &ok);
            if (!ok) {
                qDeleteAll(blocks);
                body.setHtml(
                    QStringLiteral("<H1>") + tr("Die Verarbeitung wurde abgebrochen.") + QStringLiteral("</H1>"));
                return;
            }
        }
    }
    // A failed read makes no standings: the failure box tells, an earlier file stays.
    if (updateResults(blocks, round))
        createWorldCupHtml(blocks);
    qDeleteAll(blocks);
}

bool UciDocCreator::updateResults(QList<CupBlock*>& blocks, int round)
{
    // One state of the file for the list and the sheets: each statement alone takes and drops the
    // file's lock.
    LumoReadSnapshot reads(db);
    StartErgebnisList results;
    if (!reads.ok() || !db->getErgebnisListe(results, getCurrentWettkampf(), 0, QString())) {
        qDebug("UciDocCreator::updateResults - no result list");
        failure = tr("Die Ergebnisliste konnte nicht gelesen werden.");
    } else {
        results.setDisziTexts(reglement);
        if (!mergeResults(blocks, results, round, db, reglement))
            failure = tr("Die Wertungsbögen, Vereine und Sportler konnten nicht gelesen werden.");
    }
    if (failure.isEmpty())
        return true;
    if (!db->lastError.isEmpty())
        failure += QLatin1Char(' ') + db->lastError;
    return false;
}

void UciDocCreator::createWorldCupHtml(QList<CupBlock*>& blocks)
{
    body.setHtml(worldCupHtml(blocks, outputKind == KindExcel, sheetNames));
    body.setDefaultFont(QFont(body.defaultFont().family(), 10));
    createHeader();
    footer.clear();
}
