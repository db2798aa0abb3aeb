#ifndef CAHKWORKBOOK_H
#define CAHKWORKBOOK_H

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One sheet of a test workbook: cells by their spreadsheet names ("G4"), as texts, numbers or
// date cells.
struct CahkSheet
{
    QString name;
    QJsonObject cells;

    // A QString is a text cell, a number a number cell, a QDate a date cell; an invalid QVariant
    // removes the cell.
    CahkSheet& set(const QString& ref, const QVariant& value);
    // The exercise rows from row `first` (1-based): positions 1..30 and the codes in order.
    CahkSheet& exercises(int first, const QStringList& codes);

    // A complete entry sheet of the club "Kowloon CC" (federation "HKG"): category, best result,
    // competition, one athlete in row 3 and the exercise header "Seq. No." in row 10 with the 30
    // exercise rows from row 13. The new layout labels its items in column F.
    static CahkSheet entry(const QString& name, bool newLayout,
        const QString& category = QStringLiteral("U15 Girls Single"),
        const QStringList& codes = { QStringLiteral("1013a"), QStringLiteral("1014a"), QStringLiteral("1301a") });
};

// A workbook: its sheets in order.
struct CahkBook
{
    QString name;
    QList<CahkSheet> sheets;

    CahkBook& add(const CahkSheet& sheet)
    {
        sheets.append(sheet);
        return *this;
    }
    CahkSheet& sheet(const QString& name);
};

// The workbooks of a test, written as .xlsx by openpyxl in one run and, when asked, converted to
// .xls by LibreOffice in one run, into one folder: "<name>.xlsx" and "<name>.xls".
class CahkWorkbooks
{
public:
    CahkBook& add(const QString& name);
    bool write(const QString& folder, bool alsoXls, QString* error);

private:
    QList<CahkBook> books;
};

#endif
