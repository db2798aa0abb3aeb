/*
 * Builds the main window that the programs share: menus, language, touch input, choice and repair
 * of the database, Unix signals and closing. Numeric ids tie the menus together: menuText turns an
 * id into a text, the id is kept as the action's data, and languageChanged uses it to translate
 * existing entries. The language is taken from the database's settings, then the user's, then a
 * dialog. A signal travels through a socket pair into the event loop, where open boxes are
 * cancelled before the window closes. All questions go through LumoPrompt, whose ending state
 * decides whether they are still asked.
 */
#include "applicationwindow.h"

#include "basetext.h"
#include "databasefileprobe.h"
#include "dateidialog.h"
#include "geticon.h"
#include "helpviewer.h"
#include "languagefolder.h"
#include "languagelocale.h"
#include "lumoaction.h"
#include "lumodialog.h"
#include "tooltipeater.h"
#include "vkimevent.h"

#include "core/addressdb.h"
#include "core/debuglog.h"
#include "core/lumoclock.h"
#include "core/lumodb.h"
#include "core/lumohelpers.h"
#include "core/lumolockwait.h"
#include "core/lumoprops.h"
#include "core/lumotimer.h"
#include "scoring/wertungsbogen.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSocketNotifier>
#include <QStyle>
#include <QStyleFactory>
#include <QTouchDevice>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatforminputcontextfactory_p.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <unistd.h>

#include "core/lumoprompt.h"

namespace {

// Together with the application name this decides where QSettings keeps the per-user values; after
// a change the values stored so far are no longer found.
const char* const orgName = "Ruvo_Tolka";
const char* const orgDomain = "ruvo-tolka.example";
// The per-user setting with the address of the tutorials web page; empty until the user sets one.
const char* const tutorialsKey = "TutorialsURL";

// Links a menu id to its source text. The text stays untranslated in the table and is translated
// at each lookup, so the table can be constant while the language changes.
struct MenuText_t
{
    int id;
    const char* text;
};

// Entries translated in the context "ApplicationWindow"; the others are built in menuText.
const MenuText_t menuTexts[] = {
    { 0, QT_TRANSLATE_NOOP("ApplicationWindow", "Datei") },
    { 1, QT_TRANSLATE_NOOP("ApplicationWindow", "Neu") },
    { 10, QT_TRANSLATE_NOOP("ApplicationWindow", "Import...") },
    { 11, QT_TRANSLATE_NOOP("ApplicationWindow", "Verbinden...") },
    { 14, QT_TRANSLATE_NOOP("ApplicationWindow", "Vergleichen...") },
    { 15, QT_TRANSLATE_NOOP("ApplicationWindow", "Schützen...") },
    { 16, QT_TRANSLATE_NOOP("ApplicationWindow", "Export...") },
    { 99, QT_TRANSLATE_NOOP("ApplicationWindow", "Quit") },
    { 100, QT_TRANSLATE_NOOP("ApplicationWindow", "Einstellungen") },
    { 101, QT_TRANSLATE_NOOP("ApplicationWindow", "Schrift") },
    { 103, QT_TRANSLATE_NOOP("ApplicationWindow", "Style") },
    { 104, QT_TRANSLATE_NOOP("ApplicationWindow", "Vordergrund") },
    { 105, QT_TRANSLATE_NOOP("ApplicationWindow", "Hintergrund") },
    { 120, QT_TRANSLATE_NOOP("ApplicationWindow", "Tastenbelegung") },
    { 130, QT_TRANSLATE_NOOP("ApplicationWindow", "Fullscreen") },
    { 140, QT_TRANSLATE_NOOP("ApplicationWindow", "Namen Format") },
    { 145, QT_TRANSLATE_NOOP("ApplicationWindow", "Dezimal Trennzeichen") },
    { 146, QT_TRANSLATE_NOOP("ApplicationWindow", ",  (Komma)") },
    { 147, QT_TRANSLATE_NOOP("ApplicationWindow", ".  (Punkt)") },
    { 150, QT_TRANSLATE_NOOP("ApplicationWindow", "Startgemeinschaften ...") },
    { 151, QT_TRANSLATE_NOOP("ApplicationWindow", "Mannschaften U13/U11") },
    { 155, QT_TRANSLATE_NOOP("ApplicationWindow", "Layout") },
    { 171, QT_TRANSLATE_NOOP("ApplicationWindow", "Jury") },
    { 172, QT_TRANSLATE_NOOP("ApplicationWindow", "aktuelle Übung") },
    { 181, QT_TRANSLATE_NOOP("ApplicationWindow", "Netzwerkwarnungen") },
    { 182, QT_TRANSLATE_NOOP("ApplicationWindow", "Aktualisierung") },
    { 206, QT_TRANSLATE_NOOP("ApplicationWindow", "Aktualisierung") },
    { 183, QT_TRANSLATE_NOOP("ApplicationWindow", "Stammverein") },
    { 197, QT_TRANSLATE_NOOP("ApplicationWindow", "Internetzugriff") },
    { 198, QT_TRANSLATE_NOOP("ApplicationWindow", "Netzwerk Bugfix") },
    { 199, QT_TRANSLATE_NOOP("ApplicationWindow", "Windows Bugfix") },
    { 200, QT_TRANSLATE_NOOP("ApplicationWindow", "Werkzeuge") },
    { 202, QT_TRANSLATE_NOOP("ApplicationWindow", "Formulare") },
    { 203, QT_TRANSLATE_NOOP("ApplicationWindow", "alle WB prüfen") },
    { 204, QT_TRANSLATE_NOOP("ApplicationWindow", "Teams melden") },
    { 205, QT_TRANSLATE_NOOP("ApplicationWindow", "Netzwerk rücksetzen") },
    { 207, QT_TRANSLATE_NOOP("ApplicationWindow", "InternetAdapter") },
    { 300, QT_TRANSLATE_NOOP("ApplicationWindow", "Application") },
    { 303, QT_TRANSLATE_NOOP("ApplicationWindow", "Korrigieren") },
    { 304, QT_TRANSLATE_NOOP("ApplicationWindow", "WB Senden") },
    { 305, QT_TRANSLATE_NOOP("ApplicationWindow", "Sync Dialog") },
    { 910, QT_TRANSLATE_NOOP("ApplicationWindow", "über Ruvo") },
    { 912, QT_TRANSLATE_NOOP("ApplicationWindow", "über Tolka") },
    { 980, QT_TRANSLATE_NOOP("ApplicationWindow", "Tutorials") },
    { 991, QT_TRANSLATE_NOOP("ApplicationWindow", "Tooltipps") },
    { 1000,
        QT_TRANSLATE_NOOP("ApplicationWindow",
            "Wenn Sie die <b>online-Hilfe</b> oder die <b>Reglementtexte</b> geöffnet haben, kann es etwas dauern, "
            "bis die Dokumente gelesen werden.<br><br>Bei einigen wenigen Programmen z.B. <b>Ruvo und "
            "TolkaTraining</b> müssen Sie das <b>Programm neu starten</b> damit auch das <b>Hauptfenster die neue "
            "Einstellung übernimmt</b>!") },
};

// Texts Qt's own translation file supplies.
const char* const qtHelpText = QT_TRANSLATE_NOOP("QMessageBox", "Help");
const char* const qtAboutQtText = QT_TRANSLATE_NOOP("QMessageBox", "About Qt");
const char* const languageText = QT_TRANSLATE_NOOP("ApplicationWindow", "Sprache");

// Works on a copy and removes every colon, not just one at the end, so that a form label such as
// "Name:" can serve as a menu text.
QString withoutColon(const QString& text)
{
    QString t = text;
    return t.remove(QLatin1Char(':'));
}

} // namespace

// Returns the text of a menu id in the language installed at the moment of the call. Ids whose
// wording other tables already hold are handled in the switch, the rest are looked up in
// menuTexts. A new menu entry needs its id in one of the two, or languageChanged will label it
// "unknown id".
QString ApplicationWindow::menuText(int id)
{
    switch (id) {
    case 2:
        return withoutColon(Wertungsbogen::caption(11));
    case 3:
    case 302:
        return AddressDB::labelText(14);
    case 4:
        return Wertungsbogen::caption(0);
    case 12:
        return baseText(1) + QStringLiteral("...");
    case 13:
        return baseText(0) + QStringLiteral("...");
    case 90:
        return baseText(13) + QStringLiteral("...");
    case 110:
        return QCoreApplication::translate("ApplicationWindow", languageText) + QStringLiteral("...");
    case 141:
        return withoutColon(AddressDB::labelText(10)) + QLatin1Char(' ') + withoutColon(AddressDB::labelText(9));
    case 142:
        return withoutColon(AddressDB::labelText(9)) + QStringLiteral(", ") + withoutColon(AddressDB::labelText(10));
    case 156:
        // The caption may hold line breaks for its place on the form; a menu entry needs it on one
        // line.
        return Wertungsbogen::caption(18).remove(QLatin1Char('\n'));
    case 157:
        return Wertungsbogen::caption(42);
    case 160:
        return baseText(14) + QStringLiteral("...");
    case 170:
        // A colon in the caption is turned into three dots, so "X:" becomes "X...".
        return Wertungsbogen::caption(12).replace(QLatin1Char(':'), QStringLiteral("..."));
    case 201:
        return baseText(16);
    case 301:
        return Wertungsbogen::caption(29);
    case 900:
        return baseText(12);
    case 901:
        return QCoreApplication::translate("QMessageBox", qtHelpText);
    case 990:
        return QCoreApplication::translate("QMessageBox", qtAboutQtText);
    default:
        break;
    }
    // The first entry with the id wins, so ids have to be unique here. Equal texts under different
    // ids are fine, as with 182 and 206.
    for (const MenuText_t& m : menuTexts) {
        if (m.id == id)
            return QCoreApplication::translate("ApplicationWindow", m.text);
    }
    return QStringLiteral("unknown id");
}

