#include "zozozprintdialog.h"

#include "bdrdoccreator.h"
#include "rankbyfactor.h"
#include "startgeldcreator.h"

#include "core/lumoprompt.h"
#include "core/vararazavizidadb.h"
#include "core/zozozschedule.h"
#include "core/zozozsettings.h"
#include "documents/ergebnislistcreator.h"
#include "documents/lizenzcontrolcreator.h"
#include "documents/starterlistcreator.h"
#include "documents/statisticscreator.h"
#include "documents/wertungsblattcreator.h"
#include "documents/wertungsbogencreator.h"
#include "office_documents/medaillendoccreator.h"
#include "ucidoccreator.h"

#include <QButtonGroup>

namespace {

using MakeCreator = LumoDocCreator* (*)(ZozozPrintDialog*, VararazavIzidaDB*, ReglementDB*, int);

LumoDocCreator* makeStarterlist(ZozozPrintDialog* dialog, VararazavIzidaDB* db, ReglementDB* reglement, int id)
{
    auto* c = new StarterlistCreator(db, reglement, id);
    QObject::connect(c, &StarterlistCreator::addTimes, dialog, &ZozozPrintDialog::addTimes, Qt::DirectConnection);
    QObject::connect(
        c, &StarterlistCreator::getQualiPoints, dialog, &ZozozPrintDialog::getQualiPoints, Qt::DirectConnection);
    QObject::connect(
        c, &StarterlistCreator::getExtraFlags, dialog, &ZozozPrintDialog::getExtraFlags, Qt::DirectConnection);
    QObject::connect(c, &StarterlistCreator::replaceBestWithMultiplied, dialog,
        &ZozozPrintDialog::replaceBestWithMultiplied, Qt::DirectConnection);
    return c;
}

LumoDocCreator* makeErgebnisliste(ZozozPrintDialog* dialog, VararazavIzidaDB* db, ReglementDB* reglement, int id)
{
    auto* c = new ErgebnislistCreator(db, reglement, id);
    // A result list gets no times, extra flags or multiplied best results.
    QObject::connect(
        c, &ErgebnislistCreator::getQualiPoints, dialog, &ZozozPrintDialog::getQualiPoints, Qt::DirectConnection);
    return c;
}

// The creators that ask nothing of the dialog.
template <typename Creator>
LumoDocCreator* makePlain(ZozozPrintDialog*, VararazavIzidaDB* db, ReglementDB* reglement, int id)
{
    return new Creator(db, reglement, id);
}

// The radio buttons' order. A null entry is a creator not built yet; its place stays reserved.
const MakeCreator creatorTable[] = {
    makeStarterlist,
    makePlain<WertungsBogenCreator>,
    makePlain<StartgeldCreator>,
    makePlain<MedaillenDocCreator>,
    makePlain<LizenzControlCreator>,
    makePlain<WertungsBlattCreator>,
    makeErgebnisliste,
    makePlain<StatisticsCreator>,
    makePlain<UciDocCreator>,
    makePlain<BdrDocCreator>,
};

} // namespace

ZozozPrintDialog::ZozozPrintDialog(QWidget* parent, VararazavIzidaDB* db, ReglementDB* reglement, int wettkampfId)
    : PrintDialog(parent, wettkampfId)
    , db(db)
{
    for (MakeCreator make : creatorTable) {
        if (!make)
            continue;
        LumoDocCreator* c = make(this, db, reglement, wettkampfId);
        owned.append(c);
        addCreator(c);
    }
}

ZozozPrintDialog::~ZozozPrintDialog()
{
    // The widgets (options, radio buttons) point into the creators: they go first.
    delete choice;
    choice = nullptr;
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    creators.clear();
    qDeleteAll(owned);
}

void ZozozPrintDialog::getQualiPoints(int combinedId, int& points)
{
    // Rounded: 16.06 × 100 is 1605.999... in doubles.
    points = qRound(::getQualiPoints(combinedId) * 100.0);
}

