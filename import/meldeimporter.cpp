/*
 * Supplies the fallback answers of an importer and the helpers that turn raw entry data into lists
 * of clubs, athletes and routine sheets without duplicates. The finders return the ID of a
 * matching record or 0 for none; the adders take -1 as a refusal and any other non-zero ID as
 * already present. A club or athlete without an ID gets one only when it is added, so clubs have
 * to come before the athletes that name them, and athletes before the sheets that list them. The
 * list itself keeps the position of first() and next(), so a caller must not call a finder on a
 * list it is walking that way.
 */
#include "meldeimporter.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/recordfield.h"

#include <cstring>

namespace {

template <size_t N> bool hasText(const char (&field)[N])
{
    return field[0] != 0;
}

} // namespace

MeldeImporter::MeldeImporter(const QString& name)
    : fileName(name)
{
    // The lists own their records from here on, so a pointer taken from them is invalid once they
    // are cleared.
    clubs.setAutoDelete(true);
    athletes.setAutoDelete(true);
    starters.setAutoDelete(true);
}

MeldeImporter::~MeldeImporter()
{
    clubs.clear();
    athletes.clear();
    starters.clear();
}

// Returns false so that a fallback can set the error text and fail in one statement.
bool MeldeImporter::notImplemented()
{
    errorText = QStringLiteral("not impemented");
    return false;
}

// Unlike the fallbacks for clubs, athletes and sheets, a false from here leaves errorText
// untouched.
bool MeldeImporter::ImportWettbewerb(Wettkampf_t&)
{
    return false;
}

int MeldeImporter::getReglementVersion()
{
    return 2006;
}

bool MeldeImporter::ImportWertungen(QPtrList<Wertung_t*>&)
{
    return false;
}

bool MeldeImporter::ImportVereine(QPtrList<Verein_t*>&)
{
    return notImplemented();
}

int MeldeImporter::getStartNummer()
{
    return -1;
}

bool MeldeImporter::ImportSportler(QPtrList<Sportler_t*>&, QPtrList<Verein_t*>&)
{
    return notImplemented();
}

bool MeldeImporter::ImportStarter(QPtrList<Starter_t*>&, QPtrList<Sportler_t*>&, QPtrList<Verein_t*>&)
{
    return notImplemented();
}

// Derives sex and age class from parts of the text, matching upper and lower case exactly. A null
// text leaves both fields as they were.
void MeldeImporter::decodeDisziplin(Starter_t& starter, const char* text)
{
    if (!text)
        return;
    auto has = [text](const char* part) { return strstr(text, part) != nullptr; };

    starter.m_w = (has("innen") || has("Frauen") || has("eibl")) ? 2 : 1;

    // The first hit decides, and the single letters count only in a text with "Sch": "Schülerinnen
    // B" gives AK 3 and m_w 2, while "Gruppe B" gives AK 0.
    if (has("Frauen") || has("ner") || has("Elite"))
        starter.AK = 7;
    else if (has("Junior") || has("U19"))
        starter.AK = 6;
    else if (has("U9"))
        starter.AK = 1;
    else if (has("U11"))
        starter.AK = 2;
    else if (has("U13"))
        starter.AK = 3;
    else if (has("U15"))
        starter.AK = 4;
    else if (!has("Sch"))
        starter.AK = 0;
    else if (has("D"))
        starter.AK = 1;
    else if (has("C"))
        starter.AK = 2;
    else if (has("B"))
        starter.AK = 3;
    else if (has("A"))
        starter.AK = 4;
    else
        starter.AK = 5;
}

// A comma takes precedence over a blank: "Muster, Anna" and "Anna Muster" give the same result.
// Without a comma the first blank splits, so "Anna Maria Muster" gets the surname "Maria Muster".
// A single word becomes the first name and leaves the surname empty.
void MeldeImporter::splitName(Sportler_t& sportler, const QString& name)
{
    QString vorname;
    QString nachname;
    const int comma = name.indexOf(QLatin1Char(','));
    const int blank = name.indexOf(QLatin1Char(' '));
    if (comma > 0) {
        nachname = name.left(comma);
        vorname = name.mid(comma + 1);
    } else if (blank > 0) {
        vorname = name.left(blank);
        nachname = name.mid(blank + 1);
    } else {
        vorname = name;
    }
    toUtf8Buffer(sportler.Vorname, vorname.simplified(), int(sizeof sportler.Vorname));
    toUtf8Buffer(sportler.Nachname, nachname.simplified(), int(sizeof sportler.Nachname));
}

