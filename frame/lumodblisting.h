#ifndef LUMODBLISTING_H
#define LUMODBLISTING_H

#include <QFrame>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QStyledItemDelegate;
class QTreeWidget;
class QTreeWidgetItem;
class TextMeasures;

// The list pane of database records: a sortable tree of rows with a check box each, a full-text
// search, all/none buttons, a status line counting the checked rows and a row menu (edit,
// duplicate, delete). Subclasses fill the rows and follow the database row by row.
//
// Every row is a top-level item of type RowType with the check state and the record ID (user role)
// in column 0. Rows are added and removed through addRow, removeRow and clearRows, which keep an
// ID-to-row map: a single-row update finds its row without walking the tree.
//
// A listing is built in two steps: the constructors set it up, and fill() makes the rows once the
// whole object stands, so that a subclass's createItem makes every row (a base constructor could
// only reach its own). The owner calls fill(); a listing shown unfilled fills itself.
class LumoDBListing : public QFrame
{
    Q_OBJECT

public:
    enum { RowType = 1000 };

    // Listings filled together whose rows show the same texts (a sheet named after its rider and
    // the rider's row): while this stands, sizing their columns lays out such a text once for all
    // of them.
    class SharedMeasures
    {
    public:
        explicit SharedMeasures(const QList<LumoDBListing*>& listings);
        ~SharedMeasures();
        SharedMeasures(const SharedMeasures&) = delete;
        SharedMeasures& operator=(const SharedMeasures&) = delete;

    private:
        std::unique_ptr<TextMeasures> measures;
        QList<LumoDBListing*> listings;
    };

    LumoDBListing(QWidget* parent, QObject* database);
    ~LumoDBListing() override;

    virtual QString title();
    virtual QString childTitle();
    virtual QWidget* open(int id, bool copy);
    virtual void deleteEntry(int id);

    // The IDs of the checked rows in tree order; with none checked and !checkedOnly, the current row's.
    void getSelectedIDs(QList<int>& ids, bool checkedOnly);
    int currentItemID();
    // What the row menu's entries do to the current row: 1 edit, 2 duplicate, 3 delete (asks).
    void contextAction(int action);

    QTreeWidget* treeWidget() const { return tree; }
    bool isFilled() const { return filled; }
    QString statusText() const;

    QSize sizeHint() const override;

public slots:
    virtual void itemDoubleClicked(QTreeWidgetItem* item, int col);
    void itemDoubleClicked(QTreeWidgetItem* item);
    void openSelected(bool copy);
    void openSelected();
    void dupSelected();
    void delSelected();
    virtual void neu();
    void resetAll();
    void itemClicked();
    void selectAll(bool state);
    void selectAll();
    void searchUp();
    void searchDown();
    virtual void fill();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // A new row of the listing's kind: ID in column 0, unchecked.
    static QTreeWidgetItem* newRow(int id);
    static int rowID(const QTreeWidgetItem* item, bool* ok = nullptr);
    QTreeWidgetItem* rowOf(int id) const;
    void addRow(QTreeWidgetItem* item);
    // All rows of a fill at once, sorted once at the end rather than at every row.
    void addRows(const QList<QTreeWidgetItem*>& items);
    // A row of each record through makeRow (null leaves the record out), added all at once.
    template <typename Record, typename MakeRow> void addRowsOf(const QList<Record*>& records, MakeRow makeRow)
    {
        QList<QTreeWidgetItem*> items;
        items.reserve(records.size());
        for (Record* record : records) {
            if (QTreeWidgetItem* item = makeRow(*record))
                items.append(item);
        }
        addRows(items);
    }
    void removeRow(int id);
    void clearRows();
    // Puts fresh in the place of the row of its ID (or adds it): the old row's check state and the
    // current row stay. Answers whether a row was there before.
    bool replaceRow(QTreeWidgetItem* fresh);
    // Ends a fill of the rows; the first one sizes the columns to what they show.
    void rowsFilled();
    // The deletion of one record by the database; tells the user when it is refused.
    void reportDeleted(bool removed, const QString& error);
    void findNext(bool up);

    QObject* database; // not owned
    QTreeWidget* tree;
    QMenu* contextMenu;
    QLabel* status;
    QLabel* selection;
    QLineEdit* search;

private:
    QStyledItemDelegate* delegate; // the tree's, measures the cells of a fill
    QHash<int, QTreeWidgetItem*> rows;
    bool filled = false;
};

#endif
