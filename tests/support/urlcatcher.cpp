/*
 * Hooks each scheme to its own open slot, which records the URLs, and unhooks them when destroyed.
 */
#include "urlcatcher.h"

#include <QDesktopServices>

UrlCatcher::UrlCatcher(const QStringList& schemes)
    : schemes(schemes)
{
    for (const QString& s : schemes)
        QDesktopServices::setUrlHandler(s, this, "open");
}

UrlCatcher::~UrlCatcher()
{
    for (const QString& s : schemes)
        QDesktopServices::unsetUrlHandler(s);
}

void UrlCatcher::open(const QUrl& url)
{
    opened.append(url);
}
