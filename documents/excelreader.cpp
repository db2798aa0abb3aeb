#include "excelreader.h"

#include "xlsreader.h"
#include "xlsxreader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

ExcelReader::~ExcelReader() = default;

QString ExcelReader::errorString() const
{
    return QString();
}

QString ExcelReader::unreadableSheet(const QString& name)
{
    return QCoreApplication::translate(
        "ExcelReader", "Das Arbeitsblatt '%1' ist beschädigt und kann nicht gelesen werden.")
        .arg(name);
}

QString ExcelReader::unreadableFile()
{
    return QCoreApplication::translate("ExcelReader", "Die Datei ist keine lesbare Excel Datei.");
}

ExcelReader* ExcelReader::create(const QString& fileName, QString* error)
{
    if (error)
        error->clear();
    QString why;
    if (QFileInfo(fileName).isFile()) {
        ExcelReader* reader = new XlsxReader;
        if (reader->open(fileName))
            return reader;
        qDebug() << "not an Xlsx file, trying Xls...";
        // Why a zip package failed tells more than the other format's failure.
        why = reader->errorString();
        delete reader;
        reader = new XlsReader;
        if (reader->open(fileName))
            return reader;
        if (why.isEmpty())
            why = reader->errorString();
        delete reader;
        qDebug() << fileName << "neither Xlsx nor XLS";
    }
    if (error)
        *error = why.isEmpty() ? unreadableFile() : why;
    return nullptr;
}
