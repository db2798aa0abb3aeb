/*
 * Reads an entry file once, in the constructor, into blocks of lines, which the import methods
 * decode anew on each call. Clubs have to be imported first, then athletes, then sheets, because
 * each later step looks up its list ids in the lists filled before. Within a block the order of
 * lines carries the meaning: the sheet line, athlete lines up to the first that does not decode as
 * one, then exercise lines. When a step fails, errorText usually tells the reason.
 */
#include "radnetimport.h"

#include "core/lumohelpers.h"
#include "core/recordfield.h"
#include "importhelpers.h"

#include <QDateTime>
#include <QRegularExpression>
#include <climits>
#include <cstring>

namespace {

// Fields 0 to 5 of the sheet line are read for every entry, the club being field 5; the
// competition takes fields 6 to 8.
constexpr int MinSheetFields = 6;
constexpr int CompetitionFields = 9;
constexpr int MinBlockLines = 4;
constexpr int UebungSlots = 30;

QStringList fieldsOf(const QString& line)
{
    return line.split(QLatin1Char(';'));
}

// The best result of a sheet line, -1 when it does not fit the 16-bit field.
int bestleistungOf(const QStringList& fields)
{
    return punkte16(fields.at(2).toUtf8());
}

// A sheet line that gives a club and a sheet.
bool sheetLineValid(const QStringList& block)
{
    if (block.isEmpty())
        return false;
    const QStringList fields = fieldsOf(block.first());
    if (fields.size() < MinSheetFields)
        return false;
    if (bestleistungOf(fields) < 0) {
        qDebug("RadNetImport: best result '%s' out of range, entry '%s' ignored", qUtf8Printable(fields.at(2)),
            qUtf8Printable(fields.at(0)));
        return false;
    }
    return true;
}

} // namespace

RadNetImport::RadNetImport(const QString& name)
    : MeldeImporter(name)
    , file(name)
{
    // After a failed open there are no blocks, so ImportWettbewerb and ImportVereine answer false
    // and errorText keeps the cause.
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = tr("Datei konnte nicht geöffnet werden.");
        return;
    }
    readBlocks();
    if (blocks.isEmpty())
        errorText = tr("ungültiges Datenformat");
}

RadNetImport::~RadNetImport()
{
    file.close();
    blocks.clear();
}

void RadNetImport::readBlocks()
{
    static const QRegularExpression controls(QStringLiteral("[\n\r\t]"));
    QList<QStringList> read;
    QList<int> firstLines;
    bool inBlock = false;
    int number = 0;
    // Whole lines, however long: a line cut into pieces would turn its rest into a bogus line and
    // could split a UTF-8 character, making the line fall back to Latin-1.
    while (!file.atEnd()) {
        const QByteArray raw = file.readLine();
        if (raw.isEmpty())
            break;
        ++number;
        QString line = fromUtf8OrLatin1(raw.constData(), raw.size());
        // Line ends must go before the comparison with the marker, which is exact: a marker line
        // with a trailing blank would count as an ordinary line of the block before it.
        line.remove(controls);
        if (line == QLatin1String("Meldung;")) {
            read.append(QStringList());
            firstLines.append(number + 1);
            inBlock = true;
        } else if (inBlock) {
            read.last().append(line);
        }
    }
    // A block's length is known only once the next marker or the end of the file is reached, so
    // short ones are dropped here. Both lists grow together, so that sheetLines.at(i) belongs to
    // blocks.at(i).
    for (int i = 0; i < read.size(); ++i) {
        if (read.at(i).size() >= MinBlockLines) {
            blocks.append(read.at(i));
            sheetLines.append(firstLines.at(i));
        }
    }
}

int RadNetImport::getReglementVersion()
{
    return 2011;
}

bool RadNetImport::decodeVerein(const QStringList& block, Verein_t& verein)
{
    memset(&verein, 0, sizeof verein);
    if (!sheetLineValid(block))
        return false;
    const QString name = fieldsOf(block.first()).at(5);
    // A name of blanks only counts as none, while any other is stored as it stands, untrimmed.
    if (name.trimmed().isEmpty())
        return false;
    toUtf8Buffer(verein.Name, name, int(sizeof verein.Name));
    return true;
}

