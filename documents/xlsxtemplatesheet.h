#ifndef XLSXTEMPLATESHEET_H
#define XLSXTEMPLATESHEET_H

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

// One worksheet part of a workbook that is filled in place. Rows nobody writes to are written
// back as the file had them; cells are kept in row and column order, as the format demands.
// Rows and columns count from 0.
class XlsxTemplateSheet
{
public:
    enum Kind : quint8 { Empty, Integer, Real, Text, Other, Boolean };

    // False when the part is no well-formed worksheet or a cell or row reference is damaged, and
    // for a sheetData inside its cell data (nestsCellData).
    bool parse(const QByteArray& xml);
    bool nestsCellData() const { return nestedData; }

    // False when the cell is not in the sheet; style -1 when it has none.
    bool cellAt(int row, int column, int* style, Kind* kind) const;
    // Writes a value: text as an inline string, a boolean as one, dates as their serial day and
    // any other value as a number (typed as the workbook writers type it); an invalid value or
    // an empty text clears the cell. A cell in the sheet keeps its style, a new one gets newStyle.
    // False outside the sheet's limits, for a number that is not finite, and for the first cell of
    // a shared or array formula, whose neighbours would lose their formula.
    bool write(int row, int column, const QVariant& value, int newStyle);
    // Gives a cell (made empty when it is not there) the style.
    bool restyle(int row, int column, int style);

    bool isChanged() const { return changed; }
    QByteArray toXml() const;

private:
    struct Cell
    {
        QString tag; // the start tag of a cell read from the file; empty for one written here
        QString inner; // its content as the file has it, or the text written here
        double number = 0; // the number written here
        int style = -1;
        Kind kind = Empty;
        bool rangeMaster = false;
    };
    struct Row
    {
        int start = -1; // the row's text in source; -1 for a row made here
        int end = -1;
        QString tag;
        QString tail; // other children after the cells (extensions)
        QMap<int, Cell> cells;
        bool touched = false;
    };

    Cell* cellFor(int row, int column);
    QString element(const char* name) const;
    QString dimension() const;
    void appendRow(QString& out, int number, const Row& row) const;
    void appendCell(QString& out, const QString& rowNumber, int column, const Cell& cell) const;

    QString source;
    QString prefix; // the namespace prefix of the sheet's elements, with its ":"
    int dimStart = -1;
    int dimEnd = -1;
    int dataOpenStart = -1;
    int dataOpenEnd = -1;
    int dataCloseStart = -1;
    bool dataSelfClosing = false;
    QMap<int, Row> rows;
    bool changed = false;
    bool nestedData = false;
};

#endif
