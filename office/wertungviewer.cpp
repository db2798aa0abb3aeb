/*
 * Drives a scoreboard widget that shows one starter's number, name, running score, estimated place
 * and clock. NextStarter copies an announcement into announced, and displayNextStarter puts it on
 * screen, at once or after a final score has stood long enough. AnzeigeWertung takes the running
 * records, moves the progress bar, estimates the place from placeList and, on a final record,
 * fills lastFinal and starts the hold. Clock signals recolour the labels and load the place list.
 * The start number in announced ties the steps together: a score for another number is treated as
 * a missed announcement.
 */
#include "wertungviewer.h"

#include "frame/dateidialog.h"

#include "lumotextview.h"
#include "resizelabel.h"
#include "tolkaclock.h"

#include "core/addressdb.h"
#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumotimer.h"
#include "core/recordfield.h"
#include "net/netstore.h"
#include "scoring/wertungsbogen.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTextCodec>
#include <cstring>

namespace {
// A new starter is shown no sooner than this after the last final score.
const int finalHoldSeconds = 15;
// Filled by Platz and displayRecord, which must escape the text before it replaces %1.
const char* const finalHtml = "<html><center><font size=\"+2\"><b>%1</b></font></center></html>";

// Without autoFillBackground a plain child widget would not paint the new background. The flag
// also serves as the sign that a label is coloured, see reapplyLight.
void setColors(QWidget* w, const QColor& background, const QColor& text)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::All, w->backgroundRole(), background);
    pal.setColor(QPalette::All, w->foregroundRole(), text);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// An empty palette makes the widget inherit its parent's colours again, so a cleared label follows
// the yellow that markFinal sets on the viewer.
void clearColors(QWidget* w)
{
    w->setAutoFillBackground(false);
    w->setPalette(QPalette());
}

// Weighted brightness from 0 to 255. Yellow gives (0.299 + 0.587) * 255 = 225, close to white,
// which is what markFinal relies on.
int luminance(const QColor& c)
{
    return int((0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF()) * 255);
}

ResizeLabel* makeLabel(QWidget* parent, int w, int h, const QString& text)
{
    auto* label = new ResizeLabel(parent);
    // Texts come from records received over the network: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setRelativeSize(w, h);
    return label;
}

QFont boldFont(QFont f)
{
    // 75 is QFont::Bold on the Qt 5 weight scale. The font is a copy, so the caller has to set the
    // result on its label.
    f.setWeight(75);
    return f;
}

// A text turned into a safe file name, as the file dialog's name check does it without asking.
QString safeFileName(const QString& name)
{
    return DateiDialog::checkFilename(name, false);
}

// The logo key of a starter (a list entry or a received record): its nation, federation or club
// as a file name, each read within its field.
template <class Record> QString logoKey(const Record& r, WertungViewer::LogoType type)
{
    // LogoNone falls to the default and gives an empty key, for which logoFiles finds nothing.
    switch (type) {
    case WertungViewer::LogoNations:
        return safeFileName(fieldValue(r.Nation));
    case WertungViewer::LogoVerband:
        return safeFileName(fieldValue(r.Verband));
    case WertungViewer::LogoClubs:
        return safeFileName(fieldValue(r.Verein));
    default:
        return QString();
    }
}
}

