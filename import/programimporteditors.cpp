#include "programimporteditors.h"

#include "frame/sportleredit.h"
#include "frame/vereinedit.h"
#include "frame/wbedit.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// A sub-window cannot be modal itself: while the editor in it runs, what the user does outside it
// is held back, as a modal window would, since the import waits on the editor. Boxes and lists the
// editor opens meanwhile are windows of their own and stay usable.
class SubWindowModality : public QObject
{
public:
    explicit SubWindowModality(QWidget* sub)
        : sub(sub)
    {
        qApp->installEventFilter(this);
    }
    ~SubWindowModality() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Close:
            break;
        default:
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || !sub || !event->spontaneous() || widget == sub || sub->isAncestorOf(widget))
            return false;
        const QWidget* window = widget->window();
        if (window != sub->window() && (window->isModal() || window->windowType() == Qt::Popup))
            return false;
        // A close event counts as accepted unless ignored.
        event->ignore();
        return true;
    }

private:
    QPointer<QWidget> sub;
};

} // namespace

// Each record goes into its editor as a new one (id 0), so that saving inserts it. Whether it came
// back stored: the editor copies the stored row, with its database id, into the record on every
// successful save, also when the user later closes the editor without saving further changes.

bool ProgramImportEditors::editVerein(MeldeListeDB* db, Verein_t& verein, QMdiArea* area)
{
    verein.ID = 0;
    runModal(VereinEdit::openImport(db, &verein), area);
    return verein.ID > 0;
}

bool ProgramImportEditors::editSportler(MeldeListeDB* db, Sportler_t& sportler, QMdiArea* area)
{
    sportler.ID = 0;
    runModal(SportlerEdit::openImport(db, &sportler), area);
    return sportler.ID > 0;
}

bool ProgramImportEditors::editStarter(MeldeListeDB* db, ReglementDB* reglement, Starter_t& starter, QMdiArea* area)
{
    starter.ID = 0;
    auto* editor = new WbEdit(nullptr, db, reglement, &starter);
    editor->setWindowTitle(QStringLiteral("Ruvo-Qt Starter Import"));
    runModal(editor, area);
    return starter.ID > 0;
}

void ProgramImportEditors::runModal(QDialog* editor, QMdiArea* area)
{
    if (!editor)
        return;
    // The editors delete themselves when closed; here they live until the run has read its record.
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    // The openers show the editor at once, as a window without modality: it comes back modal.
    editor->hide();
    QPointer<QDialog> guard(editor);
    QPointer<QMdiSubWindow> sub;
    QScopedPointer<SubWindowModality> modality;
    if (area) {
        sub = area->addSubWindow(editor, Qt::Dialog);
        sub->show();
        modality.reset(new SubWindowModality(sub));
    }
    editor->exec();
    modality.reset();
    if (sub) {
        area->removeSubWindow(sub);
        delete sub.data(); // and the editor with it
    }
    delete guard.data();
}
