/*
 * Holds the behaviour record dialogs share, as virtual hooks with small defaults, so that a
 * subclass overrides only what it needs. Printing and preview both end in printPreview, which
 * opens a painter and hands it to printContents. The Close button, Escape and the window frame all
 * end in closeEvent, where isModified decides whether the user is asked and save whether the
 * dialog may go. Since an accepted close deletes the dialog, a plain pointer to it must not be
 * used afterwards.
 */
#include "lumodialog.h"

#include "basetext.h"
#include "geticon.h"
#include "helpviewer.h"
#include "printerdialog.h"
#include "printpreview.h"

#include "core/lumoprompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <cstdio>
#include <cstring>

LumoDialog::LumoDialog(QWidget* parent, QObject* db, void* ext, const QPixmap& icon)
    : QDialog(parent, Qt::WindowFlags())
    , database(db)
    , extra(ext)
{
    setModal(false);
    // An accepted close deletes the object, so a dialog must be created with new and not on the
    // stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::WindowFlags(0x0A009000));
    // Made whatever the database is: a missing object or signal only costs a warning.
    connect(database, SIGNAL(signalVereinChanged(int)), this, SLOT(slotVereinChanged(int)));
    connect(database, SIGNAL(signalSportlerChanged(int)), this, SLOT(slotSportlerChanged(int)));
    connect(database, SIGNAL(signalVereinRemoved(int)), this, SLOT(slotVereinRemoved(int)));
    connect(database, SIGNAL(signalSportlerRemoved(int)), this, SLOT(slotSportlerRemoved(int)));
    setSizeGripEnabled(false);
    setWindowIcon(QIcon(icon));
}

LumoDialog::~LumoDialog() = default;

int LumoDialog::id()
{
    // findOpenDialog compares this value, so a dialog that keeps the default is found with id -1.
    return -1;
}

bool LumoDialog::isModified()
{
    // With this default closeEvent lets the dialog go unasked; a subclass with input fields has to
    // override it, or changes are lost silently.
    return false;
}

void LumoDialog::printContents(QPainter*, int*, int)
{
    std::printf("printContents\n");
}

void LumoDialog::addButtons(QLayout* layout, int flags)
{
    // Flags of 0 give no bar at all, not even Close, but the two zero-sized buttons below are
    // still made.
    if (flags != 0) {
        QGridLayout* grid;
        if (layout) {
            auto* holder = new QWidget(this);
            layout->addWidget(holder);
            grid = new QGridLayout(holder);
        } else {
            // Without a layout the grid becomes the dialog's own, so the dialog must not have one
            // yet: Qt refuses a second.
            grid = new QGridLayout(this);
        }
        grid->setAlignment(Qt::AlignBottom);
        grid->setContentsMargins(0, 0, 0, 0);

        struct ButtonDef
        {
            int flag;
            int icon;
            int text;
            const char* slot;
            int row;
            int column;
            Qt::Alignment alignment;
        };
        // Help and Undo share column 3 of row 2. With both, flags 0x24, Undo stays at row 2,
        // column 3 and Help moves to row 1, column 5, above Close; with Help alone, 0x20, it takes
        // row 2, column 3.
        const bool helpAboveClose = (flags & UndoButton) != 0;
        const ButtonDef defs[] = {
            { PrintButton, 25, 13, SLOT(print()), 2, 0, Qt::AlignRight },
            { PreviewButton, 26, 15, SLOT(preview()), 2, 1, Qt::AlignRight },
            { TestButton, 29, 18, SLOT(test()), 2, 2, Qt::AlignRight },
            { UndoButton, 3, 8, SLOT(askForUndo()), 2, 3, Qt::AlignRight },
            { HelpButton, 27, 12, SLOT(help()), helpAboveClose ? 1 : 2, helpAboveClose ? 5 : 3,
                helpAboveClose ? Qt::AlignCenter : Qt::AlignRight },
            { SaveButton, 24, 0, SLOT(save()), 2, 4, Qt::AlignRight },
        };
        for (const ButtonDef& def : defs) {
            if (!(flags & def.flag))
                continue;
            auto* button = new QPushButton(getIcon(def.icon), baseText(def.text), this);
            // The slots are found by name, so overrides in a subclass are called. The result of
            // save is dropped here; closeEvent is what reads it.
            connect(button, SIGNAL(clicked()), this, def.slot);
            grid->addWidget(button, def.row, def.column, def.alignment);
        }
        auto* closeButton = new QPushButton(getIcon(20), baseText(2), this);
        connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
        grid->addWidget(closeButton, 2, 5, Qt::AlignCenter);
    }

    // Never seen: the default button turns Enter into Tab, the other carries the help key.
    auto* enterButton = new QPushButton(this);
    // QDialog passes Enter only to a default button that counts as visible, so this one is shrunk
    // to nothing instead of hidden.
    enterButton->setFixedSize(0, 0);
    enterButton->setDefault(true);
    connect(enterButton, &QPushButton::clicked, this, &LumoDialog::mapEnterToTab);
    auto* helpButton = new QPushButton(this);
    helpButton->setFixedSize(0, 0);
    helpButton->setDefault(false);
    connect(helpButton, &QPushButton::clicked, this, &LumoDialog::help);
}

