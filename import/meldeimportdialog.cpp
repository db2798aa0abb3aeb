/*
 * Runs one import from the choice of the file to the message about a failure. import asks for file
 * and format, makes the matching importer, shows what it delivers when the run is interactive, and
 * hands it to importMeldung of the base class. During that run the base calls back into the edit
 * hooks, which open the editors and answer through the record's ID, where 0 means that nothing was
 * saved. importFiles feeds the same path from a list of names after resolving their wildcards.
 */
#include "meldeimportdialog.h"

#include "frame/dateidialog.h"

#include "cahkimport.h"
#include "dorabfbimport.h"
#include "dorabxmlimport.h"
#include "meldeimporteditors.h"
#include "radnetimport.h"
#include "xmlimport.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/recordfield.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

namespace {

const char* const kImportPath = "MELDE_IMPORT_PATH";

// An address a mail link may carry: one recipient, nothing a mail program reads as more.
bool plainAddress(const QString& address)
{
    // Blank, comma, '?' and '&' are in neither character class, so a list of recipients or an
    // appended query does not match; confirmationText then shows the text without a link.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9._%+\\-]+@[A-Za-z0-9.\\-]+$"));
    return re.match(address).hasMatch();
}

} // namespace

MeldeImportDialog::MeldeImportDialog(bool interactiveRun)
    : editors(MeldeImportEditors::standard())
{
    interactive = interactiveRun;
}

MeldeImportDialog::~MeldeImportDialog() = default;

QString MeldeImportDialog::getImportPath()
{
    return LumoProps::instance()->getString(kImportPath);
}

void MeldeImportDialog::setImportPath(const QString& folder)
{
    qDebug("MeldeImportDialog::setImportPath %s", qUtf8Printable(folder));
    LumoProps::instance()->setString(kImportPath, folder);
}

MeldeImporter* MeldeImportDialog::createImporter(int format, const QString& fileName)
{
    switch (format) {
    case FormatXml:
        qDebug("FormatXml");
        return new XmlImport(fileName);
    // The format code is not passed on: for these codes XmlImport gets the same as for plain XML,
    // the file name alone.
    case FormatCompressedXml:
    case FormatRuvo:
        qDebug("FormatCompressedXml");
        qDebug("FormatXml");
        return new XmlImport(fileName);
    case FormatDorabXml:
        return new DorabXmlImport(fileName);
    case FormatDorabFb:
        return new DorabFbImport(fileName);
    case FormatRadNet:
        qDebug("FormatRadNet");
        return new RadNetImport(fileName);
    case FormatHkg:
        qDebug("FormatHKG");
        return new CahkImport(fileName);
    // import hands the null on to importMeldung, which turns it into the message about an
    // unsupported format.
    default:
        return nullptr;
    }
}

