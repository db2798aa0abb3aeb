#ifndef VEREINVIEW_H
#define VEREINVIEW_H

#include <QGroupBox>

struct Verein_t;
class LumoLineEdit;
class NationSelector;
class QCheckBox;
class QLineEdit;
class VereinSelector;

// The club box: in edit mode the name, nation, federation and number of a club record as input
// fields; in select mode a club chosen from the list, its federation and number shown read-only
// and "nur dieser Verein" to restrict a listing to it. Inputs go straight into the record.
class VereinView : public QGroupBox
{
    Q_OBJECT

public:
    // The record stays the caller's and must outlive the view.
    VereinView(QWidget* parent, QObject* database, Verein_t* record, bool selectMode);

signals:
    void vereinSelected();
    void focused();
    void singleVerein(int ID);

public slots:
    void updateAll();
    void emitFocused();
    void slotNationInput(QString input);
    void slotVereinInput(QString input);
    void slotVerbandInput(QString input);
    void slotNummerInput(QString input);
    void vereinSelected(int ID);
    void slotSingleVerein();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QObject* database; // not owned
    Verein_t* verein;
    QLineEdit* nameEdit = nullptr;
    LumoLineEdit* verbandEdit = nullptr;
    LumoLineEdit* nummerEdit = nullptr;
    NationSelector* nationSelector = nullptr;
    VereinSelector* vereinSelector = nullptr;
    QCheckBox* singleBox = nullptr;
    int singleID = 0;
};

#endif
