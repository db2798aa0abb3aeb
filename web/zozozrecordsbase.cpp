/*
 * Keeps the settings of record sets and shows one set as a table. A setting is stored under a key
 * made of "Record", the set name and a suffix, so the member name decides which set the getters
 * and setters reach. Record values are stored as whole hundredths and dates as days since the
 * start of 2000. initUi() builds the view; after that, values change through the spin boxes and
 * input(), or through a web update that runs from updateFromHttp() over response() and readLines()
 * to setCellValue(). Both ways store the value and stamp the set as updated.
 */
#include "zozozrecordsbase.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/vararazavizidadb.h"
#include "frame/geticon.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSslConfiguration>
#include <QTextBrowser>

namespace {

const char* const listKey = "Record_List";
// 1000 hundredths are 10.00 points, the value read for a category that was never stored.
const int defaultHundredths = 1000;

// Tells which categories can hold a record; recordValue() gives 0.0 for the others.
bool hasRecordSlots(int discipline, int ageClass, int sex)
{
    if (ageClass < 5 || ageClass > 7)
        return false;
    return !(sex == 2 && (discipline == 6 || discipline == 7));
}

bool isWebScheme(const QString& scheme)
{
    const QString s = scheme.toLower();
    return s == QLatin1String("http") || s == QLatin1String("https");
}

// What a local file may be to be handed to the desktop: a document, never a program or launcher.
bool isDocumentType(const QString& path)
{
    // One format can be registered under several names, RTF for instance as application/rtf or
    // text/rtf, so the aliases are compared as well as the main name.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QStringList names = type.aliases();
    names.prepend(type.name());
    for (const QString& n : names) {
        if (n == QLatin1String("application/pdf") || n == QLatin1String("text/html")
            || n == QLatin1String("application/xhtml+xml") || n == QLatin1String("application/rtf")
            || n == QLatin1String("text/rtf") || n == QLatin1String("application/msword")
            || n.startsWith(QLatin1String("application/vnd.oasis.opendocument."))
            || n.startsWith(QLatin1String("application/vnd.openxmlformats-officedocument."))
            || n.startsWith(QLatin1String("application/vnd.ms-")))
            return true;
    }
    return false;
}

// The key is also the name of the setting under "Rekorde/" that can replace the address.
struct SiteDefault
{
    const char* key;
    const char* address;
};

// The outside addresses; each can be changed in the user's settings.
const SiteDefault siteDefaults[] = {
    { "Homepage", "https://www.parvolind.de" },
    { "Service", "https://records.parvolind.de" },
    { "Ergebnisse", "https://results.parvolind.de" },
    { "SUI", "https://www.swiss-cycling.ch/kunstrad/rekorde" },
    { "AUT", "https://www.radsportverband.at/kunstradsport/rekorde" },
    { "AUT_Update", "https://www.radsportverband.at/kunstradsport/rekorde.txt" },
    { "ASIA", "http://www.cyclingcahk.org/asian-records" },
};

} // namespace

// A database object of another class becomes null in the cast.
ZozozRecordsBase::ZozozRecordsBase(const QString& name, QWidget* parent, QObject* database, ReglementDB* reglement)
    : ZozozOptionenDisziTable(parent, qobject_cast<VararazavIzidaDB*>(database), reglement)
    , name(name)
{ }

ZozozRecordsBase::~ZozozRecordsBase()
{
    // Created in initUi() without a parent, so no other object deletes it.
    delete manager;
}

// Returns a reference to one shared function, so a caller can replace how dialogs are run. Without
// a replacement the dialog runs modally through exec().
std::function<int(QDialog*)>& ZozozRecordsBase::dialogRunner()
{
    static std::function<int(QDialog*)> runner = [](QDialog* dialog) { return dialog->exec(); };
    return runner;
}

int ZozozRecordsBase::runDialog(QDialog* dialog)
{
    return dialogRunner()(dialog);
}