bool MeldeImportDialog::chooseFile(QString& fileName, int& format)
{
    // The file dialog with the import formats; its "interactive" button sets the run's flag.
    DateiDialog dialog(nullptr, true, nullptr, FormatRuvo, &interactive);
    const QString start = presetFileName.isEmpty() ? getImportPath() : presetFileName;
    qDebug("m_DateiDialog->getPath %s", qUtf8Printable(start));
    dialog.setPath(getImportPath());
    if (!presetFileName.isEmpty())
        dialog.setFilename(presetFileName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    fileName = dialog.getFilename();
    format = dialog.getFormat(true);
    // An accepted dialog without a name counts as cancelled.
    return !fileName.isEmpty();
}

// Texts from the file are escaped before they join the HTML, so a club called "A<B" shows as
// written and cannot open a tag.
QString MeldeImportDialog::confirmationText(
    const QPtrList<Verein_t*>& vereine, bool clubsOk, const Wettkampf_t* wettkampf)
{
    QString html = QStringLiteral("<html><b>");
    if (clubsOk) {
        for (const Verein_t* v : vereine)
            html += fieldValue(v->Name).toHtmlEscaped() + QStringLiteral("<br>");
    } else {
        html += QStringLiteral("???");
    }
    html += QStringLiteral(" </b> ") + tr("meldet");
    // Both values go into one arg call, which fills the place markers in a single pass; a "%2"
    // inside the competition's name therefore stays text.
    if (wettkampf)
        // In the chosen language: QDate names the month in English whatever the language.
        html += tr(" für:<b> %1</b><br>am <b>%2</b>")
                    .arg(wettkampf->Name.toHtmlEscaped(),
                        QLocale().toString(wettkampf->Datum, QStringLiteral("dd MMMM yyyy")).toHtmlEscaped());
    html += QStringLiteral(".<br><br>");
    // Null when the clubs could not be read or there are none, which leaves out the whole contact
    // block.
    const Verein_t* first = clubsOk && !vereine.isEmpty() ? vereine.at(0) : nullptr;
    if (first && (first->Fachwart[0] || first->Email[0])) {
        const QString email = fieldValue(first->Email);
        html += QStringLiteral("Kontakt:<br>") + fieldValue(first->Fachwart).toHtmlEscaped()
            + QStringLiteral("<br>Tel. ") + fieldValue(first->Tel).toHtmlEscaped() + QStringLiteral("<br>");
        if (plainAddress(email)) {
            // Built from its parts, so that no text of the file ends the attribute or adds a recipient.
            QUrl url;
            url.setScheme(QStringLiteral("mailto"));
            url.setPath(email);
            // Percent encoding turns an '&' in the competition's name into %26, so it cannot start
            // another field of the mail link.
            const QString subject = QStringLiteral("Meldung ") + (wettkampf ? wettkampf->Name : QString());
            url.setQuery(QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject)));
            html += QStringLiteral("<a href=\"%1\">%2</a>")
                        .arg(QString::fromLatin1(url.toEncoded()).toHtmlEscaped(), email.toHtmlEscaped());
        } else {
            html += email.toHtmlEscaped();
        }
        html += QStringLiteral("<br><br>");
    }
    html += tr("Wollen Sie die Meldung importieren?");
    return html;
}

