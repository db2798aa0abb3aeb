#include "notification.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const int popupWidth = 300;
const int defaultTimeoutMs = 30000;
const int clickCloseMs = 100;
const qreal fadedOpacity = 0.7;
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
    setFixedWidth(popupWidth);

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
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(30, 30));
    iconLabel->setFixedSize(30, 30);
    hbox->addWidget(iconLabel);
    hbox->addSpacing(10);
    auto* textLabel = new QLabel(text, this);
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setWordWrap(true);
    hbox->addWidget(textLabel, 1);
    vbox->addLayout(hbox);

    int screenWidth = 0;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screenWidth = screen->geometry().width();
    move(screenWidth - 310, 0);
    setWindowOpacity(fadedOpacity);
    show();

    timer.setSingleShot(true);
    connect(&timer, &LumoTimer::timeout, this, &Notification::finish);
    if (seconds < 0)
        timer.start(defaultTimeoutMs);
    else if (seconds > 0)
        timer.start(seconds * 1000);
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

void Notification::finish()
{
    timer.stop();
    hide();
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