// Puts a submenu at the place its id asks for among the entries of target, which can be the menu
// bar or another menu. The id is then kept as the data of the submenu's action, where
// languageChanged finds it again to renew the title.
QAction* ApplicationWindow::insertMenuOrdered(QWidget* target, QMenu* menu, int id)
{
    QAction* action = menu->menuAction();
    target->insertAction(LumoAction::insertionPoint(target, id), action);
    action->setData(QVariant(id));
    return action;
}

// Builds the window in an order that matters: touch style, program names, menus, language chooser,
// signals. Stored settings are not applied here; that is left to readSettings, when the menus have
// been completed.
ApplicationWindow::ApplicationWindow(const QString& appName, const QString& version, const char* helpFileName)
    : QMainWindow(nullptr)
{
    // The first call of useTouch may put a question to the user; the answer is remembered for the
    // calls further down. Style and font are set before any menu is built.
    if (useTouch()) {
        setAttribute(Qt::WA_AcceptTouchEvents);
        setupTouchStyle();
    }
    QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus, false);
    // Without a name of its own a program gets one made from the application name, so "Abc" leads
    // to "AbcHelp.html".
    helpFile = helpFileName ? QString::fromUtf8(helpFileName) : appName + QStringLiteral("Help.html");
    // A QSettings object created without arguments reads these names, so they have to be set
    // before the first one is used.
    QCoreApplication::setOrganizationName(QString::fromLatin1(orgName));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(orgDomain));
    QCoreApplication::setApplicationName(appName);
    QCoreApplication::setApplicationVersion(version);
    // The boxes of the program carry the same title.
    setObjectName(programTitle());
    setWindowTitle(objectName());

    auto* bar = new QMenuBar(this);
    setMenuBar(bar);
    fileMenu = new QMenu(menuText(0), this);
    insertMenuOrdered(bar, fileMenu, 0);
    // Separators get an id as well, which gives later entries a place to be sorted in before or
    // after them. languageChanged leaves them out when it sets texts.
    fileMenu->addSeparator()->setData(98);
    // closeAllWindows is declared in QApplication, yet the pointer is of the core class: the SLOT
    // form looks the slot up by name in the actual object at run time.
    new LumoAction(getIcon(20), menuText(99), fileMenu, QCoreApplication::instance(), SLOT(closeAllWindows()),
        QKeySequence::Quit, 99);

    settingsMenu = new QMenu(menuText(100), this);
    insertMenuOrdered(bar, settingsMenu, 100);
    // In touch mode setupTouchStyle has fixed font and style to suit the finger size, so neither
    // is offered; styleSelected refuses as well.
    if (!useTouch()) {
        new LumoAction(menuText(101), settingsMenu, this, SLOT(chooseFont()), QKeySequence(), 101);
        QMenu* styleMenu = new QMenu(menuText(103), settingsMenu);
        insertMenuOrdered(settingsMenu, styleMenu, 103);
        const QStringList styles = QStyleFactory::keys();
        // The visible text is the style's key and is what styleSelected reads back, so these
        // entries carry no id and must not be translated.
        for (const QString& name : styles)
            styleMenu->addAction(name);
        connect(styleMenu, &QMenu::triggered, this, &ApplicationWindow::styleSelected);
    }

    // Creates languageButton, which is placed in the menu bar's corner at the end, and the dialog
    // behind the menu entry that follows.
    createLanguageChooser();
    new LumoAction(menuText(110), settingsMenu, this, SLOT(chooseLang()), QKeySequence(), 110);
    fileMenu->addSeparator()->setData(109);

    nameFormatMenu = new QMenu(menuText(140), settingsMenu);
    insertMenuOrdered(settingsMenu, nameFormatMenu, 140);
    nameFormatGroup = new QActionGroup(this);
    nameFormatGroup->setExclusive(true);
    decimalMenu = new QMenu(menuText(145), settingsMenu);
    insertMenuOrdered(settingsMenu, decimalMenu, 145);
    decimalGroup = new QActionGroup(this);
    decimalGroup->setExclusive(true);
    // Two menus of two exclusive entries each, with consecutive ids: 141 and 142 for the name
    // format, 146 and 147 for the decimal separator. The slots and readSettings rely on these
    // numbers.
    const struct
    {
        QMenu* menu;
        QActionGroup* group;
        int first;
    } choices[] = { { nameFormatMenu, nameFormatGroup, 141 }, { decimalMenu, decimalGroup, 146 } };
    for (const auto& c : choices) {
        for (int id = c.first; id <= c.first + 1; ++id) {
            QAction* a = new QAction(menuText(id), c.group);
            a->setCheckable(true);
            a->setData(id);
            c.menu->addAction(a);
        }
    }
    // The groups report triggered, which comes from a user's choice but not from setChecked.
    // readSettings can therefore mark the stored choice without setting it again.
    connect(nameFormatGroup, &QActionGroup::triggered, this, &ApplicationWindow::nameFormatSelected);
    connect(decimalGroup, &QActionGroup::triggered, this, &ApplicationWindow::dezimalTrennerSelected);
    settingsMenu->addSeparator()->setData(179);

    toolsMenu = new QMenu(menuText(200), this);
    insertMenuOrdered(bar, toolsMenu, 200);
    applicationMenu = new QMenu(menuText(300), this);
    insertMenuOrdered(bar, applicationMenu, 300);
    helpMenu = new QMenu(menuText(900), this);
    insertMenuOrdered(bar, helpMenu, 900);

    new LumoAction(getIcon(27), menuText(901), helpMenu, this, SLOT(help()), QKeySequence::HelpContents, 901);
    aboutAction = new LumoAction(
        getIcon(84), menuText(912), helpMenu, this, SLOT(about()), QKeySequence(Qt::CTRL + Qt::Key_F1), 912);
    new LumoAction(getIcon(51), menuText(980), helpMenu, this, SLOT(tutorials()), QKeySequence(), 980);
    new LumoAction(getIcon(73), menuText(990), helpMenu, this, SLOT(aboutQt()), QKeySequence(), 990);

    // Until the tooltip entry is checked no tooltip shows.
    TooltipEater* eater = TooltipEater::instance();
    // Matches the unchecked entry made below. toggled is sent only on a change, so the two have to
    // start out equal.
    eater->enabled = false;
    tooltipAction = new QAction(menuText(991), helpMenu);
    tooltipAction->setCheckable(true);
    tooltipAction->setData(991);
    helpMenu->addAction(tooltipAction);
    connect(tooltipAction, &QAction::toggled, eater, &TooltipEater::setTooltip);

    bar->setCornerWidget(languageButton, Qt::TopRightCorner);
    // Comes last, because from here on a signal is delivered to this window and may close it.
    setupUnixSignals();
}

// Gives every entry with an id its text in the present language. It runs on each language change
// and once from readSettings. The entries of the name format and decimal menus are reached through
// their groups, since the lists collected here are not searched for submenus.
void ApplicationWindow::languageChanged()
{
    QList<QAction*> actions = menuBar()->actions();
    actions += fileMenu->actions();
    actions += settingsMenu->actions();
    actions += helpMenu->actions();
    actions += toolsMenu->actions();
    actions += applicationMenu->actions();
    actions += nameFormatGroup->actions();
    actions += decimalGroup->actions();
    // The extra group is optional and may be null.
    if (extraActions)
        actions += extraActions->actions();
    for (QAction* a : qAsConst(actions)) {
        // Entries without data keep their text, and separators have data but no text to set.
        if (a->data().isValid() && !a->isSeparator())
            a->setText(menuText(a->data().toInt()));
    }
    // Replaces the icon given at construction by the one the window has now.
    aboutAction->setIcon(windowIcon());
    // Menus that are still empty leave the bar. They are not put back here, so entries have to be
    // added before the first call.
    for (QMenu* menu : { toolsMenu, applicationMenu }) {
        if (menu->actions().isEmpty()) {
            menu->setTitle(QString());
            menuBar()->removeAction(menu->menuAction());
        }
    }
}

void ApplicationWindow::help()
{
    HelpViewer::showHelp(objectName());
    // The viewer is looked up only after showHelp and may still be missing, hence the test.
    if (QWidget* viewer = HelpViewer::instance())
        viewer->setWindowIcon(windowIcon());
}

void ApplicationWindow::about()
{
    // The title is escaped because the text around it is markup.
    LumoPrompt::instance().inform(
        this, objectName(), QStringLiteral("<b>%1</b> <br>no Help available!").arg(objectName().toHtmlEscaped()));
}

void ApplicationWindow::aboutQt()
{
    QMessageBox::aboutQt(this, objectName());
}

QString ApplicationWindow::tutorialsKey()
{
    // The leading colons pick the constant at the top; without them the name would mean this
    // function.
    return QString::fromLatin1(::tutorialsKey);
}

