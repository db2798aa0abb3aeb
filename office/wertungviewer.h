/*
 * Declares the scoreboard widget for a single floor, with labels for starter, score, place, clock
 * and logo. The results dialog sorts the engine's signals by floor, picks the matching board and
 * passes on the rest, so most slots need no floor number. What has been announced, the last final
 * record, the place list and the display switches stay in members between calls. Place lists
 * depend on a display store, which the owner has to set from outside.
 */
#ifndef WERTUNGVIEWER_H
#define WERTUNGVIEWER_H

#include "net/displayrecords.h"
#include "scoring/startergebnislist.h"

#include <QColor>
#include <QDir>
#include <QWidget>
#include <ctime>

// These types appear here only as pointers, so the declarations are enough; code that calls into
// one, as the results dialog does with the clock, must include its header itself.
class LumoTextView;
class NetStore;
class QProgressBar;
class ResizeLabel;
class TolkaClock;

// The scoreboard of one floor: what the floor's display shows while a routine runs, driven by
// the network engine's display signals.
class WertungViewer : public QWidget
{
    Q_OBJECT

public:
    enum LogoType { LogoNone = 0, LogoNations = 1, LogoVerband = 2, LogoClubs = 3 };
    Q_ENUM(LogoType)

    explicit WertungViewer(QWidget* parent = nullptr);
    ~WertungViewer() override;

    // The results dialog passes the floor number counted from 1 to begin a pause and 0 to end it:
    // its board index 2 arrives here as 3.
    void setPause(int flaeche);
    void setCountDown(bool down);
    void setScoreEnabled(bool on);
    void reapplyLight();
    // The display store that place lists, factors and category names come from; not owned.
    void setNetStore(NetStore* netStore) { store = netStore; }

    // Public because the results dialog calls start(), stop() and resetClock() on it directly,
    // without a null check, so it must be valid for as long as the board can receive clock
    // signals.
    TolkaClock* clock;

    // Read access for the owner and tests.
    const NetStarterLong& announcedStarter() const { return announced; }
    ResizeLabel* number() const { return numberLabel; }
    ResizeLabel* name() const { return nameLabel; }
    ResizeLabel* club() const { return clubLabel; }
    ResizeLabel* category() const { return categoryLabel; }
    ResizeLabel* total() const { return totalLabel; }
    ResizeLabel* submitted() const { return submittedLabel; }
    ResizeLabel* clockDisplay() const { return clockLabel; }
    ResizeLabel* logo() const { return logoLabel; }
    ResizeLabel* place() const { return placeLabel; }
    ResizeLabel* gapAbove() const { return gapAboveLabel; }
    ResizeLabel* gapBelow() const { return gapBelowLabel; }
    ResizeLabel* ranking() const { return rankingLabel; }
    const StartErgebnisList& places() const { return placeList; }
    const QDir& logoFolder() const { return logoDir; }
    LumoTextView* info() const { return infoView; }
    QProgressBar* progress() const { return progressBar; }

public slots:
    void Ampel(bool rot);
    void Platz(int platz);
    void NextStarter(const NetStarterLong* starter);
    void AnzeigeWertung(const NetStarter* starter);
    void displayRecord(int StartNr, QString name);
    void allowWertung(bool on);
    void useErwirtschaftet(bool on);
    void useFaktoren(bool on);
    void showProgress(bool on);
    void showDelta(bool on);
    void useGraphicalRanglist(bool on);
    // The enum is written with its class name because string-based connections compare signatures
    // as text, and the short form would not match outside this class.
    void setLogoType(WertungViewer::LogoType type, StartErgebnisList* StarterListe);
    void setLogoType(WertungViewer::LogoType type);
    void uhrStarted();
    void AmpelRot();
    void AmpelGruen();
    void Achtung();
    void minute(int min);
    void displayNextStarter();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;

private:
    void setStartNumber(int n);
    void setInfoText(const QString& html, int lines);
    void showLastStarter(int number, const QString& name, int points, const QString& nation);
    void fitSizes();
    void markFinal(bool final);
    // Without a display store these keep the scoreboard as it is.
    void loadPlaceList();
    void showPlaceEstimate(int points);
    void drawRanking(int points);
    int factoredPoints(int points, int combinedID);
    void showLogo();
    // The readable files of the logo folder for a key, unsorted.
    QStringList logoFiles(const QString& key) const;
    void checkLogos(StartErgebnisList* list);

    QColor textOnRed;
    QColor textOnGreen;
    ResizeLabel* numberLabel;
    ResizeLabel* clockLabel;
    ResizeLabel* nameLabel;
    ResizeLabel* categoryLabel;
    ResizeLabel* totalLabel;
    ResizeLabel* submittedLabel;
    ResizeLabel* clubLabel;
    ResizeLabel* logoLabel;
    ResizeLabel* placeLabel;
    ResizeLabel* gapAboveLabel;
    ResizeLabel* gapBelowLabel;
    QProgressBar* progressBar;
    LumoTextView* infoView;
    ResizeLabel* rankingLabel;
    bool lightHeld = false;
    bool lightRed = true;
    time_t lastFinalTime = 0;
    // Held by value, so the reference from announcedStarter() stays usable as long as the widget
    // lives.
    NetStarterLong announced;
    NetStarterLong lastFinal;
    StartErgebnisList placeList;
    NetStore* store = nullptr;
    bool wertungAllowed = true;
    bool useEarned = false;
    bool useFactors = false;
    bool graphicalRanking = false;
    bool deltaShown = false;
    int progressMax = 0;
    QDir logoDir;
    LogoType logoType = LogoNone;
};

#endif
