/*
 * Loads an exchange file into a DOM document once, in the constructor, and then converts parts of
 * it into records on request. Competition and results are searched in the DOM itself; clubs,
 * athletes and sheets go through the element index that root builds on first use. The order
 * matters: ImportVereine fills the club list that ImportSportler needs, and ImportStarter looks up
 * both clubs and athletes. A refused file leaves document null with the reason in errorText.
 * ImportSportler and ImportStarter each reset clubIds and today, on which their helpers rely.
 */
#include "xmlimport.h"

#include "exchangeformat.h"
#include "importhelpers.h"
#include "xmlelementindex.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/recordfield.h"
#include "core/wertunglistedb.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstring>
#include <map>

namespace {

// The exchange format nests six levels deep; a deeper search only serves hostile files.
constexpr int kMaxSearchDepth = 32;

// Looks at all direct children first and only then goes down into each of them, so a near element
// wins over a deeper one that stands earlier in the file. From the document, Wettkampf therefore
// means the one directly below Meldung, not one inside a Wertungsblatt. start itself is never a
// match.
QDomElement search(const QString& tag, const QDomNode& start, int depth)
{
    if (start.isNull() || depth > kMaxSearchDepth)
        return QDomElement();
    for (QDomNode n = start.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement() && n.nodeName() == tag)
            return n.toElement();
    }
    for (QDomNode n = start.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (!n.isElement())
            continue;
        const QDomElement e = search(tag, n, depth + 1);
        if (!e.isNull())
            return e;
    }
    return QDomElement();
}

// The first character that is neither a blank nor a control character; null when none.
QChar firstSignificant(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x20)
            return c;
    }
    return QChar();
}

QByteArray utf8Cut(const QString& text, int bytes)
{
    // One byte more than asked for, for the terminating zero. The result is built anew from the C
    // string, so its size is that of the text and not of the buffer.
    QByteArray b(bytes + 1, 0);
    toUtf8Buffer(b.data(), text, bytes + 1);
    return QByteArray(b.constData());
}

// The array's own size limits the text, so a longer one is cut to fit the record.
template <size_t N> void store(char (&field)[N], const QString& text)
{
    toUtf8Buffer(field, text, int(N));
}

int akFromLetter(QChar c)
{
    // The reverse of XmlExporter::akLetter, so both strings must stay the same. Only the seven
    // letters are compared, not the terminating zero: the null character that firstSignificant
    // returns for a blank text gives 0, unknown.
    static const char letters[] = "DCBASJE";
    for (int i = 0; i < 7; ++i) {
        if (c == QLatin1Char(letters[i]))
            return i + 1;
    }
    return 0;
}

// A whole number that must fit a byte; false when it does not.
bool byteValue(const QString& text, quint8& out)
{
    // out keeps its old value when the number does not fit, as with 256 or -1.
    const int v = qStringToInt(text);
    if (v < 0 || v > 255)
        return false;
    out = quint8(v);
    return true;
}

bool attributeByte(const QDomElement& e, const char* name, quint8& out)
{
    return byteValue(e.attribute(QLatin1String(name)), out);
}

using Element = XmlElementIndex::Element;

// findSportler only ever finds an athlete of the athlete's own club: each club's athletes, in
// list order, searched instead of the whole list.
using ClubAthletes = std::map<int, QPtrList<Sportler_t*>>;

// The map holds the same pointers as the list, so an athlete appended to the list later must be
// added to its club here as well.
void sortByClub(QPtrList<Sportler_t*>& list, ClubAthletes& byClub)
{
    for (Sportler_t* a : list)
        byClub[a->Verein].append(a);
}

Element find(const QString& tag, const Element& start)
{
    // The same depth limit as the search in the DOM, so that both ways find the same element.
    return start.find(tag, kMaxSearchDepth);
}

} // namespace

