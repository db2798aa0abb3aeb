/*
 * Searches the rule book and lists the matching exercises, in a window of its own or as a frame
 * inside another form. Each constructor creates only the fields its form has and leaves the others
 * null; suchen() checks for that and treats a null field as no restriction. Return in a text or
 * number field, the button and a change of discipline all lead to suchen(), which fills a filter,
 * queries the ReglementDB, drops exercises the sheet already holds and passes the rest to the
 * result list. In the window, selecting a result goes on through erleuterung() to the browser.
 * Both constructors end with a first search.
 */
#include "reglementviewer.h"

#include "disziplinartselector.h"
#include "geticon.h"
#include "lumotoucharea.h"
#include "punktevalidator.h"
#include "reglementbrowser.h"
#include "uebungviewer.h"

#include "core/reglementdb.h"
#include "scoring/wertungsbogen.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <cstring>

namespace {

// The leading number of an exercise code ("1025a" -> 1025), over at most its 8 bytes.
int numberPart(const char* code)
{
    // The bound of 8 matters for a code that fills all its bytes and so has no terminating zero.
    // Without a leading digit the result is 0, which suchen() takes as "no exercise"; eight digits
    // still fit an int.
    int n = 0;
    for (int i = 0; i < 8 && code[i] >= '0' && code[i] <= '9'; ++i)
        n = n * 10 + (code[i] - '0');
    return n;
}

} // namespace

// Qt::Window makes this a top-level window even with a parent, which still owns it. The points
// fields, both check boxes and the sheet stay null, so suchen() neither limits the points nor
// drops anything. Without a rule book the form is built all the same, but suchen() returns at
// once.
ReglementViewer::ReglementViewer(QWidget* parent, ReglementDB* reglement)
    : QFrame(parent, Qt::Window)
    , reglement(reglement)
{
    auto* area = new LumoTouchArea(this);
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(5, 0, 5, 0);

    setWindowTitle(tr("%1 (Reglement - Suche)").arg(QStringLiteral("Ruvo2008-Qt")));
    if (parent && !parent->windowIcon().isNull())
        setWindowIcon(parent->windowIcon());
    else
        setWindowIcon(getIcon(85));

    disziSelector = new DisziplinArtSelector(inner, reglement ? &reglement->getDisziplinen() : nullptr, 1, false);
    connect(disziSelector, &DisziplinArtSelector::signalDisziChanged, this, &ReglementViewer::suchen);
    layout->addWidget(disziSelector);

    auto* grid = new QGridLayout;
    grid->setSpacing(5);
    layout->addLayout(grid);
    auto* button = searchButton(inner);
    nrEdit = new QLineEdit(inner);
    nrEdit->setMaxLength(6);
    nrEdit->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
    // The button has to exist before the fields, because its fixed width sets theirs: 100 for the
    // number and 200 for the text.
    nrEdit->setFixedWidth(button->width());
    connect(nrEdit, &QLineEdit::returnPressed, this, &ReglementViewer::suchen);
    textEdit = textField(inner);
    textEdit->setFixedWidth(2 * button->width());
    grid->addWidget(new QLabel(Wertungsbogen::caption(18).remove(QLatin1Char('\n')), inner), 0, 0, Qt::AlignRight);
    grid->addWidget(nrEdit, 0, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(Wertungsbogen::caption(19), inner), 1, 0, Qt::AlignRight);
    grid->addWidget(textEdit, 1, 1, Qt::AlignLeft);
    grid->addWidget(button, 0, 4);
    // The empty column 3 takes all spare width and so pushes the button in column 4 to the right
    // edge.
    grid->setColumnStretch(3, 1);

    auto* splitter = new QSplitter(Qt::Vertical, inner);
    layout->addWidget(splitter, 1);
    uebungList = new UebungViewer(splitter, true);
    connect(uebungList, &UebungViewer::uebungSelected, this, &ReglementViewer::erleuterung);
    browser = new ReglementBrowser(splitter);
    browser->setToolTip(tr("Hier wird die Erklärung der ausgewählten Übung angezeigt"));
    browser->show();
    splitter->addWidget(uebungList);
    splitter->addWidget(browser);

    area->setWidget(inner);
    // Must follow the creation of uebungList, which suchen() uses without a null check. Called
    // from a constructor, the virtual suchen() runs this class's version, while the connections
    // above reach an override later on.
    suchen();
    setMinimumWidth(640);
}

