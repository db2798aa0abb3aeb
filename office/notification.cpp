#include "notification.h"

#include "core/lumoprompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// A short text keeps the narrow pop-up; a long one widens it up to the widest, then wraps.
const int narrowestWidth = 300;
const int widestWidth = 480;
// From the screen's right edge, and between pop-ups.
const int gap = 10;
const int iconSize = 30;
const int iconSpacing = 10;
const int defaultTimeoutMs = 30000;
const int clickCloseMs = 100;
// A critical pop-up the mouse has been over is read: it goes this long after the mouse left it.
const int readCloseMs = 10000;
const qreal fadedOpacity = 0.7;

// The open pop-ups, oldest first: the order they stand in.
QList<Notification*>& openPopups()
{
    static QList<Notification*> popups;
    return popups;
}

bool ofAPopup(const QWidget* w)
{
    return qobject_cast<const Notification*>(w->window()) != nullptr;
}

// Around what a pop-up leaves clear, so that it does not touch it either.
const int clearMargin = 4;

QRect onTheScreen(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// What no pop-up may cover, on the screen: every open modal box whole, and the buttons, the menu
// bar and the status bar (its lamps) of every window, the one in front among them. Menus and
// tooltips come and go by themselves.
QList<QRect> keepClear()
{
    QList<QRect> clear;
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        const Qt::WindowType type = w->windowType();
        if (!w->isVisible() || ofAPopup(w) || type == Qt::Popup || type == Qt::ToolTip)
            continue;
        if (w->isModal())
            clear << w->frameGeometry();
        const QList<QAbstractButton*> buttons = w->findChildren<QAbstractButton*>();
        for (QAbstractButton* b : buttons)
            if (b->isVisible())
                clear << onTheScreen(b);
        // A main window's bars are its own children.
        const QList<QWidget*> children = w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* bar : children)
            if ((qobject_cast<QMenuBar*>(bar) || qobject_cast<QStatusBar*>(bar)) && bar->isVisible())
                clear << onTheScreen(bar);
    }
    return clear;
}

// The first of what must stay clear that r would touch, with its margin; a null rectangle for none.
QRect firstHit(const QRect& r, const QList<QRect>& clear)
{
    for (const QRect& c : clear) {
        const QRect around = c.adjusted(-clearMargin, -clearMargin, clearMargin, clearMargin);
        if (around.intersects(r))
            return around;
    }
    return QRect();
}

// What keepClear() looks at: a child shown or hidden with its parent gets its own show or hide,
// and one moved in its window its own move, so that nothing else needs to be watched.
bool watched(const QWidget* w)
{
    return w->isWindow() || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QMenuBar*>(w)
        || qobject_cast<const QStatusBar*>(w);
}

// While pop-ups are open: a window, a button or a bar shown, hidden, moved or resized places them
// anew, once the event loop has done with the change. The other widgets' changes (a scoreboard's
// texts fitted anew) cost nothing.
class ClearWatch : public QObject
{
public:
    static void follow(bool on)
    {
        static QPointer<ClearWatch> watch;
        if (!qApp)
            return;
        if (!watch)
            watch = new ClearWatch(qApp);
        if (on == watch->following)
            return;
        watch->following = on;
        if (on)
            qApp->installEventFilter(watch);
        else
            qApp->removeEventFilter(watch);
    }

protected:
    using QObject::QObject;

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!o->isWidgetType() || !watched(static_cast<QWidget*>(o)))
            return false;
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (!static_cast<QWidget*>(o)->isVisible())
                break;
            Q_FALLTHROUGH();
        case QEvent::Show:
        case QEvent::Hide:
            if (!due && !ofAPopup(static_cast<QWidget*>(o))) {
                due = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        due = false;
                        Notification::placeAll();
                    },
                    Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool following = false;
    bool due = false;
};

// A word wider than the pop-up (a path, a row of signs) may break anywhere: a label breaks lines
// only between words, and would cut its end off.
QString breakableAnywhere(const QString& text, const QFontMetrics& metrics, int width)
{
    QString out;
    int start = 0;
    while (start < text.size()) {
        int end = start;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        const QString word = text.mid(start, end - start);
        if (metrics.horizontalAdvance(word) <= width) {
            out += word;
        } else {
            for (int i = 0; i < word.size(); ++i) {
                if (i > 0 && !word.at(i).isLowSurrogate())
                    out += QChar(0x200B);
                out += word.at(i);
            }
        }
        for (; end < text.size() && text.at(end).isSpace(); ++end)
            out += text.at(end);
        start = end;
    }
    return out;
}
}

Notification::Notification(const QIcon& icon, const QString& title, const QString& text, int seconds, bool critical)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_critical(critical)
    , m_text(text)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_Hover);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::WindowText, critical ? QColor(Qt::red) : QColor(Qt::white));
    pal.setColor(QPalette::All, QPalette::Window, QColor("#152233"));
    setPalette(pal);
    setAutoFillBackground(true);

    // Titles and texts come from other programs on the network: never let them be read as markup.
    auto* vbox = new QVBoxLayout(this);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setWordWrap(true);
    QFont bold = titleLabel->font();
    bold.setWeight(QFont::Bold);
    titleLabel->setFont(bold);
    vbox->addWidget(titleLabel);
    auto* hbox = new QHBoxLayout;
    hbox->setSpacing(0);
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(iconSize, iconSize));
    iconLabel->setFixedSize(iconSize, iconSize);
    hbox->addWidget(iconLabel, 0, Qt::AlignTop);
    hbox->addSpacing(iconSpacing);
    auto* textLabel = new QLabel(text, this);
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setWordWrap(true);
    textLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hbox->addWidget(textLabel, 1);
    vbox->addLayout(hbox);
    fitToText(titleLabel, textLabel);
    setWindowOpacity(fadedOpacity);

    timer.setSingleShot(true);
    connect(&timer, &LumoTimer::timeout, this, &Notification::finish);
    timeoutMs = seconds < 0 ? defaultTimeoutMs : seconds * 1000;
    openPopups().append(this);
    ClearWatch::follow(true);
    placeAll();
}

