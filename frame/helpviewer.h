#ifndef HELPVIEWER_H
#define HELPVIEWER_H

#include <QFrame>
#include <QUrl>

class QLineEdit;
class QPushButton;
class QTextBrowser;

// The program's one help window: the help page of the current language with back, forward and
// home buttons and a search line. It has no parent, lives for the run (closing only hides it) and
// is deleted when the application ends.
class HelpViewer : public QFrame
{
    Q_OBJECT

public:
    // Opens the window (made at the first call) at the anchor, shown normal and raised.
    static void showHelp(const QString& anchor);
    static void showHelp(const char* anchor);
    // Makes the window when needed (without showing it), sets the search paths of the language and
    // shows the file. The code is used only when it names a language folder.
    static void setSource(const QString& lang, const QString& fileName);
    // The window, or null before its first use.
    static HelpViewer* instance();

    QTextBrowser* textBrowser() const { return browser; }
    QLineEdit* searchLine() const { return searchEdit; }

public slots:
    void setBackwardAvailable(bool available);
    void setForwardAvailable(bool available);
    void search();
    void checkAnchorClicked(const QUrl& url);

protected:
    void changeEvent(QEvent* event) override;

private:
    HelpViewer();
    static HelpViewer* create();

    QTextBrowser* browser;
    QPushButton* backButton;
    QPushButton* forwardButton;
    QLineEdit* searchEdit;
};

// The user's data directory "<home>/Kunstrad/", made when missing.
QString getUserDataDir();

#endif
