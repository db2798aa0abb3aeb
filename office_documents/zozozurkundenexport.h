#ifndef ZOZOZURKUNDENEXPORT_H
#define ZOZOZURKUNDENEXPORT_H

#include "frame/lumodialog.h"
#include "scoring/startergebnislist.h"

#include <QStringList>

class DirectoryInput;
class PresentDisziSelector;
class QCheckBox;
class QIODevice;
class QPushButton;
class ReglementDB;

// The certificate data files: plain ";"-separated text, one line per certificate, read by a
// certificate template outside this program. One file per category, or per discipline type.
class ZozozUrkundenExport : public LumoDialog
{
    Q_OBJECT

public:
    ZozozUrkundenExport(QWidget* parent, QObject* db, ReglementDB* reglement);
    ~ZozozUrkundenExport() override;

    // One file per category of the list (sorted by place here); the execution face calls it after a
    // complete category. alleStarter: also Attest, Fehlt and entries not scored yet.
    static void exportProDisziplin(QObject* db, ReglementDB* reglement, StartErgebnisList& liste, bool alleStarter);
    // One file per discipline type of the rule book, in the list's own order.
    void exportProDisziplinart(StartErgebnisList& liste, bool alleStarter);
    // Without an entry the header line; else the entry's lines (none when its sheet or riders cannot
    // be read). list: the one the entry is from, which holds its club text whole. False when the
    // device refused a write.
    static bool writeLine(QIODevice* out, StartErgebnisList_t* entry, QObject* db, ReglementDB* reglement,
        const StartErgebnisList* list = nullptr);

    // The file of a category below dir: the cleaned category text, with "_m"/"_w" where the rule book
    // names both sexes of the category alike (else both would write into one file).
    static QString categoryPath(const QString& dir, ReglementDB* reglement, int combinedID, const QString& text);

    PresentDisziSelector* selector() const { return disziSelector; }
    DirectoryInput* directoryInput() const { return directory; }
    QPushButton* exportButton() const { return exportBtn; }
    QCheckBox* alleStarterBox() const { return alleStarter; }
    QCheckBox* force2erBox() const { return force2er; }
    QCheckBox* disziplinartBox() const { return disziplinart; }
    QCheckBox* factorPlacesBox() const { return factorPlaces; }
    QCheckBox* factorPointsBox() const { return factorPoints; }
    QWidget* factorContainer() const { return container; }

public slots:
    void slot2er(int state);
    void slotFactors(int state);
    void slotDisziChanged();
    void initExport();

private:
    int wettkampfId;
    QObject* db; // not owned
    ReglementDB* reglement; // not owned
    PresentDisziSelector* disziSelector;
    QCheckBox* alleStarter;
    QCheckBox* force2er;
    QCheckBox* disziplinart;
    QCheckBox* factorPlaces;
    QCheckBox* factorPoints;
    QWidget* container;
    DirectoryInput* directory;
    QPushButton* exportBtn;
    StartErgebnisList liste; // of the last export
};

#endif
