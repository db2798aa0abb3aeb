/*
 * Produces the exchange document line by line, in strict file order. A constructor chooses where
 * out points (save file, memory buffer or the caller's device) and writes the head. The first
 * exportStarter adds the header taken from its sheet and opens Startpositionen; each call appends
 * one Starter, and finish closes the open elements, then commits the file or compresses the
 * buffer. Every line of the document passes through put, which turns a short write into the failed
 * flag; from then on nothing more is written and finish does not commit. fail keeps the first
 * reason in errorText.
 */
#include "xmlexporter.h"

#include "exchangeformat.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/wertunglistedb.h"
#include "scoring/wertungsbogen.h"

#include <QBuffer>
#include <QDateTime>
#include <QSaveFile>
#include <cstring>

namespace {

const char* const kStylesheet = "http://www.example.org/xml/2005/RuvoExport.xsl";

// The value must already be escaped for an attribute. The leading blank lets results be joined and
// set right behind a tag name: attr("Tag", "05") gives a blank and then Tag="05".
QByteArray attr(const char* name, const QByteArray& escapedValue)
{
    return QByteArray(" ") + name + "=\"" + escapedValue + '"';
}

QByteArray number(int n)
{
    return QByteArray::number(n);
}

QByteArray points(int hundredths)
{
    return QByteArray(punkteToText(hundredths));
}

// The size comes from the record's array itself, so it follows when a field's length changes. A
// plain pointer does not compile here; such text goes to escapedField with its size.
template <size_t N> QByteArray field(const char (&f)[N], bool attribute = false)
{
    return XmlExporter::escapedField(f, int(N), attribute);
}

// The texts must equal the names table in XmlImport::ImportWertungen, where the position is the
// state: "Attest" stands at 5 there. States without a case here give an empty Status element.
const char* statusText(int state)
{
    switch (state) {
    case 2:
        return "Abgebrochen";
    case 4:
        return "Abgeschlossen";
    case 5:
        return "Attest";
    case 6:
        return "Fehlt";
    default:
        return "";
    }
}

// An empty text becomes one blank, so the elements that use this are never written empty.
QString sanitized(QString text)
{
    sanitizeText(text);
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

} // namespace

XmlExporter::XmlExporter(const QString& name, int n, int clubId, bool compress)
    : MeldeExporter(name, n, clubId)
    , compressed(compress)
{
    // The document of a compressed export exists only in memory until finish; file stays null,
    // which is how finish tells the two kinds apart.
    if (compressed) {
        memory = new QBuffer;
        memory->open(QIODevice::WriteOnly);
        out = memory;
        // Find out now whether the target can be written, not after all sheets.
        QSaveFile probe(name);
        if (!probe.open(QIODevice::WriteOnly)) {
            fail(probe.errorString());
            return;
        }
        // The probe is dropped without a commit, so an existing target keeps its content while the
        // sheets are being written.
        probe.cancelWriting();
    } else {
        file = new QSaveFile(name);
        if (!file->open(QIODevice::WriteOnly)) {
            fail(file->errorString());
            return;
        }
        // Set only once the file is open. After a failed open out stays null, and exportStarter
        // and finish both refuse.
        out = file;
    }
    writeHead();
}

XmlExporter::XmlExporter(QIODevice* target, int n, int clubId, bool compress)
    : MeldeExporter(QString(), n, clubId)
    , device(target)
    , compressed(compress)
{
    if (compressed) {
        memory = new QBuffer;
        memory->open(QIODevice::WriteOnly);
        out = memory;
    } else {
        out = device;
    }
    // Checked for a compressed export too, although the device then gets its first byte only in
    // finish.
    if (!device || !device->isWritable()) {
        fail(QStringLiteral("device not writable"));
        return;
    }
    writeHead();
}

XmlExporter::~XmlExporter()
{
    // An exporter destroyed without finish still completes its document, but the result is lost: a
    // caller that wants to know of errors must call finish itself. It has to run before the
    // deletes, since it reads memory and commits file.
    if (!finished)
        finish();
    delete file;
    delete memory;
}

bool XmlExporter::fail(const QString& reason)
{
    // Later failures are mostly consequences of the first, so only the first reason is kept. The
    // result is false in either case, which lets callers write return fail(...).
    if (!failed) {
        failed = true;
        errorText = reason;
        qDebug("XmlExporter: %s", qUtf8Printable(reason));
    }
    return false;
}

char XmlExporter::akLetter(int ak)
{
    // The position plus one is the number: 1 gives D, 7 gives E. akFromLetter in the importer
    // holds the same letters in the same order; the question mark is not among them, so such a
    // sheet is refused there.
    static const char letters[] = "DCBASJE";
    return ak >= 1 && ak <= 7 ? letters[ak - 1] : '?';
}

QByteArray XmlExporter::toText(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        // Both halves of a surrogate pair lie above 0x20, so characters outside the basic plane
        // survive this filter whole.
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n'))
            clean.append(c);
    }
    QByteArray utf8 = clean.toUtf8();
    if (utf8.size() > 1023) {
        int len = 1023;
        // The byte at len is the first one to be cut off. If it continues a character, the cut
        // moves back to that character's first byte: with 1022 ASCII letters and then a two-byte
        // character, byte 1023 is a continuation, len becomes 1022 and the character is dropped
        // whole.
        while (len > 0 && (uchar(utf8.at(len)) & 0xC0) == 0x80)
            --len;
        utf8.truncate(len);
    }
    return utf8;
}

