/*
 * Builds the mails to the clubs ticked in a list: a single mail to all their addresses, or, with
 * the sheets box ticked, one per club with a PDF of its own. The constructor sets up the list, the
 * text and the attachment field; send() reads them back, leaves out clubs without a usable address
 * and has printClubSheets() make each club's PDF. That method picks the club's entries through
 * belongsTo() and paints their sheets with one painter. beforeCompetition, fixed at construction,
 * decides the wording, the page orientation, the sheet class and whether results are read. Clubs
 * left out are gathered on the way and named at the end.
 */
#include "zozozemail.h"

#include "emailvereinlisting.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/recordfield.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "documents/lumodesktop.h"
#include "frame/applicationwindow.h"
#include "frame/basetext.h"
#include "frame/dateidialog.h"
#include "frame/geticon.h"
#include "frame/helpviewer.h"
#include "scoring/wertungsblatt.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

// The database and the rules are only borrowed, so both must outlive the dialog. beforeCompetition
// has to be set before the body runs, because documentWord() and the caption of the sheets box
// depend on it.
ZozozEmail::ZozozEmail(QWidget* parent, VararazavIzidaDB* database, ReglementDB* rules, bool before)
    : QDialog(parent)
    , db(database)
    , reglement(rules)
    , beforeCompetition(before)
{
    setWindowTitle(tr("Email versenden"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Wählen Sie die zu benachrichtigenden Vereine und die zu sendenden Daten."), this));
    clubList = new EmailVereinListing(this, db);
    clubList->fill();
    layout->addWidget(clubList);
    layout->addWidget(new QLabel(QStringLiteral("<b>") + tr("Inhalt:"), this));

    bodyEdit = new QTextEdit(this);
    bodyEdit->setAcceptRichText(false);
    WettkampfEintrag_t competition;
    // A competition that cannot be read leaves the name empty and the dialog still opens; send()
    // looks it up again and refuses then.
    const QString name = db->getWettkampfByID(&competition, getCurrentWettkampf()) ? competition.Name : QString();
    // Both values go into one arg() call, which fills the places in a single pass: a name
    // containing "%1" is not taken for a place to fill.
    bodyEdit->setPlainText(tr("Liebe Sportfreunde,\n\nim Anhang findet ihr die %1 für %2").arg(documentWord(), name)
        + QStringLiteral("\n\n") + tr("Mit sportlichem Gruss") + QStringLiteral("\n"));
    layout->addWidget(bodyEdit);

    auto* row = new QHBoxLayout;
    row->addSpacing(10);
    row->addWidget(new QLabel(documentWord(), this));
    attachmentEdit = new QLineEdit(this);
    row->addWidget(attachmentEdit);
    auto* browse = new QPushButton(baseText(17), this);
    browse->setFocusPolicy(Qt::NoFocus);
    connect(browse, &QPushButton::clicked, this, &ZozozEmail::Browse);
    row->addWidget(browse);
    row->addSpacing(50);
    auto* boxes = new QVBoxLayout;
    sheetsBox = new QCheckBox(Wertungsbogen::caption(beforeCompetition ? 0 : 2), this);
    languageBox = new QCheckBox(tr("Sprache entsprechend Nation"), this);
    languageBox->setToolTip(tr("Sprache für den Wertungsbogen wird anhand der Nation des Starters bestimmt"));
    boxes->addWidget(sheetsBox);
    boxes->addWidget(languageBox);
    row->addLayout(boxes);
    row->addSpacing(10);
    layout->addLayout(row);
    connect(sheetsBox, &QCheckBox::stateChanged, this, &ZozozEmail::useWBs);
    // stateChanged is emitted only when the state changes, so the first state is applied by hand:
    // the sheets box starts unticked and the language box therefore disabled.
    useWBs(sheetsBox->checkState());

    layout->addWidget(new QLabel(QStringLiteral("<html><hr></html>"), this));
    auto* buttons = new QHBoxLayout;
    buttons->addSpacing(50);
    auto* helpButton = new QPushButton(getIcon(27), ApplicationWindow::menuText(900), this);
    connect(helpButton, &QPushButton::clicked, this, &ZozozEmail::help);
    buttons->addWidget(helpButton);
    buttons->addStretch(10);
    auto* sendButton = new QPushButton(getIcon(49), tr("senden"), this);
    connect(sendButton, &QPushButton::clicked, this, &ZozozEmail::send);
    buttons->addWidget(sendButton);
    buttons->addStretch(10);
    auto* closeButton = new QPushButton(getIcon(20), baseText(2), this);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    buttons->addWidget(closeButton);
    buttons->addSpacing(50);
    layout->addLayout(buttons);
}

// The same word appears in the default text, beside the attachment field and in the subject, so a
// change here alters all three.
QString ZozozEmail::documentWord() const
{
    return beforeCompetition ? tr("Starterliste") : tr("Ergebnisliste");
}

void ZozozEmail::help()
{
    HelpViewer::showHelp("ZozozEmail");
}

void ZozozEmail::Browse()
{
    // Cancelling gives an empty name, which leaves the earlier path in the field.
    const QString file = LumoPrompt::instance().askFileName(
        this, LumoPrompt::OpenFile, tr("select File"), attachmentEdit->text(), tr("PDF (*.pdf *.PDF);;all files (*)"));
    if (!file.isEmpty())
        attachmentEdit->setText(file);
}

void ZozozEmail::useWBs(int state)
{
    // State 0 is Qt::Unchecked. Disabling keeps the tick of the language box, which comes back
    // into effect when the sheets are chosen again.
    languageBox->setEnabled(state != 0);
}

void ZozozEmail::send()
{
    // Both preconditions are tested before anything is told, so a missing competition and an empty
    // selection show up in one box. Beyond this check, competition is filled and ids holds at
    // least one club.
    QString error;
    WettkampfEintrag_t competition;
    const bool found = db->getWettkampfByID(&competition, getCurrentWettkampf());
    if (!found)
        error += QStringLiteral("<b>") + tr("Der Wettkampf konnte nicht gefunden werden!") + QStringLiteral("</b><br>");
    QList<int> ids;
    clubList->getSelectedIDs(ids, true);
    if (ids.isEmpty())
        error += tr("Es ist <b>keine Adresse</b> ausgewält.") + QStringLiteral("<br>");
    if (!error.isEmpty()) {
        LumoPrompt::instance().critical(this, QStringLiteral("email"), error);
        return;
    }
    LumoPrompt::instance().inform(this, tr("email Anhang"),
        tr("Es wird jetzt Ihr email-Programm mit den benötigten Daten geöffnet. Leider wird das automatische "
           "Anhängen von Dateien nicht von allen Programmen unterstützt.<br><br>Prüfen Sie bitte, ob die hinter "
           "<b>Attachment:</b> angegebenen Datei(en) angehängt ist/sind.<br><br><b>ACHTUNG:</b><br>Wenn Sie "
           "<b>auch die Wertungsbogen</b> versenden, wird jeweils eine email pro Verein geöffnet! <br>Dafür ist es "
           "dringend erforderlich, das ihr <b>mail-Programm jetzt schon geöffnet ist!</b>"));

    const QString subject = documentWord() + QLatin1Char(' ') + competition.Name;
    QString body = bodyEdit->toPlainText();
    // Only the typed text is changed, before the paths are added: A & "B" becomes A  'B', while a
    // path appended below keeps its & characters.
    body.replace(QLatin1Char('"'), QLatin1Char('\''));
    body.remove(QLatin1Char('&'));
    body += QStringLiteral("\n\nAttachment: ");
    QStringList shared;
    // A path that leads to no file is still named in the mail text, but does not get into the
    // shared attachments.
    const QString chosen = attachmentEdit->text().trimmed();
    if (!chosen.isEmpty()) {
        const QFileInfo file(chosen);
        body += QDir::toNativeSeparators(file.absoluteFilePath());
        // Only a file that is there is attached: the mail program must not pick up another one.
        if (file.isFile()) {
            LumoDesktop::allowAttachment(file.absoluteFilePath());
            shared << file.absoluteFilePath();
        }
    }

    // Plain names or ids here; they are escaped when the warning is put together. The entries of
    // refused are escaped as they are added, so escaping them again would show the markup.
    QStringList skipped;
    QStringList refused; // HTML: a club's name and why its sheets are missing
    auto address = [](const Verein_t& club) { return fieldValue(club.Email).trimmed(); };
    // Fills club and returns true only when it may get a mail; otherwise it notes the club in
    // skipped, so callers just move on. The memset clears what an earlier read left behind and
    // needs Verein_t to stay a plain data struct.
    auto readClub = [&](int id, Verein_t& club) {
        memset(&club, 0, sizeof club);
        // A club removed since it was ticked gets no mail built from another club's data; an
        // address that is not plain would go nowhere.
        if (db->getVereinByID(&club, id) && LumoDesktop::isPlainAddress(address(club)))
            return true;
        const QString name = clubList->clubName(id);
        skipped << (name.isEmpty() ? QString::number(id) : name);
        return false;
    };

    // Without sheets the content is the same for all clubs, so one mail carries all the addresses.
    // If every club was skipped, no mail is opened.
    if (!sheetsBox->isChecked()) {
        QStringList recipients;
        for (int id : qAsConst(ids)) {
            Verein_t club;
            if (readClub(id, club))
                recipients << address(club);
        }
        if (!recipients.isEmpty())
            LumoDesktop::mail(recipients, subject, body, shared);
    } else {
        // A private folder per send, kept: the mail program reads the files after this returns.
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/ruvo-email-XXXXXX"));
        if (!folder.isValid()) {
            LumoPrompt::instance().critical(this, QStringLiteral("email"),
                tr("Die Datei '%1' kannn nicht geöffnet werden").arg(QDir::toNativeSeparators(folder.path())));
            return;
        }
        folder.setAutoRemove(false);
        QSet<QString> used;
        for (int id : qAsConst(ids)) {
            Verein_t club;
            if (!readClub(id, club))
                continue;
            // The file name comes from the club's name, and the comparison ignores case because
            // some file systems do too. If clubs 4 and 9 clean to "RC Nord" and "rc nord", the
            // second gets "rc nord_9".
            QString name = DateiDialog::checkFilename(fieldValue(club.Name), false);
            if (name.isEmpty())
                name = QStringLiteral("Verein");
            // Two clubs whose names clean alike must not share one file.
            if (used.contains(name.toLower()))
                name += QStringLiteral("_") + QString::number(id);
            used.insert(name.toLower());
            QString path = folder.filePath(name);
            QString unread;
            // path is passed by reference and comes back with its extension, so the lines below
            // must use it and not name.
            const bool written = printClubSheets(id, path, &unread);
            if (!unread.isEmpty()) {
                // Without all its sheets the club's mail is not opened as if it were complete.
                const QString clubName = fieldValue(club.Name).toHtmlEscaped();
                refused << QStringLiteral("<b>%1</b>: %2").arg(clubName, unread);
                continue;
            }
            // A fresh copy for each club: appending to shared itself would send the PDFs of
            // earlier clubs to the later ones.
            QStringList attachments = shared;
            if (written) {
                LumoDesktop::allowAttachment(path);
                attachments << path;
            }
            LumoDesktop::mail({ address(club) }, subject,
                body + QStringLiteral(" + ") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                attachments);
        }
    }
    // Told after the loop, when the mails of the other clubs are already open; these clubs got
    // none.
    if (!refused.isEmpty())
        LumoPrompt::instance().warn(this, QStringLiteral("email"),
            tr("Diese Vereine erhalten <b>keine</b> email, da ihre Wertungsblätter nicht vollständig erstellt werden "
               "konnten:")
                + QStringLiteral("<br>") + refused.join(QStringLiteral("<br>")));
    if (!skipped.isEmpty()) {
        QStringList names;
        for (const QString& n : qAsConst(skipped))
            names << n.toHtmlEscaped();
        LumoPrompt::instance().warn(this, QStringLiteral("email"),
            tr("Diese Vereine erhalten keine email (nicht mehr lesbar oder ohne gültige Adresse):")
                + QStringLiteral("<br>") + names.join(QStringLiteral("<br>")));
    }
}

// Zero or a positive Verein is the club itself and settles the matter. A negative one is a start
// community: with -7 the entry goes to club 7, and also to club 3 if one of its riders has Verein
// 3. The same entry can thus be printed for several clubs.
bool ZozozEmail::belongsTo(const Starter_t& entry, int clubId)
{
    if (entry.Verein >= 0)
        return entry.Verein == clubId;
    if (-entry.Verein == clubId)
        return true;
    // Slots of zero or less hold no rider. A rider who cannot be read counts as no match, and the
    // search goes on with the next slot.
    for (int i = 0; i < 6; ++i) {
        Sportler_t rider;
        memset(&rider, 0, sizeof rider);
        if (entry.slot(i) > 0 && db->getSportlerByID(&rider, entry.slot(i)) && rider.Verein == clubId)
            return true;
    }
    return false;
}

// The result tells whether the file exists, not whether a sheet was painted: a club without
// matching entries gets no message here. False with unread still empty means that the PDF could
// not be opened, which the user has been told.
bool ZozozEmail::printClubSheets(int clubId, QString& path, QString* unread)
{
    addExtension(path, QStringLiteral("pdf"));
    // Format, file name and page layout must be set before painter.begin(), which starts the
    // document.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageOrientation(beforeCompetition ? QPageLayout::Portrait : QPageLayout::Landscape);

    // The sheet is built once with a pointer to buffer, so copying an entry into buffer moves it
    // on to that entry. buffer is declared first and so outlives the sheet.
    Starter_t buffer = Starter_t();
    std::unique_ptr<Wertungsbogen> sheet(beforeCompetition ? new Wertungsbogen(db, &buffer, reglement, nullptr)
                                                           : new Wertungsblatt(db, &buffer, reglement, nullptr));
    WettkampfEintrag_t competition;
    const int current = getCurrentWettkampf();
    Wettkampf_t* languageCompetition = db->getWettkampfByID(&competition, current) ? &competition : nullptr;

    QPainter painter;
    if (!painter.begin(&printer)) {
        showMessage(tr("Die Datei '%1' kannn nicht geöffnet werden").arg(path), QMessageBox::Critical);
        return false;
    }
    // The list owns the entries it is filled with and deletes them when it goes out of scope, also
    // on the early return.
    QPtrList<Starter_t*> entries;
    entries.setAutoDelete(true);
    Starter_t filter = Starter_t();
    filter.Verein = clubId;
    db->getStarter(entries, &filter, 0);
    // One counter is handed to every print call, whichever sheet object prints, so it runs on
    // through the whole PDF.
    int page = 0;
    for (const Starter_t* entry : qAsConst(entries)) {
        // The filter alone is not relied on: each entry returned must still pass belongsTo().
        buffer = *entry;
        if (!belongsTo(buffer, clubId))
            continue;
        WertungList results;
        results.setAutoDelete(true);
        // After the competition, an entry with start number 99 is printed with an empty result
        // list, while one with 100 is printed only if its results count as scored. Before it, no
        // results are read at all.
        if (!beforeCompetition && buffer.Startnummer >= 100) {
            // What the result list counts; only a scored start gets its sheet. A read that failed
            // is no "not scored": the club's file would lack the sheet without a word.
            if (!db->getCountedResults(results, buffer.ID, current)) {
                // The reason is copied before anything else can change lastError. The painter ends
                // first so that the file is closed when it is removed.
                const QString reason = db->lastError;
                painter.end();
                QFile::remove(path);
                if (unread)
                    *unread = tr("Die Wertungen zum Wertungsblatt Startnummer %1 (%2) konnten nicht gelesen werden: %3")
                                  .arg(QString::number(buffer.Startnummer), fieldValue(buffer.WbName).toHtmlEscaped(),
                                      reason.toHtmlEscaped());
                return false;
            }
            if (WertungListeDB::sheetResult(results) != SheetResult::Scored)
                continue;
        }
        // The results are set before the language is looked up, as the same sheet then supplies
        // the rider list.
        sheet->setWertungen(results);

        QString language;
        if (languageBox->isChecked()) {
            QPtrList<SportlerInfo*> riders;
            riders.setAutoDelete(true);
            if (sheet->getSportlerList(riders) && !riders.isEmpty()) {
                // The first rider decides: in an entry with riders from two nations, the second
                // nation has no influence on the language.
                language = nation2Language(riders.first()->nation);
                qDebug("nation2Language: %s -> %s", qUtf8Printable(riders.first()->nation), qUtf8Printable(language));
            }
        }
        // An empty language or a rule file that does not open leads to the else branch, so the
        // entry is still printed, with the dialog's own rules.
        ReglementDB languageRules;
        if (!language.isEmpty() && languageRules.open(language + QStringLiteral("/Reglement.ldb"), true)) {
            std::unique_ptr<Wertungsbogen> own(beforeCompetition
                    ? new Wertungsbogen(db, &buffer, &languageRules, languageCompetition)
                    : new Wertungsblatt(db, &buffer, &languageRules, languageCompetition));
            own->setWertungen(results);
            own->print(&painter, &page);
            // The sheet holds a pointer to languageRules, so it is destroyed before that database
            // is closed.
            own.reset();
            languageRules.close();
        } else {
            sheet->print(&painter, &page);
        }
        // The results die with this entry; the sheet must not keep them.
        sheet->wertungen.clear();
    }
    // Ending the painter completes the PDF, so the check for the file comes after it.
    painter.end();
    return QFileInfo(path).isFile();
}