// The answer also marks where the athlete lines of a block end: the callers' loops stop at the
// first line that gives false. The record is cleared on each call, so callers set the club
// afterwards.
bool RadNetImport::decodeSportler(const QString& line, Sportler_t& sportler)
{
    memset(&sportler, 0, sizeof sportler);
    const QStringList fields = fieldsOf(line);
    if (fields.size() < 3)
        return false;
    // A date makes the line an athlete line; a birth no athlete can have is left out, so that the
    // athlete is incomplete, and is never cut to a wrong day.
    const qint64 born = timeFromQString(fields.at(2));
    if (born == 0)
        return false;
    const QDate day = QDateTime::fromSecsSinceEpoch(born, Qt::UTC).date();
    if (plausibleBirthDate(day))
        sportler.Jahrgang = dayAtNoon(day);
    else
        qWarning("RadNetImport: no date of birth in '%s' of '%s'", qUtf8Printable(fields.at(2)),
            qUtf8Printable(fields.at(1)));
    splitName(sportler, fields.at(1));
    // The lists carry no licence: the check warns for every athlete.
    sportler.checkUCI(false);
    qstrncpy(sportler.Nation, "GER", sizeof sportler.Nation);
    return true;
}

// The sheet is not cleared here. The caller zeroes it first, since the log line at the end reads
// its fields even when the sheet line is malformed.
bool RadNetImport::decodeStarter(const QStringList& block, Starter_t& starter)
{
    bool ok = false;
    if (sheetLineValid(block)) {
        const QStringList fields = fieldsOf(block.first());
        decodeDisziplin(starter, fields.at(1).toLatin1().constData());
        // sheetLineValid has already turned away a result of -1, which this cast would make 65535.
        starter.Bestleistung = uint16_t(bestleistungOf(fields));
        toUtf8Buffer(starter.PbOrt, fields.at(4), int(sizeof starter.PbOrt));
        toUtf8Buffer(starter.WbName, fields.at(0), int(sizeof starter.WbName));
        const qint64 best = timeFromQString(fields.at(3));
        // The field holds 32 bits: a time outside that range becomes 0, and the comparison below
        // then differs and logs it. A time that was 0 anyway logs nothing.
        starter.PbDatum = best >= INT_MIN && best <= INT_MAX ? int(best) : 0;
        if (best != starter.PbDatum)
            qWarning(
                "RadNetImport: date of the best result '%s' out of range, not taken", qUtf8Printable(fields.at(3)));
        ok = true;
    }
    qDebug("%s Ak=%d (%c) best: %d %s %X", qUtf8Printable(fieldValue(starter.WbName)), starter.AK,
        starter.m_w == 2 ? 'w' : 'm', starter.Bestleistung, qUtf8Printable(fieldValue(starter.PbOrt)),
        unsigned(starter.PbDatum));
    return ok;
}

bool RadNetImport::ImportWettbewerb(Wettkampf_t& wettkampf)
{
    if (blocks.isEmpty())
        return false;
    // Only the first block is asked, so its sheet line speaks for the whole file.
    const QStringList fields = fieldsOf(blocks.first().first());
    if (fields.size() < CompetitionFields)
        return false;
    wettkampf.Name = fields.at(6);
    const QStringList words = fields.at(7).simplified().split(QLatin1Char(' '));
    // The first two words are skipped and the rest is the place: "A B C D" gives "C D", and two
    // words or fewer give an empty place. The date is searched in the whole field.
    wettkampf.Ort = words.mid(2).join(QLatin1Char(' '));
    char datum[64];
    toUtf8Buffer(datum, fields.at(7), int(sizeof datum));
    wettkampf.Datum = dateFromText(datum);
    wettkampf.Veranstalter = fields.at(8);
    return true;
}

