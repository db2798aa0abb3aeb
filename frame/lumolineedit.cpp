#include "lumolineedit.h"

#include <QMouseEvent>

LumoLineEdit::LumoLineEdit(QWidget* parent)
    : QLineEdit(parent)
{ }

void LumoLineEdit::setReadOnlyLook(bool readOnly)
{
    setBackgroundRole(readOnly ? QPalette::Base : QPalette::Text);
    setFrame(!readOnly);
    setReadOnly(readOnly);
    QWidget* box = parentWidget();
    // Only boxes that take the report get it: a plain parent would only earn a warning.
    if (readOnly && box && box->metaObject()->indexOfSlot("emitFocused()") >= 0)
        connect(this, SIGNAL(focused()), box, SLOT(emitFocused()), Qt::UniqueConnection);
}

void LumoLineEdit::setText(const QString& text)
{
    QLineEdit::setText(text);
    setCursorPosition(0);
}

void LumoLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (isReadOnly()) {
        emit focused();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}
