/*
 * Registers itself by slot name as the handler of each scheme, appends what arrives to a list and
 * unregisters when destroyed.
 */
#include "urlhandlerstub.h"

#include <QDesktopServices>

UrlHandlerStub::UrlHandlerStub(const QStringList& schemes)
    : schemes(schemes)
{
    for (const QString& s : schemes)
        QDesktopServices::setUrlHandler(s, this, "open");
}

UrlHandlerStub::~UrlHandlerStub()
{
    for (const QString& s : schemes)
        QDesktopServices::unsetUrlHandler(s);
}

void UrlHandlerStub::open(const QUrl& url)
{
    opened.append(url);
}
