#include "zozozurkundenexport.h"

#include "rankbyfactor.h"

#include "core/lumohelpers.h"
#include "core/lumolockwait.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/lumoreadsnapshot.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "documents/presentdisziselector.h"
#include "frame/applicationwindow.h"
#include "frame/dateidialog.h"
#include "frame/directoryinput.h"
#include "frame/geticon.h"
#include "frame/tolkatitle.h"
#include "scoring/wertungsbogen.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTextStream>
#include <QVBoxLayout>

#include <memory>

namespace {

const char* const pathKey = "UrkundenPath";
const char* const force2erKey = "UrkundenForce2er";
const int maxAthletes = 6;
const int disziplinarten = 8;

QString urkundenPath()
{
    return LumoProps::instance()->getString(pathKey, ".");
}

// The format has no quoting: a ";" would start a new field and a line break a new certificate.
QString field(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char(';'), QLatin1Char(','));
    return text;
}

// As the result list shows it: "AK" in place of a place for a start out of competition.
QString placeText(const StartErgebnisList_t* e)
{
    return e->OOC ? QStringLiteral("AK") : QString::number(e->Platz);
}

// The category of a sheet as its display record names it: discipline and age class. Each is
// looked up in the rule book once per export.
class CategoryTexts
{
public:
    QString of(const Starter_t& starter, ReglementDB* reglement)
    {
        if (!reglement)
            return QString();
        const Key key(starter.Diszi, qMakePair(starter.m_w, starter.AK));
        auto known = texts.constFind(key);
        if (known == texts.constEnd())
            known = texts.insert(key, reglement->getDisziAkText(starter.Diszi, starter.m_w, starter.AK));
        return *known;
    }

private:
    using Key = QPair<int, QPair<int, int>>;
    QHash<Key, QString> texts;
};

// The lines of one entry (the header line without one).
bool writeEntry(QIODevice* out, StartErgebnisList_t* entry, QObject* db, ReglementDB* reglement,
    const StartErgebnisList* list, CategoryTexts& categories);

bool isWritten(const StartErgebnisList_t* e, bool alleStarter)
{
    return e && e->Startnummer > 0 && (alleStarter || isScored(e->Ergebnis));
}

// One certificate file: written into a temporary file beside it and put in its place only when
// every line went out, so a failed export never leaves a cut file behind.
class CertificateFile
{
public:
    CertificateFile(const QString& path, QObject* db, ReglementDB* reglement, CategoryTexts& categories)
        : path(path)
        , db(db)
        , reglement(reglement)
        , categories(categories)
        , file(QFileInfo(path).absoluteFilePath())
    {
        ok = file.open(QIODevice::WriteOnly | QIODevice::Text)
            && writeEntry(&file, nullptr, db, reglement, nullptr, categories);
        if (!ok)
            qWarning("ZozozUrkundenExport: %s: %s", qPrintable(path), qPrintable(file.errorString()));
    }

    bool isOpen() const { return file.isOpen(); }

    void write(StartErgebnisList_t* entry, const StartErgebnisList& list)
    {
        if (ok && !writeEntry(&file, entry, db, reglement, &list, categories)) {
            qWarning("ZozozUrkundenExport: writing %s: %s", qPrintable(path), qPrintable(file.errorString()));
            ok = false;
        }
    }

    // True when the file is in its place.
    bool commit()
    {
        if (ok && file.commit())
            return true;
        if (ok)
            qWarning("ZozozUrkundenExport: closing %s: %s", qPrintable(path), qPrintable(file.errorString()));
        if (file.isOpen())
            file.cancelWriting();
        return false;
    }

    const QString path; // as built, for the messages

private:
    QObject* db;
    ReglementDB* reglement;
    CategoryTexts& categories;
    QSaveFile file;
    bool ok = false;
};

