/*
 * Shows a running order as a tree and lets the user rearrange it by dragging, splitting, adding
 * pauses and deleting. An item's kind follows from the user roles of its three columns; the drag
 * data carries these roles, so a drop can rebuild the item from them. dragItem leaves the original
 * in place while the drop runs, insertDropped places the rebuilt copy, and then the original is
 * deleted. Two file-wide pointers tell the receiving tree where the drag came from.
 * contentsChanged leads to updateToplevel, which recomputes the begin times and reports the end.
 */
#include "zozozstartlisttree.h"

#include "core/lumoprompt.h"
#include "core/zozozschedule.h"
#include "frame/geticon.h"
#include "frame/lumoaction.h"

#include <QContextMenuEvent>
#include <QDataStream>
#include <QDrag>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <algorithm>

namespace {

const char* const itemListMime = "application/x-qabstractitemmodeldatalist";

// Set just while dragExec runs in dragItem. The drop is handled inside that call, so dropEvent can
// tell whether the source is its own tree; null also marks a drag that no such tree started.
ZozozStartlistTree* currentSource = nullptr;
QTreeWidgetItem* currentDragged = nullptr;

// t.toString("hh:mm") with the digits of the given zero: a tree shows a time per item and
// recomputes them after every move, and the date-time formatter costs more than the move.
QString clockText(const QTime& t, QChar zero)
{
    // An invalid time has hour and minute -1, which would give a character below the zero digit.
    if (!t.isValid())
        return QString();
    // Unicode keeps the ten decimal digits of a script in sequence, so adding to its zero gives
    // the digit: for 09:05 the offsets are 0, 9, 0 and 5.
    auto digit = [zero](int d) { return QChar(ushort(zero.unicode() + d)); };
    const QChar text[5] = { digit(t.hour() / 10), digit(t.hour() % 10), QLatin1Char(':'), digit(t.minute() / 10),
        digit(t.minute() % 10) };
    // The array has no terminating null, so the length must be given.
    return QString(text, 5);
}

} // namespace

std::function<QAction*(QMenu*, const QPoint&)> ZozozStartlistTree::menuExec
    = [](QMenu* menu, const QPoint& at) { return menu->exec(at); };
std::function<Qt::DropAction(QDrag*, Qt::DropActions, Qt::DropAction)> ZozozStartlistTree::dragExec
    = [](QDrag* drag, Qt::DropActions actions, Qt::DropAction defaultAction) {
          return drag->exec(actions, defaultAction);
      };

ZozozStartlistTree::ZozozStartlistTree(int area, QWidget* parent)
    : QTreeWidget(parent)
    , area(area)
{
    setColumnCount(3);
    setHeaderLabels({ tr("Zeit"), tr("Disziplin / Name"), QString() });
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignCenter);
    header()->setSectionResizeMode(1, QHeaderView::Stretch);
    header()->setSectionResizeMode(0, QHeaderView::Fixed);
    header()->setSectionResizeMode(2, QHeaderView::Fixed);
    setColumnWidth(0, area == 0 ? 0 : fontMetrics().horizontalAdvance(QStringLiteral(" 24:00 ")));
    if (area == 0)
        setColumnHidden(0, true);
    setColumnWidth(2, fontMetrics().horizontalAdvance(QStringLiteral(" 288,88 ")));
    setRootIsDecorated(false);
    // Captions of one discipline begin alike ("1er Kunst Schüler D", "1er Kunst Schülerinnen D"): cut
    // in the middle, a narrow column still shows the age class that tells them apart.
    setTextElideMode(Qt::ElideMiddle);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // qOverload<> picks the slot without arguments, as updateToplevel also exists with a schedule.
    // updateToplevel must not emit contentsChanged itself, or the two would call each other
    // endlessly.
    connect(this, &ZozozStartlistTree::contentsChanged, this, qOverload<>(&ZozozStartlistTree::updateToplevel));
    connect(this, &QTreeWidget::itemDoubleClicked, this, &ZozozStartlistTree::inputPauseTime);
}

