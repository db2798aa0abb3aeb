#ifndef REGLEMENTBROWSER_H
#define REGLEMENTBROWSER_H

#include <QUrl>
#include <QWidget>

class LumoTimer;
class QLabel;
class QLineEdit;
class QMovie;
class QSlider;
class QTextBrowser;

// The explanations of the rule book: the document "Reglement.html" of the current language, scrolled
// to the explanation of an exercise, with the animations and documents it links to, a text search and
// the official rule book as PDF. Shows either the text or an animation (or a message), never both.
class ReglementBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit ReglementBrowser(QWidget* parent = nullptr);

    // Scrolls to the exercise's anchor, loading the language's document again when another one is shown.
    void showUebung(const QString& nr);
    void showAnchor(const QString& name);
    void showDocument(const QUrl& url);

    // The per-user setting with the web address under which linked files missing here are fetched;
    // empty by default, and then nothing is fetched.
    static QString webAddressKey();
    // The local files the desktop may open: documents and media, never programs or scripts.
    static bool isDocumentFile(const QString& path);

    QTextBrowser* textBrowser() const { return text; }
    QLabel* movieLabel() const { return movieView; }
    QMovie* moviePlayer() const { return movie; }
    QSlider* speed() const { return speedSlider; }
    QLineEdit* searchLine() const { return searchEdit; }
    QWidget* searchBar() const { return searchRow; }

public slots:
    void languageChanged();
    void pdf();
    void sourceChanged(QUrl src);
    void back();
    void forward();
    void setSpeed(int value);
    bool hideMovie();
    void searchForward();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scaleMovie();
    void showMovieView(bool on);
    void clearMovieView();
    // Hands a URL to the desktop and shows what came of it for five seconds.
    void openOutside(const QUrl& url);
    void showMessage(const QString& message);
    QString failureMessage(const QString& path) const;
    void refuse(const QUrl& url, const char* why);

    QTextBrowser* text;
    QLabel* movieView;
    QWidget* movieHolder;
    QMovie* movie;
    QSlider* speedSlider;
    int scrollPos = -1;
    QUrl lastUrl;
    bool linkIsText = false;
    QWidget* searchRow;
    QLineEdit* searchEdit;
    bool reloadNeeded = true;
    LumoTimer* messageTimer;
};

#endif
