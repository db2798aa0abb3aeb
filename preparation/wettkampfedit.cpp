/*
 * Edits one competition: what the user enters is gathered in current, while entries holds the
 * names and IDs loaded from the database for the selector. Picking an entry reads its full record
 * and fills the fields, whose change signals feed current in turn. Saving and removing go through
 * the selector, which signals back to the slots here that insert, update or delete the record and
 * show database errors. Changes the database announces reload the list. Without a database nothing
 * is loaded or stored, but the fields still take input.
 */
#include "wettkampfedit.h"

#include "competitionsearch.h"
#include "mysave.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "frame/geticon.h"
#include "frame/lumocombobox.h"
#include "frame/lumodbselector.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

WettkampfEdit::WettkampfEdit(QWidget* parent, AddressDB* database, bool buttons, bool single)
    : QGroupBox(tr("Wettbewerb"), parent)
    , singleMode(single)
    , db(database)
{
    // The list owns its strings, so clearing it in update() also frees them.
    entries.setAutoDelete(true);
    current.Datum = today();
    auto* form = new QFormLayout(this);

    auto* dayRow = new QWidget(this);
    auto* dayLayout = new QHBoxLayout(dayRow);
    dayLayout->setContentsMargins(0, 0, 0, 0);
    m_date = new QDateEdit(current.Datum, dayRow);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    auto* calendar = new QCalendarWidget(m_date);
    calendar->setFirstDayOfWeek(Qt::Monday);
    m_date->setCalendarWidget(calendar);
    // A new competition lies ahead; a stored one may show an earlier day (showWettkampf).
    m_date->setMinimumDate(current.Datum);
    connect(m_date, &QDateEdit::dateChanged, this, &WettkampfEdit::slotDatumInput);
    dayLayout->addWidget(m_date);
    // Whether the search is offered is decided once, here, so the maker must be registered before
    // the editor is built.
    m_searchButton = new QToolButton(dayRow);
    m_searchButton->setIcon(getIcon(53));
    m_searchButton->setToolTip(
        tr("Sucht im <b>Internet</b> nach <b>Ausschreibungen</b> <br>für das angegebenen Datum"));
    // The calendar search is the office's; a box without it offers none.
    m_searchButton->setEnabled(CompetitionSearch::available());
    connect(m_searchButton, &QToolButton::clicked, this, &WettkampfEdit::searchHttp);
    dayLayout->addWidget(m_searchButton);
    dayLayout->addStretch(10);
    form->addRow(tr("Tag:"), dayRow);

    m_selector = new LumoDBSelector(this, 0, -1);
    m_selector->setEditable(true);
    m_selector->comboBox()->setInsertPolicy(single ? QComboBox::NoInsert : QComboBox::InsertAtCurrent);
    m_selector->setList(&entries);
    connect(m_selector->comboBox(), &QComboBox::editTextChanged, this, &WettkampfEdit::slotWettkampfInput);
    connect(m_selector, &LumoDBSelector::entrySelected, this, &WettkampfEdit::selected);
    form->addRow(tr("Wettbewerb") + QLatin1Char(':'), m_selector);

    // Builds a text field of at most 31 characters and ties its changes to the given slot, so that
    // current follows every change of the text.
    auto textField = [this](void (WettkampfEdit::*slot)(QString)) {
        auto* field = new QLineEdit(this);
        field->setMaxLength(31);
        field->setInputMethodHints(Qt::ImhNoPredictiveText);
        connect(field, &QLineEdit::textChanged, this, slot);
        return field;
    };
    m_place = textField(&WettkampfEdit::slotOrtInput);
    form->addRow(tr("Ort:"), m_place);
    m_organiser = textField(&WettkampfEdit::slotVeranstalterInput);
    form->addRow(tr("Veranstalter:"), m_organiser);

    if (buttons) {
        auto* row = new mysave(this);
        connect(row, &mysave::save, m_selector, &LumoDBSelector::save);
        connect(row, &mysave::remove, m_selector, &LumoDBSelector::remove);
        form->addRow(row);
    }

    // Direct connections: the selector reads the answers from the string after each emit.
    connect(m_selector, &LumoDBSelector::insertCurrentEntry, this, [this](QString&) { slotSave(); });
    connect(m_selector, &LumoDBSelector::removeCurrentEntry, this, [this](QString&) { slotRemove(); });
    connect(m_selector, &LumoDBSelector::updateCurrentEntry, this, [this](QString&) { slotUpdate(); });
    connect(m_selector, &LumoDBSelector::checkEntryChanged, this, &WettkampfEdit::checkEntryChanged);

    if (db) {
        // update here is the class's own slot, which reloads the list; it hides QWidget::update,
        // so calling it does not merely repaint.
        connect(db, &AddressDB::signalWettkampfChanged, this, &WettkampfEdit::update);
        connect(db, &AddressDB::signalWettkampfRemoved, this, &WettkampfEdit::update);
        update();
    }
}

WettkampfEdit::~WettkampfEdit()
{
    // The selector goes with the children after this; it must not reach the entries then.
    m_selector->disconnect(this);
    m_selector->comboBox()->disconnect(this);
    m_selector->setList(nullptr);
}

QDate WettkampfEdit::today()
{
    return LumoClock::instance().currentDateTime().date();
}

void WettkampfEdit::save()
{
    m_selector->save();
}

int WettkampfEdit::currentID() const
{
    return m_selector ? m_selector->currentID() : 0;
}

void WettkampfEdit::selectWettkampf(int ID)
{
    // singleID must be set before update(), which filters the rows by it; only then does the list
    // hold the entry that selectID looks for.
    if (singleMode) {
        singleID = ID;
        update();
    }
    m_selector->selectID(ID);
}

