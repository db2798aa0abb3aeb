/*
 * Draws a label whose text is cut to fit at paint time, while QLabel and the tooltip keep it
 * whole.
 */
#include "statustext.h"

#include <QPainter>
#include <QStyle>

StatusText::StatusText(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void StatusText::setText(const QString& text)
{
    QLabel::setText(text);
    setToolTip(text);
}

QString StatusText::shownText() const
{
    const int room = contentsRect().width() - 2 * margin();
    return fontMetrics().elidedText(text(), Qt::ElideRight, qMax(0, room));
}

QSize StatusText::minimumSizeHint() const
{
    // Width 0 lets a layout squeeze the label below its text; shownText() then shortens what is
    // drawn.
    return QSize(0, QLabel::minimumSizeHint().height());
}

void StatusText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
        isEnabled(), shownText(), foregroundRole());
}