// A role that was never set reads as 0, like a null item. An item without any roles therefore
// counts as a block with key 0.
int ZozozStartlistTree::wbId(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

int ZozozStartlistTree::groupKey(const QTreeWidgetItem* item)
{
    return item ? item->data(1, Qt::UserRole).toInt() : 0;
}

int ZozozStartlistTree::value(const QTreeWidgetItem* item)
{
    return item ? item->data(2, Qt::UserRole).toInt() : 0;
}

bool ZozozStartlistTree::isStarter(const QTreeWidgetItem* item)
{
    return item && wbId(item) > 0;
}

// A positive id makes a starter whatever its key, and the key is looked at just for the rest, so
// exactly one of the three kind tests holds for a non-null item.
bool ZozozStartlistTree::isPause(const QTreeWidgetItem* item)
{
    return item && wbId(item) <= 0 && groupKey(item) == PauseKey;
}

bool ZozozStartlistTree::isBlock(const QTreeWidgetItem* item)
{
    return item && wbId(item) <= 0 && groupKey(item) != PauseKey;
}

double ZozozStartlistTree::duration(const QTreeWidgetItem* item, ZozozSchedule& schedule)
{
    return isPause(item) ? ZozozSchedule::pauseMinutes(value(item)) : schedule.duration(groupKey(item), starts(item));
}

int ZozozStartlistTree::minutes(const QTreeWidgetItem* item, ZozozSchedule& schedule)
{
    return isPause(item) ? ZozozSchedule::pauseMinutes(value(item))
                         : schedule.blockMinutes(groupKey(item), starts(item));
}

int ZozozStartlistTree::starts(const QTreeWidgetItem* item)
{
    // Children are counted without a look at their kind: a block must hold nothing but starters.
    return isBlock(item) ? item->childCount() : isStarter(item) ? 1 : 0;
}

// The font comes by value, so the weight changes on a copy and the caller's font stays as it is.
void ZozozStartlistTree::styleHeading(QTreeWidgetItem* item, QFont font)
{
    font.setWeight(75);
    item->setFont(1, font);
    item->setFont(2, font);
    item->setTextAlignment(2, Qt::AlignCenter);
}

// The kind is read from the roles, so they must be set before this call.
void ZozozStartlistTree::setKindFlags(QTreeWidgetItem* item)
{
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
    if (!isStarter(item))
        flags |= Qt::ItemIsDropEnabled;
    item->setFlags(flags);
}

void ZozozStartlistTree::updateToplevel()
{
    ZozozSchedule schedule;
    updateToplevel(schedule);
}

// Adds up the whole minutes from top to bottom. With a begin of 09:00, a block of 45 minutes and a
// pause of 20, the items show 09:00 and 09:45, and the reported end is 10:05.
void ZozozStartlistTree::updateToplevel(ZozozSchedule& schedule)
{
    QTime t = schedule.begin();
    const QChar zero = QLocale::system().zeroDigit();
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        const int taken = minutes(item, schedule);
        // A starter's third column keeps the text it has; blocks and pauses show their minutes
        // there.
        if (!isStarter(item))
            item->setText(2, QString::number(taken));
        item->setText(0, clockText(t, zero));
        t = t.addSecs(taken * 60);
    }
    emit endeChanged(area, t);
    // Set by every recalculation and cleared nowhere in this class, so code that fills the tree
    // must reset it if loading is not to count as a change.
    modified = true;
}

void ZozozStartlistTree::addToplevel(QTreeWidgetItem* item)
{
    // The first block that accepts ends the search. The item may already be deleted by then, so it
    // must not be touched after a successful merge.
    if (area == 0)
        for (int i = 0; i < topLevelItemCount(); ++i)
            if (mergeIntoBlock(topLevelItem(i), item))
                return;
    addTopLevelItem(item);
}

void ZozozStartlistTree::addToplevelItems(const QList<QTreeWidgetItem*>& items)
{
    for (QTreeWidgetItem* item : items)
        addToplevel(item);
    // One signal after the loop, so the times are computed once and not once per item.
    emit contentsChanged();
}

