/*
 * Keeps a private Wertung_t in step with the entry widgets and shows the totals that follow from
 * it. setWertung copies a record in and spreads it over the boxes and counters; from then on the
 * input slots store the deduction sums and counter bytes at once, and each ends in updateTotals.
 * The single difficulty and tactical values stay in their SchwierigkeitEdit blocks until
 * fillWertung packs them into the record and copies it out. Sums are integers in hundredths,
 * turned into text only for the labels.
 */
#include "handwertungedit.h"

#include "schwierigkeitedit.h"

#include "core/lumohelpers.h"
#include "scoring/wertungsbogen.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstring>

namespace {

// Execution errors X, W, S, O: hundredths per error and the row's texts.
const int kWeights[HandwertungEdit::Counters] = { 20, 50, 100, 200 };
const char* const kCounterNames[HandwertungEdit::Counters] = {
    QT_TRANSLATE_NOOP("HandwertungEdit", "Xe"),
    QT_TRANSLATE_NOOP("HandwertungEdit", "Wellen"),
    QT_TRANSLATE_NOOP("HandwertungEdit", "Striche"),
    QT_TRANSLATE_NOOP("HandwertungEdit", "Kreise"),
};
const char* const kWeightTexts[HandwertungEdit::Counters] = {
    QT_TRANSLATE_NOOP("HandwertungEdit", "* 0,2 ="),
    QT_TRANSLATE_NOOP("HandwertungEdit", "* 0,5 ="),
    QT_TRANSLATE_NOOP("HandwertungEdit", "* 1,0 ="),
    QT_TRANSLATE_NOOP("HandwertungEdit", "* 2,0 ="),
};
const int kPercents[HandwertungEdit::Levels] = { 10, 50, 100 };

// Gives loading, storing and summing one shared mapping from row number to start mark. The index
// is not checked here, so callers must keep it within 0..3.
quint8* counterByte(Wertung_t& w, int index)
{
    WertungMarks_t& start = w.marks[Wertung_t::StartGroup];
    quint8* const bytes[HandwertungEdit::Counters] = { &start.X, &start.W, &start.S, &start.O };
    return bytes[index];
}

QString points(int hundredths)
{
    return QString::fromLatin1(punkteToText(hundredths));
}

QLabel* rule(QWidget* parent)
{
    return new QLabel(QStringLiteral("<hr>"), parent);
}

} // namespace

