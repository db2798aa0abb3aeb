/*
 * Collects point values from a grid of spin boxes and reduces them to one weighted sum in
 * hundredths of a point. Typing in a box and loading a list through setValues() both end in
 * input(), which recounts all boxes, refreshes the two labels and emits valueChanged. The
 * percentage applies to the sum alone: setValues() and values() carry unweighted numbers.
 */
#include "schwierigkeitedit.h"

#include "mydoublespinbox.h"

#include "core/lumohelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

SchwierigkeitEdit::SchwierigkeitEdit(QWidget* parent, int percent, int count)
    : QWidget(parent)
    , percent(percent)
    , count(qBound(0, count, int(MaxBoxes)))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* head = new QHBoxLayout;
    const QString header
        = isTaktisch() ? QStringLiteral("<b>%1</b>").arg(tr("Taktisch")) : QStringLiteral("<b>%1%</b>").arg(percent);
    head->addWidget(new QLabel(header, this));
    head->addStretch();
    countLabel = new QLabel(tr("0 Abwertungen"), this);
    head->addWidget(countLabel);
    head->addStretch();
    sumLabel = new QLabel(QString::fromLatin1(punkteToText(0)), this);
    head->addWidget(sumLabel);
    layout->addLayout(head);

    auto* scroll = new QScrollArea(this);
    auto* grid = new QWidget(scroll);
    auto* gridLayout = new QGridLayout(grid);
    for (int i = 0; i < this->count; ++i) {
        auto* box = new MyDoubleSpinBox(grid);
        box->setFocusPolicy(Qt::StrongFocus);
        box->setSingleStep(0.1);
        box->setRange(0.0, 25.0);
        box->setDecimals(1);
        box->setAlignment(Qt::AlignRight);
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &SchwierigkeitEdit::input);
        gridLayout->addWidget(box, i / 4, i % 4);
        boxes[i] = box;
    }
    scroll->setWidget(grid);
    scroll->setMinimumWidth(grid->sizeHint().width() + 20);
    layout->addWidget(scroll);
}

bool SchwierigkeitEdit::isTaktisch() const
{
    return percent == 100 && count == 9;
}

bool SchwierigkeitEdit::isFilled(const MyDoubleSpinBox* box)
{
    // Half a step of 0.1, so that floating-point noise around zero does not count as an entry.
    return box->value() > 0.05;
}

int SchwierigkeitEdit::hundredths(const MyDoubleSpinBox* box)
{
    // Rounding comes before the conversion to int, which would otherwise cut a product just below
    // 13 to 12; 1.3 gives 13 and then 130.
    return int(std::lround(box->value() * 10.0)) * 10;
}

void SchwierigkeitEdit::input()
{
    int total = 0;
    int filled = 0;
    for (int i = 0; i < count; ++i) {
        if (isFilled(boxes[i])) {
            total += hundredths(boxes[i]);
            ++filled;
        }
    }
    // Multiplied first, because percent / 100 alone would be 0 in integers: 130 at 50 percent
    // gives 65.
    sum = total * percent / 100;
    sumLabel->setText(QString::fromLatin1(punkteToText(sum)));
    countLabel->setText((isTaktisch() ? tr("<b>%1</b> Aufwertungen") : tr("<b>%1</b> Abwertungen")).arg(filled));
    emit valueChanged(sum);
}

void SchwierigkeitEdit::setValues(const QList<int>& list)
{
    for (int i = 0; i < count; ++i) {
        // Blocked so that loading a list emits valueChanged once, from the input() call below, and
        // not once per changed box.
        const QSignalBlocker blocker(boxes[i]);
        boxes[i]->setValue(i < list.size() ? list.at(i) / 100.0 : 0.0);
    }
    input();
}

void SchwierigkeitEdit::values(QList<int>& out) const
{
    out.clear();
    for (int i = 0; i < count; ++i) {
        // Empty boxes leave no gap in the list: 1.3, 0.0, 0.5 becomes 130, 50, which setValues()
        // would put into the first two boxes.
        if (isFilled(boxes[i]))
            out.append(hundredths(boxes[i]));
    }
}
