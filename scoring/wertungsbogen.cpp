/*
 * Checks one start of a competition against the entries database and the rule book, and turns the
 * same record into texts for display. The checks write back into the shared Starter_t: discipline,
 * sex, club, age class, total points and checksum may change, and the result is left in
 * errorFlags, checkFlags and errorText. testAll runs them in a fixed order, because later checks
 * read what earlier ones have set. Without a rule book most checks only leave a note, while the
 * rider and age-class checks fail without the entries database. The remaining methods look up
 * captions, exercises, riders and clubs, and compare the marks of several results.
 */
#include "wertungsbogen.h"

#include "core/decimalseparator.h"
#include "core/lumoclock.h"
#include "core/lumoprops.h"
#include "core/recordfield.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The loops over starter->u run to this bound. getUebungCount also uses it as the row count
// without a rule book and as the cap on its own result.
constexpr int kSlots = 30;
constexpr int kCodeSize = 8;
constexpr int kRiderSlots = 6;

// Highest exercise number ridden on two wheels in the pairs discipline.
constexpr int kLastTwoWheel = 2260;

// The code of a slot as a terminated string, even when the record's field has no zero byte.
struct SlotCode
{
    char text[kCodeSize + 1];
    explicit SlotCode(const char (&field)[kCodeSize])
    {
        // All eight bytes are copied whatever they hold. The ninth byte supplies the terminator
        // when a code fills the whole field.
        memcpy(text, field, kCodeSize);
        text[kCodeSize] = 0;
    }
};

// Only the first byte decides, so bytes left behind a leading zero do not make a slot count as
// filled.
bool slotFilled(const Starter_t* s, int i)
{
    return s->u[i][0] != 0;
}

// Leading integer of an exercise code, 0 when it has none.
int codeNumber(const char (&field)[kCodeSize])
{
    SlotCode code(field);
    return int(strtol(code.text, nullptr, 10));
}

// An empty slot and a code without leading digits both give 0, so 0 cannot tell them apart; use
// slotFilled for that.
int slotNumber(const Starter_t* s, int i)
{
    return slotFilled(s, i) ? codeNumber(s->u[i]) : 0;
}

int codeGroup(const char (&field)[kCodeSize])
{
    SlotCode code(field);
    return getUebungsGruppe(code.text);
}

// Comparison ends at the first zero byte or after eight bytes, so it also works on fields without
// a terminator and ignores whatever follows one.
bool sameCode(const char* a, const char* b)
{
    return strncmp(a, b, kCodeSize) == 0;
}

// The number 0 of an empty slot counts as two wheels here, so callers test slotFilled first.
bool oneWheel(int number)
{
    return number > kLastTwoWheel;
}

// Mark column 0..4 (X, W, S, O, P) of one mark group.
double markOf(const Wertung_t* w, int group, int col)
{
    // Neither group nor col is checked. The order of the array below must match the order in which
    // getKorrelation fills its result.
    const WertungMarks_t& m = w->marks[group];
    const quint8 v[5] = { m.X, m.W, m.S, m.O, m.P };
    return v[col];
}

// One object serves all sheets that were given no competition of their own. They keep a pointer to
// it, so it must stay in place for the whole run and is overwritten rather than replaced.
Wettkampf_t& defaultWettkampf()
{
    static Wettkampf_t wk;
    return wk;
}

// Agreement of two series: the absolute Pearson correlation, or for (nearly) constant series how
// close their means are.
double agreement(const double* a, const double* b, int n)
{
    if (n <= 0)
        return 1.0;
    double ma = 0, mb = 0;
    for (int k = 0; k < n; ++k) {
        ma += a[k];
        mb += b[k];
    }
    ma /= n;
    mb /= n;
    double sa = 0, sb = 0, sab = 0;
    for (int k = 0; k < n; ++k) {
        sa += (a[k] - ma) * (a[k] - ma);
        sb += (b[k] - mb) * (b[k] - mb);
        sab += (a[k] - ma) * (b[k] - mb);
    }
    sa = std::sqrt(sa);
    sb = std::sqrt(sb);
    // A constant series has no spread, and dividing by it would give nonsense. Below this
    // threshold the means are compared instead: means of 2.0 and 2.25 give 0.75, and a distance of
    // 1 or more gives 0.
    if (sa * sb >= 1e-5)
        return std::fabs(sab / (sa * sb));
    const double d = std::fabs(ma - mb);
    if (d <= 1e-5)
        return 1.0;
    return d < 1.0 ? 1.0 - d : 0.0;
}

