/*
 * Holds a list in which category headers, pauses and starters share one struct, told apart by
 * Startnummer, and writes it as an HTML table. setDisziTexts puts the category names into the
 * header rows; toHtml then sorts the list in place, by start number or by place, unless it shows
 * progress, and walks it section by section. Header rows reuse the starters' fields: WbName and
 * Verein carry the text, Ergebnis the qualifying points and aufgestellt the start time. Club texts
 * are kept beside the rows under their WbID and have to move and vanish with them.
 */
#include "startergebnislist.h"

#include "wertungsbogen.h"

#include "core/addressdb.h"
#include "core/decimalseparator.h"
#include "core/lumohelpers.h"
#include "core/meldelistedb.h"
#include "core/recordfield.h"
#include "core/reglementdb.h"

#include <QDebug>
#include <QHash>
#include <QTime>
#include <algorithm>
#include <cstring>

namespace {

// Stands in a start list where the result would be, as a line to write on.
const char kUnderscores[] = "_____,___";

// Headers and pauses are marked by special values of Startnummer; the sorting and the table walk
// rely on those values lying below 1.
bool isStarter(const StartErgebnisList_t* e)
{
    return e->Startnummer >= 1;
}

// Length of a fixed field's text, never past the field.
int fieldLength(const char* field, int size)
{
    // The field need not end in a zero byte: a text that fills it completely has the length size.
    const void* nul = memchr(field, 0, size);
    return nul ? int(static_cast<const char*>(nul) - field) : size;
}

// Nation and federation are shown as UTF-8.
QString fieldUtf8(const char* field, int size)
{
    return QString::fromUtf8(field, fieldLength(field, size));
}

// Answers null for a missing list as well as for no match; toHtml then falls back to the row's
// WbName.
const StarterRiderNames* findRiders(const QPtrList<StarterRiderNames*>* riders, int wbId)
{
    if (!riders)
        return nullptr;
    for (const StarterRiderNames* r : *riders) {
        if (r && r->WbID == wbId)
            return r;
    }
    return nullptr;
}

} // namespace

StartErgebnisList::StartErgebnisList()
{
    // The list owns its rows. sortByStartnummer counts on this too: its side list frees the
    // headers that were not put back.
    setAutoDelete(true);
}

// The club texts go with the rows; a leftover one would otherwise turn up at a later row with the
// same WbID.
void StartErgebnisList::clear()
{
    QPtrList<StartErgebnisList_t*>::clear();
    clubTexts.clear();
}

QString StartErgebnisList::clubText(const StartErgebnisList_t* entry) const
{
    if (!entry)
        return QString();
    // A text from setClubText wins over the fixed-size Verein field, but only for a positive WbID.
    // A row with a WbID of 0 or less reads its own field even if a text is stored under that key.
    const auto whole = clubTexts.constFind(entry->WbID);
    if (entry->WbID > 0 && whole != clubTexts.constEnd())
        return whole.value();
    return fieldValue(entry->Verein);
}

void StartErgebnisList::setClubText(int wbId, const QString& text)
{
    clubTexts.insert(wbId, text);
}

// Rows change owner one by one and keep their order; other ends up empty. It must be a different
// list, since a list appended to itself would never run empty.
void StartErgebnisList::takeAll(StartErgebnisList& other)
{
    while (!other.isEmpty())
        append(other.takeFirst());
    // Where both lists have a text for one WbID, the one from other replaces the one here.
    for (auto it = other.clubTexts.constBegin(); it != other.clubTexts.constEnd(); ++it)
        clubTexts.insert(it.key(), it.value());
    other.clubTexts.clear();
}

QString StartErgebnisList::pointsText(int mode, const StartErgebnisList_t* entry)
{
    return pointsText(mode, entry, 0);
}