WertungViewer::WertungViewer(QWidget* parent)
    : QWidget(parent)
    , textOnRed(QStringLiteral("white"))
    , textOnGreen(QStringLiteral("black"))
{
    // Zeroed records read as start number 0 with empty names, so the first displayNextStarter
    // shows no last starter.
    memset(&announced, 0, sizeof(announced));
    memset(&lastFinal, 0, sizeof(lastFinal));
    // With auto-delete off, removing entries or clearing the list does not free them.
    placeList.setAutoDelete(false);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget(this);
    outer->addWidget(inner);
    progressBar = new QProgressBar(this);
    outer->addWidget(progressBar);
    auto* vbox = new QVBoxLayout(inner);
    vbox->setContentsMargins(0, 0, 0, 0);

    // The sample texts stay on the labels until displayNextStarter or a score replaces them.
    categoryLabel = makeLabel(inner, 60, 7, QStringLiteral("4er Kunstradsport Schulerinnen U9"));
    numberLabel = makeLabel(inner, 0, 9, QStringLiteral("100"));
    submittedLabel = new ResizeLabel(inner);
    submittedLabel->setFont(boldFont(submittedLabel->font()));
    submittedLabel->setTextFormat(Qt::PlainText);
    submittedLabel->setText(QStringLiteral("233,00"));
    submittedLabel->setRelativeSize(40, 10);
    clockLabel = makeLabel(inner, 0, 18, QStringLiteral("6:00"));
    logoLabel = makeLabel(inner, 30, 30, QString());
    nameLabel = makeLabel(inner, 0, 25, QStringLiteral("Maximilian Mustermann"));
    nameLabel->setTwoLines(true);
    nameLabel->setAlignment(Qt::AlignCenter);
    // Created under the viewer, as are the two gap labels, but they become children of inner once
    // their row joins its layout.
    placeLabel = makeLabel(this, 15, 30, QStringLiteral("1."));
    totalLabel = new ResizeLabel(inner);
    totalLabel->setFont(boldFont(totalLabel->font()));
    totalLabel->setTextFormat(Qt::PlainText);
    totalLabel->setText(QStringLiteral("233,67"));
    totalLabel->setRelativeSize(70, 30);
    gapAboveLabel = new ResizeLabel(this);
    gapBelowLabel = new ResizeLabel(this);
    for (ResizeLabel* gap : { gapAboveLabel, gapBelowLabel }) {
        gap->setFont(boldFont(gap->font()));
        gap->setTextFormat(Qt::PlainText);
        gap->setRelativeSize(15, 15);
    }
    gapAboveLabel->setText(QStringLiteral("(0.12)"));
    gapBelowLabel->setText(QStringLiteral("(12.12)"));
    clubLabel = new ResizeLabel(inner);
    QFont clubFont = clubLabel->font();
    clubFont.setPointSize(30);
    clubFont.setWeight(QFont::Normal);
    clubLabel->setFont(clubFont);
    clubLabel->setTextFormat(Qt::PlainText);
    clubLabel->setText(QStringLiteral("RV Musterstadt 1900 e.V."));
    clubLabel->setRelativeSize(100, 30);
    rankingLabel = makeLabel(inner, 100, 22, QString());
    rankingLabel->hide();

    auto* top = new QHBoxLayout;
    auto* topLeft = new QVBoxLayout;
    topLeft->addWidget(categoryLabel);
    topLeft->addStretch(10);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(numberLabel);
    numberRow->addStretch(10);
    numberRow->addWidget(submittedLabel);
    numberRow->addStretch(10);
    topLeft->addLayout(numberRow);
    top->addLayout(topLeft);
    top->addStretch(10);
    top->addWidget(clockLabel);
    vbox->addLayout(top);
    vbox->addStretch(10);

    auto* nameRow = new QHBoxLayout;
    nameRow->addStretch(10);
    nameRow->addWidget(logoLabel);
    nameRow->addStretch(10);
    nameRow->addWidget(nameLabel);
    nameRow->addStretch(10);
    vbox->addLayout(nameRow);
    vbox->addStretch(10);

    auto* scoreRow = new QHBoxLayout;
    scoreRow->addSpacing(10);
    scoreRow->addWidget(placeLabel);
    scoreRow->addStretch(10);
    scoreRow->addWidget(totalLabel);
    scoreRow->addStretch(10);
    auto* gaps = new QVBoxLayout;
    gaps->addWidget(gapAboveLabel);
    gaps->addWidget(gapBelowLabel);
    scoreRow->addLayout(gaps);
    scoreRow->addWidget(clubLabel);
    scoreRow->addSpacing(10);
    vbox->addLayout(scoreRow);
    vbox->addStretch(30);

    infoView = new LumoTextView(inner, -1);
    infoView->setLayoutHint(4, 42);
    infoView->setRelativeSize(100, 22);
    infoView->setFrameStyle(2);
    infoView->setLineWidth(0);
    infoView->viewport()->setAutoFillBackground(false);
    vbox->addWidget(infoView);
    vbox->addWidget(rankingLabel);

    progressBar->setTextVisible(false);
    progressBar->setContentsMargins(0, 0, 0, 0);
    progressBar->setRange(0, 30);
    progressBar->setValue(15);
    progressBar->setOrientation(Qt::Vertical);

    // The clock runs from the start; the first uhrStarted comes with the first routine.
    clock = new TolkaClock(clockLabel);
    clock->start(0);
    connect(clock, &TolkaClock::started, this, &WertungViewer::uhrStarted);
    // stopped goes straight to AmpelRot and not through Ampel, so the labels turn red even while
    // markFinal holds the light.
    connect(clock, &TolkaClock::stopped, this, &WertungViewer::AmpelRot);
    connect(clock, &TolkaClock::Achtung, this, &WertungViewer::Achtung);
    connect(clock, &TolkaClock::minute, this, &WertungViewer::minute);

    // Brings flags and widgets into one consistent start state. showDelta follows allowWertung
    // because the latter sets the gap labels from deltaShown, which showDelta then turns on.
    markFinal(false);
    allowWertung(true);
    showProgress(false);
    showDelta(true);
    setLogoType(LogoNone);
}

WertungViewer::~WertungViewer()
{
    // The clock was built on clockLabel, so it goes first, while the label still exists. The child
    // widgets are destroyed later by the QWidget destructor.
    delete clock;
    placeList.clear();
}

void WertungViewer::setStartNumber(int n)
{
    // The plain setter: the font is refitted with the next resize.
    numberLabel->QLabel::setNum(n);
    clearColors(clockLabel);
    // A new number begins with the red light. While a final score is marked, Ampel merely stores
    // this in lightRed.
    Ampel(true);
}

// Shows rich text below the score and swaps the graphical ranking out for it. The text is taken as
// markup, so callers escape names first. With scores switched off the text is still stored, but
// the view stays hidden.
void WertungViewer::setInfoText(const QString& html, int lines)
{
    if (wertungAllowed) {
        infoView->show();
        rankingLabel->hide();
    }
    infoView->newText(html);
    infoView->setLayoutHint(lines, lines > 1 ? 42 : 34);
}

