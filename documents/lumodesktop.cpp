#include "lumodesktop.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

QSet<QString>& allowedAttachments()
{
    static QSet<QString> files;
    return files;
}

QString absolute(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

QByteArray encoded(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

} // namespace

bool LumoDesktop::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(absolute(path)));
}

void LumoDesktop::allowAttachment(const QString& path)
{
    allowedAttachments().insert(absolute(path));
}

bool LumoDesktop::isPlainAddress(const QString& address)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+$"));
    return plain.match(address).hasMatch();
}

QUrl LumoDesktop::mailUrl(
    const QStringList& recipients, const QString& subject, const QString& body, const QStringList& attachments)
{
    QList<QByteArray> to;
    for (const QString& r : recipients) {
        const QString address = r.trimmed();
        if (isPlainAddress(address))
            to.append(encoded(address));
        else if (!address.isEmpty())
            qWarning() << "mail: address left out:" << address;
    }
    QByteArray text = "mailto:" + to.join(',') + "?subject=" + encoded(subject) + "&body=" + encoded(body);
    for (const QString& a : attachments) {
        const QString path = absolute(a);
        if (allowedAttachments().contains(path))
            text += "&attach=" + encoded(path);
        else
            qWarning() << "mail: attachment left out:" << path;
    }
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

bool LumoDesktop::mail(
    const QStringList& recipients, const QString& subject, const QString& body, const QStringList& attachments)
{
    return QDesktopServices::openUrl(mailUrl(recipients, subject, body, attachments));
}
