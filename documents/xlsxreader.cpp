#include "xlsxreader.h"

XlsxReader::~XlsxReader()
{
    close();
}

bool XlsxReader::open(const QString& fileName)
{
    close();
    return package.open(fileName) && false;
}

void XlsxReader::close()
{
    package.close();
    opened = false;
    date1904 = false;
    sheets.clear();
    strings.clear();
    dateStyles.clear();
    current = -1;
    cells.clear();
    rows = 0;
    columns = 0;
}

int XlsxReader::sheetCount() const
{
    return opened ? sheets.size() : -1;
}

QStringList XlsxReader::sheetNames() const
{
    QStringList out;
    for (const Sheet& s : sheets)
        out.append(s.name);
    return out;
}

QString XlsxReader::currentSheetName() const
{
    return current >= 0 ? sheets.at(current).name : QString();
}

bool XlsxReader::selectSheet(int index)
{
    return index >= 0 && index < sheets.size() && loadSheet(index);
}

bool XlsxReader::selectSheet(const QString& name)
{
    for (int i = 0; i < sheets.size(); ++i)
        if (sheets.at(i).name == name)
            return selectSheet(i);
    return false;
}

int XlsxReader::rowCount() const
{
    return current >= 0 ? rows : -1;
}

int XlsxReader::columnCount() const
{
    return current >= 0 ? columns : -1;
}

QVariant XlsxReader::cell(int row, int column) const
{
    if (current < 0 || row < 0 || column < 0)
        return QVariant();
    return cells.value(quint64(row) << 16 | quint64(column));
}

bool XlsxReader::loadSheet(int)
{
    return false;
}