void WertungViewer::showLastStarter(int number, const QString& name, int points, const QString& nation)
{
    // An empty name is the way to clear the line; minute uses it like that.
    if (name.isEmpty()) {
        setInfoText(QString(), 4);
        return;
    }
    // The doubled percent signs belong to asprintf and come out as 100%. The name is appended
    // outside the format string, so percent signs in it do no harm.
    QString row = QString::asprintf("<html><table width=\"100%%\"><tr><td>%d&nbsp;</td><td>", number);
    row += name.toHtmlEscaped();
    if (!nation.isEmpty())
        row += QStringLiteral(" (%1)").arg(nation.toHtmlEscaped());
    row += QString::asprintf("</td><td align=\"right\">%s</td></tr></table></html>", punkteToText(qMax(points, 0)));
    setInfoText(row, 1);
}

// The bar gets 2 % of the width and the text view 22 % of the height: 1920 by 1080 gives 38 and
// 237 pixels. drawRanking uses the same height formula, so the layout keeps its proportions when
// the two views swap.
void WertungViewer::fitSizes()
{
    progressBar->setFixedWidth(width() / 50);
    infoView->setFixedHeight(height() * 22 / 100);
}

void WertungViewer::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    fitSizes();
}

bool WertungViewer::event(QEvent* e)
{
    if (e->type() == QEvent::Move)
        fitSizes();
    return QWidget::event(e);
}

// Takes over an announcement. The data in announced changes at once, while the screen may follow
// up to 15 seconds later, so code that needs the number on display must read numberLabel, as
// displayRecord does.
void WertungViewer::NextStarter(const NetStarterLong* starter)
{
    if (!starter || starter->starter.Startnummer == 999)
        return;
    // The engine's own mirror may be handed back to us: copying it onto itself is undefined.
    if (starter != &announced)
        memcpy(&announced, starter, sizeof(announced));
    progressMax = announced.starter.UebungCount;
    // Remaining hold in seconds. With the last final score 6 seconds ago it is 15 - 6 = 9, so the
    // timer runs 9000 ms; from 15 seconds on it is 0 or less and the starter appears directly.
    const qint64 delay = finalHoldSeconds - (qint64(LumoClock::instance().currentTime()) - qint64(lastFinalTime));
    if (delay > 0) {
        // Each pending announcement shows whatever is announced when it fires.
        auto* timer = new LumoTimer(this);
        timer->setSingleShot(true);
        connect(timer, &LumoTimer::timeout, this, &WertungViewer::displayNextStarter);
        // Each timer removes itself after firing. If the viewer goes first, it deletes the pending
        // timers as its children.
        connect(timer, &LumoTimer::timeout, timer, &QObject::deleteLater);
        timer->start(int(delay * 1000));
    } else {
        displayNextStarter();
    }
}

// Puts announced on screen: the last finished starter goes to the info line and the rest is reset
// for the new routine. It reads the members at the time it runs, so a delayed call shows the
// latest announcement.
void WertungViewer::displayNextStarter()
{
    // Empty before the first final score, and again after minute has cleared it during a longer
    // routine.
    const QString lastName = fieldValue(lastFinal.starter.WbName);
    if (lastName.isEmpty())
        setInfoText(QString(), 4);
    else
        showLastStarter(lastFinal.starter.Startnummer, lastName, lastFinal.starter.Punkte,
            logoType == LogoNations ? fieldValue(lastFinal.Nation) : QString());

    if (store)
        categoryLabel->setText(store->getDisziName(announced.combinedID));
    else
        categoryLabel->setText(fieldValue(announced.Kategorie));
    totalLabel->setText(QString::fromLatin1(punkteToText(qMax(announced.starter.Punkte, 0))));
    submittedLabel->setText(QString::fromLatin1(punkteToText(announced.starter.Punkte)));
    nameLabel->setText(fieldValue(announced.starter.WbName));
    clubLabel->setText(fieldValue(announced.Verein));
    progressBar->reset();
    // With a progressMax of 0 Qt draws a busy indicator; AnzeigeWertung's test for a maximum above
    // 1 keeps such a bar from loading the place list.
    progressBar->setRange(0, progressMax);
    progressBar->setValue(0);
    placeLabel->setText(QString());
    gapAboveLabel->setText(QString());
    gapBelowLabel->setText(QString());
    // setStartNumber switches the light to red, so the colour is saved around it. If it was green,
    // lightRed is put back to false and markFinal(false) repaints green through Ampel. For a
    // starter already final, markFinal holds the light and the saved value waits.
    const bool red = lightRed;
    setStartNumber(announced.starter.Startnummer);
    lightRed = red;
    markFinal(announced.starter.State > 3);
    // The list may belong to the previous category. Left empty, it is fetched again once the
    // routine has progressed.
    placeList.clear();
    showLogo();
}