LumoDialog* LumoDialog::findOpenDialog(const char* className, int id)
{
    const QWidgetList all = QApplication::allWidgets();
    for (QWidget* widget : all) {
        // qt_metacast gives null for widgets that are not a LumoDialog. The class name is then
        // compared exactly, so a dialog derived from the wanted class does not match. Hidden
        // dialogs are searched too.
        auto* dialog = static_cast<LumoDialog*>(widget->qt_metacast("LumoDialog"));
        if (dialog && std::strcmp(dialog->metaObject()->className(), className) == 0 && dialog->id() == id)
            return dialog;
    }
    return nullptr;
}

void LumoDialog::raiseDialog(QWidget* dialog)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void LumoDialog::reject()
{
    // QDialog::reject would hide the dialog without a close event, and Escape would then skip the
    // question about unsaved data. For the same reason closeEvent must not call its base version,
    // which leads back here.
    close();
}

void LumoDialog::slotVereinChanged(int ID)
{
    std::printf("Vereine %d changed\n", ID);
}

void LumoDialog::slotSportlerChanged(int ID)
{
    std::printf("Sportler %d changed\n", ID);
}

void LumoDialog::slotVereinRemoved(int ID)
{
    std::printf("Verein '%d' removed\n", ID);
}

void LumoDialog::slotSportlerRemoved(int ID)
{
    std::printf("Sportler '%d' removed\n", ID);
}

void LumoDialog::undoAll()
{
    std::printf("undoAll\n");
}

void LumoDialog::test()
{
    std::printf("test\n");
}

void LumoDialog::print()
{
    auto* printer = new QPrinter(QPrinter::HighResolution);
    {
        // The inner block destroys the dialog before the printer it points to is deleted.
        PrinterDialog dialog(printer, nullptr);
        if (dialog.exec() == QDialog::Accepted)
            printPreview(printer);
    }
    delete printer;
}

void LumoDialog::preview()
{
    auto* previewDialog = new PrintPreview(nullptr, Qt::WindowFlags());
    // Connected before run, so that paint requests made while it runs reach printPreview. The
    // preview object is gone as soon as run returns.
    connect(previewDialog, &PrintPreview::paintRequested, this, &LumoDialog::printPreview);
    previewDialog->run();
    delete previewDialog;
}

bool LumoDialog::save()
{
    std::printf("save\n");
    // True tells closeEvent that the data is stored and the dialog may close; an override returns
    // false to have the user asked again.
    return true;
}

void LumoDialog::help()
{
    // The topic is the name of the actual subclass, so renaming a dialog class also changes the
    // help it asks for.
    HelpViewer::showHelp(metaObject()->className());
}

void LumoDialog::mapEnterToTab()
{
    focusNextPrevChild(true);
}

void LumoDialog::askForUndo()
{
    const QMessageBox::StandardButton answer = LumoPrompt::instance().ask(this, windowTitle(),
        tr("Sollen alle Eingaben seit dem letzten 'Speichern' gelöscht werden ?"), QMessageBox::Yes | QMessageBox::No,
        QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        undoAll();
}

void LumoDialog::printPreview(QPrinter* printer)
{
    QPainter painter(printer);
    // Each run starts at 0, so a repeated preview request paints the contents from the top again.
    int position = 0;
    printContents(&painter, &position, 1);
    painter.end();
}

void LumoDialog::closeEvent(QCloseEvent* event)
{
    if (!isModified()) {
        event->accept();
        // The result becomes Accepted only if nothing was unsaved or save succeeded; closing by
        // Discard leaves it as it was.
        setResult(QDialog::Accepted);
        return;
    }
    raise();
    LumoPrompt& prompt = LumoPrompt::instance();
    const QMessageBox::StandardButton answer = prompt.ask(this, windowTitle(),
        tr("Die Daten wurden bearbeitet, aber noch nicht gespeichert.<br><br>Was wollen Sie tun?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Abort, QMessageBox::Save, QMessageBox::Warning,
        QString());
    if (answer == QMessageBox::Discard) {
        event->accept();
        return;
    }
    // Whatever is neither Discard nor Save, such as Abort, keeps the dialog open with its data.
    if (answer != QMessageBox::Save) {
        event->ignore();
        return;
    }
    if (save()) {
        event->accept();
        setResult(QDialog::Accepted);
        return;
    }
    // Retry does not call save again by itself: it refuses the close, and the user can correct the
    // input and then save or close once more.
    const QMessageBox::StandardButton retry
        = prompt.ask(this, windowTitle(), tr("Die Daten konnten nicht gespeichert werden!"),
            QMessageBox::Discard | QMessageBox::Retry, QMessageBox::Retry, QMessageBox::Critical, QString());
    if (retry == QMessageBox::Discard)
        event->accept();
    else
        event->ignore();
}
