#ifndef DOPPELSTARTTABLE_H
#define DOPPELSTARTTABLE_H

#include <QString>
#include <QTableWidget>

// One double start: an athlete whose two starts lie fewer minutes apart than allowed.
struct DoppelStartRow
{
    int minutes = 0;
    QString name;
    int firstArea = 0;
    QString firstCaption;
    int secondArea = 0;
    QString secondCaption;
};

// The table in which the starter-list editor's double-start test lists what it found.
class DoppelStartTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit DoppelStartTable(QWidget* parent = nullptr);

    void addRow(const DoppelStartRow& row);
    void setCell(int row, int column, const QString& text, Qt::Alignment alignment);
};

#endif