// Files that could not be written are named, never announced as made; made tells what was.
void reportFailures(const QStringList& failed, const QString& made)
{
    QString list;
    for (const QString& f : failed)
        list += QStringLiteral("<li>") + f.toHtmlEscaped() + QStringLiteral("</li>");
    QString text
        = ZozozUrkundenExport::tr("Folgende Urkundendateien konnten <b>nicht geschrieben</b> werden:<ul>%1</ul>"
                                  "Bitte prüfen Sie das Verzeichnis und die Rechte.")
              .arg(list);
    if (!made.isEmpty())
        text += QStringLiteral("<br><br>") + made;
    LumoPrompt::instance().warn(QApplication::activeWindow(), ZozozUrkundenExport::tr("Urkunden"), text);
}

// Nothing is written when the list or the sheets cannot be read: the earlier files stay as they were.
// Before any export (next set) the results are only said to be unread.
void reportUnread(const QString& error, const QString& next = QString())
{
    const QString text = next.isEmpty()
        ? ZozozUrkundenExport::tr("Die Urkundendateien wurden <b>nicht geschrieben</b>: die Ergebnisliste konnte "
                                  "nicht gelesen werden.<br><br>%1")
              .arg(error.toHtmlEscaped())
        : ZozozUrkundenExport::tr("Die Ergebnisliste konnte nicht gelesen werden.<br><br>%1<br><br>%2")
              .arg(error.toHtmlEscaped(), next.toHtmlEscaped());
    LumoPrompt::instance().critical(QApplication::activeWindow(), ZozozUrkundenExport::tr("Urkunden"), text);
}

} // namespace