QString ZozozRecordsBase::siteAddress(const char* key)
{
    QString fallback;
    for (const SiteDefault& d : siteDefaults) {
        if (qstrcmp(d.key, key) == 0)
            fallback = QLatin1String(d.address);
    }
    // A value in the user's settings wins over the built-in one, even an empty value. A key that
    // is in neither place gives an empty string.
    return QSettings().value(QStringLiteral("Rekorde/%1").arg(QLatin1String(key)), fallback).toString().trimmed();
}

void ZozozRecordsBase::tellBuiltinUnstored(QWidget* parent, const QString& error)
{
    LumoPrompt::instance().warn(parent, tr("Rekorde"),
        tr("Die eingebauten Rekorde konnten <b>nicht gespeichert</b> werden!<br><br>%1").arg(error.toHtmlEscaped()));
}

// Counts UTF-8 bytes and not characters, so an umlaut takes two.
bool ZozozRecordsBase::isValidName(const QString& name)
{
    return !name.isEmpty() && name.toUtf8().size() <= MaxNameBytes;
}

// For the set "GER" and the suffix "_title" the key is "RecordGER_title". An unusable name gives
// an empty key, which getters answer with their default and setters with false.
QByteArray ZozozRecordsBase::key(const char* suffix) const
{
    if (!isValidName(name))
        return QByteArray();
    return QByteArrayLiteral("Record") + name.toUtf8() + suffix;
}

QString ZozozRecordsBase::text(const char* suffix) const
{
    // Held in a variable so that the pointer passed on stays valid during the call.
    const QByteArray k = key(suffix);
    return k.isEmpty() ? QString() : LumoProps::instance()->getString(k.constData(), "");
}

bool ZozozRecordsBase::setText(const char* suffix, const QString& value)
{
    const QByteArray k = key(suffix);
    return !k.isEmpty() && LumoProps::instance()->setString(k.constData(), value);
}

QString ZozozRecordsBase::title() const
{
    return text("_title");
}

bool ZozozRecordsBase::setTitle(const QString& value)
{
    return setText("_title", value);
}

// A set without a stored type, or without a usable name, counts as Other.
int ZozozRecordsBase::recordType() const
{
    const QByteArray k = key("_type");
    return k.isEmpty() ? int(Other) : LumoProps::instance()->getInt(k.constData(), Other);
}

bool ZozozRecordsBase::setRecordType(int type)
{
    const QByteArray k = key("_type");
    return !k.isEmpty() && LumoProps::instance()->setInt(k.constData(), type);
}

QString ZozozRecordsBase::iconFile() const
{
    return text("_icon");
}

bool ZozozRecordsBase::setIconFile(const QString& value)
{
    return setText("_icon", value);
}

// Empty means that the set has no approval sheet: initUi() then shows no button for it, and a
// record check does not offer one.
QString ZozozRecordsBase::approval() const
{
    return text("_approval");
}

bool ZozozRecordsBase::setApproval(const QString& value)
{
    return setText("_approval", value);
}

// HTML, inserted as it is into the view and into the question of a record check. Empty means that
// the set asks for nothing.
QString ZozozRecordsBase::condition() const
{
    return text("_condition");
}

bool ZozozRecordsBase::setCondition(const QString& value)
{
    return setText("_condition", value);
}

QString ZozozRecordsBase::homepage() const
{
    return text("_Homepage");
}

bool ZozozRecordsBase::setHomepage(const QString& value)
{
    return setText("_Homepage", value);
}

QString ZozozRecordsBase::updateUrl() const
{
    return text("_UpdateURL");
}

bool ZozozRecordsBase::setUpdateUrl(const QString& value)
{
    return setText("_UpdateURL", value);
}

QString ZozozRecordsBase::blacklist() const
{
    return text("_blacklist");
}

bool ZozozRecordsBase::setBlacklist(const QString& value)
{
    return setText("_blacklist", value);
}

// Nation codes separated by semicolons, as in "GER;FRA;". The editor of a national set stores its
// single nation here.
QString ZozozRecordsBase::whitelist() const
{
    return text("_whitelist");
}

bool ZozozRecordsBase::setWhitelist(const QString& value)
{
    return setText("_whitelist", value);
}

