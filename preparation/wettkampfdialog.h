#ifndef WETTKAMPFDIALOG_H
#define WETTKAMPFDIALOG_H

#include <QDialog>

class WettkampfEdit;

// A small dialog around a competition editor: "Ok" saves and keeps the chosen competition's ID.
class WettkampfDialog : public QDialog
{
    Q_OBJECT

public:
    // The first argument is not used; the dialog has no parent. database: an AddressDB or null.
    WettkampfDialog(void* unused, QObject* database);

    int chosenID() const { return chosen; }
    WettkampfEdit* editor() const { return edit; }

public slots:
    void OK();

private:
    QObject* db;
    WettkampfEdit* edit;
    int chosen = 0;
};

#endif
