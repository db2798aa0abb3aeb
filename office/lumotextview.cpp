/*
 * Drives a scrolling page from a timer and fits its font to the hinted lines and characters. A
 * tick either counts down the wait at the top, moves the scroll bar, or counts down the wait at
 * the end; after that endPage is emitted and the cycle starts over. Any change of the text leads
 * through textChanged to newText, which resets this state. The class starts the timer for a
 * visible view with a speed above zero, and fitFont sets the scroll bar's single step from which
 * timeout works out its speed.
 */
#include "lumotextview.h"

#include "resizelabel.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextDocument>

namespace {
const int tickMs = 100;
const int maxPoints = 500;
}

LumoTextView::LumoTextView(QWidget* parent, double s)
    : QTextEdit(parent)
{
    setAcceptRichText(true);
    setReadOnly(true);
    connect(this, &QTextEdit::textChanged, this, qOverload<>(&LumoTextView::newText));
    connect(&scrollTimer, &LumoTimer::timeout, this, &LumoTextView::timeout);
    setSpeed(s);
    newText(QString());
    setLayoutHint(0, 0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void LumoTextView::setSpeed(double s)
{
    // The speed is a time in seconds per line, so a larger value scrolls more slowly; zero, or a
    // negative value turned into zero, stops the scrolling.
    speed = qMax(s, 0.0);
    if (isVisible())
        updateTimer();
}

void LumoTextView::updateTimer()
{
    if (speed > 0)
        scrollTimer.start(tickMs);
    else
        scrollTimer.stop();
}

void LumoTextView::setLayoutHint(int lines, int chars)
{
    hintLines = lines;
    hintChars = chars;
    fitFont();
}

void LumoTextView::setRelativeSize(int widthPercent, int heightPercent)
{
    relWidth = widthPercent;
    relHeight = heightPercent;
}

void LumoTextView::setTextFont(const QFont& f)
{
    setCurrentFont(f);
    // timeout derives its pixels per tick from this step. It is read from the widget's own font,
    // not from f, so fitFont has to call setFont first.
    verticalScrollBar()->setSingleStep(QFontMetrics(font()).height());
}

QSize LumoTextView::sizeHint() const
{
    if (relWidth >= 0 && relHeight >= 0 && parentWidget())
        return QSize(parentWidget()->width() * relWidth / 100, parentWidget()->height() * relHeight / 100);
    return QTextEdit::sizeHint();
}

void LumoTextView::newText(const QString& text)
{
    if (!text.isNull()) {
        // Emits textChanged, which comes back here with a null text and restarts the page.
        setText(text);
        return;
    }
    verticalScrollBar()->setValue(0);
    verticalScrollBar()->setEnabled(false);
    atEnd = false;
    endWait = 0;
    // -2 means not measured yet: the first tick works out the wait from the page as it is then
    // laid out. A finished countdown stops at 0 and so is not measured again.
    topWait = -2;
}

void LumoTextView::newText()
{
    newText(QString());
}

void LumoTextView::fitFont()
{
    if (hintLines <= 0 && hintChars <= 0)
        return;
    // No tick may scroll while the sizes change; a visible view gets its timer back at the end.
    scrollTimer.stop();
    const int W = width();
    // Six pixels per hinted line are kept free.
    const int H = height() - 6 * hintLines;
    QFont f = font();
    int pt = f.pointSize() > 0 ? f.pointSize() : 12;
    int lower = 0;
    int upper = 0;
    int result = pt;
    // Ends through its bounds: each pass either narrows lower/upper or stops.
    for (;;) {
        f.setPointSize(pt);
        const QFontMetrics fm(f);
        // The constant 10 keeps w above zero even without a character hint, so the division by w
        // below is always defined.
        const int w = hintChars * fm.horizontalAdvance(QLatin1Char('x')) + 10;
        int h = fm.height() * hintLines;
        if (hintLines > 1)
            h = int(h * 1.15);
        // lower is the largest size found to fit and upper the smallest found too big, 0 meaning
        // none yet. With 42 characters, x 10 pixels wide at 12 points and W = 850, w is 430 and
        // the factor 1.97, so 23 points are tried next.
        if (w <= W && h <= H)
            lower = qMax(lower, pt);
        else if (pt < upper || upper == 0)
            upper = pt;
        double factor = double(W) / w;
        // Without a line hint h is 0 and the width alone decides.
        if (h != 0)
            factor = qMin(factor, double(H) / h);
        bool done = false;
        result = ResizeLabel::nextFontSize(pt, factor, lower, upper, maxPoints, &done);
        if (done)
            break;
        pt = result;
    }
    if (result != font().pointSize()) {
        f.setPointSize(result);
        setFont(f);
        setTextFont(f);
    }
    if (isVisible())
        updateTimer();
}

void LumoTextView::timeout()
{
    QScrollBar* bar = verticalScrollBar();
    QTextDocument* doc = document();
    const int lineHeight = qMax(1, QFontMetrics(font()).height());
    if (topWait == -2) {
        if (!doc || !bar) {
            topWait = 0;
        } else {
            // A maximum of 0 means the whole text fits, so its own height counts instead of the
            // visible page.
            const int page = bar->maximum() != 0 ? bar->pageStep() : int(doc->size().height());
            // One speed interval per whole line: a page of 400 pixels with lines of 20 at speed 3
            // gives 20 * 3 * 1000 / 100 = 600 ticks, a minute of 100 ms ticks.
            topWait = int((page / lineHeight) * speed * 1000 / tickMs);
        }
    }
    if (topWait > 0) {
        --topWait;
        return;
    }
    if (atEnd) {
        // The test comes before the decrement, so the page ends on the tick that finds -1.
        if (endWait-- < 0) {
            emit endPage();
            newText(QString());
        }
        return;
    }
    // Pixels per tick: a single step of 60 gives 6, and speed 3 makes that 2. Fractions are cut
    // off, so at least one pixel is forced below, or a slow page would stand still.
    int step = int(bar ? bar->singleStep() * tickMs / 1000.0 : 0);
    if (speed > 0)
        step = int(step / speed);
    step = qMax(step, 1);
    if (bar && bar->value() < bar->maximum()) {
        // The bar limits the value to its maximum; the next tick then finds the end.
        bar->setValue(bar->value() + step);
        return;
    }
    atEnd = true;
    int n = 10;
    if (doc && bar) {
        const int h = qMin(int(doc->size().height()), bar->pageStep());
        // Half the visible lines, at least 2, are allowed for at the end: 400 pixels with a step
        // of 20 give 10.
        n = h / (2 * qMax(1, bar->singleStep()));
    }
    endWait = int(qMax(n, 2) * speed * 1000 / tickMs);
}

void LumoTextView::resizeEvent(QResizeEvent* e)
{
    QTextEdit::resizeEvent(e);
    fitFont();
}

void LumoTextView::showEvent(QShowEvent* e)
{
    QTextEdit::showEvent(e);
    // Scrolling begins here, because setSpeed and fitFont leave the timer alone while the view is
    // hidden. Hiding keeps the position and the waits, so the page goes on where it stopped.
    updateTimer();
}

void LumoTextView::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    scrollTimer.stop();
}

void LumoTextView::contextMenuEvent(QContextMenuEvent* e)
{
    // No menu of our own: the parent may show one.
    e->ignore();
}

namespace {
// The page is read from a distance; nobody scrolls or selects it by hand.
bool isReaderInput(QEvent::Type t)
{
    return t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::KeyPress || t == QEvent::Wheel;
}
}

bool LumoTextView::viewportEvent(QEvent* e)
{
    // Mouse and wheel events reach the viewport, not the view itself.
    if (isReaderInput(e->type()))
        return true;
    return QTextEdit::viewportEvent(e);
}

bool LumoTextView::event(QEvent* e)
{
    // Returning true ends the handling here, so the base class does not scroll on a key.
    if (isReaderInput(e->type()))
        return true;
    switch (e->type()) {
    case QEvent::Move:
        fitFont();
        break;
    default:
        break;
    }
    return QTextEdit::event(e);
}
