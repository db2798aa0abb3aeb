/*
 * Runs the award ceremony from the choice of a category to the ranking that is shown here and sent
 * over the network. The constructor settles the place limit first, then builds the category
 * buttons from the results, then the ranking page. From then on both choices end in selectDiszi: a
 * category button calls it directly, the limit widgets by way of limitChanged. It reads the
 * results anew, renders them and sends category and limit to the engine. The category buttons stay
 * disabled until checkChiefs lets the ceremony go on.
 */
#include "zozozsiegerehrung.h"

#include "rangliste.h"
#include "zozoznetengine.h"

#include "core/lumodbstring.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumotimer.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "scoring/startergebnislist.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <algorithm>

ZozozSiegerehrung::ZozozSiegerehrung(
    QWidget* parent, VararazavIzidaDB* database, ReglementDB* reglement, ZozozNetEngine* netEngine)
    : LumoDialog(parent, database, reglement, QPixmap())
    , db(database)
    , engine(netEngine)
{
    setWindowTitle(QStringLiteral("Tolka ") + tr("Siegerehrung") + QStringLiteral(" - Qt"));
    competition = getCurrentWettkampf();

    auto* hbox = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    hbox->addLayout(left);

    auto* limitRow = new QHBoxLayout;
    left->addLayout(limitRow);
    limits = new QButtonGroup(this);
    limits->setExclusive(true);
    auto* all = new QRadioButton(tr("alle Starter"), this);
    all->setChecked(true);
    // The button ids are the kinds that limitTypeChanged tells apart: 0, 1 and 2.
    limits->addButton(all, 0);
    limitRow->addWidget(all);
    limitRow->addSpacing(10);
    limitRow->addStretch(10);
    auto* podium = new QRadioButton(tr("nur Podest"), this);
    limits->addButton(podium, 1);
    limitRow->addWidget(podium);
    limitRow->addSpacing(10);
    limitRow->addStretch(10);
    auto* upTo = new QRadioButton(tr("bis Platz:"), this);
    limits->addButton(upTo, 2);
    limitRow->addWidget(upTo);
    placeBox = new QSpinBox(this);
    placeBox->setRange(1, 99);
    placeBox->setSingleStep(1);
    placeBox->setValue(6);
    limitRow->addWidget(placeBox);
    connect(limits, &QButtonGroup::idClicked, this, &ZozozSiegerehrung::limitTypeChanged);
    connect(placeBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &ZozozSiegerehrung::limitChanged);
    // idClicked comes from clicks only, so the first choice is applied by hand. This must stay
    // ahead of buildCategoryList: categories is still null, so limitChanged just stores 0 and does
    // not reach selectDiszi, which would use the ranking pointer before it is set.
    limitTypeChanged(limits->checkedId());

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    categoryList = buildCategoryList();
    scroll->setWidget(categoryList);
    left->addWidget(scroll);
    // Chosen only once the Chiefs have been checked.
    categoryList->setEnabled(false);

    ranking = new Rangliste(this);
    ranking->setContents(tr("Siegerehrung"), QString(""));
    // The page starts over at its end.
    connect(ranking, &Rangliste::endPage, ranking, &Rangliste::moveToTop);
    hbox->addWidget(ranking, 10);

    if (engine) {
        // requestPause takes floor numbers from 1, while floorMirror in checkChiefs takes indexes
        // from 0.
        for (int fl = 1; fl <= getAreaCount(); ++fl)
            engine->requestPause(fl);
        engine->sendAllErgebnisLists(nullptr);
        // Time for the Chiefs' pause messages to reach the engine's floor mirrors.
        auto* timer = new LumoTimer(this);
        timer->setSingleShot(true);
        connect(timer, &LumoTimer::timeout, this, &ZozozSiegerehrung::checkChiefs);
        timer->start(2000);
    }
}

ZozozSiegerehrung::~ZozozSiegerehrung()
{
    // The QPointer is null once the engine has been destroyed; then nothing is sent.
    if (engine)
        engine->sendSiegerehrung(0, 0);
}

