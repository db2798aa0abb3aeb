#include "excelreader.h"

#include "xlsreader.h"
#include "xlsxreader.h"

#include <QDebug>
#include <QFileInfo>

ExcelReader::~ExcelReader() = default;

ExcelReader* ExcelReader::create(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return nullptr;
    ExcelReader* reader = new XlsxReader;
    if (reader->open(fileName))
        return reader;
    qDebug() << "not an Xlsx file, trying Xls...";
    delete reader;
    reader = new XlsReader;
    if (reader->open(fileName))
        return reader;
    delete reader;
    qDebug() << fileName << "neither Xlsx nor XLS";
    return nullptr;
}
