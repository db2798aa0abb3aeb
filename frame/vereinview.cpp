/*
 * Shows one club record in a group box and writes input straight back into it. In edit mode each
 * text field has a slot that stores its text in the record. In select mode the combo box reports
 * an ID, vereinSelected(int) loads that club into the record, and updateAll() shows it. The record
 * is shared with the caller, who learns of a new choice through the vereinSelected() and
 * singleVerein() signals.
 */
#include "vereinview.h"

#include "lumolineedit.h"
#include "nationselector.h"
#include "recordinput.h"
#include "vereinselector.h"

#include "core/addressdb.h"
#include "core/lumohelpers.h"
#include "core/lumoprops.h"
#include "scoring/wertungsbogen.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <cstring>

VereinView::VereinView(QWidget* parent, QObject* db, Verein_t* record, bool selectMode)
    : QGroupBox(parent)
    , database(db)
    , verein(record)
{
    setTitle(Wertungsbogen::caption(11));
    auto* form = new QFormLayout(this);
    if (selectMode) {
        vereinSelector = new VereinSelector(this, database);
        vereinSelector->setObjectName(QStringLiteral("verein"));
        connect(vereinSelector, SIGNAL(vereinSelected(int)), this, SLOT(vereinSelected(int)));
        form->addRow(Wertungsbogen::caption(11), vereinSelector);
        // This already reports a club while the line fields and the check box are still null,
        // which is why updateAll() and slotSingleVerein() test their pointers. The updateAll() at
        // the end of the constructor then shows the loaded record.
        vereinSelector->selectID(getDefaultClub());
    } else {
        nameEdit = new QLineEdit(this);
        nameEdit->setObjectName(QStringLiteral("name"));
        nameEdit->setMaxLength(31);
        nameEdit->setInputMethodHints(Qt::ImhNoPredictiveText);
        connect(nameEdit, &QLineEdit::textChanged, this, &VereinView::slotVereinInput);
        form->addRow(Wertungsbogen::caption(11), nameEdit);
        nationSelector = new NationSelector(this, nullptr);
        nationSelector->setObjectName(QStringLiteral("nation"));
        connect(nationSelector, &QComboBox::editTextChanged, this, &VereinView::slotNationInput);
        form->addRow(AddressDB::labelText(17), nationSelector);
    }
    // Makes the two fields that exist in both modes; in select mode they get the read-only look,
    // as their content then comes from the chosen club.
    auto lineField = [this, selectMode](const char* name, int limit) {
        auto* edit = new LumoLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(limit);
        edit->setInputMethodHints(Qt::ImhNoPredictiveText);
        edit->setReadOnlyLook(selectMode);
        return edit;
    };
    verbandEdit = lineField("verband", 31);
    connect(verbandEdit, &QLineEdit::textChanged, this, &VereinView::slotVerbandInput);
    form->addRow(Wertungsbogen::caption(10), verbandEdit);
    nummerEdit = lineField("nummer", 15);
    connect(nummerEdit, &QLineEdit::textChanged, this, &VereinView::slotNummerInput);
    form->addRow(tr("Nummer:"), nummerEdit);
    if (selectMode) {
        singleBox = new QCheckBox(this);
        singleBox->setObjectName(QStringLiteral("single"));
        singleBox->setChecked(false);
        connect(singleBox, &QCheckBox::toggled, this, &VereinView::slotSingleVerein);
        form->addRow(tr("nur dieser Verein"), singleBox);
    }
    updateAll();
}

void VereinView::updateAll()
{
    // Showing is not editing: nothing shown flows back into the record.
    const QSignalBlocker b1(nameEdit), b2(nationSelector), b3(verbandEdit), b4(nummerEdit);
    if (nationSelector) {
        // A nation that fills its field has no terminating zero; the extra zeroed byte makes the
        // copy a proper C string.
        char nation[sizeof(verein->Nation) + 1] = {};
        std::memcpy(nation, verein->Nation, sizeof(verein->Nation));
        selectNation(nationSelector, nation);
    }
    if (nameEdit)
        nameEdit->setText(fromUtf8OrLatin1(verein->Name, int(sizeof(verein->Name))));
    if (verbandEdit)
        verbandEdit->setText(fromUtf8OrLatin1(verein->Verband, int(sizeof(verein->Verband))));
    if (nummerEdit)
        nummerEdit->setText(fromUtf8OrLatin1(verein->Nummer, int(sizeof(verein->Nummer))));
}

void VereinView::emitFocused()
{
    emit focused();
}

void VereinView::mouseReleaseEvent(QMouseEvent* event)
{
    emit focused();
    QGroupBox::mouseReleaseEvent(event);
}

void VereinView::slotNationInput(QString input)
{
    // simplified() trims the ends and joins inner runs of blanks, so "  SV   Nord " is stored as
    // "SV Nord" while the field keeps the text as typed.
    storeInput(verein->Nation, input.simplified());
}

void VereinView::slotVereinInput(QString input)
{
    storeInput(verein->Name, input.simplified());
}

void VereinView::slotVerbandInput(QString input)
{
    storeInput(verein->Verband, input.simplified());
}

void VereinView::slotNummerInput(QString input)
{
    storeInput(verein->Nummer, input.simplified());
}

void VereinView::vereinSelected(int ID)
{
    auto* addressDB = qobject_cast<AddressDB*>(database);
    // With no club, no address database or a failed read the record is emptied, so the fields go
    // blank instead of showing the club chosen before.
    if (ID <= 0 || !addressDB || !addressDB->getVereinByID(verein, ID))
        *verein = Verein_t();
    updateAll();
    emit vereinSelected();
    slotSingleVerein();
}

void VereinView::slotSingleVerein()
{
    if (!singleBox)
        return;
    // 0 stands for no restriction. With the box ticked, choosing club 5 emits 5 and unticking
    // emits 0; changing clubs while it is unticked emits nothing, because the ID stays 0.
    const int ID = singleBox->isChecked() ? verein->ID : 0;
    if (ID == singleID)
        return;
    singleID = ID;
    qDebug("slotSingleVerein: %d", ID);
    emit singleVerein(ID);
}
