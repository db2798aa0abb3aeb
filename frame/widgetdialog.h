#ifndef WIDGETDIALOG_H
#define WIDGETDIALOG_H

#include <QDialog>

// Shows one widget modally in a touch-scroll area, with a centred "OK" button that accepts.
class WidgetDialog : public QDialog
{
    Q_OBJECT

public:
    // The dialog takes the widget over.
    WidgetDialog(QWidget* widget, QWidget* parent = nullptr);
};

#endif