// Opens the tutorials address from the user's settings in the desktop's browser. A missing address
// and one that cannot be opened each get a message of their own.
void ApplicationWindow::tutorials()
{
    const QString address = QSettings().value(tutorialsKey(), QString()).toString().trimmed();
    LumoPrompt& prompt = LumoPrompt::instance();
    if (address.isEmpty()) {
        prompt.inform(this, windowTitle(),
            tr("Für die <b>Tutorials</b> ist keine Internetadresse eingestellt.<br><br>Tragen Sie die Adresse der "
               "Tutorials in den Benutzereinstellungen unter '%1' ein.")
                .arg(tutorialsKey()));
        return;
    }
    // The address comes from the user's settings: only a web page is handed to the desktop, never a
    // file or a program of another scheme.
    QUrl url(address, QUrl::StrictMode);
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("http://") + address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool web = url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    // The test comes first, so an address that is not a web page never reaches openUrl. Both kinds
    // of failure end in the same message.
    if (!web || !QDesktopServices::openUrl(url)) {
        prompt.warn(this, windowTitle(),
            tr("Die Tutorials unter '<b>%1</b>' konnten nicht geöffnet werden.<br><br>Bitte prüfen Sie die Adresse "
               "und ob ein Web-Browser eingerichtet ist.")
                .arg(address.toHtmlEscaped()));
    }
}

void ApplicationWindow::toggleFullScreen()
{
    // Flips the full-screen bit alone; a maximised window is still maximised after leaving full
    // screen.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

// The chosen font applies to the running program in any case. Only a Yes to the question stores
// it, and readSettings then applies it at later starts.
void ApplicationWindow::chooseFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, this->font(), this, QString());
    if (!ok)
        return;
    QApplication::setFont(font);
    if (LumoPrompt::instance().ask(this, windowTitle(), tr("Möchten Sie diese Einstellung in Zukunft immer verwenden?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes) {
        QSettings().setValue(QStringLiteral("GlobalFont"), font);
    }
}

// Serves the style menu and readSettings, which passes a temporary action; just the text of the
// action counts. A style is stored only after it could be created, so an unknown name leaves both
// the setting and the look unchanged.
void ApplicationWindow::styleSelected(QAction* action)
{
    if (useTouch() || !action)
        return;
    QStyle* style = QStyleFactory::create(action->text());
    if (!style)
        return;
    LumoProps::instance()->setString("STYLE", action->text());
    QApplication::setStyle(style);
}

// Id 142 selects format 1; any other id and a missing action select format 0.
void ApplicationWindow::nameFormatSelected(QAction* action)
{
    const int id = action ? action->data().toInt() : 0;
    qDebug("nameFormatSelected: %d", id);
    setNameFormat(id == 142 ? 1 : 0);
}

void ApplicationWindow::dezimalTrennerSelected(QAction* action)
{
    // Only entry 147 selects the point. The comma is also the result for a missing action.
    setDezimalSeparator(action && action->data().toInt() == 147 ? '.' : ',');
}

// Sets a fixed palette for the whole application, independent of the desktop's colours.
void ApplicationWindow::setupColors()
{
    QPalette pal;
    // Halfway between black and light grey: (0 + 192) / 2 = 96 in each channel. It is the text
    // colour of disabled widgets.
    const QColor mean((QColor(Qt::black).red() + QColor(Qt::lightGray).red()) / 2,
        (QColor(Qt::black).green() + QColor(Qt::lightGray).green()) / 2,
        (QColor(Qt::black).blue() + QColor(Qt::lightGray).blue()) / 2);
    const struct
    {
        QPalette::ColorRole role;
        QColor active;
        QColor disabled;
    } roles[] = {
        { QPalette::WindowText, Qt::black, mean },
        { QPalette::Button, Qt::lightGray, Qt::gray },
        { QPalette::Light, Qt::white, Qt::lightGray },
        { QPalette::Midlight, Qt::white, Qt::lightGray },
        { QPalette::Dark, Qt::darkGray, Qt::darkGray },
        { QPalette::Mid, Qt::gray, Qt::gray },
        { QPalette::Text, Qt::black, mean },
        { QPalette::BrightText, Qt::blue, Qt::blue },
        { QPalette::ButtonText, Qt::black, mean },
        { QPalette::Base, Qt::white, Qt::white },
        { QPalette::Window, Qt::lightGray, Qt::lightGray },
        { QPalette::Shadow, Qt::black, Qt::black },
        { QPalette::Highlight, QColor(0xFF, 0x9E, 0x39), QColor(0xEF, 0xA5, 0x10) },
        { QPalette::HighlightedText, Qt::black, Qt::black },
        { QPalette::AlternateBase, Qt::white, Qt::red },
    };
    for (const auto& r : roles) {
        pal.setColor(QPalette::Active, r.role, r.active);
        // Inactive windows get the active colours, so a window does not change its look when it
        // loses the focus.
        pal.setColor(QPalette::Inactive, r.role, r.active);
        pal.setColor(QPalette::Disabled, r.role, r.disabled);
    }
    QApplication::setPalette(pal);
}

// Asks whether to switch the stored option over and then makes the menu entry show what is stored.
// The present state is read from the settings, not from the entry, which may have changed its mark
// with the click.
void ApplicationWindow::toggleVirtualStore()
{
    if (!virtualStoreAction)
        return;
    QSettings settings;
    const bool on = settings.value(QStringLiteral("EMULATE_VIRTUAL_STORE"), false).toBool();
    QString text = on ? tr("Zur Zeit ist die Windows <b>Problemlösung</b> aktive.<br>Wollen Sie diese nun wieder "
                           "<b>deaktivieren</b>?")
                      : tr("Unter Windows gibt es gelegentlich Probleme mit dem Dateizugriff.<br>Wollen Sie die "
                           "Windows <b>Problemlösung aktivieren</b>?");
    text += tr("<br><br>Sie müssen das <b>Programm neu starten</b>, damit die Änderung aktiv wird.");
    // Stays at the stored state unless the user agrees, so a No takes back a mark set by the
    // click.
    bool result = on;
    if (LumoPrompt::instance().ask(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes) {
        result = !on;
        settings.setValue(QStringLiteral("EMULATE_VIRTUAL_STORE"), result);
    }
    // Correcting the mark must not look like another click: with signals on, toggled would be
    // sent. The former blocking state is put back afterwards.
    const bool blocked = virtualStoreAction->blockSignals(true);
    virtualStoreAction->setChecked(result);
    virtualStoreAction->blockSignals(blocked);
}

// Offers the application menu at the mouse position wherever the window receives the event. If
// that menu has no entries, the standard handling of the main window takes over.
void ApplicationWindow::contextMenuEvent(QContextMenuEvent* event)
{
    if (!applicationMenu->actions().isEmpty()) {
        applicationMenu->exec(QCursor::pos());
        return;
    }
    QMainWindow::contextMenuEvent(event);
}

// Qt sends LanguageChange when a translator is installed or removed, so installTranslations alone
// is enough to bring the menus up to date.
void ApplicationWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        qDebug("languageChanged: %s", "ApplicationWindow");
        languageChanged();
    }
    QWidget::changeEvent(event);
}

// Marks the entry with the given id; in an exclusive group this clears the other one. An id that
// is not in the group changes nothing.
void ApplicationWindow::checkAction(QActionGroup* group, int id)
{
    const QList<QAction*> actions = group->actions();
    for (QAction* a : actions) {
        if (a->data().toInt() == id)
            a->setChecked(true);
    }
}

// Applies the stored settings to the finished window. Call it after the menus have been filled,
// because languageChanged at its start removes the tools and application menus if they are still
// empty.
void ApplicationWindow::readSettings()
{
    languageChanged();
    if (useTouch()) {
        // On a touch screen the tooltip entry is both switched off and hidden, whatever the stored
        // setting says.
        tooltipAction->setChecked(false);
        tooltipAction->setVisible(false);
    } else {
        // Tooltips are on unless the setting says otherwise. Checking the entry sends toggled,
        // which in turn switches the eater.
        tooltipAction->setChecked(LumoProps::instance()->getInt("TOOLTIP", 1) != 0);
    }
    // Any value other than zero counts as format 1, so exactly one of the two entries is marked.
    const int nameFormat = getNameFormat() ? 1 : 0;
    qDebug("NameFormat=%d", nameFormat);
    checkAction(nameFormatGroup, nameFormat == 1 ? 142 : 141);
    checkAction(decimalGroup, getDezimalSeparator() == '.' ? 147 : 146);

    // A temporary action carries the stored name to styleSelected. With no style stored the name
    // is empty, no style can be created and the present one stays.
    QAction style(LumoProps::instance()->getString("STYLE", ""), nullptr);
    styleSelected(&style);

    const QVariant stored = QSettings().value(QStringLiteral("GlobalFont"));
    if (stored.canConvert<QFont>()) {
        const QFont font = stored.value<QFont>();
        // A stored font equal to the application's default is not set again.
        if (font != QFont())
            QApplication::setFont(font);
    }
    // Runs after style and font, since both change the size the window asks for.
    adjustSize();
    updateGeometry();
    qDebug("height: hint=%d / %d", sizeHint().height(), sizeHint().width());
    resize(sizeHint());
}

// ---- Touch input ----

namespace {

// -1 while undecided, 0 for keyboard and 1 for touch. Once it is 0 or more, useTouch answers from
// it without asking again.
int touchDecision = -1;
QPlatformInputContext* vkimContext = nullptr;

void releaseVirtualKeyboard()
{
    // Before the plugin's library goes away with the application.
    delete vkimContext;
    // With the pointer cleared, a late sendToVirtualKeyboard returns false instead of using the
    // deleted object.
    vkimContext = nullptr;
}

const char* const vkimKey = "vkim";

} // namespace

