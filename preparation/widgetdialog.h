#ifndef WIDGETDIALOG_H
#define WIDGETDIALOG_H

#include <QDialog>

// Shows one widget modally inside a touch scroll area, with a centred OK button below it.
class WidgetDialog : public QDialog
{
    Q_OBJECT

public:
    explicit WidgetDialog(QWidget* parent = nullptr);

    // The widget becomes a child of the dialog's scroll area.
    void setWidget(QWidget* widget);
};

#endif
