/*
 * Draws a label as a coloured title bar by setting its palette once and wrapping each text in
 * fixed rich text.
 */
#include "tolkatitle.h"

TolkaTitle::TolkaTitle(const QString& text, QWidget* parent, Qt::WindowFlags f)
    : QLabel(parent, f)
{
    init();
    setText(text);
}

TolkaTitle::TolkaTitle(QWidget* parent, Qt::WindowFlags f)
    : QLabel(parent, f)
{
    init();
}

void TolkaTitle::init()
{
    QPalette pal = palette();
    const QBrush green(QColor(0x01, 0x50, 0x05));
    pal.setBrush(QPalette::All, backgroundRole(), green);
    // The background role can differ from Window, so both get the brush.
    pal.setBrush(QPalette::All, QPalette::Window, green);
    setPalette(pal);
    // Without this a child label leaves its background unpainted.
    setAutoFillBackground(true);
    setAlignment(Qt::AlignCenter);
}

void TolkaTitle::setText(const QString& text)
{
    QLabel::setText(
        QStringLiteral("<HTML><font size=\"+2\" color=\"#FFFFFF\"><b>") + text + QStringLiteral("</b></font></html>"));
}
