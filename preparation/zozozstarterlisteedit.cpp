/*
 * Arranges the starters into a running order over several floors. Tree 0 holds what is not yet
 * placed, trees 1 to areaCount one floor each. loadStartlist fills them from the stored starters
 * and template rows, verteilen spreads the unplaced items over the floors and reset takes them
 * back. save first runs the two checks, which leave their verdict in listOk, then turns the trees
 * into rows and stores them. Starters are grouped by the key from groupKeyOf, which depends on
 * byClub, so byClub must be right before anything is loaded.
 */
#include "zozozstarterlisteedit.h"

#include "doppelstarttable.h"
#include "zozozadaptdiszi.h"
#include "zozozoptionenzeiten.h"
#include "zozozstartlisttree.h"

#include "core/lumocommitgroup.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/recordfield.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "core/zozozschedule.h"
#include "core/zozozsettings.h"
#include "frame/geticon.h"
#include "frame/widgetdialog.h"
#include "scoring/startergebnislist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Club ids from the file, bounded so that the keys made of them stay ints.
const int maxClub = 1 << 28;

// A running-order entry with every field zero.
StartErgebnisList_t* newEntry(StartErgebnisList& owner)
{
    // The parentheses set the fields to zero. The entry belongs to owner; other lists that hold
    // the pointer merely borrow it.
    auto* entry = new StartErgebnisList_t();
    owner.append(entry);
    return entry;
}

// A debug line "<text><number>", as qDebug("<text>%d") writes it but without the format parsing:
// the distribution writes three of them for every block it places.
void debugNumber(const QString& text, int number)
{
    // Room for the longest int: ten digits and a minus sign. The digits are written from the end
    // backwards, as the last one comes out first.
    QChar digits[12];
    QChar* end = digits + 12;
    QChar* first = end;
    // Negating as unsigned also works for the smallest int: -2147483648 becomes 2147483648, which
    // an int could not hold.
    unsigned rest = number < 0 ? 0u - unsigned(number) : unsigned(number);
    // Tested at the end, so that 0 still writes one digit.
    do {
        *--first = QLatin1Char(char('0' + rest % 10));
        rest /= 10;
    } while (rest);
    if (number < 0)
        *--first = QLatin1Char('-');
    QString line;
    line.reserve(text.size() + int(end - first));
    line.append(text).append(first, int(end - first));
    qt_message_output(QtDebugMsg, QMessageLogContext(nullptr, 0, nullptr, "default"), line);
}

} // namespace

// Dialogs are run through this replaceable function; by default it opens them modally and returns
// their result.
std::function<int(QDialog*)> ZozozStarterlisteEdit::execDialog = [](QDialog* dialog) { return dialog->exec(); };

