#include "durchfuehrungfenster.h"

#include "preparation/zozozdbadmin.h"
#include "preparation/zozozkampfrichteredit.h"
#include "preparation/zozoztrainingsdialog.h"
#include "preparation/zozoztrainingszeiten.h"
#include "preparation/zozozemail.h"
#include "preparation/zozozoptionen.h"
#include "preparation/zozozwettkampfedit.h"
#include "office_documents/zozozurkundenexport.h"
#include "web/zozozrekorde.h"
#include "zozozhandwertung.h"
#include "zozozsiegerehrung.h"

#include "certificateexport.h"
#include "notification.h"
#include "zozozergebnisseeinlesen.h"
#include "zozoznetengine.h"

#include "core/lumohelpers.h"
#include "core/lumolockwait.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/recordfield.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "documents/lumodocprinter.h"
#include "frame/geticon.h"
#include "frame/printerdialog.h"
#include "frame/widgetdialog.h"
#include "scoring/startergebnislist.h"
#include "scoring/wertungsblatt.h"
#include "web/recordcheck.h"

#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextDocument>
#include <QVBoxLayout>

#include <memory>

namespace {
DurchfuehrungFenster::PrintQuestion& printQuestion()
{
    static DurchfuehrungFenster::PrintQuestion question;
    return question;
}

DurchfuehrungFenster::PrinterFactory& printerFactory()
{
    static DurchfuehrungFenster::PrinterFactory factory;
    return factory;
}
} // namespace

DurchfuehrungFenster::DurchfuehrungFenster(
    QWidget* application, VararazavIzidaDB* db, ReglementDB* reglement, ZozozNetEngine* engine)
    : ZozozMainWindow(tr("Wettkampf Durchführung"), application, db, reglement)
    , m_engine(engine)
{
    qDebug("DurchfuehrungFenster::DurchfuehrungFenster m_netEngine=%p", static_cast<void*>(engine));

    auto* column = new QVBoxLayout(buttonColumn());
    column->setContentsMargins(0, 10, 0, 10);
    auto addButton = [&](const QString& text, void (DurchfuehrungFenster::*slot)(), int spacing = 0) {
        auto* button = new QPushButton(text, buttonColumn());
        column->addWidget(button);
        if (slot)
            connect(button, &QPushButton::clicked, this, slot);
        if (spacing)
            column->addSpacing(spacing);
        return button;
    };
    addButton(tr("Wettkampf eintragen"), &DurchfuehrungFenster::Wettkampf);
    addButton(tr("Optionen"), &DurchfuehrungFenster::Optionen);
    addButton(tr("Kampfrichter einteilen"), &DurchfuehrungFenster::Kampfrichter, 30);
    addButton(tr("letzte Änderungen"), &DurchfuehrungFenster::letzteAnderung);
    addButton(tr("Handwertung"), &DurchfuehrungFenster::Manuell);
    addButton(tr("Ergebnisse"), &DurchfuehrungFenster::Einlesen);
    addButton(tr("Training"), &DurchfuehrungFenster::Training);
    addButton(tr("Urkunden"), &DurchfuehrungFenster::Urkunden);
    addButton(tr("Siegerehrung"), &DurchfuehrungFenster::Siegerehrung);
    QPushButton* email = addButton(tr("email versenden"), &DurchfuehrungFenster::Email, 10);
    email->setIcon(getIcon(49));
    addButton(tr("Rekorde"), &DurchfuehrungFenster::Records, 10);

    m_autoPrintBox = new QCheckBox(tr("Autoprint"), buttonColumn());
    m_autoPrintBox->setTristate(false);
    column->addWidget(m_autoPrintBox);
    m_autoUrkundenBox = new QCheckBox(tr("auto Urkunden"), buttonColumn());
    m_autoUrkundenBox->setTristate(false);
    column->addWidget(m_autoUrkundenBox);
    column->addSpacing(30);
    connect(m_autoPrintBox, &QCheckBox::stateChanged, this, &DurchfuehrungFenster::autoPrint);
    connect(m_autoUrkundenBox, &QCheckBox::stateChanged, this, &DurchfuehrungFenster::autoUrkunden);
    if (!CertificateExport::factory())
        ZozozMainWindow::notYetAvailable(m_autoUrkundenBox);

    // With the setting on, the printer question comes while the face is being built.
    m_autoPrintBox->setChecked(getAutoPrint());

    if (m_engine)
        connect(m_engine, &ZozozNetEngine::wertungPresent, this, &DurchfuehrungFenster::wertungReceived,
            Qt::QueuedConnection);

    m_urkundenTimer.setSingleShot(true);
    connect(&m_urkundenTimer, &LumoTimer::timeout, this, &DurchfuehrungFenster::initUrkunden);
    m_urkundenTimer.start(500);

    m_training = new ZozozTrainingszeiten(this, db, m_engine);
    m_training->setSender([this](int area, const TrainingsData& data, const TolkaAddress* to) {
        if (m_engine)
            m_engine->sendTrainingsZeiten(area, data, to);
    });
}

