#ifndef DURCHFUEHRUNGFENSTER_H
#define DURCHFUEHRUNGFENSTER_H

#include "zozozmainwindow.h"

#include "core/lumotimer.h"
#include "core/wertunglistedb.h"

#include <QStringList>
#include <functional>

class QCheckBox;
class QMdiSubWindow;
class QPrinter;
class StartErgebnisList;
class ZozozNetEngine;
class ZozozTrainingszeiten;

// The face of the main window while the competition runs: the hub of the dialogs needed during the
// competition, and the reactions to every stored result (automatic printing, certificate files,
// the record check).
class DurchfuehrungFenster : public ZozozMainWindow
{
    Q_OBJECT

public:
    // What the user chose when automatic printing was switched on.
    struct AutoPrintSetup
    {
        bool accepted = false; // the printer question was answered with OK
        QString printerName;
        QString outputFileName; // not empty: the chosen printer writes into a file
        int listCopies = 1; // 0..10
        int sheetCopies = 1; // 0..10
        bool languageByNation = false;
    };
    // Asks for the printer and then, unless the question was cancelled or a file was chosen, the
    // copies; setup comes in with the values so far. Replaceable so that no dialog opens in tests.
    using PrintQuestion = std::function<void(QWidget* parent, AutoPrintSetup& setup)>;
    // Makes the printer of an automatic print from the chosen printer's name (screen resolution).
    using PrinterFactory = std::function<QPrinter*(const QString& name)>;

    DurchfuehrungFenster(QWidget* application, VararazavIzidaDB* db, ReglementDB* reglement, ZozozNetEngine* engine);
    ~DurchfuehrungFenster() override;

    // An empty function puts the program's own back.
    static void setPrintQuestion(const PrintQuestion& question);
    static void setPrinterFactory(const PrinterFactory& factory);
    // The program's own question: the printer dialog, then the copies dialog.
    static void askPrinterAndCopies(QWidget* parent, AutoPrintSetup& setup);

    QCheckBox* autoPrintBox() const { return m_autoPrintBox; }
    QCheckBox* autoUrkundenBox() const { return m_autoUrkundenBox; }
    const AutoPrintSetup& printSetup() const { return m_print; }
    ZozozTrainingszeiten* trainingService() const { return m_training; }

public slots:
    void Wettkampf();
    void Kampfrichter();
    void Manuell();
    void letzteAnderung();
    void Optionen();
    void Einlesen();
    void Training();
    void Urkunden();
    void Siegerehrung();
    void Email();
    void Records();
    void autoPrint(int state);
    void initUrkunden();
    void autoUrkunden(int state);
    void wertungReceived(int WbId);

protected:
    // Brings an open window of the class to the front; false when there is none.
    bool raiseOpenWindow(const QMetaObject& kind);
    // Adds a window that stays open beside the work, with a title bar without maximise button.
    QMdiSubWindow* addOpenWindow(QWidget* window);
    // The automatic prints; what could not be printed is added to failed.
    void printSheet(Starter_t& starter, const WertungList& results, Wettkampf_t* wettkampf, QStringList& failed);
    void printList(StartErgebnisList& list, Wettkampf_t* wettkampf, QStringList& failed);
    QPrinter* makePrinter(int copies, bool landscape) const;
    // The box unticked and the setting off, after a refused printer question.
    void switchAutoPrintOff();

    ZozozNetEngine* m_engine;
    QCheckBox* m_autoPrintBox;
    QCheckBox* m_autoUrkundenBox;
    AutoPrintSetup m_print;
    LumoTimer m_urkundenTimer;
    // The switch's setting waits for the file: nothing else sets the switch meanwhile.
    bool m_storingAutoUrkunden = false;
    // The training service: plans, sends and reminds as long as the face exists.
    ZozozTrainingszeiten* m_training = nullptr;
};

#endif