// This year by the clock. The local time (time zone, a look at the zone file) is asked again
// only when the clock leaves the year it gave last: every sheet of an import asks.
int currentYear()
{
    // The starting interval from 1 until 0 contains no time, so the first call in each thread asks
    // the clock. Being thread-local, the three values need no lock.
    thread_local qint64 from = 1;
    thread_local qint64 until = 0;
    thread_local int year = 0;
    const qint64 now = qint64(LumoClock::instance().currentTime());
    if (now < from || now >= until) {
        year = LumoClock::instance().currentDateTime().date().year();
        // Both limits are local midnights of 1 January, the upper one excluded, so a clock set
        // back or forward across a year boundary also leads to a new query.
        from = QDateTime(QDate(year, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
        until = QDateTime(QDate(year + 1, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
    }
    return year;
}

} // namespace

// Second switch for complete birth dates: getSportlerList joins it with the caller's wish, and
// both must be true.
bool showFullBirthDate()
{
    return true;
}

// The sheet stores the pointers it is given and deletes none of them, so starter and both
// databases must outlive it. The starter is not only read: the checks correct its fields.
Wertungsbogen::Wertungsbogen(AddressDB* db, Starter_t* starter, ReglementDB* reglement, Wettkampf_t* wettkampf)
    : db(db)
    , starter(starter)
    , reglement(nullptr)
    , wettkampf(wettkampf)
    , rules2008(0)
    , limitedAkUsed(0)
{
    // The age classes are copies made by testAk and belong to this list. The results belong to
    // whoever passed them to setWertungen.
    altersklassen.setAutoDelete(true);
    wertungen.setAutoDelete(false);
    // Goes through the setter so that rules2008 is set together with the pointer.
    setReglement(reglement);
    if (!this->wettkampf && defaultWettkampf().Datum.isValid())
        this->wettkampf = &defaultWettkampf();
}

Wertungsbogen::~Wertungsbogen() = default;

// With a null rule book rules2008 keeps its last value, which is 0 for a new sheet.
void Wertungsbogen::setReglement(ReglementDB* r)
{
    reglement = r;
    if (reglement)
        rules2008 = reglement->isNewReglement() ? 1 : 0;
}

// The valid date is the sign that a default competition exists, so null only clears the date and
// leaves the object itself in place. Sheets built earlier on the default hold a pointer to it and
// see each change made here.
void Wertungsbogen::setDefaultWettkampf(const Wettkampf_t* wk)
{
    if (wk)
        defaultWettkampf() = *wk;
    else
        defaultWettkampf().Datum = QDate();
}

// Callers address the texts by position, so a new text belongs at the end; inserting one in
// between would shift the captions behind it. The table holds the source texts and translation
// happens at each call, so a change of language takes effect at once.
QString Wertungsbogen::caption(int index)
{
    static const char* const texts[] = {
        QT_TRANSLATE_NOOP("Wertungsbogen", "Wertungsbogen"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Trainingsbogen"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Wertungsblatt"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "für Kunstradsport-Wettbewerbe"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "UCI-ID"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Wettbewerber"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Pers. Bestl:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Pkt."),
        QT_TRANSLATE_NOOP("Wertungsbogen", "am:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "in"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Verband:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Verein:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Wettbewerb:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Datum/Ort:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Veranstalter:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Disziplin:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Startnummer"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Lfd.\nNr."),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Übungs\nNr."),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Übungstext"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Punkt-\nWert"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Takt-\nPunkte"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Schwierigkeit"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Ausführung\nZeichen"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Ausführung"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Wertungsbogen geprüft von:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Unterschrift"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Ansager:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Schreiber:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Chief:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "SCHWIERIGKEITS-PUNKTE:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "+ Taktische Punkte:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "GESAMTPUNKTE:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "ERGEBNIS:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "+ Ergebnis Jury 2"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "+ Ergebnis Jury 3"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Jury 1 + 2 (+ 3)"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Abzug Ausführung:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Abzug Schwierigkeit:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "ausgefahren:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Gesamtabzug:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", ": 2 oder 3 ="),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Punkte"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "aufgestellt:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "WB Name:"),
        QT_TRANSLATE_NOOP("Wertungsbogen", "Prüfsumme:"),
    };
    constexpr int count = int(sizeof texts / sizeof texts[0]);
    // An index outside the table gives a visible marker text instead of reading past the array.
    if (index < 0 || index >= count)
        return QStringLiteral("MSG_WB_????");
    return QCoreApplication::translate("Wertungsbogen", texts[index]);
}

// 0 means that all riders must be of one sex, 2 that they may be mixed. testSportler acts on the
// difference.
int Wertungsbogen::getMixedMode() const
{
    return starter->Diszi == 1 ? 0 : 2;
}

// The rows to show for this start: the rule book's maximum, or all slots without a rule book. Only
// discipline 2 can get additional rows.
int Wertungsbogen::getUebungCount()
{
    if (!reglement)
        return kSlots;
    const int r = reglement->getMaxUebungen(starter->Diszi, starter->AK, nullptr, nullptr);
    if (starter->Diszi != 2)
        return r;
    // The empty rows between the two-wheel and the one-wheel block are shown on top of the maximum.
    int p = -1;
    for (int b = 0; b < kSlots; ++b) {
        if (!slotFilled(starter, b))
            continue;
        if (p >= 0) {
            const bool prevOne = oneWheel(slotNumber(starter, p));
            const bool curOne = oneWheel(slotNumber(starter, b));
            // The first change of block decides. With a maximum of 25, the last exercise of the
            // first block at index 9 and the next at index 12, two rows are empty and the result
            // is 25 + 12 - 9 - 1 = 27. The way back from one wheel to two counts only under the
            // 2008 rules.
            if ((curOne && !prevOne) || (rules2008 && !curOne && prevOne))
                return qMin(r + b - p - 1, kSlots);
        }
        p = b;
    }
    return r;
}

int Wertungsbogen::getStartnummer()
{
    // The first attached result takes precedence over the starter's own number and is returned
    // without the test against 100.
    if (!wertungen.isEmpty())
        return wertungen.at(0)->Startnummer;
    // Numbers below 100 are no start numbers: the hundreds name the floor.
    return starter->Startnummer >= 100 ? starter->Startnummer : 0;
}

// Returns the member list itself, not a copy, so a later call for another discipline changes what
// the caller holds. It is empty without a rule book or outside disciplines 1 to 7.
UebungenList& Wertungsbogen::getDisziUebungen()
{
    if (!reglement) {
        uebungen.clear();
        return uebungen;
    }
    // The list from the last call serves again as long as its first entry belongs to the current
    // discipline, which saves a query for each check.
    if (!uebungen.isEmpty() && codeGroup(uebungen.at(0)->Nr) == starter->Diszi)
        return uebungen;
    if (starter->Diszi < 1 || starter->Diszi > 7) {
        uebungen.clear();
        return uebungen;
    }
    UebungFilter_t filter;
    // A zeroed filter leaves gruppe as the only field set.
    memset(&filter, 0, sizeof filter);
    filter.gruppe = starter->Diszi;
    reglement->getUebungen(uebungen, &filter);
    return uebungen;
}

// Builds one entry per slot up to the last filled one, so that a position in the list equals the
// slot index. The entries are new copies owned by the list.
bool Wertungsbogen::getUebungList(QPtrList<Uebung_t*>& list)
{
    UebungenList& known = getDisziUebungen();
    list.clear();
    list.setAutoDelete(true);
    int gap = 0;
    for (int i = 0; i < kSlots; ++i) {
        if (!slotFilled(starter, i)) {
            ++gap;
            continue;
        }
        // Empty slots are only counted until another filled one follows, so those at the end of
        // the sheet give no entries. With slots 0, 1 and 3 filled the list has four entries, the
        // third all zero.
        for (; gap > 0; --gap) {
            auto* empty = new Uebung_t;
            memset(empty, 0, sizeof *empty);
            list.append(empty);
        }
        auto* u = new Uebung_t;
        memset(u, 0, sizeof *u);
        // An exercise that the rule book does not list keeps this code and zeros elsewhere. For a
        // listed one the whole entry is overwritten below.
        memcpy(u->Nr, starter->u[i], kCodeSize);
        u->Nr[kCodeSize - 1] = 0;
        for (int k = 0; k < known.count(); ++k) {
            if (sameCode(known.at(k)->Nr, starter->u[i])) {
                *u = *known.at(k);
                break;
            }
        }
        list.append(u);
    }
    return true;
}

// Fills the texts of the sheet's head. The competition comes from the given result if there is
// one, otherwise from the sheet. The return value speaks only for the clubs: on false the other
// fields are filled already.
bool Wertungsbogen::getInfo(WbInfo& info, const Wertung_t* wertung)
{
    const char separator = readDecimalSeparator();
    if (starter->Bestleistung != 0) {
        info.bestPunkte = QString::fromLatin1(punkteToText(starter->Bestleistung, separator));
        info.bestOrt = fieldValue(starter->PbOrt);
        // A date of 0 means none is known and stays blank; formatted, it would appear as
        // 01.01.1970.
        info.bestDatum = starter->PbDatum == 0
            ? QString()
            : QDateTime::fromSecsSinceEpoch(starter->PbDatum, Qt::UTC).date().toString(QStringLiteral("dd.MM.yyyy"));
    } else {
        info.bestPunkte.clear();
        info.bestOrt.clear();
        info.bestDatum.clear();
    }

    // Renews the checksum in the starter first, so the text belongs to the present exercise list
    // even if no check has run.
    calcPruefsumme();
    // Eight upper-case hex digits; a listing of every sheet makes this text once per row.
    const quint32 sum = starter->Prufsumme;
    QChar hex[8];
    // Takes four bits at a time from the top, shifting by 28, 24 and so on down to 0. Leading
    // zeros stay, so 0xA3F1 becomes 0000A3F1.
    for (int i = 0; i < 8; ++i)
        hex[i] = QLatin1Char("0123456789ABCDEF"[(sum >> (28 - 4 * i)) & 15]);
    info.pruefsumme = QString(hex, 8);

    info.kategorie.clear();
    if (reglement)
        info.kategorie = readKategorie(starter->Diszi, starter->m_w, starter->AK);

    info.aufgestellt = QString::fromLatin1(punkteToText(starter->aufgestellt, separator));
    info.wbName = fieldValue(starter->WbName);
    if (const int nr = getStartnummer())
        info.startnummer = QString::number(nr);

    if (wertung) {
        WettkampfEintrag_t wk;
        auto* results = qobject_cast<WertungListeDB*>(db);
        if (results && results->getWettkampfByID(&wk, wertung->WettID)) {
            info.datum = wk.Datum;
            info.ort = wk.Ort;
            info.veranstalter = wk.Veranstalter;
            info.wettbewerb = wk.Name;
            if (wertung->Gericht != 0)
                info.wettbewerb += QString::asprintf(" Kr=%d", wertung->Gericht);
        } else {
            // A result without a stored competition is shown as training: its time stamp gives the
            // local date, and the time of day takes the field of the place.
            const QDateTime when = QDateTime::fromSecsSinceEpoch(wertung->timeStamp);
            info.datum = when.date();
            info.ort = when.time().toString(QStringLiteral("hh:mm"));
            info.wettbewerb = QStringLiteral("Training");
        }
    } else if (wettkampf) {
        info.datum = wettkampf->Datum;
        info.ort = wettkampf->Ort;
        info.veranstalter = wettkampf->Veranstalter;
        info.wettbewerb = wettkampf->Name;
    } else {
        info.datum = QDate();
        info.ort.clear();
        info.veranstalter.clear();
        info.wettbewerb.clear();
    }

    return getVerein(info.verein, info.verband);
}

// A club number of 1 or more names a single club. Zero or a negative number, which testSportler
// sets for a start community, leads to the clubs of the riders.
bool Wertungsbogen::getVerein(QString& vereinText, QString& verband)
{
    if (!db) {
        errorText = QStringLiteral("no Melde-Database");
        return false;
    }
    Verein_t verein;
    if (starter->Verein >= 1) {
        if (!readVerein(&verein, starter->Verein)) {
            errorText = QString::asprintf("Verein ID=%d not found in Melde-Database", starter->Verein);
            return false;
        }
        vereinText = fieldValue(verein.Name);
        verband = fieldValue(verein.Verband);
        return true;
    }
    // A start community (or no club): the clubs of the riders, each once.
    vereinText.clear();
    verband.clear();
    QList<int> seen;
    for (int i = 0; i < kRiderSlots; ++i) {
        Sportler_t sp;
        // A rider who cannot be read is passed over here, whereas a club that cannot be read ends
        // the method with an error.
        if (starter->slot(i) == 0 || !readSportler(&sp, starter->slot(i)))
            continue;
        // Compares club numbers, not names: riders of clubs 4, 9 and 4 give two names joined by a
        // slash.
        if (seen.contains(sp.Verein))
            continue;
        seen.append(sp.Verein);
        if (!readVerein(&verein, sp.Verein)) {
            errorText = QString::asprintf("Verein ID=%d not found in Melde-Database", sp.Verein);
            return false;
        }
        if (!vereinText.isEmpty())
            vereinText += QStringLiteral(" / ");
        vereinText += fieldValue(verein.Name);
        // Only one association is shown, the first that is not empty, even if the clubs belong to
        // several.
        if (verband.isEmpty())
            verband = fieldValue(verein.Verband);
    }
    return true;
}

// db is not tested here; getVerein and getSportlerList have ruled out null before they call this
// or readSportler.
bool Wertungsbogen::readVerein(Verein_t* out, int id)
{
    return db->getVereinByID(out, id);
}

bool Wertungsbogen::readSportler(Sportler_t* out, int id)
{
    return db->getSportlerByID(out, id);
}

// Needs a rule book: getInfo calls it only when reglement is set.
QString Wertungsbogen::readKategorie(int diszi, int sex, int ak)
{
    return reglement->getDisziAkText(diszi, sex, ak);
}

char Wertungsbogen::readDecimalSeparator()
{
    return lumoDecimalSeparator();
}

// Lists the riders in slot order, skipping empty slots; each entry keeps its slot number. If a
// rider cannot be read the method returns false, and the riders found before remain in the list.
bool Wertungsbogen::getSportlerList(QPtrList<SportlerInfo*>& list, bool fullBirthDate, bool upperSurname)
{
    list.clear();
    list.setAutoDelete(true);
    if (!db) {
        errorText = QStringLiteral("no Melde-Database");
        return false;
    }
    const bool full = fullBirthDate && showFullBirthDate();
    const bool surnameFirst = getNameFormat();
    for (int i = 0; i < kRiderSlots; ++i) {
        if (starter->slot(i) == 0)
            continue;
        Sportler_t sp;
        if (!readSportler(&sp, starter->slot(i))) {
            errorText = QString::asprintf("Sportler ID=%d not found in Melde-Database", starter->slot(i));
            return false;
        }
        auto* info = new SportlerInfo;
        info->slot = quint8(i);
        info->lizenz = fieldValue(sp.Lizenz);
        info->vorname = fieldValue(sp.Vorname);
        info->nachname = fieldValue(sp.Nachname);
        // Done before the full name is put together, so that both the surname field and the name
        // carry the capitals.
        if (upperSurname)
            info->nachname = info->nachname.toUpper();
        info->name = surnameFirst ? info->nachname + QStringLiteral(", ") + info->vorname
                                  : info->vorname + QLatin1Char(' ') + info->nachname;
        info->m_w = sp.m_w;
        info->geburtsdatum = QString::fromLatin1(sp.getGeburtsdatumText(full));
        info->jahrgang = sp.Jahrgang;
        Verein_t verein;
        // A missing club is no error here; the rider is listed with the club and association left
        // unset.
        if (readVerein(&verein, sp.Verein)) {
            info->verein = fieldValue(verein.Name);
            info->verband = fieldValue(verein.Verband);
        }
        info->nation = fieldValue(sp.Nation);
        list.append(info);
    }
    return true;
}

// Takes over the pointers only. The results must live as long as the sheet uses them.
void Wertungsbogen::setWertungen(const WertungList& list)
{
    // Clearing the own list first would lose the very entries that are to be copied.
    if (&list == &wertungen)
        return;
    wertungen.clear();
    for (int i = 0; i < list.count(); ++i)
        wertungen.append(list.at(i));
    // An owning list would delete results that belong to the caller, so ownership is switched off
    // again.
    if (wertungen.autoDelete()) {
        qDebug("deep copy mapped to simple copy!!");
        wertungen.setAutoDelete(false);
    }
    wertungen.first();
}

// Adds a line without touching the flags, which makes it fit for notes that are no errors. The
// check number comes first with two digits, as in "02: ".
void Wertungsbogen::addLine(int check, const QString& message)
{
    errorText += QString::asprintf("%02d: ", check) + message + QLatin1Char('\n');
}

// Records an error: the flag makes the check fail, the line tells why.
void Wertungsbogen::finding(quint32 bit, int check, const QString& message)
{
    starter->errorFlags |= bit;
    addLine(check, message);
}

// The rider and age-class checks need the entries database; without it they fail untried.
bool Wertungsbogen::startPersonCheck(quint32 bit, int check)
{
    // A bit in errorFlags says that the check failed, the same bit in checkFlags that it was
    // carried out. Without the database the first is set and the second is not.
    starter->errorFlags &= ~bit;
    errorText.clear();
    if (!db) {
        starter->checkFlags &= ~bit;
        finding(bit, check, QStringLiteral("no Melde-Database"));
        return false;
    }
    starter->checkFlags |= bit;
    return true;
}

// Runs the checks and gathers their messages. The order matters: testSportler settles the sex that
// testAk uses for the class name, and testAk may correct the age class on which the exercise
// limits in testUebungen depend.
bool Wertungsbogen::testAll(bool personsOnly)
{
    starter->errorFlags = 0;
    starter->checkFlags = 0;
    // A start without a discipline takes it from its first filled slot. This must come before the
    // checks, which choose their rules by discipline.
    if (starter->Diszi == 0) {
        for (int i = 0; i < kSlots; ++i) {
            SlotCode code(starter->u[i]);
            fprintf(stdout, "%s\n", code.text);
            if (code.text[0]) {
                starter->Diszi = getUebungsGruppe(code.text);
                fprintf(stdout, "Wertungsbogen::testAll Diszi set to=%d\n", starter->Diszi);
                break;
            }
        }
        fflush(stdout);
    }
    // Every check clears errorText at its start, so the text is saved after each one and put back
    // as a whole at the end.
    QString collected;
    testSportler();
    collected += errorText;
    testAk();
    collected += errorText;
    if (!personsOnly) {
        testUebungen();
        collected += errorText;
        testFolgeuebungen();
        collected += errorText;
        testStanddrehungen();
        collected += errorText;
        testEinzeln();
        collected += errorText;
    }
    errorText = collected;
    // Notes such as a corrected age class set no flag, so the result can be true while errorText
    // is not empty.
    return starter->errorFlags == 0;
}

// Checks that the riders exist, differ from each other, fit in sex and club and are of the right
// number. On the way it takes over sex and club from the first rider.
bool Wertungsbogen::testSportler()
{
    const int line = 0;
    // Kept from before the loop, which overwrites the field, to tell at the end whether the club
    // has changed.
    const int oldVerein = starter->Verein;
    if (!startPersonCheck(CheckSportler, line))
        return false;

    int count = 0;
    bool first = true;
    int lastVerein = 0;
    const int mode = getMixedMode();
    for (int i = 0; i < kRiderSlots; ++i) {
        if (starter->slot(i) == 0)
            continue;
        ++count;
        Sportler_t sp;
        if (!db->getSportlerByID(&sp, starter->slot(i))) {
            lastVerein = 0;
            finding(CheckSportler, line, tr("Sportler Nummer %1 nicht in der Datenbank!").arg(i + 1));
            break;
        }
        lastVerein = sp.Verein;
        const QString name = fieldValue(sp.Nachname) + QStringLiteral(", ") + fieldValue(sp.Vorname);
        // Looks only at later slots and stops at the first match, so a rider entered twice is
        // reported once.
        for (int j = i + 1; j < kRiderSlots; ++j) {
            if (starter->slot(j) == starter->slot(i)) {
                finding(CheckSportler, line, name + QStringLiteral("   --- ") + tr("mehrfach enthalten"));
                break;
            }
        }
        if (first) {
            first = false;
            // Where mixed starts are allowed, a sheet already marked as 1 stays so even if the
            // first rider is of the other sex.
            if (!(mode == 2 && starter->m_w == 1))
                starter->m_w = sp.m_w;
            starter->Verein = sp.Verein;
            continue;
        }
        if (sp.m_w != starter->m_w) {
            if (mode != 0) {
                starter->m_w = 1; // a mixed sheet rides as male/open
            } else {
                finding(CheckSportler, line, name + QStringLiteral(" --- ") + tr("hat falsches Geschlecht"));
            }
        }
        if (starter->Verein > 0 && starter->Verein != sp.Verein) {
            if (getStartgemeinschaft(starter->Diszi)) {
                // The negated number marks a start community: 12 becomes -12. As the comparison
                // above asks for a positive number, further riders from other clubs are then
                // accepted without a finding.
                starter->Verein = -starter->Verein;
            } else {
                finding(CheckSportler, line, name + QStringLiteral(" --- ") + tr("ist von anderem Verein"));
            }
        }
    }

    const int needed = getSportlerAnzahl(starter->Diszi);
    if (count < needed) {
        finding(CheckSportler, line, tr("zu wenig Sportler"));
    } else if (count > needed) {
        finding(CheckSportler, line, tr("zu viele Sportler"));
    }
    // The signal carries the club of the last rider read, or 0 after a failed lookup, and not the
    // field itself, which may be negated.
    if (starter->Verein != oldVerein)
        emit VereinChanged(lastVerein);
    return !(starter->errorFlags & CheckSportler);
}

// Finds the age classes open to every rider and keeps them in altersklassen. A class on the sheet
// that does not fit is replaced, which leaves a note but no error.
bool Wertungsbogen::testAk()
{
    const int line = 1;
    limitedAkUsed = 0;
    if (!startPersonCheck(CheckAk, line))
        return false;

    // Age is counted for the year of the competition, so a sheet checked before New Year for a
    // later event gets the right class.
    const int refYear = (wettkampf && wettkampf->Datum.isValid()) ? wettkampf->Datum.year() : currentYear();
    QPtrList<Altersklasse_t*> rows;
    if (reglement)
        reglement->getAltersklassen(rows, starter->Diszi, 0);

    // Age classes as bits 0..7 of a mask; the candidates are those every rider can ride in.
    quint32 candidates = 0;
    bool firstRider = true;
    for (int i = 0; i < kRiderSlots; ++i) {
        if (starter->slot(i) == 0)
            continue;
        Sportler_t sp;
        if (!db->getSportlerByID(&sp, starter->slot(i))) {
            finding(CheckAk, line, tr("Sportler Nummer %1 nicht in der Datenbank!").arg(i + 1));
            break;
        }
        const int age = refYear - sp.getJahrgang();
        // Age is the plain difference of years. Outside 3 to 70 the year of birth is taken as
        // missing or wrong, and the rider is left out of the common classes.
        if (age < 3 || age > 70) {
            finding(CheckAk, line,
                fieldValue(sp.Vorname) + QLatin1Char(' ') + fieldValue(sp.Nachname) + QStringLiteral("  --- ")
                    + tr("kein/falscher Jahrgang (Alter=%1)").arg(age));
            continue;
        }
        quint32 riderSet = 0;
        for (int k = 0; k < rows.count(); ++k) {
            Altersklasse_t* row = rows.at(k);
            // In anzahl 0 means no limit, a positive number the places still free and a negative
            // one that the places are used up.
            if (row->anzahl < 0 || age < row->minAlter || age > row->maxAlter)
                continue;
            riderSet |= 1u << (row->ak & 7);
            if (row->anzahl > 0) {
                // a row with a rider limit admits that many riders of this sheet
                limitedAkUsed = 1;
                // The last place goes to -1 rather than 0, because 0 would open the class without
                // limit. A row with two places runs 2, 1, -1 and refuses the third rider.
                row->anzahl = row->anzahl - 1 == 0 ? -1 : row->anzahl - 1;
            }
        }
        // The first rider's set is taken as it is, since an intersection with the initial 0 would
        // stay empty. Classes 2 and 3 for one rider and 3 and 4 for the next leave class 3.
        candidates = firstRider ? riderSet : (candidates & riderSet);
        firstRider = false;
    }

    altersklassen.clear();
    if (starter->errorFlags & CheckAk) {
        limitedAkUsed = 0;
        return false;
    }
    if (!reglement) {
        starter->checkFlags &= ~quint32(CheckAk);
        addLine(line, tr("Altersklasse nicht getestet --- no Reglement-Database"));
        return true;
    }
    for (int k = 0; k < rows.count(); ++k) {
        const Altersklasse_t* row = rows.at(k);
        // Only rows without a rider limit are offered for choice. Classes with a limit still count
        // in the candidates, so a sheet already set to one keeps it if an unlimited class is open
        // as well.
        if (row->anzahl == 0 && (candidates & (1u << (row->ak & 7))))
            altersklassen.append(new Altersklasse_t(*row));
    }
    if (altersklassen.isEmpty()) {
        finding(CheckAk, line, tr("Keine gemeinsame Altersklasse"));
    } else if (starter->AK < 0 || starter->AK > 7 || !(candidates & (1u << starter->AK))) {
        // The first common class in the order of the rule book is taken. With classes 2 and 3 open
        // the mask is 12, so a sheet in class 4, bit 16, is corrected.
        const Altersklasse_t* row = altersklassen.at(0);
        starter->AK = row->ak;
        addLine(
            line, tr("Altersklasse korrigiert auf '%1'").arg(fieldValue(starter->m_w == 1 ? row->nameM : row->nameW)));
        emit AkChanged(starter->AK);
    }
    return !(starter->errorFlags & CheckAk);
}

// Checks the exercise list in two parts. Gaps, discipline, order and repetitions need no rule
// book; limits, known codes and the total points do. It also renews the checksum and the total in
// the starter.
bool Wertungsbogen::testUebungen()
{
    const int line = 2;
    UebungenList& known = getDisziUebungen();
    starter->errorFlags &= ~quint32(CheckUebungen);
    errorText.clear();
    starter->checkFlags |= CheckUebungen;

    auto fail = [&](const QString& message) { finding(CheckUebungen, line, message); };

    enum Order { Undecided, OneWheelFirst, TwoWheelsFirst };
    const bool pairs = starter->Diszi == 2;
    // Under the older rules pairs must begin on two wheels. Otherwise the first exercise found
    // decides which block comes first.
    Order order = (pairs && !rules2008) ? TwoWheelsFirst : Undecided;
    int filled = 0, einRad = 0, zweiRad = 0;
    bool afterFinal = false;
    int prev = 0; // previous filled slot, counted from 1; 0: none yet

    for (int k = 1; k <= kSlots; ++k) {
        if (!slotFilled(starter, k - 1))
            continue;
        const int num = slotNumber(starter, k - 1);
        const QString code = fieldValue(starter->u[k - 1]);
        ++filled;

        // Both numbers count from 1. With slots 1 and 2 filled and the next exercise in slot 5,
        // prev is 2 and the message names 3 to 4.
        if (prev != k - 1) {
            bool blockBoundary = false;
            if (pairs && prev != 0) {
                const int prevNum = slotNumber(starter, prev - 1);
                // Pairs may leave rows empty between their two blocks; getUebungCount adds the
                // same rows to the sheet. Going back to two wheels is such a boundary only under
                // the 2008 rules.
                blockBoundary
                    = (!oneWheel(prevNum) && oneWheel(num)) || (rules2008 && oneWheel(prevNum) && !oneWheel(num));
            }
            if (!blockBoundary)
                fail(tr("Übung %1 bis %2 nicht definiert").arg(prev + 1).arg(k - 1));
        }
        if (codeGroup(starter->u[k - 1]) != starter->Diszi)
            fail(tr("Übung '%1' von anderer Disziplin").arg(code));

        if (oneWheel(num)) {
            if (order == Undecided)
                order = OneWheelFirst;
            // The first exercise of a block lifts the mark, so a final exercise closing one block
            // does not condemn the other.
            if (einRad == 0)
                afterFinal = false;
            ++einRad;
            if (order == OneWheelFirst && zweiRad > 0)
                fail(tr("Übung %1 auf einem Rad '%2' nach Übung auf zwei Rädern.").arg(k).arg(num));
            if (order == TwoWheelsFirst && zweiRad == 0)
                fail(tr("Übung %1 auf einem Rad '%2' vor Übung auf zwei Rädern.").arg(k).arg(num));
        } else {
            if (order == Undecided)
                order = TwoWheelsFirst;
            if (zweiRad == 0)
                afterFinal = false;
            ++zweiRad;
            if (order == TwoWheelsFirst && einRad > 0)
                fail(tr("Übung %1 auf zwei Rädern '%2' nach Übung auf einem Rad.").arg(k).arg(num));
        }

        // Empty slots are no exercise group: only filled later slots count as a repetition.
        for (int m = k + 1; m <= kSlots; ++m) {
            // Compares numbers only, so two variants of an exercise that differ in the letters
            // after the number count as a repetition. The search stops at the next match.
            if (slotFilled(starter, m - 1) && slotNumber(starter, m - 1) == num) {
                fail(tr("Übungsgruppe '%1' mehrfach enthalten (%2 + %3)").arg(num).arg(k).arg(m));
                break;
            }
        }
        if (afterFinal)
            fail(tr("Übung %1 nach der Schlußübung!").arg(k));
        if (num == 1301 || num == 2250)
            afterFinal = true;
        prev = k;
    }

    // Stands before the exit for a missing rule book, because the checksum needs none.
    calcPruefsumme();

    // Errors found so far remain and count. If there are none, the check is marked as not carried
    // out, since limits and points are still untested.
    if (!reglement) {
        if (!(starter->errorFlags & CheckUebungen))
            starter->checkFlags &= ~quint32(CheckUebungen);
        addLine(line, tr("Übungen nicht getestet --- no Reglement-Database"));
        return !(starter->errorFlags & CheckUebungen);
    }

    int maxEinRad = 0, minEinRad = 0;
    const int max = reglement->getMaxUebungen(starter->Diszi, starter->AK, &maxEinRad, &minEinRad);
    if (max < filled)
        fail(tr("mehr als die erlaubten %1 Übungen definiert").arg(max));
    if (rules2008) {
        // A limit of 0 means that the rule book sets none.
        if (maxEinRad != 0 && maxEinRad < einRad)
            fail(tr("mehr als die erlaubten %1 Übungen auf einem Rad").arg(maxEinRad));
        if (minEinRad != 0 && minEinRad > einRad)
            fail(tr("weniger als die erforderlichen %1 Übungen auf einem Rad").arg(minEinRad));
        if (pairs && zweiRad == 0)
            fail(tr("keine Übung auf zwei Rädern"));
    }

    // The total starts from the base score and adds the value of each exercise found. Here the
    // whole code must match, letters included, and an unknown code adds nothing.
    double sum = getGrundpunktzahl(reglement);
    for (int k = 1; k <= kSlots; ++k) {
        if (!slotFilled(starter, k - 1))
            continue;
        bool found = false;
        for (int i = 0; i < known.count(); ++i) {
            if (sameCode(known.at(i)->Nr, starter->u[k - 1])) {
                sum += known.at(i)->Ziffer;
                found = true;
                break;
            }
        }
        if (!found)
            fail(tr("Nr %1: Übung '%2' nicht im Reglement").arg(k).arg(fieldValue(starter->u[k - 1])));
    }
    // The field holds at most 655.35 points: a larger sum is kept from wrapping round and reported,
    // since every result of the sheet would be computed from the cut value.
    const double hundredths = sum * 100 + 0.5;
    // The half added above rounds to the nearest hundredth once the conversion cuts the fraction:
    // 45.30 points give 4530.5 and are stored as 4530.
    starter->aufgestellt = quint16(qBound(0.0, hundredths, double(0xFFFF)));
    // The bound is 0x10000 and not 0xFFFF because of that half: 655.35 points give 65535.5 and
    // still fit, 655.36 give 65536.5 and are reported.
    if (hundredths >= 0x10000) {
        // The cap keeps the conversion to int in range, however large the sum is.
        const QString given = QString::fromLatin1(punkteToText(int(qMin(hundredths, 99999999.0))));
        const QString limit = QString::fromLatin1(punkteToText(0xFFFF));
        fail(tr("aufgestellte Punkte %1 über dem Höchstwert %2").arg(given, limit));
    }
    return !(starter->errorFlags & CheckUebungen);
}

// Some exercises must be followed directly by one of a few others. Every row of the rule book that
// carries the code of a filled slot has to be met by the next slot.
bool Wertungsbogen::testFolgeuebungen()
{
    const int line = 3;
    starter->errorFlags &= ~quint32(CheckFolgeuebungen);
    starter->checkFlags |= CheckFolgeuebungen;
    errorText.clear();
    if (!reglement) {
        starter->checkFlags &= ~quint32(CheckFolgeuebungen);
        addLine(line, tr("Übergänge nicht getestet --- no Reglement-Database"));
        return true;
    }
    QPtrList<Folgeuebung_t*> rows;
    if (!reglement->getUebergaenge(rows, starter->Diszi)) {
        finding(CheckFolgeuebungen, line, tr("Reglement-Database Fehler"));
        return false;
    }
    // Without such rules for the discipline nothing is tested, so the check does not count as
    // carried out.
    if (rows.isEmpty()) {
        starter->checkFlags &= ~quint32(CheckFolgeuebungen);
        return true;
    }
    for (int k = 1; k <= kSlots; ++k) {
        if (!slotFilled(starter, k - 1))
            continue;
        for (int r = 0; r < rows.count(); ++r) {
            const Folgeuebung_t* row = rows.at(r);
            if (!sameCode(row->Nr, starter->u[k - 1]))
                continue;
            bool followed = false;
            if (k < kSlots) {
                // As k counts from 1, index k is already the slot after it. The last slot has no
                // successor, so an exercise there that needs one is reported.
                const int next = slotNumber(starter, k);
                // An empty next slot has number 0 and must not match a zero in folge, hence the
                // test for next above 0.
                for (int f = 0; f < 6 && next > 0; ++f)
                    followed = followed || row->folge[f] == next;
            }
            if (!followed)
                finding(CheckFolgeuebungen, line,
                    tr("Übung %1 '%2' --- keine/falsche Folgeübung").arg(k).arg(fieldValue(starter->u[k - 1])));
        }
    }
    return !(starter->errorFlags & CheckFolgeuebungen);
}

bool Wertungsbogen::testStanddrehungen()
{
    return testPrefixLimit(CheckStanddrehungen, 4, false);
}

bool Wertungsbogen::testEinzeln()
{
    return testPrefixLimit(CheckEinzeln, 5, true);
}

// Standing turns and single exercises: the rule book lists code prefixes and how many of them a
// sheet may hold.
bool Wertungsbogen::testPrefixLimit(quint32 bit, int line, bool einzeln)
{
    // Both flags start cleared; the checked bit is set only once a limit or a database error is
    // known. The early exits below therefore pass as not carried out.
    starter->errorFlags &= ~bit;
    starter->checkFlags &= ~bit;
    errorText.clear();
    if (!reglement) {
        addLine(line,
            einzeln ? tr("Einzeln nicht getestet --- no Reglement-Database")
                    : tr("Standdrehungen nicht getestet --- no Reglement-Database"));
        return true;
    }
    if (einzeln && !rules2008) {
        addLine(line, tr("'Einzeln' gibt es erst ab 2008"));
        return true;
    }
    QPtrList<UebungsNr_t*> entries;
    const int limit = einzeln ? reglement->getEinzeln(entries, starter->Diszi)
                              : reglement->getStanddrehungen(entries, starter->Diszi);
    // A negative limit reports a failed query and counts as an error, while 0 means that there is
    // nothing to check.
    if (limit < 0) {
        starter->checkFlags |= bit;
        finding(bit, line, tr("Reglement-Database Fehler"));
        return false;
    }
    if (limit == 0)
        return true;
    starter->checkFlags |= bit;
    int count = 0;
    for (int k = 0; k < kSlots; ++k) {
        if (!slotFilled(starter, k))
            continue;
        SlotCode code(starter->u[k]);
        for (int e = 0; e < entries.count(); ++e) {
            const char* prefix = entries.at(e)->Nr;
            const size_t len = qstrnlen(prefix, kCodeSize);
            // An empty prefix would match every code and is skipped. The first match ends the
            // search, so an exercise that fits two prefixes is counted once.
            if (len > 0 && strncmp(code.text, prefix, len) == 0) {
                ++count;
                break;
            }
        }
    }
    if (count > limit) {
        finding(bit, line,
            einzeln ? tr("mehr als die erlaubten %1 Einzel Übungen").arg(limit)
                    : tr("mehr als die erlaubten %1 Standdrehungen").arg(limit));
    }
    return !(starter->errorFlags & bit);
}

// Reflected CRC-32 (0xEDB88320, start 0, no final inversion) over two bytes per filled slot, so a
// judge can tell that the Chief runs the same exercise list as the office.
void Wertungsbogen::calcPruefsumme()
{
    quint32 crc = 0;
    for (int i = 0; i < kSlots; ++i) {
        if (!slotFilled(starter, i))
            continue;
        // Empty slots are skipped, so moving a gap leaves the checksum unchanged, while changing
        // the order of the exercises alters its input.
        const char* code = starter->u[i];
        const int num = codeNumber(starter->u[i]);
        // For the code 1301a this gives 301 * 25 + 0 = 7525. A further character multiplies by 25
        // to 188125, of which the low 16 bits, 57053, go in. The cast to qint8 gives the same
        // value whether char is signed or not.
        qint32 v = (num % 1000) * 25 + qint8(code[4]) - 'a';
        if (code[5] != 0)
            v *= 25;
        quint32 bits = quint32(v) & 0xFFFF;
        for (int b = 0; b < 16; ++b) {
            // Feeds one bit per turn, lowest first. Changing anything in this method gives other
            // checksums for the same list and breaks the comparison with sheets already printed.
            crc = (crc >> 1) ^ (((crc ^ bits) & 1) ? 0xEDB88320u : 0u);
            bits >>= 1;
        }
    }
    // A sheet that never had a checksum and starts with an empty slot gets none.
    if (slotFilled(starter, 0) || starter->Prufsumme != 0)
        starter->Prufsumme = crc;
}

// Compares every pair of results over the filled slots and gives one entry per pair, one value for
// each mark column. Three results give the pairs 1-2, 1-3 and 2-3 in that order; fewer than two
// give none.
void Wertungsbogen::getKorrelation(QList<Korrelation_t>& out)
{
    out.clear();
    QVector<int> used;
    for (int i = 0; i < kSlots; ++i) {
        if (slotFilled(starter, i))
            used.append(i);
    }
    const int n = used.size();
    // At least one element, so that the vectors are not empty when no slot is filled.
    QVector<double> a(qMax(n, 1)), b(qMax(n, 1));
    for (int i = 0; i < wertungen.count(); ++i) {
        for (int j = i + 1; j < wertungen.count(); ++j) {
            const Wertung_t* wi = wertungen.at(i);
            const Wertung_t* wj = wertungen.at(j);
            double values[5];
            for (int col = 0; col < 5; ++col) {
                for (int k = 0; k < n; ++k) {
                    a[k] = markOf(wi, used[k], col);
                    b[k] = markOf(wj, used[k], col);
                }
                // Without exercises there is nothing to compare, and the access to a[0] below
                // would have no meaning. The output stays empty.
                if (n == 0) {
                    qDebug("keine Uebungen --> keine Korrelation");
                    return;
                }
                if (col < 4) { // the start and end marks count with the first exercise; P has none
                    // Added once per column, after the loop has filled the series. With a single
                    // exercise the spread is zero, so agreement compares the two sums directly:
                    // equal marks give 1, others 0.
                    a[0] += markOf(wi, Wertung_t::StartGroup, col) + markOf(wi, Wertung_t::EndGroup, col);
                    b[0] += markOf(wj, Wertung_t::StartGroup, col) + markOf(wj, Wertung_t::EndGroup, col);
                }
                values[col] = agreement(a.constData(), b.constData(), n);
            }
            const Korrelation_t k { values[0], values[1], values[2], values[3], values[4] };
            qDebug(
                "Korrelation (%d): X=%.5f  W=%.5f S=%.5f O=%.5f P=%.5f", starter->Startnummer, k.X, k.W, k.S, k.O, k.P);
            out.append(k);
        }
    }
}