// Decides once per run whether the program is operated by touch. The virtual keyboard must have
// been requested, a touch screen must be present, the plugin must be found and the user must
// agree; as soon as one of these is missing the answer is no.
bool ApplicationWindow::useTouch()
{
    if (touchDecision >= 0)
        return touchDecision == 1;
    // Set before any box appears: a call that arrives while the question is open gets "no" and
    // does not ask a second time.
    touchDecision = 0;
    if (QPlatformInputContextFactory::requested() != QLatin1String(vkimKey))
        return false;
    const QList<const QTouchDevice*> devices = QTouchDevice::devices();
    qDebug("%d touch devices found", devices.size());
    bool screen = false;
    // Only a real touch screen counts; a touch pad reports another type.
    for (const QTouchDevice* d : devices)
        screen = screen || d->type() == QTouchDevice::TouchScreen;
    if (!screen)
        return false;

    if (QPlatformInputContextFactory::keys().contains(QLatin1String(vkimKey))) {
        const int choice = LumoPrompt::instance().choose(nullptr, QStringLiteral("Toucheingabe / Touchinput"),
            QString::fromUtf8("Ihr PC verfügt über einen Touchbildschirm.<br> Wollen Sie die Eingaben mittels "
                              "<b>Toucheingabe</b> oder <b>Tastatur</b> vornehmen?<br><br>Your PC has an "
                              "touchscreen.<br>Do you want to use the <b>touchscreen</b> or only the "
                              "<b>keyboard</b>?"),
            { QStringLiteral("Tastatur / Keyboard"), QStringLiteral("Touch") }, 0);
        // The second button, index 1, means touch. Any other result, such as a cancelled box,
        // keeps the keyboard.
        touchDecision = choice == 1 ? 1 : 0;
    } else {
        LumoPrompt::instance().inform(nullptr, tr("Toucheingabe"),
            tr("Ihr PC verfügt über einen Touchbildschirm.<br><br> Jedoch konnte das benötigte plugin für die "
               "<b>virturelle Tastatur nicht gefunden</b> werden!<br>Entweder die <b>Installation war "
               "unvollständig</b>, oder auf dem PC befindet sich noch eine <b>andere QT Installation</b> (die "
               "irrtümlicher Weise verwendet wird).<br><br>Die Toucheingabe ist somit leider nicht möglich."));
    }
    // The keyboard's context is created here and kept for the run. The clean-up is registered only
    // when there is something to clean up.
    if (touchDecision == 1) {
        vkimContext = QPlatformInputContextFactory::create(QLatin1String(vkimKey));
        if (vkimContext) {
            qAddPostRoutine(releaseVirtualKeyboard);
            sendToVirtualKeyboard(VkImEvent::Started, QString());
        }
    }
    return touchDecision == 1;
}

QObject* ApplicationWindow::virtualKeyboard()
{
    return vkimContext;
}

// Hands an event straight to the input context, without the event queue, so it can live on the
// stack. True means that there was a context to receive it, not that it acted on it.
bool ApplicationWindow::sendToVirtualKeyboard(int type, const QString& text)
{
    if (!vkimContext)
        return false;
    VkImEvent event(type, text);
    vkimContext->filterEvent(&event);
    return true;
}

QSize ApplicationWindow::fingerSize(qreal dpiX, qreal dpiY)
{
    // Five millimetres in pixels, with 25.4 millimetres to the inch: at 96 dpi 96 * 5 / 25.4 is
    // 18.9 and gives 18, since the fraction is dropped. The two directions may differ.
    return QSize(int(dpiX * 5 / 25.4), int(dpiY * 5 / 25.4));
}

// Scales the controls to the finger size. For 18 by 18 pixels the full size is 18, the smaller
// indicators get 18 * 3 / 4 = 13 and the scroll bar borders 18 / 3 = 6. Each arg call fills the
// lowest place marker still left, so the order of the calls must match the numbering.
QString ApplicationWindow::touchStyleSheet(int w, int h)
{
    // "%6" is not used: the sixth and seventh values fill "%7" and "%8".
    return QStringLiteral(
        "QRadioButton::indicator { width: %1px; height: %2px; } QCheckBox::indicator { width: %1px; height: %2px; "
        "} QMenuBar::item { padding: 7px 10px 7px 10px; border: 1px solid transparent; } QMenuBar::item:selected { "
        "    background: %5;     } QMenu::item { padding: 2px 10px 2px 30px;              border: 1px solid "
        "transparent;               height: %2px;             } QMenu::item:selected { background: %5; } "
        "QMenu::icon { position: absolute; top: 0px; left: 5px;              width: %3px; height: %4px;        } "
        "QTreeWidget::indicator { width: %3px; height: %4px; } QTreeWidget::item { height: %2px; } "
        "QTreeWidget::scroller { height: %4px; } QComboBox::drop-down {     subcontrol-origin: padding;     "
        "subcontrol-position: top right;     width: %1px;     border-left-width: 1px;     border-left-color: "
        "darkgray;     border-left-style: solid;        border-top-right-radius: 3px;     "
        "border-bottom-right-radius: 3px;     } QComboBox::down-arrow {     image: url(arrowDown.png);     } "
        "QComboBox {     subcontrol-origin: padding;     subcontrol-position: top right;     "
        "selection-background-color: #111;     border: 1px solid #1e1e1e;     border-radius: 3px;     padding: 1px "
        "%3px 1px 5px;     } QScrollBar:horizontal  {     border: %7px solid #eeeeee;     background: #cccccc;     "
        "height: %1px;     } QScrollBar:vertical  {     border: %8px solid #eeeeee;     background: #cccccc;     "
        "width: %2px;     } ")
        .arg(w)
        .arg(h)
        .arg(w * 3 / 4)
        .arg(h * 3 / 4)
        .arg(QStringLiteral("#308cc6"))
        .arg(w / 3)
        .arg(h / 3);
}

// Prepares the whole application for fingers: a suitable style, a minimum widget size, a larger
// font and a style sheet made for these sizes.
void ApplicationWindow::setupTouchStyle()
{
    const QStringList styles = QStyleFactory::keys();
    for (const QString& name : styles) {
        if (name.contains(QLatin1String("fusion"), Qt::CaseInsensitive)) {
            qDebug("prefered style found %s", qUtf8Printable(name));
            QApplication::setStyle(name);
            break;
        }
    }
    QSize finger;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        finger = fingerSize(screen->physicalDotsPerInchX(), screen->physicalDotsPerInchY());
    } else {
        // Without a screen to measure, a line of text with 4 pixels added serves as the finger
        // size.
        const int line = QFontMetrics(font()).lineSpacing() + 4;
        finger = QSize(line, line);
    }
    const int w = finger.width(), h = finger.height();
    QApplication::setGlobalStrut(finger);

    QFont f = font();
    // Enlarges the font until a line nearly fills the finger height, by 10 points at most, so an
    // unusual screen cannot make it grow without end.
    for (int i = 0; i < 10 && QFontMetrics(f).lineSpacing() + 3 < h; ++i)
        f.setPointSize(f.pointSize() + 1);
    QApplication::setFont(f);

    const QIcon arrow = QIcon::fromTheme(QStringLiteral("go-down"), style()->standardIcon(QStyle::SP_ArrowDown));
    // The style sheet names this picture by a relative path, so it has to be saved into the
    // working directory before the sheet is set.
    arrow.pixmap(w * 3 / 4, h * 3 / 4).save(QStringLiteral("arrowDown.png"), "png");

    const QString sheet = touchStyleSheet(w, h);
    qDebug("%s", qUtf8Printable(sheet));
    qApp->setStyleSheet(sheet);
}

// ---- Language ----

namespace {

const char* const contactAddress = "translation@ruvo-tolka.example";

// The first line of a "lang.txt", at most 15 bytes, never ending in a split character.
QString languageName(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty name, and the button then shows the folder's
    // name.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray line = file.readLine(256);
    // Removes line ends of both kinds, "\n" and "\r\n", before the length is measured.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx. With 14 plain
    // letters and a two-byte character the line has 16 bytes; byte 15 is the second half, so the
    // cut moves back to 14 and the character goes as a whole.
    if (line.size() > 15) {
        int cut = 15;
        // Back to the start of the character that the cut would split.
        while (cut > 0 && (uchar(line.at(cut)) & 0xC0) == 0x80)
            --cut;
        line.truncate(cut);
    }
    return fromUtf8OrLatin1(line.constData(), line.size()).simplified();
}

} // namespace

bool ApplicationWindow::isLanguageFolder(const QString& code)
{
    // The leading colons call the free function of the same name; without them the method would
    // call itself.
    return ::isLanguageFolder(code);
}

