/*
 * Reads a CAHK workbook into competition, clubs, athletes and starters. The constructor opens it
 * and fixes the layout flag; when the file is refused, reader is null and the imports return
 * false. Cell reads go to the reader's selected sheet, so a sheet must be selected before the row
 * and head helpers run. Clubs, athletes and starters are to be imported in that order, because the
 * later passes read the sheets again and look up the earlier results to get their IDs.
 */
#include "cahkimport.h"

#include "importhelpers.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/recordfield.h"
#include "documents/excelreader.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <cstring>

namespace {

// Cells are addressed from 0: G4 is row 3, column 6.
enum Column { ColA = 0, ColB = 1, ColC = 2, ColE = 4, ColF = 5, ColG = 6, ColY = 24, ColAA = 26 };

const int FirstAthleteRow = 2; // row 3
const int LastAthleteRow = 7; // row 8
const int ExerciseCount = 30;

template <size_t N> void putText(char (&field)[N], const QString& text)
{
    toUtf8Buffer(field, text, int(N));
}

bool isNumber(const QVariant& v)
{
    switch (v.userType()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// A number cell that holds a whole number: true with *value set.
bool wholeNumber(const QVariant& v, qint64* value)
{
    if (!isNumber(v))
        return false;
    const double d = v.toDouble();
    // 3.0 passes as 3 while 3.5, NaN and infinity fail; up to 1e15 a double holds whole numbers
    // exactly, so the conversion loses nothing.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e15)
        return false;
    *value = qint64(d);
    return true;
}

// Whole numbers are written without exponent or decimals, so a licence kept as a number cell
// survives digit by digit: 10012345678.0 gives 10012345678.
QString textOf(const QVariant& v)
{
    qint64 whole = 0;
    if (wholeNumber(v, &whole))
        return QString::number(whole);
    if (isNumber(v))
        return QString::number(v.toDouble(), 'g', 15);
    if (v.userType() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.userType() == QMetaType::QDateTime)
        return v.toDateTime().toString(Qt::ISODate);
    return v.toString();
}

// A whole number from a number cell or a text of nothing but the number; anything else (3.5,
// "3a", empty) is none.
bool integerOf(const QVariant& v, qint64* value)
{
    if (isNumber(v))
        return wholeNumber(v, value);
    bool ok = false;
    *value = textOf(v).trimmed().toLongLong(&ok);
    return ok;
}

// A date cell, else a date text.
QDate dateOf(const QVariant& v)
{
    if (v.userType() == QMetaType::QDate)
        return v.toDate();
    if (v.userType() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (isNumber(v))
        return QDate();
    return dateFromText(textOf(v).trimmed().toUtf8().left(63).constData());
}

// A part match, so a sheet named Figure 2 is left out as well; the constructor asks for the full
// name.
bool isEntrySheetName(const QString& name)
{
    return !name.contains(QLatin1String("figure"), Qt::CaseInsensitive);
}

} // namespace

CahkImport::CahkImport(const QString& name)
    : MeldeImporter(name)
{
    reader = ExcelReader::create(name);
    if (!reader) {
        errorText = tr("falsches Dateiformat - das ist keine CAHK Datei.");
        return;
    }
    if (!reader->sheetNames().contains(QLatin1String("figure"), Qt::CaseInsensitive)) {
        errorText = tr("'Figure' sheet nicht gefunden - das ist keine CAHK Datei.");
        // A null reader is how the import methods recognise a file they cannot use.
        delete reader;
        reader = nullptr;
        return;
    }
    reader->selectSheet(0);
    const QString a1 = cellText(0, ColA);
    // 2020b and numbers above 2020 mean the new layout; a plain 2020 is still the old one.
    newLayout = a1.compare(QLatin1String("2020b"), Qt::CaseInsensitive) == 0 || qStringToInt(a1) > 2020;
    qDebug("CahkImport: layout %s, A1 '%s'", newLayout ? "new" : "old", qUtf8Printable(a1));
}

CahkImport::~CahkImport()
{
    delete reader;
}

QString CahkImport::cellText(int row, int column) const
{
    return textOf(reader->cell(row, column));
}

// Looks for the label at the start of a cell in rows 1 to 11, columns F to Y, and returns the
// first filled cell to its right, up to AA. With the label Club in H5 and the name in K5, it
// returns K5.
QVariant CahkImport::cellAfterLabel(const QString& label) const
{
    for (int row = 0; row <= 10; ++row) {
        for (int column = ColF; column <= ColY; ++column) {
            if (!cellText(row, column).startsWith(label, Qt::CaseInsensitive))
                continue;
            for (int c = column + 1; c <= ColAA; ++c) {
                const QVariant v = reader->cell(row, c);
                if (!textOf(v).isEmpty())
                    return v;
            }
            break; // nothing beside this label: on with the next row
        }
    }
    return QVariant();
}

// The fixed cell wins when its text is at least minLength long. For the category that is 8, so U15
// alone starts a search for the label Disci; when that finds nothing, U15 is returned after all.
QVariant CahkImport::fixedOrLabel(const QVariant& fixed, const QString& label, int minLength) const
{
    if (textOf(fixed).length() >= minLength)
        return fixed;
    const QVariant labelled = cellAfterLabel(label);
    return textOf(labelled).isEmpty() ? fixed : labelled;
}

QVariant CahkImport::placedCell(int oldRow, int newRow) const
{
    // The old layout's items sit in column F, or in G when F is empty; the new layout's in G.
    if (newLayout)
        return reader->cell(newRow, ColG);
    const QVariant f = reader->cell(oldRow, ColF);
    return textOf(f).isEmpty() ? reader->cell(oldRow, ColG) : f;
}

QString CahkImport::federation() const
{
    return textOf(fixedOrLabel(reader->cell(3, ColG), QStringLiteral("Federa"), 3));
}

QVariant CahkImport::categoryCell() const
{
    return fixedOrLabel(placedCell(7, 1), QStringLiteral("Disci"), 8);
}

int CahkImport::layoutYear() const
{
    return qStringToInt(cellText(0, ColA));
}

// A year in A1 up to 2017 gives 2017, a later one gives itself. The first sheet stays selected
// afterwards.
int CahkImport::getReglementVersion()
{
    if (!reader)
        return 0;
    reader->selectSheet(0);
    const int year = layoutYear();
    return year > 2017 ? year : 2017;
}

// Reads the sheet selected at the time, which is the first one after construction. Fields without
// a value in the workbook keep what wettkampf held, and one found value is enough for true.
bool CahkImport::ImportWettbewerb(Wettkampf_t& wettkampf)
{
    if (!reader)
        return false;
    bool found = false;
    const QVariant organiser = fixedOrLabel(placedCell(6, 7), QStringLiteral("Organi"));
    if (!textOf(organiser).isEmpty()) {
        wettkampf.Veranstalter = textOf(organiser);
        found = true;
    }
    const QDate datum = dateOf(fixedOrLabel(placedCell(5, 6), QStringLiteral("Competi")));
    if (datum.isValid()) {
        wettkampf.Datum = datum;
        found = true;
    }
    if (newLayout) {
        const QString name = cellText(5, ColG);
        if (!name.isEmpty()) {
            wettkampf.Name = name;
            found = true;
        }
    }
    return found;
}

bool CahkImport::readClubSheet(Verein_t& verein)
{
    const QString name = textOf(fixedOrLabel(placedCell(3, 4), QStringLiteral("Club")));
    if (name.isEmpty())
        return false;
    putText(verein.Name, name);
    const QString verband = federation().trimmed();
    if (!verband.isEmpty()) {
        putText(verein.Verband, verband);
        // A three-letter federation doubles as the nation.
        if (verband.length() == 3)
            putText(verein.Nation, verband);
    }
    return true;
}

// Returns whether the row holds a name of at least two characters; licence and birth date are read
// either way. Expects a zeroed record, since name, birth date and nation are not written when they
// are missing.
bool CahkImport::readAthleteRow(Sportler_t& sportler, int row)
{
    QString lizenz = cellText(row, ColA);
    lizenz.remove(QRegularExpression(QStringLiteral("\\s")));
    putText(sportler.Lizenz, lizenz);

    const QString name = cellText(row, ColC).simplified();
    const bool named = name.length() >= 2;
    if (named) {
        // Names come as "FAMILY Given" in Latin letters, often beside the Chinese form.
        QByteArray latin1 = name.toLatin1();
        const int nul = latin1.indexOf('\0');
        if (nul >= 0)
            latin1.truncate(nul);
        // Characters outside Latin-1 have become question marks; without them CHAN Tai followed by
        // its Chinese form is reduced to CHAN Tai.
        latin1.replace('?', QByteArray());
        const QString latin = QString::fromLatin1(latin1).simplified();
        if (latin.isEmpty()) {
            // With no Latin letters at all, the whole name goes into Nachname and dots stand in
            // for the given name.
            putText(sportler.Nachname, name);
            putText(sportler.Vorname, QStringLiteral("..."));
        } else if (!name.contains(latin)) {
            splitName(sportler, name);
        } else {
            splitName(sportler, latin);
            // The cell has the family name first, so the two halves change places after the split.
            // Whole fields are copied, which needs Vorname and Nachname to be equally large.
            char vorname[sizeof sportler.Vorname];
            memcpy(vorname, sportler.Vorname, sizeof vorname);
            memcpy(sportler.Vorname, sportler.Nachname, sizeof sportler.Vorname);
            memcpy(sportler.Nachname, vorname, sizeof sportler.Nachname);
        }
    }

    const QVariant born = reader->cell(row, ColE);
    QDate date = dateOf(born);
    qint64 year = 0;
    const QDate today = LumoClock::instance().currentDateTime().date();
    // A bare year only within living memory: a date typed without date format (39448) is no year.
    if (!date.isValid() && integerOf(born, &year) && year > 1940 && year <= today.year())
        date = QDate(int(year), 1, 1);
    // A bare 2004 has become 1 January 2004. An implausible date is logged and left out, but the
    // row is still imported.
    if (plausibleBirthDate(date)) {
        sportler.Jahrgang = dayAtNoon(date);
    } else if (!textOf(born).isEmpty()) {
        qWarning("CahkImport: no date of birth in '%s' of row %d", qUtf8Printable(textOf(born)), row + 1);
    }

    const QString verband = federation();
    if (verband.length() == 3)
        putText(sportler.Nation, verband);
    return named;
}

void CahkImport::readSheetHead(Starter_t& starter)
{
    const QString category = textOf(categoryCell());
    if (!category.isEmpty()) {
        static const struct
        {
            const char* text;
            int ak;
        } classes[]
            = { { "U9", 1 }, { "U11", 2 }, { "U13", 3 }, { "U15", 4 }, { "U19", 6 }, { "Pupil", 5 }, { "Junior", 6 } };
        starter.AK = 7;
        // The first match in table order wins, so Pupils U11 gives 2 from U11 and not 5 from
        // Pupil. Without a match AK stays 7.
        for (const auto& c : classes) {
            if (category.contains(QLatin1String(c.text), Qt::CaseInsensitive)) {
                starter.AK = c.ak;
                break;
            }
        }
        auto has
            = [&category](const char* text) { return category.contains(QLatin1String(text), Qt::CaseInsensitive); };
        // Women must be tested before Men, because the word contains men and the comparison
        // ignores case.
        if (has("Girl") || has("Women"))
            starter.m_w = 2;
        else if (has("Boy") || has("Men"))
            starter.m_w = 1;
    }

    const QString best = cellText(2, ColG);
    if (!best.isEmpty()) {
        const int punkte = punkte16(best.toUtf8());
        if (punkte < 0)
            qWarning("CahkImport: best result '%s' out of range, not taken", qUtf8Printable(best));
        else
            starter.Bestleistung = uint16_t(punkte);
    }
}

bool CahkImport::readExercises(Starter_t& starter)
{
    int first = 12; // row 13
    for (int row = 0; row < 12; ++row) {
        if (cellText(row, ColA).startsWith(QLatin1String("Seq."), Qt::CaseInsensitive)) {
            // With Seq. in row 10, index 9, the exercises start at index 12, which is row 13 and
            // also the default.
            first = row + 3;
            break;
        }
    }
    for (int i = 0; i < ExerciseCount; ++i) {
        const int row = first + i;
        qint64 position = 0;
        // All 30 rows must carry a position from 1 to 30, even those without an exercise; one bad
        // cell fails the sheet.
        if (!integerOf(reader->cell(row, ColA), &position) || position < 1 || position > ExerciseCount) {
            qDebug("CahkImport: position '%s' in row %d", qUtf8Printable(cellText(row, ColA)), row + 1);
            errorText = tr("ungültige Übungsanzahl");
            return false;
        }
        const QString code = cellText(row, ColB).trimmed();
        // The position column and not the row picks the slot, so the rows may come in another
        // order. Codes of four characters or fewer leave the slot empty.
        if (code.length() > 4)
            putText(starter.u[position - 1], code);
    }
    return true;
}

QList<int> CahkImport::entrySheets() const
{
    QList<int> list;
    const QStringList names = reader->sheetNames();
    for (int i = 0; i < names.size(); ++i) {
        if (isEntrySheetName(names.at(i)))
            list.append(i);
    }
    return list;
}

// Selects the sheet as a side effect, which sheetAthletes, readSheetHead and readExercises rely
// on. The result 0 covers a sheet that cannot be selected, has no club or whose club gets no ID,
// and makes the callers skip it.
int CahkImport::sheetVerein(int index, QPtrList<Verein_t*>& vereine)
{
    if (!reader->selectSheet(index))
        return 0;
    Verein_t verein;
    memset(&verein, 0, sizeof verein);
    if (!readClubSheet(verein))
        return 0;
    const int id = findVerein(vereine, verein, true);
    return id >= 1 ? id : 0;
}

QList<Sportler_t> CahkImport::sheetAthletes(int verein)
{
    QList<Sportler_t> list;
    for (int row = FirstAthleteRow; row <= LastAthleteRow; ++row) {
        Sportler_t s;
        memset(&s, 0, sizeof s);
        // The first row without a name ends the list, so athletes below a gap are not read.
        if (!readAthleteRow(s, row))
            break;
        s.Verein = verein;
        list.append(s);
    }
    return list;
}

bool CahkImport::ImportVereine(QPtrList<Verein_t*>& vereine)
{
    if (!reader)
        return false;
    for (int index : entrySheets()) {
        if (!reader->selectSheet(index))
            continue;
        Verein_t verein;
        memset(&verein, 0, sizeof verein);
        if (readClubSheet(verein) && addVerein(vereine, verein))
            continue;
        errorText = tr("Zuordnung des Vereins fehlgeschlagen.");
        const QString sheet = reader->currentSheetName();
        qWarning("CahkImport: sheet '%s' without a club", qUtf8Printable(sheet));
        // The name comes from the file: shown as it stands, never as markup.
        if (showSheetWarnings)
            LumoPrompt::instance().informPlain(
                nullptr, QStringLiteral("CAHK import"), tr("invalid/empty sheet '%1' ignored!").arg(sheet));
    }
    // Later calls on this importer log such sheets without showing the message again.
    showSheetWarnings = false;
    return !vereine.isEmpty();
}

bool CahkImport::ImportSportler(QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine)
{
    if (!reader)
        return false;
    for (int index : entrySheets()) {
        const int verein = sheetVerein(index, vereine);
        if (verein < 1)
            continue;
        for (const Sportler_t& s : sheetAthletes(verein)) {
            if (!addSportler(sportler, s)) {
                errorText = tr("Zuordnung der Sportler fehlgeschlagen.");
                return false;
            }
        }
    }
    return !sportler.isEmpty();
}

bool CahkImport::ImportStarter(
    QPtrList<Starter_t*>& starter, QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine)
{
    if (!reader)
        return false;
    int counter = 1;
    for (int index : entrySheets()) {
        const int verein = sheetVerein(index, vereine);
        if (verein < 1)
            continue;
        Starter_t sheet;
        memset(&sheet, 0, sizeof sheet);
        // Counts the sheets with a known club, so skipped sheets leave no gap in the IDs.
        sheet.ID = counter++;
        sheet.Verein = verein;
        int slot = 0;
        for (const Sportler_t& s : sheetAthletes(verein)) {
            const int id = findSportler(sportler, s);
            if (id == 0) {
                qWarning("inv. sportler '%s, %s' Id=%d VereinID=%d", qUtf8Printable(fieldValue(s.Vorname)),
                    qUtf8Printable(fieldValue(s.Nachname)), s.ID, s.Verein);
                errorText = tr("invalid Sporter reference");
                return false;
            }
            sheet.setSlot(slot++, id);
        }
        readSheetHead(sheet);
        if (!readExercises(sheet))
            return false;
        // The discipline follows from the first exercise, so readExercises must have run.
        sheet.Diszi = getUebungsGruppe(sheet.u[0]);
        if (!mergeStarter(starter, sheet, &errorText))
            return false;
    }
    return !starter.isEmpty();
}