namespace {

// The size limit keeps the scan inside a field that is filled to its last byte and has no
// terminator.
bool isAscii(const char* text, size_t size)
{
    for (size_t i = 0; i < size && text[i]; ++i) {
        if (uchar(text[i]) >= 0x80)
            return false;
    }
    return true;
}

// Two name fields equal ignoring case. Plain ASCII is compared as it stands; only other texts
// are decoded (the lists hold thousands of athletes).
template <size_t N> bool sameName(const char (&a)[N], const char (&b)[N])
{
    if (qstrnicmp(a, b, N) == 0)
        return true;
    if (isAscii(a, N) && isAscii(b, N))
        return false;
    return fieldValue(a).compare(fieldValue(b), Qt::CaseInsensitive) == 0;
}

} // namespace

int MeldeImporter::findSportler(QPtrList<Sportler_t*>& list, const Sportler_t& sportler)
{
    // Namesakes of one club born in different years are two people; a missing year still matches.
    const int year = sportler.Jahrgang != 0 ? sportler.getJahrgang() : 0;
    for (Sportler_t* s = list.first(); s; s = list.next()) {
        if (s->Verein != sportler.Verein)
            continue;
        if (year != 0 && s->Jahrgang != 0 && s->getJahrgang() != year)
            continue;
        // First name and surname may also be swapped, since sources differ in their order.
        if ((sameName(s->Vorname, sportler.Vorname) && sameName(s->Nachname, sportler.Nachname))
            || (sameName(s->Vorname, sportler.Nachname) && sameName(s->Nachname, sportler.Vorname)))
            return s->ID;
    }
    return 0;
}

bool MeldeImporter::addSportler(QPtrList<Sportler_t*>& list, const Sportler_t& sportler)
{
    const int found = findSportler(list, sportler);
    if (found != 0)
        return found != -1;
    appendSportler(list, sportler);
    return true;
}

Sportler_t* MeldeImporter::appendSportler(QPtrList<Sportler_t*>& list, const Sportler_t& sportler)
{
    Sportler_t* copy = new Sportler_t(sportler);
    // A nation the source gives is kept; the licence only fills an empty one.
    if (!hasText(copy->Nation)) {
        if (const char* nation = getLizenzNation(copy->Lizenz))
            qstrncpy(copy->Nation, nation, sizeof copy->Nation);
    }
    list.append(copy);
    // Counted after the append, so the first record gets 1 and never 0, which findSportler uses
    // for "not found".
    if (copy->ID == 0)
        copy->ID = list.count();
    return copy;
}

