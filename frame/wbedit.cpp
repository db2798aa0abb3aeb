/*
 * Edits one routine sheet held in working, a copy of the database record, with saved as the state
 * to go back to and compare with. The sheet object holds a pointer to working and does the
 * checking, so loading and undo assign into working in place. Input slots write single fields into
 * the record; updateAll() goes the other way, shows the record and runs the checks again through
 * UbungChanged() and slotAkChanged(). save() tests the sheet, asks about doubtful changes, then
 * inserts when the ID is 0 and updates otherwise. With handwertung set, the exercise table, its
 * labels and the viewer are never made, so methods test that flag before touching them.
 */
#include "wbedit.h"

#include "basetext.h"
#include "disziplinartselector.h"
#include "fixedfield.h"
#include "geticon.h"
#include "lumotoucharea.h"
#include "optionaldateedit.h"
#include "punktevalidator.h"
#include "reglementviewer.h"
#include "teamselector.h"
#include "wbsportleredit.h"
#include "wbubungsedit.h"

#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/lumotimer.h"
#include "core/recordfield.h"
#include "core/reglementdb.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

#include <cstring>

namespace {

// Milliseconds between the constructor and the first error report. The timer fires from the event
// loop, so the report cannot come up while the window is still being built.
const int kInitialErrorMs = 500;

// The words a read never fills (the checks' flags and the start number) taken over, so that two
// records compare by what is stored.
void takeCheckWords(Starter_t& to, const Starter_t& from)
{
    to.errorFlags = from.errorFlags;
    to.checkFlags = from.checkFlags;
    to.Startnummer = from.Startnummer;
}

Starter_t newSheet()
{
    Starter_t s = Starter_t();
    s.Diszi = 1;
    return s;
}

} // namespace

// Looks for an open window only when a stored sheet is to be edited itself; a new sheet (ID 0) and
// a copy each get a window of their own. For a window found this way the handwertung argument has
// no effect.
WbEdit* WbEdit::open(MeldeListeDB* database, ReglementDB* reglement, int id, bool copy, bool handwertung)
{
    if (id != 0 && !copy) {
        if (auto* open = static_cast<WbEdit*>(LumoDialog::findOpenDialog("WbEdit", id))) {
            raiseDialog(open);
            return open;
        }
    }
    auto* editor = new WbEdit(database, reglement, id, copy, handwertung);
    raiseDialog(editor);
    return editor;
}

WbEdit::WbEdit(MeldeListeDB* database, ReglementDB* reglement, int id, bool copy, bool handwertung)
    : LumoDialog(nullptr, database, reglement, getIcon(77).pixmap(48, 48))
    , working(newSheet())
    , saved(Starter_t())
    , sheet(database, &working, reglement)
    , reglement(reglement)
    , handwertung(handwertung)
{
    // A failed read starts from a fresh empty sheet, whatever the read may have left in working.
    if (id < 1 || !database || !database->getStarterByID(working, id))
        working = newSheet();
    // Must come before buildWindow(), whose refresh runs the checks and may change working. The
    // isModified() below relies on that difference.
    saved = working;
    buildWindow();
    if (copy) {
        working.ID = 0;
        nameEdit->setText(QStringLiteral(" Kopie: ") + nameEdit->text());
    }
    if (isModified()) {
        // The first refresh changed the record as loaded: show what is wrong with it.
        initialTimer = new LumoTimer(this);
        initialTimer->setSingleShot(true);
        connect(initialTimer, &LumoTimer::timeout, this, &WbEdit::initialError);
        initialTimer->start(kInitialErrorMs);
    }
}

// Edits a record of the caller instead of one from the database. It is copied in here and written
// back by a successful save(), so source must outlive the window.
WbEdit::WbEdit(QWidget* parent, MeldeListeDB* database, ReglementDB* reglement, Starter_t* source)
    : LumoDialog(parent, database, reglement, getIcon(77).pixmap(48, 48))
    , working(Starter_t())
    , saved(Starter_t())
    , sheet(database, &working, reglement)
    , source(source)
    , reglement(reglement)
{
    if (source) {
        working = *source;
        saved = working;
        // Counts as modified from the start: the record is not stored yet.
        saved.AK = 0;
    }
    buildWindow();
}

WbEdit::~WbEdit() = default;

MeldeListeDB* WbEdit::meldeDB() const
{
    // The cast needs no check at run time because both constructors accept nothing but a
    // MeldeListeDB. The result can be null, as the database may be.
    return static_cast<MeldeListeDB*>(database);
}