XmlImport::XmlImport(const QString& name)
    : MeldeImporter(name)
    , document(name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = tr("file couldn't be opened");
        // clear makes the document null; the import methods then find nothing or return at once.
        document.clear();
        return;
    }
    QByteArray data = file.readAll();
    file.close();

    if (name.endsWith(QLatin1String("xqz"), Qt::CaseInsensitive)) {
        QByteArray inflated;
        QString why;
        if (uncompressDocument(data, inflated, &why)) {
            qDebug("open compressed file");
            data = inflated;
        } else {
            // Parsed as it is, which fails and says so.
            qDebug("XmlImport: %s: %s", qUtf8Printable(name), qUtf8Printable(why));
        }
    }

    // Decoded once: the depth check reads the very text that the DOM parser is given.
    const QString text = decodeXmlDocument(data);
    // The raw bytes are no longer needed and are released before the DOM tree takes its memory.
    data = QByteArray();
    QString message;
    int line = 0;
    int column = 0;
    // The check also counts the start tags; root passes that number on, so that the index can
    // reserve its room at once.
    if (!xmlDepthAcceptable(text, &message, &line, &column, &startTags)) {
        // Refused before the DOM parse, which would overflow the stack: nothing of it is read.
        errorText = QStringLiteral("XML-Syntax-Error %1 (line %2, column %3)").arg(message).arg(line).arg(column);
        qWarning("XmlImport: %s: %s", qUtf8Printable(name), qUtf8Printable(errorText));
        document.clear();
        return;
    }
    // A syntax error is no refusal yet: what the parser left in the document is kept, the message
    // waits for showSyntaxWarning, and the search for Meldung below decides whether the file can
    // be used.
    if (!document.setContent(text, &message, &line, &column)) {
        errorText = QStringLiteral("XML-Syntax-Error %1 (line %2, column %3)").arg(message).arg(line).arg(column);
        syntaxWarning = errorText;
    }

    if (findElement(QStringLiteral("Meldung"), document).isNull()) {
        errorText = tr("Die Datei enthält nicht das erwartete Datenformat.<br>Wahrscheinlich handelt es sich um "
                       "eine <b>BDR/Dorab XML</b> Meldung.");
        document.clear();
        return;
    }
    const QDomElement version = findElement(QStringLiteral("Version"), document);
    if (!version.isNull())
        qDebug("XML-Version: %s", qUtf8Printable(version.text()));
}

void XmlImport::showSyntaxWarning()
{
    if (warned || syntaxWarning.isEmpty())
        return;
    // Set before silent is looked at, so a warning passed over in a silent import does not turn up
    // at a later step.
    warned = true;
    if (silent)
        return;
    // The message is inserted into HTML text, so it is escaped first.
    LumoPrompt::instance().inform(nullptr, QStringLiteral("XmlImport"),
        tr("Beim Einlesen der Meldedatei ist folgende Warnung aufgetreten:<br>%1<br><br>Sollten im anschließenden "
           "Import <b>unerwartete Fehler</b> auftreten, ist die <b>Datei beschädigt</b>. Anderenfalls konnte die "
           "Meldung trotzdem gelesen werden.<br>")
            .arg(syntaxWarning.toHtmlEscaped()));
}

QDomElement XmlImport::findElement(const QString& tag, const QDomNode& start)
{
    return search(tag, start, 0);
}

XmlElementIndex::Element XmlImport::root()
{
    // Built at the first search: the sheets ask thousands of questions of one document.
    if (!index)
        index.reset(new XmlElementIndex(document, startTags));
    return index->document();
}

// Fills wk in the order of the tests and stops at the first missing element, so after false some
// fields may already be set. The searches start at Wettkampf, because Name, Ort and Datum also
// occur in other parts of the document.
bool XmlImport::ImportWettbewerb(Wettkampf_t& wk)
{
    showSyntaxWarning();
    qDebug("XmlImport::ImportWettbewerb");
    const QDomElement w = findElement(QStringLiteral("Wettkampf"), document);
    if (w.isNull())
        return false;
    const QDomElement name = findElement(QStringLiteral("Name"), w);
    if (name.isNull())
        return false;
    wk.Name = name.text();
    qDebug("Wettkampf=%s", qUtf8Printable(wk.Name));
    const QDomElement ort = findElement(QStringLiteral("Ort"), w);
    if (ort.isNull())
        return false;
    wk.Ort = ort.text();
    const QDomElement ausrichter = findElement(QStringLiteral("Ausrichter"), w);
    if (ausrichter.isNull())
        return false;
    wk.Veranstalter = ausrichter.text();
    const QDomElement datum = findElement(QStringLiteral("Datum"), w);
    if (datum.isNull())
        return false;
    wk.Datum = dateFromText(utf8Cut(datum.text(), 63).constData());
    return wk.Datum.isValid();
}

int XmlImport::getReglementVersion()
{
    const Element reglement = find(QStringLiteral("Reglement"), root());
    // 2006 holds only when the element is missing. When it is there but cannot be read as a date,
    // the result is 0.
    if (reglement.isNull())
        return 2006;
    const QDate date = dateFromText(utf8Cut(reglement.text(), 63).constData());
    int year = date.isValid() ? date.year() : 0;
    const Element programm = find(QStringLiteral("Programm"), root());
    const Element release = find(QStringLiteral("Release"), root());
    // The files of this one release count as 2012 whatever date their Reglement gives, but only
    // when they have that element at all.
    if (!programm.isNull() && programm.text() == QLatin1String("Tolka") && !release.isNull()
        && release.text() == QLatin1String("2.0.9.27"))
        year = 2012;
    qDebug("Reglement-Version: %s --> %d", qUtf8Printable(reglement.text()), year);
    return year;
}

