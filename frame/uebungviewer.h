#ifndef UEBUNGVIEWER_H
#define UEBUNGVIEWER_H

#include "core/reglementdb.h"

#include <QTreeWidget>

class QDrag;

// Exercises of the rule book (number, text, value) in a flat tree. A pressed exercise is
// reported by its number; a left-button move drags the number into a routine sheet's table.
class UebungViewer : public QTreeWidget
{
    Q_OBJECT

public:
    explicit UebungViewer(QWidget* parent = nullptr, bool sorting = false);

    QSize sizeHint() const override;

signals:
    void uebungSelected(QString number);

public slots:
    void ListChanged(UebungenList& liste);
    void uebungClicked(QTreeWidgetItem* item, int col);

protected:
    bool event(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Runs the drag; a test replaces it, since a real drag waits for the mouse to be released.
    virtual Qt::DropAction execDrag(QDrag* drag, Qt::DropAction action);

private:
    void fitColumns();
};

#endif