ZozozStarterlisteEdit::ZozozStarterlisteEdit(QWidget* parent, VararazavIzidaDB* database, ReglementDB* reglement)
    : LumoDialog(parent, database, reglement, getIcon(84).pixmap(32, 32))
    , db(database)
    , reglement(reglement)
    , areaCount(getAreaCount())
{
    // Needed early: the check box below and the keys made while loading both read it.
    byClub = getSortByClub();
    setWindowTitle(tr("Starterliste erstellen"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid, 10);
    grid->addWidget(new QLabel(this), 0, 0);
    pauseButtons = new QButtonGroup(this);
    // The area number is at once the index of the tree, the column in the grid and the id of the
    // pause button.
    for (int area = 0; area <= areaCount; ++area) {
        if (area > 0) {
            auto* title = new QLabel(tr("Fläche <b>%1</b>").arg(area), this);
            grid->addWidget(title, 0, area, Qt::AlignCenter);
        }
        trees[area] = new ZozozStartlistTree(area, this);
        grid->addWidget(trees[area], 1, area);
        connect(trees[area], &ZozozStartlistTree::endeChanged, this, &ZozozStarterlisteEdit::setEnde);
        connect(trees[area], &ZozozStartlistTree::deleteStarter, this, &ZozozStarterlisteEdit::deleteStarter);
        auto* cell = new QWidget(this);
        if (area == 0) {
            // The two boxes one above the other: side by side they would widen the first column so far
            // that three floors no longer fit a 1024 pixel screen beside the main window's buttons.
            auto* column = new QVBoxLayout(cell);
            column->setContentsMargins(10, 0, 10, 0);
            expertBox = new QCheckBox(tr("Experten Modus"), cell);
            column->addWidget(expertBox, 1);
            connect(expertBox, &QCheckBox::stateChanged, this, &ZozozStarterlisteEdit::setExperte);
            clubBox = new QCheckBox(tr("nach Verein"), cell);
            column->addWidget(clubBox, 2);
            // Set before it is connected: the stored order is applied once, at the end of construction.
            clubBox->setChecked(byClub);
            connect(clubBox, &QCheckBox::stateChanged, this, &ZozozStarterlisteEdit::switchSorting);
            grid->addWidget(cell, 2, 0);
            // The unplaced items have no end time and take no pauses, so column 0 ends here
            // without label and button.
            continue;
        }
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(10, 0, 10, 0);
        endLabels[area] = new QLabel(cell);
        row->addWidget(endLabels[area], 1);
        row->addStretch(100);
        // 50 pixels apart where there is room; on a narrow screen the gap gives way first.
        row->addSpacerItem(new QSpacerItem(50, 0, QSizePolicy::Preferred));
        auto* pauseButton = new QPushButton(tr("Pause"), cell);
        row->addWidget(pauseButton, 2);
        // The id comes back as the argument of pause.
        pauseButtons->addButton(pauseButton, area);
        grid->addWidget(cell, 2, area, Qt::AlignCenter);
    }
    connect(pauseButtons, &QButtonGroup::idPressed, this, &ZozozStarterlisteEdit::pause);
    grid->setRowStretch(1, 10);

    layout->addSpacing(10);
    auto* lower = new QGridLayout;
    layout->addLayout(lower);
    auto* buttons = new QVBoxLayout;
    auto* resetButton = new QPushButton(getIcon(37), tr("reset"), this);
    connect(resetButton, &QPushButton::clicked, this, &ZozozStarterlisteEdit::reset);
    buttons->addWidget(resetButton);
    auto* distribute = new QPushButton(getIcon(36), tr("verteilen"), this);
    connect(distribute, &QPushButton::clicked, this, &ZozozStarterlisteEdit::verteilen);
    buttons->addWidget(distribute);
    auto* perfect = new QPushButton(getIcon(61), tr("perfekt"), this);
    connect(perfect, &QPushButton::clicked, this, &ZozozStarterlisteEdit::perfekt);
    buttons->addWidget(perfect);
    zeitenButton = new QPushButton(getIcon(56), tr("Zeiten"), this);
    connect(zeitenButton, &QPushButton::clicked, this, &ZozozStarterlisteEdit::zeiten);
    buttons->addWidget(zeitenButton);
    buttons->addStretch(1);
    lower->addLayout(buttons, 0, 0);
    auto* doubles = new QGroupBox(tr("Doppelstarts:"), this);
    auto* doublesLayout = new QVBoxLayout(doubles);
    doppelStartTable = new DoppelStartTable(doubles);
    // The floors take the height; the table keeps a few rows and scrolls.
    doppelStartTable->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    doppelStartTable->setMinimumHeight(5 * (fontMetrics().height() + 4));
    doublesLayout->addWidget(doppelStartTable);
    lower->addWidget(doubles, 0, 2);
    lower->setColumnStretch(2, 10);

    addButtons(layout, TestButton | SaveButton | HelpButton);

    // With strict age classes this runs whenever the dialog is opened. Otherwise it needs both the
    // automatic adaptation and a pending request, and the request is cleared only after a run
    // without complaints.
    if ((getForceDisziAdapt() && getAutoDisziAdapt()) || getForceStrictAk()) {
        LumoPrompt::instance().inform(this, tr("Update Disziplinen"),
            tr("Es werden jetzt die Altersklassen aller Starter an die ausgewählten Disziplinen angepaßt.<br><b<>Je "
               "nach Anzahl der Starter kann dies etwas dauern..."));
        QStringList unadapted;
        {
            // Every sheet of the file may change, each on its own: one commit for all.
            LumoCommitGroup batch(db);
            ZozozAdaptDiszi adapter(db, reglement);
            // A negative result is a failure of the whole run; refused lists single cases that
            // were turned down, and both can be reported together.
            if (adapter.adaptAll() < 0)
                unadapted << adapter.lastError.toHtmlEscaped();
            for (const QString& refused : qAsConst(adapter.refused))
                unadapted << refused.toHtmlEscaped();
            // If the commit fails, its error replaces the single messages collected so far.
            if (!batch.finish())
                unadapted = QStringList { db->lastError.toHtmlEscaped() };
        }
        // Not done is tried again the next time; the list below shows the sheets as stored.
        if (unadapted.isEmpty()) {
            setForceDisziAdapt(false);
        } else {
            LumoPrompt::instance().warn(this, tr("Update Disziplinen"),
                tr("Die Altersklassen der Starter konnten <b>nicht</b> an die ausgewählten Disziplinen angepaßt "
                   "werden!<br><br>%1")
                    .arg(unadapted.join(QStringLiteral("<br>"))));
        }
    }
    // The trees must exist by now, and the adaptation above must be over, since the keys are made
    // from the stored age classes.
    loadStartlist();
    // The mode does not change here, so the call normally returns at once. In club order with
    // different riding times it shows its warning and loads the list a second time.
    switchSorting(getSortByClub());
}

void ZozozStarterlisteEdit::showEvent(QShowEvent* event)
{
    // The floors side by side need the room: in the main window's document area the list takes it all.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (!sub->isMaximized())
            sub->showMaximized();
    LumoDialog::showEvent(event);
}

bool ZozozStarterlisteEdit::isModified()
{
    // Tree 0 counts too: moving a starter out of the unplaced items is a change like any other.
    for (int area = 0; area <= areaCount; ++area)
        if (trees[area]->modified)
            return true;
    return false;
}

int ZozozStarterlisteEdit::groupKeyOf(const Starter_t& starter) const
{
    // In category order starters with the same discipline, sex and age class share a key.
    if (!byClub)
        return makeCombinedID(starter.Diszi, starter.m_w, starter.AK);
    // A start community is shown under its lead club -Verein; -10 - Verein would give it the
    // pause key (lead club 9) or a category key (lead clubs from 10 on).
    const int club = qBound(-maxClub, starter.Verein, maxClub);
    // Communities count upwards from CommunityKey and clubs downwards from ClubKey: Verein -9
    // gives CommunityKey + 9, Verein 9 gives ClubKey - 9. blockCaption relies on this to tell them
    // apart.
    if (club < 0)
        return CommunityKey - club;
    return ClubKey - club;
}

// Turns an entry into a tree item. Entries without a positive WbID become headings, either a pause
// or a block; the others become starters. The parent is used for starters only, and an item made
// without one belongs to the caller until it is put into a tree.
QTreeWidgetItem* ZozozStarterlisteEdit::createItem(const StartErgebnisList_t* entry, QTreeWidgetItem* parent)
{
    QTreeWidgetItem* item;
    if (entry->WbID <= 0) {
        const QString caption = entry->combinedID == ZozozStartlistTree::PauseKey ? ZozozStartlistTree::tr("Pause")
                                                                                  : StartErgebnisList::disziText(entry);
        item = new QTreeWidgetItem(QStringList { QString(), caption, QString() });
        // A narrow column cuts a block's caption; the tool tip shows it whole (a club name as it is,
        // never as markup).
        if (entry->combinedID != ZozozStartlistTree::PauseKey)
            item->setToolTip(1, Qt::convertFromPlainText(caption, Qt::WhiteSpaceNormal));
        ZozozStartlistTree::styleHeading(item, font());
    } else {
        item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
        item->setText(1, fieldValue(entry->WbName));
        item->setText(2, QString::fromLatin1(punkteToText(entry->aufgestellt)));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        // Verband does not hold an association here: loadStartlist puts the category text into
        // this field.
        item->setToolTip(1, fieldValue(entry->Verein) + "\n" + fieldValue(entry->Verband));
    }
    // The three columns carry the sheet's id, the group key and a number, which is the points of a
    // starter or the minutes of a pause.
    item->setData(0, Qt::UserRole, entry->WbID);
    item->setData(1, Qt::UserRole, entry->combinedID);
    item->setData(2, Qt::UserRole, entry->aufgestellt);
    ZozozStartlistTree::setKindFlags(item);
    return item;
}

QTreeWidgetItem* ZozozStarterlisteEdit::createBlockItem(int groupKey)
{
    // The zeroed entry has WbID 0, which makes createItem build a heading.
    StartErgebnisList_t entry = StartErgebnisList_t();
    entry.combinedID = groupKey;
    // The caption spreads over two fixed fields; each ends on a character boundary and the second
    // goes on where the first stopped, so that joined they read as the caption again.
    const QString caption = blockCaption(groupKey);
    toUtf8Buffer(entry.WbName, caption, sizeof entry.WbName);
    // The first part is decoded again to count characters instead of bytes: an umlaut takes two
    // bytes in WbName but is one character of the caption.
    toUtf8Buffer(entry.Verein, caption.mid(QString::fromUtf8(entry.WbName).size()), sizeof entry.Verein);
    return createItem(&entry);
}

QString ZozozStarterlisteEdit::blockCaption(int groupKey)
{
    QString caption = QStringLiteral("unknown Disziplin");
    Starter_t starter = Starter_t();
    Wertungsbogen sheet(db, &starter, reglement);
    if (byClub) {
        // Communities share one fixed caption, whichever lead club the key stands for.
        if (groupKey >= CommunityKey)
            return QStringLiteral("STARTGEMEINSCHAFTEN");
        // Undoes groupKeyOf: ClubKey - (ClubKey - 7) is club 7 again. The sheet was given the
        // address of starter, so filling it before getInfo is enough.
        starter.Verein = ClubKey - groupKey;
        sheet.getInfo(info);
        return info.verein;
    }
    // A key that cannot be taken apart, or a category without a name, keeps the placeholder
    // caption.
    if (!splitCombinedID(&starter.Diszi, &starter.m_w, &starter.AK, groupKey))
        return caption;
    sheet.getInfo(info);
    if (info.kategorie.isEmpty())
        return caption;
    const QStringList parts = info.kategorie.split(QLatin1Char(' '));
    caption.clear();
    // The second word is cut to six characters to save width, and a space follows each word:
    // "Elite Juniorinnen Zweier" becomes "Elite Junior Zweier" with a space at the end.
    for (int i = 0; i < parts.size(); ++i)
        caption += (i == 1 ? parts.at(i).left(6) : parts.at(i)) + QLatin1Char(' ');
    return caption;
}

void ZozozStarterlisteEdit::setEnde(int area, QTime& time)
{
    // Tree 0 sends the same signal but has no end label, so its times are ignored.
    if (area >= 1 && area <= areaCount)
        endLabels[area]->setText(tr("Ende: <b>%1</b>").arg(time.toString(QStringLiteral("hh:mm"))));
}

void ZozozStarterlisteEdit::deleteStarter(bool& ok, int WbID)
{
    // ok goes back to the tree that sent the signal, which can thus tell whether the starter is
    // really gone from the database.
    ok = db->removeStarter(WbID);
    if (!ok)
        LumoPrompt::instance().inform(this, tr("Starter löschen"), db->lastError.toHtmlEscaped());
}

void ZozozStarterlisteEdit::setExperte(int state)
{
    setExpertMode(state != 0);
}

void ZozozStarterlisteEdit::pause(int area)
{
    if (area >= 1 && area <= areaCount)
        trees[area]->appendPause();
}

void ZozozStarterlisteEdit::perfekt()
{
    qDebug("perfekt()");
}

QWidget* ZozozStarterlisteEdit::timesPage()
{
    return new ZozozOptionenZeiten(nullptr, db, reglement);
}

void ZozozStarterlisteEdit::zeiten()
{
    QWidget* page = timesPage();
    // Without a page there is nothing to show, and the floors need no update.
    if (!page)
        return;
    WidgetDialog dialog(page, this);
    execDialog(&dialog);
    // Changed riding times, begin and pauses show at once.
    for (int area = 0; area <= areaCount; ++area)
        trees[area]->updateToplevel();
}

void ZozozStarterlisteEdit::switchSorting(int state)
{
    const bool on = state != 0;
    // Club order with different riding times warns and then goes on, even if the order is already
    // set. In the other cases an unchanged order ends here and the trees keep their unsaved
    // changes.
    if (on && !getRidingTimeUseCommon()) {
        LumoPrompt::instance().inform(this, tr("Zeiten"),
            tr("Sie erstellen die Starterliste nach Vereinen, haben jedoch unterschiedliche Fahrzeiten pro Disziplin. "
               "Die <b>Zeitangaben</b> bei der Erstellung der Starterliste können dadurch von der tatsächlichen "
               "Starterliste <b>abweichen</b>!<p>Wählen Sie einheitliche Zeit <b>für alle Disziplinen</b> unter "
               "<b>'Optionen' - 'Zeiten'</b> um dies zu vermeiden."));
    } else if (on == getSortByClub()) {
        qDebug("ZozozStarterlisteEdit::switchSorting --> no switch");
        return;
    }
    setSortByClub(on);
    // Must precede loadStartlist, which makes the new group keys from it.
    byClub = on;
    // Rebuilt from the stored tables: unsaved changes of the trees go.
    for (int area = 0; area <= areaCount; ++area)
        trees[area]->clear();
    loadStartlist();
}

// Empties the floors into tree 0. Blocks move as they are, pauses are dropped, and a single
// starter gets a block of its own with its key, so that tree 0 is handed nothing but blocks.
void ZozozStarterlisteEdit::reset()
{
    QList<QTreeWidgetItem*> blocks;
    for (int area = 1; area <= areaCount; ++area) {
        ZozozStartlistTree* t = trees[area];
        while (t->topLevelItemCount() > 0) {
            QTreeWidgetItem* item = t->takeTopLevelItem(0);
            if (ZozozStartlistTree::isPause(item)) {
                // An item taken out of a tree is no longer deleted by it.
                delete item;
            } else if (ZozozStartlistTree::isBlock(item)) {
                blocks << item;
            } else {
                QTreeWidgetItem* block = createBlockItem(ZozozStartlistTree::groupKey(item));
                block->addChild(item);
                blocks << block;
            }
        }
    }
    trees[0]->addToplevelItems(blocks);
    for (int area = 1; area <= areaCount; ++area)
        trees[area]->updateToplevel();
}

void ZozozStarterlisteEdit::test()
{
    testDoppelstarts(false);
}

// Walks each floor from minute 0, computes when each starter begins and compares that with earlier
// starts of the same athletes. A block of three starters with 5 minutes each begins at 0, 5 and
// 10; after a pause of 10 minutes the next start is at 25. With silent set, the message that
// nothing was found is left out, but faults of testMehrfachstarts are still shown.
void ZozozStarterlisteEdit::testDoppelstarts(bool silent)
{
    qDebug("Test Doppelstarts");
    doppelStartTable->setRowCount(0);
    struct Start
    {
        int minute;
        QString caption;
        int area;
    };
    // Starts found so far, by athlete. The list is kept across the floors, because the same person
    // may be due on two floors at once.
    QHash<int, QList<Start>> earlier;
    const double allowed = getDoubleTime();
    bool faulty = false;
    auto check = [&](const QTreeWidgetItem* item, const QString& caption, int minute, int area) {
        Starter_t s = Starter_t();
        // A starter that cannot be read is left out of the comparison, but the callers still add
        // its riding time.
        if (!db->getStarterByID(s, ZozozStartlistTree::wbId(item)))
            return;
        // A sheet has up to six athletes; slots with 0 or less are empty.
        for (int i = 0; i < 6; ++i) {
            const int athlete = s.slot(i);
            if (athlete <= 0)
                continue;
            for (const Start& e : qAsConst(earlier[athlete])) {
                // The absolute value is needed because each further floor starts at minute 0
                // again. With 30 minutes required, starts at minute 12 on floor 1 and minute 4 on
                // floor 2 are 8 apart and make a row; exactly 30 would be enough.
                const int gap = std::abs(minute - e.minute);
                if (gap >= allowed)
                    continue;
                DoppelStartRow row;
                row.minutes = gap;
                Sportler_t sp = Sportler_t();
                if (db->getSportlerByID(&sp, athlete))
                    row.name = fieldValue(sp.Vorname) + QLatin1Char(' ') + fieldValue(sp.Nachname);
                row.firstArea = e.area;
                row.firstCaption = e.caption;
                row.secondArea = area;
                row.secondCaption = caption;
                // Each pair too close gets its own row, so three starts close together give three
                // rows.
                doppelStartTable->addRow(row);
                faulty = true;
            }
            // Added after the comparison, so that this start is not compared with itself.
            earlier[athlete].append({ minute, caption, area });
        }
    };
    // Every floor begins at the same time, so minutes from the begin compare across floors.
    ZozozSchedule schedule;
    for (int area = 1; area <= areaCount; ++area) {
        // Counted anew for each floor; pauses and riding times move it on in the order of the
        // items.
        int minute = 0;
        const ZozozStartlistTree* t = trees[area];
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = t->topLevelItem(i);
            const int key = ZozozStartlistTree::groupKey(item);
            if (ZozozStartlistTree::isPause(item)) {
                minute += ZozozSchedule::pauseMinutes(ZozozStartlistTree::value(item));
                continue;
            }
            const int ride = schedule.starterMinutes(key);
            // One caption for the item and all its starters: it depends on the key alone.
            const QString caption = blockCaption(key);
            if (ZozozStartlistTree::isStarter(item)) {
                // Checked before the riding time is added: the minute passed on is the start, not
                // the end.
                check(item, caption, minute, area);
                minute += ride;
                continue;
            }
            for (int c = 0; c < item->childCount(); ++c) {
                check(item->child(c), caption, minute, area);
                minute += ride;
            }
        }
    }
    if (faulty) {
        qDebug("Es gibt Doppelstarter!");
        listOk = false;
    } else {
        if (!silent)
            LumoPrompt::instance().inform(this, windowTitle(), tr("Keine Doppelstarts vorhanden."));
        listOk = true;
    }
    // Comes last on purpose: it can only turn listOk to false, and the true set above would
    // otherwise hide its finding.
    testMehrfachstarts();
}

