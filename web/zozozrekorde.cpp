/*
 * Fills a tab dialog with record sets and lets the user delete, configure or add one. The
 * constructor does all the tab building: three fixed sets come first, then a page for each
 * remaining registered name. Deleting and configuring first pass through currentConfigurableSet,
 * which turns down an unsuitable tab with a message, while adding goes straight to runEditor with
 * an empty name.
 */
#include "zozozrekorde.h"

#include "zozozbuildincustomerrecords.h"
#include "zozozcustomerrecords.h"
#include "zozozcustomerrecordsconfig.h"
#include "zozozucirecords.h"
#include "zozozwbrecords.h"

#include "core/lumoprompt.h"
#include "frame/geticon.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

ZozozRekorde::ZozozRekorde(QWidget* parent, QObject* database, ReglementDB* reglement)
    : LumoDialog(parent, database, reglement, getIcon(85).pixmap(48, 48))
    , db(database)
    , reglement(reglement)
{
    auto* layout = new QVBoxLayout(this);
    setWindowTitle(tr("Rekorde"));
    tabWidget = new QTabWidget(this);
    layout->addWidget(tabWidget);

    auto* corner = new QWidget(tabWidget);
    auto* cl = new QHBoxLayout(corner);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    auto* remove = new QToolButton(corner);
    remove->setIcon(getIcon(20));
    remove->setToolTip(tr("aktuellen Rekord löschen"));
    connect(remove, &QToolButton::clicked, this, &ZozozRekorde::closeTab);
    auto* configure = new QToolButton(corner);
    configure->setIcon(getIcon(45));
    configure->setToolTip(tr("aktuellen Rekord konfigurieren"));
    connect(configure, &QToolButton::clicked, this, &ZozozRekorde::configureTab);
    auto* add = new QToolButton(corner);
    add->setText(QStringLiteral("+"));
    add->setToolTip(tr("neuen Rekord anlegen"));
    connect(add, &QToolButton::clicked, this, &ZozozRekorde::addTab);
    cl->addWidget(remove);
    cl->addWidget(configure);
    cl->addWidget(add);
    tabWidget->setCornerWidget(corner, Qt::TopRightCorner);

    QStringList fixed;
    ZozozRecordsBase* sets[3]
        = { new ZozozUciRecords(tabWidget, database, reglement), new ZozozWBRecords(tabWidget, database, reglement),
              new ZozozWjbRecords(tabWidget, database, reglement, "WJB") };
    for (int i = 0; i < 3; ++i) {
        tabWidget->insertTab(i, sets[i], sets[i]->icon(), sets[i]->title());
        fixed << sets[i]->name;
    }
    // Has to run before recordList is read below, since the sets it registers get their tabs from
    // that list.
    ZozozBuildinCustomerRecords(database).installBuiltinSets();

    int j = 0;
    for (const QString& name : ZozozRecordsBase::recordList()) {
        // A fixed set can be in the list as well, as ZozozUciRecords adds its own name, and would
        // get a second tab without this check.
        if (fixed.contains(name))
            continue;
        auto* set = new ZozozCustomerRecords(name, tabWidget, database, reglement);
        set->initUi();
        // j grows only for inserted sets, so skipped names leave no gaps: the first one lands at
        // index 3, right after the fixed tabs 0 to 2.
        tabWidget->insertTab(3 + j++, set, set->icon(), set->title());
    }

    addButtons(layout, HelpButton);
    // Taken once tabs and buttons are in the layout, so that the hint counts them; a hint of 600
    // gives a minimum of 800.
    const int w = sizeHint().width();
    setMinimumWidth(w + w / 3);
}

ZozozRecordsBase* ZozozRekorde::currentConfigurableSet()
{
    // Null both when there is no tab and when the page is of another type; either case ends in the
    // first message.
    auto* set = qobject_cast<ZozozRecordsBase*>(tabWidget->currentWidget());
    QString message;
    if (!set)
        message = tr("kein gültiger Rekord ausgewählt");
    else if (!set->isConfigurable())
        message = tr("<b>%1</b> kann weder konfiguriert noch entfernt werden.").arg(set->title().toHtmlEscaped());
    if (message.isEmpty())
        return set;
    LumoPrompt::instance().inform(this, tr("Rekorde"), message);
    return nullptr;
}

void ZozozRekorde::closeTab()
{
    ZozozRecordsBase* set = currentConfigurableSet();
    if (!set)
        return;
    if (LumoPrompt::instance().ask(this, tr("Rekord löschen"),
            tr("Wolle Sie den <b>%1</b> wirklich löschen?").arg(set->title().toHtmlEscaped()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // removeTab takes the page out without deleting it, so the set can still give its name before
    // the delete below.
    tabWidget->removeTab(tabWidget->currentIndex());
    ZozozRecordsBase::removeFromRecordList(set->name);
    delete set;
}

void ZozozRekorde::configureTab()
{
    if (ZozozRecordsBase* set = currentConfigurableSet())
        runEditor(set->name);
}

void ZozozRekorde::addTab()
{
    runEditor(QString());
}

void ZozozRekorde::runEditor(const QString& name)
{
    // Deleted when it closes, like every LumoDialog.
    auto* editor = new ZozozCustomerRecordsConfig(this, db, reglement, name);
    ZozozRecordsBase::runDialog(editor);
    // The tabs are filled only in the constructor, hence the request to reopen the dialog.
    LumoPrompt::instance().inform(this, QStringLiteral("Rekord config"),
        tr("Sie müssen die Übersicht der Rekorde schließen und erneut öffnen, damit die Änderungen aktiv werden."));
}
