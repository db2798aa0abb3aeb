/*
 * Builds the dialog's content in setWidget(), since the constructor leaves it empty: the given
 * widget and the OK button share one inner page, so both scroll together and the button accepts
 * the dialog.
 */
#include "widgetdialog.h"

#include "frame/lumotoucharea.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

WidgetDialog::WidgetDialog(QWidget* parent)
    : QDialog(parent)
{ }

void WidgetDialog::setWidget(QWidget* widget)
{
    auto* area = new LumoTouchArea(this);
    auto* inner = new QWidget;
    auto* v = new QVBoxLayout(inner);
    v->addWidget(widget);
    auto* row = new QHBoxLayout;
    row->addStretch(10);
    auto* ok = new QPushButton(tr("OK"), inner);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(ok);
    row->addStretch(10);
    v->addLayout(row);
    area->setWidget(inner);
}