// Builds the common upper part, then either the hand-scoring row or the splitter with exercises
// and rule book, and shows the record last. The order matters: signals are connected after the
// first values are set where those values must not flow back into the record.
void WbEdit::buildWindow()
{
    setWindowTitle(QStringLiteral("%1 Wertungsbogen").arg(QStringLiteral("Ruvo2008-Qt")));
    auto* area = new LumoTouchArea(this);
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->setAlignment(Qt::AlignTop);

    auto* top = new QHBoxLayout;
    layout->addLayout(top);
    auto* athletes = new QVBoxLayout;
    sportlerTable = new WbSportlerEdit(&sheet, inner);
    athletes->addWidget(sportlerTable);
    athletes->addStretch();
    top->addLayout(athletes);
    top->addSpacing(20);

    auto* grid = new QGridLayout;
    top->addLayout(grid);
    auto label
        = [&](int row, const QString& text) { grid->addWidget(new QLabel(text, inner), row, 1, Qt::AlignRight); };
    auto fields = [&](int row) {
        auto* box = new QHBoxLayout;
        grid->addLayout(box, row, 2, Qt::AlignLeft);
        return box;
    };

    label(0, Wertungsbogen::caption(6));
    QHBoxLayout* row0 = fields(0);
    bestPunkte = new QLineEdit(inner);
    bestPunkte->setMaxLength(6);
    bestPunkte->setValidator(punkteValidator(3));
    bestPunkte->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
    row0->addWidget(bestPunkte);
    row0->addWidget(new QLabel(Wertungsbogen::caption(8) + QLatin1Char(' '), inner));
    // Stored as the seconds of noon UTC, 0 for none: the first day stands for no date.
    bestAm = new OptionalDateEdit(QDate(1970, 1, 1), QDate(2038, 1, 18), inner);
    bestAm->setCalendarPopup(true);
    bestAm->calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    bestAm->setMinimumWidth(bestAm->sizeHint().width() + 20);
    row0->addWidget(bestAm);
    connect(bestPunkte, &QLineEdit::textChanged, this, &WbEdit::slotBestPunkte);
    // The question about a low best score waits for the end of input, since half-typed numbers
    // would nearly always be below the limit.
    connect(bestPunkte, &QLineEdit::editingFinished, this, &WbEdit::slotCheckBest);
    connect(bestAm, &QDateEdit::dateChanged, this, &WbEdit::slotBestAm);

    label(1, Wertungsbogen::caption(9));
    bestIn = new QLineEdit(inner);
    bestIn->setMaxLength(31);
    bestIn->setInputMethodHints(Qt::ImhNoPredictiveText);
    fields(1)->addWidget(bestIn);
    connect(bestIn, &QLineEdit::textChanged, this, &WbEdit::slotBestIn);

    label(2, Wertungsbogen::caption(11));
    QHBoxLayout* row2 = fields(2);
    // vereinLabel and akCombo are members, not heap objects. They are destroyed before the base
    // class deletes its child widgets and take themselves out of their parent, so they are not
    // deleted twice.
    row2->addWidget(&vereinLabel);
    row2->addStretch();
    sgBox = new QCheckBox(QStringLiteral("SG"), inner);
    sgBox->setToolTip(tr("Startgemeinschaft.\n Dies erlaubt, Mannschaften mit Sportlern verschiedener Vereine."));
    row2->addWidget(sgBox);
    // clicked comes from the user alone, not from setChecked(), so updateAll() can set the box
    // without calling itself again.
    connect(sgBox, &QCheckBox::clicked, this, &WbEdit::updateAll);

    label(3, Wertungsbogen::caption(15));
    QHBoxLayout* row3 = fields(3);
    disziSelector
        = new DisziplinArtSelector(inner, reglement ? &reglement->getDisziplinen() : nullptr, working.Diszi, true);
    row3->addWidget(disziSelector);
    // As wide as the longest age-class names of the rule book need.
    if (reglement) {
        QPtrList<Altersklasse_t*> classes;
        classes.setAutoDelete(true);
        reglement->getAltersklassen(classes, 1, 0);
        for (const Altersklasse_t* ak : qAsConst(classes))
            akCombo.addItems({ fieldValue(ak->nameM), fieldValue(ak->nameW) });
    }
    // The width is fixed while the names are still in the box, because the size hint depends on
    // them; slotAkChanged() puts in the real entries later.
    akCombo.setFixedWidth(akCombo.sizeHint().width());
    akCombo.clear();
    row3->addWidget(&akCombo);
    connect(disziSelector, &DisziplinArtSelector::signalDisziChanged, this, &WbEdit::DisziChanged);
    // activated is not emitted by clear(), addItems() or setCurrentIndex(), so refilling the box
    // in slotAkChanged() does not look like a choice.
    connect(&akCombo, QOverload<int>::of(&QComboBox::activated), this, QOverload<int>::of(&WbEdit::slotAkChanged));

    label(4, tr("Team:"));
    teams = new TeamSelector(inner, meldeDB(), working.Diszi);
    // Selected before entrySelected is connected, so that showing the stored team does not run
    // teamSelected() and overwrite the sheet's athletes with the team's.
    teams->selectID(working.teamID);
    fields(4)->addWidget(teams);
    connect(disziSelector, &DisziplinArtSelector::signalDisziChanged, teams, &TeamSelector::setDiszi);
    connect(teams, &LumoDBSelector::entrySelected, this, &WbEdit::teamSelected);

    label(5, Wertungsbogen::caption(44));
    nameEdit = new QLineEdit(inner);
    nameEdit->setMaxLength(63);
    nameEdit->setInputMethodHints(Qt::ImhNoPredictiveText);
    // As wide as the discipline row.
    nameEdit->setFixedWidth(disziSelector->sizeHint().width() + akCombo.width() + row3->spacing());
    bestIn->setFixedWidth(nameEdit->width());
    fields(5)->addWidget(nameEdit);
    connect(nameEdit, &QLineEdit::textChanged, this, &WbEdit::slotWbName);

    connect(sportlerTable, &WbSportlerEdit::valuesChanged, this, &WbEdit::slotSportlerSelected);
    if (database) {
        connect(meldeDB(), &MeldeListeDB::signalStarterChanged, this, &WbEdit::slotStarterChanged);
        connect(meldeDB(), &MeldeListeDB::signalStarterRemoved, this, &WbEdit::slotStarterRemoved);
        connect(meldeDB(), &MeldeListeDB::signalTeamChanged, this, &WbEdit::slotTeamChanged);
    }

    // A sheet that already has a first exercise or a checksum gets the full view even when hand
    // scoring was asked for. Clearing the member here also switches the later methods and the
    // checks over.
    if (handwertung && (working.u[0][0] || working.Prufsumme != 0))
        handwertung = false;
    if (handwertung) {
        auto* row = new QHBoxLayout;
        layout->addLayout(row);
        row->addWidget(new QLabel(Wertungsbogen::caption(43), inner));
        aufgestelltBox = new QDoubleSpinBox(inner);
        aufgestelltBox->setSingleStep(0.1);
        aufgestelltBox->setRange(0.1, 250.0);
        aufgestelltBox->setDecimals(1);
        row->addWidget(aufgestelltBox);
        row->addStretch();
        // Connected after the range is set: raising the minimum to 0.1 moves the box's initial 0,
        // which would otherwise write 10 into the record.
        connect(aufgestelltBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &WbEdit::slotAufgestellt);
        addButtons(layout, TestButton | UndoButton | SaveButton);
    } else {
        auto* splitter = new QSplitter(Qt::Horizontal, inner);
        splitter->setHandleWidth(10);
        splitter->setStyleSheet(QStringLiteral(
            "QSplitter::handle:horizontal { background: solid #ccc;  border: 1px solid #777;  margin-bottom: 170px;  "
            "margin-top:    150px;  border-radius: 4px; } "));
        layout->addWidget(splitter, 1);

        auto* left = new QWidget(splitter);
        auto* leftLayout = new QVBoxLayout(left);
        leftLayout->setContentsMargins(0, 0, 0, 0);
        uebungsTable = new WbUbungsEdit(left, &sheet);
        uebungsTable->setMinimumWidth(sportlerTable->minimumWidth());
        leftLayout->addWidget(uebungsTable, 1);
        auto* sums = new QHBoxLayout;
        leftLayout->addLayout(sums);
        sums->addWidget(new QLabel(Wertungsbogen::caption(45), left));
        pruefsummeLabel = new QLabel(left);
        sums->addWidget(pruefsummeLabel);
        sums->addStretch();
        sums->addWidget(new QLabel(Wertungsbogen::caption(43), left));
        // The sample text is there to measure the width. The label gets that fixed size, at least
        // 24 pixels wide, so the sums row does not shift with the points; UbungChanged() then
        // replaces the text.
        aufgestelltLabel = new QLabel(QStringLiteral(" 204,40 "), left);
        const QSize pointsSize = aufgestelltLabel->sizeHint();
        aufgestelltLabel->setFixedSize(qMax(24, pointsSize.width()), pointsSize.height());
        aufgestelltLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sums->addWidget(aufgestelltLabel);

        auto* right = new QWidget(splitter);
        auto* rightLayout = new QHBoxLayout(right);
        rightLayout->setContentsMargins(0, 0, 0, 0);
        auto* buttons = new QVBoxLayout;
        rightLayout->addLayout(buttons);
        auto* insertButton = new QPushButton(getIcon(30), QString(), right);
        insertButton->setToolTip(tr("Fügt eine Leerzeile über der aktuellen Übung ein und verschiebt alle Übungen nach "
                                    "unten.<br>Das gleiche erfolgt mit der <b>Taste &lt;Einfg&gt;</b>"));
        connect(insertButton, &QPushButton::pressed, uebungsTable, &WbUbungsEdit::insertRow);
        auto* deleteButton = new QPushButton(getIcon(31), QString(), right);
        deleteButton->setToolTip(tr("Löscht die aktuelle Übung und verschiebt alle Übungen nach oben.<br>Das gleiche "
                                    "erfolgt mit der <b>Taste &lt;Entf&gt;</b>"));
        connect(deleteButton, &QPushButton::pressed, uebungsTable, &WbUbungsEdit::delRow);
        buttons->addWidget(insertButton);
        buttons->addSpacing(20);
        buttons->addWidget(deleteButton);
        buttons->addStretch();
        rightLayout->addSpacing(20);
        auto* book = new QVBoxLayout;
        rightLayout->addLayout(book, 1);
        book->addWidget(new QLabel(QStringLiteral("<b>") + baseText(16) + QStringLiteral(":</b>"), right));
        viewer = new ReglementViewer(right, &sheet, disziSelector);
        book->addWidget(viewer, 1);
        auto* helpButton = new QPushButton(getIcon(27), baseText(12), right);
        connect(helpButton, &QPushButton::clicked, this, &LumoDialog::help);
        book->addWidget(helpButton, 0, Qt::AlignLeft);

        addButtons(layout, PrintButton | PreviewButton | TestButton | UndoButton | SaveButton);
        connect(uebungsTable, &WbUbungsEdit::valuesChanged, this, &WbEdit::UbungChanged);
        // slotAkChanged is overloaded; the lambda calls the version without an index, which
        // refills the box from the record instead of taking a choice.
        connect(&sheet, &Wertungsbogen::AkChanged, this, [this] { slotAkChanged(); });
    }

    // The athletes are checked before the first updateAll(), which reads the club and the athlete
    // list to set the club label and the SG box.
    sheet.testSportler();
    updateAll();
    area->setWidget(inner);
    QSize size = sizeHint();
    // Keeps the window 40 pixels lower than the usable screen: with 1040 pixels available it opens
    // at most 1000 high.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size.setHeight(qMin(size.height(), screen->availableGeometry().height() - 40));
    resize(size);
}

