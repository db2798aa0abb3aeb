#ifndef ZOZOZDBADMIN_H
#define ZOZOZDBADMIN_H

#include "core/lumotimer.h"

#include <QDialog>
#include <QList>

class MeldeAbgleich;
class MeldeImportDialog;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class ReglementDB;
class SportlerListing;
class VararazavIzidaDB;
class VereinListing;
class VereinSelector;
class ZozozWbListing;
struct Starter_t;

// The entries of the competition: routine sheets, athletes and clubs on three tabs, with the
// record editors, the import with its check for sheets that an entry only changes, the export and
// the entry confirmation. In execution mode ("letzte Änderungen") it takes late entries by start
// number. While it exists every sheet written anywhere passes starterHook, which keeps the sheets
// within the categories the competition offers.
class ZozozDBAdmin : public QDialog
{
    Q_OBJECT

public:
    // How long after a refused close the reason is shown.
    enum { CloseFailedDelayMs = 500 };

    ZozozDBAdmin(QWidget* parent, QObject* database, ReglementDB* reglement, bool execution);
    ~ZozozDBAdmin() override;

    QTabWidget* tabs() const { return tabWidget; }
    ZozozWbListing* sheetListing() const { return wbListing; }
    SportlerListing* athleteListing() const { return sportlerListing; }
    VereinListing* clubListing() const { return vereinListing; }
    VereinSelector* clubSelector() const { return vereinSelector; }
    QLineEdit* startNumberField() const { return startNumber; }
    QCheckBox* handwertungBox() const { return handBox; }
    QCheckBox* mailBox() const { return emailBox; }
    bool isExecution() const { return execution; }
    // The import run of this dialog, made on first use and kept between imports.
    MeldeImportDialog* importDialog();

signals:
    // Sheet WbID was marked absent (Attest or Fehlt) and stored: the network engine sends it to the
    // floor and announces its result.
    void absenceStored(int WbID);
    // A sheet the network engine stored passed the hook unchecked (its category is not offered):
    // the execution face shows the text as a notification.
    void engineSheetPassed(const QString& text);

public slots:
    void openWbByNr();
    void openSelected();
    void openNew();
    void delSelected();
    void tellCloseFailed();
    void attestFehlt(bool attest);
    void attestFehlt();
    void attest();
    void ooc();
    void import();
    void importLastChange();
    void vereinImported(int ID);
    void exportWB();
    void starterHook(Starter_t& starter, bool& ok);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void checkVereinEmail();
    void sendConfirmation(const QList<int>& ids);
    // The reconciliation after an import asks its questions and tells its refused writes here.
    void askThrough(MeldeAbgleich& abgleich);
    bool replacementAccepted(const Starter_t& stored, const Starter_t& fresh);
    bool raisedPointsAccepted(const Starter_t& selected, const Starter_t& fresh);
    bool sheetsTabCurrent() const;
    // Asks what to do with the chosen sheets and stores it in one write: false when nothing was
    // stored (cancelled, or the file could not be written or read; that is told).
    bool changeAbsence(VararazavIzidaDB* db, const QList<int>& ids, bool attest);
    static QString scoredText(const QString& lines);
    // The one box of an absence change that was not stored.
    void notStored(const QString& reason);
    void info(const QString& text);
    VararazavIzidaDB* officeDB() const;

    QObject* database; // not owned
    ReglementDB* reglement; // not owned
    QTabWidget* tabWidget;
    QLineEdit* startNumber;
    QCheckBox* handBox; // null in execution mode once built
    QCheckBox* emailBox = nullptr; // preparation mode only
    bool execution;
    MeldeImportDialog* importer = nullptr;
    VereinSelector* vereinSelector;
    QList<int> changedVereine;

    ZozozWbListing* wbListing;
    SportlerListing* sportlerListing;
    VereinListing* vereinListing;
    LumoTimer closeFailedTimer;
};

#endif