// Handles one running score record in a fixed order: missed announcement, hold after a final
// score, place list, score, estimate, progress, final mark. The tests on the progress bar
// therefore see its value from the previous record.
void WertungViewer::AnzeigeWertung(const NetStarter* starter)
{
    if (!starter || starter->Startnummer == 999)
        return;
    NetStarter& current = announced.starter;
    // uhrStarted passes announced.starter itself; copying that onto itself must be avoided.
    const bool self = starter == &current;
    if (starter->Startnummer != current.Startnummer) {
        qDebug("NextStarter LOST for %d", starter->Startnummer);
        memcpy(&current, starter, sizeof(current));
        nameLabel->setText(fieldValue(current.WbName));
        setStartNumber(current.Startnummer);
        // A score record carries no club, federation or nation. Those of the previous starter are
        // emptied, or the new name would appear with a wrong logo or club.
        announced.Verein[0] = 0;
        announced.Verband[0] = 0;
        announced.Nation[0] = 0;
        NextStarter(&announced);
        return;
    }
    const time_t now = LumoClock::instance().currentTime();
    // The limit is inclusive, so scores are still held back at exactly 15 seconds, when
    // NextStarter already displays directly.
    if (now - lastFinalTime <= finalHoldSeconds) {
        // The final score stays on the screen for a while; keep the newer record for later.
        if (!self)
            memcpy(&current, starter, sizeof(current));
        return;
    }

    // Loads the list once, after more than a third of the routine. With a maximum of 30, a value
    // of 10 gives 30 > 30 and waits; 11 gives 33 > 30 and loads.
    if (placeList.isEmpty() && progressBar->maximum() > 1 && 3 * progressBar->value() > progressBar->maximum())
        loadPlaceList();
    const int v = useEarned ? starter->Erwirtschaftet : starter->Punkte;
    int shown = qMax(v, 0);
    // Before the routine begins (no progress, no exercise counted, clock stopped) the plain score
    // is shown. Afterwards the stars mark a weighted value.
    if (useFactors && !(progressBar->value() == 0 && starter->UebungCount == 0 && !clock->running())) {
        shown = factoredPoints(shown, announced.combinedID);
        totalLabel->setText(QStringLiteral("* %1 *").arg(QString::fromLatin1(punkteToText(shown))));
    } else {
        totalLabel->setText(QString::fromLatin1(punkteToText(shown)));
    }
    // Platz and displayNextStarter read the points from here later. Punkte is stored even when
    // useEarned shows the other value.
    current.Punkte = starter->Punkte;
    // The estimate waits for two minutes on the clock or a third of the exercises. It does nothing
    // while placeList is empty.
    if (clock->seconds() > 120 || 3 * progressBar->value() > progressBar->maximum())
        showPlaceEstimate(shown);
    qDebug("progress: %d -> %d max.: %d", progressBar->value(), starter->UebungCount, progressBar->maximum());
    // A count above the announced maximum is ignored and the bar keeps its last position.
    if (starter->UebungCount <= progressBar->maximum())
        progressBar->setValue(starter->UebungCount);
    if (starter->State == 4) {
        // Copied before lastFinal is overwritten, so the fields stay right even if starter points
        // into it. Number, points and name come from the received record, the nation from the
        // announcement.
        const NetStarter received = *starter;
        memcpy(&lastFinal, &announced, sizeof(lastFinal));
        lastFinal.starter.Startnummer = received.Startnummer;
        lastFinal.starter.Punkte = received.Punkte;
        memcpy(lastFinal.starter.WbName, received.WbName, sizeof(lastFinal.starter.WbName));
        lastFinalTime = now;
        markFinal(true);
    }
}

// Marks a final score in yellow or takes the mark back. Taking it back clears the viewer's
// palette, releases the light and paints the colour last stored in lightRed.
void WertungViewer::markFinal(bool final)
{
    if (!final) {
        clearColors(this);
        lightHeld = false;
        Ampel(lightRed);
        return;
    }
    const int Y = luminance(QColor(QStringLiteral("yellow")));
    const int B = luminance(palette().color(backgroundRole()));
    const int F = luminance(palette().color(foregroundRole()));
    clearColors(numberLabel);
    QPalette pal = palette();
    // Yellow replaces whichever colour is nearer to it in brightness, so the contrast survives.
    // Black on white: distances 30 to the background and 225 to the text, so the background turns
    // yellow. White on black gives the reverse and the text turns yellow. A repeated call chooses
    // the same side, as its distance is then 0.
    if (qAbs(Y - B) < qAbs(Y - F)) {
        pal.setColor(QPalette::All, backgroundRole(), QColor(QStringLiteral("yellow")));
        setPalette(pal);
        setAutoFillBackground(true);
    } else {
        pal.setColor(QPalette::All, foregroundRole(), QColor(QStringLiteral("yellow")));
        setPalette(pal);
    }
    lightHeld = true;
}

void WertungViewer::Ampel(bool rot)
{
    // While a final score is marked, the request is stored but not painted; markFinal(false)
    // catches up on it.
    if (lightHeld) {
        lightRed = rot;
        return;
    }
    if (rot)
        AmpelRot();
    else
        AmpelGruen();
}

void WertungViewer::AmpelRot()
{
    setColors(numberLabel, QColor(QStringLiteral("#Ff4040")), textOnRed);
    setColors(nameLabel, QColor(QStringLiteral("#Ff4040")), textOnRed);
    lightRed = true;
}

