/*
 * Finds the reader for a workbook by trying to open it, not by its extension, and words the
 * failure messages for the user. A reader that fails is deleted within create, so the caller only
 * ever receives an opened one.
 */
#include "excelreader.h"

#include "xlsreader.h"
#include "xlsxreader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

ExcelReader::~ExcelReader() = default;

// An empty reason makes create fall back on the next reader's reason or the general message.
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

QString ExcelReader::oversizedSheet(const QString& name, qint64 rows, qint64 columns, bool withEarlierSheets)
{
    // QT_TRANSLATE_NOOP only marks the texts for the translation tools; the lookup happens in
    // translate below.
    const char* text = withEarlierSheets
        ? QT_TRANSLATE_NOOP("ExcelReader",
            "Das Arbeitsblatt '%1' ist zu groß und kann nicht gelesen werden: es gibt %2 Zeilen × %3 Spalten an, "
            "mit den Arbeitsblättern davor mehr Zellen, als ein ganzes Blatt einer .xls Datei fasst.")
        : QT_TRANSLATE_NOOP("ExcelReader",
            "Das Arbeitsblatt '%1' ist zu groß und kann nicht gelesen werden: es gibt %2 Zeilen × %3 Spalten an, "
            "mehr Zellen, als ein ganzes Blatt einer .xls Datei fasst.");
    // In one go, so that a sheet's name holding "%2" stays as it is.
    return QCoreApplication::translate("ExcelReader", text).arg(name, QString::number(rows), QString::number(columns));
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
    // A missing file or a directory skips both attempts and ends with the general message.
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
        // The xls reason counts only when the xlsx attempt gave none. It is copied before the
        // reader is deleted.
        if (why.isEmpty())
            why = reader->errorString();
        delete reader;
        qDebug() << fileName << "neither Xlsx nor XLS";
    }
    if (error)
        *error = why.isEmpty() ? unreadableFile() : why;
    return nullptr;
}
