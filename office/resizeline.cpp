/*
 * Pushes two labels to opposite edges of a row; a non-negative height share also fits them to 70
 * and 30 percent of the row's width.
 */
#include "resizeline.h"

#include "resizelabel.h"

#include <QHBoxLayout>

ResizeLine::ResizeLine(QWidget* parent, int heightPercent)
    : QWidget(parent)
{
    auto* box = new QHBoxLayout(this);
    leftLabel = new ResizeLabel(this);
    rightLabel = new ResizeLabel(this);
    box->addWidget(leftLabel);
    box->addStretch(10);
    box->addWidget(rightLabel);
    if (heightPercent >= 0) {
        leftLabel->setRelativeSize(70, heightPercent);
        rightLabel->setRelativeSize(30, heightPercent);
    }
}