void WertungViewer::AmpelGruen()
{
    setColors(numberLabel, QColor(QStringLiteral("#00E900")), textOnGreen);
    setColors(nameLabel, QColor(QStringLiteral("#00E900")), textOnGreen);
    lightRed = false;
}

// Repaints with the current textOnRed and textOnGreen, but just when a light is showing. During a
// routine uhrStarted has cleared the labels, and they must stay clear.
void WertungViewer::reapplyLight()
{
    if (numberLabel->autoFillBackground())
        Ampel(lightRed);
}

void WertungViewer::uhrStarted()
{
    clearColors(clockLabel);
    clearColors(numberLabel);
    clearColors(nameLabel);
    // Outside this call UebungCount in announced holds the total number of exercises. Passed on as
    // it is, a total of 30 would fill the bar at the start, so the bar's own value is lent for the
    // call and the total is put back afterwards.
    announced.starter.UebungCount = quint8(progressBar->value());
    AnzeigeWertung(&announced.starter);
    announced.starter.UebungCount = quint8(progressMax);
}

void WertungViewer::Achtung()
{
    setColors(clockLabel, QColor(QStringLiteral("yellow")), QColor(QStringLiteral("black")));
}

// Colours the clock red from minute 5 on, keeping its text colour. From minute 2 on it reloads the
// place list each time, so the estimate works with fresh results.
void WertungViewer::minute(int min)
{
    if (min > 4)
        setColors(clockLabel, QColor(QStringLiteral("#Ff4040")), clockLabel->palette().color(QPalette::WindowText));
    if (min >= 2) {
        // No estimate has been shown yet, so the line with the last finished starter is cleared to
        // make room.
        if (placeList.isEmpty())
            showLastStarter(0, QString(), 0, QString());
        loadPlaceList();
        // The next announcement no longer shows the last finished starter.
        lastFinal.starter.WbName[0] = 0;
    }
}

// Shows the final place and removes the estimate. With factors the total reads weighted / plain,
// and the info line gives the weighted place followed by the received place in brackets.
void WertungViewer::Platz(int platz)
{
    const QString s = QStringLiteral("%1. ") + tr("Platz");
    QString R = s.arg(platz);
    if (useFactors) {
        const int p = qMax(announced.starter.Punkte, 0);
        const int f = factoredPoints(p, announced.combinedID);
        totalLabel->setText(QStringLiteral("* %1 * / %2")
                                .arg(QString::fromLatin1(punkteToText(f)), QString::fromLatin1(punkteToText(p))));
        loadPlaceList();
        if (!placeList.isEmpty()) {
            // Below every ranked result the weighted place is the one after the last.
            int weighted = placeList.count() + 1;
            // The first result from the top that is not better than f lends its place. With
            // results 180, 150 and 120 on places 1 to 3, f = 150 gives place 2 and f = 100 keeps
            // the preset 4.
            for (const StartErgebnisList_t* e : qAsConst(placeList)) {
                if (e->Ergebnis <= f) {
                    weighted = e->Platz;
                    break;
                }
            }
            R = s.arg(weighted) + QStringLiteral("  (%1)").arg(platz);
        }
    }
    // A starter for whom isOOC holds gets a neutral heading in place of a rank.
    if (store && store->isOOC(announced.starter.Startnummer))
        R = tr("Ergebnis");
    setInfoText(QString::fromLatin1(finalHtml).arg(R.toHtmlEscaped()), 1);
    placeLabel->setText(QString());
    gapAboveLabel->setText(QString());
    gapBelowLabel->setText(QString());
}

void WertungViewer::displayRecord(int StartNr, QString name)
{
    // Compared with the number on screen and not with announced, which may already hold a starter
    // still waiting to be displayed.
    const int shown = numberLabel->text().toInt();
    if (shown != StartNr) {
        qDebug("startnumber differ: %d != %d", shown, StartNr);
        return;
    }
    setInfoText(QString::fromLatin1(finalHtml).arg(name.toHtmlEscaped()), 1);
}

// Switches between the score layout and one that shows the club instead. Whether the gap labels
// return depends on deltaShown; the ranking strip comes back with the next drawRanking.
void WertungViewer::allowWertung(bool on)
{
    wertungAllowed = on;
    if (on) {
        placeLabel->show();
        gapAboveLabel->setVisible(deltaShown);
        gapBelowLabel->setVisible(deltaShown);
        totalLabel->show();
        clubLabel->hide();
        infoView->show();
    } else {
        clubLabel->show();
        for (QWidget* w : std::initializer_list<QWidget*> {
                 placeLabel, gapAboveLabel, gapBelowLabel, totalLabel, infoView, rankingLabel })
            w->hide();
    }
}

// Areas 1 to 3 show a pause screen; another value ends it and restores the name and club from
// announced. wertungAllowed is left alone during the pause, so the earlier layout can be rebuilt
// from it.
void WertungViewer::setPause(int flaeche)
{
    if (flaeche >= 1 && flaeche <= 3) {
        clubLabel->show();
        for (QWidget* w : std::initializer_list<QWidget*> {
                 placeLabel, gapAboveLabel, gapBelowLabel, totalLabel, infoView, rankingLabel })
            w->hide();
        nameLabel->setText(tr("Fläche %1").arg(flaeche));
        clubLabel->setText(tr("Pause"));
        return;
    }
    allowWertung(wertungAllowed);
    nameLabel->setText(fieldValue(announced.starter.WbName));
    clubLabel->setText(fieldValue(announced.Verein));
}