ZozozUrkundenExport::ZozozUrkundenExport(QWidget* parent, QObject* dbArg, ReglementDB* reglementArg)
    : LumoDialog(parent, dbArg, reglementArg, getIcon(84).pixmap(32, 32))
    , wettkampfId(0)
    , db(dbArg)
    , reglement(reglementArg)
{
    liste.setAutoDelete(true);
    setWindowTitle(tr("Tolka UrkundenExport - Qt"));
    // The categories and the settings of the dialog in one state of the file: a file another program
    // holds is waited for once, the window it is opened from taking no clicks meanwhile, and the
    // reads after that wait give up at once.
    auto* office = qobject_cast<VararazavIzidaDB*>(db);
    const std::unique_ptr<LumoReadSnapshot> reads = LumoLockWait(office, parent).beginRead();
    std::unique_ptr<LumoDB::BriefWaits> noMoreWaits(office && !reads->ok() ? new LumoDB::BriefWaits(office) : nullptr);
    const QString unread = noMoreWaits ? office->lastError : QString();
    wettkampfId = getCurrentWettkampf();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new TolkaTitle(tr("Urkunden Export"), this));
    layout->addSpacing(10);

    disziSelector = new PresentDisziSelector(this, qobject_cast<VararazavIzidaDB*>(db), reglement, wettkampfId, true);
    layout->addWidget(disziSelector);

    auto* exportBox = new QGroupBox(ApplicationWindow::menuText(16), this);
    auto* exportRow = new QHBoxLayout(exportBox);
    directory = new DirectoryInput(exportBox, urkundenPath(), pathKey);
    directory->setMinimumWidth(400);
    exportRow->addWidget(directory);
    exportBtn = new QPushButton(getIcon(47), ApplicationWindow::menuText(16), exportBox);
    exportBtn->setToolTip(tr("Erstellt eine Textdatei im ausgewählten Verzeichnis"));
    connect(exportBtn, &QPushButton::clicked, this, &ZozozUrkundenExport::initExport);
    exportRow->addWidget(exportBtn);
    layout->addWidget(exportBox);

    force2er = new QCheckBox(tr("Sonderbehandlung 2er Geschwister"), this);
    force2er->setToolTip(tr("Mit dieser Option werden 2ER Geschwister wie folgt exportiert:\nSportler1='Vorname' "
                            "Sportler2='Vorname Nachname' "));
    force2er->setChecked(LumoProps::instance()->getBool(force2erKey, true));
    alleStarter = new QCheckBox(tr("alle Starter (auch Attest/Fehlt)"), this);
    alleStarter->setToolTip(tr("Mit dieser Option werden ALLE Starter exportiert,\nauch wenn sie (noch) nicht gewertet "
                               "sind.\nDiese Option ist sinnvoll, um die Urkundenvorlage zu testen."));
    container = new QWidget(this);
    disziplinart = new QCheckBox(tr("Disziplinart zusammen"), container);
    disziplinart->setToolTip(tr("Mit dieser Option werden die Starter aller Alterklasse und Geschlecht einer "
                                "Disziplinart\nin eine Datei geschrieben. (hilfreich bei wenig Startern pro "
                                "Altersklasse)"));
    factorPlaces = new QCheckBox(tr("Platzierung mit Faktoren"), container);
    factorPlaces->setToolTip(tr("Mit dieser Option wird die Platzierung über alle Starter mit Hilfe der "
                                "Faktoren\nermittelt. (z.B. Weinpreis)"));
    factorPoints = new QCheckBox(tr("Punkte mit Faktoren"), container);
    factorPoints->setToolTip(tr("Mit dieser Option werden sie ausgefahrenen Punkte mit Faktoren\nermittelt. (z.B. "
                                "Weinpreis)"));
    auto* inner = new QGridLayout(container);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(disziplinart, 0, 1);
    inner->addWidget(factorPlaces, 1, 1);
    inner->addWidget(factorPoints, 2, 1);

    layout->addSpacing(10);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(10);
    grid->addWidget(new QLabel(QStringLiteral("<b>") + tr("Optionen:") + QStringLiteral("</b>"), this), 0, 0);
    grid->addWidget(force2er, 0, 1);
    grid->addWidget(alleStarter, 1, 1);
    grid->addWidget(container, 2, 1, 1, 2);
    grid->setColumnStretch(2, 10);
    layout->addLayout(grid);
    layout->addSpacing(10);
    layout->addStretch(10);
    addButtons(layout, HelpButton);

    connect(force2er, &QCheckBox::stateChanged, this, &ZozozUrkundenExport::slot2er);
    connect(factorPlaces, &QCheckBox::stateChanged, this, &ZozozUrkundenExport::slotFactors);
    connect(disziSelector, &LumoDBSelector::entrySelected, this, &ZozozUrkundenExport::slotDisziChanged);
    slotDisziChanged();
    reads->finish();
    noMoreWaits.reset();
    // An empty list of categories is no competition without results: the export reads them again.
    if (!unread.isEmpty())
        reportUnread(unread, tr("Die Disziplinen werden beim Export erneut gelesen."));
}

ZozozUrkundenExport::~ZozozUrkundenExport() = default;

void ZozozUrkundenExport::slot2er(int state)
{
    LumoProps::instance()->setInt(force2erKey, state != 0 ? 1 : 0);
}

void ZozozUrkundenExport::slotFactors(int state)
{
    if (state != 0) {
        disziplinart->setChecked(true);
        disziplinart->setEnabled(false);
        alleStarter->setChecked(false);
        alleStarter->setEnabled(false);
        factorPoints->setEnabled(true);
    } else {
        disziplinart->setEnabled(true);
        alleStarter->setEnabled(true);
        factorPoints->setChecked(false);
        factorPoints->setEnabled(false);
    }
}

void ZozozUrkundenExport::slotDisziChanged()
{
    if (disziSelector->currentID() == -1) {
        container->setEnabled(true);
    } else {
        factorPlaces->setChecked(false);
        disziplinart->setChecked(false);
        container->setEnabled(false);
    }
    slotFactors(factorPlaces->checkState());
}

