#ifndef ZOZOZOPTIONENALLGEMEIN_H
#define ZOZOZOPTIONENALLGEMEIN_H

#include <QWidget>

class QButtonGroup;
class VararazavIzidaDB;

// "Allgemein": how names are shown and which decimal separator the output uses. The buttons carry
// the menu text ids of the settings menu, which writes the same settings.
class ZozozOptionenAllgemein : public QWidget
{
    Q_OBJECT

public:
    ZozozOptionenAllgemein(QWidget* parent, VararazavIzidaDB* database);

    // Shows the stored choices; stores nothing.
    void updateButtons();

public slots:
    void nameFormatSelected(int id);
    void dezimalTrennerSelected(int id);

private:
    VararazavIzidaDB* db;
    QButtonGroup* nameFormat;
    QButtonGroup* dezimalTrenner;
};

#endif
