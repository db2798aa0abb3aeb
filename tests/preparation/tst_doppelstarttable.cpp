// The table of double starts: its columns and the rows the double-start test adds.
#include "preparation/doppelstarttable.h"

#include <QHeaderView>
#include <QtTest>

// Checks an empty table's headers and then, cell by cell, the text of two added rows. The second
// row has time 0 and the same discipline twice, and both must appear as given.
class TestDoppelStartTable : public QObject
{
    Q_OBJECT

private slots:
    void rows()
    {
        DoppelStartTable table;
        QStringList headers;
        for (int c = 0; c < table.columnCount(); ++c)
            headers << table.horizontalHeaderItem(c)->text();
        QCOMPARE(headers, QStringList({ "Zeit", " Sportler", "Fl", "Disziplin 1", "Fl", "Disziplin 2" }));
        QCOMPARE(table.rowCount(), 0);

        table.addRow({ 12, "Anna <Alt>", 1, "1er Kunst Elite", 2, "2er Kunst Elite" });
        table.addRow({ 0, "Berta Bach", 2, "4er Kunst", 2, "4er Kunst" });
        QCOMPARE(table.rowCount(), 2);
        QStringList cells;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 6; ++c)
                cells << table.item(r, c)->text();
        QCOMPARE(cells,
            QStringList({ "12", "Anna <Alt>", "1", "1er Kunst Elite", "2", "2er Kunst Elite", "0", "Berta Bach", "2",
                "4er Kunst", "2", "4er Kunst" }));
        // Qt::ItemIsEditable is missing from the expected flags, so the user can select a cell but
        // not type into it.
        QCOMPARE(table.item(0, 1)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        QCOMPARE(table.rowHeight(1), table.fontMetrics().height() + 4);

        // A cell set again keeps its item and takes the new text and alignment.
        QTableWidgetItem* cell = table.item(1, 3);
        table.setCell(1, 3, "6er Einrad", Qt::AlignRight);
        // Compares pointers, not contents: setCell() must change the existing item, since a
        // replaced one would leave the pointer taken above dangling.
        QCOMPARE(table.item(1, 3), cell);
        QCOMPARE(cell->text(), QString("6er Einrad"));
        QCOMPARE(cell->textAlignment(), int(Qt::AlignRight));
    }
};

QTEST_MAIN(TestDoppelStartTable)
#include "tst_doppelstarttable.moc"