// The buttons come from the header rows of the result list, so a category without such a row gets
// no button.
QWidget* ZozozSiegerehrung::buildCategoryList()
{
    StartErgebnisList list;
    db->getErgebnisListe(list, competition, -1, QString());
    list.sortByStartnummer();
    // The cast is not checked at run time: extra must point to a ReglementDB or be null.
    auto* reglement = static_cast<ReglementDB*>(extra);
    if (!list.isEmpty() && reglement)
        list.setDisziTexts(reglement);

    QList<LumoDBString> found;
    for (const StartErgebnisList_t* e : qAsConst(list)) {
        if (e->Startnummer != StartErgebnisList_t::Header)
            continue;
        // One button for each combinedID, with the text of the first header that has it: headers
        // with the IDs 5, 7, 5 give two buttons.
        const bool known
            = std::any_of(found.cbegin(), found.cend(), [e](const LumoDBString& c) { return c.ID == e->combinedID; });
        // The two text fields are joined as bytes, each read within its size.
        if (!known)
            found.append(LumoDBString(StartErgebnisList::disziText(e), e->combinedID));
    }

    // Created without a parent, as QScrollArea::setWidget in the constructor takes ownership of
    // it.
    auto* frame = new QWidget;
    auto* box = new QVBoxLayout(frame);
    categories = new QButtonGroup(this);
    categories->setExclusive(true);
    for (const LumoDBString& c : qAsConst(found)) {
        auto* button = new QRadioButton(c.text, frame);
        // The combined ID serves as button id, so idClicked hands selectDiszi the very value it
        // queries with.
        categories->addButton(button, c.ID);
        box->addWidget(button);
    }
    box->addStretch(10);
    connect(categories, &QButtonGroup::idClicked, this, &ZozozSiegerehrung::selectDiszi);
    return frame;
}

void ZozozSiegerehrung::selectDiszi(int combinedDiszi)
{
    StartErgebnisList list;
    db->getErgebnisListe(list, competition, combinedDiszi, QString());
    list.sortByPlatz();
    // The index moves on only past a row that is kept, since a removal shifts the next row into
    // its place. With header, scored, unscored: the header goes at 0, the scored row is kept at 0,
    // the unscored one goes at 1.
    for (int i = 0; i < list.count();) {
        const StartErgebnisList_t* e = list.at(i);
        // Fehlt, Attest and unscored starters are not honoured.
        if (e->Startnummer == StartErgebnisList_t::Header || !isScored(e->Ergebnis))
            list.remove(i);
        else
            ++i;
    }
    QString html;
    StartErgebnisList::toHtml(html, list, StartErgebnisList::ModeFinal, nullptr, StartErgebnisList::HtmlTitles, limit,
        ranking->width() - 20, nullptr, nullptr);

    QAbstractButton* checked = categories ? categories->checkedButton() : nullptr;
    // Category texts come from the rule book and the database: never markup of their own.
    const QString title = checked ? checked->text() : QStringLiteral("Diszi");
    ranking->setContents(QStringLiteral("<html>%1</html>").arg(title.toHtmlEscaped()), html);
    if (engine)
        engine->sendSiegerehrung(combinedDiszi, limit);
}

// A floor without a mirror is not reported. With three floors, the first and third having pause 0,
// the question names "1, 3".
void ZozozSiegerehrung::checkChiefs()
{
    QString notPaused;
    for (int i = 0; i < getAreaCount(); ++i) {
        const FloorMirror* mirror = engine ? engine->floorMirror(i) : nullptr;
        if (mirror && mirror->pause == 0) {
            if (!notPaused.isEmpty())
                notPaused += QStringLiteral(", ");
            notPaused += QString::number(i + 1);
        }
    }
    if (!notPaused.isEmpty()) {
        const QMessageBox::StandardButton answer = LumoPrompt::instance().ask(this, windowTitle(),
            tr("Die Chiefs der <b>Flächen %1</b> befinden sich <b>nicht in der Pause!</b><br><br>Wollen Sie "
               "trotzdem die Siegerehrung durchführen?")
                .arg(notPaused),
            QMessageBox::Yes | QMessageBox::Abort, QMessageBox::Abort);
        // Whatever is answered other than Yes closes the dialog, and the return keeps the
        // categories disabled.
        if (answer != QMessageBox::Yes) {
            close();
            return;
        }
    }
    categoryList->setEnabled(true);
}

// Turns the kind of limit into a number: 0 for all starters, 3 for the podium, else what the spin
// box holds.
void ZozozSiegerehrung::limitTypeChanged(int kind)
{
    if (kind == 0)
        limitChanged(0);
    else if (kind == 1)
        limitChanged(3);
    else if (kind == 2)
        limitChanged(placeBox->value());
    placeBox->setEnabled(kind == 2);
}

void ZozozSiegerehrung::limitChanged(int value)
{
    limit = value;
    // Redraws at once for the checked category; during construction there is no group yet and the
    // value is only stored.
    if (categories)
        selectDiszi(categories->checkedId());
}
