/*
 * Test workbooks are gathered in memory as JSON and written out by a Python script using openpyxl.
 * Each cell is a pair of a kind letter and a value: set() picks the letter from the QVariant's
 * type, and the script turns the pair back into a typed cell. write() puts all books into
 * workbooks.json, runs the script on that list and, when asked, has LibreOffice convert the
 * finished .xlsx files.
 */
#include "cahkworkbook.h"

#include "pythonoracle.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Writes the workbooks as a real one holds such cells: dates with a date format, whole numbers
// as integers.
const char* writeScript = R"(
import datetime, json, sys, openpyxl
books = json.load(open(sys.argv[1], encoding='utf-8'))
for book in books:
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for sheet in book['sheets']:
        ws = wb.create_sheet(sheet['name'])
        for ref, (kind, value) in sheet['cells'].items():
            cell = ws[ref]
            if kind == 'd':
                cell.value = datetime.date.fromisoformat(value)
                cell.number_format = 'DD.MM.YYYY'
            elif kind == 'n' and float(value).is_integer():
                cell.value = int(value)
            else:
                cell.value = value
    wb.save(book['path'])
print('{}')
)";

} // namespace

// Setting a ref again replaces its cell, so a sheet made by entry() can be altered afterwards.
// Types without a case of their own are stored as text.
CahkSheet& CahkSheet::set(const QString& ref, const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
        cells.remove(ref);
        break;
    case QMetaType::QDate:
        cells.insert(ref, QJsonArray { QStringLiteral("d"), value.toDate().toString(Qt::ISODate) });
        break;
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::LongLong:
        // All number types pass as double. A whole 7 becomes an integer cell again through the
        // script's is_integer() test, while 7.5 stays a fraction.
        cells.insert(ref, QJsonArray { QStringLiteral("n"), value.toDouble() });
        break;
    default:
        cells.insert(ref, QJsonArray { QStringLiteral("s"), value.toString() });
        break;
    }
    return *this;
}

CahkSheet& CahkSheet::exercises(int first, const QStringList& codes)
{
    // Thirty rows are written however many codes there are. With first 13 and three codes, A13 to
    // A42 hold 1 to 30, B13 to B15 hold the codes, and B16 to B42 are removed, so a second call
    // with fewer codes leaves none of the old ones. Codes past the thirtieth are dropped.
    for (int i = 0; i < 30; ++i) {
        const QString row = QString::number(first + i);
        set(QStringLiteral("A") + row, i + 1);
        set(QStringLiteral("B") + row, i < codes.size() ? QVariant(codes.at(i)) : QVariant());
    }
    return *this;
}

CahkSheet CahkSheet::entry(const QString& name, bool newLayout, const QString& category, const QStringList& codes)
{
    CahkSheet s;
    s.name = name;
    s.set("A2", "UCI ID").set("C2", "Name").set("E2", "Date of birth");
    s.set("A3", "100 1234 5678").set("C3", "CHAN Tai Man 陳大文").set("E3", QDate(2008, 3, 12));
    // The result is a text cell with a decimal comma, not a number cell.
    s.set("G3", "123,45").set("G4", "HKG");
    if (newLayout) {
        s.set("A1", "2020b");
        s.set("F2", "Discipline").set("G2", category);
        s.set("F3", "Best result").set("F4", "Federation");
        s.set("F5", "Club").set("G5", "Kowloon CC");
        s.set("F6", "Competition").set("G6", "Hong Kong Open");
        s.set("F7", "Date").set("G7", QDate(2021, 6, 12));
        s.set("F8", "Organiser").set("G8", "CAHK");
    } else {
        // Here the values stand alone in column F, in cells where the new layout has its labels:
        // F4 is the club there "Federation", F6 the date, F7 the organiser and F8 the category.
        s.set("F8", category).set("F4", "Kowloon CC").set("F6", QDate(2021, 6, 12)).set("F7", "CAHK");
    }
    s.set("A10", "Seq. No.").set("B10", "Code");
    s.exercises(13, codes);
    return s;
}

CahkSheet& CahkBook::sheet(const QString& sheetName)
{
    // The first sheet of that name wins. The reference leads into the book, so changes made
    // through it are written; for an unknown name qFatal() ends the program and the last return is
    // not reached.
    for (CahkSheet& s : sheets) {
        if (s.name == sheetName)
            return s;
    }
    qFatal("no sheet %s in %s", qPrintable(sheetName), qPrintable(name));
    return sheets.first();
}

CahkBook& CahkWorkbooks::add(const QString& name)
{
    books.append(CahkBook());
    books.last().name = name;
    // The reference is to the stored book, so sheets added through it are part of what write()
    // saves.
    return books.last();
}

bool CahkWorkbooks::write(const QString& folder, bool alsoXls, QString* error)
{
    QJsonArray list;
    QStringList paths;
    for (const CahkBook& book : books) {
        QJsonArray sheets;
        for (const CahkSheet& s : book.sheets)
            sheets.append(QJsonObject { { QStringLiteral("name"), s.name }, { QStringLiteral("cells"), s.cells } });
        const QString path = QDir(folder).filePath(book.name + QStringLiteral(".xlsx"));
        paths << path;
        list.append(QJsonObject { { QStringLiteral("path"), path }, { QStringLiteral("sheets"), sheets } });
    }
    const QString listPath = QDir(folder).filePath(QStringLiteral("workbooks.json"));
    QFile listFile(listPath);
    if (!listFile.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || listFile.write(QJsonDocument(list).toJson()) < 0) {
        *error = QStringLiteral("cannot write ") + listPath;
        return false;
    }
    // Closing flushes the buffered JSON, so the Python process started next reads a complete list.
    listFile.close();
    // A null answer counts as failure and ends the write before any conversion.
    if (runPythonOracle(QString::fromUtf8(writeScript), { listPath }, error).isNull())
        return false;
    if (!alsoXls)
        return true;

    // LibreOffice in its own profile, so that it runs beside any other instance.
    QTemporaryDir profile;
    QProcess office;
    office.start(QStringLiteral("soffice"),
        QStringList { QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
            QStringLiteral("--convert-to"), QStringLiteral("xls"), QStringLiteral("--outdir"), folder }
            + paths);
    // waitForFinished() is also false when soffice could not be started, so this test covers a
    // program that does not start, a run longer than 240 seconds, a crash and a non-zero exit
    // code.
    if (!office.waitForFinished(240000) || office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0) {
        *error = QStringLiteral("soffice: ") + QString::fromUtf8(office.readAllStandardError()) + office.errorString();
        return false;
    }
    // The exit code speaks for the whole run, not for each book, so each expected .xls is looked
    // for by name.
    for (const CahkBook& book : books) {
        if (!QFile::exists(QDir(folder).filePath(book.name + QStringLiteral(".xls")))) {
            *error = QStringLiteral("soffice made no .xls of ") + book.name;
            return false;
        }
    }
    return true;
}
