/*
 * Lays out the hub and runs its dialogs inside the document area. The enabled state of m_buttons
 * is the only record that a dialog is running: showDialog() clears it around the modal loop, and
 * close() reads it to decide whether the hub may be left. The hub reaches the application only
 * through slots looked up by name, so it also works over a plain widget.
 */
#include "zozozmainwindow.h"

#include "core/lumoprompt.h"
#include "frame/basetext.h"
#include "frame/geticon.h"
#include "frame/helpviewer.h"
#include "frame/tolkatitle.h"

#include <QAbstractButton>
#include <QDebug>
#include <QDialog>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The hubs are also built over plain widgets in tests: connect only to slots that exist.
void connectIfPresent(QObject* sender, const char* signal, QObject* receiver, const char* slotName, const char* slot)
{
    // indexOfSlot() takes the bare signature, such as "Drucken()", without the prefix SLOT() adds,
    // so slotName and slot must name the same slot. Otherwise the signal silently stays
    // unconnected.
    if (receiver && receiver->metaObject()->indexOfSlot(slotName) >= 0)
        QObject::connect(sender, signal, receiver, slot);
}
} // namespace

ZozozMainWindow::ZozozMainWindow(
    const QString& title, QWidget* application, VararazavIzidaDB* db, ReglementDB* reglement)
    : QWidget(application)
    , m_db(db)
    , m_reglement(reglement)
    , m_application(application)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_banner = new TolkaTitle(title, this);
    outer->addWidget(m_banner);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(5, 0, 5, 5);
    outer->addLayout(row);

    auto* column = new QVBoxLayout();
    m_buttons = new QWidget(this);
    column->addWidget(m_buttons);
    column->addStretch(10);

    // These buttons are children of the hub, not of m_buttons, so they stay enabled when
    // showDialog() disables that widget.
    auto addButton = [&](int icon, const QString& text) {
        auto* line = new QHBoxLayout();
        line->addStretch(1);
        auto* button = new QPushButton(getIcon(icon), text, this);
        line->addWidget(button);
        column->addLayout(line);
        return button;
    };
    m_print = addButton(25, baseText(13));
    QPushButton* helpButton = addButton(27, baseText(12));
    m_mainMenu = addButton(66, tr("Hauptmenü"));
    connectIfPresent(m_print, SIGNAL(clicked()), application, "Drucken()", SLOT(Drucken()));
    connect(helpButton, &QPushButton::clicked, this, &ZozozMainWindow::help);
    connect(m_mainMenu, &QAbstractButton::clicked, this, &ZozozMainWindow::close);
    row->addLayout(column);

    m_mdi = new QMdiArea(this);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    row->addWidget(m_mdi, 30);

    connectIfPresent(this, SIGNAL(openStartWindow()), application, "openStartWindow()", SLOT(openStartWindow()));
}

void ZozozMainWindow::notYetAvailable(QAbstractButton* button)
{
    button->setEnabled(false);
    button->setToolTip(tr("Noch nicht verfügbar"));
}

int ZozozMainWindow::showDialog(QDialog* dialog)
{
    int result = -1;
    if (dialog) {
        QMdiSubWindow* sub = m_mdi->addSubWindow(dialog, Qt::Dialog);
        // With this attribute exec() deletes the dialog before returning, so it must come from the
        // heap, and neither this method nor the caller may touch it afterwards.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QObject::destroyed, sub, &QWidget::close);
        m_buttons->setEnabled(false);
        result = dialog->exec();
        m_buttons->setEnabled(true);
    }
    // Emitted whatever the result, even without a dialog, and only after the buttons are enabled
    // again.
    emit updateWettkampf();
    return result;
}

// QWidget::close() is not virtual, so a call through a QWidget pointer bypasses this check.
bool ZozozMainWindow::close()
{
    if (!m_buttons->isEnabled()) {
        LumoPrompt::instance().inform(this, QStringLiteral("Vararazavizida"),
            tr("Die aktuelle Aktion kann nicht unterbrochen werden!<br><br><b>Sie müssen die laufende Aktion erst "
               "abschließen bevor Sie zum Hauptmenü wechseln können!</b>"));
        return false;
    }
    m_mdi->closeAllSubWindows();
    emit openStartWindow();
    return true;
}

void ZozozMainWindow::help()
{
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    if (active && active->widget()) {
        // Both names are runtime classes: a ZozozHandwertung shown in a plain ZozozMainWindow
        // gives "ZozozMainWindow_ZozozHandwertung".
        const QString anchor = QString::fromLatin1(metaObject()->className()) + QLatin1Char('_')
            + QString::fromLatin1(active->widget()->metaObject()->className());
        qDebug().noquote() << "anchor=" + anchor;
        HelpViewer::showHelp(anchor);
    } else {
        HelpViewer::showHelp(metaObject()->className());
    }
    if (HelpViewer* viewer = HelpViewer::instance())
        viewer->setWindowIcon(windowIcon());
}
