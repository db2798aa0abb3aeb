/*
 * Builds the whole dialog in its constructor: widget and button row go into one inner widget,
 * which is handed to the touch area.
 */
#include "widgetdialog.h"

#include "lumotoucharea.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

WidgetDialog::WidgetDialog(QWidget* widget, QWidget* parent)
    : QDialog(parent)
{
    // The touch area lays itself out in the dialog.
    auto* area = new LumoTouchArea(this);
    auto* inner = new QWidget();
    auto* column = new QVBoxLayout(inner);
    // With a null widget the dialog shows just the button.
    if (widget)
        column->addWidget(widget);
    auto* row = new QHBoxLayout();
    row->addStretch(10);
    auto* ok = new QPushButton(tr("OK"), inner);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(ok);
    row->addStretch(10);
    column->addLayout(row);
    area->setWidget(inner);
}
