/*
 * Prints the chosen score sheets one after another, using only sheets that can be read, are scored
 * and are not marked absent. paint loads each starter into one shared record, fetches the counted
 * results, and prints in the book of the sheet's language if there is one. Reasons for skipped
 * sheets are collected and shown together after the last page.
 */
#include "wertungsblattcreator.h"

#include "core/addressdb.h"
#include "core/lumohelpers.h"
#include "core/vararazavizidadb.h"
#include "scoring/wertungsblatt.h"

#include <QMessageBox>

WertungsBlattCreator::WertungsBlattCreator(VararazavIzidaDB* db, ReglementDB* reglement, int wettkampfId)
    : WertungsBogenCreator(db, reglement, wettkampfId)
{
    orientation = 1;
}

QString WertungsBlattCreator::title()
{
    return tr("Wertungsblatt");
}

bool WertungsBlattCreator::paint(QPainter* painter)
{
    WettkampfEintrag_t wettkampf {};
    Wettkampf_t* competition = readWettkampf(wettkampf);
    Starter_t starter {};
    // The sheet keeps the address of starter, so filling that record anew in the loop moves the
    // sheet on to the next starter.
    Wertungsblatt sheet(db, &starter, reglement, competition);
    LanguageBooks books;
    QString messages;
    int page = 0;
    for (int id : chosenSheets()) {
        if (!db->getStarterByID(starter, id)) {
            messages += tr("Wertungsbogen ID='%1' nicht gefunden!<br>").arg(id);
            continue;
        }
        // Exactly the results the result list counts, so that the signed sheet never contradicts it.
        WertungList results;
        if (!db->getCountedResults(results, id, wettkampfId)) {
            // A read that failed is no "not yet scored".
            messages += tr("Die Wertungen von Starter '%1' konnten nicht gelesen werden: %2<br>")
                            .arg(QString::number(starter.Startnummer), db->lastError.toHtmlEscaped());
            continue;
        }
        const SheetResult result = WertungListeDB::sheetResult(results);
        if (result == SheetResult::NotScored) {
            messages += tr("Starter '%1' ist noch nicht gewertet.<br>").arg(starter.Startnummer);
            continue;
        }
        // Every panel absent, as a floor's Chief stores it, is the same as the one absence record.
        if (WertungListeDB::isAbsent(result)) {
            messages += tr("Starter '%1' hat Attest/Fehlt.<br>").arg(starter.Startnummer);
            continue;
        }
        sheet.setWertungen(results);
        // The shared sheet is tied to reglement, so another book needs a sheet of its own with the
        // same results. Without a book the shared one prints.
        if (ReglementDB* book = books.book(languageOf(sheet))) {
            Wertungsblatt translated(db, &starter, book, competition);
            translated.setWertungen(results);
            translated.print(painter, &page);
        } else {
            sheet.print(painter, &page);
        }
    }
    if (!messages.isEmpty())
        showMessage(messages, QMessageBox::Critical);
    // The print calls advance the page counter, so the result is false when every sheet was
    // skipped.
    return page > 0;
}
