#ifndef OPTIONALDATEEDIT_H
#define OPTIONALDATEEDIT_H

#include <QDateEdit>

// A date field that may stay empty: its lowest date stands for "no date" and shows nothing. Typing
// or stepping in the empty field starts from today, and a separator typed after a section that
// filled itself goes on to the next section instead of skipping it, so that "12.05.2012" gives
// that date.
class OptionalDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    // empty: the date shown as nothing, below every date the field takes; last: the highest date.
    OptionalDateEdit(const QDate& empty, const QDate& last, QWidget* parent = nullptr);

    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The empty field has no sections to type into or step: today's date lends them, the first
    // one selected. False when the field held a date.
    bool startFromToday();

    // The last key was a digit that completed its section, and the next section is selected.
    bool sectionFilled = false;
};

#endif
