#ifndef NATIONSELECTOR_H
#define NATIONSELECTOR_H

#include <QComboBox>
#include <QStringList>

class Validator;

// The nation of an athlete or club: a combo box of the nation table whose text is the chosen
// three-letter code. A code that is not in the table stands in item 0.
class NationSelector : public QComboBox
{
    Q_OBJECT

public:
    NationSelector(QWidget* parent, const char* nation);
    NationSelector(bool editable, QWidget* parent, const char* nation);

    // The table, position 0 being the empty code; the combo index equals the position.
    static const QStringList& nations();

private:
    void init(const char* nation);

    Validator* validator = nullptr; // a child of the line edit, so deleted with the selector
    QStringList items;
};

// Selects code in a combo box built from the nation table; a code the table lacks replaces the
// text of item 0 and is selected there. A null code changes nothing.
void selectNation(QComboBox* combo, const char* code);

#endif
