/*
 * Shows the training blocks held by the service in up to two tables, one for each kind of
 * training, and turns clicks and edits into calls on that service. A table row, a button id, a
 * position in the list of time edits and an index into the shared block vector are the same
 * number, so rows must not be sorted or removed on their own. Start buttons lead through one
 * common question to the service, edited times go back to it row by row, and its status signal
 * recolours the tables. Times and states are read from the service's own vector, so the service
 * has to outlive the window.
 */
#include "zozoztrainingsdialog.h"

#include "zozoztrainingszeiten.h"

#include "core/lumoprompt.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "frame/geticon.h"
#include "frame/helpviewer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

QLabel* cellLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    // A label paints no background of its own by default; without this the state colours set in
    // updateStatus would not show.
    label->setAutoFillBackground(true);
    return label;
}

// Fits a table's columns, rows and fixed size to its contents.
void resizeTableToContents(QTableWidget* table)
{
    // All rows are taken to be as high as row 0. With a header of 25, three rows of 30 and the
    // margin of 5, the height becomes 120. The size is fixed so that the table shows all its rows
    // without scrolling.
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    QHeaderView* header = table->horizontalHeader();
    if (header) {
        header->updateGeometry();
        // Columns the user could drag would no longer match the fixed width set below.
        header->setSectionResizeMode(QHeaderView::Fixed);
        const int rowHeight = table->rowCount() > 0 ? table->rowHeight(0) : 0;
        table->setFixedHeight(header->sizeHint().height() + table->rowCount() * rowHeight + 5);
        table->setFixedWidth(header->length() + table->verticalHeader()->width() + 5);
    }
    table->adjustSize();
}

QString hhmm(const QDateTime& t)
{
    return t.toString(QStringLiteral("hh:mm"));
}

QString pauseTimes(const TrainingSchedule& s)
{
    // A start of 09:40 with a duration of 1200 seconds gives " 09:40 - 10:00 ".
    return QStringLiteral(" %1 - %2 ").arg(hhmm(s.start), hhmm(s.start.addSecs(s.duration)));
}

} // namespace

ZozozTrainingsDialog::ZozozTrainingsDialog(QWidget* parent, VararazavIzidaDB* db, ZozozTrainingszeiten* service)
    : LumoDialog(parent, db, nullptr, getIcon(84).pixmap(32, 32))
    , service(service)
    , blocks(service->trainingBlocks())
{
    setWindowTitle(tr("Training"));
    // A block has room for exactly Areas ranges, so the configured count is bounded before
    // makeTable uses it to index them.
    const int n = qBound(1, getAreaCount(), int(ZozozTimeStore::Areas));
    auto* layout = new QVBoxLayout(this);
    auto addTable = [&](const QString& caption, QTableWidget* table) {
        layout->addSpacing(10);
        layout->addWidget(cellLabel(caption));
        auto* row = new QHBoxLayout;
        row->addWidget(table);
        row->addStretch(10);
        layout->addLayout(row);
        resizeTableToContents(table);
    };
    QStringList areas;
    for (int i = 1; i <= n; ++i)
        areas << tr("Fläche %1").arg(i);

    if (getTrainingInBreaks()) {
        pauseTable = makeTable(QStringList(QStringLiteral(" ") + tr("Zeit") + QStringLiteral(" ")) + areas, 0);
        for (int r = 0; r < blocks->size(); ++r)
            pauseTable->setCellWidget(r, 0, cellLabel(pauseTimes(blocks->at(r).inPause)));
        addTable(tr("Training auf der <b>Wettkampffläche</b>:"), pauseTable);
        layout->addSpacing(10);
    }
    if (getHasTrainingArea()) {
        areaTable = makeTable(QStringList({ tr("Startzeit\nTraining"), tr("Startzeit\nWettkampf") }) + areas, 1);
        for (int r = 0; r < blocks->size(); ++r) {
            const TrainingSchedule& s = blocks->at(r).onTrainingArea;
            areaTable->setCellWidget(r, 0, cellLabel(hhmm(s.start)));
            // The edit shows the begin of the competition, which is the training's start plus its
            // duration; trainingChanged reverses this sum.
            auto* edit = new QTimeEdit(s.start.addSecs(s.duration).time());
            edit->setDisplayFormat(QStringLiteral("hh:mm"));
            edit->setCurrentSection(QDateTimeEdit::MinuteSection);
            areaTable->setCellWidget(r, 1, edit);
            timeEdits << edit;
            // Connected after the edit has its first value, so filling the table does not count as
            // a change by the user.
            connect(edit, &QTimeEdit::timeChanged, this, &ZozozTrainingsDialog::trainingChanged);
        }
        addTable(tr("Training auf der (extra) <b>Trainingsfläche</b>:"), areaTable);
        auto* row = new QHBoxLayout;
        row->addSpacing(2 * areaTable->verticalHeader()->width());
        shiftFollowing = new QCheckBox(tr("nachfolgende Trainings auch verschieben"));
        row->addWidget(shiftFollowing);
        layout->addLayout(row);
        layout->addSpacing(30);
    }
    if (!pauseTable && !areaTable) {
        layout->addSpacing(10);
        layout->addWidget(cellLabel(tr("Es ist kein Training erlaubt (angegeben).<br>Training kann unter "
                                       "<b>'Optionen' - 'Zeiten'</b> konfiguriert werden.")));
        layout->addSpacing(10);
    }
    layout->addStretch(10);
    addButtons(layout, HelpButton);
    updateGeometry();
    adjustSize();
    // The signal connected below reports only later changes, so the first colouring is done by
    // hand.
    updateStatus();
    connect(service, &ZozozTrainingszeiten::statusChanged, this, &ZozozTrainingsDialog::updateStatus);
}