// The selector is borrowed: it gets no place in this layout and is only read and listened to. A
// null sheet leaves the rule book null as well, and the list then stays unfilled.
ReglementViewer::ReglementViewer(QWidget* parent, Wertungsbogen* sheet, DisziplinArtSelector* diszi)
    : QFrame(parent)
    , disziSelector(diszi)
    , reglement(sheet ? sheet->reglement : nullptr)
    , sheet(sheet)
{
    setFrameStyle(QFrame::Box);
    setLineWidth(2);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);

    auto* textRow = new QHBoxLayout;
    layout->addLayout(textRow);
    textRow->addWidget(new QLabel(Wertungsbogen::caption(19), this));
    textEdit = textField(this);
    textRow->addWidget(textEdit);

    uebungList = new UebungViewer(this, true);
    // A few exercises stay in sight however little height the editor leaves.
    uebungList->setMinimumHeight(8 * fontMetrics().lineSpacing());
    layout->addWidget(uebungList, 1);

    auto* pointsRow = new QHBoxLayout;
    layout->addLayout(pointsRow);
    const QSize pointsSize(
        2 * fontMetrics().horizontalAdvance(QStringLiteral("0,0 ")), QLineEdit().sizeHint().height());
    // The loop runs over the addresses of the two members, so each new field is stored in the
    // member itself and both get the same setup.
    for (QLineEdit** field : { &minPoints, &maxPoints }) {
        *field = new QLineEdit(this);
        (*field)->setMaxLength(4);
        (*field)->setValidator(punkteValidator(2));
        (*field)->setInputMethodHints(Qt::ImhPreferNumbers);
        (*field)->setFixedSize(pointsSize);
    }
    pointsRow->addWidget(minPoints);
    pointsRow->addWidget(new QLabel(tr("< Punkte <"), this));
    pointsRow->addWidget(maxPoints);
    pointsRow->addStretch();

    notInSheet = new QCheckBox(tr("Übung nicht im Wertungsbogen"), this);
    groupNotInSheet = new QCheckBox(tr("Übungsgruppe nicht im Wertungsbogen"), this);
    layout->addWidget(notInSheet);
    layout->addWidget(groupNotInSheet);
    layout->addWidget(searchButton(this), 0, Qt::AlignLeft);

    // The list follows the discipline the editor chooses.
    if (disziSelector)
        connect(disziSelector, &DisziplinArtSelector::signalDisziChanged, this, &ReglementViewer::suchen);
    suchen();
}

QWidget* ReglementViewer::searchButton(QWidget* parent)
{
    // A new child widget's size (100 x 30) is the size it keeps.
    auto* button = new QPushButton(getIcon(7), tr("Suchen"), parent);
    button->setDefault(true);
    button->setFixedSize(button->size());
    connect(button, &QPushButton::clicked, this, &ReglementViewer::suchen);
    return button;
}

QLineEdit* ReglementViewer::textField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    // 32 characters need at most 96 bytes in UTF-8, which fits the 128 bytes suchen() allows for
    // the text.
    field->setMaxLength(32);
    field->setInputMethodHints(Qt::ImhNoPredictiveText);
    connect(field, &QLineEdit::returnPressed, this, &ReglementViewer::suchen);
    return field;
}

void ReglementViewer::suchen()
{
    if (!reglement)
        return;
    UebungFilter_t filter;
    // Zero stands for "not restricted" here, so each criterion whose field is missing or empty
    // keeps this value.
    memset(&filter, 0, sizeof filter);
    if (nrEdit && !nrEdit->text().isEmpty())
        toUtf8Buffer(filter.Nr, nrEdit->text(), sizeof filter.Nr);
    filter.gruppe = disziSelector ? disziSelector->getDiszi() : 0;
    if (textEdit && !textEdit->text().isEmpty())
        toUtf8Buffer(filter.Text, textEdit->text(), 128);
    if (minPoints)
        filter.minZiffer = punkteFromQString(minPoints->text()) / 100.0;
    if (maxPoints)
        filter.maxZiffer = punkteFromQString(maxPoints->text()) / 100.0;
    qDebug("suchen: %s %d %s %f->%f", filter.Nr, filter.gruppe, filter.Text, filter.minZiffer, filter.maxZiffer);

    UebungenList list;
    list.setAutoDelete(true);
    // A failed query leaves the previous results on display, since the list is only replaced at
    // the very end.
    if (!reglement->getUebungen(list, &filter)) {
        qDebug("ERROR selecting Übungen: %s", qUtf8Printable(reglement->lastError));
        return;
    }

    const bool exact = notInSheet && notInSheet->isChecked();
    const bool group = groupNotInSheet && groupNotInSheet->isChecked();
    if (sheet && sheet->starter && (exact || group)) {
        const Starter_t* s = sheet->starter;
        for (const auto& code : s->u) {
            const int number = numberPart(code);
            // An unused slot has no leading number. Without this skip, the group comparison would
            // match its 0 with every exercise that does not start with a digit.
            if (number == 0)
                continue;
            // Counting down keeps the remaining indexes valid after a removal. There is no early
            // exit, because one code can remove several exercises: with the group box checked,
            // "1025a" in the sheet also drops "1025b", as both have the number 1025. With only the
            // exact box checked, "1025b" stays.
            for (int i = list.count() - 1; i >= 0; --i) {
                const char* nr = list.at(i)->Nr;
                if (strncmp(nr, code, 8) == 0 || (group && numberPart(nr) == number))
                    list.remove(i);
            }
        }
    }
    uebungList->ListChanged(list);
}

void ReglementViewer::erleuterung(QString uebung)
{
    if (browser)
        browser->showUebung(uebung);
}