// Sets name and federation only; callers clear the rest of the record. The search goes down from
// node: for a Starter it finds the club of the head first and, when the head has none, that of the
// first athlete. True means that one of the elements exists, even if its text is empty.
bool XmlImport::readVerein(const Element& node, Verein_t& verein)
{
    memset(verein.Name, 0, sizeof verein.Name);
    memset(verein.Verband, 0, sizeof verein.Verband);
    const Element name = find(QStringLiteral("Verein"), node);
    if (!name.isNull())
        store(verein.Name, name.text());
    const Element verband = find(QStringLiteral("Verband"), node);
    if (!verband.isNull())
        store(verein.Verband, verband.text());
    return !name.isNull() || !verband.isNull();
}

// Runs in two rounds. The first reads the contact person and finds out which club enters the
// sheets; the second adds the clubs of all sheets and athletes and gives the contact data to that
// one club.
bool XmlImport::ImportVereine(QPtrList<Verein_t*>& vereine)
{
    showSyntaxWarning();
    if (document.isNull())
        return false;

    Verein_t contact;
    memset(&contact, 0, sizeof contact);
    const Element v = find(QStringLiteral("Verantwortlich"), root());
    for (Element c = v.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString tag = c.tagName();
        const QString text = c.text();
        if (tag == QLatin1String("Name")) {
            store(contact.Fachwart, text);
        } else if (tag == QLatin1String("Strasse")) {
            store(contact.Str, text);
        } else if (tag == QLatin1String("Ort")) {
            const QStringList parts = text.split(QLatin1Char('/'));
            // Splits at the first slash only: 12345/Neustadt/Nord gives the code 12345 and the
            // town Neustadt/Nord. Without a slash the whole text is the town.
            if (parts.size() == 1) {
                store(contact.Ort, text);
            } else {
                store(contact.PLZ, parts.first());
                store(contact.Ort, parts.mid(1).join(QLatin1Char('/')));
            }
        } else if (tag == QLatin1String("Telefon")) {
            store(contact.Tel, text);
        } else if (tag == QLatin1String("Fax")) {
            store(contact.Fax, text);
        } else if (tag == QLatin1String("Email")) {
            store(contact.Email, text);
        }
    }

    // Kept even when the contact data end up with no club.
    contactEmail = fieldValue(contact.Email).trimmed();
    const Element positions = find(QStringLiteral("Startpositionen"), root());

    // The contact person speaks for the club that enters the sheets, not for a club that only
    // lends an athlete to a starting community: only the club the sheets' heads name gets the
    // contact data, and none when they name several.
    QString contactKey;
    if (!v.isNull()) {
        QStringList heads;
        for (Element s = positions.firstChildElement(QStringLiteral("Starter")); !s.isNull();
             s = s.nextSiblingElement(QStringLiteral("Starter"))) {
            // Only a direct child of the head counts here. A deeper search would take an athlete's
            // club for the club of a starting community.
            const Element head = find(QStringLiteral("Kopfdaten"), s).firstChildElement(QStringLiteral("Verein"));
            if (head.isNull())
                continue;
            // Cut as a stored name would be, so that a long name can still give the same key as
            // the record it is compared with below.
            const QByteArray name = utf8Cut(head.text(), 31);
            const QString key = vereinKey(name.constData(), name.size() + 1).toLower();
            if (!heads.contains(key))
                heads.append(key);
        }
        // contactKey stays null with no head club or with several, and the test further down then
        // passes every club by.
        if (heads.size() == 1)
            contactKey = heads.first();
        else if (heads.size() > 1)
            qDebug("Verantwortlich: %d clubs enter sheets, the contact data go to none", int(heads.size()));
    }

    QSet<QString> added;
    int sheet = 0;
    // False with the message when the club cannot be added.
    auto add = [&](const Element& node, bool& found) {
        Verein_t club;
        memset(&club, 0, sizeof club);
        found = readVerein(node, club);
        // No club below this node is not an error by itself; found tells the caller, who knows
        // whether one was required.
        if (!found)
            return true;
        if (fieldValue(club.Name).trimmed().isEmpty()) {
            // A federation alone names no club: stored, it would be a club called "".
            errorText = tr("Der Verein des %1. Wertungsbogens (Zeile %2) hat keinen Namen.")
                            .arg(sheet)
                            .arg(node.element().lineNumber());
            qWarning("XmlImport: club without a name in sheet %d, line %d", sheet, node.element().lineNumber());
            return false;
        }
        // A club already added would be found again and not added twice.
        const QString key = vereinKey(club.Name, int(sizeof club.Name)).toCaseFolded();
        if (added.contains(key))
            return true;
        added.insert(key);
        // Both sides must be lowered in the same way, since contactKey was built with toLower; the
        // key in added is case-folded and serves only to spot repeats.
        if (!contactKey.isNull() && vereinKey(club.Name, int(sizeof club.Name)).toLower() == contactKey) {
            memcpy(club.Fachwart, contact.Fachwart, sizeof club.Fachwart);
            memcpy(club.PLZ, contact.PLZ, sizeof club.PLZ);
            memcpy(club.Ort, contact.Ort, sizeof club.Ort);
            memcpy(club.Str, contact.Str, sizeof club.Str);
            memcpy(club.Tel, contact.Tel, sizeof club.Tel);
            memcpy(club.Fax, contact.Fax, sizeof club.Fax);
            memcpy(club.Email, contact.Email, sizeof club.Email);
        }
        if (addVerein(vereine, club))
            return true;
        errorText = tr("Zuordnung des Vereins fehlgeschlagen.");
        return false;
    };

    for (Element s = positions.firstChildElement(); !s.isNull(); s = s.nextSiblingElement()) {
        // sheet counts only the Starter elements, so the number in the message is the position
        // among the sheets.
        if (s.tagName() != QLatin1String("Starter"))
            continue;
        ++sheet;
        bool found = false;
        if (!add(s, found))
            return false;
        // Each sheet must name a club somewhere, in its head or at an athlete.
        if (!found) {
            errorText = tr("Zuordnung des Vereins fehlgeschlagen.");
            return false;
        }
        const Element kopf = find(QStringLiteral("Kopfdaten"), s);
        // Then every child of the head is tried. A Sportler element brings the athlete's own club;
        // simple elements such as Disziplin have nothing below them and are passed over with found
        // false.
        for (Element c = kopf.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            if (!add(c, found))
                return false;
        }
    }
    return !vereine.isEmpty();
}

