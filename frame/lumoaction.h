#ifndef LUMOACTION_H
#define LUMOACTION_H

#include <QAction>
#include <QKeySequence>

// A menu entry with an int id as its data, inserted into its parent (menu or menu bar) before the
// first entry whose id is greater than or equal to its own, so that entries added later by a
// subclass still land in their place. Entries without an id are passed over.
class LumoAction : public QAction
{
public:
    LumoAction(QObject* parent, int id);
    LumoAction(const QString& text, QObject* parent, int id);
    LumoAction(const QString& text, QObject* parent, const QObject* receiver, const char* slot,
        const QKeySequence& shortcut, int id);
    LumoAction(const QIcon& icon, const QString& text, QObject* parent, const QObject* receiver, const char* slot,
        const QKeySequence& shortcut, int id);

    // The action of target before which an entry with this id belongs, or null for the end.
    static QAction* insertionPoint(QWidget* target, int id);

private:
    void init(QObject* parent, const QObject* receiver, const char* slot, const QKeySequence& shortcut, int id);
};

#endif