int WbEdit::id()
{
    return working.ID;
}

// Shows the whole record and checks it again. Setting the fields runs their slots, which write the
// shown values back, so the info is fetched complete before the first field is set.
void WbEdit::updateAll()
{
    WbInfo info;
    sheet.getInfo(info);
    bestPunkte->setText(info.bestPunkte);
    bestAm->setDate(QDateTime::fromSecsSinceEpoch(working.PbDatum, Qt::UTC).date());
    bestIn->setText(info.bestOrt);
    nameEdit->setText(info.wbName);
    vereinLabel.setText(info.verein);

    UbungChanged();

    // The SG box has three states: off and locked when the discipline knows no starting community,
    // ticked and locked when athletes are present and the club is negative, and otherwise left to
    // the user.
    if (!getStartgemeinschaft(working.Diszi)) {
        sgBox->setEnabled(false);
        sgBox->setChecked(false);
    } else {
        QPtrList<SportlerInfo*> riders;
        sheet.getSportlerList(riders);
        if (!riders.isEmpty() && working.Verein < 0) {
            sgBox->setEnabled(false);
            sgBox->setChecked(true);
        } else {
            sgBox->setEnabled(true);
        }
    }
    // A starting community takes athletes of every club; the rider check sets the club again.
    if (sgBox->isChecked())
        working.Verein = 0;
    sportlerTable->updateAll();
    slotAkChanged();
    disziSelector->setDiszi(working.Diszi);
}

