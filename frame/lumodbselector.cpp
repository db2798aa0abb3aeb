/*
 * Mirrors an owner's record list in a combo box and turns button clicks into questions to the user
 * and request signals to the owner. Item index and list position are mapped in one place,
 * entryAt(), so reversing the order only needs a refill. editText holds the text as last typed or
 * selected; save() compares it with the current entry's own text to see whether the user changed
 * something. Records are not written here: the owner's slots do that, and may call refresh() while
 * an emit is still running.
 */
#include "lumodbselector.h"
#include "basetext.h"
#include "core/lumoprompt.h"
#include "geticon.h"
#include "lumocombobox.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QValidator>

namespace {

// Refuses an edit that would not fit a fixed record field: a cut when stored would be silent.
class Utf8ByteLimit : public QValidator
{
public:
    Utf8ByteLimit(int bytes, QObject* parent)
        : QValidator(parent)
        , bytes(bytes)
    { }

    // Answers Invalid rather than Intermediate, so the edit line drops the keystroke or paste at
    // once. The count is in encoded bytes: with a limit of 4, "äö" (4 bytes) fits and "äöü" (6
    // bytes) is refused, although it has only three characters.
    State validate(QString& input, int&) const override
    {
        return input.toUtf8().size() <= bytes ? Acceptable : Invalid;
    }

    int bytes;
};

// Record texts come from imported files and other offices; a message box would render
// whatever looks like HTML in them.
QString escapedRichText(const QString& plain)
{
    // Escaping comes before the line breaks are inserted; the other way round, the <br> tags would
    // be escaped too and show as text. The enclosing html tag makes Qt's format detection take
    // even a plain message as rich text, so that entities such as &amp; are decoded.
    return QStringLiteral("<html>") + plain.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"))
        + QStringLiteral("</html>");
}

} // namespace

LumoDBSelector::LumoDBSelector(QWidget* parent, int flags, int width)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    combo = new LumoComboBox(false, this);
    // hasInsertPolicy() reads this setting: an owner that sets another policy on the combo gets
    // the empty entry for new records and the choice to save as new.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setDuplicatesEnabled(true);
    combo->setInputMethodHints(Qt::ImhNoPredictiveText);
    layout->addWidget(combo);
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &LumoDBSelector::selected);
    // An edit line reports its changes through editTextChanged, which a read-only combo never
    // emits; textActivated keeps editText current when the user picks an item there.
    connect(combo, &QComboBox::textActivated, this, &LumoDBSelector::editTextChanged);
    connect(combo, &QComboBox::editTextChanged, this, &LumoDBSelector::editTextChanged);

    if (flags & EditFlag) {
        editButton = addButton(8, tr("ermöglicht die Bearbeitung des ausgewählten Eintrags"));
        editButton->setCheckable(true);
        connect(editButton, &QPushButton::toggled, this, &LumoDBSelector::toggleEdit);
        // There are no items yet, so editing stays off until the owner calls setEditEnabled(true)
        // on a filled combo.
        setEditEnabled(false);
    }
    if (flags & SaveFlag) {
        saveButton = addButton(24, tr("speichert den ausgewählten Eintrag in der Datenbank"));
        // Without focus on click, the keyboard focus stays where it was, for example in the edit
        // line.
        saveButton->setFocusPolicy(Qt::NoFocus);
        connect(saveButton, &QPushButton::clicked, this, &LumoDBSelector::save);
    }
    if (flags & RemoveFlag) {
        removeButton = addButton(5, tr("löscht den ausgewählten Eintrag aus der Datenbank"));
        removeButton->setFocusPolicy(Qt::NoFocus);
        connect(removeButton, &QPushButton::clicked, this, &LumoDBSelector::remove);
    }
    if (flags & SortFlag) {
        sortButton = addButton(-1, tr("Sortierung auf-/absteigend"));
        // One icon for each check state, which is why addButton() was given -1 and set none.
        QIcon icon;
        icon.addPixmap(getIcon(34).pixmap(32, 32), QIcon::Normal, QIcon::On);
        icon.addPixmap(getIcon(35).pixmap(32, 32), QIcon::Normal, QIcon::Off);
        sortButton->setIcon(icon);
        sortButton->setFocusPolicy(Qt::NoFocus);
        sortButton->setCheckable(true);
        connect(sortButton, &QPushButton::toggled, this, &LumoDBSelector::setReverseOrder);
    }

    if (width < 1) {
        combo->setMinimumWidth(200);
    } else {
        // The buttons have their size before any layout here, as the row was always measured.
        int rest = width;
        if (removeButton)
            rest -= removeButton->width();
        if (saveButton)
            rest -= saveButton->width();
        // At least 50 pixels remain for the combo: a width of 200 with two buttons of 80 each
        // leaves 40, so the combo gets 50.
        combo->setFixedWidth(qMax(50, rest));
    }
}

LumoDBSelector::~LumoDBSelector()
{
    // The combo dies after this part of the selector; nothing of it may reach selected() then.
    combo->disconnect(this);
    list = nullptr;
}