// Ends by loading a zeroed record, which gives the private record its first defined content. That
// call must stay last, because the slots and update methods write to labels created throughout the
// constructor.
HandwertungEdit::HandwertungEdit(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(5, 5, 5, 5);

    for (int i = 0; i < Levels; ++i) {
        levels[i] = new SchwierigkeitEdit(this, kPercents[i], SchwierigkeitEdit::MaxBoxes);
        connect(levels[i], &SchwierigkeitEdit::valueChanged, this, &HandwertungEdit::inputSchwierigkeit);
        layout->addWidget(levels[i]);
    }

    // Captions on the left, every value in the right-hand column.
    auto* grid = new QGridLayout;
    grid->setColumnMinimumWidth(4, 50);
    int row = 0;
    // Both widgets go into the same row; row advances only with the second one.
    auto captionRow = [&](const QString& caption, QLabel* value) {
        grid->addWidget(new QLabel(caption, this), row, 0, 1, 4);
        grid->addWidget(value, row++, 4);
    };
    auto ruleRow = [&]() { grid->addWidget(rule(this), row++, 0, 1, 5); };

    abzugSchwLabel = valueLabel();
    captionRow(Wertungsbogen::caption(38), abzugSchwLabel);
    ruleRow();
    for (int i = 0; i < Counters; ++i) {
        grid->addWidget(new QLabel(tr(kCounterNames[i]), this), row, 0);
        counters[i] = new QSpinBox(this);
        // The range matches the quint8 that stores the count; a larger number would be cut off in
        // inputAusfuehrung.
        counters[i]->setRange(0, 255);
        // One slot serves all four counters and reads this property to learn which of them
        // changed.
        counters[i]->setProperty("index", i);
        connect(counters[i], QOverload<int>::of(&QSpinBox::valueChanged), this, &HandwertungEdit::inputAusfuehrung);
        grid->addWidget(counters[i], row, 1);
        grid->addWidget(new QLabel(tr(kWeightTexts[i]), this), row, 2);
        productLabels[i] = valueLabel();
        grid->addWidget(productLabels[i], row++, 4);
    }
    abzugAusfLabel = valueLabel();
    captionRow(Wertungsbogen::caption(37), abzugAusfLabel);
    ruleRow();
    layout->addLayout(grid);

    taktisch = new SchwierigkeitEdit(this, 100, 9);
    connect(taktisch, &SchwierigkeitEdit::valueChanged, this, &HandwertungEdit::inputTaktisch);
    layout->addWidget(taktisch);

    auto* totals = new QGridLayout;
    totals->setColumnMinimumWidth(1, 50);
    totals->addWidget(rule(this), 0, 0, 1, 2);
    aufgestelltLabel = valueLabel();
    taktischLabel = valueLabel();
    gesamtabzugLabel = valueLabel();
    ergebnisLabel = valueLabel();
    // Starts from the label's own font, so the bold weight set by valueLabel is kept.
    QFont underlined = ergebnisLabel->font();
    underlined.setUnderline(true);
    ergebnisLabel->setFont(underlined);
    const QString captions[] = { Wertungsbogen::caption(43), Wertungsbogen::caption(31),
        QStringLiteral("- ") + Wertungsbogen::caption(40), Wertungsbogen::caption(33) };
    QLabel* const values[] = { aufgestelltLabel, taktischLabel, gesamtabzugLabel, ergebnisLabel };
    for (int i = 0; i < 4; ++i) {
        totals->addWidget(new QLabel(captions[i], this), i + 1, 0);
        totals->addWidget(values[i], i + 1, 1);
    }
    layout->addLayout(totals);

    Wertung_t empty;
    std::memset(&empty, 0, sizeof empty);
    setWertung(&empty, 0);
}