// A refusal changes nothing, so callers can try block after block. The item must already be
// detached from its tree, because QTreeWidgetItem does not adopt a child that has a parent.
bool ZozozStartlistTree::mergeIntoBlock(QTreeWidgetItem* target, QTreeWidgetItem* item)
{
    // A pause "merged" into a pause would simply vanish.
    if (!target || !item || target == item || target->parent() || !isBlock(target) || isPause(item)
        || groupKey(target) != groupKey(item))
        return false;
    if (isStarter(item)) {
        target->addChild(item);
    } else {
        // The starters have to be taken out first: deleting an item deletes its children too.
        target->addChildren(item->takeChildren());
        delete item;
    }
    sortBlock(target);
    return true;
}

// Detaches the starters, sorts them and attaches them again. Points and ids of (250, 7), (180, 9),
// (250, 3) end in the id order 9, 3, 7.
void ZozozStartlistTree::sortBlock(QTreeWidgetItem* block)
{
    QList<QTreeWidgetItem*> starters = block->takeChildren();
    std::stable_sort(starters.begin(), starters.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return value(a) != value(b) ? value(a) < value(b) : wbId(a) < wbId(b);
    });
    block->addChildren(starters);
}

void ZozozStartlistTree::appendPause()
{
    auto* pause = new QTreeWidgetItem(QStringList { QString(), tr("Pause"), QString() });
    styleHeading(pause, font());
    // These roles are what isPause and value read. The visible minutes stay empty until
    // contentsChanged has run updateToplevel.
    pause->setData(0, Qt::UserRole, 0);
    pause->setData(1, Qt::UserRole, int(PauseKey));
    pause->setData(2, Qt::UserRole, int(DefaultPauseMinutes));
    pause->setFlags(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
    addToplevel(pause);
    emit contentsChanged();
}

void ZozozStartlistTree::inputPauseTime(QTreeWidgetItem* item)
{
    // Double clicks on blocks and starters arrive here as well and must do nothing.
    if (!isPause(item))
        return;
    bool ok = false;
    const int minutes = LumoPrompt::instance().askInt(this, tr("Pausenzeit"),
        tr("Geben Sie die Pausenzeit in Minuten ein."), value(item), 0, MaxPauseMinutes, 1, &ok);
    if (!ok)
        return;
    item->setData(2, Qt::UserRole, minutes);
    emit contentsChanged();
}

void ZozozStartlistTree::splitBlock(QTreeWidgetItem* starter)
{
    QTreeWidgetItem* block = starter ? starter->parent() : nullptr;
    if (!block)
        return;
    const int at = block->indexOfChild(starter);
    // Splitting at the first starter would move the whole block and leave an empty one behind.
    if (at <= 0)
        return;
    // The copy constructor takes texts, roles and flags, not the children.
    auto* second = new QTreeWidgetItem(*block);
    // takeChild pulls the next starter to the same index, so the index stays fixed. With five
    // starters and a split at 2, the old block keeps 0 and 1, and the new one gets 2, 3 and 4 in
    // order.
    while (block->childCount() > at)
        second->addChild(block->takeChild(at));
    insertTopLevelItem(indexOfTopLevelItem(block) + 1, second);
    // Expansion is a state of the view, so the item must be in the tree before this call.
    second->setExpanded(true);
    updateToplevel();
}

void ZozozStartlistTree::askDeleteStarter(QTreeWidgetItem* item)
{
    if (!isStarter(item))
        return;
    // The message is rich text, so a name containing < or & has to be escaped to appear as
    // written.
    const QMessageBox::StandardButton answer = LumoPrompt::instance().ask(this, tr("Starter löschen"),
        tr("Wollen Sie den starter:<b> %1 </b>wirklich aus dem Wettkampf <b>entfernen?</b>")
            .arg(item->text(1).toHtmlEscaped()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, QMessageBox::Question, QString());
    if (answer != QMessageBox::Yes)
        return;
    // The receiver of the signal reports through this reference. If none is connected it stays
    // false and the starter is kept.
    bool ok = false;
    emit deleteStarter(ok, wbId(item));
    if (!ok)
        return;
    delete item;
    updateToplevel();
}

void ZozozStartlistTree::contextMenuEvent(QContextMenuEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->pos());
    if (!item)
        return;
    QMenu menu(this);
    if (isStarter(item)) {
        // Splitting needs a surrounding block, and in area 0 starters are collected by key, which
        // a split would work against.
        if (area != 0 && item->parent())
            new LumoAction(getIcon(0), tr("Diszi teilen"), &menu, nullptr, nullptr, QKeySequence(), ActionSplit);
        new LumoAction(getIcon(5), tr("Starter löschen"), &menu, nullptr, nullptr, QKeySequence(), ActionDelete);
    } else if (area == 0) {
        return;
    } else if (isPause(item)) {
        new LumoAction(getIcon(5), tr("Pause entfernen"), &menu, nullptr, nullptr, QKeySequence(), ActionDelete);
    } else {
        new LumoAction(tr("sortieren"), &menu, nullptr, nullptr, QKeySequence(), ActionSort);
    }
    QAction* chosen = menuExec(&menu, event->globalPos());
    if (!chosen)
        return;
    switch (chosen->data().toInt()) {
    case ActionSplit:
        splitBlock(item);
        break;
    case ActionDelete:
        // Pauses and starters share this id, so the kind is asked again: a pause goes at once, a
        // starter after the question.
        if (isPause(item)) {
            delete item;
            updateToplevel();
        } else {
            askDeleteStarter(item);
        }
        break;
    case ActionSort:
        sortBlock(item);
        break;
    }
}

ZozozStartlistTree* ZozozStartlistTree::dragSource()
{
    return currentSource;
}

QTreeWidgetItem* ZozozStartlistTree::draggedItem()
{
    return currentDragged;
}

void ZozozStartlistTree::startDrag(Qt::DropActions supportedActions)
{
    // value(0) gives null for an empty selection, and then no drag starts.
    if (QTreeWidgetItem* item = selectedItems().value(0))
        dragItem(item, supportedActions);
}

void ZozozStartlistTree::dragItem(QTreeWidgetItem* item, Qt::DropActions actions)
{
    // The item comes first and its children after it; decodeDrop relies on this order to tell the
    // block from its starters.
    QList<QTreeWidgetItem*> rows { item };
    if (!item->parent())
        for (int i = 0; i < item->childCount(); ++i)
            rows << item->child(i);
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData(rows));
    currentSource = this;
    currentDragged = item;
    // Returns when the drag is over. The receiving tree's dropEvent runs inside this call, while
    // the item is still in its old place.
    const Qt::DropAction done = dragExec(drag, actions, Qt::MoveAction);
    currentSource = nullptr;
    currentDragged = nullptr;
    // A refused or cancelled drag leaves the item where it was. Otherwise the drop has been taken
    // and the original has to go.
    if (done == Qt::IgnoreAction)
        return;
    removeDragged(item);
    emit contentsChanged();
}

