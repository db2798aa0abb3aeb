#include "optionaldateedit.h"

#include "core/lumoclock.h"

#include <QKeyEvent>

OptionalDateEdit::OptionalDateEdit(const QDate& empty, const QDate& last, QWidget* parent)
    : QDateEdit(empty, parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setDateRange(empty, last);
    setSpecialValueText(QStringLiteral(" "));
}

bool OptionalDateEdit::startFromToday()
{
    if (date() != minimumDate())
        return false;
    // Near the empty date a typed day would turn the field empty again on its way.
    const QDate today = LumoClock::instance().currentDateTime().date();
    setDate(qBound(minimumDate().addDays(1), today, maximumDate()));
    // A date is typed from its first section on.
    setCurrentSectionIndex(0);
    setSelectedSection(sectionAt(0));
    return true;
}

void OptionalDateEdit::stepBy(int steps)
{
    if (!startFromToday())
        QDateEdit::stepBy(steps);
}

void OptionalDateEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const QChar typed = text.size() == 1 ? text.at(0) : QChar();
    if (typed.isDigit()) {
        startFromToday();
        const int before = currentSectionIndex();
        QDateEdit::keyPressEvent(event);
        sectionFilled = currentSectionIndex() != before;
        return;
    }
    if (sectionFilled && typed.isPunct()) {
        // The field moved on by itself already; taken as a separator, it would skip a section.
        sectionFilled = false;
        event->accept();
        return;
    }
    sectionFilled = false;
    QDateEdit::keyPressEvent(event);
}
