#ifndef LUMODBSELECTOR_H
#define LUMODBSELECTOR_H

#include "core/lumodbstring.h"
#include "core/qptrlist.h"

#include <QMetaType>
#include <QString>
#include <QWidget>

#include <functional>

class LumoComboBox;
class QPushButton;
class QValidator;

// A combo box over a list of records (text and ID) that its owner supplies. With the flags it
// offers buttons to edit, save, remove and reverse the entries; saving and removing ask the
// user and then hand the work to the owner through the request signals.
//
// The request signals carry a QString& and must be connected directly: the owner does the work
// and writes a message into the string when it fails (for checkEntryChanged: when saving would
// change something). An empty string after the emit means success.
//
// Every index taken or reported is an index into the combo box, and item i stands for the
// entry whose text it shows, also in reverse order.
class LumoDBSelector : public QWidget
{
    Q_OBJECT

public:
    enum Flag {
        EditFlag = 0x01,
        SaveFlag = 0x02,
        RemoveFlag = 0x04,
        SortFlag = 0x08,
    };

    // width < 1: the combo is at least 200 pixels wide; else the whole row is about width wide.
    explicit LumoDBSelector(QWidget* parent = nullptr, int flags = 0, int width = -1);
    ~LumoDBSelector() override;

    // The list stays the owner's; call refresh after every change of it.
    void setList(QPtrList<LumoDBString*>* list);
    // Refills the combo from the list, keeps the selection by text (else item 0) and reports the
    // entry then current once.
    void refresh();

    int currentID() const;
    QString currentText() const;
    const LumoDBString* currentEntry() const;
    QString currentEntryText() const;
    // Makes the first entry of that text (case-sensitive) current. Without one: with allowInsert
    // and an insert policy the text stands in the empty entry as a new one; else item 0 is
    // reported and the current item is kept.
    void selectText(const QString& text, bool allowInsert = false);
    void selectID(int id);
    // Characters of the edit line; 0 = no limit.
    void setMaxLength(int length);
    void setEditEnabled(bool on);
    // Makes the combo editable or read-only; a new edit line gets the stored limits. Owners make
    // the combo editable through here, not on the combo itself.
    void setEditable(bool on);

    LumoComboBox* comboBox() const { return combo; }

signals:
    void entrySelected(const LumoDBString* entry);
    void removeCurrentEntry(QString& errText);
    void updateCurrentEntry(QString& errText);
    void insertCurrentEntry(QString& errText);
    void checkEntryValid(QString& errText);
    void checkEntryChanged(QString& changeText);

public slots:
    void setReverseOrder(bool revers);
    void remove();
    void save();
    void selected(int index);
    void toggleEdit();
    void editTextChanged(QString newText);

protected:
    // UTF-8 bytes of the edit line, for texts stored in fixed fields; 0 = no limit.
    void setMaxUtf8Bytes(int bytes);
    const LumoDBString* entryAt(int index) const;

    int maxLength = 0;
    QPtrList<LumoDBString*>* list = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* editButton = nullptr;
    QPushButton* sortButton = nullptr;
    LumoComboBox* combo = nullptr;
    QString editText;
    bool reverseOrder = false;

private:
    QPushButton* addButton(int icon, const QString& toolTip);
    void applyEditLimits();
    // Makes the first item whose entry matches current and reports it; false when none does.
    bool selectFirst(const std::function<bool(const LumoDBString*)>& matches);
    bool hasInsertPolicy() const;
    // The combo index of the list's first entry, the empty one of an insert policy.
    int firstEntryIndex() const;
    void showError(const QString& errText);

    int maxBytes = 0;
    QValidator* byteLimit = nullptr;
};

// Reported entries can be queued and spied on.
Q_DECLARE_METATYPE(const LumoDBString*)

#endif
