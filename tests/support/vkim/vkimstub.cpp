// The stand-in keyboard: every message the program hands it is appended to the application's
// property "vkimEvents" as "<type>:<text>".
#include "frame/vkimevent.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVariant>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatforminputcontextplugin_p.h>

namespace {

class VkimStubContext : public QPlatformInputContext
{
public:
    bool isValid() const override { return true; }

    bool filterEvent(const QEvent* event) override
    {
        // Events of other kinds take the base class's way and leave no trace in the property.
        if (!VkImEvent::isVkImEvent(event))
            return QPlatformInputContext::filterEvent(event);
        QCoreApplication* app = QCoreApplication::instance();
        // A property hands out a copy, so the list is read, extended and set again. Before the
        // first message the property is unset and gives an empty list.
        QStringList got = app->property("vkimEvents").toStringList();
        got << QStringLiteral("%1:%2").arg(int(event->type())).arg(static_cast<const VkImEvent*>(event)->text());
        app->setProperty("vkimEvents", got);
        // True reports the message as handled.
        return true;
    }
};

} // namespace

class VkimStubPlugin : public QPlatformInputContextPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QPlatformInputContextFactoryInterface_iid FILE "vkim.json")

public:
    QPlatformInputContext* create(const QString& key, const QStringList&) override
    {
        // Qt gets a context for this one key only; another key is answered with null, which means
        // no input context from here.
        return key == QLatin1String("vkim") ? new VkimStubContext : nullptr;
    }
};

#include "vkimstub.moc"