DurchfuehrungFenster::~DurchfuehrungFenster()
{
    delete m_training;
}

void DurchfuehrungFenster::setPrintQuestion(const PrintQuestion& question)
{
    printQuestion() = question;
}

void DurchfuehrungFenster::setPrinterFactory(const PrinterFactory& factory)
{
    printerFactory() = factory;
}

// ---- dialogs -------------------------------------------------------------------------------------

void DurchfuehrungFenster::Wettkampf()
{
    showDialog(new ZozozWettkampfEdit(this, m_db, m_reglement, 1));
}

// The same assignment as in preparation: during the competition a commissaire may have to be replaced.
void DurchfuehrungFenster::Kampfrichter()
{
    showDialog(new ZozozKampfrichterEdit(this, m_db, m_reglement));
}

void DurchfuehrungFenster::Manuell()
{
    auto* dialog = new ZozozHandwertung(this, m_db, m_reglement);
    // The face reacts first (printing, record check), then the displays get the result.
    connect(dialog, &ZozozHandwertung::wertungPresent, this, &DurchfuehrungFenster::wertungReceived);
    connect(dialog, &ZozozHandwertung::wertungPresent, m_engine, &ZozozNetEngine::sendHandwertung);
    showDialog(dialog);
}

void DurchfuehrungFenster::letzteAnderung()
{
    auto* dialog = new ZozozDBAdmin(this, m_db, m_reglement, true);
    // The dialog stores the absence marks of all chosen sheets at once; the engine sends each
    // marked sheet to its floor.
    if (m_engine)
        connect(dialog, &ZozozDBAdmin::absenceStored, m_engine, &ZozozNetEngine::absenceStored);
    connect(dialog, &ZozozDBAdmin::engineSheetPassed, this,
        [this](const QString& text) { Notification::warning(tr("letzte Änderungen"), text, -1); });
    showDialog(dialog);
}

void DurchfuehrungFenster::Optionen()
{
    auto* dialog = new ZozozOptionen(this, m_db, m_reglement);
    // Only during the competition do the displays show the factors.
    if (m_engine)
        connect(dialog, &ZozozOptionen::factorsChanged, m_engine, &ZozozNetEngine::sendFactors);
    showDialog(dialog);
}

void DurchfuehrungFenster::Training()
{
    if (raiseOpenWindow(ZozozTrainingsDialog::staticMetaObject))
        return;
    addOpenWindow(new ZozozTrainingsDialog(this, m_db, m_training));
}

void DurchfuehrungFenster::Urkunden()
{
    showDialog(new ZozozUrkundenExport(this, m_db, m_reglement));
}

void DurchfuehrungFenster::Siegerehrung()
{
    showDialog(new ZozozSiegerehrung(this, m_db, m_reglement, m_engine));
}

void DurchfuehrungFenster::Email()
{
    showDialog(new ZozozEmail(this, m_db, m_reglement, false));
}

void DurchfuehrungFenster::Records()
{
    showDialog(new ZozozRekorde(this, m_db, m_reglement));
}

// ---- windows beside the work ---------------------------------------------------------------------

bool DurchfuehrungFenster::raiseOpenWindow(const QMetaObject& kind)
{
    for (QMdiSubWindow* sub : mdiArea()->subWindowList()) {
        if (sub->widget() && kind.cast(sub->widget())) {
            sub->showNormal();
            mdiArea()->setActiveSubWindow(sub);
            return true;
        }
    }
    return false;
}

QMdiSubWindow* DurchfuehrungFenster::addOpenWindow(QWidget* window)
{
    QMdiSubWindow* sub = mdiArea()->addSubWindow(window,
        Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint);
    connect(window, &QObject::destroyed, sub, &QWidget::close);
    sub->show();
    return sub;
}