// The category forms a three-digit suffix: discipline 1, age class 7 and sex 2 give "_172". A
// stored 18050 is returned as 180.501, a category that can hold no record as 0.0.
double ZozozRecordsBase::recordValue(int discipline, int ageClass, int sex) const
{
    if (!hasRecordSlots(discipline, ageClass, sex))
        return 0.0;
    // A set without a usable name has nothing stored: every category reads the default.
    const QByteArray k = key(QByteArray::number(discipline * 100 + ageClass * 10 + sex).prepend('_').constData());
    const int stored
        = k.isEmpty() ? defaultHundredths : LumoProps::instance()->getInt(k.constData(), defaultHundredths);
    // The thousandth makes a later cut back to hundredths exact.
    return stored / 100.0 + 0.001;
}

// Takes points and stores hundredths under the key that recordValue() reads. False means that
// nothing was stored.
bool ZozozRecordsBase::setRecordValue(int discipline, int ageClass, int sex, double points)
{
    // Categories outside these age classes are skipped and reported as done, so a caller that
    // writes a whole table is not stopped by them.
    if (ageClass < 5 || ageClass > 7)
        return true;
    // Each part must be a single digit, or two categories would share a number: age class 5 with
    // sex 12 would give the same 62 as age class 6 with sex 2.
    if (discipline < 0 || discipline > 9 || sex < 0 || sex > 9)
        return false;
    const QByteArray k = key(QByteArray::number(discipline * 100 + ageClass * 10 + sex).prepend('_').constData());
    // The conversion to int cuts off decimals, and 0.3 makes up for products that fall just short:
    // 4.35 * 100 is slightly below 435 and would otherwise become 434. The thousandth added by
    // recordValue() still disappears.
    return !k.isEmpty() && LumoProps::instance()->setInt(k.constData(), int(points * 100 + 0.3));
}

// Day 0 of the date stamps: 2000-01-15 is stored as 14. Another origin would shift the stamps
// already stored.
QDate ZozozRecordsBase::recordDayOrigin()
{
    static const QDate origin = QDate::fromString(QStringLiteral("2000-01-01"), Qt::ISODate);
    return origin;
}

// New stamps and the tests of their age both take the day from here, so they agree on one clock.
QDate ZozozRecordsBase::today()
{
    return LumoClock::instance().currentDateTime().date();
}

// Writes the update stamp or the visit stamp, depending on updated. Without a date it takes today.
bool ZozozRecordsBase::setDateStamp(bool updated, const QDate* date)
{
    const QByteArray k = key(updated ? "_updated" : "_visited");
    const QDate d = date ? *date : today();
    return !k.isEmpty() && LumoProps::instance()->setInt(k.constData(), int(recordDayOrigin().daysTo(d)));
}

QDate ZozozRecordsBase::dateStamp(bool updated) const
{
    const QByteArray k = key(updated ? "_updated" : "_visited");
    // A set never stamped reads as day 0, 2000-01-01, and so counts as long out of date.
    return recordDayOrigin().addDays(k.isEmpty() ? 0 : LumoProps::instance()->getInt(k.constData(), 0));
}

bool ZozozRecordsBase::isOutdated() const
{
    const QDate now = today();
    // Both stamps must be more than 14 days old. A set visited 14 days ago is still current, on
    // day 15 it is not, and a recent update alone is enough to keep it so.
    return dateStamp(false).daysTo(now) > 14 && dateStamp(true).daysTo(now) > 14;
}

// World, BestEver and BestOfYear are the types not open to configuration.
bool ZozozRecordsBase::isConfigurable() const
{
    const int t = recordType();
    return t != World && t != BestEver && t != BestOfYear;
}

// Keeps the stored order and drops repeated and empty names, so "A;;B;A" gives A and B. A name too
// long to form a key is left out with a warning, since its settings could not be reached.
QStringList ZozozRecordsBase::recordList()
{
    const QStringList parts = LumoProps::instance()->getString(listKey, "").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList names;
    for (const QString& n : parts) {
        if (!isValidName(n)) {
            qWarning("Record_List: set name of %d bytes left out", n.toUtf8().size());
            continue;
        }
        if (!names.contains(n))
            names.append(n);
    }
    return names;
}