// Fehlt and Attest are decided before the mode, so even a start list shows them instead of the
// line to write on. A separator of 0 means that the setting is looked up.
QString StartErgebnisList::pointsText(int mode, const StartErgebnisList_t* entry, char separator)
{
    // The separator is a setting in the database: read only when a number is written.
    const auto points = [separator](int punkte) {
        return QString::fromLatin1(punkteToText(punkte, separator ? separator : lumoDecimalSeparator()));
    };
    if (!entry)
        return QString("");
    const int r = entry->Ergebnis;
    if (r == PUNKTE_FEHLT)
        return tr("Fehlt");
    if (r == PUNKTE_ATTEST)
        return tr("Attest");
    if (mode == ModeStart)
        return QString::fromLatin1(kUnderscores);
    // A row without a score reads differently by mode: Fehlt in the final list, nothing while the
    // event is in progress, otherwise 0 points. The start list has already returned above.
    if (r == PUNKTE_NICHT_GEWERTET) {
        if (mode == ModeFinal)
            return tr("Fehlt");
        if (mode == ModeProgress)
            return QString("");
        return points(0);
    }
    return points(r);
}

// The start number rules out headers and pauses. Both the printed place and the Q mark depend on
// this test, so a row marked OOC gets neither.
bool StartErgebnisList::isRanked(const StartErgebnisList_t* entry)
{
    return entry && entry->Startnummer > 0 && !entry->OOC && isScored(entry->Ergebnis);
}

// Reaching the threshold exactly is enough.
bool StartErgebnisList::qualifies(const StartErgebnisList_t* entry, int threshold)
{
    return isRanked(entry) && entry->Ergebnis >= threshold;
}

QString StartErgebnisList::disziText(const StartErgebnisList_t* entry)
{
    if (!entry || entry->Startnummer != StartErgebnisList_t::Header)
        return QString();
    // setDisziTexts may cut the text in the middle of a UTF-8 character, so the two fields are
    // joined as bytes and decoded once. Decoding each by itself would spoil that character.
    QByteArray bytes(entry->WbName, fieldLength(entry->WbName, sizeof(entry->WbName)));
    bytes.append(entry->Verein, fieldLength(entry->Verein, sizeof(entry->Verein)));
    return fromUtf8OrLatin1(bytes.constData(), bytes.size());
}

// Borrows the score sheet's caption as a column title, which is why the colon is taken out.
QString StartErgebnisList::vereinText()
{
    return Wertungsbogen::caption(11).remove(QLatin1Char(':'));
}

QString StartErgebnisList::verbandText()
{
    return Wertungsbogen::caption(10).remove(QLatin1Char(':'));
}