void ZozozStartlistTree::removeDragged(QTreeWidgetItem* item)
{
    // The parent must be read before the delete; it is null for a top-level item.
    QTreeWidgetItem* block = item->parent();
    delete item;
    if (block && block->childCount() == 0)
        delete block;
}

void ZozozStartlistTree::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the rows of the running-order trees can be read back as items.
    if (currentSource)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ZozozStartlistTree::dragMoveEvent(QDragMoveEvent* event)
{
    // The view would refuse starters as targets (they take no drops); insertDropped decides.
    QTreeWidget::dragMoveEvent(event);
    // Must follow the base class call, whose answer it overrides.
    if (currentSource)
        event->acceptProposedAction();
    else
        event->ignore();
}

// Each record is the row, column and role map of one cell. A block with two starters and three
// filled columns arrives as nine records; each column 0 opens an item, the first becomes the root
// and the others its children. The caller owns the result.
QTreeWidgetItem* ZozozStartlistTree::decodeDrop(const QMimeData* data)
{
    if (!data || !data->hasFormat(QLatin1String(itemListMime)))
        return nullptr;
    QByteArray bytes = data->data(QLatin1String(itemListMime));
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    QTreeWidgetItem* first = nullptr;
    QTreeWidgetItem* current = nullptr;
    while (!stream.atEnd()) {
        int row = 0, column = 0;
        QMap<int, QVariant> roles;
        stream >> row >> column >> roles;
        // A damaged record or an unknown column ends the reading; what was read before is kept.
        if (stream.status() != QDataStream::Ok || column < 0 || column > 2)
            break;
        // Every row starts with its column 0.
        if (column == 0 || !current) {
            current = new QTreeWidgetItem;
            if (first)
                first->addChild(current);
            else
                first = current;
        }
        for (auto it = roles.constBegin(); it != roles.constEnd(); ++it)
            current->setData(column, it.key(), it.value());
    }
    // The drag data holds no flags. They are derived from the roles, so this has to wait until the
    // loop is done.
    if (first) {
        setKindFlags(first);
        for (int i = 0; i < first->childCount(); ++i)
            setKindFlags(first->child(i));
    }
    return first;
}