// Run after each change to the exercises and from updateAll(). In hand scoring it shows the stored
// points and leaves the exercise tests out.
void WbEdit::UbungChanged()
{
    if (handwertung) {
        // Without the blocker showing would store: a record with 0 points appears as 0.1, the
        // box's minimum, and slotAufgestellt() would write 10.
        const QSignalBlocker blocker(aufgestelltBox);
        aufgestelltBox->setValue(working.aufgestellt / 100.0);
        return;
    }
    sheet.testUebungen();
    sheet.calcPruefsumme();
    aufgestelltLabel->setText(QString::fromLatin1(punkteToText(working.aufgestellt)));
    // Eight hexadecimal digits with leading zeros, so a checksum of 255 reads 000000FF.
    pruefsummeLabel->setText(QString::asprintf("%08X", working.Prufsumme));
}

// Checks age class and athletes again and rebuilds the age-class box from the classes the sheet
// then offers. In mixed mode 2 each class gives two entries, nameM then nameW; otherwise one,
// picked by m_w. slotAkChanged(int) turns an index back by the same layout, so the two must be
// changed together.
void WbEdit::slotAkChanged()
{
    sheet.testAk();
    sheet.testSportler();
    const int mixed = sheet.getMixedMode();
    akTexts.clear();
    int current = -1;
    for (const Altersklasse_t* row : qAsConst(sheet.altersklassen)) {
        if (mixed == 2 || working.m_w == 1) {
            // The position is taken before the text is appended, so the list's size is exactly the
            // index the new entry will get.
            if (row->ak == working.AK && working.m_w == 1)
                current = akTexts.size();
            akTexts << fieldValue(row->nameM);
        }
        if (mixed == 2 || working.m_w == 2) {
            if (row->ak == working.AK && working.m_w == 2)
                current = akTexts.size();
            akTexts << fieldValue(row->nameW);
        }
    }
    akCombo.clear();
    akCombo.addItems(akTexts);
    // Without a match the first entry is shown, but the record's age class is not changed to it.
    akCombo.setCurrentIndex(current >= 0 ? current : 0);
    if (!handwertung && uebungsTable)
        uebungsTable->updateAll();
}

