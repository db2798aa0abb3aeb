#ifndef REGLEMENTVIEWER_H
#define REGLEMENTVIEWER_H

#include "core/lumohelpers.h"

#include <QFrame>

class DisziplinArtSelector;
class QCheckBox;
class QLineEdit;
class ReglementBrowser;
class ReglementDB;
class UebungViewer;
class Wertungsbogen;

// The exercise search of the rule book: by number, text, discipline and points. As a window of its
// own it shows the explanations below the result list; embedded in the routine-sheet editor it has
// a points range and can leave out what the edited sheet already holds.
class ReglementViewer : public QFrame
{
    Q_OBJECT

public:
    // The stand-alone window over a rule book.
    ReglementViewer(QWidget* parent, ReglementDB* reglement);
    // The frame of the routine-sheet editor: searches the sheet's rule book in the editor's discipline.
    ReglementViewer(QWidget* parent, Wertungsbogen* sheet, DisziplinArtSelector* diszi);

    // The parts, for the windows that host the viewer; a part the form lacks is null.
    QLineEdit* numberField() const { return nrEdit; }
    QLineEdit* textField() const { return textEdit; }
    QLineEdit* minPointsField() const { return minPoints; }
    QLineEdit* maxPointsField() const { return maxPoints; }
    QCheckBox* notInSheetBox() const { return notInSheet; }
    QCheckBox* groupNotInSheetBox() const { return groupNotInSheet; }
    DisziplinArtSelector* disziplinSelector() const { return disziSelector; }
    UebungViewer* resultList() const { return uebungList; }
    ReglementBrowser* explanations() const { return browser; }

public slots:
    virtual void suchen();
    virtual void erleuterung(QString uebung);

private:
    QWidget* searchButton(QWidget* parent);
    QLineEdit* textField(QWidget* parent);

    QLineEdit* nrEdit = nullptr;
    QLineEdit* textEdit = nullptr;
    DisziplinArtSelector* disziSelector = nullptr;
    ReglementDB* reglement = nullptr;
    UebungViewer* uebungList = nullptr;
    ReglementBrowser* browser = nullptr;
    QCheckBox* notInSheet = nullptr;
    QCheckBox* groupNotInSheet = nullptr;
    QLineEdit* minPoints = nullptr;
    QLineEdit* maxPoints = nullptr;
    Wertungsbogen* sheet = nullptr;
};

#endif