// Looks for athletes who appear on more than one sheet of the same discipline. It reads the
// starters from the database, so unplaced ones count too, and tells the result in one message.
void ZozozStarterlisteEdit::testMehrfachstarts()
{
    QPtrList<Starter_t*> all;
    // The list owns the starters it is filled with. Slots cleared below are cleared in these
    // objects, and nothing here writes them back.
    all.setAutoDelete(true);
    db->getStarter(all, nullptr, 0);
    // Names, clubs, categories and sheet names come from the entries: escaped in the rich text.
    auto line = [this](Starter_t* s) {
        WbInfo sheetInfo;
        Wertungsbogen(db, s, reglement).getInfo(sheetInfo);
        return sheetInfo.kategorie.toHtmlEscaped() + ",&nbsp;&nbsp; " + fieldValue(s->WbName).toHtmlEscaped() + "</li>";
    };
    QString message = tr("Folgende Sportler starten <b>mehrfach in der gleichen Disziplin</b>:") + "<br>";
    bool any = false;
    for (int i = 0; i < all.count(); ++i) {
        Starter_t* s = all.at(i);
        for (int k = 0; k < 6; ++k) {
            const int athlete = s->slot(k);
            if (athlete <= 0)
                continue;
            bool reported = false;
            // Looking only at later starters meets each pair once.
            for (int j = i + 1; j < all.count(); ++j) {
                Starter_t* t = all.at(j);
                // Only the discipline is compared, so the same athlete in two age classes of one
                // discipline is reported.
                if (t->Diszi != s->Diszi)
                    continue;
                bool same = false;
                for (int l = 0; l < 6; ++l) {
                    if (t->slot(l) == athlete) {
                        // If an athlete rides on sheets A, B and C, the pass for A lists B and C
                        // and clears the slots there, so the pass for B finds no start of that
                        // athlete to report again.
                        t->setSlot(l, 0); // the pair is reported once
                        same = true;
                    }
                }
                if (!same)
                    continue;
                // The athlete's name, the club and sheet s itself are written at the first match;
                // further matches add just their own line.
                if (!reported) {
                    Wertungsbogen sheet(db, s, reglement);
                    QPtrList<SportlerInfo*> riders;
                    sheet.getSportlerList(riders);
                    QString name;
                    for (const SportlerInfo* r : qAsConst(riders))
                        if (r->slot == k)
                            name = r->name;
                    sheet.getInfo(info);
                    message += "<br><b>" + name.toHtmlEscaped() + "</b> &nbsp;&nbsp;&nbsp; "
                        + info.verein.toHtmlEscaped() + "<ul><li>" + line(s);
                    reported = true;
                }
                message += "<li>" + line(t);
            }
            if (reported) {
                // Closes the list opened with the first match, once the athlete's other sheets are
                // through.
                message += "</ul>";
                any = true;
            }
        }
    }
    if (!any)
        return;
    message += tr("<br>Laut Durchführungsbestimmung des BDR und UEC Reglement ist dies <b>nicht zulässig!</b>");
    LumoPrompt::instance().critical(this, tr("Sportler mehrfach"), message);
    // Makes save ask before it stores the list.
    listOk = false;
}