bool RadNetImport::ImportVereine(QPtrList<Verein_t*>& vereine)
{
    vereine.clear();
    for (int i = 0; i < blocks.size(); ++i) {
        const QStringList& block = blocks.at(i);
        if (!sheetLineValid(block))
            continue;
        Verein_t verein;
        // Malformed sheet lines were passed over above, so false can only mean a missing name
        // here. That ends the import with an empty list, whereas a malformed line costs just its
        // own block.
        if (!decodeVerein(block, verein)) {
            // Stored, it would be a club called "".
            errorText = tr("Der Verein in Zeile %1 hat keinen Namen.").arg(sheetLines.at(i));
            qWarning("RadNetImport: club without a name in line %d", sheetLines.at(i));
            vereine.clear();
            return false;
        }
        qstrncpy(verein.Nation, "GER", sizeof verein.Nation);
        if (!addVerein(vereine, verein)) {
            errorText = tr("Zuordnung des Vereins fehlgeschlagen.");
            return false;
        }
    }
    return !vereine.isEmpty();
}

int RadNetImport::blockVerein(const QStringList& block, QPtrList<Verein_t*>& vereine)
{
    Verein_t verein;
    if (!decodeVerein(block, verein))
        return 0;
    // The club is decoded as in ImportVereine, so the block finds the entry made from it there;
    // the lookup asks the user nothing.
    return findVerein(vereine, verein, true);
}

bool RadNetImport::ImportSportler(QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine)
{
    if (vereine.isEmpty()) {
        errorText = tr("kein Verein gefunden");
        return false;
    }
    for (const QStringList& block : qAsConst(blocks)) {
        const int vereinId = blockVerein(block, vereine);
        if (vereinId == 0 || block.size() < 2)
            continue;
        Sportler_t s;
        // The condition decodes each line into s, and the body completes and adds it. The first
        // line that is no athlete ends the loop, and the exercise lines behind it are left to
        // ImportStarter.
        for (int i = 1; i < block.size() && decodeSportler(block.at(i), s); ++i) {
            s.Verein = vereinId;
            if (!addSportler(sportler, s)) {
                errorText = tr("Zuordnung der Sportler fehlgeschlagen.");
                return false;
            }
        }
    }
    return !sportler.isEmpty();
}

bool RadNetImport::ImportStarter(
    QPtrList<Starter_t*>& starter, QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine)
{
    starter.clear();
    if (vereine.isEmpty() || sportler.isEmpty()) {
        errorText = tr("kein Verein gefunden");
        return false;
    }
    int number = 1;
    for (const QStringList& block : qAsConst(blocks)) {
        const int vereinId = blockVerein(block, vereine);
        if (vereinId == 0)
            continue;
        Starter_t sheet;
        memset(&sheet, 0, sizeof sheet);
        sheet.Verein = vereinId;
        // The answer can be ignored: a club id other than 0 already proves that the sheet line is
        // valid.
        decodeStarter(block, sheet);

        int line = 1;
        int placed = 0;
        Sportler_t s;
        for (; line < block.size() && decodeSportler(block.at(line), s); ++line) {
            s.Verein = vereinId;
            const int id = findSportler(sportler, s);
            if (id != 0 && placed < 6)
                sheet.setSlot(placed++, id);
        }

        int slot = 0;
        for (; line < block.size(); ++line) {
            const QStringList fields = fieldsOf(block.at(line));
            if (fields.size() < 3)
                break;
            // Checked before the write, so slot never exceeds 29 as an index.
            if (slot == UebungSlots) {
                qDebug("RadNetImport: more than %d exercises for '%s', the rest ignored", UebungSlots,
                    qUtf8Printable(fieldValue(sheet.WbName)));
                break;
            }
            toUtf8Buffer(sheet.u[slot++], fields.at(0), int(sizeof sheet.u[0]));
        }

        // Only blocks with a listed club are counted: if the second of three is malformed, the
        // sheets get 1 and 2. As the numbers differ, two blocks of one club stay separate sheets
        // when merged.
        sheet.ID = number++;
        mergeStarter(starter, sheet, &errorText);
    }
    return !starter.isEmpty();
}