bool MeldeImportDialog::import(
    MeldeListeDB* db, ReglementDB* reglement, bool keepNames, bool askStartNumber, bool runSilent)
{
    QString fileName;
    int format = 0;
    if (!chooseFile(fileName, format)) {
        qDebug("Import skipped");
        return false;
    }
    const QString folder = QFileInfo(fileName).absolutePath();
    setImportPath(folder);
    qDebug("m_DateiDialog->setPath %s", qUtf8Printable(folder));

    MeldeImporter* importer = createImporter(format, fileName);
    // The flag is read only now, because the file dialog was given its address and may have
    // changed it.
    if (importer && interactive) {
        QPtrList<Verein_t*> list;
        list.setAutoDelete(true);
        const bool clubsOk = importer->ImportVereine(list);
        Wettkampf_t wettkampf;
        const bool haveCompetition = importer->ImportWettbewerb(wettkampf);
        const QString question = confirmationText(list, clubsOk, haveCompetition ? &wettkampf : nullptr);
        // The question already holds the names as text. importMeldung calls ImportVereine on the
        // same importer again, so an importer must be able to deliver its clubs twice.
        list.clear();
        if (LumoPrompt::instance().ask(nullptr, QStringLiteral("MeldungsImport"), question,
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            != QMessageBox::Yes) {
            delete importer;
            return false;
        }
    }
    // From here on a false result is shown to the user; a cancelled file dialog or a No to the
    // question returns without a message.
    const bool ok = importMeldung(importer, db, reglement, keepNames, askStartNumber, runSilent);
    if (!ok)
        showMessage(QStringLiteral("<html>") + (errorText.isEmpty() ? tr("Der Import wurde abgebrochen") : errorText)
                + QStringLiteral("</html>"),
            QMessageBox::Critical);
    delete importer;
    return ok;
}

void MeldeImportDialog::importFiles(const QStringList& names, MeldeListeDB* db, ReglementDB* reglement)
{
    // With the pieces "Meldung" and "Nord.xml" the first is no file and stays pending; joined to
    // "Meldung*?Nord.xml" it resolves to "Meldung Nord.xml", is imported, and pending starts empty
    // again. Pieces that never form an existing name are dropped at the end.
    QString pending;
    for (const QString& name : names) {
        // A name split at blanks comes in pieces; "*?" stands for the blank between them.
        pending = pending.isEmpty() ? name : pending + QStringLiteral("*?") + name;
        qDebug("%s", qUtf8Printable(pending));
        pending = resolveWildcards(pending);
        qDebug("----> %s", qUtf8Printable(pending));
        if (QFileInfo::exists(pending)) {
            // import still goes through chooseFile, which offers this name as the preset.
            setFileName(pending);
            import(db, reglement, true, false, false);
            pending.clear();
        }
    }
}

QString MeldeImportDialog::resolveWildcards(const QString& name)
{
    const int star = name.indexOf(QLatin1Char('*'));
    if (star < 0)
        return name;
    const int slashBefore = name.lastIndexOf(QLatin1Char('/'), star);
    const int slashAfter = name.indexOf(QLatin1Char('/'), star);
    const QString folder = slashBefore < 0 ? QStringLiteral(".") : name.left(slashBefore + 1);
    const QString pattern = name.mid(slashBefore + 1, slashAfter < 0 ? -1 : slashAfter - slashBefore - 1);
    const QString rest = slashAfter < 0 ? QString() : name.mid(slashAfter + 1);

    QDir dir(QFileInfo(folder).absoluteFilePath());
    // This filter is wider than wanted: in it "*?" matches one or more characters of any kind. The
    // expression below narrows that to a single blank.
    const QStringList entries
        = dir.entryList({ pattern }, QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);

    // The name's own text is literal ("Meldung (2)"): only "*?" (a blank) and "*" are wildcards.
    QString re;
    // The split at "*?" has to come before the one at "*", or its star would count as a wildcard
    // of its own. "Meldung*?(2)*.xml" becomes "Meldung", a blank, "(2)", any text and ".xml".
    const QStringList blanks = pattern.split(QStringLiteral("*?"));
    for (int i = 0; i < blanks.size(); ++i) {
        if (i > 0)
            re += QStringLiteral("\\s");
        const QStringList parts = blanks.at(i).split(QLatin1Char('*'));
        for (int k = 0; k < parts.size(); ++k) {
            if (k > 0)
                re += QStringLiteral(".*");
            re += QRegularExpression::escape(parts.at(k));
        }
    }
    const QRegularExpression expression(QRegularExpression::anchoredPattern(re));
    // The entries come unsorted, so among several matches the order of the listing decides.
    for (const QString& entry : entries) {
        if (!expression.match(entry).hasMatch())
            continue;
        const QString found = dir.absoluteFilePath(entry);
        return rest.isEmpty() ? found : resolveWildcards(found + QLatin1Char('/') + rest);
    }
    // Without a match the name goes back with its star; importFiles then finds no such file and
    // keeps the name pending.
    return name;
}

// ---- hooks: the editors

void MeldeImportDialog::editVerein(MeldeListeDB* db, Verein_t& verein)
{
    // The ID is 0 before the editor opens and again after a cancel, because importMeldung takes an
    // ID above 0 as stored and stops the run for a club without one.
    verein.ID = 0;
    if (!editors || !editors->editVerein(db, verein, mdiArea))
        verein.ID = 0;
}

// Instead of the base class's message the editor opens, so the user can add what is missing and
// the run goes on.
void MeldeImportDialog::incompleteSportler(MeldeListeDB* db, Sportler_t& sportler)
{
    editSportler(db, sportler);
}

void MeldeImportDialog::editSportler(MeldeListeDB* db, Sportler_t& sportler)
{
    sportler.ID = 0;
    if (!editors || !editors->editSportler(db, sportler, mdiArea))
        sportler.ID = 0;
}

// A sheet that failed its check can still be saved by hand. After a cancel its ID is 0;
// importMeldung counts it as ignored and goes on with the next.
void MeldeImportDialog::rejectedStarter(MeldeListeDB* db, ReglementDB* reglement, Starter_t& starter)
{
    editStarter(db, reglement, starter);
}

void MeldeImportDialog::editStarter(MeldeListeDB* db, ReglementDB* reglement, Starter_t& starter)
{
    starter.ID = 0;
    if (!editors || !editors->editStarter(db, reglement, starter, mdiArea))
        starter.ID = 0;
    qDebug("ID: %d", starter.ID);
}