void WbEdit::slotAkChanged(int index)
{
    if (sheet.altersklassen.isEmpty())
        return;
    const bool mixed = sheet.getMixedMode() == 2;
    // In mixed mode index 3 means row 1 and, being odd, m_w 2; index 2 is the same row with m_w 1.
    // Outside mixed mode the index is the row itself and m_w stays as it is.
    const int row = mixed ? index / 2 : index;
    // A row outside the list stores 0, the value slotSportlerSelected() also uses to have the
    // class found anew.
    working.AK = row >= 0 && row < sheet.altersklassen.count() ? sheet.altersklassen.at(row)->ak : 0;
    if (mixed)
        working.m_w = index % 2 ? 2 : 1;
    slotAkChanged();
}

void WbEdit::slotSportlerSelected()
{
    // A name is built only when the athletes pass the check and the sheet has none yet, so a name
    // the user gave is not overwritten.
    if (sheet.testSportler() && working.WbName[0] == 0) {
        meldeDB()->buildWbName(&working);
        nameEdit->setText(fieldValue(working.WbName));
    }
    if (working.Verein == 0)
        vereinLabel.clear();
    // The age class is found anew from the athletes.
    working.AK = 0;
    updateAll();
}

void WbEdit::teamSelected(const LumoDBString* entry)
{
    // Cleared first, so choosing no team or failing to read one detaches the sheet from its team
    // while the athletes entered so far stay.
    working.teamID = 0;
    Team_t team = Team_t();
    if (entry && meldeDB()->getTeamByID(team, entry->ID)) {
        showTeamBest(team);
        // All six slots are copied, empty ones too, so no athlete of the previous line-up remains
        // beside the new team.
        for (int i = 0; i < 6; ++i)
            working.setSlot(i, team.slot(i));
        working.teamID = team.ID;
    }
    slotSportlerSelected();
}

void WbEdit::showTeamBest(const Team_t& team)
{
    // The fields' slots store what they show.
    bestIn->setText(fieldValue(team.BestOrt));
    bestPunkte->setText(QString::fromLatin1(punkteToText(team.Best)));
    bestAm->setDate(QDateTime::fromSecsSinceEpoch(team.BestDatum, Qt::UTC).date());
}

