#ifndef ZOZOZMAINWINDOW_H
#define ZOZOZMAINWINDOW_H

#include <QWidget>

class QAbstractButton;
class QDialog;
class QMdiArea;
class ReglementDB;
class TolkaTitle;
class VararazavIzidaDB;

// The base of the office's hubs (preparation, options, execution): a title banner, a column of
// buttons on the left and a multiple-document area on the right in which each button runs its
// dialog. The application widget is expected to have the slots Drucken() and openStartWindow().
class ZozozMainWindow : public QWidget
{
    Q_OBJECT

public:
    ZozozMainWindow(const QString& title, QWidget* application, VararazavIzidaDB* db, ReglementDB* reglement);

    // Shows the dialog in the document area and runs it modally; -1 without a dialog. The button
    // column is disabled meanwhile, so a hub runs one dialog at a time and cannot be left.
    int showDialog(QDialog* dialog);

    QMdiArea* mdiArea() const { return m_mdi; }
    QWidget* buttonColumn() const { return m_buttons; }
    TolkaTitle* banner() const { return m_banner; }
    QAbstractButton* printButton() const { return m_print; }
    QAbstractButton* mainMenuButton() const { return m_mainMenu; }

    // A button whose dialog this program does not have yet: shown, disabled, with a tooltip saying so.
    static void notYetAvailable(QAbstractButton* button);

signals:
    void openStartWindow();
    void updateWettkampf();

public slots:
    // Leaves the hub: refused (with a box) while a dialog runs; otherwise closes the sub-windows and
    // asks for the start face.
    virtual bool close();
    void help();

protected:
    VararazavIzidaDB* m_db;
    ReglementDB* m_reglement;
    QWidget* m_application;

private:
    QMdiArea* m_mdi;
    QWidget* m_buttons;
    TolkaTitle* m_banner;
    QAbstractButton* m_print;
    QAbstractButton* m_mainMenu;
};

#endif
