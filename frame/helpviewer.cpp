/*
 * Shows help pages in one window, made on first use and shared by the static functions through
 * theViewer. setSource finds the page's file by language folder and loads it; showHelp scrolls to
 * an anchor of the loaded page and raises the window, so the page has to be set first. Clicked
 * links come back through checkAnchorClicked, which switches the language by calling setSource
 * again, hands the link to the desktop or loads it in the browser. A language change of the
 * application reloads the current page by the same path.
 */
#include "helpviewer.h"

#include "basetext.h"
#include "geticon.h"
#include "languagefolder.h"

#include "core/lumohelpers.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

HelpViewer* theViewer = nullptr;

// Runs as a post routine while the application object is being destroyed, since a widget must not
// outlive it. Clearing the pointer makes instance() return null from then on.
void deleteViewer()
{
    delete theViewer;
    theViewer = nullptr;
}

QString viewerTitle()
{
    return HelpViewer::tr("%1 HelpViewer").arg(QStringLiteral("Ruvo2008-Qt"));
}

} // namespace

HelpViewer::HelpViewer()
    : QFrame(nullptr)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    browser = new QTextBrowser(this);
    layout->addWidget(browser);

    setWindowTitle(viewerTitle());

    backButton = new QPushButton(getIcon(37), QString(), this);
    forwardButton = new QPushButton(getIcon(36), QString(), this);
    auto* homeButton = new QPushButton(getIcon(28), QString(), this);
    // Both start disabled: the browser keeps the history and signals when a step back or forward
    // becomes possible.
    backButton->setEnabled(false);
    forwardButton->setEnabled(false);
    searchEdit = new QLineEdit(this);
    row->addWidget(backButton);
    row->addWidget(forwardButton);
    row->addWidget(homeButton);
    row->addStretch();
    row->addSpacing(20);
    row->addWidget(new QLabel(tr("Suchtext:  "), this));
    row->addWidget(searchEdit);
    row->addSpacing(10);

    // Links are followed here: "setlang:" switches the page's language, other schemes go to the
    // desktop.
    browser->setOpenLinks(false);
    browser->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    connect(browser, &QTextBrowser::backwardAvailable, this, &HelpViewer::setBackwardAvailable);
    connect(browser, &QTextBrowser::forwardAvailable, this, &HelpViewer::setForwardAvailable);
    connect(browser, &QTextBrowser::anchorClicked, this, &HelpViewer::checkAnchorClicked);
    connect(backButton, &QPushButton::clicked, browser, &QTextBrowser::backward);
    connect(forwardButton, &QPushButton::clicked, browser, &QTextBrowser::forward);
    connect(homeButton, &QPushButton::clicked, browser, &QTextBrowser::home);
    connect(searchEdit, &QLineEdit::returnPressed, this, &HelpViewer::search);

    resize(640, 700);
    browser->setFocus();
}

HelpViewer* HelpViewer::create()
{
    if (!theViewer) {
        theViewer = new HelpViewer;
        qAddPostRoutine(deleteViewer);
    }
    return theViewer;
}

HelpViewer* HelpViewer::instance()
{
    return theViewer;
}

void HelpViewer::showHelp(const QString& anchor)
{
    HelpViewer* viewer = create();
    if (!anchor.isEmpty())
        viewer->browser->scrollToAnchor(anchor);
    if (viewer->isMinimized())
        viewer->showNormal();
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    // A page not laid out yet cannot scroll: once more when it is shown.
    if (!anchor.isEmpty())
        viewer->browser->scrollToAnchor(anchor);
}

void HelpViewer::showHelp(const char* anchor)
{
    showHelp(anchor ? fromUtf8OrLatin1(anchor) : QString());
}

void HelpViewer::setSource(const QString& lang, const QString& fileName)
{
    HelpViewer* viewer = create();
    qDebug("HelpViewer::setSource %s %s", qUtf8Printable(lang), qUtf8Printable(fileName));
    QStringList paths;
    if (isLanguageFolder(lang))
        paths << lang;
    else
        qDebug("HelpViewer: no language folder '%s'", qUtf8Printable(lang));
    // The first folder that holds the file wins. With the language folder "FR" and the fallback
    // "gb" the order is FR, the working directory, GB, DE; a refused code merely drops out of the
    // front.
    paths << QStringLiteral(".") << fallbackLanguage().toUpper() << QStringLiteral("DE");
    viewer->browser->setSearchPaths(paths);
    // The page is shown by its full path, so that the history keeps each language's page.
    const QString name = QFileInfo(fileName).fileName();
    // Only the bare file name is joined to each folder, so a folder in fileName has no effect:
    // "DE/help.html" with FR in front is looked for as FR/help.html first.
    for (const QString& dir : qAsConst(paths)) {
        const QFileInfo file(QDir(dir), name);
        if (!name.isEmpty() && file.isFile()) {
            viewer->browser->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
            return;
        }
    }
    qDebug("HelpViewer: '%s' not found", qUtf8Printable(fileName));
    viewer->browser->clear();
}

void HelpViewer::setBackwardAvailable(bool available)
{
    backButton->setEnabled(available);
}

void HelpViewer::setForwardAvailable(bool available)
{
    forwardButton->setEnabled(available);
}

// Searches on from the cursor. When nothing follows, the cursor goes to the start and the search
// runs once more, so it wraps around; a text found nowhere leaves the cursor at the start.
void HelpViewer::search()
{
    const QString text = searchEdit->text();
    if (browser->find(text))
        return;
    QTextCursor cursor = browser->textCursor();
    cursor.movePosition(QTextCursor::Start);
    browser->setTextCursor(cursor);
    browser->find(text);
}

void HelpViewer::checkAnchorClicked(const QUrl& url)
{
    if (!url.isLocalFile() && url.scheme().compare(QLatin1String("setlang"), Qt::CaseInsensitive) == 0) {
        // The code is the last part of the link's path: "setlang:GB" gives "GB".
        const QString lang = url.fileName();
        if (!isLanguageFolder(lang)) {
            qDebug("HelpViewer: setlang to no language folder '%s'", qUtf8Printable(lang));
            return;
        }
        // Passing on the current page's file name opens the same page in the other language.
        setSource(lang, browser->source().fileName());
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        QDesktopServices::openUrl(url);
        return;
    }
    browser->setSource(url);
}

void HelpViewer::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        qDebug("languageChanged: %s", "HelpViewer");
        setWindowTitle(viewerTitle());
        const QString page = browser->source().fileName();
        // With no page loaded there is no file name to look up in the new language's folder.
        if (!page.isEmpty())
            setSource(baseText(22), page);
    }
    QFrame::changeEvent(event);
}

// The trailing slash lets callers append a file name directly, and IconProvider relies on it when
// it compares folders.
QString getUserDataDir()
{
    const QString dir = QDir::homePath() + QStringLiteral("/Kunstrad");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/');
}
