/*
 * Shows the rule document of the current language in a text browser, with a second pane that takes
 * the browser's place for animations and messages. Each clicked link goes through sourceChanged(),
 * which loads it as text, plays it, hands it to another program or refuses it with a message.
 * hideMovie() is the way back from the second pane, called by the message timer, the history
 * buttons and the jump methods. scrollPos carries the reading position across that change, and
 * reloadNeeded tells showUebung() that another document was loaded.
 */
#include "reglementbrowser.h"

#include "basetext.h"
#include "geticon.h"
#include "languagefolder.h"

#include "core/lumoprompt.h"
#include "core/lumotimer.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QTextBrowser>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

const int kMessageMs = 5000;

bool isWebLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString languageDocument()
{
    return QDir::current().absoluteFilePath(baseText(22) + QStringLiteral("/Reglement.html"));
}

} // namespace

ReglementBrowser::ReglementBrowser(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 5, 0, 5);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 5, 0, 5);
    layout->addLayout(top);

    auto* title = new QLabel(QStringLiteral("<font size=+2>") + tr("Erläuterungen") + QStringLiteral("</font>"), this);
    top->addWidget(title);
    top->addSpacing(10);
    auto* backButton = new QPushButton(getIcon(37), QString(), this);
    auto* forwardButton = new QPushButton(getIcon(36), QString(), this);
    connect(backButton, &QPushButton::clicked, this, &ReglementBrowser::back);
    connect(forwardButton, &QPushButton::clicked, this, &ReglementBrowser::forward);
    top->addWidget(backButton);
    top->addWidget(forwardButton);
    top->addStretch();

    speedSlider = new QSlider(Qt::Horizontal, this);
    speedSlider->setTickPosition(QSlider::TicksBelow);
    speedSlider->setTickInterval(25);
    speedSlider->setRange(30, 200);
    // Set before the connection, because setSpeed() uses movie, which is made further down.
    speedSlider->setValue(100);
    speedSlider->hide();
    connect(speedSlider, &QSlider::valueChanged, this, &ReglementBrowser::setSpeed);
    top->addWidget(speedSlider);

    searchRow = new QWidget(this);
    auto* row = new QHBoxLayout(searchRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(20);
    searchEdit = new QLineEdit(searchRow);
    searchEdit->setPlaceholderText(tr("Suche in der Beschreibung"));
    row->addWidget(searchEdit, 10);
    auto* searchButton = new QPushButton(getIcon(7), QString(), searchRow);
    row->addWidget(searchButton);
    auto* pdfButton = new QPushButton(getIcon(50), QString(), searchRow);
    pdfButton->setToolTip(tr("Öffnet das offizielle PDF-Reglement"));
    row->addWidget(pdfButton);
    connect(searchButton, &QPushButton::clicked, this, &ReglementBrowser::searchForward);
    connect(searchEdit, &QLineEdit::returnPressed, this, &ReglementBrowser::searchForward);
    connect(pdfButton, &QPushButton::clicked, this, &ReglementBrowser::pdf);
    top->addWidget(searchRow, 10);

    text = new QTextBrowser(this);
    // Without this the browser would load a clicked link itself, past the tests in
    // sourceChanged().
    text->setOpenLinks(false);
    connect(text, &QTextBrowser::anchorClicked, this, &ReglementBrowser::sourceChanged);
    layout->addWidget(text);
    // The scaled animation must never keep the browser from shrinking: its holder takes what space
    // there is and asks for none.
    movieHolder = new QWidget(this);
    movieHolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* holderLayout = new QGridLayout(movieHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    movieView = new QLabel(movieHolder);
    movieView->setAlignment(Qt::AlignCenter);
    movieView->setWordWrap(true);
    holderLayout->addWidget(movieView, 0, 0, Qt::AlignCenter);
    movieView->hide();
    movieHolder->hide();
    layout->addWidget(movieHolder, 1);
    movie = new QMovie(this);

    messageTimer = new LumoTimer(this);
    messageTimer->setSingleShot(true);
    connect(messageTimer, &LumoTimer::timeout, this, &ReglementBrowser::hideMovie);

    languageChanged();
}

QString ReglementBrowser::webAddressKey()
{
    return QStringLiteral("ReglementURL");
}

// Judges by the last suffix alone, in upper or lower case: "PLAN.PDF" passes, "plan.pdf.exe" does
// not. sourceChanged() and pdf() ask it before a local file goes to another program.
bool ReglementBrowser::isDocumentFile(const QString& path)
{
    static const QStringList suffixes = { "pdf", "html", "htm", "txt", "png", "jpg", "jpeg", "gif", "bmp", "svg", "mp4",
        "m4v", "avi", "mpg", "mpeg", "mov", "webm", "ogv", "mkv", "wmv" };
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

// Loads the document for the language now set. Without one the view is emptied, so that no text in
// the former language stays. reloadNeeded is left to the callers.
void ReglementBrowser::languageChanged()
{
    const QString lang = baseText(22);
    const QUrl url = QUrl::fromLocalFile(languageDocument());
    qDebug("ReglementBrowser::languageChanged() :%s", qUtf8Printable(url.toString()));
    // The code comes from a translation file and ends up in a path: only a real language folder.
    if (!isLanguageFolder(lang) || !QFileInfo(url.toLocalFile()).isFile()) {
        text->clear();
        return;
    }
    text->setSource(url);
}

// Jumps to an anchor in the language document, loading that first if needed. hideMovie() has to
// run before the jump: it puts back the old scroll position, which would undo it.
void ReglementBrowser::showUebung(const QString& nr)
{
    hideMovie();
    // Another document may stand there since (a linked text, the history).
    if (reloadNeeded || text->source() != QUrl::fromLocalFile(languageDocument())) {
        languageChanged();
        reloadNeeded = false;
    }
    text->scrollToAnchor(nr);
}

void ReglementBrowser::showAnchor(const QString& name)
{
    hideMovie();
    text->scrollToAnchor(name);
}

void ReglementBrowser::showDocument(const QUrl& url)
{
    text->setSource(url);
    // Makes the next showUebung() go back to the language document.
    reloadNeeded = true;
}

// Sorts a clicked link, and the order of the tests counts: other schemes first, then missing
// files, animations, readable text, and last the files for another program. A script in plain text
// is therefore shown and not started.
void ReglementBrowser::sourceChanged(QUrl src)
{
    // Links of the document are written relative to it.
    const QUrl url = src.isRelative() ? text->source().resolved(src) : src;
    const QScrollBar* bar = text->verticalScrollBar();
    // hideMovie() returns to this position; -1 means there was nothing to scroll.
    scrollPos = bar->maximum() > 0 ? bar->value() : -1;

    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) {
        qDebug("URL is not a file");
        if (isWebLink(url) || url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
            openOutside(url);
        else
            refuse(url, "scheme");
        return;
    }

    const QString path = url.toLocalFile();
    const QFileInfo file(path);
    // A missing file may exist on the web: with /data as working directory, /data/GB/a.pdf is cut
    // to GB/a.pdf and added to the address from the settings.
    if (!file.exists()) {
        QString relative = path;
        const QString work = QDir::currentPath() + QLatin1Char('/');
        if (QDir::isAbsolutePath(relative) && relative.startsWith(work))
            relative = relative.mid(work.size());
        QString base = QSettings().value(webAddressKey()).toString().trimmed();
        if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        // Slashes stay, other characters with a meaning in a URL are encoded: "a b#1.pdf" becomes
        // "a%20b%231.pdf", so the # starts no fragment. StrictMode rejects a malformed address.
        const QUrl web = QUrl::fromEncoded(base.toUtf8() + QUrl::toPercentEncoding(relative, "/"), QUrl::StrictMode);
        if (base.isEmpty() || !web.isValid() || !isWebLink(web)) {
            qDebug("linked file missing, no rule-book web address: %s", qUtf8Printable(path));
            showMessage(QStringLiteral("<html><font size=\"+1\" color=\"red\">")
                + tr("Die Datei<br>%1<br>ist nicht vorhanden.").arg(path.toHtmlEscaped()));
            return;
        }
        openOutside(web);
        return;
    }

    movie->stop();
    movie->setFileName(path);
    // True for whatever the image reader can read, so a still picture is shown here as well.
    if (movie->isValid()) {
        text->hide();
        searchRow->hide();
        showMovieView(true);
        speedSlider->show();
        // The first frame gives scaleMovie() a size to work with; the label must be visible by
        // then, or scaleMovie() returns at once.
        movie->jumpToFrame(0);
        scaleMovie();
        speedSlider->setValue(100);
        movie->start();
        return;
    }

    // The result of the text test is kept for the last link, so clicking it again does not read
    // the file anew.
    if (url != lastUrl) {
        lastUrl = url;
        linkIsText = false;
        QFile f(path);
        if (file.isFile() && f.open(QIODevice::ReadOnly)) {
            const QByteArray head = f.read(1024);
            // An empty file counts as text; in others a control byte near the start, such as zero,
            // marks binary data.
            linkIsText = true;
            for (int i = 0; i + 1 < head.size(); ++i) {
                const char c = head.at(i);
                // The cast matters where char is signed: the bytes of an umlaut in UTF-8 would be
                // negative and pass for control characters.
                if (uchar(c) < 32 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') {
                    linkIsText = false;
                    break;
                }
            }
        }
    }
    if (linkIsText) {
        text->setSource(url);
        reloadNeeded = true;
        return;
    }
    // The last test before another program gets the file: folders and suffixes not in the list end
    // here.
    if (!file.isFile() || !isDocumentFile(path)) {
        refuse(url, "no document");
        return;
    }
    openOutside(url);
}

void ReglementBrowser::refuse(const QUrl& url, const char* why)
{
    qDebug("ReglementBrowser: link refused (%s): %s", why, qUtf8Printable(url.toString()));
    showMessage(failureMessage(url.isLocalFile() ? url.toLocalFile() : url.toString()));
}

QString ReglementBrowser::failureMessage(const QString& path) const
{
    return QStringLiteral("<html><font size=\"+1\" color=\"red\">")
        + tr("Auf Ihrem Computer konnte <b>kein Programm zur Darstellung</b><br>von: %1<br>gefunden werden.")
              .arg(path.toHtmlEscaped());
}

void ReglementBrowser::openOutside(const QUrl& url)
{
    if (QDesktopServices::openUrl(url)) {
        showMessage(tr("<html>Das Programm zur Darstellung wird gestart.<br><br>Es kann einen Moment daueren.<br><br>"
                       "Prüfen Sie bitte ob das Programm bereits <b>geöffnet aber minimiert</b> ist, <br>dann wird es "
                       "u.U. <b>nicht angezeigt</b>!"));
    } else {
        showMessage(failureMessage(url.isLocalFile() ? url.toLocalFile() : url.path()));
    }
}

// Puts a text in the place of the document for kMessageMs. The label is cleared before use, since
// scaleMovie() may have left it at a fixed size with a movie in it; a new message starts the time
// again.
void ReglementBrowser::showMessage(const QString& message)
{
    movie->stop();
    clearMovieView();
    text->hide();
    movieView->setText(message);
    showMovieView(true);
    qDebug("%s", qUtf8Printable(message));
    messageTimer->start(kMessageMs);
}

void ReglementBrowser::showMovieView(bool on)
{
    movieHolder->setVisible(on);
    movieView->setVisible(on);
}

// Undoes scaleMovie(), whose fixed size set minimum and maximum alike. With the movie gone from
// the label, resizeEvent() scales nothing while a message shows.
void ReglementBrowser::clearMovieView()
{
    movieView->clear();
    movieView->setScaledContents(false);
    movieView->setMinimumSize(0, 0);
    movieView->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// Brings back the text and returns true if the second pane was up, false if there was nothing to
// do. back() and forward() use this to spend one click on closing the pane.
bool ReglementBrowser::hideMovie()
{
    if (movieView->isHidden())
        return false;
    messageTimer->stop();
    movie->stop();
    speedSlider->hide();
    searchRow->show();
    showMovieView(false);
    clearMovieView();
    text->show();
    if (scrollPos != -1)
        text->verticalScrollBar()->setValue(scrollPos);
    return true;
}

void ReglementBrowser::back()
{
    if (!hideMovie())
        text->backward();
}

void ReglementBrowser::forward()
{
    if (!hideMovie())
        text->forward();
}

void ReglementBrowser::setSpeed(int value)
{
    // 100 is normal speed; the floor of 1 keeps out zero and negative values.
    movie->setSpeed(qMax(1, value));
}

void ReglementBrowser::searchForward()
{
    const QString needle = searchEdit->text();
    if (text->find(needle))
        return;
    // No match below the cursor: start over from the top once. If that fails too, the cursor stays
    // at the start.
    QTextCursor cursor = text->textCursor();
    cursor.movePosition(QTextCursor::Start);
    text->setTextCursor(cursor);
    text->find(needle);
}

// Fits the current frame into the widget and keeps its proportions. The widget's own size is the
// measure, since the holder asks for no space; 20 pixels of width and 60 of height stay free.
void ReglementBrowser::scaleMovie()
{
    if (movieView->isHidden() || !movie->isValid())
        return;
    movieView->setMovie(nullptr);
    QSize frame = movie->currentPixmap().size();
    if (frame.isEmpty())
        frame = movie->frameRect().size();
    if (frame.isEmpty())
        return;
    // A widget of 820 by 360 and a frame of 400 by 200 give min(800 / 400, 300 / 200) = 1.5, so
    // 600 by 300.
    const double factor = qMin(double(width() - 20) / frame.width(), double(height() - 60) / frame.height());
    const int w = qMax(1, int(frame.width() * factor));
    const int h = qMax(1, int(frame.height() * factor));
    movieView->setFixedSize(w, h);
    movieView->setScaledContents(true);
    movieView->setMovie(movie);
    qDebug("setScaledSize: %dx%d", w, h);
}

// Opens the documents named in a list file, one web address to a line, up to the first empty line.
// A copy in the language folder goes before the web.
void ReglementBrowser::pdf()
{
    const QString title = window()->windowTitle();
    LumoPrompt& prompt = LumoPrompt::instance();
    const int choice = prompt.choose(this, title, baseText(16), { tr("Einrad"), tr("Kunstrad") }, 1);
    const QString listName = choice == 1 ? QStringLiteral("Reglement.url") : QStringLiteral("Einrad.url");

    QString lang = baseText(22);
    QString listPath = QDir::current().absoluteFilePath(lang + QLatin1Char('/') + listName);
    qDebug("ReglementBrowser::pdf %s", qUtf8Printable(listPath));
    // The list in folder GB serves for languages without one of their own.
    if (!isLanguageFolder(lang) || !QFileInfo(listPath).isFile()) {
        lang = QStringLiteral("GB");
        listPath = QDir::current().absoluteFilePath(lang + QLatin1Char('/') + listName);
        qDebug("ReglementBrowser::pdf %s", qUtf8Printable(listPath));
    }
    QFile list(listPath);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        prompt.inform(
            this, title, tr("Das original PDF-Dokument steht für die gewählte Sprache nicht zur Verfügung.<br>"));
        return;
    }
    const QDir dir(QDir::current().absoluteFilePath(lang));
    QTextStream in(&list);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty())
            break;
        const QUrl url(line);
        // Only web addresses: the list is a plain file anybody may have edited.
        if (!isWebLink(url)) {
            qDebug("ReglementBrowser::pdf: no web address: %s", qUtf8Printable(line));
            continue;
        }
        // An address ending in /rules.pdf is looked for as rules.pdf in the language folder; an
        // address without a file name goes straight to the web.
        const QString name = QFileInfo(url.path()).fileName();
        const QString local = name.isEmpty() ? QString() : dir.absoluteFilePath(name);
        QUrl target = url;
        if (!local.isEmpty() && QFileInfo(local).isFile() && isDocumentFile(local)) {
            target = QUrl::fromLocalFile(local);
        } else if (name.endsWith(QLatin1String("pdf"), Qt::CaseInsensitive)) {
            prompt.inform(this, title,
                tr("Das Reglement wird jetzt von der offiziellen Homepage geladen und im Browser geöffnet.<br><br>"
                   "Wenn Sie das Dokument unter:<br><b>%1</b><br>speichern, steht es ihnen später auch 'offline' zur "
                   "Verfügung.")
                    .arg(local.toHtmlEscaped()));
        }
        if (!QDesktopServices::openUrl(target)) {
            prompt.inform(this, title,
                tr("Auf Ihrem Rechner ist kein geeignetes Programm zum Öffnen von PDF-Dokumenten registriert.<br>Sie "
                   "finden das PDF-Dokument unter: <br><br><b>'%1'</b></html>")
                    .arg(local.toHtmlEscaped()));
        }
    }
}

void ReglementBrowser::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        qDebug("languageChanged: %s", "ReglementBrowser");
        languageChanged();
        // languageChanged() has just dealt with the language document, so showUebung() need not
        // load it again for this flag.
        reloadNeeded = false;
    }
    QWidget::changeEvent(event);
}

void ReglementBrowser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (movieView->movie())
        scaleMovie();
}