// True when the element yields something that identifies an athlete: a name, a licence number or a
// nation. Birth and sex alone are not enough. today must be set before, as the birth is checked
// against it.
bool XmlImport::readSportler(const Element& node, Sportler_t& s)
{
    memset(&s, 0, sizeof s);
    bool ok = false;
    const Element vorname = find(QStringLiteral("Vorname"), node);
    const Element nachname = find(QStringLiteral("Nachname"), node);
    // The split names are used only when both are there; otherwise splitName takes the full name
    // apart.
    if (!vorname.isNull() && !nachname.isNull()) {
        store(s.Vorname, vorname.text().simplified());
        store(s.Nachname, nachname.text().simplified());
        ok = true;
    } else {
        const Element name = find(QStringLiteral("Name"), node);
        if (!name.isNull()) {
            splitName(s, name.text());
            ok = true;
        }
    }
    const Element lizenz = find(QStringLiteral("Lizenznummer"), node);
    if (!lizenz.isNull()) {
        store(s.Lizenz, lizenz.text());
        ok = true;
    }
    const Element nation = find(QStringLiteral("Nation"), node);
    if (!nation.isNull() && !nation.text().isEmpty()) {
        store(s.Nation, nation.text());
        ok = true;
    }
    const Element jahrgang = find(QStringLiteral("Jahrgang"), node);
    if (!jahrgang.isNull()) {
        const int year = qStringToInt(jahrgang.text());
        // Day 0 means that only the year is known. The month is 1 unless Geb has the attribute, so
        // a day without Monat falls in January.
        int day = 0;
        int month = 1;
        const Element geb = find(QStringLiteral("Geb"), node);
        if (!geb.isNull()) {
            if (geb.hasAttribute(QStringLiteral("Monat")))
                month = qStringToInt(geb.attribute(QStringLiteral("Monat")));
            day = qStringToInt(geb.attribute(QStringLiteral("Tag")));
        }
        // A birth no athlete can have is missing, not stored: the athlete is then incomplete. A day
        // that does not exist leaves the bare year.
        const bool yearValid = plausibleBirthYear(year, today);
        // Jahrgang 1990 with Tag 31 and Monat 2 gives an invalid date, passes the test below
        // because only valid dates are checked there, and ends as the bare year.
        const QDate date = day != 0 && yearValid ? QDate(year, month, day) : QDate();
        if (!yearValid || (date.isValid() && !plausibleBirthDate(date, today))) {
            // The writer leaves the element empty for an athlete without a year.
            if (year != 0)
                qWarning("XmlImport: no date of birth in Jahrgang '%s', day %d, month %d",
                    qUtf8Printable(jahrgang.text()), day, month);
        } else {
            const qint32 birth = dayAtNoon(date);
            // One field for both forms, the time of birth or the bare year; writeSportler tells
            // them apart by their size.
            s.Jahrgang = birth != 0 ? birth : year;
        }
    }
    const Element sex = find(QStringLiteral("Geschlecht"), node);
    if (!sex.isNull()) {
        const QChar c = firstSignificant(sex.text());
        // Characters beyond ASCII are kept out because the conversion to char would cut them:
        // U+0177 would turn into 0x77, the letter w.
        s.m_w = c.unicode() < 0x80 ? sexFromChar(char(c.unicode())) : 0;
    }
    return ok;
}

int XmlImport::clubId(const Verein_t& club, QPtrList<Verein_t*>& vereine)
{
    // The same few club names come back with every sheet and athlete.
    const QByteArray name(club.Name, int(qstrnlen(club.Name, sizeof club.Name)));
    auto known = clubIds.constFind(name);
    if (known != clubIds.constEnd())
        return *known;
    const int id = findVerein(vereine, club, true);
    // Failed lookups are remembered too. The numbers hold for one list of clubs only, which is why
    // the import methods clear clubIds at their start.
    clubIds.insert(name, id);
    return id;
}

