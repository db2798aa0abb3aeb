#ifndef VKIMEVENT_H
#define VKIMEVENT_H

#include <QEvent>
#include <QString>

// A message to the virtual keyboard's input method, handed to its input context's filterEvent:
// Started once the context exists, Language with the language code on every language setting.
// The keyboard plugin reads it with nothing but this header.
class VkImEvent : public QEvent
{
public:
    enum VkType { Started = 1000, Language = 1001 };

    VkImEvent(int type, const QString& text)
        : QEvent(QEvent::Type(type))
        , m_text(text)
    { }

    QString text() const { return m_text; }

    static bool isVkImEvent(const QEvent* e) { return e && (int(e->type()) == Started || int(e->type()) == Language); }

private:
    QString m_text;
};

#endif
