#ifndef LUMOCOMBOBOX_H
#define LUMOCOMBOBOX_H

#include <QComboBox>
#include <QStringList>

// The combo box of the selectors: named, without predictive text, at least as wide as its
// longest entry. No meta-object of its own, so that it stays a plain QComboBox to Qt.
class LumoComboBox : public QComboBox
{
public:
    explicit LumoComboBox(QWidget* parent = nullptr, const char* name = nullptr);
    LumoComboBox(bool editable, QWidget* parent, const char* name = nullptr);

    // Raises the minimum width to n "x" characters and the room of the arrow; never lowers it.
    void setMinimumChars(int n);
    // Appends the items and widens the box to the longest of them.
    void addItemsSized(const QStringList& items);
};

#endif
