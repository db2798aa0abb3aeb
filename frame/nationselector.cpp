/*
 * Fills a combo box from one fixed table of codes, so that a table position can be used directly
 * as a combo index. Both constructors end in init, which adds the items, restricts typing if there
 * is a line edit, and selects the starting code. selectNation is a free function and also serves
 * plain combo boxes filled from the same table.
 */
#include "nationselector.h"

#include "validator.h"

#include <QCompleter>
#include <QLineEdit>

NationSelector::NationSelector(QWidget* parent, const char* nation)
    : NationSelector(true, parent, nation)
{ }

NationSelector::NationSelector(bool editable, QWidget* parent, const char* nation)
    : QComboBox(parent)
{
    // Must come before init: the line edit that init restricts exists only in an editable combo
    // box.
    setEditable(editable);
    init(nation);
}

const QStringList& NationSelector::nations()
{
    // The empty code has to stay first, because selectNation takes only positions above 0 as found
    // and uses item 0 for everything else.
    static const QStringList table = { QString(), QStringLiteral("ARM"), QStringLiteral("AUS"), QStringLiteral("AUT"),
        QStringLiteral("BEL"), QStringLiteral("BRA"), QStringLiteral("CAN"), QStringLiteral("CRO"),
        QStringLiteral("CZE"), QStringLiteral("DEN"), QStringLiteral("ESP"), QStringLiteral("FRA"),
        QStringLiteral("GBR"), QStringLiteral("GER"), QStringLiteral("GRE"), QStringLiteral("HKG"),
        QStringLiteral("HUN"), QStringLiteral("IRL"), QStringLiteral("ITA"), QStringLiteral("JPN"),
        QStringLiteral("LIE"), QStringLiteral("LUX"), QStringLiteral("MAC"), QStringLiteral("MAS"),
        QStringLiteral("NED"), QStringLiteral("NOR"), QStringLiteral("PER"), QStringLiteral("POL"),
        QStringLiteral("POR"), QStringLiteral("ROU"), QStringLiteral("SIN"), QStringLiteral("SUI"),
        QStringLiteral("SVK"), QStringLiteral("TUR"), QStringLiteral("UKR"), QStringLiteral("USA") };
    return table;
}

void NationSelector::init(const char* nation)
{
    items = nations();
    addItems(items);
    // Typed codes are only chosen, never added: the index must stay the table position.
    setInsertPolicy(QComboBox::NoInsert);
    if (QLineEdit* line = lineEdit()) {
        line->setMaxLength(3);
        validator = new Validator(QRegExp(QStringLiteral("[A-Z]{3}"), Qt::CaseSensitive), line);
        line->setValidator(validator);
        auto* completer = new QCompleter(items, this);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        setCompleter(completer);
    }
    setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhPreferUppercase);
    selectNation(this, nation);
}

void selectNation(QComboBox* combo, const char* code)
{
    if (!combo || !code)
        return;
    const QString text = QString::fromLatin1(code);
    const QStringList& table = NationSelector::nations();
    const int position = table.indexOf(text);
    // "GER" is at position 13 and selects item 13. An unlisted "XYZ" gives -1 and an empty code
    // gives 0, so both go on to item 0. The count check covers a combo box with fewer items than
    // the table.
    if (position > 0 && position < combo->count()) {
        combo->setCurrentIndex(position);
        if (combo->isEditable())
            combo->setEditText(combo->itemText(position));
        return;
    }
    // Position 0 also clears a code an earlier call put there.
    combo->setItemText(0, text);
    combo->setCurrentIndex(0);
    if (combo->isEditable())
        combo->setEditText(text);
}
