#ifndef TOLKATITLE_H
#define TOLKATITLE_H

#include <QLabel>

// The dark green title bar of the hub windows and of some dialogs: white bold text, centred.
class TolkaTitle : public QLabel
{
    Q_OBJECT

public:
    explicit TolkaTitle(const QString& text, QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    explicit TolkaTitle(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());

public slots:
    // Hides QLabel::setText: the text is always shown in the title's own form. It is rich text:
    // callers escape outside text (toHtmlEscaped) before passing it.
    virtual void setText(const QString& text);

private:
    void init();
};

#endif
