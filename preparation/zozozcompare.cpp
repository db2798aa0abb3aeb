/*
 * Builds an HTML report that sets the team entries of two databases next to each other, and prints
 * it on paper or into a PDF. compare(), which the constructor already calls, resets the row
 * budget, loads clubs and entries of both files, pairs the clubs, collects all HTML in one string
 * and fills the text view with it at the end. Within a pair the entries meet by their position in
 * the file, not by rider or name.
 */
#include "zozozcompare.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumosavefile.h"
#include "core/recordfield.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "frame/basetext.h"
#include "frame/dateidialog.h"
#include "frame/geticon.h"
#include "frame/printerdialog.h"
#include "scoring/wertungsbogen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cstring>

namespace {

QString clubName(const Verein_t& club)
{
    return fieldValue(club.Name);
}

// The team disciplines, with the names the heading falls back on when the rule book lacks one.
const struct
{
    // The position in this table is the index d of TeamEntries, so its three arrays and the loops
    // over the disciplines all share this order.
    int diszi;
    const char* name;
} teamDisciplines[] = { { 4, "4er Kunst" }, { 5, "4er Einrad" }, { 6, "6er Kunst" }, { 7, "6er Einrad" } };
// The loops run to teamDisciplineCount, which is 4 in the header. A fifth row here would not be
// read unless that constant grew too, and with a row less they would read past the end.
static_assert(sizeof teamDisciplines / sizeof teamDisciplines[0] == 4, "one list of entries per team discipline");

} // namespace

ZozozCompare::ZozozCompare(QWidget* parent, VararazavIzidaDB* own, VararazavIzidaDB* other, ReglementDB* rules)
    : QDialog(parent)
    , db(own)
    , otherDb(other)
    , reglement(rules)
{
    setWindowTitle(tr("Datenbanken vergleichen"));
    auto* layout = new QVBoxLayout(this);
    report = new QTextEdit(this);
    report->setReadOnly(true);
    layout->addWidget(report);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(10);
    auto* pdfButton = new QPushButton(getIcon(50), QStringLiteral("PDF"), this);
    connect(pdfButton, &QPushButton::clicked, this, &ZozozCompare::pdf);
    buttons->addWidget(pdfButton);
    auto* printButton = new QPushButton(getIcon(25), baseText(13), this);
    connect(printButton, &QPushButton::clicked, this, &ZozozCompare::print);
    buttons->addWidget(printButton);
    buttons->addStretch(10);
    layout->addLayout(buttons);
    setMinimumSize(640, 460);
    // Comes last because compare() writes into the report view made above.
    compare();
}

// simplified() first turns tabs and line breaks into blanks, which the pattern then removes too:
// "RV 1890 Dorf e.V." becomes "RVDorfeV". A name of nothing but blanks, digits and full stops
// gives an empty key, and two such clubs pair with each other.
QString ZozozCompare::matchName(const Verein_t& club)
{
    static const QRegularExpression ignored(QStringLiteral("[ 1234567890.]"));
    return fieldValue(club.Name).simplified().remove(ignored);
}

void ZozozCompare::compare()
{
    ownLabel = tr("aktueller Wettkampf");
    otherLabel = QFileInfo(otherDb->fileName).baseName();
    report->clear();
    pendingHtml.clear();
    // The budget covers the whole report, not one club or discipline; compareDiscipline() takes
    // one off for each row of entries, while headings and label rows cost nothing.
    rowsLeft = maxRows;
    truncated = false;
    const QString title = QStringLiteral("<a name=\"TOP\"></a><font size=+2><b>") + tr("Vergleich der Mannschaften")
        + QStringLiteral("</b></font><br>");
    insertHtml(title);
    // The other office's file is read from the copy openUnchanged made of it: one committed state,
    // however long the report takes, while that office goes on storing its results.
    buildReport();
    // The HTML holds its own copy of each text, so the records of both files can go before the
    // view lays the report out.
    ownEntries.clear();
    otherEntries.clear();
    flushReport();
    // Back to the top, so that the reader starts at the heading and not at the last row.
    report->moveCursor(QTextCursor::Start);
    report->ensureCursorVisible();
}