int XmlImport::sheetClub(const Element& starter, QPtrList<Verein_t*>& vereine)
{
    Verein_t club;
    memset(&club, 0, sizeof club);
    const int id = readVerein(starter, club) ? clubId(club, vereine) : 0;
    // 0 or less means no usable club; errorText is then set, and both callers give up the import.
    if (id <= 0) {
        qDebug("unknown Verein: %s\n", club.Name);
        errorText = tr("unbekannter Verein");
    }
    return id;
}

int XmlImport::ownClub(const Element& sportler, QPtrList<Verein_t*>& vereine)
{
    Verein_t own;
    memset(&own, 0, sizeof own);
    // 0 without an error when the athlete names no club; the caller then uses the sheet's club.
    return readVerein(sportler, own) ? clubId(own, vereine) : 0;
}

// Adds the athletes of all sheets who are not yet in the list. Entries made before an error stay
// in it.
bool XmlImport::ImportSportler(QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine)
{
    clubIds.clear();
    today = LumoClock::instance().currentDateTime().date();
    showSyntaxWarning();
    if (document.isNull())
        return false;
    // The clubs must be in the list before, as athletes are stored with a club's number.
    if (vereine.isEmpty()) {
        errorText = tr("kein Verein gefunden");
        return false;
    }
    ClubAthletes clubAthletes;
    sortByClub(sportler, clubAthletes);
    const Element positions = find(QStringLiteral("Startpositionen"), root());
    for (Element s = positions.firstChildElement(QStringLiteral("Starter")); !s.isNull();
         s = s.nextSiblingElement(QStringLiteral("Starter"))) {
        const int clubId = sheetClub(s, vereine);
        if (clubId <= 0)
            return false;
        const Element kopf = find(QStringLiteral("Kopfdaten"), s);
        for (Element c = kopf.firstChildElement(QStringLiteral("Sportler")); !c.isNull();
             c = c.nextSiblingElement(QStringLiteral("Sportler"))) {
            Sportler_t sp;
            // An athlete element that yields nothing is skipped here, whereas ImportStarter
            // refuses the whole import for it.
            if (!readSportler(c, sp))
                continue;
            const int ownId = ownClub(c, vereine);
            // The athlete's own club goes before that of the sheet, and ImportStarter must choose
            // in the same way to find the athlete again.
            sp.Verein = ownId > 0 ? ownId : clubId;
            // As addSportler does it, the search within the club.
            QPtrList<Sportler_t*>& club = clubAthletes[sp.Verein];
            // 0 means not found, so the athlete is new; -1 is a failure. Any other result needs no
            // action, as the athlete is already known.
            const int found = findSportler(club, sp);
            if (found == 0) {
                // Appended to the club's list as well, so that the next sheet with the same
                // athlete finds this entry and does not add a second one.
                club.append(appendSportler(sportler, sp));
            } else if (found == -1) {
                errorText = tr("Zuordnung der Sportler fehlgeschlagen.");
                return false;
            }
        }
    }
    return !sportler.isEmpty();
}