void ZozozUrkundenExport::initExport()
{
    auto* office = qobject_cast<VararazavIzidaDB*>(db);
    // One state of the file for the competition, the lists and the sheets: each statement alone
    // takes and drops the file's lock. A file another program holds is waited for once, with the
    // dialog taking no clicks meanwhile. A box ends it.
    LumoLockWait wait(office, this);
    const std::unique_ptr<LumoReadSnapshot> reads = wait.beginRead();
    if (wait.gone())
        return;
    // What could not be read when the dialog opened is read now, in the same state: the current
    // competition and its categories.
    const bool again = reads->ok() && !disziSelector->entriesRead();
    if (again)
        wettkampfId = getCurrentWettkampf();
    WettkampfEintrag_t competition;
    if (!office || (reads->ok() && !office->getWettkampfByID(&competition, wettkampfId))) {
        showMessage(tr("Wettkampfdaten nicht gefunden"), QMessageBox::Critical);
        return;
    }
    bool read = reads->ok();
    if (again) {
        disziSelector->setWettkampf(wettkampfId);
        read = disziSelector->entriesRead();
    }
    if (!read) {
        liste.clear();
    } else if (factorPlaces->isChecked()) {
        read = office->getErgebnisListe(liste, wettkampfId, 0, QString());
    } else {
        read = disziSelector->getErgebnisListe(liste, QString());
    }
    if (!read) {
        // What was read of the list is no whole answer: every earlier file stays.
        const QString error = office->lastError;
        qWarning("ZozozUrkundenExport: the result list could not be read: %s", qUtf8Printable(error));
        reads->finish();
        reportUnread(error);
        return;
    }
    if (factorPlaces->isChecked()) {
        rankByFactor(liste);
        // Places over all categories, in ranked order, as the results with factors give them.
        const QVector<int> places = ::factorPlaces(liste);
        for (int i = 0; i < liste.count(); ++i) {
            StartErgebnisList_t* e = liste.at(i);
            e->Platz = places.at(i);
            if (factorPoints->isChecked())
                e->Ergebnis = e->Bestleistung;
        }
    }
    if (disziplinart->isChecked())
        exportProDisziplinart(liste, alleStarter->isChecked());
    else
        exportProDisziplin(db, reglement, liste, alleStarter->isChecked());
}

QString ZozozUrkundenExport::categoryPath(
    const QString& dir, ReglementDB* reglement, int combinedID, const QString& text)
{
    QString name = DateiDialog::checkFilename(text, false);
    int diszi = 0;
    int sex = 0;
    int ak = 0;
    if (reglement && splitCombinedID(combinedID, &diszi, &sex, &ak)) {
        const QString own = DateiDialog::checkFilename(reglement->getDisziAkText(diszi, sex, ak), false);
        const QString other = DateiDialog::checkFilename(reglement->getDisziAkText(diszi, 3 - sex, ak), false);
        if (own == other)
            name += sex == 1 ? QStringLiteral("_m") : QStringLiteral("_w");
    }
    return dir + QLatin1Char('/') + name + QStringLiteral(".txt");
}

