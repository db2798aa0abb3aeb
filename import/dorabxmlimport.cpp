/*
 * Parses an entry document once, in the constructor, and then picks the competition, clubs,
 * athletes and routine sheets out of the DOM tree by tag name. ImportVereine has to run first: it
 * fills the club list the other two list imports require and stores the entering club's name,
 * which readVerein falls back on. ImportSportler and ImportStarter then walk the same sheets and
 * read each athlete with the same helpers, because ImportStarter has to find again what
 * ImportSportler stored. A document that could not be opened or recognised stays null, and those
 * three imports return false on it.
 */
#include "dorabxmlimport.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/recordfield.h"
#include "exchangeformat.h"
#include "importhelpers.h"

#include <QDateTime>
#include <QDebug>
#include <QVector>
#include <cstring>

namespace {

// The size N is deduced from the array itself, so the limit passed on cannot differ from the
// field's real size; a plain pointer does not compile here.
template <size_t N> void putText(char (&field)[N], const QString& text)
{
    toUtf8Buffer(field, text, int(N));
}

// Hyphen-separated numbers, empty parts dropped.
QList<int> dateParts(const QString& text)
{
    // "2009-05-17" gives three numbers and "2009" one. Callers have to check the size before they
    // index the list.
    QList<int> parts;
    const QStringList list = text.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    for (const QString& p : list)
        parts.append(qStringToInt(p));
    return parts;
}

} // namespace

// A constructor cannot return a failure, so the outcome is left in errorText and in whether
// document is null. After a mere syntax warning errorText is set although the document is usable.
DorabXmlImport::DorabXmlImport(const QString& name)
    : MeldeImporter(name)
    , file(name)
{
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = tr("file couldn't be opened");
        document.clear();
        return;
    }
    QString message;
    int line = 0;
    int column = 0;
    // Decoded once: the depth check reads the very text that the DOM parser is given.
    const QString text = decodeXmlDocument(file.readAll());
    if (!xmlDepthAcceptable(text, &message, &line, &column)) {
        // Refused before the DOM parse, which would overflow the stack: nothing of it is read.
        errorText = tr("XML-Syntax-Error %1 (line %2, column %3)").arg(message).arg(line).arg(column);
        qWarning("DorabXmlImport: %s: %s", qUtf8Printable(name), qUtf8Printable(errorText));
        return;
    }
    if (!document.setContent(text, &message, &line, &column)) {
        // Not fatal: what the parser got so far is read.
        errorText = tr("XML-Syntax-Error %1 (line %2, column %3)").arg(message).arg(line).arg(column);
        // The message is shown as rich text, so the parser's part is escaped; a "<" in it would
        // otherwise be read as markup.
        LumoPrompt::instance().inform(nullptr, QStringLiteral("DorabXmlImport"),
            tr("Beim Einlesen der Meldedatei ist folgende Warnung aufgetreten:<br>%1<br><br>Sollten im "
               "anschließenden Import <b>unerwartete Fehler</b> auftreten, ist die <b>Datei beschädigt</b>. "
               "Anderenfalls konnte die Meldung trotzdem gelesen werden.<br>")
                .arg(errorText.toHtmlEscaped()));
    }
    // This also covers a parse that broke off before the root was built; the message set here then
    // replaces the syntax error. Clearing the document is what makes the later list imports return
    // false.
    if (find("Kunstradmeldung").isNull()) {
        errorText = tr("Die Datei enthält nicht das erwartete Datenformat.<br>Wahrscheinlich handelt es sich um "
                       "eine <b>Ruvo XML</b> Meldung.");
        document.clear();
    }
}

DorabXmlImport::~DorabXmlImport()
{
    file.close();
    document.clear();
}

// Direct children are checked before anything deeper, so a nested element cannot hide a direct
// one: with a Verein inside the first child and another as the second child, the second child is
// returned.
QDomElement DorabXmlImport::findElement(const QString& tag, const QDomNode& start)
{
    auto childWithTag = [&tag](const QDomNode& node) {
        for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (e.tagName() == tag)
                return e;
        }
        return QDomElement();
    };
    QDomElement found = childWithTag(start);
    // Then each child's subtree in turn, without recursion: a hostile file may nest deeper than
    // the stack allows. The path holds, level by level, the element whose subtree is searched.
    QVector<QDomElement> path { start.firstChildElement() };
    // The last entry is the element being examined, the entries before it are its ancestors. A
    // null last entry means that level is used up: it is dropped and its parent moves on to its
    // next sibling. With children a and b, and c inside a, the path runs a; a,c; a,c,null; a,null;
    // b. The search ends when the top level itself is used up.
    while (found.isNull() && !path.isEmpty()) {
        const QDomElement current = path.last();
        if (current.isNull()) {
            path.removeLast();
            if (!path.isEmpty())
                path.last() = path.last().nextSiblingElement();
            continue;
        }
        // Only the children of current are compared; current itself was already compared when its
        // parent's children were searched.
        found = childWithTag(current);
        // For an element without children this appends a null element, which the next turn takes
        // as the end of that level.
        path.append(current.firstChildElement());
    }
    return found;
}