// The table of one kind: the fixed columns first, then the floors' start ranges and "start".
QTableWidget* ZozozTrainingsDialog::makeTable(const QStringList& headers, int kind)
{
    // The floor count follows from the headers: for kind 1 with two floors there are four headers,
    // two of them fixed, which leaves two floors, and the button goes into the added column 4.
    const int fixed = kind == 0 ? 1 : 2;
    const int areas = headers.size() - fixed;
    auto* table = new QTableWidget(blocks->size(), headers.size() + 1, this);
    table->setHorizontalHeaderLabels(headers + QStringList(QString()));
    auto* group = new QButtonGroup(table);
    for (int r = 0; r < blocks->size(); ++r) {
        for (int i = 0; i < areas; ++i) {
            const TrainingBlock::Range range = blocks->at(r).areaRange[i];
            table->setCellWidget(r, fixed + i, cellLabel(QStringLiteral("%1 - %2").arg(range.first).arg(range.last)));
        }
        auto* start = new QPushButton(QStringLiteral("start"));
        // The id is the row, so the group's signal hands the start slots their block index
        // directly.
        group->addButton(start, r);
        table->setCellWidget(r, headers.size(), start);
    }
    connect(group, &QButtonGroup::idPressed, this,
        kind == 0 ? &ZozozTrainingsDialog::startInPause : &ZozozTrainingsDialog::startTrainingsflaeche);
    return table;
}

void ZozozTrainingsDialog::startInPause(int row)
{
    startTrainingBlock(row, 0);
}

void ZozozTrainingsDialog::startTrainingsflaeche(int row)
{
    startTrainingBlock(row, 1);
}