void DurchfuehrungFenster::Einlesen()
{
    if (raiseOpenWindow(ZozozErgebnisseEinlesen::staticMetaObject))
        return;
    addOpenWindow(new ZozozErgebnisseEinlesen(this, m_db, m_reglement, m_engine));
}

// ---- automatic printing and certificates -----------------------------------------------------------

void DurchfuehrungFenster::askPrinterAndCopies(QWidget* parent, AutoPrintSetup& setup)
{
    QPrinter printer(QPrinter::ScreenResolution);
    if (!setup.printerName.isEmpty())
        printer.setPrinterName(setup.printerName);
    PrinterDialog dialog(&printer, parent);
    dialog.title = tr("configure AutoPrint");
    setup.accepted = dialog.exec() == QDialog::Accepted;
    setup.printerName = printer.printerName();
    setup.outputFileName = printer.outputFileName();
    if (!setup.accepted || !setup.outputFileName.isEmpty())
        return;

    auto* widget = new QWidget();
    auto* layout = new QVBoxLayout(widget);
    layout->addWidget(new QLabel(tr("Wie viele Kopien sollen gedruckt werden?"), widget));
    auto* form = new QFormLayout();
    layout->addLayout(form);
    auto* list = new QSpinBox(widget);
    list->setObjectName(QStringLiteral("listCopies"));
    list->setRange(0, 10);
    list->setValue(setup.listCopies);
    form->addRow(tr("Ergebnisliste:"), list);
    auto* sheet = new QSpinBox(widget);
    sheet->setObjectName(QStringLiteral("sheetCopies"));
    sheet->setRange(0, 10);
    sheet->setValue(setup.sheetCopies);
    form->addRow(tr("Wertungsblatt:"), sheet);
    auto* language = new QCheckBox(widget);
    language->setObjectName(QStringLiteral("languageByNation"));
    language->setChecked(setup.languageByNation);
    language->setToolTip(tr("Sprache für den Ausdruck wird anhand der Nation des Starters bestimmt"));
    form->addRow(tr("Sprache entsprechend Nation"), language);

    WidgetDialog copies(widget, parent);
    copies.setWindowTitle(tr("configure AutoPrint"));
    copies.exec();
    setup.listCopies = list->value();
    setup.sheetCopies = sheet->value();
    setup.languageByNation = language->isChecked();
}

void DurchfuehrungFenster::autoPrint(int state)
{
    setAutoPrint(state != 0);
    if (state == 0)
        return;
    AutoPrintSetup setup = m_print;
    if (printQuestion())
        printQuestion()(this, setup);
    else
        askPrinterAndCopies(this, setup);
    if (!setup.accepted) {
        switchAutoPrintOff();
        return;
    }
    if (!setup.outputFileName.isEmpty()) {
        switchAutoPrintOff();
        LumoPrompt::instance().inform(
            nullptr, tr("configure AutoPrint"), tr("Autoprint kann nicht in ein Datei erfolgen!"));
        return;
    }
    setup.listCopies = qBound(0, setup.listCopies, 10);
    setup.sheetCopies = qBound(0, setup.sheetCopies, 10);
    m_print = setup;
}

void DurchfuehrungFenster::switchAutoPrintOff()
{
    // Called from inside the box's own click, where a plain setChecked neither reports the change
    // nor lets the box know it was undone (the next click would then pass unnoticed): set the
    // state, and store the setting here.
    {
        const QSignalBlocker quiet(m_autoPrintBox);
        m_autoPrintBox->setCheckState(Qt::Unchecked);
    }
    setAutoPrint(false);
}

void DurchfuehrungFenster::initUrkunden()
{
    // Without the certificate export the switch stays off and disabled. While its setting is
    // being stored, the store's end says what the switch shows.
    if (!CertificateExport::factory() || m_storingAutoUrkunden)
        return;
    // Read without the windows standing still: a file another program holds is read again a little
    // later, and the switch never shows a setting that could not be read.
    LumoDB* settings = LumoProps::instance()->database();
    const LumoDB::BriefWaits brief(settings);
    const bool on = getAutoUrkunden();
    if (settings && settings->failedOnLock()) {
        m_urkundenTimer.start(500);
        return;
    }
    m_autoUrkundenBox->setChecked(on);
}