QDomElement DorabXmlImport::find(const char* tag) const
{
    // The search starts at the document node, whose child is the root element, so the root can be
    // found by its own tag as well.
    return findElement(QLatin1String(tag), document);
}

QDomElement DorabXmlImport::find(const char* tag, const QDomNode& start)
{
    return findElement(QLatin1String(tag), start);
}

QList<QDomElement> DorabXmlImport::starterElements() const
{
    // Only direct children of the root count as sheets, in document order. Without the root
    // element the list is empty, not an error.
    QList<QDomElement> list;
    const QDomElement root = find("Kunstradmeldung");
    for (QDomElement e = root.firstChildElement(QStringLiteral("Starter")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Starter")))
        list.append(e);
    return list;
}

int DorabXmlImport::getReglementVersion()
{
    // A file that names no version counts as 2017. Otherwise the number is looked up in a table:
    // 10 gives 2012, anything below 8 gives 2006 and anything above 16 gives 2022.
    const QDomElement e = find("Hauptversion");
    if (e.isNull())
        return 2017;
    const int year = dorabReglementJahr(qStringToInt(e.text()));
    qDebug() << "Reglement-Version: " << e.text() << " --> " << year;
    return year;
}

// Every element must be present, but only the date must also have a valid value; an empty name,
// place or organiser is accepted. The fields are filled one after the other, so after a false
// return some of them may already be set.
bool DorabXmlImport::ImportWettbewerb(Wettkampf_t& wettkampf)
{
    qDebug("DorabXmlImport::ImportWettbewerb");
    const QDomElement wettbewerb = find("Wettbewerb");
    if (wettbewerb.isNull())
        return false;
    QDomElement e = find("Wettbewerbsname", wettbewerb);
    if (e.isNull())
        return false;
    wettkampf.Name = e.text();
    qDebug() << "Wettkampf=" << wettkampf.Name;
    if ((e = find("Wettbewerbsort", wettbewerb)).isNull())
        return false;
    wettkampf.Ort = e.text();
    if ((e = find("Veranstalter", wettbewerb)).isNull())
        return false;
    wettkampf.Veranstalter = e.text();
    if ((e = find("Wettbewerbsdatum", wettbewerb)).isNull())
        return false;
    wettkampf.Datum = QDate::fromString(e.text(), QStringLiteral("yyyy-MM-dd"));
    return wettkampf.Datum.isValid();
}

bool DorabXmlImport::readVerein(const QDomNode& node, Verein_t& verein) const
{
    verein.Name[0] = 0;
    verein.Verband[0] = 0;
    // Later sources override earlier ones: the entering club, then VereinStarter, then Verein. A
    // node that names no club therefore counts for the entering club once ImportVereine has stored
    // it; before that, or without an entering club, the result is false.
    QString name = meldeVerein;
    const QString vereinStarter = find("VereinStarter", node).text();
    if (!vereinStarter.isEmpty()) {
        name = vereinStarter;
        // The association is read only together with VereinStarter. If Verein then replaces the
        // name, the association stays.
        const QString verband = find("Verband", node).text();
        if (!verband.isEmpty())
            putText(verein.Verband, verband);
    }
    const QString own = find("Verein", node).text();
    if (!own.isEmpty())
        name = own;
    if (name.isEmpty())
        return false;
    // Quotes alone name no club.
    if (stripQuotes(name).isEmpty())
        return false;
    // The check above has already changed name in place, so the stripped form is stored: "RSV"
    // Nord in quotes becomes RSV Nord, the same treatment ImportVereine gives the entering club.
    putText(verein.Name, name);
    return true;
}

bool DorabXmlImport::ImportVereine(QPtrList<Verein_t*>& vereine)
{
    if (document.isNull())
        return false;

    Verein_t verein;
    // Zeroing makes every text field an empty string and the ID 0, so whatever the file leaves out
    // stays empty.
    memset(&verein, 0, sizeof verein);
    // The contact fields are taken from direct children only, without the deep search of find; a
    // missing one yields an empty text.
    const QDomElement contact = find("Verantwortlich");
    auto child = [&contact](const char* tag) { return contact.firstChildElement(QLatin1String(tag)).text(); };
    QStringList fachwart;
    for (const QString& part : { child("VornameVerantwortlich"), child("NachnameVerantwortlich") }) {
        if (!part.isEmpty())
            fachwart.append(part);
    }
    putText(verein.Fachwart, fachwart.join(QLatin1Char(' ')));
    putText(verein.Str, child("StrasseVerantwortlich"));
    putText(verein.PLZ, child("PLZVerantwortlich"));
    putText(verein.Ort, child("OrtVerantwortlich"));
    putText(verein.Tel, child("TelefonVerantwortlich"));
    putText(verein.Fax, child("FaxVerantwortlich"));
    putText(verein.Email, child("EmailVerantwortlich"));
    // Read back from the record instead of the element, so that it equals what was stored. It is
    // set even when the file names no entering club.
    contactEmail = fieldValue(verein.Email).trimmed();

    QString meldung = find("VereinMeldung").text();
    if (!stripQuotes(meldung).isEmpty()) {
        // The check above has already stripped meldung in place; stripping it a second time
        // changes nothing.
        putText(verein.Name, stripQuotes(meldung));
        if (!addVerein(vereine, verein)) {
            errorText = tr("Zuordnung des Vereins fehlgeschlagen.");
            return false;
        }
        // This has to be set before the loop below, since readVerein uses it for heads and
        // athletes that name no club.
        meldeVerein = fieldValue(verein.Name);
        qDebug("Meldeverein= '%s'", qUtf8Printable(meldeVerein));
    }

    for (const QDomElement& starter : starterElements()) {
        for (QDomElement e = starter.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (e.tagName() != QLatin1String("Kopf") && e.tagName() != QLatin1String("Sportler"))
                continue;
            // A fresh zeroed record for each node keeps the entering club's contact data out of
            // the other clubs.
            Verein_t club;
            memset(&club, 0, sizeof club);
            // A node that yields no club is passed over; only a club that cannot be added ends the
            // import.
            if (readVerein(e, club) && !addVerein(vereine, club)) {
                errorText = tr("Zuordnung des Vereins fehlgeschlagen.");
                return false;
            }
        }
    }
    return !vereine.isEmpty();
}

int DorabXmlImport::nodeVerein(const QDomNode& node, QPtrList<Verein_t*>& vereine, Verein_t& verein) const
{
    if (!readVerein(node, verein))
        return 0;
    const int id = findVerein(vereine, verein, true);
    // Every result below 1 becomes -1, because 0 is already taken for a node that yields no club
    // name.
    return id >= 1 ? id : -1;
}

int DorabXmlImport::kopfVerein(const QDomNode& kopf, QPtrList<Verein_t*>& vereine, Verein_t& verein)
{
    // Only heads come through here. For athletes the imports call nodeVerein directly, since an
    // unknown club there is no error: the head's club is used instead.
    const int id = nodeVerein(kopf, vereine, verein);
    if (id < 0) {
        qWarning("unknown Verein: %s\n", qUtf8Printable(fieldValue(verein.Name)));
        errorText = tr("unbekannter Verein");
    }
    return id;
}

// Only the discipline is required. Best result and display name are optional, and without them the
// fields keep the zeros the caller put there, so the sheet must be cleared beforehand.
bool DorabXmlImport::readKopf(const QDomNode& kopf, Starter_t& starter)
{
    const QDomElement disziplin = find("Disziplin", kopf);
    if (disziplin.isNull())
        return false;
    char text[64];
    putText(text, disziplin.text());
    decodeDisziplin(starter, text);

    const QDomElement best = find("Bestleistung", kopf);
    if (!best.isNull()) {
        const int punkte = punkte16(find("PunkteBestleistung", best).text().toUtf8());
        // punkte16 also returns -1 for values above 65535, so the cast to 16 bits below cannot cut
        // a number.
        if (punkte < 0) {
            errorText = tr("ungültige Bestleistung");
            return false;
        }
        starter.Bestleistung = uint16_t(punkte);
        const QString datum = find("DatumBestleistung", best).text();
        const QList<int> parts = dateParts(datum);
        qDebug("Bestl am: '%s'", qUtf8Printable(datum));
        // A missing month or day counts as 1: "2009" becomes 1 January 2009 and "2009-05" becomes
        // 1 May 2009. An impossible date such as "2009-02-30" gives 0 and leaves PbDatum as it
        // was.
        if (!parts.isEmpty() && parts.size() <= 3) {
            const int day = dayAtNoon(QDate(parts.at(0), parts.value(1, 1), parts.value(2, 1)));
            if (day)
                starter.PbDatum = day;
        }
        putText(starter.PbOrt, find("OrtBestleistung", best).text());
    }

    const QDomElement name = find("Startername", kopf);
    if (!name.isNull()) {
        QString wbName = name.text();
        putText(starter.WbName, sanitizeText(wbName));
    }
    return true;
}

// Readable means that both name elements or the UCIId element exist, whatever they contain. Both
// athlete passes use this method, so a change here alters the stored record and the one it is
// searched with alike.
bool DorabXmlImport::readSportler(const QDomNode& node, Sportler_t& sportler)
{
    memset(&sportler, 0, sizeof sportler);
    bool ok = false;
    const QDomElement vorname = find("Vorname", node);
    const QDomElement nachname = find("Nachname", node);
    if (!vorname.isNull() && !nachname.isNull()) {
        putText(sportler.Vorname, vorname.text().simplified());
        putText(sportler.Nachname, nachname.text().simplified());
        ok = true;
    }
    const QDomElement uci = find("UCIId", node);
    if (!uci.isNull()) {
        putText(sportler.Lizenz, uci.text());
        ok = true;
    }
    QString nation = find("Nation", node).text();
    if (nation.isEmpty())
        nation = find("LKZ", node).text();
    putText(sportler.Nation, nation);

    const QString gebdat = find("Gebdat", node).text();
    const QList<int> parts = dateParts(gebdat);
    if (parts.size() == 3) {
        // A birth no athlete can have is left out: the athlete is then incomplete.
        const QDate born(parts.at(0), parts.at(1), parts.at(2));
        // Jahrgang holds seconds since 1970 at noon UTC, not a year: 1 January 2000 is stored as
        // 946728000, and births before 1970 are negative. The accepted range runs from 1 January
        // 1902 to today; its lower end still fits a 32-bit number. A refused date leaves the 0
        // from the memset.
        if (plausibleBirthDate(born))
            sportler.Jahrgang = dayAtNoon(born);
        else
            qWarning("DorabXmlImport: no date of birth in Gebdat '%s'", qUtf8Printable(gebdat));
    }

    const QByteArray sex = find("Geschlecht", node).text().toUtf8().left(15);
    int i = 0;
    // Leading blanks and control characters are skipped, so a value on a line of its own still
    // works. Without the cast, bytes above 127 would be negative where char is signed and would be
    // skipped too.
    while (i < sex.size() && uchar(sex.at(i)) <= ' ')
        ++i;
    sportler.m_w = i < sex.size() ? sexFromChar(sex.at(i)) : 0;

    putText(sportler.PLZ, find("PLZ", node).text());
    putText(sportler.Ort, find("Ort", node).text());
    putText(sportler.Str, find("Strasse", node).text());
    putText(sportler.Tel, find("Telefon", node).text());
    putText(sportler.Email, find("Email", node).text());
    return ok;
}

bool DorabXmlImport::readUebungen(const QDomNode& starterNode, Starter_t& starter)
{
    const QDomElement uebungen = find("Uebungen", starterNode);
    // The row is chosen by Reihenfolge, not by the position in the file, so elements may come in
    // any order and gaps stay empty. Without an Uebungen element the loop does not run, and only
    // the submitted points are required.
    for (QDomElement u = uebungen.firstChildElement(QStringLiteral("Uebung")); !u.isNull();
         u = u.nextSiblingElement(QStringLiteral("Uebung"))) {
        const QDomElement reihenfolge = find("Reihenfolge", u);
        if (reihenfolge.isNull()) {
            errorText = tr("keine laufende Nummer");
            return false;
        }
        const int pos = qStringToInt(reihenfolge.text());
        // Checked before the array is indexed: 1 to 30 map to rows 0 to 29.
        if (pos < 1 || pos > 30) {
            errorText = tr("ungültige Übungsanzahl");
            return false;
        }
        // A row counts as taken when its first character is set, which relies on the caller having
        // zeroed the sheet.
        if (starter.u[pos - 1][0]) {
            errorText = tr("Übung doppelt definiert");
            return false;
        }
        const QDomElement nr = find("Nr", u);
        if (nr.isNull()) {
            errorText = tr("keine Übungs Nummer");
            return false;
        }
        putText(starter.u[pos - 1], nr.text());
    }
    const QDomElement aufgestellt = find("Aufgestellt", starterNode);
    if (aufgestellt.isNull()) {
        errorText = tr("keine aufgestellten Punkte");
        return false;
    }
    const int punkte = punkte16(aufgestellt.text().toUtf8());
    if (punkte < 0) {
        errorText = tr("ungültige aufgestellte Punkte");
        return false;
    }
    starter.aufgestellt = uint16_t(punkte);
    return true;
}

bool DorabXmlImport::ImportSportler(QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine)
{
    if (document.isNull())
        return false;
    if (vereine.isEmpty()) {
        errorText = tr("kein Verein gefunden");
        return false;
    }
    // A copy of the first club serves as the default: its ID applies until a head names another
    // club, and readVerein overwrites only name and association in the copies made from it.
    const Verein_t first = *vereine.first();
    for (const QDomElement& starter : starterElements()) {
        // Athletes without a club of their own belong to the club of their sheet's head, here as
        // in ImportStarter, so that the sheet finds them.
        int headVerein = first.ID;
        // Document order matters: an athlete standing before the Kopf of its sheet still gets the
        // first club as fallback. ImportStarter walks in the same order and so reaches the same
        // club.
        for (QDomElement e = starter.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            Verein_t club = first;
            if (e.tagName() == QLatin1String("Kopf")) {
                const int id = kopfVerein(e, vereine, club);
                if (id < 0)
                    return false;
                if (id > 0)
                    headVerein = id;
            } else if (e.tagName() == QLatin1String("Sportler")) {
                Sportler_t s;
                // An unreadable athlete is only skipped here, while ImportStarter refuses the
                // whole file for it.
                if (!readSportler(e, s))
                    continue;
                const int id = nodeVerein(e, vereine, club);
                s.Verein = id > 0 ? id : headVerein;
                if (!addSportler(sportler, s)) {
                    errorText = tr("Zuordnung der Sportler fehlgeschlagen.");
                    return false;
                }
            }
        }
    }
    return !sportler.isEmpty();
}

bool DorabXmlImport::ImportStarter(
    QPtrList<Starter_t*>& starter, QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine)
{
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
    const Verein_t first = *vereine.first();
    int counter = 1;
    for (const QDomElement& node : starterElements()) {
        Starter_t sheet;
        memset(&sheet, 0, sizeof sheet);
        // Sheets are numbered from 1 in document order.
        sheet.ID = counter;
        sheet.Verein = first.ID;
        // Kept apart from sheet.Verein, which turns 0 for a mixed sheet, while later athletes
        // without a club still need the head's club.
        int headVerein = first.ID;
        int count = 0;
        for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            Verein_t club = first;
            if (e.tagName() == QLatin1String("Kopf")) {
                const int id = kopfVerein(e, vereine, club);
                if (id < 0)
                    return false;
                if (id > 0)
                    sheet.Verein = headVerein = id;
                if (!readKopf(e, sheet))
                    return false;
            } else if (e.tagName() == QLatin1String("Sportler")) {
                Sportler_t s;
                if (!readSportler(e, s)) {
                    qWarning("inv. sportler");
                    errorText = tr("nicht decodierbare Sporter data");
                    return false;
                }
                const int id = nodeVerein(e, vereine, club);
                if (id > 0) {
                    s.Verein = id;
                    // Club 0 marks a sheet with athletes from different clubs: with head club 3
                    // and athletes from 3 and 5, the second athlete sets it to 0. Later athletes
                    // leave it at 0.
                    if (id != sheet.Verein && sheet.Verein != 0) {
                        sheet.Verein = 0;
                        qDebug("------------ STARTGEMEINSCHAFT...........");
                    }
                } else {
                    s.Verein = headVerein;
                }
                // The search needs the same club that ImportSportler stored, so the fallback rule
                // above must stay the same in both methods.
                const int sportlerId = findSportler(sportler, s);
                if (sportlerId == 0) {
                    qWarning("inv. sportler '%s, %s' Id=%d VereinID=%d", qUtf8Printable(fieldValue(s.Vorname)),
                        qUtf8Printable(fieldValue(s.Nachname)), s.ID, s.Verein);
                    errorText = tr("invalid Sporter reference");
                    return false;
                }
                // A sheet takes six athletes, in slots 0 to 5. A seventh is dropped with a
                // warning, but it must still be found in the list, and its club has already
                // counted for the mixed-club test.
                if (count < 6)
                    sheet.setSlot(count++, sportlerId);
                else
                    qWarning("Warning: to many Sportler for '%s', ignored.", qUtf8Printable(fieldValue(sheet.WbName)));
            }
        }
        if (!readUebungen(node, sheet))
            return false;
        // Merged only when head, athletes and exercises are complete. Sheets merged before a later
        // one fails are not taken out again here.
        if (!mergeStarter(starter, sheet, &errorText))
            return false;
        ++counter;
    }
    // Unlike clubs and athletes, a file without a single sheet is no failure here.
    return true;
}