void WertungViewer::useErwirtschaftet(bool on)
{
    useEarned = on;
}

void WertungViewer::useFaktoren(bool on)
{
    // The notice does not stop the switch: factors are turned on regardless.
    if (on && (!store || !store->hasFactors()))
        LumoPrompt::instance().inform(parentWidget(), windowTitle(),
            tr("Es liegen z.Z. <b>noch keine Faktoren</b> vor!<br><br>Bitte stellen Sie sicher, das diese noch vom "
               "Zevid gesendet werden!<br>Sonst wird der <b>Faktor 1.00</b> verwendet."));
    // Must be set before the reload, as loadPlaceList picks its query by this flag. A list not yet
    // loaded waits for the usual trigger.
    useFactors = on;
    if (!placeList.isEmpty())
        loadPlaceList();
}

void WertungViewer::showProgress(bool on)
{
    progressBar->setVisible(on);
}

void WertungViewer::showDelta(bool on)
{
    // Remembered because allowWertung hides the gap labels and later needs to know whether to show
    // them.
    deltaShown = on;
    gapAboveLabel->setVisible(on);
    gapBelowLabel->setVisible(on);
}

void WertungViewer::useGraphicalRanglist(bool on)
{
    graphicalRanking = on;
}

void WertungViewer::setLogoType(WertungViewer::LogoType type)
{
    setLogoType(type, nullptr);
}

void WertungViewer::setCountDown(bool down)
{
    clock->setCountDown(down);
}

void WertungViewer::setScoreEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*> { totalLabel, placeLabel, gapAboveLabel, gapBelowLabel })
        w->setEnabled(on);
}

// Fetches the results against which the running score is compared. Without a store, or for a
// starter with isOOC set, placeList stays as it was. Afterwards it must hold ranked entries, best
// first, since the estimates and Platz stop at the first match.
void WertungViewer::loadPlaceList()
{
    if (!store || store->isOOC(announced.starter.Startnummer))
        return;
    QString name;
    if (useFactors)
        store->getErgebnisListWithFactors(name, placeList, true);
    else
        store->getErgebnisList(name, placeList, announced.combinedID, 0, false);
    // The index stays put after a removal because the next entry moves into the freed position.
    for (int i = 0; i < placeList.count();) {
        if (StartErgebnisList::isRanked(placeList.at(i)))
            ++i;
        else
            placeList.remove(i);
    }
    // The estimate walks the list from the best result down; the factored list comes ranked.
    if (!useFactors)
        placeList.sortByPlatz();
}

// Returns the points unchanged when factors are off or there is no store.
int WertungViewer::factoredPoints(int points, int combinedID)
{
    return useFactors && store ? store->applyFactor(points, combinedID) : points;
}

// Shows the neighbours just above and below the running score with their gaps. With results 180,
// 150 and 120 on places 1 to 3 and a score of 160, the gaps are 20 and 10 and the expected place
// is 2; the result of 150 is listed as place 3, already pushed down.
void WertungViewer::showPlaceEstimate(int points)
{
    if (placeList.isEmpty())
        return;
    if (graphicalRanking) {
        drawRanking(points);
        return;
    }
    const int n = placeList.count();
    int pos = 0;
    // Finds the first result that is not better. This needs descending order; an equal result
    // stops the loop and is handled as the lower neighbour.
    while (pos < n && placeList.at(pos)->Ergebnis > points)
        ++pos;

    QString html = QStringLiteral("<html><table width=\"100%\">");
    int rows = 0;
    QString above, below;
    // The lower neighbour comes last, so its place overrides the one set by the upper. With nobody
    // below, the upper's place + 1 remains: 100 points after a last place 3 give 4.
    for (int k = pos - 1; k <= pos; ++k) {
        if (k < 0 || k >= n)
            continue;
        const StartErgebnisList_t* e = placeList.at(k);
        const int res = qMax(e->Ergebnis, 0);
        int place = e->Platz;
        if (place <= 0) {
            placeLabel->setText(QStringLiteral(" "));
            continue;
        }
        const QString gap = QStringLiteral("(%1)").arg(QString::fromLatin1(punkteToText(qAbs(res - points))));
        if (points < res) {
            above = gap;
            placeLabel->setText(QStringLiteral("%1.").arg(place + 1));
        } else {
            below = gap;
            placeLabel->setText(QStringLiteral("%1.").arg(place));
            // Pushed down by the running score; on equal points both share the place.
            if (points > res)
                ++place;
        }
        const QString nation
            = logoType == LogoNations ? QStringLiteral(" (%1)").arg(fieldValue(e->Nation).toHtmlEscaped()) : QString();
        html += QStringLiteral("<tr><td width=\"5%\" align=\"center\"><b>%1</b></td><td >%2%3</td>"
                               "<td align=\"right\"><b>%4</b></td></tr>")
                    .arg(place)
                    .arg(fieldValue(e->WbName).toHtmlEscaped(), nation, QString::fromLatin1(punkteToText(res)));
        ++rows;
    }
    html += QStringLiteral("</table></html>");
    gapAboveLabel->setText(above);
    gapBelowLabel->setText(below);
    // The row count, 0 to 2, selects the font hint, so a single neighbour is laid out as one line.
    setInfoText(html, rows);
}

