#ifndef CAHKIMPORT_H
#define CAHKIMPORT_H

#include "meldeimporter.h"

#include <QVariant>

class ExcelReader;

// The CAHK entry workbooks (.xlsx or .xls): one sheet per routine sheet with its club, category,
// competition data, up to six athletes and the 30 exercises, beside a "figure" sheet the lists
// skip. Two sheet layouts exist; A1 of the first sheet tells which one and the rules year.
class CahkImport : public MeldeImporter
{
    Q_OBJECT

public:
    explicit CahkImport(const QString& fileName);
    ~CahkImport() override;

    bool ImportWettbewerb(Wettkampf_t& wettkampf) override;
    int getReglementVersion() override;
    bool ImportVereine(QPtrList<Verein_t*>& vereine) override;
    bool ImportSportler(QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine) override;
    bool ImportStarter(
        QPtrList<Starter_t*>& starter, QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine) override;

private:
    // The text of a cell as the sheet shows it; whole numbers without decimals.
    QString cellText(int row, int column) const;
    QVariant cellAfterLabel(const QString& label) const;
    // A fixed cell's value, else the value after the label when the cell's text is shorter than
    // minLength (and the label gives one).
    QVariant fixedOrLabel(const QVariant& fixed, const QString& label, int minLength = 1) const;
    // An item's cell by its row in the old and in the new layout (rows from 0).
    QVariant placedCell(int oldRow, int newRow) const;
    QString federation() const;
    QVariant categoryCell() const;
    bool readClubSheet(Verein_t& verein);
    bool readAthleteRow(Sportler_t& sportler, int row);
    void readSheetHead(Starter_t& starter);
    bool readExercises(Starter_t& starter);
    // The entry sheets' indexes (names without "figure").
    QList<int> entrySheets() const;
    // Selects an entry sheet and finds its club in the list: the club's id, 0 when the sheet has
    // no club name or the club is not in the list.
    int sheetVerein(int index, QPtrList<Verein_t*>& vereine);
    // The athletes of the current sheet's rows 3 to 8 up to the first without a name, of that club.
    QList<Sportler_t> sheetAthletes(int verein);
    int layoutYear() const;

    ExcelReader* reader = nullptr;
    bool newLayout = false;
    bool showSheetWarnings = true;
};

#endif