bool ZozozRecordsBase::addToRecordList(const QString& name)
{
    QStringList names = recordList();
    // A name already listed is a success without a write, so saving an existing set again changes
    // nothing here.
    if (!isValidName(name) || names.contains(name))
        return isValidName(name);
    names.append(name);
    return LumoProps::instance()->setString(listKey, names.join(QLatin1Char(';')));
}

// Takes the name off the list and leaves the settings of the set stored; a set added later under
// the same name would find them again.
bool ZozozRecordsBase::removeFromRecordList(const QString& name)
{
    QStringList names = recordList();
    names.removeAll(name);
    return LumoProps::instance()->setString(listKey, names.join(QLatin1Char(';')));
}

// Makes a spin box for a category the set keeps. One switched off is stored as 0, reads 0.001 and
// gets no cell, while one never stored reads 10.001 and gets one.
QWidget* ZozozRecordsBase::createInput(int discipline, int ageClass, int sex)
{
    const double v = recordValue(discipline, ageClass, sex);
    if (!(v > 1.0))
        return nullptr;
    auto* spin = new QDoubleSpinBox(this);
    spin->setProperty("combinedID", makeCombinedID(discipline, sex, ageClass));
    spin->setDecimals(2);
    spin->setAlignment(Qt::AlignRight);
    // The range has to be set before the value: a new spin box ends at 99.99 and would cut 180.50
    // down to that.
    spin->setRange(defaultValue(discipline, ageClass, sex), 300.0);
    spin->setSingleStep(0.01);
    spin->setValue(v);
    // Connected only now, so that building the cell stores nothing.
    connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &ZozozRecordsBase::input);
    return spin;
}