// Buttons appear in the row in the order of these calls, after the combo.
QPushButton* LumoDBSelector::addButton(int icon, const QString& toolTip)
{
    auto* button = new QPushButton(this);
    if (icon >= 0)
        button->setIcon(getIcon(icon));
    button->setToolTip(toolTip);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout()->addWidget(button);
    return button;
}

void LumoDBSelector::setList(QPtrList<LumoDBString*>* entries)
{
    list = entries;
    refresh();
}

bool LumoDBSelector::hasInsertPolicy() const
{
    return combo->insertPolicy() != QComboBox::NoInsert;
}

const LumoDBString* LumoDBSelector::entryAt(int index) const
{
    if (!list || index < 0 || index >= list->size())
        return nullptr;
    // With three entries in reverse order, item 0 stands for list position 2 and item 2 for
    // position 0. refresh() fills the combo by the same formula; the two must stay in step.
    return list->at(reverseOrder ? list->size() - 1 - index : index);
}

int LumoDBSelector::firstEntryIndex() const
{
    return reverseOrder && list && !list->isEmpty() ? list->size() - 1 : 0;
}

void LumoDBSelector::refresh()
{
    // Read before clear(), which empties the current text.
    const QString remembered = combo->currentText();
    // Clearing the combo and adding its first item both change the current index. Unblocked,
    // selected() would report entries from a half-filled combo; selectText() below reports the
    // outcome by a direct call instead.
    const QSignalBlocker blocker(combo);
    combo->clear();
    if (!list)
        return;
    if (hasInsertPolicy()) {
        // The empty entry stands for a new record. The owner rebuilds its list before each
        // refresh; a refresh of an unchanged list must not add a second one.
        const LumoDBString* first = list->isEmpty() ? nullptr : list->at(0);
        if (!first || first->ID != 0 || !first->text.isEmpty())
            list->prepend(new LumoDBString(QString(), 0));
    }
    // Counted after the empty entry may have been prepended, as that goes into the owner's list
    // itself.
    const int n = list->size();
    for (int i = 0; i < n; ++i)
        combo->addItem(list->at(reverseOrder ? n - 1 - i : i)->text);
    selectText(remembered, false);
    if (removeButton)
        removeButton->setEnabled(!list->isEmpty());
}

int LumoDBSelector::currentID() const
{
    const LumoDBString* entry = currentEntry();
    // 0 means either no entry at all or the empty entry of a record not yet stored.
    return entry ? entry->ID : 0;
}

QString LumoDBSelector::currentText() const
{
    return combo->currentText();
}

const LumoDBString* LumoDBSelector::currentEntry() const
{
    return entryAt(combo->currentIndex());
}

QString LumoDBSelector::currentEntryText() const
{
    const LumoDBString* entry = currentEntry();
    return entry ? entry->text : QString();
}

void LumoDBSelector::selectText(const QString& text, bool allowInsert)
{
    // The entries' texts, not the items': an item may show a text typed over the empty entry.
    if (!text.isEmpty() && selectFirst([&](const LumoDBString* entry) { return entry->text == text; }))
        return;
    if (allowInsert && hasInsertPolicy() && list && !list->isEmpty()) {
        // In reverse order the empty entry is the last item, not item 0.
        const int blank = firstEntryIndex();
        combo->setCurrentIndex(blank);
        combo->setItemText(blank, text);
        combo->setEditText(text);
        // Set last, because changing the index above can run selected(), which resets editText to
        // the empty entry's text. setEditText() has no effect on a read-only combo, so the
        // assignment is needed there too. The entry itself stays empty, so save() sees a changed
        // text with ID 0 and asks the owner to insert it.
        editText = text;
        return;
    }
    selected(0);
}

void LumoDBSelector::selectID(int id)
{
    // An unknown ID changes nothing and reports nothing, unlike an unknown text in selectText().
    selectFirst([id](const LumoDBString* entry) { return entry->ID == id; });
}

bool LumoDBSelector::selectFirst(const std::function<bool(const LumoDBString*)>& matches)
{
    for (int i = 0; i < combo->count(); ++i) {
        const LumoDBString* entry = entryAt(i);
        if (entry && matches(entry)) {
            combo->setCurrentIndex(i);
            // setCurrentIndex() emits nothing when the item is already current or the signals are
            // blocked, as in refresh(); the direct call reports the entry in those cases too.
            selected(i);
            return true;
        }
    }
    return false;
}

void LumoDBSelector::setMaxLength(int length)
{
    maxLength = length;
    applyEditLimits();
    // Room for about 80 percent of the longest text, rounded down: 33 characters give 26.
    combo->setMinimumContentsLength(length * 8 / 10);
}

void LumoDBSelector::setMaxUtf8Bytes(int bytes)
{
    maxBytes = bytes;
    applyEditLimits();
}

void LumoDBSelector::applyEditLimits()
{
    // A read-only combo has no edit line. The limits then wait in their members until
    // setEditable() creates one and calls here again.
    QLineEdit* line = combo->lineEdit();
    if (!line)
        return;
    if (maxLength != 0)
        line->setMaxLength(maxLength);
    if (maxBytes > 0) {
        // One validator serves every edit line the combo gets: it belongs to the selector, so it
        // survives the line, and only its limit is updated.
        if (!byteLimit)
            byteLimit = new Utf8ByteLimit(maxBytes, this);
        static_cast<Utf8ByteLimit*>(byteLimit)->bytes = maxBytes;
        line->setValidator(byteLimit);
    }
}

