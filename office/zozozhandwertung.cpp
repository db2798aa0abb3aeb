/*
 * Lets the user pick a sheet by start number and enter its scores by hand, one panel per jury.
 * Choosing an entry runs changeWb, which loads the starter, turns a full sheet into a hand-scored
 * one or reads the scores already stored, and hands one record per panel to the edits. The array
 * of stored records is the shared reference: isModified compares the edits with it, changeWb
 * refuses to switch while they differ, and save updates it only after the database has accepted
 * the new scores. A starter ID of 0 means that no sheet is chosen.
 */
#include "zozozhandwertung.h"

#include "handwertungedit.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/recordfield.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "frame/geticon.h"
#include "frame/lumodbselector.h"
#include "scoring/startergebnislist.h"
#include "scoring/wertungsblatt.h"

#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cstring>

namespace {

// Zeroes the padding bytes as well as the fields, which matters because isModified compares whole
// records byte by byte.
void clearWertung(Wertung_t* w)
{
    std::memset(w, 0, sizeof *w);
}

} // namespace

ZozozHandwertung::ZozozHandwertung(QWidget* parent, VararazavIzidaDB* database, ReglementDB* reglement)
    : LumoDialog(parent, database, reglement, getIcon(84).pixmap(32, 32))
    , db(database)
{
    setWindowTitle(tr("Handwertung"));
    auto* layout = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    selector = new LumoDBSelector(this, 0, 80);
    selector->setFixedWidth(80);
    head->addWidget(selector);
    head->addSpacing(10);
    // Typical lengths until a sheet is chosen, so the row does not jump at the first choice. Only
    // the name label takes markup (its own); sheet texts are shown as they are.
    auto headLabel = [&](const char* placeholder, Qt::TextFormat format, int space) {
        auto* label = new QLabel(QString::fromUtf8(placeholder), this);
        label->setTextFormat(format);
        head->addWidget(label);
        head->addSpacing(space);
        return label;
    };
    nameLabel = headLabel("Max Mustermann", Qt::RichText, 10);
    clubLabel = headLabel("RV Musterstadt", Qt::PlainText, 10);
    categoryLabel = headLabel("1er Schulerinnen C", Qt::PlainText, 10);
    pointsLabel = headLabel("42,60", Qt::PlainText, 50);
    head->addStretch(10);
    layout->addLayout(head);

    std::memset(&starter, 0, sizeof starter);
    for (Wertung_t& w : stored)
        clearWertung(&w);

    // The panels scroll, the head row and the button bar stay in view: the dialog fits any work area.
    juryScroll = new QScrollArea(this);
    juryScroll->setWidgetResizable(true);
    juryScroll->setFrameShape(QFrame::NoFrame);
    juryArea = new QWidget(juryScroll);
    auto* grid = new QGridLayout(juryArea);
    const int juryCount = getJuryCount();
    // Every panel is created and those beyond the jury count are only hidden, so loops over Panels
    // can use each edit without a null check. With a jury count of 2, boxes 0 and 1 show.
    for (int i = 0; i < Panels; ++i) {
        boxes[i] = new QGroupBox(tr("Jury %1").arg(i + 1), juryArea);
        auto* boxLayout = new QVBoxLayout(boxes[i]);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        edits[i] = new HandwertungEdit(boxes[i]);
        boxLayout->addWidget(edits[i]);
        grid->addWidget(boxes[i], 0, i);
        boxes[i]->setVisible(i < juryCount);
    }
    grid->setRowStretch(0, 10);
    grid->setColumnStretch(3, 10);
    juryScroll->setWidget(juryArea);
    layout->addWidget(juryScroll, 10);

    db->getWettkampfByID(&wettkampf, getCurrentWettkampf());
    // The sheet is given the addresses of the members here, and changeWb later asks it for the
    // head row's texts without passing the new starter again. The competition must therefore be
    // loaded before, and both members must outlive the sheet.
    sheet = new Wertungsblatt(db, &starter, reglement, &wettkampf);

    // The list owns its entries, so the clear in updateSelector frees them and any entry pointer
    // held from before is dangling.
    entries.setAutoDelete(true);
    selector->setList(&entries);
    updateSelector();
    addButtons(layout, SaveButton | HelpButton);

    // Connected after the first fill, so a selection signal raised while the list is being built
    // does not reach changeWb.
    connect(db, &MeldeListeDB::signalStarterChanged, this, &ZozozHandwertung::updateSelector);
    connect(db, &MeldeListeDB::signalStarterRemoved, this, &ZozozHandwertung::updateSelector);
    connect(selector, &LumoDBSelector::entrySelected, this, &ZozozHandwertung::changeWb);
}