Notification::~Notification()
{
    if (openPopups().removeAll(this) > 0)
        placeAll();
}

// A word-wrapped label does not make a window high enough by itself: the size is worked out here,
// the width from the longest line, the height from the wrapped text at that width.
void Notification::fitToText(QLabel* titleLabel, QLabel* textLabel)
{
    ensurePolished();
    const QRect area = screenArea();
    const int widest = qMin(widestWidth, area.width() - 2 * gap);
    const int narrowest = qMin(narrowestWidth, widest);
    const QMargins margins = layout()->contentsMargins();
    const int besideTitle = margins.left() + margins.right();
    const int besideText = besideTitle + iconSize + iconSpacing;
    const int longest = qMax(titleLabel->fontMetrics().size(0, titleLabel->text()).width() + besideTitle,
        textLabel->fontMetrics().size(0, textLabel->text()).width() + besideText);
    const int width = qBound(narrowest, longest, widest);
    titleLabel->setText(breakableAnywhere(titleLabel->text(), titleLabel->fontMetrics(), width - besideTitle));
    textLabel->setText(breakableAnywhere(textLabel->text(), textLabel->fontMetrics(), width - besideText));
    int height = layout()->totalHeightForWidth(width);
    if (height > area.height()) {
        // More text than the screen holds (a terminal may send 900 characters of lines): the text
        // scrolls, so that none of it is cut off.
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->viewport()->setAutoFillBackground(false);
        const int textHeight = textLabel->heightForWidth(width - besideText);
        scroll->setFixedHeight(qMax(iconSize, textHeight - (height - area.height())));
        delete layout()->replaceWidget(textLabel, scroll);
        scroll->setWidget(textLabel);
        scroll->setWidgetResizable(true);
        height = layout()->totalHeightForWidth(width);
    }
    setFixedSize(width, qMin(height, area.height()));
}

void Notification::appear()
{
    show();
    if (!appeared && timeoutMs > 0)
        timer.start(timeoutMs);
    appeared = true;
}

QRect Notification::screenArea()
{
    const QRect area = LumoPrompt::instance().screenArea(nullptr);
    return area.isEmpty() ? QRect(0, 0, 1024, 768) : area;
}

void Notification::placeAll()
{
    if (openPopups().isEmpty()) {
        ClearWatch::follow(false);
        return;
    }
    const QRect area = screenArea();
    const QList<QRect> clear = keepClear();
    int right = area.right() + 1 - gap;
    int y = area.top();
    int columnWidth = 0;
    bool full = false;
    for (Notification* n : qAsConst(openPopups())) {
        QRect at;
        while (!full && at.isNull()) {
            const QRect candidate(right - n->width(), y, n->width(), n->height());
            if (candidate.left() < area.left()) {
                // No room left on the screen: this one and the newer ones wait, in their order,
                // until older ones close or what they must leave clear goes.
                full = true;
            } else if (candidate.bottom() > area.bottom()) {
                right -= qMax(columnWidth, n->width()) + gap;
                y = area.top();
                columnWidth = 0;
            } else if (const QRect hit = firstHit(candidate, clear); !hit.isNull()) {
                y = hit.bottom() + 1 + gap;
            } else {
                at = candidate;
            }
        }
        if (full) {
            n->hide();
            continue;
        }
        n->move(at.topLeft());
        y = at.bottom() + 1 + gap;
        columnWidth = qMax(columnWidth, n->width());
        n->appear();
    }
}

Notification* Notification::critical(const QString& title, const QString& text, int seconds)
{
    return new Notification(
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical), title, text, qMax(0, seconds), true);
}

Notification* Notification::warning(const QString& title, const QString& text, int seconds)
{
    return new Notification(
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning), title, text, seconds, false);
}

Notification* Notification::information(const QString& title, const QString& text, int seconds)
{
    return new Notification(
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation), title, text, seconds, false);
}

void Notification::setCause(const QString& cause)
{
    closeCause(cause, this);
    m_cause = cause;
}

void Notification::causeGone(const QString& cause)
{
    closeCause(cause, nullptr);
}

Notification* Notification::openOf(const QString& cause)
{
    if (cause.isEmpty())
        return nullptr;
    for (Notification* n : qAsConst(openPopups()))
        if (n->m_cause == cause)
            return n;
    return nullptr;
}

void Notification::prolong()
{
    if (appeared && timer.isActive() && !m_read)
        timer.start(timeoutMs);
}

void Notification::closeCause(const QString& cause, const Notification* except)
{
    if (cause.isEmpty())
        return;
    const QList<Notification*> open = openPopups();
    for (Notification* n : open)
        if (n != except && n->m_cause == cause)
            n->finish();
}

void Notification::finish()
{
    timer.stop();
    hide();
    if (openPopups().removeAll(this) > 0)
        placeAll();
    deleteLater();
}

bool Notification::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::HoverEnter:
        setWindowOpacity(1.0);
        // Read while the mouse is over it: it stays as long.
        if (m_critical && timeoutMs == 0 && !m_clicked) {
            m_read = true;
            timer.stop();
        }
        break;
    case QEvent::HoverLeave:
        setWindowOpacity(fadedOpacity);
        if (m_read && !m_clicked)
            timer.start(readCloseMs);
        break;
    case QEvent::MouseButtonPress:
        m_clicked = true;
        timer.start(clickCloseMs);
        break;
    default:
        break;
    }
    return QWidget::event(e);
}