// Fills the fields from w. With null just the day goes back to today; place and organiser keep
// their text.
void WettkampfEdit::showWettkampf(const Wettkampf_t* w)
{
    QDate date = today();
    if (w) {
        if (!db)
            m_selector->selectText(w->Name, true);
        // setText sends textChanged when the text differs, and the input slots then carry it into
        // current.
        m_place->setText(w->Ort);
        m_organiser->setText(w->Veranstalter);
        if (w->Datum.isValid())
            date = w->Datum;
    }
    // Today is the earliest day of a new competition; a stored one keeps its own day, also when it
    // lies in the past, so that neither the field nor a later save changes it unasked.
    m_date->setMinimumDate(qMin(date, today()));
    // The minimum has to be lowered first, or the field would not take an earlier day. If today is
    // 10 May and the stored day 3 May, the minimum becomes 3 May; for a stored 20 May it stays at
    // 10 May.
    m_date->setDate(date);
    // The field sends nothing for an unchanged day; the value follows it all the same.
    current.Datum = m_date->date();
}

void WettkampfEdit::slotWettkampfInput(QString input)
{
    // simplified() trims the ends and reduces inner runs of white space to one blank: "  Cup   2 "
    // becomes "Cup 2". Place and organiser are treated the same way.
    current.Name = input.simplified();
}

void WettkampfEdit::slotOrtInput(QString input)
{
    current.Ort = input.simplified();
}

void WettkampfEdit::slotVeranstalterInput(QString input)
{
    current.Veranstalter = input.simplified();
}

void WettkampfEdit::slotDatumInput(QDate date)
{
    current.Datum = date;
}

void WettkampfEdit::update()
{
    if (!db)
        return;
    // This deletes strings the selector's list has been offering, so refresh() must follow once
    // the list is filled again.
    entries.clear();
    QPtrList<WettkampfEintrag_t*> rows;
    db->getWettkampf(rows, nullptr);
    for (const WettkampfEintrag_t* row : qAsConst(rows)) {
        if (singleMode && row->ID != singleID)
            continue;
        entries.append(new LumoDBString(row->Name, row->ID));
    }
    m_selector->refresh();
}

void WettkampfEdit::selected(const LumoDBString* entry)
{
    if (!entry || !db)
        return;
    // The list holds just name and ID, so the whole record is read by ID. When it cannot be read,
    // the day falls back to today.
    WettkampfEintrag_t w;
    if (db->getWettkampfByID(&w, entry->ID))
        showWettkampf(&w);
    else
        showWettkampf(nullptr);
}

// Adds one line to text per field that differs from the stored record. If only the place changed
// from "Köln" to "Bonn", text gains the line about the place alone. Without a stored record
// nothing is added.
void WettkampfEdit::checkEntryChanged(QString& text)
{
    if (!db)
        return;
    WettkampfEintrag_t stored;
    if (!db->getWettkampfByID(&stored, currentID()))
        return;
    if (stored.Ort != current.Ort)
        text += tr("der <b>Ort</b> wurde geändert<br>");
    if (stored.Veranstalter != current.Veranstalter)
        text += tr("der <b>Veranstalter</b> wurde geändert<br>");
    if (stored.Datum != current.Datum)
        text += tr("das <b>Datum</b> wurde geändert<br>");
}

// Stores current under ID: zero or less inserts a new record and takes over the ID the database
// returns, a positive ID updates that record.
void WettkampfEdit::slotSave(int ID)
{
    if (!db)
        return;
    // The name is the edit line's: a refill of the list does not pass through the input slot.
    current.Name = m_selector->currentText().simplified();
    WettkampfEintrag_t w;
    // The cast assigns just the Wettkampf_t part of the record; the ID is not in current and is
    // set separately.
    static_cast<Wettkampf_t&>(w) = current;
    w.ID = ID;
    bool ok;
    if (ID <= 0) {
        ID = db->insertWettkampf(&w);
        ok = ID > 0;
    } else {
        ok = db->updateWettkampf(&w);
    }
    if (!ok)
        showMessage(db->lastError.toHtmlEscaped(), QMessageBox::Critical);
    // Selecting by ID makes a newly inserted competition the current one, which
    // WettkampfDialog::OK reads through currentID() after saving.
    m_selector->selectID(ID);
}

void WettkampfEdit::slotSave()
{
    slotSave(0);
}

void WettkampfEdit::slotRemove()
{
    if (!db)
        return;
    if (!db->removeWettkampf(currentID()))
        showMessage(db->lastError.toHtmlEscaped(), QMessageBox::Critical);
}

void WettkampfEdit::slotUpdate()
{
    slotSave(currentID());
}

void WettkampfEdit::searchHttp()
{
    // The search is made at the first click and kept. Connecting inside this branch keeps repeated
    // clicks from adding connections, which would deliver each chosen entry several times.
    if (!m_search) {
        m_search = CompetitionSearch::create(this);
        if (!m_search)
            return;
        connect(m_search, &CompetitionSearch::WettkampfSelected, this, &WettkampfEdit::WettkampfSelected);
    }
    const QDate day = m_date->date();
    // The search covers two days on either side: for 10 May it runs from 8 to 12 May. Mode 0 asks
    // for announcements.
    m_search->search(day.addDays(-2), day.addDays(2), 0);
}

void WettkampfEdit::WettkampfSelected(Wettkampf_t w)
{
    // The name goes into the selector here, because showWettkampf sets it only when there is no
    // database. This slot writes nothing to the database; the entry is stored by a later save.
    m_selector->selectText(w.Name, true);
    showWettkampf(&w);
}
