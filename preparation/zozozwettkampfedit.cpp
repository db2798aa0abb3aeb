/*
 * Edits the competition and its settings, and stores them when OK is pressed. The widgets are
 * filled from the stored settings at the start and again after a failed save, so they show what is
 * really in force. OK saves the competition itself first, then checks its date against the rules,
 * then writes the settings as one group. Until a current competition is set, the other ways out of
 * the dialog are refused.
 */
#include "zozozwettkampfedit.h"

#include "wettkampfedit.h"

#include "core/lumoallornothing.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/uciranking.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "frame/basetext.h"
#include "frame/lumodbselector.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* boldLabel(const QString& text, QWidget* parent)
{
    return new QLabel(QStringLiteral("<b>") + text + QStringLiteral("</b>"), parent);
}

QComboBox* countBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    // The entries start at 1 without gaps, so showStored can select a count by its index, count
    // minus 1, while change reads the number from the text.
    box->addItems({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") });
    return box;
}
} // namespace

// These window flags leave a title bar without a close button.
ZozozWettkampfEdit::ZozozWettkampfEdit(QWidget* parent, QObject* database, ReglementDB* reglement, int execution)
    : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_db(database)
    , m_reglement(reglement)
{
    m_uciEntries.setAutoDelete(true);
    setWindowTitle(tr("Wettkampf"));
    auto* layout = new QVBoxLayout(this);

    m_editor = new WettkampfEdit(this, qobject_cast<AddressDB*>(database), false, execution != 0);
    layout->addWidget(m_editor);

    auto* uciRow = new QHBoxLayout();
    uciRow->addWidget(boldLabel(tr("UCI Ranking:"), this));
    m_uci = new LumoDBSelector(this, 0, -1);
    uciRow->addWidget(m_uci);
    uciRow->addStretch(10);
    layout->addLayout(uciRow);
    // The category doubles as the entry's id, so selectID and currentID work directly with the
    // stored setting.
    for (int category = -1; category <= 6; ++category)
        m_uciEntries.append(new LumoDBString(uciKategorieText(category), category));
    m_uci->setList(&m_uciEntries);

    auto* countRow = new QHBoxLayout();
    countRow->addWidget(boldLabel(tr("Fahrflächen:"), this));
    m_areas = countBox(this);
    countRow->addWidget(m_areas);
    countRow->addStretch(10);
    countRow->addWidget(boldLabel(tr("Jurys:"), this));
    m_juries = countBox(this);
    countRow->addWidget(m_juries);
    // The terminals of the running competition are set up for these.
    m_areas->setEnabled(execution == 0);
    m_juries->setEnabled(execution == 0);
    layout->addLayout(countRow);

    auto checkRow = [&](const QString& text) {
        auto* row = new QHBoxLayout();
        row->addWidget(boldLabel(text, this));
        auto* box = new QCheckBox(this);
        row->addWidget(box);
        row->addStretch(10);
        layout->addLayout(row);
        return box;
    };
    m_quali = checkRow(tr("Quali-Wettkampf:"));
    m_handwertung = checkRow(tr("Handwertung:"));

    layout->addSpacing(10);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(10);
    m_cancel = new QPushButton(baseText(4), this);
    // Goes through close and so through closeEvent, which asks mayClose.
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(m_cancel);
    m_ok = new QPushButton(baseText(9), this);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &ZozozWettkampfEdit::change);
    buttons->addWidget(m_ok);
    layout->addLayout(buttons);
    // Comes last because it fills all the widgets created above.
    showStored();
}

ZozozWettkampfEdit::~ZozozWettkampfEdit()
{
    // The list is a member and is destroyed before the child widgets, so the selector has to let
    // go of it first.
    m_uci->setList(nullptr);
}

void ZozozWettkampfEdit::showStored()
{
    m_editor->selectWettkampf(getCurrentWettkampf());
    m_uci->selectID(getUciRanking());
    m_areas->setCurrentIndex(getAreaCount() - 1);
    m_juries->setCurrentIndex(getJuryCount() - 1);
    m_quali->setChecked(getQualiWettkampf());
    m_handwertung->setChecked(getIsHandwertung());
    m_cancel->setEnabled(getCurrentWettkampf() != 0);
}

void ZozozWettkampfEdit::change()
{
    // Saved outside the group further down: it is kept even if the question is answered with No or
    // the settings fail. The id is read afterwards, and with an id of 0 the dialog simply stays
    // open.
    m_editor->save();
    const int id = m_editor->currentID();
    const int areas = m_areas->currentText().toInt();
    const int juries = m_juries->currentText().toInt();
    qDebug("ZozozWettkampfEdit::change: WettID=%d FL=%d KR=%d", id, areas, juries);
    if (id == 0)
        return;

    auto* db = qobject_cast<VararazavIzidaDB*>(m_db);
    WettkampfEintrag_t competition;
    if (db && m_reglement && db->getWettkampfByID(&competition, id) && competition.Datum.isValid()) {
        char version[64];
        toUtf8Buffer(version, m_reglement->getVersion(), sizeof version);
        const QDate rules = dateFromText(version);
        // Only the years are compared: a competition in 2023 under rules dated 2024 brings the
        // question, one in January 2024 under rules of December 2024 does not. A version that
        // gives no valid date is passed over without a question.
        if (rules.isValid() && competition.Datum.year() < rules.year()
            && LumoPrompt::instance().ask(this, windowTitle(),
                   tr("Zum angegebenen Wettkampfdatum ist ihr <b>Reglement noch nicht gültig</b>!<br><br>Wollen Sie "
                      "trotzdem fortfahren?"),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Information, QString())
                != QMessageBox::Yes)
            return;
    }

    LumoDB* settings = LumoProps::instance()->database();
    bool stored = false;
    {
        // The six settings stand or fall together: after a failure the file keeps the definition
        // that the dialog then shows again.
        LumoAllOrNothing group(settings);
        // The chain stops at the first setting that fails, so commit is reached only when all of
        // them were written.
        if (setCurrentWettkampf(id) && setAreaCount(areas) && setJuryCount(juries)
            && setQualiWettkampf(m_quali->isChecked()) && setIsHandwertung(m_handwertung->isChecked())
            && setUciRanking(m_uci->currentID()))
            stored = group.commit();
    }
    if (!stored) {
        // Read before the widgets are filled again: every read resets it.
        const QString error = settings ? settings->lastError : QString();
        showStored();
        // The message is shown as rich text, so the error is escaped to keep characters such as <
        // from being read as markup.
        LumoPrompt::instance().warn(this, windowTitle(),
            tr("Die Einstellungen konnten <b>nicht gespeichert</b> werden!<br><br>%1").arg(error.toHtmlEscaped()));
        return;
    }
    accept();
}

// Leaving is allowed once a current competition is stored; otherwise the user is told why the
// dialog stays.
bool ZozozWettkampfEdit::mayClose()
{
    if (getCurrentWettkampf() != 0)
        return true;
    LumoPrompt::instance().inform(
        this, windowTitle(), tr("Wettkampf <b>Name und Datum</b> müssen zwingend als erstes eingegeben werden!"));
    return false;
}

// The Escape key ends up here without a close event, so this way out needs the same check.
void ZozozWettkampfEdit::reject()
{
    if (mayClose())
        QDialog::reject();
}

// For a visible dialog the base class calls reject in turn, so mayClose runs a second time,
// silently, because it has just agreed. An ignored event leaves the window open.
void ZozozWettkampfEdit::closeEvent(QCloseEvent* event)
{
    if (mayClose())
        QDialog::closeEvent(event);
    else
        event->ignore();
}
