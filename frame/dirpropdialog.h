#ifndef DIRPROPDIALOG_H
#define DIRPROPDIALOG_H

#include <QDialog>

// One row of a DirPropDialog; a table ends with an entry whose label or key is null.
struct DirProp_t
{
    const char* label;
    const char* key;
};

// A dialog of directory inputs, one per settings key of the table.
class DirPropDialog : public QDialog
{
    Q_OBJECT

public:
    DirPropDialog(QWidget* parent, const DirProp_t* entries, bool withOk);
};

#endif