void ZozozCompare::buildReport()
{
    // Both files are measured before anything is loaded. The first refusal ends the report with
    // its text under the title, and the other file is then not looked at further.
    for (VararazavIzidaDB* database : { db, otherDb }) {
        const QString refusal = sizeRefusal(database, database == db ? ownLabel : otherLabel);
        if (!refusal.isEmpty()) {
            insertHtml(QStringLiteral("<br>") + refusal);
            return;
        }
    }

    QPtrList<Verein_t*> ownClubs;
    QPtrList<Verein_t*> otherClubs;
    ownClubs.setAutoDelete(true);
    otherClubs.setAutoDelete(true);
    db->getVereine(ownClubs, nullptr, 0);
    otherDb->getVereine(otherClubs, nullptr, 0);
    ownEntries.read(db);
    otherEntries.read(otherDb);

    // These lists hold copies, since the records themselves belong to the two auto-deleting lists
    // above.
    QList<Verein_t> withoutTeams;
    QList<Verein_t> ownOnly;
    // The other file's clubs by their matching key, each in the file's order; a paired one is taken.
    QHash<QString, QVector<int>> otherByKey;
    // Keeps two clubs with the same key apart: each takes the first partner still free. With two
    // such clubs in the own file and one in the other, the second ends up in ownOnly.
    QVector<bool> paired(otherClubs.count(), false);
    for (int i = 0; i < otherClubs.count(); ++i)
        otherByKey[matchName(*otherClubs.at(i)).toCaseFolded()].append(i);
    for (const Verein_t* own : qAsConst(ownClubs)) {
        const QString key = matchName(*own);
        int found = -1;
        for (int i : otherByKey.value(key.toCaseFolded()))
            if (!paired.at(i) && key.compare(matchName(*otherClubs.at(i)), Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        if (found < 0) {
            ownOnly << *own;
            continue;
        }
        paired[found] = true;
        // False means that neither file has a team to show for this pair. The club is then only
        // named in a list further down, with its name from the own file.
        if (!compareClub(*own, *otherClubs.at(found)))
            withoutTeams << *own;
    }
    QList<Verein_t> others;
    for (int i = 0; i < otherClubs.count(); ++i)
        if (!paired.at(i))
            others << *otherClubs.at(i);

    // Answers finished HTML with the names already escaped, so insertRow() must not escape it
    // again. Each name is followed by a comma, the last one too.
    auto names = [](const QList<Verein_t>& clubs) {
        QString text;
        for (const Verein_t& c : clubs)
            text += clubName(c).toHtmlEscaped() + QStringLiteral(", ");
        return text;
    };
    if (!withoutTeams.isEmpty()) {
        insertHtml(QStringLiteral("<br><br><br><font size=+2><b>")
            + tr("%1 Vereine ohne Mannschaften").arg(withoutTeams.size()) + QStringLiteral("</b></font><br>"));
        insertHtml(names(withoutTeams));
    }
    if (!ownOnly.isEmpty() || !others.isEmpty()) {
        insertHtml(QStringLiteral("<br><br><font size=+2><b>") + tr("Vereine nur in einem der Wettkämpfe")
            + QStringLiteral("</b></font><br>"));
        insertLabelRow();
        insertRow(names(ownOnly), names(others));
    }
    // Stands at the very end: the club lists above are complete even in a cut report, because
    // pairing goes on after the rows have run out.
    if (truncated) {
        insertHtml(QStringLiteral("<br><br><b>")
            + tr("Der Vergleich wurde nach %1 Zeilen gekürzt: so viele Mannschaften hat kein Wettkampf.").arg(maxRows)
            + QStringLiteral("</b>"));
    }
}

QString ZozozCompare::unreadable(const QString& label, const QString& error)
{
    return tr("Die Datenbank '<b>%1</b>' kann nicht gelesen werden: %2")
        .arg(label.toHtmlEscaped(), error.toHtmlEscaped());
}

// Clubs are counted before entries, and an empty answer means that both counts were read and lie
// within their bounds.
QString ZozozCompare::sizeRefusal(VararazavIzidaDB* database, const QString& label)
{
    // Counted no further than one past the bound: a file of millions of rows answers as fast.
    const auto countUpTo = [database](const char* sql, int limit, bool* ok) {
        LumoDBResult result;
        *ok = database->query(sql, { limit + 1 }, result) && !result.rows.isEmpty() && !result.rows.first().isEmpty();
        return *ok ? qStringToInt(result.rows.first().first()) : 0;
    };
    bool ok = false;
    // With a bound of 5000 the inner query stops at 5001 rows, so 5001 stands for any larger
    // number. That is why the text says "more than" and names the bound, not the count.
    const int clubs = countUpTo("SELECT COUNT(*) FROM (SELECT 1 FROM vereine LIMIT ?);", maxClubs, &ok);
    if (ok && clubs > maxClubs) {
        return tr("Die Datenbank '<b>%1</b>' enthält <b>mehr als %2 Vereine</b>, weit mehr als ein Wettkampf hat. "
                  "Sie wird nicht verglichen.")
            .arg(label.toHtmlEscaped())
            .arg(maxClubs);
    }
    // Skipped when the first count failed: ok stays false, and lastError still holds the text of
    // that first query for the message below.
    const int entries = ok ? countUpTo("SELECT COUNT(*) FROM (SELECT 1 FROM starter LIMIT ?);", maxEntries, &ok) : 0;
    if (ok && entries > maxEntries) {
        return tr("Die Datenbank '<b>%1</b>' enthält <b>mehr als %2 Wertungsbögen</b>, weit mehr als ein Wettkampf "
                  "hat. Sie wird nicht verglichen.")
            .arg(label.toHtmlEscaped())
            .arg(maxEntries);
    }
    if (!ok)
        return unreadable(label, database->lastError);
    return QString();
}

// Goes through each discipline once and sorts the positions of its entries by club, so that
// compareClub() needs no query per pair of clubs.
void ZozozCompare::TeamEntries::read(VararazavIzidaDB* database)
{
    clear();
    for (int d = 0; d < teamDisciplineCount; ++d) {
        QPtrList<Starter_t*> list;
        list.setAutoDelete(true);
        Starter_t filter = Starter_t();
        filter.Diszi = teamDisciplines[d].diszi;
        database->getStarter(list, &filter, 0);
        entries[d].reserve(list.count());
        for (const Starter_t* s : qAsConst(list)) {
            // The size before the append is the position this sheet is about to get. Each sheet
            // goes into exactly one of the two indexes, and both grow in ascending order, which
            // forClub() relies on.
            if (s->Verein < 0)
                communities[d].append(entries[d].size());
            else
                byClub[d][s->Verein].append(entries[d].size());
            entries[d].append(*s);
        }
    }
}

void ZozozCompare::TeamEntries::clear()
{
    for (int d = 0; d < teamDisciplineCount; ++d) {
        entries[d].clear();
        byClub[d].clear();
        communities[d].clear();
    }
}

// Merges two ascending lists of positions: own entries at 0 and 4 and a community at 2 give 0, 2,
// 4. The pointers lead into entries[d] and hold only until the next read() or clear(). A club
// without entries still gets the communities.
QVector<const Starter_t*> ZozozCompare::TeamEntries::forClub(int d, int club) const
{
    // A club's own entries and the start communities, in the file's order as one query would give them.
    const QVector<int> own = byClub[d].value(club);
    const QVector<int>& shared = communities[d];
    QVector<const Starter_t*> out;
    out.reserve(own.size() + shared.size());
    int i = 0;
    int j = 0;
    while (i < own.size() || j < shared.size()) {
        if (j >= shared.size() || (i < own.size() && own.at(i) < shared.at(j)))
            out.append(&entries[d].at(own.at(i++)));
        else
            out.append(&entries[d].at(shared.at(j++)));
    }
    return out;
}

// Answers whether either file has a team for this pair. Start communities count for every club, so
// a single one in either file is enough for all pairs to be reported as having teams.
bool ZozozCompare::compareClub(const Verein_t& own, const Verein_t& other)
{
    bool any = false;
    for (int d = 0; d < teamDisciplineCount; ++d) {
        const QVector<const Starter_t*> mine = ownEntries.forClub(d, own.ID);
        const QVector<const Starter_t*> theirs = otherEntries.forClub(d, other.ID);
        if (mine.isEmpty() && theirs.isEmpty())
            continue;
        // Checked only where there is something to show: a report that uses up exactly its 2000
        // rows and has no entries left is not called truncated. Once set, the flag stays for all
        // later clubs.
        if (rowsLeft <= 0)
            truncated = true;
        // A cut report still tells which clubs have teams.
        if (!any && !truncated)
            insertHtml(QStringLiteral("<br><br><font size=+1><b>%1 &lt;-&gt; %2</b></font>")
                           .arg(clubName(own).toHtmlEscaped(), clubName(other).toHtmlEscaped()));
        any = true;
        if (!truncated)
            compareDiscipline(teamDisciplines[d].diszi, mine, theirs);
    }
    return any;
}

// Writes one row per position up to the longer list: three entries against one give three rows,
// two of them with an empty right cell.
void ZozozCompare::compareDiscipline(
    int diszi, const QVector<const Starter_t*>& own, const QVector<const Starter_t*>& other)
{
    QString name;
    if (reglement) {
        // The loop has no break; the test for an empty name lets the first match win. The same
        // test keeps the table's name below from replacing one found here.
        for (const Disziplin_t* d : reglement->getDisziplinen())
            if (d && d->art == diszi && name.isEmpty())
                name = fieldValue(d->name);
    }
    for (const auto& d : teamDisciplines)
        if (name.isEmpty() && d.diszi == diszi)
            name = QString::fromLatin1(d.name);
    insertHtml(QStringLiteral("<br><br><b>%1</b>").arg(name.toHtmlEscaped()));
    insertLabelRow();
    for (int i = 0; i < qMax(own.size(), other.size()); ++i) {
        if (rowsLeft <= 0) {
            truncated = true;
            return;
        }
        const QString left = i < own.size() ? entryCell(db, own.at(i)) : QString();
        const QString right = i < other.size() ? entryCell(otherDb, other.at(i)) : QString();
        insertRow(left, right);
        --rowsLeft;
    }
}

// The sheet model takes a changeable record, so it works on a copy and the loaded entry stays as
// it is. The database has to be the one the entry was read from, or the riders would be looked up
// in the wrong file.
QString ZozozCompare::entryCell(VararazavIzidaDB* database, const Starter_t* entry)
{
    Starter_t copy = *entry;
    Wertungsbogen sheet(database, &copy, reglement, nullptr);
    WbInfo info;
    sheet.getInfo(info);
    QString cell = QStringLiteral("<b>") + info.wbName.toHtmlEscaped() + QStringLiteral("<br>")
        + info.kategorie.toHtmlEscaped() + QStringLiteral("</b><br>");
    QPtrList<SportlerInfo*> riders;
    riders.setAutoDelete(true);
    sheet.getSportlerList(riders);
    for (const SportlerInfo* r : qAsConst(riders))
        cell += r->name.toHtmlEscaped() + QStringLiteral(" / ");
    return cell;
}

void ZozozCompare::insertHtml(const QString& html)
{
    pendingHtml += html;
}

void ZozozCompare::flushReport()
{
    // One insertion for the whole report: the document looks through all its tables at every
    // insertion, so piece by piece a long report would take quadratic time.
    QTextCursor cursor(report->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertHtml(pendingHtml);
    pendingHtml.clear();
}

// A table of its own with two halves of 50 percent, like each row of insertRow(), so that the
// columns line up although the tables are separate.
void ZozozCompare::insertLabelRow()
{
    insertHtml(QStringLiteral("<table width=100% border=2 cellpadding=10 cellspacing=0><tr><td width=50%><b>%1</b></td>"
                              "<td width=50%><b>%2</b></td></tr></table>")
                   .arg(ownLabel.toHtmlEscaped(), otherLabel.toHtmlEscaped()));
}

// Both sides are inserted as HTML; whoever builds them has to escape names first, as entryCell()
// and names() do.
void ZozozCompare::insertRow(const QString& left, const QString& right)
{
    insertHtml(QStringLiteral("<table width=100% border=1 cellpadding=10 cellspacing=0><tr>"
                              "<td width=50%>%1</td><td width=50%>%2</td></tr></table>")
                   .arg(left, right));
}

bool ZozozCompare::printReport(const QString& fileName)
{
    // A PDF is printed beside its target, which only a complete file replaces.
    LumoSaveFile file;
    // Answers false itself, so that a failing step can tell the user and leave printReport() in
    // one statement.
    const auto notWritten = [&] {
        const QString why = file.errorString();
        LumoPrompt::instance().warn(this, windowTitle(),
            tr("Die Datei '%1' konnte nicht geschrieben werden!")
                    .arg(QDir::toNativeSeparators(fileName).toHtmlEscaped())
                + (why.isEmpty() ? QString() : QStringLiteral("<br>") + why.toHtmlEscaped()));
        return false;
    };
    QPrinter printer(QPrinter::HighResolution);
    if (!fileName.isEmpty()) {
        if (!file.open(fileName, LumoSaveFile::ByName))
            return notWritten();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file.temporaryName());
    } else {
        // Cancelling the printer dialog is no failure, so it returns false without a message.
        PrinterDialog dialog(&printer, parentWidget());
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // The report is laid out for portrait, whatever the printer dialog chose.
    printer.setPageOrientation(QPageLayout::Portrait);
    report->print(&printer);
    // finish() is told whether the temporary file holds a complete PDF. This comes after the
    // printing, and a failure ends in the same message as a file that could not be opened.
    if (!fileName.isEmpty() && !file.finish(pdfComplete(file.temporaryName())))
        return notWritten();
    if (!file.notice().isEmpty())
        LumoPrompt::instance().warn(this, windowTitle(), file.notice().toHtmlEscaped());
    return true;
}

void ZozozCompare::pdf()
{
    const QString fileName = DateiDialog::askFile(this, false, "PDF Dokument", 7);
    // A null name means that the file dialog was cancelled. Handed on, it would count as empty in
    // printReport() and open the printer dialog instead.
    if (!fileName.isNull())
        printReport(fileName);
}

void ZozozCompare::print()
{
    // The empty name selects the printer path of printReport().
    printReport(QString());
}
