/*
 * Shows one check box per category and stores each click at once, together with two options for
 * adapting age classes. A click reaches input, which may ask for consent, writes the cell and
 * unchecks the youth classes that conflict with it. Writes that belong together run in one
 * LumoAllOrNothing group; if one fails, takenBack refills the boxes from the settings and tells
 * the user. Stored changes set modified, which closingCheck, or failing that the destructor, turns
 * into a forced adaptation of the entries.
 */
#include "zozozoptionendiszi.h"

#include "core/lumoallornothing.h"
#include "core/lumodb.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

bool ZozozOptionenDiszi::teamYouthAgreed = false;

ZozozOptionenDiszi::ZozozOptionenDiszi(QWidget* parent, VararazavIzidaDB* database, ReglementDB* reglement)
    : ZozozOptionenDisziTable(parent, database, reglement)
{
    // Must be set before buildTable, which reads it to decide whether a discipline gets a second
    // row of inputs for sex 2.
    splitBySex = true;
    buildTable(true);
    const int r = grid->rowCount();
    const int n = grid->columnCount();
    grid->setRowMinimumHeight(r, 20);

    autoAdapt = new QCheckBox(tr("autom. Anpassung"), this);
    // Set before the connect, so that showing the stored value does not write it again.
    autoAdapt->setChecked(getAutoDisziAdapt());
    autoAdapt->setToolTip(tr("erlaubt dem Programm die Altersklassen der Meldungen an die hier gewählten anzupassen."));
    connect(autoAdapt, &QCheckBox::stateChanged, this, &ZozozOptionenDiszi::inputAutoAdapt);
    grid->addWidget(autoAdapt, r + 1, 0);

    // Created after autoAdapt on purpose: the setChecked below can run inputStrictAk, which uses
    // that box.
    strictAk = new QCheckBox(tr("strikte Alterklassen"), this);
    connect(strictAk, &QCheckBox::stateChanged, this, &ZozozOptionenDiszi::inputStrictAk);
    // Stored strict classes also enforce the automatic adaptation that goes with them.
    strictAk->setChecked(getForceStrictAk());
    strictAk->setToolTip(tr("Erzwingt die strenge Einhaltung der Altersklasse. Ein Start in einer höheren "
                            "Alterklasse wird verhindert.<br><b>Ausnahme:</b> Schüler U15+U13 können als Schüler "
                            "starten"));
    grid->addWidget(strictAk, r + 1, 3, 1, 5);

    grid->addWidget(new QLabel(QStringLiteral("<br>")
                            + tr("Bitte beachten Sie die Hinweise für die Zuordnung weiblicher<br>und männlicher "
                                 "Starter in den Mannschaftsdisziplinen!"),
                        this),
        r + 2, 0, 1, n, Qt::AlignCenter);
    grid->setRowStretch(r + 3, 10);
    // Checking strictAk above may have run its slot and set the flag; opening the page does not
    // count as a change.
    modified = false;
}

ZozozOptionenDiszi::~ZozozOptionenDiszi()
{
    // No box here: the dialog is being torn down.
    if (modified)
        forceAdaptation();
}

void ZozozOptionenDiszi::resetTeamYouthAgreement()
{
    teamYouthAgreed = false;
}

QWidget* ZozozOptionenDiszi::createInput(int discipline, int ageClass, int sex)
{
    // The id takes sex before age class, the reverse of this method's parameters; splitCombinedID
    // returns the parts in the id's order too.
    const int id = makeCombinedID(discipline, sex, ageClass);
    auto* box = new QCheckBox(this);
    box->setAutoExclusive(false);
    box->setProperty("combinedID", id);
    box->setChecked(getDisziIncluded(id));
    connect(box, &QCheckBox::stateChanged, this, &ZozozOptionenDiszi::input);
    return box;
}

bool ZozozOptionenDiszi::forceAdaptation()
{
    if (!db)
        return false;
    // The flag depends on entries, the return value on the start list; either can exist without
    // the other, so both are checked separately.
    if (db->countStarter() > 0)
        setForceDisziAdapt(true);
    return db->countStartlist() > 0;
}

void ZozozOptionenDiszi::closingCheck()
{
    if (!modified)
        return;
    // Cleared before the box appears, so neither a second call nor the destructor handles the same
    // change again.
    modified = false;
    if (forceAdaptation())
        LumoPrompt::instance().warn(this, tr("Disziplinen"),
            tr("Die erlaubten Disziplinen wurden geändert.<br><br>Sie müssen die <b>Starterliste neu erstellen</b>, "
               "damit die Änderungen wirksam werden."));
}

void ZozozOptionenDiszi::inputAutoAdapt(int state)
{
    setAutoDisziAdapt(state != Qt::Unchecked);
}

