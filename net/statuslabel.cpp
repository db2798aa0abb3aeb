/*
 * Shows a state as the background colour of a label: a setter stores the base colour and paints
 * it, and while the timer runs each tick swaps the painted colour between that base and yellow.
 */
#include "statuslabel.h"

#include <QTimer>

static const int kBlinkMs = 500;

StatusLabel::StatusLabel(QWidget* parent)
    : QLabel(parent)
    , m_blinkColor(QStringLiteral("yellow"))
    , m_color(QStringLiteral("yellow"))
    , m_blinkTimer(new QTimer(this))
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAutoFillBackground(true);
    connect(m_blinkTimer, SIGNAL(timeout()), this, SLOT(slotBlink()));
}

void StatusLabel::paint(const QColor& color)
{
    QPalette p = palette();
    p.setBrush(QPalette::All, backgroundRole(), QBrush(color, Qt::SolidPattern));
    setPalette(p);
}

void StatusLabel::setColor(const QColor& color)
{
    paint(color);
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    m_color = color;
}

void StatusLabel::setGreen()
{
    setColor(QColor(QStringLiteral("#00E900")));
}

void StatusLabel::setYellow()
{
    setColor(QColor(QStringLiteral("yellow")));
}

void StatusLabel::setRed()
{
    setColor(QColor(QStringLiteral("#Ff4040")));
}

QColor StatusLabel::shownColor() const
{
    return palette().color(backgroundRole());
}

void StatusLabel::startBlink()
{
    if (!m_blinkTimer->isActive())
        m_blinkTimer->start(kBlinkMs);
}

void StatusLabel::stopBlink()
{
    // Painting the base colour again matters because the timer may stop while yellow shows.
    m_blinkTimer->stop();
    paint(m_color);
}

bool StatusLabel::isBlinking() const
{
    return m_blinkTimer->isActive();
}

void StatusLabel::slotBlink()
{
    // The phase is read back from the palette, so no flag is kept. A lamp whose base is yellow
    // swaps yellow for yellow and looks steady.
    paint(shownColor() == m_color ? m_blinkColor : m_color);
}
