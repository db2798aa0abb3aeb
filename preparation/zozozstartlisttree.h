#ifndef ZOZOZSTARTLISTTREE_H
#define ZOZOZSTARTLISTTREE_H

#include <QTime>
#include <QTreeWidget>
#include <functional>

class QDrag;
class QMenu;
class ZozozSchedule;

// The running order of one floor (area 1..3), or with area 0 the starters not yet placed. Top-level
// items are discipline blocks with their starters as children, pauses and, in expert mode, single
// starters; the user roles of the three columns tell them apart: (0, group key, 0) a block,
// (0, -1, minutes) a pause, (sheet id, group key, points) a starter. Items move between the trees of
// the starter-list editor by drag and drop.
class ZozozStartlistTree : public QTreeWidget
{
    Q_OBJECT

public:
    enum { PauseKey = -1, DefaultPauseMinutes = 20, MaxPauseMinutes = 1440 };
    // Ids of the context menu's actions.
    enum { ActionSplit = 0, ActionDelete = 1, ActionSort = 2 };

    ZozozStartlistTree(int area, QWidget* parent = nullptr);

    static int wbId(const QTreeWidgetItem* item);
    static int groupKey(const QTreeWidgetItem* item);
    // A pause's minutes, a starter's points in hundredths.
    static int value(const QTreeWidgetItem* item);
    static bool isStarter(const QTreeWidgetItem* item);
    static bool isPause(const QTreeWidgetItem* item);
    static bool isBlock(const QTreeWidgetItem* item);
    // Minutes a top-level item takes, unrounded: a pause's length, a block's riding time per starter
    // times its starters, a single starter's riding time.
    static double duration(const QTreeWidgetItem* item, ZozozSchedule& schedule);
    // The whole minutes it takes in the running order.
    static int minutes(const QTreeWidgetItem* item, ZozozSchedule& schedule);
    // The starts it holds: a block's starters, one for a single starter, none for a pause.
    static int starts(const QTreeWidgetItem* item);
    // Bold caption and minutes, minutes centred: how blocks and pauses look.
    static void styleHeading(QTreeWidgetItem* item, QFont font);
    // Selectable, draggable and enabled; blocks and pauses also take drops.
    static void setKindFlags(QTreeWidgetItem* item);

    // The begin of every top-level item and the floor's end, with riding times already read.
    void updateToplevel(ZozozSchedule& schedule);
    // In the unassigned tree the item first joins a block of its key; otherwise it goes to the end.
    void addToplevel(QTreeWidgetItem* item);
    void addToplevelItems(const QList<QTreeWidgetItem*>& items);
    // A starter, or a block's starters, into the top-level block target of the same key, then the
    // block sorted; a block item given is deleted once emptied. Pauses never merge.
    static bool mergeIntoBlock(QTreeWidgetItem* target, QTreeWidgetItem* item);
    // Ascending points, among equal points ascending sheet id.
    static void sortBlock(QTreeWidgetItem* block);
    void appendPause();
    // The clicked starter and those after it go into a new block right after theirs.
    void splitBlock(QTreeWidgetItem* starter);
    void askDeleteStarter(QTreeWidgetItem* item);
    // Places a dropped item (taken over on success, left to the caller when refused).
    bool insertDropped(QTreeWidgetItem* target, QTreeWidgetItem* item, bool sameTree);
    // Drags the item with its children (what a mouse drag of the selected item runs); once the drop
    // was taken somewhere, the item leaves this tree.
    void dragItem(QTreeWidgetItem* item, Qt::DropActions actions = Qt::MoveAction);
    // The dragged rows as one item with its children, or null.
    static QTreeWidgetItem* decodeDrop(const QMimeData* data);

    // How the context menu and a drag run; tests put functions here that choose an action or
    // perform a drop without a user.
    static std::function<QAction*(QMenu*, const QPoint&)> menuExec;
    static std::function<Qt::DropAction(QDrag*, Qt::DropActions, Qt::DropAction)> dragExec;
    // The tree a drag of this program started from, and its item; null when no drag runs.
    static ZozozStartlistTree* dragSource();
    static QTreeWidgetItem* draggedItem();

    int area;
    bool expertMode = false;
    bool modified = false;

signals:
    void contentsChanged();
    void endeChanged(int area, QTime& zeit);
    void deleteStarter(bool& ok, int WbID);

public slots:
    void updateToplevel();
    void inputPauseTime(QTreeWidgetItem* item);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    // Removes a dragged item after the drop was taken elsewhere: a block that loses its last
    // starter goes with it.
    void removeDragged(QTreeWidgetItem* item);
};

#endif
