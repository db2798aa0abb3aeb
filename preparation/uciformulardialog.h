#ifndef UCIFORMULARDIALOG_H
#define UCIFORMULARDIALOG_H

#include <QDialog>

class QLabel;

// The forms of the international federations (record rules, record forms, the event-results
// workbook), each a file under "UCI/" of the working directory opened in the desktop's program.
class UciFormularDialog : public QDialog
{
    Q_OBJECT

public:
    explicit UciFormularDialog(QWidget* parent);

public slots:
    void openFormular();

private:
    QLabel* hintLabel;
};

#endif