void ZozozUrkundenExport::exportProDisziplin(
    QObject* db, ReglementDB* reglement, StartErgebnisList& liste, bool alleStarter)
{
    liste.sortByPlatz();
    auto* meldeDb = qobject_cast<MeldeListeDB*>(db);
    // One state of the file also when the execution face runs this alone after a stored result.
    LumoReadSnapshot reads(meldeDb);
    if (meldeDb && !reads.ok()) {
        qWarning("ZozozUrkundenExport: the sheets could not be read: %s", qUtf8Printable(meldeDb->lastError));
        reportUnread(meldeDb->lastError);
        return;
    }
    const QString dir = urkundenPath();
    CategoryTexts categories;
    std::unique_ptr<CertificateFile> open;
    int kept = 0;
    QStringList made;
    QStringList failed;
    const auto finish = [&] {
        if (open)
            (open->commit() ? made : failed) << open->path;
        open.reset();
    };
    for (StartErgebnisList_t* e : liste) {
        if (!isWritten(e, alleStarter))
            continue;
        if (e->combinedID != kept) {
            Starter_t starter;
            if (!meldeDb || !meldeDb->getStarterByID(starter, e->WbID))
                continue;
            finish();
            open.reset(
                new CertificateFile(categoryPath(dir, reglement, e->combinedID, categories.of(starter, reglement)), db,
                    reglement, categories));
            kept = e->combinedID;
        }
        // A file that did not open takes no lines: the category is named in the warning.
        if (open && open->isOpen())
            open->write(e, liste);
    }
    finish();

    QString text;
    if (made.size() == 1)
        text = tr("Urkundendatei <b>'%1'</b> erstellt.").arg(made.first().toHtmlEscaped());
    else if (made.size() > 1)
        text = tr("Die Urkundendateien wurden pro Disziplin im Verzeichnis: <b>'%1'</b> erstellt.")
                   .arg(QDir(dir).absolutePath().toHtmlEscaped());
    if (!failed.isEmpty())
        reportFailures(failed, text);
    else if (made.isEmpty())
        LumoPrompt::instance().inform(QApplication::activeWindow(), tr("Urkunden"),
            tr("Für die ausgewählte Disziplin stehen <b>noch keine Ergebnisse</b> zur Verfügung.<br><br>Es wurde keine "
               "Datei erzeugt!"));
    else
        LumoPrompt::instance().inform(QApplication::activeWindow(), tr("Urkunden"), text);
}

void ZozozUrkundenExport::exportProDisziplinart(StartErgebnisList& liste, bool alleStarter)
{
    const QString dir = urkundenPath();
    CategoryTexts categories;
    std::unique_ptr<CertificateFile> files[disziplinarten];
    QStringList made;
    QStringList failed;
    const auto finish = [&](std::unique_ptr<CertificateFile>& slot) {
        if (slot)
            (slot->commit() ? made : failed) << slot->path;
        slot.reset();
    };
    if (reglement) {
        for (const Disziplin_t* d : qAsConst(reglement->getDisziplinen())) {
            if (!d || d->art < 0 || d->art >= disziplinarten)
                continue;
            // A second discipline of one type takes the slot over; the first keeps its header.
            finish(files[d->art]);
            const QString name = DateiDialog::checkFilename(fromUtf8OrLatin1(d->name, sizeof d->name), false);
            files[d->art].reset(
                new CertificateFile(dir + QLatin1Char('/') + name + QStringLiteral(".txt"), db, reglement, categories));
        }
    }
    for (StartErgebnisList_t* e : liste) {
        if (!isWritten(e, alleStarter))
            continue;
        int diszi = 0;
        int sex = 0;
        int ak = 0;
        if (!splitCombinedID(e->combinedID, &diszi, &sex, &ak) || diszi >= disziplinarten)
            continue;
        // A type without a file (none in the rule book, or it did not open) is skipped.
        if (files[diszi] && files[diszi]->isOpen())
            files[diszi]->write(e, liste);
    }
    for (auto& slot : files)
        finish(slot);

    const QString text = tr("Die Urkundendateien wurden pro Disziplin im Verzeichnis: <b>'%1'</b> erstellt.")
                             .arg((dir + QLatin1Char('/')).toHtmlEscaped());
    if (!failed.isEmpty())
        reportFailures(failed, made.isEmpty() ? QString() : text);
    else
        LumoPrompt::instance().inform(QApplication::activeWindow(), tr("Urkunden"), text);
}

bool ZozozUrkundenExport::writeLine(
    QIODevice* out, StartErgebnisList_t* entry, QObject* db, ReglementDB* reglement, const StartErgebnisList* list)
{
    CategoryTexts categories;
    return writeEntry(out, entry, db, reglement, list, categories);
}

