/*
 * Shows exercises as rows and hands out the number in column 0, by signal on a press and as text
 * in a drag. ListChanged replaces all rows; the columns are fitted again then and after a font
 * change.
 */
#include "uebungviewer.h"
#include "scoring/wertungsbogen.h"

#include <QDrag>
#include <QEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>

#include <cstring>

UebungViewer::UebungViewer(QWidget* parent, bool sorting)
    : QTreeWidget(parent)
{
    setColumnCount(3);
    setRootIsDecorated(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(sorting);
    setFrameShape(QFrame::NoFrame);
    setHeaderLabels({ Wertungsbogen::caption(18).remove(QLatin1Char('\n')), Wertungsbogen::caption(19),
        Wertungsbogen::caption(42) });
    sortItems(0, Qt::AscendingOrder);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(1, QHeaderView::Stretch);
    fitColumns();
    // Pressed, not clicked: the number is reported before the button is released, so a press that
    // turns into a drag reports it too.
    connect(this, &QTreeWidget::itemPressed, this, &UebungViewer::uebungClicked);
}

QSize UebungViewer::sizeHint() const
{
    return QAbstractScrollArea::sizeHint();
}

void UebungViewer::fitColumns()
{
    for (int col = 0; col < 3; ++col)
        resizeColumnToContents(col);
}

void UebungViewer::ListChanged(UebungenList& liste)
{
    clear();
    for (const Uebung_t* u : qAsConst(liste)) {
        // The value always with a point, whatever the decimal separator setting.
        const QString value = QString::asprintf("%5.2f", u->Ziffer);
        // The tree owns the row as its parent, and clear deletes it. strnlen stops at the array's
        // end when a text fills it without a terminator. The value is padded to five characters:
        // 10.5 becomes "10.50", and 0.8 becomes "0.80" with a blank before it.
        new QTreeWidgetItem(this,
            { fromUtf8OrLatin1(u->Nr, int(strnlen(u->Nr, sizeof(u->Nr)))),
                fromUtf8OrLatin1(u->Text, int(strnlen(u->Text, sizeof(u->Text)))), value });
    }
    fitColumns();
    updateGeometry();
}

void UebungViewer::uebungClicked(QTreeWidgetItem* item, int)
{
    if (item)
        emit uebungSelected(item->text(0));
}

bool UebungViewer::event(QEvent* e)
{
    // The base class goes first, so that the columns are measured after it has dealt with the new
    // font.
    const bool done = QTreeWidget::event(e);
    if (e->type() == QEvent::FontChange)
        fitColumns();
    return done;
}

void UebungViewer::mouseMoveEvent(QMouseEvent* event)
{
    // No minimum distance: the exercise tables take the number as soon as it arrives.
    QTreeWidgetItem* item = currentItem();
    // The comparison is exact: a second button held along with the left one starts no drag.
    if (!item || event->buttons() != Qt::LeftButton)
        return;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setText(item->text(0));
    // The drag takes ownership of the mime data.
    drag->setMimeData(mime);
    execDrag(drag, Qt::MoveAction);
}

Qt::DropAction UebungViewer::execDrag(QDrag* drag, Qt::DropAction action)
{
    return drag->exec(action);
}
