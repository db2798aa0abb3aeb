#ifndef ZOZOZSTARTERLISTEEDIT_H
#define ZOZOZSTARTERLISTEEDIT_H

#include "frame/lumodialog.h"
#include "scoring/wertungsbogen.h"

#include <QTime>
#include <QVector>
#include <functional>

class DoppelStartTable;
class QButtonGroup;
class QCheckBox;
class QDialog;
class QLabel;
class QPushButton;
class QTreeWidgetItem;
class ReglementDB;
class VararazavIzidaDB;
class ZozozStartlistTree;
struct StartErgebnisList_t;
struct Starter_t;
struct StartlistEntry_t;
struct StartlistTemplate_t;

// "Starterliste erstellen": the running order of every floor, built by dragging the entries of the
// competition from the tree of unassigned starters into the floors' trees. Saving gives the start
// numbers (100 x floor + position) and stores the running order.
class ZozozStarterlisteEdit : public LumoDialog
{
    Q_OBJECT

public:
    // Group keys in club order: -10 - club for a club, CommunityKey + lead club for a start
    // community, clear of the pause key -1 and of the category keys 0..191.
    enum { ClubKey = -10, CommunityKey = 1000 };

    ZozozStarterlisteEdit(QWidget* parent, VararazavIzidaDB* database, ReglementDB* reglement);

    bool isModified() override;

    // The items of the trees: a starter (under parent when given) or a block/pause heading.
    QTreeWidgetItem* createItem(const StartErgebnisList_t* entry, QTreeWidgetItem* parent = nullptr);
    QTreeWidgetItem* createBlockItem(int groupKey);
    QString blockCaption(int groupKey);
    int groupKeyOf(const Starter_t& starter) const;

    // Fills every tree from the entries and the stored running order.
    void loadStartlist();
    // The rows save writes; false with a text naming the floor when a floor holds more than fits.
    bool startlistRows(QVector<StartlistTemplate_t>& templates, QVector<StartlistEntry_t>& entries, QString& error);

    ZozozStartlistTree* tree(int area) const { return area >= 0 && area <= areaCount ? trees[area] : nullptr; }
    QLabel* endLabel(int area) const { return area >= 1 && area <= areaCount ? endLabels[area] : nullptr; }
    DoppelStartTable* doubleStarts() const { return doppelStartTable; }
    QCheckBox* expertCheck() const { return expertBox; }
    QCheckBox* clubCheck() const { return clubBox; }
    QPushButton* timesButton() const { return zeitenButton; }
    QButtonGroup* pauseGroup() const { return pauseButtons; }
    int areas() const { return areaCount; }
    // The last test found neither double nor multiple starts.
    bool listIsOk() const { return listOk; }

    // The double-start test (rows into the table, the all-clear box unless silent), then the
    // multiple-start test.
    void testDoppelstarts(bool silent);
    // Athletes in two sheets of one discipline: a critical box naming them.
    void testMehrfachstarts();

    // How the times page's dialog runs; tests put a function here that answers it without a user.
    static std::function<int(QDialog*)> execDialog;
    // Club order: starters grouped by club instead of category.
    bool byClub = false;

public slots:
    void test() override;
    bool save() override;
    void reset();
    void verteilen();
    void perfekt();
    void zeiten();
    void pause(int area);
    void setEnde(int area, QTime& time);
    void setExperte(int state);
    void deleteStarter(bool& ok, int WbID);
    void switchSorting(int byClub);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Stores the trees' running order; false (with a box) when refused or the file failed.
    bool storeStartlist();
    void setExpertMode(bool on);
    // The options' times page for zeiten(), or null while there is none.
    QWidget* timesPage();

    WbInfo info;
    VararazavIzidaDB* db;
    ReglementDB* reglement;
    int areaCount;
    ZozozStartlistTree* trees[4] = {};
    QLabel* endLabels[4] = {};
    QCheckBox* expertBox = nullptr;
    QCheckBox* clubBox = nullptr;
    QButtonGroup* pauseButtons = nullptr;
    QPushButton* zeitenButton = nullptr;
    DoppelStartTable* doppelStartTable = nullptr;
    bool listOk = false;
};

#endif
