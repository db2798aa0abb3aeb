#include "timefilter.h"

#include "core/lumohelpers.h"
#include "scoring/startergebnislist.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>

namespace {

// The result's time of day in the system's time zone at that moment (summer or winter time).
int localSecondOfDay(qint32 stamp)
{
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(stamp, Qt::UTC);
    const qint64 local = qint64(stamp) + utc.toLocalTime().offsetFromUtc();
    return int(((local % 86400) + 86400) % 86400);
}

} // namespace

Timefilter::Timefilter(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 0, 0);
    auto* box = new QCheckBox(tr("Zeit"), this);
    layout->addWidget(box);
    auto* times = new QWidget(this);
    layout->addWidget(times);
    auto* inner = new QHBoxLayout(times);
    inner->setContentsMargins(5, 0, 0, 0);
    inner->addWidget(new QLabel(tr("von") + QLatin1Char(':'), times));
    fromEdit = new QTimeEdit(times);
    fromEdit->setDisplayFormat(QStringLiteral("hh:mm"));
    fromEdit->setTime(QTime(0, 0));
    inner->addWidget(fromEdit);
    inner->addWidget(new QLabel(tr("bis") + QLatin1Char(':'), times));
    toEdit = new QTimeEdit(times);
    toEdit->setDisplayFormat(QStringLiteral("hh:mm"));
    toEdit->setTime(QTime(23, 59, 59));
    inner->addWidget(toEdit);
    times->setEnabled(false);
    connect(box, &QCheckBox::toggled, times, &QWidget::setEnabled);
}

void Timefilter::filter(StartErgebnisList& list) const
{
    // Off while "Zeit" is unchecked or the whole filter is disabled.
    if (!fromEdit->isEnabled())
        return;
    const int from = QTime(0, 0).secsTo(fromEdit->time());
    const int to = QTime(0, 0).secsTo(toEdit->time());
    // From the end: a block is a header with the starters after it up to the next header.
    bool counted = false;
    int blockEnd = list.count();
    for (int i = list.count() - 1; i >= 0; --i) {
        const StartErgebnisList_t* e = list.at(i);
        if (e->Startnummer >= 1) {
            const int at = localSecondOfDay(e->timeStamp);
            if (isScored(e->Ergebnis) && at >= from && at <= to)
                counted = true;
            continue;
        }
        if (!counted) {
            for (int j = blockEnd - 1; j >= i; --j)
                list.remove(j);
        }
        counted = false;
        blockEnd = i;
    }
}