void WbEdit::DisziChanged(DISZIPLINART diszi)
{
    // Ends calls that report the discipline the record already has, as after the selector is set
    // back; going on would clear the exercises.
    if (diszi == working.Diszi)
        return;
    // aufgestellt counts hundredths of a point: with a base of 100 points the question comes from
    // 10001 upwards. At or below the base the exercises are cleared without asking.
    if (working.aufgestellt > getGrundpunktzahl(reglement) * 100) {
        const QMessageBox::StandardButton answer = LumoPrompt::instance().ask(this, windowTitle(),
            tr("Vor dem Wechsel der Disziplin müssen alle Übungen gelöscht werden!"),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Critical, QString());
        if (answer != QMessageBox::Ok) {
            disziSelector->setDiszi(working.Diszi);
            return;
        }
    }
    working.Diszi = diszi;
    // Slots beyond the new discipline's number of athletes are emptied: for two athletes that is
    // slots 2 to 5.
    for (int i = getSportlerAnzahl(diszi); i < 6; ++i)
        working.setSlot(i, 0);
    memset(working.u, 0, sizeof working.u);
    updateAll();
}

void WbEdit::slotBestPunkte(QString text)
{
    bestEdited = true;
    // The field holds at most 655.35 points; never let a larger value wrap round.
    working.Bestleistung = quint16(qBound(0, punkteFromQString(text), 0xFFFF));
}

void WbEdit::slotCheckBest()
{
    if (!bestEdited || working.Bestleistung >= getGrundpunktzahl(reglement) * 100)
        return;
    // Cleared before the prompt, because the prompt takes the focus from the field and
    // editingFinished can then come a second time. The question thus appears once per edit; the
    // value is kept whatever the answer.
    bestEdited = false;
    LumoPrompt::instance().ask(this, windowTitle(),
        tr("Ist die Bestleistung wirklich geringer als die Grundpunktzahl?"), QMessageBox::Ok, QMessageBox::Ok,
        QMessageBox::Question, QString());
}

void WbEdit::slotBestIn(QString text)
{
    setFixedField(working.PbOrt, sizeof working.PbOrt, text);
}

