/*
 * Lists the starters of the chosen category and club in an options panel and prints a sheet for
 * each one picked. A selection in the category or club selector runs updateSelectors, which
 * refills the entry lists; chosenSheets reads the starter list back as ids, and paint loads and
 * prints them one by one. The lists stay empty, and nothing prints, until optionsWidget has built
 * the panel. Both lists belong to the creator and the selectors get their addresses, so a refill
 * has to end in a refresh.
 */
#include "wertungsbogencreator.h"

#include "presentdisziselector.h"

#include "core/addressdb.h"
#include "core/lumohelpers.h"
#include "core/recordfield.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "frame/lumodbselector.h"
#include "scoring/startergebnislist.h"
#include "scoring/wertungsbogen.h"

#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

WertungsBogenCreator::WertungsBogenCreator(VararazavIzidaDB* db, ReglementDB* reglement, int wettkampfId)
    : LumoDocCreator(db, reglement, wettkampfId)
{
    // The lists own the entries appended with new, so clear() frees them; a pointer to an entry
    // must not be kept across a refill.
    starterEntries.setAutoDelete(true);
    clubEntries.setAutoDelete(true);
}

WertungsBogenCreator::~WertungsBogenCreator()
{
    starterEntries.clear();
    clubEntries.clear();
}

void WertungsBogenCreator::setWettkampf(int id)
{
    LumoDocCreator::setWettkampf(id);
    if (disziSelector) {
        disziSelector->setWettkampf(id);
        // The office sets the competition each time it opens its dialog: the lists follow at once,
        // so that late entries are listed and removed ones are not.
        updateSelectors(nullptr);
    }
}

QString WertungsBogenCreator::title()
{
    return tr("Wertungsbogen");
}

int WertungsBogenCreator::supportedOutputs()
{
    return 7;
}

QWidget* WertungsBogenCreator::optionsWidget(QWidget* parent)
{
    // The panel is built once; later calls return the same widget and ignore parent.
    if (options)
        return options;
    auto* widget = new QWidget(parent);
    options = widget;
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    row->addLayout(left);
    row->addLayout(right);

    starterSelector = new LumoDBSelector(widget, 0, -1);
    starterSelector->setList(&starterEntries);
    left->addWidget(starterSelector);
    languageBox = new QCheckBox(tr("Sprache entsprechend Nation"), widget);
    languageBox->setToolTip(tr("Sprache für den Ausdruck wird anhand der Nation des Starters bestimmt"));
    left->addWidget(languageBox);

    disziSelector = new PresentDisziSelector(widget, db, reglement, wettkampfId, true);
    right->addWidget(disziSelector);
    clubSelector = new LumoDBSelector(widget, 0, -1);
    clubSelector->setList(&clubEntries);
    right->addWidget(clubSelector);

    connect(disziSelector, &LumoDBSelector::entrySelected, this, &WertungsBogenCreator::updateSelectors);
    connect(clubSelector, &LumoDBSelector::entrySelected, this, &WertungsBogenCreator::updateSelectors);
    // The first fill has to wait until here, as updateSelectors returns early while one of the
    // selectors is missing.
    updateSelectors(nullptr);
    return widget;
}

