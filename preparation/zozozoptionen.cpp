#include "zozozoptionen.h"

#include "startgemeinschaftedit.h"
#include "zozozoptionenallgemein.h"
#include "zozozoptionendiszi.h"
#include "zozozoptionenfactors.h"
#include "zozozoptionenprint.h"
#include "zozozoptionenquali.h"
#include "zozozoptionenstartgeld.h"
#include "zozozoptionenzeiten.h"

#include "core/lumocommitgroup.h"
#include "core/lumodb.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/zozozsettings.h"
#include "frame/basetext.h"
#include "frame/geticon.h"

#include <QHBoxLayout>
#include <QProxyStyle>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Tabs with half the style's space beside their texts: with the style's own, the eight tabs are
// wider than the work area of a 1024 pixel screen. The tab bar measures and draws its tabs with
// the same space.
class CompactTabStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? value / 2 : value;
    }
};

} // namespace

ZozozOptionen::ZozozOptionen(QWidget* parent, VararazavIzidaDB* database, ReglementDB* reglement)
    : QDialog(parent)
    , db(database)
    , reglement(reglement)
{
    setWindowTitle(tr("Optionen"));
    auto* layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    layout->addWidget(tabs);

    // Building the pages stores a few settings (layout values, missing logos): one commit, which a
    // box of a page ends early.
    LumoCommitGroup batch(LumoProps::instance()->database());
    int index = 0;
    tabs->insertTab(index++, new ZozozOptionenAllgemein(tabs, db), tr("Allgemein"));
    diszi = new ZozozOptionenDiszi(tabs, db, reglement);
    tabs->insertTab(index++, diszi, tr("Disziplinen"));
    tabs->insertTab(index++, new StartgemeinschaftEdit(tabs, reglement), tr("Startgemeinschaften"));
    tabs->insertTab(index++, new ZozozOptionenZeiten(tabs, db, reglement), getIcon(56), tr("Zeiten"));
    tabs->insertTab(index++, new ZozozOptionenStartgeld(tabs, db, reglement), getIcon(58), tr("Nenngeld"));
    // Decided once: switching the competition type later does not add or remove the page.
    if (getQualiWettkampf())
        tabs->insertTab(index++, new ZozozOptionenQuali(tabs, db, reglement), tr("Quali"));
    auto* factors = new ZozozOptionenFactors(tabs, db, reglement);
    connect(factors, &ZozozOptionenFactors::factorsChanged, this, &ZozozOptionen::factorsChanged);
    tabs->insertTab(index++, factors, tr("Faktoren"));
    tabs->insertTab(index++, new ZozozOptionenPrint(tabs, db), getIcon(25), baseText(13));
    if (!batch.finish()) {
        // The pages show the values the program goes on using: what could not be stored is taken
        // from the same defaults again next time.
        LumoDB* settings = LumoProps::instance()->database();
        LumoPrompt::instance().warn(this, windowTitle(),
            tr("Die Einstellungen konnten <b>nicht gespeichert</b> werden!<br><br>%1")
                .arg((settings ? settings->lastError : QString()).toHtmlEscaped()));
    }
    tabs->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    // Every page in reach: the dialog takes the whole tab bar's width instead of scroll arrows.
    tabs->setUsesScrollButtons(false);
    // Owned by the dialog, made after the tabs: it outlives the tab bar that uses it.
    auto* tabStyle = new CompactTabStyle;
    tabStyle->setParent(this);
    tabs->tabBar()->setStyle(tabStyle);

    auto* row = new QHBoxLayout;
    row->addStretch(10);
    auto* close = new QPushButton(getIcon(20), baseText(2), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    row->addWidget(close);
    layout->addLayout(row);
}

void ZozozOptionen::done(int result)
{
    // While every page still lives: the changed disciplines are checked against the entries.
    if (diszi) {
        diszi->closingCheck();
        diszi = nullptr;
    }
    QDialog::done(result);
}