// Builds the corner button and a dialog with one button per language folder found in the working
// directory. The buttons share a group, so one slot receives all clicks. The dialog is kept and
// shown again for each choice.
void ApplicationWindow::createLanguageChooser()
{
    languageButton = new QPushButton;
    languageDialog = new QDialog(this, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    languageDialog->setWindowTitle(QStringLiteral(" "));
    auto* layout = new QVBoxLayout(languageDialog);
    auto* group = new QButtonGroup(languageDialog);

    const QStringList entries = QDir(QStringLiteral(".")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    int found = 0;
    for (const QString& entry : entries) {
        if (!isLanguageFolder(entry))
            continue;
        auto* button = new QPushButton(languageDialog);
        setupLanguageButton(entry, button);
        // The folder name travels with the button, because its text shows the language's own name.
        // languageSelected reads it back.
        button->setProperty("LANG", entry);
        group->addButton(button);
        layout->addWidget(button);
        ++found;
    }
    // With no language folder the dialog explains this and can just be closed. No language is
    // chosen that way, and languageFromSettings then falls back to DE.
    if (!found) {
        layout->addWidget(new QLabel(tr("Die <b>Sprachauswahl</b> konnte <b>nicht gefunden</b> werden!<br>"
                                        "Wahrscheinlich ist die Installation fehlerhaft.<br><br>The needed "
                                        "<b>language information could not be found</b>!<br>Your installation "
                                        "seems to be damaged."),
            this));
        auto* ok = new QPushButton(QStringLiteral("OK"), languageDialog);
        connect(ok, &QPushButton::clicked, languageDialog, &QDialog::close);
        layout->addWidget(ok);
    }
    connect(languageButton, &QPushButton::clicked, this, &ApplicationWindow::chooseLang);
    connect(group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
        &ApplicationWindow::languageSelected);
}

// Gives a button the name and flag of a language. It serves the chooser's buttons and the corner
// button, which is set anew at each change of language.
void ApplicationWindow::setupLanguageButton(const QString& lang, QAbstractButton* button)
{
    const QString dir = lang + QLatin1Char('/');
    QString text
        = QFile::exists(dir + QStringLiteral("lang.txt")) ? languageName(dir + QStringLiteral("lang.txt")) : QString();
    button->setText(text.isEmpty() ? lang : text);
    const QPixmap flag(dir + QStringLiteral("flag.png"));
    if (!flag.isNull() && flag.height() > 0) {
        const int h = QFontMetrics(font()).height();
        // The flag gets the height of a text line and keeps its proportions: 60 by 40 pixels at a
        // line height of 20 become 20 * 60 / 40 = 30 by 20. The height was tested above because it
        // is the divisor.
        const QSize size(h * flag.width() / flag.height(), h);
        button->setIcon(QIcon(flag.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation)));
        button->setIconSize(size);
    } else {
        // Clears the icon explicitly, since the corner button may still show the flag of the
        // previous language.
        button->setIcon(QIcon());
        button->setIconSize(QSize(0, 0));
    }
}

void ApplicationWindow::chooseLang()
{
    if (languageDialog)
        languageDialog->exec();
}

// Takes the language from the clicked button, sets it and closes the chooser. If the folder lacks
// the complete translation but has the German-based one, the user first picks the language for the
// texts not yet translated.
void ApplicationWindow::languageSelected(QAbstractButton* button)
{
    if (button) {
        pendingLanguage = button->property("LANG").toString();
        const QString dir = pendingLanguage + QLatin1Char('/');
        if (!QFile::exists(dir + QStringLiteral("Ruvo.qm")) && QFile::exists(dir + QStringLiteral("Ruvo_de.qm"))) {
            const QString contact = QStringLiteral("<b><a href=\"mailto: %1?subject=translation of Ruvo\">%1</a></b>")
                                        .arg(QLatin1String(contactAddress));
            const QString text
                = QStringLiteral(
                      "Leider wird die gew&auml;hlte Sprache noch nicht vollst&auml;ndig unterst&uuml;tzt. Bitte "
                      "w&auml;hlen Sie ihre bevorzugte Sprache f&uuml;r alle noch nicht &uuml;bersetzten Texte.<p>Wenn "
                      "Sie <b>Lust</b> haben, Ruvo/Tolka auch f&uuml;r ihre Muttersprache <b>zu &uuml;bersetzen</b>, "
                      "dann melden Sie sich einfach bei: ")
                + contact
                + QStringLiteral(". <br><p><br>Unfortunately the selected language is not fully supported yet. "
                                 "Please select your prefered language, to use for all untranslated text.<p>If "
                                 "you want to <b>help</b> us <b>to translate</b> Ruvo/Tolka into your favorite "
                                 "language too, please contact: ")
                + contact + QStringLiteral(".");
            const int choice = LumoPrompt::instance().choose(
                this, windowTitle(), text, { QStringLiteral("Deutsch"), QStringLiteral("English") }, 1);
            // Stored before setLanguage runs, because that call asks fallbackLanguage which
            // translation file to load. The first button means German; any other result means
            // English.
            LumoProps::instance()->setValue("FBS_LANGUAGE", choice == 0 ? "de" : "gb");
        }
        // The chooser is still open here. When it was opened from languageFromSettings, this
        // nested call does the whole change of language.
        setLanguage(&pendingLanguage);
    }
    if (languageDialog)
        languageDialog->close();
}

void ApplicationWindow::setLanguage()
{
    // Uses the last choice made in the chooser. If there was none the name is empty and the
    // settings decide.
    setLanguage(&pendingLanguage);
}

// Finds a language when none was given: first in the database's settings, then in the user's, then
// by asking, and finally DE. True means that language is set and the caller has to carry on. False
// means that the chooser has already run the complete setLanguage, so the caller must stop.
bool ApplicationWindow::languageFromSettings()
{
    bool found = false;
    const QString stored = LumoProps::instance()->getString("LANGUAGE", "DE", &found);
    if (found && isLanguageFolder(stored)) {
        language = stored;
        return true;
    }
    if (found)
        qDebug("setLanguage: stored LANGUAGE '%s' is no language folder", qUtf8Printable(stored));
    const QVariant user = QSettings().value(QStringLiteral("LANGUAGE"));
    if (user.isValid()) {
        if (isLanguageFolder(user.toString())) {
            language = user.toString();
            return true;
        }
        qDebug("setLanguage: per-user LANGUAGE '%s' is no language folder", qUtf8Printable(user.toString()));
    }
    // The chooser is not opened while the program is being ended. Clearing language first has two
    // effects: a choice of the former language is not taken as "no change", and an empty value
    // afterwards shows that nothing was chosen.
    if (languageDialog && !endRequested()) {
        language.clear();
        qDebug("setLanguage: asking for the language");
        // Written out now, because the dialog may wait for an answer for a long time.
        flushDebugLog();
        languageDialog->exec();
        // The choice came through languageSelected; a rejected chooser leaves none.
        if (!language.isEmpty())
            return false;
        qDebug("setLanguage: no language chosen, using DE");
    }
    language = QStringLiteral("DE");
    return true;
}

// Switches the program to a language. A usable folder name is stored and applied; otherwise the
// stored settings decide. Date format, rule book, corner button, translations, help and virtual
// keyboard then follow in this order.
void ApplicationWindow::setLanguage(const QString* lang)
{
    if (lang && !lang->isEmpty() && isLanguageFolder(*lang)) {
        // The language is in use already, so nothing is loaded again; just a hint left from an
        // earlier change is hidden.
        if (*lang == language) {
            if (languageHint)
                languageHint->hide();
            return;
        }
        language = *lang;
        // Stored twice: with the database, which is asked first, and for the user, where
        // startTranslations can read it before a database is open.
        LumoProps::instance()->setString("LANGUAGE", language);
        QSettings().setValue(QStringLiteral("LANGUAGE"), language);
    } else {
        if (lang && !lang->isEmpty())
            qDebug("setLanguage: '%s' is no language folder", qUtf8Printable(*lang));
        if (!languageFromSettings())
            return;
    }

    bool first = false;
    // The hint box is made by the first call, at program start, when no restart needs to be
    // advised. Later calls find it and show it.
    if (!languageHint) {
        languageHint = new QMessageBox(QMessageBox::Information, objectName(), QString(), QMessageBox::NoButton, this);
        first = true;
    }
    qDebug("setLanguage=%s", qUtf8Printable(language));
    // Before anything shows a date: the rule book's date question already speaks the language.
    LanguageLocale::apply(LanguageLocale::forLanguage(language, fallbackLanguage()));
    openReglement();

    if (languageButton)
        setupLanguageButton(language, languageButton);
    installTranslations(language);

    if (!first) {
        // Fetched after the translators have been exchanged, so the hint appears in the new
        // language.
        languageHint->setText(menuText(1000));
        languageHint->show();
    }
    HelpViewer::setSource(language, helpFile);
    sendToVirtualKeyboard(VkImEvent::Language, language);
}

namespace {

// The program's two translators, Qt's and its own: one pair for the run, so that the pair the start
// installs is the one every language change replaces.
QTranslator* translator(bool qt)
{
    // The translators belong to the application object. Guarded pointers become null when it goes,
    // and a later application then gets new ones instead of dangling addresses.
    static QPointer<QTranslator> translators[2];
    QPointer<QTranslator>& t = translators[qt ? 0 : 1];
    if (!t)
        t = new QTranslator(QCoreApplication::instance());
    return t;
}

} // namespace

// Exchanges both translation files for those of the folder. A file that cannot be loaded is not
// installed, and the texts it would supply appear as they stand in the source.
void ApplicationWindow::installTranslations(const QString& language)
{
    QTranslator* qt = translator(true);
    QTranslator* own = translator(false);
    // Both are taken out before loading, so neither the former language nor a half exchanged pair
    // stays installed if a file is missing.
    QCoreApplication::removeTranslator(qt);
    QCoreApplication::removeTranslator(own);
    const QString dir = language + QLatin1Char('/');
    if (qt->load(dir + QStringLiteral("qtbase.qm")))
        QCoreApplication::installTranslator(qt);
    bool loaded = false;
    // A complete translation is preferred. Otherwise the folder holds variants that differ in the
    // language of the untranslated texts, and with the fallback "gb" the file name ends in
    // "_gb.qm".
    if (QFile::exists(dir + QStringLiteral("Ruvo.qm"))) {
        loaded = own->load(dir + QStringLiteral("Ruvo.qm"));
    } else {
        const QString name = QStringLiteral("Ruvo_%1.qm").arg(fallbackLanguage());
        qDebug("QM filename: %s", qUtf8Printable(name));
        loaded = own->load(dir + name);
    }
    if (loaded)
        QCoreApplication::installTranslator(own);
}

// Installs translations before a main window exists, so that messages at the start already appear
// in the user's language. Only the per-user setting is looked at; setLanguage later exchanges the
// same two translators.
void ApplicationWindow::startTranslations(const QString& appName)
{
    // Named here rather than for the application: the debug log, opened after this, carries the
    // executable's name.
    const QString stored
        = QSettings(QString::fromLatin1(orgName), appName).value(QStringLiteral("LANGUAGE")).toString();
    // A stored name that is no language folder, or none at all, gives DE.
    installTranslations(isLanguageFolder(stored) ? stored : QStringLiteral("DE"));
}

// Opens the rule book of the current language and compares its year with the clock. Neither an
// outdated book nor an odd clock stops the program; the user is told and goes on.
void ApplicationWindow::openReglement()
{
    if (!reglementDB.open(language + QStringLiteral("/Reglement.ldb"), true)) {
        showMessage(tr("<b>Das Reglement kann nicht geöffnet werden!</b><br><br>Wahrscheinlich: <ul><li>ist Ihr "
                       "Installation fehlerhaft!!</li><li>wird die ausgewählte Sprache nicht mehr "
                       "unterstützt</li></ul><br><b>Wählen Sie unbedingt eine andere Sprache!</b>"),
            QMessageBox::Critical);
        return;
    }
    char buf[64];
    // The copy is limited to the buffer's size, and the date is then read from the text.
    toUtf8Buffer(buf, reglementDB.getVersion(), sizeof buf);
    const int year = dateFromText(buf).year();
    const int validity = reglementDB.getValidityYears();
    const QDate today = LumoClock::instance().currentDateTime().date();
    // For a book of year Y that is valid for 4 years, the message starts with year Y + 4; Y + 3
    // still passes.
    if (today.year() >= year + validity) {
        showMessage(tr("<b><font color=#FF0000>Das Reglement ist wahrscheinlich nicht mehr gültig!</font><br><br>"
                       "Bitte aktualisieren Sie die Software!</b>"),
            QMessageBox::Critical);
    } else if (year - today.year() > 1) {
        // Reached when the book is two or more years ahead of the clock, which points to a wrong
        // date on the computer. A book for the coming year is accepted without a word.
        showMessage(tr("Das Datum ihres Rechner ist wesentlich älter als das Reglement!<br><br>Ist <b>heute</b> "
                       "wirklich der <b><font color=#FF0000>%1</font></b>?")
                        .arg(QLocale::system().toString(today, QLocale::ShortFormat)),
            QMessageBox::Critical);
    }
}

// ---- Database opening and closing ----

namespace {

// The per-user setting with the path of a database used in place of the standard one. An empty
// value means the standard database.
const char* const alternativeKey = "ALTERNATIVE_DB";

// The window's database carries the program's settings table.
LumoProps* propsOf(LumoDB* db)
{
    // There is one settings object for the program. It is attached to the database only when it
    // points elsewhere, so repeated calls do not attach it again.
    LumoProps* props = LumoProps::instance();
    if (props->database() != db)
        props->setDatabase(db);
    return props;
}

// A name beside the file that nothing uses yet, for a file that has to make room.
QString freeNameBeside(const QString& fileName)
{
    // Tries ".defekt", then ".defekt2" up to ".defekt999". A link that leads nowhere counts as
    // taken, although exists denies it. If no name is free the result is empty, which setAside
    // treats as a failure.
    for (int i = 1; i < 1000; ++i) {
        const QString name = fileName + (i == 1 ? QStringLiteral(".defekt") : QStringLiteral(".defekt%1").arg(i));
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            return name;
    }
    return QString();
}

// Moves a file aside together with SQLite's companion files, whose contents belong to it and would
// otherwise be played into the new database of the old name.
bool setAside(const QString& fileName, const QString& newName)
{
    // QFile::rename does not overwrite, so a file that appeared under the new name in the meantime
    // makes this fail instead of being lost.
    if (newName.isEmpty() || !QFile::rename(fileName, newName))
        return false;
    for (const char* suffix : { "-journal", "-wal", "-shm" }) {
        const QString companion = fileName + QLatin1String(suffix);
        // A companion that cannot be moved is only logged: the main file has its new name already
        // and the result stays true.
        if (QFileInfo::exists(companion) && !QFile::rename(companion, newName + QLatin1String(suffix)))
            qWarning("cannot move %s aside", qUtf8Printable(companion));
    }
    return true;
}

bool ownPackage()
{
    // Compares the application name set by the constructor, so the answer is meaningful only after
    // that.
    return QCoreApplication::applicationName() == QLatin1String("TolkaVararazavizida");
}

} // namespace

// Returns the database to open: the alternative from the user's settings, or else the given
// standard name. The user is told about an alternative at each call, not just at the first.
QString ApplicationWindow::getFullDBName(const char* standardName)
{
    const QString alternative = QSettings().value(QLatin1String(alternativeKey), QString()).toString();
    // An alternative that leads to the standard file itself is treated as none, so no hint appears
    // for it.
    if (!alternative.isEmpty() && !sameFile(alternative, QString::fromUtf8(standardName))) {
        LumoPrompt::instance().inform(nullptr, QCoreApplication::applicationName(),
            tr("Hinweis:<p>Sie verwenden die <b>alternative Datenbank</b><br>'%1'").arg(alternative.toHtmlEscaped()));
        return alternative;
    }
    qDebug("getFullDBName for package %s", qUtf8Printable(QCoreApplication::applicationName()));
    return QString::fromUtf8(standardName);
}

QString ApplicationWindow::getFullDBName()
{
    qDebug("getFullDBName for package %s", qUtf8Printable(QCoreApplication::applicationName()));
    // Only the office's own package has an alternative database.
    return ownPackage() ? getFullDBName(standardDBName().toUtf8().constData()) : standardDBName();
}

QString ApplicationWindow::standardDBName()
{
    return ownPackage() ? QStringLiteral("Tolka.ldb") : QStringLiteral("dummy.ldb");
}

// Makes sure that the database can be worked on, and returns true only when it is open and neither
// read nor write protected. An open one is checked for damage first and for protection second. A
// closed one is opened again and then passes through the same checks by the recursive call.
bool ApplicationWindow::checkDatabase(LumoDB* db)
{
    if (!db)
        return false;
    LumoPrompt& prompt = LumoPrompt::instance();
    // Opened for reading only while another program held it, or as written in a newer format: it
    // may be free, or replaced, by now.
    if (db->locked || db->newerWriteFormat)
        db->close();
    if (db->handle) {
        // Damage that rules out any further work gets a plain message, since a question would
        // offer something that cannot be done.
        if (db->damaged && !db->mayUseDamaged()) {
            // Going on is not offered where it cannot be done.
            prompt.critical(this, windowTitle(),
                tr("Die Datenbank '<b>%1</b>' ist <b>beschädigt</b>: ihre Beschreibung kann nicht gelesen "
                   "werden, mit ihr kann nicht weitergearbeitet werden.<br><br>Es wurde nichts in die Datei "
                   "geschrieben. Öffnen Sie eine Datensicherung.")
                    .arg(db->fileName.toHtmlEscaped()));
            return false;
        }
        if (db->damaged) {
            // Until the user decides, nothing has been written into the file; going on may lose
            // what can still be saved from it.
            const QString text
                = tr("Die Datenbank '<b>%1</b>' ist <b>beschädigt</b>: ein Teil ihrer Daten kann nicht gelesen "
                     "werden, Listen können unvollständig sein.<br><br>Bisher wurde nichts in die Datei "
                     "geschrieben. Sichern Sie sie, bevor Sie mit ihr weiterarbeiten, oder öffnen Sie eine "
                     "Datensicherung.<br><br><b>Wollen Sie trotzdem mit dieser Datenbank weiterarbeiten?</b>")
                      .arg(db->fileName.toHtmlEscaped());
            // No is the preset answer, and any result other than Yes leaves the damaged file
            // alone.
            if (prompt.ask(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                    QMessageBox::Warning, QString())
                != QMessageBox::Yes)
                return false;
            // The user's consent is not enough: the database may still refuse, and its own reason
            // is then shown.
            if (!db->useDamaged()) {
                prompt.critical(this, windowTitle(),
                    tr("Mit der Datenbank '<b>%1</b>' kann nicht weitergearbeitet werden:<br>%2")
                        .arg(db->fileName.toHtmlEscaped(), db->lastError.toHtmlEscaped()));
                return false;
            }
            // A password or the disk may still keep it from being worked on.
        }
        // Reached by an intact database and by a damaged one the user accepted, so protection is
        // checked for both.
        if (!db->readProtected && !db->writeProtected)
            return true;
        // Only whether a password is set: its hash never reaches a box or the log.
        const QString text = !db->rdPasswd.isEmpty() || !db->wrPasswd.isEmpty()
            ? tr("Die Datenbank ist <b>Passwort geschützt und kann nicht bearbeitet werden!</b> Sie können "
                 "lediglich die vorliegenden Daten ausdrucken!<br><br>")
            : tr("Die Datenbank ist <b>schreibgeschützt und kann nicht bearbeitet werden!</b> Sie können "
                 "lediglich die vorliegenden Daten ausdrucken!<br><br>Um arbeiten zu können, müssen Sie der Datei "
                 "'<b>%1</b>' Schreibrechte geben, oder das Programm mit dem richtigen Benutzer starten.")
                  .arg(db->fileName.toHtmlEscaped());
        prompt.warn(this, windowTitle(), text);
        // The data may still be printed, but false tells the caller that it cannot be edited.
        return false;
    }
    // Open again, it is checked like any other (a damaged file is asked about, a protected one told).
    return reopenDatabase(db, this, windowTitle()) && checkDatabase(db);
}

// Recognises states in which reopenDatabase gives up without a box of its own: locked, written in
// a newer format, or not opened for one of two known reasons.
bool ApplicationWindow::toldAtOpening(const LumoDB* db)
{
    // Opening again changes neither a newer format nor a folder or pipe in the file's place.
    return db->locked || db->newerWriteFormat
        || (!db->handle && !db->openFailure.isEmpty()
            && (db->openFailure == LumoDB::unsupportedText() || db->openFailure == notAFileReason(db->fileName)));
}

// Closes the database and opens the same name again. If the file there turns out to be something
// else, it is first renamed so that a new database can be made. Returns true with an open
// database; on false db has no usable one.
bool ApplicationWindow::reopenDatabase(LumoDB* db, QWidget* parent, const QString& title)
{
    LumoPrompt& prompt = LumoPrompt::instance();
    // Copied before close, because the name is needed for probing, opening and the messages
    // afterwards.
    const QString name = db->fileName;
    qDebug("invalid Database: %s", qUtf8Printable(name));
    db->close();
    // A file of another kind makes room for a new database and is kept beside it; a locked, damaged or
    // unreadable one may well be the competition and stays where it is.
    QString error;
    QString asideName;
    // Cleared when the foreign file could not be moved. It is then not opened at all, and the
    // missing handle leads to the error message below.
    bool tryOpen = true;
    if (DatabaseFileProbe::probe(name, db->expectedMagic, &error) == DatabaseFileProbe::Foreign) {
        qDebug("not a database of this kind (%s): %s", qUtf8Printable(error), qUtf8Printable(name));
        asideName = freeNameBeside(name);
        tryOpen = setAside(name, asideName);
        // An empty name also stands for "nothing was renamed", so the closing message about the
        // renamed file stays away.
        if (!tryOpen)
            asideName.clear();
    }
    if (tryOpen)
        db->open(name);
    if (toldAtOpening(db))
        return false;
    if (!db->handle) {
        prompt.critical(parent, title,
            tr("Die Datenbank '<b>%1</b>' kann nicht angelegt werden!<br><br>Folgende Ursachen sind möglich: "
               "<ul><li> es existiert eine <b>fehlerhafte Datei</b> </li><li> der Name enthält <b>Umlaute oder "
               "Sonderzeichen</b> (z.B. Benutzername)</li><li> das <b>Verzeichnis</b> ist "
               "<b>schreibgeschützt</b>.</li></ul>Korrigieren sie die Berechtigungen im Dateisystem, oder starten "
               "das Programm mit dem richtigen Benutzer.")
                .arg(name.toHtmlEscaped()));
        return false;
    }
    // Told only now, when the new database really exists under the old name.
    if (!asideName.isEmpty()) {
        prompt.warn(parent, title,
            tr("Die Datei '<b>%1</b>' ist keine Datenbank dieses Programms oder beschädigt.<br><br>Sie wurde in "
               "'<b>%2</b>' umbenannt, und unter dem alten Namen wurde eine <b>neue, leere Datenbank</b> angelegt.")
                .arg(name.toHtmlEscaped(), asideName.toHtmlEscaped()));
    }
    return true;
}

// Lets the user change to another database. The choice is made and confirmed first, while the
// present one stays open; then the setting is changed, the file is copied if it is to replace the
// standard database, and the result is opened. If copying or opening fails, setting and database
// go back to what they were.
bool ApplicationWindow::openDatabase(LumoDB* db)
{
    if (!db)
        return false;
    LumoPrompt& prompt = LumoPrompt::instance();
    QSettings settings;
    // What restore needs has to be noted before anything is changed.
    const QString previous = db->fileName;
    const QString previousAlternative = settings.value(QLatin1String(alternativeKey), QString()).toString();
    bool fbsFound = false;
    // Read from the present database, as it is carried over into the next one at the end.
    const QString fbsLanguage = propsOf(db)->getString("FBS_LANGUAGE", nullptr, &fbsFound);
    // A file that could not be read (held elsewhere, cut short) told nothing: nothing is carried over.
    const bool fbsKnown = db->handle && db->hasDescriptor && !db->readProtected;

    QFileDialog dialog(this, tr("Datenbank öffnen"), QString(), tr("Datenbank (*.ldb)"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QString chosen;
    // The prompt may supply the answer itself; the dialog is shown only if it does not. A
    // cancelled dialog leaves chosen empty.
    if (!prompt.answerFileDialog(&dialog, &chosen) && dialog.exec() == QDialog::Accepted
        && !dialog.selectedFiles().isEmpty())
        chosen = dialog.selectedFiles().first();

    bool standard = false;
    if (!chosen.isEmpty()) {
        // A name typed without its suffix may still name an existing database. A link that leads
        // nowhere names something too: it is probed, never offered as a new file.
        const auto present = [](const QString& name) { return QFileInfo::exists(name) || QFileInfo(name).isSymLink(); };
        if (!present(chosen))
            addExtension(chosen, QStringLiteral("ldb"));
        if (present(chosen)) {
            // Probed apart from db: the competition file stays open while the user decides.
            QString error;
            const DatabaseFileProbe::State state = DatabaseFileProbe::probe(chosen, db->expectedMagic, &error);
            if (state != DatabaseFileProbe::Usable) {
                // An existing file without a database in it is not used either. The probe's
                // message is then replaced by the one for a wrong file type.
                if (state == DatabaseFileProbe::New)
                    error = LumoDB::errorText(LumoDB::ErrWrongType);
                prompt.critical(this, windowTitle(),
                    tr("Die angegebenen Datei kann nicht verwendet werden!<br><b>%1</b>").arg(error.toHtmlEscaped()));
                return false;
            }
            // The standard file itself is neither an alternative to it nor copied over it.
            const int choice = sameFile(chosen, standardDBName())
                ? 1
                : prompt.choose(this, windowTitle(),
                    tr("Wie wollen Sie die Datenbank verwenden?<ul><li><b>Alternative Datenbank:</b><br>Die Datenbank "
                       "wird anstelle der Standard Datenbank verwendet.<br>Die alternative Datenbank sollte sich "
                       "<b>niemals auf einem Wechseldatenträger</b> befinden!<br></li><li><b>Standard "
                       "Datenbank:</b><br>Die Standard Datenbank wird ersetzt. Dabei werden <b>die derzeitigen Daten "
                       "überschrieben!</b><br>(z.B. Einspielen Datensicherung oder Export)</li></ul>"),
                    { tr("alternativ"), tr("Standard"), baseText(4) }, 2);
            // 0 records the file as the alternative, 1 marks it for copying over the standard
            // database, and anything else, such as the third button, ends without a change.
            if (choice == 0)
                settings.setValue(QLatin1String(alternativeKey), chosen);
            else if (choice == 1)
                standard = true;
            else
                return false;
        } else {
            if (prompt.ask(this, windowTitle(),
                    tr("Die Datei '%1' existiert nicht.<p><b>Soll sie neu angelegt und verwendet werden?</b>")
                        .arg(chosen.toHtmlEscaped()),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
                == QMessageBox::No)
                return false;
            // Nothing is created at this point; the setting makes the open call below go to the
            // new name.
            settings.setValue(QLatin1String(alternativeKey), chosen);
        }
    } else {
        // Nothing was chosen and the standard database is in use already, so there is nothing to
        // switch back to.
        if (previousAlternative.isEmpty())
            return false;
        if (prompt.ask(this, windowTitle(),
                tr("Sie haben keine Datei ausgewählt.<p>Wollen Sie auf die <b>Standard Datenbank</b> wechseln?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::No)
            return false;
        settings.setValue(QLatin1String(alternativeKey), QString());
    }
    settings.sync();

    // Back to the file that was open: the office never goes on without a database.
    const auto restore = [&]() {
        // The setting is put back first, so that it agrees with the database opened after it.
        settings.setValue(QLatin1String(alternativeKey), previousAlternative);
        settings.sync();
        db->open(previous);
    };
    if (standard) {
        // Has to be emptied before getFullDBName is asked, which would otherwise name the
        // alternative as the target of the copy.
        settings.setValue(QLatin1String(alternativeKey), QString());
        const QString target = getFullDBName();
        // Closed before copying, because the target can be the very file that is open.
        db->close();
        QString error;
        if (!copyFile(chosen, target, &error)) {
            restore();
            prompt.critical(this, windowTitle(),
                tr("Die Datenbank kann nicht kopiert werden!<br><br><b>%1</b>").arg(error.toHtmlEscaped()));
            return false;
        }
    }

    if (!db->open(getFullDBName())) {
        // Kept before restore, whose own open call may replace the error text.
        const QString error = db->lastError;
        restore();
        prompt.ask(this, windowTitle(), error.toHtmlEscaped(), QMessageBox::Abort, QMessageBox::Abort,
            QMessageBox::Critical, QString());
        return false;
    }
    // The settings table now belongs to the new database, so the language in use is written into
    // it. It would otherwise switch the program to its own language at the next start.
    LumoProps* props = propsOf(db);
    props->setString("LANGUAGE", language);
    // Three cases: a value that was found is carried over, a value known to be missing is cleared,
    // and if the former database could not be read the new one keeps its own.
    if (fbsFound)
        props->setString("FBS_LANGUAGE", fbsLanguage);
    else if (fbsKnown)
        props->setValue("FBS_LANGUAGE", nullptr);
    return true;
}

bool ApplicationWindow::saveAs()
{
    // False means that no database is open or the copy failed. A null target, with no file chosen,
    // counts as done and returns true.
    if (!openDb)
        return false;
    // The open file and its companions are refused before the dialog asks whether to replace them.
    LumoDB* db = openDb;
    const QString target = DateiDialog::askFile(this, false, "Tolka-Qt Datenbank", 10, QString(),
        [db](const QString& name) { return db->backupRefusal(name); });
    if (target.isNull())
        return true;
    qDebug("back up the open database to %s ...", qUtf8Printable(target));
    // From the connection, whatever the file's name leads to now; another program's commit is
    // waited for without the windows standing still.
    LumoLockWait wait(openDb, this);
    const bool copied = wait.run(LumoDB::Wait::Opening, [this, &target] { return openDb->backup(target); });
    // No message appears when the wait reports gone. Otherwise the database's last error is shown.
    if (!copied && !wait.gone())
        LumoPrompt::instance().critical(this, windowTitle(),
            tr("Die Sicherung ist fehlgeschlagen!<br><br><b>") + openDb->lastError.toHtmlEscaped()
                + QStringLiteral("</b>"));
    return copied;
}

// ---- Unix signals and closing ----

namespace {

// The process's one channel from signal context into the event loop: the handler writes into the
// first descriptor, one notifier reads the second and hands the signal to the main window, or, while
// there is none, ends the boxes of the start-up.
int signalSockets[2] = { -1, -1 };
// A guarded pointer: once the window is destroyed it is null, and the reader falls back to just
// ending the boxes.
QPointer<ApplicationWindow> signalWindow;
QPointer<QSocketNotifier> signalReader;

// Runs fn once after ms on the program clock; the timer goes with its parent.
void later(QObject* parent, int ms, const std::function<void()>& fn)
{
    // If the parent goes before the time is up, the timer goes with it and fn is not called.
    auto* timer = new LumoTimer(parent);
    timer->setSingleShot(true);
    QObject::connect(timer, &LumoTimer::timeout, parent, [timer, fn]() {
        // The deletion waits for the event loop, so the timer and this function object remain
        // valid while fn runs.
        timer->deleteLater();
        fn();
    });
    timer->start(ms);
}

// Reads one signal's byte; the descriptor never blocks, so a reader woken for nothing goes on.
int readSignalByte(int fd)
{
    char byte;
    // Returns the number of bytes read, or -1 if none was waiting. That count is what the log
    // messages show, not the number of the signal.
    return int(::read(fd, &byte, 1));
}

} // namespace

void ApplicationWindow::unixSignalHandler(int)
{
    // Only what is safe in signal context: one write, errno as it was.
    const int savedErrno = errno;
    const char one = 1;
    // A full channel makes the write fail and the byte is lost. That does no harm, since the bytes
    // already waiting wake the reader, and the signals handled here all lead to the same end.
    const ssize_t written = ::write(signalSockets[0], &one, 1);
    (void)written;
    errno = savedErrno;
}

// May be called more than once. The channel and the handlers are set up by the first call, even
// before an application object exists; the reader is added by the first call that finds one.
void ApplicationWindow::installUnixSignals()
{
    // A negative descriptor means that the channel has not been made yet.
    if (signalSockets[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0)
            qFatal("Couldn't create HUP socketpair");
        // Signals arriving faster than the loop reads them must never block the handler.
        for (int fd : signalSockets) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_handler = unixSignalHandler;
        sigemptyset(&action.sa_mask);
        // System calls interrupted by the signal are resumed where the system allows it, so
        // ordinary reads and writes do not fail because of it.
        action.sa_flags = SA_RESTART;
        for (int sig : { SIGHUP, SIGQUIT, SIGTERM, SIGINT })
            ::sigaction(sig, &action, nullptr);
        // A write past the file-size limit fails with its error (the save is refused as on a full
        // disk) instead of ending the program with a temporary file left.
        action.sa_handler = SIG_IGN;
        for (int sig : { SIGPIPE, SIGXFSZ })
            ::sigaction(sig, &action, nullptr);
    }
    // Without an application a signal waits in the channel until the reader exists.
    if (!signalReader && QCoreApplication::instance()) {
        signalReader = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(signalReader.data(), &QSocketNotifier::activated, [](int fd) {
            // A main window takes over completely, including reading the byte. The lines below
            // serve the time before there is one.
            if (signalWindow) {
                signalWindow->signal_handler(fd);
                return;
            }
            // Switched off while the boxes are ended, so a further signal waits in the channel
            // instead of calling this code again in the middle.
            signalReader->setEnabled(false);
            qDebug("Unix signal received before the main window (%d)", readSignalByte(fd));
            endBoxes();
            signalReader->setEnabled(true);
        });
    }
}

// Set by endBoxes. It is taken back when the window refuses to close or is destroyed.
bool ApplicationWindow::endRequested()
{
    return LumoPrompt::instance().ending();
}

void ApplicationWindow::endBoxes()
{
    // First: whatever a box's caller asks next is answered at once, as cancelled.
    LumoPrompt::instance().setEnding(true);
    // The boxes and dialogs waiting for an answer (the language choice, a question, a file dialog)
    // end as cancelled. Record dialogs are left to the main window's close, which keeps their changes.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Only visible modal dialogs are rejected. Their callers see an ordinary cancel and return,
    // which unwinds the nested event loops.
    for (QWidget* w : windows) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog && dialog->isVisible() && dialog->isModal() && !qobject_cast<LumoDialog*>(dialog)) {
            qDebug("ending the box \"%s\"", qUtf8Printable(dialog->windowTitle()));
            dialog->reject();
        }
    }
}

ApplicationWindow::~ApplicationWindow()
{
    // The window that a signal ended is gone: a later one starts with its questions answered again.
    if (signalWindow == this)
        LumoPrompt::instance().setEnding(false);
}

// Makes this window the receiver of signals. The notifier is the one shared by the process, so
// switching it off in signal_handler stops delivery altogether.
void ApplicationWindow::setupUnixSignals()
{
    installUnixSignals();
    // One main window takes the signals: the newest.
    signalWindow = this;
    signalNotifier = signalReader;
}

// Runs in the event loop, not in signal context, and may therefore use dialogs and windows. The
// byte is read first, or the notifier would fire again at once.
void ApplicationWindow::signal_handler(int fd)
{
    // close can open boxes and with them a nested event loop; without this a second signal would
    // start another close inside the first.
    if (signalNotifier)
        signalNotifier->setEnabled(false);
    qDebug("Unix signal received (%d)", readSignalByte(fd));
    endBoxes();
    // The main window first: its close checks the record dialogs before any of them is asked to
    // close on its own, and then closes all the others.
    close();
    if (signalNotifier)
        signalNotifier->setEnabled(true);
}

// Closes the record dialogs first and the window only if all of them went. A dialog with changes
// is not asked to close but blocks the end, while the unchanged ones close even then.
void ApplicationWindow::closeEvent(QCloseEvent* event)
{
    // Collected before any is closed, because closing alters the widget list. The guarded pointers
    // show which dialogs have gone in the meantime.
    QList<QPointer<LumoDialog>> dialogs;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* w : widgets) {
        if (auto* dialog = qobject_cast<LumoDialog*>(w))
            dialogs << dialog;
    }
    bool blocked = false;
    for (const QPointer<LumoDialog>& dialog : qAsConst(dialogs)) {
        // Closing one dialog may take others with it.
        if (!dialog)
            continue;
        // isModified comes first, so a dialog with unsaved changes keeps them and stays open
        // untouched.
        if (dialog->isModified() || !dialog->close())
            blocked = true;
    }
    if (blocked) {
        event->ignore();
        // The program goes on: the user is asked again, the warning among the first.
        LumoPrompt::instance().setEnding(false);
        // The warning is shown half a second later, from the event loop, so this event is finished
        // before a box opens.
        later(this, 500, [this]() { tellCloseFailed(); });
        return;
    }
    event->accept();
    // Closes the remaining windows shortly after this one. The timer hangs on the application,
    // because this window may no longer exist by then.
    later(QCoreApplication::instance(), 100, []() { QApplication::closeAllWindows(); });
}

// Runs half a second after a refused close. If a record dialog is still there the user is asked to
// close it.
void ApplicationWindow::tellCloseFailed()
{
    qDebug("tellCloseFailed()");
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* w : widgets) {
        if (qobject_cast<LumoDialog*>(w)) {
            LumoPrompt::instance().warn(
                this, windowTitle(), tr("<b>Bitte schliessen Sie die Fenster</b> mit bearbeiteten Daten."));
            return;
        }
    }
    // Reached when the last record dialog has gone in the meantime; nothing blocks the end any
    // more, so closing is tried again.
    close();
}