// Draws results as marks on a line around a fixed marker for the running score, then sets the
// strip on rankingLabel. It also fills the gap and place labels that the table version would set.
void WertungViewer::drawRanking(int points)
{
    if (!wertungAllowed)
        return;
    infoView->hide();
    rankingLabel->show();

    const int W = qMax(1, rankingLabel->width());
    const int H = qMax(1, height() * 22 / 100);
    QPixmap strip(W, H);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen1(palette().color(QPalette::WindowText));
    // Below 36 pixels of height this is 0, which Qt draws as a one-pixel cosmetic pen.
    pen1.setWidth(H / 36);
    QPen pen2(pen1);
    pen2.setWidth(3 * (H / 36));
    pen2.setCapStyle(Qt::RoundCap);

    // The strip spans 10 points; the running score sits at the marker, better results right of it.
    const double scale = W / 1000.0;
    const int y0 = 2 * H / 3;
    const int yT = y0 + (H - y0) / 2;
    // The marker sits 5 or 7 points from the left. With W = 1000 one unit is one pixel and 7
    // points give x = 700: a result 200 units better lands at 900, one 300 better reaches the
    // right edge.
    const int offset = (useEarned ? 5 : 7) * int(scale * 100);

    bool belowFound = false;
    bool aboveFound = false;
    int gapBelow = 0, gapAbove = 0, expected = 0;
    bool first = true;
    for (const StartErgebnisList_t* e : qAsConst(placeList)) {
        const int res = e->Ergebnis;
        // An equal result counts as above: the expected place is that of the next lower one.
        if (res < points && !belowFound) {
            belowFound = true;
            gapBelow = points - res;
            expected = e->Platz;
        }
        // Overwritten on each pass, so in the descending list the nearest result above remains at
        // the end.
        if (res >= points) {
            aboveFound = true;
            gapAbove = res - points;
        }
        const int x = int((res - points) * scale) + offset;
        // Left of the strip, and the following results lie no further right. The gap below was
        // taken before this test, so it is known even for a result too far away to draw.
        if (x < 0)
            break;
        // The first entry is the best one, so the base line ends there; the thick pen then serves
        // for the marks.
        if (first) {
            painter.setPen(pen1);
            painter.drawLine(0, y0, x, y0);
            painter.setPen(pen2);
            first = false;
        }
        painter.drawLine(x, y0, x, yT);
    }
    if (!belowFound)
        expected = placeList.count() + 1;

    // This QRect constructor includes both corners, hence W - 11 for a margin of 10 pixels on
    // either side.
    const QRect gapRect(QPoint(10, 0), QPoint(W - 11, y0 - 1));
    painter.setFont(numberLabel->font());
    painter.setPen(pen1);
    // Writes a gap both into the strip and onto its label; with no neighbour on that side the
    // strip stays blank there and the label is emptied.
    const auto showGap = [&](bool found, int gap, Qt::Alignment side, ResizeLabel* label) {
        if (!found) {
            label->setText(QString());
            return;
        }
        const QString text = QString::fromLatin1(punkteToText(gap));
        painter.drawText(gapRect, side | Qt::AlignVCenter, text);
        label->setText(QStringLiteral("(%1)").arg(text));
    };
    showGap(belowFound, gapBelow, Qt::AlignLeft, gapBelowLabel);
    showGap(aboveFound, gapAbove, Qt::AlignRight, gapAboveLabel);

    painter.setFont(boldFont(submittedLabel->font()));
    const int a = W / 40;
    // Half the height left over by the number, so the arms of the marker start level with the
    // lower edge of the text and meet on the line.
    const int m = (y0 - painter.fontMetrics().height()) / 2;
    painter.drawLine(offset - a, y0 - m, offset, y0);
    painter.drawLine(offset, y0, offset + a, y0 - m);
    painter.drawText(QRect(offset - 2 * a, 0, 4 * a, y0), Qt::AlignCenter, QString::number(expected));
    // Painting has to end before the pixmap is handed to the label.
    painter.end();
    placeLabel->setText(QStringLiteral("%1.").arg(expected));
    rankingLabel->setPixmap(strip);
}

// Matches the key with any extension. An empty key would search for the bare pattern .* and is
// refused. The result is unsorted, so with several formats of one logo the directory order decides
// which is used.
QStringList WertungViewer::logoFiles(const QString& key) const
{
    if (key.isEmpty())
        return QStringList();
    return logoDir.entryList(QStringList(key + QStringLiteral(".*")), QDir::Files | QDir::Readable, QDir::Unsorted);
}

void WertungViewer::showLogo()
{
    const QStringList files = logoFiles(logoKey(announced, logoType));
    // A null file name empties the label.
    logoLabel->setImage(files.isEmpty() ? QString() : logoDir.path() + QDir::separator() + files.first());
}