QIcon ZozozRecordsBase::icon()
{
    const QString file = iconFile();
    if (file.isEmpty())
        return QIcon();
    // A path that leads to no readable image gives an empty icon, the same as no path at all.
    const QPixmap pixmap(file);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

// The lower end of the spin box range, the same for each category.
double ZozozRecordsBase::defaultValue(int, int, int)
{
    return 10.0;
}

void ZozozRecordsBase::input(double value)
{
    // The spin box that emitted the signal tells through its property which category changed.
    // Called directly, without a sender, the slot does nothing.
    QObject* cell = sender();
    if (!cell)
        return;
    int discipline = 0, sex = 0, ageClass = 0;
    splitCombinedID(cell->property("combinedID").toInt(), &discipline, &sex, &ageClass);
    setRecordValue(discipline, ageClass, sex, value);
    setDateStamp(true);
    showDateStamp(true);
    showDateStamp(false);
}

// Puts a value from the web update into the matching cell and stores it. Without such a cell the
// value is stored all the same.
void ZozozRecordsBase::setCellValue(int discipline, int ageClass, int sex, double points)
{
    const int id = makeCombinedID(discipline, sex, ageClass);
    for (QWidget* w : qAsConst(inputs)) {
        if (w->property("combinedID").toInt() != id)
            continue;
        // A cell may be a label or a spin box, and each needs its own way of showing the value.
        if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(QString::fromLatin1(punkteToText(int(points * 100 + 0.03))));
        else if (auto* spin = qobject_cast<QDoubleSpinBox*>(w))
            spin->setValue(points);
        break;
    }
    // Setting the spin box has already run input(), which stores the value as limited by the box's
    // range. This write comes afterwards, so the value received is the one that stays.
    setRecordValue(discipline, ageClass, sex, points);
    setDateStamp(true);
    showDateStamp(true);
}

// Separate from the constructor, so that the object is complete and virtual calls reach a derived
// class. The set name must be in place, since the table, condition, buttons and dates are read
// through it.
void ZozozRecordsBase::initUi()
{
    splitBySex = true;
    buildTable(true);
    // Measured before the other widgets go in; the rows below are counted from the end of the
    // table.
    const int r = grid->rowCount();
    const int n = grid->columnCount();
    // First of the three columns that the buttons span. With fewer than three columns in the table
    // it stays at 0.
    const int right = qMax(0, n - 3);

    grid->setRowMinimumHeight(r, 20);
    const QString cond = condition();
    auto* condLabel = new QLabel(
        QStringLiteral("<b>") + tr("Bedingungen") + QStringLiteral(": ") + (cond.isEmpty() ? tr("keine") : QString()),
        this);
    grid->addWidget(condLabel, r + 1, 0, Qt::AlignLeft);

    conditionView = new QTextBrowser(this);
    conditionView->setReadOnly(true);
    // Links in a condition from another database may name anything: only web pages are opened.
    conditionView->setOpenLinks(false);
    conditionView->setOpenExternalLinks(false);
    connect(conditionView, &QTextBrowser::anchorClicked, this, &ZozozRecordsBase::openConditionLink);
    QPalette pal = conditionView->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    conditionView->setPalette(pal);
    conditionView->setFrameShape(QFrame::NoFrame);
    conditionView->setHtml(cond);
    // Without a condition the empty view is hidden, and the label above says that there is none.
    conditionView->setVisible(!cond.isEmpty());
    grid->addWidget(conditionView, r + 2, 0, 1, n);

    if (!approval().isEmpty()) {
        auto* button = new QPushButton(getIcon(50), tr("Antrag"), this);
        connect(button, &QPushButton::clicked, this, &ZozozRecordsBase::showApprovalSheet);
        grid->addWidget(button, r + 3, right, 1, 3, Qt::AlignRight);
    } else {
        grid->setRowMinimumHeight(r + 3, 20);
    }
    grid->setRowStretch(r + 4, 10);

    updatedLabel = new QLabel(this);
    grid->addWidget(updatedLabel, r + 5, 0, 1, qMax(1, right), Qt::AlignLeft);
    // An address already set takes precedence over the stored one.
    if (url.isEmpty())
        url = QUrl(updateUrl());
    // Without an address there is neither a button nor a network manager, which is why
    // updateFromHttp() and response() test these pointers.
    if (!url.isEmpty()) {
        updateButton = new QPushButton(getIcon(53), tr("Update"), this);
        connect(updateButton, &QPushButton::clicked, this, &ZozozRecordsBase::updateFromHttp);
        grid->addWidget(updateButton, r + 5, right, 1, 3, Qt::AlignRight);
        manager = new QNetworkAccessManager();
        connect(manager, &QNetworkAccessManager::finished, this, &ZozozRecordsBase::response);
    }

    visitedLabel = new QLabel(this);
    grid->addWidget(visitedLabel, r + 6, 0, 1, qMax(1, right), Qt::AlignLeft);
    auto* home = new QPushButton(getIcon(53), tr("Homepage"), this);
    connect(home, &QPushButton::clicked, this, &ZozozRecordsBase::showHomepage);
    grid->addWidget(home, r + 6, right, 1, 3, Qt::AlignRight);

    // Both labels must exist by now, because the text of the first depends on whether the second
    // is there.
    showDateStamp(true);
    showDateStamp(false);
}

// A date more than 14 days old is shown in red, the limit that isOutdated() uses. With both labels
// present the warning colour appears on the visit date alone. Before initUi() there is no label
// and nothing is shown.
void ZozozRecordsBase::showDateStamp(bool updated)
{
    const QDate d = dateStamp(updated);
    const QString t = QLocale::system().toString(d, QLocale::LongFormat);
    const QString prefix = d.daysTo(today()) > 14 ? QStringLiteral("<font color=\"red\"><b>") : QString();
    if (updated && updatedLabel) {
        updatedLabel->setText((visitedLabel ? QString() : prefix) + tr("aktualisiert") + QStringLiteral(": ") + t);
    } else if (visitedLabel) {
        visitedLabel->setText(prefix + tr("geprüft") + QStringLiteral(": ") + t);
    }
}

// Hands an address to the desktop and returns true if that worked; otherwise the user gets a
// message. An address without a scheme or with "file" must name an existing file of a document
// type, and anything else must be a web address with a host.
bool ZozozRecordsBase::openDocument(QWidget* parent, const QUrl& url)
{
    QString message;
    const QString scheme = url.scheme().toLower();
    const QString shown = url.toString().toHtmlEscaped();
    if (scheme.isEmpty() || scheme == QLatin1String("file")) {
        // Without a scheme the path is decoded by hand, since toLocalFile() gives a result for
        // file addresses alone.
        const QString path = scheme.isEmpty() ? url.path(QUrl::FullyDecoded) : url.toLocalFile();
        const QFileInfo info(path);
        // isFile() is false for folders as well, so they get the message about a file not found.
        if (path.isEmpty() || !info.isFile()) {
            message = tr("Die angegebene Datei <b>'%1'</b><br><br>kann nicht gefunden werden.").arg(shown);
        } else if (!isDocumentType(info.absoluteFilePath())
            || !QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))) {
            message = tr("Auf Ihrem Rechner ist kein geeignetes Programm zum öffnen des Dokuments registriert.<br>Sie "
                         "finden das Dokument unter: <br><br><b>'%1'</b></html>")
                          .arg(shown);
        }
    } else if (!isWebScheme(scheme) || url.host().isEmpty() || !QDesktopServices::openUrl(url)) {
        message = tr("Auf Ihrem Rechner ist kein geeignetes Programm zum öffnen des Dokuments registriert.<br>Sie "
                     "finden das Dokument unter: <br><br><b>'%1'</b></html>")
                      .arg(shown);
    }
    if (message.isEmpty())
        return true;
    qDebug("openDocument refused or failed: %s", qPrintable(url.toString()));
    LumoPrompt::instance().inform(parent, parent ? parent->windowTitle() : QString(), message);
    return false;
}