void WertungsBogenCreator::updateSelectors(const LumoDBString* entry)
{
    // A null entry counts as -1 and refills both lists. The club entries carry -2 and -3, so
    // picking a club refills the starters only and leaves the club list, with the pick in it,
    // alone.
    const int t = entry ? entry->ID : -1;
    // A selection signalled while the lists are being refilled must not start a second refill
    // inside the first.
    if (updating)
        return;
    if (!options || !disziSelector || !clubSelector || !starterSelector)
        return;
    updating = true;

    StartErgebnisList list;
    disziSelector->getErgebnisListe(list, QString());
    list.sortByStartnummer();

    if (t >= -1) {
        QStringList clubs;
        QSet<QString> seen;
        for (const StartErgebnisList_t* e : list) {
            if (!e || e->Startnummer <= 0)
                continue;
            const QString club = fieldValue(e->Verein);
            if (!seen.contains(club)) {
                seen.insert(club);
                clubs << club;
            }
        }
        std::sort(clubs.begin(), clubs.end());
        clubEntries.clear();
        clubEntries.append(new LumoDBString(tr("alle Vereine"), -2));
        for (const QString& club : clubs)
            clubEntries.append(new LumoDBString(club, -3));
        clubSelector->refresh();
    }

    // Read only after the club list is refreshed, so the filter matches what the selector now
    // shows. All clubs share the ID -3, so only the text tells them apart.
    const bool filtered = clubSelector->currentID() == -3;
    const QString filter = filtered ? clubSelector->currentText() : QString();
    starterEntries.clear();
    starterEntries.append(new LumoDBString(tr("alle Starter"), 0));
    for (const StartErgebnisList_t* e : list) {
        if (!e || e->Startnummer <= 0)
            continue;
        if (filtered && fieldValue(e->Verein) != filter)
            continue;
        // The ID is what chosenSheets collects and paint loads the starter by; the text is for
        // display only.
        starterEntries.append(
            new LumoDBString(QStringLiteral("%1 | %2").arg(e->Startnummer).arg(fieldValue(e->WbName)), e->WbID));
    }
    starterSelector->refresh();
    updating = false;
}

QList<int> WertungsBogenCreator::chosenSheets() const
{
    // 0 is the ID of the entry for all starters, which the test for IDs above 0 keeps out of the
    // result.
    const int chosen = starterSelector ? starterSelector->currentID() : 0;
    QList<int> ids;
    for (const LumoDBString* e : starterEntries)
        if (e && e->ID > 0 && (chosen == 0 || e->ID == chosen))
            ids << e->ID;
    return ids;
}

QString WertungsBogenCreator::languageOf(Wertungsbogen& sheet)
{
    // The local list deletes the riders on return. They are those of the starter last loaded, so
    // paint calls this after getStarterByID.
    QPtrList<SportlerInfo*> riders;
    riders.setAutoDelete(true);
    sheet.getSportlerList(riders, false, false);
    if (!languageBox || !languageBox->isChecked() || riders.isEmpty() || !riders.first())
        return QString();
    const QString nation = riders.first()->nation;
    const QString code = nation2Language(nation);
    qDebug().noquote().nospace() << "nation2Language: " << nation << " -> " << code;
    return code;
}

WertungsBogenCreator::LanguageBooks::~LanguageBooks()
{
    qDeleteAll(books);
}

ReglementDB* WertungsBogenCreator::LanguageBooks::book(const QString& code)
{
    if (code.isEmpty())
        return nullptr;
    auto it = books.constFind(code);
    if (it != books.constEnd())
        return it.value();
    // The code comes from nation2Language's fixed table, never from record text.
    auto* book = new ReglementDB;
    if (!book->open(QDir::current().filePath(code + QStringLiteral("/Reglement.ldb")), true)) {
        delete book;
        book = nullptr;
    }
    // A failed open is stored as null too, so the next starter with that code finds the entry and
    // does not try again.
    books.insert(code, book);
    return book;
}

Wettkampf_t* WertungsBogenCreator::readWettkampf(WettkampfEintrag_t& buffer)
{
    return db->getWettkampfByID(&buffer, wettkampfId) ? &buffer : nullptr;
}

bool WertungsBogenCreator::paint(QPainter* painter)
{
    WettkampfEintrag_t wettkampf {};
    Wettkampf_t* competition = readWettkampf(wettkampf);
    Starter_t starter {};
    // Built once around the address of starter, which each getStarterByID in the loop refills.
    Wertungsbogen sheet(db, &starter, reglement, competition);
    LanguageBooks books;
    int page = 0;
    for (int id : chosenSheets()) {
        if (!db->getStarterByID(starter, id)) {
            showMessage(tr("Starter '%1' nicht gefunden!\n").arg(id), QMessageBox::Critical);
            // A missing starter is reported and skipped; the remaining sheets still print.
            continue;
        }
        if (ReglementDB* book = books.book(languageOf(sheet))) {
            Wertungsbogen translated(db, &starter, book, competition);
            translated.print(painter, &page);
        } else {
            sheet.print(painter, &page);
        }
    }
    return page > 0;
}