void WbEdit::slotBestAm(QDate Datum)
{
    const qint64 t = QDateTime(Datum, QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    // 1 January 1970 at noon is 43200, below one day, and is stored as 0; 2 January gives 129600
    // and is kept. updateAll() turns 0 back into 1 January 1970, so "no date" survives the round
    // trip.
    working.PbDatum = t < 86400 || t > INT32_MAX ? 0 : qint32(t);
}

void WbEdit::slotWbName(QString text)
{
    setFixedField(working.WbName, sizeof working.WbName, text);
}

void WbEdit::slotAufgestellt(double value)
{
    bestEdited = true;
    // The small addition makes up for binary fractions before the cut to int: 2.3 * 100 comes out
    // just below 230 and would otherwise be stored as 229.
    working.aufgestellt = quint16(qBound(0, int(value * 100 + 0.03), 0xFFFF));
}

// Runs all checks and shows the result by group. Group i is tied together by position in titles,
// bit i of checkFlags and errorFlags, and the message prefix: group 2 uses bit value 4 and the
// lines starting with "02:". A new group must keep all of these in the same order.
void WbEdit::test()
{
    sheet.testAll(handwertung);
    const QStringList lines = sheet.errorText.split(QLatin1Char('\n'));
    const QString titles[] = { AddressDB::labelText(14), AddressDB::labelText(15), tr("Übungen"), tr("Übergänge"),
        tr("Standdrehungen"), tr("Einzeln") };
    QString report = QStringLiteral("<HTML><BODY>");
    for (int i = 0; i < 6; ++i) {
        report += QStringLiteral("<br><b>") + titles[i] + QStringLiteral("</b>");
        // The check bit is asked first, so a group that was not tested is shown as such even if
        // its error bit is set.
        if (!(working.checkFlags & (1u << i)))
            report += QStringLiteral("  .....  <b>") + tr("nicht getestet") + QStringLiteral("</b><br>");
        else if (working.errorFlags & (1u << i))
            report += QStringLiteral("  .....  <font color=\"#FF0000\"><b>") + tr("FEHLER")
                + QStringLiteral("</b></font><br>");
        else
            report += QStringLiteral("  .....  <font color=\"#00FF00\"><b>OK</b></font><br>");
        const QString prefix = QString::asprintf("%02d:", i);
        for (const QString& line : lines) {
            // The messages carry names from the database or an import.
            if (line.startsWith(prefix))
                report += line.toHtmlEscaped() + QStringLiteral("<br>");
        }
    }
    report += QStringLiteral("</BODY></HTML>");
    LumoPrompt::instance().ask(
        this, tr("Testergebnis"), report, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon, QString());
}

// Stores the sheet after the checks and up to three questions, and answers false when nothing was
// stored. A refusal leaves the window's record in place, so the user can go on editing and save
// again.
bool WbEdit::save()
{
    LumoPrompt& prompt = LumoPrompt::instance();
    // Kept aside because the points typed in hand scoring are put back once the check has passed.
    const quint16 typed = working.aufgestellt;
    if (!sheet.testAll(handwertung)) {
        prompt.critical(this, windowTitle(),
            tr("Die Daten konnten nicht gespeichert werden, weil der Wertungsbogen Fehler enthält!"));
        return false;
    }
    if (handwertung)
        working.aufgestellt = typed;

    if (working.Startnummer != 0) {
        // Asks only when the points of a sheet with a start number went up, say from 12000 to
        // 12500. Lower points pass, and so does a sheet whose saved points were 0.
        if (saved.aufgestellt != 0 && saved.aufgestellt < working.aufgestellt) {
            const QString text = tr(
                "Die aufgestellten Punkte wurden von <b>%1</b> auf <b>%2 erhöht!</b><br><br>Für <b>Welt- und "
                "Europameisterschaften</b> ist dies nicht zulässig!<br>In einigen Ländern (z.B. Deutschland) ist "
                "dies lt. <b>nationaler Regelungen</b> für Meisterschaften ebenfalls nicht zulässig!<br><br>Wollen "
                "Sie den Wertungsbogen ändern?<br>")
                                     .arg(QString::fromLatin1(punkteToText(saved.aufgestellt)),
                                         QString::fromLatin1(punkteToText(working.aufgestellt)));
            if (prompt.ask(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                    QMessageBox::Critical, QString())
                != QMessageBox::Yes)
                return false;
        }
        // buildWbName() writes its result into the record itself. The user's name is therefore set
        // aside, compared with the built one and copied back unless the user accepts the new name.
        char setAside[sizeof working.WbName];
        memcpy(setAside, working.WbName, sizeof setAside);
        meldeDB()->buildWbName(&working);
        // The lengths stop at the field's size, so a name without a terminating zero is not read
        // past its end.
        const QByteArray given(setAside, int(qstrnlen(setAside, sizeof setAside)));
        const QByteArray built(working.WbName, int(qstrnlen(working.WbName, sizeof working.WbName)));
        // A name that holds the built text anywhere is accepted, and an empty built text is
        // contained in any name. The comparison is by bytes and therefore minds upper and lower
        // case.
        if (!given.contains(built)) {
            const QString what = working.Diszi > 2 ? tr("den Vereinsnamen") : tr("den/die Sportlernamen");
            if (prompt.ask(this, windowTitle(),
                    tr("Der Name des Wertungsbogens sollte <b>%1</b> enthalten<br><br>Wollen Sie den Namen des "
                       "Wertungsbogen anpassen?")
                        .arg(what),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Critical, QString())
                == QMessageBox::Yes) {
                // The new name goes into the field and saving stops here, so the user sees it and
                // has to save once more.
                nameEdit->setText(fromUtf8OrLatin1(built.constData(), built.size()));
                return false;
            }
        }
        memcpy(working.WbName, setAside, sizeof setAside);
    }

    MeldeListeDB* db = meldeDB();
    // If a sheet with ID 7 is to be stored as a new one and the insert fails, the ID goes back
    // from the failure value to 7 and the window still belongs to the old record.
    const int idBefore = working.ID;
    bool inserting = working.ID == 0;
    // The question comes for a stored sheet that had a name and now has another. On yes the ID
    // becomes 0, the sheet is inserted, and the old record stays in the database as it was.
    if (!inserting && saved.WbName[0] && strncmp(saved.WbName, working.WbName, sizeof saved.WbName) != 0) {
        const QString text = tr("Sie haben den Namen des Wertungsbogens '%1' geändert.<br><br>Wollen Sie die "
                                "Änderungen <b>als neuen Bogen speichern?</b>")
                                 .arg(fieldValue(saved.WbName).toHtmlEscaped());
        if (prompt.ask(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
                QMessageBox::Question, QString())
            == QMessageBox::Yes) {
            working.ID = 0;
            inserting = true;
        }
    }
    // The stored record comes back into the working copy, with the new ID of an insert.
    const int result = inserting ? db->insertStarter(&working) : db->updateStarter(&working);
    if (result < 1) {
        // A failed insert leaves its failure value in the ID; the next save must insert again.
        if (inserting)
            working.ID = idBefore;
        prompt.critical(this, windowTitle(), db->lastError.toHtmlEscaped());
        return false;
    }
    // The caller's record gets the result of the insert or update, new ID included, and not merely
    // what was entered.
    if (source)
        *source = working;
    saved = working;
    return true;
}

void WbEdit::undoAll()
{
    working = saved;
    updateAll();
}

// Compares the two records byte by byte, so leftovers behind the end of a text count as a change
// too. The checksum and the check words are first copied into saved, because the checks set them
// without any input by the user; the call therefore changes saved.
bool WbEdit::isModified()
{
    saved.Prufsumme = working.Prufsumme;
    takeCheckWords(saved, working);
    return memcmp(&working, &saved, sizeof(Starter_t)) != 0;
}

void WbEdit::initialError()
{
    working = saved;
    test();
}

void WbEdit::slotStarterChanged(int ID)
{
    if (ID != working.ID || ID < 1)
        return;
    Starter_t stored = Starter_t();
    if (!meldeDB()->getStarterByID(stored, ID))
        return;
    // A read does not fill these words; without taking them over, a record equal in content would
    // compare as different and bring up the warning. When the stored content does differ, it
    // replaces what was entered in the window.
    takeCheckWords(stored, working);
    if (memcmp(&stored, &working, sizeof(Starter_t)) == 0)
        return;
    LumoPrompt::instance().warn(this, windowTitle(), tr("Wertungsbogen NEU aus der Datenbank übernommen !"));
    working = stored;
    updateAll();
}

void WbEdit::slotStarterRemoved(int ID)
{
    if (ID != working.ID || ID < 1)
        return;
    const QMessageBox::StandardButton answer = LumoPrompt::instance().ask(this, windowTitle(),
        tr("Der Datensatz wurde in der Datenbank gelöscht!<br>Was sollen mit den hier angezeigten/eingegebenen Werten "
           "passieren? "),
        QMessageBox::Discard | QMessageBox::Save, QMessageBox::Discard, QMessageBox::Warning, QString());
    if (answer == QMessageBox::Save) {
        // ID 0 makes save() insert the sheet as a new record, since there is none left to update.
        // The window stays open whether or not that succeeds.
        working.ID = 0;
        save();
        return;
    }
    // Makes both copies equal, so isModified() answers false while the window closes.
    saved = working;
    close();
}

// Takes over the changed team's best score with its place and date; the athletes on the sheet stay
// as they are. The test for ID 0 keeps sheets without a team out.
void WbEdit::slotTeamChanged(int ID)
{
    if (ID != working.teamID || ID < 1)
        return;
    Team_t team = Team_t();
    if (!meldeDB()->getTeamByID(team, ID))
        return;
    showTeamBest(team);
}

void WbEdit::slotVereinChanged(int ID)
{
    if (ID != working.Verein || ID == 0)
        return;
    Verein_t club;
    // Only the label depends on the club's data here. If the club cannot be read, the old name
    // stays.
    if (meldeDB()->getVereinByID(&club, ID))
        vereinLabel.setText(fieldValue(club.Name));
}

// Refreshes the window for any changed athlete, on this sheet or not. The one in the first slot
// has the athletes checked before the refresh reads the club.
void WbEdit::slotSportlerChanged(int ID)
{
    if (ID == working.s0)
        sheet.testSportler();
    updateAll();
}

void WbEdit::slotSportlerRemoved(int)
{
    sportlerTable->updateAll();
}

void WbEdit::askForm()
{
    const int choice = LumoPrompt::instance().choose(
        this, windowTitle(), tr("Welches Formular ?"), { Wertungsbogen::caption(0), Wertungsbogen::caption(1) }, 1);
    // Entry 0 means the upright form; any other answer counts as the training form, which
    // printPreview() sets to landscape.
    training = choice != 0;
}

void WbEdit::print()
{
    // Asked before the base class starts printing, because printPreview() and its page orientation
    // depend on the answer. preview() keeps the same order.
    askForm();
    LumoDialog::print();
}

void WbEdit::preview()
{
    askForm();
    LumoDialog::preview();
}

void WbEdit::printPreview(QPrinter* printer)
{
    // The orientation has to be set before the base class goes on with the printer, as it decides
    // the page size the painting gets.
    if (printer)
        printer->setPageOrientation(training ? QPageLayout::Landscape : QPageLayout::Portrait);
    LumoDialog::printPreview(printer);
}

void WbEdit::printContents(QPainter* painter, int* position, int)
{
    sheet.print(painter, position);
}