// Below an hour the minutes stand alone: 59 gives "59 min". From 60 on, hours and two-digit
// minutes are used: 65 gives 65 / 60 = 1 and 65 % 60 = 5, printed as "1:05 h".
QString StartErgebnisList::pauseText(int minutes)
{
    if (minutes < 60)
        return tr("Pause: %1 min").arg(minutes);
    return tr("Pause: %1:%2 h").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The seconds count from midnight of the first day and may run past it: 90000 leaves 3600, printed
// as 01:00, and 90000 / 86400 + 1 = 2 adds "(2. Tag)".
QString StartErgebnisList::beginText(int seconds)
{
    qDebug("BEGINN %d sec", seconds);
    int ofDay = seconds % 86400;
    // In C++ the remainder keeps the sign of the dividend: -3600 stays -3600 and only becomes
    // 82800, that is 23:00, by this step.
    if (ofDay < 0)
        ofDay += 86400;
    QString text = tr("Beginn: %1").arg(QTime(0, 0).addSecs(ofDay).toString(QStringLiteral("HH:mm")));
    if (seconds >= 86400)
        text += QString(" (%1. ").arg(seconds / 86400 + 1) + tr("Tag") + QLatin1Char(')');
    return text;
}

QString StartErgebnisList::disziCode(int combinedID)
{
    int diszi = 0, sex = 0, ak = 0;
    splitCombinedID(&diszi, &sex, &ak, combinedID);
    const char* d;
    switch (diszi) {
    case 1:
        d = "1er";
        break;
    case 2:
        d = "2er";
        break;
    case 4:
        d = "4KR";
        break;
    case 5:
        d = "4ER";
        break;
    case 6:
        d = "6KR";
        break;
    case 7:
        d = "6ER";
        break;
    default:
        d = "???";
        break;
    }
    // All values of ak up to 5 share the S, but only 1 to 4 add a letter at the end.
    const char age = ak <= 5 ? 'S' : (ak == 6 ? 'J' : 'E');
    // For diszi 6 and 7 the letter is M whatever sex says.
    const char sexLetter = (sex == 1 || diszi > 5) ? 'M' : 'W';
    const char* akLetter = "";
    switch (ak) {
    case 1:
        akLetter = "D";
        break;
    case 2:
        akLetter = "C";
        break;
    case 3:
        akLetter = "B";
        break;
    case 4:
        akLetter = "A";
        break;
    default:
        break;
    }
    return QString::asprintf("%s%c%c%s", d, age, sexLetter, akLetter);
}

void StartErgebnisList::setDisziTexts(ReglementDB* reglement)
{
    if (!reglement)
        return;
    Starter_t blank;
    memset(&blank, 0, sizeof(blank));
    // One sheet serves all rows. It is given the address of blank, and the loop writes each
    // category into blank before it calls getInfo, so blank has to live as long as the sheet.
    Wertungsbogen sheet(nullptr, &blank, reglement, nullptr);
    // A list has a header per run of a category, often many of one category: each text is looked
    // up once.
    QHash<int, QByteArray> texts;
    for (StartErgebnisList_t* e : *this) {
        // Rows with a positive WbID keep their own name and club; writing a category text there
        // would overwrite them.
        if (e->WbID > 0)
            continue;
        int diszi = 0, sex = 0, ak = 0;
        if (!splitCombinedID(&diszi, &sex, &ak, e->combinedID))
            continue;
        auto known = texts.constFind(e->combinedID);
        if (known == texts.constEnd()) {
            blank.Diszi = diszi;
            blank.m_w = sex;
            blank.AK = ak;
            WbInfo info;
            sheet.getInfo(info, nullptr);
            // An empty answer is stored as well, so such a category is looked up just once and its
            // rows keep the text they have.
            known = texts.insert(e->combinedID, info.kategorie.toUtf8().left(255));
        }
        const QByteArray& text = known.value();
        if (text.isEmpty())
            continue;
        // One byte of each field is kept for the closing zero. Were WbName 64 bytes long, a text
        // of 70 bytes would put 63 there and the other 7 into Verein. What fits neither field is
        // dropped.
        const int size = int(sizeof(e->WbName)) - 1;
        memcpy(e->WbName, text.constData(), std::min(text.size(), size));
        e->WbName[std::min(text.size(), size)] = 0;
        if (text.size() > size) {
            const int rest = std::min(text.size() - size, int(sizeof(e->Verein)) - 1);
            memcpy(e->Verein, text.constData() + size, rest);
            e->Verein[rest] = 0;
        }
    }
}

// Nothing crosses a header or a pause: places 3, 1, pause, 2 become 1, 3, pause, 2.
void StartErgebnisList::sortByPlatz()
{
    // Each run of starters between headers or pauses is ordered by itself. A stable sort gives
    // the same order as moving the first of the smallest places forward one by one.
    const int n = count();
    int i = 0;
    while (i < n) {
        if (!isStarter(at(i))) {
            ++i;
            continue;
        }
        // The row at i is a starter, so end passes it by at least one and the outer loop moves on.
        int end = i;
        while (end < n && isStarter(at(end)))
            ++end;
        std::stable_sort(begin() + i, begin() + end,
            [](const StartErgebnisList_t* a, const StartErgebnisList_t* b) { return a->Platz < b->Platz; });
        i = end;
    }
}

// A selection sort that moves rows instead of swapping them, so the rows passed over keep their
// order. Numbers 3, 1, pause, 2 become 1, pause, 2, 3. Headers have to be out of the way first, as
// they would otherwise be left behind at places that no longer match their category.
void StartErgebnisList::sortByStartnummer()
{
    // The headers go aside and come back before every run of their category.
    StartErgebnisList headers;
    for (int i = 0; i < count();) {
        // After a take the next row has slid to index i, so i only advances when nothing was
        // taken.
        if (at(i)->Startnummer == StartErgebnisList_t::Header)
            headers.append(takeAt(i));
        else
            ++i;
    }

    const int n = count();
    for (int j = 0; j < n; ++j) {
        // Position j may hold a pause, so the comparison starts at the first starter from there
        // on. If no later number is smaller, pause and starter stay as they are; a smaller one
        // goes in front of the pause, which thereby keeps its starter.
        int b = j;
        while (b < n && !isStarter(at(b)))
            ++b;
        if (b >= n)
            break;
        int best = at(b)->Startnummer;
        int q = -1;
        for (int k = b + 1; k < n; ++k) {
            const StartErgebnisList_t* e = at(k);
            if (isStarter(e) && e->Startnummer < best) {
                best = e->Startnummer;
                q = k;
            }
        }
        if (q < 0)
            continue;
        // A pause stays directly before the starter it precedes.
        if (at(q - 1)->Startnummer == StartErgebnisList_t::Pause) {
            move(q - 1, j);
            ++j;
        }
        move(q, j);
    }

    int previous = 0;
    for (int i = 0; i < count(); ++i) {
        StartErgebnisList_t* e = at(i);
        // A pause does not count as a change of category, so the header goes behind it, directly
        // before the starter.
        if (e->combinedID == previous || e->Startnummer == StartErgebnisList_t::Pause)
            continue;
        const int category = e->combinedID;
        previous = category;
        StartErgebnisList_t* header = nullptr;
        for (int h = 0; h < headers.count(); ++h) {
            if (headers.at(h)->combinedID == category) {
                header = headers.takeAt(h);
                break;
            }
        }
        // Ordering by number can split a category into more runs than it had headers. A header
        // already put back is then copied, since the list owns its rows and one object must not
        // stand in it twice.
        if (!header) {
            for (const StartErgebnisList_t* other : qAsConst(*this)) {
                if (other->Startnummer == StartErgebnisList_t::Header && other->combinedID == category) {
                    header = new StartErgebnisList_t(*other);
                    break;
                }
            }
        }
        if (!header) {
            qDebug("no diszi entry found StarNr=%d!!!", e->Startnummer);
            continue;
        }
        // The insert pushes the current row to i + 1. This extra step lands on it and the loop's
        // own step passes it; without it the same row would be looked at again.
        insert(i, header);
        ++i;
    }
    // headers of categories without starters are freed with the side list
}

// Replaces out with a whole HTML document and, except in progress mode, reorders the caller's
// list. limit caps the starter rows: 0 means no cap, a negative value no rows at all. A width of 1
// or more is written as the table's width, anything less makes it 100%. jury and riders may be
// null.
void StartErgebnisList::toHtml(QString& out, StartErgebnisList& list, int mode, const void* context, int flags,
    int limit, int width, const QStringList* jury, const QPtrList<StarterRiderNames*>* riders)
{
    Q_UNUSED(context);
    out.clear();
    // Read once: a list writes hundreds of numbers.
    const char separator = lumoDecimalSeparator();

    if (mode == ModeProgress) {
        flags &= (HtmlTitles | HtmlVerein | HtmlNation | HtmlVerband);
    } else if (mode == ModeStart) {
        list.sortByStartnummer();
    } else {
        list.sortByPlatz();
        flags &= ~HtmlTimes;
    }
    // With HtmlDiszi the categories run on in one table and each row shows its code. No header
    // line is left to carry a threshold or a start time, so both flags are dropped.
    if (flags & HtmlDiszi)
        flags &= ~(HtmlQuali | HtmlTimes);
    const bool finalList = mode != ModeStart && mode != ModeProgress;
    const bool markColumn = flags & (HtmlBest | HtmlQuali);
    const bool extraColumn = flags & (HtmlDiszi | HtmlNation | HtmlVerband);

    int columns = (flags & HtmlNoAufgestellt) ? 4 : 5;
    // Sums the percentages of the columns besides name and club: 8 for place or start number, 10
    // for the extra column, 8 for Aufg. and 10 for the result make 36; without Aufg. it is 28. A
    // width changed in the cells below has to be changed here too.
    int fixed = (flags & HtmlNoAufgestellt) ? 28 : 36;
    if (markColumn) {
        ++columns;
        fixed += 5;
    }
    if (flags & HtmlBest) {
        ++columns;
        fixed += 8;
    }
    if (flags & HtmlPruefsumme) {
        ++columns;
        fixed += 10;
    }
    if (flags & HtmlVerein)
        ++columns;
    int nameWidth = -1;
    int clubWidth = 0;
    if (flags & HtmlVerein) {
        // With HtmlVerein alone, 100 - 36 = 64 is halved to 32; the name gets 5 more, 37, and the
        // club the remaining 27.
        nameWidth = (100 - fixed) / 2;
        if (!extraColumn)
            nameWidth += 5;
        clubWidth = 100 - fixed - nameWidth;
    } else if (width < 1) {
        nameWidth = 100 - fixed;
    }
    // The header line is split into title, middle and two columns for the threshold: 6 columns
    // give 3 + 1 + 2, 8 columns give 4 + 2 + 2.
    const int titleSpan = columns > 7 ? 4 : 3;
    const int middleSpan = columns - titleSpan - 2;
    const int firstWidth = width >= 1 ? 16 : 8;
    const int resultTitleWidth = width >= 1 ? 20 : 10;
    const QString tableStart
        = width < 1 ? QStringLiteral("<table width=\"100%\">\n") : QString("<table width=\"%1\">\n").arg(width);
    const QString rowStart = QStringLiteral("<tr  style='page-break-inside:avoid'>\n");

    out = QStringLiteral("<html>\n");

    const int n = list.count();
    if (n > 0 && limit >= 0) {
        int area = 1;
        int begin = 0;
        int quali = 0;
        int rows = 0;
        int ei = 0;
        bool firstPass = true;
        for (;;) {
            const StartErgebnisList_t* e = list.at(ei);
            qDebug("%d | %s | %s | %d", e->Startnummer, qPrintable(fieldValue(e->WbName)),
                qPrintable(fieldValue(e->Verein)), e->Ergebnis);
            // Each pass handles one section: ei is the row that opens it, si the first that can be
            // a starter. They are the same when the list begins with a starter. After a header or
            // pause si is one further, so the walk advances even when no starter follows; s is
            // null at the end of the list.
            const int si = isStarter(e) ? ei : ei + 1;
            const StartErgebnisList_t* s = si < n ? list.at(si) : nullptr;

            bool openTable = true;
            // The hundreds of the start number tell the floor: 199 lies on 1, 200 on 2. This is
            // looked at only where a section opens.
            if (mode == ModeStart && s && isStarter(s) && s->Startnummer / 100 != area) {
                // A new floor starts on a new page; the first table needs no break before it.
                if (!firstPass)
                    out += QStringLiteral("</table><br>\n<p style='page-break-before:always'>\n");
                area = s->Startnummer / 100;
            } else if (!firstPass) {
                // The table stays open, and this section adds its rows without a title row.
                if (flags & HtmlDiszi)
                    openTable = false;
                else
                    out += QStringLiteral("</table><br>\n");
            }

            bool titles = flags & HtmlTitles;
            if (openTable) {
                if (e->Startnummer == StartErgebnisList_t::Pause && (flags & HtmlTimes)) {
                    // A Platz that leaves 1 on division by 100 suppresses the line about the
                    // pause, but the table behind it is still opened.
                    if (e->Platz % 100 != 1) {
                        const int length = e->aufgestellt;
                        // The length is in seconds and counts from the start time of the last
                        // header. With a begin of 72000, 3600 more stay within day 0 and print
                        // "Pause: 1:00 h", while 43200 more reach 115200, day 1, and announce the
                        // next day. The wide type keeps the sum from overflowing.
                        if (qint64(begin) / 86400 == (qint64(begin) + length) / 86400)
                            out += QString("<p align=\"center\"><b>%1</b></p>").arg(pauseText(length / 60));
                        else
                            out += QStringLiteral("<p align=\"center\"><b>------- ") + tr("nächster Tag")
                                + QStringLiteral(" -------</b></p>");
                    }
                    out += tableStart;
                    if (!s)
                        break;
                    // Another header or pause comes next. The coming pass closes the table just
                    // opened and starts its own, which needs firstPass to be false.
                    if (!isStarter(s)) {
                        ei = si;
                        firstPass = false;
                        continue;
                    }
                    out += QStringLiteral("<thead>");
                    // No header stands between the pause and this starter, so the title cells are
                    // written empty, just to keep the column widths.
                    titles = false;
                } else {
                    out += tableStart;
                    out += QStringLiteral("<thead>");
                    if (e->Startnummer == StartErgebnisList_t::Header && !(flags & HtmlDiszi)) {
                        // Both values hold until the next header, so they still apply to the
                        // starters after a pause.
                        quali = e->Ergebnis;
                        begin = e->aufgestellt;
                        out += QString("<tr><th rowspan=\"1\" colspan=\"%1\" align=\"left\"><b>").arg(titleSpan)
                            + disziText(e).toHtmlEscaped() + QStringLiteral("</b></th>\n");
                        // With 5 columns nothing is left between title and threshold (5 - 3 - 2 =
                        // 0), so this cell is left out and the start time with it.
                        if (middleSpan != 0) {
                            out += QString("<th valign=\"bottom\" rowspan=\"1\" colspan=\"%1\">").arg(middleSpan);
                            if ((flags & HtmlTimes) && begin > 0)
                                out += QStringLiteral("<b>") + beginText(begin) + QStringLiteral("</b>");
                            out += QStringLiteral("</th>");
                        }
                        out += QStringLiteral("<th align=\"right\" valign=\"bottom\" colspan=\"2\"><b>");
                        if ((flags & HtmlQuali) && quali > 0)
                            out += tr("Quali: %1").arg(QString::fromLatin1(punkteToText(quali, separator)));
                        out += QStringLiteral("</b></th></tr>\n");
                    }
                }

                // title row: the cells always, their texts only with titles on
                const auto title = [titles](const QString& text) { return titles ? text : QString(); };
                out += rowStart;
                out += QString("<th width=\"%1%\" align=\"center\"><b>").arg(firstWidth)
                    + title(finalList ? tr("Platz") : tr("Start")) + QStringLiteral("</b></th>\n");
                if (nameWidth < 0)
                    out += QStringLiteral("<th align=\"left\"><b>");
                else
                    out += QString("<th width=\"%1%\" align=\"left\"><b>").arg(nameWidth);
                out += title(AddressDB::labelText(16)) + QStringLiteral("</b></th>\n");
                bool clubTitle = false;
                if (extraColumn) {
                    QString text;
                    if (flags & HtmlDiszi)
                        text = tr("Diszi");
                    else if (flags & HtmlNation)
                        text = AddressDB::labelText(17);
                    else
                        text = verbandText();
                    out += QStringLiteral("<th width=\"10%\" align=\"center\"><b>") + title(text)
                        + QStringLiteral("</b></th>");
                    clubTitle = flags & HtmlVerein;
                } else if (flags & HtmlVerein) {
                    // Without an extra column the club takes two columns: this one holds the
                    // title, the wide one after it stays empty, and the rows below span both.
                    out += QStringLiteral("<th align=\"left\" width=\"10%\"><b>") + title(vereinText())
                        + QStringLiteral("</b></th>");
                    clubTitle = true;
                }
                if (clubTitle) {
                    out += QString("<th width=\"%1%\" align=\"left\"><b>").arg(clubWidth);
                    if (!titles) {
                        out += QString(21, QLatin1Char(' '));
                    } else if (extraColumn) {
                        out += vereinText();
                        if (flags & HtmlDiszi)
                            out += QStringLiteral(" / ")
                                + ((flags & HtmlNation) ? AddressDB::labelText(17) : verbandText());
                    }
                    out += QStringLiteral("</b></th>\n");
                }
                if (flags & HtmlPruefsumme)
                    out += QStringLiteral("<th width=\"10%\" align=\"center\"><b>") + title(tr("Prüfs."))
                        + QStringLiteral("</b></th>\n");
                if (!(flags & HtmlNoAufgestellt))
                    out += QString("<th align=\"right\" width=\"%1%\"><b>").arg(firstWidth) + title(tr("Aufg."))
                        + QStringLiteral("</b></th>\n");
                if (flags & HtmlBest)
                    out += QStringLiteral("<th width=\"8%\" align=\"right\"><b>")
                        + title((flags & HtmlMulti) ? tr("x Multi") : tr("Bestl.")) + QStringLiteral("</b></th>\n");
                if (!markColumn)
                    out += QString("<th align=\"right\" width=\"%1%\">").arg(resultTitleWidth) + QStringLiteral("<b>")
                        + title(tr("Ausgef.")) + QStringLiteral("</b>") + QStringLiteral("</th>\n");
                else
                    out += QStringLiteral("<th align=\"right\" rowspan=\"1\" colspan=\"2\"><b>")
                        + title(Wertungsbogen::caption(39).remove(QLatin1Char(':'))) + QStringLiteral("</b></th>\n");
                out += QStringLiteral("</tr></thead>\n");
                // A header or pause at the very end has no rows; the closing tag after the loop
                // ends its table.
                if (!s)
                    break;
            } else if (!s) {
                break;
            }

            // rows of the starters from s on
            int cur = si;
            // rows is not reset between sections, so with a limit of 10 a first section of 7
            // starters leaves 3 for the next.
            while (cur < n && isStarter(list.at(cur)) && (limit == 0 || rows < limit)) {
                const StartErgebnisList_t* r = list.at(cur);
                const StarterRiderNames* names = (flags & HtmlRiderNames) ? findRiders(riders, r->WbID) : nullptr;
                const QString nation = fieldUtf8(r->Nation, sizeof(r->Nation));
                const QString verband = fieldUtf8(r->Verband, sizeof(r->Verband));
                const QString extra = (flags & HtmlNation) ? nation : verband;
                // The discipline code takes the extra column, so nation or federation moves into
                // parentheses, behind the club or, without a club column, behind the name.
                const bool extraInParens = (flags & HtmlDiszi) && (flags & (HtmlNation | HtmlVerband));

                out += rowStart;
                QString first;
                // In a final list a row that is neither OOC nor ranked gets a blank, so its Platz
                // is never shown.
                if (finalList) {
                    if (r->OOC)
                        first = QStringLiteral("AK");
                    else if (isRanked(r))
                        first = QString::number(r->Platz);
                    else
                        first = QStringLiteral(" ");
                } else {
                    first = r->OOC ? QString("%1 AK").arg(r->Startnummer) : QString::number(r->Startnummer);
                }
                out += QStringLiteral("<td align=\"center\">") + first + QStringLiteral(" </td>\n");

                out += QStringLiteral("<td align=\"left\">");
                const bool struck = r->Ergebnis == PUNKTE_FEHLT || r->Ergebnis == PUNKTE_ATTEST;
                if (struck)
                    out += QStringLiteral("<s>");
                // An entry found with an empty list of names leaves the cell empty; WbName is used
                // only when no entry was found.
                if (names) {
                    if (names->names.count() >= 2)
                        out += QStringLiteral("<small>") + names->names.join(QStringLiteral(" / ")).toHtmlEscaped()
                            + QStringLiteral("</small>");
                    else if (names->names.count() == 1)
                        out += names->names.first().toHtmlEscaped();
                } else {
                    out += fieldValue(r->WbName).toHtmlEscaped();
                }
                if (struck)
                    out += QStringLiteral("</s>");
                if (extraInParens && !(flags & HtmlVerein) && !extra.isEmpty())
                    out += QString(" (%1)").arg(extra.toHtmlEscaped());
                out += QStringLiteral("</td>\n");

                QString club;
                if (flags & HtmlVerein) {
                    // From three riders on, the club cell shows WbName, which the rider names have
                    // displaced from the name cell; the club text is then not printed.
                    club = (names && names->names.count() >= 3) ? fieldValue(r->WbName)
                                                                : list.clubText(r);
                    club = club.toHtmlEscaped();
                    if (extraInParens && !extra.isEmpty())
                        club += QString(" (%1)").arg(extra.toHtmlEscaped());
                }
                if (extraColumn) {
                    out += QStringLiteral("<td align=\"center\">");
                    if (flags & HtmlDiszi)
                        out += disziCode(r->combinedID);
                    else
                        out += extra.toHtmlEscaped();
                    out += QStringLiteral("</td>\n");
                    if (flags & HtmlVerein)
                        out += QStringLiteral("<td align=\"left\">") + club + QStringLiteral("</td>\n");
                } else if (flags & HtmlVerein) {
                    out += QStringLiteral("<td align=\"left\" colspan=\"2\">") + club + QStringLiteral("</td>\n");
                }
                if (flags & HtmlPruefsumme)
                    out += QString::asprintf("<td align=\"center\"><small>%08X</small></td>\n", r->Prufsumme);
                if (!(flags & HtmlNoAufgestellt)) {
                    out += QStringLiteral("<td align=\"right\">")
                        + QString::fromLatin1(punkteToText(r->aufgestellt, separator));
                    if (width < 0)
                        out += QStringLiteral("&nbsp;");
                    out += QStringLiteral("</td>\n");
                }
                if (flags & HtmlBest)
                    out += QStringLiteral("<td align=\"right\">")
                        + QString::fromLatin1(punkteToText(r->Bestleistung, separator)) + QStringLiteral("</td>\n");
                // The line to write on takes both the result and the mark column, since nothing
                // can be marked before the start.
                if (mode == ModeStart && markColumn) {
                    out += QStringLiteral("<td width=\"15%\" align=\"center\" colspan=\"2\">")
                        + pointsText(ModeStart, r, separator) + QStringLiteral("</td>\n");
                } else {
                    out += QStringLiteral("<td width=\"10%\" align=\"right\">") + pointsText(mode, r, separator)
                        + QStringLiteral("</td>\n");
                    // This cell is written even when it stays empty, because the title above spans
                    // two columns.
                    if (markColumn) {
                        out += QStringLiteral("<td width=\"5%\" align=\"center\">");
                        // A threshold of 0 means that none is set; without the test for it every
                        // ranked row with 0 points or more would get a Q.
                        if ((flags & HtmlQuali) && quali > 0 && qualifies(r, quali))
                            out += QStringLiteral("<b>Q</b>");
                        // Equalling the best result is enough for the B, and a row can carry both
                        // marks.
                        if ((flags & HtmlBest) && r->Ergebnis >= r->Bestleistung)
                            out += QStringLiteral("<b>B</b>");
                        out += QStringLiteral("</td>\n");
                    }
                }
                out += QStringLiteral("</tr>\n");
                ++rows;
                ++cur;
            }
            if (cur >= n || (limit > 0 && rows >= limit))
                break;
            // The rows stopped neither at the end nor at the limit, so cur stands on a header or
            // pause, which opens the next section.
            ei = cur;
            firstPass = false;
        }
    }

    out += QStringLiteral("</table>\n");
    if (jury && !jury->isEmpty()) {
        out += QStringLiteral("<p></p><p></p><b>") + tr("Jury") + QStringLiteral("</b>\n");
        out += tableStart;
        for (int i = 0; i < jury->count(); ++i) {
            // Three names to a row: indexes 0, 3, 6 start a new one, and all but the first of
            // these close the row before.
            if (i % 3 == 0)
                out += i > 0 ? QStringLiteral("</tr>\n<tr>") : QStringLiteral("<tr>");
            out += QStringLiteral("<td>") + jury->at(i).toHtmlEscaped() + QStringLiteral("</td>");
        }
        out += QStringLiteral("</table>\n");
    }
    out += QStringLiteral("</html>");
}
