#include "programimporteditors.h"

#include "frame/sportleredit.h"
#include "frame/vereinedit.h"
#include "frame/wbedit.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

// Whether a record came back from its editor stored: the editor copies the stored row, with its
// database id, into the record on every successful save, also when the user later closes the editor
// without saving further changes. The hooks hand the record over with id 0.

bool ProgramImportEditors::editVerein(MeldeListeDB* db, Verein_t& verein, QMdiArea* area)
{
    runModal(VereinEdit::openImport(db, &verein), area);
    return verein.ID > 0;
}

bool ProgramImportEditors::editSportler(MeldeListeDB* db, Sportler_t& sportler, QMdiArea* area)
{
    runModal(SportlerEdit::openImport(db, &sportler), area);
    return sportler.ID > 0;
}

bool ProgramImportEditors::editStarter(MeldeListeDB* db, ReglementDB* reglement, Starter_t& starter, QMdiArea* area)
{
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
    if (area) {
        sub = area->addSubWindow(editor, Qt::Dialog);
        sub->show();
    }
    editor->exec();
    if (sub) {
        area->removeSubWindow(sub);
        delete sub.data(); // and the editor with it
    }
    delete guard.data();
}