void ZozozOptionenDiszi::inputStrictAk(int state)
{
    const bool strict = state != Qt::Unchecked;
    // Strict age classes always come with the automatic adaptation: both settings or neither.
    LumoAllOrNothing group(LumoProps::instance()->database());
    bool written = setForceStrictAk(strict);
    if (written && strict) {
        written = setAutoDisziAdapt(true);
        // The line above has already stored the value; with signals on, the box would send it
        // through inputAutoAdapt a second time.
        const QSignalBlocker stored(autoAdapt);
        autoAdapt->setChecked(true);
    }
    // A failed write skips the commit, and takenBack then puts both boxes back to the stored
    // state.
    if (!written || !group.commit()) {
        group.rollback();
        takenBack();
        return;
    }
    modified = true;
    // While strict classes are on, the user cannot switch the adaptation off. Turning them off
    // frees the box but leaves it checked.
    autoAdapt->setEnabled(!strict);
}

void ZozozOptionenDiszi::input(int state)
{
    int id = 0;
    if (!senderCell(&id))
        return;
    int d = 0, s = 0, a = 0;
    if (!splitCombinedID(&d, &s, &a, id))
        return;
    auto* box = qobject_cast<QCheckBox*>(sender());

    // Single youth classes in team disciplines need the user's consent, asked before anything is
    // written.
    if (!teamYouthAgreed && d >= 4 && a <= 4) {
        // Withdrawing a class needs no consent, so it is written without the question.
        if (state == Qt::Unchecked) {
            modified = true;
            setDisziIncluded(id, false);
            return;
        }
        const QMessageBox::StandardButton answer = LumoPrompt::instance().ask(this, tr("U13/U11 Mannschaften"),
            tr("Die Altersklasse <b>U13/U11</b> sind für <b>Mannschaften</b> z.Z. nur vom <b>Bayrischen "
               "Radsportverband</b> freigegeben!<br><br>In einer <b>4er</b> Mannschaft:<ul><li>U13 darf ein "
               "Sportler U15 starten</li>    <li>U11 darf ein Sportler U13 starten</li></ul>In einer <b>6er</b> "
               "Mannschaft:<ul><li>U13 dürfen zwei Sportler U15 starten</li>    <li>U11 dürfen zwei Sportler U13 "
               "starten</li></ul><br><b>Wollen Sie die Alterklasse wirklich erlauben?</b></html>"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, QMessageBox::Warning, QString());
        if (answer == QMessageBox::No) {
            // Unchecking re-enters this slot with the unchecked state, which takes the branch
            // above: the cell is stored as not offered and no second question appears.
            if (box)
                box->setChecked(false);
            return;
        }
        teamYouthAgreed = true;
        modified = true;
        setDisziIncluded(id, true);
        return;
    }

    // The cell and the youth classes it excludes stand or fall together: never both offered.
    LumoAllOrNothing group(LumoProps::instance()->database());
    const bool checked = state != Qt::Unchecked;
    const bool written = setDisziIncluded(id, checked);

    // "U9 - U15" and the single classes U9 to U15 exclude each other within one discipline and sex.
    const bool excludes = checked && a <= 5 && d <= 3;
    for (QWidget* w : qAsConst(inputs)) {
        int wd = 0, ws = 0, b = 0;
        if (!excludes || !splitCombinedID(&wd, &ws, &b, w->property("combinedID").toInt()))
            continue;
        if (wd != d || ws != s || b > 5 || b == a || (a != 5 && b != 5))
            continue;
        // Signals stay on here because the nested call of this slot is what stores the other cell
        // as not offered. It arrives unchecked, so it excludes nothing further and the recursion
        // ends after one level.
        if (auto* other = qobject_cast<QCheckBox*>(w))
            other->setChecked(false);
    }
    if (!written || !group.commit()) {
        group.rollback();
        takenBack();
        return;
    }
    modified = true;
}

void ZozozOptionenDiszi::takenBack()
{
    LumoDB* settings = LumoProps::instance()->database();
    // An open transaction means this is a nested change; refilling the boxes and warning are left
    // to the outer call.
    if (settings && settings->inTransaction())
        return;
    // Read before the boxes are filled again: every read resets it.
    const QString error = settings ? settings->lastError : QString();
    showStored();
    LumoPrompt::instance().warn(this, tr("Disziplinen"),
        tr("Die Disziplinen konnten <b>nicht gespeichert</b> werden!<br><br>%1").arg(error.toHtmlEscaped()));
}

void ZozozOptionenDiszi::showStored()
{
    for (QWidget* w : qAsConst(inputs)) {
        auto* box = qobject_cast<QCheckBox*>(w);
        const QVariant id = w->property("combinedID");
        if (box && id.isValid()) {
            // Without the blocker each changed box would run input and write while the page is
            // only being refreshed.
            const QSignalBlocker quiet(box);
            box->setChecked(getDisziIncluded(id.toInt()));
        }
    }
    const bool strict = getForceStrictAk();
    const QSignalBlocker quietStrict(strictAk);
    const QSignalBlocker quietAdapt(autoAdapt);
    strictAk->setChecked(strict);
    autoAdapt->setChecked(getAutoDisziAdapt());
    // Repeats the rule from inputStrictAk, whose signal is blocked here.
    autoAdapt->setEnabled(!strict);
}