// Adds only what the scroll area's own hint leaves out. If the panels want 900 pixels and the
// scroll area asks for 480, the width grows by 420; if they want less, it stays as it is.
QSize ZozozHandwertung::sizeHint() const
{
    // A scroll area asks for a bounded size; the dialog asks for all the panels want.
    QSize hint = LumoDialog::sizeHint();
    const QSize scroll = juryScroll->sizeHint();
    const QSize all = juryArea->sizeHint() + QSize(2, 2) * juryScroll->frameWidth();
    hint.rwidth() += qMax(0, all.width() - scroll.width());
    hint.rheight() += qMax(0, all.height() - scroll.height());
    return hint;
}

ZozozHandwertung::~ZozozHandwertung()
{
    // The selector outlives this part of the dialog; it must not see the entries after they are gone.
    selector->disconnect(this);
    selector->setList(nullptr);
    delete sheet;
}

void ZozozHandwertung::updateSelector()
{
    StartErgebnisList list;
    db->getErgebnisListe(list, getCurrentWettkampf(), -1, QString());
    list.sortByStartnummer();
    entries.clear();
    // The blank entry with ID 0 stands for no selection; dropSheet goes back to it.
    entries.append(new LumoDBString(QString(), 0));
    for (const StartErgebnisList_t* item : list) {
        // Starters without a positive start number are left out. The entry shows the start number
        // but carries the sheet ID: number 12 on sheet 345 reads "12" and selects 345.
        if (item->Startnummer > 0)
            entries.append(new LumoDBString(QString::number(item->Startnummer), item->WbID));
    }
    selector->refresh();
}

void ZozozHandwertung::changeWb(const LumoDBString* entry)
{
    // The entry may be gone once anything below writes to the database: only its ID is kept.
    const int newId = entry ? entry->ID : selector->currentID();
    const int oldId = starter.ID;
    // Also ends the nested call that may come when the refused switch below puts the selector back
    // to the old ID.
    if (newId != 0 && newId == oldId) {
        qDebug("ZozozHandwertung::changeWB already selected!");
        return;
    }
    qDebug("ZozozHandwertung::changeWb: %d -> %d", oldId, newId);

    if (isModified()) {
        // Equal IDs can only both be 0 at this point, as any other equal pair has returned above;
        // then there is nothing to put back and no message is due.
        if (newId != oldId) {
            selector->selectID(oldId);
            showBox(tr("Der <b>Wertungsbogen</b> kann nicht gewechselt werden, weil er noch <b>nicht gespeichert</b> "
                       "ist, <b>aber bereits Wertungen</b> eingegeben wurden!"));
        }
        return;
    }

    // Emptied before anything is loaded, so no score of the previous sheet carries over, and the
    // early return below leaves the panels empty.
    for (int i = 0; i < Panels; ++i) {
        clearWertung(&stored[i]);
        edits[i]->setWertung(&stored[i], 0);
    }

    if (!db->getStarterByID(starter, newId)) {
        // Zeroing the starter sets its ID to 0, which save takes as nothing to store.
        std::memset(&starter, 0, sizeof starter);
        nameLabel->setText(QStringLiteral("<b>") + tr("kein Wertungsbogen ausgewählt") + QStringLiteral("</b>"));
        clubLabel->clear();
        categoryLabel->clear();
        pointsLabel->clear();
        juryArea->setEnabled(false);
    } else {
        // Either mark is enough to make the sheet a full one. Only one of the two helpers then
        // runs: a converted sheet starts with empty panels and its stored scores are not read.
        const bool full = starter.u[0][0] != '\0' || starter.Prufsumme != 0;
        if (full ? !convertSheet() : !loadStored())
            return;
        WbInfo info;
        sheet->getInfo(info);
        nameLabel->setText(info.wbName.toHtmlEscaped());
        clubLabel->setText(info.verein);
        categoryLabel->setText(info.kategorie);
        pointsLabel->setText(info.aufgestellt);
        juryArea->setEnabled(true);
    }

    // The keys are written over whatever was loaded, so a panel without a stored score also
    // carries its jury number, sheet and competition when it is saved. Without a sheet, the sheet
    // ID and start number are 0.
    for (int i = 0; i < Panels; ++i) {
        stored[i].State = 4;
        stored[i].Gericht = i + 1;
        stored[i].WbID = starter.ID;
        stored[i].Startnummer = starter.Startnummer;
        stored[i].WettID = wettkampf.ID;
        edits[i]->setWertung(&stored[i], starter.aufgestellt);
    }
}