// Sheets with the same ID and club are combined into one entry. Conflicts do not make it fail: it
// returns true and reports them through errorFlags, which collects them, and errorText, which
// keeps only the last message.
bool MeldeImporter::mergeStarter(QPtrList<Starter_t*>& list, const Starter_t& starter, QString* errorText)
{
    Starter_t* entry = nullptr;
    for (Starter_t* s = list.first(); s; s = list.next()) {
        if (s->ID == starter.ID && s->Verein == starter.Verein) {
            entry = s;
            break;
        }
    }
    if (!entry) {
        list.append(new Starter_t(starter));
        return true;
    }

    // Empty or zero values are skipped here and below, so a later partial record cannot wipe what
    // an earlier one brought.
    if (hasText(starter.WbName))
        memcpy(entry->WbName, starter.WbName, sizeof entry->WbName);
    if (starter.PbDatum)
        entry->PbDatum = starter.PbDatum;
    if (hasText(starter.PbOrt))
        memcpy(entry->PbOrt, starter.PbOrt, sizeof entry->PbOrt);
    if (starter.Bestleistung)
        entry->Bestleistung = starter.Bestleistung;
    if (starter.m_w)
        entry->m_w = starter.m_w;
    if (starter.AK)
        entry->AK = starter.AK;
    if (starter.aufgestellt)
        entry->aufgestellt = starter.aufgestellt;

    for (int i = 0; i < 6; ++i) {
        const int id = starter.slot(i);
        if (id == 0)
            continue;
        int k = 0;
        // Stops at the athlete's own slot or the first free one. With slots 5, 8, 0 the ID 8 stays
        // at index 1 and the ID 9 goes to index 2; k reaches 6 only when six others fill the
        // sheet.
        while (k < 6 && entry->slot(k) != id && entry->slot(k) != 0)
            ++k;
        if (k < 6) {
            entry->setSlot(k, id);
            continue;
        }
        qDebug("Warning: more then %d sportler for starter %d\n", 6, starter.ID);
        if (errorText)
            *errorText = tr("zu viele sportler");
        entry->errorFlags |= FlagTooManySportler;
    }

    for (int j = 0; j < 30; ++j) {
        if (!starter.u[j][0])
            continue;
        // Repeating the same element is harmless; only a different one at the same position is
        // flagged, and the newer one then replaces it.
        if (entry->u[j][0] && memcmp(entry->u[j], starter.u[j], sizeof entry->u[j]) != 0) {
            qDebug("Warning: Uebung %d  %.7s != %.7s redefined\n", j, starter.u[j], entry->u[j]);
            if (errorText)
                *errorText = tr("Übung redefiniert");
            entry->errorFlags |= FlagUebungRedefined;
        }
        memcpy(entry->u[j], starter.u[j], sizeof entry->u[j]);
    }
    return true;
}

// Reduces a club name to what is compared: "1. RV Musterstadt 1908 e.V." becomes
// "RVMusterstadteV". Case is kept, so callers have to compare without regard to it.
QString MeldeImporter::vereinKey(const char* name, int size)
{
    // White space, digits and full stops do not count.
    const QString text = recordText(name, size);
    QString key;
    key.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace() && c != QLatin1Char('.') && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            key.append(c);
    }
    return key;
}

int MeldeImporter::findVerein(QPtrList<Verein_t*>& list, const Verein_t& verein, bool noQuestion)
{
    const QString key = vereinKey(verein.Name, int(sizeof verein.Name));
    Verein_t* similar = nullptr;
    for (Verein_t* v = list.first(); v; v = list.next()) {
        const QString other = vereinKey(v->Name, int(sizeof v->Name));
        if (other.compare(key, Qt::CaseInsensitive) == 0)
            return v->ID;
        // Without a question only an equal key counts.
        if (noQuestion)
            continue;
        // Only remembered, because an equal key may still follow and then wins without a question.
        // Of several similar clubs the last one is offered.
        if (fuzzyMatch(key, other, 3, Qt::CaseInsensitive, 80.0) || key.contains(other, Qt::CaseInsensitive)
            || other.contains(key, Qt::CaseInsensitive))
            similar = v;
    }
    if (!similar || noQuestion)
        return 0;

    // The names are escaped because the question is rich text, where "&" or "<" in a name would be
    // read as markup.
    const QString question
        = tr("Die Vereinsnamen <b>%1</b> und <b>%2</b> sind sehr ähnlich.<p>Handelt es sich um "
             "den gleichen Verein?")
              .arg(fieldValue(verein.Name).toHtmlEscaped(), fieldValue(similar->Name).toHtmlEscaped());
    const QMessageBox::StandardButton answer = LumoPrompt::instance().ask(
        nullptr, QStringLiteral("Import"), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes ? similar->ID : 0;
}

// Adds without asking, so clubs that are merely similar stay separate entries. A duplicate counts
// as success and leaves the stored record unchanged.
bool MeldeImporter::addVerein(QPtrList<Verein_t*>& list, const Verein_t& verein)
{
    const int found = findVerein(list, verein, true);
    if (found != 0)
        return found != -1;
    Verein_t* copy = new Verein_t(verein);
    list.append(copy);
    if (copy->ID == 0)
        copy->ID = list.count();
    return true;
}
