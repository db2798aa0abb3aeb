/*
 * Builds a settings page with two pairs of radio buttons, one for the name format and one for the
 * decimal separator. The menu text ids double as button ids, so one number labels a button,
 * arrives in the click slot and finds the button to check. A click runs through idClicked to a
 * slot that writes the setting at once; updateButtons goes the other way, from the stored settings
 * to the buttons.
 */
#include "zozozoptionenallgemein.h"

#include "core/lumoprops.h"
#include "frame/applicationwindow.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A titled group of radio buttons, one above the other, with the menu text ids as button ids.
QGroupBox* choiceBox(QWidget* parent, int titleId, std::initializer_list<int> ids, QButtonGroup* group)
{
    auto* box = new QGroupBox(ApplicationWindow::menuText(titleId) + QLatin1Char(':'), parent);
    auto* column = new QVBoxLayout(box);
    for (int id : ids) {
        auto* button = new QRadioButton(ApplicationWindow::menuText(id), box);
        // The explicit id is needed: without it the group would hand out negative ids of its own,
        // and button(141) in updateButtons would find nothing.
        group->addButton(button, id);
        column->addWidget(button);
    }
    return box;
}

} // namespace

ZozozOptionenAllgemein::ZozozOptionenAllgemein(QWidget* parent, VararazavIzidaDB* database)
    : QWidget(parent)
    , db(database)
    , nameFormat(new QButtonGroup(this))
    , dezimalTrenner(new QButtonGroup(this))
{
    nameFormat->setExclusive(true);
    dezimalTrenner->setExclusive(true);

    auto* layout = new QVBoxLayout(this);
    layout->addSpacing(50);
    auto* row = new QHBoxLayout;
    row->addSpacing(20);
    row->addStretch(10);
    row->addWidget(choiceBox(this, 140, { 141, 142 }, nameFormat));
    row->addStretch(10);
    row->addWidget(choiceBox(this, 145, { 146, 147 }, dezimalTrenner));
    row->addStretch(10);
    row->addSpacing(20);
    layout->addLayout(row);
    // idClicked follows user clicks but not setChecked, so updateButtons can set the buttons
    // without writing anything back.
    connect(nameFormat, &QButtonGroup::idClicked, this, &ZozozOptionenAllgemein::nameFormatSelected);
    connect(dezimalTrenner, &QButtonGroup::idClicked, this, &ZozozOptionenAllgemein::dezimalTrennerSelected);

    layout->addSpacing(20);
    // The hints wrap: at their full length they would make the options wider than the work area of
    // a 1024 pixel screen.
    auto hint = [this](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        return label;
    };
    layout->addWidget(hint(tr("<b>Hinweis:</b><br>Im <b>Urkundenexport</b> werden die Namen <b>immer</b> als "
                              "<b>'Vorname Nachname'</b> bereitgestellt,<br>unabhängig vom hier eingestellten "
                              "Format!")));
    layout->addSpacing(20);
    layout->addWidget(hint(tr("<b>Hinweis:</b><br>Das gewählte <b>Dezimaltrennzeichen gilt nur für die "
                              "Ausgabe</b> (Starterliste, Wertungsblatt etc.). <br> Beim Einlesen/Import werden "
                              "immer beide Trennzeichen unterstützt.")));
    layout->addStretch(10);
    updateButtons();
}

void ZozozOptionenAllgemein::updateButtons()
{
    nameFormat->button(getNameFormat() ? 142 : 141)->setChecked(true);
    // Whatever is stored other than '.' shows as button 146, so one of the two is checked in every
    // case.
    dezimalTrenner->button(getDezimalSeparator() == '.' ? 147 : 146)->setChecked(true);
}

void ZozozOptionenAllgemein::nameFormatSelected(int id)
{
    // 142 stores 1 and 141 stores 0; updateButtons reads the same mapping back, so change both
    // together.
    setNameFormat(id == 142 ? 1 : 0);
}

void ZozozOptionenAllgemein::dezimalTrennerSelected(int id)
{
    setDezimalSeparator(id == 147 ? '.' : ',');
}
