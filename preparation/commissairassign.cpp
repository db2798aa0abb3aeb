/*
 * Lays out a sample time-slot grid with single-letter input fields, whose number follows the
 * configured jury count. The header caption and the letter fields share one column scheme, so the
 * column arithmetic must change in both together.
 */
#include "commissairassign.h"

#include "core/zozozsettings.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

CommissairAssign::CommissairAssign(QWidget* parent, QObject*, int area)
    : QWidget(parent)
    , m_area(area)
{
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    const int juries = getJuryCount();
    const int w = fontMetrics().horizontalAdvance(QLatin1Char('W'));

    grid->addWidget(new QLabel(QStringLiteral("9:00"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("1er Kunstradfahren Juniorinnen U19"), this), 0, 1, 1, 3 * juries + 3);
    grid->addWidget(new QLabel(QStringLiteral("10:00"), this), 1, 0);

    auto letterField = [&](int column) {
        auto* field = new QLineEdit(this);
        field->setMaxLength(1);
        field->setFixedWidth(2 * w);
        grid->addWidget(field, 1, column);
    };
    grid->setColumnMinimumWidth(1, w);
    letterField(2);
    // Each jury takes three columns: a spacer and two fields. With two juries the fields sit in
    // columns 4, 5, 7 and 8, and the stretching column is 9.
    for (int k = 1; k <= juries; ++k) {
        grid->setColumnMinimumWidth(3 * k, w);
        letterField(3 * k + 1);
        letterField(3 * k + 2);
    }
    // The fields keep to the top left.
    grid->setColumnStretch(3 + 3 * juries, 10);
    grid->setRowStretch(2, 10);
}
