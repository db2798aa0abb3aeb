#ifndef APPLICATIONWINDOW_H
#define APPLICATIONWINDOW_H

#include "core/reglementdb.h"

class LumoDB;

#include <QMainWindow>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QAction;
class QActionGroup;
class QDialog;
class QMenu;
class QMessageBox;
class QPushButton;
class QSocketNotifier;

// The frame of the program's main windows: File, Settings, Tools, Application and Help menus whose
// entries carry an id and take their text from menuText, so that a language switch re-texts them;
// the user-interface settings (style, font, tooltips, name format, decimal separator), the language
// choice with its translators and the rule book of the current language.
class ApplicationWindow : public QMainWindow
{
    Q_OBJECT

public:
    ApplicationWindow(const QString& appName, const QString& version, const char* helpFile = nullptr);
    ~ApplicationWindow() override;

    // The translated text of a menu entry by id; "unknown id" for ids not in the catalogue.
    static QString menuText(int id);
    // Inserts the menu into target before the first action whose id is >= id (else at the end) and
    // gives its menu action that id.
    static QAction* insertMenuOrdered(QWidget* target, QMenu* menu, int id);

    // Touch input: decided by the first call, from the requested input method "vkim", a touch
    // screen and the user's answer.
    static bool useTouch();
    // The virtual keyboard's input context, or null (keyboard mode, or the plugin not created).
    static QObject* virtualKeyboard();
    // Hands an event to the virtual keyboard's input context; false when there is none.
    static bool sendToVirtualKeyboard(int type, const QString& text);
    // Finger size in pixels for the given physical dots per inch: 5 mm, truncated.
    static QSize fingerSize(qreal dpiX, qreal dpiY);
    // The touch style sheet for a finger of w x h pixels.
    static QString touchStyleSheet(int w, int h);

    // Applies the stored settings; the subclass calls it once at the end of its constructor.
    virtual void readSettings();

    // The current language code (the name of its language folder); empty before setLanguage.
    QString currentLanguage() const { return language; }
    ReglementDB* reglement() { return &reglementDB; }
    QString helpFileName() const { return helpFile; }

    // Accepts a language code only when it names a language folder below the working directory:
    // a plain folder name (no "/", no "." or "..") that holds "Reglement.ldb".
    static bool isLanguageFolder(const QString& code);
    // Installs Qt's and the program's translations of a language folder in place of those before.
    static void installTranslations(const QString& language);
    // Before any window exists: the translations of the language stored for the user of the program
    // named appName ("DE" when none is), so that the first question of the start is asked in it.
    static void startTranslations(const QString& appName);

    // The per-user setting that holds the address of the tutorials page (empty: none).
    static QString tutorialsKey();

    // The database file to open: the alternative file of the per-user settings, else the standard
    // file given (or the running program's own standard file). An alternative that is the standard
    // file itself is none.
    static QString getFullDBName(const char* standardName);
    static QString getFullDBName();
    // The running program's own standard file, whatever the settings say.
    static QString standardDBName();
    // SIGHUP, SIGQUIT, SIGTERM and SIGINT end the program through the event loop; SIGPIPE and
    // SIGXFSZ (a write past the file-size limit) are ignored. The program's entry calls it first
    // thing: a signal before the main window exists ends the boxes of the start-up and is
    // remembered (endRequested); the main window takes the later ones.
    static void installUnixSignals();
    // A signal asked the program to end and nothing refused it: the entry shows no main window.
    static bool endRequested();

    // Checks the database the subclass opened; false when it cannot be worked on. A file that is not
    // open, or was held elsewhere when it was opened, is opened again first. A damaged file is worked
    // on only when the user chooses to.
    bool checkDatabase(LumoDB* db);
    // Opens a database that is not open again on its file: a file of another kind is set aside under
    // a free name first (both names told); a locked, damaged or unreadable one stays as it is and the
    // failure is shown. False when it is still not open, or open only for reading because another
    // program holds it or its format is newer.
    static bool reopenDatabase(LumoDB* db, QWidget* parent, const QString& title);
    // Opening has told the whole cause why the file cannot be used (another program holds it, its
    // format cannot be read or written): neither the file nor its name nor the folder is at fault, and opening
    // it again at once would only say the same again.
    static bool toldAtOpening(const LumoDB* db);
    // Lets the user open another database file; true when db is open on the chosen file.
    bool openDatabase(LumoDB* db);

public slots:
    void setLanguage(const QString* lang);
    virtual void languageChanged();
    void help();
    virtual void about();
    void aboutQt();
    void tutorials();
    void setupColors();
    void toggleFullScreen();
    virtual void chooseFont();
    void styleSelected(QAction* action);
    void setLanguage();
    void nameFormatSelected(QAction* action);
    void dezimalTrennerSelected(QAction* action);
    void languageSelected(QAbstractButton* button);
    void chooseLang();
    void toggleVirtualStore();
    // Copies the open database, as its connection reads it, to a file the user chooses (never over
    // the open file itself, by whatever name); false when there is none or the copy failed, true
    // when it worked or the user cancelled.
    bool saveAs();
    // The event-loop side of a Unix signal: closes the windows as a close request would.
    void signal_handler(int fd);
    // A close refused for a modified record dialog: says so while one is still open, else closes.
    void tellCloseFailed();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Refused while a record dialog holds unsaved changes; otherwise every window closes 100 ms later.
    void closeEvent(QCloseEvent* event) override;

    // Makes this window the one that Unix signals close (installUnixSignals when not done yet).
    void setupUnixSignals();
    static void unixSignalHandler(int signalNumber);
    // A signal's first step: every open box and modal dialog but the record dialogs ends as
    // cancelled, and the questions that follow are answered so at once.
    static void endBoxes();

    void setupTouchStyle();
    void createLanguageChooser();
    void setupLanguageButton(const QString& lang, QAbstractButton* button);

    QMenu* helpMenu = nullptr;
    QMenu* fileMenu = nullptr;
    QMenu* settingsMenu = nullptr;
    QMenu* toolsMenu = nullptr;
    QMenu* applicationMenu = nullptr;
    QMenu* nameFormatMenu = nullptr;
    QMenu* decimalMenu = nullptr;
    QWidget* extraActions = nullptr;
    ReglementDB reglementDB;
    QString helpFile;
    QAction* tooltipAction = nullptr;
    QAction* aboutAction = nullptr;
    // The database file in use; set by the subclass (the database opening uses it).
    QString dbFileName;
    // The database in use, whose connection a backup copies from; set by the subclass.
    LumoDB* openDb = nullptr;
    // Unix signals reach the event loop through this notifier (the process's one, not owned).
    QSocketNotifier* signalNotifier = nullptr;
    QMessageBox* languageHint = nullptr;
    QString language;
    QActionGroup* nameFormatGroup = nullptr;
    QActionGroup* decimalGroup = nullptr;
    QString pendingLanguage;
    QDialog* languageDialog = nullptr;
    QPushButton* languageButton = nullptr;
    QAction* virtualStoreAction = nullptr;

private:
    static void checkAction(QActionGroup* group, int id);
    // The language to use when the stores hold none usable: asks through the chooser when there is
    // one (false: the answer comes through languageSelected), else "DE".
    bool languageFromSettings();
    void openReglement();
};

#endif
