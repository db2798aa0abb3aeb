#include "notification.h"

#include "core/lumoprompt.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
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
const qreal fadedOpacity = 0.7;

// The open pop-ups, oldest first: the order they stand in.
QList<Notification*>& openPopups()
{
    static QList<Notification*> popups;
    return popups;
}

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
    restack();
}

Notification::~Notification()
{
    if (openPopups().removeAll(this) > 0)
        restack();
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

void Notification::restack()
{
    const QRect area = screenArea();
    int right = area.right() + 1 - gap;
    int y = area.top();
    int columnWidth = 0;
    bool full = false;
    for (Notification* n : qAsConst(openPopups())) {
        if (!full && y > area.top() && y + n->height() > area.bottom() + 1) {
            right -= columnWidth + gap;
            y = area.top();
            columnWidth = 0;
        }
        // No room left on the screen: this one and the newer ones wait, in their order, until
        // older ones close.
        full = full || right - n->width() < area.left();
        if (full) {
            n->hide();
            continue;
        }
        n->move(right - n->width(), y);
        y += n->height() + gap;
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
        restack();
    deleteLater();
}

bool Notification::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::HoverEnter:
        setWindowOpacity(1.0);
        break;
    case QEvent::HoverLeave:
        setWindowOpacity(fadedOpacity);
        break;
    case QEvent::MouseButtonPress:
        timer.start(clickCloseMs);
        break;
    default:
        break;
    }
    return QWidget::event(e);
}
