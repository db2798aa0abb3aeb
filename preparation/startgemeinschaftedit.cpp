/*
 * Offers one check box per team discipline and writes each click straight to the stored setting,
 * without a save step. The discipline's art number serves as the button ID in the group, so the
 * group's click signal tells buttonPressed which setting to flip.
 */
#include "startgemeinschaftedit.h"

#include "core/lumohelpers.h"
#include "core/lumoprops.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QHBoxLayout* centred(QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(widget);
    row->addStretch();
    return row;
}

} // namespace

StartgemeinschaftEdit::StartgemeinschaftEdit(QWidget* parent, ReglementDB* reglement)
    : QWidget(parent)
    , group(new QButtonGroup(this))
{
    // An unopened rule book answers with the built-in list.
    ReglementDB builtin;
    // The entries are copied by value, since the built-in rule book is a local object and is gone
    // when the constructor returns.
    for (const Disziplin_t* d : qAsConst((reglement ? reglement : &builtin)->getDisziplinen()))
        disziplinen.append(*d);

    // A button group is exclusive by default, which would let just one discipline be ticked at a
    // time.
    group->setExclusive(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(centred(new QLabel(tr("<br>Geben Sie hier die Disziplinen ein, in denen "
                                            "Startgemeinschaften<br>d.h. <b>Sportler aus mehreren Vereinen</b> "
                                            "zugelassen sind.<br><br>Beachten Sie hierbei bitte die <b>nationalen "
                                            "Regelungen<b>.<br>"),
        this)));

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(0, 10);
    grid->setColumnStretch(2, 10);
    int row = 0;
    for (const Disziplin_t& d : qAsConst(disziplinen)) {
        if (d.art == 1)
            continue;
        auto* box = new QCheckBox(fromUtf8OrLatin1(d.name, int(qstrnlen(d.name, sizeof d.name))), this);
        // The box starts with the stored value, so that a click flips box and setting alike.
        box->setChecked(getStartgemeinschaft(d.art));
        // row advances only for boxes really placed, so the skipped discipline leaves no gap.
        grid->addWidget(box, row++, 1);
        group->addButton(box, d.art);
    }
    layout->addLayout(grid);
    connect(group, &QButtonGroup::idClicked, this, &StartgemeinschaftEdit::buttonPressed);

    layout->addSpacing(30);
    layout->addLayout(centred(new QLabel(
        tr("<b>Hinweise zu nationalen Regelungen:</b><p>Derzeit sind keine nationalen Einschränkungen bekannt."),
        this)));
    layout->addStretch(10);
}

void StartgemeinschaftEdit::buttonPressed(int diszi)
{
    setStartgemeinschaft(diszi, !getStartgemeinschaft(diszi));
}
