/*
 * Shows the stored routine sheets as rows of a tree and follows the database's signals for changed
 * and removed sheets. A fill reads the sheets, has beginFill() set up a FillReads that the rows
 * share, makes the rows through createItem() and drops that cache in endFill(). A single changed
 * sheet takes the same createItem() path with no cache, so its model reads for itself. Editors are
 * opened through a function set from outside, while favourites and the sort by them are kept in
 * LumoProps, apart from the sheets.
 */
#include "wblisting.h"

#include "core/decimalseparator.h"
#include "core/lumoprops.h"
#include "core/meldelistedb.h"
#include "core/recordsbyid.h"
#include "scoring/wertungsbogen.h"

#include <QApplication>
#include <QHeaderView>
#include <QSet>
#include <QTreeWidget>

namespace {

// Built on first call, so an opener can be set whatever the order of static initialisation. It is
// empty until then, which open() tests.
WbListing::EditorOpener& editorOpener()
{
    static WbListing::EditorOpener opener;
    return opener;
}

// The mark hangs on the sheet's ID alone: sheet 17 has the key "Wb_Favorite_17".
QByteArray favouriteKey(int id)
{
    return "Wb_Favorite_" + QByteArray::number(id);
}

// The key under which the sort by favourites is kept: the pattern itself, unformatted.
const char* const sortKey = "Wb_Favorite_%d";

// The points as "%6s" pads them; plain ASCII, as points are, without the formatter.
QString rightAligned6(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80 || c.isNull())
            return QString::asprintf("%6s", qPrintable(text));
    }
    // "8.50" gets two leading spaces; a text longer than six characters is kept whole.
    return text.rightJustified(6, QLatin1Char(' '));
}

} // namespace

// The clubs, and once a start community asks for them the athletes, read once for a whole fill.
struct WbListing::FillReads
{
    // The sheet model of one row: its club and riders come from what the fill read.
    class Sheet : public Wertungsbogen
    {
    public:
        // The cached readers serve calls made after construction, such as getInfo(): during the
        // base constructor, virtual calls still reach Wertungsbogen's own versions. The model
        // holds a reference to reads and must not outlive it.
        Sheet(FillReads& reads, Starter_t* sheet, ReglementDB* rules)
            : Wertungsbogen(reads.db, sheet, rules, nullptr)
            , reads(reads)
        { }

    protected:
        bool readVerein(Verein_t* out, int id) override { return copyById(reads.clubs, id, out); }
        bool readSportler(Sportler_t* out, int id) override { return reads.athlete(out, id); }
        QString readKategorie(int diszi, int sex, int ak) override
        {
            // Sheets that agree in discipline, sex and age class share one lookup; only the first
            // of them asks the base class.
            const Category key(diszi, qMakePair(sex, ak));
            auto known = reads.categories.constFind(key);
            if (known == reads.categories.constEnd())
                known = reads.categories.insert(key, Wertungsbogen::readKategorie(diszi, sex, ak));
            return known.value();
        }
        char readDecimalSeparator() override { return reads.separator; }

    private:
        FillReads& reads;
    };

    explicit FillReads(MeldeListeDB* database)
        : db(database)
        , separator(lumoDecimalSeparator())
    {
        QPtrList<Verein_t*> all;
        db->getVereine(all, nullptr, 0);
        clubs = recordsById(all);
    }

    // The riders of start communities, which are few as a rule: each read once by itself; when the
    // sheets name many, the clubs of all athletes at once before the rows.
    void expectRiders(const QPtrList<Starter_t*>& sheets)
    {
        // Counts occupied slots, not different riders, so someone on two sheets counts twice. Five
        // full community sheets give 30 and stay with single reads; six give 36 and bring the bulk
        // read.
        int riders = 0;
        for (const Starter_t* sheet : sheets) {
            if (sheet->Verein >= 1)
                continue;
            for (int i = 0; i < 6; ++i)
                riders += sheet->slot(i) != 0 ? 1 : 0;
        }
        if (riders <= 32)
            return;
        // If this answers false, athlete() goes on reading riders one at a time.
        riderClubsRead = db->getSportlerVereine(riderClubs);
    }

