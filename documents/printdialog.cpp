/*
 * Lets the user pick one of several document creators and send its document to an output.
 * addCreator gives each creator a radio button whose id is its index in creators. auswahlChanged
 * uses that id to enable the creator's options and the output buttons it supports, and the output
 * slots use it through chosen to call the creator.
 */
#include "printdialog.h"

#include "lumodoccreator.h"

#include "frame/basetext.h"
#include "frame/geticon.h"
#include "frame/tolkatitle.h"

#include <QButtonGroup>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

PrintDialog::PrintDialog(QWidget* parent, int wettkampfIdArg)
    : QDialog(parent)
    , wettkampfId(wettkampfIdArg)
{
    setWindowTitle(QStringLiteral("Tolka PrintDialog - Qt"));
    setWindowIcon(getIcon(84));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new TolkaTitle(baseText(13), this));

    choiceBox = new QGroupBox(tr("Auswahl"), this);
    grid = new QGridLayout(choiceBox);
    layout->addWidget(choiceBox);

    auto* outputBox = new QGroupBox(tr("Ausgabe"), this);
    auto* outputs = new QHBoxLayout(outputBox);
    outputs->addStretch();
    printButton = outputButton(outputs, 25, baseText(13));
    previewButton = outputButton(outputs, 26, baseText(15));
    pdfButton = outputButton(outputs, 50, tr("PDF"));
    officeButton = outputButton(outputs, 47, tr("Office"));
    excelButton = outputButton(outputs, 48, tr("Excel"));
    layout->addWidget(outputBox);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(10);
    auto* closeButton = new QPushButton(getIcon(20), baseText(2), this);
    bottom->addWidget(closeButton);
    layout->addLayout(bottom);

    // Created without a parent, so the destructor has to delete it.
    choice = new QButtonGroup;
    choice->setExclusive(true);
    connect(choice, &QButtonGroup::idClicked, this, &PrintDialog::auswahlChanged);
    connect(printButton, &QPushButton::clicked, this, &PrintDialog::printAll);
    connect(previewButton, &QPushButton::clicked, this, &PrintDialog::previewAll);
    connect(pdfButton, &QPushButton::clicked, this, &PrintDialog::Pdf);
    connect(officeButton, &QPushButton::clicked, this, &PrintDialog::Html);
    connect(excelButton, &QPushButton::clicked, this, &PrintDialog::Xls);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

PrintDialog::~PrintDialog()
{
    delete choice;
}

// The stretch after each button, with the one put in before the first, spreads the row evenly. The
// row must already sit on a widget, which becomes the button's parent.
QPushButton* PrintDialog::outputButton(QHBoxLayout* row, int icon, const QString& text)
{
    auto* button = new QPushButton(getIcon(icon), text, row->parentWidget());
    row->addWidget(button);
    row->addStretch();
    return button;
}

// The creators are kept as plain pointers, so each has to live as long as the dialog uses it.
void PrintDialog::addCreator(LumoDocCreator* creator)
{
    const int id = creators.size();
    auto* radio = new QRadioButton(creator->title(), choiceBox);
    choice->addButton(radio, id);
    // An empty QGridLayout already counts one row, so the first creator lands in row 1 and the
    // second in row 2.
    const int row = grid->rowCount();
    grid->addWidget(radio, row, 0, Qt::AlignVCenter);
    QWidget* options = creator->optionsWidget(choiceBox);
    if (options) {
        grid->addWidget(options, row, 1, Qt::AlignVCenter);
        options->setEnabled(false);
    }
    creators.append(creator);
    creator->setWettkampf(wettkampfId);
    connect(creator, &LumoDocCreator::supportedOutputChanged, this, &PrintDialog::supportedOutputChanged);
    // setChecked does not emit idClicked, so the first choice is applied by hand.
    if (id == 0) {
        radio->setChecked(true);
        auswahlChanged(0);
    }
}

// The id is also kept for creators added later, which get it in addCreator.
void PrintDialog::setWettkampf(int id)
{
    wettkampfId = id;
    for (LumoDocCreator* creator : qAsConst(creators))
        creator->setWettkampf(id);
}

// optionsWidget is asked again here, so a creator has to return the same widget each time, or the
// one in the grid would not be switched. An id outside the list, such as -1 with nothing checked,
// disables all options and leaves just print and preview enabled.
void PrintDialog::auswahlChanged(int id)
{
    for (int i = 0; i < creators.size(); ++i) {
        QWidget* options = creators.at(i)->optionsWidget(choiceBox);
        if (options)
            options->setEnabled(i == id);
    }
    int outputs = LumoDocCreator::OutputPrint | LumoDocCreator::OutputPreview;
    if (id >= 0 && id < creators.size())
        outputs = creators.at(id)->supportedOutputs();
    printButton->setEnabled(outputs & LumoDocCreator::OutputPrint);
    previewButton->setEnabled(outputs & LumoDocCreator::OutputPreview);
    pdfButton->setEnabled(outputs & LumoDocCreator::OutputPdf);
    excelButton->setEnabled(outputs & LumoDocCreator::OutputExcel);
    officeButton->setEnabled(outputs & LumoDocCreator::OutputOffice);
}

// A creator that is not chosen can send this too; reading the checked id again keeps the buttons
// on the chosen one.
void PrintDialog::supportedOutputChanged()
{
    qDebug("supportedOutputChanged()");
    auswahlChanged(choice->checkedId());
}

LumoDocCreator* PrintDialog::chosen() const
{
    const int id = choice->checkedId();
    return id >= 0 && id < creators.size() ? creators.at(id) : nullptr;
}

void PrintDialog::printAll()
{
    if (LumoDocCreator* creator = chosen())
        creator->print();
}

void PrintDialog::previewAll()
{
    if (LumoDocCreator* creator = chosen())
        creator->preview();
}

void PrintDialog::Pdf()
{
    if (LumoDocCreator* creator = chosen())
        creator->pdf();
}

// The Office button leads here, and the creator's word output is what runs.
void PrintDialog::Html()
{
    if (LumoDocCreator* creator = chosen())
        creator->word();
}

void PrintDialog::Xls()
{
    if (LumoDocCreator* creator = chosen())
        creator->excel();
}
