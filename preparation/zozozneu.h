#ifndef ZOZOZNEU_H
#define ZOZOZNEU_H

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class VararazavIzidaDB;

// The dialog "neuer Wettkampf": prepares the open competition file for the next competition. The
// scores always go; the check boxes choose whether the starters (with athletes and clubs), the
// start numbers and the stored running order go too. Teams, stored competitions and names stay.
class ZozozNeu : public QDialog
{
    Q_OBJECT

public:
    enum Choice { Starter = 1, Startreihenfolge = 2, Starterliste = 4 };

    ZozozNeu(QWidget* parent, VararazavIzidaDB* database);

    QCheckBox* choice(Choice id) const;

public slots:
    void accept() override;
    void buttonClicked(int id);

private:
    VararazavIzidaDB* db;
    QButtonGroup* choices;
};

#endif