    // A row's texts ask no more of a rider than the club: the record holds its ID and club only.
    bool athlete(Sportler_t* out, int id)
    {
        // After a bulk read, an ID not in the map counts as unknown without a query. Otherwise a
        // failed read is remembered in absent, so a missing rider is queried just once per fill.
        if (!riderClubsRead && !riderClubs.contains(id) && !absent.contains(id)) {
            Sportler_t rider;
            if (db->getSportlerByID(&rider, id))
                riderClubs.insert(id, rider.Verein);
            else
                absent.insert(id);
        }
        const auto club = riderClubs.constFind(id);
        if (club == riderClubs.constEnd())
            return false;
        *out = Sportler_t();
        out->ID = id;
        out->Verein = club.value();
        return true;
    }

    // Discipline, sex and age class.
    using Category = QPair<int, QPair<int, int>>;

    MeldeListeDB* db;
    const char separator;
    QHash<Category, QString> categories;
    QHash<int, Verein_t> clubs;
    QHash<int, int> riderClubs;
    QSet<int> absent;
    bool riderClubsRead = false;
};

void WbListing::setEditorOpener(const EditorOpener& opener)
{
    editorOpener() = opener;
}

WbListing::WbListing(QWidget* parent, MeldeListeDB* db, ReglementDB* reglement, bool startNumbers, bool withFavourites)
    : LumoDBListing(parent, db)
    , rules(reglement)
    , withStartNumber(startNumbers)
    , favourites(withFavourites)
{
    // The columns stand before the sort is set: sections inserted later would shift it.
    setHeaders();
    // The last sort set wins: name, then start number if shown, then favourites if that sort was
    // stored.
    tree->sortByColumn(0, Qt::AscendingOrder);
    connect(db, &MeldeListeDB::signalStarterChanged, this, &WbListing::updateItem);
    // A removed sheet can no longer be read, so updateItem() takes its row out. Direct connections
    // run in the order they were made, so itemClicked() follows after that.
    connect(db, &MeldeListeDB::signalStarterRemoved, this, &WbListing::updateItem);
    connect(db, &MeldeListeDB::signalStarterRemoved, this, &LumoDBListing::itemClicked);
    if (withStartNumber)
        tree->sortByColumn(1, Qt::AscendingOrder);
    if (favourites) {
        connect(tree->header(), &QHeaderView::sectionClicked, this, &WbListing::columSelected);
        if (sortByFavorites())
            tree->sortByColumn(favouriteColumn(), Qt::DescendingOrder);
    }
}

// Defined here because unique_ptr needs the complete FillReads to delete it.
WbListing::~WbListing() = default;

MeldeListeDB* WbListing::meldeDB() const
{
    return qobject_cast<MeldeListeDB*>(database);
}

int WbListing::favouriteColumn() const
{
    // Valid only with favourites on and the headers set; otherwise the last column is the
    // checksum.
    return tree->columnCount() - 1;
}

QString WbListing::title()
{
    return Wertungsbogen::caption(0);
}

void WbListing::setHeaders()
{
    // The order must match the one in which createItem() fills its columns.
    QStringList headers = { Wertungsbogen::caption(44) };
    if (withStartNumber)
        headers << tr("Startnummer");
    headers << Wertungsbogen::caption(15) << Wertungsbogen::caption(43) << Wertungsbogen::caption(45);
    if (favourites)
        headers << tr("sort");
    tree->setHeaderLabels(headers);
}

void WbListing::fill()
{
    setHeaders();
    clearRows();
    if (MeldeListeDB* db = meldeDB()) {
        QPtrList<Starter_t*> sheets;
        db->getStarter(sheets, nullptr, 0);
        beginFill();
        // beginFill() is virtual, so an override may leave the cache unset.
        if (fillReads)
            fillReads->expectRiders(sheets);
        addRowsOf(sheets, [this](Starter_t& sheet) { return createItem(sheet); });
        // Dropping the cache here makes later single updates read current clubs and riders.
        endFill();
    }
    rowsFilled();
    LumoDBListing::fill();
}

void WbListing::beginFill()
{
    if (MeldeListeDB* db = meldeDB())
        fillReads = std::make_unique<FillReads>(db);
}

void WbListing::endFill()
{
    fillReads.reset();
}

bool WbListing::sheetInfo(Starter_t& sheet, WbInfo& info)
{
    if (fillReads) {
        FillReads::Sheet model(*fillReads, &sheet, rules);
        return model.getInfo(info);
    }
    Wertungsbogen model(meldeDB(), &sheet, rules, nullptr);
    return model.getInfo(info);
}