void DurchfuehrungFenster::autoUrkunden(int state)
{
    if (m_storingAutoUrkunden)
        return;
    // A file another program holds is waited for as a commit is, the face taking no clicks.
    m_storingAutoUrkunden = true;
    LumoDB* settings = LumoProps::instance()->database();
    LumoLockWait wait(settings, this);
    const bool stored = wait.run(LumoDB::Wait::Commit, [state] { return setAutoUrkunden(state != 0); });
    if (wait.gone())
        return;
    m_storingAutoUrkunden = false;
    if (!stored) {
        // A switch whose setting was not stored would say what is not so: it goes back, the reason
        // is told, and no export dialog follows on a file that cannot be written.
        const QString reason = !settings ? QString()
            : settings->failedOnLock()   ? LumoDB::lockedText()
                                         : settings->lastError;
        {
            const QSignalBlocker quiet(m_autoUrkundenBox);
            m_autoUrkundenBox->setCheckState(state != 0 ? Qt::Unchecked : Qt::Checked);
        }
        LumoPrompt::instance().warn(this, tr("auto Urkunden"),
            tr("Die Einstellung <b>auto Urkunden</b> wurde <b>nicht gespeichert</b>:<br><br>%1")
                .arg(reason.toHtmlEscaped()));
        // Going back is what the switch showed before the click, which may have come before the
        // file was read: it shows what the file holds, once the file can be read.
        initUrkunden();
        return;
    }
    if (state != 0)
        Urkunden();
}

QPrinter* DurchfuehrungFenster::makePrinter(int copies, bool landscape) const
{
    QPrinter* printer = nullptr;
    if (printerFactory()) {
        printer = printerFactory()(m_print.printerName);
    } else {
        printer = new QPrinter(QPrinter::ScreenResolution);
        printer->setPrinterName(m_print.printerName);
    }
    if (printer) {
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer->setCopyCount(copies);
    }
    return printer;
}

void DurchfuehrungFenster::printSheet(
    Starter_t& starter, const WertungList& results, Wettkampf_t* wettkampf, QStringList& failed)
{
    std::unique_ptr<QPrinter> printer(makePrinter(m_print.sheetCopies, true));
    // Outlives the sheet that reads the exercise texts from it.
    ReglementDB language;
    Wertungsblatt sheet(m_db, &starter, m_reglement, wettkampf);
    if (m_print.languageByNation) {
        QPtrList<SportlerInfo*> riders;
        riders.setAutoDelete(true);
        sheet.getSportlerList(riders);
        const QString code = riders.isEmpty() || !riders.first() ? QString() : nation2Language(riders.first()->nation);
        if (!code.isEmpty()) {
            const QString path = QDir::current().filePath(code + QStringLiteral("/Reglement.ldb"));
            if (QFile::exists(path) && language.open(path, true))
                sheet.setReglement(&language);
            else
                qDebug("DurchfuehrungFenster: no rule book %s, the sheet keeps the competition's", qPrintable(path));
        }
    }
    QPainter painter;
    // A printer that cannot be opened is never painted on: the sheet would ask for a printer of its own.
    if (!printer || !painter.begin(printer.get())) {
        failed << tr("Wertungsblatt Startnummer %1 (%2)")
                      .arg(starter.Startnummer)
                      .arg(fieldValue(starter.WbName).toHtmlEscaped());
        return;
    }
    sheet.setWertungen(results);
    int page = 0;
    sheet.print(&painter, &page);
    painter.end();
}

void DurchfuehrungFenster::printList(StartErgebnisList& list, Wettkampf_t* wettkampf, QStringList& failed)
{
    QString html;
    StartErgebnisList::toHtml(html, list, StartErgebnisList::ModeFinal, wettkampf, 7, 0, -1, nullptr, nullptr);
    QTextDocument document;
    document.setHtml(html);
    std::unique_ptr<QPrinter> printer(makePrinter(m_print.listCopies, false));
    LumoDocPrinter docPrinter;
    if (!printer || !docPrinter.print(printer.get(), &document)) {
        QString category;
        for (const StartErgebnisList_t* e : list)
            if (e && e->Startnummer == StartErgebnisList_t::Header) {
                category = StartErgebnisList::disziText(e);
                break;
            }
        failed << tr("Ergebnisliste %1").arg(category.toHtmlEscaped());
    }
}