void ZozozPrintDialog::replaceBestWithMultiplied(StartErgebnisList& liste, bool& done)
{
    for (StartErgebnisList_t* e : liste) {
        if (!e || e->Startnummer <= 0)
            continue;
        e->Bestleistung = multipliedByFactor(e->aufgestellt, factorHundredths(e->combinedID));
    }
    done = true;
}

void ZozozPrintDialog::getExtraFlags(int& flags)
{
    flags = 0;
    // A failing read leaves the template empty: then only the club order decides.
    QPtrList<StartlistTemplate_t*> rows;
    if (db)
        db->getStartlistTemplate(rows);
    int singles = 0;
    for (const StartlistTemplate_t* r : rows)
        singles += r->WbId > 0 ? 1 : 0;
    // Starters placed by hand in more than a tenth of the rows: the blocks no longer show the discipline.
    const bool manyByHand = !rows.isEmpty() && singles * 100 / rows.count() > 10;
    if (!manyByHand && !getSortByClub())
        return;
    const QMessageBox::StandardButton answer = LumoPrompt::instance().ask(this, tr("Disziplinangabe"),
        tr("Sie haben die Starterliste viel mit dem Expertenmodus erstellt.<br><br>Haben Sie dabei die Starter "
           "unabhängig von den Disziplinen sortiert und es ist sinnvoll die <b>Disziplin pro Starter "
           "anzugeben</b>?<br>"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        flags = StarterlistCreator::OptDiszi;
}

void ZozozPrintDialog::addTimes(StartErgebnisList& liste)
{
    QPtrList<StartlistTemplate_t*> rows;
    if (db)
        db->getStartlistTemplate(rows);

    // Pauses, in template order, before the starter that follows them (before its header when one
    // stands right before it).
    for (const StartlistTemplate_t* r : rows) {
        if (r->WbId != -1)
            continue;
        int at = -1;
        for (int i = 0; i < liste.count(); ++i) {
            if (liste.at(i) && liste.at(i)->Startnummer > 0 && liste.at(i)->Startnummer == r->count) {
                at = i;
                break;
            }
        }
        if (at < 0)
            continue;
        if (at > 0 && liste.at(at - 1) && liste.at(at - 1)->Startnummer == StartErgebnisList_t::Header)
            --at;
        auto* pause = new StartErgebnisList_t;
        memset(pause, 0, sizeof(*pause));
        pause->Startnummer = StartErgebnisList_t::Pause;
        pause->Platz = r->count;
        pause->aufgestellt = ZozozSchedule::pauseMinutes(r->value) * 60;
        if (liste.autoDelete()) {
            liste.insert(at, pause);
        } else {
            // A list that does not own its entries would lose this one.
            delete pause;
        }
    }

    ZozozSchedule schedule;
    int t = schedule.beginSeconds();
    StartErgebnisList_t* pending = nullptr;
    // The block being timed (its header's key and starters); none before the first header.
    bool inBlock = false;
    int blockKey = 0;
    int n = 0;
    qint64 s = 0;
    bool f = false;
    for (StartErgebnisList_t* e : liste) {
        if (!e)
            continue;
        if (e->Startnummer == StartErgebnisList_t::Header) {
            pending = e;
        } else if (e->Startnummer == StartErgebnisList_t::Pause) {
            s = (e->Platz % 100 == 1) ? qint64(e->aufgestellt) : s + e->aufgestellt;
            f = false;
        } else if (e->Startnummer < 0) {
            continue;
        } else if (!pending) {
            ++n;
            f = true;
        } else {
            if (e->Startnummer % 100 == 1)
                t = schedule.beginSeconds() + (f ? 0 : int(s));
            else
                t += (inBlock ? schedule.blockMinutes(blockKey, n) : 0) * 60 + int(s);
            pending->aufgestellt = t;
            inBlock = true;
            blockKey = pending->combinedID;
            n = 1;
            s = 0;
            pending = nullptr;
        }
    }
}
