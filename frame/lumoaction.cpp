/*
 * Builds menu entries that find their own place: every constructor ends in init, which stores the
 * id, makes the connection, sets the shortcut and inserts the action where insertionPoint says.
 */
#include "lumoaction.h"

#include <QWidget>

LumoAction::LumoAction(QObject* parent, int id)
    : QAction(parent)
{
    init(parent, nullptr, nullptr, QKeySequence(), id);
}

LumoAction::LumoAction(const QString& text, QObject* parent, int id)
    : QAction(text, parent)
{
    init(parent, nullptr, nullptr, QKeySequence(), id);
}

LumoAction::LumoAction(const QString& text, QObject* parent, const QObject* receiver, const char* slot,
    const QKeySequence& shortcut, int id)
    : QAction(text, parent)
{
    init(parent, receiver, slot, shortcut, id);
}

LumoAction::LumoAction(const QIcon& icon, const QString& text, QObject* parent, const QObject* receiver,
    const char* slot, const QKeySequence& shortcut, int id)
    : QAction(icon, text, parent)
{
    init(parent, receiver, slot, shortcut, id);
}

QAction* LumoAction::insertionPoint(QWidget* target, int id)
{
    if (!target)
        return nullptr;
    const QList<QAction*> actions = target->actions();
    for (QAction* a : actions) {
        const QVariant d = a->data();
        // Among ids 10, 20 and 30 a new 20 goes before the old 20, while a new 40 finds no match
        // and goes to the end.
        if (d.isValid() && d.toInt() >= id)
            return a;
    }
    return nullptr;
}

void LumoAction::init(QObject* parent, const QObject* receiver, const char* slot, const QKeySequence& shortcut, int id)
{
    setData(QVariant(id));
    if (receiver && slot)
        connect(this, SIGNAL(triggered(bool)), receiver, slot);
    if (!shortcut.isEmpty())
        setShortcut(shortcut);
    // A parent that is no widget only owns the action; a null insertion point makes insertAction
    // append.
    if (auto* target = qobject_cast<QWidget*>(parent))
        target->insertAction(insertionPoint(target, id), this);
}