// Selects the logo folder, relative to the working directory, and shares the width between logo
// and name: a logo of 30 leaves 70 for the name. With a list given, its logos are checked first.
void WertungViewer::setLogoType(WertungViewer::LogoType type, StartErgebnisList* StarterListe)
{
    logoType = type;
    switch (type) {
    case LogoNations:
        logoDir.setPath(QStringLiteral("LOGOS/Nationen"));
        break;
    case LogoVerband:
        logoDir.setPath(QStringLiteral("LOGOS/Verband"));
        break;
    case LogoClubs:
        logoDir.setPath(QStringLiteral("LOGOS/Clubs"));
        break;
    default:
        // Unknown values are stored as LogoNone too, so the key stays empty and showLogo clears
        // the picture.
        logoType = LogoNone;
        // Without logos the name takes the full width.
        nameLabel->setRelativeSize(0, nameLabel->relativeHeight());
        showLogo();
        return;
    }
    if (StarterListe)
        checkLogos(StarterListe);
    nameLabel->setRelativeSize(100 - logoLabel->relativeWidth(), nameLabel->relativeHeight());
    showLogo();
}

// Sorts each starter without a usable logo into one of three cases: no entry in the record, no
// file, or a file that does not load. Counters count starters while the name lists skip repeats,
// so five starters of one club without a file give a count of 5 and one pattern.
void WertungViewer::checkLogos(StartErgebnisList* list)
{
    int starters = 0, missingEntries = 0, missingFiles = 0, unreadableFiles = 0;
    QStringList missingPatterns, unreadableNames;
    QString message;
    for (const StartErgebnisList_t* e : qAsConst(*list)) {
        if (!e || e->Startnummer <= 0)
            continue;
        ++starters;
        const QString key = logoKey(*e, logoType);
        if (key.isEmpty()) {
            if (message.isEmpty()) {
                QString label = logoType == LogoNations ? AddressDB::labelText(17)
                                                        : Wertungsbogen::caption(logoType == LogoVerband ? 10 : 11);
                // The caption may end in a colon; it is cut because the message adds its own after
                // the closing tag.
                if (label.endsWith(QLatin1Char(':')))
                    label.chop(1);
                message
                    = tr("Bei folgenden Startern <b>fehlt die Angabe</b> für <b>") + label + QStringLiteral(":<br>");
            }
            message += QStringLiteral("%1 ").arg(e->Startnummer);
            ++missingEntries;
            continue;
        }
        const QStringList files = logoFiles(key);
        if (files.isEmpty()) {
            ++missingFiles;
            const QString pattern = key + QStringLiteral(".*");
            if (!missingPatterns.contains(pattern))
                missingPatterns.append(pattern);
        } else if (QImage(logoDir.filePath(files.first())).isNull()) {
            // Loading the image is the real test, as a file can exist and still not be readable as
            // a picture.
            ++unreadableFiles;
            if (!unreadableNames.contains(files.first()))
                unreadableNames.append(files.first());
        }
    }
    if (starters == 0)
        message = tr("Die Starterliste ist noch leer, es konnte nicht auf fehlende Logos geprüft werden.");

    // File names and the folder come from records and the disk: never markup.
    const QString folder = logoDir.path().toHtmlEscaped();
    // Escapes each name and joins them for the message.
    const auto listed = [](const QStringList& names) {
        QString out;
        for (const QString& name : names)
            out += name.toHtmlEscaped() + QStringLiteral(", ");
        return out;
    };
    if (!missingPatterns.isEmpty()) {
        if (message.isEmpty()) {
            message = QStringLiteral("<html>");
        } else {
            message += QStringLiteral("<br></b>")
                + tr("Dies betrifft <b>insgesamt %d starter</b>!")
                      .replace(QStringLiteral("%d"), QString::number(missingEntries))
                + QStringLiteral("</b><br><br>");
        }
        message += tr("Im Verzeichnis <b>'%1' </b>fehlen folgende Dateien: <br>").arg(folder) + listed(missingPatterns)
            + tr("<br>Dies betrifft <b>insgesamt %1 starter</b>!").arg(missingFiles);
    }
    if (!unreadableNames.isEmpty()) {
        message += message.isEmpty() ? QStringLiteral("<html>") : QStringLiteral("</b><br><br>");
        message += tr("Im Verzeichnis <b>'%1' </b>können folgende Dateien nicht gelesen werden: <br>").arg(folder)
            + listed(unreadableNames) + tr("<br>Dies betrifft <b>insgesamt %1 starter</b>!").arg(unreadableFiles);
    }
    // Nothing was found wanting, so no notice appears.
    if (message.isEmpty())
        return;
    // A starter falls into at most one of the three cases, so the sum never exceeds the number of
    // starters.
    message += tr("<br><br><b>Es können bei insgesamt %1 von %2 Startern keine Logos dargestellt werden!</b></html>")
                   .arg(missingEntries + missingFiles + unreadableFiles)
                   .arg(starters);
    LumoPrompt::instance().inform(parentWidget(), windowTitle(), message);
}