namespace {

bool writeEntry(QIODevice* out, StartErgebnisList_t* entry, QObject* db, ReglementDB* reglement,
    const StartErgebnisList* list, CategoryTexts& categories)
{
    if (!out)
        return false;
    QTextStream stream(out);
    if (!entry) {
        stream << "Name;Verein;Disziplin;Platz;Ausgefahren;Sportler1;Sportler2;Sportler3;Sportler4;Sportler5;"
                  "Sportler6\n";
        stream.flush();
        return stream.status() == QTextStream::Ok;
    }

    auto* meldeDb = qobject_cast<MeldeListeDB*>(db);
    Starter_t starter;
    if (!meldeDb || !meldeDb->getStarterByID(starter, entry->WbID))
        return true;
    Wertungsbogen sheet(meldeDb, &starter, reglement);
    QPtrList<SportlerInfo*> riders;
    riders.setAutoDelete(true);
    if (!sheet.getSportlerList(riders, false, false))
        return true;

    // The result as the list shows and ranks it, also below 0; Attest, Fehlt and not scored as zero.
    const int points = isScored(entry->Ergebnis) ? entry->Ergebnis : 0;
    const QString prefix = field(fromUtf8OrLatin1(entry->WbName, sizeof entry->WbName)) + QLatin1Char(';')
        + field(list ? list->clubText(entry) : fromUtf8OrLatin1(entry->Verein, sizeof entry->Verein)) + QLatin1Char(';')
        + field(categories.of(starter, reglement)) + QLatin1Char(';') + placeText(entry) + QLatin1Char(';')
        + QString::fromLatin1(punkteToText(points));

    const int n = qMin(int(riders.size()), maxAthletes);
    QVector<int> order;
    if (n <= 2) {
        for (int i = 0; i < n; ++i)
            order << i;
    } else {
        // Partners by width, so that each certificate's two names fill its lines alike: the widest
        // with the narrowest, and so on.
        const QFontMetrics metrics(QApplication::font());
        QVector<int> width(n);
        for (int i = 0; i < n; ++i)
            width[i]
                = metrics.horizontalAdvance(riders.at(i)->vorname) + metrics.horizontalAdvance(riders.at(i)->nachname);
        QVector<bool> placed(n, false);
        while (order.size() < n) {
            int widest = -1;
            for (int i = 0; i < n; ++i)
                if (!placed[i] && (widest < 0 || width[i] > width[widest]))
                    widest = i;
            placed[widest] = true;
            order << widest;
            if (order.size() == n)
                break;
            int narrowest = -1;
            for (int i = 0; i < n; ++i)
                if (!placed[i] && (narrowest < 0 || width[i] <= width[narrowest]))
                    narrowest = i;
            placed[narrowest] = true;
            order << narrowest;
        }
    }
    const int groupSize = n == 1 ? 1 : 2;
    // Siblings: the first name alone in Sportler1 reads "Anna und Berta Bach" on the certificate.
    const bool siblings = n == 2 && riders.at(0)->nachname == riders.at(1)->nachname
        && LumoProps::instance()->getBool(force2erKey, true);
    const auto athlete = [&](int index, bool first) {
        const SportlerInfo* r = riders.at(index);
        return field(siblings && first ? r->vorname : r->vorname + QLatin1Char(' ') + r->nachname);
    };

    for (int g = 0; g < n / groupSize; ++g) {
        const int begin = g * groupSize;
        for (int r = 0; r < groupSize; ++r) {
            stream << prefix;
            for (int j = 0; j < groupSize; ++j)
                stream << ';' << athlete(order.at(begin + (j + r) % groupSize), j == 0);
            for (int k = 0; k < n; ++k)
                if (k < begin || k >= begin + groupSize)
                    stream << ';' << athlete(order.at(k), false);
            for (int k = n; k < maxAthletes; ++k)
                stream << ';';
            stream << '\n';
        }
    }
    stream.flush();
    return stream.status() == QTextStream::Ok;
}

} // namespace
