/*
 * Looks up competitions in the web calendars and shows what each reader delivers on a tab of its
 * own. A search first clears the old tabs and tries a plain TCP connection; when it succeeds, or
 * the user insists after a failure, the readers are asked for the date range. Their answers arrive
 * by signal in updateFromHttp, which picks the links by the mode stored at the start of the
 * search. m_probe doubles as the busy flag: it is set only while the connection check runs, and
 * both ends of the check go through endProbe.
 */
#include "httpcompetitionwidget.h"

#include "competitionbutton.h"
#include "httpaustriareader.h"
#include "httpcompetitionreader.h"
#include "httphongkongreader.h"
#include "httppankracreader.h"
#include "httpparvolindreader.h"
#include "httpswissreader.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "core/lumotimer.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QSettings>
#include <QTabWidget>
#include <QTcpSocket>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

HttpCompetitionWidget::HttpCompetitionWidget(QWidget* parent)
    : QDialog(parent)
    , m_heading(new QLabel(this))
    , m_tabs(new QTabWidget(this))
    , m_modeBox(new QComboBox(this))
    , m_dateEdit(new QDateEdit(this))
    , m_probeTimer(new LumoTimer(this))
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    top->addStretch(10);
    top->addWidget(m_heading);
    top->addStretch(10);
    layout->addLayout(top);
    layout->addWidget(m_tabs);

    // Created without a parent, so the destructor has to free them. askReaders calls them in the
    // order of this list.
    m_readers << new HttpParvolindReader() << new HttpSwissReader() << new HttpAustriaReader()
              << new HttpPankracReader() << new HttpHongKongReader();
    for (HttpCompetitionReader* reader : qAsConst(m_readers))
        connect(reader, &HttpCompetitionReader::competitionsReceived, this, &HttpCompetitionWidget::updateFromHttp);

    auto* bottom = new QHBoxLayout();
    bottom->addStretch(10);
    // The item data is the mode that go() hands to search(): 0 announcements, 1 start lists, 2
    // results. updateFromHttp and askReaders compare against the same numbers.
    m_modeBox->addItem(tr("Ausschreibungen"), 0);
    m_modeBox->addItem(tr("Startlist"), 1);
    m_modeBox->addItem(tr("Ergebnisse"), 2);
    bottom->addWidget(m_modeBox);
    bottom->addSpacing(20);
    m_dateEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    m_dateEdit->setDate(LumoClock::instance().currentDateTime().date());
    m_dateEdit->setMinimumWidth(m_dateEdit->sizeHint().width() + 20);
    bottom->addWidget(m_dateEdit);
    bottom->addSpacing(20);
    auto* goButton = new QToolButton(this);
    goButton->setText(QStringLiteral("go"));
    connect(goButton, &QToolButton::clicked, this, &HttpCompetitionWidget::go);
    bottom->addWidget(goButton);
    bottom->addStretch(10);
    layout->addLayout(bottom);

    m_probeTimer->setSingleShot(true);
    connect(m_probeTimer, &LumoTimer::timeout, this, &HttpCompetitionWidget::probeFailed);
}

HttpCompetitionWidget::~HttpCompetitionWidget()
{
    qDeleteAll(m_readers);
}

QString HttpCompetitionWidget::dateText(const QDate& date)
{
    // Qt's text date names days and months in English whatever the language.
    const QLocale locale;
    // Only the codes for full names are shortened, so the language keeps its own order and
    // punctuation: "dddd, d. MMMM yyyy" becomes "ddd, d. MMM yyyy".
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.replace(QLatin1String("dddd"), QLatin1String("ddd")).replace(QLatin1String("MMMM"), QLatin1String("MMM"));
    return locale.toString(date, format);
}

QString HttpCompetitionWidget::probeHost()
{
    // Without a setting, the check goes to the host of one of the calendars that is read
    // afterwards.
    return QSettings()
        .value(QStringLiteral("Kalender/ProbeHost"), QUrl(HttpParvolindReader::baseAddress()).host())
        .toString();
}

int HttpCompetitionWidget::probePort()
{
    return QSettings().value(QStringLiteral("Kalender/ProbePort"), 80).toInt();
}

void HttpCompetitionWidget::search(const QDate& from, const QDate& to, int mode)
{
    // The check runs while the event loop goes on; a second search meanwhile is ignored.
    if (m_probe)
        return;
    // removeTab only takes a page out of the tab widget, so the page is deleted here as well. The
    // remaining tabs move up, which is why index 0 is used throughout.
    while (m_tabs->count() > 0) {
        QWidget* page = m_tabs->widget(0);
        m_tabs->removeTab(0);
        delete page;
    }
    // Kept in members because the readers are asked later, from a slot, and updateFromHttp still
    // needs the mode when the answers arrive.
    m_mode = mode;
    m_searchFrom = from;
    m_searchTo = to;
    show();
    raise();
    activateWindow();
    repaint();

    m_probe = new QTcpSocket(this);
    connect(m_probe, &QTcpSocket::connected, this, &HttpCompetitionWidget::probeConnected);
    connect(m_probe, &QTcpSocket::errorOccurred, this, &HttpCompetitionWidget::probeFailed);
    // Limits the check to five seconds, for a host that neither accepts nor refuses. The timeout
    // and a socket error end in the same slot.
    m_probeTimer->start(5000);
    m_probe->connectToHost(probeHost(), quint16(probePort()));
}