QByteArray XmlExporter::escaped(const QString& text, bool attribute)
{
    // The length limit applies before escaping, so no entity is ever cut in half, and the result
    // may be longer than 1023 bytes. Going byte by byte is enough, as the bytes of a multi-byte
    // UTF-8 character are all above 0x7F.
    const QByteArray raw = toText(text);
    QByteArray out;
    out.reserve(raw.size() + 16);
    for (const char c : raw) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            // attr puts values in double quotes, so a quote inside would end the value; in element
            // content it can stand as it is.
            out += attribute ? "&quot;" : "\"";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QByteArray XmlExporter::escapedField(const char* f, int size, bool attribute)
{
    return escaped(fromUtf8OrLatin1(f, size), attribute);
}

namespace {

// Qt reports a full disk or a size limit as "Unknown error"; say at least what failed.
QString writeError(const QIODevice* device)
{
    const QString reason = device->errorString();
    if (reason.isEmpty() || reason == QLatin1String("Unknown error"))
        return QStringLiteral("Die Datei konnte nicht vollständig geschrieben werden (Datenträger voll?).");
    return reason;
}

// A save file renames its temporary file even when the last buffered bytes could not be written:
// flush, and look, before committing.
bool writeAndCommit(QSaveFile& file, const QByteArray& data)
{
    // The plain export passes no data, because its bytes are already in the file; the compressed
    // one passes the whole container here.
    if (!data.isEmpty() && file.write(data) != data.size())
        return false;
    if (!file.flush()) {
        // After cancelWriting, commit only removes the temporary file and leaves the old target in
        // place.
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

} // namespace

void XmlExporter::put(const QByteArray& bytes)
{
    // After a failure every write is silently dropped, so the writers above this need no checks of
    // their own.
    if (failed || !out)
        return;
    if (out->write(bytes) != bytes.size())
        fail(writeError(out));
}

void XmlExporter::element(int tabs, const char* tag, const QByteArray& value)
{
    // The value goes out as it is: callers pass numbers, fixed texts or the result of escaped.
    put(QByteArray(tabs, '\t') + '<' + tag + '>' + value + "</" + tag + ">\n");
}

void XmlExporter::startTag(int tabs, const char* tag, const QByteArray& attributes)
{
    put(QByteArray(tabs, '\t') + '<' + tag + attributes + ">\n");
}

void XmlExporter::endTag(int tabs, const char* tag)
{
    put(QByteArray(tabs, '\t') + "</" + tag + ">\n");
}

void XmlExporter::emptyElement(int tabs, const char* tag, const QByteArray& attributes, const char* end)
{
    put(QByteArray(tabs, '\t') + '<' + tag + attributes + end + '\n');
}

void XmlExporter::writeHead()
{
    put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    put(QByteArray("<?xml-stylesheet type=\"text/xsl\" href=\"") + kStylesheet + "\" ?>\n");
    // Meldung stays open across all sheets; finish writes its end tag.
    startTag(0, "Meldung");
    element(0, "Version", "20030602");
    const QDate today = LumoClock::instance().currentDateTime().toLocalTime().date();
    element(0, "Datum", today.toString(QStringLiteral("dd.MM.yyyy")).toLatin1());
}

bool XmlExporter::exportStarter(Wertungsbogen& sheet)
{
    // Also reached by a call after finish, when the closing tags are already written. If opening
    // the target failed earlier, that reason stays in errorText.
    if (!out || failed || finished)
        return fail(QStringLiteral("no output"));
    Starter_t* s = sheet.starter;
    WbInfo info;
    sheet.getInfo(info);

    // Software and competition data are known only through a sheet, so they wait for the first
    // one. Anzahl stands before the sheets and therefore comes from the count given at
    // construction, not from the sheets written.
    if (headerPending) {
        writeHeader(sheet);
        startTag(0, "Startpositionen");
        element(0, "Anzahl", number(count));
        headerPending = false;
    }

    startTag(0, "Starter");
    startTag(1, "Kopfdaten");
    element(2, "Disziplin", escaped(info.kategorie));
    element(2, "AK", QByteArray(1, akLetter(s->AK)));
    element(2, "Geschlecht", QByteArray(1, sexToChar(s->m_w)));
    element(2, "WBName", escaped(info.wbName));
    // Without a start number the element is left out; the importer then leaves the number at 0.
    const int startnummer = sheet.getStartnummer();
    if (startnummer > 0)
        element(2, "Startnummer", number(startnummer));
    // A sheet of one club names it here. For a starting community Verein is 0, and writeSportler
    // gives each athlete's club instead.
    if (s->Verein > 0) {
        element(2, "Verein", escaped(info.verein));
        element(2, "Verband", escaped(info.verband));
    }
    startTag(2, "Bestleistung");
    element(3, "Punkte", info.bestPunkte.toLatin1());
    element(3, "Datum", info.bestDatum.toLatin1());
    element(3, "Ort", escaped(info.bestOrt));
    endTag(2, "Bestleistung");
    writeSportler(sheet);
    endTag(1, "Kopfdaten");

    startTag(1, "Wertungsbogen");
    QPtrList<Uebung_t*> uebungen;
    sheet.getUebungList(uebungen);
    for (int i = 0; i < uebungen.count(); ++i) {
        // The importer uses LaufendeNummer, counted from 1, as the place of the exercise, so it
        // must follow the list's order without gaps.
        put(QByteArray("\t\t<Uebung> <LaufendeNummer>") + number(i + 1) + "</LaufendeNummer>  <Uebungsnummer>"
            + escapedField(uebungen.at(i)->Nr, 7) + "</Uebungsnummer> </Uebung>\n");
    }
    element(2, "Aufgestellt", info.aufgestellt.toLatin1());
    // Eight upper-case hexadecimal digits with leading zeros: 0x1A2B becomes 00001A2B. The
    // importer reads it back to base 16.
    element(2, "Pruefsumme", QByteArray::number(s->Prufsumme, 16).toUpper().rightJustified(8, '0'));
    endTag(1, "Wertungsbogen");
    writeWertungsblatt(sheet);
    endTag(0, "Starter");

    // A full disk shows here, at the sheet, rather than only when the file is completed.
    if (file && !failed && !file->flush())
        fail(writeError(file));
    return !failed;
}

void XmlExporter::writeSportler(Wertungsbogen& sheet)
{
    const bool upperSurname = false;
    QPtrList<SportlerInfo*> list;
    sheet.getSportlerList(list, false, upperSurname);
    int written = 0;
    for (int i = 0; i < list.count() && written < 6; ++i) {
        const SportlerInfo* sp = list.at(i);
        // Entries without a name are passed over before counting, so they do not use up one of the
        // six places.
        if (sp->name.isEmpty())
            continue;
        ++written;
        Sportler_t check;
        memset(&check, 0, sizeof check);
        toUtf8Buffer(check.Lizenz, sp->lizenz, int(sizeof check.Lizenz));
        toUtf8Buffer(check.Vorname, sp->vorname, int(sizeof check.Vorname));
        toUtf8Buffer(check.Nachname, sp->nachname, int(sizeof check.Nachname));
        check.checkUCI(false);

        startTag(2, "Sportler");
        element(3, "Lizenznummer", escaped(sp->lizenz));
        // The athlete's own nation comes first, else the one getLizenzNation finds for the licence
        // number; when it returns null, no Nation is written.
        if (!sp->nation.isEmpty()) {
            element(3, "Nation", escaped(sp->nation));
        } else {
            const QByteArray lizenz = sp->lizenz.toLatin1();
            if (const char* nation = getLizenzNation(lizenz.constData()))
                element(3, "Nation", escapedField(nation, 4));
        }
        element(3, "Jahrgang", escaped(sp->geburtsdatum));
        element(3, "Name", escaped(sp->name));
        element(3, "Vorname", escaped(sp->vorname));
        element(3, "Nachname", escaped(sp->nachname));
        element(3, "Geschlecht", QByteArray(1, sexToChar(sp->m_w)));
        QByteArray tag;
        QByteArray monat;
        const qint32 birth = qint32(sp->jahrgang);
        // jahrgang holds either a bare year or the birth as seconds since 1970, told apart by
        // size. 1990 is a year; 642081600 is 7 May 1990 and gives Tag 07, Monat 05. Births before
        // 1970 are negative, hence the absolute value, taken in 64 bits because the smallest
        // 32-bit number has no positive counterpart.
        if (qAbs(qint64(birth)) > 3000 && showFullBirthDate()) {
            const QDate d = QDateTime::fromSecsSinceEpoch(birth, Qt::UTC).date();
            tag = QByteArray::number(d.day()).rightJustified(2, '0');
            monat = QByteArray::number(d.month()).rightJustified(2, '0');
        }
        // Written in every case; with a bare year, or when full dates are not to be shown, both
        // attributes are empty.
        emptyElement(3, "Geb", attr("Tag", tag) + attr("Monat", monat), "/>");
        if (sheet.starter->Verein <= 0) {
            element(3, "Verein", escaped(sp->verein));
            element(3, "Verband", escaped(sp->verband));
        }
        endTag(2, "Sportler");
    }
}

void XmlExporter::writeHeader(Wertungsbogen& sheet)
{
    startTag(0, "Software");
    element(1, "Programm", "Ruvo2008-Qt");
    element(1, "Release", "4.4.5.0");
    // XmlImport::getReglementVersion reads this as a date and takes its year; without the element
    // it assumes 2006.
    if (sheet.reglement)
        element(1, "Reglement", escaped(sheet.reglement->getVersion()));
    endTag(0, "Software");

    WbInfo info;
    sheet.getInfo(info);
    startTag(0, "Wettkampf");
    element(1, "Name", escaped(sanitized(info.wettbewerb)));
    element(1, "Ort", escaped(sanitized(info.ort)));
    element(1, "Ausrichter", escaped(sanitized(info.veranstalter)));
    element(
        1, "Datum", info.datum.isValid() ? info.datum.toString(QStringLiteral("dd.MM.yyyy")).toLatin1() : QByteArray());
    endTag(0, "Wettkampf");

    Verein_t club;
    // club is filled only by getVereinByID, so it may be read only when that call succeeds.
    if (contactClubId != 0 && sheet.db && sheet.db->getVereinByID(&club, contactClubId)) {
        startTag(0, "Verantwortlich");
        element(1, "Name", field(club.Fachwart));
        element(1, "Strasse", field(club.Str));
        // Postal code and town share one element; the importer splits them at the first slash.
        element(1, "Ort", field(club.PLZ) + '/' + field(club.Ort));
        element(1, "Telefon", field(club.Tel));
        element(1, "Fax", field(club.Fax));
        element(1, "Email", field(club.Email));
        endTag(0, "Verantwortlich");
    }
}

void XmlExporter::writeWertungsblatt(Wertungsbogen& sheet)
{
    // Null when the database is not a WertungListeDB; every group is then labelled as training
    // below.
    auto* results = qobject_cast<WertungListeDB*>(sheet.db);
    int current = -1;
    int panels = 0;
    int deductions = 0;
    // Ends the open group with its result line and resets the sums. -1 means that no group has
    // been opened yet.
    auto closeGroup = [&]() {
        if (current == -1)
            return;
        // Mean deduction per panel in hundredths, rounded toward zero: deductions of 500 and 701
        // give 1201 / 2 = 600, so 12000 set points leave 11400.
        const int mean = panels > 0 ? deductions / panels : 0;
        element(2, "Ausgefahren", points(int(sheet.starter->aufgestellt) - mean));
        endTag(1, "Wertungsblatt");
        panels = 0;
        deductions = 0;
    };

    for (int k = 0; k < sheet.wertungen.count(); ++k) {
        const Wertung_t* w = sheet.wertungen.at(k);
        qDebug("exporting Wertung");
        // Neighbours with the same WettID share one Wertungsblatt, so the list must keep the
        // panels of a competition together. An entry with Gericht 0 opens its own sheet even when
        // the number is unchanged.
        if (w->WettID != current || w->Gericht == 0) {
            closeGroup();
            current = w->WettID;
            startTag(1, "Wertungsblatt");
            WettkampfEintrag_t wk;
            if (results && w->Gericht != 0) {
                if (results->getWettkampfByID(&wk, w->WettID))
                    emptyElement(2, "Wettkampf",
                        attr("Name", escaped(wk.Name, true))
                            + attr("Datum", wk.Datum.toString(QStringLiteral("yyyy-MM-dd")).toLatin1()));
            } else {
                const QDateTime when = QDateTime::fromSecsSinceEpoch(w->timeStamp).toLocalTime();
                emptyElement(2, "Wettkampf",
                    attr("Name", "Training")
                        + attr("Datum", when.date().toString(QStringLiteral("yyyy-MM-dd")).toLatin1())
                        + attr("Zeit", when.time().toString(QStringLiteral("hh:mm")).toLatin1()));
            }
            // State, Obmann and times are written once per group, from its first entry; the
            // importer copies state and Obmann to every panel of the sheet.
            element(2, "Status", statusText(w->State));
            emptyElement(2, "Obmann", attr("Name", field(w->Obmann, true)));
            if (w->zeiten.total != 0) {
                QByteArray a = attr("total", secondsToText(w->zeiten.total));
                const qint8 marks[6]
                    = { w->zeiten.u1, w->zeiten.u2, w->zeiten.u3, w->zeiten.u4, w->zeiten.u5, w->zeiten.u6 };
                for (int m = 0; m < 6; ++m) {
                    if (marks[m] != 0)
                        a += attr(QByteArray("m").append(char('1' + m)).constData(), number(marks[m]));
                }
                emptyElement(2, "Zeiten", a);
            }
        }

        startTag(2, "Wertung", attr("Kampfgericht", number(w->Gericht)));
        emptyElement(3, "Ansager", attr("Name", field(w->Ansager, true)));
        emptyElement(3, "Schreiber", attr("Name", field(w->Schreiber, true)));
        static const char* const markNames[5] = { "X", "W", "S", "O", "P" };
        // LfdNr counts from 1 and the array from 0: row 4 is written as LfdNr 5. Zero marks are
        // left out, and a row of zeros gives no element.
        for (int row = 0; row < Wertung_t::ExerciseRows; ++row) {
            const WertungMarks_t& m = w->marks[row];
            const quint8 v[5] = { m.X, m.W, m.S, m.O, m.P };
            QByteArray a;
            for (int i = 0; i < 5; ++i) {
                if (v[i] != 0)
                    a += attr(markNames[i], number(v[i]));
            }
            if (!a.isEmpty())
                emptyElement(3, "Uebung", attr("LfdNr", number(row + 1)) + a, "  />");
        }
        const char* const groupNames[2] = { "VorStart", "NachEnde" };
        for (int g = 0; g < 2; ++g) {
            // The marks before the start and after the end sit in two extra rows of the same array
            // and are written without P.
            const WertungMarks_t& m = w->marks[g == 0 ? Wertung_t::StartGroup : Wertung_t::EndGroup];
            const quint8 v[4] = { m.X, m.W, m.S, m.O };
            QByteArray a;
            for (int i = 0; i < 4; ++i) {
                if (v[i] != 0)
                    a += attr(markNames[i], number(v[i]));
            }
            if (!a.isEmpty())
                emptyElement(3, groupNames[g], a, "  />");
        }
        int taktisch = 0;
        for (const WertungTaktisch_t& t : w->taktisch) {
            // A count of 0 marks a free entry, the same rule by which the importer looks for a
            // place.
            if (t.CNT == 0)
                continue;
            emptyElement(3, "Taktisch",
                attr("LfdNr", number(t.LFD)) + attr("Anzahl", number(t.CNT)) + attr("Pkt", points(t.PKT)));
            taktisch += t.PKT;
        }
        QByteArray abzug = attr("Ausf", points(w->AbzugAusf));
        if (taktisch != 0)
            abzug += attr("Taktisch", points(taktisch));
        abzug += attr("Schw", points(w->AbzugSchw));
        emptyElement(3, "Abzug", abzug);
        ++panels;
        // taktisch is subtracted: with 300 and 200 deducted, a taktisch of 50 leaves 450 and one
        // of -50 makes 550. PKT enters once per entry, not multiplied by CNT.
        deductions += w->AbzugAusf + w->AbzugSchw - taktisch;
        endTag(2, "Wertung");
    }
    // The loop closes a group only when the next one starts, so the last is still open here.
    closeGroup();
}

bool XmlExporter::finish()
{
    if (finished)
        return !failed;
    // Set before any work, so a later call, also the destructor's, only reports the result and
    // never writes the end tags twice.
    finished = true;
    if (!out) {
        fail(QStringLiteral("no output"));
        return false;
    }
    // Startpositionen was opened only if at least one sheet was exported.
    if (!headerPending)
        endTag(0, "Startpositionen");
    endTag(0, "Meldung");

    if (compressed && !failed) {
        const QByteArray container = compressDocument(memory->data());
        qDebug("compressing %d bytes into %s", int(memory->data().size()), qUtf8Printable(fileName));
        if (device) {
            if (device->write(container) != container.size())
                fail(writeError(device));
        } else {
            // The target is opened only now that the container is complete; a failure up to here
            // leaves the old file as it was.
            QSaveFile target(fileName);
            if (!target.open(QIODevice::WriteOnly))
                fail(target.errorString());
            else if (!writeAndCommit(target, container))
                fail(writeError(&target));
        }
    }
    if (file) {
        if (failed)
            file->cancelWriting();
        else if (!writeAndCommit(*file, QByteArray()))
            fail(writeError(file));
    }
    return !failed;
}
