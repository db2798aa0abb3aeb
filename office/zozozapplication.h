#ifndef ZOZOZAPPLICATION_H
#define ZOZOZAPPLICATION_H

#include "frame/applicationwindow.h"
#include "frame/reglementviewer.h"

#include "core/lumotimer.h"
#include "core/vararazavizidadb.h"

#include <QDate>

#include <QPointer>

class QAction;
class ReglementViewer;
class ZozozNetEngine;
class ZozozPrintDialog;

// The competition office's one main window: owns the competition database and the office network
// engine (its status bar), shows the current competition in the status bar, checks the software
// version of an opened competition, and shows one face at a time: 0 start, 1 preparation, 2 options,
// 3 execution.
class ZozozApplication : public ApplicationWindow
{
    Q_OBJECT

public:
    enum { VersionCheckDelayMs = 1000 };

    ZozozApplication();
    ~ZozozApplication() override;

    static QString programVersion() { return QStringLiteral("4.3.4.2"); }
    // Before the main window: the translations of the user's language, for the first question.
    static void startTranslations();
    // The minimum window size on a screen with this available area.
    static QSize minimumSizeFor(const QRect& available);

    VararazavIzidaDB* db() { return &database; }
    ZozozNetEngine* netEngine() const { return engine; }
    QMenu* fileMenuOfBase() const { return fileMenu; }
    // The face number last set, -1 before the first.
    int currentFace() const { return face; }
    // The menu entry with this id, or null.
    QAction* menuEntry(int id) const;
    // The rule-book viewer of the Tools menu; null until first shown.
    ReglementViewer* ruleBookViewer() const { return reglementViewer; }

public slots:
    void languageChanged() override;
    void about() override;
    void setMainWindow(int which);
    void openStartWindow();
    bool open();
    void neu();
    void Drucken();
    void showReglement();
    void showFormulars();
    void compare();
    void Export();
    void displayWettkampf();
    void Init();
    // Opens the competition file again, once the other program has let go of it (the start face's
    // button): checked, and its version checked, as at the start.
    void openAgain();

protected:
    // Results of the floors that wait for the file are asked about first: ending loses them.
    void closeEvent(QCloseEvent* event) override;

private:
    // The reason why preparation may not be entered now, or empty.
    QString preparationRefusal();
    // Why the competition file cannot be shown now (not open, too damaged to tell what it holds) or,
    // for work, also not written (held by another program, damaged and not gone on with, of a newer
    // format), or empty: no face but the start face is
    // entered then, nothing is printed, compared or exported from a file that cannot be shown, and
    // the start face says it.
    QString databaseRefusal(bool forWork = true) const;
    // Shows the refusal in a box; true when there is none.
    bool databaseUsable(bool forWork);
    // Runs the checks and questions of the execution face; true when it may be entered.
    bool executionAllowed();
    QDate today() const;

    VararazavIzidaDB database;
    ZozozNetEngine* engine = nullptr;
    LumoTimer initTimer;
    // The start's opening has told why the file cannot be used (another program held it, its format
    // cannot be read), so the check after the start does not open it, wait and tell it again.
    bool toldAtStart = false;
    int face = -1;
    QPointer<ReglementViewer> reglementViewer;
    QPointer<ZozozPrintDialog> printDialog;
};

#endif