void ZozozStarterlisteEdit::setExpertMode(bool on)
{
    for (int area = 0; area <= areaCount; ++area)
        trees[area]->expertMode = on;
}

// Rebuilds all trees in three steps: collect the starters of the offered categories, let the
// template rows of each floor draw their starters from that pool, and put what remains into tree
// 0. An entry leaves the pool when it is placed, so no starter appears twice.
void ZozozStarterlisteEdit::loadStartlist()
{
    QHash<int, QString> disziNames;
    for (const Disziplin_t* d : qAsConst(reglement->getDisziplinen()))
        disziNames.insert(d->art, fieldValue(d->name));

    // Owns the entries until this method ends. entries and rest only borrow them, and the tree
    // items take over the texts and numbers they need.
    StartErgebnisList owner;
    owner.setAutoDelete(true);
    QList<StartErgebnisList_t*> entries;
    QString report;
    // Goes through 7 x 7 x 2 = 98 categories. Without a saved list this order is also the order in
    // which the unplaced starters appear.
    for (int diszi = 1; diszi <= 7; ++diszi) {
        for (int ak = 1; ak <= 7; ++ak) {
            for (int sex = 1; sex <= 2; ++sex) {
                const int key = makeCombinedID(diszi, sex, ak);
                QPtrList<Starter_t*> starters;
                starters.setAutoDelete(true);
                db->getStarterByCombinedID(starters, key, 3);
                if (starters.isEmpty())
                    continue;
                // Starters of a category that is not offered are not loaded at all; they are named
                // in the report shown after the loop.
                if (getDisziIncluded(key)) {
                    for (Starter_t* s : qAsConst(starters)) {
                        StartErgebnisList_t* e = newEntry(owner);
                        e->Startnummer = s->Startnummer;
                        e->aufgestellt = s->aufgestellt;
                        // In club order this differs from the category key used for the query, so
                        // the block is found by club although the starters are read by category.
                        e->combinedID = groupKeyOf(*s);
                        e->WbID = s->ID;
                        Wertungsbogen sheet(db, s, reglement);
                        sheet.getInfo(info);
                        toUtf8Buffer(e->WbName, fieldValue(s->WbName), sizeof e->WbName);
                        toUtf8Buffer(e->Verein, info.verein, sizeof e->Verein);
                        toUtf8Buffer(e->Verband, info.kategorie, sizeof e->Verband);
                        entries.append(e);
                    }
                    continue;
                }
                // The introduction is written with the first such category; an empty report means
                // no message.
                if (report.isEmpty())
                    report = tr("Für die folgenden Disziplinen liegen Meldungen vor, aber sie sind nicht im "
                                "Wettkampf erlaubt.")
                        + "<br>";
                QPtrList<Altersklasse_t*> classes;
                reglement->getAltersklassen(classes, diszi, ak);
                if (!classes.isEmpty()) {
                    const Altersklasse_t* c = classes.at(0);
                    QString heading;
                    if (disziNames.contains(diszi))
                        heading = disziNames.value(diszi) + " ";
                    heading += sex == 1 ? fieldValue(c->nameM) : fieldValue(c->nameW);
                    report += "<br><b>" + heading.toHtmlEscaped() + "</b> " + tr("(%1 Starter)").arg(starters.count())
                        + "<br>";
                }
                for (const Starter_t* s : qAsConst(starters))
                    report += fieldValue(s->WbName).toHtmlEscaped() + ", ";
            }
        }
    }
    if (!report.isEmpty()) {
        report += "<br><br>"
            + (getAutoDisziAdapt()
                    ? tr("Diese Starter konnten nicht automatisch angepasst werden oder wurden manuell verändert!")
                    : tr("Passen Sie die Disziplinen der betroffenen Starter bitte an."));
        LumoPrompt::instance().inform(this, tr("Disziplinen"), report);
    }

    // With a saved list, entries without a number came later: they wait among the unassigned.
    QList<StartErgebnisList_t*> rest;
    // One positive number is enough to tell that a list was stored before.
    const bool saved = std::any_of(
        entries.cbegin(), entries.cend(), [](const StartErgebnisList_t* e) { return e->Startnummer > 0; });
    if (saved) {
        qDebug("prev_starterlist found ...");
        for (int i = 0; i < entries.size();) {
            if (entries.at(i)->Startnummer > 0) {
                ++i;
                continue;
            }
            qDebug("moving %d - %s to unassigned", entries.at(i)->WbID, entries.at(i)->WbName);
            // takeAt moves the next entry to the same place, so the index stays as it is.
            rest.append(entries.takeAt(i));
        }
        // Puts the pool into the stored running order, from which the blocks below draw. Entries
        // with equal numbers keep the order in which they were read.
        std::stable_sort(entries.begin(), entries.end(),
            [](const StartErgebnisList_t* a, const StartErgebnisList_t* b) { return a->Startnummer < b->Startnummer; });
    }

    QPtrList<StartlistTemplate_t*> rows;
    db->getStartlistTemplate(rows);
    bool singles = false;
    for (int area = 1; area <= areaCount; ++area) {
        QList<QTreeWidgetItem*> items;
        for (const StartlistTemplate_t* row : qAsConst(rows)) {
            // The hundreds are the floor: row 203 is the third item of floor 2.
            if (row->ID / 100 != area)
                continue;
            // WbId tells the kind of the row: -1 is a pause with its minutes in value, 0 a block
            // with its key in value, and anything else the id of a single starter.
            if (row->WbId == -1) {
                StartErgebnisList_t* pause = newEntry(owner);
                pause->combinedID = ZozozStartlistTree::PauseKey;
                pause->aufgestellt = qBound(0, row->value, int(ZozozStartlistTree::MaxPauseMinutes));
                items << createItem(pause);
            } else if (row->WbId == 0) {
                QTreeWidgetItem* block = nullptr;
                // Takes entries of the key from the front of the pool until count is reached; a
                // count of 0 takes them all. If a category is split into a row with 4 and a row
                // with 0, the first four by number go to the first block and the rest to the
                // second.
                for (int i = 0; i < entries.size();) {
                    if (entries.at(i)->combinedID != row->value) {
                        ++i;
                        continue;
                    }
                    if (!block)
                        block = createBlockItem(row->value);
                    createItem(entries.takeAt(i), block);
                    if (row->count > 0 && block->childCount() >= row->count)
                        break;
                }
                // A row that finds no starters leaves no empty block behind.
                if (block)
                    items << block;
            } else {
                for (int i = 0; i < entries.size(); ++i) {
                    if (entries.at(i)->WbID == row->WbId) {
                        // A starter no longer in the pool, for instance a deleted one, makes no
                        // item and its row is skipped.
                        items << createItem(entries.takeAt(i));
                        singles = true;
                        break;
                    }
                }
            }
        }
        ZozozStartlistTree* t = trees[area];
        t->clear();
        t->addTopLevelItems(items);
        t->updateToplevel();
        // Reset last, so that filling the tree does not count as a change by the user.
        t->modified = false;
    }

    // Numbered starters that no template row claimed come first, followed by those without a
    // number.
    entries += rest;
    ZozozStartlistTree* unassigned = trees[0];
    unassigned->clear();
    int previous = 0;
    for (const StartErgebnisList_t* e : qAsConst(entries)) {
        // A heading goes in front of each run of equal keys: the keys A, A, B, A lead to three of
        // them.
        if (e->combinedID != previous)
            unassigned->addToplevel(createBlockItem(e->combinedID));
        previous = e->combinedID;
        unassigned->addToplevel(createItem(e));
    }
    unassigned->updateToplevel();
    unassigned->modified = false;
    if (singles) {
        // The box shows the mode the loaded list needs.
        setExpertMode(true);
        expertBox->setChecked(true);
    }
}