void LumoDBSelector::setEditable(bool on)
{
    combo->setEditable(on);
    applyEditLimits();
}

void LumoDBSelector::setEditEnabled(bool on)
{
    // With an edit button this only allows editing and the user switches it on; without one the
    // combo becomes editable right away. An empty combo is treated as off.
    if (on && combo->count() > 0) {
        if (editButton)
            editButton->setEnabled(true);
        else
            setEditable(true);
        return;
    }
    if (editButton)
        editButton->setEnabled(false);
    setEditable(false);
}

void LumoDBSelector::selected(int index)
{
    const LumoDBString* entry = entryAt(index);
    if (entry) {
        if (removeButton)
            removeButton->setEnabled(entry->ID != 0);
        // Updated before the emit, so that a listener calling back already finds the new entry's
        // text.
        editText = entry->text;
        emit entrySelected(entry);
    } else {
        editText.clear();
        emit entrySelected(nullptr);
    }
}

void LumoDBSelector::editTextChanged(QString newText)
{
    editText = newText;
}

void LumoDBSelector::setReverseOrder(bool revers)
{
    if (sortButton) {
        // Its toggled() would come back here and refresh twice.
        const QSignalBlocker blocker(sortButton);
        sortButton->setChecked(revers);
    }
    // Must be set before refresh(), which fills and selects by it.
    reverseOrder = revers;
    refresh();
}

void LumoDBSelector::toggleEdit()
{
    const bool on = editButton && editButton->isChecked();
    setEditable(on);
    // Editing starts from the entry's own text. Switching it off saves: the edit line is gone by
    // then, but editText still holds what was typed.
    if (on)
        editText = currentEntryText();
    else
        save();
}

void LumoDBSelector::showError(const QString& errText)
{
    LumoPrompt::instance().warn(this, windowTitle(), escapedRichText(errText));
}

void LumoDBSelector::remove()
{
    // Also catches the case of no current entry, whose ID is reported as 0.
    if (currentID() == 0) {
        LumoPrompt::instance().inform(this, windowTitle(), tr("Der Eintrag befindet sich noch nicht in der Datenbank"));
        return;
    }
    const QString question = escapedRichText(baseText(21).arg(currentEntryText()));
    if (LumoPrompt::instance().ask(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    QString errText;
    // The combo is not touched here; the owner changes its list and calls refresh().
    emit removeCurrentEntry(errText);
    if (!errText.isEmpty())
        showError(errText);
}

void LumoDBSelector::save()
{
    QString errText;
    if (editText.isEmpty())
        errText = tr("Ein leerer Eintrag kann nicht gespeichert werden!");
    else if (currentEntry())
        emit checkEntryValid(errText);
    else
        errText = tr("Der Eintrag ist unbekannt!");
    if (!errText.isEmpty()) {
        showError(errText);
        return;
    }

    // The owner's answers below may reload the list: no entry pointer is kept across an emit.
    const QString entryText = currentEntryText();
    QString changeText;
    if (editText != entryText) {
        if (hasInsertPolicy()) {
            // Both texts are escaped because they are placed into markup, which the question below
            // continues.
            changeText = tr("<html>Sie haben den Eintrag<br><b>%1</b> geändert in <b>%2</b>.")
                             .arg(entryText.toHtmlEscaped(), editText.toHtmlEscaped());
        } else {
            // Without an insert policy the owner is asked to update straight away. Whatever it
            // answers becomes the text of the question below, not an error message.
            emit updateCurrentEntry(changeText);
            if (changeText.isEmpty())
                combo->setItemText(combo->currentIndex(), editText);
        }
    } else {
        emit checkEntryChanged(changeText);
    }

    if (!changeText.isEmpty()) {
        // A record not yet stored can only be inserted, so the user is not asked.
        if (currentID() == 0) {
            emit insertCurrentEntry(errText);
        } else {
            QStringList choices { tr("überschreiben") };
            if (hasInsertPolicy())
                choices << tr("neu anlegen");
            choices << baseText(4);
            // Cancel is the last choice, so its index varies: 2 with an insert policy, 1 without.
            // That is why choice 1 is checked against cancel before it inserts a new record.
            const int cancel = choices.size() - 1;
            const int choice = LumoPrompt::instance().choose(this, windowTitle(),
                changeText + QStringLiteral("<br><br>") + tr("Was wollen Sie tun?"), choices, cancel);
            if (choice == 0) {
                // Copied because a refresh() by the owner during the emit sets editText anew
                // through selected().
                const QString text = editText;
                emit updateCurrentEntry(errText);
                if (errText.isEmpty())
                    combo->setItemText(combo->currentIndex(), text);
            } else if (choice == 1 && choice != cancel) {
                emit insertCurrentEntry(errText);
            }
        }
    }
    if (!errText.isEmpty())
        showError(errText);
}