// Builds one Starter_t per sheet and links it to athletes by their numbers, so the athletes must
// have been imported before. It stops at the first bad sheet; the sheets accepted until then stay
// in the list.
bool XmlImport::ImportStarter(
    QPtrList<Starter_t*>& starter, QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine)
{
    clubIds.clear();
    today = LumoClock::instance().currentDateTime().date();
    showSyntaxWarning();
    if (document.isNull())
        return false;
    if (vereine.isEmpty()) {
        errorText = tr("kein Verein gefunden");
        return false;
    }
    if (sportler.isEmpty()) {
        errorText = tr("kein Sportler");
        return false;
    }

    ClubAthletes clubAthletes;
    sortByClub(sportler, clubAthletes);
    // Sheets get new sequence numbers: into a list empty before, each one is added, never merged.
    const bool fresh = starter.isEmpty();

    int sequence = 1;
    const Element positions = find(QStringLiteral("Startpositionen"), root());
    for (Element st = positions.firstChildElement(QStringLiteral("Starter")); !st.isNull();
         st = st.nextSiblingElement(QStringLiteral("Starter"))) {
        const int clubId = sheetClub(st, vereine);
        if (clubId <= 0)
            return false;
        // Value-initialised, so that missing elements leave zeros; readWertungsbogen relies on
        // this to see whether an exercise place is taken.
        Starter_t s = Starter_t();
        s.Verein = clubId;

        const Element kopf = find(QStringLiteral("Kopfdaten"), st);
        int slot = 0;
        for (Element c = kopf.firstChildElement(QStringLiteral("Sportler")); !c.isNull();
             c = c.nextSiblingElement(QStringLiteral("Sportler"))) {
            Sportler_t sp;
            if (!readSportler(c, sp)) {
                qDebug("inv. sportler");
                errorText = tr("nicht decodierbare Sporter data");
                return false;
            }
            const int ownId = ownClub(c, vereine);
            if (ownId > 0) {
                sp.Verein = ownId;
                // One athlete from another club is enough. The 0 stays for the rest of the loop,
                // as nothing there sets the club again, and the exporter writes such a sheet with
                // a club per athlete.
                if (ownId != clubId)
                    s.Verein = 0; // athletes of several clubs: a starting community
            } else {
                sp.Verein = clubId;
            }
            // Looked up with find, not with the index operator, so that an unknown club does not
            // leave an empty list in the map.
            const auto club = clubAthletes.find(sp.Verein);
            const int id = club != clubAthletes.end() ? findSportler(club->second, sp) : 0;
            if (id <= 0) {
                qDebug("inv. sportler '%s, %s' Id=%d VereinID=%d", sp.Vorname, sp.Nachname, sp.ID, sp.Verein);
                errorText = tr("invalid Sporter reference");
                return false;
            }
            // A sheet has six places, 0 to 5. Further athletes must still be known but are not
            // stored.
            if (slot > 5) {
                qDebug("Warning: to many Sportler for '%s', ignored.", s.WbName);
            } else {
                s.setSlot(slot++, id);
            }
        }
        s.ID = sequence;
        // The two readers start at different nodes: the first at the head, the second at the whole
        // Starter, where Wertungsbogen stands beside the head.
        if (!readKopfdaten(kopf, s) || !readWertungsbogen(st, s))
            return false;
        // The record is copied to the heap because s is used up with this pass of the loop.
        if (fresh)
            starter.append(new Starter_t(s));
        else if (!mergeStarter(starter, s, &errorText))
            return false;
        ++sequence;
    }

    // A single sheet may carry its start number in the file name. It is used only from 101 to 999
    // and only when the sheet itself has none.
    if (starter.count() == 1) {
        const int nr = qStringToInt(QFileInfo(fileName).fileName());
        qDebug("one starter, nr=%d", nr);
        if (nr >= 101 && nr <= 999 && starter.at(0)->Startnummer == 0)
            starter.at(0)->Startnummer = nr;
    }
    return !starter.isEmpty();
}

bool XmlImport::readKopfdaten(const Element& node, Starter_t& s)
{
    // The head's own Geschlecht comes first; only when it is missing does the search reach that of
    // an athlete.
    const Element sex = find(QStringLiteral("Geschlecht"), node);
    const Element ak = find(QStringLiteral("AK"), node);
    // Sex and age class are taken from their own elements when both exist; otherwise
    // decodeDisziplin has to get them from the discipline's text.
    if (!sex.isNull() && !ak.isNull()) {
        const QChar c = firstSignificant(sex.text());
        s.m_w = c.unicode() < 0x80 ? sexFromChar(char(c.unicode())) : 0;
        const QChar letter = firstSignificant(QString::fromUtf8(utf8Cut(ak.text(), 63)));
        s.AK = akFromLetter(letter);
        // An unknown letter ends the import; it does not fall back to the discipline.
        if (s.AK == 0) {
            errorText = tr("unbekannte Altersklasse '%1'").arg(letter.isNull() ? QString() : QString(letter));
            return false;
        }
    } else {
        const Element diszi = find(QStringLiteral("Disziplin"), node);
        if (diszi.isNull()) {
            errorText = tr("keine Altersklasse");
            return false;
        }
        decodeDisziplin(s, utf8Cut(diszi.text(), 63).constData());
    }

    const Element best = find(QStringLiteral("Bestleistung"), node);
    if (!best.isNull()) {
        const Element punkte = find(QStringLiteral("Punkte"), best);
        const int p = punkte.isNull() ? 0 : punkteFromQString(punkte.text());
        // The record keeps hundredths of a point in 16 bits, so 65535, or 655.35 points, is the
        // largest value. Without this test a larger one would wrap round unnoticed.
        if (p < 0 || p > 0xFFFF) {
            errorText = tr("ungültige Bestleistung '%1'").arg(punkte.text().toHtmlEscaped());
            return false;
        }
        s.Bestleistung = quint16(p);
        const Element datum = find(QStringLiteral("Datum"), best);
        const QStringList parts = datum.text().split(QLatin1Char('.'), Qt::SkipEmptyParts);
        if (!parts.isEmpty()) {
            qDebug("Bestl am: '%s'", qUtf8Printable(datum.text()));
            // The number of parts decides: 12.05.2019 is that day, 05.2019 becomes 1 May 2019 and
            // 2019 becomes 1 January 2019. An empty text or more than three parts leaves the date
            // unset.
            if (parts.size() == 3)
                s.PbDatum = dayAtNoon(QDate(qStringToInt(parts[2]), qStringToInt(parts[1]), qStringToInt(parts[0])));
            else if (parts.size() == 2)
                s.PbDatum = dayAtNoon(QDate(qStringToInt(parts[1]), qStringToInt(parts[0]), 1));
            else if (parts.size() == 1)
                s.PbDatum = dayAtNoon(QDate(qStringToInt(parts[0]), 1, 1));
        }
        const Element ort = find(QStringLiteral("Ort"), best);
        if (!ort.isNull())
            store(s.PbOrt, ort.text());
    }

    const Element name = find(QStringLiteral("WBName"), node);
    if (!name.isNull())
        store(s.WbName, name.text());

    const Element nr = find(QStringLiteral("Startnummer"), node);
    if (!nr.isNull()) {
        bool ok = false;
        const int n = nr.text().trimmed().toInt(&ok);
        // toInt accepts only a whole number, so 12a counts as no start number; this is no error.
        s.Startnummer = ok ? n : 0;
        qDebug("Startnummer=%d ok=%d", s.Startnummer, int(ok));
    }
    return true;
}

