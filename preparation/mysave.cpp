/*
 * Forwards the clicks of two icon buttons as the signals save and remove; it stores and deletes
 * nothing itself, so whoever creates the widget must connect both, as WettkampfEdit does to its
 * selector.
 */
#include "mysave.h"

#include "frame/geticon.h"

#include <QHBoxLayout>
#include <QPushButton>

mysave::mysave(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(10);
    auto* saveButton = new QPushButton(getIcon(24), QString(), this);
    saveButton->setToolTip(tr("Speichert den ausgewählten Wettkampf"));
    connect(saveButton, &QPushButton::clicked, this, &mysave::save);
    layout->addWidget(saveButton);
    auto* removeButton = new QPushButton(getIcon(5), QString(), this);
    removeButton->setToolTip(tr("Löscht den ausgewählten Wettkampf"));
    connect(removeButton, &QPushButton::clicked, this, &mysave::remove);
    layout->addWidget(removeButton);
}
