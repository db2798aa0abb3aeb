#ifndef ZOZOZERGEBNISSEEINLESEN_H
#define ZOZOZERGEBNISSEEINLESEN_H

#include "core/lumotimer.h"
#include "frame/lumodialog.h"
#include "net/displayrecords.h"

class QTextDocument;
class QTextEdit;
class ReglementDB;
class VararazavIzidaDB;
class WertungViewer;
class ZozozNetEngine;

// "Ergebnisse einlesen": the competition followed live. Per floor in use the floor's scoreboard, fed
// by the network engine's display signals, and below it the floor's result list, read afresh
// whenever results of one of its sheets are stored or a sheet changes.
class ZozozErgebnisseEinlesen : public LumoDialog
{
    Q_OBJECT

public:
    enum { Floors = 3 };

    // Without an engine the window shows the result lists only.
    ZozozErgebnisseEinlesen(QWidget* parent, VararazavIzidaDB* db, ReglementDB* reglement, ZozozNetEngine* engine);

    // Floor index 0..2; null for a floor not in use.
    WertungViewer* scoreboard(int flaeche) const;
    QTextEdit* resultView(int flaeche) const;

    // Wide enough for every column of the lists as they were when the window opened.
    QSize sizeHint() const override;

public slots:
    // The slots named after the engine's signals take the floor index 0..2; updateErgebnis the
    // floor number 1..3. A floor not in use is ignored.
    void wertungReceived(int WbId);
    void Ampel(bool rot, int flaeche);
    void Platz(int platz, int flaeche);
    void NextStarter(const NetStarterLong* starter, int flaeche);
    void AnzeigeWertung(const NetStarter* starter, int flaeche);
    void startClock(int time, int flaeche);
    void stopClock(int flaeche);
    void resetClock(int flaeche);
    void Pause(bool on, int flaeche);
    void updateErgebnis(int flaeche);
    // Fits the views' font to their width; true when it changed, and every list was set anew.
    bool redrawErgebnisse();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // Sets html as the view's text: where only texts of plain cells changed since the last time,
    // just those cells (parsing a whole list again takes long); otherwise the whole document.
    void showList(int index, const QString& html);
    bool patchCells(int index, const QString& html);
    // The width the view of floor index needs to show every column of its list unbroken.
    int listWidth(int index) const;

    WertungViewer* m_boards[Floors] = {};
    QTextEdit* m_views[Floors] = {};
    VararazavIzidaDB* m_db;
    ReglementDB* m_reglement;
    LumoTimer m_redrawTimer;
    // What each view was last given, and the document and its revision as that left them: any
    // other change of the view's text makes the next refresh set the whole list again.
    QString m_shownHtml[Floors];
    const QTextDocument* m_shownDocument[Floors] = {};
    int m_shownRevision[Floors] = {};
    // listWidth of each view as the window was built.
    int m_openWidth[Floors] = {};
    bool m_fitted = false;
};

#endif
