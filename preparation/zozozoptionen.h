#ifndef ZOZOZOPTIONEN_H
#define ZOZOZOPTIONEN_H

#include <QDialog>

class QTabWidget;
class ReglementDB;
class VararazavIzidaDB;
class ZozozOptionenDiszi;

// The competition options in one tab widget. Every page stores each change at once, so the dialog
// has only a close button.
class ZozozOptionen : public QDialog
{
    Q_OBJECT

public:
    // The rule book may be null.
    ZozozOptionen(QWidget* parent, VararazavIzidaDB* database, ReglementDB* reglement);

    QTabWidget* tabWidget() const { return tabs; }

signals:
    // The factors page changed its values (announced when the user leaves it).
    void factorsChanged();

protected:
    void done(int result) override;

private:
    VararazavIzidaDB* db;
    ReglementDB* reglement;
    QTabWidget* tabs;
    ZozozOptionenDiszi* diszi;
};

#endif