// Turns the floors into the two tables to store: one template row per top-level item and one entry
// per starter with its number. All floors are checked against the limits before the first row is
// made, so on false both lists are empty and error holds the text for the user.
bool ZozozStarterlisteEdit::startlistRows(
    QVector<StartlistTemplate_t>& templates, QVector<StartlistEntry_t>& entries, QString& error)
{
    templates.clear();
    entries.clear();
    // What each floor stores: its top-level items, less blocks left empty (a deleted last starter),
    // which would take every starter of their key when read back.
    QVector<QList<QTreeWidgetItem*>> floors(areaCount + 1);
    for (int area = 1; area <= areaCount; ++area) {
        int starters = 0;
        for (int i = 0; i < trees[area]->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = trees[area]->topLevelItem(i);
            if (ZozozStartlistTree::isBlock(item) && item->childCount() == 0)
                continue;
            floors[area] << item;
            // A block counts with its starters but as one item, which is why both totals are
            // tested below.
            starters += ZozozStartlistTree::isStarter(item) ? 1 : item->childCount();
        }
        // Numbers are 100 x floor + position: a hundredth entry would belong to the next floor.
        if (starters > VararazavIzidaDB::MaxPerFloor || floors[area].size() > VararazavIzidaDB::MaxPerFloor) {
            error = tr("Die Starterliste kann nicht gespeichert werden: Auf <b>Fläche %1</b> stehen %2 Starter in %3 "
                       "Einträgen (Blöcke, Pausen, einzelne Starter).<br><br>Eine Fläche fasst höchstens %4 Starter "
                       "und %4 Einträge.")
                        .arg(area)
                        .arg(starters)
                        .arg(floors[area].size())
                        .arg(int(VararazavIzidaDB::MaxPerFloor));
            return false;
        }
    }

    for (int area = 1; area <= areaCount; ++area) {
        // id counts items and startNr counts starters, both from 101 on floor 1. A block of three,
        // a pause and a single starter on floor 2 give the rows 201, 202 and 203, while the
        // starters get 201 to 203 and 204.
        int id = 100 * area + 1;
        int startNr = 100 * area + 1;
        const QList<QTreeWidgetItem*>& items = floors.at(area);
        for (int i = 0; i < items.size(); ++i, ++id) {
            QTreeWidgetItem* item = items.at(i);
            if (ZozozStartlistTree::isStarter(item)) {
                templates.append({ id, ZozozStartlistTree::wbId(item), 0, 0 });
                entries.append({ ZozozStartlistTree::wbId(item), startNr++ });
                continue;
            }
            if (ZozozStartlistTree::isPause(item)) {
                // The last field of a pause is the number of the next starter, 204 in the example
                // above, not a count.
                templates.append({ id, -1, ZozozStartlistTree::value(item), startNr });
                continue;
            }
            // A block stores its size when another part of its key follows somewhere, so each part
            // gets its share back; the last part takes what is left.
            const int key = ZozozStartlistTree::groupKey(item);
            // On the block's own floor only later items count, on the other floors each item does;
            // single starters of the key count as parts as well. Two parts of 4 and 3 on one floor
            // store 4 and 0, while parts of 4 and 3 on two floors store both sizes. A block that
            // is alone with its key stores 0 and so takes all its starters back.
            bool split = false;
            for (int other = 1; other <= areaCount && !split; ++other) {
                const QList<QTreeWidgetItem*>& scan = floors.at(other);
                for (int j = other == area ? i + 1 : 0; j < scan.size() && !split; ++j)
                    split = !ZozozStartlistTree::isPause(scan.at(j)) && ZozozStartlistTree::groupKey(scan.at(j)) == key;
            }
            templates.append({ id, 0, key, split ? item->childCount() : 0 });
            for (int c = 0; c < item->childCount(); ++c)
                entries.append({ ZozozStartlistTree::wbId(item->child(c)), startNr++ });
        }
    }
    return true;
}

