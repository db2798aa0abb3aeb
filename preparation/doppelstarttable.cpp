/*
 * Shows double starts as read-only table rows, appended in the order addRow receives them. addRow
 * turns the numbers into text and writes each column through setCell, which can also overwrite a
 * cell later.
 */
#include "doppelstarttable.h"

#include <QHeaderView>

DoppelStartTable::DoppelStartTable(QWidget* parent)
    : QTableWidget(0, 6, parent)
{
    setHorizontalHeaderLabels(
        { tr("Zeit"), tr(" Sportler"), tr("Fl"), tr("Disziplin 1"), tr("Fl"), tr("Disziplin 2") });
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAlternatingRowColors(true);
    QHeaderView* h = horizontalHeader();
    h->setStretchLastSection(true);
    for (int c = 0; c < 6; ++c)
        h->setSectionResizeMode(c, c % 2 == 0 ? QHeaderView::Fixed : QHeaderView::Stretch);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The table has no rows yet, so the fixed columns 0, 2 and 4 take their widths from the header
    // captions and keep them when rows arrive.
    resizeColumnsToContents();
}

void DoppelStartTable::addRow(const DoppelStartRow& row)
{
    const int r = rowCount();
    insertRow(r);
    const Qt::Alignment number = Qt::AlignCenter;
    const Qt::Alignment text = Qt::AlignLeft | Qt::AlignVCenter;
    setCell(r, 0, QString::number(row.minutes), number);
    setCell(r, 1, row.name, text);
    setCell(r, 2, QString::number(row.firstArea), number);
    setCell(r, 3, row.firstCaption, text);
    setCell(r, 4, QString::number(row.secondArea), number);
    setCell(r, 5, row.secondCaption, text);
    setRowHeight(r, fontMetrics().height() + 4);
}

void DoppelStartTable::setCell(int row, int column, const QString& text, Qt::Alignment alignment)
{
    // An existing item is reused, so writing a cell twice replaces its text.
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row, column, cell);
    }
    cell->setText(text);
    cell->setTextAlignment(int(alignment));
    // Leaving out Qt::ItemIsEditable keeps the user from typing into the cell.
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}