void ZozozStartlistTree::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* item = currentSource ? decodeDrop(event->mimeData()) : nullptr;
    if (!item) {
        event->ignore();
        return;
    }
    QTreeWidgetItem* target = itemAt(event->pos());
    // Onto itself or its own starters the item would merge into itself and then leave with the drag.
    const bool ontoItself
        = currentSource == this && target && (target == currentDragged || target->parent() == currentDragged);
    const bool placed = !ontoItself && insertDropped(target, item, currentSource == this);
    // The base class's dropEvent is not called, so auto-scrolling and the view's drag state are
    // ended here.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    if (!placed) {
        delete item;
        event->ignore();
        return;
    }
    // This makes the source's dragExec return something other than IgnoreAction, upon which it
    // removes the original.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Within one tree the original is still present here and would count twice; dragItem emits the
    // signal after removing it.
    if (currentSource != this)
        emit contentsChanged();
}

bool ZozozStartlistTree::insertDropped(QTreeWidgetItem* target, QTreeWidgetItem* item, bool sameTree)
{
    const bool refusedStarter = !expertMode && isStarter(item);
    if (area == 0) {
        // Pauses do not exist among the unassigned starters.
        if (isPause(item)) {
            // Reported as placed so that the source removes its pause: dropping a pause here is a
            // way to delete it.
            delete item;
            return true;
        }
        // A block moved within this tree must skip the merge below, or it would join its own
        // original and be deleted along with it.
        if (sameTree && isBlock(item)) {
            while (target && target->parent())
                target = target->parent();
            insertTopLevelItem(target ? indexOfTopLevelItem(target) : topLevelItemCount(), item);
            return true;
        }
        // The position of the drop does not matter here: the item joins the block of its key
        // wherever that stands.
        for (int i = 0; i < topLevelItemCount(); ++i)
            if (mergeIntoBlock(topLevelItem(i), item))
                return true;
        if (refusedStarter)
            return false;
        addTopLevelItem(item);
        return true;
    }

    if (!target) {
        if (refusedStarter)
            return false;
        addTopLevelItem(item);
        return true;
    }
    if (QTreeWidgetItem* block = target->parent()) {
        if (groupKey(item) != groupKey(target) || isPause(item))
            return false;
        // Goes in before the target without sorting, so an order made by hand holds. A drop on the
        // block's heading goes through mergeIntoBlock instead and sorts.
        const int at = block->indexOfChild(target);
        if (isStarter(item)) {
            block->insertChild(at, item);
        } else {
            block->insertChildren(at, item->takeChildren());
            delete item;
        }
        return true;
    }
    if (mergeIntoBlock(target, item))
        return true;
    if (refusedStarter)
        return false;
    // Takes the target's place and pushes it down: dropped on the second of three items, it
    // becomes the second of four.
    insertTopLevelItem(indexOfTopLevelItem(target), item);
    return true;
}