// Builds the rows, stores them and clears the change marks. On failure the marks stay, so that
// isModified still reports the unsaved list.
bool ZozozStarterlisteEdit::storeStartlist()
{
    QVector<StartlistTemplate_t> templates;
    QVector<StartlistEntry_t> entries;
    QString error;
    if (!startlistRows(templates, entries, error)) {
        LumoPrompt::instance().warn(this, windowTitle(), error);
        return false;
    }
    if (!db->storeStartlist(templates, entries)) {
        LumoPrompt::instance().critical(this, windowTitle(),
            tr("Die Starterliste konnte nicht gespeichert werden; die bisherige bleibt erhalten.<br><br>%1")
                .arg(db->lastError.toHtmlEscaped()));
        return false;
    }
    for (int area = 0; area <= areaCount; ++area)
        trees[area]->modified = false;
    return true;
}

bool ZozozStarterlisteEdit::save()
{
    // Run again before saving, since the trees may have changed after the last test and listOk
    // would then be out of date.
    testDoppelstarts(true);
    // Only an explicit yes goes on; No is preset, and closing the question also keeps the list
    // from being stored.
    if (!listOk
        && LumoPrompt::instance().ask(this, tr("Fehlerhafte Liste"),
               tr("Die Starterliste enthält <b>Doppel- bzw. Mehrfachstarts</b>.<br><br>Wollen Sie trotzdem "
                  "speichern?"),
               QMessageBox::No | QMessageBox::Yes, QMessageBox::No, QMessageBox::Critical, QString())
            != QMessageBox::Yes)
        return false;
    return storeStartlist();
}

