#ifndef ZOZOZREKORDE_H
#define ZOZOZREKORDE_H

#include "frame/lumodialog.h"

class QTabWidget;
class ReglementDB;
class ZozozRecordsBase;

// The records dialog: one tab per record set, with buttons to delete, configure and add a set.
// Building it writes the fixed and built-in sets and registers them in "Record_List".
class ZozozRekorde : public LumoDialog
{
    Q_OBJECT

public:
    ZozozRekorde(QWidget* parent, QObject* database, ReglementDB* reglement);

    // The set of the current tab when it may be changed, else null after a message.
    ZozozRecordsBase* currentConfigurableSet();
    QTabWidget* tabs() const { return tabWidget; }

public slots:
    void closeTab();
    void configureTab();
    void addTab();

private:
    void runEditor(const QString& name);

    QObject* db; // not owned
    ReglementDB* reglement; // not owned
    QTabWidget* tabWidget;
};

#endif