// Other links are written to the log without a message to the user.
void ZozozRecordsBase::openConditionLink(const QUrl& link)
{
    if (isWebScheme(link.scheme()) && !link.host().isEmpty())
        QDesktopServices::openUrl(link);
    else
        qDebug("condition link not opened: %s", qPrintable(link.toString()));
}

void ZozozRecordsBase::showHomepage()
{
    const QString page = homepage();
    if (page.isEmpty()) {
        LumoPrompt::instance().inform(this, windowTitle(), tr("Für diese Rekorde ist keine Homepage definiert"));
        return;
    }
    // The visit is stamped after the page was handed over, so a failed attempt does not make the
    // set look checked.
    if (openDocument(this, QUrl::fromUserInput(page))) {
        setDateStamp(false);
        showDateStamp(false);
    }
}

void ZozozRecordsBase::showApprovalSheet()
{
    // Text without a scheme counts as a local file, relative paths from the working directory.
    openDocument(this, QUrl::fromUserInput(approval(), QString(), QUrl::AssumeLocalFile));
}

// The update from the web.

int disciplineFromText(const QString& text)
{
    // The label must begin with the number of riders; "1er" further on in the text does not count.
    if (text.startsWith(QLatin1String("1er")))
        return 1;
    if (text.startsWith(QLatin1String("2er")))
        return 2;
    // With this word a "4er" or "6er" label gives 5 or 7, without it 4 or 6.
    const bool einrad = text.contains(QLatin1String("einrad"));
    if (text.startsWith(QLatin1String("4er")))
        return einrad ? 5 : 4;
    if (text.startsWith(QLatin1String("6er")))
        return einrad ? 7 : 6;
    // Zero stands for no discipline, and readLines() skips such a line.
    return 0;
}

int ageClassFromText(const QString& text)
{
    // "ner" finds "Männer" without depending on the umlaut. This test comes first, so a label that
    // names both groups counts as 7.
    if (text.contains(QLatin1String("Frauen"), Qt::CaseInsensitive) || text.contains(QLatin1String("ner"))
        || text.contains(QLatin1String("Elite"), Qt::CaseInsensitive))
        return 7;
    if (text.contains(QLatin1String("Junior"), Qt::CaseInsensitive) || text.contains(QLatin1String("U19")))
        return 6;
    // Whatever names neither group falls into age class 5.
    return 5;
}

int sexFromText(const QString& text)
{
    // Word parts without their first letter match in either spelling: "auen" finds "Frauen" and
    // "frauen", and "innen" finds "Juniorinnen".
    if (text.contains(QLatin1String("innen")) || text.contains(QLatin1String("auen"))
        || text.contains(QLatin1String("eibl")))
        return 2;
    return 1;
}