// Asks first unless hand scoring is already set, with No as the default. Returns false when the
// user declines or the write fails; in both cases the selection has been dropped and changeWb must
// stop.
bool ZozozHandwertung::convertSheet()
{
    if (!getIsHandwertung()) {
        const QString text = tr("Der Wertungsbogen <br><br><b>%1  %2</b><br><br>ist ein vollständiger "
                                "Wertungsbogen.<br>Soll er jetzt in eine Handwertung überführt werden?")
                                 .arg(starter.Startnummer)
                                 .arg(fieldValue(starter.WbName).toHtmlEscaped());
        if (LumoPrompt::instance().ask(this, windowTitle(), text, QMessageBox::No | QMessageBox::Yes, QMessageBox::No,
                QMessageBox::NoIcon, QString())
            != QMessageBox::Yes) {
            dropSheet();
            return false;
        }
    }
    // These are the two marks changeWb tests for a full sheet. Once they are written back empty,
    // choosing the sheet again leads to loadStored instead.
    starter.u[0][0] = '\0';
    starter.Prufsumme = 0;
    // The sheet is written under the ID already chosen, so the selector's refresh that follows
    // finds it selected.
    if (db->updateStarter(&starter) < 1) {
        // Copied before dropSheet, because the change of selection may lead to further database
        // calls that replace the error text.
        const QString error = db->lastError;
        dropSheet();
        showBox(tr("Der Wertungsbogen kann nicht überführt werden:<br><br><b>") + error.toHtmlEscaped());
        return false;
    }
    return true;
}

// True means changeWb may go on, with or without scores found; false means the user declined and
// the selection was dropped. Nothing is copied into the panels before the question is answered, so
// a refusal leaves them empty.
bool ZozozHandwertung::loadStored()
{
    Wertung_t filter;
    clearWertung(&filter);
    filter.WbID = starter.ID;
    filter.WettID = wettkampf.ID;
    WertungList list;
    db->getWertung(list, &filter);
    if (list.isEmpty())
        return true;

    const int startNr = starter.Startnummer;
    const SheetResult result = WertungListeDB::sheetResult(list);
    if (result != SheetResult::NotScored) {
        const QString text = result == SheetResult::Scored
            ? tr("Der <b>Starter %1 ist bereits gewertet</b>!<br><br>Muß die Wertung berichtigt werden?").arg(startNr)
            : tr("Der <b>Starter %1</b> wurde von Ihnen als <b>Attest / Fehlt</b> markiert.<br><br>Startet er nun "
                 "doch?")
                  .arg(startNr);
        if (LumoPrompt::instance().ask(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                QMessageBox::Question, QString())
            != QMessageBox::Yes) {
            dropSheet();
            return false;
        }
        // Attest or Fehlt: he starts after all, with empty panels.
        if (result != SheetResult::Scored)
            return true;
    }
    // Jury numbers count from 1 and the array from 0, so the score of jury 3 lands in stored[2].
    // Numbers outside 1 to Panels are skipped to stay within the array, and of two scores for one
    // jury the later one wins.
    for (const Wertung_t* w : list) {
        if (w->Gericht >= 1 && w->Gericht <= Panels)
            std::memcpy(&stored[w->Gericht - 1], w, sizeof *w);
    }
    return true;
}

