/*
 * Sets up a combo box and raises its minimum width to suit the longest text added.
 */
#include "lumocombobox.h"

LumoComboBox::LumoComboBox(QWidget* parent, const char* name)
    : QComboBox(parent)
{
    setObjectName(QLatin1String(name));
    setInputMethodHints(Qt::ImhNoPredictiveText);
}

LumoComboBox::LumoComboBox(bool editable, QWidget* parent, const char* name)
    : LumoComboBox(parent, name)
{
    setEditable(editable);
}

void LumoComboBox::setMinimumChars(int n)
{
    // With an "x" 7 pixels wide, 10 characters need 10 * 7 + 18 = 88 pixels.
    const int width = n * fontMetrics().horizontalAdvance(QLatin1Char('x')) + 18;
    if (minimumWidth() < width)
        setMinimumWidth(width);
}

void LumoComboBox::addItemsSized(const QStringList& items)
{
    addItems(items);
    int longest = 0;
    for (const QString& item : items)
        longest = qMax(longest, item.length());
    setMinimumChars(longest);
}
