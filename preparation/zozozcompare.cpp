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
    int diszi;
    const char* name;
} teamDisciplines[] = { { 4, "4er Kunst" }, { 5, "4er Einrad" }, { 6, "6er Kunst" }, { 7, "6er Einrad" } };

} // namespace

ZozozCompare::ZozozCompare(QWidget* parent, VararazavIzidaDB* own, VararazavIzidaDB* other, ReglementDB* rules)
    : QDialog(parent)
    , db(own)
    , otherDb(other)
    , reglement(rules)
{
    setWindowTitle(QStringLiteral("Database Compare"));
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
    compare();
}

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
    insertHtml(QStringLiteral("<a name=\"TOP\"></a><font size=+2><b>") + tr("Vergleich der Mannschaften")
        + QStringLiteral("</b></font><br>"));

    QPtrList<Verein_t*> ownClubs;
    QPtrList<Verein_t*> otherClubs;
    ownClubs.setAutoDelete(true);
    otherClubs.setAutoDelete(true);
    db->getVereine(ownClubs, nullptr, 0);
    otherDb->getVereine(otherClubs, nullptr, 0);

    QList<Verein_t> withoutTeams;
    QList<Verein_t> ownOnly;
    QList<Verein_t> others;
    // The other file's names as matched, each made once: every club of this file is held against them.
    QStringList otherKeys;
    for (const Verein_t* c : qAsConst(otherClubs)) {
        others << *c;
        otherKeys << matchName(*c);
    }
    for (const Verein_t* own : qAsConst(ownClubs)) {
        const QString key = matchName(*own);
        int found = -1;
        for (int i = 0; i < otherKeys.size() && found < 0; ++i)
            if (key.compare(otherKeys.at(i), Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0) {
            ownOnly << *own;
            continue;
        }
        otherKeys.removeAt(found);
        const Verein_t other = others.takeAt(found);
        if (!compareClub(*own, other))
            withoutTeams << *own;
    }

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
    report->moveCursor(QTextCursor::Start);
    report->ensureCursorVisible();
}

bool ZozozCompare::compareClub(const Verein_t& own, const Verein_t& other)
{
    bool any = false;
    for (const auto& d : teamDisciplines) {
        QPtrList<Starter_t*> ownEntries;
        QPtrList<Starter_t*> otherEntries;
        ownEntries.setAutoDelete(true);
        otherEntries.setAutoDelete(true);
        Starter_t filter = Starter_t();
        filter.Diszi = d.diszi;
        filter.Verein = own.ID;
        db->getStarter(ownEntries, &filter, 0);
        filter.Verein = other.ID;
        otherDb->getStarter(otherEntries, &filter, 0);
        if (ownEntries.isEmpty() && otherEntries.isEmpty())
            continue;
        if (!any)
            insertHtml(QStringLiteral("<br><br><font size=+1><b>%1 &lt;-&gt; %2</b></font>")
                           .arg(clubName(own).toHtmlEscaped(), clubName(other).toHtmlEscaped()));
        any = true;
        compareDiscipline(d.diszi, ownEntries, otherEntries);
    }
    return any;
}

void ZozozCompare::compareDiscipline(int diszi, const QPtrList<Starter_t*>& own, const QPtrList<Starter_t*>& other)
{
    QString name;
    if (reglement) {
        for (const Disziplin_t* d : reglement->getDisziplinen())
            if (d && d->art == diszi && name.isEmpty())
                name = fieldValue(d->name);
    }
    for (const auto& d : teamDisciplines)
        if (name.isEmpty() && d.diszi == diszi)
            name = QString::fromLatin1(d.name);
    insertHtml(QStringLiteral("<br><br><b>%1</b>").arg(name.toHtmlEscaped()));
    insertLabelRow();
    for (int i = 0;; ++i) {
        const QString left = i < own.count() ? entryCell(db, own.at(i)) : QString();
        const QString right = i < other.count() ? entryCell(otherDb, other.at(i)) : QString();
        if (left.isEmpty() && right.isEmpty())
            break;
        insertRow(left, right);
    }
}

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
    QTextCursor cursor(report->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertHtml(html);
}

void ZozozCompare::insertLabelRow()
{
    insertHtml(QStringLiteral("<table width=100% border=2 cellpadding=10 cellspacing=0><tr><td width=50%><b>%1</b></td>"
                              "<td width=50%><b>%2</b></td></tr></table>")
                   .arg(ownLabel.toHtmlEscaped(), otherLabel.toHtmlEscaped()));
}

void ZozozCompare::insertRow(const QString& left, const QString& right)
{
    insertHtml(QStringLiteral("<table width=100% border=1 cellpadding=10 cellspacing=0><tr>"
                              "<td width=50%>%1</td><td width=50%>%2</td></tr></table>")
                   .arg(left, right));
}

bool ZozozCompare::printReport(const QString& fileName)
{
    const auto notWritten = [&] {
        LumoPrompt::instance().warn(this, windowTitle(),
            tr("Die Datei '%1' konnte nicht geschrieben werden!")
                .arg(QDir::toNativeSeparators(fileName).toHtmlEscaped()));
        return false;
    };
    // A PDF is printed beside its target, which only a complete file replaces.
    LumoSaveFile file;
    QPrinter printer(QPrinter::HighResolution);
    if (!fileName.isEmpty()) {
        if (!file.open(fileName))
            return notWritten();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file.temporaryName());
    } else {
        PrinterDialog dialog(&printer, parentWidget());
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // The report is laid out for portrait, whatever the printer dialog chose.
    printer.setPageOrientation(QPageLayout::Portrait);
    report->print(&printer);
    if (!fileName.isEmpty() && !file.finish(pdfComplete(file.temporaryName())))
        return notWritten();
    return true;
}

void ZozozCompare::pdf()
{
    const QString fileName = DateiDialog::askFile(this, false, "PDF Dokument", 7);
    if (!fileName.isNull())
        printReport(fileName);
}

void ZozozCompare::print()
{
    printReport(QString());
}