// Exercises go to the place their number gives, so their order in the file does not matter and
// gaps remain empty. The set points are required, the checksum is not.
bool XmlImport::readWertungsbogen(const Element& node, Starter_t& s)
{
    const Element bogen = find(QStringLiteral("Wertungsbogen"), node);
    for (Element u = bogen.firstChildElement(QStringLiteral("Uebung")); !u.isNull();
         u = u.nextSiblingElement(QStringLiteral("Uebung"))) {
        const Element lfd = find(QStringLiteral("LaufendeNummer"), u);
        if (lfd.isNull()) {
            errorText = tr("keine laufende Nummer");
            return false;
        }
        const int pos = qStringToInt(lfd.text());
        // Keeps the index used below within 0 to 29.
        if (pos < 1 || pos > 30) {
            errorText = tr("ungültige Übungsanzahl");
            return false;
        }
        // A place counts as taken once its first character is set, so an entry with an empty code
        // leaves it free.
        if (s.u[pos - 1][0]) {
            errorText = tr("Übung doppelt definiert");
            return false;
        }
        const Element code = find(QStringLiteral("Uebungsnummer"), u);
        if (code.isNull()) {
            errorText = tr("keine Übungs Nummer");
            return false;
        }
        store(s.u[pos - 1], code.text());
    }

    const Element aufgestellt = find(QStringLiteral("Aufgestellt"), node);
    if (aufgestellt.isNull()) {
        errorText = tr("keine aufgestellten Punkte");
        return false;
    }
    const int p = punkteFromQString(aufgestellt.text());
    if (p < 0 || p > 0xFFFF) {
        errorText = tr("ungültige aufgestellte Punkte '%1'").arg(aufgestellt.text().toHtmlEscaped());
        return false;
    }
    s.aufgestellt = quint16(p);

    const Element summe = find(QStringLiteral("Pruefsumme"), node);
    if (!summe.isNull()) {
        bool ok = false;
        const uint v = summe.text().trimmed().toUInt(&ok, 16);
        // A value that is not hexadecimal or needs more than 32 bits is stored as 0. The sum is
        // only taken over here, not compared with the exercises.
        s.Prufsumme = ok ? v : 0;
    }
    return true;
}

bool XmlImport::ImportWertungen(QPtrList<Wertung_t*>& wertungen)
{
    showSyntaxWarning();
    wertungen.clear();
    // From here on the list owns the records created below and deletes them.
    wertungen.setAutoDelete(true);
    if (document.isNull())
        return false;

    const QString tag = QStringLiteral("Wertungsblatt");
    // Goes on from the first Wertungsblatt to its siblings, so the results come from the one
    // parent that holds it.
    for (QDomElement blatt = findElement(tag, document); !blatt.isNull(); blatt = blatt.nextSiblingElement(tag)) {
        // base collects what the whole sheet shares, state and Obmann; every panel starts as a
        // copy of it.
        Wertung_t base;
        memset(&base, 0, sizeof base);
        const QDomElement wk = findElement(QStringLiteral("Wettkampf"), blatt);
        const QString wkName = wk.attribute(QStringLiteral("Name"));
        if (!wkName.isEmpty())
            qDebug("Wettkampf=%s", qUtf8Printable(wkName));
        const QString obmann = findElement(QStringLiteral("Obmann"), blatt).attribute(QStringLiteral("Name"));
        if (!obmann.isEmpty()) {
            store(base.Obmann, obmann);
            qDebug("Obmann='%s'", base.Obmann);
        }
        const QDomElement status = findElement(QStringLiteral("Status"), blatt);
        if (!status.isNull()) {
            static const char* const names[] = { "", "Aktiv", "Abgebrochen", "", "Abgeschlossen", "Attest", "Fehlt" };
            const QString text = status.text();
            for (int i = 1; i <= 6; ++i) {
                // The position in names is the state: Abgeschlossen gives 4. Numbers without a
                // text are left out, so an empty Status does not become 3.
                if (names[i][0] && text == QLatin1String(names[i]))
                    base.State = i;
            }
            if (base.State == 0)
                qDebug("unknown WertungsSate=%s", qUtf8Printable(text));
            qDebug("WertungsSate=%s => %d", qUtf8Printable(text), base.State);
        }

        int added = 0;
        for (QDomElement w = blatt.firstChildElement(QStringLiteral("Wertung")); !w.isNull();
             w = w.nextSiblingElement(QStringLiteral("Wertung"))) {
            Wertung_t panel = base;
            if (readWertung(panel, w)) {
                wertungen.append(new Wertung_t(panel));
                ++added;
            }
        }
        // Without a readable panel the sheet would vanish together with its state, so base is
        // stored alone, with Gericht 0.
        if (added == 0) {
            qDebug("no Kampfrichter found, adding at least the State...");
            wertungen.append(new Wertung_t(base));
        }
        qDebug("-------------------");
    }
    qDebug("%d Wertungen found!", wertungen.count());
    return !wertungen.isEmpty();
}