// Ends the check, whatever its outcome, and lets the next search start. The signals are cut before
// abort() so that it cannot call back into the slots here, and the socket is freed by deleteLater
// because this may run inside one of its own signals.
void HttpCompetitionWidget::endProbe()
{
    m_probeTimer->stop();
    if (m_probe) {
        m_probe->disconnect(this);
        m_probe->abort();
        m_probe->deleteLater();
        m_probe = nullptr;
    }
}

void HttpCompetitionWidget::probeConnected()
{
    // A signal that arrives after the check has ended finds no socket and does nothing, so one
    // search asks the readers at most once.
    if (!m_probe)
        return;
    endProbe();
    askReaders();
}

void HttpCompetitionWidget::probeFailed()
{
    if (!m_probe)
        return;
    // Stops the timer before the question appears; otherwise it could fire while the box is open.
    endProbe();
    // The box runs an event loop: the editor may close and delete us meanwhile.
    QPointer<HttpCompetitionWidget> self(this);
    const QMessageBox::StandardButton answer = LumoPrompt::instance().ask(this, QStringLiteral("CompetitionReader"),
        tr("Es scheint Probleme mit der Internetverbindung zu geben.<p>Wolle Sie es trotzdem probieren?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (self && answer == QMessageBox::Yes)
        askReaders();
}

void HttpCompetitionWidget::askReaders()
{
    const QDate from = m_searchFrom;
    const QDate to = m_searchTo;
    // A reader that has its data already may deliver within request(), so m_mode and the tabs must
    // be ready before this loop.
    for (HttpCompetitionReader* reader : qAsConst(m_readers))
        reader->request(from, to);
    if (m_mode == 0)
        setWindowTitle(tr("Ausschreibungen"));
    else if (m_mode == 1)
        setWindowTitle(tr("Startlist"));
    else
        setWindowTitle(tr("Ergebnisse"));
    m_heading->setText(QStringLiteral("<h2>%1 - %2</h2>").arg(dateText(from), dateText(to)));
    // Puts the date field in the middle of the range. A search by go() for the 10th covers the 8th
    // to the 12th: (4 + 1) / 2 = 2 days after the 8th gives the 10th again.
    m_dateEdit->setDate(from.addDays((from.daysTo(to) + 1) / 2));
}

// Searches five days, the chosen one with two on either side.
void HttpCompetitionWidget::go()
{
    if (m_modeBox->currentIndex() < 0)
        return;
    const QDate day = m_dateEdit->date();
    search(day.addDays(-2), day.addDays(2), m_modeBox->currentData().toInt());
}

void HttpCompetitionWidget::updateFromHttp(QList<HttpCompetition>& result)
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    int shown = 0;
    for (const HttpCompetition& entry : qAsConst(result)) {
        const QString link
            = m_mode == 0 ? entry.announcementLink : (m_mode == 1 ? entry.startListLink : entry.resultsLink);
        // Calendar texts come from outside: escaped, and links are opened only by openLink.
        QString title;
        // Start lists and results are useless without a link, so such entries are left out. In
        // mode 0 the entry stays as plain text, since its button can still take it over.
        if (!link.isEmpty())
            title = QStringLiteral("<a href=\"%1\">%2</a>").arg(link.toHtmlEscaped(), entry.name.toHtmlEscaped());
        else if (m_mode != 0)
            continue;
        else
            title = entry.name.toHtmlEscaped();
        const QString text = QStringLiteral("<b>") + title + QStringLiteral("</b><br>") + entry.place.toHtmlEscaped()
            + QStringLiteral("<br>") + dateText(entry.date);

        auto* row = new QWidget(page);
        auto* rowLayout = new QHBoxLayout(row);
        if (m_mode == 0) {
            auto* button = new CompetitionButton(entry, row);
            connect(button, &QToolButton::clicked, this, &HttpCompetitionWidget::clicked);
            rowLayout->addWidget(button);
        }
        auto* label = new QLabel(text, row);
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        // With this off, the label emits linkActivated instead of opening the link itself.
        label->setOpenExternalLinks(false);
        connect(label, &QLabel::linkActivated, this, &HttpCompetitionWidget::openLink);
        rowLayout->addWidget(label);

        // Two entries per row, left to right: the first two go to row 0, the third to row 1,
        // column 0.
        const int column = shown % 2;
        grid->addWidget(row, shown / 2, column);
        if (column == 0)
            grid->setColumnMinimumWidth(0, 20);
        ++shown;
    }
    // An empty row below the entries takes up the spare height and keeps them at the top. With 3
    // entries in rows 0 and 1 it is row 2.
    grid->setRowStretch(shown / 2 + 1, 10);
    if (auto* reader = qobject_cast<HttpCompetitionReader*>(sender()))
        m_tabs->addTab(page, QIcon(reader->flag()), reader->name());
    else
        m_tabs->addTab(page, QStringLiteral("???"));
}

void HttpCompetitionWidget::openLink(const QString& link)
{
    // Only web pages go to the desktop: a calendar page could name file:, smb: or a launcher.
    const QUrl url(link);
    const QString scheme = url.scheme().toLower();
    // A relative target has no scheme and is therefore only logged.
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        QDesktopServices::openUrl(url);
    else
        qDebug() << "link not opened:" << link;
}

void HttpCompetitionWidget::clicked()
{
    // Only date, place and name are filled in. Without a button as sender the window just closes.
    if (auto* button = qobject_cast<CompetitionButton*>(sender())) {
        Wettkampf_t wettkampf;
        wettkampf.Datum = button->competition().date;
        wettkampf.Ort = button->competition().place;
        wettkampf.Name = button->competition().name;
        emit WettkampfSelected(wettkampf);
    }
    close();
}