void ZozozStarterlisteEdit::verteilen()
{
    qDebug("Verteilen()");
    ZozozStartlistTree* unassigned = trees[0];
    // The riding times are read once for the whole click, not for every comparison.
    ZozozSchedule schedule;
    // Indexed by floor, with entry 0 unused. The sums start at zero whatever the floors already
    // hold, so just the time added by this click is balanced.
    QVector<double> sums(areaCount + 1, 0.0);

    // Categories that already have their one block on a floor join it; those split over several
    // places (or placed as single starters) are left to the user.
    QList<QTreeWidgetItem*> held;
    // The index moves on only when the item stays; after a take the next one has slipped into its
    // place.
    for (int i = 0; i < unassigned->topLevelItemCount();) {
        QTreeWidgetItem* x = unassigned->topLevelItem(i);
        const int key = ZozozStartlistTree::groupKey(x);
        QTreeWidgetItem* found = nullptr;
        bool multiple = false;
        for (int area = 1; area <= areaCount && !multiple; ++area) {
            for (int j = 0; j < trees[area]->topLevelItemCount() && !multiple; ++j) {
                QTreeWidgetItem* y = trees[area]->topLevelItem(j);
                if (ZozozStartlistTree::isPause(y) || ZozozStartlistTree::groupKey(y) != key)
                    continue;
                // A second place with the same key, or a single starter, means the user has
                // arranged this category by hand. Both loops stop at that point.
                multiple = found || ZozozStartlistTree::isStarter(y);
                found = y;
            }
        }
        if (multiple) {
            qDebug("multiple block or expert mode");
            LumoPrompt::instance().inform(this, tr("verteilen"),
                tr("Die Disziplin <b>'%1'</b> ist in <b>mehrere Blöcke</b> aufgeteilt oder einzelne Sportler im "
                   "<b>Expertenmodus</b> verteilt.<br><br>Bitte ordnen sie die Starter manuell zu.")
                    .arg(x->text(1).toHtmlEscaped()));
            // Taken out for the moment, as everything still in tree 0 is distributed below.
            held << unassigned->takeTopLevelItem(i);
        } else if (found) {
            qDebug("single diziblock found  --> merging .");
            // The time of merged starters does not enter sums, so it has no influence on where the
            // remaining items go.
            ZozozStartlistTree::mergeIntoBlock(found, unassigned->takeTopLevelItem(i));
        } else {
            ++i;
        }
    }

    // The longest item first, each to the floor with the least time added so far. Every item left
    // goes to a floor: all are taken out at once and each floor receives its share in one insertion,
    // since the trees announce every single move to their views. The durations stay in step with
    // the items left.
    QList<QTreeWidgetItem*> items = unassigned->invisibleRootItem()->takeChildren();
    QVector<QList<QTreeWidgetItem*>> placed(areaCount + 1);
    QVector<double> durations;
    durations.reserve(items.size());
    for (const QTreeWidgetItem* item : qAsConst(items))
        durations << ZozozStartlistTree::duration(item, schedule);
    // With 60, 45, 30 and 20 minutes on two floors, 60 goes to floor 1 and 45 to floor 2; floor 2
    // is then shorter and gets 30, making 75, and 20 goes to floor 1, making 80.
    while (!durations.isEmpty()) {
        debugNumber(QStringLiteral("Anzahl Disziplinen: "), int(durations.size()));
        // If no duration is above zero, the first item is taken, so the list shrinks in each round
        // and the loop ends.
        int longest = 0;
        double most = 0;
        for (int i = 0; i < durations.size(); ++i) {
            if (durations.at(i) > most) {
                most = durations.at(i);
                longest = i;
            }
        }
        debugNumber(QStringLiteral("Längste Disziplin: "), longest);
        // Smallest sum, lowest floor first: every sum counts, however large.
        int target = 1;
        for (int area = 2; area <= areaCount; ++area)
            if (sums[area] < sums[target])
                target = area;
        debugNumber(QStringLiteral("Kürzeste Fläche: "), target);
        // Both lists lose the same index, which keeps each duration with its item.
        sums[target] += durations.takeAt(longest);
        placed[target] << items.takeAt(longest);
    }
    // A floor's tree merges nothing: its items are simply appended.
    for (int area = 1; area <= areaCount; ++area)
        trees[area]->addTopLevelItems(placed.at(area));

    // Back to tree 0 after the distribution, where they wait for the user to place them.
    for (QTreeWidgetItem* item : qAsConst(held))
        unassigned->addToplevel(item);
    // The same schedule serves the display, so the times shown are based on the riding times used
    // for the distribution.
    for (int area = 0; area <= areaCount; ++area)
        trees[area]->updateToplevel(schedule);
}