bool XmlImport::readWertung(Wertung_t& w, const QDomElement& e)
{
    const int gericht = qStringToInt(e.attribute(QStringLiteral("Kampfgericht")));
    // A panel number outside 0 to 3 drops the panel before anything is read.
    if (gericht < 0 || gericht > 3)
        return false;
    w.Gericht = gericht;
    qDebug("\tKampfgericht=%d", gericht);

    // After a bad element reading goes on, so the log covers the whole panel, but the caller drops
    // the panel when the result is false.
    bool ok = true;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString tag = c.tagName();
        if (tag == QLatin1String("Ansager")) {
            const QString name = c.attribute(QStringLiteral("Name"));
            if (!name.isEmpty())
                store(w.Ansager, name);
            qDebug("\tAnsager='%s'", w.Ansager);
        } else if (tag == QLatin1String("Schreiber")) {
            const QString name = c.attribute(QStringLiteral("Name"));
            if (!name.isEmpty())
                store(w.Schreiber, name);
            qDebug("\tSchreiber='%s'", w.Schreiber);
        } else if (tag == QLatin1String("Abzug")) {
            w.AbzugSchw = punkteFromQString(c.attribute(QStringLiteral("Schw")));
            w.AbzugAusf = punkteFromQString(c.attribute(QStringLiteral("Ausf")));
            // The tactical sum is only logged here; the values themselves come from the Taktisch
            // elements.
            qDebug("\tAbzug: %d %d %d", w.AbzugAusf, punkteFromQString(c.attribute(QStringLiteral("Taktisch"))),
                w.AbzugSchw);
        } else if (tag == QLatin1String("Uebung")) {
            const int lfd = qStringToInt(c.attribute(QStringLiteral("LfdNr")));
            if (lfd < 1 || lfd > 30) {
                qDebug("LfdNr = %d OUT OF RANGE!", lfd);
                ok = false;
                continue;
            }
            WertungMarks_t& m = w.marks[lfd - 1];
            // ok stands last so that the attributes are read even after an earlier error, and that
            // error is still kept. Within one element, reading stops at the first value that does
            // not fit a byte.
            ok = attributeByte(c, "X", m.X) && attributeByte(c, "W", m.W) && attributeByte(c, "S", m.S)
                && attributeByte(c, "O", m.O) && attributeByte(c, "P", m.P) && ok;
        } else if (tag == QLatin1String("VorStart") || tag == QLatin1String("NachEnde")) {
            // These two groups have rows of their own behind the names StartGroup and EndGroup,
            // and carry no P.
            WertungMarks_t& m = w.marks[tag == QLatin1String("VorStart") ? Wertung_t::StartGroup : Wertung_t::EndGroup];
            ok = attributeByte(c, "X", m.X) && attributeByte(c, "W", m.W) && attributeByte(c, "S", m.S)
                && attributeByte(c, "O", m.O) && ok;
        } else if (tag == QLatin1String("Taktisch")) {
            // Position 0 is a valid position: an entry is free while its count is 0.
            WertungTaktisch_t* free = nullptr;
            for (WertungTaktisch_t& t : w.taktisch) {
                if (t.CNT == 0) {
                    free = &t;
                    break;
                }
            }
            if (!free) {
                qDebug("too many taktische Wertungen!");
                ok = false;
                continue;
            }
            // When Anzahl does not fit, CNT stays 0 and the place remains free for the next
            // Taktisch element; an Anzahl of 0 has the same effect.
            if (!attributeByte(c, "LfdNr", free->LFD) || !attributeByte(c, "Anzahl", free->CNT)) {
                ok = false;
                continue;
            }
            free->PKT = punkteFromQString(c.attribute(QStringLiteral("Pkt")));
        } else {
            qDebug("\tTag='%s'", qUtf8Printable(tag));
        }
    }
    return ok;
}
