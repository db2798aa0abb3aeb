/*
 * Shows seven text fields of a club record in a titled grid and copies each input into the record
 * as it is typed. The record is shared with the caller and there is no separate apply step:
 * textChanged leads to the slot of the field, which stores the text. updateAll goes the other way,
 * from record to fields, with the signals blocked. A click on the group or the focus of one of the
 * two nested fields is reported through focused.
 */
#include "ansprechpartnerview.h"

#include "lumolineedit.h"
#include "recordinput.h"

#include "core/addressdb.h"
#include "core/lumohelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace {

QLabel* rightLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

AnsprechpartnerView::AnsprechpartnerView(QWidget* parent, Verein_t* record, bool readOnly)
    : QGroupBox(parent)
    , verein(record)
{
    // The title and the labels come from the address database's label table by number and are read
    // once here, so a language change does not reach an existing view.
    setTitle(AddressDB::labelText(0));
    setFocusPolicy(Qt::ClickFocus);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(2);

    // Creates each field the same way, so the read-only look applies to the whole view. QLineEdit
    // counts the limit in characters, not in the bytes of the record's arrays.
    auto field = [readOnly](QWidget* owner, const char* name, int limit) {
        auto* edit = new LumoLineEdit(owner);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(limit);
        edit->setInputMethodHints(Qt::ImhNoPredictiveText);
        edit->setReadOnlyLook(readOnly);
        return edit;
    };

    fachwartEdit = field(this, "fachwart", 31);
    grid->addWidget(rightLabel(AddressDB::labelText(1), this), 0, 0);
    grid->addWidget(fachwartEdit, 0, 1);
    strEdit = field(this, "str", 31);
    grid->addWidget(rightLabel(AddressDB::labelText(2), this), 1, 0);
    grid->addWidget(strEdit, 1, 1);

    auto* plzBox = new QWidget(this);
    // The fixed width holds the label and a sample postal code with a fifth to spare on each:
    // widths of 30 and 70 pixels give 36 + 84 = 120. It follows the font at construction.
    const QFontMetrics metrics(font());
    plzBox->setFixedWidth(int(1.2 * metrics.horizontalAdvance(AddressDB::labelText(3)))
        + int(1.2 * metrics.horizontalAdvance(QStringLiteral("D-888888"))));
    auto* plzLayout = new QHBoxLayout(plzBox);
    plzLayout->setContentsMargins(0, 0, 0, 0);
    plzEdit = field(plzBox, "plz", 9);
    plzLayout->addWidget(rightLabel(AddressDB::labelText(3), plzBox));
    plzLayout->addWidget(plzEdit, 1);
    grid->addWidget(plzBox, 2, 0);
    auto* ortBox = new QWidget(this);
    auto* ortLayout = new QHBoxLayout(ortBox);
    ortLayout->setContentsMargins(0, 0, 0, 0);
    ortEdit = field(ortBox, "ort", 31);
    ortLayout->addWidget(new QLabel(AddressDB::labelText(4), ortBox));
    ortLayout->addWidget(ortEdit, 1);
    grid->addWidget(ortBox, 2, 1);
    // These two lie one box deeper than the others: their clicks are passed on by hand.
    connect(plzEdit, &LumoLineEdit::focused, this, &AnsprechpartnerView::emitFocused);
    connect(ortEdit, &LumoLineEdit::focused, this, &AnsprechpartnerView::emitFocused);

    telEdit = field(this, "tel", 31);
    grid->addWidget(rightLabel(AddressDB::labelText(5), this), 3, 0);
    grid->addWidget(telEdit, 3, 1);
    faxEdit = field(this, "fax", 31);
    grid->addWidget(rightLabel(AddressDB::labelText(6), this), 4, 0);
    grid->addWidget(faxEdit, 4, 1);
    emailEdit = field(this, "email", 63);
    grid->addWidget(rightLabel(AddressDB::labelText(7), this), 5, 0);
    grid->addWidget(emailEdit, 5, 1);

    // textChanged also fires for texts set by the program, not just for typing, which is why
    // updateAll has to block the fields.
    connect(fachwartEdit, &QLineEdit::textChanged, this, &AnsprechpartnerView::slotFachwartInput);
    connect(plzEdit, &QLineEdit::textChanged, this, &AnsprechpartnerView::slotPLZInput);
    connect(ortEdit, &QLineEdit::textChanged, this, &AnsprechpartnerView::slotOrtInput);
    connect(strEdit, &QLineEdit::textChanged, this, &AnsprechpartnerView::slotStrInput);
    connect(telEdit, &QLineEdit::textChanged, this, &AnsprechpartnerView::slotTelInput);
    connect(emailEdit, &QLineEdit::textChanged, this, &AnsprechpartnerView::slotEmailInput);
    connect(faxEdit, &QLineEdit::textChanged, this, &AnsprechpartnerView::slotFaxInput);
    // Runs last, since it reads the record into fields that must all exist by then.
    updateAll();
}

void AnsprechpartnerView::updateAll()
{
    // Showing is not editing: nothing shown flows back into the record.
    const QSignalBlocker b1(fachwartEdit), b2(plzEdit), b3(ortEdit), b4(strEdit), b5(telEdit), b6(emailEdit),
        b7(faxEdit);
    // The size of each array goes along as the limit for reading it.
    fachwartEdit->setText(fromUtf8OrLatin1(verein->Fachwart, int(sizeof(verein->Fachwart))));
    plzEdit->setText(fromUtf8OrLatin1(verein->PLZ, int(sizeof(verein->PLZ))));
    ortEdit->setText(fromUtf8OrLatin1(verein->Ort, int(sizeof(verein->Ort))));
    strEdit->setText(fromUtf8OrLatin1(verein->Str, int(sizeof(verein->Str))));
    telEdit->setText(fromUtf8OrLatin1(verein->Tel, int(sizeof(verein->Tel))));
    emailEdit->setText(fromUtf8OrLatin1(verein->Email, int(sizeof(verein->Email))));
    faxEdit->setText(fromUtf8OrLatin1(verein->Fax, int(sizeof(verein->Fax))));
}

// Turns the focus signal of a nested field into the view's own, so a listener sees no difference
// to a click on the group.
void AnsprechpartnerView::emitFocused()
{
    emit focused();
}

void AnsprechpartnerView::mouseReleaseEvent(QMouseEvent* event)
{
    // Listeners hear of the click before the group box handles the event.
    emit focused();
    QGroupBox::mouseReleaseEvent(event);
}

void AnsprechpartnerView::slotFachwartInput(QString input)
{
    // Spaces at the ends are dropped and runs inside are reduced to one, so "  a   b " is stored
    // as "a b". The field keeps the typed text until updateAll; the other slots store their input
    // as it comes.
    storeInput(verein->Fachwart, input.simplified());
}

void AnsprechpartnerView::slotPLZInput(QString input)
{
    storeInput(verein->PLZ, input);
}

void AnsprechpartnerView::slotOrtInput(QString input)
{
    storeInput(verein->Ort, input);
}

void AnsprechpartnerView::slotStrInput(QString input)
{
    storeInput(verein->Str, input);
}

void AnsprechpartnerView::slotTelInput(QString input)
{
    storeInput(verein->Tel, input);
}

void AnsprechpartnerView::slotEmailInput(QString input)
{
    storeInput(verein->Email, input);
}

void AnsprechpartnerView::slotFaxInput(QString input)
{
    storeInput(verein->Fax, input);
}