QLabel* HandwertungEdit::valueLabel()
{
    auto* label = new QLabel(points(0), this);
    QFont bold = label->font();
    bold.setWeight(QFont::Bold);
    label->setFont(bold);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Rounds to a multiple of 10, halves upwards, then splits the number into two bytes: 1234 becomes
// 1230, stored as X = 4 and W = 206, since 4 * 256 + 206 = 1230. Only 16 bits are kept, so values
// must stay below 65536.
void HandwertungEdit::setMarkPoints(WertungMarks_t* mark, unsigned int value)
{
    if (value % 10 != 0) {
        qDebug("HANDWERTUNG_SET_PUNKTE wrong rounding %d", int(value));
        value = (value + 5) / 10 * 10;
    }
    mark->X = quint8((value >> 8) & 0xFF);
    mark->W = quint8(value & 0xFF);
}

int HandwertungEdit::markPoints(const WertungMarks_t& mark)
{
    return mark.X * 256 + mark.W;
}

void HandwertungEdit::setWertung(const Wertung_t* record, int submitted)
{
    std::memcpy(&wertung, record, sizeof wertung);
    aufgestellt = submitted;
    // Reset before the tactical block is filled, so that a sum reported through inputTaktisch
    // during setValues is not overwritten.
    taktischSum = 0;

    for (int i = 0; i < Levels; ++i) {
        QList<int> list;
        for (int m = 0; m < Wertung_t::ExerciseRows; ++m) {
            // The level in P decides which block gets the mark; marks with P = 0, as fillWertung
            // leaves unused ones, match no level and are skipped.
            if (wertung.marks[m].P == kPercents[i])
                list.append(markPoints(wertung.marks[m]));
        }
        levels[i]->setValues(list);
    }
    QList<int> tactical;
    for (const WertungTaktisch_t& t : wertung.taktisch) {
        // Zero entries are dropped and gaps close: 0, 50, 0, 30 loads as 50, 30.
        if (t.PKT != 0)
            tactical.append(t.PKT);
    }
    taktisch->setValues(tactical);

    // The execution deduction and the products follow from the counters, also where a counter
    // keeps its value and so sends no signal.
    for (int i = 0; i < Counters; ++i) {
        // Keeps inputAusfuehrung from running once per counter; the products and the sum are
        // brought up to date together afterwards.
        const QSignalBlocker blocker(counters[i]);
        counters[i]->setValue(*counterByte(wertung, i));
    }
    for (int i = 0; i < Counters; ++i)
        productLabels[i]->setText(points(counters[i]->value() * kWeights[i]));
    updateAusfuehrung();
}

bool HandwertungEdit::fillWertung(Wertung_t* record)
{
    int position = 0;
    for (int i = 0; i < Levels; ++i) {
        QList<int> list;
        levels[i]->values(list);
        for (int value : list) {
            if (position < Wertung_t::ExerciseRows) {
                setMarkPoints(&wertung.marks[position], unsigned(value));
                wertung.marks[position].P = quint8(kPercents[i]);
            }
            // Counts on past the last row, so the return value can report the overflow: with 31
            // values the last is not stored and position ends at 31.
            ++position;
        }
    }
    // Clears marks left from the loaded record; otherwise deductions the user removed would
    // reappear at the next setWertung.
    for (int m = position; m < Wertung_t::ExerciseRows; ++m) {
        setMarkPoints(&wertung.marks[m], 0);
        wertung.marks[m].P = 0;
    }

    QList<int> tactical;
    taktisch->values(tactical);
    for (int k = 0; k < Wertung_t::TaktischCount; ++k) {
        WertungTaktisch_t& t = wertung.taktisch[k];
        const bool used = k < tactical.size();
        // Values are packed from the first entry on, with LFD counting from 0; unused entries are
        // zeroed so no old value survives.
        t.PKT = used ? tactical.at(k) : 0;
        t.LFD = used ? quint8(k) : 0;
        t.CNT = used ? 1 : 0;
    }

    std::memcpy(record, &wertung, sizeof wertung);
    return position <= Wertung_t::ExerciseRows;
}

void HandwertungEdit::inputSchwierigkeit()
{
    int sum = 0;
    for (SchwierigkeitEdit* level : levels)
        sum += level->getSum();
    wertung.AbzugSchw = sum;
    abzugSchwLabel->setText(points(sum));
    updateTotals();
}

void HandwertungEdit::inputTaktisch(int value)
{
    taktischSum = value;
    taktischLabel->setText(points(value));
    updateTotals();
}

// Without a sender carrying a valid index, nothing is stored and only the sums are recomputed.
void HandwertungEdit::inputAusfuehrung(int value)
{
    bool ok = false;
    const int index = sender() ? sender()->property("index").toInt(&ok) : -1;
    if (ok && index >= 0 && index < Counters) {
        *counterByte(wertung, index) = quint8(value);
        productLabels[index]->setText(points(value * kWeights[index]));
    }
    updateAusfuehrung();
}

// Sums the record's bytes, not the spin boxes, so a new count must be stored first. Counts of 3,
// 1, 0 and 1 give 60 + 50 + 0 + 200 = 310.
void HandwertungEdit::updateAusfuehrung()
{
    int sum = 0;
    for (int i = 0; i < Counters; ++i)
        sum += kWeights[i] * *counterByte(wertung, i);
    wertung.AbzugAusf = sum;
    abzugAusfLabel->setText(points(sum));
    updateTotals();
}

// The result has no lower limit: 1000 submitted, 50 tactical and deductions of 120 and 310 give
// 620, while larger deductions can make it negative.
void HandwertungEdit::updateTotals()
{
    aufgestelltLabel->setText(points(aufgestellt));
    gesamtabzugLabel->setText(points(wertung.AbzugSchw + wertung.AbzugAusf));
    ergebnisLabel->setText(points(aufgestellt + taktischSum - wertung.AbzugSchw - wertung.AbzugAusf));
}

QString HandwertungEdit::abzugSchwText() const
{
    return abzugSchwLabel->text();
}

QString HandwertungEdit::abzugAusfText() const
{
    return abzugAusfLabel->text();
}

QString HandwertungEdit::taktischText() const
{
    return taktischLabel->text();
}

QString HandwertungEdit::gesamtabzugText() const
{
    return gesamtabzugLabel->text();
}

QString HandwertungEdit::ergebnisText() const
{
    return ergebnisLabel->text();
}