void DurchfuehrungFenster::wertungReceived(int WbId)
{
    const int wettId = getCurrentWettkampf();
    WettkampfEintrag_t competition;
    Wettkampf_t* wettkampf = m_db->getWettkampfByID(&competition, wettId) ? &competition : nullptr;
    Starter_t starter = Starter_t();
    QStringList failed;
    // Why the sheet's results or the category's list could not be read, when that kept a print from
    // being made.
    QString resultsUnread;
    QString listUnread;
    bool sheetSkipped = false;
    bool listSkipped = false;
    if (!m_db->getStarterByID(starter, WbId)) {
        qWarning("DurchfuehrungFenster::wertungReceived: sheet %d not found, nothing printed", WbId);
    } else {
        // The sheet prints what the result list counts; results that cannot be read are no "not scored".
        WertungList results;
        const bool resultsRead = m_db->getCountedResults(results, WbId, wettId);
        resultsUnread = m_db->lastError;
        if (getAutoPrint() && m_print.sheetCopies > 0) {
            if (!resultsRead)
                sheetSkipped = true;
            else if (WertungListeDB::sheetResult(results) == SheetResult::Scored)
                printSheet(starter, results, wettkampf, failed);
        }

        // The list and the certificates follow once the whole category has a result; Attest and
        // Fehlt count as done. A list that cannot be read is neither printed nor written out empty.
        StartErgebnisList list;
        const bool read = m_db->getDisziErgebnisListe(list, wettId, starter.Diszi, starter.AK, starter.m_w, QString());
        // Before the settings are read: every read resets it.
        listUnread = m_db->lastError;
        listSkipped = !read && ((getAutoPrint() && m_print.listCopies > 0) || getAutoUrkunden());
        bool complete = read;
        for (const StartErgebnisList_t* e : list)
            if (e && e->Startnummer >= 1 && e->Ergebnis == PUNKTE_NICHT_GEWERTET)
                complete = false;
        if (complete) {
            list.sortByPlatz();
            list.setDisziTexts(m_reglement);
            if (getAutoPrint() && m_print.listCopies > 0)
                printList(list, wettkampf, failed);
            if (getAutoUrkunden()) {
                std::unique_ptr<CertificateExport> certificates(CertificateExport::create());
                if (certificates)
                    certificates->exportProDisziplin(m_db, m_reglement, list, false);
                else
                    qDebug("DurchfuehrungFenster::wertungReceived: no certificate export, no files written");
            }
        }
    }

    if (!failed.isEmpty()) {
        // The office must know which pages are missing; one box per result, not one per page.
        for (const QString& f : qAsConst(failed))
            qWarning("DurchfuehrungFenster: automatic print failed: %s", qPrintable(f));
        LumoPrompt::instance().warn(this, tr("Autoprint"),
            tr("Der automatische Ausdruck auf dem Drucker <b>%1</b> ist fehlgeschlagen:<br><br>%2<br><br>Bitte "
               "den Drucker prüfen und die fehlenden Seiten von Hand drucken.")
                .arg(m_print.printerName.toHtmlEscaped(), failed.join(QStringLiteral("<br>"))));
    }

    // One box for what a failed read kept from being made.
    QStringList unread;
    const QString number = QString::number(starter.Startnummer);
    const QString name = fieldValue(starter.WbName).toHtmlEscaped();
    if (sheetSkipped) {
        qWarning("DurchfuehrungFenster: the results of %d could not be read: %s", starter.Startnummer,
            qUtf8Printable(resultsUnread));
        unread << tr("Die Wertungen zum Wertungsblatt Startnummer %1 (%2) konnten nicht gelesen werden:<br>%3<br><br>"
                     "Das Wertungsblatt wurde <b>nicht</b> automatisch gedruckt.")
                      .arg(number, name, resultsUnread.toHtmlEscaped());
    }
    if (listSkipped) {
        qWarning("DurchfuehrungFenster: the result list of %d could not be read: %s", starter.Startnummer,
            qUtf8Printable(listUnread));
        unread << tr(
            "Die Ergebnisliste zum Wertungsblatt Startnummer %1 (%2) konnte nicht gelesen werden:<br>%3<br><br>"
            "Ergebnisliste und Urkunden wurden <b>nicht</b> automatisch erstellt.")
                      .arg(number, name, listUnread.toHtmlEscaped());
    }
    if (!unread.isEmpty())
        LumoPrompt::instance().warn(this, tr("Autoprint"), unread.join(QStringLiteral("<br><br>")));

    std::unique_ptr<RecordCheck> check(RecordCheck::create(this));
    if (!check) {
        qDebug("DurchfuehrungFenster::wertungReceived: no record check, sheet %d not checked", WbId);
        return;
    }
    if (m_engine)
        connect(check.get(), &RecordCheck::recordAchieved, m_engine, &ZozozNetEngine::sendRecord);
    check->checkRecord(WbId);
}
