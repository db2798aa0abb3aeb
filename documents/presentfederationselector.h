#ifndef PRESENTFEDERATIONSELECTOR_H
#define PRESENTFEDERATIONSELECTOR_H

#include <QComboBox>

class VararazavIzidaDB;

// The federations of the clubs entered in a competition's results, each once, in start-number
// order. The chosen federation is the current text.
class PresentFederationSelector : public QComboBox
{
    Q_OBJECT

public:
    PresentFederationSelector(QWidget* parent, VararazavIzidaDB* db, int wettkampfId);

    void setWettkampf(int id);

private:
    void fill();

    VararazavIzidaDB* db; // not owned
    int wettkampfId;
};

#endif
