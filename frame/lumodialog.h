#ifndef LUMODIALOG_H
#define LUMODIALOG_H

#include <QDialog>
#include <QPixmap>

class QLayout;
class QPainter;
class QPrinter;

// Base of every dialog that edits or shows database records: non-modal, deleted when closed,
// follows the club and athlete signals of its database, a button bar built from flags, the
// question about unsaved data on close, printing and preview through printContents, help by
// class name, and Enter as a move to the next field.
class LumoDialog : public QDialog
{
    Q_OBJECT

public:
    // The button flags of addButtons.
    enum {
        PrintButton = 0x01,
        TestButton = 0x02,
        UndoButton = 0x04,
        SaveButton = 0x08,
        PreviewButton = 0x10,
        HelpButton = 0x20
    };

    LumoDialog(QWidget* parent, QObject* database, void* extra, const QPixmap& icon);
    ~LumoDialog() override;

    virtual int id();
    virtual bool isModified();
    // Paints the dialog's contents; position advances as the painting code pages.
    virtual void printContents(QPainter* painter, int* position, int);

    void addButtons(QLayout* layout, int flags);

    static LumoDialog* findOpenDialog(const char* className, int id);
    static void raiseDialog(QWidget* dialog);

public slots:
    virtual void slotVereinChanged(int ID);
    virtual void slotSportlerChanged(int ID);
    virtual void slotVereinRemoved(int ID);
    virtual void slotSportlerRemoved(int ID);
    virtual void undoAll();
    virtual void test();
    virtual void print();
    void preview();
    virtual bool save();
    void help();
    void reject() override;
    void mapEnterToTab();
    void askForUndo();
    virtual void printPreview(QPrinter* printer);

protected:
    void closeEvent(QCloseEvent* event) override;

    QObject* database; // not owned
    void* extra; // the subclass's own, never read here; not owned
};

#endif
