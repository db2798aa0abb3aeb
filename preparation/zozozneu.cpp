#include "zozozneu.h"

#include "core/lumocommitgroup.h"
#include "core/lumoprompt.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "frame/applicationwindow.h"
#include "scoring/wertungsbogen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The version of the program that creates the next starters (the office's own).
const char* const creationVersion = "4.3.4.2";
} // namespace

ZozozNeu::ZozozNeu(QWidget* parent, VararazavIzidaDB* database)
    : QDialog(parent)
    , db(database)
    , choices(new QButtonGroup(this))
{
    choices->setExclusive(false);
    setWindowTitle(tr("neuer Wettkampf"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Was wollen Sie <b>löschen?</b> <ul><li>Wertungen</li></ul>"), this));

    auto* boxes = new QVBoxLayout();
    boxes->setSpacing(0);
    boxes->setContentsMargins(25, 0, 0, 0);
    const struct
    {
        int id;
        const char* text;
        const char* toolTip;
    } rows[] = {
        { Starter, QT_TR_NOOP("Starter"),
            QT_TR_NOOP("Wenn die selben Starter z.B. in einer Masters Serie starten, ist es sinnvoll, die bisherigen "
                       "Wertungsbogen nicht zu löschen.") },
        { Starterliste, QT_TR_NOOP("Starterliste"), nullptr },
        { Startreihenfolge, QT_TR_NOOP("Startreihenfolge"),
            QT_TR_NOOP("Wenn es sich um einen gleichartigen Wettkampf handelt, ist es sinnvoll, die Reihenfolge der "
                       "Starts und die Zuordnung der Disziplinen zu den Fahrflächen beizubehalten.") },
    };
    for (const auto& row : rows) {
        auto* box = new QCheckBox(tr(row.text), this);
        if (row.toolTip)
            box->setToolTip(tr(row.toolTip));
        box->setChecked(true);
        choices->addButton(box, row.id);
        boxes->addWidget(box);
    }
    layout->addLayout(boxes);
    connect(choices, &QButtonGroup::idClicked, this, &ZozozNeu::buttonClicked);
    buttonClicked(Starter);

    layout->addSpacing(10);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, &ZozozNeu::accept);
    layout->addWidget(buttons);
}

QCheckBox* ZozozNeu::choice(Choice id) const
{
    return qobject_cast<QCheckBox*>(choices->button(id));
}

void ZozozNeu::buttonClicked(int id)
{
    if (id != Starter)
        return;
    // Start numbers of deleted starters would point at nothing.
    if (choice(Starter)->isChecked()) {
        choice(Starterliste)->setChecked(true);
        choice(Starterliste)->setEnabled(false);
    } else {
        choice(Starterliste)->setEnabled(true);
    }
}

void ZozozNeu::accept()
{
    // (Held by another program at its opening, it was opened for reading only.)
    if (!db->handle || db->locked) {
        qDebug("invalid Database (%s) ...", qUtf8Printable(db->fileName));
        // The file may well hold the competition (locked or unreadable just now): it is opened
        // again, never deleted. Only a file of another kind makes room, kept under another name.
        if (!ApplicationWindow::reopenDatabase(db, this, windowTitle()))
            return;
    }

    QStringList refused;
    auto step = [&](bool done, const QString& what) {
        if (!done)
            refused << QStringLiteral("<li><b>%1</b>: %2</li>").arg(what, db->lastError.toHtmlEscaped());
        return done;
    };
    bool committed;
    {
        // Each deletion is its own step (a refused one leaves its table); the disk sees one commit.
        LumoCommitGroup batch(db);
        step(db->deleteWertung(0), tr("Wertungen"));
        if (choice(Starter)->isChecked()) {
            // Each of these refuses while rows depend on what it deletes: scores, starters,
            // athletes, clubs.
            if (step(db->deleteAllStarter(), tr("Starter")))
                setCreationVersion(QString::fromLatin1(creationVersion));
            step(db->deleteAllSportler(), tr("Sportler"));
            step(db->deleteAllVereine(), tr("Vereine"));
        }
        if (choice(Starterliste)->isChecked())
            step(db->clearStartlist(), tr("Starterliste"));
        if (choice(Startreihenfolge)->isChecked())
            step(db->clearTemplate(), tr("Startreihenfolge"));
        setCurrentWettkampf(0);
        committed = batch.finish();
    }
    if (!committed) {
        LumoPrompt::instance().critical(
            this, windowTitle(), tr("Es wurde <b>nichts gelöscht</b>!<br><br>%1").arg(db->lastError.toHtmlEscaped()));
        return;
    }
    Wertungsbogen::setDefaultWettkampf(nullptr);
    if (!refused.isEmpty()) {
        LumoPrompt::instance().warn(
            this, windowTitle(), tr("Folgendes wurde <b>nicht gelöscht</b>:<ul>%1</ul>").arg(refused.join(QString())));
    }
    QDialog::accept();
}