// Collects every objection into one text and asks once, with No as the default, before the service
// changes anything.
void ZozozTrainingsDialog::startTrainingBlock(int row, int kind)
{
    if (row < 0 || row >= blocks->size() || kind < 0 || kind > 1)
        return;
    QString text;
    int firstPlanned = -1;
    for (int r = 0; r < blocks->size(); ++r) {
        const int state = blocks->at(r).schedule(kind).state;
        // Assigned, not appended, so the sentence appears once however many blocks are running; it
        // also has to come before the other warnings.
        if (state == 1)
            text = tr("Es ist bereits <b>Training aktiv</b>!") + QStringLiteral("<br><br>");
        if (state == 0 && firstPlanned < 0)
            firstPlanned = r;
    }
    // With the states 2, 0, 0 the first planned block is row 1: choosing row 2 brings the warning,
    // choosing row 1 does not.
    if (firstPlanned >= 0 && firstPlanned < row)
        text += tr("Der ausgewählte Trainingsblock ist <b>nicht der zeitlich nächste Block</b>!")
            + QStringLiteral("<br><br>");
    if (kind == 0 && !service->isPauseOnAll())
        text += tr("Sie wollen das Training auf der Wettkampffläche starten, aber es ist <b>noch nicht auf allen "
                   "Flächen Pause</b>!")
            + QStringLiteral("<br><br>");
    const QString when = text.isEmpty() ? tr("jetzt") : tr("trotzdem");
    text += tr("Wollen Sie den Trainingsblock ab <b>%1 Uhr<br>%2 starten</b>?")
                .arg(hhmm(blocks->at(row).schedule(kind).start), when);
    if (LumoPrompt::instance().ask(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::No)
        return;
    service->startTraining(row, kind);
    // The service has moved the start to a full minute near the present, and updateStatus renews
    // only colours and enabling, so the shown time is renewed here.
    const TrainingSchedule& s = blocks->at(row).schedule(kind);
    if (kind == 1) {
        // A changed time runs trainingChanged, which renews the start label. The block already has
        // its new start, so the difference there is 0 and the following blocks stay where they are
        // even with the box checked.
        timeEdits.at(row)->setTime(s.start.addSecs(s.duration).time());
    } else if (auto* label = qobject_cast<QLabel*>(pauseTable->cellWidget(row, 0))) {
        label->setText(pauseTimes(s));
    }
}

// With a start of 09:30 and a duration of 1800 seconds, editing the begin to 10:15 gives a new
// start of 09:45 and a shift of 900 seconds.
void ZozozTrainingsDialog::trainingChanged(const QTime& time)
{
    const int row = timeEdits.indexOf(qobject_cast<QTimeEdit*>(sender()));
    if (row < 0 || row >= blocks->size()) {
        qDebug("trainingChanged, sender not found");
        return;
    }
    const TrainingSchedule& s = blocks->at(row).onTrainingArea;
    QDateTime d = s.start;
    d.setTime(time);
    const QDateTime newStart = d.addSecs(-s.duration);
    // Has to be computed before the service is called: s refers to the very block whose start that
    // call overwrites.
    const qint64 delta = s.start.secsTo(newStart);
    service->setTrainingAreaStart(row, newStart.time());
    if (auto* label = qobject_cast<QLabel*>(areaTable->cellWidget(row, 0)))
        label->setText(hhmm(newStart));
    // The next edit's change runs this again, so the shift runs down the table.
    if (shiftFollowing->isChecked() && row + 1 < timeEdits.size()) {
        QTimeEdit* next = timeEdits.at(row + 1);
        // Moves by the difference, so the gaps between blocks are kept. A shift of 0 changes
        // nothing, sends no signal and ends the chain.
        next->setTime(next->time().addSecs(int(delta)));
    }
}

void ZozozTrainingsDialog::updateStatus()
{
    static const char* const colours[] = { "white", "#00E900", "lightgrey" };
    for (int kind = 0; kind < 2; ++kind) {
        QTableWidget* table = kind == 0 ? pauseTable : areaTable;
        if (!table)
            continue;
        for (int r = 0; r < table->rowCount() && r < blocks->size(); ++r) {
            const TrainingBlock& b = blocks->at(r);
            // The state is used as an index into the three colours, hence the bounds.
            const int state = qBound(0, b.schedule(kind).state, 2);
            for (int c = 0; c < table->columnCount(); ++c) {
                QWidget* w = table->cellWidget(r, c);
                if (!w)
                    continue;
                if (qobject_cast<QLabel*>(w)) {
                    QPalette p = w->palette();
                    p.setBrush(QPalette::All, w->backgroundRole(), QColor(colours[state]));
                    w->setPalette(p);
                } else if (qobject_cast<QTimeEdit*>(w)) {
                    // A begin can be edited only while its training is still planned; a running
                    // one is locked too.
                    w->setEnabled(state == 0);
                }
                // A finished row is switched off as a whole, including its start button.
                if (state == 2)
                    w->setEnabled(false);
            }
        }
    }
}

void ZozozTrainingsDialog::help()
{
    HelpViewer::showHelp("DurchfuehrungFenster_ZozozTrainingsDialog");
}
