#ifndef DISZIPLINARTSELECTOR_H
#define DISZIPLINARTSELECTOR_H

#include "core/lumohelpers.h"
#include "core/qptrlist.h"
#include "core/reglementdb.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class LumoComboBox;
class QButtonGroup;
class QGridLayout;
class QGroupBox;

// The choice of a discipline of the rule book, as a block of radio buttons or as a combo box.
// Every change of the choice is reported once by signalDisziChanged.
class DisziplinArtSelector : public QWidget
{
    Q_OBJECT

public:
    // The rows stay the caller's (the rule book caches them); the selector keeps pointers only.
    DisziplinArtSelector(QWidget* parent, QPtrList<Disziplin_t*>* list, DISZIPLINART diszi, bool combo);

    // The discipline chosen now; 0 when no discipline's name begins the chosen text.
    DISZIPLINART getDiszi() const;
    // Chooses diszi, the first discipline when the list lacks it, and reports a change.
    void setDiszi(DISZIPLINART diszi);
    // Takes another list (another rule book) and keeps the choice where the new list has it.
    void setList(QPtrList<Disziplin_t*>* list);

signals:
    void signalDisziChanged(DISZIPLINART diszi);

public slots:
    void changed();

private:
    void copyList(QPtrList<Disziplin_t*>* list);
    void buildRadios();

    QList<Disziplin_t*> disciplines;
    QButtonGroup* buttons = nullptr;
    LumoComboBox* combo = nullptr;
    QStringList names;
    DISZIPLINART current = 0;
    QGroupBox* box = nullptr;
    QGridLayout* grid = nullptr;
};

#endif