void ZozozRecordsBase::updateFromHttp()
{
    qDebug("record update: %s", qPrintable(url.toString()));
    if (!isWebScheme(url.scheme()) || url.host().isEmpty() || !manager) {
        // Addresses come from the database: nothing but a web request is made from them.
        LumoPrompt::instance().critical(this, tr("Update"),
            tr("Es ist ein <b>Verbindungsfehler zum update server</b> aufgetreten:") + QStringLiteral("<br><br><b>")
                + tr("Die Adresse '%1' ist keine http- oder https-Adresse.").arg(url.toString().toHtmlEscaped())
                + QStringLiteral("</b>"));
        return;
    }
    QNetworkRequest request(url);
    if (url.scheme().toLower() == QLatin1String("https")) {
        // Old federation servers speak TLS 1.0; the certificate is still verified as usual.
        QSslConfiguration ssl = request.sslConfiguration();
        ssl.setProtocol(QSsl::TlsV1_0OrLater);
        request.setSslConfiguration(ssl);
    }
    manager->get(request);
    // Blocks a second request while one is running; response() enables the button again.
    if (updateButton)
        updateButton->setEnabled(false);
}

// Receives each finished request, failed ones included. An error leaves the stored values as they
// are, and the button is released on every path.
void ZozozRecordsBase::response(QNetworkReply* reply)
{
    QString message;
    if (reply->error() != QNetworkReply::NoError) {
        message = reply->errorString().toHtmlEscaped();
    } else {
        QByteArray body = reply->readAll();
        const int nul = body.indexOf('\0');
        // Text behind a zero byte is not parsed.
        if (nul >= 0)
            body.truncate(nul);
        const int n = processResponse(QString::fromUtf8(body));
        // Fewer values than table cells is reported as incomplete, but the values already read
        // stay stored.
        if (n < inputs.size())
            message = tr("Die empfangenen Daten sind u.U. fehlerhaft oder unvollständig, es konnte nicht vollständig "
                         "aktualisiert werden.");
        else
            setDateStamp(true);
    }
    // Deleted later and not at once, because the reply is still in use while its signal is being
    // handled.
    reply->deleteLater();
    if (!message.isEmpty())
        LumoPrompt::instance().critical(this, tr("Update"),
            tr("Es ist ein <b>Verbindungsfehler zum update server</b> aufgetreten:") + QStringLiteral("<br><br><b>")
                + message + QStringLiteral("</b>"));
    showDateStamp(true);
    if (updateButton)
        updateButton->setEnabled(true);
}

// Reads lines of fields separated by "|", the first being the category label. "1er Frauen|180,50"
// leads to discipline 1, age class 7 and sex 2. minFields must be greater than valueField, or the
// access to the value would run past the end. Returns the number of lines stored.
int ZozozRecordsBase::readLines(const QString& text, int minFields, int valueField)
{
    // A value must be a number below 1000: an empty or garbled field would otherwise wipe a record.
    static const QRegularExpression number(QStringLiteral("^\\d{1,3}([.,]\\d*)?$"));
    int count = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('|'));
        if (fields.size() < minFields)
            continue;
        const int d = disciplineFromText(fields.at(0));
        if (d == 0)
            continue;
        // Trimming also removes the carriage return left by Windows line ends when the value is
        // the last field.
        const QString value = fields.at(valueField).trimmed();
        // "180,5", "180." and "7" pass, while "1805", "-3" and an empty field do not.
        if (!number.match(value).hasMatch()) {
            qDebug("record update: line skipped, no value: %s", qPrintable(line.left(80)));
            continue;
        }
        const int hundredths = punkteFromQString(value);
        setCellValue(d, ageClassFromText(fields.at(0)), sexFromText(fields.at(0)), hundredths / 100.0);
        // Counts lines and not categories; when two lines name the same category, the later value
        // stays.
        ++count;
    }
    return count;
}

// Expects the value in the second field. response() compares the returned count with the number of
// cells, so another way of reading has to return the same kind of count.
int ZozozRecordsBase::processResponse(QString text)
{
    const int count = readLines(text, 2, 1);
    qDebug("processResponse %d %d", count, inputs.size());
    return count;
}