void ZozozHandwertung::dropSheet()
{
    // Cleared before the selector moves, so a changeWb call set off by the move already finds no
    // old sheet.
    starter.ID = 0;
    selector->selectID(0);
}

void ZozozHandwertung::showBox(const QString& text)
{
    LumoPrompt::instance().ask(
        this, windowTitle(), text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon, QString());
}

// An edit that cannot deliver a record counts as modified, so unfinished input also blocks a
// switch. The comparison covers every byte, padding included, and so relies on fillWertung filling
// the whole record.
bool ZozozHandwertung::isModified()
{
    for (int i = 0; i < Panels; ++i) {
        Wertung_t scratch;
        if (!edits[i]->fillWertung(&scratch) || std::memcmp(&scratch, &stored[i], sizeof scratch) != 0)
            return true;
    }
    return false;
}

// True means there is no reason to hold the dialog open, not that something was written: it is
// also returned with no sheet chosen or when saving unchanged scores is declined. False means a
// panel gave no record or the database refused.
bool ZozozHandwertung::save()
{
    // Nothing chosen, nothing to store: closing must not be held up by it.
    if (starter.ID == 0)
        return true;
    if (!isModified()) {
        const QMessageBox::StandardButton answer = LumoPrompt::instance().ask(this, windowTitle(),
            tr("Es wurden keine Wertungen eingegeben.<br> Soll die unveränderte Wertung erneut gespeichert werden?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::NoIcon, QString());
        if (answer != QMessageBox::Yes)
            return true;
    }

    // Filled into copies: until the database has them, `stored` keeps what is stored, so the input
    // still counts as unsaved after a failure.
    const int n = getJuryCount();
    Wertung_t records[Panels];
    // Holds pointers into records, so that array must stay alive until replaceWertungen has
    // returned. The jury count must not exceed Panels, the size of both arrays used in the loop.
    WertungList list;
    for (int i = 0; i < n; ++i) {
        if (!edits[i]->fillWertung(&records[i]))
            return false;
        list.append(&records[i]);
    }

    qDebug("deleteAllWertungen");
    if (!db->replaceWertungen(starter.ID, wettkampf.ID, list)) {
        LumoPrompt::instance().warn(this, windowTitle(),
            tr("Die Wertungen konnten nicht gespeichert werden:<br><br><b>") + db->lastError.toHtmlEscaped()
                + QStringLiteral("</b>"));
        return false;
    }
    // Only now do the stored records match the input, which makes isModified false again and lets
    // changeWb switch sheets.
    for (int i = 0; i < n; ++i) {
        qDebug("update (%d)", i);
        std::memcpy(&stored[i], &records[i], sizeof records[i]);
        edits[i]->setWertung(&stored[i], starter.aufgestellt);
    }
    emit wertungPresent(starter.ID);
    return true;
}

// Returns the label's text as it was set, so it can contain markup and escaped characters.
QString ZozozHandwertung::nameText() const
{
    return nameLabel->text();
}

QString ZozozHandwertung::clubText() const
{
    return clubLabel->text();
}

QString ZozozHandwertung::categoryText() const
{
    return categoryLabel->text();
}

// Gives the sample "42,60" until changeWb first sets or clears the label.
QString ZozozHandwertung::pointsText() const
{
    return pointsLabel->text();
}