QTreeWidgetItem* WbListing::createItem(Starter_t& sheet)
{
    // Filter 0 lets every club through.
    if (clubFilter != 0 && sheet.Verein != clubFilter)
        return nullptr;
    WbInfo info;
    if (!sheetInfo(sheet, info))
        return nullptr;
    QTreeWidgetItem* item = newRow(sheet.ID);
    // Counts on past the optional columns: the points stand in column 3 with start numbers, in
    // column 2 without.
    int col = 0;
    item->setText(col++, info.wbName);
    if (withStartNumber) {
        item->setTextAlignment(col, Qt::AlignCenter);
        item->setText(col++, info.startnummer);
    }
    item->setText(col++, info.kategorie);
    item->setTextAlignment(col, Qt::AlignCenter);
    // Compared as plain text, padded points with equal decimals sort by value: a space comes
    // before a digit, so 9.50 stands before 12.50.
    item->setText(col++, rightAligned6(info.aufgestellt));
    item->setTextAlignment(col, Qt::AlignCenter);
    item->setText(col++, info.pruefsumme);
    if (favourites) {
        item->setTextAlignment(col, Qt::AlignCenter);
        // itemDoubleClicked() reads this text back as the current state, so an unmarked cell must
        // be empty.
        item->setText(col++, isFavorite(sheet.ID) ? QStringLiteral("*") : QString());
    }
    item->setSizeHint(col - 1, QApplication::globalStrut());
    return item;
}

void WbListing::updateItem(int ID)
{
    // Rows not made yet are made by the fill, as the database then holds them.
    if (!isFilled())
        return;
    MeldeListeDB* db = meldeDB();
    Starter_t sheet = Starter_t();
    QTreeWidgetItem* item = nullptr;
    if (db && ID != 0 && db->getStarterByID(sheet, ID))
        item = createItem(sheet);
    // Reached for a removed or unreadable sheet, and also for one whose new club no longer passes
    // the filter.
    if (!item) {
        removeRow(ID);
        return;
    }
    // A sheet new to the list arrives checked: it is the one just made.
    if (!rowOf(ID))
        item->setCheckState(0, Qt::Checked);
    if (!replaceRow(item))
        itemClicked();
}

void WbListing::itemDoubleClicked(QTreeWidgetItem* item, int col)
{
    if (!favourites || !item || col != favouriteColumn()) {
        LumoDBListing::itemDoubleClicked(item, col);
        return;
    }
    bool ok = false;
    const int id = rowID(item, &ok);
    if (!ok)
        return;
    // The cell is the state that gets flipped; cell and stored value are then written together to
    // stay in step.
    const bool favourite = item->text(col).isEmpty();
    item->setText(col, favourite ? QStringLiteral("*") : QString());
    LumoProps::instance()->setInt(favouriteKey(id).constData(), favourite ? 1 : 0);
}

bool WbListing::isFavorite(int id)
{
    // The default 0 makes a sheet never marked equal to one unmarked again.
    return LumoProps::instance()->getInt(favouriteKey(id).constData(), 0) != 0;
}

bool WbListing::sortByFavorites()
{
    return LumoProps::instance()->getInt(sortKey, 0) != 0;
}

void WbListing::columSelected(int col)
{
    // A click on any other header stores 0, so the next listing built with favourites keeps its
    // ordinary sort.
    LumoProps::instance()->setInt(sortKey, col == favouriteColumn() ? 1 : 0);
}

void WbListing::setSingleVerein(int ID)
{
    // Set before fill(), since createItem() checks it for each row.
    clubFilter = ID;
    fill();
    itemClicked();
}

void WbListing::setHandwertung(bool d)
{
    // Reaches only editors opened from now on, as open() hands it over.
    handwertung = d;
}

void WbListing::neu()
{
    open(0, false);
}

QWidget* WbListing::open(int id, bool copy)
{
    if (!editorOpener()) {
        qDebug("WbListing::open(%d, %d): no routine-sheet editor", id, int(copy));
        // Callers get null when no opener is set.
        return nullptr;
    }
    return editorOpener()(meldeDB(), rules, id, copy, handwertung);
}

void WbListing::deleteEntry(int id)
{
    // Takes out no row itself; that is left to updateItem() on the removal signal.
    if (MeldeListeDB* db = meldeDB())
        reportDeleted(db->removeStarter(id), db->lastError);
}
